// The HUD frame and its services: the window names of the icon bar, the
// tabbed windows toggled by tab, the modes of the HUD set-up, the console
// replacing the game window and back, the trade refusal, the quit window,
// and the stacking order's sign that follows the behind flag.
#include <GL/gl.h>

#include "character/spells.h"
#include "client/main.h"
#include "chat/chat_history.h"
#include "chat/console.h"
#include "config/options_window.h"
#include "gui/tabs.h"
#include "gui/widgets.h"
#include "gui/window_fixture.h"
#include "hud/gamewin.h"
#include "hud/hud.h"
#include "hud/mapwin.h"
#include "items/trade.h"
#include "render/gl_init.h"

namespace
{

// Runs the HUD's window, set-up and drawing functions against real windows, then reads the outcome
// back from window records, global ids and the rendered frame. Most of the state is global: a test
// creates or opens a window, its id lands in a variable such as trade_win or quit_window_id, and
// the function under test finds the window through that variable. SetUp gives the tests an empty
// chat history, unopened stats and quit windows and known bar sizes. TearDown returns the ids it
// lists to -1; a test that changes other globals, such as window_width or qvconfig_win, puts them
// back itself.
class Hud : public wintest::Gui
{
protected:
	void SetUp() override
	{
		Gui::SetUp();
		init_chat_history();
		tab_stats.window_id = -1;
		quit_window_id = -1;
		hud_width = 64;
		hud_bottom_height = 49;
	}
	// The ids outlive the fixture, so a number left behind could be taken for an open window by
	// the next test. They are cleared before the base class tears down.
	void TearDown() override
	{
		tab_stats.window_id = -1;
		quit_window_id = console_root_win = trade_win = current_spell_win = game_window_id = -1;
		Gui::TearDown();
	}
};

TEST_F(Hud, WindowNamesAreExactAndCaseSensitive)
{
	// The look-up returns the address of the global id, not its value, so the result can go
	// straight to open_or_toggle_window even while the window doesn't exist yet.
	EXPECT_EQ(&map_root_win, find_hud_window_by_name("map"));
	EXPECT_EQ(&console_root_win, find_hud_window_by_name("console"));
	EXPECT_EQ(nullptr, find_hud_window_by_name("Map"));
	EXPECT_EQ(nullptr, find_hud_window_by_name("ma"));
	EXPECT_EQ(nullptr, find_hud_window_by_name(nullptr));
}

TEST_F(Hud, ATabbedWindowOpensOnItsTabHidesOnTheSameTabAndSwitchesOtherwise)
{
	// SetUp left the id at -1, so this call has to build the window as well as select tab 2.
	toggle_window_tab(&tab_stats, 2);
	ASSERT_GE(tab_stats.window_id, 0);
	EXPECT_EQ(1, get_show_window(tab_stats.window_id));
	EXPECT_EQ(2, tab_group_get_selected(tab_stats.window_id, tab_stats.group_id));
	toggle_window_tab(&tab_stats, 2);
	EXPECT_EQ(0, get_show_window(tab_stats.window_id));
	// Brings the window back on tab 2, so that the next call finds it visible with another tab
	// selected and must switch instead of hiding.
	toggle_window_tab(&tab_stats, 2);
	toggle_window_tab(&tab_stats, 0);
	EXPECT_EQ(1, get_show_window(tab_stats.window_id));
	EXPECT_EQ(0, tab_group_get_selected(tab_stats.window_id, tab_stats.group_id));
}

TEST_F(Hud, TheSetUpFollowsTheModeAndKeepsASwitchedOffHudOff)
{
	window_width = 1024;
	setup_hud_for_mode(HUD_MODE_NEW_CHARACTER);
	EXPECT_EQ(270, hud_width);
	// 3.75 is 960 / 256, and 960 is the 1024 set above less 64, not less the 270 just checked in
	// hud_width.
	EXPECT_FLOAT_EQ(3.75f, hud_u_scale);
	// Spoilt by hand, so the 270 expected next can only come from the call setting the HUD up
	// again.
	hud_width = 64;
	setup_hud_for_mode(HUD_MODE_KEEP);
	EXPECT_EQ(270, hud_width) << "mode 2 after mode 0 sets up the new-character HUD again";
	setup_hud_for_mode(HUD_MODE_GAME);
	EXPECT_EQ(64, hud_width);
	// A width of 0 means switched off. The same call that just turned 270 into 64 has to leave 0
	// alone.
	hud_width = 0;
	setup_hud_for_mode(HUD_MODE_GAME);
	EXPECT_EQ(0, hud_width);
	// The width is global and later tests draw with it. The EXPECT checks above don't end the test
	// when they fail, so this line is still reached.
	window_width = wintest::screen_width;
	EXPECT_FLOAT_EQ(wintest::screen_height / 256.0f, hud_v_scale);
}

TEST_F(Hud, TheConsoleReplacesTheGameWindowAndBack)
{
	game_window_id = create_window("Game", -1, 0, 0, 0, 800, 600, QVW_BEHIND);
	console_root_win = create_window("Console", -1, 0, 0, 0, 800, 600, QVW_BEHIND);
	show_window(game_window_id);
	// One call has to change both windows: it shows the console and hides the game window, and the
	// second call undoes both.
	open_or_toggle_window(&console_root_win, 0);
	EXPECT_EQ(1, get_show_window(console_root_win));
	EXPECT_EQ(0, get_show_window(game_window_id));
	open_or_toggle_window(&console_root_win, 0);
	EXPECT_EQ(0, get_show_window(console_root_win));
	EXPECT_EQ(1, get_show_window(game_window_id));
}

TEST_F(Hud, TheMagicWindowIsRefusedDuringATrade)
{
	trade_win = create_window("Trade", -1, 0, 10, 10, 100, 100, 0);
	current_spell_win = create_window("Magie", -1, 0, 10, 10, 100, 100, 0);
	// The refusal depends on the trade window being shown, not on its existing: once it is hidden
	// below, the same call succeeds.
	show_window(trade_win);
	hide_window(current_spell_win);
	open_or_toggle_window(&current_spell_win, -1);
	EXPECT_EQ(0, get_show_window(current_spell_win));
	// With an empty history the index is -1, so this must stop the test before the index is used.
	ASSERT_GE(chat_history_last, 0);
	// The + 1 skips a byte stored in front of the words.
	EXPECT_STREQ("You can't open this window while on trade.", chat_history[chat_history_last].text + 1);
	hide_window(trade_win);
	open_or_toggle_window(&current_spell_win, -1);
	EXPECT_EQ(1, get_show_window(current_spell_win));
}

// The gear icon and Ctrl-O in the game: the first opening builds the
// window (the login screen may never have), the next one hides it.
TEST_F(Hud, TheOptionsWindowIsBuiltOnItsFirstOpening)
{
	qvconfig_win = -1;
	open_or_toggle_window(find_hud_window_by_name("opts"), 0);
	ASSERT_GE(qvconfig_win, 0);
	EXPECT_EQ(1, get_show_window(qvconfig_win));
	open_or_toggle_window(&qvconfig_win, 0);
	EXPECT_EQ(0, get_show_window(qvconfig_win));
	open_or_toggle_window(&qvconfig_win, 0);
	EXPECT_EQ(1, get_show_window(qvconfig_win));
	// TearDown doesn't reset this id, so the test destroys the window and clears the id itself.
	destroy_window(qvconfig_win);
	qvconfig_win = -1;
}

TEST_F(Hud, TheQuitWindowShownTwiceKeepsTwoButtons)
{
	open_quit_confirm_window();
	ASSERT_GE(quit_window_id, 0);
	// Hidden, not destroyed: the second opening meets a window that already has its buttons, and
	// adding them again would make four.
	hide_window(quit_window_id);
	open_quit_confirm_window();
	EXPECT_EQ(1, get_show_window(quit_window_id));
	int buttons = 0;
	for (widget_record *w = get_window_record(quit_window_id)->widgets; w; w = w->next)
		buttons++;
	EXPECT_EQ(2, buttons);
	EXPECT_STREQ("Quitter le jeu", get_window_record(quit_window_id)->name);
}

TEST_F(Hud, TheBehindFlagFlipsTheStackingOrdersSign)
{
	int win = create_window("bar", -1, 0, 10, 10, 100, 30, QVW_MOVABLE);
	int order = get_window_record(win)->z_order;
	// An order of 0 equals its own negative, and the sign check below would then prove nothing.
	ASSERT_GT(order, 0);
	window_set_flags(win, QVW_BEHIND);
	EXPECT_EQ(-order, get_window_record(win)->z_order);
	// The call replaces the whole set of flags: QVW_MOVABLE is gone, not merged with the new one.
	EXPECT_EQ(static_cast<uint32_t>(QVW_BEHIND), window_get_flags(win));
	window_set_flags(win, QVW_MOVABLE);
	EXPECT_EQ(order, get_window_record(win)->z_order);
}

} // namespace

