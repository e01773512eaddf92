// Where chat lines are shown: in the console of the game window (mode 0),
// in tabs above the input line (mode 1, the tab bar window) or in a
// separate chat window with one tab per channel (mode 2). Main thread only.
#ifndef QV_CHAT_CHAT_WINDOW_H
#define QV_CHAT_CHAT_WINDOW_H

#include <cstdint>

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

// Whole run: the channel byte of the current tab-bar tab (255: All); the
// console and the overlay show the lines passing it.
extern uint8_t current_chat_channel;
// The channel byte of the current chat-window tab (255: All).
uint8_t current_chat_window_channel();
// A line of that channel byte is shown under its own tab (and All) rather
// than under every tab; the separate options decide for local, guild,
// server, mod, dev and coord lines.
int channel_has_own_tab(uint8_t channel);
// The channel byte a typed line will go to ("@..." the active channel,
// "#gm text" the guild, "/name" private, other commands none: -1); -1 too
// when that channel has no own tab.
int own_line_channel(const char *text);
// A typed line is about to be sent: the views switch to the tab of the
// channel it goes to.
void tab_bar_focus_own_line(const char *text, int len);
void chat_window_focus_own_line(const char *text, int len);
// The joined channels changed (old: the 12 numbers held before): the tabs
// of joined channels are closed, re-tagged and opened to match.
void retag_channel_tabs(const int32_t *old);

#endif
