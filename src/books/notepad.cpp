/*
 * Keeps the notes in one growing array, note_table, and ties each entry by widget id and window
 * slot to its list button and, while open, its tab. show_notepad_window builds the Main tab, reads
 * the file once and then makes the buttons; after that, work starts from widget handlers. A new
 * name comes back from the input popup through add_note_from_popup, which adds, places and opens
 * the category. An entry's position decides its button's row and column, so a change to the table
 * or to the scroll position has to be followed by placing the buttons again.
 */
#include "books/notepad.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include "base/asc.h"
#include "base/qvloggingwrapper.h"
#include "text/translate.h"
#include "gui/qvwindows.h"
#include "gui/text_field.h"
#include "gui/widgets.h"
#include "hud/hud.h"
#include "io/qvpathwrapper.h"

// Option.
float note_text_size = 0.8f;
// Whole run.
note_entry *note_table = nullptr;
uint16_t note_count = 0;
int note_capacity = 0;
int notepad_window = -1;
uint32_t note_tabs = 0;
int main_note_tab = -1;
uint32_t new_category_button = 0, save_notes_button = 0, note_scroll_bar = 0;
input_popup note_popup = {-1, -1, -1, -1, -1, 0, 0, -1, -1, -1, 0, 0, 0, 0, nullptr, nullptr, 0, {}, nullptr};
// Ids for the edit fields of opened tabs; it counts up with each opened tab, so a reopened
// category gets a new id.
int next_note_widget_id = 0;
uint32_t note_last_click = 0;
// Set before the first load, so a second show_notepad_window does not append the file's categories
// again.
int notepad_loaded = 0;
char notepad_hint[128] = "";
char notepad_status[128] = "";

