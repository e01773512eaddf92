/*
 * Runs the separate chat window, whose tabs are all filtered views of the one shared chat_history:
 * a tab holds a channel byte and a count of wrapped lines, but no text of its own. Each new or
 * dropped line is wrapped and added to or taken from the counts of the tabs that show it, and a
 * new line may open its channel's tab. The scroll bar works in those wrapped lines; changes to the
 * view set redraw, and the next display turns the bar's position into a history entry and offset.
 * A new width or text size changes the wrapping, so counts must then be rebuilt.
 */
#include "chat/chat_window.h"

#include <cmath>
#include <cstring>

#include "base/asc.h"
#include "base/qvloggingwrapper.h"
#include "chat/chat.h"
#include "chat/console.h"
#include "chat/input_field.h"
#include "chat/message_view.h"
#include "client/multiplayer.h"
#include "client/protocol.h"
#include "text/translate.h"
#include "gui/qvwindows.h"
#include "gui/text_field.h"
#include "gui/widgets.h"
#include "chat/channel_windows.h"
#include "config/option_callbacks.h"
#include "config/qvconfig.h"
#include "hud/gamewin.h"
#include "render/font.h"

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

// Private messages and the All filter answer 0 whatever the options say, so such lines count in
// every open tab and a line typed as "/name" never moves the view.
int channel_has_own_tab(uint8_t channel)
{
	switch (channel) {
	case CHAT_LOCAL: return local_chat_separate;
	case CHAT_PERSONAL:
	case CHAT_MODPM:
	case CHANNEL_FILTER_ALL: return 0;
	case CHAT_GM: return guild_chat_separate;
	case CHAT_SERVER: return server_chat_separate;
	case CHAT_MOD: return mod_chat_separate;
	case CHAT_DEV: return dev_chat_separate;
	case CHAT_COORD: return coord_chat_separate;
	// Joined channels land here, as does a channel byte without a case above, which so gets its
	// own tab.
	default: return 1;
	}
}

namespace
{
// The joined channel or special value of active_channel_slot; -1: none.
int active_slot_channel()
{
	const int slot = active_channel_slot;
	// Slots 0 to 4 follow CHAT_CHANNEL1 in order: slot 2 gives CHAT_CHANNEL1 + 2.
	if (slot <= 4)
		return CHAT_CHANNEL1 + slot;
	switch (slot) {
	case 5: return CHAT_DEV;
	case 6: return CHAT_COORD;
	case 249:
	case 255: return -1;
	case 250: return CHAT_LOCAL;
	case 251: return CHAT_PERSONAL;
	case 252: return CHAT_GM;
	case 253: return CHAT_SERVER;
	case 254: return CHAT_MOD;
	// The remaining slots sit 6 below their channel byte: 7 gives 13 and 248 gives 254. The limit
	// keeps the result within the uint8_t that own_line_channel casts to.
	default: return slot + 6 <= 255 ? slot + 6 : -1;
	}
}

// "#gm text": the fixed prefix with its blank, or the translated command
// followed by a blank and more text.
bool starts_with_command(const char *text, const char *fixed, const char *translated)
{
	if (my_strncompare(text, fixed, strlen(fixed)))
		return true;
	size_t n = strlen(translated);
	// An empty translation would match any text, hence n > 0. After a match text[n] is at worst
	// the terminator, and text[n + 1] is read only once text[n] is a blank.
	return n > 0 && my_strncompare(text, translated, n) && text[n] == ' ' && text[n + 1] != '\0';
}
} // namespace

// The tests run from special to general: the named commands must precede the bare '#' test, which
// would answer -1 for "#gm hello". A translated lead character counts only when set, as an unset
// one would equal the terminator of an empty line.
int own_line_channel(const char *text)
{
	int channel;
	if (text[0] == '@' || (char_at_str[0] && text[0] == char_at_str[0])) {
		channel = active_slot_channel();
		if (channel < 0)
			return -1;
		// Values the server may add later have no separate option.
		if (active_channel_slot > 6 && active_channel_slot < 249)
			return channel;
	} else if (starts_with_command(text, "#gm ", gm_cmd_str)) {
		channel = CHAT_GM;
	} else if (starts_with_command(text, "#mod ", mod_cmd_str)) {
		channel = CHAT_MOD;
	} else if (starts_with_command(text, "#dev ", dev_cmd_str)) {
		channel = CHAT_DEV;
	} else if (starts_with_command(text, "#coord ", coord_cmd_str)) {
		channel = CHAT_COORD;
	} else if (starts_with_command(text, "#bc ", bc_cmd_str)) {
		channel = CHAT_SERVER;
	} else if (text[0] == '/' || (char_slash_str[0] && text[0] == char_slash_str[0])) {
		channel = CHAT_PERSONAL;
	} else if (text[0] == '#' || (char_cmd_str[0] && text[0] == char_cmd_str[0])) {
		return -1;
	} else {
		channel = CHAT_LOCAL;
	}
	return channel_has_own_tab((uint8_t)channel) ? channel : -1;
}

