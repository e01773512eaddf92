#include "chat/console.h"

#include "client/main.h"
#include "client/multiplayer.h"
#include "client/protocol.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstring>
#include <list>
#include <string>
#include <vector>

#include "base/asc.h"
#include "chat/chat_window.h"
#include "chat/commands.h"
#include "chat/filter.h"
#include "config/translate.h"
#include <GL/gl.h>
#include "client/bin_cfg.h"
#include "config/qvconfig.h"
#include "gui/qvwindows.h"

#include "chat/chat.h"
#include "render/font.h"

namespace
{
const int max_console_scroll = CHAT_HISTORY_SIZE;
}

// Whole run.
int console_root_win = -1;
uint32_t console_out_id = 0;
int nr_console_lines = 0;
text_entry input_line;
widget_record *input_widget = NULL;
// Option.
int dark_channeltext = 0;
int time_warning_hour = -1;
int time_warning_sun = -1;
int time_warning_day = -1;
int write_ini_on_exit = 1;
int console_text_width = 0;
int console_total_lines = 0;
int console_scroll = 0;
int console_refresh = 0;

void console_count_entry_lines(text_entry *entry)
{
	int lines = text_entry_rewrap(entry, chat_text_size, chat_font, console_text_width, NULL);
	if (entry->deleted) {
		if (console_scroll == 0)
			console_refresh = 1;
		return;
	}
	if (console_scroll > 0) {
		console_scroll += lines;
		if (console_scroll > max_console_scroll)
			console_scroll = max_console_scroll;
	} else {
		console_refresh = 1;
	}
	console_total_lines += lines;
}

int get_console_text_width()
{
	return console_text_width;
}

void reset_console_scroll()
{
	console_refresh = 1;
	overlay_line_count = 0;
	console_scroll = 0;
	console_total_lines = 0;
}

namespace
{
void print_time_warning(const char *format, int minutes)
{
	char line[128];
	safe_snprintf(line, sizeof(line), format, minutes);
	append_chat_text_colored(chat_color::purple1, CHAT_SERVER, line, -1);
}
} // namespace

// The game day has 360 minutes: sunrise at 30, sunset at 210.
void announce_time_warnings()
{
	const int m = game_minute;
	if (m % 60 == 0)
		write_chat_log_hour_stamp();
	if (time_warning_hour >= 0 && (m + time_warning_hour) % 60 == 0)
		print_time_warning(time_warn_hour_str, time_warning_hour);
	if (time_warning_sun >= 0 && (m + time_warning_sun) % 180 == 30)
		print_time_warning((m + time_warning_sun) % 360 == 30 ? time_warn_sunrise_str : time_warn_sunset_str,
				   time_warning_sun);
	if (time_warning_day >= 0 && (m + time_warning_day) % 360 == 0)
		print_time_warning(time_warn_day_str, time_warning_day);
}

int cmd_date(char *, int)
{
	uint8_t message = GET_DATE;
	my_tcp_send(server_socket, &message, 1);
	return 1;
}

int cmd_time(char *, int)
{
	uint8_t message = GET_TIME;
	my_tcp_send(server_socket, &message, 1);
	return 1;
}

int console_visible_lines = 0;

namespace
{
const int max_sent_text = 254;

bool is_slash(char c)
{
	return c == '/' || (char_slash_str[0] && c == char_slash_str[0]);
}
} // namespace

void send_chat_text(char *text, int len)
{
	if (len <= 0)
		return;
	if (windowed_chat == 1 && current_chat_channel != CHANNEL_FILTER_ALL)
		tab_bar_focus_own_line(text, len);
	else if (windowed_chat == 2 && current_chat_window_channel() != CHANNEL_FILTER_ALL)
		chat_window_focus_own_line(text, len);
	if (len > 4 && caps_filter && my_isupper(text, len))
		my_tolower(text);
	uint8_t message[1 + max_sent_text];
	int from = 0;
	if (is_slash(text[0])) {
		message[0] = SEND_PM;
		from = 1;
	} else {
		message[0] = RAW_TEXT;
	}
	int n = 0;
	for (int i = from; i < len && n < max_sent_text; i++)
		if (text[i] != '\r' && text[i] != '\n')
			message[1 + n++] = (uint8_t)text[i];
	my_tcp_send(server_socket, message, 1 + n);
}

