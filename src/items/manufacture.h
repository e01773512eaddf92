// The manufacture window: the items being put together into new ones. Main
// thread only.
#ifndef QV_ITEMS_MANUFACTURE_H
#define QV_ITEMS_MANUFACTURE_H

// Whole run: the manufacture window's id, -1 while not created.
extern int manufacture_win;

// Shutdown: the recipe names.
void free_recipe_names();

#endif
