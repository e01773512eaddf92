/*
 * Shows a bar of menus read from ".menu" files and sends the commands of a chosen line as if the
 * player had typed them. Choosing a line puts its commands on the container's queue, and each
 * drawing of the bar lets the queue send at most one, with a minimum wait between two, or print
 * them all when commands are only to be shown. A command with prompts stays at the front until a
 * popup has collected an answer for each. The window and menu callbacks reach the bar's state
 * through get_instance(), and the saved options must be set before the window is first made.
 */
#include "books/user_menus.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <cstring>
#include <thread>

#include <GL/gl.h>
#include <dirent.h>
#include <fnmatch.h>

#include "chat/chat.h"
#include "chat/chat_history.h"
#include "chat/input_field.h"
#include "base/qvloggingwrapper.h"
#include "text/translate.h"
#include "gui/context_menu.h"
#include "gui/qvwindows.h"
#include "platform/clock.h"
#include "io/qvpathwrapper.h"
#include "render/font.h"
#include "render/gl_init.h"

// Option.
int enable_user_menus = 0;

uint32_t user_menu_wait_time = 500;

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
	// Waits below the minimum are raised to it: 200 becomes 500, while 800 stays.
	user_menu_wait_time = ms > least_wait_ms ? ms : least_wait_ms;
}

int cmd_user_menu_wait_time(char *text, int)
{
	// Text that does not start with a number converts to 0, which the setter raises to the
	// minimum, as it does for missing text.
	set_user_menu_wait_time(text ? static_cast<uint32_t>(strtoul(text, nullptr, 10)) : 0);
	return 1;
}

// Splits a command into fixed segments and the prompts between '<' and '>'. "/give <amount> to
// <name>" yields the segments "/give " and " to " and the prompts "amount" and "name". An empty
// "<>" is dropped.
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
			// A '<' without its '>' makes the command invalid. The whole text is kept as one
			// segment so that echo can still show it, and without prompts it reaches run, which
			// reports it, without asking anything.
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

// Puts answer i after segment i and any answers left over at the end. The segments "/msg " and " "
// with the answers "Ann" and "hi" give "/msg Ann hi". Missing answers are left out, which
// get_commands uses to list the bare commands.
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
	// process_typed_line takes a writable, terminated buffer, so it gets a copy; the length passed
	// does not count the terminator.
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

// The first piece is the label and each later one a command: "Greet||/wave||hello" shows "Greet"
// and queues two commands.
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
	// Nothing but separators, such as "||", becomes the menu rule "--". This is how a menu file
	// asks for one, since parse_user_menu skips blank lines.
	if (pieces.empty()) {
		text = "--";
		return;
	}
	// A label without a command shows the error text as its menu line and queues nothing when
	// chosen.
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
	// The popup's callbacks get this pointer back, so the queue must stay at the same address for
	// as long as the popup can call them.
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

// Cancelling one prompt drops the whole queue, including commands behind the one being asked
// about, and the answers given so far.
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
	// With a wait of 500 and the last command sent at 1000, a call at 1400 returns because 900 is
	// below 1000, and a call at 1500 goes on.
	const uint32_t now = qv_get_ticks();
	// A tick below the last one (the counter wrapped) counts as passed.
	if (now >= last_send_ms && now - user_menu_wait_time < last_send_ms)
		return;
	const Queued_Command &front = pending.front();
	if (answers.size() >= front.get_prompts().size()) {
		// The command and its answers are copied and taken off the queue before it runs. The typed
		// line may itself change the queue, which would otherwise invalidate the reference to the
		// front.
		const Queued_Command command = front;
		pending.pop_front();
		const std::vector<std::string> given = answers;
		answers.clear();
		last_send_ms = now;
		command.run(given);
		return;
	}
	// The number of answers is also the index of the next prompt: after one answer, prompts[1] is
	// asked. A popup already on screen is left alone, as this runs at each drawing.
	if (prompt_popup.window_id < 0 || !get_show_window(prompt_popup.window_id))
		ipu_show(&prompt_popup, front.get_prompts()[answers.size()].c_str());
}

