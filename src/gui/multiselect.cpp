// The multiselect list: pill buttons in a column, exactly one selected,
// each carrying a value; with a height limit it scrolls by a scroll bar of
// its own once the buttons pass the limit.
#include <cstdlib>
#include <cstring>

#include "base/asc.h"
#include "render/misc_gl.h"
#include "gui/input_widgets.h"
#include "gui/qvwindows.h"
#include "sound/sound.h"

namespace
{

// The default outline stands in when the widget's r is -1, the default fill when
// highlight_colour[0] is -1; g and b are not tested on their own.
const float default_outline[3] = {0.77f, 0.59f, 0.39f};
const float default_fill[3] = {0.32f, 0.23f, 0.15f};
const float fill_alpha = 0.5f;
const int bar_width = 20;
const int min_capacity = 2;
// The pill's two half circles take this much of a button's width.
const int button_ends = 22;
const float small_font_scale = 0.72727275f;

multiselect *list_of(widget_record *w)
{
	return static_cast<multiselect *>(w->kind_data);
}

// The ops test comes before any cast of kind_data: the id may belong to a widget of another kind,
// whose data is not a multiselect.
widget_record *find_list(int window_id, uint32_t list_id)
{
	widget_record *w = widget_find(window_id, list_id);
	return w && w->ops == &multiselect_ops && w->kind_data ? w : NULL;
}

// The bar's position counts buttons, not pixels. Without a bar, or with a position outside the
// array, the list starts at button 0, so callers may index with the result once they know the list
// is not empty.
int first_shown(const multiselect *ms)
{
	if (ms->bar_id < 0)
		return 0;
	int pos = vscrollbar_get_pos(ms->list_window, ms->bar_id);
	return pos > 0 && pos < ms->button_count ? pos : 0;
}

// Rows are placed relative to the first shown button, so scrolling never changes the stored y
// values.
int multiselect_draw(widget_record *w)
{
	multiselect *ms = list_of(w);
	if (!ms || ms->button_count == 0)
		return 1;
	const int first = first_shown(ms);
	const int top = ms->buttons[first].y;
	const bool own_outline = w->r != -1.0f;
	const bool own_fill = ms->highlight_colour[0] != -1.0f;
	for (int i = first; i < ms->button_count; i++) {
		const ms_button &b = ms->buttons[i];
		int offset = b.y - top;
		// Stops at the first row that doesn't fit whole, which relies on buttons being added from
		// top to bottom. With height 110 the bound is 89: the row at offset 88 is drawn, the one
		// at 110 is not.
		if (offset >= w->height - MS_BUTTON_HEIGHT)
			break;
		const bool selected = i == ms->selected_button;
		draw_rounded_button(b.text, w->scale, w->x + b.x, w->y + offset, b.width - button_ends, 1,
				    own_outline ? w->r : default_outline[0], own_outline ? w->g : default_outline[1],
				    own_outline ? w->b : default_outline[2], selected,
				    own_fill ? ms->highlight_colour[0] : default_fill[0],
				    own_fill ? ms->highlight_colour[1] : default_fill[1],
				    own_fill ? ms->highlight_colour[2] : default_fill[2], fill_alpha);
	}
	return 1;
}

// mx and my are relative to the list. The loop takes the same first button and the same bound as
// the drawing, so only rows on screen can be hit; change the two together.
int multiselect_click(widget_record *w, int mx, int my, uint32_t flags)
{
	multiselect *ms = list_of(w);
	if (!ms)
		return 0;
	if (flags & (QV_MOUSE_WHEEL_UP | QV_MOUSE_WHEEL_DOWN)) {
		if (ms->bar_id >= 0) {
			if (flags & QV_MOUSE_WHEEL_DOWN)
				vscrollbar_scroll_down(ms->list_window, ms->bar_id);
			else
				vscrollbar_scroll_up(ms->list_window, ms->bar_id);
		}
		return 0;
	}
	if (!(flags & (QV_MOUSE_LEFT | QV_MOUSE_RIGHT)) || ms->button_count == 0)
		return 0;
	const int first = first_shown(ms);
	const int top = ms->buttons[first].y;
	for (int i = first; i < ms->button_count; i++) {
		const ms_button &b = ms->buttons[i];
		int offset = b.y - top;
		if (offset >= w->height - MS_BUTTON_HEIGHT)
			break;
		// The row at offset 0 takes my 1 to 21 and the one at offset 22 takes 23 to 43, so 22
		// falls between them and selects nothing.
		if (my > offset && my <= offset + MS_BUTTON_HEIGHT && mx > b.x && mx < b.x + b.width) {
			ms->selected_button = i;
			add_sound_object(get_sound_index("Button Click"), 0, 0, 1);
			return 1;
		}
	}
	return 0;
}

int multiselect_destroy(widget_record *w)
{
	multiselect *ms = list_of(w);
	if (ms)
		free(ms->buttons);
	free(ms);
	// With kind_data cleared, find_list refuses the record, and draw and click return early.
	w->kind_data = NULL;
	return 1;
}

// Makes room for one more button. A failed realloc leaves the old array and capacity in use; a
// successful one may move the array, so no ms_button pointer may be kept across this call.
bool grow_buttons(multiselect *ms)
{
	if (ms->button_count < ms->button_capacity)
		return true;
	int capacity = ms->button_capacity * 2;
	ms_button *grown = static_cast<ms_button *>(realloc(ms->buttons, capacity * sizeof(ms_button)));
	if (!grown)
		return false;
	ms->buttons = grown;
	ms->button_capacity = capacity;
	return true;
}

// The buttons passed the height limit: the list gets its scroll bar and
// makes room for it.
void add_scroll_bar(widget_record *w, multiselect *ms)
{
	// The bar is placed from the full width, so this must come before the list is narrowed: x 10
	// and width 200 put it at 190, and the list then keeps 180.
	ms->bar_id = static_cast<int>(vscrollbar_add_with_size(
		ms->list_window, widget_id_counter++, NULL, w->x + w->width - bar_width, w->y, bar_width,
		ms->max_height, static_cast<float>(ms->max_height / MS_ROW_PITCH), w->r, w->g, w->b,
		ms->button_count));
	w->width = static_cast<uint16_t>(w->width - bar_width);
	w->height = ms->max_height;
	// Only buttons wider than the narrowed list shrink: from 200, one of 200 becomes 180 and one
	// of 150 stays.
	for (int i = 0; i < ms->button_count; i++)
		if (ms->buttons[i].width > w->width)
			ms->buttons[i].width -= bar_width;
}

} // namespace

