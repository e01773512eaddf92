// Where chat lines are shown: in the console of the game window (mode 0),
// in tabs above the input line (mode 1, the tab bar window) or in a
// separate chat window with one tab per channel (mode 2). Main thread only.
#ifndef QV_CHAT_CHAT_WINDOW_H
#define QV_CHAT_CHAT_WINDOW_H

struct text_entry;

// Option: 0 the console only, 1 tabs, 2 a separate window.
extern int windowed_chat;
// Options: local, guild, server and moderator lines get tabs of their own.
extern int local_chat_separate;
extern int guild_chat_separate;
extern int server_chat_separate;
extern int mod_chat_separate;
// Whole run: window ids, -1 while not created.
extern int chat_win;
extern int tab_bar_win;

// Create (when missing) and show the tab bars or the chat window.
void show_chat_tab_bars();
void show_chat_window();
// Moves the chat tabs into the given windowed_chat mode.
void convert_chat_tabs(int new_mode);
// Recounts the wrapped lines of every chat-window tab.
void rebuild_chat_window();
// Applies chat_text_size to every chat-window tab.
void set_chat_tabs_zoom();

// New-line hooks of the chat history: a line was added, or dropped (its
// deleted flag set). tab_bar_new_line in mode 1, chat_window_new_line in
// mode 2 (`may_highlight`: the line may mark its tab unread).
void tab_bar_new_line(const text_entry *line);
void chat_window_new_line(text_entry *line, int may_highlight);
// The chat history was cleared: every tab's line count starts again at 0.
void reset_chat_window_counts();

// Options: developer and coordinator lines get tabs of their own; a tab
// whose new line names the player is highlighted.
extern int dev_chat_separate;
extern int coord_chat_separate;
extern int highlight_tab_on_nick;

#endif
