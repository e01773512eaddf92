/*
 * Collects quest texts under their titles, keeps them in a per-user file and shows them in a
 * two-pane window. add_quest_entry splits a raw text, stores it through add_quest_text and appends
 * it to the file only when it is new; load_quest_log replays that file through the same functions,
 * so wrapping and the duplicate check apply to both. Quests stand with the newest title first, and
 * selection and hover are indexes into that order. The same handlers serve the log as a tab and as
 * a window of its own.
 */
#include "character/quest_log.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include <GL/gl.h>

#include "base/asc.h"
#include "gui/qvwindows.h"
#include "hud/gamewin.h"
#include "hud/quickbar.h"
#include "io/qvpathwrapper.h"
#include "render/font.h"

// Options.
int quest_win_x = 150;
int quest_win_y = 70;
// Also sets the wrap width of texts as they are added; texts already stored keep their breaks.
int quest_win_len_x = 580;
int quest_win_len_y = 350;

// Whole run.
int questlog_win = -1;

// Per player.
int selected_quest = -1;

namespace
{

const char unknown_title[] = "[Qu\xeate Inconnue]";

std::vector<quest_record> quests;
FILE *quest_log_file = nullptr;

// View state.
int hovered_quest = -1;
int first_visible_quest = 0;
int quest_scroll = 0, quest_thumb = 0;
int first_visible_entry = 0;
int entry_scroll = 0, entry_thumb = 0;

void reset_quest_view()
{
	hovered_quest = -1;
	first_visible_quest = 0;
	quest_scroll = quest_thumb = 0;
	first_visible_entry = 0;
	entry_scroll = entry_thumb = 0;
}


std::string quest_log_path()
{
	char name[160];
	quest_log_file_name(username_str, name, sizeof(name));
	return std::string(datadir) + name;
}

// Line feeds put in where a line grows past the window's width in 8-pixel
// characters; a word longer than that is not split.
void wrap_quest_text(std::string &text)
{
	// A width of 580 gives (580 - 25) / 8 = 69 characters. word counts from the last space, that
	// space included, so at a break it is the length already moved to the new line. The feed
	// replaces the space, which keeps the text's length.
	const int width = (quest_win_len_x - 25) / 8;
	size_t break_at = 0;
	int word = 0, line = 0;
	for (size_t i = 0; i < text.size(); i++) {
		if (text[i] == ' ') {
			break_at = i;
			word = 1;
		} else {
			word++;
		}
		if (line > width) {
			text[break_at] = '\n';
			line = word;
		} else {
			line++;
		}
	}
}

// Finds the quest or puts a new one in front. The insertion moves the others by one, so the
// selected and hovered indexes move too: a selection of 2 becomes 3 and still means the same
// quest. The returned reference holds only until the next insertion.
quest_record &quest_titled(const std::string &title)
{
	for (quest_record &q : quests)
		if (q.title == title)
			return q;
	quests.insert(quests.begin(), quest_record{title, {}, 0});
	if (selected_quest >= 0)
		selected_quest++;
	if (hovered_quest >= 0)
		hovered_quest++;
	first_visible_quest = 0;
	return quests.front();
}

// A titled text "<colour>[#title/]text" of n bytes: its title without the
// marks, whether it is completed and the text after the title behind the
// colour byte. False without a "]".
bool split_titled(const char *text, size_t n, std::string *title, int *completed, std::string *rest)
{
	const void *close = memchr(text + 1, ']', n - 1);
	if (!close)
		return false;
	size_t end = static_cast<size_t>(static_cast<const char *>(close) - text);
	// Takes the title with both brackets. With "c[#Dragon/]Go", end is 10 and t is "[#Dragon/]";
	// the slash sets completed, both marks go, the title becomes "[Dragon]" and the rest "cGo".
	std::string t(text + 1, end);
	*completed = t.size() >= 2 && t[t.size() - 2] == '/';
	if (*completed)
		t.erase(t.size() - 2, 1);
	if (t.size() >= 2 && t[1] == '#')
		t.erase(1, 1);
	// A title too long for the window's line keeps its start and bracket.
	if (t.size() > QUEST_TITLE_MAX)
		t = t.substr(0, QUEST_TITLE_MAX - 1) + "]";
	*title = t;
	*rest = std::string(1, text[0]) + std::string(text + end + 1, n - end - 1);
	return true;
}

} // namespace

const std::vector<quest_record> &quest_records()
{
	return quests;
}

void quest_log_file_name(const char *user, char *out, int size)
{
	user_file_name("%s_quest.log", user, out, size);
}

