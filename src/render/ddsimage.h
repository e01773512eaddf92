// The DDS file header: its layout, its checks, the pixel layout it
// describes and the byte sizes of its mipmap levels. Used by the DDS reader
// (render/dds.h); every refusal is logged with the file's name.
//
// A header is read from the start of the file (the 4-byte magic, then 124
// bytes) and checked; the check rewrites the mipmap count (1 without the
// mipmap cap, at most IMAGE_MAX_MIPMAPS), the depth (1 without the depth
// flag), the green and blue masks of a luminance file (the red mask) and the
// bit count of an RGB file (whole bytes covering its masks; a count padded
// beyond them, as X8R8G8B8's 32, is kept). Level data follows the header
// with no gaps, level 0 first. Stateless: any thread.
#ifndef QV_RENDER_DDSIMAGE_H
#define QV_RENDER_DDSIMAGE_H

#include <cstdint>

#include "io/qvfilewrapper.h"

const uint32_t DDS_HEADER_SIZE = 124;
const uint32_t DDS_PIXEL_FORMAT_SIZE = 32;
// Offset of the first level's data in the file.
const uint32_t DDS_DATA_OFFSET = 128;

// Header flags.
const uint32_t DDSD_CAPS = 0x1;
const uint32_t DDSD_HEIGHT = 0x2;
const uint32_t DDSD_WIDTH = 0x4;
const uint32_t DDSD_PIXELFORMAT = 0x1000;
const uint32_t DDSD_DEPTH = 0x800000;
// Pixel format flags.
const uint32_t DDPF_ALPHAPIXELS = 0x2;
const uint32_t DDPF_FOURCC = 0x4;
const uint32_t DDPF_RGB = 0x40;
const uint32_t DDPF_LUMINANCE = 0x20000;
// Caps and caps 2.
const uint32_t DDSCAPS_COMPLEX = 0x8;
const uint32_t DDSCAPS_TEXTURE = 0x1000;
const uint32_t DDSCAPS_MIPMAP = 0x400000;
const uint32_t DDSCAPS2_CUBEMAP = 0x200;
const uint32_t DDSCAPS2_CUBEMAP_ALL_FACES = 0xFC00;
const uint32_t DDSCAPS2_VOLUME = 0x200000;

// FourCC codes as the little-endian word of their four characters.
const uint32_t DDS_FOURCC_DXT1 = 0x31545844;
const uint32_t DDS_FOURCC_DXT2 = 0x32545844;
const uint32_t DDS_FOURCC_DXT3 = 0x33545844;
const uint32_t DDS_FOURCC_DXT4 = 0x34545844;
const uint32_t DDS_FOURCC_DXT5 = 0x35545844;
const uint32_t DDS_FOURCC_ATI1 = 0x31495441;
const uint32_t DDS_FOURCC_ATI2 = 0x32495441;

struct dds_pixel_format {
	uint32_t m_size;
	uint32_t m_flags;
	uint32_t m_fourcc;
	uint32_t m_bit_count;
	uint32_t m_red_mask;
	uint32_t m_green_mask;
	uint32_t m_blue_mask;
	uint32_t m_alpha_mask;
};

struct dds_caps {
	uint32_t m_caps1;
	uint32_t m_caps2;
	uint32_t m_caps3;
	uint32_t m_caps4;
};

// The 124 bytes after the magic, in file order.
struct dds_header {
	uint32_t m_size;
	uint32_t m_flags;
	uint32_t m_height;
	uint32_t m_width;
	uint32_t m_size_or_pitch;
	uint32_t m_depth;
	uint32_t m_mipmap_count;
	uint32_t m_reserved1[11];
	dds_pixel_format m_pixel_format;
	dds_caps m_caps;
	uint32_t m_reserved2;
};

// Reads the header from the start of the file and checks it. 1 when valid;
// the cursor is then at the first level's data.
int init_dds_image(qv_file *file, dds_header *header);

// The stored layout as the image loader sees it: a format code of
// render/image.h, whether the pixels carry alpha, and whether they have no
// code of their own and must be unpacked to RGBA by their masks. Only a
// pixel size that equals the bit count passes uncompressed data on as
// stored. DXT2 and DXT4 give RGBA with alpha (they are always decompressed).
void detect_dds_file_format(const dds_header *header, uint32_t *format, uint8_t *alpha, int *unpack);

// Bytes of level `level` as stored, and after decompression or unpacking
// (4 per pixel). 64-bit: a hostile header cannot wrap them.
uint64_t dds_stored_level_size(const dds_header *header, uint32_t level);
uint64_t dds_unpacked_level_size(const dds_header *header, uint32_t level);

#endif
