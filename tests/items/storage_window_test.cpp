// The storage window drawn for real (Mesa under Xvfb, read back): the
// category names, the chosen category's items on the grid, a search that
// darkens the items whose description does not hold it; and its clicks as
// the bytes they send (deposit of a worn item, withdraw and wear, the
// view-only refusal). The screens are kept under build/screens/.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "client/multiplayer.h"
#include "config/keys.h"
#include "text/translate.h"
#include "gui/window_fixture.h"
#include "items/item_info.h"
#include "items/items.h"
#include "items/storage.h"
#include "platform/clock.h"
#include "../hud/hud_support.h"

namespace
{

using hudtest::bytes;

bytes category_list(const std::vector<std::pair<int, std::string>> &entries)
{
	bytes p = {static_cast<uint8_t>(entries.size())};
	for (const auto &e : entries) {
		p.push_back(static_cast<uint8_t>(e.first));
		p.insert(p.end(), e.second.begin(), e.second.end());
		p.push_back(0);
	}
	return p;
}

bytes items_of(int category, const std::vector<std::vector<int>> &records)
{
	bytes p = {0, static_cast<uint8_t>(category)};
	for (const auto &r : records) {
		bytes b = {static_cast<uint8_t>(r[0]), 0, static_cast<uint8_t>(r[1]), 0, 0, 0,
			   static_cast<uint8_t>(r[2]), 0, 0xff, 0xff};
		p.insert(p.end(), b.begin(), b.end());
	}
	return p;
}

void put(int slot, int image, int quantity, int stackable = 0)
{
	item &r = item_list[slot];
	r.image_id = image;
	r.quantity = quantity;
	r.pos = slot;
	r.uid = -1;
	r.stackable = stackable;
	r.pending_action = -1;
	r.cooldown_length = 1;
}

class StorageWindow : public wintest::Gui
{
protected:
	static void SetUpTestSuite()
	{
		wintest::Gui::SetUpTestSuite();
		load_translatables();
		for (int sheet = 1; sheet <= 2; sheet++) {
			std::string name = "textures/items" + std::to_string(sheet) + ".dds";
			items_text[sheet] = load_texture_cached(name.c_str(), 0);
		}
	}
	void SetUp() override
	{
		wintest::Gui::SetUp();
		hudtest::start_sending();
		storage_win = items_win = -1;
		memset(item_list, 0, sizeof(item_list));
		reset_all_quantities();
		dragged_slot = storage_dragged_item = -1;
		storage_filter[0] = 0;
		disable_storage_filter = 0;
		item_uid_enabled = 1;
		open(category_list({{1, "Armes"}, {2, "Armures"}, {3, "Potions"}, {4, "Ressources"}, {5, "Divers"}}));
	}
	void TearDown() override { hudtest::stop_sending(); }

