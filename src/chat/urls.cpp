/*
 * Collects the links found in received text in one linked list and opens them from console
 * commands, a hot key and a tab. find_urls_in_text cuts links out of a line and hands them to
 * add_seen_url, which either raises the count of a known link or puts a new entry at the head.
 * Opening an entry goes through open_web_link, which checks the text, builds an argument vector
 * and passes it to a detached thread. The tab works frame by frame: mouse handlers leave a
 * position or status behind, the next draw turns it into hovered_url, and clicks act on that node.
 * Nodes are remembered by bare pointer, so removal has to clear those pointers before the memory
 * goes.
 */
#include "chat/urls.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include <GL/gl.h>

#include "base/asc.h"
#include "base/qvloggingwrapper.h"
#include "chat/chat.h"
#include "chat/console.h"
#include "client/main.h"
#include "config/keys.h"
#include "text/translate.h"
#include "gui/context_menu.h"
#include "gui/qvwindows.h"
#include "gui/widgets.h"
#include "hud/hud.h"
#include "platform/clock.h"
#include "platform/process.h"
#include "render/font.h"
#include "sound/sound.h"

// Option.
char browser[71] = "";

// Whole run.
list_node *seen_urls = nullptr;
int url_count = 0;
list_node *current_url = nullptr;
int urls_at_afk = 0;
int url_win = -1;

