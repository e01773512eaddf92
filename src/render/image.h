// Decoded pictures as every texture reaches the GL: the image record, its
// pixel-format codes, and the pixel helpers of the DDS reader and of the
// actor skin assembly.
//
// A record belongs to its caller (usually on the stack) and is handed to a
// loader zero-filled. A loaded record holds all its mipmap levels one after
// the other in one 16-byte aligned buffer from malloc_aligned, which only
// free_image (render/image_loading.h) gives back. Each level is half the one
// before in each dimension, never below one pixel. The helpers keep no state
// and may run on any thread (the skin loaders use them alongside the main
// thread).
#ifndef QV_RENDER_IMAGE_H
#define QV_RENDER_IMAGE_H

#include <cstdint>

const int IMAGE_MAX_MIPMAPS = 16;

// Pixel formats of a record (`format`); the texture cache uploads by the same
// numbers. Multi-byte words are little-endian, named from the top bits down.
enum image_format_code {
	IMAGE_ARGB4 = 0,   // 16-bit words, alpha in the top nibble
	IMAGE_RGB8 = 1,    // R, G, B bytes
	IMAGE_R5G6B5 = 2,  // 16-bit words, red in the top bits
	IMAGE_RGBA8 = 3,   // R, G, B, A bytes
	IMAGE_BGR8 = 4,    // B, G, R bytes
	IMAGE_BGRA8 = 5,   // B, G, R, A bytes
	IMAGE_A1RGB5 = 6,  // 16-bit words, alpha in the top bit
	IMAGE_A8 = 7,      // alpha byte
	IMAGE_L8 = 8,      // luminance byte
	IMAGE_LA8 = 9,     // luminance byte, alpha byte
	IMAGE_DXT1 = 10,   // 8 bytes per 4 x 4 block
	IMAGE_DXT3 = 11,   // 16 bytes per block
	IMAGE_DXT5 = 12,   // 16 bytes per block
	IMAGE_ATI1 = 13,   // one channel, 8 bytes per block (LATC1)
	IMAGE_ATI2 = 14    // two channels, 16 bytes per block (LATC2, 3Dc)
};

// Bits of the compression set the loaders take: the block formats the GL can
// take as stored. A format outside the set is decompressed in software.
const uint32_t IMAGE_COMPRESSION_S3TC = 1; // DXT1, DXT3, DXT5
const uint32_t IMAGE_COMPRESSION_3DC = 2;  // ATI2
const uint32_t IMAGE_COMPRESSION_LATC = 4; // ATI1 and ATI2

// One decoded image. Level k starts at data + offsets[k] and holds sizes[k]
// bytes; unused entries are 0. A loaded record has width, height, mipmaps
// and sizes[0] above 0 and data not null.
struct image_record {
	uint32_t offsets[IMAGE_MAX_MIPMAPS];
	uint32_t sizes[IMAGE_MAX_MIPMAPS];
	uint8_t *data;
	uint32_t width;   // of the first level in the record
	uint32_t height;
	uint32_t mipmaps; // levels present, 1 to IMAGE_MAX_MIPMAPS
	uint32_t format;  // an image_format_code
	uint8_t alpha;    // the pixels carry meaningful alpha
};

// Every helper writes 4 bytes R, G, B, A per pixel.

// Pixels whose channels are given by bit masks, each pixel as many bytes as
// the masks together have bits (rounded up to whole bytes), little-endian.
// A channel scales to the full range (a 5-bit 16 gives 131); an empty alpha
// mask gives 255, an empty colour mask 0.
void fast_unpack(const uint8_t *source, uint32_t count, uint32_t red_mask, uint32_t green_mask,
	uint32_t blue_mask, uint32_t alpha_mask, uint8_t *dest);
// The same with pixels pixel_size bytes apart (1 or more); only the first 4
// bytes of a pixel are read. This is the form for pixels padded beyond their
// masks (X8R8G8B8).
void fast_unpack_sized(const uint8_t *source, uint32_t count, uint32_t pixel_size, uint32_t red_mask,
	uint32_t green_mask, uint32_t blue_mask, uint32_t alpha_mask, uint8_t *dest);

// dest = (alpha * second + (255 - alpha) * first) / 255 for each of the four
// bytes of a pixel; one alpha byte per pixel. dest may be first or second.
void fast_blend(const uint8_t *alpha, uint32_t count, const uint8_t *first, const uint8_t *second,
	uint8_t *dest);
// Byte 3 of each RGBA pixel becomes the pixel's alpha byte.
void fast_replace_a8_rgba8(const uint8_t *alpha, uint32_t count, uint8_t *rgba);
// Byte 3 of each RGBA pixel becomes the value.
void fast_replace_alpha_rgba8(uint8_t alpha, uint32_t count, uint8_t *rgba);

#endif