// ---- The chat window (windowed_chat 2) ----

namespace
{
const int chat_slots = 12;
const uint32_t scroll_bar_id = 15;
const uint32_t tab_collection_id = 20;
const uint32_t first_text_id = 21;
const float unread[3] = {1.0f, 1.0f, 0.0f};

// Check open before channel: a closed slot holds the same channel byte as the All tab.
struct chat_window_slot {
	int tab_window; // -1: closed
	uint32_t text_id;
	uint8_t channel; // 255 when closed
	int count;       // wrapped lines of this tab's channel
	bool open;
	int32_t number;  // the joined channel the tab was opened or re-tagged for
};

// Whole run: slot 0 is All from the window's creation on.
chat_window_slot slots[chat_slots];
int current_slot = 0;
int lines_fit = 0;
// The last scroll position acted on; note_scroll_position compares the bar with it to tell whether
// the view moved.
int remembered_scroll = 0;
// The current tab's text must be positioned again. Only chat_window_display clears it, so several
// changes before one display cost a single search.
bool redraw = false;
// The room for text inside a tab's field. The start values match the window as created, 536 by
// 246: 536 - 36 = 500, and 152 - 8 = 144.
int text_width = 500;
int text_height = 144;
// Set while the client itself closes a tab: the player did not ask to
// leave that channel.
bool closing_by_client = false;

float line_height()
{
	return chat_text_size * TF_LINE_HEIGHT;
}

void reset_slot(int i)
{
	// The text id depends on the slot alone, so slot 3 has 24 whether open or closed.
	slots[i] = {-1, first_text_id + (uint32_t)i, CHANNEL_FILTER_ALL, 0, false, 0};
}

int slot_of_tab_window(int tab_window)
{
	for (int i = 0; i < chat_slots; i++)
		if (slots[i].open && slots[i].tab_window == tab_window)
			return i;
	return -1;
}

// Length and position both become the count, which moves the view to the newest line.
void follow_scroll_bar(int count)
{
	vscrollbar_set_bar_len(chat_win, scroll_bar_id, count);
	vscrollbar_set_pos(chat_win, scroll_bar_id, count);
}

void mark_unread(int slot)
{
	tab_set_label_colour(chat_win, tab_collection_id, slots[slot].tab_window, unread[0], unread[1], unread[2]);
}

int chat_window_tab_destroyed(window_record *win);
int chat_window_tab_click(widget_record *w, int mx, int my, uint32_t flags);
int chat_window_scrolled(widget_record *w, int mx, int my, uint32_t flags);
int chat_window_scroll_dragged(widget_record *w, int mx, int my, uint32_t flags, int dx, int dy);
int chat_window_display(window_record *win);
int chat_window_resize(window_record *win, int width, int height);
int chat_window_closed(window_record *win);

// Counts one line into the views (may_highlight: its tab may turn unread).
void count_chat_window_line(text_entry *line, int may_highlight)
{
	// A dropped line is wrapped again and subtracted. That cancels what it once added only if
	// width, font and size are still the same, so a change of these needs rebuild_chat_window.
	int n = text_entry_rewrap(line, chat_text_size, chat_font, text_width, NULL);
	if (line->deleted)
		n = -n;
	const uint8_t channel = line->channel;
	if (!channel_has_own_tab(channel)) {
		for (chat_window_slot &s : slots)
			if (s.open)
				s.count += n;
		follow_scroll_bar(slots[current_slot].count);
		return;
	}
	int visited = 0;
	// At most two tabs are looked for, the channel's own and All, so the search ends at the
	// second.
	for (int i = 0; i < chat_slots && visited < 2; i++) {
		chat_window_slot &s = slots[i];
		if (!s.open || (s.channel != channel && s.channel != CHANNEL_FILTER_ALL))
			continue;
		visited++;
		s.count += n;
		if (i == current_slot) {
			// Each counted line takes the current tab to its end, even if the player had scrolled
			// back.
			follow_scroll_bar(s.count);
			remembered_scroll = s.count;
			redraw = true;
		} else if (may_highlight && slots[current_slot].channel != CHANNEL_FILTER_ALL &&
			   s.channel != CHANNEL_FILTER_ALL && !get_show_window(console_root_win)) {
			// Nothing is marked while All is current, as the line shows there, or while the
			// console is shown.
			mark_unread(i);
		}
	}
	// A dropped line must not open a tab, whose count would start below zero.
	if (visited >= 2 || line->deleted)
		return;
	if (add_chat_window_tab(n, channel) >= 0)
		return;
	slots[0].count += n;
	if (current_slot == 0)
		follow_scroll_bar(slots[0].count);
	else if (may_highlight)
		mark_unread(0);
}

void create_chat_window()
{
	const int parent = game_window_id;
	chat_win = create_window("Chat", parent, 0, 0, 0, 536, 246,
				 QVW_HAS_TITLE | QVW_SHOW_NAME | QVW_HAS_CLOSE | QVW_VISIBLE_AT_START | QVW_MOVABLE |
					 QVW_SIZABLE | QVW_FILL_BACKGROUND | QVW_DRAW_BORDER | QVW_ALPHA_BORDER |
					 QVW_PASS_CLICKS | QVW_OPAQUE_OPTION);
	if (chat_win < 0)
		return;
	set_window_handler(chat_win, QVW_ON_DISPLAY, chat_window_display);
	set_window_handler(chat_win, QVW_ON_RESIZE, chat_window_resize);
	set_window_handler(chat_win, QVW_ON_CLOSE, chat_window_closed);
	// A first figure only: show_chat_window goes on to rebuild_chat_window, which works it out
	// again from text_height.
	lines_fit = (int)lround(143 / line_height());
	vscrollbar_add_full(chat_win, scroll_bar_id, NULL, 516, 20, 20, 206, 0, (float)lines_fit, 0.77f, 0.57f, 0.39f,
			    0, 1, 0);
	widget_set_click_handler(chat_win, scroll_bar_id, chat_window_scrolled);
	widget_set_drag_handler(chat_win, scroll_bar_id, chat_window_scroll_dragged);
	tab_group_add_full(chat_win, tab_collection_id, NULL, 4, 4, 508, 172, 0, 0.7f, 0.77f, 0.57f, 0.39f,
			   chat_slots, 20);
	widget_set_click_handler(chat_win, tab_collection_id, chat_window_tab_click);
	const channel_info *all = get_channel_info(CHANNEL_FILTER_ALL);
	int tab = tab_group_add_tab(chat_win, tab_collection_id, all ? all->name.c_str() : "", 0, 0, QVW_PASS_CLICKS);
	text_field_add_full(tab, first_text_id, NULL, 0, 0, 508, 152, 0, chat_text_size, chat_font, -1.0f, -1.0f,
			    -1.0f, chat_history, CHAT_HISTORY_SIZE, CHANNEL_FILTER_ALL, 4, 4);
	slots[0] = {tab, first_text_id, CHANNEL_FILTER_ALL, 0, true, 0};
	current_slot = 0;
	// An input field that already exists is not made twice; chat_window_display attaches it to
	// this window.
	if (!input_widget) {
		create_input_field(chat_win, 4, 180, 508, 62);
		input_line.r = input_line.g = input_line.b = 1.0f;
	}
	// At a text size of 1.0 the minimum is 528 by 174.
	set_window_min_size(chat_win, (int)lround(500 * chat_text_size) + 28, (int)lround(126 * chat_text_size) + 48);
}
} // namespace

