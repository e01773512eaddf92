// The item-lists window drawn for real (Mesa under Xvfb, read back) beside
// its inventory, and driven through its handlers as the window manager
// drives them: picks and withdrawals from the storage window as the bytes
// they send, paced by the injected clock; the selection of an entry's
// quantity; the wheel, the menus, the popups, the search and the snap back
// after a resize. The screens are kept under build/screens/.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <SDL/SDL_keysym.h>

#include "base/qvloggingwrapper.h"
#include "chat/chat_history.h"
#include "client/bin_cfg.h"
#include "client/multiplayer.h"
#include "config/keys.h"
#include "text/translate.h"
#include "gui/window_fixture.h"
#include "items/item_lists.h"
#include "items/item_lists_window.h"
#include "items/items.h"
#include "items/storage.h"
#include "platform/clock.h"
#include "support/console_lines.h"
#include "../hud/hud_support.h"

namespace
{

using hudtest::bytes;
using hudtest::fake_ticks;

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

// Records {image, quantity, position} of one category, without uids.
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

ItemList make_list(const std::string &name, std::vector<int> images, std::vector<int> quantities)
{
	ItemList l;
	l.name = name;
	l.image_ids = images;
	l.quantities = quantities;
	l.item_ids.assign(images.size(), NO_ITEM_ID);
	return l;
}

bytes withdraw(int pos, int quantity)
{
	return {0x2e, static_cast<uint8_t>(pos), 0, static_cast<uint8_t>(quantity), 0, 0, 0};
}

class ItemListsWindowTest : public wintest::Gui
{
protected:
	static void SetUpTestSuite()
	{
		wintest::Gui::SetUpTestSuite();
		qvtest::make_dirs(get_path_config());
		init_logging("log");
		load_translatables();
		init_chat_history();
		for (int sheet = 1; sheet <= 2; sheet++) {
			std::string name = "textures/items" + std::to_string(sheet) + ".dds";
			items_text[sheet] = load_texture_cached(name.c_str(), 0);
		}
	}
	void SetUp() override
	{
		wintest::Gui::SetUp();
		hudtest::start_sending();
		remove((std::string(get_path_config()) + "item_lists.txt").c_str());
		storage_win = items_win = -1;
		item_lists_window() = ItemListsWindow();
		item_lists() = ItemListContainer();
		item_categories() = ItemCategories();
		item_lists_alert_time = 0;
		item_lists_left_of_inventory = 0;
		min_time_between_withdraw = 100;
		memset(item_list, 0, sizeof(item_list));
		reset_all_quantities();
		dragged_slot = storage_dragged_item = -1;
		item_uid_enabled = 1;
		show_help_text = 1;
		// The storage shows Potions, whose items teach their category.
		bytes list = category_list({{1, "Armes"}, {3, "Potions"}});
		get_storage_categories(list.data(), static_cast<int>(list.size()));
		bytes items = items_of(3, {{5, 8, 4}, {6, 3, 5}, {3, 2, 0}});
		get_storage_items(items.data(), static_cast<int>(items.size()));
		if (items_win >= 0)
			hide_window(items_win);
		parent_ = create_window("Inventaire", -1, 0, 300, 60, 200, 250,
					QVW_HAS_TITLE | QVW_VISIBLE_AT_START | QVW_FILL_BACKGROUND | QVW_DRAW_BORDER);
		toggle_item_lists_window(get_window_record(parent_));
		ASSERT_GE(item_lists_window().window_id, 0);
		clear_tcp_out();
	}
	void TearDown() override { hudtest::stop_sending(); }

	void set_lists(std::vector<ItemList> lists, int active = 0)
	{
		item_lists().lists = lists;
		item_lists().active = active;
		item_lists().loaded = 1;
		display();
	}
	window_record *win() { return get_window_record(item_lists_window().window_id); }
	int display() { return win()->on_display(win()); }
	void over(int mx, int my) { win()->on_mouseover(win(), mx, my); }
	int click(int mx, int my, uint32_t flags) { return win()->on_click(win(), mx, my, flags); }
	int key(uint32_t k) { return win()->on_keypress(win(), 0, 0, k, k); }
	int typed(uint32_t k, uint32_t character) { return win()->on_keypress(win(), 0, 0, k, character); }
	void later(uint32_t ms) { fake_ticks() += ms; }

