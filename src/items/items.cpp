#include "items/items.h"

// Whole run.
int items_win = -1;
// Options.
int show_item_desc_text = 1;
int item_window_on_drop = 1;

int items_text[81];

void update_item_action_timers(int)
{
}
