/*
 * Turns the known bits and the book list into a two-column tab and estimates how long the current
 * research will take. Known flags live in knowledge_list; one pass over it tallies the categories,
 * install_categories packs these into slots, and rebuild_display_list copies the entries of the
 * selected slot into knowledge_display, which the handlers draw and mark. A change to a known flag
 * therefore has to reach the list, the slot's count and the copy. The research half reads
 * own_stats and keeps its estimate between stats messages.
 */
#include "character/knowledge.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include <GL/gl.h>

#include "base/asc.h"
#include "books/input_popup.h"
#include "character/stats.h"
#include "chat/chat_history.h"
#include "client/multiplayer.h"
#include "client/protocol.h"
#include "text/translate.h"
#include "gui/context_menu.h"
#include "gui/qvwindows.h"
#include "gui/widgets.h"
#include "platform/clipboard.h"
#include "render/font.h"
#include "sound/sound.h"

knowledge_entry knowledge_list[KNOWLEDGE_LIST_SIZE];
int knowledge_count = 0;

// Whole run.
int knowledge_win = -1;
knowledge_category knowledge_categories[KNOWLEDGE_CATEGORIES];
int knowledge_category_count = 0;
int selected_knowledge_category = -1;
knowledge_entry knowledge_display[KNOWLEDGE_LIST_SIZE];
int knowledge_display_count = 0;
char knowledge_highlight[40] = "";

// Per connection.
char knowledge_string[400] = "";
float research_rate = -1.0f;

namespace
{

const uint8_t console_channel = 3;
const uint8_t research_colour = 7;
const uint16_t nothing_researched = 51200;

// Per connection: the research points and the research last seen (-1
// none); set while the character's reasoning and will gave no estimate.
int last_completed = -1;
int last_researching = -1;
bool rate_unknown = false;

// The tab's layout.
const int category_width = 133;
const int row_height = 13;
const int visible_items = 15;
const int scroll_bar_id = 1;
const int progress_left = 445, progress_right = 570, progress_top = 315, progress_bottom = 335;
// Per frame: the mouse is over the progress box.
bool show_time_left = false;
size_t highlight_menu = static_cast<size_t>(-1);
input_popup highlight_popup;

// The id is the index into the table, so the ids fix the order of the names. Ids 13 to 29 still
// get a slot but are named "Inconnue".
const char *category_name(int id)
{
	static const char *const names[] = {"Armes",
					    "Armures",
					    "Bijoux",
					    "Combat",
					    "Cristaux",
					    "Essences",
					    "Extraction",
					    "Fabrication",
					    "G\xe9n\xe9ralit\xe9s",
					    "Invocation",
					    "M\xe9tallurgie",
					    "Potions",
					    "Ing\xe9nierie"};
	return id >= 0 && id < static_cast<int>(sizeof(names) / sizeof(names[0])) ? names[id] : "Inconnue";
}

// Starts the item column afresh: the copies come from knowledge_list, whose hover and selected
// marks stay unset, so a rebuild also drops the item selection and scrolls to the top. Without a
// selected category the list is left empty.
void rebuild_display_list()
{
	knowledge_display_count = 0;
	if (selected_knowledge_category >= 0) {
		int cat = knowledge_categories[selected_knowledge_category].cat_id;
		for (int i = 0; i < knowledge_count; i++)
			if (knowledge_list[i].listed && knowledge_list[i].category == cat)
				knowledge_display[knowledge_display_count++] = knowledge_list[i];
	}
	if (knowledge_win >= 0) {
		vscrollbar_set_bar_len(knowledge_win, scroll_bar_id, knowledge_display_count);
		vscrollbar_set_pos(knowledge_win, scroll_bar_id, 0);
	}
}

knowledge_category *category_with_id(int cat_id)
{
	for (int i = 0; i < knowledge_category_count; i++)
		if (knowledge_categories[i].cat_id == cat_id)
			return &knowledge_categories[i];
	return nullptr;
}

// The entry with that id among the first `count` entries.
const knowledge_entry *entry_with_id(int id, int count)
{
	for (int i = 0; i < count; i++)
		if (knowledge_list[i].id == id)
			return &knowledge_list[i];
	return nullptr;
}

} // namespace