	int parent_ = -1;
};

TEST_F(ItemListsWindowTest, StandsBesideTheInventoryAndSwitchesSides)
{
	window_record *w = win();
	EXPECT_EQ(w->width, 221);
	EXPECT_EQ(w->height, 3 * 33 + 18 * 11 + 3) << "at most 308: the grid and whole name lines";
	EXPECT_EQ(w->screen_x, 300 + 200 + 5);
	EXPECT_EQ(w->screen_y, 60);
	EXPECT_EQ(std::string(w->name), item_list_preview_str);
	display();
	item_lists_left_of_inventory = 1;
	display();
	EXPECT_EQ(win()->screen_x, 300 - 226);
	// The inventory's button closes and opens it again.
	toggle_item_lists_window(get_window_record(parent_));
	EXPECT_EQ(get_show_window(item_lists_window().window_id), 0);
	toggle_item_lists_window(get_window_record(parent_));
	EXPECT_EQ(get_show_window(item_lists_window().window_id), 1);
}

TEST_F(ItemListsWindowTest, GridNamesAndSelectionAreDrawn)
{
	set_lists({make_list("Armes", {5, 6}, {2, 1}),
		   make_list("Potions de soin pour la route", {3}, {4}),
		   make_list("Ressources", {3, 5, 6}, {4, 8, 20})},
		  2);
	click(40, 10, QV_MOUSE_RIGHT); // selects entry 1's quantity
	EXPECT_EQ(current_quantity, 8);
	EXPECT_EQ(item_quantities.selected, QUANTITY_SCRATCH);
	window_record *w = win();
	int names_top = 3 * 33;
	over(60, names_top + 3 + 18 * 1 + 5); // the long name
	wintest::draw_all(0.0f);
	wintest::frame f = wintest::read_frame();
	EXPECT_NE("", wintest::save_screen(f, "item_lists_window"));
	auto at = [&](int x, int y) { return f.at(w->screen_x + x, w->screen_y + y); };
	// The active list's line shades to blue at its bottom, the one under
	// the mouse to tan, the other has none.
	int bottom = names_top + 3 + 14;
	const unsigned char *active = at(180, bottom + 2 * 18);
	EXPECT_GT(active[2], active[0] + 20) << f.describe(w->screen_x + 180, w->screen_y + bottom + 36);
	const unsigned char *hovered = at(180, bottom + 18);
	EXPECT_GT(hovered[0], hovered[2] + 20) << f.describe(w->screen_x + 180, w->screen_y + bottom + 18);
	const unsigned char *plain = at(180, bottom);
	EXPECT_LT(plain[0] + plain[1] + plain[2], 60) << f.describe(w->screen_x + 180, w->screen_y + bottom);
	// The selection box in green around cell 1.
	const unsigned char *box = at(33 + 16, 0);
	EXPECT_TRUE(box[1] > 150 && box[0] < 90) << f.describe(w->screen_x + 49, w->screen_y);
	// Three item images in the first row, none in the fourth cell.
	for (int cell = 0; cell < 3; cell++) {
		const unsigned char *p = at(cell * 33 + 20, 25);
		EXPECT_GT(p[0] + p[1] + p[2], 60) << cell << f.describe(w->screen_x + cell * 33 + 20, w->screen_y + 25);
	}
	// The long name is cut in the window and whole below it.
	auto bright_row = [&](int y0, int y1, int x0, int x1) {
		for (int y = y0; y < y1; y++)
			for (int x = x0; x < x1; x++) {
				const unsigned char *p = at(x, y);
				if (p[0] + p[1] + p[2] > 450)
					return true;
			}
		return false;
	};
	EXPECT_FALSE(bright_row(names_top + 3 + 18, names_top + 3 + 18 + 14, 3 + 8 * 25, 198)) << "cut at 24";
	// Below the window: the two help lines of the names, then the name.
	EXPECT_TRUE(bright_row(w->height + 10 + 30, w->height + 10 + 45, 100, 150)) << "the whole name below";
	EXPECT_FALSE(bright_row(w->height + 10 + 62, w->height + 10 + 90, 0, 150)) << "nothing more";
}

TEST_F(ItemListsWindowTest, TheQueueAlternatesPicksAndWithdrawalsAtTheRaisedPace)
{
	set_lists({make_list("Potions", {5, 6}, {2, 1})});
	min_time_between_withdraw = 10;
	over(210, 60);
	click(210, 60, QV_MOUSE_LEFT);
	display();
	EXPECT_EQ(min_time_between_withdraw, 50) << "raised at the first step";
	EXPECT_EQ(item_lists_window().withdraw_queue.size(), 2u);
	EXPECT_EQ(storage_dragged_item, 0) << "first entry picked";
	EXPECT_TRUE(hudtest::sent_messages().empty());
	// Pressing ">" again while it runs adds nothing (a click off the
	// entries drops the picked item; its withdrawal still follows).
	over(210, 60);
	click(210, 60, QV_MOUSE_LEFT);
	display();
	EXPECT_EQ(item_lists_window().withdraw_queue.size(), 2u);
	// Each step waits more than the interval.
	struct step {
		uint32_t after;
		std::vector<bytes> sent;
		size_t queued;
		int dragged;
	} steps[] = {
		{50, {}, 2, -1},
		{1, {withdraw(4, 2)}, 1, -1},
		{51, {}, 1, 1},
		{51, {withdraw(5, 1)}, 0, -1},
		{200, {}, 0, -1},
	};
	for (const step &s : steps) {
		later(s.after);
		clear_tcp_out();
		display();
		EXPECT_EQ(hudtest::sent_messages(), s.sent) << s.after;
		EXPECT_EQ(item_lists_window().withdraw_queue.size(), s.queued) << s.after;
		EXPECT_EQ(storage_dragged_item, s.dragged) << s.after;
	}
}

TEST_F(ItemListsWindowTest, AFailedPickIsDroppedWithoutWithdrawal)
{
	// Image 9 was never seen in a storage category; the storage still
	// shows an item selected before, which must not be taken instead.
	set_lists({make_list("Divers", {9, 5}, {1, 2})});
	selected_storage_pos = 5;
	over(210, 60);
	click(210, 60, QV_MOUSE_LEFT);
	display();
	EXPECT_EQ(item_lists_alert_time, fake_ticks());
	for (int i = 0; i < 4; i++) {
		later(101);
		display();
	}
	EXPECT_EQ(hudtest::sent_messages(), (std::vector<bytes>{withdraw(4, 2)}));
}

TEST_F(ItemListsWindowTest, BothButtonsTakeAClickOnTheLineTheyShare)
{
	set_lists({make_list("Potions", {5}, {2})});
	over(210, 51);
	EXPECT_EQ(item_lists_window().over_new_button, 1);
	EXPECT_EQ(item_lists_window().over_withdraw_button, 1);
	click(210, 51, QV_MOUSE_LEFT);
	display();
	EXPECT_GE(item_lists_window().name_popup.window_id, 0) << "the new-list popup";
	EXPECT_EQ(get_show_window(item_lists_window().name_popup.window_id), 1);
	EXPECT_EQ(item_lists_window().withdraw_queue.size(), 1u);
}

TEST_F(ItemListsWindowTest, ClicksSelectQuantitiesPickAndEndTheSelection)
{
	set_lists({make_list("Potions", {5, 6, 9}, {2, 7, 1}), make_list("Ressources", {3}, {4})});
	struct row {
		const char *what;
		int mx, my;
		uint32_t flags;
		int selected_entry, preset, quantity, dragged;
		std::vector<bytes> sent;
	} rows[] = {
		{"left picks", 10, 10, QV_MOUSE_LEFT, 0, QUANTITY_SCRATCH, 2, 0, {}},
		{"again ends", 10, 10, QV_MOUSE_LEFT, -1, 0, 1, -1, {}},
		{"right selects", 40, 10, QV_MOUSE_RIGHT, 1, QUANTITY_SCRATCH, 7, -1, {}},
		{"names area ends", 40, 120, QV_MOUSE_LEFT, -1, 0, 1, -1, {}},
		{"cell past the list", 150, 10, QV_MOUSE_RIGHT, -1, 0, 1, -1, {}},
	};
	for (const row &r : rows) {
		dragged_slot = 3;
		clear_tcp_out();
		EXPECT_EQ(click(r.mx, r.my, r.flags), 1) << r.what;
		EXPECT_EQ(item_lists_window().selected_entry, r.selected_entry) << r.what;
		EXPECT_EQ(item_quantities.selected, r.preset) << r.what;
		EXPECT_EQ(current_quantity, r.quantity) << r.what;
		EXPECT_EQ(storage_dragged_item, r.dragged) << r.what;
		EXPECT_EQ(dragged_slot, r.flags & QV_MOUSE_RIGHT && r.selected_entry >= 0 ? 3 : -1) << r.what;
	}
	// An item whose category is unknown: alert and, once per run, the note.
	int lines = chat_history_last;
	click(70, 10, QV_MOUSE_LEFT);
	EXPECT_EQ(item_lists_alert_time, fake_ticks());
	EXPECT_EQ(qvtest::last_console_line(), item_list_learn_cat_str);
	click(70, 10, QV_MOUSE_LEFT); // ends the selection
	click(70, 10, QV_MOUSE_LEFT);
	EXPECT_EQ(chat_history_last, lines + 1);
	// The wheel over the grid changes the list, over the names it scrolls.
	click(10, 10, QV_MOUSE_WHEEL_DOWN);
	EXPECT_EQ(item_lists().active, 1);
	click(10, 10, QV_MOUSE_WHEEL_DOWN);
	EXPECT_EQ(item_lists().active, 1);
	click(10, 10, QV_MOUSE_WHEEL_UP);
	EXPECT_EQ(item_lists().active, 0);
	click(10, 120, QV_MOUSE_WHEEL_DOWN);
	EXPECT_EQ(item_lists().active, 0);
}

TEST_F(ItemListsWindowTest, CtrlClickAddsTheDraggedItemAndTheMenuEditsAndDeletes)
{
	set_lists({make_list("Armes", {6}, {1}), make_list("Potions", {5}, {2})}, 1);
	item_list[2] = item();
	item_list[2].image_id = 12;
	item_list[2].quantity = 3;
	item_list[2].uid = 300;
	dragged_slot = 2;
	item_quantities.selected = 2;
	current_quantity = item_quantities.preset[2].value;
	click(40, 10, QV_MOUSE_LEFT | KEY_MOD_CTRL);
	ItemList &potions = item_lists().lists[1];
	ASSERT_EQ(potions.size(), 2u);
	EXPECT_EQ(potions.image_ids[1], 12);
	EXPECT_EQ(potions.item_ids[1], 300);
	EXPECT_EQ(potions.quantities[1], 10);
	EXPECT_EQ(dragged_slot, 2) << "the drag goes on";
	EXPECT_NE(item_lists().last_change, 0u);
	// Ctrl + right click opens the entry menu; "Edit quantity" its popup.
	EXPECT_EQ(click(40, 10, QV_MOUSE_RIGHT | KEY_MOD_CTRL), 1);
	EXPECT_EQ(dragged_slot, -1);
	EXPECT_EQ(item_list_entry_menu_handler(win(), -1, 40, 10, 0), 1);
	input_popup &q = item_lists_window().quantity_popup;
	EXPECT_EQ(get_show_window(q.window_id), 1);
	const struct {
		const char *text;
		int quantity;
	} answers[] = {{"12", 12}, {"0", 12}, {"-4", 12}, {"abc", 12}, {"25 potions", 25}};
	for (const auto &a : answers) {
		item_list_quantity_entered(a.text, &q);
		EXPECT_EQ(potions.quantities[1], a.quantity) << a.text;
	}
	// Another active list: the popup's entry is not changed.
	item_lists().active = 0;
	item_list_quantity_entered("40", &q);
	EXPECT_EQ(potions.quantities[1], 25);
	EXPECT_EQ(item_lists().lists[0].quantities[0], 1);
	// Deleting the last entry of a list deletes the list.
	EXPECT_EQ(item_list_entry_menu_handler(win(), -1, 10, 10, 2), 1);
	ASSERT_EQ(item_lists().lists.size(), 1u);
	EXPECT_EQ(item_lists().lists[0].name, "Potions");
	EXPECT_EQ(item_list_entry_menu_handler(win(), -1, 100, 10, 2), 0) << "no entry there";
}

TEST_F(ItemListsWindowTest, NamesMenuMakesAListFromTheInventoryAndDeletesTheActiveOne)
{
	set_lists({make_list("Armes", {6}, {1})});
	// An empty inventory makes no list.
	int lines = chat_history_last;
	item_list_name_entered("Vide", nullptr);
	EXPECT_EQ(chat_history_last, lines + 1);
	EXPECT_EQ(qvtest::last_console_line(), item_list_empty_list_str);
	item_list[0].image_id = 5;
	item_list[0].quantity = 4;
	item_list[0].uid = -1;
	EXPECT_EQ(item_list_names_menu_handler(win(), -1, 0, 0, 0), 1);
	EXPECT_GE(item_lists_window().name_popup.window_id, 0);
	item_list_name_entered("Butin", nullptr);
	ASSERT_EQ(item_lists().lists.size(), 2u);
	EXPECT_EQ(item_lists().active_list().name, "Butin");
	EXPECT_EQ(item_lists().active_list().quantities, std::vector<int>{4});
	item_list_rename_entered("Zinc", nullptr);
	EXPECT_EQ(item_lists().active_list().name, "Zinc");
	EXPECT_EQ(item_list_names_menu_handler(win(), -1, 0, 0, 3), 1);
	ASSERT_EQ(item_lists().lists.size(), 1u);
	EXPECT_EQ(item_lists().lists[0].name, "Armes");
	// "Reload from file": the file as the deletion left it.
	item_lists().lists[0].quantities[0] = 99;
	EXPECT_EQ(item_list_names_menu_handler(win(), -1, 0, 0, 5), 1);
	ASSERT_EQ(item_lists().lists.size(), 1u);
	EXPECT_EQ(item_lists().lists[0].quantities[0], 1);
	EXPECT_EQ(item_list_names_menu_handler(win(), -1, 0, 0, 2), 0) << "a separator";
}

TEST_F(ItemListsWindowTest, TypingFindsTheNextMatchingListAndTheTextFades)
{
	set_lists({make_list("Armes", {6}, {1}), make_list("Armures", {5}, {1}), make_list("Potions", {3}, {1})});
	struct row {
		uint32_t key;
		int handled;
		const char *text;
		int active;
	} rows[] = {
		{'A', 1, "a", 1}, {'r', 1, "ar", 0}, {13, 1, "ar", 1}, {'`', 0, "ar", 1},
		{'x' | KEY_MOD_CTRL, 0, "ar", 1}, {8, 1, "a", 0}, {27, 1, "", 0},
	};
	for (const row &r : rows) {
		EXPECT_EQ(key(r.key), r.handled) << r.key;
		EXPECT_STREQ(item_lists_window().find_text, r.text) << r.key;
		EXPECT_EQ(item_lists().active, r.active) << r.key;
	}
	key('p');
	later(4999);
	display();
	EXPECT_STREQ(item_lists_window().find_text, "p");
	later(2);
	display();
	EXPECT_STREQ(item_lists_window().find_text, "");
}

// Keys that give no character are not typed (once "0" for shift, "-" for
// caps lock): only the character of shift + a is.
TEST_F(ItemListsWindowTest, OnlyTypedCharactersGoIntoTheSearch)
{
	set_lists({make_list("Armes", {6}, {1}), make_list("Potions", {3}, {1})});
	struct row {
		const char *name;
		uint32_t key, character;
		int handled;
		const char *text;
	} rows[] = {
		{"shift", SDLK_LSHIFT | KEY_MOD_SHIFT, 0, 0, ""},
		{"caps lock", SDLK_CAPSLOCK, 0, 0, ""},
		{"AltGr", SDLK_MODE, 0, 0, ""},
		{"AltGr as right alt", SDLK_RALT, 0, 0, ""},
		{"beyond ISO-8859-1", 'o' | KEY_MOD_SHIFT, 0x152, 0, ""},
		{"shift + a", 'a' | KEY_MOD_SHIFT, 'A', 1, "a"},
		{"shift again", SDLK_RSHIFT | KEY_MOD_SHIFT, 0, 0, "a"},
	};
	for (const row &r : rows) {
		EXPECT_EQ(typed(r.key, r.character), r.handled) << r.name;
		EXPECT_STREQ(item_lists_window().find_text, r.text) << r.name;
	}
	EXPECT_EQ(item_lists().active, 0);
}

TEST_F(ItemListsWindowTest, AResizeSnapsBackToTheWidthAndWholeNameLines)
{
	window_record *w = win();
	w->resizing = 1;
	resize_window(w->slot, 300, 400);
	display();
	EXPECT_EQ(item_lists_window().resize_pending, 1);
	w->resizing = 0;
	display();
	EXPECT_EQ(w->width, 221);
	int lines = (400 - 99) / 18;
	EXPECT_EQ(item_lists_window().name_lines, lines);
	EXPECT_EQ(w->height, 99 + 18 * lines + 3);
	// Never taller than the screen less the bottom bar.
	w->resizing = 1;
	resize_window(w->slot, 221, 2000);
	display();
	w->resizing = 0;
	display();
	EXPECT_EQ(w->height, 99 + 18 * ((wintest::screen_height - 49 - 99) / 18) + 3);
}

TEST_F(ItemListsWindowTest, HidingEndsTheSelectionAndSavesChanges)
{
	set_lists({make_list("Potions", {5, 6}, {2, 7})});
	click(40, 10, QV_MOUSE_RIGHT);
	EXPECT_EQ(current_quantity, 7);
	item_lists().last_change = fake_ticks();
	hide_window(item_lists_window().window_id);
	EXPECT_EQ(item_quantities.selected, 0);
	EXPECT_EQ(current_quantity, 1);
	EXPECT_EQ(item_lists().last_change, 0u);
	std::string text = item_lists_text(item_lists());
	ItemListContainer back;
	read_item_lists_text(back, text);
	ASSERT_EQ(back.lists.size(), 1u);
	EXPECT_EQ(back.lists[0].quantities, (std::vector<int>{2, 7}));
}

TEST_F(ItemListsWindowTest, UnsavedChangesAreWrittenFiveSecondsLater)
{
	set_lists({make_list("Potions", {5}, {2})});
	item_lists().last_change = fake_ticks();
	later(5000);
	display();
	EXPECT_NE(item_lists().last_change, 0u);
	later(1);
	display();
	EXPECT_EQ(item_lists().last_change, 0u);
	ItemListContainer back;
	load_item_lists(back);
	ASSERT_EQ(back.lists.size(), 1u);
	EXPECT_EQ(back.lists[0].name, "Potions");
}

TEST_F(ItemListsWindowTest, TheListClickedIsKeptInTheSettingsFileAndShownAgainAtTheNextStart)
{
	set_lists({make_list("Armes", {5}, {1}), make_list("Bois", {6}, {2}), make_list("Cuirs", {3}, {3}),
		   make_list("Potions", {5, 6}, {4, 5}), make_list("Ressources", {3}, {6})});
	std::ofstream(std::string(get_path_config()) + "item_lists.txt", std::ios::binary) << item_lists_text(item_lists());
	// The fourth name (list 3) clicked.
	const int line_y = 3 * 33 + 3 + 18 * 3 + 5;
	over(60, line_y);
	click(60, line_y, QV_MOUSE_LEFT);
	display();
	ASSERT_EQ(3, item_lists().active);
	// The shutdown's save, and word 140 of the file read back.
	ASSERT_EQ(1, save_bin_cfg());
	std::ifstream in(std::string(get_path_config()) + "vd.cfg", std::ios::binary);
	const std::string cfg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
	ASSERT_EQ(BIN_CFG_SIZE, cfg.size());
	const uint8_t *word = reinterpret_cast<const uint8_t *>(cfg.data()) + 140;
	EXPECT_EQ(3u, word[0] | word[1] << 8 | word[2] << 16 | static_cast<uint32_t>(word[3]) << 24);
	// The next start: the file read before the lists, which load when the
	// window first needs them.
	item_lists() = ItemListContainer();
	read_bin_cfg();
	load_item_lists(item_lists());
	EXPECT_EQ(3, item_lists().active);
	display();
	wintest::draw_all(0.0f);
	wintest::frame f = wintest::read_frame();
	EXPECT_NE("", wintest::save_screen(f, "item_lists_restarted"));
	// The active line (the fourth) shades to blue at its bottom.
	window_record *w = win();
	const int bottom = 3 * 33 + 3 + 14 + 18 * 3;
	const unsigned char *active = f.at(w->screen_x + 180, w->screen_y + bottom);
	EXPECT_GT(active[2], active[0] + 20) << f.describe(w->screen_x + 180, w->screen_y + bottom);
}

} // namespace