namespace
{

const float colour[3] = {0.77f, 0.57f, 0.39f};
const int list_button_width = 270;
const int list_button_height = 22;
const int list_row = 27;
const int list_top = 50;
const int first_text_capacity = 128;
const int wrap_width = 510;
const uint32_t field_flags = 0x1b;
const uint32_t hidden = 0x40;
// Contains the hidden bit 0x40, which notepad_mouse_wheel tests to learn whether the scroll bar is
// in use.
const uint32_t hidden_inactive = 0xc0;
// The largest value note_count, a uint16_t, can hold; one more would wrap it to 0.
const uint16_t most_notes = 0xffff;

// Set when notes.xml held what the notepad could not keep: the file is
// kept aside before the first save replaces it.
bool keep_file_aside = false;

bool mouse_button(uint32_t flags)
{
	return (flags & QV_MOUSE_ANY_BUTTON) != 0;
}

// Makes sure there is a free slot after the last entry, doubling the capacity when full: 5, 10, 20
// and so on. When it returns false the table, count and capacity are as before, since a failed
// realloc leaves the old block in place.
bool grow_table()
{
	if (note_count < note_capacity)
		return true;
	if (note_count >= most_notes)
		return false;
	const int capacity = note_capacity ? note_capacity * 2 : NOTE_FIRST_CAPACITY;
	note_entry *grown = static_cast<note_entry *>(realloc(note_table, sizeof(note_entry) * capacity));
	if (!grown)
		return false;
	// realloc leaves the added part uninitialised; the slots past note_count are kept zeroed.
	memset(grown + note_capacity, 0, sizeof(note_entry) * (capacity - note_capacity));
	note_table = grown;
	note_capacity = capacity;
	return true;
}

// The buffer of a note: 128 bytes, doubled until it holds the text, never
// beyond the largest text entry (a longer text is cut).
void init_note_entry(int index, const char *name, const char *text)
{
	note_entry &n = note_table[index];
	memset(&n, 0, sizeof(n));
	const size_t len = text ? strlen(text) : 0;
	int capacity = first_text_capacity;
	// The comparison is "<=" because the terminator needs a byte too: 127 characters fit in 128
	// bytes, 128 characters need 256, and 300 need 512.
	while (static_cast<size_t>(capacity) <= len && capacity < TEXT_ENTRY_MAX_SIZE)
		capacity = capacity * 2 > TEXT_ENTRY_MAX_SIZE ? TEXT_ENTRY_MAX_SIZE : capacity * 2;
	// True only when the loop stopped at TEXT_ENTRY_MAX_SIZE with the text still too long. The
	// flag makes the next save keep the old file, which still has the whole text.
	if (len >= static_cast<size_t>(capacity)) {
		LOG_ERROR("Note [%s] of %lu characters cut to %d", name ? name : "", static_cast<unsigned long>(len),
			  capacity - 1);
		keep_file_aside = true;
	}
	text_entry_init(&n.text, capacity);
	n.text.channel = 254;
	n.text.wrap_zoom = 1.0f;
	text_entry_set(&n.text, text);
	n.text.r = colour[0];
	n.text.g = colour[1];
	n.text.b = colour[2];
	// -1 marks "no widget, no window"; the zeros left by memset would look like valid ids.
	n.list_button = n.tab_window = -1;
	n.edit_widget = n.remove_button = -1;
	safe_strncpy(n.name, name ? name : "", sizeof(n.name));
}

int note_button_clicked(widget_record *w, int, int, uint32_t flags);

// Makes the button at 0, 0 and stores its id, by which note_button_clicked finds the note again.
// The caller still has to call place_note_button.
void add_list_button(int index, uint32_t widget_id)
{
	note_entry &n = note_table[index];
	n.list_button = static_cast<int>(button_add_full(main_note_tab, widget_id, nullptr, 0, 0, list_button_width,
							 list_button_height, 0, 0.8f, colour[0], colour[1],
							 colour[2], n.name));
	widget_set_click_handler(main_note_tab, static_cast<uint32_t>(n.list_button), note_button_clicked);
}

// The smallest widget id no category button has.
uint32_t free_list_button_id()
{
	// Ends after at most note_count + 1 tries, as each note holds one id at most. With buttons 0,
	// 1 and 3 it returns 2, the id of a removed category. An entry just added has -1 and blocks
	// nothing.
	for (uint32_t id = 0;; id++) {
		bool taken = false;
		for (int i = 0; i < note_count && !taken; i++)
			taken = note_table[i].list_button == static_cast<int>(id);
		if (!taken)
			return id;
	}
}

void place_all_buttons()
{
	for (int i = 0; i < note_count; i++)
		place_note_button(i);
}

// Scrolls only as far as needed to bring the note's row into view. From position 0, note 25 is in
// row 12, so the position becomes 12 - 10 + 1 = 3 and rows 3 to 12 show. When the position does
// not change the buttons are not placed again, so callers that added or moved entries must do that
// themselves.
void scroll_to_note(int index)
{
	const int pos = vscrollbar_get_pos(main_note_tab, note_scroll_bar);
	const int row = index / 2;
	int wanted = pos;
	if (row < pos)
		wanted = row;
	else if (row >= pos + NOTE_LIST_ROWS)
		wanted = row - NOTE_LIST_ROWS + 1;
	if (wanted == pos)
		return;
	vscrollbar_set_pos(main_note_tab, note_scroll_bar, wanted);
	place_all_buttons();
}

int note_index_of_tab(int tab_window)
{
	for (int i = 0; i < note_count; i++)
		if (note_table[i].tab_window == tab_window)
			return i;
	return -1;
}

int note_tab_destroyed(window_record *win)
{
	const int i = note_index_of_tab(win->slot);
	if (i < 0)
		return 0;
	// Forgetting the window lets the next click on the list button open a new tab; the text stays
	// in the entry.
	note_table[i].tab_window = -1;
	return 1;
}

int note_button_clicked(widget_record *w, int, int, uint32_t flags)
{
	if (!mouse_button(flags))
		return -1;
	for (int i = 0; i < note_count; i++) {
		if (note_table[i].list_button != static_cast<int>(w->id))
			continue;
		// An open tab is only brought to the front, so a category does not get a second tab.
		const int tab = note_table[i].tab_window;
		if (tab >= 0 && get_window_record(tab))
			tab_group_select(notepad_window, note_tabs, tab_group_find_tab(notepad_window, note_tabs, tab));
		else
			open_note_tab(i);
		return 1;
	}
	return 0;
}

int remove_category_clicked(widget_record *, int, int, uint32_t flags)
{
	if (!mouse_button(flags))
		return 0;
	// The first click is recorded in note_last_click and consumed; only the second of a double
	// click goes on to remove the category.
	if (!is_double_click(&note_last_click))
		return 1;
	return remove_selected_category();
}

int remove_category_hover(widget_record *, int, int)
{
	// notepad_display empties the hint once drawn, so it stays visible only while this handler
	// keeps setting it.
	if (!disable_double_click && show_help_text)
		safe_strncpy(notepad_hint, dc_note_rm_str, sizeof(notepad_hint));
	return 1;
}

int notepad_new_category_clicked(widget_record *, int, int, uint32_t flags)
{
	if (!mouse_button(flags))
		return 0;
	// The result can be ignored: add_note_entry tries again when the name arrives and gives up
	// there if there is no slot.
	grow_table();
	ipu_show(&note_popup, l_nname_str);
	return 1;
}

int notepad_save_clicked(widget_record *, int, int, uint32_t flags)
{
	if (!mouse_button(flags))
		return 0;
	safe_strncpy(notepad_status, save_notes_xml() ? note_saved_str : note_save_failed_str, sizeof(notepad_status));
	return 1;
}

int note_scroll_moved(widget_record *, int, int, uint32_t)
{
	// The bar has already moved; the buttons follow because place_note_button reads its position.
	place_all_buttons();
	return 1;
}

int note_scroll_dragged(widget_record *, int, int, uint32_t, int, int)
{
	place_all_buttons();
	return 1;
}

int notepad_mouse_wheel(window_record *, int, int, uint32_t flags)
{
	widget_record *bar = widget_find(main_note_tab, note_scroll_bar);
	// A hidden bar means that all rows fit, so the wheel has nothing to scroll.
	if (!bar || (bar->widget_flags & hidden))
		return 0;
	if (flags & QV_MOUSE_WHEEL_UP)
		vscrollbar_scroll_up(main_note_tab, note_scroll_bar);
	else if (flags & QV_MOUSE_WHEEL_DOWN)
		vscrollbar_scroll_down(main_note_tab, note_scroll_bar);
	place_all_buttons();
	return 1;
}

int notepad_display(window_record *win)
{
	// A hint takes the place of the status line and also ends it. Without a hint the status stays
	// while tab 0, the Main tab, is selected and is dropped on any other tab.
	if (notepad_hint[0]) {
		draw_tooltip(notepad_hint, 0, win->height + 10);
		notepad_hint[0] = notepad_status[0] = '\0';
	} else if (notepad_status[0]) {
		if (tab_group_get_selected(notepad_window, note_tabs) != 0)
			notepad_status[0] = '\0';
		else
			draw_tooltip(notepad_status, 0, win->height + 10);
	}
	return 1;
}

// The text of a note element: its first child's, when that is text.
std::string note_text_of(const xmlNode *node)
{
	const xmlNode *child = node->children;
	if (!child || !child->content || (child->type != XML_TEXT_NODE && child->type != XML_CDATA_SECTION_NODE))
		return std::string();
	char *text = fromUTF8(child->content, xmlStrlen(child->content));
	std::string out = text ? text : "";
	free(text);
	return out;
}

std::string note_name_of(xmlNode *node)
{
	// xmlGetProp returns a copy that belongs to the caller and goes back through xmlFree, while
	// the converted name is released with free.
	xmlChar *value = xmlGetProp(node, BAD_CAST "NAME");
	if (!value)
		return std::string();
	char *name = fromUTF8(value, xmlStrlen(value));
	std::string out = name ? name : "";
	free(name);
	xmlFree(value);
	return out;
}

void read_notes(xmlNode *root)
{
	for (xmlNode *node = root->children; node; node = node->next) {
		// Indentation and line breaks between the notes are text nodes of their own and are passed
		// over silently.
		if (node->type != XML_ELEMENT_NODE)
			continue;
		if (strcasecmp(reinterpret_cast<const char *>(node->name), "NOTE") != 0) {
			LOG_ERROR("%s: [%s]", notenode_str, reinterpret_cast<const char *>(node->name));
			continue;
		}
		// The temporary strings live until the end of this statement, long enough for
		// add_note_entry to copy the name and set the text. On -1 there is no entry to wrap.
		const int i = add_note_entry(note_name_of(node).c_str(), note_text_of(node).c_str());
		if (i >= 0)
			text_entry_rewrap(&note_table[i].text, 1.0f, 0, wrap_width, nullptr);
	}
}

// The old notes.xml beside the new one, when it held what the notepad
// could not keep.
void keep_old_file(const char *path)
{
	if (!keep_file_aside)
		return;
	const std::string aside = std::string(path) + ".bak";
	if (rename(path, aside.c_str()) == 0)
		LOG_ERROR("The notes file [%s] that could not be read whole is kept as [%s]", path, aside.c_str());
	else if (errno != ENOENT)
		LOG_ERROR("Could not keep the notes file [%s] aside: %s", path, strerror(errno));
	// One attempt per flagged load: a later save would otherwise move the notepad's own file over
	// the .bak copy.
	keep_file_aside = false;
}

// The note text as element content: "&" would start an entity.
std::string escape_ampersands(const char *text)
{
	// Needed because xmlNewChild reads its content as XML with entity references. The name goes
	// through xmlNewProp, which takes plain text, and so is not escaped.
	std::string out;
	for (const char *c = text; *c; c++)
		out += *c == '&' ? "&amp;" : std::string(1, *c);
	return out;
}

bool write_notes(const char *path)
{
	xmlDoc *doc = xmlNewDoc(BAD_CAST "1.0");
	xmlNode *root = xmlNewNode(nullptr, BAD_CAST "PAD");
	// From here the document owns the root and the notes below it, and xmlFreeDoc releases them
	// all.
	xmlDocSetRootElement(doc, root);
	bool ok = true;
	for (int i = 0; i < note_count && ok; i++) {
		const note_entry &n = note_table[i];
		const std::string text = escape_ampersands(n.text.text ? n.text.text : "");
		xmlChar *utf8_text = toUTF8(text.c_str(), static_cast<int>(text.size()));
		xmlChar *utf8_name = toUTF8(n.name, static_cast<int>(strlen(n.name)));
		// A failed conversion ends the loop and skips the write, so no file lacking a note is
		// produced.
		ok = utf8_text && utf8_name;
		if (ok) {
			xmlNode *note = xmlNewChild(root, nullptr, BAD_CAST "NOTE", utf8_text);
			xmlNewProp(note, BAD_CAST "NAME", utf8_name);
		}
		// libxml2 made its own copies, so both buffers are released here on success and failure
		// alike; free accepts null.
		free(utf8_text);
		free(utf8_name);
	}
	ok = ok && xmlSaveFormatFileEnc(path, doc, "UTF-8", 1) >= 0;
	xmlFreeDoc(doc);
	return ok;
}

} // namespace

