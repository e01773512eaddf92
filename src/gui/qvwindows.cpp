/*
 * Creates, places, stacks, shows and destroys the windows held in one fixed table, where a
 * window's id is its slot number. The public functions resolve an id through one checked lookup,
 * and the record they get stays at the same address because the table is never reallocated.
 * Creation claims a slot, resets the record, places it through init_window and move_window, and
 * then gives it a stacking order. Moving, raising, showing and hiding carry on to child windows by
 * scanning the table for records that name the window as parent. Handlers stored in the record are
 * called along the way, at fixed points relative to the state changes.
 */
#include "gui/qvwindows.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>

#include <GL/gl.h>

#include "base/asc.h"
#include "base/qvloggingwrapper.h"
#include "text/translate.h"
#include "gui/context_menu.h"
#include "gui/themes.h"
#include "gui/widgets.h"
#include "render/gl_init.h"

// Whole run.
window_table windows_list = {NULL, 0, 0, 0};
// Options.
int show_help_text = 1;
int use_alpha_border = 1;
int windows_on_top = 0;
int opaque_window_backgrounds = 0;

namespace
{

// The two line constants below count from 0 in this text, so reordering its lines means changing
// them as well.
const char default_title_menu[] = "Hide Windows\nOpaque Background\nWindows On Top\n";
// Lines of the title menu.
const size_t title_menu_opaque_line = 1;
const size_t title_menu_on_top_line = 2;
// How much of a titled window stays on screen at least.
const int keep_on_screen = 50;

window_record *find_window(int window_id)
{
	if (!windows_list.records || window_id < 0 || window_id >= windows_list.used_slots)
		return NULL;
	window_record *win = &windows_list.records[window_id];
	// A destroyed record has slot -1 and fails this comparison, so a stale id gives null until its
	// slot is given out again.
	return win->slot == window_id ? win : NULL;
}

bool is_child_of(const window_record &win, int parent_id)
{
	// The slot test matters because destroy_window leaves parent_id in the dead record.
	return win.slot >= 0 && win.parent_id == parent_id;
}

// The first free slot from 1 up (slot 0 is never reused), else a new one at
// the end; -1 when 127 slots are in use. Sets *reused.
int find_free_slot(bool *reused)
{
	if (!windows_list.records) {
		windows_list.records = static_cast<window_record *>(calloc(WINDOW_TABLE_SLOTS, sizeof(window_record)));
		windows_list.used_slots = 0;
		windows_list.slot_limit = WINDOW_TABLE_SLOTS;
	}
	for (int i = 1; i < windows_list.used_slots; i++)
		if (windows_list.records[i].slot < 0) {
			*reused = true;
			return i;
		}
	// With a limit of 128 the last new slot handed out is 126, which makes 127 slots in use.
	if (windows_list.used_slots >= windows_list.slot_limit - 1)
		return -1;
	*reused = false;
	return windows_list.used_slots++;
}

} // namespace

// Repeats the search of find_free_slot without claiming a slot or allocating the table. A table
// not allocated yet counts as having room.
bool window_table_has_room()
{
	if (!windows_list.records)
		return true;
	for (int i = 1; i < windows_list.used_slots; i++)
		if (windows_list.records[i].slot < 0)
			return true;
	return windows_list.used_slots < windows_list.slot_limit - 1;
}

