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

// The enter and harvest lists are read with the cursors' data; before they
// are read no object is entrable or harvestable.
int is_entrable(const char *mesh_name)
{
	(void)mesh_name;
	return 0;
}

int is_harvestable(const char *mesh_name)
{
	(void)mesh_name;
	return 0;
}