const char *notes_file_path()
{
	// One static buffer, filled anew by each call: callers must not free it.
	static char path[256];
	safe_snprintf(path, sizeof(path), "%snotes.xml", get_path_config());
	return path;
}

// Returns the new index, or -1 when the table cannot grow. The button is skipped while
// main_note_tab names no window, which show_notepad_window uses during loading.
int add_note_entry(const char *name, const char *text)
{
	if (!grow_table())
		return -1;
	const int index = note_count++;
	init_note_entry(index, name, text);
	if (get_window_record(main_note_tab))
		add_list_button(index, free_list_button_id());
	return index;
}

void load_notes()
{
	const char *path = notes_file_path();
	// Tells a file that cannot be opened, as on a first run, from one that cannot be parsed: the
	// former returns quietly, the latter is logged and flagged to be kept aside.
	FILE *probe = fopen(path, "rb");
	if (!probe)
		return;
	fclose(probe);
	xmlDoc *doc = xmlReadFile(path, nullptr, XML_PARSE_NONET);
	if (!doc) {
		LOG_ERROR("%s", parsenotes_str);
		keep_file_aside = true;
		return;
	}
	xmlNode *root = xmlDocGetRootElement(doc);
	if (root && strcasecmp(reinterpret_cast<const char *>(root->name), "PAD") != 0) {
		LOG_ERROR("%s", noteswrong_str);
		keep_file_aside = true;
	} else if (root)
		read_notes(root);
	xmlFreeDoc(doc);
}

