/*
 * Runs the chat console: it tracks the scroll position over the chat history, sends typed text,
 * holds the input history and Tab completion, and builds, draws and resizes the window. A key
 * reaches console_key, which offers it in turn to text editing, hotkeys, scrolling, completion and
 * the input field. Scrolling changes console_scroll and raises console_refresh; draw_console then
 * places the text and the bar and lowers the flag. console_total_lines and console_visible_lines
 * bound the scrolling, so they must be updated when entries are added or sizes change.
 */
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
#include "books/notepad.h"
#include "character/counters.h"
#include "chat/chat_window.h"
#include "chat/commands.h"
#include "chat/filter.h"
#include "text/translate.h"
#include <GL/gl.h>
#include <SDL/SDL.h>
#include "client/bin_cfg.h"
#include "config/qvconfig.h"
#include "effects/special_effects.h"
#include "gui/qvwindows.h"

#include "chat/chat.h"
#include "chat/input_field.h"
#include "client/events.h"
#include "config/keys.h"
#include "gui/text_field.h"
#include "hud/gamewin.h"
#include "hud/hud.h"
#include "hud/interface.h"
#include "hud/mapwin.h"
#include "hud/quickbar.h"
#include "character/spells.h"
#include "items/item_lists.h"
#include "items/manufacture.h"
#include "render/font.h"
#include "render/gl_init.h"
#include "render/textures.h"
#include "world/map.h"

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
// Lead times in game minutes for the three warnings; a negative value turns one off, and 0 warns
// at the moment itself.
int time_warning_hour = -1;
int time_warning_sun = -1;
int time_warning_day = -1;
int write_ini_on_exit = 1;
int console_text_width = 0;
int console_total_lines = 0;
// Lines hidden below the view: 0 shows the newest line, larger values show older text.
int console_scroll = 0;
// Raised when the view moves or changes size, so that draw_console looks up the first visible line
// only then and not in every frame.
int console_refresh = 0;

