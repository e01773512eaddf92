#include "items/storage.h"

// Whole run.
int storage_win = -1;

// The storage window's lists arrive with it.
void get_storage_categories(const uint8_t *, int) {}
void get_storage_items(const uint8_t *, int) {}
void get_storage_text(const char *, int) {}

// The storage window arrives with its lists; until then nothing is shown.
void hide_storage_window() {}

// Per connection.
int storage_dragged_item = -1;
// Per session: the storage view is read-only (the "#depot" view).
int storage_view_only = 0;
