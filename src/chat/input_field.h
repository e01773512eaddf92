// The one line of text input shared by the console, game, map and chat
// windows (input_line, at most 160 characters), and the routing of a
// finished line: an option assignment ("%name value"), a console command,
// a private message ("/name text") or chat. Main thread only.
#ifndef QV_CHAT_INPUT_FIELD_H
#define QV_CHAT_INPUT_FIELD_H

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
// A typed character for the input line: Enter (13) sends the line, Esc
// (27) clears it, Backspace (8) and Delete (127) edit it; a second '/'
// after a leading '/' puts in the last private message's sender. 1 when
// taken.
int input_line_key(int unicode);

#endif