namespace
{

bool order_in_use(int order)
{
	for (int i = 0; i < windows_list.used_slots; i++)
		if (windows_list.records[i].slot >= 0 && windows_list.records[i].z_order == order)
			return true;
	return false;
}

void create_title_menu(window_record *win)
{
	// An empty menu string selects the built-in text.
	const char *text = cm_title_menu_str[0] ? cm_title_menu_str : default_title_menu;
	int menu = static_cast<int>(cm_create(text, title_menu_handler));
	win->title_menu_id = menu;
	// The menu keeps a pointer to solid_fill inside the record, which relies on the table staying
	// in place. Windows without the opaque option get the line greyed instead.
	if (win->window_flags & QVW_OPAQUE_OPTION)
		cm_bind_bool(menu, title_menu_opaque_line, &win->solid_fill, NULL);
	else
		cm_set_greyed(menu, title_menu_opaque_line, 1);
	cm_bind_bool(menu, title_menu_on_top_line, &windows_on_top, "windows_on_top");
}

void add_window_scroll_bar(window_record *win)
{
	// The bar runs along the right edge, below the close box and above the resize grip. A window
	// 200 high with both gets a bar starting at 20 and 160 high.
	int top = (win->window_flags & QVW_HAS_CLOSE) ? WINDOW_CORNER_SIZE : 0;
	int bottom = (win->window_flags & QVW_SIZABLE) ? WINDOW_CORNER_SIZE : 0;
	win->scroll_bar_id = static_cast<int>(vscrollbar_add(win->slot, NULL, win->width - WINDOW_CORNER_SIZE, top,
							     WINDOW_CORNER_SIZE, win->height - top - bottom));
	win->scroll_top = 0;
	widget_set_color(win->slot, win->scroll_bar_id, win->border_colour[0], win->border_colour[1],
			 win->border_colour[2]);
}

// The height of the window's own scroll bar below the close box, above
// the grip and below the free space.
int scroll_bar_height(const window_record *win)
{
	// For example, a height of 300 with 40 pixels reserved, a close box and a grip leaves 300 - 40
	// - 20 - 20 = 220.
	int h = win->height - win->scroll_top;
	if (win->window_flags & QVW_HAS_CLOSE)
		h -= WINDOW_CORNER_SIZE;
	if (win->window_flags & QVW_SIZABLE)
		h -= WINDOW_CORNER_SIZE;
	return h;
}

void fit_scroll_bar(window_record *win)
{
	widget_record *bar = widget_find(win->slot, win->scroll_bar_id);
	if (!bar)
		return;
	widget_resize(win->slot, win->scroll_bar_id, bar->width, scroll_bar_height(win));
	widget_set_size(win->slot, win->scroll_bar_id, static_cast<float>(win->height));
}

// Accepts null, so the scroll functions can pass the result of find_window straight in.
bool has_scroll_bar(const window_record *win)
{
	return win && (win->window_flags & QVW_SCROLLBAR);
}

} // namespace

window_record *get_window_record(int window_id)
{
	return find_window(window_id);
}

int create_window(const char *name, int parent_id, int anchor, int x, int y, int width, int height, uint32_t flags)
{
	bool reused = false;
	int id = find_free_slot(&reused);
	if (id < 0) {
		LOG_ERROR("Window table full: \"%s\" not created", name ? name : "");
		return -1;
	}
	window_record *win = &windows_list.records[id];
	*win = window_record();
	win->slot = id;
	win->window_flags = flags;
	win->solid_fill = opaque_window_backgrounds;
	// These ids need -1 for "none" because the reset above left them at 0, which is a valid id.
	win->title_menu_id = -1;
	win->parent_id = -1;
	win->scroll_bar_id = -1;
	safe_strncpy(win->name, name ? name : "", sizeof(win->name));

	const window_record *parent = find_window(parent_id);
	bool visible = (flags & QVW_VISIBLE_AT_START) != 0;
	// A window that starts visible under a hidden parent is only marked as pending; show_window on
	// the parent brings it up later. A parent id below 0 means top level, where the request
	// applies at once.
	if (parent_id < 0 || (parent && parent->shown)) {
		win->shown = visible ? 1 : 0;
		win->show_with_parent = 0;
	} else {
		win->shown = 0;
		win->show_with_parent = visible ? 1 : 0;
	}
	// The theme's colours (built in: black at 0.4 and a leather brown).
	std::copy(theme_window_back_colour, theme_window_back_colour + 4, win->background_colour);
	std::copy(theme_window_border_colour, theme_window_border_colour + 4, win->border_colour);
	std::copy(theme_window_line_colour, theme_window_line_colour + 4, win->line_colour);

	// The handlers were cleared with the record, so on_init is null here and this call only places
	// and sizes the window.
	init_window(id, parent_id, anchor, x, y, width, height);

	if (flags & QVW_BEHIND) {
		// Slot 0 gets -1 and slot 3 gets -4, so these orders never mix with the positive ones of
		// normal windows.
		win->z_order = -(id + 1);
	} else if (!reused) {
		// A fresh slot raised used_slots to id + 1, so this order is already the highest and
		// nothing else has to shift.
		win->z_order = id + 1;
	} else {
		{
			// The highest order no window uses, then on top as if raised.
			for (int order = windows_list.used_slots; order >= 1; order--)
				if (!order_in_use(order)) {
					// Destroying a window leaves a gap in the orders. With five slots and live
					// orders 1, 2, 4 and 5 the new window takes 3, and raising it then shifts 4
					// and 5 down and makes it 5. Two windows never end up sharing an order.
					win->z_order = order;
					break;
				}
			select_window(id);
		}
	}
	// Last: the first title menu builds the menu container, whose own
	// window then takes the next slot.
	if (flags & QVW_HAS_TITLE)
		create_title_menu(win);
	return id;
}

