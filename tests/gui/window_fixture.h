// Shared by the window manager tests: one SDL OpenGL window for the
// program (Mesa under Xvfb) whose size is also the client window size, the
// demo data tree's fonts and textures, the translatable texts' defaults,
// and per test an empty window table (the context menu window, which lives
// for the whole run, excepted). Frames are read back with glReadPixels and
// can be saved as PNG under build/screens/.
#ifndef QV_TESTS_GUI_WINDOW_FIXTURE_H
#define QV_TESTS_GUI_WINDOW_FIXTURE_H

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <GL/gl.h>
#include <SDL/SDL.h>

#include "base/asc.h"
#include "base/misc.h"
#include "chat/console.h"
#include "client/events.h"
#include "client/main.h"
#include "config/keys.h"
#include "config/qvconfig.h"
#include "text/translate.h"
#include "gui/context_menu.h"
#include "gui/qvwindows.h"
#include "gui/widgets.h"
#include "hud/hud.h"
#include "hud/interface.h"
#include "io/qvpathwrapper.h"
#include "render/font.h"
#include "render/font_fixture.h"
#include "render/gl_init.h"
#include "render/load_gl_extensions.h"
#include "render/textures.h"
#include "support/gl_window.h"
#include "support/test_support.h"

namespace wintest
{

const int screen_width = 800;
const int screen_height = 600;

inline void start_program()
{
	static bool started = false;
	if (started)
		return;
	started = true;
	ASSERT_TRUE(qvtest::open_gl_window(screen_width, screen_height));
	window_width = screen_width;
	window_height = screen_height;
	init_opengl_extensions();
	init_texture_cache();
	fonttest::start_file_system();
	set_datadir(QV_DATA_DIR "/");
	init_translatables();
	ASSERT_EQ(1, init_fonts());
	ASSERT_EQ(1, load_font_textures());
	load_hud_texture();
}

// Destroys every window but the context menu's and hides that one.
inline void clear_windows()
{
	cm_check_close(1);
	for (int i = 0; i < windows_list.used_slots; i++)
		if (i != cm_window_id())
			destroy_window(i);
	end_drag_windows();
	// The shared input field went with the window that held it.
	input_widget = nullptr;
	windows_list.draw_level = 1;
	mouse_x = mouse_y = 0;
	left_click_count = 0;
}

class Gui : public ::testing::Test
{
protected:
	static void SetUpTestSuite() { start_program(); }
	void SetUp() override { clear_windows(); }
	void TearDown() override { clear_windows(); }

	// Moves the mouse, as the event handling would record it.
	static void mouse_at(int x, int y)
	{
		mouse_x = x;
		mouse_y = y;
	}
	// A right click where the mouse is, as the event handling passes it.
	static int right_click_at(int x, int y)
	{
		mouse_at(x, y);
		return click_in_windows(x, y, QV_MOUSE_RIGHT);
	}
	static int left_click_at(int x, int y)
	{
		mouse_at(x, y);
		return click_in_windows(x, y, QV_MOUSE_LEFT);
	}
};

// A drawn frame, top row first, RGB.
struct frame {
	std::vector<unsigned char> rows;
	const unsigned char *at(int x, int y) const { return &rows[(y * screen_width + x) * 3]; }
	bool is(int x, int y, int r, int g, int b, int tolerance = 8) const
	{
		const unsigned char *p = at(x, y);
		return abs(p[0] - r) <= tolerance && abs(p[1] - g) <= tolerance && abs(p[2] - b) <= tolerance;
	}
	std::string describe(int x, int y) const
	{
		const unsigned char *p = at(x, y);
		return "(" + std::to_string(x) + ", " + std::to_string(y) + ") = " + std::to_string(p[0]) + " " +
		       std::to_string(p[1]) + " " + std::to_string(p[2]);
	}
};

// The pixels of the rectangle [x0, x1) x [y0, y1), cut at the screen's
// edge, within tolerance of the colour.
inline int count_colour(const frame &f, int x0, int y0, int x1, int y1, int r, int g, int b, int tolerance = 40)
{
	int n = 0;
	for (int y = y0; y < y1 && y < screen_height; y++)
		for (int x = x0; x < x1 && x < screen_width; x++)
			n += f.is(x, y, r, g, b, tolerance);
	return n;
}

inline frame read_frame()
{
	glFinish();
	frame f;
	f.rows = qvtest::read_rgb_rows(screen_width, screen_height);
	return f;
}

// Saves the frame as build/screens/<name>.png; the path, empty on failure.
inline std::string save_screen(const frame &f, const std::string &name)
{
	const std::string path = qvtest::screen_path(name + ".png");
	return qvtest::save_rgb_png(f.rows.data(), screen_width, screen_height, path) == 0 ? path : "";
}

// Clears to a mid grey and draws every window in 2D mode.
inline void draw_all(float grey = 0.5f)
{
	glClearColor(grey, grey, grey, 1.0f);
	glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
	Enter2DMode();
	display_windows(1);
	Leave2DMode();
}

} // namespace wintest

#endif
