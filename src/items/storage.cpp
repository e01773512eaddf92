#include "items/storage.h"

// Whole run.
int storage_win = -1;
// Per connection.
int storage_item_dragged = -1;

// The storage window's lists arrive with it.
void get_storage_categories(const uint8_t *, int) {}
void get_storage_items(const uint8_t *, int) {}
void get_storage_text(const char *, int) {}

// The storage window arrives with its lists; until then nothing is shown.
void hide_storage_window() {}

// Per connection.
int storage_item_selected = -1;