const widget_ops multiselect_ops = {
	NULL, multiselect_draw, multiselect_click, NULL, NULL, NULL, NULL, multiselect_destroy,
};

uint32_t multiselect_add_full(int window_id, uint32_t widget_id, widget_plain_handler on_init, int x, int y,
			      int width, int max_height, float scale, float r, float g, float b, float hr, float hg,
			      float hb, int capacity)
{
	// The zeroed record makes button 0 the selected one until another is chosen, and lets the
	// values start at 0.
	multiselect *ms = static_cast<multiselect *>(calloc(1, sizeof(multiselect)));
	if (!ms)
		return 0;
	ms->button_capacity = capacity > 0 ? capacity : min_capacity;
	ms->buttons = static_cast<ms_button *>(calloc(ms->button_capacity, sizeof(ms_button)));
	ms->max_height = static_cast<uint16_t>(max_height > 0 ? max_height : 0);
	ms->bar_id = -1;
	ms->list_window = window_id;
	ms->highlight_colour[0] = hr;
	ms->highlight_colour[1] = hg;
	ms->highlight_colour[2] = hb;
	// The list starts with height 0 and grows as buttons are added.
	uint32_t id = widget_add(window_id, widget_id, on_init, x, y, width, 0, 0, scale, r, g, b, &multiselect_ops,
				 ms);
	return id;
}

uint32_t multiselect_add(int window_id, widget_plain_handler on_init, int x, int y, int width)
{
	return multiselect_add_full(window_id, widget_id_counter++, on_init, x, y, width, 0, 1.0f, -1.0f, -1.0f,
				    -1.0f, -1.0f, -1.0f, -1.0f, min_capacity);
}

int multiselect_button_add_full(int window_id, uint32_t list_id, int x, int y, int width, const char *text,
				float scale, int selected)
{
	widget_record *w = find_list(window_id, list_id);
	if (!w)
		return -1;
	multiselect *ms = list_of(w);
	// The skipped value keeps later ones in step with the caller's numbering: "A", "", "C" give
	// values 0 and 2 at indexes 0 and 1. The index returned here is the one the next button will
	// get.
	if (!text || !text[0]) {
		ms->next_value++;
		return ms->button_count;
	}
	const bool limited = ms->max_height > 0;
	// A button at y 44 makes the height 66, which puts the drawing's bound at 45, just enough to
	// show it. A limited list stops growing once its height equals the limit.
	if (y + MS_BUTTON_HEIGHT >= w->height && !(limited && w->height == ms->max_height))
		w->height = static_cast<uint16_t>(y + MS_ROW_PITCH);
	// The scale belongs to the whole list, so the last button added sets the text size of all of
	// them.
	w->scale = scale;
	if (limited && ms->content_height < y + MS_ROW_PITCH)
		ms->content_height = static_cast<uint16_t>(y + MS_ROW_PITCH);
	if (!grow_buttons(ms))
		return -1;
	const int index = ms->button_count++;
	ms_button &b = ms->buttons[index];
	safe_strncpy(b.text, text, sizeof(b.text));
	b.x = static_cast<int16_t>(x);
	b.y = static_cast<int16_t>(y);
	// Without a width of its own the button takes the list's current one, already narrowed if
	// there is a scroll bar.
	b.width = width > 0 ? width : w->width;
	b.value = ms->next_value++;
	if (selected)
		ms->selected_button = index;
	// The bar is made only once; later buttons just update its length.
	if (limited && ms->bar_id < 0 && y > ms->max_height)
		add_scroll_bar(w, ms);
	else if (ms->bar_id >= 0)
		vscrollbar_set_bar_len(ms->list_window, ms->bar_id, ms->button_count);
	return index;
}

int multiselect_button_add(int window_id, uint32_t list_id, int x, int y, const char *text, int selected)
{
	return multiselect_button_add_full(window_id, list_id, x, y, 0, text, small_font_scale, selected);
}

int multiselect_get_selected(int window_id, uint32_t list_id)
{
	widget_record *w = find_list(window_id, list_id);
	if (!w)
		return -1;
	multiselect *ms = list_of(w);
	// An empty list has selected_button 0 as well, so the upper bound is what gives -1 there.
	if (ms->selected_button < 0 || ms->selected_button >= ms->button_count)
		return -1;
	return ms->buttons[ms->selected_button].value;
}

// Compares values, not indexes, as the two differ after an empty text. The list is not scrolled to
// the button.
int multiselect_set_selected(int window_id, uint32_t list_id, int value)
{
	widget_record *w = find_list(window_id, list_id);
	if (!w)
		return -1;
	multiselect *ms = list_of(w);
	for (int i = 0; i < ms->button_count; i++) {
		if (ms->buttons[i].value == value) {
			ms->selected_button = i;
			return value;
		}
	}
	return -1;
}

int multiselect_get_height(int window_id, uint32_t list_id)
{
	widget_record *w = find_list(window_id, list_id);
	return w ? w->height : -1;
}
