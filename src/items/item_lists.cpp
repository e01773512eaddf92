#include "items/item_lists.h"

// Option.
int min_time_between_withdraw = 100;
