#include "hud/quickbar.h"

#include "gui/qvwindows.h"

// Whole run.
int quickbar_win = -1;
int quickitems_size = 6;
int quickbar_orientation = 1;
int quickbar_offset_right = 34;
int quickbar_top = 64;
int quickbar_draggable = 0;
// Per frame.
int quickbar_dragged_slot = -1;

void draw_dragged_quickbar_item(int slot)
{
	(void)slot;
}

void resize_quickbar_window()
{
	window_record *win = get_window_record(quickbar_win);
	if (!win)
		return;
	win->width = QUICKBAR_SLOT_SIZE;
	win->height = QUICKBAR_SLOT_SIZE * quickitems_size;
}

// The quick-item bar's file arrives with the bar.
void load_quickbar() {}