// While this is 0, toggling only flips the option and no window is made.
int user_menus_ready = 0;

namespace
{

const float small_font_scale = 8.0f / 11.0f;
const int small_bar_height = 23;
const int normal_bar_height = 26;
const uint32_t bar_flags = 0x66B3;
const char default_no_menus[] = "No User Menus";
const char default_title[] = "User Menus";
const char default_title_lines[] = "Hide Windows\nOpaque Background\nWindows On Top\n";
const char default_bar_lines[] =
	"--\nShow Title\nDraw Border\nSmall Font\nStandard Menus\n--\nShow Commands\n--\nReload Menus\nDisable Menus";

// Positions in the joined menu of default_title_lines followed by default_bar_lines, counted from
// 0. Rules count too, which is why 3, 8 and 10 are missing. Replacement texts must keep the same
// order of lines, or a choice would act on the wrong option.
enum bar_line {
	line_opaque = 1,
	line_on_top = 2,
	line_show_title = 4,
	line_draw_border = 5,
	line_small_font = 6,
	line_standard_menus = 7,
	line_show_commands = 9,
	line_reload = 11,
	line_disable = 12,
};

const char *text_or(const char *text, const char *fallback)
{
	return text[0] ? text : fallback;
}

// One line without its line feed (and a CR before it); false at the end.
bool read_line(FILE *file, std::string *line)
{
	line->clear();
	int c;
	// Tells a blank line, which returns true with empty text, from the end of the file. A last
	// line without a line feed is still returned.
	bool any = false;
	while ((c = getc(file)) != EOF) {
		any = true;
		if (c == '\n')
			break;
		line->push_back(static_cast<char>(c));
	}
	if (!line->empty() && line->back() == '\r')
		line->pop_back();
	return any;
}

// The ".menu" files of a folder, in name order; the folder path is used
// as it stands.
std::vector<std::string> menu_files(const std::string &folder)
{
	std::vector<std::string> names;
	DIR *dir = opendir(folder.empty() ? "." : folder.c_str());
	if (!dir)
		return names;
	// FNM_PERIOD keeps out names that begin with a dot. The name is joined directly to the folder,
	// so the folder has to end in a separator.
	while (const dirent *entry = readdir(dir))
		if (fnmatch("*.menu", entry->d_name, FNM_PERIOD) == 0)
			names.push_back(folder + entry->d_name);
	closedir(dir);
	// readdir promises no order, so sorting is what keeps the bar's order the same between
	// reloads.
	std::sort(names.begin(), names.end());
	return names;
}

void set_flag(int window_id, uint32_t bit, bool on)
{
	window_record *win = get_window_record(window_id);
	if (!win)
		return;
	if (on)
		win->window_flags |= bit;
	else
		win->window_flags &= ~bit;
}

int bar_height(const User_Menu_Container &c)
{
	return c.small_font ? small_bar_height : normal_bar_height;
}

int user_menus_display(window_record *)
{
	return get_instance().display();
}

int user_menus_mouseover(window_record *, int mx, int)
{
	User_Menu_Container &c = get_instance();
	c.mouse_over = true;
	c.hover_index = c.menu_at(mx);
	return 0;
}

int user_menus_click(window_record *, int mx, int, uint32_t flags)
{
	if (!(flags & QV_MOUSE_LEFT))
		return 0;
	User_Menu_Container &c = get_instance();
	c.hover_index = c.menu_at(mx);
	// menu_at answers with the number of menus when no name is hit, and with 0 when there are
	// none; the bounds check rejects both.
	const size_t index = static_cast<size_t>(c.hover_index);
	if (index >= c.menus.size() || !cm_is_valid(static_cast<size_t>(c.menus[index].menu_id)))
		return 0;
	// The menu's index travels as the widget id and comes back in user_menus_option and pre_show.
	cm_open_menu(static_cast<size_t>(c.menus[index].menu_id), c.window_id, c.hover_index);
	return 1;
}

int user_menus_option(window_record *, int widget_id, int, int, int option)
{
	User_Menu_Container &c = get_instance();
	if (widget_id < 0 || static_cast<size_t>(widget_id) >= c.menus.size())
		return 1;
	const std::vector<Command_Line> &lines = c.menus[static_cast<size_t>(widget_id)].menu_lines;
	if (option >= 0 && static_cast<size_t>(option) < lines.size())
		lines[static_cast<size_t>(option)].add_to_queue(&c.menu_queue);
	return 1;
}

void user_menus_pre_show(window_record *bar, int widget_id, int mx, int my, window_record *menu_window)
{
	get_instance().pre_show(bar, widget_id, mx, my, menu_window);
}

int user_menus_bar_option(window_record *, int, int, int, int option)
{
	return get_instance().bar_menu_option(option);
}

} // namespace