namespace
{

// The listed entries counted by category id, before the slots are packed:
// the count in the low 16 bits, the known ones in the high 16 (at most
// KNOWLEDGE_LIST_SIZE entries each), so that one addition counts an entry.
struct category_counts {
	// Three listed entries of which two are known give 0x00020003; a zero tally means that no
	// listed entry uses the category.
	uint32_t tally[KNOWLEDGE_CATEGORIES];
};
static_assert(KNOWLEDGE_LIST_SIZE < 0x10000, "a category's counts fit 16 bits");

void count_entry(category_counts &c, const knowledge_entry &e)
{
	if (!e.listed || e.category >= KNOWLEDGE_CATEGORIES)
		return;
	// The comparison turns whatever non-zero value known holds into 1, so the step is 0x1 or
	// 0x10001 and the high half counts entries.
	c.tally[e.category] += 1u + (static_cast<uint32_t>(e.known != 0) << 16);
}

// Packs the used categories to the front in id order, keeping the slots'
// hover and selection marks; a selection past the new slots is dropped.
void install_categories(const category_counts &c)
{
	int count = 0;
	for (int id = 0; id < KNOWLEDGE_CATEGORIES; id++) {
		if (!c.tally[id])
			continue;
		knowledge_category &slot = knowledge_categories[count++];
		slot.cat_id = static_cast<uint8_t>(id);
		safe_strncpy(slot.cat_name, category_name(id), sizeof(slot.cat_name));
		slot.cat_count = static_cast<int>(c.tally[id] & 0xffff);
		slot.cat_known = static_cast<int>(c.tally[id] >> 16);
	}
	for (int i = count; i < KNOWLEDGE_CATEGORIES; i++)
		memset(&knowledge_categories[i], 0, sizeof(knowledge_categories[i]));
	knowledge_category_count = count;
	// A slot index past the count would make rebuild_display_list read a wiped slot, so the
	// selection is dropped before the rebuild.
	if (selected_knowledge_category >= knowledge_category_count) {
		selected_knowledge_category = -1;
		for (knowledge_category &slot : knowledge_categories)
			slot.cat_selected = 0;
		rebuild_display_list();
	}
}

} // namespace

void build_knowledge_categories()
{
	category_counts c = {};
	for (int i = 0; i < knowledge_count; i++)
		count_entry(c, knowledge_list[i]);
	install_categories(c);
}

void select_knowledge_category(int index)
{
	if (index < 0 || index >= knowledge_category_count)
		return;
	for (int i = 0; i < KNOWLEDGE_CATEGORIES; i++)
		knowledge_categories[i].cat_selected = i == index;
	selected_knowledge_category = index;
	rebuild_display_list();
}

// Replaces the known flags as a whole: an id beyond a short payload becomes unknown, and a null
// payload or a negative length makes everything unknown.
void get_knowledge_list(int length, const uint8_t *payload)
{
	int bytes = length < 0 || !payload ? 0 : (length > KNOWLEDGE_LIST_BYTES ? KNOWLEDGE_LIST_BYTES : length);
	// One pass by id: the first entry that carries an id takes its bit,
	// every other entry is cleared; the categories are counted on the way.
	// The bits are taken and counted without branching on them: known and
	// unknown entries come in no order a branch could learn. Bit b of byte
	// i is bit 8 i + b of the words.
	uint64_t bits[KNOWLEDGE_LIST_SIZE / 64] = {};
	// Shifting bytes into words gives the same ids on either byte order. Bit 3 of byte 9 becomes
	// bit 11 of word 1, which is id 64 + 11 = 75.
	for (int i = 0; i < bytes; i++)
		bits[i / 8] |= static_cast<uint64_t>(payload[i]) << (8 * (i % 8));
	category_counts counts = {};
	for (int i = 0; i < knowledge_count; i++) {
		knowledge_entry &e = knowledge_list[i];
		unsigned id = e.id;
		uint8_t known = 0;
		// An id of 1024 or more has no bit and would index past the words, so it stays unknown.
		if (id < static_cast<unsigned>(KNOWLEDGE_LIST_SIZE)) {
			uint64_t &word = bits[id / 64];
			uint64_t mask = uint64_t(1) << (id % 64);
			known = (word & mask) != 0;
			// A later entry with the same id is cleared.
			word &= ~mask;
		}
		e.known = known;
		count_entry(counts, e);
	}
	install_categories(counts);
	rebuild_display_list();
}

