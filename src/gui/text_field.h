// Text fields: widgets that show, and may edit, an array of text entries
// owned by the caller (the chat and console history, the input line, help
// pages, notes, the rules). The field draws from a start entry and character
// offset, wrapped to its width, filtered by chat channel, with the mouse
// selection, a blinking cursor when editable and, optionally, a scroll bar
// of its own at the right edge.
//
// Editing works on one entry, the edited entry (message_index): its text
// holds hard breaks "\n" and the soft breaks "\r" that the wrapping puts in
// and takes out; cursor moves and deletions step over soft breaks. Keys
// arrive through the widget's key dispatch (keyboard input follows the
// mouse); the chat input calls text_field_keypress directly.
//
// Every text inserted at once (a paste, the date, the game time) passes the
// field's own rules, those of typed keys: only characters the font can draw,
// a line break only where Enter may insert one, no backquote; and it is cut
// to the room the entry has unless the field may grow.
//
// All text fields share one context menu (cut, copy, paste, date, game
// time, coordinates), made by the first field. Main thread only.
#ifndef QV_GUI_TEXT_FIELD_H
#define QV_GUI_TEXT_FIELD_H

#include <cstdint>

#include "gui/widgets.h"
#include "chat/message_view.h"
#include "render/font.h"

struct text_entry;

// Flags of text fields, besides the common widget flags.
#define TF_FRAME 0x1          // a frame around the field
#define TF_EDITABLE 0x2       // the text can be edited; the cursor starts at 0
#define TF_KEYS_BLOCKED 0x4   // editing keys are ignored (copy still works)
#define TF_GROWABLE 0x8       // the entry's buffer grows when full
#define TF_WITH_SCROLLBAR 0x10 // a scroll bar of its own at the right edge
#define TF_NO_NEWLINE 0x20    // Enter inserts no line break
#define TF_MENU_INSERT 0x200  // the menu pastes and inserts even when read-only

// Width of a field's own scroll bar.
#define TF_BAR_WIDTH 20
// The line height at zoom 1.
#define TF_LINE_HEIGHT 18

// The kind record of a text field.
struct text_field {
	int message_index; // the edited entry, where drawing starts
	int char_offset;   // first drawn character of that entry
	int cursor;        // in the edited entry; -1 when not editable
	int cursor_line;   // wrapped line of the cursor; -1 when not editable
	int message_count;
	int line_count;    // wrapped lines of the edited entry
	int visible_lines; // lines that fit in the height
	int bar_dirty;     // the next draw rewraps and updates the scroll bar
	int bar_id;        // -1: no scroll bar
	int bar_width;     // TF_BAR_WIDTH with a scroll bar, else 0
	int first_line;    // line shown at the top; follows the scroll bar
	int font;
	text_entry *messages; // owned by the caller
	uint8_t channel_filter; // 255: every channel but combat
	uint16_t margin_x, margin_y;
	uint32_t blink_time; // cursor blink clock, in cur_time ms
	// Per draw: where each visible line starts (visible_lines entries; msg
	// -1 for an empty line); and the selection (end -1, -1: none).
	text_selection select;
};

extern const widget_ops text_field_ops;

// Whole run: the one cut/copy/paste context menu of every text field,
// created by the first text field; -1 before.
extern int textedit_menu_id;

uint32_t text_field_add_full(int window_id, uint32_t widget_id, widget_plain_handler on_init, int x, int y,
			     int width, int height, uint32_t flags, float scale, int font, float r, float g, float b,
			     text_entry *messages, int message_count, uint8_t channel_filter, int margin_x,
			     int margin_y);
// Read-only, framed, scale 1, font 0, kept colour, every channel.
uint32_t text_field_add(int window_id, widget_plain_handler on_init, int x, int y, int width, int height,
			text_entry *messages, int message_count, int margin_x, int margin_y);
// Drawing starts at that entry and character, both clamped; 1, or 0 when
// not found.
int text_field_set_offset(int window_id, uint32_t widget_id, int entry, int character);
// Empties the edited entry of an editable field; 1, or 0 when not found or
// not editable.
int text_field_clear(int window_id, uint32_t widget_id);
// Draws the text field with that font from now on: 1, or 0 when the widget
// is not a text field.
int text_field_set_font(int window_id, uint32_t widget_id, int font);

// The key operation of text fields: 1 when the key was used. key is an SDL
// key code with the modifier bits, unicode the character typed.
int text_field_keypress(widget_record *w, int mx, int my, uint32_t key, uint32_t unicode);

// Inserts the text at the cursor of an editable field, filtered and bounded
// as a paste is; the entry's new length, or the text's length when nothing
// could be inserted (no field, not a text field, not editable).
int clipboard_insert_in_field(widget_record *w, const char *text);
// Inserts the text into the chat input line.
void clipboard_insert_in_input(const char *text);
// Pastes the clipboard's text into the field, or into the chat input line
// for a null field; nothing when the clipboard holds no text.
void clipboard_paste_text(widget_record *w);

// Shared by the kind's modules.
text_field *text_field_of(widget_record *w);
// The width the edited entry is wrapped to.
int text_field_wrap_width(const widget_record *w, const text_field *tf);
// line_count and cursor_line from the edited entry's breaks; bar_dirty set.
void text_field_recount_lines(text_field *tf);
// Moves the scroll bar so that the cursor's line is shown.
void text_field_scroll_to_cursor(widget_record *w, text_field *tf);

#endif
