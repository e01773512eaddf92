/*
 * Builds widget records, keeps them in their window's linked list and carries events to them. A
 * new widget is filled in and initialised before it is linked; from then on the setters, getters,
 * moves and destruction reach it through widget_find. The dispatchers take a record instead, found
 * by the window code as it walks the list, and pass the event through combine to the kind's
 * operation and the widget's own handler. Destroying a widget or moving it to another window also
 * updates its context menu attachment, and destruction ends a drag that holds it.
 */
#include "gui/widgets.h"

#include <cstddef>
#include <cstdlib>

#include "gui/context_menu.h"
#include "gui/qvwindows.h"
#include "gui/text_field.h"
#include "platform/clock.h"
#include "sound/sound.h"

// Whole run.
uint32_t widget_id_counter = WIDGET_FIRST_AUTO_ID;
// Option.
int disable_double_click = 0;

namespace
{

const uint32_t double_click_ms = 500;

// The dispatch rule: the kind first (-1 swallows), then the handler ORed.
template <typename... Args>
int combine(int (*kind_op)(widget_record *, Args...), int (*handler)(widget_record *, Args...), widget_record *w,
	    Args... args)
{
	// handler was read from the widget before this call, so one installed by the kind's operation
	// first counts at the next event. An operation that frees w must return -1, because the
	// handler call below reads w->handler_arg.
	int result = kind_op ? kind_op(w, args...) : 0;
	if (result != -1 && handler)
		result |= call_widget_handler(handler, w, args...);
	// Kind 1 and handler 2 give 3. A handler's -1 makes the whole result negative whatever the
	// kind returned, and the callers then report 0.
	return result;
}

void append_to_window(window_record *win, widget_record *w)
{
	// tail points at the link to fill, not at a widget, so an empty list needs no case of its own.
	widget_record **tail = &win->widgets;
	while (*tail)
		tail = &(*tail)->next;
	*tail = w;
	w->next = NULL;
}

bool unlink_from_window(window_record *win, widget_record *w)
{
	// link is the pointer that leads to the current widget, so removing the head works like
	// removing one from the middle.
	for (widget_record **link = &win->widgets; *link; link = &(*link)->next)
		if (*link == w) {
			*link = w->next;
			w->next = NULL;
			return true;
		}
	return false;
}

// The member pointer picks the field to store into. Handler is deduced from both the slot and h,
// so a handler of the wrong signature does not compile.
template <typename Handler> int set_handler(int window_id, uint32_t widget_id, Handler widget_record::*slot, Handler h)
{
	widget_record *w = widget_find(window_id, widget_id);
	if (!w)
		return 0;
	w->*slot = h;
	return 1;
}

uint16_t to_u16(int value)
{
	// Keeps the value modulo 65536: 70000 becomes 4464 and -1 becomes 65535.
	return static_cast<uint16_t>(value);
}

} // namespace

uint32_t widget_add_with_arg(int window_id, uint32_t widget_id, widget_plain_handler on_init, int x, int y,
			     int width, int height, uint32_t flags, float scale, float r, float g, float b,
			     const widget_ops *ops, void *kind_data, void *handler_arg)
{
	window_record *win = get_window_record(window_id);
	// Zeroed memory leaves every handler not set below, and next, null. The record is released
	// with free, so it must come from the C allocator.
	widget_record *w = static_cast<widget_record *>(calloc(1, sizeof(widget_record)));
	w->x = to_u16(x);
	w->y = to_u16(y);
	w->width = to_u16(width);
	w->height = to_u16(height);
	w->id = widget_id;
	w->owner_window = window_id;
	w->widget_flags = flags;
	w->scale = scale;
	w->r = r;
	w->g = g;
	w->b = b;
	w->ops = ops;
	w->kind_data = kind_data;
	w->on_init = on_init;
	w->handler_arg = handler_arg;
	// The kind is initialised first so that on_init sees a finished widget. Neither can reach it
	// through widget_find yet, as it is linked only at the end.
	if (ops && ops->init)
		ops->init(w);
	if (on_init)
		call_widget_handler(on_init, w);
	if (!win) {
		// Nothing holds a widget of a window that does not exist.
		if (ops && ops->destroy)
			ops->destroy(w);
		free(w);
		// The id comes back on this path too, so the return value does not tell whether a widget
		// was kept.
		return widget_id;
	}
	append_to_window(win, w);
	return widget_id;
}

