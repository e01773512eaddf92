// Input dispatch over the window table: clicks, drags, keys and mouse-over
// go to the topmost shown window under the mouse, its widgets first.
#include "gui/qvwindows.h"

#include <cstddef>

#include <GL/gl.h>

#include "client/events.h"
#include "client/main.h"
#include "client/protocol.h"
#include "client/multiplayer.h"
#include "gui/context_menu.h"
#include "gui/cursors.h"
#include "gui/widgets.h"
#include "hud/gamewin.h"
#include "items/bags.h"
#include "items/storage.h"
#include "items/trade.h"
#include "sound/sound.h"

namespace
{

const int top_order = 9999;
// A click into a window pings the server at most this often.
const uint32_t window_ping_interval = 60000;
// Size of the grip corner and of the close box hit area.
const int corner_hit = 19;

// Per drag: the window being dragged inside and the widget being dragged.
window_record *drag_window = NULL;
// Not owned. widget_destroy clears it through forget_dragged_widget before the record is freed.
widget_record *drag_widget = NULL;
// cur_time of the last ping sent by a window click; 0 before the first.
uint32_t last_window_ping = 0;
// Kept apart from the time so that the first click pings even when cur_time is still small.
bool window_ping_sent = false;

window_record *live_window(int window_id)
{
	return get_window_record(window_id);
}

// Starts from 0, so only positive orders are found and 0 means none is left: orders 5, 2 and -1
// give 5, 2, 0.
int next_order_down(int order)
{
	int best = 0;
	for (int i = 0; i < windows_list.used_slots; i++) {
		const window_record &w = windows_list.records[i];
		if (w.slot >= 0 && w.z_order < order && w.z_order > best)
			best = w.z_order;
	}
	return best;
}

// The counterpart for negative orders: -3, -1 and 4 give -3, -1, 0 when started from -9999.
int next_order_up(int order)
{
	int best = 0;
	for (int i = 0; i < windows_list.used_slots; i++) {
		const window_record &w = windows_list.records[i];
		if (w.slot >= 0 && w.z_order > order && w.z_order < best)
			best = w.z_order;
	}
	return best;
}

// Calls visit(id) for every shown window, normal windows from the top
// (when `normal`) and then the QVW_BEHIND ones from the most negative
// order up, until visit returns true; returns that window's id, or -1.
// visit also learns whether the window is a normal one.
template <typename Visit> int walk_windows_top_down(bool normal, Visit visit)
{
	if (!windows_list.records)
		return -1;
	if (normal) {
		// The next level is looked up afresh in the table at every step. A visit that raises its
		// window returns true, which ends the walk before the changed order matters.
		for (int order = next_order_down(top_order); order > 0; order = next_order_down(order))
			for (int i = 0; i < windows_list.used_slots; i++) {
				const window_record &w = windows_list.records[i];
				if (w.slot >= 0 && w.z_order == order && w.shown && visit(i, true))
					return i;
			}
	}
	for (int order = next_order_up(-top_order); order < 0; order = next_order_up(order))
		for (int i = 0; i < windows_list.used_slots; i++) {
			const window_record &w = windows_list.records[i];
			if (w.slot >= 0 && w.z_order == order && w.shown && visit(i, false))
				return i;
		}
	return -1;
}

int body_scroll(const window_record *win)
{
	return (win->window_flags & QVW_SCROLLBAR) ? get_window_scroll_pos(win->slot) : 0;
}

bool widget_under(const widget_record *w, int mx, int my)
{
	// Left and top edges are outside, right and bottom inside: x 10 with width 20 covers 11 to 30.
	// Neighbours that touch share no pixel, and a widget of zero size is never hit.
	return w->x < mx && mx <= w->x + w->width && w->y < my && my <= w->y + w->height;
}

void play_interface_sound(const char *name)
{
	add_sound_object(get_sound_index(name), 0, 0, 1);
}

void send_plain_message(uint8_t type)
{
	uint8_t message[1] = {type};
	my_tcp_send(server_socket, message, 1);
}

void ping_now_and_then()
{
	// After a ping at 5000 the next one needs a cur_time of at least 65001.
	if (window_ping_sent && cur_time - last_window_ping <= window_ping_interval)
		return;
	send_plain_message(SERVER_PING);
	last_window_ping = cur_time;
	window_ping_sent = true;
}

// The close box: hides the window, except the storage window while the
// trade window is open; closing the ground bag tells the server.
int close_box_clicked(window_record *win)
{
	bool keep_open = win->slot == storage_win && get_show_window(trade_win);
	if (!keep_open) {
		hide_window(win->slot);
		if (win->slot == bag_win)
			send_plain_message(CLOSE_BAG);
	}
	// The handler and the sound run even when the storage window was kept open, so on_close does
	// not prove that the window is hidden.
	if (win->on_close)
		win->on_close(win);
	play_interface_sound("Window Close");
	return 1;
}

// The widget matrix: the body's screen position, scrolled.
struct widget_matrix {
	// Pushes the matrix for one block. The destructor pops it on every way out, which the early
	// returns inside the widget loops rely on.
	explicit widget_matrix(const window_record *win)
	{
		glPushMatrix();
		glTranslatef(static_cast<float>(win->screen_x), static_cast<float>(win->screen_y - body_scroll(win)),
			     0.0f);
	}
	~widget_matrix() { glPopMatrix(); }
	// A copy would pop the matrix a second time.
	widget_matrix(const widget_matrix &) = delete;
	widget_matrix &operator=(const widget_matrix &) = delete;
};

} // namespace