// Updates the list, the category's count and the display copy in place instead of rebuilding,
// which keeps the scroll position and the item selection. An id that is not in the list is
// ignored.
void add_knowledge(int id)
{
	knowledge_entry *entry = nullptr;
	for (int i = 0; i < knowledge_count && !entry; i++)
		if (knowledge_list[i].id == id)
			entry = &knowledge_list[i];
	if (!entry)
		return;
	entry->known = 1;
	knowledge_category *c = category_with_id(entry->category);
	if (!c)
		return;
	c->cat_known++;
	if (c - knowledge_categories == selected_knowledge_category)
		for (int i = 0; i < knowledge_display_count; i++)
			if (knowledge_display[i].id == id)
				knowledge_display[i].known = 1;
}

// ---- research ----

int is_researching()
{
	return own_stats.researching < nothing_researched;
}

// 30 points of 120 give 0.25. A total of 0 returns 0 ahead of the division, and points beyond the
// total are capped at 1.
float research_fraction()
{
	if (own_stats.research_total == 0)
		return 0.0f;
	float f = static_cast<float>(own_stats.research_completed) / own_stats.research_total;
	return f > 1.0f ? 1.0f : f;
}

// Works from the difference between two calls. Points that fell, or a last value of 0 or less,
// mean a fresh start and take the estimate: reasoning 12 and will 8 give 2 / 20 = 0.1 minutes a
// point. Points that rose from 40 to 44 give 1 / 4 = 0.25. Unchanged points keep the rate.
void update_research_rate()
{
	int c = own_stats.research_completed;
	if (c < last_completed || last_completed <= 0) {
		last_completed = c;
		int sum = own_stats.reasoning.cur + own_stats.will.cur;
		// Without reasoning and will there is nothing to estimate from.
		rate_unknown = sum == 0;
		research_rate = rate_unknown ? -1.0f : 2.0f / sum;
	} else if (c > last_completed) {
		research_rate = 1.0f / (c - last_completed);
		rate_unknown = false;
		last_completed = c;
	}
}

void research_time_left_text(char *buffer, int size)
{
	if (!buffer || size <= 0)
		return;
	if (rate_unknown) {
		buffer[0] = '\0';
		return;
	}
	float t = research_rate * (own_stats.research_total - own_stats.research_completed);
	if (research_rate < 0 || t < 0.01f) {
		safe_snprintf(buffer, size, "%s", completed_str);
	} else if (t < 1.0f) {
		safe_snprintf(buffer, size, "%s", lessthanaminute_str);
	} else {
		int minutes = static_cast<int>(std::lround(t));
		safe_snprintf(buffer, size, "Temps : %i %s", minutes, minutes == 1 ? minute_str : minutes_str);
	}
}

// The id is remembered before the lookup, listed or not, so repeated calls with the same research
// stay silent. Once an idle value has been seen in between, taking up the same unlisted book
// announces it again.
void announce_unlisted_research()
{
	int researching = own_stats.researching;
	if (researching == last_researching)
		return;
	last_researching = researching;
	if (researching < nothing_researched && !entry_with_id(researching, knowledge_count))
		append_chat_text_colored(research_colour, console_channel, unknown_book_l_str, -1);
}

