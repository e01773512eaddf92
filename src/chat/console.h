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

#endif
