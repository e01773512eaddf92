#include "hud/quickbar.h"

#include "gui/qvwindows.h"

// Whole run.
int quickbar_win = -1;
int quickitems_size = 6;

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