// A last_completed of -1 sends the next update_research_rate to the estimate from reasoning and
// will; a last_researching of -1 equals no research id, so an unlisted book is announced anew.
void reset_research_estimate()
{
	research_rate = -1.0f;
	last_completed = -1;
	last_researching = -1;
	rate_unknown = false;
}

// ---- the tab ----

namespace
{

void text_at(int x, int y, const char *text, float zoom)
{
	draw_string_zoomed(x, y, reinterpret_cast<const unsigned char *>(text), 1, zoom);
}

// Hover goes before selection. Otherwise the colour runs from white to green with the known share:
// 5 of 10 gives 0.5 * 0.6 = 0.3 and the colour 0.7, 1, 0.7.
void draw_categories()
{
	for (int j = 0; j < knowledge_category_count; j++) {
		const knowledge_category &c = knowledge_categories[j];
		if (c.cat_hover) {
			glColor3f(0.1f, 0.1f, 0.9f);
		} else if (c.cat_selected) {
			glColor3f(0.8f, 0.0f, 0.0f);
		} else {
			float f = c.cat_count > 0 ? static_cast<float>(c.cat_known) / c.cat_count : 0.0f;
			if (f > 1.0f)
				f = 1.0f;
			// The factor leaves a visible gap between an almost complete category, below 0.6, and
			// a complete one, which is pure green.
			if (f < 1.0f)
				f *= 0.6f;
			glColor3f(1.0f - f, 1.0f, 1.0f - f);
		}
		text_at(4, 2 + row_height * j, c.cat_name, 0.8f);
	}
}

bool matches_highlight(const char *name)
{
	return knowledge_highlight[0] &&
	       get_string_occurance(knowledge_highlight, name, static_cast<int>(strlen(name)), 1) >= 0;
}

// The first state that applies decides: hover, selected, known, flag, then the rest. A search
// match only varies the last three.
void item_colour(const knowledge_entry &e)
{
	bool match = matches_highlight(e.name);
	if (e.hover)
		glColor3f(0.1f, 0.1f, 0.9f);
	else if (e.selected)
		glColor3f(0.9f, 0.0f, 0.0f);
	else if (e.known)
		match ? glColor3f(1.0f, 0.6f, 0.6f) : glColor3f(0.0f, 0.8f, 0.0f);
	else if (e.flag)
		match ? glColor3f(0.7f, 0.4f, 0.9f) : glColor3f(0.7f, 0.7f, 0.7f);
	else
		match ? glColor3f(0.7f, 0.4f, 0.0f) : glColor3f(0.5f, 0.5f, 0.5f);
}

void draw_items(window_record *win)
{
	// item_in_row starts from the same scroll position with the same floor of 0; both have to
	// change together or a click lands on another entry than the one drawn.
	int first = vscrollbar_get_pos(win->slot, scroll_bar_id);
	if (first < 0)
		first = 0;
	for (int k = 0; k < visible_items && first + k < knowledge_display_count; k++) {
		const knowledge_entry &e = knowledge_display[first + k];
		item_colour(e);
		text_at(category_width + 4, 2 + row_height * k, e.name, 0.7f);
	}
}

// The research's name and progress texts; false when nothing is
// researched (no bar then).
bool research_texts(char *name, int name_size, char *progress, int progress_size)
{
	const player_stats &s = own_stats;
	progress[0] = '\0';
	if (s.researching >= nothing_researched) {
		safe_snprintf(name, name_size, "%s", nothing_str);
		return false;
	}
	// Looked up by id: the ids of knowledge.lst need not run from 0 without
	// gaps, so an id past the entry count may still be listed.
	const knowledge_entry *e = entry_with_id(s.researching, knowledge_count);
	safe_snprintf(name, name_size, "%s", e ? e->name : unknown_book_s_str);
	if (s.research_total != 0 && s.research_total == s.research_completed)
		safe_snprintf(progress, progress_size, "%s", completed_str);
	else
		safe_snprintf(progress, progress_size, "%i/%i", s.research_completed, s.research_total);
	return true;
}

void draw_lines_and_bar(window_record *win, bool with_bar)
{
	glDisable(GL_TEXTURE_2D);
	glColor3f(0.77f, 0.57f, 0.39f);
	glBegin(GL_LINES);
	glVertex2i(category_width, 5);
	glVertex2i(category_width, 195);
	glVertex2i(0, 200);
	glVertex2i(win->width, 200);
	glVertex2i(0, 300);
	glVertex2i(win->width, 300);
	glEnd();
	glBegin(GL_LINE_LOOP);
	glVertex2i(progress_left, progress_top);
	glVertex2i(progress_right, progress_top);
	glVertex2i(progress_right, progress_bottom);
	glVertex2i(progress_left, progress_bottom);
	glEnd();
	if (with_bar) {
		const player_stats &s = own_stats;
		// The 1 added on both sides keeps a total of 0 from dividing by zero. 50 of 99 points give
		// 6251 / 100 = 62, so the bar ends at 445 + 62 = 507.
		int right = progress_left + (s.research_completed * 125 + 1) / (s.research_total + 1);
		if (right > progress_right)
			right = progress_right;
		glBegin(GL_QUADS);
		glColor3f(0.4f, 0.4f, 1.0f);
		glVertex2i(progress_left + 1, progress_top + 1);
		glVertex2i(right, progress_top + 1);
		glColor3f(0.1f, 0.1f, 0.8f);
		glVertex2i(right, progress_bottom - 1);
		glVertex2i(progress_left + 1, progress_bottom - 1);
		glEnd();
	}
	glEnable(GL_TEXTURE_2D);
}

void clear_hover_marks()
{
	for (knowledge_category &c : knowledge_categories)
		c.cat_hover = 0;
	for (int i = 0; i < knowledge_display_count; i++)
		knowledge_display[i].hover = 0;
}

// The display entry in row y of the item column, or null.
knowledge_entry *item_in_row(window_record *win, int my)
{
	// Needs my at 0 or more, which both callers check with in_lists. With the bar at 5, my = 40
	// gives 5 + 40 / 13 = 8.
	int index = vscrollbar_get_pos(win->slot, scroll_bar_id);
	index = (index < 0 ? 0 : index) + my / row_height;
	return index >= 0 && index < knowledge_display_count ? &knowledge_display[index] : nullptr;
}

bool in_lists(window_record *win, int mx, int my)
{
	// Leaves out the scroll bar's strip on the right. The limit of 193 keeps my / 13 at 14 or
	// less, the last of the 15 visible rows.
	return mx >= 0 && my >= 0 && mx < win->width - 19 && my < 193;
}

void set_highlight(const char *text, void *)
{
	safe_strncpy(knowledge_highlight, text ? text : "", sizeof(knowledge_highlight));
}

int highlight_menu_choice(window_record *win, int, int, int, int option)
{
	switch (option) {
	case 0:
		ipu_init(&highlight_popup, win->slot, 220, -1, 40, 1, nullptr, set_highlight);
		ipu_show(&highlight_popup, know_highlight_prompt_str);
		return 1;
	case 1:
		knowledge_highlight[0] = '\0';
		return 1;
	case 2:
		for (int i = 0; i < knowledge_display_count; i++)
			if (knowledge_display[i].hover) {
				clipboard_copy_text(knowledge_display[i].name);
				break;
			}
		return 1;
	default:
		return 0;
	}
}

} // namespace