int mouseover_window(int window_id, int mx, int my)
{
	window_record *win = live_window(window_id);
	if (!win)
		return -1;
	if (mouse_in_window(window_id, mx, my) != 1)
		return 0;
	int bx = mx - win->screen_x;
	// The scroll is added to reach body coordinates: 30 below the top with the bar at 100 is row
	// 130, where the widget's stored y lies.
	int by = my - win->screen_y + body_scroll(win);
	for (widget_record *w = win->widgets; w;) {
		// Read before the call, so a handler may destroy its own widget. Every widget under the
		// mouse is told, hidden ones too, not just the first.
		widget_record *next = w->next;
		if (!(w->widget_flags & WIDGET_INACTIVE) && widget_under(w, bx, by))
			widget_dispatch_mouseover(w, bx, by);
		w = next;
	}
	// The widgets' results are ignored: the arrow is requested unless the window's own handler
	// returns non-zero, which it must do to keep another cursor.
	if (!win->on_mouseover || !win->on_mouseover(win, bx, by))
		requested_cursor = CURSOR_ARROW;
	return 1;
}

// Offers the click in a fixed order: close box, grip, widgets, the window's handler, wheel
// scrolling. Returns 1 when it was used up, 0 when it missed or passes through, -1 for a dead
// window.
int click_in_window(int window_id, int mx, int my, uint32_t flags)
{
	window_record *win = live_window(window_id);
	if (!win)
		return -1;
	if (mouse_in_window(window_id, mx, my) != 1)
		return 0;
	ping_now_and_then();
	const int bx = mx - win->screen_x;
	const int by = my - win->screen_y;
	// In a 200 wide window the box covers columns 181 to 200. It is tested before the widgets, so
	// none of them can cover it.
	if ((win->window_flags & QVW_HAS_CLOSE) && by >= 1 && by <= WINDOW_CORNER_SIZE &&
	    bx >= win->width - corner_hit && bx <= win->width)
		return close_box_clicked(win);
	// Used up here so that no widget or handler sees it; the resize itself starts in drag_windows,
	// which tests the same corner.
	if ((win->window_flags & QVW_SIZABLE) && bx >= win->width - corner_hit && by >= win->height - corner_hit)
		return 1;

	const int scroll = body_scroll(win);
	{
		widget_matrix matrix(win);
		for (widget_record *w = win->widgets; w; w = w->next) {
			if (w->widget_flags & (WIDGET_HIDDEN | WIDGET_INACTIVE | WIDGET_PASS_CLICKS))
				continue;
			// A handler may destroy the window if it returns non-zero, as nothing of it is read
			// afterwards. One that returns 0 must leave widget and window alive, because the loop
			// goes on.
			if (widget_under(w, bx, by + scroll) &&
			    widget_dispatch_click(w, bx - w->x, by + scroll - w->y, flags))
				return 1;
		}
	}
	if (win->on_click) {
		// The window's handler gets unscrolled coordinates, so its matrix leaves the scroll out as
		// well.
		glPushMatrix();
		glTranslatef(static_cast<float>(win->screen_x), static_cast<float>(win->screen_y), 0.0f);
		int taken = win->on_click(win, bx, by, flags);
		glPopMatrix();
		if (taken)
			return 1;
	}
	// Reached only when no widget and no handler took the wheel, so a list inside the window can
	// scroll first.
	if ((win->window_flags & QVW_SCROLLBAR) && (flags & (QV_MOUSE_WHEEL_UP | QV_MOUSE_WHEEL_DOWN))) {
		if (flags & QV_MOUSE_WHEEL_UP)
			vscrollbar_scroll_up(window_id, win->scroll_bar_id);
		else
			vscrollbar_scroll_down(window_id, win->scroll_bar_id);
		return 1;
	}
	// by is negative on the title strip, so in an unscrolled window the strip still takes the
	// click while the body lets it through.
	if ((win->window_flags & QVW_PASS_CLICKS) && by + scroll >= 0)
		return 0;
	return 1;
}

