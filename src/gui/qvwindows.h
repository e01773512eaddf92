// The window table: every panel, dialogue and root screen of the client is a
// record of this one table, addressed by its id, which is its slot number.
// Operations taking an id first check that the slot is in use and holds
// that id. Main thread only.
#ifndef QV_GUI_QVWINDOWS_H
#define QV_GUI_QVWINDOWS_H

#include <cstdint>

#define WINDOW_TABLE_SLOTS 128

struct window_record {
	int slot;     // the slot number while in use, -1 once destroyed
	int8_t shown; // 1 while displayed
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

#endif