int display_knowledge_handler(window_record *win)
{
	draw_categories();
	char name[KNOWLEDGE_NAME_SIZE + 60], progress[40];
	bool researching = research_texts(name, sizeof(name), progress, sizeof(progress));
	draw_lines_and_bar(win, researching);
	glColor3f(1.0f, 1.0f, 1.0f);
	draw_string_small(4, 210, reinterpret_cast<const unsigned char *>(knowledge_string), 4);
	draw_string_small(10, 320, reinterpret_cast<const unsigned char *>(research_str), 1);
	draw_string_small(100, 320, reinterpret_cast<const unsigned char *>(name), 1);
	draw_string_small(480, 320, reinterpret_cast<const unsigned char *>(progress), 1);
	if (show_time_left && researching) {
		char left[21];
		research_time_left_text(left, sizeof(left));
		draw_string_small(500 - 4 * static_cast<int>(strlen(left)), 285,
				  reinterpret_cast<const unsigned char *>(left), 1);
	}
	// Cleared after each draw, so the time goes away unless mouseover_knowledge_handler sets it
	// again before the next frame.
	show_time_left = false;
	draw_items(win);
	glColor3f(1.0f, 1.0f, 1.0f);
	return 1;
}

int mouseover_knowledge_handler(window_record *win, int mx, int my)
{
	show_time_left = mx >= win->width - 140 && mx <= win->width - 16 && my >= 316 && my <= 334;
	// Returns before the marks are cleared: the menu's copy choice needs the hovered entry to stay
	// marked while the menu is open.
	if (cm_shown_menu() >= 0)
		return 0;
	clear_hover_marks();
	if (!in_lists(win, mx, my))
		return 0;
	if (mx < category_width) {
		int row = my / row_height;
		if (row < knowledge_category_count)
			knowledge_categories[row].cat_hover = 1;
	} else if (knowledge_entry *e = item_in_row(win, my)) {
		e->hover = 1;
	}
	return 0;
}

