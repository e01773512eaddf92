#include "gui/qvwindows.h"

#include <cstddef>

// Whole run.
window_table windows_list = {NULL, 0, 0};

namespace
{

window_record *find_window(int window_id)
{
	if (!windows_list.records || window_id < 0 || window_id >= windows_list.used_slots)
		return NULL;
	window_record *win = &windows_list.records[window_id];
	return win->slot == window_id ? win : NULL;
}

} // namespace

int get_show_window(int window_id)
{
	const window_record *win = find_window(window_id);
	return win && win->shown ? 1 : 0;
}

void destroy_window(int window_id)
{
	window_record *win = find_window(window_id);
	if (!win)
		return;
	win->shown = 0;
	win->slot = -1;
}
