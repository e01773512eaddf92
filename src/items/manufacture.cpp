#include "items/manufacture.h"

#include "items/items.h"

// Whole run.
int manufacture_win = -1;

// The recipes arrive with the manufacture window.
void set_recipe_name_from_result(const char *) {}
void load_recipe_names() {}

void free_recipe_names()
{
}

// The mix and the recipes arrive with the manufacture window; until then
// no item is in a mix and there is nothing to send.
void update_manufacture_availability() {}

void send_manufacture(int, const char *empty_text)
{
	set_inventory_text(7, empty_text);
}