// Returns the window that took the click, 0 when a context menu was opened, or -1 when no window
// was concerned.
int click_in_windows(int mx, int my, uint32_t flags)
{
	const bool menu_click = cm_click_opens_menu(flags) != 0;
	int fall_through = -1;
	bool menu_opened = false;
	int taken = walk_windows_top_down(windows_list.draw_level > 0, [&](int id, bool normal) {
		if (menu_click && cm_open_for_click(id)) {
			menu_opened = true;
			return true;
		}
		if (click_in_window(id, mx, my, flags) > 0) {
			// The handler may have hidden or closed its window; one that is no longer shown must
			// not be raised.
			if (normal && get_show_window(id))
				select_window(id);
			return true;
		}
		// Remembers the topmost normal window that let the click through. It is raised after all
		// if nothing below takes the click.
		if (normal && fall_through < 0 && mouse_in_window(id, mx, my) == 1)
			fall_through = id;
		return false;
	});
	// Returns before cm_check_close, which every other outcome runs.
	if (menu_opened)
		return 0;
	cm_check_close(0);
	if (taken >= 0)
		return taken;
	if (fall_through >= 0) {
		select_window(fall_through);
		return fall_through;
	}
	return -1;
}

int drag_windows(int mx, int my, int dx, int dy)
{
	// A drag inside a window is under way, and it must not turn into moving the window.
	if (drag_window)
		return -1;
	bool stop = false;
	int found = walk_windows_top_down(windows_list.draw_level > 0, [&](int id, bool) {
		window_record *w = live_window(id);
		if (stop || !(w->window_flags & (QVW_SIZABLE | QVW_MOVABLE)))
			return false;
		// A marked window stays the target without a hit test, so a fast mouse may leave it. The
		// mark lasts until end_drag_windows.
		if (w->dragging)
			return true;
		const bool over = mouse_in_window(id, mx, my) == 1;
		const int bx = mx - w->screen_x;
		const int by = my - w->screen_y;
		// by is negative on the title strip. top_strip_drag also lets the first rows of the body
		// act as a handle.
		if ((w->window_flags & QVW_MOVABLE) && over && (by < 0 || (w->top_strip_drag && by < WINDOW_TITLE_HEIGHT))) {
			w->dragging = 1;
			return true;
		}
		if (w->resizing)
			return true;
		if ((w->window_flags & QVW_SIZABLE) && over && bx >= w->width - corner_hit && by >= w->height - corner_hit) {
			w->resizing = 1;
			return true;
		}
		if (over)
			stop = true; // the press belongs to this window's body
		return false;
	});
	if (found < 0 || stop)
		return -1;
	select_window(found);
	window_record *w = live_window(found);
	// Until left_click_count passes 1 the window is only marked and raised; after that dx and dy
	// are added to its position or, if it is not being dragged, to its size.
	if (left_click_count > 1 && (dx != 0 || dy != 0)) {
		if (w->dragging)
			move_window(found, w->parent_id, w->anchor, w->x + dx, w->y + dy);
		else
			resize_window(found, w->width + dx, w->height + dy);
	}
	return found;
}

int drag_in_window(int window_id, int mx, int my, uint32_t flags, int dx, int dy)
{
	window_record *win = live_window(window_id);
	if (!win)
		return -1;
	const int bx = mx - win->screen_x;
	const int by = my - win->screen_y + body_scroll(win);
	// The widget that took the drag keeps getting it wherever the mouse goes, even outside the
	// window. Once it refuses or is inactive it is let go, and the ordinary search follows.
	if (drag_widget && drag_widget->owner_window == window_id) {
		if (!(drag_widget->widget_flags & WIDGET_INACTIVE)) {
			widget_matrix matrix(win);
			if (widget_dispatch_drag(drag_widget, bx - drag_widget->x, by - drag_widget->y, flags, dx, dy))
				return 1;
		}
		drag_widget = NULL;
	}
	if (!win->dragging_inside && mouse_in_window(window_id, mx, my) != 1)
		return 0;
	{
		widget_matrix matrix(win);
		for (widget_record *w = win->widgets; w; w = w->next) {
			if (w->widget_flags & WIDGET_INACTIVE)
				continue;
			if (widget_under(w, bx, by) && widget_dispatch_drag(w, bx - w->x, by - w->y, flags, dx, dy)) {
				// Stored after the handler ran, so a handler that takes the drag must leave its
				// widget alive.
				drag_widget = w;
				return 1;
			}
		}
	}
	if (win->on_drag) {
		glPushMatrix();
		glTranslatef(static_cast<float>(win->screen_x), static_cast<float>(win->screen_y), 0.0f);
		// The result is not used: a window under the mouse takes the drag even if nothing in it
		// reacts.
		win->on_drag(win, bx, my - win->screen_y, flags, dx, dy);
		glPopMatrix();
	}
	return 1;
}

