/*
 * Turns DXT1, DXT3, DXT5, ATI1 and ATI2 texture blocks, which cover 4 by 4 pixels, into 4-byte R,
 * G, B, A pixels. A whole level enters at decompress_dds_level, which turns the run-time kind into
 * a template argument; decompress_kind then picks the shuffle or the portable decoder, and
 * decompress_level walks the blocks with it. The functions that unpack one block go straight to
 * the portable code. Both paths take colours from color_palette and one constant set of tables,
 * but interpolated channels are computed twice, in channel_words and channel_bytes, and these two
 * must keep giving equal results.
 */
#include "render/dds.h"

#include <cstring>

// x86 processors with SSSE3 decode levels with byte shuffles; others, and
// single blocks, take the portable decoders.
#if defined(__x86_64__) || defined(__i386__)
#define QV_DDS_SHUFFLES 1
#include <tmmintrin.h>
#endif

namespace
{

const uint8_t dds_magic[4] = {'D', 'D', 'S', ' '};

const uint32_t block_side = 4;
const uint32_t block_pixels = 16;
const uint32_t pixel_bytes = 4;
// The small kinds hold one 8-byte unit of colour or channel data; the large ones hold two, the
// second starting at byte 8.
const uint32_t small_block_bytes = 8;
const uint32_t large_block_bytes = 16;

// Where each channel sits in a pixel word whose bytes are R, G, B, A in
// memory.
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
const int red_shift = 24, green_shift = 16, blue_shift = 8, alpha_shift = 0;
#else
const int red_shift = 0, green_shift = 8, blue_shift = 16, alpha_shift = 24;
#endif
const uint32_t alpha_bits = 0xFFu << alpha_shift;
// Multiplying a value of 0 to 255 by this copies it into R, G and B and leaves alpha 0, so an
// alpha word can be ORed in afterwards.
const uint32_t grey_word = (1u << red_shift) | (1u << green_shift) | (1u << blue_shift);
const uint32_t all_channels_word = grey_word | (1u << alpha_shift);

// The expansion factors of 5- and 6-bit channels, 255 / 31 and 255 / 63 in
// single precision. With them a full 6-bit green gives 254.
const float scale5 = 8.225806f;
const float scale6 = 4.047619f;

// Colour palettes are built from these; entries are the single-precision
// expansion and mixes of two channel values, truncated, so a block costs
// a few lookups. third[a][b] is (2a + b) / 3, so third[b][a] is (a + 2b) / 3.
struct color_tables {
	// The tables are indexed by the raw 5-bit (red, blue) or 6-bit (green) fields, not by expanded
	// values.
	uint8_t expand5[32];
	uint8_t expand6[64];
	uint8_t third5[32][32];
	uint8_t half5[32][32];
	uint8_t third6[64][64];
	uint8_t half6[64][64];
	// For a byte of four 2-bit colour indices, the byte shuffle that picks
	// each pixel's 4 bytes out of the 16 bytes of the palette.
	alignas(16) uint8_t row_shuffles[256][16];
};

// Truncation happens once, after mixing. For 5-bit values 3 and 7 the expansions are 24.68 and
// 57.58, so half is 41; averaging the truncated 24 and 57 would give 40. Mixing the entries of
// expand instead would therefore change decoded pixels.
template <int N>
void fill_mixes(float scale, uint8_t (&expand)[N], uint8_t (&third)[N][N], uint8_t (&half)[N][N])
{
	for (int a = 0; a < N; a++) {
		float ea = a * scale;
		expand[a] = static_cast<uint8_t>(ea);
		for (int b = 0; b < N; b++) {
			float eb = b * scale;
			third[a][b] = static_cast<uint8_t>((2 * ea + eb) / 3);
			half[a][b] = static_cast<uint8_t>((ea + eb) * 0.5f);
		}
	}
}

// The lowest two bits belong to the leftmost pixel. For indices 0x1B the first pixel has index 3
// and takes palette bytes 12 to 15, and the last has index 0 and takes bytes 0 to 3.
void fill_row_shuffles(uint8_t (&shuffles)[256][16])
{
	for (uint32_t indices = 0; indices < 256; indices++)
		for (uint32_t j = 0; j < 4; j++)
			for (uint32_t byte = 0; byte < 4; byte++)
				shuffles[indices][4 * j + byte] = static_cast<uint8_t>(((indices >> (2 * j)) & 3) * 4 + byte);
}

// Runs during static initialization, so a static initializer in another file must not rely on
// decoding: the tables may not be filled yet.
color_tables build_color_tables()
{
	color_tables t;
	fill_mixes(scale5, t.expand5, t.third5, t.half5);
	fill_mixes(scale6, t.expand6, t.third6, t.half6);
	fill_row_shuffles(t.row_shuffles);
	return t;
}

// Whole run: filled before main, read by every thread.
const color_tables tables = build_color_tables();

// Assembling from single bytes gives the same value on either byte order and needs no alignment of
// p.
inline uint32_t load_le16(const uint8_t *p)
{
	return p[0] | (p[1] << 8);
}

inline uint32_t load_le32(const uint8_t *p)
{
	// The top byte is widened to unsigned before its shift, because a byte promoted to int could
	// be shifted into the sign bit.
	return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// Reads exactly the 6 bytes that hold sixteen 3-bit indices. An 8-byte load at block + 2 would run
// past the end of an 8-byte block.
inline uint64_t load_le48(const uint8_t *p)
{
	return load_le32(p) | (static_cast<uint64_t>(load_le16(p + 4)) << 32);
}

// The arguments must not exceed 255, since nothing masks them and a larger one would spill into
// another channel.
inline uint32_t rgba_word(uint32_t r, uint32_t g, uint32_t b, uint32_t a)
{
	return (r << red_shift) | (g << green_shift) | (b << blue_shift) | (a << alpha_shift);
}

inline void store_row(uint8_t *dest, uint32_t p0, uint32_t p1, uint32_t p2, uint32_t p3)
{
	// Copied with memcpy because dest is a plain byte pointer that need not be aligned for 32-bit
	// words.
	const uint32_t row[4] = {p0, p1, p2, p3};
	memcpy(dest, row, sizeof(row));
}

// All ones when the condition holds, else 0: the block decoders choose their
// modes by masks, since a mispredicted branch per block costs more than
// computing both modes.
inline uint32_t select_mask(bool condition)
{
	return 0u - static_cast<uint32_t>(condition);
}

// The four colours of a colour block as pixel words with alpha `Alpha`,
// except colour 3 of the three-colour mode, which is transparent black.
// Words are written once each: rereading them as a vector would stall on
// the scalar stores.
template <bool ThreeColor, uint32_t Alpha>
inline __attribute__((always_inline)) void color_palette(const uint8_t *block, uint32_t palette[4])
{
	// Two 16-bit colours with red in the top 5 bits, green in the middle 6 and blue in the low 5:
	// 0xF800 splits into 31, 0, 0.
	uint32_t c0 = load_le16(block);
	uint32_t c1 = load_le16(block + 2);
	uint32_t r0 = c0 >> 11, g0 = (c0 >> 5) & 63, b0 = c0 & 31;
	uint32_t r1 = c1 >> 11, g1 = (c1 >> 5) & 63, b1 = c1 & 31;
	const color_tables &t = tables;
	palette[0] = rgba_word(t.expand5[r0], t.expand6[g0], t.expand5[b0], Alpha);
	palette[1] = rgba_word(t.expand5[r1], t.expand6[g1], t.expand5[b1], Alpha);
	uint32_t third = rgba_word(t.third5[r0][r1], t.third6[g0][g1], t.third5[b0][b1], Alpha);
	uint32_t two_thirds = rgba_word(t.third5[r1][r0], t.third6[g1][g0], t.third5[b1][b0], Alpha);
	// Settled at compile time: the DXT3 and DXT5 decoders pass false, so there the order of the
	// two colours does not matter and index 3 is always a colour.
	if (!ThreeColor) {
		palette[2] = third;
		palette[3] = two_thirds;
		return;
	}
	// Equal colours count as three-colour mode. With c0 = 0 and c1 = 0xF800, entry 2 is the
	// midpoint red 127 and entry 3 is 0 in all channels, alpha included.
	uint32_t three = select_mask(c1 >= c0);
	uint32_t half = rgba_word(t.half5[r0][r1], t.half6[g0][g1], t.half5[b0][b1], Alpha);
	palette[2] = (half & three) | (third & ~three);
	palette[3] = two_thirds & ~three;
}

// The eight values of an interpolated channel. The integer mixes equal the
// single-precision ones (a0 * 6/7 + a1 * 1/7 ... truncated) for every pair.
inline __attribute__((always_inline)) uint32_t channel_value(uint32_t a0, uint32_t a1, uint32_t eight,
	uint32_t k)
{
	// k is the step from a0 towards a1 and is 1 to 4 here. With k = 1, the pair 200, 60 gives (200
	// * 6 + 60) / 7 = 180 in eight-value mode, and the pair 60, 200 gives (60 * 4 + 200) / 5 = 88
	// in six-value mode.
	uint32_t sevenths = (a0 * (7 - k) + a1 * k) / 7;
	uint32_t fifths = (a0 * (5 - k) + a1 * k) / 5;
	return (sevenths & eight) | (fifths & ~eight);
}

// The channel's values spread into pixel words by `spread` (which bytes get
// the value).
inline __attribute__((always_inline)) void channel_words(const uint8_t *block, uint32_t spread,
	uint32_t words[8])
{
	uint32_t a0 = block[0];
	uint32_t a1 = block[1];
	// The order of the two end values selects the mode, and equal values mean six-value mode.
	uint32_t eight = select_mask(a0 > a1);
	words[0] = a0 * spread;
	words[1] = a1 * spread;
	words[2] = channel_value(a0, a1, eight, 1) * spread;
	words[3] = channel_value(a0, a1, eight, 2) * spread;
	words[4] = channel_value(a0, a1, eight, 3) * spread;
	words[5] = channel_value(a0, a1, eight, 4) * spread;
	// Entries 6 and 7 do not go through channel_value because in six-value mode they are the
	// constants 0 and 255, not mixes.
	words[6] = (((a0 * 2 + a1 * 5) / 7) & eight) * spread;
	words[7] = ((((a0 + a1 * 6) / 7) & eight) | (255 & ~eight)) * spread;
}

// 16 pixels of words: each from palette[index] of its 2-bit index.
inline void write_2bit_indexed(const uint32_t palette[4], uint32_t indices, uint8_t *dest, size_t stride)
{
	// The lowest byte of indices is the top row, and its lowest two bits the leftmost pixel; the
	// shift by 8 moves on to the next row.
	for (uint32_t i = 0; i < block_side; i++, indices >>= 8, dest += stride)
		store_row(dest, palette[indices & 3], palette[(indices >> 2) & 3], palette[(indices >> 4) & 3],
			palette[(indices >> 6) & 3]);
}

// Every kind decodes one block into 4 rows of 4 pixels, `stride` bytes
// between rows.
template <dds_block_kind Kind>
struct block_decoder;

template <>
struct block_decoder<DDS_BLOCK_DXT1> {
	static const uint32_t bytes = small_block_bytes;
	static void decode(const uint8_t *block, uint8_t *dest, size_t stride)
	{
		uint32_t palette[4];
		color_palette<true, 255>(block, palette);
		write_2bit_indexed(palette, load_le32(block + 4), dest, stride);
	}
};

template <>
struct block_decoder<DDS_BLOCK_DXT3> {
	static const uint32_t bytes = large_block_bytes;
	static void decode(const uint8_t *block, uint8_t *dest, size_t stride)
	{
		uint32_t palette[4];
		// The colour half follows the 8 alpha bytes. Its palette is built with alpha 0 because the
		// alpha is ORed in below; opaque entries would force every pixel to 255.
		color_palette<false, 0>(block + 8, palette);
		uint32_t indices = load_le32(block + 12);
		for (uint32_t i = 0; i < block_side; i++, indices >>= 8, dest += stride) {
			// One 16-bit word per row, 4 bits per pixel, leftmost pixel lowest. The factor 17
			// stretches 0..15 to 0..255 exactly: 8 gives 136 and 15 gives 255.
			uint32_t a = load_le16(block + 2 * i);
			store_row(dest, palette[indices & 3] | ((a & 15) * 17) << alpha_shift,
				palette[(indices >> 2) & 3] | (((a >> 4) & 15) * 17) << alpha_shift,
				palette[(indices >> 4) & 3] | (((a >> 8) & 15) * 17) << alpha_shift,
				palette[(indices >> 6) & 3] | ((a >> 12) * 17) << alpha_shift);
		}
	}
};

// 16 pixels, each the OR of two palettes at a 3-bit and a 2-bit index.
inline void write_3bit_2bit_indexed(const uint32_t words[8], uint64_t wide, const uint32_t palette[4],
	uint32_t indices, uint8_t *dest, size_t stride)
{
	// A row uses 12 bits of 3-bit indices but 8 bits of 2-bit ones, hence the two shifts. The OR
	// works as a join only if the palettes have no channel in common.
	for (uint32_t i = 0; i < block_side; i++, wide >>= 12, indices >>= 8, dest += stride)
		store_row(dest, words[wide & 7] | palette[indices & 3],
			words[(wide >> 3) & 7] | palette[(indices >> 2) & 3],
			words[(wide >> 6) & 7] | palette[(indices >> 4) & 3],
			words[(wide >> 9) & 7] | palette[(indices >> 6) & 3]);
}

// 16 pixels, each the OR of two palettes at two 3-bit indices.
inline void write_3bit_3bit_indexed(const uint32_t first[8], uint64_t first_indices, const uint32_t second[8],
	uint64_t second_indices, uint8_t *dest, size_t stride)
{
	// Both index sets advance by 12 bits per row; as above, the two palettes must fill different
	// channels.
	for (uint32_t i = 0; i < block_side; i++, first_indices >>= 12, second_indices >>= 12, dest += stride)
		store_row(dest, first[first_indices & 7] | second[second_indices & 7],
			first[(first_indices >> 3) & 7] | second[(second_indices >> 3) & 7],
			first[(first_indices >> 6) & 7] | second[(second_indices >> 6) & 7],
			first[(first_indices >> 9) & 7] | second[(second_indices >> 9) & 7]);
}

template <>
struct block_decoder<DDS_BLOCK_DXT5> {
	static const uint32_t bytes = large_block_bytes;
	static void decode(const uint8_t *block, uint8_t *dest, size_t stride)
	{
		uint32_t alphas[8];
		channel_words(block, 1u << alpha_shift, alphas);
		uint32_t palette[4];
		color_palette<false, 0>(block + 8, palette);
		write_3bit_2bit_indexed(alphas, load_le48(block + 2), palette, load_le32(block + 12), dest, stride);
	}
};

template <>
struct block_decoder<DDS_BLOCK_ATI1> {
	static const uint32_t bytes = small_block_bytes;
	static void decode(const uint8_t *block, uint8_t *dest, size_t stride)
	{
		uint32_t words[8];
		// The single channel goes into all four bytes, so alpha equals the grey value instead of
		// being 255.
		channel_words(block, all_channels_word, words);
		uint64_t indices = load_le48(block + 2);
		for (uint32_t i = 0; i < block_side; i++, indices >>= 12, dest += stride)
			store_row(dest, words[indices & 7], words[(indices >> 3) & 7], words[(indices >> 6) & 7],
				words[(indices >> 9) & 7]);
	}
};

template <>
struct block_decoder<DDS_BLOCK_ATI2> {
	static const uint32_t bytes = large_block_bytes;
	static void decode(const uint8_t *block, uint8_t *dest, size_t stride)
	{
		uint32_t greys[8];
		// The first channel becomes grey in R, G and B, and the second, from byte 8, becomes
		// alpha.
		channel_words(block, grey_word, greys);
		uint32_t alphas[8];
		channel_words(block + 8, 1u << alpha_shift, alphas);
		write_3bit_3bit_indexed(greys, load_le48(block + 2), alphas, load_le48(block + 10), dest, stride);
	}
};

// Provides what decompress_level asks of a decoder: bytes, decode for one block and run for
// neighbouring blocks. shuffle_decoder has to offer the same three.
template <dds_block_kind Kind>
struct portable_decoder {
	typedef block_decoder<Kind> block;
	static const uint32_t bytes = block::bytes;
	static void decode(const uint8_t *blocks, uint8_t *dest, size_t stride)
	{
		block::decode(blocks, dest, stride);
	}
	// `count` whole blocks side by side.
	static void run(const uint8_t *blocks, uint32_t count, uint8_t *dest, size_t stride)
	{
		for (uint32_t i = 0; i < count; i++, blocks += bytes, dest += block_side * pixel_bytes)
			block::decode(blocks, dest, stride);
	}
};

// Blocks wholly inside the level are written in place; the blocks of a
// ragged right or bottom edge go through a scratch block.
template <typename Decoder>
void decompress_level(const uint8_t *blocks, uint32_t width, uint32_t height, uint8_t *dest)
{
	const size_t stride = static_cast<size_t>(width) * pixel_bytes;
	// The level is tightly packed, and blocks moves on by the width rounded up to whole blocks in
	// each pass. At 10 by 6 pixels the first pass runs 2 whole blocks and sends one of 2 columns
	// through scratch; the second has 2 rows left, so all 3 of its blocks take the scratch path. A
	// width or height of 0 writes nothing.
	for (uint32_t y = 0; y < height; y += block_side) {
		uint32_t rows = height - y < block_side ? height - y : block_side;
		uint8_t *row = dest + y * stride;
		uint32_t whole = rows == block_side ? width / block_side : 0;
		Decoder::run(blocks, whole, row, stride);
		blocks += static_cast<size_t>(whole) * Decoder::bytes;
		for (uint32_t x = whole * block_side; x < width; x += block_side, blocks += Decoder::bytes) {
			uint8_t *out = row + static_cast<size_t>(x) * pixel_bytes;
			uint32_t columns = width - x < block_side ? width - x : block_side;
			uint8_t scratch[block_pixels * pixel_bytes];
			// A decoder always writes 4 full rows, which at an edge would overrun the level or hit
			// pixels of the next row, so only the rows and columns that exist are copied out.
			Decoder::decode(blocks, scratch, block_side * pixel_bytes);
			for (uint32_t i = 0; i < rows; i++)
				memcpy(out + i * stride, scratch + i * block_side * pixel_bytes, columns * pixel_bytes);
		}
	}
}

#ifdef QV_DDS_SHUFFLES
// The shuffles are compiled for SSSE3 and chosen at run time.
#ifdef __clang__
#pragma clang attribute push(__attribute__((target("ssse3"))), apply_to = function)
#define QV_UNROLL_4 _Pragma("unroll 4")
#else
#pragma GCC push_options
#pragma GCC target("ssse3")
#define QV_UNROLL_4 _Pragma("GCC unroll 4")
#endif

// Everything of a block is inlined into the run of blocks.
#define QV_ALWAYS_INLINE inline __attribute__((always_inline))

// Eight 3-bit fields, lowest first, spread to one byte each.
QV_ALWAYS_INLINE uint64_t spread_3bit_fields(uint64_t x)
{
	// Each step halves the groups: 24 bits become 12-bit groups at bits 0 and 32, then 6-bit
	// groups 16 bits apart, then 3-bit fields 8 bits apart. A second field of 5 (x = 0x28) passes
	// the first two steps unchanged and ends as 0x500, which is 5 in byte 1.
	x = (x & 0xFFF) | ((x & 0xFFF000) << 20);
	x = (x & 0x0000003F0000003FULL) | ((x & 0x00000FC000000FC0ULL) << 10);
	return (x & 0x0007000700070007ULL) | ((x & 0x0038003800380038ULL) << 5);
}

// The 16 values of an interpolated channel, one byte per pixel. The
// divisions by 7 and 5 are multiplications that are exact for every sum of
// two weighted bytes.
QV_ALWAYS_INLINE __m128i channel_bytes(const uint8_t *block)
{
	const __m128i a0 = _mm_set1_epi16(block[0]);
	const __m128i a1 = _mm_set1_epi16(block[1]);
	// Lane i holds the weighted sum for index i, in the order of channel_words. The largest sum,
	// 255 * 7 = 1785, fits a 16-bit lane.
	const __m128i eights = _mm_add_epi16(_mm_mullo_epi16(a0, _mm_setr_epi16(7, 0, 6, 5, 4, 3, 2, 1)),
		_mm_mullo_epi16(a1, _mm_setr_epi16(0, 7, 1, 2, 3, 4, 5, 6)));
	const __m128i sixes = _mm_add_epi16(_mm_mullo_epi16(a0, _mm_setr_epi16(5, 0, 4, 3, 2, 1, 0, 0)),
		_mm_mullo_epi16(a1, _mm_setr_epi16(0, 5, 1, 2, 3, 4, 0, 0)));
	// The high half of a product with 9363 is the sum divided by 7, as 9363 * 7 is just above
	// 65536. For 1260 the product is 11797380, whose high half is 180. Likewise 13108 * 5 is just
	// above 65536.
	const __m128i sevenths = _mm_mulhi_epu16(eights, _mm_set1_epi16(9363));
	// Lanes 6 and 7 have zero weights, so the OR makes them the fixed values 0 and 255 of
	// six-value mode.
	const __m128i fifths = _mm_or_si128(_mm_mulhi_epu16(sixes, _mm_set1_epi16(13108)),
		_mm_setr_epi16(0, 0, 0, 0, 0, 0, 0, 255));
	const __m128i eight = _mm_set1_epi16(static_cast<short>(select_mask(block[0] > block[1])));
	const __m128i values = _mm_or_si128(_mm_and_si128(eight, sevenths), _mm_andnot_si128(eight, fifths));
	const uint64_t indices = load_le48(block + 2);
	// The high half comes first in this call: pixels 8 to 15 use the upper 24 index bits, pixels 0
	// to 7 the lower 24.
	const __m128i spread = _mm_set_epi64x(static_cast<long long>(spread_3bit_fields(indices >> 24)),
		static_cast<long long>(spread_3bit_fields(indices & 0xFFFFFF)));
	// The values are at most 255, so packing does not saturate, and the selectors are 0 to 7, so
	// they stay within the first copy of the eight values.
	return _mm_shuffle_epi8(_mm_packus_epi16(values, values), spread);
}

// The 16 explicit alpha values, one byte per pixel.
QV_ALWAYS_INLINE __m128i explicit_alpha_bytes(const uint8_t *block)
{
	const uint64_t nibbles = load_le32(block) | (static_cast<uint64_t>(load_le32(block + 4)) << 32);
	const uint64_t low_nibbles = 0x0F0F0F0F0F0F0F0FULL;
	// Even pixels sit in the low nibbles and odd pixels in the high ones; interleaving the two
	// sets restores pixel order.
	const __m128i values = _mm_unpacklo_epi8(_mm_cvtsi64_si128(static_cast<long long>(nibbles & low_nibbles)),
		_mm_cvtsi64_si128(static_cast<long long>((nibbles >> 4) & low_nibbles)));
	// Equals multiplying by 17: 0x0A becomes 0xAA. The 16-bit shift cannot leak between bytes
	// because each holds at most 15.
	return _mm_or_si128(_mm_slli_epi16(values, 4), values);
}

template <bool ThreeColor, uint32_t Alpha>
QV_ALWAYS_INLINE __m128i color_palette_vector(const uint8_t *block)
{
	uint32_t palette[4];
	color_palette<ThreeColor, Alpha>(block, palette);
	// Entry 0 goes into the lowest 4 bytes, where row_shuffles expects it.
	return _mm_setr_epi32(static_cast<int>(palette[0]), static_cast<int>(palette[1]),
		static_cast<int>(palette[2]), static_cast<int>(palette[3]));
}

QV_ALWAYS_INLINE __m128i color_row(__m128i palette, uint32_t indices, uint32_t row)
{
	const uint8_t *shuffle = tables.row_shuffles[(indices >> (8 * row)) & 0xFF];
	// The aligned load depends on the alignas of row_shuffles and on its 16-byte rows, which keep
	// each entry on a 16-byte boundary.
	return _mm_shuffle_epi8(palette, _mm_load_si128(reinterpret_cast<const __m128i *>(shuffle)));
}

// Byte shuffles that put the 4 alpha bytes of a row into byte 3 of its
// pixels, zeroing the rest.
alignas(16) const uint8_t alpha_row_shuffles[4][16] = {
	{0x80, 0x80, 0x80, 0, 0x80, 0x80, 0x80, 1, 0x80, 0x80, 0x80, 2, 0x80, 0x80, 0x80, 3},
	{0x80, 0x80, 0x80, 4, 0x80, 0x80, 0x80, 5, 0x80, 0x80, 0x80, 6, 0x80, 0x80, 0x80, 7},
	{0x80, 0x80, 0x80, 8, 0x80, 0x80, 0x80, 9, 0x80, 0x80, 0x80, 10, 0x80, 0x80, 0x80, 11},
	{0x80, 0x80, 0x80, 12, 0x80, 0x80, 0x80, 13, 0x80, 0x80, 0x80, 14, 0x80, 0x80, 0x80, 15},
};

QV_ALWAYS_INLINE __m128i alpha_row(__m128i alphas, uint32_t row)
{
	return _mm_shuffle_epi8(alphas, _mm_load_si128(reinterpret_cast<const __m128i *>(alpha_row_shuffles[row])));
}

QV_ALWAYS_INLINE void store_vector(uint8_t *dest, __m128i pixels)
{
	// An unaligned store, since a row of pixels may start at any address the caller chose.
	_mm_storeu_si128(reinterpret_cast<__m128i *>(dest), pixels);
}

// Colours with alpha 0 joined with 16 alpha bytes.
QV_ALWAYS_INLINE void write_color_alpha(const uint8_t *color_block, __m128i alphas, uint8_t *dest,
	size_t stride)
{
	const __m128i palette = color_palette_vector<false, 0>(color_block);
	const uint32_t indices = load_le32(color_block + 4);
QV_UNROLL_4
	for (uint32_t row = 0; row < block_side; row++, dest += stride)
		store_vector(dest, _mm_or_si128(color_row(palette, indices, row), alpha_row(alphas, row)));
}

template <dds_block_kind Kind>
struct shuffle_block;

template <>
struct shuffle_block<DDS_BLOCK_DXT1> {
	static const uint32_t bytes = small_block_bytes;
	QV_ALWAYS_INLINE static void decode(const uint8_t *block, uint8_t *dest, size_t stride)
	{
		const __m128i palette = color_palette_vector<true, 255>(block);
		const uint32_t indices = load_le32(block + 4);
QV_UNROLL_4
		for (uint32_t row = 0; row < block_side; row++, dest += stride)
			store_vector(dest, color_row(palette, indices, row));
	}
};

template <>
struct shuffle_block<DDS_BLOCK_DXT3> {
	static const uint32_t bytes = large_block_bytes;
	QV_ALWAYS_INLINE static void decode(const uint8_t *block, uint8_t *dest, size_t stride)
	{
		write_color_alpha(block + 8, explicit_alpha_bytes(block), dest, stride);
	}
};

template <>
struct shuffle_block<DDS_BLOCK_DXT5> {
	static const uint32_t bytes = large_block_bytes;
	QV_ALWAYS_INLINE static void decode(const uint8_t *block, uint8_t *dest, size_t stride)
	{
		write_color_alpha(block + 8, channel_bytes(block), dest, stride);
	}
};

template <>
struct shuffle_block<DDS_BLOCK_ATI1> {
	static const uint32_t bytes = small_block_bytes;
	QV_ALWAYS_INLINE static void decode(const uint8_t *block, uint8_t *dest, size_t stride)
	{
		const __m128i v = channel_bytes(block);
		// Doubling bytes and then 16-bit pairs repeats each value four times: v0 v0 v1 v1 becomes
		// v0 four times, then v1 four times. Each store takes the next four pixels.
		const __m128i low = _mm_unpacklo_epi8(v, v);
		const __m128i high = _mm_unpackhi_epi8(v, v);
		store_vector(dest, _mm_unpacklo_epi16(low, low));
		store_vector(dest + stride, _mm_unpackhi_epi16(low, low));
		store_vector(dest + 2 * stride, _mm_unpacklo_epi16(high, high));
		store_vector(dest + 3 * stride, _mm_unpackhi_epi16(high, high));
	}
};

template <>
struct shuffle_block<DDS_BLOCK_ATI2> {
	static const uint32_t bytes = large_block_bytes;
	QV_ALWAYS_INLINE static void decode(const uint8_t *block, uint8_t *dest, size_t stride)
	{
		const __m128i grey = channel_bytes(block);
		const __m128i alpha = channel_bytes(block + 8);
		const __m128i grey_low = _mm_unpacklo_epi8(grey, grey);
		const __m128i grey_high = _mm_unpackhi_epi8(grey, grey);
		// Pairing grey-grey with grey-alpha as 16-bit units yields g0 g0 g0 a0 for the first
		// pixel, which is R, G, B, A in memory.
		const __m128i grey_alpha_low = _mm_unpacklo_epi8(grey, alpha);
		const __m128i grey_alpha_high = _mm_unpackhi_epi8(grey, alpha);
		store_vector(dest, _mm_unpacklo_epi16(grey_low, grey_alpha_low));
		store_vector(dest + stride, _mm_unpackhi_epi16(grey_low, grey_alpha_low));
		store_vector(dest + 2 * stride, _mm_unpacklo_epi16(grey_high, grey_alpha_high));
		store_vector(dest + 3 * stride, _mm_unpackhi_epi16(grey_high, grey_alpha_high));
	}
};

template <dds_block_kind Kind>
struct shuffle_decoder {
	typedef shuffle_block<Kind> block;
	static const uint32_t bytes = block::bytes;
	static void decode(const uint8_t *blocks, uint8_t *dest, size_t stride)
	{
		block::decode(blocks, dest, stride);
	}
	// decode and run are compiled for SSSE3 and are not forced inline: decompress_level sits
	// outside the target region, so the always-inline block code has to end in functions like
	// these.
	static void run(const uint8_t *blocks, uint32_t count, uint8_t *dest, size_t stride)
	{
		for (uint32_t i = 0; i < count; i++, blocks += bytes, dest += block_side * pixel_bytes)
			block::decode(blocks, dest, stride);
	}
};

#undef QV_ALWAYS_INLINE
#undef QV_UNROLL_4
#ifdef __clang__
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

// Defined after the target region is closed, because it must run on processors without SSSE3. The
// static asks the processor once, and its initialization is thread-safe.
bool has_shuffles()
{
	static const bool supported = __builtin_cpu_supports("ssse3");
	return supported;
}
#endif

template <dds_block_kind Kind>
void decompress_kind(const uint8_t *blocks, uint32_t width, uint32_t height, uint8_t *dest)
{
#ifdef QV_DDS_SHUFFLES
	// Tested once per level, so the choice costs nothing per block.
	if (has_shuffles()) {
		decompress_level<shuffle_decoder<Kind>>(blocks, width, height, dest);
		return;
	}
#endif
	decompress_level<portable_decoder<Kind>>(blocks, width, height, dest);
}

// Writes 64 bytes, the 16 pixels row by row without gaps.
template <dds_block_kind Kind>
void unpack_block(const uint8_t *block, uint8_t *pixels)
{
	block_decoder<Kind>::decode(block, pixels, block_side * pixel_bytes);
}

inline void store_word(uint8_t *dest, uint32_t word)
{
	memcpy(dest, &word, sizeof(word));
}

inline uint32_t load_word(const uint8_t *src)
{
	uint32_t word;
	memcpy(&word, src, sizeof(word));
	return word;
}

} // namespace

// Reads 4 bytes, which the caller must have, and checks nothing of the header beyond them.
int check_dds(const uint8_t *bytes)
{
	return memcmp(bytes, dds_magic, sizeof(dds_magic)) == 0 ? 1 : 0;
}

void unpack_dxt1(const uint8_t *block, uint8_t *pixels)
{
	unpack_block<DDS_BLOCK_DXT1>(block, pixels);
}

void unpack_dxt3(const uint8_t *block, uint8_t *pixels)
{
	unpack_block<DDS_BLOCK_DXT3>(block, pixels);
}

void unpack_dxt5(const uint8_t *block, uint8_t *pixels)
{
	unpack_block<DDS_BLOCK_DXT5>(block, pixels);
}

void unpack_ati1(const uint8_t *block, uint8_t *pixels)
{
	unpack_block<DDS_BLOCK_ATI1>(block, pixels);
}

void unpack_ati2(const uint8_t *block, uint8_t *pixels)
{
	unpack_block<DDS_BLOCK_ATI2>(block, pixels);
}

// Takes the 8-byte colour part alone, so for a DXT3 or DXT5 block the caller passes block + 8. A
// non-zero three_color permits the three-colour mode; the order of the two colours still decides.
void unpack_dxt_color(const uint8_t *block, int three_color, uint8_t *pixels)
{
	uint32_t palette[4];
	if (three_color)
		color_palette<true, 255>(block, palette);
	else
		color_palette<false, 255>(block, palette);
	// With three_color the alpha is overwritten from the palette. Without it the alpha already in
	// pixels is kept, so an alpha function may run before or after this one.
	uint32_t keep = three_color ? 0 : alpha_bits;
	uint32_t indices = load_le32(block + 4);
	for (uint32_t n = 0; n < block_pixels; n++, indices >>= 2, pixels += pixel_bytes)
		store_word(pixels, (load_word(pixels) & keep) | (palette[indices & 3] & ~keep));
}

void unpack_dxt_explicit_alpha(const uint8_t *block, uint8_t *pixels)
{
	// Two pixels share a byte, the even one in the low nibble: pixel 5 is the high nibble of byte
	// 2. Colour bytes are left alone.
	for (uint32_t n = 0; n < block_pixels; n++)
		pixels[n * pixel_bytes + 3] = ((block[n / 2] >> (4 * (n & 1))) & 15) * 17;
}

void unpack_dxt_interpolated_alpha(const uint8_t *block, uint8_t *pixels)
{
	uint32_t values[8];
	// A spread of 1 leaves plain values of 0 to 255, stored below as single bytes, so the byte
	// order of words plays no part.
	channel_words(block, 1, values);
	uint64_t indices = load_le48(block + 2);
	for (uint32_t n = 0; n < block_pixels; n++, indices >>= 3)
		pixels[n * pixel_bytes + 3] = static_cast<uint8_t>(values[indices & 7]);
}

// Partial blocks count as whole in a level's size: 10 by 6 pixels of DXT5 take 3 * 2 * 16 = 96
// bytes.
uint32_t dds_block_bytes(dds_block_kind kind)
{
	return kind == DDS_BLOCK_DXT1 || kind == DDS_BLOCK_ATI1 ? small_block_bytes : large_block_bytes;
}

// dest needs width * height * 4 bytes, and blocks must include the partial ones at the edges. The
// switch has no default, so a kind outside the list leaves dest untouched.
void decompress_dds_level(dds_block_kind kind, const uint8_t *blocks, uint32_t width, uint32_t height,
	uint8_t *dest)
{
	switch (kind) {
	case DDS_BLOCK_DXT1:
		decompress_kind<DDS_BLOCK_DXT1>(blocks, width, height, dest);
		break;
	case DDS_BLOCK_DXT3:
		decompress_kind<DDS_BLOCK_DXT3>(blocks, width, height, dest);
		break;
	case DDS_BLOCK_DXT5:
		decompress_kind<DDS_BLOCK_DXT5>(blocks, width, height, dest);
		break;
	case DDS_BLOCK_ATI1:
		decompress_kind<DDS_BLOCK_ATI1>(blocks, width, height, dest);
		break;
	case DDS_BLOCK_ATI2:
		decompress_kind<DDS_BLOCK_ATI2>(blocks, width, height, dest);
		break;
	}
}
