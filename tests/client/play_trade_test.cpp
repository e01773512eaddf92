// A trade with the demo's second player, as a player makes it
// (tests/client/play_demo.h): "Echanger" on the icon bar, then a click on
// Voyageuse, who stands apart from the guard near the start, opens the
// trade window with her name and her two offers beside the inventory; 5
// of the 12 apples picked up in the inventory (the "5" preset chosen) and
// dropped onto the trade window are offered; two clicks on "Accepter" (the
// first turns both accepts yellow) end the trade, and the trade log writes
// what went each way. Every wait is bounded.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <sys/types.h>

#include "client/play_demo.h"

namespace
{

// The icon bar (32 pixels an icon, at the bottom left): walk, sit, look,
// use, use with, trade, attack.
const int icon_y = 768 - 16;
const int trade_icon_x = 5 * 32 + 16;
// Voyageuse, two cells west of the guard, as drawn at the left edge at the
// login.
const int voyageuse_x = 20, voyageuse_y = 300;
// The trade window at its first place: its body from (10, 20).
const int trade_left = 10, trade_top = 20;
const int own_accept_x = trade_left + 60, accept_y = trade_top + 182;
// The inventory at its first place: its body from (100, 20), 33 pixels a
// slot; the apples in slot 2; the quantity presets along its bottom.
const int apples_x = 100 + 2 * 33 + 16, apples_y = 20 + 16;
const int preset_5_x = 100 + 25 + 51, preset_y = 309;

class PlayTrade : public qvtest::PlayDemo
{
protected:
	// Pixels of the rectangle near that colour (0..255 each, within 40).
	static int pixels_near(const std::string &png, int x0, int y0, int x1, int y1, int r, int g, int b)
	{
		const std::string crop = std::to_string(x1 - x0) + "x" + std::to_string(y1 - y0) + "+" +
					 std::to_string(x0) + "+" + std::to_string(y0);
		char test[200];
		snprintf(test, sizeof(test), "(abs(r*255-%d)<40 && abs(g*255-%d)<40 && abs(b*255-%d)<40) ? 1 : 0", r, g,
			 b);
		std::string out = qvtest::run_output("convert " + png + " -crop " + crop + " +repage -fx '" + test +
						     "' -format '%[fx:int(mean*w*h+0.5)]' info:");
		return out.empty() ? 0 : atoi(out.c_str());
	}
};

TEST_F(PlayTrade, ATradeWithVoyageuseIsOfferedAcceptedTwiceAndLogged)
{
	qvtest::PrivateDisplay display;
	ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
	qvtest::write_file(data_.file("vd.ini"), "#language = \"fr\"\n#autoupdate = 0\n#video_mode = 6\n"
						 "#trade_log_mode = 3\n");
	qvtest::ScriptedServer server(qvtest::scenario_file, demo_scenario(), 600);
	ASSERT_NE(0, server.port());
	write_server_list(server.port(), "Scripted demo server");
	const std::string &x = display.name();
	pid_t client = start_counted(x);
	ASSERT_TRUE(log_in(server, x)) << server.finish(1) << client_report();
	ASSERT_TRUE(frames_.await_settled(3000, 10));
	screenshot(x, "play_trade_village");

	// Trade mode, then a rest on Voyageuse so that she is picked.
	click_at(x, trade_icon_x, icon_y);
	click_at(x, voyageuse_x, voyageuse_y, 25);
	ASSERT_TRUE(server.await_received("20 05 00 05 00 00 00")) << "no TRADE_WITH Voyageuse" << client_report();
	ASSERT_TRUE(frames_.await_settled(500, 5));
	const std::string opened = screenshot(x, "play_trade_opened");
	// Her name in the window's title colour over her grid.
	EXPECT_GT(pixels_near(opened, trade_left + 200, trade_top + 4, trade_left + 282, trade_top + 24, 196, 145, 99),
		  40)
		<< "no partner name";

	// The trade window opens over the inventory's grid: a click on the
	// "5" preset below it raises the inventory; the apples picked up are
	// dropped onto the trade window's part left of the inventory.
	click_at(x, preset_5_x, preset_y);
	click_at(x, apples_x, apples_y);
	click_at(x, trade_left + 30, trade_top + 100);
	ASSERT_TRUE(server.await_received("24 08 00 01 02 00 05 00 00 00")) << "no 5 apples put on" << client_report();
	ASSERT_TRUE(frames_.await_settled(500, 5));
	const std::string offered = screenshot(x, "play_trade_offered");
	EXPECT_GT(changed_pixels(opened, offered, trade_left + 10, trade_top + 30, trade_left + 43, trade_top + 63), 200)
		<< "the apples are not in the player's first trade cell";
	// The other 7 apples still in hand: a right click lets go of them.
	click_at(x, trade_left + 30, trade_top + 100, 2, "click 3");

	click_at(x, own_accept_x, accept_y);
	ASSERT_TRUE(server.await_received("21 11 00")) << client_report();
	ASSERT_TRUE(frames_.await_settled(500, 5));
	const std::string once = screenshot(x, "play_trade_accepted_once");
	EXPECT_GT(pixels_near(once, trade_left + 43, trade_top + 172, trade_left + 274, trade_top + 192, 255, 255, 0), 20)
		<< "both accepts not at the first step";
	click_at(x, own_accept_x, accept_y);
	ASSERT_TRUE(server.await_received("21 11 00", 2)) << client_report();
	const std::string log_file = profile_file("trade_testeur.log");
	std::string log;
	ASSERT_TRUE(qvtest::await("the trade log", stage_timeout_s, [&](std::string &seen) {
		log = qvtest::path_exists(log_file) ? qvtest::read_file(log_file) : "";
		seen = log.empty() ? "no log" : log;
		return log.find("Minerai") != std::string::npos;
	}));
	EXPECT_EQ(qvtest::count_of(log, "Echange (Testeur <--> Voyageuse) "), 1) << log;
	EXPECT_EQ(qvtest::count_of(log, "\n   --> 5 Pomme"), 1) << log;
	EXPECT_EQ(qvtest::count_of(log, "\n   <-- 2 Pain"), 1) << log;
	EXPECT_EQ(qvtest::count_of(log, "\n   <-- 4 Minerai de fer"), 1) << log;
	ASSERT_TRUE(frames_.await_settled(500, 5));
	screenshot(x, "play_trade_closed");

	quit(x);
	EXPECT_EQ("scenario passed", server.finish(stage_timeout_s));
	EXPECT_EQ(0, wait_for(client, stage_timeout_s)) << child_stderr();
}

} // namespace
