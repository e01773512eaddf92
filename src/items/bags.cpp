#include "items/bags.h"

// Whole run.
int bag_win = -1;
