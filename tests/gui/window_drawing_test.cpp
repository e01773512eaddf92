// Windows drawn for real on Mesa's software renderer and read back: the
// fill, border, title strip, close box, a button, the window's scroll bar
// and a gradient progress bar where the window manager puts them; a click
// on the close box through click_in_windows hides the window. The frames
// are saved under build/screens/.
#include <algorithm>

#include "gui/tabs.h"
#include "gui/window_fixture.h"

namespace
{

using wintest::frame;
using wintest::Gui;

// The window under test and its body on screen.
const int wx = 200;
const int wy = 150;
const int ww = 300;
const int wh = 200;
const uint32_t checked_flags = QVW_HAS_TITLE | QVW_SHOW_NAME | QVW_HAS_CLOSE | QVW_VISIBLE_AT_START | QVW_MOVABLE |
			       QVW_FILL_BACKGROUND | QVW_DRAW_BORDER | QVW_SCROLLBAR;
// 0.77, 0.57, 0.39 in bytes.
const int border_r = 196, border_g = 145, border_b = 99;
// Grey 128 behind black at alpha 0.4.
const int darkened = 51;

class Drawing : public Gui
{
protected:
	int make_scene()
	{
		int win = create_window("Inventaire", -1, 0, wx, wy, ww, wh, checked_flags);
		button_add_full(win, 1, nullptr, 20, 140, 0, 0, 0, 1.0f, 1.0f, 1.0f, 0.0f, "OK");
		set_window_scroll_len(win, 400);
		const float corners[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 1, 1};
		progressbar_add_full(win, 2, nullptr, 20, 40, 200, 20, 0, 1.0f, 1, 1, 1, 50.0f, corners);
		label_add_full(win, 3, nullptr, 20, 80, 0, 1.0f, 1, 1, 1, "Objets port\xe9s");

		// A second window as players see them, for the screen shot.
		int other = create_window("Statistiques", -1, 0, 540, 60, 220, 160,
					  QVW_HAS_TITLE | QVW_SHOW_NAME | QVW_HAS_CLOSE | QVW_VISIBLE_AT_START |
						  QVW_MOVABLE | QVW_SIZABLE | QVW_FILL_BACKGROUND | QVW_DRAW_BORDER |
						  QVW_ALPHA_BORDER | QVW_OPAQUE_OPTION);
		static int ticked = 1;
		checkbox_add(other, nullptr, 10, 10, 16, 16, &ticked);
		label_add(other, nullptr, "Vue \xe9tendue", 34, 10);
		progressbar_add_full(other, 5, nullptr, 10, 50, 150, 14, 0, 1.0f, -1, -1, -1, 70.0f, nullptr);
		return win;
	}

	static bool any_in(const frame &f, int x1, int y1, int x2, int y2, int r, int g, int b, int tolerance)
	{
		for (int y = y1; y <= y2; y++)
			for (int x = x1; x <= x2; x++)
				if (f.is(x, y, r, g, b, tolerance))
					return true;
		return false;
	}
};

TEST_F(Drawing, AWindowIsDrawnWhereTheWindowManagerPutsItsParts)
{
	int win = make_scene();
	wintest::draw_all();
	frame f = wintest::read_frame();
	EXPECT_FALSE(wintest::save_screen(f, "windows").empty());
	EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());