int init_window(int window_id, int parent_id, int anchor, int x, int y, int width, int height)
{
	window_record *win = find_window(window_id);
	if (!win)
		return -1;
	if (parent_id >= 0) {
		const window_record *parent = find_window(parent_id);
		if (!parent)
			return -1;
		// move_window expects absolute screen coordinates, so the parent's effective position is
		// added first.
		x += parent->screen_x;
		y += parent->screen_y;
	}
	// The minimum size is reset on each call, so set_window_min_size has to come after init_window
	// to last.
	win->min_width = win->min_height = 0;
	win->width = win->initial_width = width;
	win->height = win->initial_height = height;
	move_window(window_id, parent_id, anchor, x, y);
	if (win->window_flags & QVW_SCROLLBAR)
		add_window_scroll_bar(win);
	// Runs last so that the handler sees the final position, size and scroll bar.
	return win->on_init ? win->on_init(win) : 1;
}

int move_window(int window_id, int parent_id, int anchor, int x, int y)
{
	window_record *win = find_window(window_id);
	if (!win)
		return -1;
	// The old effective position is kept to work out below how far the children must follow.
	int old_x = win->screen_x;
	int old_y = win->screen_y;
	win->parent_id = parent_id;
	win->anchor = anchor;
	bool titled = (win->window_flags & QVW_HAS_TITLE) != 0;
	if (titled || win->top_strip_drag) {
		// A window smaller than 50 pixels in a direction is kept wholly on screen in that
		// direction. At a width of 200 on a screen 800 wide, x is held between -150 and 750.
		int keep_x = std::min(win->width, keep_on_screen);
		int keep_y = std::min(win->height, keep_on_screen);
		x = std::max(x, keep_x - win->width);
		x = std::min(x, window_width - keep_x);
		// The upper limit on y leaves room for the title strip, which lies above the body. A
		// window dragged by its top body rows needs none and may start at 0.
		y = std::max(y, win->top_strip_drag ? 0 : WINDOW_TITLE_HEIGHT);
		y = std::min(y, window_height - keep_y);
	}
	win->x = win->screen_x = x;
	win->y = win->screen_y = y;

	const window_record *parent = find_window(parent_id);
	// Top-level windows and children of a root screen are also limited here, titled or not, so
	// that a strip of WINDOW_CORNER_SIZE stays reachable horizontally. Other children may lie
	// further out, following their parent. Only the effective position changes; x and y keep the
	// value from before this step.
	if (parent_id < 0 || (parent && parent->z_order < 0)) {
		int top = titled ? WINDOW_TITLE_HEIGHT : 0;
		win->screen_y = std::min(std::max(win->screen_y, top), window_height);
		win->screen_x = std::max(win->screen_x, WINDOW_CORNER_SIZE - win->width);
		win->screen_x = std::min(win->screen_x, window_width - WINDOW_CORNER_SIZE);
	}

	// The shift is measured after clamping, so children keep their offset. A titled window 200
	// wide at 700, sent to 900 on a screen 800 wide, stops at 750 and moves its children by 50,
	// not 200.
	int dx = win->screen_x - old_x;
	int dy = win->screen_y - old_y;
	for (int i = 0; i < windows_list.used_slots; i++) {
		window_record &child = windows_list.records[i];
		// Children are moved recursively and get anchor 0, whatever they had before. The index
		// test keeps a window that names itself as parent from recursing forever.
		if (i != window_id && is_child_of(child, window_id))
			move_window(i, window_id, 0, child.screen_x + dx, child.screen_y + dy);
	}
	return 1;
}

