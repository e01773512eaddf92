#include "gui/widgets.h"

#include <cstddef>

// Whole run: every widget of every window; the add routines of the widget
// kinds link theirs in.
static widget_record *widget_list = NULL;
// Option (whole run).
int disable_double_click = 0;

widget_record *widget_find(int window_id, uint32_t widget_id)
{
	for (widget_record *w = widget_list; w; w = w->next)
		if (w->window_id == window_id && w->id == widget_id)
			return w;
	return NULL;
}

void widget_set_size(int window_id, uint32_t widget_id, float size)
{
	widget_record *w = widget_find(window_id, widget_id);
	if (w)
		w->size = size;
}

void widget_resize(int window_id, uint32_t widget_id, int width, int height)
{
	widget_record *w = widget_find(window_id, widget_id);
	if (!w)
		return;
	w->len_x = static_cast<uint16_t>(width < 0 ? 0 : width);
	w->len_y = static_cast<uint16_t>(height < 0 ? 0 : height);
}
