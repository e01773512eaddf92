// Widgets: the controls inside a window, addressed by their window's id and
// their own id. Each kind of widget is added by its own add routine; these
// are the operations every kind shares. Main thread only.
#ifndef QV_GUI_WIDGETS_H
#define QV_GUI_WIDGETS_H

#include <cstdint>

struct widget_record {
	int window_id;
	uint32_t id;
	uint16_t len_x; // width and height in pixels
	uint16_t len_y;
	float size;     // text scale
	int font;       // font index of a text widget
	widget_record *next; // the next widget of the same window
};

// The widget, or null.
widget_record *widget_find(int window_id, uint32_t widget_id);
// Sets the text scale; an unknown widget is ignored.
void widget_set_size(int window_id, uint32_t widget_id, float size);
// Sets the width and height; an unknown widget is ignored.
void widget_resize(int window_id, uint32_t widget_id, int width, int height);

// Option (whole run): a single click counts where a double click is asked
// for.
extern int disable_double_click;

#endif
