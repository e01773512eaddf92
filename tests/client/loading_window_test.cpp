// The loading window on Mesa's software renderer: the progress of the
// steps, the clamp above 100 %, the snapshot texture's size and scale (with
// real storage for windows taller than 1024 pixels), and the start-up
// screen as the player sees it.
#include <GL/gl.h>

#include "client/loading_window.h"
#include "client/screens_fixture.h"

namespace
{

using screentest::Screens;

class LoadingWindow : public Screens
{
protected:
	void SetUp() override
	{
		Screens::SetUp();
		loading_win_id = -1;
		loading_progress = 0.0f;
	}
	void TearDown() override
	{
		destroy_loading_win();
		Screens::TearDown();
	}
	static GLint texture_level_size(GLenum which)
	{
		GLint value = 0;
		glBindTexture(GL_TEXTURE_2D, loading_texture);
		glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, which, &value);
		return value;
	}
};

TEST_F(LoadingWindow, AStepWithoutAWindowDrawsNothing)
{
	EXPECT_EQ(0, update_loading_win("Initializing OpenGL extensions", 5.0f));
	EXPECT_EQ(0.0f, loading_progress);
}

TEST_F(LoadingWindow, StepsAddUpAndAnOverflowIsClampedAndLogged)
{
	create_loading_win(wintest::screen_width, wintest::screen_height, 0);
	ASSERT_GE(loading_win_id, 0);
	EXPECT_TRUE(get_show_window(loading_win_id));
	EXPECT_EQ(1, update_loading_win("Loading ignores", 60.0f));
	EXPECT_FLOAT_EQ(60.0f, loading_progress);
	EXPECT_EQ(1, update_loading_win("Loading filters", 41.0f));
	EXPECT_FLOAT_EQ(100.0f, loading_progress);
	EXPECT_NE(std::string::npos, logged_here().find("Loading window progress > 100%! (101)")) << logged_here();
}

TEST_F(LoadingWindow, TheStatusLineShowsTheStepText)
{
	create_loading_win(wintest::screen_width, wintest::screen_height, 0);
	update_loading_win("Loading cursors", 5.0f);
	// The status text starts with its colour code.
	EXPECT_STREQ("\x87Loading cursors", loading_status_text);
	EXPECT_EQ(std::string::npos, logged_here().find("Erreur")) << logged_here();
}

struct snapshot_case {
	int width, height;
	int texture_width, texture_height;
	float scale_x, scale_y;
};

class SnapshotSizes : public LoadingWindow, public ::testing::WithParamInterface<snapshot_case>
{
};

TEST_P(SnapshotSizes, TheSnapshotTextureHasRealStorageOfThePowerOfTwoSize)
{
	const snapshot_case c = GetParam();
	GLint max_size = 0;
	glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max_size);
	ASSERT_GE(max_size, c.texture_width);
	take_snapshot(c.width, c.height);
	EXPECT_EQ(1, snapshot_used);
	EXPECT_EQ(c.texture_width, loading_texture_width);
	EXPECT_EQ(c.texture_height, loading_texture_height);
	EXPECT_FLOAT_EQ(c.scale_x, loading_texture_scale_x);
	EXPECT_FLOAT_EQ(c.scale_y, loading_texture_scale_y);
	// Not a proxy: the texture's level 0 really has that size.
	EXPECT_EQ(c.texture_width, texture_level_size(GL_TEXTURE_WIDTH));
	EXPECT_EQ(c.texture_height, texture_level_size(GL_TEXTURE_HEIGHT));
	EXPECT_EQ(std::string::npos, logged_here().find("texture problem")) << logged_here();
	bind_texture_id(0);
	glDeleteTextures(1, reinterpret_cast<const GLuint *>(&loading_texture));
	loading_texture = 0;
	snapshot_used = 0;
}

INSTANTIATE_TEST_SUITE_P(Windows, SnapshotSizes,
			 ::testing::Values(snapshot_case{1280, 720, 2048, 1024, 0.625f, 0.703125f},
					   snapshot_case{800, 600, 1024, 1024, 0.78125f, 0.5859375f},
					   snapshot_case{1280, 1100, 2048, 2048, 0.625f, 1100.0f / 2048.0f},
					   snapshot_case{640, 480, 1024, 512, 0.625f, 0.9375f}));

TEST_F(LoadingWindow, AMapChangeShowsTheLastFrameBehindTheBar)
{
	// The "last frame": red over the whole window.
	glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
	glClear(GL_COLOR_BUFFER_BIT);
	create_loading_win(wintest::screen_width, wintest::screen_height, 1);
	update_loading_win("Loading map", 20.0f);
	wintest::draw_all(0.0f);
	wintest::frame f = wintest::read_frame();
	EXPECT_TRUE(f.is(20, 20, 255, 0, 0)) << f.describe(20, 20);
	EXPECT_TRUE(f.is(wintest::screen_width - 20, wintest::screen_height - 20, 255, 0, 0))
		<< f.describe(wintest::screen_width - 20, wintest::screen_height - 20);
}

TEST_F(LoadingWindow, TheStartUpScreenShowsTheBackgroundTheBarAndTheStep)
{
	create_loading_win(wintest::screen_width, wintest::screen_height, 0);
	update_loading_win("Initializing OpenGL extensions", 5.0f);
	update_loading_win("Loading cursors", 40.0f);
	wintest::draw_all(0.0f);
	wintest::frame f = wintest::read_frame();
	EXPECT_FALSE(wintest::save_screen(f, "loading_window").empty());
	// The background picture fills the corners (not the clear colour).
	EXPECT_FALSE(f.is(5, 5, 0, 0, 0, 4)) << f.describe(5, 5);
	// The bar is 45 % full: filled at its left end, empty past the middle.
	const int bar_x = (wintest::screen_width - 300) / 2;
	const int bar_y = wintest::screen_height * 2 / 3 + 10;
	const unsigned char *filled = f.at(bar_x + 20, bar_y);
	const unsigned char *empty = f.at(bar_x + 250, bar_y);
	EXPECT_NE(filled[0] + filled[1] + filled[2], empty[0] + empty[1] + empty[2])
		<< f.describe(bar_x + 20, bar_y) << " " << f.describe(bar_x + 250, bar_y);
}

} // namespace
