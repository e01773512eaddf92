#include "books/user_menus.h"

#include <cassert>
#include <cstdlib>
#include <cstring>

#include "chat/chat.h"
#include "chat/chat_history.h"
#include "chat/input_field.h"
#include "config/translate.h"
#include "gui/qvwindows.h"
#include "platform/clock.h"
#include "render/gl_init.h"

// Option.
int enable_user_menus = 0;

uint32_t user_menu_wait_time = 500;

// No bar exists yet to show or hide.
void toggle_user_menus(int *var)
{
	*var = !*var;
}

namespace
{

const char command_separator[] = "||";
const uint32_t least_wait_ms = 500;
const int popup_width = 300;
const int popup_height = 100;
const int popup_chars = 160;
const int popup_rows = 3;

void print_console(uint8_t colour, const std::string &text)
{
	append_chat_text_colored(colour, CHAT_SERVER, text.c_str(), static_cast<int>(text.size()));
}

} // namespace

void set_user_menu_wait_time(uint32_t ms)
{
	user_menu_wait_time = ms > least_wait_ms ? ms : least_wait_ms;
}

int cmd_user_menu_wait_time(char *text, int)
{
	set_user_menu_wait_time(text ? static_cast<uint32_t>(strtoul(text, nullptr, 10)) : 0);
	return 1;
}

Queued_Command::Queued_Command(const std::string &command)
{
	size_t at = 0;
	for (;;) {
		const size_t open = command.find('<', at);
		if (open == std::string::npos)
			break;
		if (open > at)
			segments.push_back(command.substr(at, open - at));
		const size_t close = command.find('>', open + 1);
		if (close == std::string::npos) {
			segments.assign(1, command);
			prompts.clear();
			invalid = true;
			return;
		}
		if (close > open + 1)
			prompts.push_back(command.substr(open + 1, close - open - 1));
		at = close + 1;
	}
	if (at < command.size())
		segments.push_back(command.substr(at));
	invalid = segments.empty() && prompts.empty();
}

std::string Queued_Command::text_with(const std::vector<std::string> &answers) const
{
	std::string text;
	for (size_t i = 0; i < segments.size(); i++) {
		text += segments[i];
		if (i < answers.size())
			text += answers[i];
	}
	for (size_t i = segments.size(); i < answers.size(); i++)
		text += answers[i];
	return text;
}

void Queued_Command::run(const std::vector<std::string> &answers) const
{
	if (invalid) {
		print_console(chat_color::red1, um_invalid_command_str);
		return;
	}
	std::string text = text_with(answers);
	std::vector<char> line(text.begin(), text.end());
	line.push_back('\0');
	process_typed_line(line.data(), static_cast<int>(text.size()));
}

void Queued_Command::echo() const
{
	std::string text;
	for (size_t i = 0; i < segments.size(); i++) {
		text += segments[i];
		if (i < prompts.size())
			text += "<" + prompts[i] + ">";
	}
	for (size_t i = segments.size(); i < prompts.size(); i++)
		text += "<" + prompts[i] + ">";
	print_console(chat_color::grey1, text);
	if (invalid)
		print_console(chat_color::red1, um_invalid_command_str);
}

Command_Line::Command_Line(const std::string &line)
{
	std::vector<std::string> pieces;
	size_t start = 0;
	for (;;) {
		const size_t next = line.find(command_separator, start);
		const std::string piece = line.substr(start, next == std::string::npos ? std::string::npos : next - start);
		if (!piece.empty())
			pieces.push_back(piece);
		if (next == std::string::npos)
			break;
		start = next + 2;
	}
	if (pieces.empty()) {
		text = "--";
		return;
	}
	if (pieces.size() == 1) {
		text = um_invalid_line_str;
		return;
	}
	text = pieces[0];
	for (size_t i = 1; i < pieces.size(); i++)
		commands.emplace_back(pieces[i]);
}

void Command_Line::add_to_queue(Command_Queue *queue) const
{
	if (!queue)
		return;
	for (const Queued_Command &command : commands)
		queue->add(command);
}

Command_Queue::Command_Queue()
{
	memset(&prompt_popup, 0, sizeof(prompt_popup));
	ipu_init(&prompt_popup, -1, popup_width, popup_height, popup_chars, popup_rows, &Command_Queue::cancel,
		 &Command_Queue::add_answer);
	prompt_popup.offset_x = (window_width - popup_width) / 2;
	prompt_popup.offset_y = (window_height - prompt_popup.height) / 2;
	prompt_popup.user_data = this;
}

Command_Queue::~Command_Queue()
{
	ipu_clear(&prompt_popup);
}

void Command_Queue::clear()
{
	pending.clear();
	answers.clear();
	ipu_close(&prompt_popup);
}

std::vector<std::string> Command_Queue::get_commands() const
{
	std::vector<std::string> texts;
	for (const Queued_Command &command : pending)
		texts.push_back(command.text_with({}));
	return texts;
}

void Command_Queue::add_answer(const char *text, void *queue)
{
	assert(queue != NULL && "q!=NULL");
	static_cast<Command_Queue *>(queue)->answers.push_back(text);
}

void Command_Queue::cancel(void *queue)
{
	assert(queue != NULL && "q!=NULL");
	Command_Queue *q = static_cast<Command_Queue *>(queue);
	q->pending.clear();
	q->answers.clear();
}

void Command_Queue::process(bool echo_only)
{
	if (echo_only) {
		while (!pending.empty()) {
			pending.front().echo();
			pending.pop_front();
		}
		return;
	}
	if (pending.empty())
		return;
	const uint32_t now = qv_get_ticks();
	// A tick below the last one (the counter wrapped) counts as passed.
	if (now >= last_send_ms && now - user_menu_wait_time < last_send_ms)
		return;
	const Queued_Command &front = pending.front();
	if (answers.size() >= front.get_prompts().size()) {
		const Queued_Command command = front;
		pending.pop_front();
		const std::vector<std::string> given = answers;
		answers.clear();
		last_send_ms = now;
		command.run(given);
		return;
	}
	if (prompt_popup.window_id < 0 || !get_show_window(prompt_popup.window_id))
		ipu_show(&prompt_popup, front.get_prompts()[answers.size()].c_str());
}
