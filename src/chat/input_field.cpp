/*
 * Keeps one editable line of text, input_line with input_cursor, and routes it when Enter is
 * pressed. Keys arrive through handle_input_key with their modifier bits, or through
 * input_line_key as bare characters; both hand the finished line to process_typed_line, store it
 * in the history and clear the field. Wrapping puts '\r' soft breaks into the text, so code that
 * replaces it takes the plain text, edits that, stores it with set_input_text and lets
 * refresh_widget wrap it again. Ordinary typing goes through the text field's own editing instead.
 * input_widget may be NULL, as it is after the widget is destroyed.
 */
#include "chat/input_field.h"

#include <cmath>
#include <cstring>
#include <string>

#include "base/asc.h"
#include "chat/chat.h"
#include "chat/chat_window.h"
#include "chat/commands.h"
#include "chat/console.h"
#include "chat/ignore.h"
#include "client/main.h"
#include "config/keys.h"
#include "config/qvconfig.h"
#include "text/translate.h"
#include "gui/qvwindows.h"
#include "gui/text_field.h"
#include "hud/gamewin.h"
#include "hud/mapwin.h"
#include "render/font.h"

// Whole run.
int input_cursor = 0;

namespace
{
bool is_slash(char c)
{
	return c == '/' || (char_slash_str[0] && c == char_slash_str[0]);
}

// "/name    text" becomes "/name text".
std::string fold_pm_blanks(const char *text, int len)
{
	// Only the first run of blanks is folded, so blanks inside the message survive. "/name"
	// followed by nothing but blanks comes out as "/name".
	std::string line(text, (size_t)len);
	size_t blank = line.find(' ');
	if (blank == std::string::npos)
		return line;
	size_t rest = line.find_first_not_of(' ', blank);
	std::string out = line.substr(0, blank);
	if (rest != std::string::npos)
		out += " " + line.substr(rest);
	return out;
}

// The program that opens links is chosen in the options window only: a
// typed line, an alias or a user menu cannot make the client run another.
bool names_kept_out_option(const std::string &assignment)
{
	// The name ends at the first blank or '=', so "browser=x" and "browser x" both match while
	// "browser_x" does not. With neither present the whole text is compared.
	size_t end = assignment.find_first_of(" =");
	return assignment.compare(0, end, "browser") == 0;
}

const uint32_t input_flags_chat = TF_FRAME | TF_EDITABLE | TF_KEYS_BLOCKED; // 7
const uint32_t input_flags_other = TF_EDITABLE | TF_KEYS_BLOCKED | WIDGET_PASS_CLICKS; // 262
const uint32_t input_flags_game_empty = input_flags_other | WIDGET_INACTIVE;      // 390
const uint32_t input_flags_map = input_flags_other | WIDGET_HIDDEN;                // 326
const uint32_t caret_steady_ms = 500;

float input_line_height()
{
	return chat_text_size * TF_LINE_HEIGHT;
}

int field_height(int lines)
{
	// The product is rounded up once, not per line: with a line height of 18.4 and a margin of 4,
	// two lines give 37 + 8 = 45. handle_input_key divides back and truncates, so rounding down
	// here would make it count one line too few.
	const text_field *tf = input_widget ? text_field_of(input_widget) : NULL;
	const int margin = tf ? tf->margin_y : 4;
	return (int)ceil(input_line_height() * lines) + 2 * margin;
}

// The field's cursor and wrapped lines follow input_line and input_cursor;
// outside the chat window's own layout its height follows the lines.
void refresh_widget()
{
	if (!input_widget)
		return;
	text_field *tf = text_field_of(input_widget);
	if (!tf)
		return;
	// The rewrap adds and removes soft breaks and shifts the cursor with them. The result must go
	// to both tf->cursor and input_cursor, which count those breaks too.
	int cursor = input_cursor;
	text_entry_rewrap(&input_line, input_widget->scale, tf->font, text_field_wrap_width(input_widget, tf), &cursor);
	tf->cursor = cursor;
	input_cursor = cursor;
	text_field_recount_lines(tf);
	if (windowed_chat != 2)
		widget_resize(input_widget->owner_window, input_widget->id, input_widget->width,
			      field_height(tf->line_count > 0 ? tf->line_count : 1));
}

// The line without the soft breaks the field's wrapping put in; the
// cursor, when given, moves with its character.
std::string plain_input_text(int *cursor = NULL)
{
	std::string out;
	int moved = input_cursor;
	for (int i = 0; input_line.text && i < input_line.len; i++) {
		if (input_line.text[i] == '\r') {
			// Only breaks before the cursor shift it. In "ab\rcd" with input_cursor 4, just before
			// 'd', the cursor becomes 3, which is just before 'd' in "abcd".
			if (i < input_cursor)
				moved--;
			continue;
		}
		out += input_line.text[i];
	}
	if (cursor)
		*cursor = moved;
	return out;
}

void set_input_text(const std::string &text)
{
	text_entry_set(&input_line, text.c_str());
	// New text: the next refresh wraps it again (and moves the cursor
	// past the breaks it puts in), whatever width it was wrapped for.
	input_line.wrap_width = 0;
	// The cursor lands at the end. A caller that wants it elsewhere sets input_cursor after this
	// call, not before.
	input_cursor = input_line.len;
}

void activate_in_game_window()
{
	if (input_widget && input_widget->owner_window == game_window_id)
		input_widget->widget_flags &= ~WIDGET_INACTIVE;
}
} // namespace