	// Fill: the grey behind is darkened to 40 %; outside it is untouched.
	EXPECT_TRUE(f.is(wx + 150, wy + 120, darkened, darkened, darkened)) << f.describe(wx + 150, wy + 120);
	EXPECT_TRUE(f.is(wx - 20, wy + 50, 128, 128, 128)) << f.describe(wx - 20, wy + 50);
	// Border: the left edge and the bottom edge in the border colour.
	EXPECT_TRUE(any_in(f, wx - 1, wy + 100, wx, wy + 100, border_r, border_g, border_b, 12));
	EXPECT_TRUE(any_in(f, wx + 50, wy + wh - 1, wx + 50, wy + wh, border_r, border_g, border_b, 12));
	// Title strip: 16 rows of the brown strip above the body, nothing above.
	const unsigned char *strip = f.at(wx + 20, wy - 8);
	EXPECT_GT(strip[0], strip[2] + 30) << f.describe(wx + 20, wy - 8);
	EXPECT_FALSE(f.is(wx + 20, wy - 8, 128, 128, 128, 10));
	EXPECT_TRUE(f.is(wx + 20, wy - 18, 128, 128, 128)) << f.describe(wx + 20, wy - 18);
	// The name plate is black around the centred name.
	EXPECT_TRUE(any_in(f, wx + 100, wy - 14, wx + 200, wy - 2, 0, 0, 0, 4));
	EXPECT_TRUE(any_in(f, wx + 100, wy - 14, wx + 200, wy - 2, border_r, border_g, border_b, 40));
	// Close box: the X in the top-right 20 x 20 corner.
	EXPECT_TRUE(any_in(f, wx + ww - 12, wy + 7, wx + ww - 8, wy + 12, border_r, border_g, border_b, 40));
	EXPECT_TRUE(f.is(wx + ww - 10, wy + 2, darkened, darkened, darkened)) << "above the X";
	// Button: its yellow outline along the top of the pill at y 140.
	EXPECT_TRUE(any_in(f, wx + 40, wy + 139, wx + 50, wy + 141, 255, 255, 0, 10));
	EXPECT_TRUE(f.is(wx + 45, wy + 155, darkened, darkened, darkened) ||
		    any_in(f, wx + 35, wy + 145, wx + 60, wy + 165, 255, 255, 255, 60))
		<< "inside: the label";
	// Scroll bar at x 280..300 from y 20: the thumb is 67 of the 150 track
	// pixels (180 of 400 visible) from y 35, in the border colour.
	EXPECT_TRUE(f.is(wx + 290, wy + 20 + 15 + 30, border_r, border_g, border_b, 12))
		<< f.describe(wx + 290, wy + 65);
	EXPECT_TRUE(f.is(wx + 290, wy + 20 + 15 + 100, darkened, darkened, darkened))
		<< f.describe(wx + 290, wy + 135);
	EXPECT_TRUE(any_in(f, wx + 288, wy + 26, wx + 292, wy + 29, border_r, border_g, border_b, 12)) << "up arrow";
	// Gradient bar at 50 %: top-right of the fill halfway between red and
	// green, bottom-left white; nothing filled beyond 100 pixels.
	EXPECT_TRUE(f.is(wx + 20 + 98, wy + 41, 128, 128, 0, 30)) << f.describe(wx + 118, wy + 41);
	EXPECT_TRUE(f.is(wx + 21, wy + 58, 255, 255, 255, 30)) << f.describe(wx + 21, wy + 58);
	EXPECT_TRUE(f.is(wx + 150, wy + 50, darkened, darkened, darkened)) << f.describe(wx + 150, wy + 50);

	// The close box through the click dispatch hides the window.
	mouse_x = wx + ww - 10;
	mouse_y = wy + 10;
	EXPECT_EQ(win, click_in_windows(mouse_x, mouse_y, QV_MOUSE_LEFT));
	EXPECT_EQ(0, get_show_window(win));
	wintest::draw_all();
	frame after = wintest::read_frame();
	EXPECT_FALSE(wintest::save_screen(after, "windows-closed").empty());
	EXPECT_TRUE(after.is(wx + 150, wy + 120, 128, 128, 128)) << after.describe(wx + 150, wy + 120);
	EXPECT_TRUE(after.is(wx + 20, wy - 8, 128, 128, 128)) << "no title strip";
}

