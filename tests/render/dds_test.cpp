/*
 * Checks the block unpackers byte for byte against the slow decoder in ddsref, then against a few
 * values worked out by hand. The `kinds` table pairs each unpacker with its reference format, and
 * `unpacked` and `reference` run the two sides on one block so that whole 64-byte results can be
 * compared. Random blocks cover every format, while nested loops run through the endpoint pairs
 * where rounding could differ. The level tests then check how blocks are cut at the edges of a
 * level.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "render/dds.h"
#include "render/dds_reference.h"

namespace
{

typedef std::vector<uint8_t> bytes;

struct kind_case {
	const char *name;
	dds_block_kind kind;
	ddsref::kind reference;
	void (*unpack)(const uint8_t *, uint8_t *);
};

// The order matters: the colour endpoint test takes DXT1 as `kinds[0]` and DXT3 as `kinds[1]`.
const kind_case kinds[] = {
	{"DXT1", DDS_BLOCK_DXT1, ddsref::dxt1, unpack_dxt1},
	{"DXT3", DDS_BLOCK_DXT3, ddsref::dxt3, unpack_dxt3},
	{"DXT5", DDS_BLOCK_DXT5, ddsref::dxt5, unpack_dxt5},
	{"ATI1", DDS_BLOCK_ATI1, ddsref::ati1, unpack_ati1},
	{"ATI2", DDS_BLOCK_ATI2, ddsref::ati2, unpack_ati2},
};

// The same seed gives the same bytes on each run, so a block number in a failure message is enough
// to find the block again.
bytes random_blocks(size_t count, uint32_t block_size, uint32_t seed)
{
	std::mt19937 random(seed);
	bytes out(count * block_size);
	for (uint8_t &b : out)
		b = static_cast<uint8_t>(random());
	return out;
}

bytes unpacked(const kind_case &c, const uint8_t *block)
{
	// Both sides start from the same filler, so a byte that only one of them writes shows up as a
	// difference unless its value happens to be 0xEE.
	bytes out(64, 0xEE);
	c.unpack(block, out.data());
	return out;
}

bytes reference(const kind_case &c, const uint8_t *block)
{
	bytes out(64, 0xEE);
	ddsref::block(c.reference, block, out.data());
	return out;
}

// A colour block whose four rows use indices 0, 1, 2 and 3 in every pixel.
bytes color_block(uint16_t c0, uint16_t c1)
{
	// Endpoints are stored low byte first. Each index byte is one row of four 2-bit indices: 0x55
	// is 01 01 01 01, so pixels 4 to 7 all take index 1.
	return {static_cast<uint8_t>(c0), static_cast<uint8_t>(c0 >> 8), static_cast<uint8_t>(c1),
		static_cast<uint8_t>(c1 >> 8), 0x00, 0x55, 0xAA, 0xFF};
}

// Pixel n of 16 RGBA pixels.
bytes pixel(const bytes &pixels, int n)
{
	return bytes(pixels.begin() + n * 4, pixels.begin() + n * 4 + 4);
}

} // namespace

TEST(DdsMagic, OnlyTheFourBytesDdsSpaceMatch)
{
	// A fifth byte follows the magic to show that it plays no part in the match.
	EXPECT_EQ(1, check_dds(reinterpret_cast<const uint8_t *>("DDS \x7c")));
	EXPECT_EQ(0, check_dds(reinterpret_cast<const uint8_t *>("DDS\0 ")));
	EXPECT_EQ(0, check_dds(reinterpret_cast<const uint8_t *>("dds ")));
}

TEST(DdsBlocks, RandomBlocksOfEveryFormatDecodeAsTheLiteralArithmetic)
{
	for (const kind_case &c : kinds) {
		SCOPED_TRACE(c.name);
		uint32_t size = dds_block_bytes(c.kind);
		// The size is also the step through the random bytes below, so both sides must agree on it
		// first.
		EXPECT_EQ(ddsref::block_bytes(c.reference), size);
		bytes blocks = random_blocks(20000, size, 7);
		for (size_t i = 0; i < blocks.size(); i += size) {
			ASSERT_EQ(reference(c, &blocks[i]), unpacked(c, &blocks[i])) << "block " << i / size;
		}
	}
}

TEST(DdsBlocks, EveryPairOfColourEndpointsMixesAsInSinglePrecision)
{
	// Green runs over every pair of 6-bit values, red and blue over every
	// pair of 5-bit values; both colour modes of DXT1 are reached.
	for (uint32_t a = 0; a < 64; a++) {
		for (uint32_t b = 0; b < 64; b++) {
			// Blue falls as red rises: a = 63 gives red 31, green 63, blue 0, which is 0xFFE0. The
			// packed value still grows with a, so DXT1 is in four-colour mode for a > b and in
			// three-colour mode otherwise.
			uint16_t c0 = static_cast<uint16_t>(((a >> 1) << 11) | (a << 5) | (31 - (a >> 1)));
			uint16_t c1 = static_cast<uint16_t>(((b >> 1) << 11) | (b << 5) | (31 - (b >> 1)));
			bytes block = color_block(c0, c1);
			ASSERT_EQ(reference(kinds[0], block.data()), unpacked(kinds[0], block.data())) << a << " " << b;
			// Eight alpha bytes come before the colours in DXT3. Its colour half ignores the
			// endpoint order, so this also covers the four-colour mix for a <= b, which DXT1 never
			// reaches.
			bytes dxt3(8, 0xFF);
			dxt3.insert(dxt3.end(), block.begin(), block.end());
			ASSERT_EQ(reference(kinds[1], dxt3.data()), unpacked(kinds[1], dxt3.data())) << a << " " << b;
		}
	}
}

TEST(DdsBlocks, EveryPairOfChannelEndpointsInterpolatesAsWithFloatWeights)
{
	for (uint32_t a0 = 0; a0 < 256; a0++) {
		for (uint32_t a1 = 0; a1 < 256; a1++) {
			for (uint32_t index = 0; index < 8; index++) {
				// All 16 pixels take the same index.
				uint64_t bits = 0;
				for (int n = 0; n < 16; n++)
					bits |= static_cast<uint64_t>(index) << (3 * n);
				uint8_t block[8] = {static_cast<uint8_t>(a0), static_cast<uint8_t>(a1)};
				// The sixteen 3-bit indices fill exactly the 48 bits of bytes 2 to 7, lowest byte
				// first.
				for (int i = 0; i < 6; i++)
					block[2 + i] = static_cast<uint8_t>(bits >> (8 * i));
				uint8_t pixels[64];
				unpack_ati1(block, pixels);
				uint8_t expected = ddsref::channel_value(block[0], block[1], index);
				// Byte 0 is the first channel of pixel 0 and byte 63 the last channel of pixel 15,
				// so the lowest and the highest index bits are both read.
				ASSERT_EQ(expected, pixels[0]) << a0 << " " << a1 << " " << index;
				ASSERT_EQ(expected, pixels[63]);
			}
		}
	}
}

TEST(DdsBlocks, Dxt1WithFirstColourNotAboveSecondHasTransparentBlackAtIndex3)
{
	// c0 pure blue, c1 pure red: c0 < c1.
	bytes block = color_block(0x001F, 0xF800);
	// Rows 0 to 3 start at pixels 0, 4, 8 and 12. Index 2 is the plain average here: 255 / 2 =
	// 127.5, truncated to 127.
	uint8_t pixels[64];
	unpack_dxt1(block.data(), pixels);
	bytes out(pixels, pixels + 64);
	EXPECT_EQ((bytes{0, 0, 255, 255}), pixel(out, 0));
	EXPECT_EQ((bytes{255, 0, 0, 255}), pixel(out, 4));
	EXPECT_EQ((bytes{127, 0, 127, 255}), pixel(out, 8));
	EXPECT_EQ((bytes{0, 0, 0, 0}), pixel(out, 12));

	// Equal endpoints belong to the three-colour mode as well, so index 3 is transparent here too.
	bytes equal = color_block(0x1234, 0x1234);
	unpack_dxt1(equal.data(), pixels);
	EXPECT_EQ((bytes{0, 0, 0, 0}), pixel(bytes(pixels, pixels + 64), 15));
}

TEST(DdsBlocks, Dxt3DecodesTheSameColoursInFourColourMode)
{
	bytes block(8, 0);
	block[6] = 0xF0; // row 3: pixel 1 alpha 15, the others 0
	// The same endpoints as in the DXT1 test, with c0 < c1, yet index 2 is now a third of the way:
	// red 255 / 3 = 85, blue 510 / 3 = 170.
	bytes colours = color_block(0x001F, 0xF800);
	block.insert(block.end(), colours.begin(), colours.end());
	uint8_t pixels[64];
	unpack_dxt3(block.data(), pixels);
	bytes out(pixels, pixels + 64);
	EXPECT_EQ((bytes{85, 0, 170, 0}), pixel(out, 8));   // (2 c0 + c1) / 3
	EXPECT_EQ((bytes{170, 0, 85, 0}), pixel(out, 12));  // (c0 + 2 c1) / 3
	EXPECT_EQ((bytes{170, 0, 85, 255}), pixel(out, 13));
}

TEST(DdsBlocks, FullWhiteExpandsGreenTo254)
{
	// 63 * 4.047619f is just below 255 in single precision.
	bytes block = color_block(0xFFFF, 0x0000);
	uint8_t pixels[64];
	unpack_dxt1(block.data(), pixels);
	EXPECT_EQ((bytes{255, 254, 255, 255}), pixel(bytes(pixels, pixels + 64), 0));
}

TEST(DdsBlocks, BlockHalvesWriteOnlyTheirChannels)
{
	bytes colours = color_block(0xF800, 0x001F);
	uint8_t pixels[64];
	// The filler stands for alpha that the colour half must leave alone.
	memset(pixels, 0x42, sizeof(pixels));
	unpack_dxt_color(colours.data(), 0, pixels);
	EXPECT_EQ((bytes{255, 0, 0, 0x42}), pixel(bytes(pixels, pixels + 64), 0));

	// One nibble per pixel, low nibble first, times 17: 0x21 gives 17 to pixel 0 and 34 to pixel
	// 1, and the high nibble of 0xF0 gives 255 to pixel 15.
	const uint8_t explicit_alpha[8] = {0x21, 0, 0, 0, 0, 0, 0, 0xF0};
	unpack_dxt_explicit_alpha(explicit_alpha, pixels);
	bytes out(pixels, pixels + 64);
	EXPECT_EQ((bytes{255, 0, 0, 17}), pixel(out, 0));
	EXPECT_EQ((bytes{255, 0, 0, 34}), pixel(out, 1));
	EXPECT_EQ(255, out[15 * 4 + 3]);

	const uint8_t interpolated[8] = {200, 100, 0x01, 0, 0, 0, 0, 0}; // pixel 0 index 1
	unpack_dxt_interpolated_alpha(interpolated, pixels);
	EXPECT_EQ((bytes{255, 0, 0, 100}), pixel(bytes(pixels, pixels + 64), 0));
	// Byte 7 is the alpha of pixel 1, whose index 0 selects the first endpoint.
	EXPECT_EQ(200, pixels[7]);
}

TEST(DdsLevels, LevelsOfAnySizeMatchTheLiteralDecoderAndStayInTheirBuffer)
{
	// Sizes that are not multiples of four cut their last blocks: 13 x 7 takes 4 x 2 blocks, the
	// last column one pixel wide and the last row three pixels high.
	const uint32_t sizes[][2] = {{64, 64}, {4, 2}, {2, 4}, {1, 1}, {13, 7}, {8, 1}, {5, 12}};
	for (const kind_case &c : kinds) {
		for (const auto &size : sizes) {
			SCOPED_TRACE(std::string(c.name) + " " + std::to_string(size[0]) + "x" + std::to_string(size[1]));
			uint32_t w = size[0], h = size[1];
			size_t blocks = ((w + 3) / 4) * ((h + 3) / 4);
			bytes in = random_blocks(blocks, dds_block_bytes(c.kind), w * 31 + h);
			// Bytes after the level keep their filler only if the cut blocks are not written out
			// whole.
			const size_t guard = 64;
			bytes out(w * h * 4 + guard, 0xA5);
			decompress_dds_level(c.kind, in.data(), w, h, out.data());
			bytes expected = ddsref::level(c.reference, in.data(), w, h);
			EXPECT_EQ(expected, bytes(out.begin(), out.begin() + w * h * 4));
			EXPECT_EQ(bytes(guard, 0xA5), bytes(out.end() - guard, out.end()));
		}
	}
}

TEST(DdsLevels, AFourByTwoLevelKeepsTheTopTwoRowsOfItsBlock)
{
	bytes block = random_blocks(1, 8, 99);
	uint8_t whole[64];
	unpack_dxt1(block.data(), whole);
	bytes out(32);
	decompress_dds_level(DDS_BLOCK_DXT1, block.data(), 4, 2, out.data());
	EXPECT_EQ(bytes(whole, whole + 32), out);
}
