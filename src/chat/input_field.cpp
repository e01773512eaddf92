#include "chat/input_field.h"

#include <cstring>
#include <string>

#include "base/asc.h"
#include "chat/chat.h"
#include "chat/commands.h"
#include "chat/console.h"
#include "chat/ignore.h"
#include "config/qvconfig.h"
#include "config/translate.h"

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
	size_t end = assignment.find_first_of(" =");
	return assignment.compare(0, end, "browser") == 0;
}

void set_input_text(const std::string &text)
{
	text_entry_set(&input_line, text.c_str());
	input_cursor = input_line.len;
}

std::string input_text()
{
	return input_line.text ? std::string(input_line.text, input_line.len) : std::string();
}
} // namespace

void process_typed_line(char *text, int len)
{
	if (len > MAX_TYPED_LINE) {
		append_chat_text_colored(chat_color::red2, CHAT_SERVER, command_string_too_long_str, -1);
		return;
	}
	if (len <= 0)
		return;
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
		text[0] = '@';
	}
	send_chat_text(text, len);
}

void input_field_set_text(const char *text)
{
	if (text)
		set_input_text(std::string(text).substr(0, MAX_TYPED_LINE));
}

void input_field_insert_text(const char *text)
{
	std::string line = input_text();
	std::string insert;
	for (const char *c = text; c && *c; c++)
		if (*c == '\n')
			insert += ' ';
		else if ((unsigned char)*c >= 32)
			insert += *c;
	size_t room = MAX_TYPED_LINE - std::min<size_t>(line.size(), MAX_TYPED_LINE);
	insert = insert.substr(0, room);
	size_t at = std::min<size_t>((size_t)input_cursor, line.size());
	line.insert(at, insert);
	set_input_text(line);
	input_cursor = (int)(at + insert.size());
}

void clear_input_field()
{
	set_input_text("");
	reset_input_completion();
}

int input_line_key(int unicode)
{
	std::string line = input_text();
	if (unicode == 27) {
		clear_input_field();
		return 1;
	}
	if (unicode == '\r') {
		if (line.empty())
			return 1;
		std::string sent = line;
		process_typed_line(&sent[0], (int)sent.size());
		add_input_history(line.c_str(), (int)line.size());
		clear_input_field();
		return 1;
	}
	if (unicode == 8) {
		if (input_cursor > 0) {
			line.erase((size_t)input_cursor - 1, 1);
			int at = input_cursor - 1;
			set_input_text(line);
			input_cursor = at;
		}
		return 1;
	}
	if (unicode == 127) {
		if (input_cursor < (int)line.size()) {
			int at = input_cursor;
			line.erase((size_t)at, 1);
			set_input_text(line);
			input_cursor = at;
		}
		return 1;
	}
	if (input_cursor == 1 && is_slash((char)unicode) && !line.empty() && is_slash(line[0]) &&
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