TEST_F(Drawing, TheTitleStripIsTwoCapsAndAStretchedMiddle)
{
	// A strip texture of our own: caps red (u < 32), middle green.
	qvtest::TempDir dir;
	qvtest::make_dirs(dir.file("textures"));
	SDL_Surface *pic = SDL_CreateRGBSurface(SDL_SWSURFACE, 256, 256, 24, 0x0000ff, 0x00ff00, 0xff0000, 0);
	ASSERT_NE(nullptr, pic);
	for (int y = 0; y < 256; y++)
		for (int x = 0; x < 256; x++) {
			unsigned char *p = static_cast<unsigned char *>(pic->pixels) + y * pic->pitch + x * 3;
			p[0] = x < 32 ? 255 : 0;
			p[1] = x >= 32 && x < 64 ? 255 : 0;
			p[2] = 0;
		}
	ASSERT_EQ(0, save_surface_png_file(pic, dir.file("textures/strip.png").c_str()));
	SDL_FreeSurface(pic);
	char saved_datadir[sizeof(datadir)];
	safe_strncpy(saved_datadir, datadir, sizeof(saved_datadir));
	set_datadir((dir.path() + "/").c_str());
	const int saved_texture = hud_texture;
	hud_texture = load_texture_cached("textures/strip.png", TEXTURE_INTERFACE);

	create_window("", -1, 0, 100, 100, 50, 40, QVW_HAS_TITLE | QVW_VISIBLE_AT_START);
	create_window("", -1, 0, 300, 100, 200, 40, QVW_HAS_TITLE | QVW_VISIBLE_AT_START);
	wintest::draw_all();
	frame f = wintest::read_frame();
	wintest::save_screen(f, "title-caps");
	hud_texture = saved_texture;
	set_datadir(saved_datadir);

	const int row = 100 - 8;
	struct {
		int x;
		bool green;
	} narrow[] = {{100, false}, {124, false}, {125, true}, {126, false}, {149, false}};
	for (const auto &c : narrow)
		EXPECT_TRUE(f.is(c.x, row, c.green ? 0 : 255, c.green ? 255 : 0, 0, 40)) << f.describe(c.x, row);
	struct {
		int x;
		bool green;
	} wide[] = {{300, false}, {330, false}, {334, true}, {400, true}, {465, true}, {470, false}, {499, false}};
	for (const auto &c : wide)
		EXPECT_TRUE(f.is(c.x, row, c.green ? 0 : 255, c.green ? 255 : 0, 0, 40)) << f.describe(c.x, row);
	EXPECT_TRUE(f.is(150, row, 128, 128, 128)) << "ends at the window's width";
}

TEST_F(Drawing, BehindWindowsAreDrawnFirstAndAloneAtLevelZero)
{
	int root = create_window("root", -1, 0, 0, 0, wintest::screen_width, wintest::screen_height,
				 QVW_BEHIND | QVW_VISIBLE_AT_START | QVW_FILL_BACKGROUND);
	// Fills add the colour to the background times alpha: alpha 0 is opaque.
	set_window_color(root, 0, 0, 0, 1, 0);
	int top = create_window("top", -1, 0, 100, 100, 100, 100, QVW_VISIBLE_AT_START | QVW_FILL_BACKGROUND);
	set_window_color(top, 0, 1, 0, 0, 0);
	wintest::draw_all(0.0f);
	frame f = wintest::read_frame();
	EXPECT_TRUE(f.is(50, 50, 0, 0, 255)) << f.describe(50, 50);
	EXPECT_TRUE(f.is(150, 150, 255, 0, 0)) << f.describe(150, 150);

	glClearColor(0, 0, 0, 1);
	glClear(GL_COLOR_BUFFER_BIT);
	Enter2DMode();
	display_windows(0);
	Leave2DMode();
	frame behind_only = wintest::read_frame();
	EXPECT_TRUE(behind_only.is(150, 150, 0, 0, 255)) << behind_only.describe(150, 150);
	windows_list.draw_level = 1;
}

TEST_F(Drawing, TheTabbedStatisticsWindowShowsItsTagRowAndFrame)
{
	tab_selected = 0x001;
	display_tab_stats();
	ASSERT_GE(tab_stats.window_id, 0);
	wintest::draw_all();
	frame f = wintest::read_frame();
	EXPECT_FALSE(wintest::save_screen(f, "tabbed-statistics").empty());
	const window_record *win = get_window_record(tab_stats.window_id);
	const int gx = win->screen_x + 5;
	const int gy = win->screen_y + 5;
	// The content frame's bottom and left edges, and the tag row's top
	// line, in the group colour.
	EXPECT_TRUE(any_in(f, gx + 100, gy + 374, gx + 100, gy + 376, border_r, border_g, border_b, 30));
	EXPECT_TRUE(any_in(f, gx - 1, gy + 200, gx + 1, gy + 200, border_r, border_g, border_b, 30));
	EXPECT_TRUE(any_in(f, gx + 40, gy - 1, gx + 40, gy + 1, border_r, border_g, border_b, 30)) << "first tag";
	// The selected second tag is open at the bottom: the base line has one
	// gap, as wide as that tag (less its two sides).
	int longest_gap = 0;
	for (int x = gx + 2, gap = 0; x < gx + 300; x++) {
		gap = any_in(f, x, gy + 24, x, gy + 26, border_r, border_g, border_b, 40) ? 0 : gap + 1;
		longest_gap = std::max(longest_gap, gap);
	}
	EXPECT_GT(longest_gap, 40);
	EXPECT_LT(longest_gap, 80);
	int selected_tab = tab_group_get_tab_window(win->slot, 16);
	EXPECT_EQ(1, get_show_window(selected_tab));
	destroy_window(tab_stats.window_id);
	tab_stats.window_id = -1;
	tab_selected = 0;
}