void console_count_entry_lines(text_entry *entry)
{
	// The line count depends on the font, the zoom and console_text_width, so the width must be
	// set before entries are counted.
	int lines = text_entry_rewrap(entry, chat_text_size, chat_font, console_text_width, NULL);
	if (entry->deleted) {
		if (console_scroll == 0)
			console_refresh = 1;
		return;
	}
	if (console_scroll > 0) {
		// While scrolled up, the distance to the newest line grows with the new text, so the same
		// lines stay in view: at 5, an entry of 3 lines makes it 8.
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
	// The total starts over, so entries that stay in the history have to be counted again through
	// console_count_entry_lines.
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
	// Meant to run once per game minute: the tests look for exact minutes, so a second call would
	// repeat a warning and a skipped minute would lose it.
	const int m = game_minute;
	if (m % 60 == 0)
		write_chat_log_hour_stamp();
	// With a lead of 10, minute 50 gives 60, a multiple of 60, and the warning is printed.
	if (time_warning_hour >= 0 && (m + time_warning_hour) % 60 == 0)
		print_time_warning(time_warn_hour_str, time_warning_hour);
	// Sunrise and sunset both leave 30 when divided by 180, so one test finds both and the
	// remainder by 360 tells them apart. With a lead of 5, minute 25 gives 30 for sunrise, and
	// minute 205 gives 210 for sunset.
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
// With the type byte in front, a message is at most 255 bytes.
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
	// Lowers the caller's buffer in place, and only from five characters on: "HELLO" becomes
	// "hello", "HEY!" stays. my_tolower gets no length, so text must be terminated.
	if (len > 4 && caps_filter && my_isupper(text, len))
		my_tolower(text);
	uint8_t message[1 + max_sent_text];
	int from = 0;
	// The type byte takes the place of the slash: "/bob hi" goes out as SEND_PM followed by "bob
	// hi".
	if (is_slash(text[0])) {
		message[0] = SEND_PM;
		from = 1;
	} else {
		message[0] = RAW_TEXT;
	}
	int n = 0;
	// Line breaks are dropped without using up room, and text beyond the limit is cut off.
	for (int i = from; i < len && n < max_sent_text; i++)
		if (text[i] != '\r' && text[i] != '\n')
			message[1 + n++] = (uint8_t)text[i];
	my_tcp_send(server_socket, message, 1 + n);
}

// ---- Input history ----

namespace
{
// Newest line first, so going back in time means moving towards the end.
std::list<std::string> input_history;
// Meaningful only while browsing is true; the functions that change the list turn browsing off.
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
	// The first call saves the unfinished line and shows the newest entry; later calls go one
	// older and stay at the oldest. After sending "a" and then "b", three calls give "b", "a",
	// "a".
	if (!browsing) {
		if (input_history.empty())
			return NULL;
		history_position = input_history.begin();
		browsing = true;
		// input_line.text may be null, which is saved as an empty line; longer text is cut to 255
		// characters.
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
	// Going past the newest entry ends the browsing and gives back the line saved by
	// prev_input_history.
	if (history_position == input_history.begin()) {
		browsing = false;
		return line_being_typed.c_str();
	}
	--history_position;
	return history_position->c_str();
}

void free_input_history()
{
	// Clearing invalidates history_position, so browsing must end with it.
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

// Lives from one Tab press to the next, so that repeated presses step through the names matching
// what was first typed. index is the place of the last name shown, -1 before the first.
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
	// The character just before the cursor is not examined, so a blank typed last does not start a
	// new, empty word. In "hi bo" with the cursor at 5, the blank at 2 makes the word start at 3.
	// After such a blank the kind is a plain word, whatever the line begins with; channel names
	// start at 2, behind the '@' and one more character.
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
	// The cursor test comes first, so a start beyond the cursor gives an empty prefix without
	// reading the line.
	for (int i = start; i < cursor && line[i] && !isspace((unsigned char)line[i]) &&
			    prefix.size() < max_completion_prefix;
	     i++)
		prefix += line[i];
	return prefix;
}

std::vector<std::string> completion_candidates(int kind)
{
	// Rebuilt on each press, so commands, channels or names added in between are offered; the
	// order is that of the source table.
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
	// The first spelling of a name is kept, and a repeat that differs only in case is ignored.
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
		// The start found on the first press is kept. The prefix is read again only if the line no
		// longer has it there; otherwise the completed word would replace the typed letters and
		// end the cycling.
		completion.active = true;
	} else if (completion.start > len ||
		   strncmp(line + completion.start, completion.prefix.c_str(), completion.prefix.size()) != 0) {
		completion.prefix = word_prefix(line, completion.start, cursor);
		completion.index = -1;
	}
	std::vector<std::string> candidates = completion_candidates(completion.kind);
	const std::string &prefix = completion.prefix;
	int first = -1, next = -1;
	// first is remembered for the wrap-around, next is the first match behind the last one shown.
	// With "bob", "anna", "bonnie" and the prefix "bo", index goes from -1 to 0, then 2, then back
	// to 0.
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
	// Without a match, out and new_cursor are left untouched.
	if (first < 0)
		return 0;
	completion.index = next >= 0 ? next : first;
	// The part before the word, the candidate and the text behind the cursor are joined: "hello
	// bo, hi" with the cursor at 8 becomes "hello bob, hi", with the new cursor at 9.
	int keep = completion.start < cursor ? completion.start : cursor;
	std::string text = std::string(line, (size_t)keep) + candidates[completion.index];
	*new_cursor = (int)text.size();
	text += line + cursor;
	safe_strncpy(out, text.c_str(), (size_t)out_size);
	// If out was too small for the joined text, the cursor must not lie beyond its terminator.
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
		// A page moves one line less than the view shows, so one line stays as an anchor: 20
		// visible lines move by 19. With alt it jumps to the oldest text.
		console_scroll = alt ? oldest : std::min(console_scroll + console_visible_lines - 1, oldest);
	} else if (sym == 281 && console_scroll > 0) { // page down
		console_scroll = alt ? 0 : std::max(console_scroll - console_visible_lines + 1, 0);
	} else {
		return 0;
	}
	if (console_scroll != before)
		console_refresh = 1;
	// Up and down count as used even at the ends; page keys that move nothing return 0 and stay
	// free for other handlers.
	return sym == 273 || sym == 274 || console_scroll != before;
}

