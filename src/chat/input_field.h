// The one line of text input shared by the console, game, map and chat
// windows (input_line, at most 160 characters), and the routing of a
// finished line: an option assignment ("%name value"), a console command,
// a private message ("/name text") or chat.
//
// The field is one text field widget (input_widget) over input_line,
// created by the first window that needs it and moved into whichever of
// those windows is shown (attach_input_field). Its flags: 7 in the console
// and the chat window, 390 (inactive) in the game window while empty, 326
// (hidden) in the map window, 262 elsewhere. Main thread only.
#ifndef QV_CHAT_INPUT_FIELD_H
#define QV_CHAT_INPUT_FIELD_H

#include <cstdint>

const int MAX_TYPED_LINE = 160;

// Routes one finished line (writable; len its length).
void process_typed_line(char *text, int len);
// Replaces, inserts into or empties the input line; the cursor goes after
// the text (input_cursor).
void input_field_set_text(const char *text);
void input_field_insert_text(const char *text);
void clear_input_field();
// Whole run: the cursor position in input_line.
extern int input_cursor;
// The characters typed in the input line, without the soft breaks the
// field's wrapping puts into input_line (what MAX_TYPED_LINE bounds).
int typed_line_length();
// A typed character for the input line: Enter (13) sends the line, Esc
// (27) clears it, Backspace (8) and Delete (127) edit it; a second '/'
// after a leading '/' puts in the last private message's sender. 1 when
// taken.
int input_line_key(int unicode);

struct widget_record;

// Creates the field in that window (nothing when it exists).
void create_input_field(int window_id, int x, int y, int width, int height);
// Moves the field into that window and gives it the window's flags, size
// and place (the chat window lays it out itself).
void attach_input_field(int window_id);
// A typed key for the field (key with the modifier bits): Esc, Enter, the
// quick reply, tab completion, editing. 1 when taken.
int handle_input_key(uint32_t key, uint32_t unicode);
// The field's own key handler: the cursor keys and Delete; Up on its first
// line and Down on its last bring back the lines sent before.
int input_field_key_handler(widget_record *w, int mx, int my, uint32_t key, uint32_t unicode);

#endif
