// The storage window: the items the player keeps in storage. Main
// thread only.
#ifndef QV_ITEMS_STORAGE_H
#define QV_ITEMS_STORAGE_H

#include <cstdint>

// Whole run: the storage window's id, -1 while not created.
extern int storage_win;
// Per connection: the storage item being dragged or chosen for taking
// out, -1 none.
extern int storage_dragged_item;
// Per connection: the storage was opened for viewing only; nothing is
// stored or taken out.
extern int storage_view_only;

// Server messages of the storage (payloads with their real length; the
// text terminated).
void get_storage_categories(const uint8_t *payload, int length);
void get_storage_items(const uint8_t *payload, int length);
void get_storage_text(const char *text, int length);

// Hides the storage window when it is open (map change).
void hide_storage_window();

#endif
