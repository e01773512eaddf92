// Dropping and picking up in the demo, as a player does it
// (tests/client/play_demo.h): a few steps aside of the start, 5 of the 12
// apples (the "5" preset chosen in the inventory) are picked up there and
// dropped with a click on the ground: the inventory keeps 7, its message
// line says so, and a new bag lies at the player's feet. The inventory's
// "Du sac" opens it (the ground-items window with the 5 apples); with the
// "1" preset one apple comes back and the bag stays, a ctrl-click takes
// the other 4 and the bag goes: the inventory holds its 12 apples again.
// Every wait is bounded.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include <sys/types.h>

#include "client/play_demo.h"

namespace
{

// The icon bar (32 pixels an icon, at the bottom left): the inventory is
// the ninth.
const int icon_y = 768 - 16;
const int inventory_icon_x = 8 * 32 + 16;
// A click three cells aside (east and south) of the start; the player's
// feet there, where a bag under them shows.
const int aside_x = 688, aside_y = 449;
const int feet_x = 480, feet_y = 450;
// The inventory at its first place: its body from (100, 20), 33 pixels a
// slot; the apples in slot 2; the quantity presets along its bottom.
const int apples_x = 100 + 2 * 33 + 16, apples_y = 20 + 16;
const int preset_1_x = 100 + 25, preset_5_x = 100 + 25 + 51, preset_y = 309;
// Its button column: "Du sac" opens the bag under the player.
const int from_bag_x = 388, from_bag_y = 70;
// The ground-items window at its first place: its body from (300, 20).
const int ground_slot_x = 300 + 16, ground_slot_y = 20 + 16;
const int ground_free_x = 300 + 4 * 33 + 16, ground_free_y = 20 + 4 * 33 + 16;
// Open ground where a click with an item in hand drops it.
const int ground_x = 850, ground_y = 650;

class PlayDrop : public qvtest::PlayDemo
{
protected:
	// A walk asked for with a click, played to its end by the client.
	void walk_to(qvtest::ScriptedServer &server, const std::string &x, int px, int py, int walks_before)
	{
		click_at(x, px, py);
		ASSERT_TRUE(server.await_received("01 05 00", walks_before + 1)) << client_report();
		ASSERT_TRUE(frames_.await_settled(5000, 15));
	}
	static std::string crop(int x0, int y0, int x1, int y1)
	{
		return std::to_string(x1 - x0) + "x" + std::to_string(y1 - y0) + "+" + std::to_string(x0) + "+" +
		       std::to_string(y0);
	}
	// Pixels of the rectangle in the bag's orange (none on the player's
	// own feet; a bag under them shows a few dozen).
	static int orange_pixels(const std::string &png, int x0, int y0, int x1, int y1)
	{
		std::string out = qvtest::run_output("convert " + png + " -crop " + crop(x0, y0, x1, y1) +
						     " +repage -fx '(r>0.5 && r>g+0.15 && g>b+0.15) ? 1 : 0' " +
						     "-format '%[fx:int(mean*w*h+0.5)]' info:");
		return out.empty() ? 0 : atoi(out.c_str());
	}
	// Changes inside the apples' slot, its one-pixel border left out: the
	// world and the console's lines show through the gaps between slots.
	static int apples_slot_changes(const std::string &a, const std::string &b)
	{
		return changed_pixels(a, b, apples_x - 14, apples_y - 14, apples_x + 14, apples_y + 14);
	}
	static int bag_pixels(const std::string &png)
	{
		return orange_pixels(png, feet_x - 40, feet_y - 30, feet_x + 40, feet_y + 30);
	}
	// The fewest bag pixels over a few drawn frames: the lamps' flicker
	// lights the player's legs orange in some frames, a bag shows in all.
	int steady_bag_pixels(const std::string &x, const std::string &name)
	{
		int fewest = bag_pixels(screenshot(x, name));
		for (int shot = 1; shot < 6; shot++) {
			EXPECT_TRUE(frames_drawn_after_now(3, stage_timeout_s)) << client_report();
			fewest = std::min(fewest, bag_pixels(screenshot(x, name)));
		}
		return fewest;
	}
};

TEST_F(PlayDrop, ADroppedPartOfAStackLiesInANewBagAndComesBackByTheQuantitiesChosen)
{
	qvtest::PrivateDisplay display;
	ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
	qvtest::ScriptedServer server(qvtest::scenario_file, demo_scenario(), 600);
	ASSERT_NE(0, server.port());
	write_server_list(server.port(), "Scripted demo server");
	const std::string &x = display.name();
	pid_t client = start_counted(x);
	ASSERT_TRUE(log_in(server, x)) << server.finish(1) << client_report();
	ASSERT_TRUE(frames_.await_settled(2000, 5));

	walk_to(server, x, aside_x, aside_y, 0);
	click_at(x, inventory_icon_x, icon_y);
	ASSERT_TRUE(frames_.await_settled(300, 3));
	const std::string carried = screenshot(x, "play_drop_inventory");
	const int bag_before = bag_pixels(carried);

	// The "5" preset; the apples picked up and dropped on the ground.
	click_at(x, preset_5_x, preset_y);
	click_at(x, apples_x, apples_y);
	xdotool(x, "mousemove " + std::to_string(ground_x) + " " + std::to_string(ground_y));
	screenshot(x, "play_drop_in_hand");
	click_at(x, ground_x, ground_y);
	ASSERT_TRUE(server.await_received("16 06 00 02 05 00 00 00")) << "no 5 apples dropped" << server.received() << client_report();
	ASSERT_TRUE(frames_.await_settled(500, 5));
	const std::string dropped = screenshot(x, "play_drop_dropped");
	EXPECT_GT(apples_slot_changes(carried, dropped), 10) << "the apples' count did not change";
	// The server's line in the inventory's message area.
	EXPECT_GT(changed_pixels(carried, dropped, 102, 222, 400, 280), 100) << "no line about the drop";
	EXPECT_GT(bag_pixels(dropped), bag_before + 10) << "no bag at the player's feet";

	click_at(x, from_bag_x, from_bag_y);
	ASSERT_TRUE(server.await_received("19 02 00 01")) << "the new bag was not opened" << client_report();
	ASSERT_TRUE(frames_.await_settled(500, 5));
	const std::string opened = screenshot(x, "play_drop_bag_opened");

	// The "1" preset: one apple back, the bag stays; ctrl: the other four.
	// The bag's window opens under the inventory: a click on one of its
	// empty cells right of the inventory brings it forward.
	click_at(x, preset_1_x, preset_y);
	click_at(x, ground_free_x, ground_free_y);
	click_at(x, ground_slot_x, ground_slot_y);
	ASSERT_TRUE(server.await_received("17 06 00 00 01 00 00 00")) << "no apple picked up" << client_report();
	ASSERT_TRUE(frames_.await_settled(500, 5));
	const std::string one_back = screenshot(x, "play_drop_one_back");
	const int bag_left = bag_pixels(one_back);
	EXPECT_GT(bag_left, bag_before + 10) << "the bag went with apples left in it";
	xdotool(x, "keydown ctrl");
	ASSERT_TRUE(frames_drawn_after_now(2, stage_timeout_s));
	click_at(x, ground_slot_x, ground_slot_y);
	xdotool(x, "keyup ctrl");
	ASSERT_TRUE(server.await_received("17 06 00 00 04 00 00 00")) << "the rest not picked up" << client_report();
	ASSERT_TRUE(frames_.await_settled(1000, 5));
	// (The pick-up's own sparks may still show a few.)
	EXPECT_LT(steady_bag_pixels(x, "play_drop_all_back"), (bag_before + bag_left) / 2)
		<< "the emptied bag is still drawn";
	const std::string all_back = screenshot(x, "play_drop_all_back");
	EXPECT_LT(apples_slot_changes(carried, all_back), 10) << "the inventory does not show its 12 apples again";

	quit(x);
	EXPECT_EQ("scenario passed", server.finish(stage_timeout_s));
	EXPECT_EQ(0, wait_for(client, stage_timeout_s)) << child_stderr();
}

} // namespace
