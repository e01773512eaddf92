/*
 * Checks the pixel routines on small byte arrays with results worked out by hand. The unpacking
 * tests turn packed little-endian pixels into four bytes each, in the order red, green, blue,
 * alpha; the helper tests mix such pictures or rewrite their alpha. The tests share no state, so
 * they can run in any order.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "render/image.h"

namespace
{

typedef std::vector<uint8_t> bytes;

} // namespace

TEST(FastUnpack, FifteenBitMasksReadTwoBytesPerPixelAndGiveOpaquePixels)
{
	// 0x7FFF, 0x4210 (every channel 16), 0x0000.
	const bytes source = {0xFF, 0x7F, 0x10, 0x42, 0x00, 0x00};
	bytes out(12);
	// The pixel size follows from the masks: 15 bits need two bytes. A channel of 16 out of 31
	// gives 16 * 255 / 31 = 131.6, stored as 131 because the fraction is dropped.
	fast_unpack(source.data(), 3, 0x7C00, 0x3E0, 0x1F, 0, out.data());
	EXPECT_EQ((bytes{255, 255, 255, 255, 131, 131, 131, 255, 0, 0, 0, 255}), out);
}

TEST(FastUnpack, ChannelsScaleToTheFullRangeWhateverTheirWidth)
{
	struct scale_case {
		uint32_t mask;
		uint32_t pixel;
		uint8_t value;
	};
	// Wide masks must not lose bits on the way: 0x80000000 under 0xFFFF0000 is 32768 of 65535,
	// which gives 127.
	const scale_case cases[] = {
		{0xF, 0x8, 136}, {0xF0, 0xF0, 255}, {0x3FF, 0x200, 127}, {0x3FF, 0x3FF, 255},
		{0xFFFF0000, 0x80000000, 127}, {0xFFFFFFFF, 0xFFFFFFFF, 255}, {0x1, 0x1, 255},
	};
	for (const scale_case &c : cases) {
		uint8_t source[4] = {static_cast<uint8_t>(c.pixel), static_cast<uint8_t>(c.pixel >> 8),
			static_cast<uint8_t>(c.pixel >> 16), static_cast<uint8_t>(c.pixel >> 24)};
		uint8_t out[4];
		fast_unpack_sized(source, 1, 4, c.mask, 0, 0, c.mask, out);
		EXPECT_EQ(c.value, out[0]) << std::hex << c.mask;
		EXPECT_EQ(c.value, out[3]) << std::hex << c.mask;
	}
}

TEST(FastUnpack, EmptyMasksGiveZeroColoursAndOpaqueAlpha)
{
	const bytes source = {0x12, 0x34};
	// The 0x77 filling exposes any output byte the call leaves unwritten.
	bytes out(8, 0x77);
	fast_unpack(source.data(), 2, 0xFF, 0, 0, 0, out.data());
	EXPECT_EQ((bytes{0x12, 0, 0, 255, 0x34, 0, 0, 255}), out);
}

TEST(FastUnpack, PaddedPixelsAreReadAtTheirOwnSize)
{
	// Eight-byte pixels: only the first four bytes count.
	const bytes source = {1, 2, 3, 4, 9, 9, 9, 9, 5, 6, 7, 8, 9, 9, 9, 9};
	bytes out(8);
	fast_unpack_sized(source.data(), 2, 8, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, out.data());
	EXPECT_EQ((bytes{3, 2, 1, 4, 7, 6, 5, 8}), out);
}

TEST(PixelHelpers, BlendWeighsTheSecondPictureByAlpha)
{
	const bytes alpha = {0, 255, 128, 51};
	const bytes first = {10, 20, 30, 40, 10, 20, 30, 40, 0, 255, 100, 200, 255, 0, 255, 0};
	const bytes second = {200, 200, 200, 200, 1, 2, 3, 4, 255, 0, 100, 0, 0, 255, 0, 255};
	// Alpha 0 keeps the first picture and 255 takes the second. At 128, 200 against 0 gives 200 *
	// 127 / 255 = 99.
	bytes out(16);
	fast_blend(alpha.data(), 4, first.data(), second.data(), out.data());
	EXPECT_EQ((bytes{10, 20, 30, 40, 1, 2, 3, 4, 128, 127, 100, 99, 204, 51, 204, 51}), out);

	// In place over the first picture.
	bytes in_place = first;
	fast_blend(alpha.data(), 4, in_place.data(), second.data(), in_place.data());
	EXPECT_EQ(out, in_place);
}

TEST(PixelHelpers, AlphaReplacementTouchesOnlyByteThree)
{
	bytes rgba = {1, 2, 3, 4, 5, 6, 7, 8};
	const bytes alpha = {100, 200};
	fast_replace_a8_rgba8(alpha.data(), 2, rgba.data());
	EXPECT_EQ((bytes{1, 2, 3, 100, 5, 6, 7, 200}), rgba);
	fast_replace_alpha_rgba8(9, 2, rgba.data());
	EXPECT_EQ((bytes{1, 2, 3, 9, 5, 6, 7, 9}), rgba);
}
