/*
 * Tests picture loading from name lookup to decoded pixels, mostly with files ImageMagick writes
 * into the test's own folder and with its decode of the same file as the reference. The fixture
 * keeps one image record that load() frees and refills, so pixels() shows the latest load and
 * results to compare later are copied out first. A name is reduced to its stem, the stem picks the
 * picture by extension order, and a companion "_alpha" file may then supply the alpha channel.
 * Refusals are judged by the return value, a null data pointer and the lines logged since the test
 * began.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "render/dds_writer.h"
#include "render/image_fixture.h"
#include "render/image_loading.h"

using imagetest::bytes;
using imagetest::shell_quoted;
using imagetest::random_pixels;

namespace
{

class ImageLoading : public imagetest::ImageFiles
{
protected:
	// Runs after a failed ASSERT as well, so the last image is released however the test ended.
	void TearDown() override
	{
		free_image(&image);
		ImageFiles::TearDown();
	}

	// May be called repeatedly in a test, since the previous image is freed first. The record is
	// zeroed before loading, so a non-null pointer after a refusal was left there by the loader;
	// each refused load in these tests gets that check.
	int load(const std::string &name, uint32_t compression = 0)
	{
		free_image(&image);
		memset(&image, 0, sizeof(image));
		int result = load_image_data(name.c_str(), compression, 0, 0, 0, &image);
		if (!result) {
			EXPECT_EQ(nullptr, image.data);
		}
		return result;
	}

	// Returns a copy, which stays valid when the next load frees the image.
	bytes pixels() const { return imagetest::image_pixels(image); }

	// The RGBA rows with every alpha byte replaced.
	static bytes with_alpha(bytes rgba, uint8_t alpha)
	{
		// Alpha is the fourth byte of a pixel, so the loop visits 3, 7, 11 and so on; empty input
		// passes through unchanged.
		for (size_t i = 3; i < rgba.size(); i += 4)
			rgba[i] = alpha;
		return rgba;
	}

	static bytes alpha_of(const bytes &rgba)
	{
		bytes out;
		for (size_t i = 3; i < rgba.size(); i += 4)
			out.push_back(rgba[i]);
		return out;
	}

	// Rows of `width` bytes in reverse order.
	static bytes flipped(const bytes &rows, uint32_t width)
	{
		bytes out;
		// The test comes before the decrement: 24 bytes at width 6 make four rows, and the body
		// sees r = 3, 2, 1, 0. The unsigned counter never wraps inside the body.
		for (size_t r = rows.size() / width; r-- > 0;)
			out.insert(out.end(), rows.begin() + r * width, rows.begin() + (r + 1) * width);
		return out;
	}

	// One DXT1 block of red (index 0 everywhere).
	void make_dds(const std::string &name)
	{
		// The length is given because the block starts with a zero byte, at which a plain C string
		// would end.
		const std::string block("\x00\xF8\x1F\x00\x00\x00\x00\x00", 8);
		put(name, ddstest::dds_file(ddstest::block_spec("DXT1", 4, 4), block));
	}

	// Starts zeroed so that the first free_image, in load() or TearDown, meets a null pointer and
	// not garbage.
	image_record image = {};
};

} // namespace

TEST(ImageNames, TheStemEndsAtTheLastDotOfTheLastComponent)
{
	// Only a dot after the last slash ends the stem: "a.b/c" keeps all 5 characters, while
	// "a.b/c.d.png" is cut to the 7 of "a.b/c.d". Without such a dot the whole length counts, and
	// an empty name gives 0.
	const struct {
		const char *name;
		int length;
	} cases[] = {
		{"./textures/paper1", 17}, {"textures/gamebuttons.dds", 20}, {"a.b/c", 5},
		{"a.b/c.d.png", 7}, {"plain", 5}, {"back\\slash.bmp", 10}, {"", 0},
	};
	for (const auto &c : cases)
		EXPECT_EQ(c.length, get_file_name_len(c.name)) << c.name;
}

TEST_F(ImageLoading, NamesAreLookedUpByTheirStemInExtensionOrder)
{
	// One byte of content is enough, as the lookup goes by names and doesn't decode anything.
	put("textures/a.png", "x");
	put("textures/a.dds", "x");
	put("textures/b.jpg", "x");
	put("textures/b.bmp", "x");
	put("textures/c.tga", "x");
	put("textures/b_alpha.bmp", "x");
	char found[IMAGE_NAME_SIZE];
	// The extension asked for is dropped: a.png exists, yet a.dds is returned because it ranks
	// higher. Likewise jpg goes before bmp, and tga is not looked for.
	ASSERT_EQ(1, check_image_name("textures/a.png", sizeof(found), found));
	EXPECT_STREQ("textures/a.dds", found);
	ASSERT_EQ(1, check_image_name("textures/b.bmp", sizeof(found), found));
	EXPECT_STREQ("textures/b.jpg", found);
	ASSERT_EQ(1, check_image_name("textures/b", sizeof(found), found));
	EXPECT_STREQ("textures/b.jpg", found);
	EXPECT_EQ(0, check_image_name("textures/c.tga", sizeof(found), found));
	ASSERT_EQ(1, check_alpha_image_name("textures/b.jpg", sizeof(found), found));
	EXPECT_STREQ("textures/b_alpha.bmp", found);
	EXPECT_EQ(0, check_alpha_image_name("textures/a.png", sizeof(found), found));

	// Six bytes hold five characters and the terminator. The lookup still reports success, so a
	// caller can't tell from the result that the name was cut.
	char small[6];
	ASSERT_EQ(1, check_image_name("textures/a", sizeof(small), small));
	EXPECT_STREQ("textu", small);

	EXPECT_EQ(0, check_image_name("textures/a", 10, nullptr));
	EXPECT_EQ(0, check_alpha_image_name(nullptr, sizeof(found), found));
	EXPECT_NE(std::string::npos, new_log().find("Buffer is zero!"));
	EXPECT_NE(std::string::npos, new_log().find("Zero file name!"));
}

TEST_F(ImageLoading, NamesTooLongForTheLookupBufferAreRefused)
{
	// 122 characters is the longest stem accepted; the next case adds one and is refused although
	// its file exists.
	const std::string longest(122, 'n');
	put(longest + ".bmp", "x");
	char found[IMAGE_NAME_SIZE];
	EXPECT_EQ(1, check_image_name(longest.c_str(), sizeof(found), found));

	const std::string too_long(123, 'n');
	put(too_long + ".bmp", "x");
	// The stem's length causes the refusal, not the 64 passed here: a short output buffer alone
	// merely truncates the name, as the six-byte one above shows.
	EXPECT_EQ(0, check_image_name(too_long.c_str(), 64, found));
	EXPECT_NE(std::string::npos,
		new_log().find("Buffer too small! 128 bytes needed, but buffer is only 64 bytes big!"));
	EXPECT_EQ(0, load(too_long));
	EXPECT_NE(std::string::npos, new_log().find("File '" + too_long + "' not found!"));

	// The six characters of "_alpha" bring 117 up to 123, the length refused above, so a mask's
	// stem has to be that much shorter.
	EXPECT_EQ(0, check_alpha_image_name(std::string(117, 'm').c_str(), sizeof(found), found));
	EXPECT_NE(std::string::npos,
		new_log().find("Buffer too small! 128 bytes needed, but buffer is only 128 bytes big!"));
}

TEST_F(ImageLoading, PicturesDecodeToOneLevelOfRgbaRowsTopRowFirst)
{
	struct picture_case {
		const char *name;
		uint32_t width, height;
		const char *layout;
		const char *options;
		const char *coder;
		uint8_t alpha;
	};
	// The last column is the expected alpha flag, set only for the picture with an alpha channel.
	// Odd widths matter for bitmaps: 5 pixels of 3 bytes make 15, which the format pads to 16, and
	// padding taken for pixels would shift the following rows.
	const picture_case cases[] = {
		{"rgba.png", 7, 5, "rgba", "", "PNG32:", 1},
		{"rgb.png", 5, 3, "rgb", "", "PNG24:", 0},
		{"odd.bmp", 5, 4, "rgb", "", "BMP3:", 0},
		{"photo.jpg", 37, 21, "rgb", "", "", 0},
		{"palette.png", 9, 6, "rgb", "", "PNG8:", 0},
		{"indexed.bmp", 9, 6, "rgb", "-type palette -compress none", "BMP3:", 0},
		{"rle.bmp", 9, 6, "rgb", "-type palette", "BMP3:", 0},
		{"grey.png", 6, 3, "rgb", "-colorspace Gray -define png:color-type=0", "", 0},
	};
	// Every stem differs: the extension written does not choose the file.
	uint32_t seed = 1;
	for (const picture_case &c : cases) {
		SCOPED_TRACE(c.name);
		uint32_t channels = std::string(c.layout) == "rgba" ? 4 : 3;
		std::string raw = random_pixels(c.width, c.height, channels, seed++, true);
		make_image(c.name, c.width, c.height, c.layout, raw, c.options, c.coder);
		// The reference is the written file decoded again, not the raw pixels, because JPEG and
		// the reduction to a palette change them.
		bytes expected = decoded_by_convert(c.name);

		ASSERT_EQ(1, load(c.name));
		EXPECT_EQ(c.width, image.width);
		EXPECT_EQ(c.height, image.height);
		EXPECT_EQ(1u, image.mipmaps);
		EXPECT_EQ(IMAGE_RGBA8, image.format);
		EXPECT_EQ(c.alpha, image.alpha);
		// Three-channel pictures also take four bytes a pixel: the 5 x 3 one gives 60.
		EXPECT_EQ(c.width * c.height * 4, image.sizes[0]);
		EXPECT_EQ(expected, pixels());
		// PNG32 is lossless and has the loader's own layout, so here the raw bytes can be compared
		// without relying on ImageMagick's decode.
		if (channels == 4) {
			EXPECT_EQ(imagetest::to_bytes(raw), pixels());
		}
	}
}

TEST_F(ImageLoading, ChannelsOfFewerBitsKeepTheirLowBitsEmpty)
{
	make_image("rgb555.bmp", 8, 2, "rgb", random_pixels(8, 2, 3, 9), "-define bmp:subtype=RGB555");
	bytes magick = decoded_by_convert("rgb555.bmp");
	ASSERT_EQ(1, load("rgb555.bmp"));
	bytes ours = pixels();
	ASSERT_EQ(magick.size(), ours.size());
	for (size_t i = 0; i < ours.size(); i++) {
		// Five-bit channels fill the upper bits only. ImageMagick stretches a full 31 to 255,
		// whereas the loader gives 31 * 8 = 248, which is 255 & 0xF8. Alpha, each fourth byte,
		// must be 255.
		int expected = i % 4 == 3 ? 255 : magick[i] & 0xF8;
		EXPECT_EQ(expected, ours[i]) << i;
	}
}

TEST_F(ImageLoading, ABitmapHeaderWithShiftsPastThePixelWordLoadsWithoutThatChannel)
{
	// A 47-byte bitmap a fuzzer found: its header leaves a channel's shift
	// past 32 bits (undefined before, UBSan).
	const std::string broken("\x42\x4d\x5a\x00\x00\x00\x00\x00\x00\x36\x00\x00\x00\x00\x00\x00\x00\x00\x04\x00\x00\x00\x01\x00\x00\x00\xfc\xff\x17\x00\x00\x00\x00\x00\x00\x00\xfc\x77\x28\x00\x00\x00\x04\x00\x00\x00\x01", 47);
	put("broken.bmp", broken);
	// Either outcome passes: a refusal is checked for a null pointer inside load(), and a success
	// must come with pixels.
	if (load("broken.bmp")) {
		EXPECT_NE(nullptr, image.data);
	}
}

TEST_F(ImageLoading, ACompanionMaskGivesTheAlphaChannelUpsideDown)
{
	enum mask_value { grey_value, alpha_value, transparent };
	struct mask_case {
		const char *name;
		const char *layout;
		const char *options;
		const char *coder;
		mask_value value;
	};
	// A grey mask gives its grey, one with alpha its alpha, and one of
	// colours without alpha makes the picture transparent.
	const mask_case cases[] = {
		{"grey", "rgb", "-colorspace Gray -define png:color-type=0", "", grey_value},
		{"alpha", "rgba", "", "PNG32:", alpha_value},
		{"colour", "rgb", "", "PNG24:", transparent},
	};
	const uint32_t w = 6, h = 4;
	make_image("pic.png", w, h, "rgb", random_pixels(w, h, 3, 21), "", "PNG24:");
	ASSERT_EQ(1, load("pic.png"));
	// Loaded before any mask exists, this copy is the colour reference for the three cases.
	const bytes plain = pixels();
	EXPECT_EQ(0, image.alpha);
	for (const mask_case &c : cases) {
		SCOPED_TRACE(c.name);
		uint32_t channels = std::string(c.layout) == "rgba" ? 4 : 3;
		// Each case overwrites the same mask file, so the lookup finds one mask at a time.
		make_image("pic_alpha.png", w, h, c.layout, random_pixels(w, h, channels, 22), c.options, c.coder);
		bytes mask = decoded_by_convert("pic_alpha.png");
		bytes values;
		// Takes one value per pixel: the first byte for grey, where all colour bytes are equal,
		// the fourth for alpha, and 0 for a coloured mask.
		for (size_t i = 0; i < mask.size(); i += 4)
			values.push_back(c.value == grey_value ? mask[i] : c.value == alpha_value ? mask[i + 3] : 0);

		ASSERT_EQ(1, load("pic"));
		EXPECT_EQ(1, image.alpha);
		// Alpha is blanked on both sides to compare colours alone; the mask must neither change
		// nor flip them.
		EXPECT_EQ(with_alpha(plain, 0), with_alpha(pixels(), 0));
		// The mask is applied bottom row first: with four rows, its row 0 becomes the alpha of
		// picture row 3.
		EXPECT_EQ(flipped(values, w), alpha_of(pixels()));
	}
}

TEST_F(ImageLoading, AMaskOfAnotherSizeLeavesTheImageAsDecoded)
{
	// The picture has its own alpha here, so the comparisons below also show that a rejected mask
	// leaves that alpha alone.
	make_image("pic.png", 4, 4, "rgba", random_pixels(4, 4, 4, 31), "", "PNG32:");
	ASSERT_EQ(1, load("pic.png"));
	bytes plain = pixels();
	make_image("pic_alpha.png", 3, 4, "rgb", random_pixels(3, 4, 3, 32), "", "PNG24:");
	ASSERT_EQ(1, load("pic.png"));
	EXPECT_EQ(plain, pixels());
	EXPECT_NE(std::string::npos,
		new_log().find("pic_alpha.png' had wrong width 3, expected width is 4.")) << new_log();

	// Now the width fits and only the height is off, so the second size check is reached.
	make_image("pic_alpha.png", 4, 5, "rgb", random_pixels(4, 5, 3, 33), "", "PNG24:");
	ASSERT_EQ(1, load("pic.png"));
	EXPECT_EQ(plain, pixels());
	EXPECT_NE(std::string::npos, new_log().find("pic_alpha.png' had wrong height 5, expected height is 4."));

	// A mask that does not decode is logged and ignored as well.
	put("pic_alpha.png", "not a picture");
	ASSERT_EQ(1, load("pic.png"));
	EXPECT_EQ(plain, pixels());
}

TEST_F(ImageLoading, AMaskThatCannotBeOpenedFailsTheLoadAndFreesTheImage)
{
	make_image("pic.png", 4, 4, "rgb", random_pixels(4, 4, 3, 41), "", "PNG24:");
	// Found by its name, but its xz stream is cut short.
	std::string mask = put("mask.txt", std::string(4096, 'm'));
	// Forty bytes are too few for the complete stream, but the file name is intact and the lookup
	// still finds the mask.
	put("pic_alpha.png.xz", qvtest::run_output("xz -c " + shell_quoted(mask) + " | head -c 40"));
	// A mask that opens but doesn't decode is skipped; one that can't be opened fails the whole
	// load, even though the picture itself is fine.
	EXPECT_EQ(0, load("pic"));
	EXPECT_EQ(nullptr, image.data);
	EXPECT_NE(std::string::npos, new_log().find("Can't load file 'pic_alpha.png'!")) << new_log();
}

TEST_F(ImageLoading, ADdsFileIsPreferredAndTakesNoMask)
{
	make_image("pic.png", 4, 4, "rgb", random_pixels(4, 4, 3, 51), "", "PNG24:");
	make_image("pic_alpha.png", 4, 4, "rgb", random_pixels(4, 4, 3, 52), "", "PNG24:");
	// Without a DDS file the PNG is read and its mask applied, which the alpha flag shows. This is
	// the baseline for the steps below.
	ASSERT_EQ(1, load("pic.png"));
	EXPECT_EQ(IMAGE_RGBA8, image.format);
	EXPECT_EQ(1, image.alpha);

	make_dds("pic.dds");
	ASSERT_EQ(1, load("pic.png", IMAGE_COMPRESSION_S3TC));
	EXPECT_EQ(IMAGE_DXT1, image.format);
	// One 4 x 4 DXT1 block is 8 bytes, so the data was kept compressed as the S3TC flag allows.
	EXPECT_EQ(8u, image.sizes[0]);
	// With no compression allowed the same file is expanded to 16 RGBA pixels. All are opaque
	// although pic_alpha.png still exists, so the mask was not used.
	ASSERT_EQ(1, load("pic.png", 0));
	EXPECT_EQ(IMAGE_RGBA8, image.format);
	EXPECT_EQ(0, image.alpha);
	EXPECT_EQ(bytes(16, 255), alpha_of(pixels()));
}

TEST_F(ImageLoading, InformationReadsTheSizeAndLeavesTheFileAtItsStart)
{
	make_image("pic.png", 7, 3, "rgba", random_pixels(7, 3, 4, 61), "", "PNG32:");
	make_dds("tex.dds");
	image_record info;
	// Filled with a non-zero pattern so that the null pointer and zero size checked below must
	// have been written by the call.
	memset(&info, 0x5A, sizeof(info));
	qv_file *file = qv_open("pic.png");
	ASSERT_EQ(1, get_image_information(file, &info));
	// The position is back at the start, so the same handle can go on to a full load.
	EXPECT_EQ(0, qv_tell(file));
	qv_close(file);
	EXPECT_EQ(7u, info.width);
	EXPECT_EQ(3u, info.height);
	EXPECT_EQ(1u, info.mipmaps);
	EXPECT_EQ(IMAGE_RGBA8, info.format);
	EXPECT_EQ(1, info.alpha);
	EXPECT_EQ(nullptr, info.data);
	EXPECT_EQ(0u, info.sizes[0]);

	file = qv_open("tex.dds");
	// The record still holds the PNG's values, so width 4 and alpha 0 show that they were
	// overwritten.
	ASSERT_EQ(1, get_image_information(file, &info));
	EXPECT_EQ(0, qv_tell(file));
	qv_close(file);
	EXPECT_EQ(4u, info.width);
	EXPECT_EQ(IMAGE_DXT1, info.format);
	EXPECT_EQ(0, info.alpha);

	EXPECT_EQ(0, get_image_information(nullptr, &info));
	EXPECT_NE(std::string::npos, new_log().find("Invalid file!"));
}

TEST_F(ImageLoading, FilesThatAreMissingOrNoPicturesAreRefused)
{
	EXPECT_EQ(0, load("nothing"));
	EXPECT_NE(std::string::npos, new_log().find("File 'nothing' not found!"));

	put("bad.png", "this is no picture at all");
	EXPECT_EQ(0, load("bad"));
	// The decoder and the loader each log a line. Both name the path with the data folder "./" in
	// front, whereas the missing file above is reported by the name asked for.
	EXPECT_NE(std::string::npos, new_log().find("load_image() error: [./bad.png]"));
	EXPECT_NE(std::string::npos, new_log().find("Can't load file './bad.png'!"));

	put("empty.png", "");
	EXPECT_EQ(0, load("empty"));

	// Only the four-byte signature is present, with no header behind it.
	put("short.dds", "DDS ");
	EXPECT_EQ(0, load("short"));

	EXPECT_EQ(0, load_image_data_file(nullptr, 0, 0, 0, 0, &image));
	EXPECT_NE(std::string::npos, new_log().find("Invalid file!"));
}

TEST_F(ImageLoading, FreeingIsHarmlessOnceTheBufferIsGone)
{
	make_image("pic.png", 2, 2, "rgb", random_pixels(2, 2, 3, 71), "", "PNG24:");
	ASSERT_EQ(1, load("pic"));
	free_image(&image);
	EXPECT_EQ(nullptr, image.data);
	// The first call cleared the pointer, which is what makes this second one, and the later one
	// in TearDown, harmless.
	free_image(&image);
	free_image(nullptr);
	EXPECT_NE(std::string::npos, new_log().find("Invalid image!"));
}

// The file system reports a disk file by the path it read; the mask is still
// found when that path is an absolute data folder, the updates folder or a
// compressed copy.
TEST_F(ImageLoading, MaskIsFoundWhereverThePictureWasRead)
{
	const uint32_t w = 4, h = 4;
	make_image("pic.png", w, h, "rgb", random_pixels(w, h, 3, 41), "", "PNG24:");
	make_image("pic_alpha.png", w, h, "rgba", random_pixels(w, h, 4, 42), "", "PNG32:");
	// Worked out once, since the mask stays where it is while only the picture is compressed and
	// moved.
	const bytes mask_alpha = flipped(alpha_of(decoded_by_convert("pic_alpha.png")), w);

	char cwd[QV_MAX_PATH];
	ASSERT_NE(nullptr, getcwd(cwd, sizeof(cwd)));
	// The trailing slash is needed because file names are appended directly to the data folder, as
	// with "./".
	set_datadir((std::string(cwd) + "/").c_str());
	ASSERT_EQ(1, load("pic.png"));
	EXPECT_EQ(mask_alpha, alpha_of(pixels()));

	// gzip replaces pic.png with pic.png.gz, so the next load can only read the compressed copy.
	ASSERT_EQ(0, qvtest::run("gzip pic.png"));
	ASSERT_EQ(1, load("pic.png"));
	EXPECT_EQ(mask_alpha, alpha_of(pixels()));

	std::string updates = get_path_updates();
	qvtest::make_dirs(updates);
	// Now picture and mask lie in different folders, and the mask must still be found in the data
	// folder.
	ASSERT_EQ(0, qvtest::run("mv pic.png.gz " + shell_quoted(updates)));
	ASSERT_EQ(1, load("pic.png"));
	EXPECT_EQ(mask_alpha, alpha_of(pixels()));
	// Several tests use the name pic.png, so a copy left in the updates folder could be read in
	// place of their own.
	qvtest::run("rm -f " + shell_quoted(updates + "pic.png.gz"));
	set_datadir("./");
}
