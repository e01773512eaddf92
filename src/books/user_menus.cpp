#include "books/user_menus.h"

// Option.
int enable_user_menus = 0;

// No bar exists yet to show or hide.
void toggle_user_menus(int *var)
{
	*var = !*var;
}

namespace
{

const char command_separator[] = "||";

std::string trimmed(const std::string &text)
{
	size_t start = text.find_first_not_of(" \t\r\n");
	if (start == std::string::npos)
		return std::string();
	size_t end = text.find_last_not_of(" \t\r\n");
	return text.substr(start, end - start + 1);
}

} // namespace

Command_Line::Command_Line(const std::string &line)
{
	size_t separator = line.find(command_separator);
	if (separator == std::string::npos) {
		text = "<Error: invalid line>";
		return;
	}
	text = trimmed(line.substr(0, separator));
	size_t start = separator + 2;
	while (start <= line.size()) {
		size_t next = line.find(command_separator, start);
		std::string command = trimmed(line.substr(start, next == std::string::npos ? std::string::npos
											      : next - start));
		if (!command.empty())
			commands.push_back(command);
		if (next == std::string::npos)
			break;
		start = next + 2;
	}
}

void Command_Line::add_to_queue(Command_Queue *queue) const
{
	if (!queue)
		return;
	for (const std::string &command : commands)
		queue->add(command);
}

void Command_Queue::process(bool clear)
{
	if (clear)
		commands.clear();
}
