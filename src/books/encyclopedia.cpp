#include "books/encyclopedia.h"

// Whole run.
int encyclopedia_win = -1;

// The tab stays empty until the window's own content exists.
void init_encyclopedia_window()
{
}
