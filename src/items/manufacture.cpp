#include "items/manufacture.h"

// Whole run.
int manufacture_win = -1;

void free_recipe_names()
{
}
