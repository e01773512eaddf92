// The window shadow drawn on Mesa's software renderer under Xvfb and read
// back: its extent with an opaque texture made here, its shading with the
// demo data tree's texture, and nothing at all without a texture.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <GL/gl.h>

#include "base/asc.h"
#include "gui/qvwindows.h"
#include "io/qvpathwrapper.h"
#include "gui/alpha_border.h"
#include "render/font_fixture.h"
#include "render/load_gl_extensions.h"
#include "render/textures.h"
#include "support/gl_window.h"
#include "support/test_support.h"

namespace
{

const int width = 320;
const int height = 200;
// Where the window's top-left corner is drawn.
const int origin_x = 60;
const int origin_y = 40;
const unsigned char grey = 128;

class AlphaBorder : public ::testing::Test
{
protected:
	static void SetUpTestSuite()
	{
		ASSERT_TRUE(qvtest::open_gl_window(width, height));
		init_opengl_extensions();
		init_texture_cache();
		fonttest::start_file_system();
	}
	static void TearDownTestSuite() { free_texture_cache(); }

	void SetUp() override
	{
		// Each test reads the texture from its own data folder.
		unload_texture_cache();
		glViewport(0, 0, width, height);
		glMatrixMode(GL_PROJECTION);
		glLoadIdentity();
		glOrtho(0, width, height, 0, -1, 1);
		glMatrixMode(GL_MODELVIEW);
		glLoadIdentity();
		glTranslatef(origin_x, origin_y, 0);
		glDisable(GL_TEXTURE_2D);
		glClearColor(grey / 255.0f, grey / 255.0f, grey / 255.0f, 1);
		glClear(GL_COLOR_BUFFER_BIT);
		win = {};
		win.width = 100;
		win.height = 50;
		win.background_colour[2] = 1.0f; // blue outline
	}
	void TearDown() override { EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError()); }

	void use_data(const std::string &folder) { set_datadir((folder + "/").c_str()); }

	// Window pixels, top row first, relative to the window's corner.
	struct frame {
		std::vector<unsigned char> rows;
		const unsigned char *at(int x, int y) const
		{
			return &rows[((y + origin_y) * width + x + origin_x) * 3];
		}
		bool is_grey(int x, int y) const
		{
			const unsigned char *p = at(x, y);
			return p[0] == grey && p[1] == grey && p[2] == grey;
		}
	};
	frame read()
	{
		frame f;
		f.rows = qvtest::read_rgb_rows(width, height);
		return f;
	}
	// The shadow of a w by h window: beside it from its top down to 16
	// below it, and below it.
	static bool in_shadow(int x, int y, int w, int h)
	{
		if (y < 0 || y >= h + 16 || x < -8 || x >= w + 8)
			return false;
		return x < 0 || x >= w || y >= h;
	}

	window_record win;
};

// First in the program: the texture is registered on the first call.
TEST_F(AlphaBorder, a_texture_that_cannot_be_registered_draws_nothing)
{
	for (int i = 0;; i++) {
		char name[32];
		safe_snprintf(name, sizeof(name), "filler%d", i);
		if (load_texture_cached(name, TEXTURE_INTERFACE) >= TEXTURE_HANDLES_MAX)
			break;
	}
	draw_window_alphaborder(&win);
	frame f = read();
	for (int y = -origin_y; y < height - origin_y; y++)
		for (int x = -origin_x; x < width - origin_x; x++)
			ASSERT_TRUE(f.is_grey(x, y)) << x << "," << y;
	// A texture table for the tests after this one.
	free_texture_cache();
	init_texture_cache();
}

TEST_F(AlphaBorder, an_opaque_texture_blackens_exactly_the_shadow)
{
	qvtest::TempDir data;
	qvtest::make_dirs(data.path() + "/textures");
	ASSERT_EQ(0, qvtest::run("convert -size 16x16 xc:black PNG32:'" + data.path() + "/textures/alphaborder.png'"));
	use_data(data.path());
	draw_window_alphaborder(&win);
	frame f = read();
	int blue = 0;
	for (int y = -origin_y; y < height - origin_y; y++) {
		for (int x = -origin_x; x < width - origin_x; x++) {
			const unsigned char *p = f.at(x, y);
			bool black = p[0] == 0 && p[1] == 0 && p[2] == 0;
			ASSERT_EQ(in_shadow(x, y, 100, 50), black) << x << "," << y;
			if (!black && !f.is_grey(x, y)) {
				// Only the outline, in the background colour, near the edge.
				ASSERT_TRUE(p[0] == 0 && p[1] == 0 && p[2] == 255) << x << "," << y;
				ASSERT_TRUE(x <= 0 || x >= 99 || y <= 0 || y >= 49) << x << "," << y;
				blue++;
			}
		}
	}
	// The outline's top edge at least (its other edges may fall into the
	// shadow).
	EXPECT_GE(blue, 100);
	EXPECT_FALSE(glIsEnabled(GL_BLEND));
	EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
}

TEST_F(AlphaBorder, the_demo_shadow_darkens_most_near_the_window)
{
	use_data(QV_DATA_DIR);
	draw_window_alphaborder(&win);
	frame f = read();
	int darkened = 0;
	for (int y = -origin_y; y < height - origin_y; y++) {
		for (int x = -origin_x; x < width - origin_x; x++) {
			const unsigned char *p = f.at(x, y);
			bool dark = p[0] < grey && p[0] == p[1] && p[1] == p[2];
			if (!dark)
				continue;
			ASSERT_TRUE(in_shadow(x, y, 100, 50)) << x << "," << y;
			darkened++;
		}
	}
	EXPECT_GT(darkened, 1000);
	// Below the middle of the window (past the outline's row): darkest at
	// its edge, fading out.
	EXPECT_LT(f.at(50, 51)[0], 90);
	EXPECT_LT(f.at(50, 51)[0], f.at(50, 58)[0]);
	EXPECT_LT(f.at(50, 58)[0], f.at(50, 64)[0]);
	// Beside it lighter than below it, fading out too.
	EXPECT_LT(f.at(-2, 25)[0], grey);
	EXPECT_LT(f.at(-2, 25)[0], f.at(-7, 25)[0]);
	EXPECT_LT(f.at(50, 51)[0], f.at(-2, 25)[0]);
	EXPECT_LT(f.at(101, 25)[0], grey);
	// Nothing above the window.
	EXPECT_TRUE(f.is_grey(50, -3));
	EXPECT_TRUE(f.is_grey(-4, -1));
}

} // namespace