// A len below 1 means the text ends at its null byte. Returns 0 for a text the quest already has,
// which tells add_quest_entry not to write it again.
int add_quest_text(const char *title, const char *text, int len, int completed)
{
	quest_record &q = quest_titled(title);
	size_t n = len < 1 ? strlen(text) : static_cast<size_t>(len);
	std::string copy(text, std::min<size_t>(n, QUEST_TEXT_MAX));
	// Wrapped before the comparison, because the stored texts are wrapped.
	wrap_quest_text(copy);
	for (const std::string &t : q.texts)
		if (t == copy)
			return 0;
	q.texts.push_back(copy);
	// Only ever set here: a later text without the mark leaves the quest completed.
	if (completed)
		q.completed = 1;
	return 1;
}

int add_quest_entry(const char *text, int len)
{
	// Opened before anything is stored: when that fails, the text is not added to memory either.
	if (!quest_log_file) {
		quest_log_file = fopen(quest_log_path().c_str(), "ab");
		if (!quest_log_file)
			return 0;
	}
	size_t n = len <= 0 ? strlen(text) : static_cast<size_t>(len);
	if (n < 1)
		return 0;
	if (n > 1 && text[1] == '[') {
		std::string title, rest;
		int completed = 0;
		if (!split_titled(text, n, &title, &completed, &rest) ||
		    !add_quest_text(title.c_str(), rest.data(), static_cast<int>(rest.size()), completed))
			return 0;
		// Written as received, marks included, since load_quest_log splits and wraps it again.
		fwrite(text, 1, n, quest_log_file);
	} else {
		if (!add_quest_text(unknown_title, text, static_cast<int>(n), 0))
			return 0;
		// The title goes in behind the colour byte, so on loading the line takes the titled branch
		// and ends up in the same quest.
		fputc(text[0], quest_log_file);
		fputs(unknown_title, quest_log_file);
		fwrite(text + 1, 1, n - 1, quest_log_file);
	}
	fputc('\n', quest_log_file);
	return 1;
}

void load_quest_log()
{
	quests.clear();
	selected_quest = -1;
	reset_quest_view();
	// The stream was named for the character of its first text.
	if (quest_log_file) {
		fclose(quest_log_file);
		quest_log_file = nullptr;
	}
	FILE *f = fopen(quest_log_path().c_str(), "rb");
	if (!f)
		return;
	char line[1000];
	while (fgets(line, sizeof(line), f)) {
		size_t n = strlen(line);
		if (n > 0 && line[n - 1] == '\n')
			n--;
		if (n == 0)
			continue;
		std::string title, rest;
		int completed = 0;
		if (n > 1 && line[1] == '[') {
			if (split_titled(line, n, &title, &completed, &rest))
				add_quest_text(title.c_str(), rest.data(), static_cast<int>(rest.size()), completed);
		} else {
			add_quest_text(unknown_title, line, static_cast<int>(n), 0);
		}
	}
	fclose(f);
	// New titles are inserted in front, so slot 0 is the one that first turned up latest in the
	// file.
	if (!quests.empty())
		selected_quest = 0;
}

void free_quest_log()
{
	quests.clear();
	selected_quest = -1;
	reset_quest_view();
	if (quest_log_file) {
		fclose(quest_log_file);
		quest_log_file = nullptr;
	}
}

