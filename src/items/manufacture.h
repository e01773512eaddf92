// The manufacture window: the items being put together into new ones. Main
// thread only.
#ifndef QV_ITEMS_MANUFACTURE_H
#define QV_ITEMS_MANUFACTURE_H

#include <cstdint>

// Whole run: the manufacture window's id, -1 while not created.
extern int manufacture_win;

// Remembers the recipe that made the product (name: terminated); per
// player: the recipe names file.
void set_recipe_name_from_result(const char *name);
void load_recipe_names();

// After every inventory change: which mix and recipe items are carried.
void update_manufacture_availability();
// MANUFACTURE_THIS of the current mix, count times (255: as many as
// possible); empty_text is the inventory message when nothing is mixed.
void send_manufacture(int count, const char *empty_text);

// Shutdown: the recipe names.
void free_recipe_names();

#endif
