// The HUD timer in the Misc window as a player meets it (drawn for real,
// Mesa under Xvfb): the window is the timer's row taller, the row is drawn
// on the knowledge bar with the skill list above it, its clicks start,
// stop, switch and wheel the timer, the mouse over it names the mode, and
// its menu's "Set Time" opens the popup left of the window, whose typed
// answer becomes the start. The game HUD's set-up makes the HUD menu's
// lines selectable again.
#include <gtest/gtest.h>

#include "books/input_popup.h"
#include "character/stats.h"
#include "config/options_catalogue.h"
#include "gui/context_menu.h"
#include "gui/window_fixture.h"
#include "hud/hud_timer.h"
#include "hud/misc_window.h"

namespace
{

class MiscTimer : public wintest::Gui
{
protected:
	static void SetUpTestSuite()
	{
		wintest::Gui::SetUpTestSuite();
		init_vars();
	}
	void SetUp() override
	{
		wintest::Gui::SetUp();
		free_hud_timer();
		hud_timer = hud_timer_state();
		misc_win = -1;
		view_hud_timer = 1;
		init_misc_window(1);
		show_window(misc_win); // as the HUD shows it
		misc = get_window_record(misc_win);
		ASSERT_NE(nullptr, misc);
		wintest::draw_all(0.0f); // the first frame places the row
	}
	void TearDown() override
	{
		free_hud_timer();
		wintest::Gui::TearDown();
	}
	// The middle of the timer's row on the screen.
	int row_x() const { return misc->screen_x + misc->width / 2; }
	int row_y() const { return misc->screen_y + hud_timer.row_y - hud_timer_state::row_height / 2; }
	int click_row(uint32_t flags) const
	{
		wintest::Gui::mouse_at(row_x(), row_y());
		return click_in_windows(row_x(), row_y(), flags);
	}
	// The shown popup whose parent is the Misc window, or null.
	window_record *popup_window() const
	{
		for (int i = 0; i < windows_list.used_slots; i++) {
			window_record &w = windows_list.records[i];
			if (w.slot >= 0 && w.parent_id == misc_win && w.shown && w.user_data)
				return &w;
		}
		return nullptr;
	}
	// Pixels of the row in the timer's colours: red-pink while stopped,
	// light green while running.
	static int timer_pixels(const wintest::frame &f, int x0, int y0, int x1, int y1, bool running)
	{
		return running ? wintest::count_colour(f, x0, y0, x1, y1, 128, 255, 128, 50)
			       : wintest::count_colour(f, x0, y0, x1, y1, 255, 128, 128, 50);
	}

