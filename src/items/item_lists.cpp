#include "items/item_lists.h"

// Option.
int min_time_between_withdraw = 100;

void save_item_lists()
{
}

// The item-lists window arrives with its lists; until then there is
// nothing to open.
void toggle_item_lists_window(struct window_record *) {}