// Clears the bookkeeping only and closes no window. Slot 0 is opened later by create_chat_window.
void init_chat_window_channels()
{
	for (int i = 0; i < chat_slots; i++)
		reset_slot(i);
	current_slot = 0;
}

int add_chat_window_tab(int count, uint8_t channel)
{
	if (chat_win < 0)
		return -1;
	int slot = -1;
	// Slot 0 is kept for All and is taken only when the others are full and it is closed itself.
	for (int i = 1; i < chat_slots && slot < 0; i++)
		if (!slots[i].open)
			slot = i;
	if (slot < 0 && !slots[0].open)
		slot = 0;
	const channel_info *info = get_channel_info(channel);
	if (slot < 0 || !info)
		return -1;
	char label[64];
	safe_strncpy(label, info->name.c_str(), sizeof(label));
	int tab = tab_group_add_tab(chat_win, tab_collection_id, label, 0, 1, QVW_PASS_CLICKS);
	if (tab <= 0)
		return -1;
	chat_window_slot &s = slots[slot];
	// The number is stored now because closing the tab must name the channel it was opened for,
	// even if the joined channels have changed since.
	s = {tab, first_text_id + (uint32_t)slot, channel, count, true, (int32_t)get_channel_number(channel)};
	text_field_add_full(tab, s.text_id, NULL, 0, 0, text_width + 8, text_height + 8, 0, chat_text_size, chat_font,
			    -1.0f, -1.0f, -1.0f, chat_history, CHAT_HISTORY_SIZE, channel, 4, 4);
	set_window_handler(tab, QVW_ON_DESTROY, chat_window_tab_destroyed);
	if (slots[current_slot].channel != CHANNEL_FILTER_ALL)
		mark_unread(slot);
	return slot;
}