int pick(window_record *, int, int, int, int)
{
	return 1;
}

TEST_F(Drawing, AnOpenMenuHighlightsTheLineUnderTheMouse)
{
	size_t id = cm_create("Copier\n--\nColler\nGris\n", pick);
	static int flag = 1;
	cm_bind_bool(id, 0, &flag, nullptr);
	cm_set_greyed(id, 3, 1);
	mouse_x = 300;
	mouse_y = 200;
	cm_open_menu(id, -1, -1);
	const window_record *menu = get_window_record(cm_window_id());
	// The mouse on the third line ("Coller").
	const int line_top = 5 + 3 + 17 + 7;
	mouse_x = menu->screen_x + 20;
	mouse_y = menu->screen_y + line_top + 8;
	wintest::draw_all();
	frame f = wintest::read_frame();
	EXPECT_FALSE(wintest::save_screen(f, "context-menu").empty());
	// The bar runs from dark at its top to the border colour at its bottom.
	const int bar_x = menu->screen_x + menu->width - 8;
	EXPECT_TRUE(any_in(f, bar_x, menu->screen_y + line_top + 12, bar_x, menu->screen_y + line_top + 15, 150, 110, 75,
			   50))
		<< f.describe(bar_x, menu->screen_y + line_top + 14);
	EXPECT_TRUE(any_in(f, bar_x, menu->screen_y + line_top - 2, bar_x, menu->screen_y + line_top + 1, 28, 28, 28, 15))
		<< f.describe(bar_x, menu->screen_y + line_top);
	// The first line's tick box is filled (its flag is set).
	EXPECT_TRUE(any_in(f, menu->screen_x + 12, menu->screen_y + 12, menu->screen_x + 16, menu->screen_y + 16, 255,
			   255, 255, 30));
	cm_destroy(id);
}

TEST_F(Drawing, GradientQuadsShadeFromADarkTopToTheSchemesBottom)
{
	// Scheme 1 ends in blue, 0 and any other scheme in the lines' tan.
	const struct {
		int scheme;
		int r, g, b;
	} rows[] = {{0, 196, 145, 99}, {1, 84, 107, 178}, {7, 196, 145, 99}, {-1, 196, 145, 99}};
	glClearColor(0.5f, 0.5f, 0.5f, 1.0f);
	glClear(GL_COLOR_BUFFER_BIT);
	Enter2DMode();
	for (size_t i = 0; i < sizeof(rows) / sizeof(rows[0]); i++)
		draw_gradient_quad(20 + 100 * static_cast<int>(i), 30, 80, 41, rows[i].scheme);
	EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D)) << "texturing on again";
	Leave2DMode();
	frame f = wintest::read_frame();
	for (size_t i = 0; i < sizeof(rows) / sizeof(rows[0]); i++) {
		int x = 60 + 100 * static_cast<int>(i);
		EXPECT_TRUE(f.is(x, 30, 28, 28, 28, 10)) << rows[i].scheme << f.describe(x, 30);
		EXPECT_TRUE(f.is(x, 70, rows[i].r, rows[i].g, rows[i].b, 10)) << rows[i].scheme << f.describe(x, 70);
		EXPECT_TRUE(f.is(x, 75, 127, 127, 127, 3)) << "nothing below" << f.describe(x, 75);
		EXPECT_TRUE(f.is(20 + 100 * static_cast<int>(i) + 85, 50, 127, 127, 127, 3)) << "nothing right";
	}
}

} // namespace
