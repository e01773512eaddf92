/*
 * Checks the global video mode table: its fixed rows, the names built for them, and the flags that
 * find_supported_video_modes() sets from the globals full_screen, bpp and video_mode. The row and
 * name tests need no SDL; the mode search runs in a fixture that starts SDL video first. Since the
 * table and the globals outlive a test, the name test frees what it built and TearDown resets the
 * three globals.
 */
#include <gtest/gtest.h>

#include <string>

#include <SDL/SDL.h>

#include "render/gl_init.h"
#include "support/sdl_video.h"

namespace
{

TEST(VideoModes, RowsComeInPairsOfOneSizeAt16Then32Bits)
{
	const int sizes[VIDEO_MODE_COUNT / 2][2] = {
		{640, 480},   {800, 600},   {1024, 768},  {1152, 864}, {1280, 1024}, {1600, 1200}, {1280, 800}, {1440, 900},
		{1680, 1050}, {1400, 1050}, {800, 480},   {1920, 1200}, {1024, 600}, {1920, 1080}, {1366, 768},
	};
	for (int pair = 0; pair < VIDEO_MODE_COUNT / 2; pair++) {
		for (int half = 0; half < 2; half++) {
			// Pair 2 covers rows 4 and 5, both 1024x768; the failure messages count rows from 1.
			const video_mode_def &row = video_modes[pair * 2 + half];
			EXPECT_EQ(sizes[pair][0], row.width) << "row " << pair * 2 + half + 1;
			EXPECT_EQ(sizes[pair][1], row.height) << "row " << pair * 2 + half + 1;
			EXPECT_EQ(half == 0 ? 16 : 32, row.bpp) << "row " << pair * 2 + half + 1;
		}
	}
}

TEST(VideoModes, NamesAreSizeAndDepthAndBelongToTheRow)
{
	EXPECT_EQ(nullptr, video_modes[0].name);
	EXPECT_STREQ("640x480x16", make_video_mode_name(0));
	EXPECT_STREQ("640x480x32", make_video_mode_name(1));
	EXPECT_STREQ("1366x768x32", make_video_mode_name(29));
	EXPECT_STREQ("640x480x16", video_modes[0].name);
	// A second name replaces the first (the sanitizer build sees a leak).
	EXPECT_STREQ("640x480x16", make_video_mode_name(0));
	EXPECT_EQ(nullptr, make_video_mode_name(30));
	EXPECT_EQ(nullptr, make_video_mode_name(-1));

	free_video_mode_names();
	for (const video_mode_def &row : video_modes)
		EXPECT_EQ(nullptr, row.name);
}

class SupportedModes : public ::testing::Test
{
protected:
	void SetUp() override { ASSERT_EQ(0, qvtest::start_sdl_video()) << SDL_GetError(); }
	void TearDown() override
	{
		qvtest::stop_sdl_video();
		full_screen = 0;
		video_mode = 4;
		bpp = 0;
	}
};

TEST_F(SupportedModes, WindowedAsksOnlyRowsOfTheCurrentDepth)
{
	full_screen = 0;
	bpp = 32;
	video_mode = 6;
	// Planted leftovers: the search must clear both, since row 0 is 16-bit and row 1 is not the
	// chosen mode.
	video_modes[0].supported = 1;
	video_modes[1].selected = 1;
	find_supported_video_modes();

	for (int i = 0; i < VIDEO_MODE_COUNT; i++) {
		if (video_modes[i].bpp == 16) {
			EXPECT_EQ(0, video_modes[i].supported) << "row " << i + 1;
		}
		// video_mode counts from 1, so mode 6 is index 5, 1024x768 at 32 bits.
		EXPECT_EQ(i == 5 ? 1 : 0, video_modes[i].selected) << "row " << i + 1;
	}
	EXPECT_EQ(1, video_modes[1].supported);
}

TEST_F(SupportedModes, FullScreenAsksEveryRowAndTheUserSizeSelectsNone)
{
	full_screen = 1;
	bpp = 32;
	video_mode = 0;
	find_supported_video_modes();

	int supported = 0;
	for (const video_mode_def &row : video_modes) {
		supported += row.supported;
		EXPECT_EQ(0, row.selected);
	}
	EXPECT_GT(supported, 0);
}

TEST_F(SupportedModes, ModeBeyondTheTableSelectsNothing)
{
	// One past the 30 rows, so there is no row to select.
	video_mode = 31;
	bpp = 32;
	find_supported_video_modes();
	for (const video_mode_def &row : video_modes)
		EXPECT_EQ(0, row.selected);
}

} // namespace