int resize_window(int window_id, int width, int height)
{
	window_record *win = find_window(window_id);
	if (!win)
		return 0;
	win->width = std::max(width, win->min_width);
	win->height = std::max(height, win->min_height);
	// The scroll bar is fitted before the handler runs, so on_resize finds it at its new length.
	if (win->window_flags & QVW_SCROLLBAR)
		fit_scroll_bar(win);
	if (win->on_resize) {
		// The handler runs with the origin at the window's body, and the pop restores the caller's
		// matrix.
		glPushMatrix();
		glTranslatef(static_cast<float>(win->screen_x), static_cast<float>(win->screen_y), 0.0f);
		win->on_resize(win, win->width, win->height);
		glPopMatrix();
	}
	return 0;
}

int raise_window(int window_id, int with_parents, int with_children)
{
	window_record *win = find_window(window_id);
	if (!win)
		return -1;
	if (win->z_order < 0)
		return 0;
	// Parents go first so that this window ends up above them. They are raised without their
	// children, which leaves the siblings of this window where they were.
	if (with_parents && find_window(win->parent_id))
		raise_window(win->parent_id, 1, 0);
	// Must be read after the parents were raised, since that may have shifted this window down.
	int order = win->z_order;
	// Orders above the old one move down by one to fill its place before the window takes the top.
	// With A, B, C at 1, 2, 3, raising A gives B 1, C 2 and A 3.
	for (int i = 0; i < windows_list.used_slots; i++) {
		window_record &other = windows_list.records[i];
		if (other.slot >= 0 && other.z_order > order)
			other.z_order--;
	}
	win->z_order = windows_list.used_slots;
	// Children are raised after the parent, so they come to lie above it.
	if (with_children)
		for (int i = 0; i < windows_list.used_slots; i++)
			if (i != window_id && is_child_of(windows_list.records[i], window_id))
				raise_window(i, 0, 1);
	return 1;
}

int select_window(int window_id)
{
	return raise_window(window_id, 1, 1);
}

void show_window(int window_id)
{
	window_record *win = find_window(window_id);
	if (!win)
		return;
	// Called before any state changes, even when the window then only becomes pending under a
	// hidden parent.
	if (win->on_show)
		win->on_show(win);
	// A window already shown keeps its place in the stack.
	if (!win->shown)
		select_window(window_id);
	const window_record *parent = find_window(win->parent_id);
	if (parent && !parent->shown)
		win->show_with_parent = 1;
	else
		win->shown = 1;
	// Brings up the children that were waiting. If this window is itself only pending, they find
	// it hidden and stay pending too.
	for (int i = 0; i < windows_list.used_slots; i++) {
		window_record &child = windows_list.records[i];
		if (i != window_id && is_child_of(child, window_id) && child.show_with_parent)
			show_window(i);
	}
	if (win->on_after_show)
		win->on_after_show(win);
}

