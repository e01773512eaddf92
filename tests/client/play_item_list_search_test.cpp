// The item lists' search as a player types into it in the demo
// (tests/client/play_demo.h), with real X key events: shift, caps lock
// (twice, back to where it was) and AltGr pressed alone, then shift + a.
// The search line below the window ("Chercher : [...]") then reads as it
// does for a plain "a": keys that give no character type nothing (they
// once typed "0", "-" and "9").
#include <gtest/gtest.h>

#include <string>

#include "client/play_demo.h"

namespace
{

// The icon bar at the bottom left, 32 pixels an icon: the inventory is the
// ninth. The inventory opens with its body at (100, 20), 309 wide; its
// item-list button is the fourth of its button column.
const int icon_y = 768 - 16, inventory_icon_x = 8 * 32 + 16;
const int item_list_button_x = 100 + 309 - 17, item_list_button_y = 20 + 33 + 3 * 33 + 16;
// The item lists open beside it: a grid of three rows over eleven name
// lines, 99 + 201 high. The search line is the first line below them, 10
// pixels down: the inside of its box, where "Chercher : [a]" ends some 110
// pixels from their left edge (the rain falls around the box).
const int lists_x = 100 + 309 + 5, lists_y = 20, lists_h = 99 + 201;
const int search_x1 = lists_x + 110, search_y0 = lists_y + lists_h + 11, search_y1 = search_y0 + 16;

// The search line stays 5 s after the last key (by the client's clock);
// the frame that was on the screen then has to be drawn before that.
const long long search_shown_ms = 5000, picture_in_time_ms = 4800;

class PlayItemListSearch : public qvtest::PlayDemo
{
protected:
	// The screen as it is now, in the test's own folder (tests run at once
	// share build/screens, where a copy goes for the eye).
	std::string picture(const std::string &x, const std::string &name)
	{
		const std::string own = data_.file(name + ".png"), folder = QV_BUILD_DIR "/screens";
		qvtest::run("import -display " + x + " -window root -crop 1024x768+0+0 +repage " + own);
		qvtest::make_dirs(folder);
		qvtest::run("cp " + own + " " + folder + "/" + name + ".png");
		return own;
	}
	// The screen once the keys were taken in and drawn (xdotool() waits for
	// that), after Escape emptied the search. A loaded machine may draw too
	// slowly to show the line still: the keys are then sent again.
	std::string search_line_after(const std::string &x, const std::string &keys, const std::string &name)
	{
		for (int attempt = 0; attempt < 10; attempt++) {
			const long long sent_ms = frames_.figure("uptime_ms");
			xdotool(x, "key Escape " + keys);
			const std::string shot = picture(x, name);
			if (frames_.figure("uptime_ms") - sent_ms < picture_in_time_ms)
				return shot;
		}
		ADD_FAILURE() << "no picture within " << search_shown_ms << " ms of the keys: " << client_report();
		return "";
	}
};

TEST_F(PlayItemListSearch, KeysWithoutACharacterTypeNothing)
{
	ASSERT_TRUE(enter_demo());
	const std::string &x = demo_display();
	click_at(x, inventory_icon_x, icon_y);
	click_at(x, item_list_button_x, item_list_button_y);
	// The pointer over the lists' grid: the keys go to them.
	xdotool(x, "mousemove " + std::to_string(lists_x + 100) + " " + std::to_string(lists_y + 50));
	ASSERT_TRUE(frames_drawn_after_now(3, stage_timeout_s)) << client_report();
	const std::string before = picture(x, "play_item_list_search_before");

	const std::string typed = search_line_after(
		x, "key shift key Caps_Lock key Caps_Lock key ISO_Level3_Shift key shift+a", "play_item_list_search_typed");
	const std::string plain = search_line_after(x, "key a", "play_item_list_search_plain");
	EXPECT_GT(changed_pixels(before, plain, lists_x, search_y0, search_x1, search_y1), 100)
		<< "no search line below the item lists: " << plain;
	EXPECT_LT(changed_pixels(typed, plain, lists_x, search_y0, search_x1, search_y1), 10)
		<< "the search does not read as for a plain \"a\": " << typed << " " << plain;
	// Away from the item lists, whose search would take the typed "#quit".
	xdotool(x, "mousemove 800 200");
	ASSERT_TRUE(frames_drawn_after_now(2, stage_timeout_s)) << client_report();
	leave_demo();
}

} // namespace
