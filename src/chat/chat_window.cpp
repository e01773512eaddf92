#include "chat/chat_window.h"

#include "gui/qvwindows.h"
#include "hud/gamewin.h"

// Options.
int windowed_chat = 1;
int local_chat_separate = 0;
int guild_chat_separate = 1;
int server_chat_separate = 0;
int mod_chat_separate = 0;
int dev_chat_separate = 0;
int coord_chat_separate = 0;
int highlight_tab_on_nick = 1;
// Whole run.
int chat_win = -1;
int tab_bar_win = -1;

// The tab bar and the chat window are created with their tabs by the
// chat-window code when lines arrive; until then there is nothing to show,
// convert, recount or resize.
void show_chat_tab_bars()
{
	show_window(tab_bar_win);
}

void show_chat_window()
{
	show_window(chat_win);
}

// The tabs that count lines are created with the bars and the window.
void tab_bar_new_line(const text_entry *line)
{
	(void)line;
}

void chat_window_new_line(text_entry *line, int may_highlight)
{
	(void)line;
	(void)may_highlight;
}

void reset_chat_window_counts()
{
}

void convert_chat_tabs(int new_mode)
{
	(void)new_mode;
}

void rebuild_chat_window()
{
}

void set_chat_tabs_zoom()
{
}
