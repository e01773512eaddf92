// The inventory window: the items the player carries and wears. Main
// thread only.
#ifndef QV_ITEMS_ITEMS_H
#define QV_ITEMS_ITEMS_H

// Whole run: the inventory window's id, -1 while not created.
extern int items_win;

// Options (whole run): item descriptions under the mouse; the ground items
// window opens when an item is dropped.
extern int show_item_desc_text;
extern int item_window_on_drop;

// Ticks the items' action timers by `interval` ms; the 20 ms timer's
// thread.
void update_item_action_timers(int interval);
// Whole run: the texture handles of the item icon sheets 1..80 (slot 0
// unused), 0 when the sheet does not exist.
extern int items_text[81];

#endif
