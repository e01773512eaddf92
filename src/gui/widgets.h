// Widgets: the controls inside a window, named by (window id, widget id)
// and kept in their window's list in creation order; a lookup takes the
// first match. Owners choose small ids; automatic ids come from
// widget_id_counter (65535 up) and never collide with them.
//
// Each kind is a static table of eight operations (NULL where the kind has
// none) and a kind record owned by the widget. Dispatch rule for click,
// drag, mouse-over, key and resize: the kind's operation runs first; -1
// swallows the event, otherwise the widget's own handler runs too and its
// result is ORed in; a negative result reports 0, non-zero means taken.
// Every handler gets handler_arg as an extra last argument when it is set.
// Click, drag and key coordinates are relative to the widget, mouse-over
// ones to the window body.
//
// Kinds here: labels, boxed labels, images, buttons, check boxes, progress
// bars, the vertical scroll bar and the tab group. Main thread only.
#ifndef QV_GUI_WIDGETS_H
#define QV_GUI_WIDGETS_H

#include <cstdint>

// Common flags; other bits belong to the kinds.
#define WIDGET_HIDDEN 0x40       // not drawn, not clickable
#define WIDGET_INACTIVE 0x80     // not drawn, no events at all
#define WIDGET_PASS_CLICKS 0x100 // clicks go to the window
// Button: the interior is filled (a highlighted button).
#define BUTTON_ACTIVE 0x400

// The first automatic widget id.
#define WIDGET_FIRST_AUTO_ID 65535u

struct widget_record;

typedef int (*widget_plain_handler)(widget_record *w);
typedef int (*widget_click_handler)(widget_record *w, int mx, int my, uint32_t flags);
typedef int (*widget_drag_handler)(widget_record *w, int mx, int my, uint32_t flags, int dx, int dy);
typedef int (*widget_mouseover_handler)(widget_record *w, int mx, int my);
typedef int (*widget_resize_handler)(widget_record *w, int width, int height);
typedef int (*widget_key_handler)(widget_record *w, int mx, int my, uint32_t key, uint32_t unicode);

// Calls a handler of a widget with its handler_arg appended when it is set
// (through the generic function type, the one cast the compiler allows).
template <typename... Args>
int call_widget_handler(int (*handler)(widget_record *, Args...), widget_record *w, Args... args);

struct widget_ops {
	widget_plain_handler init;
	widget_plain_handler draw;
	widget_click_handler click;
	widget_drag_handler drag;
	widget_mouseover_handler mouseover;
	widget_resize_handler resize;
	widget_key_handler keypress;
	widget_plain_handler destroy;
};

struct widget_record {
	uint16_t x, y; // top-left corner in the window body
	uint16_t width, height;
	uint32_t id;
	int owner_window;
	const widget_ops *ops;
	void *handler_arg;
	uint32_t widget_flags;
	float scale; // text zoom, or a scroll bar's visible length
	float r, g, b; // r -1: keep the current GL colour
	widget_plain_handler on_draw;
	widget_click_handler on_click;
	widget_drag_handler on_drag;
	widget_plain_handler on_init;
	widget_mouseover_handler on_mouseover;
	widget_resize_handler on_resize;
	widget_key_handler on_keypress;
	widget_plain_handler on_destroy;
	void *kind_data;
	widget_record *next;
};

template <typename... Args>
int call_widget_handler(int (*handler)(widget_record *, Args...), widget_record *w, Args... args)
{
	if (!w->handler_arg)
		return handler(w, args...);
	typedef void (*generic)();
	typedef int (*with_arg)(widget_record *, Args..., void *);
	return reinterpret_cast<with_arg>(reinterpret_cast<generic>(handler))(w, args..., w->handler_arg);
}

// Whole run: the next automatic widget id.
extern uint32_t widget_id_counter;

// The kinds' tables.
extern const widget_ops label_ops;
extern const widget_ops image_ops;
extern const widget_ops checkbox_ops;
extern const widget_ops button_ops;
extern const widget_ops boxed_label_ops;
extern const widget_ops progressbar_ops;
extern const widget_ops vscrollbar_ops;
extern const widget_ops tab_group_ops;

// ---- core ----