namespace
{
const char *const link_starts[] = {"http://", "https://", "ftp://", "www."};
const char http_prefix[] = "http://";

// The URL tab: its scroll bar and button, the list area's lines, what the
// mouse is over, the entry whose menu is open, the last click-opening.
const uint32_t url_bar_id = 1;
const uint32_t clear_button_id = 101;
const int tab_width = 580;
const int list_height = 252;
// Twelve lines of 21 pixels fill the 252 pixels of list_height exactly, so these three constants
// and the scroll bar's visible_url_lines have to change together.
const int url_line_height = 21;
const int visible_url_lines = 12;
const int url_text_width = 550;
const float tab_colour[3] = {0.77f, 0.57f, 0.39f};
// A second click on the same link this soon does not open it again; an
// opened link is drawn as such this long.
const uint32_t reopen_delay_ms = 1000;
const uint32_t opened_mark_ms = 500;
int tab_height = 337;
// Set by the mouseover handler and put back to -1 at the end of each draw, so a line stays
// highlighted only while the handler keeps reporting the mouse.
int mouse_in_tab_x = -1, mouse_in_tab_y = -1;
list_node *hovered_url = nullptr;
list_node *menu_url = nullptr;
list_node *clicked_url = nullptr;
uint32_t clicked_time = 0;
// 0 none, 1 no links, 2 the clear button's help, 3 the list's help.
int status_text = 0;
// Holds no menu at first; click_url_tab creates the menu on the first right click that finds the
// id invalid and reuses it afterwards.
size_t url_menu_id = (size_t)-1;

void update_url_scroll_length()
{
	if (url_win >= 0)
		vscrollbar_set_bar_len(url_win, url_bar_id, url_count);
}

// Forgets a node that is going away wherever the tab remembers it.
void forget_url_node(list_node *node)
{
	// These pointers outlive the frame or click that set them and are dereferenced or compared
	// later, so one left on a freed node would be used by the next click or menu choice.
	if (hovered_url == node)
		hovered_url = nullptr;
	if (menu_url == node)
		menu_url = nullptr;
	if (clicked_url == node)
		clicked_url = nullptr;
}

url_entry *entry_of(list_node *node)
{
	return static_cast<url_entry *>(node->data);
}

void free_url_entry(void *data)
{
	url_entry *entry = static_cast<url_entry *>(data);
	if (!entry)
		return;
	free(entry->text);
	free(entry);
}

// Bytes that end a link: what cannot be part of an address in chat text.
bool ends_link(unsigned char c)
{
	// The parameter is unsigned because a plain char may be signed, and then the test for 128 and
	// above would never hold. That test stops a link at an embedded colour code or an accented
	// letter.
	return c == '\0' || c == '\n' || c == ' ' || c == '<' || c == '>' || c == '|' || c == '"' || c == '\'' ||
	       c == ';' || c == '\\' || c == ']' || c == '`' || c >= 128;
}

bool starts_with_folded(const char *text, int len, const char *prefix)
{
	int n = (int)strlen(prefix);
	return len >= n && my_strncompare(text, prefix, (size_t)n);
}

// The position of the earliest link start at or after `from`, or -1.
int find_link_start(const char *text, int len, int from)
{
	for (int i = from; i < len; i++)
		for (const char *start : link_starts)
			if (starts_with_folded(text + i, len - i, start))
				return i;
	return -1;
}

list_node *find_url_node(const char *text)
{
	// Exact, case-sensitive comparison: two spellings that differ only in case are kept as two
	// entries.
	for (list_node *node = seen_urls; node; node = node->next)
		if (strcmp(entry_of(node)->text, text) == 0)
			return node;
	return nullptr;
}

list_node *oldest_url_node()
{
	// New entries go in at the head, so the tail is the oldest. It is both the entry dropped when
	// the list is full and number 1 of the console listing.
	list_node *node = seen_urls;
	while (node && node->next)
		node = node->next;
	return node;
}

void add_seen_url(const std::string &text)
{
	list_node *known = find_url_node(text.c_str());
	// A repeated link keeps its place and its number in the listing; only its count and
	// current_url change.
	if (known) {
		entry_of(known)->seen_count++;
		current_url = known;
		return;
	}
	// Makes room before the push. remove_url_entry also lowers url_count, so the increment below
	// brings it back to MAX_URLS at most.
	if (url_count >= MAX_URLS)
		remove_url_entry(oldest_url_node());
	url_entry *entry = static_cast<url_entry *>(calloc(1, sizeof(url_entry)));
	char *copy = strdup(text.c_str());
	// The entry joins the list only when both allocations worked. On any failure both pointers are
	// freed, which is harmless for a null one, and url_count and current_url stay untouched.
	if (!entry || !copy || !list_push_data(&seen_urls, entry)) {
		free(entry);
		free(copy);
		LOG_ERROR("No room for the link \"%s\"\n", text.c_str());
		return;
	}
	entry->seen_count = 1;
	entry->text = copy;
	// The push put the new node at the head, so seen_urls is that node.
	current_url = seen_urls;
	url_count++;
	update_url_scroll_length();
}

const char *visited_text(const url_entry *entry)
{
	return entry->visited ? "visit\xe9" : "non visit\xe9";
}

void open_url_entry(list_node *node)
{
	if (!node)
		return;
	open_web_link(entry_of(node)->text);
	entry_of(node)->visited = 1;
}

void print_url_listing()
{
	append_chat_text_colored(chat_color::green2, CHAT_SERVER, url_list_str, -1);
	int number = 1;
	// Walks from the tail towards the head, so numbers rise with age falling. cmd_url counts the
	// same way, and the two must stay in step for a typed number to open the link shown beside it.
	for (list_node *node = oldest_url_node(); node; node = node->prev, number++) {
		const url_entry *entry = entry_of(node);
		char line[512];
		safe_snprintf(line, sizeof(line), "%c %d) %s (vu %d fois) (%s)", node == current_url ? '>' : ' ',
			      number, entry->text, entry->seen_count, visited_text(entry));
		append_chat_text_colored(number % 2 ? chat_color::grey1 : chat_color::grey2, CHAT_SERVER, line, -1);
	}
}

// The thread of one opening: it owns its argument vector.
void run_link_command(std::vector<std::string> words)
{
	init_thread_log("web_link");
	std::vector<char *> argv;
	// argv only points into the strings of words, so words must not be changed or destroyed until
	// run_program_and_wait has returned. Taking the vector by value gives this thread its own copy
	// for that whole time.
	for (std::string &word : words)
		argv.push_back(&word[0]);
	argv.push_back(nullptr);
	if (run_program_and_wait(argv.data()) < 0)
		LOG_WARNING("Could not start \"%s\" for a link\n", argv[0]);
}
} // namespace

void find_urls_in_text(const char *text, int len)
{
	int pos = 0;
	while (pos < len) {
		int start = find_link_start(text, len, pos);
		if (start < 0)
			return;
		int end = start;
		while (end < len && !ends_link((unsigned char)text[end]))
			end++;
		// The link start itself holds no ending byte, so end lies beyond start and the outer loop
		// moves forward on every turn.
		std::string link(text + start, (size_t)(end - start));
		// Only the lower-case form is taken for a bare host name.
		if (link.compare(0, 4, "www.") == 0)
			link.insert(0, http_prefix);
		add_seen_url(link);
		pos = end;
	}
}

void remove_url_entry(list_node *node)
{
	if (!node || !seen_urls)
		return;
	// Has to happen before the node is freed, as its neighbours are read here. The next newer
	// entry becomes current, or the next older one when the newest is removed; with a single entry
	// both are null and current_url becomes null.
	if (node == current_url)
		current_url = node->prev ? node->prev : node->next;
	forget_url_node(node);
	list_remove_node(&seen_urls, node, free_url_entry);
	if (url_count > 0)
		url_count--;
	update_url_scroll_length();
}

