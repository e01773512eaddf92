#include "items/manufacture.h"

// Whole run.
int manufacture_win = -1;

// The recipes arrive with the manufacture window.
void set_recipe_name_from_result(const char *) {}
void load_recipe_names() {}

void free_recipe_names()
{
}
