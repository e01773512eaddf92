#include "chat/chat_window.h"

#include <cstring>

#include "base/asc.h"
#include "chat/chat.h"
#include "config/translate.h"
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

// Whole run.
uint8_t current_chat_channel = 255;

// Until the views hold channel tabs, every view shows All and a typed
// line has no tab to switch to; the joined channels have no tabs to follow.
uint8_t current_chat_window_channel()
{
	return 255;
}

void tab_bar_focus_own_line(const char *, int)
{
}

void chat_window_focus_own_line(const char *, int)
{
}

void retag_channel_tabs(const int32_t *)
{
}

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
	default: return 1;
	}
}

namespace
{
// The joined channel or special value of active_channel_slot; -1: none.
int active_slot_channel()
{
	const int slot = active_channel_slot;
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
	return n > 0 && my_strncompare(text, translated, n) && text[n] == ' ' && text[n + 1] != '\0';
}
} // namespace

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