void hide_window(int window_id)
{
	window_record *win = find_window(window_id);
	if (!win)
		return;
	win->shown = 0;
	win->show_with_parent = 0;
	for (int i = 0; i < windows_list.used_slots; i++) {
		window_record &child = windows_list.records[i];
		if (i != window_id && is_child_of(child, window_id) && child.shown) {
			// The mark has to be set after the call, because hide_window clears it in the child.
			// It lets the child return with its parent. Children already pending are skipped here
			// and keep their mark.
			hide_window(i);
			child.show_with_parent = 1;
		}
	}
	if (win->on_hide)
		win->on_hide(win);
}

void toggle_window(int window_id)
{
	window_record *win = find_window(window_id);
	if (!win)
		return;
	// A window waiting for its parent counts as on: toggling raises it and then falls through to
	// hide_window, which cancels the wait.
	if (!win->shown) {
		select_window(window_id);
		if (!win->show_with_parent) {
			show_window(window_id);
			return;
		}
	}
	hide_window(window_id);
}

void destroy_window(int window_id)
{
	window_record *win = find_window(window_id);
	if (!win)
		return;
	if (win->title_menu_id >= 0 && cm_is_valid(win->title_menu_id)) {
		cm_destroy(win->title_menu_id);
		win->title_menu_id = -1;
	}
	// The handler still finds a valid id and all widgets; both go only after it returns.
	if (win->on_destroy)
		win->on_destroy(win);
	// Destroys the head of the list each time, so the loop relies on widget_destroy unlinking it.
	// The window must still be valid here because the call goes by window id.
	while (win->widgets)
		widget_destroy(window_id, win->widgets->id);
	win->widgets = NULL;
	// From here on find_window rejects the id, and the slot can be reused unless it is slot 0.
	win->slot = -1;
	win->z_order = -1;
	win->shown = 0;
}

int get_show_window(int window_id)
{
	const window_record *win = find_window(window_id);
	return win && win->shown ? 1 : 0;
}

int is_window_shown_or_pending(int window_id)
{
	const window_record *win = find_window(window_id);
	return win && (win->shown || win->show_with_parent) ? 1 : 0;
}

int mouse_in_window(int window_id, int mx, int my)
{
	const window_record *win = find_window(window_id);
	if (!win)
		return -1;
	int top = win->screen_y - ((win->window_flags & QVW_HAS_TITLE) ? WINDOW_TITLE_HEIGHT : 0);
	// The right and bottom edges are exclusive: a window at x 100 with width 50 covers 100 to 149.
	return mx >= win->screen_x && mx < win->screen_x + win->width && my >= top &&
			       my < win->screen_y + win->height
		       ? 1
		       : 0;
}

window_handler set_window_handler(int window_id, int handler_id, window_handler handler)
{
	window_record *win = find_window(window_id);
	if (!win || handler_id < 0 || handler_id >= QVW_HANDLER_COUNT)
		return NULL;
	// Each slot keeps its own signature; the generic form only travels.
#define QVW_SWAP_SLOT(slot)                                                                                      \
	do {                                                                                                     \
		window_handler old = reinterpret_cast<window_handler>(win->slot);                                \
		win->slot = reinterpret_cast<decltype(win->slot)>(handler);                                      \
		return old;                                                                                      \
	} while (0)
	// Each case returns from inside the macro, so none falls through. Its parameter replaces the
	// member name after win->, so the integer slot field is not touched. After the range check
	// above, default can only be QVW_ON_PRE_DISPLAY.
	switch (handler_id) {
	case QVW_ON_INIT: QVW_SWAP_SLOT(on_init);
	case QVW_ON_DISPLAY: QVW_SWAP_SLOT(on_display);
	case QVW_ON_CLICK: QVW_SWAP_SLOT(on_click);
	case QVW_ON_DRAG: QVW_SWAP_SLOT(on_drag);
	case QVW_ON_MOUSEOVER: QVW_SWAP_SLOT(on_mouseover);
	case QVW_ON_RESIZE: QVW_SWAP_SLOT(on_resize);
	case QVW_ON_KEY: QVW_SWAP_SLOT(on_keypress);
	case QVW_ON_CLOSE: QVW_SWAP_SLOT(on_close);
	case QVW_ON_DESTROY: QVW_SWAP_SLOT(on_destroy);
	case QVW_ON_SHOW: QVW_SWAP_SLOT(on_show);
	case QVW_ON_HIDE: QVW_SWAP_SLOT(on_hide);
	case QVW_ON_SHOWN: QVW_SWAP_SLOT(on_after_show);
	default: QVW_SWAP_SLOT(on_pre_display);
	}
#undef QVW_SWAP_SLOT
}