int save_notes_xml()
{
	const char *path = notes_file_path();
	const std::string temporary = std::string(path) + ".tmp";
	if (!write_notes(temporary.c_str())) {
		remove(temporary.c_str());
		LOG_ERROR(savenotes_str, path);
		return 0;
	}
	// Must come after the new file is completely written and before the rename, which would
	// replace the old file.
	keep_old_file(path);
	if (rename(temporary.c_str(), path) != 0) {
		remove(temporary.c_str());
		LOG_ERROR(savenotes_str, path);
		return 0;
	}
	return 1;
}

void apply_note_text_size()
{
	for (int i = 0; i < note_count; i++)
		if (note_table[i].tab_window >= 0)
			widget_set_size(note_table[i].tab_window, static_cast<uint32_t>(note_table[i].edit_widget),
					note_text_size);
}

// Derives the place from the index alone: even indexes go left, odd ones right. With the bar at 3,
// note 23 is in row 11 - 3 = 8, at x 280 and y 50 + 8 * 27 = 266. Rows outside the ten visible
// ones are hidden instead of moved.
void place_note_button(int index)
{
	const uint32_t id = static_cast<uint32_t>(note_table[index].list_button);
	const int row = index / 2 - vscrollbar_get_pos(main_note_tab, note_scroll_bar);
	if (row < 0 || row >= NOTE_LIST_ROWS) {
		widget_set_flags(main_note_tab, id, hidden);
		return;
	}
	widget_unset_flags(main_note_tab, id, hidden);
	widget_move(main_note_tab, id, index % 2 ? 5 + list_button_width + 5 : 5, list_top + row * list_row);
}

