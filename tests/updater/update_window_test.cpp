// The "Update" window as the player sees it, drawn on Mesa's software
// renderer in French: the texts over the console picture and the button,
// the countdown of 10 ticks of the 500 ms timer that ends in
// "Restarting..." and the quit, and Return or the button quitting at once.
#include <algorithm>
#include <cstring>

#include <SDL/SDL.h>

#include "client/main.h"
#include "client/opening.h"
#include "client/screens_fixture.h"
#include "client/timers.h"
#include "text/translate.h"
#include "config/keys.h"
#include "gui/qvwindows.h"
#include "gui/widgets.h"
#include "hud/interface.h"
#include "updater/update.h"

namespace
{

class UpdateWindow : public screentest::Screens
{
protected:
	static void SetUpTestSuite()
	{
		screentest::Screens::SetUpTestSuite();
		safe_strncpy(lang, "fr", sizeof(lang));
		load_translatables();
	}
	void SetUp() override
	{
		Screens::SetUp();
		update_window_id = -1;
		restart_button_id = 0;
		quit_requested = 0;
		restart_required = 0;
		safe_strncpy(update_file_label, "Fichier : textures/pierre.dds", sizeof(update_file_label));
		create_update_root_window(wintest::screen_width, wintest::screen_height, 10);
		show_window(update_window_id);
	}
	void TearDown() override
	{
		quit_requested = 0;
		restart_required = 0;
		Screens::TearDown();
	}
	static wintest::frame draw()
	{
		wintest::draw_all(0.0f);
		return wintest::read_frame();
	}
	// Pixels of the band of rows [y0, y1) that differ between two frames.
	static int changed_in_band(const wintest::frame &a, const wintest::frame &b, int y0, int y1)
	{
		int changed = 0;
		for (int y = y0; y < y1; y++)
			for (int x = 0; x < wintest::screen_width; x++)
				changed += memcmp(a.at(x, y), b.at(x, y), 3) != 0;
		return changed;
	}
	// Bright pixels of a band: the white text.
	static int bright_in_band(const wintest::frame &f, int y0, int y1)
	{
		int bright = 0;
		for (int y = y0; y < y1; y++)
			for (int x = 0; x < wintest::screen_width; x++)
				bright += f.at(x, y)[0] > 200 && f.at(x, y)[1] > 200 && f.at(x, y)[2] > 200;
		return bright;
	}
	static widget_record *button()
	{
		return widget_find(update_window_id, static_cast<uint32_t>(restart_button_id));
	}
};

TEST_F(UpdateWindow, ShowsTheTextsAndCountsDownToTheRestart)
{
	ASSERT_GE(update_window_id, 0);
	wintest::frame counting = draw();
	EXPECT_FALSE(wintest::save_screen(counting, "update_window").empty());
	EXPECT_EQ(0, quit_requested.load());
	// 600 / 480 = 1.25: the lines at 250, 287 and 350, 18 pixels high.
	EXPECT_GT(bright_in_band(counting, 250, 268), 50);
	EXPECT_GT(bright_in_band(counting, 287, 305), 50);
	EXPECT_GT(bright_in_band(counting, 350, 368), 50);

	for (int tick = 0; tick < 9; tick++)
		misc_timer(500, nullptr);
	EXPECT_EQ(1, restart_countdown.load());
	draw();
	EXPECT_EQ(0, quit_requested.load());
	misc_timer(500, nullptr);
	EXPECT_EQ(0, restart_countdown.load());
	wintest::frame restarting = draw();
	EXPECT_FALSE(wintest::save_screen(restarting, "update_window_restarting").empty());
	EXPECT_EQ(1, quit_requested.load());
	// Only the third line changed.
	EXPECT_GT(changed_in_band(counting, restarting, 350, 368), 50);
	EXPECT_EQ(0, changed_in_band(counting, restarting, 250, 268));
}

// The leftmost and rightmost columns of a band holding bright pixels.
void bright_extent(const wintest::frame &f, int y0, int y1, int &left, int &right)
{
	left = wintest::screen_width, right = -1;
	for (int y = y0; y < y1; y++)
		for (int x = 0; x < wintest::screen_width; x++)
			if (f.at(x, y)[0] > 200 && f.at(x, y)[1] > 200 && f.at(x, y)[2] > 200) {
				left = std::min(left, x);
				right = std::max(right, x);
			}
}

// Each line's letters are as far from the left edge as from the right
// one: centred by the width the font draws, not by 11 pixels a character.
TEST_F(UpdateWindow, TheTextsAreCentredByTheirDrawnWidth)
{
	const wintest::frame f = draw();
	for (int top : {250, 287, 350}) {
		int left = 0, right = 0;
		bright_extent(f, top, top + 18, left, right);
		ASSERT_LT(left, right) << "line at " << top;
		EXPECT_NEAR(left, wintest::screen_width - 1 - right, 4) << "line at " << top;
	}
}

TEST_F(UpdateWindow, ButtonCentredAtTwoThirdsOfTheHeight)
{
	widget_record *w = button();
	ASSERT_NE(nullptr, w);
	const int width = 11 * static_cast<int>(strlen(restart_str)) + 40;
	EXPECT_EQ(width, w->width);
	EXPECT_EQ(32, w->height);
	EXPECT_EQ((wintest::screen_width - width) / 2, w->x);
	EXPECT_EQ(400, w->y);
}

TEST_F(UpdateWindow, ReturnOrTheButtonQuitsAtOnceOtherKeysDoNot)
{
	keypress_in_windows(10, 10, 'a', 'a');
	EXPECT_EQ(0, quit_requested.load());
	keypress_in_windows(10, 10, SDLK_RETURN, 13);
	EXPECT_EQ(1, quit_requested.load());
	quit_requested = 0;
	keypress_in_windows(10, 10, SDLK_RETURN | QV_SHIFT, 13);
	EXPECT_EQ(1, quit_requested.load());
	quit_requested = 0;

	widget_record *w = button();
	ASSERT_NE(nullptr, w);
	left_click_at(w->x + w->width / 2, w->y + w->height / 2);
	EXPECT_EQ(1, quit_requested.load());
	EXPECT_GT(restart_countdown.load(), 0);
}

// Only the window's own ends (the countdown, Return, the button) ask for
// the restart; Alt-x quits the program and nothing starts again.
TEST_F(UpdateWindow, OnlyItsOwnEndsAskForTheRestart)
{
	keypress_in_windows(10, 10, K_QUIT, 'x');
	EXPECT_EQ(1, quit_requested.load());
	EXPECT_EQ(0, restart_required.load());
	quit_requested = 0;
	keypress_in_windows(10, 10, SDLK_RETURN, 13);
	EXPECT_EQ(1, restart_required.load());
	restart_required = 0;
	widget_record *w = button();
	ASSERT_NE(nullptr, w);
	left_click_at(w->x + w->width / 2, w->y + w->height / 2);
	EXPECT_EQ(1, restart_required.load());
	restart_required = 0;
	for (int tick = 0; tick < 10; tick++)
		misc_timer(500, nullptr);
	draw();
	EXPECT_EQ(1, restart_required.load()) << "the countdown's end";
}

TEST_F(UpdateWindow, ShowingItHidesTheOtherScreens)
{
	hide_window(update_window_id);
	opening_root_win = create_window("Opening", -1, -1, 0, 0, 100, 100, QVW_BEHIND);
	show_window(opening_root_win);
	show_window(update_window_id);
	EXPECT_TRUE(get_show_window(update_window_id));
	EXPECT_FALSE(get_show_window(opening_root_win));
	destroy_window(opening_root_win);
	opening_root_win = -1;
}

} // namespace
