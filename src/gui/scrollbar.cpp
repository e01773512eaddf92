// The vertical scroll bar: an arrow at each end and a thumb whose length
// shows the visible share. It only keeps numbers in its owner's units.
#include <cstddef>
#include <cstdlib>

#include <GL/gl.h>

#include "render/misc_gl.h"
#include "gui/qvwindows.h"
#include "gui/widgets.h"

namespace
{

// The arrows take this much of each end; the track is what is left.
const int arrow_room = 15;
// Twice arrow_room: the track is the widget's height less the room of both arrows.
const int track_margin = 30;
const int thumb_inset = 7;

// The visible length is not stored here but in the widget record's scale, see visible_of.
// Positions run from 0 to total less the visible length.
struct vscrollbar {
	int position;
	int step;
	int total; // never below the visible length
};

// Whole run: how far from the thumb's centre the mouse grabbed it; used
// by the drags that follow, of any bar.
int scroll_drag_offset = 0;

// The cast is unchecked, so w must be a scroll bar. The handlers are reached through
// vscrollbar_ops, and the public functions go through find_bar first.
vscrollbar *bar_of(widget_record *w)
{
	return static_cast<vscrollbar *>(w->kind_data);
}

int visible_of(const widget_record *w)
{
	return static_cast<int>(w->scale);
}

// The upper limit is applied first and the lower one last, so 0 wins if both apply. With total 100
// and 30 visible, 90 becomes 70 and -5 becomes 0.
int clamped(const widget_record *w, const vscrollbar *bar, int pos)
{
	if (pos + visible_of(w) > bar->total)
		pos = bar->total - visible_of(w);
	return pos < 0 ? 0 : pos;
}

// The address of the ops table serves as the type tag: an id that belongs to another kind of
// widget gives NULL, just like an unknown id.
widget_record *find_bar(int window_id, uint32_t widget_id)
{
	widget_record *w = widget_find(window_id, widget_id);
	return w && w->ops == &vscrollbar_ops ? w : NULL;
}

int vscrollbar_draw(widget_record *w)
{
	const vscrollbar *bar = bar_of(w);
	const int visible = visible_of(w);
	const int ax = w->x + gx_adjust + w->width / 2;
	const int y = w->y + gy_adjust;
	const int h = w->height;
	glDisable(GL_TEXTURE_2D);
	if (w->r != -1.0f)
		glColor3f(w->r, w->g, w->b);
	glBegin(GL_LINE_LOOP);
	glVertex2i(w->x, w->y);
	glVertex2i(w->x + w->width, w->y);
	glVertex2i(w->x + w->width, w->y + h);
	glVertex2i(w->x, w->y + h);
	glEnd();
	glBegin(GL_TRIANGLES);
	glVertex2i(ax + 4, y + 10);
	glVertex2i(ax, y + 5);
	glVertex2i(ax - 4, y + 10);
	glVertex2i(ax + 4, y + h - 10);
	glVertex2i(ax, y + h - 5);
	glVertex2i(ax - 4, y + h - 10);
	glEnd();

	const int track = h - track_margin;
	// Position and length use the same scale, track over total. At height 130 the track is 100;
	// with total 200, position 50 and 100 visible, the thumb starts 25 down the track and is 50
	// long.
	const int top = bar->total > 0 ? bar->position * track / bar->total : 0;
	int length = track;
	if (bar->total > visible) {
		length = static_cast<int>(static_cast<float>(track) * visible / bar->total);
	} else if (w->r != -1.0f) {
		// With nothing to scroll, the thumb fills the track and is dimmed to a third of the
		// colour. A red of -1 means no colour of its own, so the current one stays.
		glColor3f(w->r / 3, w->g / 3, w->b / 3);
	}
	const int x1 = w->x + thumb_inset + gx_adjust;
	const int x2 = w->x + w->width - thumb_inset + gx_adjust;
	const int y1 = y + arrow_room + top;
	glBegin(GL_QUADS);
	glVertex2i(x1, y1);
	glVertex2i(x2, y1);
	glVertex2i(x2, y1 + length);
	glVertex2i(x1, y1 + length);
	glEnd();
	glEnable(GL_TEXTURE_2D);
	return 1;
}

int vscrollbar_click(widget_record *w, int mx, int my, uint32_t flags)
{
	(void)mx;
	vscrollbar *bar = bar_of(w);
	const int visible = visible_of(w);
	int pos = bar->position;
	if ((flags & QV_MOUSE_WHEEL_UP) || my < arrow_room) {
		pos -= bar->step;
	} else if (!(flags & QV_MOUSE_WHEEL_DOWN) && my < w->height - 14) {
		// Nothing to page or grab when everything is visible.
		if (bar->total <= visible)
			return 1;
		const int track = w->height - track_margin;
		// The same thumb geometry as in the draw, but relative to the widget's top, as my is. A
		// press above or below the thumb pages by the visible length less one step, which keeps a
		// step of the old content in view: at position 50 with 30 visible and step 5, it goes to
		// 25 or 75. A press on the thumb leaves the position alone and only records the grab
		// offset.
		int thumb_top = bar->position * track / bar->total + arrow_room;
		int thumb_bottom = visible * track / bar->total + thumb_top;
		if (my < thumb_top)
			pos = bar->position - visible + bar->step;
		else if (my > thumb_bottom)
			pos = bar->position + visible - bar->step;
		else
			scroll_drag_offset = (thumb_top + thumb_bottom) / 2 - my;
	} else {
		pos += bar->step;
	}
	// Paging and stepping may overshoot either end; this is where the range is restored.
	bar->position = clamped(w, bar, pos);
	return 1;
}

int vscrollbar_drag(widget_record *w, int mx, int my, uint32_t flags, int dx, int dy)
{
	(void)mx;
	(void)flags;
	(void)dx;
	(void)dy;
	vscrollbar *bar = bar_of(w);
	const int track = w->height - track_margin;
	// Track is the divisor below, and a bar no taller than its two arrows has none.
	if (track <= 0)
		return 1;
	// The inverse of the drawing: the mouse plus the grab offset gives the thumb's centre, which
	// is scaled to units, then half the visible length is taken off to get the top. With track
	// 100, total 200, 100 visible, offset 0 and my 65: 200 * 50 / 100 - 50 = 50.
	int pos = static_cast<int>(bar->total * (my + scroll_drag_offset - arrow_room) / track - w->scale / 2);
	bar->position = clamped(w, bar, pos);
	// The window's own bar moves with its body at once, as the next draw
	// would place it, so that the next drag event still hits it.
	const window_record *win = get_window_record(w->owner_window);
	if (win && (win->window_flags & QVW_SCROLLBAR) && static_cast<uint32_t>(win->scroll_bar_id) == w->id) {
		int top = (win->window_flags & QVW_HAS_CLOSE) ? WINDOW_CORNER_SIZE : 0;
		w->x = static_cast<uint16_t>(win->width - WINDOW_CORNER_SIZE);
		w->y = static_cast<uint16_t>(top + win->scroll_top + bar->position);
	}
	return 1;
}

int vscrollbar_destroy(widget_record *w)
{
	free(w->kind_data);
	// Cleared so that the record does not keep a pointer to freed memory.
	w->kind_data = NULL;
	return 1;
}

} // namespace