int chat_window_slot_of(uint8_t channel)
{
	for (int i = 0; i < chat_slots; i++)
		if (slots[i].open && slots[i].channel == channel)
			return i;
	return -1;
}

int chat_window_slot_channel(int slot)
{
	if (slot < 0 || slot >= chat_slots || !slots[slot].open)
		return -1;
	return slots[slot].channel;
}

int chat_window_slot_count(int slot)
{
	return slot >= 0 && slot < chat_slots ? slots[slot].count : 0;
}

int chat_window_current_slot()
{
	return current_slot;
}

int chat_window_slot_window(int slot)
{
	return slot >= 0 && slot < chat_slots && slots[slot].open ? slots[slot].tab_window : -1;
}

uint8_t current_chat_window_channel()
{
	return slots[current_slot].channel;
}

void switch_chat_channel(int tab_window, int already_selected)
{
	if (chat_win < 0)
		return;
	int index = tab_group_find_tab(chat_win, tab_collection_id, tab_window);
	if (!already_selected && index >= 0)
		tab_group_select(chat_win, tab_collection_id, index);
	// Negative colours take the unread mark off again.
	tab_set_label_colour(chat_win, tab_collection_id, tab_window, -1.0f, -1.0f, -1.0f);
	int slot = slot_of_tab_window(tab_window);
	if (slot < 0) {
		LOG_ERROR("Trying to switch to non-existant channel");
		slot = 0;
	}
	current_slot = slot;
	const int count = slots[slot].count;
	// The topmost line when scrolled to the end: 30 lines with 10 fitting give 20, and 4 lines
	// give 0.
	remembered_scroll = count - lines_fit > 0 ? count - lines_fit : 0;
	follow_scroll_bar(count);
	redraw = true;
	// Only the five joined channels are reported; switching to another tab leaves the active
	// channel alone.
	if (slots[slot].channel >= CHAT_CHANNEL1 && slots[slot].channel <= CHAT_CHANNEL5)
		send_active_channel(slots[slot].channel);
	update_text_channel_colors(chat_history);
}

void cycle_chat_window_tab(int step)
{
	const int count = tab_group_count_tabs(chat_win, tab_collection_id);
	if (chat_win < 0 || count <= 0)
		return;
	const int selected = tab_group_get_selected(chat_win, tab_collection_id);
	// A remainder can be negative in C++, so the count is added before the second one: with 3
	// tabs, stepping -1 from 0 gives -1, then 2.
	const int next = selected < 0 ? 0 : ((selected + step) % count + count) % count;
	tab_group_select(chat_win, tab_collection_id, next);
	switch_chat_channel(tab_group_get_tab_window(chat_win, tab_collection_id), 1);
}

void close_chat_window_channel(uint8_t channel)
{
	if (chat_win < 0)
		return;
	// Starting at 1 keeps the All tab from being closed here.
	for (int i = 1; i < chat_slots; i++) {
		if (!slots[i].open || slots[i].channel != channel)
			continue;
		// While this is set, chat_window_tab_destroyed sends nothing and leaves the slot alone, so
		// the slot is reset below.
		closing_by_client = true;
		tab_group_close_tab(chat_win, tab_collection_id, tab_group_find_tab(chat_win, tab_collection_id,
										      slots[i].tab_window));
		closing_by_client = false;
		reset_slot(i);
		// The closed tab was the current one, so the tab the group has now selected takes over.
		if (current_slot == i)
			switch_chat_channel(tab_group_get_tab_window(chat_win, tab_collection_id), 1);
		return;
	}
}