// ---- Input history ----

namespace
{
std::list<std::string> input_history;
std::list<std::string>::iterator history_position;
bool browsing = false;
std::string line_being_typed;
} // namespace

void add_input_history(const char *text, int len)
{
	input_history.push_front(std::string(text, (size_t)(len > 0 ? len : 0)));
	browsing = false;
}

void reset_input_history_position()
{
	browsing = false;
}

const char *prev_input_history()
{
	if (!browsing) {
		if (input_history.empty())
			return NULL;
		history_position = input_history.begin();
		browsing = true;
		line_being_typed.assign(input_line.text ? input_line.text : "", 0,
					input_line.text ? std::min<size_t>(strlen(input_line.text), 255) : 0);
		return history_position->c_str();
	}
	auto older = std::next(history_position);
	if (older != input_history.end())
		history_position = older;
	return history_position->c_str();
}

const char *next_input_history()
{
	if (!browsing)
		return NULL;
	if (history_position == input_history.begin()) {
		browsing = false;
		return line_being_typed.c_str();
	}
	--history_position;
	return history_position->c_str();
}

void free_input_history()
{
	input_history.clear();
	browsing = false;
}

// ---- Tab completion ----

namespace
{
const size_t max_completion_name = 31;
const size_t max_completion_prefix = 48;

std::vector<std::string> completion_names;

enum completion_kind { COMPLETE_COMMAND = 1, COMPLETE_WORD = 2, COMPLETE_PM_NAME = 3, COMPLETE_CHANNEL = 4 };

struct completion_state {
	bool active = false;
	std::string prefix;
	int index = -1;
	int kind = COMPLETE_WORD;
	int start = 0; // where the word starts in the line
} completion;

bool is_at_char(char c)
{
	return c == '@' || (char_at_str[0] && c == char_at_str[0]);
}

bool is_cmd_char(char c)
{
	return c == '#' || (char_cmd_str[0] && c == char_cmd_str[0]);
}

// Kind and start of the word before the cursor.
void find_completion_word(const char *line, int cursor, int *kind, int *start)
{
	int last_blank = -1;
	for (int i = 1; i < cursor - 1; i++)
		if (line[i] == ' ')
			last_blank = i;
	if (last_blank > 0) {
		*kind = COMPLETE_WORD;
		*start = last_blank + 1;
	} else if (is_slash(line[0])) {
		*kind = COMPLETE_PM_NAME;
		*start = 1;
	} else if (is_at_char(line[0])) {
		*kind = COMPLETE_CHANNEL;
		*start = 2;
	} else if (is_cmd_char(line[0])) {
		*kind = COMPLETE_COMMAND;
		*start = 1;
	} else {
		*kind = COMPLETE_WORD;
		*start = 0;
	}
}

std::string word_prefix(const char *line, int start, int cursor)
{
	std::string prefix;
	for (int i = start; i < cursor && line[i] && !isspace((unsigned char)line[i]) &&
			    prefix.size() < max_completion_prefix;
	     i++)
		prefix += line[i];
	return prefix;
}

std::vector<std::string> completion_candidates(int kind)
{
	std::vector<std::string> out;
	if (kind == COMPLETE_COMMAND) {
		for (int i = 0; i < console_command_count; i++)
			out.push_back(console_commands[i].name);
	} else if (kind == COMPLETE_CHANNEL) {
		for (int i = 0; i < server_channel_count; i++)
			out.push_back(server_channels[i].name);
	} else {
		out = completion_names;
	}
	return out;
}
} // namespace

void add_completion_name(const char *name)
{
	for (const std::string &known : completion_names)
		if (my_strcompare(known.c_str(), name))
			return;
	completion_names.push_back(std::string(name).substr(0, max_completion_name));
}

void free_completion_names()
{
	completion_names.clear();
}

void reset_input_completion()
{
	completion = completion_state();
}

