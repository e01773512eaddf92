// The window manager. Every panel, dialogue, menu and full-screen root
// screen of the client is a record of one table of 128 slots, addressed
// everywhere by its id, which is its slot number (at most 127 in use; slot 0
// is never given out again once freed; -1 means no window). Every operation
// taking an id first checks that the slot is in use and holds that id, and
// otherwise does nothing and returns its failure value.
//
// Stacking: normal windows have orders 1..used_slots (higher: drawn later,
// hit first); QVW_BEHIND windows (root screens) have -(id + 1), are drawn
// before all normal windows and are never raised. Every walk over the table
// goes by order, never by slot.
//
// Input (from the SDL event handling): clicks, drags and keys go to the
// topmost shown window under the mouse (there is no keyboard focus), first
// to its widgets, then to its handlers; the window that takes the event is
// raised. Window handlers get coordinates relative to the body; a window
// with QVW_SCROLLBAR scrolls and clips its body by its own scroll bar.
//
// Main thread only; the table has no lock and lives for the whole run.
#ifndef QV_GUI_QVWINDOWS_H
#define QV_GUI_QVWINDOWS_H

#include <cstdint>

#define WINDOW_TABLE_SLOTS 128
#define WINDOW_NAME_SIZE 35
// Height of the title strip above the body.
#define WINDOW_TITLE_HEIGHT 16
// Side of the close box and of the resize grip corners; width of the
// window's own scroll bar.
#define WINDOW_CORNER_SIZE 20

// Window flags.
#define QVW_HAS_TITLE 0x0001
#define QVW_SHOW_NAME 0x0002
#define QVW_HAS_CLOSE 0x0004
#define QVW_VISIBLE_AT_START 0x0010
#define QVW_MOVABLE 0x0020
#define QVW_BEHIND 0x0080
#define QVW_SIZABLE 0x0100
#define QVW_FILL_BACKGROUND 0x0200
#define QVW_DRAW_BORDER 0x0400
#define QVW_PASS_CLICKS 0x1000
#define QVW_ALPHA_BORDER 0x2000
#define QVW_OPAQUE_OPTION 0x4000
#define QVW_SCROLLBAR 0x8000

// Mouse flags of clicks and drags; they carry the keyboard modifiers as
// KEY_MOD_SHIFT, KEY_MOD_CTRL and KEY_MOD_ALT (config/keys.h), like the key
// codes.
#define QV_MOUSE_WHEEL_DOWN 0x00800000u
#define QV_MOUSE_WHEEL_UP 0x01000000u
#define QV_MOUSE_LEFT 0x04000000u
#define QV_MOUSE_MIDDLE 0x08000000u
#define QV_MOUSE_RIGHT 0x10000000u
#define QV_MOUSE_ANY_BUTTON 0x1c000000u

// Handler ids of set_window_handler.
enum {
	QVW_ON_INIT = 0,
	QVW_ON_DISPLAY = 1,
	QVW_ON_CLICK = 2,
	QVW_ON_DRAG = 3,
	QVW_ON_MOUSEOVER = 4,
	QVW_ON_RESIZE = 5,
	QVW_ON_KEY = 6,
	QVW_ON_CLOSE = 7,
	QVW_ON_DESTROY = 8,
	QVW_ON_SHOW = 9,
	QVW_ON_HIDE = 10,
	QVW_ON_SHOWN = 11,
	QVW_ON_PRE_DISPLAY = 12,
	QVW_HANDLER_COUNT = 13
};

struct widget_record;
struct window_record;

typedef int (*window_plain_handler)(window_record *win);
typedef int (*window_click_handler)(window_record *win, int mx, int my, uint32_t flags);
typedef int (*window_drag_handler)(window_record *win, int mx, int my, uint32_t flags, int dx, int dy);
typedef int (*window_mouseover_handler)(window_record *win, int mx, int my);
typedef int (*window_resize_handler)(window_record *win, int width, int height);
typedef int (*window_key_handler)(window_record *win, int mx, int my, uint32_t key, uint32_t unicode);
// The type-erased form set_window_handler stores and returns; each slot is
// called with its own signature above.
typedef void (*window_handler)();

struct window_record {
	int slot;    // the slot number while in use, -1 once destroyed
	int z_order; // stacking order, -1 once destroyed
	int parent_id;
	int anchor; // caller value kept for move_window, never interpreted
	int x, y;   // requested screen position of the body
	int width, height;
	int initial_width, initial_height;
	int min_width, min_height;
	int screen_x, screen_y; // effective position after clamping
	int scroll_bar_id;      // with QVW_SCROLLBAR
	int scroll_top;         // free pixels above the scroll bar
	uint32_t window_flags;
	float background_colour[4];
	float border_colour[4];
	float line_colour[4];
	char name[WINDOW_NAME_SIZE];
	int8_t shown;
	int8_t dragging;        // moved by its title strip
	int8_t resizing;        // resized by its grip
	int8_t dragging_inside; // owned by the window's drag handler
	int8_t show_with_parent;
	int solid_fill;     // opaque body fill (QVW_OPAQUE_OPTION)
	int8_t top_strip_drag; // the top 16 body rows drag the window
	int title_menu_id;  // context menu of the title strip, -1 none

	window_plain_handler on_init;
	window_plain_handler on_display;
	window_plain_handler on_pre_display;
	window_click_handler on_click;
	window_drag_handler on_drag;
	window_mouseover_handler on_mouseover;
	window_resize_handler on_resize;
	window_key_handler on_keypress;
	window_plain_handler on_close;
	window_plain_handler on_destroy;
	window_plain_handler on_show;
	window_plain_handler on_after_show;
	window_plain_handler on_hide;

