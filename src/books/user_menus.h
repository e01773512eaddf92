// User menus: the bar of menus the player writes as ".menu" files. So far
// only the option that switches them on and its callback, which flips it,
// and the menu lines and command queue that icons use too; the bar itself
// comes with the menus. Main thread only.
#ifndef QV_BOOKS_USER_MENUS_H
#define QV_BOOKS_USER_MENUS_H

#include <string>
#include <vector>

// Option (whole run): the user-menus bar is shown once the HUD is set up.
extern int enable_user_menus;

// The option's change callback: flips it.
void toggle_user_menus(int *var);

// A menu line: the text shown, then its commands, separated by "||"
// ("Sit down || #sit"). A line without a command separator cannot be used
// and shows "<Error: invalid line>".
class Command_Queue;
class Command_Line
{
public:
	explicit Command_Line(const std::string &line);
	const std::string &get_text() const { return text; }
	const std::vector<std::string> &get_commands() const { return commands; }
	void add_to_queue(Command_Queue *queue) const;

private:
	std::string text;
	std::vector<std::string> commands;
};

// Commands waiting to be sent one by one. So far they only wait: there is
// no sending path for them yet; process(true) drops them all.
class Command_Queue
{
public:
	void add(const std::string &command) { commands.push_back(command); }
	void process(bool clear);
	size_t size() const { return commands.size(); }
	const std::vector<std::string> &get_commands() const { return commands; }

private:
	std::vector<std::string> commands;
};

#endif