void retag_chat_window_slot(int slot, uint8_t to)
{
	if (slot < 0 || slot >= chat_slots || !slots[slot].open)
		return;
	// Slot, stored number and text field filter must change together, or the tab would show one
	// channel and leave another. Label and count are not touched.
	slots[slot].channel = to;
	slots[slot].number = (int32_t)get_channel_number(to);
	widget_record *w = widget_find(slots[slot].tab_window, slots[slot].text_id);
	if (text_field *tf = w ? text_field_of(w) : NULL)
		tf->channel_filter = to;
}

void show_chat_window()
{
	if (chat_win < 0) {
		create_chat_window();
	} else {
		show_window(chat_win);
		raise_window(chat_win, 0, 0);
	}
	// chat_window_resize places the input field in this window, so the field's own resize callback
	// is dropped.
	if (input_widget && input_widget->owner_window == chat_win)
		input_widget->on_resize = NULL;
	rebuild_chat_window();
}

void layout_chat_window()
{
	// The handler ignores its window argument, so NULL will do.
	if (const window_record *win = get_window_record(chat_win))
		chat_window_resize(NULL, win->width, win->height);
}

void hide_chat_window()
{
	if (chat_win >= 0)
		hide_window(chat_win);
}

void rebuild_chat_window()
{
	if (chat_win < 0)
		return;
	for (chat_window_slot &s : slots)
		s.count = 0;
	// Passing 0 keeps old lines from marking existing tabs unread. A channel found in the history
	// without a tab may still get one here.
	for (int i = 0; i <= chat_history_last; i++)
		count_chat_window_line(&chat_history[i], 0);
	// Rounded down, so a partly visible line does not count as fitting.
	lines_fit = (int)(text_height / line_height());
	const int count = slots[current_slot].count;
	remembered_scroll = count - lines_fit > 0 ? count - lines_fit : 0;
	widget_set_size(chat_win, scroll_bar_id, (float)lines_fit);
	follow_scroll_bar(count);
	redraw = true;
}

void chat_window_new_line(text_entry *line, int may_highlight)
{
	if (chat_win >= 0)
		count_chat_window_line(line, may_highlight);
}

void reset_chat_window_counts()
{
	if (windowed_chat != 2)
		return;
	// The tabs stay open; only their counts restart.
	for (chat_window_slot &s : slots)
		s.count = 0;
	follow_scroll_bar(0);
	remembered_scroll = 0;
	redraw = true;
}

void clear_chat_window_unread()
{
	if (chat_win < 0)
		return;
	for (const chat_window_slot &s : slots)
		if (s.open)
			tab_set_label_colour(chat_win, tab_collection_id, s.tab_window, -1.0f, -1.0f, -1.0f);
}

void set_chat_tabs_zoom()
{
	if (chat_win < 0)
		return;
	if (input_widget && input_widget->owner_window == chat_win)
		widget_set_size(chat_win, input_widget->id, chat_text_size);
	// Only widget sizes change here; the counts and lines_fit come from rebuild_chat_window.
	for (const chat_window_slot &s : slots)
		if (s.open)
			widget_set_size(s.tab_window, s.text_id, chat_text_size);
	redraw = true;
}

void chat_window_focus_own_line(const char *text, int)
{
	const int channel = own_line_channel(text);
	if (channel < 0 || chat_win < 0)
		return;
	int slot = chat_window_slot_of((uint8_t)channel);
	if (slot >= 0) {
		if (slot != current_slot)
			switch_chat_channel(slots[slot].tab_window, 0);
		return;
	}
	// The tab starts with 0 lines because the typed line is counted when it reaches the history.
	// If no tab can be opened, the view goes to All.
	slot = add_chat_window_tab(0, (uint8_t)channel);
	switch_chat_channel(slots[slot < 0 ? 0 : slot].tab_window, 0);
}

