// The notepad: the player's notes, one tab per note, each with a text
// widget, in one window. Main thread only.
#ifndef QV_BOOKS_NOTEPAD_H
#define QV_BOOKS_NOTEPAD_H

#include <cstdint>

#define MAX_NOTES 500

struct note_tab {
	int window_id;      // the tab's window
	uint32_t widget_id; // its text widget
};

// Option: the size factor of note text.
extern float note_text_size;
// Whole run: the notepad window's id, -1 while not created, and its tabs.
extern int notepad_win;
extern note_tab note_tabs[MAX_NOTES];
extern int note_tab_count;

// Fills the notepad tab (notepad_win) of the information window.
void show_notepad_window();

#endif
