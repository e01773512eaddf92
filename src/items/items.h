// The inventory: the 44 item records the server says the player carries
// (slots 0..35, a 6 x 6 grid) and wears (36..43, 2 x 4), the client's state
// of each slot (a use waiting for the server's answer, a cooldown), the
// quantity presets every item window shares, the inventory window and the
// item drawing the other item windows reuse (items_window.cpp), and the
// clicks and moves that become MOVE_INVENTORY_ITEM and the other inventory
// requests (item_actions.cpp).
//
// The server owns the contents: the handlers only store what the messages
// say (positions of 44 and more are ignored) and, after every change, tell
// the quick-item bar, the manufacture window and the spell list, in that
// order. A pending use ends when the server updates or removes its slot
// (that plays the item's use sound) or after 2000 ms (no sound); the ages
// are kept on the main thread from cur_time, so the timer thread never
// touches the records. Main thread only.
#ifndef QV_ITEMS_ITEMS_H
#define QV_ITEMS_ITEMS_H

#include <cstdint>

// One inventory slot, 48 bytes as the quick-item bar's file stores it
// (little-endian fields, in this order; the flag words are bits 0, 1, 3, 2
// of the server's flag byte).
struct item {
	int16_t uid; // the server's unique id, -1 none
	uint16_t padding;
	int32_t image_id;
	int32_t pos;             // the server's position (the slot, in the inventory)
	int32_t quantity;        // 0: empty (the other fields are then stale)
	int32_t flag_bit0;       // stored and copied, never read
	int32_t ingredient;      // may go into the manufacture window
	int32_t usable;          // using it sends USE_INVENTORY_ITEM
	int32_t stackable;       // the slot holds a stack
	int32_t pending_action;  // USE_INVENTORY_ITEM or ITEM_ON_ITEM awaiting the server, -1 none
	int32_t pending_action_ms; // its age
	uint32_t cooldown_end;   // cur_time at which the cooldown ends, 0 none
	int32_t cooldown_length; // ms, 1 when none (a divisor, never 0)
};
static_assert(sizeof(item) == 48, "an item record is 48 bytes");

const int INVENTORY_SLOTS = 44;
const int CARRIED_SLOTS = 36;
const int WORN_SLOTS = 8;
// A use waiting longer than this is forgotten without its sound.
const int PENDING_ACTION_LIMIT_MS = 2000;
// Image ids from this one on lie beyond the 80 item sheets.
const int ITEM_IMAGE_LIMIT = 2000;
// The inventory takes every 16-bit image id the server sends (one beyond
// the sheets is drawn as nothing). A record kept in a player's file (the
// quick bar, the recipes) holds an item when its id is one of those, so
// what the inventory took is kept across a save and a load.
const int SERVER_IMAGE_ID_LIMIT = 1 << 16;
inline bool inventory_image_id(int image_id)
{
	return image_id >= 0 && image_id < SERVER_IMAGE_ID_LIMIT;
}

// Whole run: the inventory (never cleared but by HERE_YOUR_INVENTORY).
extern item item_list[INVENTORY_SLOTS];
// Per connection: item records carry a uid (10 bytes, else 8); set by every
// HERE_YOUR_INVENTORY and by the server's "Send Item UIDs " text.
extern int item_uid_enabled;

// The one-line message at the bottom of the inventory window: byte 0 the
// colour code (127 + colour, 0 no message), then the text; byte 299 always
// 0. The serial grows with every change so that the window wraps it again.
extern char inventory_text[300];
extern int inventory_text_serial;
// Empty text clears the message; otherwise colour + 127 and at most 297
// characters.
void set_inventory_text(int colour, const char *text);

// Server messages (payloads with their real length; a record's position is
// checked here).
void get_your_items(const uint8_t *payload, int length);
// One GET_NEW_INVENTORY_ITEM record of record_size (10 with uids, else 8)
// bytes.
void get_new_inventory_item(const uint8_t *record, int record_size);
void remove_item_from_inventory(int slot);
void get_items_cooldown(const uint8_t *payload, int length);

// Ends the pending use of a slot the server just answered: returns the
// sound kind asked for (USE_INVENTORY_ITEM, ITEM_ON_ITEM while another slot
// still waits for the same use-with), 0 when none.
int finish_pending_action(int slot);
// Ages every pending use by elapsed ms; past 1999 ms it is forgotten.
void update_item_action_timers(int elapsed);
// The main loop's call: ages the pending uses by the time since its last
// call (the first call only remembers now).
void age_item_actions(uint32_t now);

// The shared quantity presets: six boxes of the inventory window and a
// scratch preset (6) for the wheel on a dragged item. Saved with the
// settings.
const int QUANTITY_PRESETS = 7;
const int QUANTITY_SCRATCH = 6;
struct quantity_preset {
	int value;
	int length; // characters of text
	char text[12];
};
struct quantity_presets {
	int selected;
	quantity_preset preset[QUANTITY_PRESETS];
};
extern quantity_presets item_quantities;
// The amount drop, deposit, withdraw, pick-up and trade use: the selected
// preset's value.
extern int current_quantity;
// Preset 0..5 back to its default (1, 5, 10, 20, 50, 100); another index is
// logged and changes nothing.
void reset_quantity(int index);
// Every preset to its default and preset 0 selected.
void reset_all_quantities();

