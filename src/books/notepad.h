// The notepad: the player's notes in named categories, kept in
// "notes.xml" of the configuration folder from one run to the next. It
// fills the "Notepad" tab of the information window: a Main tab with one
// button per category, New Category and Save Notes, and one closable tab
// per opened category with its text and Remove Category (a double click).
//
// Nothing is saved on its own: Save Notes, and the console's "sauve" once
// the notepad was opened. A save writes a temporary file beside notes.xml
// and renames it into place, so a failed save leaves the old file. A file
// that could not be read whole (not XML, another root, a note cut to the
// largest text) is kept beside it as "notes.xml.bak" before the first save
// replaces it. Main thread only.
#ifndef QV_BOOKS_NOTEPAD_H
#define QV_BOOKS_NOTEPAD_H

#include <cstdint>

#include "books/input_popup.h"
#include "chat/chat_history.h"

#define NOTE_NAME_SIZE 25
#define NOTE_FIRST_CAPACITY 5
// Layout of the Main tab: ten rows of two category buttons.
#define NOTE_LIST_ROWS 10

struct note_entry {
	char name[NOTE_NAME_SIZE]; // at most 24 characters
	int tab_window;            // the category's tab while open, else -1
	int edit_widget;
	int remove_button;
	text_entry text; // ISO-8859-1
	int list_button; // widget id of its button in the Main tab, -1 before it exists
};

// Option: the size factor of note text.
extern float note_text_size;
// Whole run, from the first show_notepad_window.
extern note_entry *note_table;
extern uint16_t note_count;
extern int note_capacity;
extern int notepad_window; // set by the information window before show_notepad_window
extern uint32_t note_tabs;
extern int main_note_tab;
extern uint32_t new_category_button, save_notes_button, note_scroll_bar;
extern input_popup note_popup;
extern int next_note_widget_id;
extern uint32_t note_last_click;
extern int notepad_loaded;
// Shown under the window: the hint for one frame, the status until replaced.
extern char notepad_hint[128];
extern char notepad_status[128];

// Fills the notepad tab once, reading notes.xml.
void show_notepad_window();
// The path of notes.xml in the configuration folder.
const char *notes_file_path();
// Reads notes.xml into the categories (they are added to those there).
void load_notes();
// 1 when written, 0 on failure (logged; the old file stays).
int save_notes_xml();
// Gives every category's text field the size of the option.
void apply_note_text_size();

// A category added at the end, with its list button (when the Main tab
// exists); its tab is not opened.
int add_note_entry(const char *name, const char *text);
void open_note_tab(int index);
// Removes the category of the selected tab; 1 when one was removed.
int remove_selected_category();
void place_note_button(int index);
void update_note_scroll(int index);
void add_note_from_popup(const char *name, void *user_data);
// Frees every category (at shutdown; tests).
void free_notes();

#endif
