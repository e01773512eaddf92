#include "gui/cursors.h"

// Whole run.
int current_cursor = -1;

// The cursor bitmap and the cursors made from it belong to the cursor
// table, which the window toolkit builds; until it exists there is no
// bitmap to read and no cursor to make.
void read_cursor_bitmap()
{
}

void make_cursors()
{
}

void set_current_cursor(int cursor_type)
{
	current_cursor = cursor_type;
}

void read_harvestable_list()
{
}

void read_entrable_list()
{
}

void free_cursors()
{
}