// The first line is the menu's name and must not be empty. Later blank lines and lines starting
// with "##" are skipped and take no place in menu_lines.
bool parse_user_menu(FILE *file, User_Menu *menu)
{
	menu->name.clear();
	menu->menu_lines.clear();
	if (!read_line(file, &menu->name) || menu->name.empty())
		return false;
	std::string line;
	while (read_line(file, &line)) {
		if (line.empty() || line.compare(0, 2, "##") == 0)
			continue;
		menu->menu_lines.emplace_back(line);
	}
	return true;
}

void read_user_menu_file(const char *path, User_Menu *menu)
{
	*menu = User_Menu();
	FILE *file = fopen(path, "rb");
	if (!file) {
		LOG_ERROR("%s: Failed to open [%s]\n", __FILE__, path);
		return;
	}
	const bool named = parse_user_menu(file, menu);
	fclose(file);
	if (!named) {
		LOG_ERROR("%s: Failed while reading [%s]\n", __FILE__, path);
		*menu = User_Menu();
		return;
	}
	menu->name_width = get_string_width(reinterpret_cast<const unsigned char *>(menu->name.c_str()));
	// A file with only a name still gets its place on the bar, but no context menu is created for
	// it.
	if (menu->menu_lines.empty())
		return;
	std::string text;
	// Each Command_Line adds one row, so the option number that the context menu reports is an
	// index into menu_lines.
	for (const Command_Line &line : menu->menu_lines)
		text += line.get_text() + "\n";
	menu->menu_id = static_cast<int>(cm_create(text.c_str(), user_menus_option));
	cm_set_pre_open_handler(static_cast<size_t>(menu->menu_id), user_menus_pre_show);
}

User_Menu_Container &get_instance()
{
	// The context menus are built first so that they outlive the bar.
	static const int menus_first = cm_is_valid(0);
	(void)menus_first;
	static User_Menu_Container container;
	// The first call fixes the creating thread. A call from another thread is reported but still
	// gets the container, without any locking.
	static const std::thread::id creator = std::this_thread::get_id();
	if (std::this_thread::get_id() != creator)
		fprintf(stderr, "%s: Danger W.R.! User menus call by non-creator thread.\n", "get_instance");
	return container;
}

User_Menu_Container::~User_Menu_Container()
{
	delete_menus();
	if (bar_menu_id >= 0 && cm_is_valid(static_cast<size_t>(bar_menu_id)))
		cm_destroy(static_cast<size_t>(bar_menu_id));
	if (window_id >= 0)
		destroy_window(window_id);
}

float User_Menu_Container::scale() const
{
	return small_font ? small_font_scale : 1.0f;
}

// Scaled width rounded to the nearest pixel: 100 becomes 73 in the small font. Drawing, hit
// testing and the bar's width all go through this, so they agree on where a name lies.
int User_Menu_Container::layout_width(size_t index) const
{
	return static_cast<int>(static_cast<float>(menus[index].name_width) * scale() + 0.5f);
}