void clear_url_list()
{
	list_destroy_with(seen_urls, free_url_entry);
	seen_urls = nullptr;
	current_url = nullptr;
	// The tab's remembered nodes are dropped along with the list, since all of them pointed into
	// it.
	hovered_url = menu_url = clicked_url = nullptr;
	url_count = 0;
	// The mark is a position in url_count, so it returns to zero with it; links added after a
	// clear then count from zero.
	urls_at_afk = 0;
	update_url_scroll_length();
}

void mark_afk_urls()
{
	urls_at_afk = url_count;
}

int count_afk_urls()
{
	// Counts growth of the list, so a link seen again while away adds nothing.
	return url_count - urls_at_afk;
}

bool openable_link(const char *url, std::string *link)
{
	if (!url || url[0] == '-') {
		LOG_WARNING("Link refused: \"%s\"\n", url ? url : "");
		return false;
	}
	int len = (int)strlen(url);
	for (const char *start : link_starts) {
		if (!starts_with_folded(url, len, start) || len == (int)strlen(start))
			continue;
		*link = url;
		if (start == link_starts[3])
			link->insert(0, http_prefix);
		return true;
	}
	LOG_WARNING("Link refused: \"%s\"\n", url);
	return false;
}

std::vector<std::string> link_command(const char *browser_option, const std::string &link)
{
	std::vector<std::string> words;
	// A local copy gives the splitter a writable buffer and leaves the option itself alone.
	std::string option = browser_option ? browser_option : "";
	char **split = nullptr;
	if (!option.empty()) {
		int count = split_quoted_words(&option[0], &split);
		for (int i = 0; i < count; i++)
			if (split[i][0])
				words.push_back(split[i]);
		free_word_list(split);
	}
	// Also reached when the option holds only blanks or empty quoted words, since empty words are
	// skipped above; the link therefore never ends up as the program name.
	if (words.empty())
		words.push_back("xdg-open");
	words.push_back(link);
	return words;
}

void open_web_link(const char *url)
{
	std::string link;
	if (!openable_link(url, &link))
		return;
	// The option is read and split here on the calling thread, and std::thread copies or moves the
	// resulting vector into the new thread. The worker thus touches neither browser nor the locals
	// of this function, which may be gone before it runs.
	std::thread(run_link_command, link_command(browser, link)).detach();
}

void open_last_url()
{
	open_url_entry(current_url);
}

int cmd_url(char *text, int)
{
	if (!seen_urls) {
		append_chat_text_colored(chat_color::red2, CHAT_SERVER, no_urls_str, -1);
		return 1;
	}
	while (*text == ' ')
		text++;
	if (*text == '\0') {
		print_url_listing();
		return 1;
	}
	if (my_strcompare(text, clear_url_str)) {
		clear_url_list();
		return 1;
	}
	// Text that is not a number gives 0 and is refused by the range check.
	int number = atoi(text);
	if (number < 1 || number > url_count) {
		append_chat_text_colored(chat_color::red2, CHAT_SERVER, invalid_url_str, -1);
		return 1;
	}
	// Number 1 is the tail, and each step goes to a newer entry. With three links, 3 takes two
	// steps and reaches the head.
	list_node *node = oldest_url_node();
	for (int i = 1; i < number && node; i++)
		node = node->prev;
	open_url_entry(node);
	return 1;
}

int cmd_open_url(char *text, int)
{
	while (*text == ' ')
		text++;
	// Opens the typed link directly; it is not added to the list and no entry is marked visited.
	if (*text)
		open_web_link(text);
	return 1;
}