const widget_ops vscrollbar_ops = {NULL, vscrollbar_draw, vscrollbar_click, vscrollbar_drag, NULL, NULL, NULL,
				   vscrollbar_destroy};

uint32_t vscrollbar_add_full(int window_id, uint32_t widget_id, widget_plain_handler on_init, int x, int y,
			     int width, int height, uint32_t flags, float visible, float r, float g, float b, int pos,
			     int step, int total)
{
	vscrollbar *bar = static_cast<vscrollbar *>(calloc(1, sizeof(vscrollbar)));
	const int shown = static_cast<int>(visible);
	bar->step = step;
	// Raises total to the visible length if needed, which upholds the rule on the field. The
	// position is worked out after it because it is limited by the final total: 200 visible and
	// total 120 give total 200.
	bar->total = total > shown ? total : shown;
	bar->position = pos + shown > bar->total ? bar->total - shown : pos;
	return widget_add(window_id, widget_id, on_init, x, y, width, height, flags, visible, r, g, b, &vscrollbar_ops,
			  bar);
}

uint32_t vscrollbar_add(int window_id, widget_plain_handler on_init, int x, int y, int width, int height)
{
	// Total equals the visible height, so the bar has nothing to scroll until
	// vscrollbar_set_bar_len gives it a longer total. The -1 colours leave the current colour in
	// use.
	return vscrollbar_add_full(window_id, widget_id_counter++, on_init, x, y, width, height, 0,
				   static_cast<float>(height), -1.0f, -1.0f, -1.0f, 0, 1, height);
}

uint32_t vscrollbar_add_with_size(int window_id, uint32_t widget_id, widget_plain_handler on_init, int x, int y,
				  int width, int height, float visible, float r, float g, float b, int total)
{
	return vscrollbar_add_full(window_id, widget_id, on_init, x, y, width, height, 0, visible, r, g, b, 0, 1, total);
}

// Gives -1 if there is no such bar, which cannot be mistaken for the top position 0.
int vscrollbar_get_pos(int window_id, uint32_t widget_id)
{
	widget_record *w = find_bar(window_id, widget_id);
	return w ? bar_of(w)->position : -1;
}

// Returns 1 whenever the bar exists, even if pos had to be limited.
int vscrollbar_set_pos(int window_id, uint32_t widget_id, int pos)
{
	widget_record *w = find_bar(window_id, widget_id);
	if (!w)
		return 0;
	bar_of(w)->position = clamped(w, bar_of(w), pos);
	return 1;
}

// Goes through vscrollbar_set_pos, so a step beyond the top stops at 0.
int vscrollbar_scroll_up(int window_id, uint32_t widget_id)
{
	widget_record *w = find_bar(window_id, widget_id);
	return w ? vscrollbar_set_pos(window_id, widget_id, bar_of(w)->position - bar_of(w)->step) : 0;
}

int vscrollbar_scroll_down(int window_id, uint32_t widget_id)
{
	widget_record *w = find_bar(window_id, widget_id);
	return w ? vscrollbar_set_pos(window_id, widget_id, bar_of(w)->position + bar_of(w)->step) : 0;
}

// The step also sets how much paging overlaps, not just the arrows and the wheel. The position is
// untouched.
int vscrollbar_set_pos_inc(int window_id, uint32_t widget_id, int step)
{
	widget_record *w = find_bar(window_id, widget_id);
	if (!w)
		return 0;
	bar_of(w)->step = step;
	return 1;
}

// A shorter total pulls the position back to the new end: with 30 visible and position 70, going
// from 100 to 60 moves it to 30. As total is never below visible, the result cannot go negative
// here.
int vscrollbar_set_bar_len(int window_id, uint32_t widget_id, int length)
{
	widget_record *w = find_bar(window_id, widget_id);
	if (!w)
		return 0;
	vscrollbar *bar = bar_of(w);
	const int visible = visible_of(w);
	bar->total = length > visible ? length : visible;
	if (bar->position + visible > bar->total)
		bar->position = bar->total - visible;
	return 1;
}
