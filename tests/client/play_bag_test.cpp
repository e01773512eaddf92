// The bag on the ground, as a player finds it in the demo
// (tests/client/play_demo.h): the orange bag at the player's start cell,
// seen once the player has walked a few steps aside, is clicked: the
// client asks for its contents (INSPECT_BAG with the bag's id) instead of
// walking, and the ground-items window opens beside the inventory. The bag
// is still drawn more than a minute after the login.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <sys/types.h>

#include "client/play_demo.h"

namespace
{

const int MOVE_TO = 1;
const int INSPECT_BAG = 25;

// A click three cells aside (east and south) of the start; the bag at the
// start cell then shows left of the player, beside the lamp post.
const int aside_x = 688, aside_y = 449;
const int bag_x = 265, bag_y = 468;

class PlayBag : public qvtest::PlayDemo
{
protected:
	// Pixels of the rectangle in the bag's orange: red well above green,
	// green well above blue.
	static int orange_pixels(const std::string &png, int x0, int y0, int x1, int y1)
	{
		const std::string crop = std::to_string(x1 - x0) + "x" + std::to_string(y1 - y0) + "+" +
					 std::to_string(x0) + "+" + std::to_string(y0);
		std::string out = qvtest::run_output("convert " + png + " -crop " + crop +
						     " +repage -fx '(r>0.5 && r>g+0.15 && g>b+0.15) ? 1 : 0' " +
						     "-format '%[fx:int(mean*w*h+0.5)]' info:");
		return out.empty() ? 0 : atoi(out.c_str());
	}
};

TEST_F(PlayBag, TheBagOnTheGroundIsOpenedByAClickAndStaysDrawn)
{
	ASSERT_TRUE(enter_demo());
	const std::string &x = demo_display();
	const long long logged_in_ms = frames_.figure("uptime_ms");

	size_t before = client_frames().size();
	xdotool(x, "mousemove " + std::to_string(aside_x) + " " + std::to_string(aside_y));
	ASSERT_TRUE(frames_drawn_after_now(2, stage_timeout_s));
	xdotool(x, "click 1");
	int to_x = 0, to_y = 0;
	ASSERT_TRUE(wait_for_walk_target_since(before, stage_timeout_s, &to_x, &to_y))
		<< "no walk asked for; the client sent:" << lines_since(before) << client_report();
	// The player walks there and the camera follows: the screen taken
	// again after each frame until the bag shows beside her.
	std::string aside;
	qvtest::await("the bag in view", stage_timeout_s, [&](std::string &seen) {
		aside = screenshot(x, "play_bag_aside");
		seen = aside;
		return orange_pixels(aside, bag_x - 25, bag_y - 25, bag_x + 25, bag_y + 25) > 100;
	});
	EXPECT_GT(orange_pixels(aside, bag_x - 25, bag_y - 25, bag_x + 25, bag_y + 25), 100)
		<< "no bag in view; the walk went to " << to_x << "," << to_y;
	// Her last step played out: the view no longer moves under the bag.
	ASSERT_TRUE(frames_.await_settled(1000, 3, stage_timeout_s));
	aside = screenshot(x, "play_bag_aside");

	xdotool(x, "mousemove " + std::to_string(bag_x) + " " + std::to_string(bag_y));
	ASSERT_TRUE(frames_drawn_after_now(25, stage_timeout_s));
	before = client_frames().size();
	xdotool(x, "click 1");
	std::string payload;
	ASSERT_TRUE(frame_came_since(before, INSPECT_BAG, stage_timeout_s, &payload)) << "the bag was not opened";
	EXPECT_EQ("00", payload);
	std::vector<std::string> walks;
	EXPECT_FALSE(wait_for_frames_since(before, MOVE_TO, 1, 0, &walks)) << "the click on the bag walked";
	ASSERT_TRUE(frames_drawn_after_now(5, stage_timeout_s));
	const std::string opened = screenshot(x, "play_bag_opened");
	// The ground-items window's right part, beside the inventory.
	EXPECT_GT(changed_pixels(aside, opened, 410, 30, 500, 330), 5000) << "no ground-items window";

	// A minute and a half after the login (by the client's clock, never
	// ahead of the wall's) the bag is still there.
	ASSERT_TRUE(qvtest::await("90 s of the client's time since the login", 90 + 2 * stage_timeout_s,
				  [&](std::string &seen) {
					  seen = frames_.figures();
					  return frames_.figure("uptime_ms") >= logged_in_ms + 90000;
				  }));
	ASSERT_TRUE(frames_drawn_after_now(3, stage_timeout_s));
	const std::string later = screenshot(x, "play_bag_later");
	EXPECT_GT(orange_pixels(later, bag_x - 25, bag_y - 25, bag_x + 25, bag_y + 25), 100) << "the bag vanished";

	leave_demo();
}

} // namespace
