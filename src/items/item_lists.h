// Item lists: named lists of items to withdraw from storage together. So
// far only the option that paces the withdraw queue. Main thread only.
#ifndef QV_ITEMS_ITEM_LISTS_H
#define QV_ITEMS_ITEM_LISTS_H

// Option (whole run): milliseconds between two withdrawals of the queue;
// the item-lists window raises a value below 50 to 50.
extern int min_time_between_withdraw;

// Shutdown: saves the item lists.
void save_item_lists();

#endif
