// DDS textures: reading a file into an image record and decompressing the
// DXT1, DXT3, DXT5, ATI1 and ATI2 block formats.
//
// The file is refused unless its header passes every check and it really
// holds the levels to be read; at most IMAGE_MAX_MIPMAPS levels are taken.
// Block data that the GL can take (per the compression set) is handed on as
// stored; otherwise blocks are decompressed to RGBA bytes, and uncompressed
// pixels without a format code of their own are unpacked by their masks.
// DXT2 and DXT4 files are always decompressed, as DXT3 and DXT5. Level
// sizes of a record count one 2D image per level (the first face of a cube
// map, the first slice of a volume).
//
// Called by the image loader (render/image_loading.h) when a file starts
// with "DDS ". No shared state: any thread may read files.
#ifndef QV_RENDER_DDS_H
#define QV_RENDER_DDS_H

#include <cstdint>

#include "io/qvfilewrapper.h"
#include "render/image.h"

// 1 when the 4 bytes are "DDS ".
int check_dds(const uint8_t *bytes);

// Reads the file from its start into the zero-filled image, keeping levels
// from base_level (clamped to the last stored level) on, or that one level
// only. Arguments as for load_image_data. 1 when the image was filled; the
// file stays open. On failure image->data is null.
int load_dds(qv_file *file, uint32_t compression, int unpack, int single_level, uint32_t base_level,
	image_record *image);
// Zeroes the image and sets width, height, mipmaps (as stored, capped),
// format and alpha from the header. 1 / 0.
int get_dds_information(qv_file *file, image_record *image);

// One 4 x 4 block to 16 RGBA pixels (64 bytes, rows from the top).
// DXT1 allows the three-colour mode (index 3 transparent black); DXT3 and
// DXT5 decode their colour block in four-colour mode. ATI1 repeats its
// channel in R, G, B and A; ATI2 puts its first channel in R, G and B and its
// second in A.
void unpack_dxt1(const uint8_t *block, uint8_t *pixels);
void unpack_dxt3(const uint8_t *block, uint8_t *pixels);
void unpack_dxt5(const uint8_t *block, uint8_t *pixels);
void unpack_ati1(const uint8_t *block, uint8_t *pixels);
void unpack_ati2(const uint8_t *block, uint8_t *pixels);

// The halves of a block, each over the 16 pixels. The colour decoder
// writes R, G and B, and A only when the three-colour mode is allowed; the
// alpha decoders (8 bytes each) write A only. The interpolated one is also
// the channel decoder of ATI1 and ATI2.
void unpack_dxt_color(const uint8_t *block, int three_color, uint8_t *pixels);
void unpack_dxt_explicit_alpha(const uint8_t *block, uint8_t *pixels);
void unpack_dxt_interpolated_alpha(const uint8_t *block, uint8_t *pixels);

// Block layouts of the decompressor.
enum dds_block_kind { DDS_BLOCK_DXT1, DDS_BLOCK_DXT3, DDS_BLOCK_DXT5, DDS_BLOCK_ATI1, DDS_BLOCK_ATI2 };

// Bytes of one block: 8 for DXT1 and ATI1, else 16.
uint32_t dds_block_bytes(dds_block_kind kind);
// Decompresses one level of width x height pixels (any size above 0) from
// its blocks, row by row of blocks, into width * height RGBA pixels. The
// caller has checked that `blocks` holds ceil(width / 4) * ceil(height / 4)
// blocks.
void decompress_dds_level(dds_block_kind kind, const uint8_t *blocks, uint32_t width, uint32_t height,
	uint8_t *dest);

#endif
