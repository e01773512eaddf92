// The console of the game window: the chat history drawn above the input
// line, and the input line itself, whose text widget moves between the
// windows that show it. Main thread only.
#ifndef QV_CHAT_CONSOLE_H
#define QV_CHAT_CONSOLE_H

#include <cstdint>

#include "chat/chat_history.h"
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
// Offers an actor's name to the input line's tab completion.
void add_completion_name(const char *name);

// Creates the console root window (hidden) at that size.
void create_console_window(int width, int height);
// Console commands: the command table read from `file` ("commands.lst");
// "glinfo" prints the GL's vendor, renderer and version; "sauve" saves
// everything the player keeps (the settings file, the ini file when
// write_ini_on_exit). Both take the rest of the line.
void init_console_commands(const char *file);
int cmd_glinfo(const char *text, int len);
int cmd_save_all(const char *text, int len);

// Shutdown: the input history and the command table.
void free_input_history();
void free_console_commands();

#endif