// Appends a widget to a live window; runs on_init; returns the id.
uint32_t widget_add(int window_id, uint32_t widget_id, widget_plain_handler on_init, int x, int y, int width,
		    int height, uint32_t flags, float scale, float r, float g, float b, const widget_ops *ops,
		    void *kind_data);
uint32_t widget_add_with_arg(int window_id, uint32_t widget_id, widget_plain_handler on_init, int x, int y,
			     int width, int height, uint32_t flags, float scale, float r, float g, float b,
			     const widget_ops *ops, void *kind_data, void *handler_arg);
// The first widget with that id in the window's list, or null.
widget_record *widget_find(int window_id, uint32_t widget_id);
// Setters: 1, or 0 when the widget is not found.
int widget_set_draw_handler(int window_id, uint32_t widget_id, widget_plain_handler handler);
int widget_set_click_handler(int window_id, uint32_t widget_id, widget_click_handler handler);
int widget_set_drag_handler(int window_id, uint32_t widget_id, widget_drag_handler handler);
int widget_set_mouseover_handler(int window_id, uint32_t widget_id, widget_mouseover_handler handler);
int widget_set_key_handler(int window_id, uint32_t widget_id, widget_key_handler handler);
int widget_set_destroy_handler(int window_id, uint32_t widget_id, widget_plain_handler handler);
int widget_move(int window_id, uint32_t widget_id, int x, int y);
int widget_move_rel(int window_id, uint32_t widget_id, int dx, int dy);
// Stores the size, then dispatches the resize: the combined result.
int widget_resize(int window_id, uint32_t widget_id, int width, int height);
// Replaces all flags; clears bits.
int widget_set_flags(int window_id, uint32_t widget_id, uint32_t flags);
int widget_unset_flags(int window_id, uint32_t widget_id, uint32_t bits);
int widget_set_size(int window_id, uint32_t widget_id, float scale);
int widget_set_color(int window_id, uint32_t widget_id, float r, float g, float b);
int widget_set_type(int window_id, uint32_t widget_id, const widget_ops *ops);
int widget_set_arg(int window_id, uint32_t widget_id, void *arg);
// -1 when not found.
int widget_get_width(int window_id, uint32_t widget_id);
int widget_get_height(int window_id, uint32_t widget_id);
// Unlinks, runs on_destroy and the kind's destroy, frees: 1, or 0.
int widget_destroy(int window_id, uint32_t widget_id);
// Moves the widget to the end of another window's list under a new id (one
// above the largest there, 1 for an empty list; its own id when that
// largest is automatic). The new id, 0 on failure.
uint32_t widget_move_to_window(int window_id, uint32_t widget_id, int new_window_id);
int widget_dispatch_click(widget_record *w, int mx, int my, uint32_t flags);
int widget_dispatch_drag(widget_record *w, int mx, int my, uint32_t flags, int dx, int dy);
int widget_dispatch_mouseover(widget_record *w, int mx, int my);
int widget_dispatch_key(widget_record *w, int mx, int my, uint32_t key, uint32_t unicode);
// 1 when at most 499 ms passed since *last (or double clicks are off);
// *last becomes now.
int is_double_click(uint32_t *last);

// ---- labels, images, buttons, check boxes, progress bars ----

#define WIDGET_TEXT_SIZE 256

uint32_t label_add_full(int window_id, uint32_t widget_id, widget_plain_handler on_init, int x, int y,
			uint32_t flags, float scale, float r, float g, float b, const char *text);
uint32_t label_add(int window_id, widget_plain_handler on_init, const char *text, int x, int y);
int label_set_text(int window_id, uint32_t widget_id, const char *text);
int button_set_text(int window_id, uint32_t widget_id, const char *text);

uint32_t image_add_full(int window_id, uint32_t widget_id, widget_plain_handler on_init, int x, int y, int width,
			int height, uint32_t flags, float scale, float r, float g, float b, int texture, float u1,
			float v1, float u2, float v2, float alpha);
uint32_t image_add(int window_id, widget_plain_handler on_init, int texture, int x, int y, int width, int height,
		   float u1, float v1, float u2, float v2);
int image_set_id(int window_id, uint32_t widget_id, int texture);
int image_set_uv(int window_id, uint32_t widget_id, float u1, float v1, float u2, float v2);