int typed_line_length()
{
	return static_cast<int>(plain_input_text().size());
}

void process_typed_line(char *text, int len)
{
	// An overlong line is refused whole with a red message; nothing is cut off and sent.
	if (len > MAX_TYPED_LINE) {
		append_chat_text_colored(chat_color::red2, CHAT_SERVER, command_string_too_long_str, -1);
		return;
	}
	if (len <= 0)
		return;
	// A lone "%" is chat. An assignment that is kept out, or that check_var answers with a
	// negative number, also falls through to send_chat_text at the end.
	if (len > 1 && text[0] == '%') {
		std::string assignment(text + 1, (size_t)len - 1);
		if (!names_kept_out_option(assignment) && check_var(&assignment[0], IN_GAME_VAR) >= 0)
			return;
	} else if (text[0] == '#' || (char_cmd_str[0] && text[0] == char_cmd_str[0])) {
		run_console_command(text, len);
		return;
	} else if (text[0] == '/' && len > 1) {
		std::string pm = fold_pm_blanks(text, len);
		send_chat_text(&pm[0], (int)pm.size());
		return;
	} else if (char_at_str[0] && text[0] == char_at_str[0]) {
		// Rewrites the caller's buffer, which is why the callers here pass a copy and keep the
		// typed line for the history.
		text[0] = '@';
	}
	send_chat_text(text, len);
}

void input_field_set_text(const char *text)
{
	if (!text)
		return;
	// Longer text is cut to the first 160 characters, before any soft breaks are added.
	set_input_text(std::string(text).substr(0, MAX_TYPED_LINE));
	refresh_widget();
	activate_in_game_window();
}

void input_field_insert_text(const char *text)
{
	activate_in_game_window();
	// From here on the cursor counts plain characters. refresh_widget at the end turns it back
	// into a position among the soft breaks.
	int cursor = input_cursor;
	std::string line = plain_input_text(&cursor);
	input_cursor = cursor;
	std::string insert;
	// A newline becomes a blank and other control characters are dropped, '\r' among them, so
	// inserted text cannot be mistaken for a soft break.
	for (const char *c = text; c && *c; c++)
		if (*c == '\n')
			insert += ' ';
		else if ((unsigned char)*c >= 32)
			insert += *c;
	// The min keeps the unsigned subtraction from wrapping round when the line is already at or
	// over the limit. With 158 characters typed, inserting "hello" leaves room for 2 and adds
	// "he".
	size_t room = MAX_TYPED_LINE - std::min<size_t>(line.size(), MAX_TYPED_LINE);
	insert = insert.substr(0, room);
	size_t at = std::min<size_t>((size_t)input_cursor, line.size());
	line.insert(at, insert);
	set_input_text(line);
	input_cursor = (int)(at + insert.size());
	refresh_widget();
}

