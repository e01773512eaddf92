#include "items/item_lists.h"

// Option.
int min_time_between_withdraw = 100;

void save_item_lists()
{
}
