#include "items/items.h"

// Whole run.
int items_win = -1;
// Options.
int show_item_desc_text = 1;
int item_window_on_drop = 1;

// Per connection.
int item_uid_enabled = 0;
char item_text[300] = "";
int item_text_count = 0;

// The inventory records arrive with the inventory window; until then these
// messages change nothing.
void get_your_items(const uint8_t *, int) {}
void get_new_inventory_item(const uint8_t *, int) {}
void remove_item_from_inventory(int) {}
void get_items_cooldown(const uint8_t *, int) {}

int items_text[81];

void update_item_action_timers(int)
{
}

// Per connection.
int item_in_hand = -1;
int use_with_slot = -1;
