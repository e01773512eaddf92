// The Misc window's HUD menu as a player uses it (drawn for real, Mesa
// under Xvfb): a right click on the Misc window opens it with the check
// marks of the HUD's settings, a click on "Show Stats" turns the skill list
// off, "Copy Location" asks the server where the player is.
#include <gtest/gtest.h>

#include "chat/server_text.h"
#include "config/options_catalogue.h"
#include "gui/window_fixture.h"
#include "gui/context_menu.h"
#include "hud/gamewin.h"
#include "hud/hud.h"
#include "hud/hud_support.h"
#include "hud/misc_window.h"

namespace
{

class HudMenu : public wintest::Gui
{
protected:
	// The option table: the lines bound to options toggle them by name.
	static void SetUpTestSuite()
	{
		wintest::Gui::SetUpTestSuite();
		init_vars();
	}
	void SetUp() override
	{
		wintest::Gui::SetUp();
		misc_win = -1;
		show_stats_in_hud = 1;
	}
	// The mouse over a line (the menu marks it as it draws), then a click.
	static void choose(int x, int y)
	{
		mouse_at(x, y);
		wintest::draw_all(0.0f);
		left_click_at(x, y);
	}
	// The middle of menu line `line` on the screen, with the menu's metrics
	// (border 5, line gap 3, zoom 0.8: 17.4 pixels a line, 7.2 a
	// separator); the separators of the HUD menu are lines 9 and 13.
	static void line_centre(int line, int *x, int *y)
	{
		const window_record *menu = get_window_record(cm_window_id());
		float top = 8.0f;
		for (int i = 0; i < line; i++)
			top += i == 9 || i == 13 ? 7.2f : 17.4f;
		*x = menu->screen_x + menu->width / 2;
		*y = menu->screen_y + static_cast<int>(top + 8.7f);
	}
};

TEST_F(HudMenu, ARightClickOpensItAndItsLinesActOnTheHud)
{
	init_misc_window(1);
	show_window(misc_win); // as the HUD shows it
	const window_record *misc = get_window_record(misc_win);
	ASSERT_NE(nullptr, misc);
	right_click_at(misc->screen_x + 30, misc->screen_y + 100);
	ASSERT_GE(cm_shown_menu(), 0) << "no menu";
	wintest::draw_all(0.0f);
	EXPECT_NE("", wintest::save_screen(wintest::read_frame(), "hud_menu"));
	int x, y;
	line_centre(0, &x, &y);
	choose(x, y);
	EXPECT_EQ(0, show_stats_in_hud) << "line 0 \"Show Stats\"";
	EXPECT_LT(cm_shown_menu(), 0);
	// "Copy Location" (line 12).
	hudtest::start_sending();
	right_click_at(misc->screen_x + 30, misc->screen_y + 100);
	ASSERT_GE(cm_shown_menu(), 0);
	line_centre(12, &x, &y);
	choose(x, y);
	auto sent = hudtest::sent_messages();
	ASSERT_EQ(1u, sent.size());
	EXPECT_EQ((hudtest::bytes{15}), sent[0]);
	EXPECT_EQ(1, location_request);
	hudtest::stop_sending();
}

// The menu also opens over the right HUD column of the game window, and
// its region follows the column when the client window's size changes.
TEST_F(HudMenu, ItOpensOverTheRightHudColumnOfTheGameWindow)
{
	const int saved_game_window = game_window_id;
	game_window_id = create_window("Game", -1, 0, 0, 0, window_width, window_height, QVW_BEHIND);
	cm_detach_window(game_window_id); // the id may be the earlier test's Misc window's
	show_window(game_window_id);
	init_misc_window(1);
	show_window(misc_win);
	const int saved_width = window_width;
	for (int width : {saved_width - 100, saved_width - 300}) {
		// As after a change of the client window's size.
		window_width = width;
		wintest::draw_all(0.0f);
		right_click_at(width - hud_width / 2, 40);
		EXPECT_GE(cm_shown_menu(), 0) << "no menu over the column at width " << width;
		cm_check_close(1);
		right_click_at(width - hud_width - 20, 40);
		EXPECT_LT(cm_shown_menu(), 0) << "a menu left of the column at width " << width;
		cm_check_close(1);
	}
	right_click_at(saved_width - 100 - hud_width / 2, 40);
	EXPECT_LT(cm_shown_menu(), 0) << "the old region stayed";
	window_width = saved_width;
	wintest::draw_all(0.0f);
	destroy_window(game_window_id);
	game_window_id = saved_game_window;
}

} // namespace
