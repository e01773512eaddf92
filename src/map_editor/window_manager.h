// The editor's window manager: a fixed table of 32 window records (record 0
// stands for the whole screen; windows take places 1 to 30, the last is
// never used), their stacking order, the drawing of the title bar, name
// plate, background, border and close box, hit-testing and the dispatch of
// clicks and mouse-overs to each window's handlers, and dragging by the
// title bar. It has the function names of the client's window system but a
// record and limits of its own.
//
// Stacking: a positive order is a normal window (higher is nearer the
// viewer; a raised window gets num_windows - 1, the windows above it move
// down one), a negative one stays behind the normal windows (drawn from -1
// down, the most negative last). Normal windows are drawn and clicked only
// while display_level is 1 or more.
//
// Coordinates are window pixels, y down, in the 2D mode of
// map_editor/interface.h; a window's position is its body's top-left
// corner, the title bar lies 16 pixels above it. Main thread only.
#ifndef QV_MAP_EDITOR_WINDOW_MANAGER_H
#define QV_MAP_EDITOR_WINDOW_MANAGER_H

#include <cstdint>

const int MAX_WINDOWS = 32;
// Places 1 .. MAX_WINDOW_PLACES - 1 hold windows.
const int MAX_WINDOW_PLACES = 31;
const int WINDOW_NAME_SIZE = 32;
const int TITLE_BAR_HEIGHT = 16;
const int CLOSE_BOX_SIZE = 20;

// Window flags.
const int ELW_TITLE_BAR = 0x1;
const int ELW_TITLE_NAME = 0x2;
const int ELW_CLOSE_BOX = 0x4;
const int ELW_SHOW = 0x10;
const int ELW_DRAGGABLE = 0x20;
const int ELW_SHOW_LAST = 0x80;
const int ELW_USE_BACKGROUND = 0x100;
const int ELW_USE_BORDER = 0x200;
// The flags of the editor's tool windows: all of the above but 0x80.
const int ELW_WIN_DEFAULT = 823;

// Mouse flags of click handlers.
const uint32_t ELW_SHIFT = 0x80000000u;
const uint32_t ELW_CTRL = 0x40000000u;
const uint32_t ELW_ALT = 0x20000000u;
const uint32_t ELW_RIGHT_MOUSE = 0x10000000u;
const uint32_t ELW_MID_MOUSE = 0x08000000u;
const uint32_t ELW_LEFT_MOUSE = 0x04000000u;

// Handler slots of set_window_handler.
enum window_handler_slot {
	ELW_HANDLER_INIT = 0,
	ELW_HANDLER_DISPLAY = 1,
	ELW_HANDLER_CLICK = 2,
	ELW_HANDLER_MOUSEOVER = 3,
};

// Colour slots of set_window_color.
enum window_color_slot {
	ELW_COLOR_BACK = 0,
	ELW_COLOR_BORDER = 1,
	ELW_COLOR_LINE = 2,
};

struct window_record;
typedef int (*window_init_handler)(window_record *win);
typedef int (*window_display_handler)(window_record *win);
typedef int (*window_click_handler)(window_record *win, int mx, int my, uint32_t flags);
typedef int (*window_mouseover_handler)(window_record *win, int mx, int my);
// The type-erased form set_window_handler stores and returns.
typedef void (*window_handler)();

struct window_record {
	int window_id; // its own index; -1 for a free place
	int order;
	int pos_id, pos_loc; // stored as given, not used for placement
	int pos_x, pos_y;
	int len_x, len_y;    // the body's size
	int cur_x, cur_y;    // the body's screen position
	int flags;
	float back_color[4];
	float border_color[4];
	float line_color[4];
	char window_name[WINDOW_NAME_SIZE];
	uint8_t displayed;
	uint8_t dragged;
	window_init_handler init_handler;
	window_display_handler display_handler;
	window_click_handler click_handler;
	window_mouseover_handler mouseover_handler;
};

struct windows_info {
	window_record *window; // MAX_WINDOWS records, null until the first create_window
	int num_windows;       // record places used, record 0 included
	int max_windows;
	int display_level;     // the level of the last display_windows
};

// Whole run: the table, made by the first create_window.
extern windows_info windows_list;

// The new window's id, or -1 when all places are used.
// Text as the font routines take it.
inline const unsigned char *ui_text(const char *s)
{
	return reinterpret_cast<const unsigned char *>(s);
}

// A control of a tool window: a fixed rectangle in window coordinates,
// hit when x1 < x <= x2 and y1 < y <= y2, drawn as an outline.
struct control_rect {
	int x1, x2, y1, y2;
};

bool in_control(const control_rect &r, int x, int y);
void outline_control(const control_rect &r);

int create_window(const char *name, int pos_id, int pos_loc, int pos_x, int pos_y, int size_x, int size_y,
	int flags);
// Moves and sizes the window; the init handler's result (1 without one),
// -1 for a bad id.
int init_window(int win_id, int pos_id, int pos_loc, int pos_x, int pos_y, int size_x, int size_y);
int move_window(int win_id, int pos_id, int pos_loc, int pos_x, int pos_y);
void destroy_window(int win_id);
void show_window(int win_id);
void hide_window(int win_id);
void toggle_window(int win_id);
int get_show_window(int win_id);
// Raises a normal window to the top; 0 for one behind the others.
int select_window(int win_id);
window_handler set_window_handler(int win_id, int handler_id, window_handler handler);
template <typename F>
window_handler set_window_handler(int win_id, int handler_id, F *handler)
{
	return set_window_handler(win_id, handler_id, reinterpret_cast<window_handler>(handler));
}
int set_window_color(int win_id, int color_id, float r, float g, float b, float a);
void use_window_color(int win_id, int color_id);

void display_windows(int level);
int display_window(int win_id);
int draw_window(window_record *win);
// The id of the window that took the click, 1 for a window under the
// point that did not, else 0. Flags 0 are read from the input state.
int click_in_windows(int mx, int my, uint32_t flags);
int click_in_window(int win_id, int mx, int my, uint32_t flags);
// 1 inside the body or the title bar, 0 outside, -1 for a bad id.
int mouse_in_window(int win_id, int mx, int my);
int mouseover_window(int win_id, int mx, int my);
// While the left button is held: the window being dragged, or the one
// grabbed by its title bar, moves by (dx, dy); 1 when one was chosen.
int drag_windows(int mx, int my, int dx, int dy);
void end_drag_windows();

// The mouse flags of the current modifier and button state.
uint32_t current_mouse_flags();

#endif
