// The input popup: the small window with which a window asks the player for
// one line of text (a prompt, a text field, Okay and Cancel). Each owner
// keeps its own input_popup record, fills it with ipu_init, shows it with
// ipu_show as often as it needs an answer and gets the answer through its
// callbacks. The window is made on the first ipu_show and kept (hidden and
// shown again) until ipu_clear; while it exists its user-data pointer names
// the record, which the handlers find through it. Main thread only.
//
// The answer handed to on_input: leading white space skipped, carriage
// returns removed, cut before the first character the font cannot draw
// (line breaks, colour codes) unless accept_any_chars; an answer that comes
// to nothing calls nothing and leaves the popup open.
#ifndef QV_BOOKS_INPUT_POPUP_H
#define QV_BOOKS_INPUT_POPUP_H

#include <cstdint>

#include "chat/chat_history.h"

#define IPU_TEXT_WIDGET_ID 101
// Text field flags: framed, editable, keys only through the popup, the
// edit menu's insert allowed; several rows add a scroll bar.
#define IPU_FIELD_FLAGS_ONE_ROW 0x207u
#define IPU_FIELD_FLAGS_ROWS 0x217u

struct widget_record;
struct window_record;

struct input_popup {
	int window_id;     // -1 while it has none
	int text_widget;   // -1
	int prompt_widget; // -1
	int ok_button;     // -1
	int cancel_button; // -1
	int width;
	int height;
	int parent_window;       // -1: placed on the screen
	int offset_x, offset_y;  // from the parent's top-left corner; -1 after ipu_init
	int max_chars;           // the field holds max_chars - 1 characters
	int rows;
	int keep_open;        // Okay hands the text over and leaves the popup open
	int accept_any_chars; // characters the font cannot draw stay in the answer
	void (*on_cancel)(void *user_data);
	void (*on_input)(const char *text, void *user_data);
	uint32_t field_flags;
	text_entry text; // the buffer the field edits
	void *user_data; // passed to both callbacks
};

// Fills a record that has no window; width or height -1 take defaults
// (max_chars x 11 + 20; 100), several rows add 28 pixels each.
void ipu_init(input_popup *ipu, int parent, int width, int height, int max_chars, int rows,
	      void (*cancel)(void *), void (*input)(const char *, void *));
// Shows the popup with that prompt, made on first use; an existing one is
// emptied, placed again by its parent and raised.
void ipu_show(input_popup *ipu, const char *label);
// Empties the field and hides the window (kept for the next ipu_show).
void ipu_close(input_popup *ipu);
// Destroys the window and releases the buffer; the record returns to its
// defaults. A record without a window is left unchanged.
void ipu_clear(input_popup *ipu);
// The record of a popup button's or window's, or null (reported on the
// standard error stream).
input_popup *ipu_from_widget(widget_record *w);
input_popup *ipu_from_window(window_record *win);

#endif