namespace
{


int quest_count()
{
	return static_cast<int>(quests.size());
}

int clamp_index(int index, int count)
{
	return index <= 0 ? 0 : index >= count ? count - 1 : index;
}

void set_first_visible_quest(int index)
{
	first_visible_quest = clamp_index(index, quest_count());
}

void set_first_visible_entry(int index)
{
	if (selected_quest < 0 || selected_quest >= quest_count())
		return;
	first_visible_entry = clamp_index(index, static_cast<int>(quests[static_cast<size_t>(selected_quest)].texts.size()));
}

void quest_text(int x, int y, const std::string &text)
{
	draw_string_small(x, y, reinterpret_cast<const unsigned char *>(text.c_str()), 1);
}

void quest_frame(const window_record *win)
{
	const int W = win->width, H = win->height;
	glDisable(GL_TEXTURE_2D);
	glColor3f(0.77f, 0.57f, 0.39f);
	glBegin(GL_LINES);
	const int lines[][4] = {{0, 85, W, 85},
				{W - 20, 0, W - 20, H},
				{W - 15, 10, W - 10, 5},
				{W - 10, 5, W - 5, 10},
				{W - 15, 75, W - 10, 80},
				{W - 10, 80, W - 5, 75},
				{W - 15, 95, W - 10, 90},
				{W - 10, 90, W - 5, 95},
				{W - 15, H - 10, W - 10, H - 5},
				{W - 10, H - 5, W - 5, H - 10}};
	for (const auto &l : lines) {
		glVertex2i(l[0], l[1]);
		glVertex2i(l[2], l[3]);
	}
	glEnd();
	glBegin(GL_QUADS);
	// The offsets 15 and 100 are the tops of the two thumb tracks; drag_quest_log adds the same
	// ones when it tests for a hit.
	for (int top : {quest_thumb + 15, entry_thumb + 100}) {
		glVertex2i(W - 13, top);
		glVertex2i(W - 13, top + 20);
		glVertex2i(W - 7, top + 20);
		glVertex2i(W - 7, top);
	}
	glEnd();
	glEnable(GL_TEXTURE_2D);
}

void quest_titles(const window_record *win)
{
	int y = 2;
	// Rows at y = 2, 18, 34, 50 and 66: at most five titles above the dividing line at 85.
	for (int i = first_visible_quest; i < quest_count() && y <= 69; i++, y += 16) {
		const quest_record &q = quests[static_cast<size_t>(i)];
		// The literal is split because the "e" is a hex digit and would otherwise be read as part
		// of the escape.
		std::string label = q.title + (q.completed ? " Termin\xe9" "e" : "");
		if (i == selected_quest)
			glColor3f(1.0f, 0.5f, 0.2f);
		else if (i == hovered_quest)
			glColor3f(0.1f, 0.1f, 0.9f);
		else if (q.completed)
			glColor3f(0.2f, 1.0f, 0.2f);
		else
			glColor3f(0.9f, 0.9f, 0.9f);
		quest_text(win->width / 2 - 4 * static_cast<int>(label.size()), y, label);
	}
}

bool is_colour_byte(unsigned char c)
{
	return c >= 127 && c <= 155;
}

void quest_texts(const window_record *win)
{
	if (selected_quest < 0 || selected_quest >= quest_count())
		return;
	const quest_record &q = quests[static_cast<size_t>(selected_quest)];
	glColor3f(1.0f, 1.0f, 1.0f);
	int y = 85;
	for (size_t t = static_cast<size_t>(first_visible_entry); t < q.texts.size(); t++) {
		const std::string &text = q.texts[t];
		char colour = 0;
		size_t start = 0;
		while (start <= text.size()) {
			if (y >= win->height - 14)
				return;
			size_t end = text.find('\n', start);
			if (end == std::string::npos)
				end = text.size();
			// A wrapped line goes on in the colour its text was in.
			std::string line = colour ? std::string(1, colour) : std::string();
			line += text.substr(start, std::min<size_t>(end - start, 255));
			for (char c : line)
				if (is_colour_byte(static_cast<unsigned char>(c)))
					colour = c;
			quest_text(2, y, line);
			y += 15;
			start = end + 1;
		}
	}
}

int display_quest_log(window_record *win)
{
	quest_frame(win);
	quest_titles(win);
	quest_texts(win);
	return 1;
}

// The quest in a title row, -1 when the list ends before it.
int quest_in_row(int my)
{
	// The inverse of y = 2 + 16 * row in quest_titles: my = 40 gives 38 / 16, row 2.
	int i = first_visible_quest + (my - 2) / 16;
	return i < quest_count() ? i : -1;
}

void texts_scrolled(int step, int height)
{
	if (selected_quest < 0 || selected_quest >= quest_count())
		return;
	int count = static_cast<int>(quests[static_cast<size_t>(selected_quest)].texts.size());
	if ((step < 0 && entry_scroll <= 0) || (step > 0 && entry_scroll >= count) || count == 0)
		return;
	// entry_scroll may reach count, which puts the thumb at the end of its track, while the first
	// visible text stops at count - 1. At height 350, position 2 of 4 puts the thumb at 215 * 2 /
	// 4 = 107.
	entry_scroll += step;
	set_first_visible_entry(entry_scroll);
	entry_thumb = (height - 135) * entry_scroll / count;
}

void titles_scrolled(int step)
{
	// With no quests quest_scroll is 0 and both directions return here, ahead of the division by
	// the count.
	if ((step < 0 && quest_scroll <= 0) || (step > 0 && quest_scroll >= quest_count()))
		return;
	quest_scroll += step;
	set_first_visible_quest(quest_scroll);
	quest_thumb = quest_scroll * 35 / quest_count();
}

int click_quest_log(window_record *win, int mx, int my, uint32_t flags)
{
	const int W = win->width, H = win->height;
	const bool bar = mx >= W - 15;
	const bool up = (flags & QV_MOUSE_WHEEL_UP) != 0, down = (flags & QV_MOUSE_WHEEL_DOWN) != 0;
	// The wheel is kept out of the row test so that it falls through to scrolling: over the upper
	// pane it moves the titles, over the lower one the texts.
	if (my > 2 && my <= 84 && mx < W - 16 && !up && !down) {
		int i = quest_in_row(my);
		if (i >= 0) {
			selected_quest = i;
			entry_scroll = 0;
			first_visible_entry = 0;
			entry_thumb = 0;
		}
	} else if ((my >= 1 && my <= 15 && bar) || (my >= 1 && my <= 82 && up)) {
		titles_scrolled(-1);
	} else if ((my >= 71 && my <= 82 && bar) || (my >= 1 && my <= 82 && down)) {
		titles_scrolled(1);
	} else if (my > 87 && ((my <= 100 && bar) || (my < H - 2 && up))) {
		texts_scrolled(-1, H);
	} else if ((my >= H - 14 && my < H - 4 && bar) || (my > 87 && my < H - 2 && down)) {
		texts_scrolled(1, H);
	} else {
		return 0;
	}
	return 1;
}

int drag_quest_log(window_record *win, int mx, int my, uint32_t, int, int dy)
{
	const int W = win->width, H = win->height;
	// 0 means no thumb is held yet, 1 the titles' and 2 the texts'. The mouse position is tested
	// only at 0; after that the drag goes on even when the mouse leaves the thumb.
	int state = win->dragging_inside;
	if (state == 0) {
		if (quest_count() > 0 && mx >= W - 19 && my > quest_thumb + 15 && my <= quest_thumb + 34)
			state = 1;
		else if (selected_quest >= 0 && mx >= W - 19 && my > entry_thumb + 100 && my <= entry_thumb + 119)
			state = 2;
		else
			return 0;
	}
	if (state == 1) {
		quest_thumb = std::max(0, std::min(35, quest_thumb + dy));
		quest_scroll = quest_thumb * quest_count() / 35;
		set_first_visible_quest(quest_scroll);
	} else if (state == 2 && selected_quest < quest_count()) {
		const int range = H - 135;
		// A window 135 pixels high or less leaves the thumb no travel, and the range is a divisor
		// below.
		if (range <= 0)
			return 0;
		int count = static_cast<int>(quests[static_cast<size_t>(selected_quest)].texts.size());
		entry_thumb = std::max(0, std::min(range, entry_thumb + dy));
		entry_scroll = entry_thumb * count / range;
		set_first_visible_entry(entry_scroll);
	} else {
		return 0;
	}
	win->dragging_inside = static_cast<int8_t>(state);
	return 1;
}

int mouseover_quest_log(window_record *win, int mx, int my)
{
	if (my > 2 && my <= 84 && mx < win->width - 16)
		hovered_quest = quest_in_row(my);
	return 0;
}

} // namespace

