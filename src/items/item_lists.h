// Item lists: named lists of items to withdraw from storage together. So
// far only the option that paces the withdraw queue. Main thread only.
#ifndef QV_ITEMS_ITEM_LISTS_H
#define QV_ITEMS_ITEM_LISTS_H

// Option (whole run): milliseconds between two withdrawals of the queue;
// the item-lists window raises a value below 50 to 50.
extern int min_time_between_withdraw;

// Opens or closes the item-lists window beside the parent window.
void toggle_item_lists_window(struct window_record *parent);

// Shutdown: saves the item lists.
void save_item_lists();

#endif
