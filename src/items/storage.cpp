#include "items/storage.h"

// Whole run.
int storage_win = -1;
