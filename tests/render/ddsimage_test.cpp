/*
 * Runs whole DDS files through the loader and checks the image record it fills, or the message it
 * logs when it refuses. Files are put together in memory with the ddstest helpers, written as
 * "t.dds" by the fixture's `load` and read back with chosen compression sets, unpacking,
 * single-level and base-level arguments. Decoded levels are compared with ddsref, and levels
 * passed on are compared with the stored bytes. Later tests cover broken headers, short files and
 * sizes that overflow, and the last one takes its files from ImageMagick.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "render/dds.h"
#include "render/dds_reference.h"
#include "render/dds_writer.h"
#include "render/ddsimage.h"
#include "render/image_fixture.h"
#include "render/image_loading.h"

using namespace ddstest;
using imagetest::bytes;

namespace
{

// With every set allowed, a block format is decoded only if the test asks for unpacking or the
// format has no stored form to pass on, as with DXT2 and DXT4.
const uint32_t all_sets = IMAGE_COMPRESSION_S3TC | IMAGE_COMPRESSION_3DC | IMAGE_COMPRESSION_LATC;

// Level bytes of `levels` levels of random blocks.
std::string random_levels(uint32_t width, uint32_t height, uint32_t levels, uint32_t block, uint32_t seed)
{
	// One generator runs through all the levels, so levels of equal size still get different bytes
	// and a mix-up of two levels shows.
	std::mt19937 random(seed);
	std::string out;
	for (uint32_t level = 0; level < levels; level++)
		out += random_bytes(block_level_bytes(width, height, level, block), random);
	return out;
}

// Holds one image record that `load` refills. Tests may load as often as they like without
// freeing, but one that fills `image` by another route has to free it before doing so again.
class DdsFiles : public imagetest::ImageFiles
{
protected:
	void TearDown() override
	{
		free_image(&image);
		ImageFiles::TearDown();
	}

	// Loads the content as "t.dds" into `image`; the result of load_dds.
	int load(const std::string &content, uint32_t compression = all_sets, int unpack = 0, int single = 0,
		uint32_t base = 0)
	{
		// The previous result is released before the record is cleared, since clearing it first
		// would lose the pointer to its data. The cleared record also keeps values of an earlier
		// load from satisfying a later check.
		free_image(&image);
		memset(&image, 0, sizeof(image));
		put("t.dds", content);
		qv_file *file = qv_open("t.dds");
		EXPECT_NE(nullptr, file);
		int result = load_dds(file, compression, unpack, single, base, &image);
		qv_close(file);
		// A refused file must leave no pixel data behind, which is checked here for every test
		// that expects a failure.
		if (!result) {
			EXPECT_EQ(nullptr, image.data);
		}
		return result;
	}

	bytes level_pixels(uint32_t level) const { return imagetest::image_pixels(image, level); }

	// Zeroed from the start, because the first `load` and `TearDown` pass it to `free_image` even
	// if nothing was loaded.
	image_record image = {};
};

} // namespace

TEST_F(DdsFiles, BaseLevelSingleLevelAndCompressionSetChooseTheLevels)
{
	// Nine levels run from 256 x 256 down to 1 x 1. At 16 bytes a block, level 0 takes 64 * 64 *
	// 16 = 65536 bytes, level 1 takes 16384 and level 2 takes 4096.
	const std::string levels = random_levels(256, 256, 9, 16, 1);
	const std::string file = dds_file(block_spec("DXT5", 256, 256, 9), levels);
	struct level_case {
		uint32_t compression;
		int single;
		uint32_t base;
		uint32_t width, mipmaps, format, size0, offset1, size1;
		uint8_t alpha;
	};
	// Base 1 leaves 128 x 128 and eight levels. With no compression set the same level becomes 128
	// * 128 * 4 = 65536 bytes of RGBA. Base 20 lies past the last level and ends at that level, 1
	// x 1 in one 16-byte block. Where only one level is given, offset and size of level 1 stay
	// zero.
	const level_case cases[] = {
		{all_sets, 0, 1, 128, 8, IMAGE_DXT5, 16384, 16384, 4096, 1},
		{all_sets, 1, 1, 128, 1, IMAGE_DXT5, 16384, 0, 0, 1},
		{0, 0, 1, 128, 8, IMAGE_RGBA8, 65536, 65536, 16384, 1},
		{all_sets, 0, 20, 1, 1, IMAGE_DXT5, 16, 0, 0, 1},
		{all_sets, 0, 0, 256, 9, IMAGE_DXT5, 65536, 65536, 16384, 1},
	};
	for (const level_case &c : cases) {
		SCOPED_TRACE("base " + std::to_string(c.base) + " set " + std::to_string(c.compression));
		ASSERT_EQ(1, load(file, c.compression, 0, c.single, c.base));
		EXPECT_EQ(c.width, image.width);
		EXPECT_EQ(c.width, image.height);
		EXPECT_EQ(c.mipmaps, image.mipmaps);
		EXPECT_EQ(c.format, image.format);
		EXPECT_EQ(c.size0, image.sizes[0]);
		EXPECT_EQ(c.offset1, image.offsets[1]);
		EXPECT_EQ(c.size1, image.sizes[1]);
		EXPECT_EQ(c.alpha, image.alpha);
		EXPECT_EQ(0u, image.offsets[0]);
	}
	// Handed on as stored: level 1 of the file is level 0 of the record.
	ASSERT_EQ(1, load(file, all_sets, 0, 0, 1));
	// The first 65536 bytes are the skipped level 0; all that follow must arrive in the same
	// order.
	EXPECT_EQ(levels.substr(65536), std::string(image.data, image.data + levels.size() - 65536));
}

TEST_F(DdsFiles, EveryBlockFormatDecompressesEveryLevelAsTheLiteralArithmetic)
{
	struct kind_case {
		const char *fourcc;
		ddsref::kind kind;
		uint8_t alpha;
	};
	// DXT2 and DXT4 are expected to decode with the arithmetic of DXT3 and DXT5. The last column
	// is the record's alpha flag, which is 0 for DXT1 even though its blocks can hold transparent
	// pixels.
	const kind_case cases[] = {
		{"DXT1", ddsref::dxt1, 0}, {"DXT3", ddsref::dxt3, 1}, {"DXT5", ddsref::dxt5, 1},
		{"ATI1", ddsref::ati1, 0}, {"ATI2", ddsref::ati2, 1},
		{"DXT2", ddsref::dxt3, 1}, {"DXT4", ddsref::dxt5, 1},
	};
	// The six levels are 32 x 8, 16 x 4, 8 x 2, 4 x 1, 2 x 1 and 1 x 1. From the third on, a block
	// is higher than its level and only its top rows count.
	const uint32_t w = 32, h = 8, count = 6;
	for (const kind_case &c : cases) {
		SCOPED_TRACE(c.fourcc);
		uint32_t block = ddsref::block_bytes(c.kind);
		std::string levels = random_levels(w, h, count, block, 5);
		ASSERT_EQ(1, load(dds_file(block_spec(c.fourcc, w, h, count), levels), all_sets, 1));
		EXPECT_EQ(IMAGE_RGBA8, image.format);
		EXPECT_EQ(c.alpha, image.alpha);
		ASSERT_EQ(count, image.mipmaps);
		const uint8_t *stored = reinterpret_cast<const uint8_t *>(levels.data());
		for (uint32_t level = 0; level < count; level++) {
			SCOPED_TRACE(level);
			uint32_t lw = extent(w, level), lh = extent(h, level);
			EXPECT_EQ(lw * lh * 4, image.sizes[level]);
			EXPECT_EQ(ddsref::level(c.kind, stored, lw, lh), level_pixels(level));
			// Stored levels advance by whole blocks, not by the pixels used: the 1 x 1 level still
			// takes one full block.
			stored += block_level_bytes(w, h, level, block);
		}
	}
}

TEST_F(DdsFiles, BlockFormatsThatTheGlTakesArePassedOnAsStored)
{
	struct set_case {
		const char *fourcc;
		uint32_t compression;
		int unpack;
		uint32_t format;
	};
	// DXT formats need the S3TC set and ATI1 needs LATC, while ATI2 is passed on with either 3DC
	// or LATC. An unpack argument of 1 overrides the sets, and DXT2 and DXT4 are decoded whatever
	// the sets allow.
	const set_case cases[] = {
		{"DXT1", IMAGE_COMPRESSION_S3TC, 0, IMAGE_DXT1},
		{"DXT3", IMAGE_COMPRESSION_S3TC, 0, IMAGE_DXT3},
		{"DXT5", IMAGE_COMPRESSION_LATC | IMAGE_COMPRESSION_3DC, 0, IMAGE_RGBA8},
		{"DXT5", all_sets, 1, IMAGE_RGBA8},
		{"ATI1", IMAGE_COMPRESSION_LATC, 0, IMAGE_ATI1},
		{"ATI1", IMAGE_COMPRESSION_3DC | IMAGE_COMPRESSION_S3TC, 0, IMAGE_RGBA8},
		{"ATI2", IMAGE_COMPRESSION_3DC, 0, IMAGE_ATI2},
		{"ATI2", IMAGE_COMPRESSION_LATC, 0, IMAGE_ATI2},
		{"ATI2", IMAGE_COMPRESSION_S3TC, 0, IMAGE_RGBA8},
		{"DXT2", all_sets, 0, IMAGE_RGBA8},
		{"DXT4", all_sets, 0, IMAGE_RGBA8},
	};
	for (const set_case &c : cases) {
		SCOPED_TRACE(std::string(c.fourcc) + " set " + std::to_string(c.compression));
		uint32_t block = std::string(c.fourcc) == "DXT1" || std::string(c.fourcc) == "ATI1" ? 8 : 16;
		ASSERT_EQ(1, load(dds_file(block_spec(c.fourcc, 8, 8), random_levels(8, 8, 1, block, 3)), c.compression,
			c.unpack));
		EXPECT_EQ(c.format, image.format);
		// An 8 x 8 level is four blocks: 32 or 64 bytes as stored, or 8 * 8 * 4 = 256 bytes once
		// decoded.
		EXPECT_EQ(c.format == IMAGE_RGBA8 ? 256u : 4 * block, image.sizes[0]);
	}
}

TEST_F(DdsFiles, DecompressionNeedsALevelZeroOfWholeBlocks)
{
	// A side of 30 rounds up to eight blocks just like 32, so these 512 bytes are enough for every
	// file below and only the dimensions can be the reason for a refusal.
	const std::string blocks = random_levels(32, 32, 1, 8, 4);
	// Both sides are 30 here and the message names the height; the next case has a valid height so
	// that the width is reported.
	ASSERT_EQ(0, load(dds_file(block_spec("DXT1", 30, 30), blocks), 0));
	EXPECT_NE(std::string::npos,
		new_log().find("Can`t decompressed DDS file ./t.dds because height is 30 and not a multiple of four."))
		<< new_log();
	ASSERT_EQ(0, load(dds_file(block_spec("DXT1", 30, 32), blocks), 0));
	EXPECT_NE(std::string::npos,
		new_log().find("Can`t decompressed DDS file ./t.dds because width is 30 and not a multiple of four."));

	// Passing the blocks on needs no whole-block size, so the same file loads once S3TC is
	// allowed.
	ASSERT_EQ(1, load(dds_file(block_spec("DXT1", 30, 30), blocks), IMAGE_COMPRESSION_S3TC));
	EXPECT_EQ(IMAGE_DXT1, image.format);
	EXPECT_EQ(blocks, std::string(image.data, image.data + image.sizes[0]));
}

TEST_F(DdsFiles, UncompressedMasksGiveTheirFormatCodeAndArePassedOnUnchanged)
{
	struct mask_case {
		uint32_t flags, bits, r, g, b, a;
		uint32_t format;
		uint8_t alpha;
	};
	// Masks apply to the pixel read as a little-endian number, so a red mask of 0xFF means red is
	// the first byte in memory (RGB8), and 0xFF0000 means that blue is (BGR8).
	const mask_case cases[] = {
		{rgb_flag | alpha_pixels, 16, 0xF00, 0xF0, 0xF, 0xF000, IMAGE_ARGB4, 1},
		{rgb_flag, 16, 0xF800, 0x7E0, 0x1F, 0, IMAGE_R5G6B5, 0},
		{rgb_flag | alpha_pixels, 16, 0x7C00, 0x3E0, 0x1F, 0x8000, IMAGE_A1RGB5, 1},
		{rgb_flag, 24, 0xFF, 0xFF00, 0xFF0000, 0, IMAGE_RGB8, 0},
		{rgb_flag | alpha_pixels, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000, IMAGE_RGBA8, 1},
		{rgb_flag | alpha_pixels, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, IMAGE_BGRA8, 1},
		{rgb_flag, 24, 0xFF0000, 0xFF00, 0xFF, 0, IMAGE_BGR8, 0},
		{alpha_pixels, 8, 0, 0, 0, 0xFF, IMAGE_A8, 1},
		{luminance_flag, 8, 0xFF, 0, 0, 0, IMAGE_L8, 0},
		{luminance_flag | alpha_pixels, 16, 0xFF, 0, 0, 0xFF00, IMAGE_LA8, 1},
	};
	std::mt19937 random(11);
	for (const mask_case &c : cases) {
		SCOPED_TRACE(c.format);
		// Rows are packed without padding: at 24 bits a row of six pixels takes 18 bytes and the
		// level 90.
		std::string pixels = random_bytes(6 * 5 * (c.bits / 8), random);
		ASSERT_EQ(1, load(dds_file(mask_spec(c.flags, c.bits, c.r, c.g, c.b, c.a, 6, 5), pixels)));
		EXPECT_EQ(c.format, image.format);
		EXPECT_EQ(c.alpha, image.alpha);
		EXPECT_EQ(pixels, std::string(image.data, image.data + image.sizes[0]));
	}
}

TEST_F(DdsFiles, UnpackingGivesRgbaWithFullRangeChannels)
{
	// B, G, R bytes, then a 5-6-5 pixel with red 16, green 63, blue 0.
	ASSERT_EQ(1, load(dds_file(mask_spec(rgb_flag, 24, 0xFF0000, 0xFF00, 0xFF, 0, 2, 1), "\x01\x02\x03\x04\x05\x06"),
		all_sets, 1));
	EXPECT_EQ(IMAGE_RGBA8, image.format);
	EXPECT_EQ(0, image.alpha);
	// Channels come out in R, G, B order whatever their order in the file, and the missing alpha
	// is filled with 255 while the record's alpha flag stays 0.
	EXPECT_EQ((bytes{3, 2, 1, 255, 6, 5, 4, 255}), level_pixels(0));

	// The bytes E0 87 form 0x87E0. Red is 16 of 31, and 16 * 255 / 31 = 131.6 is truncated to 131;
	// green is 63 of 63 and reaches 255.
	ASSERT_EQ(1, load(dds_file(mask_spec(rgb_flag, 16, 0xF800, 0x7E0, 0x1F, 0, 1, 1), std::string("\xE0\x87", 2)),
		all_sets, 1));
	EXPECT_EQ((bytes{131, 255, 0, 255}), level_pixels(0));
}

TEST_F(DdsFiles, PaddedThirtyTwoBitPixelsWithoutAlphaUnpackAsFourBytePixels)
{
	// 2 x 2 level then a 1 x 1 level of X8R8G8B8 (B, G, R, X in memory).
	std::string levels = "\x01\x02\x03\x99\x04\x05\x06\x99\x07\x08\x09\x99\x0A\x0B\x0C\x99"
	                     "\x0D\x0E\x0F\x99";
	// Unpacking is not asked for, yet the result must be RGBA: there is no pass-through format for
	// a pixel with an unused fourth byte.
	ASSERT_EQ(1, load(dds_file(mask_spec(rgb_flag, 32, 0xFF0000, 0xFF00, 0xFF, 0, 2, 2, 2), levels), all_sets, 0));
	EXPECT_EQ(IMAGE_RGBA8, image.format);
	EXPECT_EQ(0, image.alpha);
	ASSERT_EQ(2u, image.mipmaps);
	// The 0x99 bytes must be stepped over and must not turn up as alpha. Steps of three bytes
	// instead of four would shift every pixel after the first.
	EXPECT_EQ((bytes{3, 2, 1, 255, 6, 5, 4, 255, 9, 8, 7, 255, 12, 11, 10, 255}), level_pixels(0));
	// Level 1 follows the 2 * 2 * 4 = 16 bytes of level 0.
	EXPECT_EQ(16u, image.offsets[1]);
	EXPECT_EQ((bytes{15, 14, 13, 255}), level_pixels(1));

	// X8B8G8R8 likewise stays off the 3-byte R, G, B pass-through.
	ASSERT_EQ(1, load(dds_file(mask_spec(rgb_flag, 32, 0xFF, 0xFF00, 0xFF0000, 0, 1, 1), "\x01\x02\x03\x99")));
	EXPECT_EQ(IMAGE_RGBA8, image.format);
	EXPECT_EQ((bytes{1, 2, 3, 255}), level_pixels(0));
}

TEST_F(DdsFiles, AnRgbBitCountThatDisagreesWithTheMasksIsRecomputed)
{
	// Said 8 bits, masks of 16: two-byte pixels are read.
	const std::string pixels("\x00\xF8\x1F\x00", 4);
	// The masks cover 5 + 6 + 5 = 16 bits, which wins over the 8 in the header.
	ASSERT_EQ(1, load(dds_file(mask_spec(rgb_flag, 8, 0xF800, 0x7E0, 0x1F, 0, 2, 1), pixels)));
	EXPECT_EQ(IMAGE_R5G6B5, image.format);
	// Two pixels of two bytes each; the stated 8 bits would have given only two bytes.
	EXPECT_EQ(4u, image.sizes[0]);
}

TEST_F(DdsFiles, BrokenHeadersAreRefusedWithTheirMessage)
{
	// `spoil` changes a header that is otherwise valid, so each case breaks one rule and its
	// message can be tied to that rule.
	struct header_case {
		const char *message;
		void (*spoil)(dds_spec &);
	};
	// The texts are searched for letter by letter, so a change of wording in the loader has to be
	// made here as well. The flags value 0x1006 is the usual 0x1007 without the caps bit. The last
	// case sets the complex cap as a volume should, which leaves its zero depth as the only thing
	// to report.
	const header_case cases[] = {
		{"File './t.dds' is invalid. Wrong magic number for a valid DDS.", [](dds_spec &s) { s.magic = "DDS!"; }},
		{"File './t.dds' is invalid. Size of header is 100 bytes, but must be 124 bytes for valid DDS files.",
			[](dds_spec &s) { s.header_size = 100; }},
		{"File './t.dds' is invalid. Size of pixe format header is 30 bytes, but must be 32 bytes for valid DDS "
		 "files.", [](dds_spec &s) { s.pixel_format_size = 30; }},
		{"File './t.dds' is invalid. At least the DDSD_CAPS, DDSD_PIXELFORMAT, DDSD_WIDTH and DDSD_HEIGHT flags "
		 "must be set for a valid DDS file.", [](dds_spec &s) { s.flags = 0x1006; }},
		{"File './t.dds' is invalid. At least DDSCAPS_TEXTURE cap must be set for a valid DDS file.",
			[](dds_spec &s) { s.caps = 0; }},
		{"File './t.dds' is invalid. At least one cube map face must be set for a valid cube map DDS file.",
			[](dds_spec &s) { s.caps2 = caps2_cubemap; }},
		{"File './t.dds' is invalid. A valid DDS file can only be a cube map or a volume, not both.",
			[](dds_spec &s) { s.caps2 = caps2_cubemap | caps2_all_faces | caps2_volume; }},
		{"File './t.dds' is invalid. Only volmue images can have a detph value in a valid DDS file.",
			[](dds_spec &s) { s.flags |= depth_flag; }},
		{"File './t.dds' is invalid. A valid DDS file must set either DDPF_FORCC or DDPF_RGB as pixel format flags.",
			[](dds_spec &s) { s.pixel_flags |= rgb_flag; }},
		{"File './t.dds' is invalid. A valid DDS file must set either DDPF_FORCC or DDPF_RGB as pixe format flags.",
			[](dds_spec &s) { s.pixel_flags = 0; }},
		{"File './t.dds' is invalid. Mipmaped images must have a mipmap count greather than zero.",
			[](dds_spec &s) { s = with_levels(s, 2); s.mipmaps = 0; }},
		{"File './t.dds' is invalid. Volmue images must have a depth greather than zero.",
			[](dds_spec &s) { s.flags |= depth_flag; s.caps2 = caps2_volume; s.caps |= caps_complex; }},
	};
	for (const header_case &c : cases) {
		SCOPED_TRACE(c.message);
		dds_spec spec = block_spec("DXT1", 4, 4);
		c.spoil(spec);
		// Only text logged after this mark is searched, so a message from an earlier case cannot
		// satisfy this one.
		size_t mark = logged().size();
		EXPECT_EQ(0, load(dds_file(spec, std::string(8, '\0'))));
		EXPECT_NE(std::string::npos, logged().substr(mark).find(c.message)) << logged().substr(mark);
	}
}

TEST_F(DdsFiles, DoubtfulCapsAreLoggedButLoad)
{
	struct caps_case {
		uint32_t caps, caps2;
		const char *message;
	};
	// The first three lack the complex cap where it is expected, and the fourth sets it with
	// nothing to justify it.
	const caps_case cases[] = {
		{caps_texture, caps2_cubemap | caps2_all_faces,
			"DDSCAPS_COMPLEX cap should be set for a valid cube map DDS file."},
		{caps_texture, caps2_volume, "DDSCAPS_COMPLEX cap should be set for a valid volume DDS file."},
		{caps_texture | caps_mipmap, 0, "DDSCAPS_COMPLEX cap should be set for a valid DDS file with mipmaps."},
		{caps_texture | caps_complex, 0,
			"DDSCAPS_COMPLEX cap should be set only if the DDS file is a cube map, a volume and/or has mipmaps."},
	};
	for (const caps_case &c : cases) {
		SCOPED_TRACE(c.message);
		dds_spec spec = block_spec("DXT1", 4, 4);
		spec.caps = c.caps;
		spec.caps2 = c.caps2;
		size_t mark = logged().size();
		// Eight bytes are one DXT1 block. They are enough even for the cube map with all faces set
		// and for the volume, so a single 4 x 4 image is all the loader asks for.
		EXPECT_EQ(1, load(dds_file(spec, std::string(8, '\0'))));
		EXPECT_EQ(1u, image.mipmaps);
		EXPECT_NE(std::string::npos, logged().substr(mark).find(c.message));
	}
}

TEST_F(DdsFiles, MipmapCountsAreBoundedByTheCapAndTheLevelTables)
{
	// Without the mipmap cap any count is one level.
	dds_spec plain = block_spec("DXT1", 8, 8);
	// `block_spec` set neither the mipmap flag nor the cap, and the file below holds data for one
	// level only.
	plain.mipmaps = 7;
	ASSERT_EQ(1, load(dds_file(plain, random_levels(8, 8, 1, 8, 2))));
	EXPECT_EQ(1u, image.mipmaps);

	// Twenty stored levels: sixteen are taken, the file needs hold no more.
	const dds_spec twenty = block_spec("DXT5", 64, 64, 20);
	// From level 6 on the size stays at 1 x 1, so levels 6 to 15 take one 16-byte block each.
	const std::string sixteen = random_levels(64, 64, 16, 16, 8);
	ASSERT_EQ(1, load(dds_file(twenty, sixteen), 0));
	ASSERT_EQ(16u, image.mipmaps);
	EXPECT_EQ(64u * 64 * 4, image.sizes[0]);
	EXPECT_EQ(4u, image.sizes[15]);
	// Levels 14 and 15 are both single RGBA pixels, four bytes each and directly one after the
	// other.
	EXPECT_EQ(image.offsets[14] + 4, image.offsets[15]);

	// Base 18 exists in the file but not among the sixteen levels taken, so the last of those,
	// level 15, is expected. The four extra levels come from another seed, which makes a read of
	// the real level 18 show up as different bytes.
	ASSERT_EQ(1, load(dds_file(twenty, sixteen + random_levels(64, 64, 4, 16, 9)), all_sets, 0, 0, 18));
	EXPECT_EQ(1u, image.mipmaps);
	EXPECT_EQ(1u, image.width);
	EXPECT_EQ(sixteen.substr(sixteen.size() - 16), std::string(image.data, image.data + 16));

	// The file written by the last `load` is still in place and is opened a second time.
	qv_file *file = qv_open("t.dds");
	image_record info;
	// The filler makes sure that the zero size and null pointer checked below were written by the
	// call and were not there before.
	memset(&info, 0x5A, sizeof(info));
	ASSERT_EQ(1, get_dds_information(file, &info));
	qv_close(file);
	EXPECT_EQ(16u, info.mipmaps);
	EXPECT_EQ(64u, info.width);
	EXPECT_EQ(IMAGE_DXT5, info.format);
	EXPECT_EQ(1, info.alpha);
	EXPECT_EQ(nullptr, info.data);
	EXPECT_EQ(0u, info.sizes[0]);
}

TEST_F(DdsFiles, FilesShorterThanTheirLevelsAreRefused)
{
	// 64 x 64 DXT1 with 7 levels: 2048 + 512 + 128 + 32 + 8 + 8 + 8 bytes.
	const std::string full = dds_file(block_spec("DXT1", 64, 64, 7), random_levels(64, 64, 7, 8, 6));
	ASSERT_EQ(128u + 2744, full.size());
	// In order: an empty file, a cut inside the magic, the magic alone, a cut inside the header, a
	// header one byte short, a header without data, level 0 one byte short, and the whole file one
	// byte short.
	const size_t cuts[] = {0, 3, 4, 100, 127, 128, 128 + 2047, full.size() - 1};
	for (size_t cut : cuts) {
		SCOPED_TRACE(cut);
		EXPECT_EQ(0, load(full.substr(0, cut), 0));
		EXPECT_EQ(0, load(full.substr(0, cut), all_sets));
	}
	// The levels asked for are all that must be there.
	EXPECT_EQ(1, load(full.substr(0, 128 + 2048), 0, 0, 1, 0));
	// Base 1 lies behind the 2048 bytes of level 0, so it needs 2048 + 512 = 2560 bytes after the
	// header, which the next case provides.
	EXPECT_EQ(0, load(full.substr(0, 128 + 2048), 0, 0, 1, 1));
	EXPECT_EQ(1, load(full.substr(0, 128 + 2560), all_sets, 0, 1, 1));
	// The count in the message is that of the whole file: 128 header bytes plus 2047 of data.
	EXPECT_NE(std::string::npos, new_log().find("is invalid. It holds 2175 bytes, but its mipmap levels need"));
}

TEST_F(DdsFiles, HugeDimensionsCannotWrapTheSizeArithmetic)
{
	// In 32 bits 0xFFFFFFFF + 3 wraps to 2, which would make zero blocks a side, and a level of no
	// bytes would fit in any file.
	dds_spec blocks = block_spec("DXT5", 0xFFFFFFFF, 0xFFFFFFFF, 16);
	EXPECT_EQ(0, load(dds_file(blocks, std::string(64, '\0')), 0));
	EXPECT_EQ(0, load(dds_file(blocks, std::string(64, '\0')), all_sets));

	// 0x20000000 blocks of 8 bytes are exactly 2^32 bytes, which is zero if the product is kept in
	// 32 bits.
	dds_spec wide = block_spec("DXT1", 0x80000000, 4);
	EXPECT_EQ(0, load(dds_file(wide, std::string(64, '\0')), all_sets));

	// Pixels of half a gigabyte each, without the RGB flag that would fix the
	// count.
	dds_spec fat = mask_spec(luminance_flag, 0xFFFFFFF8, 0xFF, 0, 0, 0, 0x10000, 0x10000);
	// The pixel count alone, 0x10000 * 0x10000, is already 2^32, so it too would wrap to zero in
	// 32 bits.
	EXPECT_EQ(0, load(dds_file(fat, std::string(64, '\0')), all_sets, 1));
}

TEST_F(DdsFiles, PixelsOfNoBytesAndUnknownBlockFormatsAreRefused)
{
	// Only the alpha-pixels flag and no bit count.
	EXPECT_EQ(0, load(dds_file(mask_spec(alpha_pixels, 0, 0, 0, 0, 0xFF, 4, 4), std::string(64, '\x7F'))));
	EXPECT_NE(std::string::npos, new_log().find("Its pixels have a size of zero bytes."));
	// The RGB flag with no masks: no bits at all.
	EXPECT_EQ(0, load(dds_file(mask_spec(rgb_flag, 32, 0, 0, 0, 0, 4, 4), std::string(64, '\x7F')), all_sets, 1));

	// The code is printed as a little-endian number, so "ABCD" reads backwards as 0x44434241.
	EXPECT_EQ(0, load(dds_file(block_spec("ABCD", 4, 4), std::string(64, '\x7F')), all_sets, 1));
	EXPECT_NE(std::string::npos, new_log().find("Its FourCC 0x44434241 is not a supported block format."));
}

TEST_F(DdsFiles, EmptyColourMasksAreRefusedOnlyWhenPixelsMustBeUnpacked)
{
	const std::string alphas("\x00\x40\x80\xFF", 4);
	// One alpha byte per pixel and no colour masks: this has a format code of its own, so it loads
	// as stored and fails only when it has to be turned into RGBA.
	const std::string alpha_only = dds_file(mask_spec(alpha_pixels, 8, 0, 0, 0, 0xFF, 4, 1), alphas);
	ASSERT_EQ(1, load(alpha_only, all_sets, 0));
	EXPECT_EQ(IMAGE_A8, image.format);

	EXPECT_EQ(0, load(alpha_only, all_sets, 1));
	EXPECT_NE(std::string::npos, new_log().find("its red, green and blue masks must not be empty."));

	// Masks without a code of their own must always be unpacked.
	EXPECT_EQ(0, load(dds_file(mask_spec(alpha_pixels, 16, 0x1F, 0, 0, 0xFF00, 2, 1), "\x01\x02\x03\x04")));
}

TEST_F(DdsFiles, ImageMagickBlocksDecodeAsImageMagickDoesWithinOneStep)
{
	struct magick_case {
		const char *compression;
		const char *layout;
		uint32_t channels;
		bool smooth;
	};
	const magick_case cases[] = {
		{"dxt1", "rgb", 3, false}, {"dxt1", "rgb", 3, true},
		{"dxt5", "rgba", 4, false}, {"dxt5", "rgba", 4, true},
	};
	const uint32_t sizes[][2] = {{64, 64}, {32, 16}};
	// Each image gets its own seed, so no two cases test the same pixels.
	uint32_t seed = 100;
	for (const magick_case &c : cases) {
		for (const auto &size : sizes) {
			uint32_t w = size[0], h = size[1];
			SCOPED_TRACE(std::string(c.compression) + (c.smooth ? " smooth " : " noise ") + std::to_string(w));
			make_image("magick.png", w, h, c.layout, imagetest::random_pixels(w, h, c.channels, seed++, c.smooth));
			// The three mipmaps asked for come on top of the full-size level, hence the four
			// levels expected after loading.
			convert("magick.png -define dds:compression=" + std::string(c.compression) +
				" -define dds:mipmaps=3 magick.dds");
			// ImageMagick decodes its own file to raw pixels, which gives a result independent of
			// both the loader and ddsref.
			bytes magick = decoded_by_convert("magick.dds");

			ASSERT_EQ(1, load_image_data("magick", 0, 0, 0, 0, &image));
			EXPECT_EQ(IMAGE_RGBA8, image.format);
			EXPECT_EQ(w, image.width);
			ASSERT_EQ(4u, image.mipmaps);
			bytes ours = level_pixels(0);
			ASSERT_EQ(magick.size(), ours.size());
			// Colour and alpha are judged apart: colours may be off by one, which leaves room for
			// rounding where this decoder truncates, while alpha must match exactly.
			int worst_colour = 0, worst_alpha = 0;
			for (size_t i = 0; i < ours.size(); i++) {
				int d = std::abs(static_cast<int>(ours[i]) - magick[i]);
				int &worst = i % 4 == 3 ? worst_alpha : worst_colour;
				worst = d > worst ? d : worst;
			}
			EXPECT_LE(worst_colour, 1);
			EXPECT_EQ(0, worst_alpha);

			// Every level, against the literal arithmetic.
			std::string file = qvtest::read_file(data.file("magick.dds"));
			const uint8_t *stored = reinterpret_cast<const uint8_t *>(file.data()) + DDS_DATA_OFFSET;
			// The FourCC starts at byte 84: 4 of magic, 28 for seven numbers, 44 reserved, then
			// the size and flags of the pixel format.
			std::string fourcc = file.substr(84, 4);
			ddsref::kind kind = fourcc == "DXT1" ? ddsref::dxt1 : ddsref::dxt5;
			EXPECT_EQ(c.channels == 3 ? "DXT1" : "DXT5", fourcc);
			for (uint32_t level = 0; level < image.mipmaps; level++) {
				SCOPED_TRACE(level);
				EXPECT_EQ(ddsref::level(kind, stored, extent(w, level), extent(h, level)), level_pixels(level));
				stored += block_level_bytes(w, h, level, ddsref::block_bytes(kind));
			}
			// `image` was filled without `load`, which would have freed the previous result, so it
			// is released here before the next round.
			free_image(&image);
		}
	}
}