namespace
{
const unsigned char *ustr(const char *text)
{
	return reinterpret_cast<const unsigned char *>(text);
}

void play_named_sound(const char *name)
{
	add_sound_object(get_sound_index(name), 0, 0, 1);
}

void open_clicked(list_node *node)
{
	clicked_url = node;
	clicked_time = qv_get_ticks();
	open_url_entry(node);
}

// The part of the link that fits the line, with "..." when cut.
std::string fitted_url(const char *text)
{
	if (get_string_width(ustr(text)) <= url_text_width)
		return text;
	// Room for the dots is set aside first, so the cut text and "..." together stay within
	// url_text_width.
	int room = url_text_width - get_string_width(ustr("..."));
	std::string fitted;
	for (const char *c = text; *c; c++) {
		std::string longer = fitted + *c;
		if (get_string_width(ustr(longer.c_str())) > room)
			break;
		fitted = longer;
	}
	return fitted + "...";
}

void draw_status_text()
{
	const char *texts[] = {"", no_urls_str, clear_urlwin_str, open_urlwin_str};
	if (status_text <= 0 || status_text > 3)
		return;
	glColor3f(1.0f, 1.0f, 1.0f);
	int x = 15 + widget_get_width(url_win, clear_button_id);
	int y = 5 + (widget_get_height(url_win, clear_button_id) - 14) / 2;
	draw_string_zoomed(x, y, ustr(texts[status_text]), 1, 0.75f);
}

void underline_hovered(const url_entry *entry, int top, int width)
{
	// The unsigned subtraction gives the right elapsed time even when the tick counter wraps
	// between the click and this frame.
	bool just_opened = hovered_url == clicked_url && qv_get_ticks() - clicked_time < opened_mark_ms;
	if (just_opened)
		glColor3f(1.0f, 0.0f, 0.3f);
	else if (entry->visited)
		glColor3f(0.3f, 0.5f, 1.0f);
	else
		glColor3f(0.1f, 0.2f, 1.0f);
	glDisable(GL_TEXTURE_2D);
	glBegin(GL_LINES);
	glVertex2i(5, top + 19);
	glVertex2i(5 + width, top + 19);
	glEnd();
	glEnable(GL_TEXTURE_2D);
	char help[600], wrapped[700];
	safe_snprintf(help, sizeof(help), "%s (vu %d fois) (%s)", entry->text, entry->seen_count, visited_text(entry));
	// (580 - 10) / 8 gives 71 characters a line. The longest help text, 599 bytes, needs 8 breaks
	// and comes to 607 bytes, which fits wrapped; enlarging help or narrowing the tab means
	// checking that again.
	int chars_per_line = (tab_width - 10) / 8;
	std::string text = help, lines;
	while ((int)text.size() > chars_per_line) {
		lines += text.substr(0, (size_t)chars_per_line) + "\n";
		text.erase(0, (size_t)chars_per_line);
	}
	lines += text;
	safe_strncpy(wrapped, lines.c_str(), sizeof(wrapped));
	draw_tooltip(wrapped, 5, tab_height - 50);
}

int display_url_tab(window_record *)
{
	if (!seen_urls)
		status_text = 1;
	// Draws the status left by the mouseover handlers and the previous draw, then resets it for
	// the next frame. A hint set further down in this function therefore appears one frame later.
	// An empty list overrides any other hint.
	draw_status_text();
	status_text = seen_urls ? 0 : 1;
	list_node *node = seen_urls;
	int skip = std::max(0, vscrollbar_get_pos(url_win, url_bar_id));
	// The scroll position counts only when the lines overflow the list, that is from 13 links on
	// (13 * 21 = 273 > 252). A position left from a longer list is thus ignored once everything
	// fits.
	if (list_height < url_line_height * url_count && skip <= url_count) {
		for (int i = 0; i < skip && node; i++)
			node = node->next;
	}
	int list_top = tab_height - 307;
	// While the menu is open, hovered_url is left alone and the highlight stays on the menu's
	// entry, wherever the mouse goes. menu_url alone is not enough, as only a choice or a removal
	// clears it.
	bool menu_open = cm_shown_menu() >= 0 && menu_url;
	if (!menu_open)
		hovered_url = nullptr;
	for (int line = 0; node && (line + 1) * url_line_height <= list_height; line++, node = node->next) {
		const url_entry *entry = entry_of(node);
		int top = list_top + line * url_line_height;
		if (node == current_url)
			glColor3f(0.0f, 1.0f, 0.0f);
		else
			glColor3f(1.0f, 1.0f, 1.0f);
		std::string shown = fitted_url(entry->text);
		draw_string_zoomed(5, top, ustr(shown.c_str()), 1, 1.0f);
		// Strict comparisons leave the boundary pixel between two lines to neither of them, so at
		// most one line is hovered.
		bool under_mouse = mouse_in_tab_y > top && mouse_in_tab_y < top + url_line_height && mouse_in_tab_x > 5 &&
				   mouse_in_tab_x < 5 + url_text_width;
		if (!menu_open && under_mouse)
			hovered_url = node;
		if ((menu_open ? menu_url : hovered_url) == node) {
			underline_hovered(entry, top, get_string_width(ustr(shown.c_str())));
			status_text = 3;
		}
	}
	mouse_in_tab_x = mouse_in_tab_y = -1;
	glColor3f(0.77f, 0.59f, 0.39f);
	glDisable(GL_TEXTURE_2D);
	glBegin(GL_LINES);
	glVertex2i(0, tab_height - 52);
	glVertex2i(tab_width, tab_height - 52);
	glEnd();
	glEnable(GL_TEXTURE_2D);
	return 1;
}

int mouseover_url_tab(window_record *, int mx, int my)
{
	mouse_in_tab_x = mx;
	mouse_in_tab_y = my;
	return 0;
}

int url_menu_choice(window_record *, int, int, int, int option)
{
	list_node *node = menu_url;
	if (node) {
		// Cases 5 and 7 free this entry, so neither entry nor node may be used after the switch.
		url_entry *entry = entry_of(node);
		switch (option) {
		case 0: open_clicked(node); break;
		case 1:
			if (strlen(entry->text) > 7) {
				std::string search = entry->text + 7;
				cmd_find(&search[0], (int)search.size());
			}
			break;
		case 2: entry->visited = 1; break;
		case 3: entry->visited = 0; break;
		case 5: remove_url_entry(node); break;
		case 7: clear_url_list(); break;
		default: break;
		}
	}
	menu_url = nullptr;
	// Restarts the reopen delay, so a click that follows the choice at once does not open the last
	// opened link again.
	clicked_time = qv_get_ticks();
	return 1;
}

int click_url_tab(window_record *, int, int, uint32_t flags)
{
	if (flags & QV_MOUSE_WHEEL_UP) {
		vscrollbar_scroll_up(url_win, url_bar_id);
	} else if (flags & QV_MOUSE_WHEEL_DOWN) {
		vscrollbar_scroll_down(url_win, url_bar_id);
	} else if (seen_urls && hovered_url) {
		// This is the node found by the last draw, not one looked up from the click position. The
		// copy is needed because remove_url_entry clears hovered_url.
		list_node *node = hovered_url;
		// Tested before the right button, so Ctrl with either button removes the entry and opens
		// no menu.
		if (flags & KEY_MOD_CTRL) {
			remove_url_entry(node);
			play_named_sound("Window Close");
		} else if (flags & QV_MOUSE_RIGHT) {
			if (!cm_is_valid(url_menu_id))
				url_menu_id = cm_create(cm_url_menu_str, url_menu_choice);
			menu_url = node;
			cm_open_menu(url_menu_id, url_win, -1);
		} else if (node != clicked_url || qv_get_ticks() - clicked_time >= reopen_delay_ms) {
			play_named_sound("Button Click");
			open_clicked(node);
		}
	}
	return 0;
}

int click_clear_button(widget_record *, int, int, uint32_t flags)
{
	// Turning the wheel over the button also arrives as a click and must not empty the list.
	if ((flags & (QV_MOUSE_WHEEL_UP | QV_MOUSE_WHEEL_DOWN)) || !seen_urls)
		return 0;
	clear_url_list();
	return 1;
}

int mouseover_clear_button(widget_record *, int, int)
{
	status_text = 2;
	return 0;
}
} // namespace

