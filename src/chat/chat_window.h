// Where chat lines are shown: in the console of the game window (mode 0),
// in one or two tab bars at the top of the screen (mode 1) or in a
// separate "Chat" window with one tab per channel (mode 2).
//
// The tab bars hold 12 tabs between them; the first begins with Options,
// History and All. The chat window has 12 slots, slot 0 the All tab that
// cannot be closed; each tab's text field shows the chat history filtered
// by its channel byte. The views follow the joined channels
// (retag_channel_tabs) and the player's typed lines.
//
// Leaving a channel: only the player's close box sends "#qc <number>", with
// the number that tab was for, once; tabs the client closes itself (the
// server left the channel, a view conversion) send nothing. Main thread
// only.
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
extern int tab_bar_win_2;
const int CHAT_TAB_BAR_HEIGHT = 18;

// Create (when missing) and show, or hide, the tab bars or the chat window.
void show_chat_tab_bars();
void hide_chat_tab_bars();
void show_chat_window();
void hide_chat_window();
// Lays out the chat window's widgets for its size again (the input field
// came back to it).
void layout_chat_window();

// Tab bars. add_chat_tab returns the tab's index, or -1 (12 tabs, or no
// description for the channel); a tab that exists is not added twice.
void create_chat_tab_bar();
int add_chat_tab(uint8_t channel);
void remove_chat_tab(uint8_t channel, int bar);
void select_chat_tab(int index, int bar);
// The chat-tab keys: the next (step 1) or previous (-1) tab, wrapping
// round: in mode 1 among the channel tabs of both bars (Options and
// History open windows and are left out), in mode 2 among the chat
// window's tabs (cycle_chat_window_tab); nothing in mode 0.
void cycle_chat_tab(int step);
void cycle_chat_window_tab(int step);
// Removes the channel's tab from that bar and closes its chat-window tab
// (sends nothing).
void close_channel_tabs(uint8_t channel, int bar);
// The tabs of both bars: how many, and a tab's channel (-1: none) and button
// widget id.
int chat_tab_count();
int chat_tab_bar_count(int bar);
int chat_tab_bar_channel(int bar, int index);
int chat_tab_bar_button(int bar, int index);

// The chat window. add_chat_window_tab returns the slot opened (count: the
// lines it starts with), or -1; a slot's channel is -1 when closed.
int add_chat_window_tab(int count, uint8_t channel);
int chat_window_slot_of(uint8_t channel);
int chat_window_slot_channel(int slot);
int chat_window_slot_count(int slot);
int chat_window_current_slot();
// The tab window of an open slot, -1 for a closed one.
int chat_window_slot_window(int slot);
// The views' windows are gone (destroyed with every window): the bars and
// the slots start empty, with no view created.
void reset_chat_views();
// Makes the slot with that tab window current (already_selected: the tab
// group has selected it).
void switch_chat_channel(int tab_window, int already_selected);
// The client closes the channel's chat-window tab, or gives a slot's tab
// another channel byte.
void close_chat_window_channel(uint8_t channel);
// The console is shown: no chat-window tab stays marked unread.
void clear_chat_window_unread();
void retag_chat_window_slot(int slot, uint8_t to);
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
