// User menus: the bar of menus the player writes as ".menu" files, the
// menu lines and the command queue (icons use the last two too). Main
// thread only.
//
// A ".menu" file: line 1 the menu's name (empty: the file is skipped),
// then one menu line a line; empty lines and lines starting "##" are
// skipped, a CR before the line feed is dropped. The menus of the data
// folder (while "Standard Menus" is on) come first, then those of the
// configuration folder, each folder's files in name order. The bar shows
// the names; a left click opens the menu under the mouse; a chosen line's
// commands go to the container's queue.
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
#include <cstdio>
#include <deque>
#include <string>
#include <vector>

#include "books/input_popup.h"

struct window_record;

// Option (whole run): the user-menus bar is shown once the HUD is set up.
extern int enable_user_menus;

// The option's change callback: flips it; once the HUD is up, opens the
// bar when on, else empties the queue and hides the bar.
void toggle_user_menus(int *var);

// 0 until the HUD is set up for play.
extern int user_menus_ready;
// Opens the bar when user_menus_ready is set.
void show_user_menus_if_enabled();
// The binary settings file's words: bits = was opened (bit 0) | show title
// << 1 | draw border << 2 | small font << 3 | standard menus << 4.
void get_user_menus_options(int *x, int *y, uint32_t *bits);
// Takes the flags and the position only when bit 0 is set.
void set_user_menus_options(int x, int y, uint32_t bits);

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

// One menu file.
struct User_Menu {
	int menu_id = -1; // its context menu, -1 without usable lines
	int name_width = 0;
	std::string name;
	std::vector<Command_Line> menu_lines;
};

// The name and the kept lines of a ".menu" file; false when it has no
// name. Neither measures nor builds the context menu.
bool parse_user_menu(FILE *file, User_Menu *menu);
// A whole menu: parsed, measured, its context menu built. Failures are
// logged and leave the name empty.
void read_user_menu_file(const char *path, User_Menu *menu);

class User_Menu_Container
{
public:
	User_Menu_Container() = default;
	~User_Menu_Container();
	User_Menu_Container(const User_Menu_Container &) = delete;
	User_Menu_Container &operator=(const User_Menu_Container &) = delete;

	void reload();
	// The menu under the mouse x (opening it instead when another menu is
	// shown), or the number of menus.
	int menu_at(int mx);
	int display();
	void open_window();
	int bar_menu_option(int option);
	void pre_show(window_record *bar, int index, int mx, int my, window_record *menu_window);
	// The x of menu i's name and its width in the bar's scale.
	int name_x(size_t index) const;
	int layout_width(size_t index) const;
	float scale() const;
	void compute_bar_width();
	void delete_menus();
	void close_bar();
	void draw_user_menu_name(int x, const char *name) const;

	int window_id = -1;
	int bar_width = 0;
	int hover_index = 0;
	bool mouse_over = false;
	bool reload_pending = false;
	int bar_menu_id = -1;
	bool was_opened = false;
	int show_title = 1;
	int draw_border = 1;
	int small_font = 0;
	int standard_menus = 1;
	int show_commands = 0;
	int saved_x = 100, saved_y = 100;
	std::vector<User_Menu> menus;
	Command_Queue menu_queue;
};

// The one container, made on first use; calls from a thread other than
// the first caller's are reported on stderr.
User_Menu_Container &get_instance();

#endif
