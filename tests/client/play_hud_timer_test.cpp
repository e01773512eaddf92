// The HUD timer as a player finds it in the demo (tests/client/play_demo.h):
// a red count-down row in the Misc window at the bottom of the right HUD
// column, between the knowledge bar and the skill list. A click starts it
// (green), the wheel stops it and moves its start, and its menu's "Set
// Time" opens the popup left of the column, where the start typed with the
// pointer on it is taken with Return.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>

#include "client/play_demo.h"

namespace
{

// The Misc window: the last 64 pixels of the 1024 x 768 screen, the 350
// pixels at its bottom; the timer is looked for above the clocks and the
// compass (whose red needle is the stopped timer's colour).
const int misc_x = 960, misc_y = 768 - 350, misc_w = 64, misc_h = 350 - 64 - 64 - 18;

class PlayHudTimer : public qvtest::PlayDemo
{
protected:
	// The pixels of the Misc window in the timer's colour, stopped (red
	// 1.0, 0.5, 0.5) or running (0.5, 1.0, 0.5): their count and mean y
	// on the screen.
	static int timer_pixels(const std::string &png, bool running, int *mean_y = nullptr)
	{
		const std::string crop = std::to_string(misc_w) + "x" + std::to_string(misc_h) + "+" +
					 std::to_string(misc_x) + "+" + std::to_string(misc_y);
		std::istringstream in(qvtest::run_output("convert " + png + " -crop " + crop + " +repage -depth 8 txt:-"));
		int count = 0;
		long long y_sum = 0;
		for (std::string line; std::getline(in, line);) {
			int x = 0, y = 0, r = 0, g = 0, b = 0;
			if (sscanf(line.c_str(), "%d,%d: (%d,%d,%d", &x, &y, &r, &g, &b) != 5)
				continue;
			const int hi = running ? g : r, lo = running ? r : g;
			if (hi > 200 && lo > 90 && lo < 170 && b > 90 && b < 170) {
				count++;
				y_sum += y;
			}
		}
		if (mean_y)
			*mean_y = count ? misc_y + static_cast<int>(y_sum / count) : -1;
		return count;
	}
	std::string picture_after_frames(const std::string &x, const std::string &name)
	{
		EXPECT_TRUE(frames_drawn_after_now(3, stage_timeout_s)) << client_report();
		return screenshot(x, name);
	}
};

TEST_F(PlayHudTimer, TheTimerIsClickedWheeledAndSetThroughItsMenu)
{
	ASSERT_TRUE(enter_demo());
	const std::string &x = demo_display();
	std::string shot = picture_after_frames(x, "play_timer_stopped");
	int row_y = -1;
	ASSERT_GT(timer_pixels(shot, false, &row_y), 15) << "no stopped timer in the Misc window: " << shot;
	const int row_x = misc_x + misc_w / 2;

	click_at(x, row_x, row_y);
	shot = picture_after_frames(x, "play_timer_running");
	EXPECT_GT(timer_pixels(shot, true), 15) << "the click did not start it: " << shot;
	EXPECT_EQ(0, timer_pixels(shot, false));

	// The wheel down: stopped, the start five seconds longer.
	click_at(x, row_x, row_y, 2, "click 5");
	shot = picture_after_frames(x, "play_timer_wheeled");
	EXPECT_GT(timer_pixels(shot, false), 15) << "the wheel did not stop it: " << shot;

	// The menu at the row, line 4 "Set Time" (below two lines, a
	// separator and a line: the menu opens at the mouse, left of it here).
	click_at(x, row_x, row_y, 2, "click 3");
	const std::string menu = picture_after_frames(x, "play_timer_menu");
	EXPECT_GT(changed_pixels(shot, menu, 850, row_y, 960, row_y + 130), 500) << "no menu: " << menu;
	const int set_time_y = row_y + static_cast<int>(8 + 3 * 17.4 + 7.2 + 8.7);
	click_at(x, row_x - 40, set_time_y, 3);
	const std::string popup = picture_after_frames(x, "play_timer_popup");
	// The popup is 220 wide, 230 left of the column, level with the row.
	EXPECT_GT(changed_pixels(shot, popup, misc_x - 220, row_y, misc_x - 20, row_y + 80), 2000)
		<< "no popup left of the column: " << popup;
	// Keys go to the window under the mouse: the pointer on the field.
	xdotool(x, "mousemove " + std::to_string(misc_x - 120) + " " + std::to_string(row_y + 40));
	ASSERT_TRUE(frames_drawn_after_now(2, stage_timeout_s));
	xdotool(x, "type 30");
	xdotool(x, "key Return");
	const std::string typed = picture_after_frames(x, "play_timer_typed");
	EXPECT_GT(timer_pixels(typed, false), 15) << typed;
	// The row shows another time than after the wheel: "C0:30", not "C1:35".
	const int row_top = row_y - 9;
	EXPECT_GT(changed_pixels(shot, typed, misc_x, row_top, misc_x + misc_w, row_top + 18), 10)
		<< "the typed start was not taken: " << typed;
	EXPECT_LT(changed_pixels(shot, typed, misc_x - 220, row_y, misc_x - 20, row_y + 80), 1000)
		<< "the popup stayed open: " << typed;

	leave_demo();
}

} // namespace
