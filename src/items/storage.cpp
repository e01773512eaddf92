#include "items/storage.h"

// Whole run.
int storage_win = -1;

// The storage window is opened by the server's storage messages; until it
// exists there is nothing to hide.
void hide_storage_window()
{
}
