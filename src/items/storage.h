// The storage: the player's depot at a storage keeper, kept as the three
// storage messages say (the category list, the items of one category, a
// text), the requests that deposit, withdraw and look at items, printing a
// category to the console, the picks of the item-lists window, and the
// storage window (storage_window.cpp). A list holding a category named
// exactly "Quest" is a view-only storage: nothing goes in or out, clicks
// only look. Main thread only.
#ifndef QV_ITEMS_STORAGE_H
#define QV_ITEMS_STORAGE_H

#include <cstdint>

const int STORAGE_CATEGORY_SLOTS = 50;
const int STORAGE_ITEM_SLOTS = 500;
const int STORAGE_NAME_CHARS = 28;
const int STORAGE_TEXT_CHARS = 201;

// One category; colour and name together are the drawn string (128
// normal, 137 under the mouse, 141 selected; 0 in a free record).
struct storage_category {
	uint8_t colour;
	char name[STORAGE_NAME_CHARS + 1];
	int id; // the server's id, -1 free
};

struct storage_item {
	int pos; // the server's position, the key of every request
	int image_id;
	int quantity; // 0 empty
	int16_t uid;  // -1 none
};

// Per storage visit.
extern storage_category storage_categories[STORAGE_CATEGORY_SLOTS];
extern int storage_category_count;
extern storage_item storage_items[STORAGE_ITEM_SLOTS];
extern int storage_item_count;
extern int storage_view_only;
extern int selected_storage_category; // index, -1 none
extern int selected_storage_pos;      // storage position, -1 none
extern int storage_item_under_mouse;  // index, -1 none
// The storage item picked up for withdrawal (index, -1 none); the item
// windows and the game window read it.
extern int storage_dragged_item;
extern char storage_text[STORAGE_TEXT_CHARS + 1];
// Search: 1 = the item's description does not hold the search text.
extern char storage_filter[40];
extern int storage_no_match[STORAGE_ITEM_SLOTS];
// Options (whole run).
extern int sort_storage_categories;
extern int disable_storage_filter;

// Whole run: the storage window's id, -1 while not created.
extern int storage_win;

// Server messages (payloads with their real length; the text terminated).
void get_storage_categories(const uint8_t *payload, int length);
void get_storage_items(const uint8_t *payload, int length);
void get_storage_text(const char *text, int length);

// Requests.
void send_get_storage_category(int id);
void send_deposit_item(int inventory_pos, uint32_t quantity);
void send_withdraw_item(int storage_pos, uint32_t quantity);
void send_look_at_storage_item(int storage_pos);

// The carried slot a storage item lands in: the first carried slot with
// the same stackable item (same uid, or same image when the slot has no
// uid), else the first empty one; -1 none.
int carried_slot_for_withdraw(int index);
// The first empty worn slot, -1 none.
int first_empty_worn_slot();

// Makes category index the selected one (colours, title) and asks the
// server for its items.
void select_storage_category(int index);
// The window title for the selected category, at most 34 characters.
void update_storage_title();
// Recomputes the no-match flags of the shown items for the search text.
void refresh_storage_filter();
// Storage window menu: prints the shown category's items to the console,
// one line per STORAGE_TEXT answer.
void print_storage_items();

// The item-lists window's picks: selects the category and the item (its
// uid 0xffff: any of that image), then picks it up.
void pick_storage_item(int image_id, uint16_t uid, int category_id);
void withdraw_selected_storage_item(uint32_t quantity);
// True while a pick waits for its category's items.
bool storage_pick_pending();

// The storage window (storage_window.cpp): created on first use, else
// emptied, shown and raised.
void display_storage_window();
// The inventory opened with the storage goes beside it when it would cover
// it (title strips counted): to its right, or to its left when the screen
// has no room there; the storage keeps its own place.
void place_inventory_beside_storage();
// Map change: hides a normal storage; a view-only one stays open.
void hide_storage_window();
// The layout for a body of width x height (both may change) on a screen
// of screen_w x screen_h; fills the window's layout values.
struct storage_layout {
	int columns, rows, text_lines, text_height, category_rows;
};
extern storage_layout storage_lay;
void compute_storage_layout(int *width, int *height, int screen_w, int screen_h);

#endif