void clear_input_field()
{
	set_input_text("");
	reset_input_completion();
	if (!input_widget)
		return;
	if (text_field *tf = text_field_of(input_widget)) {
		tf->cursor = 0;
		tf->char_offset = 0;
		tf->line_count = 1;
	}
	if (windowed_chat != 2)
		widget_resize(input_widget->owner_window, input_widget->id, input_widget->width, field_height(1));
	// Assigns the whole flag word, so the game window's field goes inactive again.
	// input_field_insert_text, input_field_set_text or a typed character wakes it.
	if (input_widget->owner_window == game_window_id)
		input_widget->widget_flags = input_flags_game_empty;
}

int input_line_key(int unicode)
{
	// The cursor among the typed characters (input_cursor counts the soft
	// breaks too).
	int cursor = input_cursor;
	std::string line = plain_input_text(&cursor);
	if (unicode == 27) {
		clear_input_field();
		return 1;
	}
	if (unicode == '\r') {
		if (line.empty())
			return 1;
		// process_typed_line may change the first character, so it gets a copy and the history
		// keeps what was typed.
		std::string sent = line;
		process_typed_line(&sent[0], (int)sent.size());
		add_input_history(line.c_str(), (int)line.size());
		clear_input_field();
		return 1;
	}
	if (unicode == 8) {
		if (cursor > 0) {
			line.erase((size_t)cursor - 1, 1);
			set_input_text(line);
			input_cursor = cursor - 1;
		}
		// Taken even at the start of the line, where there is nothing to erase.
		return 1;
	}
	if (unicode == 127) {
		if (cursor < (int)line.size()) {
			line.erase((size_t)cursor, 1);
			set_input_text(line);
			input_cursor = cursor;
		}
		return 1;
	}
	// The quick reply: with "/" typed, the cursor after it and last_pm_sender "Bob", a second '/'
	// gives "/Bob " with the cursor at 2 + 3 = 5. The min keeps the cursor inside a line that was
	// cut to the limit.
	if (cursor == 1 && is_slash((char)unicode) && !line.empty() && is_slash(line[0]) &&
	    last_pm_sender[0]) {
		line.insert(1, std::string(last_pm_sender) + " ");
		set_input_text(line.substr(0, MAX_TYPED_LINE));
		input_cursor = std::min(2 + (int)strlen(last_pm_sender), (int)input_line.len);
		return 1;
	}
	if (unicode < 32 || unicode > 255)
		return 0;
	char c[2] = {(char)unicode, '\0'};
	input_field_insert_text(c);
	return 1;
}

// ---- The field widget ----

namespace
{
const uint32_t input_field_id = 19;

bool is_cursor_key(uint32_t sym)
{
	return sym == SDLK_UP || sym == SDLK_DOWN || sym == SDLK_RIGHT || sym == SDLK_LEFT || sym == SDLK_HOME ||
	       sym == SDLK_END;
}

// The text field's own editing, with the owner's key block lifted.
int edit_in_field(uint32_t key, uint32_t unicode)
{
	// The flag sets used here all include TF_KEYS_BLOCKED, so the block is lifted just for this
	// call. The whole word is put back, which also undoes flag changes made during the call.
	const uint32_t flags = input_widget->widget_flags;
	input_widget->widget_flags &= ~TF_KEYS_BLOCKED;
	int taken = text_field_keypress(input_widget, 0, 0, key, unicode);
	input_widget->widget_flags = flags;
	// The field moved its own cursor; without this copy input_cursor would fall behind it.
	if (text_field *tf = text_field_of(input_widget))
		input_cursor = tf->cursor;
	return taken;
}

void keep_caret_steady()
{
	// Puts the blink time half a second ahead of the current time after a key.
	if (text_field *tf = input_widget ? text_field_of(input_widget) : NULL)
		tf->blink_time = cur_time + caret_steady_ms;
}
// The field goes with the window that holds it: nothing may keep using
// the freed record.
int forget_input_widget(widget_record *w)
{
	// Clearing the pointer also lets create_input_field make a new field later, since it does
	// nothing while one is set.
	if (w == input_widget)
		input_widget = NULL;
	return 0;
}
} // namespace

