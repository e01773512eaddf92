// The new-map menu on Xvfb with Mesa's software renderer, drawn in the demo
// data's fonts and read back (kept as build/screens/editor_new_map_menu.png):
// a click on any letter seen of "[Cancel]" hides the menu and leaves the
// loaded map; a click on the letters of "[Ok]" makes the new map.
#include <gtest/gtest.h>

#include <cstring>
#include <unistd.h>
#include <utility>
#include <vector>

#include <GL/gl.h>
#include <SDL/SDL.h>

#include "base/qvloggingwrapper.h"
#include "map_editor/interface.h"
#include "map_editor/main.h"
#include "map_editor/map_io.h"
#include "map_editor/minimap.h"
#include "map_editor/window_manager.h"
#include "render/font.h"
#include "render/textures.h"
#include "support/gl_window.h"
#include "support/sdl_video.h"
#include "support/test_support.h"

namespace
{

const int screen_w = 640;
const int screen_h = 480;
// The buttons' line of the menu, in its window's coordinates.
const int BUTTON_TOP = 139, BUTTON_BOTTOM = 154;

class NewMapMenu : public testing::Test
{
protected:
	static void SetUpTestSuite()
	{
		qvtest::use_temporary_home();
		init_logging("log");
		ASSERT_EQ(0, chdir(QV_DATA_DIR));
		ASSERT_EQ(0, qvtest::start_sdl_video());
		window_width = screen_w;
		window_height = screen_h;
		init_texture_cache();
		init_gl();
		window_resize();
		set_gl_state();
		init_gl_extensions();
		ASSERT_EQ(1, init_fonts());
	}

	static void TearDownTestSuite()
	{
		destroy_map();
		cleanup_fonts();
		free_texture_cache();
		qvtest::stop_sdl_video();
	}

	// The menu drawn alone; its pixels read back.
	static std::vector<unsigned char> draw_menu()
	{
		display_new_map_menu();
		glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
		Enter2DMode();
		display_windows(1);
		Leave2DMode();
		glFinish();
		return qvtest::read_rgb_rows(screen_w, screen_h);
	}

	// The runs of window columns of the buttons' line holding white text,
	// left to right; runs closer than a space merge into one word.
	static std::vector<std::pair<int, int>> words(const std::vector<unsigned char> &rows)
	{
		const window_record &menu = windows_list.window[new_map_menu];
		std::vector<std::pair<int, int>> found;
		for (int x = 0; x < menu.len_x; x++) {
			bool lit = false;
			for (int y = BUTTON_TOP; y <= BUTTON_BOTTOM && !lit; y++) {
				const unsigned char *p =
					&rows[(static_cast<size_t>(menu.cur_y + y) * screen_w + menu.cur_x + x) * 3];
				lit = p[0] > 160 && p[1] > 160 && p[2] > 160;
			}
			if (!lit)
				continue;
			if (!found.empty() && x - found.back().second <= 4)
				found.back().second = x;
			else
				found.push_back({x, x});
		}
		return found;
	}

	static void click_menu(int x, int y)
	{
		const window_record &menu = windows_list.window[new_map_menu];
		click_in_windows(menu.cur_x + x, menu.cur_y + y, ELW_LEFT_MOUSE);
	}
};

TEST_F(NewMapMenu, EveryLetterOfCancelKeepsTheMapAndOkMakesTheNewOne)
{
	std::vector<unsigned char> rows = draw_menu();
	ASSERT_EQ(0, qvtest::save_rgb_png(rows.data(), screen_w, screen_h,
			     qvtest::screen_path("editor_new_map_menu.png")));
	const std::vector<std::pair<int, int>> seen = words(rows);
	ASSERT_EQ(2u, seen.size()) << "\"[Ok]\" and \"[Cancel]\"";
	const std::pair<int, int> ok = seen[0], cancel = seen[1];

	for (int x = cancel.first; x <= cancel.second; x++) {
		new_map(4, 4);
		tile_map[5] = 7;
		display_new_map_menu();
		click_menu(x, (BUTTON_TOP + BUTTON_BOTTOM) / 2);
		ASSERT_EQ(4, tile_map_size_x) << "a click at column " << x << " of \"[Cancel]\"";
		EXPECT_EQ(7, tile_map[5]);
		EXPECT_EQ(0, get_show_window(new_map_menu)) << "the menu is hidden";
	}

	map_size = 0;
	for (int x = ok.first; x <= ok.second; x++) {
		new_map(4, 4);
		display_new_map_menu();
		click_menu(x, (BUTTON_TOP + BUTTON_BOTTOM) / 2);
		ASSERT_EQ(16, tile_map_size_x) << "a click at column " << x << " of \"[Ok]\"";
		EXPECT_EQ(0, get_show_window(new_map_menu));
	}
}

} // namespace