uint32_t widget_add(int window_id, uint32_t widget_id, widget_plain_handler on_init, int x, int y, int width,
		    int height, uint32_t flags, float scale, float r, float g, float b, const widget_ops *ops,
		    void *kind_data)
{
	return widget_add_with_arg(window_id, widget_id, on_init, x, y, width, height, flags, scale, r, g, b, ops,
				   kind_data, NULL);
}

widget_record *widget_find(int window_id, uint32_t widget_id)
{
	window_record *win = get_window_record(window_id);
	if (!win)
		return NULL;
	for (widget_record *w = win->widgets; w; w = w->next)
		if (w->id == widget_id)
			return w;
	return NULL;
}

int widget_set_draw_handler(int window_id, uint32_t widget_id, widget_plain_handler handler)
{
	return set_handler(window_id, widget_id, &widget_record::on_draw, handler);
}

int widget_set_click_handler(int window_id, uint32_t widget_id, widget_click_handler handler)
{
	return set_handler(window_id, widget_id, &widget_record::on_click, handler);
}

int widget_set_drag_handler(int window_id, uint32_t widget_id, widget_drag_handler handler)
{
	return set_handler(window_id, widget_id, &widget_record::on_drag, handler);
}

int widget_set_mouseover_handler(int window_id, uint32_t widget_id, widget_mouseover_handler handler)
{
	return set_handler(window_id, widget_id, &widget_record::on_mouseover, handler);
}

int widget_set_key_handler(int window_id, uint32_t widget_id, widget_key_handler handler)
{
	return set_handler(window_id, widget_id, &widget_record::on_keypress, handler);
}

int widget_set_destroy_handler(int window_id, uint32_t widget_id, widget_plain_handler handler)
{
	return set_handler(window_id, widget_id, &widget_record::on_destroy, handler);
}

int widget_move(int window_id, uint32_t widget_id, int x, int y)
{
	widget_record *w = widget_find(window_id, widget_id);
	if (!w)
		return 0;
	w->x = to_u16(x);
	w->y = to_u16(y);
	return 1;
}

int widget_move_rel(int window_id, uint32_t widget_id, int dx, int dy)
{
	widget_record *w = widget_find(window_id, widget_id);
	if (!w)
		return 0;
	// The sum is made in int and then cut to 16 bits: x 10 moved by -15 is stored as 65531.
	w->x = to_u16(w->x + dx);
	w->y = to_u16(w->y + dy);
	return 1;
}

int widget_resize(int window_id, uint32_t widget_id, int width, int height)
{
	widget_record *w = widget_find(window_id, widget_id);
	if (!w)
		return 0;
	w->width = to_u16(width);
	w->height = to_u16(height);
	// The new size is already in the record when the kind's operation runs. A result of 0 can mean
	// an unknown widget or a resize nobody took.
	int result = combine(w->ops ? w->ops->resize : NULL, w->on_resize, w, width, height);
	return result < 0 ? 0 : result;
}

int widget_set_flags(int window_id, uint32_t widget_id, uint32_t flags)
{
	widget_record *w = widget_find(window_id, widget_id);
	if (!w)
		return 0;
	w->widget_flags = flags;
	return 1;
}

int widget_unset_flags(int window_id, uint32_t widget_id, uint32_t bits)
{
	widget_record *w = widget_find(window_id, widget_id);
	if (!w)
		return 0;
	w->widget_flags &= ~bits;
	return 1;
}

int widget_set_size(int window_id, uint32_t widget_id, float scale)
{
	widget_record *w = widget_find(window_id, widget_id);
	if (!w)
		return 0;
	w->scale = scale;
	return 1;
}

int widget_set_color(int window_id, uint32_t widget_id, float r, float g, float b)
{
	widget_record *w = widget_find(window_id, widget_id);
	if (!w)
		return 0;
	w->r = r;
	w->g = g;
	w->b = b;
	return 1;
}

int widget_set_type(int window_id, uint32_t widget_id, const widget_ops *ops)
{
	widget_record *w = widget_find(window_id, widget_id);
	if (!w)
		return 0;
	// Only the table changes: kind_data stays and the new kind's init is not run, so the data must
	// already suit the new table, whose destroy will receive it.
	w->ops = ops;
	return 1;
}