int set_window_min_size(int window_id, int min_width, int min_height)
{
	window_record *win = find_window(window_id);
	if (!win || min_width < 0 || min_height < 0)
		return 0;
	// Takes effect at the next resize_window; the current size is left as it is.
	win->min_width = min_width;
	win->min_height = min_height;
	return 1;
}

uint32_t set_window_flag(int window_id, uint32_t bits)
{
	window_record *win = find_window(window_id);
	if (!win)
		return 0;
	// Only records the bits. The scroll bar is made in init_window and the title menu in
	// create_window, so setting their flags here does not create them.
	win->window_flags |= bits;
	return win->window_flags;
}

int use_window_color(int window_id, int which)
{
	const window_record *win = find_window(window_id);
	if (!win)
		return 0;
	switch (which) {
	case 0: glColor4fv(win->background_colour); return 1;
	case 1: glColor3fv(win->border_colour); return 1;
	case 2: glColor3fv(win->line_colour); return 1;
	default: return 0;
	}
}

int set_window_color(int window_id, int which, float r, float g, float b, float a)
{
	window_record *win = find_window(window_id);
	if (!win)
		return 0;
	float *colour = NULL;
	switch (which) {
	case 0: colour = win->background_colour; break;
	case 1: colour = win->border_colour; break;
	case 2: colour = win->line_colour; break;
	default: return 0;
	}
	colour[0] = r;
	colour[1] = g;
	colour[2] = b;
	// The fourth value is stored for each colour, but use_window_color passes it on only for the
	// background.
	colour[3] = a;
	// The scroll bar took a copy of the border colour when it was made, so it has to be told about
	// the change.
	if (which == 1 && (win->window_flags & QVW_SCROLLBAR))
		widget_set_color(window_id, win->scroll_bar_id, r, g, b);
	return 1;
}

int get_window_scroll_pos(int window_id)
{
	// An invalid id and a window without a scroll bar both give 0, the same as a position of 0.
	const window_record *win = find_window(window_id);
	if (!has_scroll_bar(win))
		return 0;
	return vscrollbar_get_pos(window_id, win->scroll_bar_id);
}

void set_window_scroll_pos(int window_id, int pos)
{
	const window_record *win = find_window(window_id);
	if (has_scroll_bar(win))
		vscrollbar_set_pos(window_id, win->scroll_bar_id, pos);
}

void set_window_scroll_inc(int window_id, int step)
{
	const window_record *win = find_window(window_id);
	if (has_scroll_bar(win))
		vscrollbar_set_pos_inc(window_id, win->scroll_bar_id, step);
}

void set_window_scroll_len(int window_id, int total)
{
	const window_record *win = find_window(window_id);
	if (has_scroll_bar(win))
		vscrollbar_set_bar_len(window_id, win->scroll_bar_id, total);
}

void set_window_scroll_yoffset(int window_id, int top)
{
	window_record *win = find_window(window_id);
	if (!has_scroll_bar(win))
		return;
	// Stored before fitting, because scroll_bar_height subtracts it from the window height.
	win->scroll_top = top;
	fit_scroll_bar(win);
}

int display_window(int window_id)
{
	window_record *win = find_window(window_id);
	if (!win)
		return -1;
	if (!win->shown)
		return 0;
	return draw_window(win);
}