namespace
{
// The quit confirmation as the player sees it: "Non, je veux rester"
// hides it and the game goes on; "Oui, je veux quitter" ends the main loop.
TEST_F(Hud, TheQuitWindowAsksAndItsButtonsStayOrQuit)
{
	open_quit_confirm_window();
	ASSERT_GE(quit_window_id, 0);
	const window_record *w = get_window_record(quit_window_id);
	// The background is a dark grey, 0.2 * 255 = 51, well under the 120 that counts as lit, so the
	// lit pixels belong to the window.
	wintest::draw_all(0.2f);
	const wintest::frame f = wintest::read_frame();
	EXPECT_FALSE(wintest::save_screen(f, "quit_window").empty());
	int lit = 0;
	for (int y = w->screen_y; y < w->screen_y + w->height; y++)
		for (int x = w->screen_x; x < w->screen_x + w->width; x++)
			lit += f.at(x, y)[0] > 120;
	EXPECT_GT(lit, 300) << "the question and the two buttons";

	quit_requested = 0;
	// Clicks the middle of a button; widget positions are relative to the window, hence the sum
	// with its screen position. A failed ASSERT leaves only the lambda, not the test.
	auto click_button = [&](uint32_t id) {
		const widget_record *b = widget_find(quit_window_id, id);
		ASSERT_NE(nullptr, b);
		left_click_at(w->screen_x + b->x + b->width / 2, w->screen_y + b->y + b->height / 2);
	};
	click_button(2);
	EXPECT_FALSE(get_show_window(quit_window_id));
	EXPECT_EQ(0, quit_requested);
	// The first click hid the window, so it has to be shown again before the other button can be
	// tried.
	open_quit_confirm_window();
	click_button(1);
	EXPECT_EQ(1, quit_requested);
	quit_requested = 0;
}

// A coloured tooltip near the right edge ends 80 pixels before it: its
// strip darkens the grey behind, its text is in the colour asked.
TEST_F(Hud, TheColouredTooltipEndsEightyPixelsBeforeTheRightEdge)
{
	wintest::draw_all(0.5f);
	Enter2DMode();
	// The text is 14 characters, 14 * 8 + 1 = 113 pixels wide. Started at window_width - 100 it
	// would run 13 pixels past the edge, so it has to be moved left, to start at window_width -
	// 193.
	draw_coloured_tooltip("Pierre de lune", window_width - 100, 100, 0.0f, 1.0f, 0.0f);
	Leave2DMode();
	const wintest::frame f = wintest::read_frame();
	EXPECT_FALSE(wintest::save_screen(f, "coloured_tooltip").empty());
	const int width = 14 * 8 + 1, right = window_width - 80;
	EXPECT_LT(f.at(right - width + 2, 101)[0], 100) << f.describe(right - width + 2, 101);
	EXPECT_LT(f.at(right - 1, 113)[0], 100) << f.describe(right - 1, 113);
	// Two pixels beyond the strip the background is still the plain 0.5 grey, 127, give or take 3.
	EXPECT_TRUE(f.is(right + 2, 105, 127, 127, 127, 3)) << f.describe(right + 2, 105);
	int green = 0;
	// Green high and red low picks out the text: the grey background has equal channels and can't
	// pass both tests.
	for (int y = 100; y < 115; y++)
		for (int x = right - width; x < right; x++)
			green += f.at(x, y)[1] > 150 && f.at(x, y)[0] < 100;
	EXPECT_GT(green, 30);
}
} // namespace