void update_note_scroll(int index)
{
	// Rounded up, so an odd last note gets its own row: 20 notes make 10 rows and need no bar, 21
	// make 11 and show it.
	const int rows = (note_count + 1) / 2;
	if (rows > NOTE_LIST_ROWS)
		widget_unset_flags(main_note_tab, note_scroll_bar, hidden_inactive);
	else {
		widget_set_flags(main_note_tab, note_scroll_bar, hidden_inactive);
		// With all rows fitting, the list goes back to the top; otherwise rows could stay scrolled
		// away with no bar to reach them.
		index = 0;
	}
	vscrollbar_set_bar_len(main_note_tab, note_scroll_bar, rows);
	scroll_to_note(index);
}

void open_note_tab(int index)
{
	note_entry &n = note_table[index];
	n.tab_window = tab_group_add_tab(notepad_window, note_tabs, n.name, 0, 1, 0);
	if (n.tab_window <= 0) {
		// Back to -1, the value the other functions take as "not open".
		n.tab_window = -1;
		return;
	}
	n.edit_widget = static_cast<int>(text_field_add_full(n.tab_window, static_cast<uint32_t>(next_note_widget_id++),
							     nullptr, 10, 45, 560, 270, field_flags, note_text_size, 0,
							     colour[0], colour[1], colour[2], &n.text, 1, 255, 5, 5));
	n.remove_button = static_cast<int>(button_add_full(n.tab_window, widget_id_counter++, nullptr, 20, 8, 0, 0, 0, 1.0f, colour[0],
							   colour[1], colour[2], b_rm_cat_str));
	widget_set_click_handler(n.tab_window, static_cast<uint32_t>(n.remove_button), remove_category_clicked);
	widget_set_mouseover_handler(n.tab_window, static_cast<uint32_t>(n.remove_button), remove_category_hover);
	// Without this handler the entry would keep the slot of a destroyed window after the player
	// closes the tab.
	set_window_handler(n.tab_window, QVW_ON_DESTROY, note_tab_destroyed);
	tab_group_select(notepad_window, note_tabs, tab_group_find_tab(notepad_window, note_tabs, n.tab_window));
}

int remove_selected_category()
{
	const int selected = tab_group_get_selected(notepad_window, note_tabs);
	const int tab = tab_group_get_tab_window(notepad_window, note_tabs);
	const int index = note_index_of_tab(tab);
	// The Main tab belongs to no entry, so nothing is removed while it is selected.
	if (index < 0)
		return 0;
	// Done while the entry is still at its index, because note_tab_destroyed looks it up by its
	// window. The text buffer is freed only after the field editing it has been closed.
	tab_group_close_tab(notepad_window, note_tabs, selected);
	widget_destroy(main_note_tab, static_cast<uint32_t>(note_table[index].list_button));
	free(note_table[index].text.text);
	memmove(note_table + index, note_table + index + 1, sizeof(note_entry) * (note_count - index - 1));
	note_count--;
	memset(note_table + note_count, 0, sizeof(note_entry));
	// Later notes moved down one index and so change column: after removing note 2, note 3 goes
	// from the right of row 1 to its left. update_note_scroll alone would not place them if the
	// bar stayed put.
	place_all_buttons();
	update_note_scroll(0);
	return 1;
}

