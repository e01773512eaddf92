// User menus: the bar of menus the player writes as ".menu" files. So far
// the option that switches them on and its callback, which flips it, and
// the menu lines and the command queue that icons use too; the bar itself
// comes with the menus. Main thread only.
//
// A menu line is a text and its commands, cut at every "||" (pieces kept
// as they stand, blanks included; empty pieces dropped): no piece is a
// separator line "--", one piece an invalid line. A command may hold
// prompts in angle brackets, asked in the queue's input popup before it
// runs. A queue runs its commands one at a time through the typed-line
// processor, at least user_menu_wait_time apart (the injectable clock);
// Cancel in its popup drops the whole queue.
#ifndef QV_BOOKS_USER_MENUS_H
#define QV_BOOKS_USER_MENUS_H

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "books/input_popup.h"

// Option (whole run): the user-menus bar is shown once the HUD is set up.
extern int enable_user_menus;

// The option's change callback: flips it.
void toggle_user_menus(int *var);

// Whole run: the least milliseconds between two commands of a queue.
extern uint32_t user_menu_wait_time;
// Above 500 the value, else 500.
void set_user_menu_wait_time(uint32_t ms);
// The console command "user_menu_wait_time_ms [n]".
int cmd_user_menu_wait_time(char *text, int len);

// One command: literal segments and the prompts between them.
class Queued_Command
{
public:
	explicit Queued_Command(const std::string &command);
	bool is_invalid() const { return invalid; }
	const std::vector<std::string> &get_segments() const { return segments; }
	const std::vector<std::string> &get_prompts() const { return prompts; }
	// The text it runs: segment 0, answer 0, segment 1, ...; answers
	// beyond the segments at the end.
	std::string text_with(const std::vector<std::string> &answers) const;
	// Runs it through the typed-line processor (an invalid command prints
	// "Invalid command text" instead).
	void run(const std::vector<std::string> &answers) const;
	// Prints it to the console with its prompts in angle brackets.
	void echo() const;

private:
	bool invalid = false;
	std::vector<std::string> segments;
	std::vector<std::string> prompts;
};

class Command_Queue;
class Command_Line
{
public:
	explicit Command_Line(const std::string &line);
	const std::string &get_text() const { return text; }
	const std::vector<Queued_Command> &get_commands() const { return commands; }
	void add_to_queue(Command_Queue *queue) const;

private:
	std::string text;
	std::vector<Queued_Command> commands;
};

class Command_Queue
{
public:
	Command_Queue();
	~Command_Queue();
	Command_Queue(const Command_Queue &) = delete;
	Command_Queue &operator=(const Command_Queue &) = delete;

	void add(const Queued_Command &command) { pending.push_back(command); }
	// Once per frame. echo_only: every pending command is printed and
	// dropped, none runs.
	void process(bool echo_only);
	void clear();
	size_t size() const { return pending.size(); }
	// The pending commands' texts as they would run without answers.
	std::vector<std::string> get_commands() const;
	const input_popup &popup() const { return prompt_popup; }
	input_popup &popup() { return prompt_popup; }

	static void add_answer(const char *text, void *queue);
	static void cancel(void *queue);

private:
	std::deque<Queued_Command> pending;
	std::vector<std::string> answers;
	uint32_t last_send_ms = 0;
	input_popup prompt_popup;
};

#endif