	void open(const bytes &list)
	{
		get_storage_categories(list.data(), static_cast<int>(list.size()));
		bytes items = items_of(3, {{5, 8, 4}, {6, 3, 5}, {3, 2, 0}});
		get_storage_items(items.data(), static_cast<int>(items.size()));
		clear_tcp_out();
		// The inventory opens beside the storage; out of the pictures here.
		if (items_win >= 0)
			hide_window(items_win);
	}
	window_record *win() { return get_window_record(storage_win); }
	void click(int mx, int my, uint32_t flags)
	{
		window_record *w = win();
		w->on_click(w, mx, my, flags);
	}
};

TEST_F(StorageWindow, CategoriesItemsAndTheSearchAreDrawn)
{
	ASSERT_GE(storage_win, 0);
	EXPECT_EQ(std::string(win()->name), std::string(w_storage_str) + " - Potions");
	window_record *w = win();
	EXPECT_EQ(w->width, 392);
	EXPECT_EQ(storage_lay.columns, 2);
	wintest::draw_all(0.0f);
	wintest::frame f = wintest::read_frame();
	EXPECT_NE("", wintest::save_screen(f, "storage_window"));
	// Category names: light text in the left box's first rows.
	auto bright_in = [&](int x0, int y0, int x1, int y1) {
		for (int y = y0; y < y1; y++)
			for (int x = x0; x < x1; x++) {
				const unsigned char *p = f.at(w->screen_x + x, w->screen_y + y);
				if (p[0] + p[1] + p[2] > 300)
					return true;
			}
		return false;
	};
	EXPECT_TRUE(bright_in(15, 13, 80, 26)) << "Armes";
	// The selected category in red.
	bool red = false;
	for (int y = 39; y < 52; y++)
		for (int x = 15; x < 80; x++) {
			const unsigned char *p = f.at(w->screen_x + x, w->screen_y + y);
			red |= p[0] > 150 && p[1] < 90 && p[2] < 90;
		}
	EXPECT_TRUE(red) << "Potions";
	EXPECT_FALSE(bright_in(15, 80, 200, 120)) << "no sixth category";
	// The three items on the two-column grid: cells 0 and 1 of row 0, cell 0 of row 1.
	int x0 = w->screen_x + 281 + 16, y0 = w->screen_y + 10 + 14;
	const unsigned char *potion = f.at(x0, y0);
	const unsigned char *sword = f.at(x0, y0 + 32);
	EXPECT_GT(potion[0] + potion[1] + potion[2], 60) << f.describe(x0, y0);
	EXPECT_GT(sword[0] + sword[1] + sword[2], 60) << f.describe(x0, y0 + 32);

	// Searching "potion" darkens the sword (its description has no such word).
	std::string sword_before(reinterpret_cast<const char *>(sword), 3);
	for (char ch : std::string("potion"))
		w->on_keypress(w, 0, 0, static_cast<uint32_t>(ch), static_cast<uint32_t>(ch));
	EXPECT_STREQ(storage_filter, "potion");
	EXPECT_EQ(storage_no_match[0], 0);
	EXPECT_EQ(storage_no_match[2], 1);
	wintest::draw_all(0.0f);
	wintest::frame g = wintest::read_frame();
	EXPECT_NE("", wintest::save_screen(g, "storage_window_search"));
	const unsigned char *dark = g.at(x0, y0 + 32);
	EXPECT_LT(dark[0] + dark[1] + dark[2], sword[0] + sword[1] + sword[2]) << g.describe(x0, y0 + 32);
	EXPECT_TRUE(g.is(x0, y0, potion[0], potion[1], potion[2], 8)) << "the potion stays";
	// Ctrl with a letter is not the window's; Escape clears the search.
	EXPECT_EQ(w->on_keypress(w, 0, 0, 'a' | KEY_MOD_CTRL, 'a'), 0);
	EXPECT_EQ(w->on_keypress(w, 0, 0, 27, 27), 1);
	EXPECT_STREQ(storage_filter, "");
}

TEST_F(StorageWindow, ClicksSendTheirRequests)
{
	// A worn item dropped on the grid goes to a carried slot first.
	for (int s = 0; s < 4; s++)
		put(s, 20, 1);
	put(36, 11, 1);
	dragged_slot = 36;
	click(290, 20, QV_MOUSE_LEFT);
	EXPECT_EQ(hudtest::sent_messages(), (std::vector<bytes>{{0x14, 36, 4}, {0x2d, 4, 1, 0, 0, 0}}));
	clear_tcp_out();
	// A category click asks for its items.
	click(20, 13 + 13 * 4 + 2, QV_MOUSE_LEFT);
	EXPECT_EQ(hudtest::sent_messages(), (std::vector<bytes>{{0x2c, 5}}));
	EXPECT_EQ(selected_storage_category, 4);
	clear_tcp_out();
	// Picking up, then a second click withdraws the selected amount.
	click(290, 20, QV_MOUSE_LEFT);
	EXPECT_EQ(storage_dragged_item, 0);
	click(290, 20, QV_MOUSE_LEFT);
	EXPECT_EQ(hudtest::sent_messages(), (std::vector<bytes>{{0x2e, 4, 0, 1, 0, 0, 0}}));
	clear_tcp_out();
	// Shift: withdraw and wear (slot 36 still holds the armour).
	click(290, 20, QV_MOUSE_LEFT | KEY_MOD_SHIFT);
	EXPECT_EQ(hudtest::sent_messages(), (std::vector<bytes>{{0x2e, 4, 0, 1, 0, 0, 0}, {0x14, 4, 37}}));
	clear_tcp_out();
	// With the eight worn slots full it sends nothing.
	for (int s = 36; s < 44; s++)
		put(s, 11, 1);
	EXPECT_EQ(win()->on_click(win(), 290, 20, QV_MOUSE_LEFT | KEY_MOD_SHIFT), 0);
	EXPECT_TRUE(hudtest::sent_messages().empty());
	// Right click looks.
	click(290, 20, QV_MOUSE_RIGHT);
	EXPECT_EQ(hudtest::sent_messages(), (std::vector<bytes>{{0x2f, 4, 0}}));
}

TEST_F(StorageWindow, AViewOnlyStorageRefusesDepositsAndStaysOpen)
{
	open(category_list({{1, "Quest"}, {2, "Armes"}}));
	EXPECT_EQ(storage_view_only, 1);
	EXPECT_EQ(std::string(win()->name), std::string(w_storage_str) + w_storage_vo_str);
	put(0, 3, 1);
	dragged_slot = 0;
	click(290, 20, QV_MOUSE_LEFT);
	EXPECT_TRUE(hudtest::sent_messages().empty());
	hide_storage_window();
	EXPECT_EQ(get_show_window(storage_win), 1);
	open(category_list({{1, "Armes"}}));
	hide_storage_window();
	EXPECT_EQ(get_show_window(storage_win), 0);
}

} // namespace