// Names start 4 pixels in with gaps of 10: widths of 50 and 30 put them at 4 and 64.
int User_Menu_Container::name_x(size_t index) const
{
	int x = 4;
	for (size_t k = 0; k < index && k < menus.size(); k++)
		x += layout_width(k) + 10;
	return x;
}

void User_Menu_Container::compute_bar_width()
{
	if (menus.empty()) {
		const char *text = text_or(um_no_menus_str, default_no_menus);
		const int width = get_string_width(reinterpret_cast<const unsigned char *>(text));
		bar_width = static_cast<int>(static_cast<float>(width) * scale() + 0.5f) + 8;
		return;
	}
	// Widths of 50 and 30 give 2 * 10 - 2 + 80 = 98, which leaves 4 pixels at each end.
	bar_width = static_cast<int>(menus.size()) * 10 - 2;
	for (size_t i = 0; i < menus.size(); i++)
		bar_width += layout_width(i);
}

void User_Menu_Container::delete_menus()
{
	for (const User_Menu &menu : menus)
		if (menu.menu_id >= 0 && cm_is_valid(static_cast<size_t>(menu.menu_id)))
			cm_destroy(static_cast<size_t>(menu.menu_id));
	menus.clear();
}

void User_Menu_Container::reload()
{
	// Reloading destroys the context menus, so it waits while one is on screen; display() tries
	// again on its next call.
	if (cm_shown_menu() != -1) {
		reload_pending = true;
		return;
	}
	reload_pending = false;
	delete_menus();
	std::vector<std::string> files;
	if (standard_menus)
		files = menu_files(datadir);
	for (const std::string &path : menu_files(get_path_config()))
		files.push_back(path);
	for (const std::string &path : files) {
		User_Menu menu;
		read_user_menu_file(path.c_str(), &menu);
		if (!menu.name.empty())
			menus.push_back(std::move(menu));
	}
	// An index equal to the number of menus means that no name is under the mouse. It has to
	// follow the size of the new list.
	hover_index = static_cast<int>(menus.size());
	compute_bar_width();
}

// Finds the name at mx, and while a menu of this bar is open also switches to the one under the
// mouse. The border lies in the middle of the gap: with widths of 50 and 30, mx below 59 is menu
// 0, below 99 menu 1, and beyond that the result is 2, for none.
int User_Menu_Container::menu_at(int mx)
{
	const int count = static_cast<int>(menus.size());
	if (menus.empty())
		return 0;
	int found = count;
	int right = 4;
	for (size_t i = 0; i < menus.size(); i++) {
		right += layout_width(i) + 10;
		if (mx < right - 5) {
			found = static_cast<int>(i);
			break;
		}
	}
	const int shown = cm_shown_menu();
	if (found == count || shown == -1)
		return found;
	// Only a menu that belongs to this bar is replaced. With any context menu shown the result is
	// "none", so a click on a name does not open a menu a second time.
	for (size_t j = 0; j < menus.size(); j++) {
		if (menus[j].menu_id != shown || static_cast<int>(j) == found)
			continue;
		cm_check_close(1);
		cm_open_menu(static_cast<size_t>(menus[static_cast<size_t>(found)].menu_id), window_id, found);
		break;
	}
	return count;
}

void User_Menu_Container::pre_show(window_record *bar, int index, int mx, int my, window_record *menu_window)
{
	if (!bar || !menu_window || index < 0 || static_cast<size_t>(index) >= menus.size()) {
		fprintf(stderr, "%s: Problem with input win=%p widget=%d mx=%d my=%d cmwin=%p\n", "pre_show",
			static_cast<void *>(bar), index, mx, my, static_cast<void *>(menu_window));
		return;
	}
	// The menu opens below its name, is pulled left at the right screen edge and goes above the
	// bar when there is no room below. The left edge is applied last, so a menu wider than the
	// screen starts at 0.
	int x = bar->screen_x + name_x(static_cast<size_t>(index));
	if (x + menu_window->width > window_width)
		x = window_width - menu_window->width;
	x = std::max(x, 0);
	int y = bar->screen_y + bar->height;
	if (y + menu_window->height > window_height)
		y = bar->screen_y - menu_window->height;
	move_window(menu_window->slot, -1, 0, x, y);
}

