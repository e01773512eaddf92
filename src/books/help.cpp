#include "books/help.h"

// Whole run.
int help_win = -1;

// The tab stays empty until the window's own content exists.
void init_help_window()
{
}