int cmd_find(char *text, int)
{
	while (*text == ' ')
		text++;
	size_t n = strlen(text);
	if (n == 0)
		return 1;
	// k counts display lines upwards from the newest, and line counts within the current entry, so
	// that a hit can be turned into a scroll position.
	int entry = chat_history_last;
	int line = 1;
	for (int k = 0; entry >= 0 && k <= console_total_lines;) {
		const text_entry &e = chat_history[entry];
		// Only text above the current scroll position counts, so repeating the command goes on to
		// older matches. The length test skips entries too short to hold the text.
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

namespace
{
const uint32_t console_text_id = 1;
const uint32_t console_bar_id = 2222;
const float console_colour[3] = {0.77f, 0.57f, 0.39f};
// Stays -1 until a texture is loaded, and draw_console then leaves the background out.
int console_texture = -1;

int chat_tab_bars_count()
{
	return (tab_bar_win >= 0 ? 1 : 0) + (tab_bar_win_2 >= 0 ? 1 : 0);
}

int console_line_height()
{
	int h = (int)(chat_text_size * TF_LINE_HEIGHT);
	// At least 1, because lines_in_console_text divides by it.
	return h > 0 ? h : 1;
}

int input_height()
{
	return input_widget ? input_widget->height : 0;
}

// The lines the console's text field shows whole: counted from its own
// height, so that the view's first line always leaves room for the newest.
int lines_in_console_text()
{
	int height = widget_get_height(console_root_win, console_out_id);
	return height > 0 ? (height - 1) / console_line_height() : 0;
}

int console_bar_position()
{
	// The bar counts from the oldest line, console_scroll from the newest: of 100 lines with 20
	// visible, a scroll of 5 puts the bar at 75. The result is negative while the history is
	// shorter than the view.
	return console_total_lines - console_visible_lines - console_scroll;
}

void follow_console_bar(widget_record *bar)
{
	int p = vscrollbar_get_pos(console_root_win, bar->id);
	if (p != console_bar_position()) {
		// The reverse of console_bar_position: a bar at 60 of 100 lines with 20 visible means a
		// scroll of 20. The clamp covers a history shorter than the view.
		console_scroll = console_total_lines - console_visible_lines - p;
		if (console_scroll < 0)
			console_scroll = 0;
		console_refresh = 1;
	}
}

int console_bar_click(widget_record *bar, int, int, uint32_t)
{
	follow_console_bar(bar);
	return 1;
}

int console_bar_drag(widget_record *bar, int, int, uint32_t, int, int)
{
	follow_console_bar(bar);
	return 1;
}

void draw_console(window_record *win);

// Drawn only while the client's window is not minimised; the frame steps
// of a stand-in for the game view run in any case.
int console_display(window_record *win)
{
	if (SDL_GetAppState() & SDL_APPACTIVE) {
		draw_console(win);
		// The effects' timers keep running while the game view is away.
		if (special_effects)
			display_special_effects(0);
	}
	idle_game_view_frame();
	// Another window may have taken over the shared input field; it is brought back when the
	// console is shown.
	if (input_widget && input_widget->owner_window != console_root_win)
		attach_input_field(console_root_win);
	return 1;
}

void draw_console(window_record *win)
{
	set_font(chat_font);
	if (console_refresh) {
		int entry = 0, offset = 0;
		find_chat_display_start(console_total_lines, console_bar_position(), CHANNEL_FILTER_ALL, &entry, &offset,
					chat_text_size, console_text_width);
		text_field_set_offset(console_root_win, console_out_id, entry, offset);
		console_refresh = 0;
		vscrollbar_set_bar_len(console_root_win, console_bar_id, console_total_lines);
		widget_set_size(console_root_win, console_bar_id, (float)console_visible_lines);
		vscrollbar_set_pos(console_root_win, console_bar_id, console_bar_position());
	}
	if (console_texture >= 0)
		draw_fullscreen_texture(console_texture);
	set_font(0);
	if (console_scroll > 0) {
		// A row of "^^" pairs above the input field tells the player that newer text lies below
		// the view.
		std::string marks;
		for (int i = 0; i < 43; i++)
			marks += i ? " ^^" : "^^";
		glColor3f(1.0f, 1.0f, 1.0f);
		draw_string_zoomed_width(10, win->height - input_height() - 59, (const unsigned char *)marks.c_str(),
					 window_width - hud_width - 20, 1, 1.0f);
	}
	draw_hud_bars_white();
}

// Text lines scroll by the wheel.
int console_click(window_record *, int, int, uint32_t flags)
{
	if (flags & QV_MOUSE_WHEEL_UP) {
		if (console_scroll + console_visible_lines < console_total_lines) {
			console_scroll++;
			console_refresh = 1;
		}
		return 1;
	}
	if (flags & QV_MOUSE_WHEEL_DOWN) {
		if (console_scroll > 0) {
			console_scroll--;
			console_refresh = 1;
		}
		return 1;
	}
	return 0;
}

bool is_key(uint32_t key, const char *name)
{
	return key == get_key_value(name);
}

int console_key(window_record *, int, int, uint32_t key, uint32_t unicode)
{
	const uint32_t sym = key & KEY_SYM_MASK;
	// Text editing keys go straight to the input field, ahead of hotkeys and scrolling, and count
	// as used even when there is no field.
	if (sym == SDLK_RIGHT || sym == SDLK_LEFT || sym == SDLK_HOME || sym == SDLK_END || sym == SDLK_INSERT ||
	    sym == SDLK_DELETE) {
		if (input_widget)
			input_field_key_handler(input_widget, 0, 0, key, unicode);
		return 1;
	}
	if (handle_root_hotkeys(key, unicode))
		return 1;
	if (console_scroll_key(key))
		return 1;
	// Must come before reset_input_completion below, or each Tab press would start the completion
	// anew and offer the same first name.
	if (is_key(key, "#K_TABCOMPLETE") && input_line.len > 0)
		return handle_input_key(key, unicode);
	if (is_key(key, "#K_MAP") || is_key(key, "#K_MARKFILTER")) {
		// The window switch happens only once the map window exists and its textures load;
		// otherwise the key is swallowed without effect.
		if (map_root_win >= 0 && !locked_to_console && load_map_window_textures()) {
			if (is_key(key, "#K_MARKFILTER"))
				mark_filter_on = 1;
			hide_window(console_root_win);
			show_window(map_root_win);
		}
		return 1;
	}
	reset_input_completion();
	if (keypad_key_to_char(unicode) == '`' || is_key(key, "#K_CONSOLE")) {
		if (locked_to_console)
			return 1;
		// The mouse grab the switch to the console left comes back.
		if (grab_dropped_for_view) {
			toggle_input_grab();
			grab_dropped_for_view = 0;
		}
		open_or_toggle_window(&console_root_win, 0);
		return 1;
	}
	return handle_input_key(key, unicode);
}

int console_resize(window_record *, int width, int height)
{
	const int bars = chat_tab_bars_count();
	// The text field gets what the input field and the chat tab bars leave over;
	// resize_input_field uses the same height sum, so the two must be changed together.
	widget_resize(console_root_win, console_out_id, width - hud_width - 20,
		      height - input_height() - bars * CHAT_TAB_BAR_HEIGHT - 69);
	if (input_widget && input_widget->owner_window == console_root_win) {
		widget_resize(console_root_win, input_widget->id, width - hud_width, input_height());
		widget_move(console_root_win, input_widget->id, 0, height - input_height() - 49);
	}
	// Read back from the text field, so it has to follow the resize above.
	console_visible_lines = lines_in_console_text();
	// Must equal the text field's width, since entries are wrapped to this value.
	console_text_width = width - hud_width - 20;
	console_refresh = 1;
	return 1;
}

int console_shown(window_record *)
{
	clear_chat_window_unread();
	if (windowed_chat == 1)
		show_chat_tab_bars();
	return 1;
}
} // namespace

void create_console_window(int width, int height)
{
	// A second call keeps the existing window.
	if (console_root_win >= 0)
		return;
	console_root_win = create_window("Console", -1, 0, 0, 0, width, height, QVW_BEHIND);
	if (console_root_win < 0)
		return;
	set_window_handler(console_root_win, QVW_ON_DISPLAY, console_display);
	set_window_handler(console_root_win, QVW_ON_KEY, console_key);
	set_window_handler(console_root_win, QVW_ON_RESIZE, console_resize);
	set_window_handler(console_root_win, QVW_ON_CLICK, console_click);
	set_window_handler(console_root_win, QVW_ON_SHOW, console_shown);
	const int bars = chat_tab_bars_count();
	console_out_id = text_field_add_full(console_root_win, console_text_id, NULL, 10,
					     10 + bars * CHAT_TAB_BAR_HEIGHT, width - hud_width - 20,
					     height - 95 - bars * CHAT_TAB_BAR_HEIGHT, 0, chat_text_size, chat_font,
					     -1.0f, -1.0f, -1.0f, chat_history, CHAT_HISTORY_SIZE, CHANNEL_FILTER_ALL,
					     0, 0);
	// An input field made earlier for another window is moved here with its text instead of
	// creating a second one.
	if (input_widget) {
		attach_input_field(console_root_win);
	} else {
		create_input_field(console_root_win, 0, height - 75, width - hud_width, 26);
		if (input_widget)
			input_widget->on_resize = resize_input_field;
	}
	console_text_width = width - hud_width - 20;
	// The field must exist before its lines can be counted, and the count is needed as the size of
	// the scroll bar just below.
	console_visible_lines = lines_in_console_text();
	vscrollbar_add_full(console_root_win, console_bar_id, NULL, 0, 0, 10, height - 75, 0,
			    (float)console_visible_lines, console_colour[0], console_colour[1], console_colour[2], 0, 1,
			    0);
	widget_set_click_handler(console_root_win, console_bar_id, console_bar_click);
	widget_set_drag_handler(console_root_win, console_bar_id, console_bar_drag);
	console_texture = load_texture_cached("textures/console.dds", TEXTURE_PICTURE);
	console_refresh = 1;
}

void recount_console_visible_lines()
{
	if (!get_window_record(console_root_win))
		return;
	console_visible_lines = lines_in_console_text();
	console_refresh = 1;
}

int resize_input_field(widget_record *field, int, int)
{
	text_field *tf = text_field_of(field);
	if (!tf)
		return 0;
	input_line.channel = CHAT_NONE;
	input_line.wrap_width = 0;
	// The cursor is passed by address and written back, because rewrapping may shift it.
	int cursor = tf->cursor;
	tf->line_count = text_entry_rewrap(&input_line, field->scale, tf->font, field->width - 2 * tf->margin_x, &cursor);
	tf->cursor = cursor;
	const window_record *owner = get_window_record(field->owner_window);
	// Keeps the field at the bottom of its window as its height changes, except while the separate
	// chat window is shown.
	if (owner && !(windowed_chat == 2 && get_show_window(chat_win)))
		widget_move(field->owner_window, field->id, 0, owner->height - field->height - 49);
	const window_record *console = get_window_record(console_root_win);
	if (!console)
		return 1;
	const int bars = chat_tab_bars_count();
	// A taller input field takes its extra height from the console text: growing from 26 to 44
	// makes the text field 18 lower, so the visible lines are counted again below.
	const int text_height = console->height - field->height - bars * CHAT_TAB_BAR_HEIGHT - 69;
	widget_resize(console_root_win, console_out_id, widget_get_width(console_root_win, console_out_id), text_height);
	widget_resize(console_root_win, console_bar_id, 10, console->height - field->height - 49);
	console_refresh = 1;
	console_visible_lines = lines_in_console_text();
	return 1;
}

void toggle_console_and_game_window()
{
	if (get_show_window(console_root_win)) {
		hide_window(console_root_win);
		show_window(game_window_id);
	} else {
		// Another root window, such as the map, may be the one showing, so they are hidden
		// together before the console appears.
		hide_all_root_windows();
		show_window(console_root_win);
	}
}

int cmd_glinfo(const char *, int)
{
	const struct {
		const char *label;
		GLenum name;
		uint8_t colour;
	} rows[] = {{card_str, GL_RENDERER, 7}, {vendor_str, GL_VENDOR, 16}, {opengl_str, GL_VERSION, 9},
		    {ext_str, GL_EXTENSIONS, 6}};
	// The extension list can be long: the line grows until it fits.
	std::vector<char> line(8192);
	for (const auto &row : rows) {
		// glGetString can return null, for instance without a current context, and that must not
		// reach "%s".
		const char *value = reinterpret_cast<const char *>(glGetString(row.name));
		if (!value)
			value = "";
		// snprintf returns the length the whole text needs, so a result not below the size means
		// it was cut. 20000 characters take the buffer from 8192 to 16384 and then 32768.
		while (snprintf(line.data(), line.size(), "%s: %s", row.label, value) >= (int)line.size())
			line.resize(line.size() * 2);
		append_chat_text_colored(row.colour, CHAT_SERVER, line.data(), -1);
	}
	return 1;
}

// Saves the local files the client has so far; typed, the line then goes
// to the server, which saves too (returns 0).
int cmd_save_all(const char *, int)
{
	save_bin_cfg();
	save_quickbar();
	save_quickspells();
	if (write_ini_on_exit)
		write_qv_ini();
	// Notes that were not loaded in this run are left alone, so an empty list does not replace the
	// saved one.
	if (notepad_loaded)
		save_notes_xml();
	save_exploration_map();
	save_item_lists();
	save_recipe_names();
	save_channel_colors();
	flush_counters();
	append_chat_text_colored(chat_color::green1, CHAT_SERVER, localsave_str, -1);
	return 0;
}