// The inventory window (items_window.cpp). Whole run: its id, -1 while not
// created.
extern int items_win;
// Options (whole run): item descriptions under the mouse; the inventory
// opens with the ground items.
extern int show_item_desc_text;
extern int item_window_on_drop;
// Window menu flags (whole run, saved with the settings).
extern int items_small_layout;
extern int allow_equipment_swap;
extern int wheel_edits_quantity;
extern int wheel_changes_drag_amount;
extern int items_autogetall;
extern int items_mix_all;
extern int item_lists_left_of_inventory;
// Drop all keeps the first row, the last row, the first column, the last
// column.
extern int dropall_keeps[4];
// The row (window-relative y) of the item's description drawn at x 260
// under the inventory window of that height: beside the help line at
// height + 10 when one is shown (help neither null nor empty), on the line
// below it when the help reaches x 260, against the window's bottom when
// no help is shown.
int item_description_y(int window_height, const char *help);

// Layout of the window (recomputed by its resize handler).
struct inventory_layout {
	int cell;
	int equip_left, equip_top, equip_cell;
	int qty_box_width;
	int load_one_line;
};
extern inventory_layout items_layout;
// Computes the layout for a width x height body on a screen_w x screen_h
// screen; the width and height may be changed to fit.
void compute_inventory_layout(int *width, int *height, int screen_w, int screen_h, int small);

// Creates the window on first use, else shows and raises it.
void display_inventory_window();
int inventory_display_handler(struct window_record *win);
int inventory_mouseover_handler(struct window_record *win, int mx, int my);
int inventory_keypress_handler(struct window_record *win, int mx, int my, uint32_t key, uint32_t unicode);
int inventory_resize_handler(struct window_record *win, int width, int height);
int inventory_show_handler(struct window_record *win);

// The preset box being typed into (-1 none).
extern int quantity_being_edited;
// The wheel on the selected preset (flags: the mouse flags of the click).
void change_quantity_by_wheel(uint32_t flags);
// The wheel on a dragged inventory or storage item with the drag-amount
// option on: the scratch preset (a copy of the selected one) changes; 1
// when taken.
int wheel_on_dragged_item(uint32_t flags);

// Shared drawing of the item windows.
// The cell index (row x columns + column) under (x, y), -1 outside; a
// border pixel belongs to the earlier cell.
int get_mouse_pos_in_grid(int x, int y, int columns, int rows, int left, int top, int width, int height);
void draw_grid_lines(int columns, int rows, int left, int top, int width, int height);
// The item's picture as a square from (x, y) to (x + size - 1, y + size -
// 1): sheet image_id / 25 + 1, cell image_id % 25 of its 5 x 5 grid.
void draw_item_image(int image_id, int x, int y, int size);
// The texture coordinates draw_item_image uses for a cell (0..24).
void item_cell_uv(int cell, float *u, float *v, float *span);
void draw_unavailable_overlay(int x, int y, int size);
// The cooldown wedge over the square (left, top)-(right, bottom) with
// fraction f of the cooldown remaining.
void draw_cooldown_overlay(float f, int left, int top, int right, int bottom);
// The wedge's border points (the fan after its centre), for f; their count.
int cooldown_fan_points(float f, float left, float top, float right, float bottom, float *xy);
// The cooldown of an item at time now, if one runs.
void draw_item_cooldown(const item &record, uint32_t now, int left, int top, int right, int bottom);
// At the mouse, the dragged inventory (from_storage 0) or storage item, a
// 33-pixel picture when small, else 51 pixels with its amount; an empty
// slot ends that drag instead.
void draw_dragged_item(int index, int from_storage, int small);
// A window's copy of inventory_text wrapped to its width in pixels:
// rewrapped when the text's serial or the width changed; the line count.
struct wrapped_inventory_text {
	char text[300];
	int serial = -1;
	int width = -1;
	int lines = 0;
};
int rewrap_inventory_text(wrapped_inventory_text *copy, int width);
// A two-line caption: 3 characters, a newline, the next 3 after spaces.
void split_button_label(const char *text, char *out, int size);

// Whole run: the texture handles of the item sheets 1..80 (slot 0 unused),
// 0 when the sheet does not exist.
extern int items_text[81];

// Actions (item_actions.cpp). Per connection, -1 none: the inventory slot
// following the mouse and its amount, the first slot chosen to use with
// another.
extern int dragged_slot;
extern int drag_amount;
extern int use_with_first_slot;
// 0 pick and drop, 1 look, 2 use, 3 use with (the numbers of action_mode).
extern int item_action_mode;
// The window's click operation (window-relative point, mouse flags); 1 when
// used.
int click_items_handler(struct window_record *win, int mx, int my, uint32_t flags);
// Moves, equips or unequips: 1 when messages were sent, 0 when the move is
// impossible (nothing sent).
int move_inventory_item(int from, int to);
// MOVE_INVENTORY_ITEM with the source slot's position and the slot.
void send_move_item(int from, int to);

#endif