namespace
{
int chat_window_tab_destroyed(window_record *win)
{
	const int slot = slot_of_tab_window(win->slot);
	if (slot < 0) {
		LOG_ERROR("Trying to close non-existant channel");
		return 0;
	}
	const uint8_t channel = slots[slot].channel;
	if (!closing_by_client && channel >= CHAT_CHANNEL1 && channel <= CHAT_CHANNEL5) {
		// The player's close box: leave the channel this tab was for.
		char line[32];
		// The longest text is 16 characters, the lead byte, "#qc " and 11 for the number, so 32
		// bytes suffice.
		int n = safe_snprintf(line, sizeof(line), "%c#qc %d", RAW_TEXT, slots[slot].number);
		my_tcp_send(server_socket, (const uint8_t *)line, n);
		if (tab_bar_win >= 0)
			remove_chat_tab(channel, 1);
		if (tab_bar_win_2 >= 0)
			remove_chat_tab(channel, 2);
	}
	// When the client closes the tab, close_chat_window_channel still needs the slot and resets it
	// afterwards.
	if (!closing_by_client)
		reset_slot(slot);
	return 1;
}

int chat_window_tab_click(widget_record *w, int, int, uint32_t flags)
{
	const int tab = tab_group_get_tab_window(w->owner_window, w->id);
	const int slot = slot_of_tab_window(tab);
	if (flags & QV_MOUSE_RIGHT) {
		if (slot >= 0 && slots[slot].channel >= CHAT_CHANNEL1 && slots[slot].channel <= CHAT_CHANNEL5)
			open_channel_color_window(get_channel_number(slots[slot].channel));
		return 1;
	}
	// The tab group has already selected the clicked tab, hence the 1.
	if (slot != current_slot)
		switch_chat_channel(tab, 1);
	return 1;
}

void note_scroll_position()
{
	int pos = vscrollbar_get_pos(chat_win, scroll_bar_id);
	if (pos != remembered_scroll) {
		remembered_scroll = pos;
		redraw = true;
	}
}

int chat_window_scrolled(widget_record *, int, int, uint32_t)
{
	note_scroll_position();
	return 1;
}

int chat_window_scroll_dragged(widget_record *, int, int, uint32_t, int, int)
{
	note_scroll_position();
	return 1;
}

int chat_window_display(window_record *)
{
	const chat_window_slot &s = slots[current_slot];
	// A closed slot has no text field to position, so redraw then stays set until an open tab is
	// current.
	if (redraw && s.open) {
		int entry = 0, offset = 0;
		find_chat_display_start(s.count, vscrollbar_get_pos(chat_win, scroll_bar_id), s.channel, &entry, &offset,
					chat_text_size, text_width);
		text_field_set_offset(s.tab_window, s.text_id, entry, offset);
		redraw = false;
	}
	// The input field may belong to another window; it is fetched back on display.
	if (input_widget && input_widget->owner_window != chat_win)
		attach_input_field(chat_win);
	return 1;
}

int chat_window_resize(window_record *, int width, int height)
{
	const int c = (int)(chat_text_size * TF_LINE_HEIGHT);
	// d is the height of a tab's text field, t that of the tab group (20 more for the labels) and
	// f that of the input field. A height of 246 gives 152, 172 and 62, as in create_chat_window.
	int d = height - 94, t = height - 74, f = 62;
	// A low window gives one or two text lines from the input field to the chat. With c = 17 and
	// height 180, d goes from 86 to 120 and f from 62 to 28. The tests on c alone leave the input
	// field at least one line plus 9.
	if (d <= 5 * c + 7 && 3 * c <= 53) {
		d += 2 * c;
		t += 2 * c;
		f = 62 - 2 * c;
	} else if (d < 8 * c + 8 && 2 * c + 8 <= 61) {
		d += c;
		t += c;
		f = 62 - c;
	}
	// The field is width - 28 wide, with a margin of 4 on both sides.
	text_width = width - 36;
	text_height = d - 8;
	widget_resize(chat_win, scroll_bar_id, 20, height - 40);
	widget_move(chat_win, scroll_bar_id, width - 20, 20);
	widget_resize(chat_win, tab_collection_id, width - 28, t);
	for (const chat_window_slot &s : slots)
		if (s.open)
			widget_resize(s.tab_window, s.text_id, width - 28, d);
	if (input_widget && input_widget->owner_window == chat_win) {
		widget_resize(chat_win, input_widget->id, width - 28, f);
		widget_move(chat_win, input_widget->id, 4, t + 8);
	}
	// Must come last, as it wraps the history to the new text_width and derives lines_fit from the
	// new text_height.
	rebuild_chat_window();
	return 1;
}

int chat_window_closed(window_record *)
{
	// Closing the window moves chat to the tab bars (mode 1) instead of leaving mode 2 without its
	// window.
	change_windowed_chat(&windowed_chat, 1);
	set_var_unsaved("windowed_chat", INI_FILE_VAR);
	return 1;
}
} // namespace