	window_record *misc = nullptr;
};

TEST_F(MiscTimer, TheRowIsDrawnOnTheKnowledgeBarAndTheWindowMakesRoomForIt)
{
	EXPECT_EQ(hud_timer_height() + 332, misc->height);
	EXPECT_EQ(window_height - hud_timer_height() - 332, misc->screen_y);
	ASSERT_GT(hud_timer.row_y, hud_timer_state::row_height) << "the timer was not drawn";
	wintest::frame f = wintest::read_frame();
	EXPECT_NE("", wintest::save_screen(f, "misc_timer_stopped"));
	const int top = misc->screen_y + hud_timer.row_y - hud_timer_state::row_height;
	const int x0 = misc->screen_x, x1 = misc->screen_x + misc->width;
	EXPECT_GT(timer_pixels(f, x0, top, x1, top + hud_timer_state::row_height, false), 20) << "no stopped timer";
	click_row(QV_MOUSE_LEFT);
	wintest::draw_all(0.0f);
	f = wintest::read_frame();
	EXPECT_NE("", wintest::save_screen(f, "misc_timer_running"));
	EXPECT_GT(timer_pixels(f, x0, top, x1, top + hud_timer_state::row_height, true), 20) << "no running timer";
	EXPECT_EQ(0, timer_pixels(f, x0, top, x1, top + hud_timer_state::row_height, false));
}

TEST_F(MiscTimer, ClicksInTheRowStartStopSwitchAndWheelTheTimer)
{
	EXPECT_EQ(1, click_row(QV_MOUSE_LEFT));
	EXPECT_TRUE(hud_timer.is_running());
	click_row(QV_MOUSE_LEFT);
	EXPECT_FALSE(hud_timer.is_running());
	click_row(QV_MOUSE_WHEEL_DOWN);
	EXPECT_EQ(95, hud_timer.start_value());
	click_row(QV_MOUSE_WHEEL_UP | KEY_MOD_CTRL);
	EXPECT_EQ(94, hud_timer.value());
	click_row(QV_MOUSE_LEFT);
	click_row(QV_MOUSE_MIDDLE);
	EXPECT_EQ(94, hud_timer.value()) << "reset to the start";
	EXPECT_TRUE(hud_timer.is_running());
	click_row(QV_MOUSE_LEFT | KEY_MOD_SHIFT);
	EXPECT_FALSE(hud_timer.is_countdown());
	EXPECT_EQ(0, hud_timer.value());
}

TEST_F(MiscTimer, TheMouseOverTheRowNamesTheModeForOneFrame)
{
	mouseover_window(misc_win, row_x(), row_y());
	EXPECT_TRUE(hud_timer.mouse_over);
	wintest::draw_all(0.0f);
	EXPECT_FALSE(hud_timer.mouse_over);
	// Above the row (the skill list, the knowledge bar below it) it is not.
	mouseover_window(misc_win, row_x(), row_y() - hud_timer_state::row_height);
	mouseover_window(misc_win, row_x(), row_y() + hud_timer_state::row_height);
	EXPECT_FALSE(hud_timer.mouse_over);
}

TEST_F(MiscTimer, SetTimeOpensThePopupLeftOfTheWindowAndTheAnswerIsTheStart)
{
	wintest::Gui::right_click_at(row_x(), row_y());
	ASSERT_EQ(static_cast<int>(hud_timer.menu_id), cm_shown_menu()) << "not the timer's menu";
	// Line 4 below two lines, a separator and a line (17.4 pixels a line,
	// 7.2 a separator, 8 of border).
	const window_record *menu = get_window_record(cm_window_id());
	const int x = menu->screen_x + menu->width / 2, y = menu->screen_y + static_cast<int>(8 + 3 * 17.4 + 7.2 + 8.7);
	wintest::Gui::mouse_at(x, y);
	wintest::draw_all(0.0f);
	wintest::Gui::left_click_at(x, y);
	window_record *popup = popup_window();
	ASSERT_NE(nullptr, popup) << "no popup";
	EXPECT_EQ(misc->screen_x - 230, popup->screen_x);
	EXPECT_EQ(misc->screen_y + hud_timer.row_y - hud_timer_state::row_height, popup->screen_y);
	EXPECT_EQ(220, popup->width);
	wintest::draw_all(0.0f);
	EXPECT_NE("", wintest::save_screen(wintest::read_frame(), "misc_timer_popup"));
	for (char c : std::string("1000"))
		keypress_in_window(popup->slot, popup->screen_x + 10, popup->screen_y + 40, static_cast<uint32_t>(c),
				   static_cast<uint32_t>(c));
	keypress_in_window(popup->slot, popup->screen_x + 10, popup->screen_y + 40, SDLK_RETURN, 13);
	EXPECT_EQ(hud_timer_state::maximum, hud_timer.start_value()) << "four digits, clamped";
	EXPECT_EQ(hud_timer_state::maximum, hud_timer.value());
	EXPECT_EQ(nullptr, popup_window()) << "Okay closes it";
	// The closed popup goes at the next frame; hiding the timer takes an
	// open one with it.
	wintest::draw_all(0.0f);
	wintest::Gui::right_click_at(row_x(), row_y());
	wintest::Gui::mouse_at(x, y);
	wintest::draw_all(0.0f);
	wintest::Gui::left_click_at(x, y);
	ASSERT_NE(nullptr, popup_window());
	view_hud_timer = 0;
	wintest::draw_all(0.0f);
	EXPECT_EQ(nullptr, popup_window());
	view_hud_timer = 1;
}

// Something greyed a line of the HUD menu (as the character-creation HUD
// may); the game HUD's set-up makes it selectable again.
TEST_F(MiscTimer, TheGameHudSetUpMakesTheHudMenuLinesSelectable)
{
	show_stats_in_hud = 1;
	wintest::Gui::right_click_at(misc->screen_x + 30, misc->screen_y + 60);
	const int menu_id = cm_shown_menu();
	ASSERT_GE(menu_id, 0);
	ASSERT_NE(static_cast<int>(hud_timer.menu_id), menu_id);
	cm_check_close(1);
	for (size_t line : {0, 1, 7, 8, 12, 14, 15})
		cm_set_greyed(static_cast<size_t>(menu_id), line, 1);
	init_misc_window(1);
	wintest::Gui::right_click_at(misc->screen_x + 30, misc->screen_y + 60);
	ASSERT_EQ(menu_id, cm_shown_menu());
	const window_record *menu = get_window_record(cm_window_id());
	const int x = menu->screen_x + menu->width / 2, y = menu->screen_y + static_cast<int>(8 + 8.7);
	wintest::Gui::mouse_at(x, y);
	wintest::draw_all(0.0f);
	wintest::Gui::left_click_at(x, y);
	EXPECT_EQ(0, show_stats_in_hud) << "line 0 \"Show Stats\" stayed greyed";
	show_stats_in_hud = 1;
}

} // namespace
