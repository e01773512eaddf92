#include "gui/tabbed_windows.h"

// Whole run.
int tab_help_win = -1;
int tab_help_collection_id = 17;