int widget_set_arg(int window_id, uint32_t widget_id, void *arg)
{
	widget_record *w = widget_find(window_id, widget_id);
	if (!w)
		return 0;
	// One argument serves all the widget's handlers. Setting it makes each of them be called with
	// one more parameter, so they must be written for that; null brings back the plain call.
	w->handler_arg = arg;
	return 1;
}

int widget_get_width(int window_id, uint32_t widget_id)
{
	const widget_record *w = widget_find(window_id, widget_id);
	return w ? w->width : -1;
}

int widget_get_height(int window_id, uint32_t widget_id)
{
	const widget_record *w = widget_find(window_id, widget_id);
	return w ? w->height : -1;
}

int widget_destroy(int window_id, uint32_t widget_id)
{
	widget_record *w = widget_find(window_id, widget_id);
	if (!w)
		return 0;
	// Unlinked first, so that the destroy handlers below cannot find the dying widget in the list
	// or destroy it a second time.
	unlink_from_window(get_window_record(window_id), w);
	forget_dragged_widget(w);
	cm_detach_widget(window_id, static_cast<int>(widget_id));
	// Runs before the kind's destroy, while the kind's data is still there to read.
	if (w->on_destroy)
		call_widget_handler(w->on_destroy, w);
	if (w->ops && w->ops->destroy)
		w->ops->destroy(w);
	free(w);
	return 1;
}

uint32_t widget_move_to_window(int window_id, uint32_t widget_id, int new_window_id)
{
	window_record *from = get_window_record(window_id);
	window_record *to = get_window_record(new_window_id);
	if (!from || !to || window_id == new_window_id)
		return 0;
	widget_record *w = widget_find(window_id, widget_id);
	if (!w)
		return 0;
	unlink_from_window(from, w);
	uint32_t largest = 0;
	for (const widget_record *other = to->widgets; other; other = other->next)
		if (other->id > largest)
			largest = other->id;
	uint32_t old_id = w->id;
	// With ids 3 and 7 in the target the widget becomes 8, in an empty window 1, and above 65535
	// it becomes 65536. If the largest is 65536 or more it keeps its id.
	if (largest <= WIDGET_FIRST_AUTO_ID)
		w->id = largest + 1;
	w->owner_window = new_window_id;
	append_to_window(to, w);
	// The menu is attached under the old window and id, which is why old_id was saved. Only a
	// widget that had a menu gets textedit_menu_id under its new pair.
	if (cm_detach_widget(window_id, static_cast<int>(old_id)))
		cm_attach_widget(textedit_menu_id, new_window_id, static_cast<int>(w->id));
	return w->id;
}

int widget_dispatch_click(widget_record *w, int mx, int my, uint32_t flags)
{
	// A button's handler may destroy its window, and the widget with it.
	const bool is_button = w->ops == &button_ops;
	int result = combine(w->ops ? w->ops->click : NULL, w->on_click, w, mx, my, flags);
	// The sound also plays when the result is 0, as for a button without a handler; only a
	// negative result silences it.
	if (is_button && result >= 0)
		add_sound_object(get_sound_index("Button Click"), 0, 0, 1);
	return result < 0 ? 0 : result;
}

int widget_dispatch_drag(widget_record *w, int mx, int my, uint32_t flags, int dx, int dy)
{
	int result = combine(w->ops ? w->ops->drag : NULL, w->on_drag, w, mx, my, flags, dx, dy);
	return result < 0 ? 0 : result;
}

int widget_dispatch_mouseover(widget_record *w, int mx, int my)
{
	int result = combine(w->ops ? w->ops->mouseover : NULL, w->on_mouseover, w, mx, my);
	return result < 0 ? 0 : result;
}

int widget_dispatch_key(widget_record *w, int mx, int my, uint32_t key, uint32_t unicode)
{
	int result = combine(w->ops ? w->ops->keypress : NULL, w->on_keypress, w, mx, my, key, unicode);
	return result < 0 ? 0 : result;
}

int is_double_click(uint32_t *last)
{
	uint32_t now = qv_get_ticks();
	// The unsigned difference stays right when the tick counter wraps: from 4294967196 to 200 is
	// 300 ms. As *last moves on with each call, clicks at 1000, 1300 and 1600 make the second and
	// the third both count as double.
	int result = disable_double_click || now - *last < double_click_ms ? 1 : 0;
	*last = now;
	return result;
}
