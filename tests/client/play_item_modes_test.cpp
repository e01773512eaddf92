// The icon bar's action modes reach the items, as a player uses them in the
// demo (tests/client/play_demo.h): with "Utiliser" chosen on the icon bar a
// click on the healing potion in the inventory drinks it (USE_INVENTORY_ITEM,
// the server's "Tu bois une potion de soin."), with "Regarder" chosen it is
// looked at (LOOK_AT_INVENTORY_ITEM); the same two modes on the potion put
// on the quick-item bar. A right click in the grid still cycles the
// inventory's own mode, and a mode chosen afterwards on the icon bar wins.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <sys/types.h>

#include "client/play_demo.h"

namespace
{

// Client frames.
const int LOOK_AT_INVENTORY_ITEM = 19;
const int USE_INVENTORY_ITEM = 31;
// The potion's inventory position in the demo, as a payload.
const char potion_pos[] = "01";

// The icon bar (32 pixels an icon, at the bottom left): walk, sit, look,
// use, use with, trade, attack, a gap, then the inventory.
const int icon_y = 768 - 16;
int icon_x(int index)
{
	return index * 32 + 16;
}
const int look_icon = 2, use_icon = 3, inventory_icon = 8;
// The inventory at its first place: its body from (100, 20), 33 pixels a
// slot, six a row.
const int potion_x = 100 + 1 * 33 + 16, potion_y = 20 + 16;
// The quick-item bar down the HUD's right column: its first slot.
const int quickbar_x = 1005, quickbar_y = 82;

class PlayItemModes : public qvtest::PlayDemo
{
protected:
	void click_at(const std::string &x, int px, int py, const std::string &buttons = "click 1")
	{
		xdotool(x, "mousemove " + std::to_string(px) + " " + std::to_string(py));
		ASSERT_TRUE(frames_drawn_after_now(2, stage_timeout_s)) << client_report();
		xdotool(x, buttons);
		ASSERT_TRUE(frames_drawn_after_now(2, stage_timeout_s)) << client_report();
	}
	// Pixels of the rectangle at least as light as 0.6 in each channel.
	static int light_pixels(const std::string &png, int x0, int y0, int x1, int y1)
	{
		const std::string crop = std::to_string(x1 - x0) + "x" + std::to_string(y1 - y0) + "+" +
					 std::to_string(x0) + "+" + std::to_string(y0);
		std::string out = qvtest::run_output("convert " + png + " -crop " + crop +
						     " +repage -fx '(r>0.6 && g>0.6 && b>0.6) ? 1 : 0' " +
						     "-format '%[fx:int(mean*w*h+0.5)]' info:");
		return out.empty() ? 0 : atoi(out.c_str());
	}
	// One click at that place in that icon's mode; the payload of the
	// frame of that type that followed ("" when none came).
	std::string in_mode(const std::string &x, int icon, int px, int py, int type)
	{
		click_at(x, icon_x(icon), icon_y);
		const size_t before = client_frames().size();
		click_at(x, px, py);
		std::string payload;
		frame_came_since(before, type, stage_timeout_s, &payload);
		return payload;
	}
};

TEST_F(PlayItemModes, UseAndLookFromTheIconBarReachTheInventoryAndTheQuickItemBar)
{
	ASSERT_TRUE(enter_demo());
	const std::string &x = demo_display();

	click_at(x, icon_x(inventory_icon), icon_y);
	// A right click in the grid moves the inventory's own mode on (to
	// look): the icon chosen next decides all the same.
	click_at(x, potion_x + 33, potion_y, "click 3");
	const std::string before_drink = screenshot(x, "play_item_modes_inventory");
	EXPECT_EQ(potion_pos, in_mode(x, use_icon, potion_x, potion_y, USE_INVENTORY_ITEM))
		<< "\"Utiliser\" did not drink the potion";
	ASSERT_TRUE(frames_drawn_after_now(3, stage_timeout_s));
	// The server's answer shows in the inventory's message line.
	const std::string drunk = screenshot(x, "play_item_modes_drunk");
	EXPECT_GT(light_pixels(drunk, 102, 222, 300, 240), light_pixels(before_drink, 102, 222, 300, 240) + 40)
		<< "no \"Tu bois une potion de soin.\" under the grid";
	EXPECT_EQ(potion_pos, in_mode(x, look_icon, potion_x, potion_y, LOOK_AT_INVENTORY_ITEM))
		<< "\"Regarder\" did not look at the potion";
	ASSERT_TRUE(frames_drawn_after_now(3, stage_timeout_s));
	screenshot(x, "play_item_modes_looked");

	// Shift and a click put the potion on the quick-item bar's first slot.
	// (SDL reads the modifiers when it takes the events in: shift is held
	// over a frame before the click.)
	xdotool(x, "keydown shift");
	click_at(x, potion_x, potion_y);
	xdotool(x, "keyup shift");
	EXPECT_EQ(potion_pos, in_mode(x, use_icon, quickbar_x, quickbar_y, USE_INVENTORY_ITEM))
		<< "\"Utiliser\" on the quick-item bar did not drink the potion";
	EXPECT_EQ(potion_pos, in_mode(x, look_icon, quickbar_x, quickbar_y, LOOK_AT_INVENTORY_ITEM))
		<< "\"Regarder\" on the quick-item bar did not look at the potion";
	ASSERT_TRUE(frames_drawn_after_now(3, stage_timeout_s));
	screenshot(x, "play_item_modes_quickbar");

	leave_demo();
}

} // namespace