void create_input_field(int window_id, int x, int y, int width, int height)
{
	if (input_widget)
		return;
	uint32_t id = text_field_add_full(window_id, input_field_id, NULL, x, y, width, height, input_flags_chat,
					  chat_text_size, chat_font, 0.77f, 0.57f, 0.39f, &input_line, 1,
					  CHANNEL_FILTER_ALL, 4, 4);
	input_widget = widget_find(window_id, id);
	if (input_widget) {
		input_widget->on_keypress = input_field_key_handler;
		input_widget->on_destroy = forget_input_widget;
	}
}

void attach_input_field(int window_id)
{
	window_record *win = get_window_record(window_id);
	if (!input_widget || !win)
		return;
	// The record is looked up again by the id the move returns, and later code uses that one. If
	// the move or the lookup fails, the function stops before touching flags or size.
	if (input_widget->owner_window != window_id) {
		uint32_t id = widget_move_to_window(input_widget->owner_window, input_widget->id, window_id);
		widget_record *moved = id ? widget_find(window_id, id) : NULL;
		if (!moved)
			return;
		input_widget = moved;
	}
	// The chat window lays the field out itself, so the resize handler is removed and the
	// placement below is skipped.
	if (window_id == chat_win) {
		input_widget->widget_flags = input_flags_chat;
		input_widget->on_resize = NULL;
		layout_chat_window();
		return;
	}
	input_widget->on_resize = resize_input_field;
	if (window_id == game_window_id)
		input_widget->widget_flags = input_line.len == 0 ? input_flags_game_empty : input_flags_other;
	else if (window_id == map_root_win)
		input_widget->widget_flags = input_flags_map;
	else if (window_id == console_root_win)
		input_widget->widget_flags = input_flags_chat;
	else
		input_widget->widget_flags = input_flags_other;
	const text_field *tf = text_field_of(input_widget);
	const int height = field_height(tf && tf->line_count > 0 ? tf->line_count : 1);
	// A window 1024 wide gives a field of 960. The test keeps a window narrower than 64 from
	// giving a negative width, which would turn into a huge uint16_t.
	input_widget->width = (uint16_t)(win->width > 64 ? win->width - 64 : 0);
	input_widget->height = (uint16_t)height;
	// The field's lower edge ends 49 above the window's: height 768 with a field of 26 puts it at
	// 693. A taller field therefore grows upwards.
	widget_move(window_id, input_widget->id, 0, win->height - height - 49);
}

int input_field_key_handler(widget_record *w, int, int, uint32_t key, uint32_t unicode)
{
	if (w != input_widget)
		return 0;
	const uint32_t sym = key & KEY_SYM_MASK;
	// Ctrl with Up or Down is neither a cursor move nor history recall, so 0 is returned and the
	// key stays free for others. Delete at the end of the text is left alone in the same way.
	const bool up_down = (sym == SDLK_UP || sym == SDLK_DOWN) && !(key & KEY_MOD_CTRL);
	const bool taken_key = up_down || (is_cursor_key(sym) && sym != SDLK_UP && sym != SDLK_DOWN) ||
			       (sym == SDLK_DELETE && input_cursor < input_line.len);
	if (!taken_key)
		return 0;
	// An unchanged cursor after the edit is the sign that there was no further line to move to.
	const int before = input_cursor;
	edit_in_field(key, unicode);
	// Up on the first line and Down on the last bring back the lines sent
	// before (Down past the newest, the line being typed).
	if (up_down && input_cursor == before) {
		const char *recalled = sym == SDLK_UP ? prev_input_history() : next_input_history();
		if (recalled)
			input_field_set_text(recalled);
	}
	keep_caret_steady();
	return 1;
}