int complete_input_word(const char *line, int cursor, char *out, int out_size, int *new_cursor)
{
	int len = (int)strlen(line);
	if (cursor > len)
		cursor = len;
	if (!completion.active) {
		find_completion_word(line, cursor, &completion.kind, &completion.start);
		completion.prefix = word_prefix(line, completion.start, cursor);
		completion.index = -1;
		completion.active = true;
	} else if (completion.start > len ||
		   strncmp(line + completion.start, completion.prefix.c_str(), completion.prefix.size()) != 0) {
		completion.prefix = word_prefix(line, completion.start, cursor);
		completion.index = -1;
	}
	std::vector<std::string> candidates = completion_candidates(completion.kind);
	const std::string &prefix = completion.prefix;
	int first = -1, next = -1;
	for (int i = 0; i < (int)candidates.size(); i++) {
		if (candidates[i].size() < prefix.size() ||
		    !my_strncompare(candidates[i].c_str(), prefix.c_str(), prefix.size()))
			continue;
		if (first < 0)
			first = i;
		if (i > completion.index) {
			next = i;
			break;
		}
	}
	if (first < 0)
		return 0;
	completion.index = next >= 0 ? next : first;
	int keep = completion.start < cursor ? completion.start : cursor;
	std::string text = std::string(line, (size_t)keep) + candidates[completion.index];
	*new_cursor = (int)text.size();
	text += line + cursor;
	safe_strncpy(out, text.c_str(), (size_t)out_size);
	if (*new_cursor > out_size - 1)
		*new_cursor = out_size - 1;
	return 1;
}

// ---- Scrolling and search ----

int console_scroll_key(uint32_t key)
{
	const uint32_t sym = key & 0xFFFF;
	const bool alt = (key & 0x20000000) != 0;
	const bool can_scroll_up = console_scroll + console_visible_lines < console_total_lines;
	int before = console_scroll;
	if (sym == 273 || sym == 274) { // up, down
		if (sym == 273 && can_scroll_up)
			console_scroll++;
		else if (sym == 274 && console_scroll > 0)
			console_scroll--;
	} else if (sym == 280 && can_scroll_up) { // page up
		int oldest = console_total_lines - console_visible_lines;
		console_scroll = alt ? oldest : std::min(console_scroll + console_visible_lines - 1, oldest);
	} else if (sym == 281 && console_scroll > 0) { // page down
		console_scroll = alt ? 0 : std::max(console_scroll - console_visible_lines + 1, 0);
	} else {
		return 0;
	}
	if (console_scroll != before)
		console_refresh = 1;
	return sym == 273 || sym == 274 || console_scroll != before;
}

int cmd_find(char *text, int)
{
	while (*text == ' ')
		text++;
	size_t n = strlen(text);
	if (n == 0)
		return 1;
	int entry = chat_history_last;
	int line = 1;
	for (int k = 0; entry >= 0 && k <= console_total_lines;) {
		const text_entry &e = chat_history[entry];
		if (k > console_scroll && e.len >= n && safe_strcasestr(e.text, e.len, text, n)) {
			int oldest = console_total_lines - console_visible_lines;
			console_scroll = k > oldest ? oldest : k + 1;
			console_refresh = 1;
			return 1;
		}
		k++;
		if (++line >= e.line_count) {
			entry--;
			line = 1;
		}
	}
	return 1;
}

// ---- The console window and its commands ----

void create_console_window(int width, int height)
{
	if (console_root_win < 0)
		console_root_win = create_window("Console", -1, 0, 0, 0, width, height, QVW_BEHIND);
}

int cmd_glinfo(const char *, int)
{
	const char *vendor = reinterpret_cast<const char *>(glGetString(GL_VENDOR));
	const char *renderer = reinterpret_cast<const char *>(glGetString(GL_RENDERER));
	const char *version = reinterpret_cast<const char *>(glGetString(GL_VERSION));
	char line[300];
	safe_snprintf(line, sizeof(line), "OpenGL: %s, %s, %s", vendor ? vendor : "?", renderer ? renderer : "?",
		      version ? version : "?");
	append_chat_text_colored(0, 3, line, -1);
	return 1;
}

// Saves the local files the client has so far; typed, the line then goes
// to the server, which saves too (returns 0).
int cmd_save_all(const char *, int)
{
	save_bin_cfg();
	if (write_ini_on_exit)
		write_qv_ini();
	save_channel_colors();
	append_chat_text_colored(chat_color::green1, CHAT_SERVER, localsave_str, -1);
	return 0;
}
