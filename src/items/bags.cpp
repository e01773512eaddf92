#include "items/bags.h"

// Whole run.
int bag_win = -1;

// Bags are listed by the server once their messages are handled; until then
// the list is empty and there is nothing to forget.
void reset_bags_list()
{
}
