// The storage window: the items the player keeps in storage. Main
// thread only.
#ifndef QV_ITEMS_STORAGE_H
#define QV_ITEMS_STORAGE_H

// Whole run: the storage window's id, -1 while not created.
extern int storage_win;

// Hides the storage window when it is open (map change).
void hide_storage_window();

#endif