	void *user_data;
	widget_record *widgets; // in creation order
};

struct window_table {
	window_record *records; // allocated zero-filled by the first create_window
	int used_slots;         // highest used slot + 1; never decreases
	int slot_limit;
	int draw_level; // last display_windows level: 0 only QVW_BEHIND windows
};

// Whole run: the table is allocated once and never freed or grown.
extern window_table windows_list;

// ---- table and records ----

// A new window; x, y relative to the parent's body when parent_id >= 0.
// Its id, or -1 when the table is full.
int create_window(const char *name, int parent_id, int anchor, int x, int y, int width, int height,
		  uint32_t flags);
// Whether create_window would find a slot now.
bool window_table_has_room();
// Places and sizes the window again and runs on_init: its result, 1 without
// a handler, -1 for an invalid window or parent.
int init_window(int window_id, int parent_id, int anchor, int x, int y, int width, int height);
void destroy_window(int window_id);
// Absolute screen position, clamped to the screen; children follow. 1, or
// -1 when invalid.
int move_window(int window_id, int parent_id, int anchor, int x, int y);
// Not below the minimum size; always 0.
int resize_window(int window_id, int width, int height);
void show_window(int window_id);
void hide_window(int window_id);
void toggle_window(int window_id);
// Raises the window with its parents and children: 1, 0 for a QVW_BEHIND
// window, -1 when invalid.
int select_window(int window_id);
int raise_window(int window_id, int with_parents, int with_children);
// 1 when shown, else 0 (also for invalid ids).
int get_show_window(int window_id);
// 1 when shown or waiting to be shown with its parent.
int is_window_shown_or_pending(int window_id);
// 1 when (mx, my) lies on the body or the title strip, 0 when not, -1 when
// invalid.
int mouse_in_window(int window_id, int mx, int my);
// Stores the handler of slot handler_id (0..12); the previous one, or null
// for an invalid window or id.
window_handler set_window_handler(int window_id, int handler_id, window_handler handler);
template <typename F>
window_handler set_window_handler(int window_id, int handler_id, F *handler)
{
	return set_window_handler(window_id, handler_id, reinterpret_cast<window_handler>(handler));
}
// 1, or 0 when invalid or a value is negative.
int set_window_min_size(int window_id, int min_width, int min_height);
// ORs bits into the flags; the new flags, 0 when invalid.
uint32_t set_window_flag(int window_id, uint32_t bits);
// which: 0 background (RGBA), 1 border (RGB), 2 line (RGB). 1, or 0.
int use_window_color(int window_id, int which);
int set_window_color(int window_id, int which, float r, float g, float b, float a);
// The window's own scroll bar (QVW_SCROLLBAR windows; nothing for others).
// These take live ids.
int get_window_scroll_pos(int window_id);
void set_window_scroll_pos(int window_id, int pos);
void set_window_scroll_inc(int window_id, int step);
void set_window_scroll_len(int window_id, int total);
void set_window_scroll_yoffset(int window_id, int top);
// Draws one window if shown: -1 invalid, 0 hidden, else draw_window's.
int display_window(int window_id);
// The record, or null when there is no window with that id.
window_record *get_window_record(int window_id);

// ---- drawing and input ----

// Draws every shown window in stacking order; level 0 only the QVW_BEHIND
// ones. Inside a 2D projection (Enter2DMode).
void display_windows(int level);
// -1 for a null or destroyed record, 0 when hidden, else on_display's result.
int draw_window(window_record *win);
int draw_window_title(window_record *win);
int draw_window_border(window_record *win);
// A filled w x h rectangle at (x, y) shading from a dark top to the
// scheme's bottom colour (0 the window lines' tan, 1 a blue; any other is
// 0), for the background of a chosen or hovered line; texturing is left on.
void draw_gradient_quad(int x, int y, int w, int h, int scheme);
int mouseover_window(int window_id, int mx, int my);
// The id of the window that took the click, 0 when it opened a context
// menu, -1 when none took it.
int click_in_windows(int mx, int my, uint32_t flags);
int click_in_window(int window_id, int mx, int my, uint32_t flags);
// Moving a window by its title strip or resizing it by its grip.
int drag_windows(int mx, int my, int dx, int dy);
int drag_in_windows(int mx, int my, uint32_t flags, int dx, int dy);
int drag_in_window(int window_id, int mx, int my, uint32_t flags, int dx, int dy);
int keypress_in_windows(int mx, int my, uint32_t key, uint32_t unicode);
int keypress_in_window(int window_id, int mx, int my, uint32_t key, uint32_t unicode);
// Mouse button released: every drag and resize ends.
void end_drag_windows();
// A widget going away stops being the widget dragged.
void forget_dragged_widget(const widget_record *w);
// Handler of every title-strip context menu.
int title_menu_handler(window_record *win, int widget_id, int mx, int my, int option);

// Per frame: the topmost drawn window with QVW_OPAQUE_OPTION, -1 for none.
extern int top_opaque_option_window;
// Mouse-over of a window asks for the arrow cursor through requested_cursor
// (gui/cursors.h) unless its handler claims the mouse.
// Options (whole run, set through the option table).
// Help lines and tooltips are shown.
extern int show_help_text;
// Windows with QVW_ALPHA_BORDER draw the alpha-border texture as border.
extern int use_alpha_border;
// Game windows are created without the game root window as parent.
extern int windows_on_top;
// The starting solid_fill of windows with the opaque-background choice.
extern int opaque_window_backgrounds;

#endif