int handle_input_key(uint32_t key, uint32_t unicode)
{
	if (!input_widget || !(input_widget->widget_flags & TF_EDITABLE))
		return 0;
	const uint32_t ch = keypad_key_to_char(unicode);
	if (ch == 27) {
		clear_input_field();
		return 1;
	}
	std::string line = plain_input_text();
	// Enter on an empty line sends nothing and goes on to the tests below.
	if (ch == '\r' && !line.empty()) {
		std::string sent = line;
		process_typed_line(&sent[0], (int)sent.size());
		add_input_history(line.c_str(), (int)line.size());
		clear_input_field();
		return 1;
	}
	const bool slash = ch == '/' || (char_slash_str[0] && ch == (unsigned char)char_slash_str[0]);
	const bool begins_slash = !line.empty() && (line[0] == '/' || (char_slash_str[0] && line[0] == char_slash_str[0]));
	if (input_cursor == 1 && slash && begins_slash && last_pm_sender[0]) {
		input_field_insert_text((std::string(last_pm_sender) + " ").c_str());
		keep_caret_steady();
		return 1;
	}
	const bool modified = (key & (KEY_MOD_CTRL | KEY_MOD_ALT)) != 0;
	const bool editing_char = ch == 8 || ch == 127;
	// Keys that put no character into the field: Ctrl or Alt combinations, '`', and codes that are
	// zero, above 255 or without a glyph in the font. Backspace and Delete bypass these tests.
	if (!editing_char && (modified || ch == '`' || ch == 0 || ch > 255 || get_font_char((unsigned char)ch) < 0)) {
		if (key == K_TABCOMPLETE && !line.empty()) {
			char out[MAX_TYPED_LINE + 1];
			int cursor = 0;
			if (complete_input_word(line.c_str(), input_cursor, out, sizeof(out), &cursor)) {
				// input_field_set_text leaves the cursor at the end, so the completion's own
				// position is stored afterwards and a second refresh passes it to the field.
				input_field_set_text(out);
				input_cursor = cursor;
				refresh_widget();
			}
			// Taken even when nothing was completed, as long as some text is typed.
			return 1;
		}
		// While the console is open, the cursor keys, Delete and history recall are offered to the
		// field's handler.
		if (get_show_window(console_root_win))
			return input_field_key_handler(input_widget, 0, 0, key, unicode);
		return 0;
	}
	if (!editing_char && !get_show_window(map_root_win))
		input_widget->widget_flags &= ~(WIDGET_HIDDEN | WIDGET_INACTIVE);
	// Counts typed characters without soft breaks, so wrapping does not use up the limit. The key
	// still counts as taken at 160, and so does not reach another handler.
	if (!editing_char && typed_line_length() >= MAX_TYPED_LINE)
		return 1;
	edit_in_field(key, unicode);
	keep_caret_steady();
	text_field *tf = text_field_of(input_widget);
	if (tf && input_widget->owner_window != chat_win) {
		const int margin = tf->margin_y;
		// Works the line count out of the present height, the reverse of field_height: (45 - 8) /
		// 18.4 truncates to 2. The widget is resized only when the edit changed that number.
		const int shown = (int)((input_widget->height - 2 * margin) / input_line_height());
		if (tf->line_count != shown)
			widget_resize(input_widget->owner_window, input_widget->id, input_widget->width,
				      field_height(tf->line_count));
	}
	// A cursor resting on a soft break moves past it to the start of the next wrapped line. The
	// field's own cursor must then be set to match.
	while (input_line.text && input_cursor < input_line.len && input_line.text[input_cursor] == '\r')
		input_cursor++;
	if (tf)
		tf->cursor = input_cursor;
	return 1;
}