namespace
{

// The stand-alone window, rather than the statistics window's tab, holds
// questlog_win.
bool standalone_window = false;

const uint32_t standalone_flags = QVW_HAS_TITLE | QVW_SHOW_NAME | QVW_HAS_CLOSE | QVW_VISIBLE_AT_START | QVW_MOVABLE |
				  QVW_FILL_BACKGROUND | QVW_DRAW_BORDER | QVW_ALPHA_BORDER | QVW_OPAQUE_OPTION;

void set_quest_log_handlers()
{
	set_window_handler(questlog_win, QVW_ON_DISPLAY, display_quest_log);
	set_window_handler(questlog_win, QVW_ON_CLICK, click_quest_log);
	set_window_handler(questlog_win, QVW_ON_DRAG, drag_quest_log);
	set_window_handler(questlog_win, QVW_ON_MOUSEOVER, mouseover_quest_log);
}

} // namespace

void fill_quest_log_window()
{
	if (questlog_win < 0)
		return;
	standalone_window = false;
	set_quest_log_handlers();
}

void open_quest_log_window()
{
	if (questlog_win >= 0 && get_window_record(questlog_win)) {
		show_window(questlog_win);
		select_window(questlog_win);
		return;
	}
	const int parent = windows_on_top ? -1 : game_window_id;
	questlog_win = create_window("Quest", parent, 0, quest_win_x, quest_win_y, quest_win_len_x, quest_win_len_y,
				     standalone_flags);
	if (questlog_win < 0)
		return;
	standalone_window = true;
	set_quest_log_handlers();
}

bool quest_log_window_standalone()
{
	return standalone_window && questlog_win >= 0 && get_window_record(questlog_win);
}

// Gives the place on screen of the stand-alone window, or the option values while the log is a tab
// or has no window.
void quest_log_position(int *x, int *y)
{
	if (quest_log_window_standalone()) {
		const window_record *win = get_window_record(questlog_win);
		*x = win->screen_x;
		*y = win->screen_y;
	} else {
		*x = quest_win_x;
		*y = quest_win_y;
	}
}