// checked: the int the box shows, owned by the caller; for checkbox_add a
// null pointer gives the box an int of its own, freed with the widget.
uint32_t checkbox_add_full(int window_id, uint32_t widget_id, widget_plain_handler on_init, int x, int y,
			   int width, int height, uint32_t flags, float scale, float r, float g, float b, int *checked);
uint32_t checkbox_add(int window_id, widget_plain_handler on_init, int x, int y, int width, int height,
		      int *checked);
int checkbox_get_checked(int window_id, uint32_t widget_id);
int checkbox_set_checked(int window_id, uint32_t widget_id, int value);

// width and height 0: sized for the text.
uint32_t button_add_full(int window_id, uint32_t widget_id, widget_plain_handler on_init, int x, int y, int width,
			 int height, uint32_t flags, float scale, float r, float g, float b, const char *text);
uint32_t button_add(int window_id, widget_plain_handler on_init, const char *text, int x, int y);

// corners: 12 floats, RGB of top-left, top-right, bottom-right,
// bottom-left; null for a plain bar.
uint32_t progressbar_add_full(int window_id, uint32_t widget_id, widget_plain_handler on_init, int x, int y,
			      int width, int height, uint32_t flags, float scale, float r, float g, float b,
			      float progress, const float *corners);
uint32_t progressbar_add(int window_id, widget_plain_handler on_init, int x, int y, int width, int height);
// -1.0 when not found.
float progressbar_get_progress(int window_id, uint32_t widget_id);
int progressbar_set_progress(int window_id, uint32_t widget_id, float progress);

// ---- vertical scroll bar ----
// Positions are in the caller's units; the widget's scale is the visible
// length, and every setter keeps 0 <= position <= total - visible.

uint32_t vscrollbar_add_full(int window_id, uint32_t widget_id, widget_plain_handler on_init, int x, int y,
			     int width, int height, uint32_t flags, float visible, float r, float g, float b, int pos,
			     int step, int total);
uint32_t vscrollbar_add(int window_id, widget_plain_handler on_init, int x, int y, int width, int height);
uint32_t vscrollbar_add_with_size(int window_id, uint32_t widget_id, widget_plain_handler on_init, int x, int y,
				  int width, int height, float visible, float r, float g, float b, int total);
// -1 when not found.
int vscrollbar_get_pos(int window_id, uint32_t widget_id);
int vscrollbar_set_pos(int window_id, uint32_t widget_id, int pos);
int vscrollbar_scroll_up(int window_id, uint32_t widget_id);
int vscrollbar_scroll_down(int window_id, uint32_t widget_id);
int vscrollbar_set_pos_inc(int window_id, uint32_t widget_id, int step);
int vscrollbar_set_bar_len(int window_id, uint32_t widget_id, int length);

// ---- tab group ----
// A row of tags over a content area; each tab owns a child window of the
// group's window, shown while the tab is selected.

uint32_t tab_group_add_full(int window_id, uint32_t widget_id, widget_plain_handler on_init, int x, int y,
			    int width, int height, uint32_t flags, float scale, float r, float g, float b,
			    int max_tabs, int tag_height);
uint32_t tab_group_add(int window_id, widget_plain_handler on_init, int x, int y, int width, int height,
		       int tag_height);
// The new tab's window (0 when the group is not found); tag_width 0 sizes
// the tag for its label.
int tab_group_add_tab(int window_id, uint32_t group_id, const char *label, int tag_width, int closable,
		      uint32_t flags);
int tab_group_select(int window_id, uint32_t group_id, int index);
int tab_group_get_selected(int window_id, uint32_t group_id);
int tab_group_get_tab_window(int window_id, uint32_t group_id);
int tab_group_find_tab(int window_id, uint32_t group_id, int tab_window_id);
int tab_group_count_tabs(int window_id, uint32_t group_id);
int tab_set_label_colour(int window_id, uint32_t group_id, int tab_window_id, float r, float g, float b);
int tab_group_close_tab(int window_id, uint32_t group_id, int index);

// Option (whole run): a single click counts where a double click is asked
// for.
extern int disable_double_click;

#endif