void init_url_window()
{
	if (url_win < 0)
		return;
	const float *c = tab_colour;
	button_add_full(url_win, clear_button_id, nullptr, 5, 5, 0, 0, 0, 0.75f, c[0], c[1], c[2], "Tout vider");
	widget_set_click_handler(url_win, clear_button_id, click_clear_button);
	widget_set_mouseover_handler(url_win, clear_button_id, mouseover_clear_button);
	// The button is created with zero width and height, so its real height is read back before the
	// layout is worked out.
	int button_height = widget_get_height(url_win, clear_button_id);
	// Keeps the list clear of a taller button. A height of 30 gives a tab of 347 pixels and, with
	// the offset of 307 used here and in display_url_tab, a list starting at 40, 5 below the
	// button's lower edge. Heights up to 20 keep 337 and a start at 30.
	tab_height = button_height <= 20 ? 337 : button_height + 317;
	resize_window(url_win, tab_width, tab_height);
	vscrollbar_add_full(url_win, url_bar_id, nullptr, tab_width - 20, tab_height - 307, 20, list_height, 0,
			    (float)visible_url_lines, c[0], c[1], c[2], 0, 1, url_count);
	set_window_handler(url_win, QVW_ON_DISPLAY, display_url_tab);
	set_window_handler(url_win, QVW_ON_CLICK, click_url_tab);
	set_window_handler(url_win, QVW_ON_MOUSEOVER, mouseover_url_tab);
}
