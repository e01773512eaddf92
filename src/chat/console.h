// The console of the game window: the chat history drawn above the input
// line, and the input line itself, whose text widget moves between the
// windows that show it. Main thread only.
#ifndef QV_CHAT_CONSOLE_H
#define QV_CHAT_CONSOLE_H

#include <cstdint>

#include "chat/chat_history.h"
// The command table (init_console_commands, free_console_commands).
#include "chat/commands.h"
#include "gui/widgets.h"

// Whole run: the console window's id (-1 while not created), the widget id
// of its text, and how many lines of text fit above the input line.
extern int console_root_win;
extern uint32_t console_out_id;
extern int nr_console_lines;
// Whole run: the text of the input line and its widget (null while no
// window shows it).
extern text_entry input_line;
extern widget_record *input_widget;
// Option: the input line's text is drawn normal (0), dimmed (1) or dark (2).
extern int dark_channeltext;

// Whole run: the width in pixels of the console's text (other views wrap
// their overlay lines at it), the wrapped lines counted so far, how many
// lines the view is scrolled up from the newest, and whether the view must
// find its first line again before the next draw.
extern int console_text_width;
extern int console_total_lines;
extern int console_scroll;
extern int console_refresh;

// Counts a line added to the chat history (or dropped from it: deleted set)
// for the console view. A scrolled-up view keeps showing the same lines.
void console_count_entry_lines(text_entry *entry);
int get_console_text_width();
// The chat history was cleared: the console, and the overlay, start empty.
void reset_console_scroll();

// Options: warnings this many game minutes before a new hour, sunrise or
// sunset, and a new day (-1: none); the save-all command writes the ini
// file.
extern int time_warning_hour;
extern int time_warning_sun;
extern int time_warning_day;
extern int write_ini_on_exit;

// Prints the configured time warnings; once per game minute.
void announce_time_warnings();
// The console commands "date" and "time": ask the server for the game date
// (GET_DATE) and time (GET_TIME). Return 1.
int cmd_date(char *text, int len);
int cmd_time(char *text, int len);

// Creates the console root window (hidden) at that size, once: the chat
// history's text field below the tab bars, the input field at the bottom
// (created here when no other window made it) and the scroll bar 2222.
// Its keys scroll the view, complete words, switch to the game or map
// window and otherwise go to the input field.
void create_console_window(int width, int height);
// The tab bars or the input field changed height: the lines that fit.
void recount_console_visible_lines();
// The input field's resize callback outside the chat window: rewraps the
// line, keeps the field at the bottom of its window and the console's text
// above it.
int resize_input_field(widget_record *field, int width, int height);
// The History tab and the console key: the console or the game window.
void toggle_console_and_game_window();
// Console commands: "glinfo" prints the GL's vendor, renderer and version;
// "sauve" saves everything the player keeps (the settings file, the ini
// file when write_ini_on_exit, the channel colours) and lets the line go on
// to the server (0). Both take the rest of the line.
int cmd_glinfo(const char *text, int len);
int cmd_save_all(const char *text, int len);

// Whole run: the lines the console view shows.
extern int console_visible_lines;

// Sends a typed line (writable: a shouting line is lower-cased in place):
// "/name text" as a private message (SEND_PM, without the '/'), anything
// else as RAW_TEXT; line breaks are dropped and at most 254 bytes go.
// Also points the chat views at the channel the line goes to.
void send_chat_text(char *text, int len);

// The lines typed, newest first. prev_ (older) and next_ (newer) return the
// text for the input line, or null for no change; the line being typed
// when browsing began comes back past the newest.
void add_input_history(const char *text, int len);
const char *prev_input_history();
const char *next_input_history();
void reset_input_history_position();
void free_input_history();

// Tab completion: names met in chat (players, buddies), command names and
// channel names complete the word before the input cursor.
void add_completion_name(const char *name);
void free_completion_names();
// Completes the word before `cursor` in line; a repeated call offers the
// next match. Returns the new text in *out (unchanged: 0).
int complete_input_word(const char *line, int cursor, char *out, int out_size, int *new_cursor);
void reset_input_completion();

// The console's scrolling keys (Up, Down, Page Up, Page Down, the pages
// with Alt to the ends; key values with the modifier bits): 1 when the key
// is one of them and moved the view (Up and Down are taken even when not).
int console_scroll_key(uint32_t key);

// The console command "find": scrolls the console to the newest line that
// holds the text. Returns 1.
int cmd_find(char *text, int len);

#endif
