// The window table: every panel, dialogue and root screen of the client is a
// record of this one table, addressed by its id, which is its slot number.
// Operations taking an id first check that the slot is in use and holds
// that id. Main thread only.
#ifndef QV_GUI_QVWINDOWS_H
#define QV_GUI_QVWINDOWS_H

#include <cstdint>

#define WINDOW_TABLE_SLOTS 128
#define WINDOW_NAME_SIZE 35

// Window flags.
#define QVW_HAS_TITLE 0x0001
#define QVW_SHOW_NAME 0x0002
#define QVW_HAS_CLOSE 0x0004
#define QVW_VISIBLE_AT_START 0x0008
#define QVW_MOVABLE 0x0010
#define QVW_BEHIND 0x0020
#define QVW_FILL_BACKGROUND 0x0040
#define QVW_DRAW_BORDER 0x0080
#define QVW_ALPHA_BORDER 0x0100
#define QVW_OPAQUE_OPTION 0x0200

struct window_record {
	int slot;     // the slot number while in use, -1 once destroyed
	int width;    // of the body, in pixels
	int height;
	float background_colour[4]; // r, g, b, a
	int8_t shown; // 1 while displayed
	int8_t reinstate; // hidden with its parent, shown again with it
	char name[WINDOW_NAME_SIZE];
	uint32_t flags;  // QVW_* of create_window
	int parent;      // window id, -1 for a top-level window
	int anchor;
	int pos_x, pos_y; // relative to the parent
	int cur_x, cur_y; // on screen
};

struct window_table {
	window_record *records; // WINDOW_TABLE_SLOTS records, zero-filled
	int used_slots;         // highest used slot + 1; never decreases
	int slot_limit;
};

// Whole run: the table is allocated once and never freed.
extern window_table windows_list;

// 1 when the window exists and is shown; 0 when hidden, for an id outside
// the table, or when the slot holds no window with that id. No side effect.
int get_show_window(int window_id);
// Frees the window's slot; an invalid id is ignored.
void destroy_window(int window_id);
// The window's record, or null when there is no window with that id.
window_record *get_window_record(int window_id);
// A new hidden window (the name cut to 34 characters) at x, y of its
// parent; its id, or -1 when the table is full. A window made with
// QVW_VISIBLE_AT_START is shown together with its parent.
int create_window(const char *name, int parent, int anchor, int x, int y, int width, int height,
		  uint32_t flags);
// Shows the window and the children that were hidden with it.
void show_window(int window_id);
// Hides the window and its shown children.
void hide_window(int window_id);
// New parent (-1: none), anchor and position, kept on screen.
void move_window(int window_id, int parent, int anchor, int x, int y);

// Options (whole run, set through the option table).
// Help lines and tooltips are shown.
extern int show_help_text;
// Windows with QVW_ALPHA_BORDER draw the alpha-border texture as border.
extern int use_alpha_border;
// Game windows are created without the game root window as parent.
extern int windows_on_top;
// The starting solid_fill of windows with the opaque-background choice.
extern int opaque_window_backgrounds;

// Input dispatch and drawing of the whole table, called by the client
// core's event handler and the scene drawing. Coordinates are screen
// pixels; flags are the mouse flags of the event handler.
// The id of the window that took the click, 0 when the click opened a
// context menu, -1 when no window took it.
int click_in_windows(int mx, int my, uint32_t flags);
// Starts or continues moving or resizing a window; its id, or -1.
int drag_windows(int mx, int my, int dx, int dy);
// A drag inside a window; the id of the window that took it, or -1.
int drag_in_windows(int mx, int my, uint32_t flags, int dx, int dy);
// The id of the window that took the key, or -1.
int keypress_in_windows(int mx, int my, uint32_t key, uint32_t unicode);
// Ends every window drag (on a button release).
void end_drag_windows();
// Draws the windows: level 0 only the root screens, above 0 all.
void display_windows(int level);

#endif