int drag_in_windows(int mx, int my, uint32_t flags, int dx, int dy)
{
	if (dx == 0 && dy == 0)
		return -1;
	if (drag_window) {
		int id = drag_window->slot;
		// The window that took the last drag is asked first. When it no longer takes part, the
		// search starts again from the top.
		if (id >= 0 && drag_in_window(id, mx, my, flags, dx, dy) > 0) {
			// Windows with a negative order stay behind; they receive drags but are not raised.
			if (drag_window->z_order >= 0 && drag_window->shown)
				select_window(id);
			return id;
		}
		drag_window = NULL;
	}
	bool stop = false;
	int found = walk_windows_top_down(windows_list.draw_level > 0, [&](int id, bool normal) {
		if (stop)
			return false;
		if (drag_in_window(id, mx, my, flags, dx, dy) > 0)
			return true;
		if (normal && mouse_in_window(id, mx, my) == 1)
			stop = true;
		return false;
	});
	if (found < 0 || stop)
		return -1;
	window_record *w = live_window(found);
	if (w->z_order >= 0)
		select_window(found);
	drag_window = w;
	return found;
}

// Keys go by mouse position, not by focus. Hidden widgets still receive them; only inactive ones
// are passed over.
int keypress_in_window(int window_id, int mx, int my, uint32_t key, uint32_t unicode)
{
	window_record *win = live_window(window_id);
	if (!win)
		return -1;
	if (mouse_in_window(window_id, mx, my) != 1)
		return 0;
	const int bx = mx - win->screen_x;
	const int by = my - win->screen_y;
	const int scroll = body_scroll(win);
	{
		widget_matrix matrix(win);
		for (widget_record *w = win->widgets; w; w = w->next) {
			if (w->widget_flags & WIDGET_INACTIVE)
				continue;
			if (widget_under(w, bx, by + scroll) &&
			    widget_dispatch_key(w, bx - w->x, by + scroll - w->y, key, unicode))
				return 1;
		}
	}
	// Without a handler the key is not taken, so keypress_in_windows offers it to the next window
	// below, unlike a click, which the body normally uses up.
	if (!win->on_keypress)
		return 0;
	glPushMatrix();
	glTranslatef(static_cast<float>(win->screen_x), static_cast<float>(win->screen_y), 0.0f);
	int result = win->on_keypress(win, bx, by, key, unicode);
	glPopMatrix();
	return result;
}

int keypress_in_windows(int mx, int my, uint32_t key, uint32_t unicode)
{
	return walk_windows_top_down(windows_list.draw_level > 0, [&](int id, bool normal) {
		if (keypress_in_window(id, mx, my, key, unicode) <= 0)
			return false;
		// The key may have closed the window, so it is raised only if still shown.
		if (normal && get_show_window(id))
			select_window(id);
		return true;
	});
}

void forget_dragged_widget(const widget_record *w)
{
	if (drag_widget == w)
		drag_widget = NULL;
}

// Ends every kind of drag at once. A mark left set would make the next drag_windows call continue
// the old move or resize wherever the mouse is.
void end_drag_windows()
{
	for (int i = 0; i < windows_list.used_slots; i++) {
		window_record &w = windows_list.records[i];
		w.dragging = 0;
		w.resizing = 0;
		w.dragging_inside = 0;
	}
	drag_window = NULL;
	drag_widget = NULL;
}

int title_menu_handler(window_record *win, int widget_id, int mx, int my, int option)
{
	(void)win;
	(void)widget_id;
	(void)mx;
	(void)my;
	// Only the first entry acts here; every option is reported as handled.
	if (option == 0)
		hide_or_restore_all_windows();
	return 1;
}
