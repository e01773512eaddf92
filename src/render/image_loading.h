// Loading image files into image records (render/image.h). A name is looked
// up with its stem (the name without its extension) followed by ".dds",
// ".jpeg", ".jpg", ".png" then ".bmp": the first that the file system finds
// is the file, whatever extension the caller wrote. Files starting with
// "DDS " go to the DDS reader (render/dds.h), every other file is decoded
// from memory by SDL_image into one level of RGBA bytes. A non-DDS image
// takes its alpha channel from a companion mask "<stem>_alpha.<ext>" of the
// same size when one exists; the mask is applied upside down (its first row
// lands in the image's last row).
//
// Callers: the texture cache loads every texture here; the skin assembly
// uses the name checks, the information call, the file loader and
// fast_blend; other windows only test whether an image exists. Failures are
// logged and answered with 0; a failed load leaves no buffer behind. Nothing
// is shared between calls: any thread may load (the skin loader threads do).
#ifndef QV_RENDER_IMAGE_LOADING_H
#define QV_RENDER_IMAGE_LOADING_H

#include <cstdint>

#include "io/qvfilewrapper.h"
#include "render/image.h"

// Longest file name the lookups build, terminator included.
const int IMAGE_NAME_SIZE = 128;

// Length of the name without its extension; a '.' before the last '/' is no
// extension ("./textures/paper1" keeps its full length).
int get_file_name_len(const char *file_name);

// 1 with the first existing "<stem><ext>" (per-user folder included) copied
// into dest (cut to size), else 0.
int check_image_name(const char *file_name, int size, char *dest);
// 1 with the first existing "<stem>_alpha<ext>" (data folders only) copied
// into dest, else 0.
int check_alpha_image_name(const char *file_name, int size, char *dest);

// Finds the file as check_image_name does, opens it and loads it. The
// compression set (IMAGE_COMPRESSION_* bits), the unpack flag (plain RGBA
// whatever is stored), the single-level flag and the base level (first
// mipmap level to keep) matter for DDS files only. 1 when the zero-filled
// image was filled, else 0 with image->data null.
int load_image_data(const char *file_name, uint32_t compression, int unpack, int single_level,
	uint32_t base_level, image_record *image);
// The same from an open file, which is closed on every path.
int load_image_data_file(qv_file *file, uint32_t compression, int unpack, int single_level,
	uint32_t base_level, image_record *image);
// Only width, height, mipmaps, format and alpha of the file, which stays
// open and is left at its start. 1 / 0.
int get_image_information(qv_file *file, image_record *image);

// Gives back the pixel buffer; data becomes null. Harmless when it is null.
void free_image(image_record *image);

#endif