void add_note_from_popup(const char *name, void *)
{
	const int index = add_note_entry(name, nullptr);
	if (index < 0)
		return;
	// Placed before scrolling, since update_note_scroll moves buttons only when the position
	// changes.
	place_note_button(index);
	update_note_scroll(index);
	open_note_tab(index);
}

void show_notepad_window()
{
	if (!get_window_record(notepad_window))
		return;
	set_window_handler(notepad_window, QVW_ON_DISPLAY, notepad_display);
	set_window_handler(notepad_window, QVW_ON_CLICK, notepad_mouse_wheel);
	note_tabs = tab_group_add_full(notepad_window, widget_id_counter++, nullptr, 0, 5, 580, 345, 0, 0.7f, colour[0], colour[1],
				       colour[2], 0, 20);
	main_note_tab = tab_group_add_tab(notepad_window, note_tabs, t_main_str, 0, 0, 0);
	widget_set_color(notepad_window, note_tabs, colour[0], colour[1], colour[2]);
	set_window_handler(main_note_tab, QVW_ON_CLICK, notepad_mouse_wheel);
	new_category_button = button_add_full(main_note_tab, widget_id_counter++, nullptr, 0, 10, 0, 0, 0, 1.0f, colour[0], colour[1],
					      colour[2], b_new_cat_str);
	save_notes_button = button_add_full(main_note_tab, widget_id_counter++, nullptr, 0, 10, 0, 0, 0, 1.0f, colour[0], colour[1],
					    colour[2], b_save_str);
	widget_set_click_handler(main_note_tab, new_category_button, notepad_new_category_clicked);
	widget_set_click_handler(main_note_tab, save_notes_button, notepad_save_clicked);
	// Each button is centred in its own 280-pixel half once its width is known: a width of 100
	// gives x = 90 here and 370 for the other.
	widget_move(main_note_tab, new_category_button, (280 - widget_get_width(main_note_tab, new_category_button)) / 2,
		    10);
	widget_move(main_note_tab, save_notes_button,
		    280 + (280 - widget_get_width(main_note_tab, save_notes_button)) / 2, 10);
	if (!note_table)
		grow_table();
	// The categories read now get their buttons below, in file order.
	const int main_tab = main_note_tab;
	// With no Main tab set, add_note_entry makes no buttons, which could not be placed yet: the
	// scroll bar they take their row from is created further down.
	main_note_tab = -1;
	if (!notepad_loaded) {
		notepad_loaded = 1;
		load_notes();
	}
	main_note_tab = main_tab;
	// 25 for max_chars lets the player type 24 characters, what note_entry's name holds with its
	// terminator. The offsets are set afterwards because ipu_init resets them to -1.
	ipu_init(&note_popup, main_note_tab, 275, 100, 25, 1, nullptr, add_note_from_popup);
	note_popup.offset_x = 152;
	note_popup.offset_y = 125;
	note_scroll_bar = vscrollbar_add_full(main_note_tab, widget_id_counter++, nullptr, 555, 50, 20, 270, 0, NOTE_LIST_ROWS,
					      colour[0], colour[1], colour[2], 0, 1, 0);
	widget_set_click_handler(main_note_tab, note_scroll_bar, note_scroll_moved);
	widget_set_drag_handler(main_note_tab, note_scroll_bar, note_scroll_dragged);
	for (int i = 0; i < note_count; i++) {
		add_list_button(i, static_cast<uint32_t>(i));
		place_note_button(i);
		update_note_scroll(i);
	}
	// The loop scrolled along to the last note; this returns the list to its top.
	update_note_scroll(0);
}

// Leaves the table as before its first use, so grow_table can start again from capacity 0.
void free_notes()
{
	for (int i = 0; i < note_count; i++)
		free(note_table[i].text.text);
	free(note_table);
	note_table = nullptr;
	note_count = 0;
	note_capacity = 0;
	keep_file_aside = false;
}