int User_Menu_Container::display()
{
	// A postponed reload comes first, because it can change bar_width, which the resize below
	// uses.
	if (reload_pending)
		reload();
	menu_queue.process(show_commands != 0);
	resize_window(window_id, bar_width, bar_height(*this));
	window_record *win = get_window_record(window_id);
	// A bar almost off the right or bottom edge gets its title bar back. show_title is set along
	// with the flag so that the menu and the saved options match the window.
	if (win && (win->screen_x + 19 >= window_width || win->screen_y + 9 >= window_height)) {
		win->window_flags |= QVW_HAS_TITLE;
		show_title = 1;
	}
	const float dim[3] = {0.4f, 0.3f, 0.2f};
	const float lit[3] = {0.77f, 0.57f, 0.39f};
	const float *idle = mouse_over ? lit : dim;
	if (menus.empty()) {
		glColor3fv(idle);
		const char *text = text_or(um_no_menus_str, default_no_menus);
		draw_user_menu_name(4, text);
	} else {
		const int shown = cm_shown_menu();
		int open = -1;
		for (size_t i = 0; i < menus.size(); i++)
			if (shown != -1 && menus[i].menu_id == shown)
				open = static_cast<int>(i);
		for (size_t i = 0; i < menus.size(); i++) {
			const bool white = static_cast<int>(i) == open || static_cast<int>(i) == hover_index;
			if (white)
				glColor3f(1.0f, 1.0f, 1.0f);
			else
				glColor3fv(idle);
			draw_user_menu_name(name_x(i), menus[i].name.c_str());
		}
		// Both hover marks are cleared after drawing, so a highlight lasts only as long as the
		// mouseover handler keeps setting it.
		hover_index = static_cast<int>(menus.size());
	}
	mouse_over = false;
	return 1;
}

void User_Menu_Container::draw_user_menu_name(int x, const char *name) const
{
	const unsigned char *text = reinterpret_cast<const unsigned char *>(name);
	if (small_font)
		draw_string_small(x, 4, text, 1);
	else
		draw_string(x, 4, text, 1);
}

void User_Menu_Container::open_window()
{
	if (window_id >= 0) {
		show_window(window_id);
		select_window(window_id);
		return;
	}
	was_opened = true;
	// The menus are loaded before the window is created because its width comes from their names.
	reload();
	uint32_t flags = bar_flags;
	if (!show_title)
		flags &= ~QVW_HAS_TITLE;
	if (!draw_border)
		flags &= ~QVW_DRAW_BORDER;
	window_id = create_window(text_or(um_window_title_str, default_title), -1, 0, saved_x, saved_y, bar_width,
				  bar_height(*this), flags);
	window_record *win = get_window_record(window_id);
	if (!win)
		return;
	set_window_handler(window_id, QVW_ON_DISPLAY, user_menus_display);
	set_window_handler(window_id, QVW_ON_MOUSEOVER, user_menus_mouseover);
	set_window_handler(window_id, QVW_ON_CLICK, user_menus_click);
	// The window's own title menu is destroyed and replaced by one that also holds the bar's
	// options.
	if (win->title_menu_id >= 0 && cm_is_valid(static_cast<size_t>(win->title_menu_id)))
		cm_destroy(static_cast<size_t>(win->title_menu_id));
	win->title_menu_id = -1;
	const size_t id = cm_create(text_or(cm_title_menu_str, default_title_lines), nullptr);
	bar_menu_id = static_cast<int>(id);
	cm_bind_bool(id, line_opaque, &win->solid_fill, nullptr);
	cm_bind_bool(id, line_on_top, &windows_on_top, "windows_on_top");
	// The bar's lines are appended before they are bound, since the bindings below refer to
	// positions that do not exist until then.
	cm_add_lines(id, text_or(cm_user_menu_str, default_bar_lines), user_menus_bar_option);
	cm_attach_window(id, window_id);
	cm_bind_bool(id, line_show_title, &show_title, nullptr);
	cm_bind_bool(id, line_draw_border, &draw_border, nullptr);
	cm_bind_bool(id, line_small_font, &small_font, nullptr);
	cm_bind_bool(id, line_standard_menus, &standard_menus, nullptr);
	cm_bind_bool(id, line_show_commands, &show_commands, nullptr);
}

