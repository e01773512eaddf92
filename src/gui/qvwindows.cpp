#include "gui/qvwindows.h"

#include <cstddef>
#include <cstdlib>

#include "base/asc.h"
#include "render/gl_init.h"

// Whole run.
window_table windows_list = {NULL, 0, 0};
// Options.
int show_help_text = 1;
int use_alpha_border = 1;
int windows_on_top = 0;
int opaque_window_backgrounds = 0;

namespace
{

window_record *find_window(int window_id)
{
	if (!windows_list.records || window_id < 0 || window_id >= windows_list.used_slots)
		return NULL;
	window_record *win = &windows_list.records[window_id];
	return win->slot == window_id ? win : NULL;
}

// A slot no window holds (a destroyed one first), or -1.
int free_slot()
{
	if (!windows_list.records) {
		windows_list.records = static_cast<window_record *>(calloc(WINDOW_TABLE_SLOTS, sizeof(window_record)));
		windows_list.slot_limit = WINDOW_TABLE_SLOTS;
	}
	for (int i = 0; i < windows_list.used_slots; i++)
		if (windows_list.records[i].slot != i)
			return i;
	if (windows_list.used_slots >= windows_list.slot_limit)
		return -1;
	return windows_list.used_slots++;
}

void place_window(window_record *win, int x, int y)
{
	const window_record *parent = find_window(win->parent);
	win->pos_x = x;
	win->pos_y = y;
	win->cur_x = parent ? parent->cur_x + x : x;
	win->cur_y = parent ? parent->cur_y + y : y;
}

void keep_on_screen(window_record *win)
{
	if (win->cur_x + win->width > window_width)
		win->cur_x = window_width - win->width;
	if (win->cur_y + win->height > window_height)
		win->cur_y = window_height - win->height;
	if (win->cur_x < 0)
		win->cur_x = 0;
	if (win->cur_y < 0)
		win->cur_y = 0;
	const window_record *parent = find_window(win->parent);
	win->pos_x = parent ? win->cur_x - parent->cur_x : win->cur_x;
	win->pos_y = parent ? win->cur_y - parent->cur_y : win->cur_y;
}

} // namespace

window_record *get_window_record(int window_id)
{
	return find_window(window_id);
}

int create_window(const char *name, int parent, int anchor, int x, int y, int width, int height, uint32_t flags)
{
	int id = free_slot();
	if (id < 0)
		return -1;
	window_record *win = &windows_list.records[id];
	*win = window_record();
	win->slot = id;
	safe_strncpy(win->name, name, sizeof(win->name));
	win->flags = flags;
	win->parent = find_window(parent) ? parent : -1;
	win->anchor = anchor;
	win->width = width;
	win->height = height;
	win->reinstate = (flags & QVW_VISIBLE_AT_START) ? 1 : 0;
	place_window(win, x, y);
	return id;
}

void show_window(int window_id)
{
	window_record *win = find_window(window_id);
	if (!win)
		return;
	win->shown = 1;
	for (int i = 0; i < windows_list.used_slots; i++) {
		window_record *child = find_window(i);
		if (child && child->parent == window_id && child->reinstate) {
			child->reinstate = 0;
			show_window(i);
		}
	}
}

void hide_window(int window_id)
{
	window_record *win = find_window(window_id);
	if (!win)
		return;
	win->shown = 0;
	for (int i = 0; i < windows_list.used_slots; i++) {
		window_record *child = find_window(i);
		if (child && child->parent == window_id && child->shown) {
			hide_window(i);
			child->reinstate = 1;
		}
	}
}

void move_window(int window_id, int parent, int anchor, int x, int y)
{
	window_record *win = find_window(window_id);
	if (!win)
		return;
	win->parent = find_window(parent) && parent != window_id ? parent : -1;
	win->anchor = anchor;
	place_window(win, x, y);
	keep_on_screen(win);
}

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

int click_in_windows(int, int, uint32_t)
{
	return -1;
}

int drag_windows(int, int, int, int)
{
	return -1;
}

int drag_in_windows(int, int, uint32_t, int, int)
{
	return -1;
}

int keypress_in_windows(int, int, uint32_t, uint32_t)
{
	return -1;
}

void end_drag_windows()
{
}

void display_windows(int)
{
}
