// The inventory window: the items the player carries and wears. Main
// thread only.
#ifndef QV_ITEMS_ITEMS_H
#define QV_ITEMS_ITEMS_H

#include <cstdint>

// Whole run: the inventory window's id, -1 while not created.
extern int items_win;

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
// Per connection: the inventory slot picked up for moving (0..43) and the
// slot chosen to use with something, -1 for none.
extern int item_in_hand;
extern int use_with_slot;
// Whole run: the texture handles of the item icon sheets 1..80 (slot 0
// unused), 0 when the sheet does not exist.
extern int items_text[81];

#endif
