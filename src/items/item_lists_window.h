// The item-lists window: the active item list as a grid of item images
// with their quantities, the names of all lists below it. A left click
// takes an entry out of the storage window, ">" takes the whole list one
// entry after the other (the withdraw queue, paced by the option
// "min_time_between_withdraw"), a right click makes an entry's quantity
// the current one, ctrl + left click adds the dragged item, ctrl + right
// click edits an entry; "+" and the names menu make, rename, delete and
// reload lists. It stands beside the inventory window that opens it.
// Main thread only.
#ifndef QV_ITEMS_ITEM_LISTS_WINDOW_H
#define QV_ITEMS_ITEM_LISTS_WINDOW_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "books/input_popup.h"
#include "items/item_lists.h"

struct window_record;

const int ITEM_LIST_CELL = 33;
const int ITEM_LIST_COLUMNS = 6;
const int ITEM_LIST_WIDTH = 221;
const int ITEM_LIST_NAME_LINE = 18;

struct ItemListsWindow {
	ItemListsWindow(); // both popups without a window
	size_t item_menu = static_cast<size_t>(-1);
	size_t names_menu = static_cast<size_t>(-1);
	int name_lines = 6;
	float name_height = 15.0f;
	int window_id = -1;
	int selected_entry = -1;
	int name_under_mouse = -1;
	uint8_t clicked = 0;
	uint8_t over_new_button = 0;
	int buttons_x = 199;
	int buttons_y = 33;
	ItemList withdraw_queue;
	uint8_t over_withdraw_button = 0;
	uint8_t withdraw_phase = 0; // 0: the next step picks, 1: it withdraws
	uint32_t withdraw_time = 0;
	uint8_t resize_pending = 0;
	int saved_preset = 0;
	input_popup name_popup{};
	int scroll_id = 1;
	std::vector<const char *> help_lines;
	int grid_rows = 3;
	char find_text[20] = "";
	uint32_t find_time = 0;
	int placed_left = -1;
	const char *description = nullptr;
	// The quantity popup edits entry quantity_entry of list quantity_list.
	input_popup quantity_popup{};
	bool quantity_popup_made = false;
	int quantity_list = -1;
	int quantity_entry = -1;
	// The note about learning storage categories was shown this run.
	bool learn_note_shown = false;
};

// Whole run: the one window state, made on first use.
ItemListsWindow &item_lists_window();

// Handlers (also called by the tests as the window manager would).
int display_item_lists_window(window_record *win);
int click_item_lists_window(window_record *win, int mx, int my, uint32_t flags);
int mouseover_item_lists_window(window_record *win, int mx, int my);
int keypress_item_lists_window(window_record *win, int mx, int my, uint32_t key, uint32_t unicode);
int resize_item_lists_window(window_record *win, int width, int height);
int hide_item_lists_window(window_record *win);
int item_list_entry_menu_handler(window_record *win, int widget_id, int mx, int my, int line);
int item_list_names_menu_handler(window_record *win, int widget_id, int mx, int my, int line);

// The entry under (mx, my): below the active list's size for an entry,
// else that size (0 without a valid active list).
unsigned item_list_index_at(int mx, int my);
// One step of the withdraw queue: a pick, or the withdrawal of the picked
// entry; last: the queue's last entry.
void withdraw_queue_step(bool last);
// The popups' answers.
void item_list_name_entered(const char *text, void *data);
void item_list_rename_entered(const char *text, void *data);
void item_list_quantity_entered(const char *text, void *data);

#endif