// The window is only hidden and keeps its menus and position for the next open_window, but
// commands still waiting are dropped.
void User_Menu_Container::close_bar()
{
	menu_queue.clear();
	if (window_id >= 0)
		hide_window(window_id);
}

int User_Menu_Container::bar_menu_option(int option)
{
	window_record *win = get_window_record(window_id);
	switch (option) {
	case 0:
	case line_opaque:
	case line_on_top:
		return title_menu_handler(win, -1, 0, 0, option);
	case line_show_title:
		set_flag(window_id, QVW_HAS_TITLE, show_title != 0);
		// At the top of the screen the bar swaps between heights 0 and 16 when its title is
		// switched; at other heights it stays where it is.
		if (win && (win->screen_y == 0 || win->screen_y == 16))
			move_window(window_id, -1, 0, win->screen_x, win->screen_y == 0 ? 16 : 0);
		break;
	case line_draw_border:
		set_flag(window_id, QVW_DRAW_BORDER, draw_border != 0);
		break;
	case line_small_font:
		// Only the width is computed here; display() applies it together with the new height.
		compute_bar_width();
		break;
	case line_standard_menus:
	case line_reload:
		reload();
		break;
	case line_disable:
		toggle_user_menus(&enable_user_menus);
		break;
	default:
		break;
	}
	return 1;
}

void toggle_user_menus(int *var)
{
	*var = !*var;
	if (!user_menus_ready)
		return;
	User_Menu_Container &c = get_instance();
	if (*var)
		c.open_window();
	else
		c.close_bar();
}

void show_user_menus_if_enabled()
{
	if (user_menus_ready)
		get_instance().open_window();
}

// Packs the settings into bits, lowest first: a bar that was opened, with title and border but
// normal font and no standard menus, gives 1 + 2 + 4 = 7. The position is the window's current
// one, or the saved one if there is no window.
void get_user_menus_options(int *x, int *y, uint32_t *bits)
{
	const User_Menu_Container &c = get_instance();
	if (const window_record *win = get_window_record(c.window_id)) {
		*x = win->screen_x;
		*y = win->screen_y;
	} else {
		*x = c.saved_x;
		*y = c.saved_y;
	}
	*bits = (c.was_opened ? 1u : 0u) | (c.show_title ? 1u : 0u) << 1 | (c.draw_border ? 1u : 0u) << 2 |
		(c.small_font ? 1u : 0u) << 3 | (c.standard_menus ? 1u : 0u) << 4;
}

void set_user_menus_options(int x, int y, uint32_t bits)
{
	User_Menu_Container &c = get_instance();
	c.was_opened = bits & 1u;
	// With bit 0 clear the bar was never opened, so the other values are ignored and the present
	// settings stay.
	if (!c.was_opened)
		return;
	c.show_title = (bits >> 1) & 1u;
	c.draw_border = (bits >> 2) & 1u;
	c.small_font = (bits >> 3) & 1u;
	c.standard_menus = (bits >> 4) & 1u;
	// open_window reads the position only when it creates the window, so setting it later does not
	// move an existing bar.
	c.saved_x = x;
	c.saved_y = y;
}