// The wheel is tested before the columns, so turning it over either one scrolls the items and
// selects nothing. A click outside the lists returns 0.
int click_knowledge_handler(window_record *win, int mx, int my, uint32_t flags)
{
	if (!in_lists(win, mx, my))
		return 0;
	if (flags & QV_MOUSE_WHEEL_UP) {
		vscrollbar_scroll_up(win->slot, scroll_bar_id);
		return 1;
	}
	if (flags & QV_MOUSE_WHEEL_DOWN) {
		vscrollbar_scroll_down(win->slot, scroll_bar_id);
		return 1;
	}
	if (mx < category_width) {
		select_knowledge_category(my / row_height);
	} else if (knowledge_entry *e = item_in_row(win, my)) {
		for (int i = 0; i < knowledge_display_count; i++)
			knowledge_display[i].selected = 0;
		e->selected = 1;
		// The id goes out low byte first: id 300 is sent as 44, 1.
		uint8_t message[3] = {GET_KNOWLEDGE_INFO, static_cast<uint8_t>(e->id & 0xff),
				      static_cast<uint8_t>(e->id >> 8)};
		my_tcp_send(server_socket, message, sizeof(message));
	}
	add_sound_object(get_sound_index("Button Click"), 0, 0, 1);
	return 1;
}

void fill_knowledge_window()
{
	if (knowledge_win < 0)
		return;
	set_window_handler(knowledge_win, QVW_ON_DISPLAY, display_knowledge_handler);
	set_window_handler(knowledge_win, QVW_ON_CLICK, click_knowledge_handler);
	set_window_handler(knowledge_win, QVW_ON_MOUSEOVER, mouseover_knowledge_handler);
	const window_record *win = get_window_record(knowledge_win);
	int width = win ? win->width : 580;
	vscrollbar_add_full(knowledge_win, scroll_bar_id, nullptr, width - 20, 0, 20, 200, 0, 1.0f, 0.77f, 0.57f,
			    0.39f, 0, 1, knowledge_display_count);
	// The menu is kept while it is valid and attached to whichever window is being filled.
	if (!cm_is_valid(highlight_menu))
		highlight_menu = cm_create(know_highlight_cm_str, highlight_menu_choice);
	cm_attach_window(highlight_menu, knowledge_win);
}
