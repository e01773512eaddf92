// The inventory window: the items the player carries and wears. Main
// thread only.
#ifndef QV_ITEMS_ITEMS_H
#define QV_ITEMS_ITEMS_H

#include <cstdint>

// Whole run: the inventory window's id, -1 while not created.
extern int items_win;
// Per connection: the inventory record being dragged and the one chosen
// to use with something (-1 none).
extern int item_in_hand;
extern int use_with_slot;
// At the mouse: the dragged inventory (from_storage 0) or storage item, a
// 33-pixel picture when small, else 51 pixels with its quantity; an empty
// slot ends that drag (and a quick-item drag) instead. No records are
// kept yet, so every slot is empty.
void draw_dragged_item(int index, int from_storage, int small);

// Options (whole run): item descriptions under the mouse; the ground items
// window opens when an item is dropped.
extern int show_item_desc_text;
extern int item_window_on_drop;

// Per connection: the server sends item uids (set by the first inventory),
// which makes an item record 10 bytes instead of 8.
extern int item_uid_enabled;
// The last item text (terminated) and how many texts came since the last
// inventory.
extern char item_text[300];
extern int item_text_count;

// Server messages of the inventory: the whole list, one new item (a record
// of record_size bytes), a removed slot, the cooldowns; payloads come with
// their real length and slots are checked here.
void get_your_items(const uint8_t *payload, int length);
void get_new_inventory_item(const uint8_t *record, int record_size);
void remove_item_from_inventory(int slot);
void get_items_cooldown(const uint8_t *payload, int length);

// Ticks the items' action timers by `interval` ms; the 20 ms timer's
// thread.
void update_item_action_timers(int interval);
// One inventory record, 48 bytes as the quick-item bar's file stores it
// (little-endian fields, in this order).
struct item {
	uint16_t uid;       // unique id, 0xFFFF none
	uint16_t padding;
	int32_t image_id;
	int32_t pos;        // the server position of the record
	int32_t quantity;   // 0: empty (the quick-item bar: -1 empty slot)
	int32_t flag_bit0;  // bits 0 and 1 of the server's item flags
	int32_t flag_bit1;
	int32_t usable;     // bit 3: using it sends USE_INVENTORY_ITEM
	int32_t stackable;  // bit 2
	int32_t pending_action; // client message awaiting the server, -1 none
	int32_t action_tick;
	uint32_t cooldown_end;    // millisecond tick
	uint32_t cooldown_length; // milliseconds
};
static_assert(sizeof(item) == 48, "an item record is 48 bytes");
const int ITEM_LIST_SIZE = 44;       // 0..35 carried, 36..43 worn
const int ITEM_CARRIED_SLOTS = 36;
// Per connection: the inventory records.
extern item item_list[ITEM_LIST_SIZE];
// Per connection: the dragged record's quantity (item_in_hand above); the
// item action mode (0 walk or pick, 1 look, 2 use, 3 use with).
extern int item_dragged_quantity;
extern int item_action_mode;
// Moves, equips or unequips record `from` to slot `to`: MOVE_INVENTORY_ITEM
// with the record's server position and the slot.
void move_inventory_item(int from, int to);
// The item's picture as a size x size square at (x, y): sheet image_id / 25
// + 1, cell image_id % 25 of its 5 x 5 grid; nothing for an id beyond the
// sheets.
void draw_item_image(int image_id, int x, int y, int size);

// Whole run: the texture handles of the item icon sheets 1..80 (slot 0
// unused), 0 when the sheet does not exist.
extern int items_text[81];

#endif
