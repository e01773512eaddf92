/*
 * Loads achievement definitions, layout settings, labels and icon textures from an XML file, then
 * shows sets of achievement ids as pages of icons with a tooltip. One AchievementsSystem, made on
 * first use, owns the definitions and the open windows, which refer back to it for settings. A
 * request arrives in steps: a position, then the id bits, then a name that turns the stored bits
 * into a window, so the bits must be set before new_data runs. Window handlers only record the
 * pointer and clicks; display() acts on them once a frame and then clears them.
 */
#include "character/achievements.h"

#include <GL/gl.h>
#include <SDL/SDL_thread.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include "base/asc.h"
#include "render/misc_gl.h"
#include "base/qvloggingwrapper.h"
#include "chat/chat.h"
#include "chat/chat_history.h"
#include "client/events.h"
#include "config/keys.h"
#include "text/translate.h"
#include "gui/context_menu.h"
#include "gui/qvwindows.h"
#include "hud/hud.h"
#include "render/font.h"
#include "render/image_loading.h"
#include "render/textures.h"
#include "sound/sound_requests.h"

namespace
{

const char *const reading = "Reading xml: ";
const int texture_edge = 256;
const int small_char_width = 8;
const int line_height = 15;

// These byte values are skipped when prepare counts columns, so a coloured text wraps as if its
// colour bytes were absent. In ISO 8859-1 the range 127 to 155 holds control codes only, so no
// printable letter is lost to it.
bool is_colour_code(unsigned char c)
{
	return c >= 127 && c <= 155;
}

// The ISO 8859-1 form of UTF-8 bytes; bytes that do not convert are kept
// out (an empty text rather than a broken one).
std::string latin1(const xmlChar *utf8)
{
	if (!utf8)
		return std::string();
	char *converted = fromUTF8(utf8, xmlStrlen(utf8));
	std::string text = converted ? converted : "";
	// The converted buffer is released with free, while strings handed out by libxml2 go through
	// xmlFree; the two must not be swapped. free also accepts the null of a failed conversion.
	free(converted);
	return text;
}

// The attribute's text, or false when the element has none.
bool text_attribute(xmlNode *node, const char *name, std::string *out)
{
	xmlChar *value = xmlGetProp(node, reinterpret_cast<const xmlChar *>(name));
	if (!value)
		return false;
	*out = latin1(value);
	xmlFree(value);
	return true;
}

// A decimal integer attribute; false when absent or not a number.
bool int_attribute(xmlNode *node, const char *name, long *out)
{
	std::string text;
	if (!text_attribute(node, name, &text))
		return false;
	char *end = nullptr;
	const char *start = text.c_str();
	long value = strtol(start, &end, 10);
	// strtol leaves end at start when it finds no digits, so "abc" and an empty text fail. Text
	// after the digits is ignored: "12px" gives 12. Range checks are left to the callers.
	if (end == start)
		return false;
	*out = value;
	return true;
}

// The element's own text (its text and character-data children).
std::string element_text(xmlNode *node)
{
	xmlChar *content = xmlNodeGetContent(node);
	std::string text = latin1(content);
	xmlFree(content);
	return text;
}

// Names are compared without regard to case, so <Achievement> and <achievement> are the same
// element.
bool name_is(const xmlNode *node, const char *name)
{
	return node->name && strcasecmp(reinterpret_cast<const char *>(node->name), name) == 0;
}

void print_to_chat(const std::string &text)
{
	append_chat_text_colored(0, CHAT_SERVER, text.c_str(), -1);
}

void play_sound(const char *name)
{
	add_sound_object(get_sound_index(name), 0, 0, 1);
}

// The cast is right only for main windows, whose user_data is the AchievementsWindow. A tooltip's
// user_data points to an int, so its handler has to pass its parent's record here.
AchievementsWindow *record_of(window_record *win)
{
	return win ? static_cast<AchievementsWindow *>(win->user_data) : nullptr;
}

int display_achievements_window(window_record *win)
{
	AchievementsWindow *record = record_of(win);
	return record ? record->display() : 0;
}

// True when a shown window drawn above win holds the screen point.
bool covered_by_higher_window(const window_record *win, int x, int y)
{
	for (int i = 0; i < windows_list.used_slots; i++) {
		const window_record *other = &windows_list.records[i];
		if (other == win || other->slot < 0 || !get_show_window(i))
			continue;
		// Windows of equal z_order are ranked by slot, the higher slot counting as above. Without
		// this tie rule two overlapping windows could both take the pointer.
		bool above = other->z_order > win->z_order || (other->z_order == win->z_order && i > win->slot);
		if (above && mouse_in_window(i, x, y) == 1)
			return true;
	}
	return false;
}

AchievementsSystem *the_instance = nullptr;

} // namespace

// ---- definitions ----

Achievement::Achievement(int id, int image_id, const std::string &title, const std::string &text)
	: text(text), title(title), id(id), image_id(image_id), prepared(false)
{
}

// Wraps the text into lines once, on the first showing; later calls return at once, even with
// another width. That holds because tooltip_width depends only on values settled while the XML
// file is read.
void Achievement::prepare(int width, int border)
{
	if (prepared)
		return;
	prepared = true;
	// Columns that fit between the borders: a width of 166 with a border of 2 gives 162 / 8 = 20.
	const int per_line = (width - 2 * border) / small_char_width;
	if (text.empty())
		return;
	// A word longer than a line (no space since the line start) is cut at
	// the line's width.
	size_t start = 0, last_space = 0;
	int count = 0;
	for (size_t j = 0; j < text.size(); j++) {
		unsigned char c = static_cast<unsigned char>(text[j]);
		if (is_colour_code(c))
			continue;
		if (c == ' ')
			last_space = j;
		// With per_line 5 and "ab cdef", the line is full at 'e' (j = 5). The last space is at 2,
		// so "ab" is stored, start becomes 3 and count 2, and the rest ends as "cdef".
		if (count >= per_line) {
			// A space at the very start of a line is no break point, otherwise an empty line would
			// be stored.
			bool at_space = last_space > start;
			size_t end = at_space ? last_space : j;
			lines.push_back(text.substr(start, end - start));
			start = at_space ? last_space + 1 : j;
			// When the character that overflows is itself the space, start is j + 1 and count
			// becomes -1; the increment below brings it to 0, so the dropped space takes no column
			// in the new line.
			count = static_cast<int>(j - start);
		}
		count++;
	}
	if (start < text.size())
		lines.push_back(text.substr(start));
}

std::string Achievement::describe() const
{
	return "ID=" + std::to_string(id) + " IMG=" + std::to_string(image_id) + " Title=[" + title + "] Text=[" +
	       text + "]";
}

// ---- the instance ----

AchievementsSystem::AchievementsSystem(const std::string &path, const std::string &fallback_path)
	: size(32), display(32), per_row(5), min_rows(1), max_rows(12), border(2), prev("[<]"), next("[>]"),
	  close("[close]"), too_many("Too many achievement windows open already"),
	  xml_fail("Failed to load achievement data"), texture_fail("Failed to load achievement texture"),
	  close_help("Close or +ctrl close all"), no_next_help("No more pages"), no_prev_help("No previous page"),
	  next_help("Next page"), prev_help("Previous page"), longest_title(0), most_tooltip_lines(2),
	  window_limit(15), request_x(100), request_y(50), creator_thread(SDL_ThreadID())
{
	read_file(path, fallback_path);
}

// Windows go first, as they hold a reference to this object. The definition list may have null
// gaps between ids, which delete accepts.
AchievementsSystem::~AchievementsSystem()
{
	for (AchievementsWindow *window : windows)
		delete window;
	windows.clear();
	for (Achievement *achievement : achievements)
		delete achievement;
	achievements.clear();
}

// The constructor stores the id of the thread that makes the first call, and later calls are
// compared with it. A call from another thread is reported but still gets the instance; there is
// no locking. The language in the path is the one set at the first call, and the file is not read
// again when it changes.
AchievementsSystem &checked_instance(const char *caller)
{
	if (!the_instance) {
		std::string path = std::string("languages/") + lang + "/achievements.xml";
		static AchievementsSystem instance(path, "languages/en/achievements.xml");
		the_instance = &instance;
	} else if (the_instance->creator_thread != SDL_ThreadID()) {
		std::cerr << caller << ": Achievements system called by non-creator thread." << std::endl;
	}
	return *the_instance;
}

AchievementsSystem &AchievementsSystem::get_instance()
{
	return checked_instance("get_instance");
}

void AchievementsSystem::read_file(const std::string &path, const std::string &fallback_path)
{
	xmlDoc *doc = xmlReadFile(path.c_str(), nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
	// The fallback is tried only when the first file can't be read or parsed. A well-formed file
	// with the wrong root element is reported below and leaves the definitions empty.
	if (!doc)
		doc = xmlReadFile(fallback_path.c_str(), nullptr,
				  XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
	if (!doc) {
		LOG_ERROR("%sCan't open file [%s]\n", reading, fallback_path.c_str());
		return;
	}
	xmlNode *root = xmlDocGetRootElement(doc);
	if (!root) {
		LOG_ERROR("%sEmpty xml document\n", reading);
	} else if (!name_is(root, "achievements_system")) {
		LOG_ERROR("%sNot achievements system.\n", reading);
	} else {
		for (xmlNode *node = root->children; node; node = node->next) {
			if (node->type != XML_ELEMENT_NODE)
				continue;
			if (name_is(node, "achievement"))
				read_achievement(node);
			else if (name_is(node, "image_settings") || name_is(node, "window_settings") ||
				 name_is(node, "strings"))
				read_settings(node, reinterpret_cast<const char *>(node->name));
			else if (name_is(node, "texture"))
				read_texture(node);
		}
	}
	xmlFreeDoc(doc);
}

void AchievementsSystem::read_achievement(void *element)
{
	xmlNode *node = static_cast<xmlNode *>(element);
	long id = -1, image_id = -1;
	std::string title;
	std::string text = element_text(node);
	// Both numbers are read before the test so that a missing one is told apart from a value; id
	// and image_id start at -1 and stay there when the attribute is absent.
	bool has_id = int_attribute(node, "achievement_id", &id);
	bool has_image = int_attribute(node, "image_id", &image_id);
	if (text.empty() || !text_attribute(node, "title", &title) || !has_id || id < 0 || !has_image ||
	    image_id < 0 || image_id > INT32_MAX) {
		LOG_WARNING("%sInvalid achievements node\n", reading);
		return;
	}
	// The id is used as the index into the list, so this limit also bounds how far one entry can
	// make the list grow.
	if (id >= ACHIEVEMENT_ID_LIMIT) {
		LOG_ERROR("%sInvalid achievement id=%lu\n", reading, static_cast<unsigned long>(id));
		return;
	}
	if (achievements.size() < static_cast<size_t>(id) + 1)
		achievements.resize(id + 1, nullptr);
	// The first definition of an id wins. Ids that were skipped stay null, so every reader of the
	// list has to expect gaps.
	if (achievements[id]) {
		LOG_ERROR("%sDuplicate achievement id=%lu\n", reading, static_cast<unsigned long>(id));
		return;
	}
	achievements[id] = new Achievement(static_cast<int>(id), static_cast<int>(image_id), title, text);
	// The length is in bytes of the converted text, one per character, and feeds tooltip_width so
	// that the longest title fits on one line.
	longest_title = std::max(longest_title, static_cast<int>(title.size()));
}

void AchievementsSystem::read_settings(void *element, const char *)
{
	xmlNode *node = static_cast<xmlNode *>(element);
	// A 0 in size, display or per_row would divide the image grid and the
	// page layout by zero: refused like a negative value, and logged.
	struct int_setting {
		const char *element, *name;
		int *value;
		bool positive;
	} ints[] = {{"image_settings", "size", &size, true},       {"image_settings", "display", &display, true},
		    {"window_settings", "per_row", &per_row, true},  {"window_settings", "min_rows", &min_rows, false},
		    {"window_settings", "max_rows", &max_rows, false}, {"window_settings", "border", &border, false}};
	// Each row applies only to its own element name, so the same table serves every settings
	// element. Values outside 0 to 65535, like missing ones, leave the current value in place.
	for (const int_setting &s : ints) {
		long value;
		if (!name_is(node, s.element) || !int_attribute(node, s.name, &value) || value < 0 || value > 65535)
			continue;
		if (s.positive && value == 0) {
			LOG_WARNING("%s%s of 0 refused, %d kept\n", reading, s.name, *s.value);
			continue;
		}
		*s.value = static_cast<int>(value);
	}
	struct text_setting {
		const char *element, *name;
		std::string *value;
	} texts[] = {{"window_settings", "prev", &prev},
		     {"window_settings", "next", &next},
		     {"window_settings", "close", &close},
		     {"strings", "too_many", &too_many},
		     {"strings", "xml_fail", &xml_fail},
		     {"strings", "texture_fail", &texture_fail},
		     {"strings", "close_help", &close_help},
		     {"strings", "no_next_help", &no_next_help},
		     {"strings", "no_prev_help", &no_prev_help},
		     {"strings", "next_help", &next_help},
		     {"strings", "prev_help", &prev_help}};
	for (const text_setting &s : texts)
		if (name_is(node, s.element))
			text_attribute(node, s.name, s.value);
}

void AchievementsSystem::read_texture(void *element)
{
	std::string name = element_text(static_cast<xmlNode *>(element));
	if (name.empty() || name.size() > 1024)
		return;
	char found[1025];
	if (!check_image_name(name.c_str(), sizeof(found), found))
		return;
	// The position in this list is the texture number that image_cell computes from an image id,
	// so the order of the texture elements in the file decides which icons are shown.
	textures.push_back(load_texture_cached(found, 0));
}

// Gives null for an id outside the list as well as for a gap, so callers need one test only.
const Achievement *AchievementsSystem::get_achievement(int id) const
{
	if (id < 0 || static_cast<size_t>(id) >= achievements.size())
		return nullptr;
	return achievements[id];
}

// Gives a changeable object because prepare stores the wrapped lines in it. Dropping the const is
// valid here: the definitions are created as non-const objects.
Achievement *AchievementsSystem::find_achievement(int id)
{
	return const_cast<Achievement *>(get_achievement(id));
}

// Splits an image id into a texture number and the corner of its cell, counting row by row. With
// size 32 there are 8 cells a side and 64 a texture, so id 75 is texture 1, cell 11: column 3, row
// 1, u = 0.375, v = 0.125.
bool AchievementsSystem::image_cell(int image_id, int *texture, float *u, float *v) const
{
	int n = texture_edge / size;
	// A size above 256 makes n zero; leaving here avoids the division by zero cells below.
	if (n <= 0 || image_id < 0)
		return false;
	int cells = n * n;
	int cell = image_id % cells;
	*texture = image_id / cells;
	*u = static_cast<float>(cell % n) / n;
	*v = static_cast<float>(cell / n) / n;
	return true;
}

int AchievementsSystem::tooltip_width() const
{
	// The second term is the width of the main window, so a tooltip is never narrower than it.
	// With the default layout that is 32 * 5 + 6 = 166; a longest title of 30 characters gives 244
	// instead.
	return std::max(small_char_width * longest_title + 2 * border, display * per_row + 3 * border);
}

int AchievementsSystem::note_tooltip_lines(int count)
{
	// The maximum only grows. All tooltips share it, so their height stays the same from one icon
	// to the next unless a longer text turns up.
	most_tooltip_lines = std::max(most_tooltip_lines, count);
	return most_tooltip_lines;
}

void AchievementsSystem::set_request_position(int x, int y)
{
	request_x = x;
	request_y = y;
}

void AchievementsSystem::set_bits(const uint32_t *words, int count)
{
	bits.clear();
	if (words && count > 0)
		bits.assign(words, words + count);
}

void AchievementsSystem::destroy_window(AchievementsWindow *window)
{
	// The window leaves the list before it is deleted, so the list holds no dangling pointer.
	windows.remove(window);
	delete window;
}

void AchievementsSystem::new_data(const char *name, int len)
{
	if (achievements.empty()) {
		print_to_chat(xml_fail);
		return;
	}
	if (textures.empty()) {
		print_to_chat(texture_fail);
		return;
	}
	// The name need not end in a zero byte within len; strnlen stops at whichever comes first.
	std::string request = (name && len > 0) ? std::string(name, strnlen(name, len)) : std::string();
	if (!request.empty()) {
		std::list<AchievementsWindow *> same;
		for (AchievementsWindow *window : windows)
			if (window->get_name() == request)
				same.push_back(window);
		// Matches are gathered first and destroyed in a second loop, because destroy_window
		// removes the entry from the list that the first loop is walking.
		for (AchievementsWindow *window : same)
			destroy_window(window);
	}
	// Closing a window only hides it; the hidden ones are deleted here, when the next data
	// arrives. This comes before the limit test, so they don't count towards window_limit.
	std::list<AchievementsWindow *> hidden;
	for (AchievementsWindow *window : windows)
		if (!window->is_shown())
			hidden.push_back(window);
	for (AchievementsWindow *window : hidden)
		destroy_window(window);
	if (bits.empty())
		return;
	if (static_cast<int>(windows.size()) >= window_limit) {
		print_to_chat(too_many);
	} else {
		std::vector<int> ids;
		// Bit j of word i stands for id 32 * i + j: bit 3 of word 1 is id 35. The ids come out in
		// rising order, which is also the order of the icons.
		for (size_t i = 0; i < bits.size(); i++)
			for (int j = 0; j < 32; j++)
				if (bits[i] & (1u << j))
					ids.push_back(static_cast<int>(32 * i + j));
		// The title is the request up to its first space. Without a space find gives npos and the
		// whole request is taken.
		std::string title = request.empty() ? "<?>" : request.substr(0, request.find(' '));
		AchievementsWindow *window = new AchievementsWindow(*this, ids, title);
		windows.push_back(window);
		window->open(request_x, request_y);
	}
	// The bits are used up even when the limit refused the window, so a later call without new
	// bits opens nothing.
	bits.clear();
}

// Only hides, which matters because it is called from inside a window's own display and key
// handlers: deleting there would destroy the object whose method is still running.
void AchievementsSystem::hide_all()
{
	for (AchievementsWindow *window : windows)
		window->hide();
}

void AchievementsSystem::dump() const
{
	std::cout << "image props size=" << size << " display=" << display << std::endl;
	std::cout << "window props per_row=" << per_row << " min_rows=" << min_rows << " max_rows=" << max_rows
		  << " border=" << border << std::endl;
	std::cout << "window strings prev=" << prev << " next=" << next << " close=" << close << std::endl;
}

// ---- entry points ----

void achievements_requested(int x, int y, int)
{
	checked_instance("achievements_requested").set_request_position(x, y);
}

void achievements_data(const uint32_t *words, int count)
{
	checked_instance("achievements_data").set_bits(words, count);
}

void achievements_receive(const char *name, int len)
{
	checked_instance("achievements_receive").new_data(name, len);
}

// ---- windows ----

AchievementsWindow::AchievementsWindow(AchievementsSystem &owner, const std::vector<int> &ids,
				       const std::string &name)
	: pointer_x(-1), pointer_y(-1), clicked(false), ctrl_clicked(false), owner(owner), ids(ids), name(name), main_window(-1),
	  tooltip_window(-1), rows(0), rows_shown(0), first_shown(0), hovered(-1), more_pages(false)
{
}

AchievementsWindow::~AchievementsWindow()
{
	// The tooltip is a child of the main window, so it is destroyed first, while its parent still
	// exists.
	if (tooltip_window >= 0)
		::destroy_window(tooltip_window);
	if (main_window >= 0)
		::destroy_window(main_window);
}

void AchievementsWindow::open(int x, int y)
{
	if (main_window >= 0) {
		show_window(main_window);
		return;
	}
	const AchievementsSystem &system = owner;
	int count = static_cast<int>(ids.size());
	// Rounds up: 11 ids at 5 per row give (11 + 4) / 5 = 3 rows. rows_shown is then capped at
	// max_rows and stays fixed for the window's life, as does its size: 166 by 4 + 96 + 15 = 115
	// for these 3 rows.
	rows = (count + system.per_row - 1) / system.per_row;
	rows_shown = std::min(rows, system.max_rows);
	main_window = create_window(name.c_str(), -1, 0, x, y, 3 * system.border + system.display * system.per_row,
				    2 * system.border + rows_shown * system.display + line_height, 0x6633);
	if (main_window < 0)
		return;
	set_window_handler(main_window, QVW_ON_DISPLAY, display_achievements_window);
	set_window_handler(main_window, QVW_ON_CLICK, click_achievements_window);
	set_window_handler(main_window, QVW_ON_MOUSEOVER, mouseover_achievements_window);
	set_window_handler(main_window, QVW_ON_KEY, keypress_achievements_window);
	// The handlers reach this object through the raw pointer, so it must live as long as the
	// window does; the destructor destroys the window for that reason.
	get_window_record(main_window)->user_data = this;
}

void AchievementsWindow::hide()
{
	if (main_window >= 0)
		hide_window(main_window);
}

bool AchievementsWindow::is_shown() const
{
	return main_window >= 0 && get_show_window(main_window);
}

// Draws one page starting at first_shown and sets more_pages, which draw_controls reads
// afterwards. An id without a definition shows "?"; one whose texture is not available leaves its
// cell blank.
void AchievementsWindow::draw_images()
{
	const AchievementsSystem &system = owner;
	const std::vector<int> &textures = system.get_textures();
	int count = static_cast<int>(ids.size());
	int i = first_shown;
	glEnable(GL_TEXTURE_2D);
	glColor3f(1.0f, 1.0f, 1.0f);
	for (; i < count && (i - first_shown) / system.per_row < rows_shown; i++) {
		int c = (i - first_shown) % system.per_row, r = (i - first_shown) / system.per_row;
		int x = c * system.display + system.border, y = r * system.display + system.border;
		const Achievement *achievement = system.get_achievement(ids[i]);
		if (!achievement) {
			draw_string((system.display - 11) / 2 + x + gx_adjust, (system.display - 18) / 2 + y + gy_adjust,
				    reinterpret_cast<const unsigned char *>("?"), 1);
			// Texturing and the white colour are set again after the text, since the following
			// icons are drawn with whatever state is current.
			glEnable(GL_TEXTURE_2D);
			glColor3f(1.0f, 1.0f, 1.0f);
			continue;
		}
		int texture;
		float u, v;
		if (!system.image_cell(achievement->get_image_id(), &texture, &u, &v) ||
		    texture >= static_cast<int>(textures.size()) || get_texture_id(textures[texture]) == 0)
			continue;
		// The side of one icon in texture coordinates: 32 / 256 = 0.125.
		float edge = static_cast<float>(system.size) / texture_edge;
		bind_texture(textures[texture]);
		glEnable(GL_ALPHA_TEST);
		glAlphaFunc(GL_GREATER, 0.05f);
		glBegin(GL_QUADS);
		glTexCoord2f(u, v);
		glVertex2i(x, y);
		glTexCoord2f(u, v + edge);
		glVertex2i(x, y + system.display);
		glTexCoord2f(u + edge, v + edge);
		glVertex2i(x + system.display, y + system.display);
		glTexCoord2f(u + edge, v);
		glVertex2i(x + system.display, y);
		glEnd();
		glDisable(GL_ALPHA_TEST);
	}
	// The loop ends either at the last id or at a full page; only the second leaves more to show.
	// With 70 ids and pages of 60, the first page sets this and the second clears it.
	more_pages = i < count && (i - first_shown) / system.per_row >= rows_shown;
}

// Finds the id under the pointer and shows or hides the tooltip only when that id changes. While a
// context menu is open nothing counts as hovered.
void AchievementsWindow::update_hover()
{
	const AchievementsSystem &system = owner;
	int now = -1;
	if (cm_shown_menu() < 0 && pointer_x > system.border && pointer_y > system.border) {
		// With the default layout, pointer (40, 70) gives column 38 / 32 = 1 and row 68 / 32 = 2,
		// so the index is first_shown + 11. The column test below keeps a pointer in the right
		// margin from picking the first icon of the next row.
		int column = (pointer_x - system.border) / system.display;
		int row = (pointer_y - system.border) / system.display;
		int index = first_shown + row * system.per_row + column;
		if (row < rows_shown && column < system.per_row && index < static_cast<int>(ids.size()))
			now = ids[index];
	}
	if (now == hovered)
		return;
	if (hovered != -1 && tooltip_window >= 0)
		hide_window(tooltip_window);
	hovered = now;
	if (hovered != -1)
		show_tooltip();
}

// Draws the three text controls and carries out a recorded click on them. It needs the pointer of
// this frame and the more_pages value just set by draw_images.
void AchievementsWindow::draw_controls(int width, int height)
{
	AchievementsSystem &system = owner;
	const int border = system.border;
	const int y = height + gy_adjust - line_height - border;
	const int x_p = border + gx_adjust;
	// With the default labels and no gx_adjust, "[<]" covers 2 to 26 and "[>]" starts at 2 + 24 +
	// 4 = 30. In a window 166 wide "[close]" starts at 166 - 2 - 56 = 108.
	const int x_n = x_p + small_char_width * static_cast<int>(system.prev.size()) + 2 * border;
	const int x_c = width + gx_adjust - border - small_char_width * static_cast<int>(system.close.size());
	const bool on_line = pointer_y > height - line_height - border;
	const bool over_prev =
		on_line && x_p < pointer_x && pointer_x < x_p + small_char_width * static_cast<int>(system.prev.size());
	const bool over_next =
		on_line && x_n < pointer_x && pointer_x < x_n + small_char_width * static_cast<int>(system.next.size());
	const bool over_close = on_line && x_c < pointer_x && pointer_x < width + gx_adjust - border;
	struct control {
		const std::string &text;
		int x;
		bool over, enabled;
	} controls[] = {{system.prev, x_p, over_prev, first_shown > 0},
			{system.next, x_n, over_next, more_pages},
			{system.close, x_c, over_close, true}};
	glEnable(GL_TEXTURE_2D); // the fonts are textures
	for (const control &c : controls) {
		if (c.over)
			glColor3f(1.0f, 0.5f, 0.0f);
		else if (c.enabled)
			glColor3f(1.0f, 1.0f, 1.0f);
		else
			glColor3f(0.5f, 0.5f, 0.5f);
		draw_string_small(c.x, y, reinterpret_cast<const unsigned char *>(c.text.c_str()), 1);
	}
	int page = system.per_row * rows_shown;
	// Ctrl matters only for closing; a ctrl click on the page controls does nothing. A plain click
	// on a greyed page control plays the sound but leaves first_shown alone.
	if (over_close && (ctrl_clicked || clicked)) {
		play_sound("Window Close");
		if (ctrl_clicked)
			system.hide_all();
		else
			hide();
	} else if (over_prev && clicked) {
		play_sound("Button Click");
		if (first_shown > 0)
			first_shown = std::max(0, first_shown - page);
	} else if (over_next && clicked) {
		play_sound("Button Click");
		if (more_pages)
			first_shown += page;
	}
	if (on_line && show_help_text) {
		const std::string *help = nullptr;
		if (over_close)
			help = &system.close_help;
		else if (over_prev)
			help = first_shown > 0 ? &system.prev_help : &system.no_prev_help;
		else if (over_next)
			help = more_pages ? &system.next_help : &system.no_next_help;
		if (help)
			draw_tooltip(help->c_str(), 0, height + 10);
	}
}

int AchievementsWindow::display()
{
	window_record *win = get_window_record(main_window);
	if (!win)
		return 0;
	draw_images();
	update_hover();
	draw_controls(win->width, win->height);
	// Pointer and clicks last one frame. The mouseover handler has to set the pointer again before
	// the next display; when it doesn't, -1 ends the hover and hides the tooltip. A click that hit
	// no control is dropped here too.
	pointer_x = pointer_y = -1;
	clicked = ctrl_clicked = false;
	return 1;
}

void AchievementsWindow::show_tooltip()
{
	const AchievementsSystem &system = owner;
	window_record *main = get_window_record(main_window);
	if (!main)
		return;
	// The tooltip window is made once and reused for every icon; its text follows hovered at each
	// display, so showing it again is enough.
	if (tooltip_window >= 0) {
		show_window(tooltip_window);
	} else {
		int width = system.tooltip_width();
		tooltip_window = create_window("child", main_window, 0, (main->width - width) / 2, main->height + 10,
					       width, line_height * (system.most_tooltip_lines + 1) + 2 * system.border,
					       0x6610);
		if (tooltip_window < 0)
			return;
		set_window_handler(tooltip_window, QVW_ON_DISPLAY, display_achievement_tooltip);
	}
	window_record *tip = get_window_record(tooltip_window);
	// This points to the hovered id, not to the AchievementsWindow, so record_of must not be used
	// on the tooltip's own record.
	tip->user_data = &hovered;
	tip->solid_fill = main->solid_fill;
}

// Only notes the click; draw_controls decides at the next display what it hit. A click with
// negative my, above the window's top edge, is left unhandled.
int click_achievements_window(window_record *win, int, int my, uint32_t flags)
{
	AchievementsWindow *record = record_of(win);
	if (!record || my < 0)
		return 0;
	if ((flags & QV_MOUSE_LEFT) && (flags & KEY_MOD_CTRL))
		record->ctrl_clicked = true;
	else if (flags & QV_MOUSE_LEFT)
		record->clicked = true;
	return 1;
}

int mouseover_achievements_window(window_record *win, int mx, int my)
{
	AchievementsWindow *record = record_of(win);
	// The cover test takes the screen position, while mx and my, which are stored, are relative to
	// the window. A covered window keeps -1 and so shows neither highlight nor tooltip.
	if (record && !covered_by_higher_window(win, mouse_x, mouse_y)) {
		record->pointer_x = mx;
		record->pointer_y = my;
	}
	return 0;
}

int keypress_achievements_window(window_record *win, int, int, uint32_t key, uint32_t)
{
	AchievementsWindow *record = record_of(win);
	// 27 is the ASCII code of Escape, compared with the low 16 bits. Escape is consumed even when
	// the window has no record; any other key is passed on.
	if ((key & 0xffff) != 27)
		return 0;
	play_sound("Window Close");
	if (!record)
		return 1;
	if (key & KEY_MOD_CTRL)
		record->get_owner().hide_all();
	else
		record->hide();
	return 1;
}

int display_achievement_tooltip_of(AchievementsWindow *record, int width, int height)
{
	AchievementsSystem &system = record->owner;
	window_record *tip = get_window_record(record->tooltip_window);
	int k = record->hovered;
	Achievement *achievement = system.find_achievement(k);
	int tip_width = system.tooltip_width();
	if (achievement) {
		achievement->prepare(tip_width, system.border);
		// The wrapped line count must be noted before the height is worked out, so that a text
		// longer than those before enlarges the tooltip in the same frame.
		system.note_tooltip_lines(static_cast<int>(achievement->get_lines().size()));
	}
	// Text lines, two borders and one line for the title: 3 text lines give 45 + 4 + 15 = 64.
	int wanted = line_height * system.most_tooltip_lines + 2 * system.border + line_height;
	if (height != wanted) {
		resize_window(record->tooltip_window, tip_width, wanted);
		// The width passed in was read before the resize, so it is fetched again; the title is
		// centred with it.
		width = tip ? tip->width : tip_width;
	}
	std::string title = achievement ? achievement->get_title() : "Undefined " + std::to_string(k);
	glEnable(GL_TEXTURE_2D); // the fonts are textures
	glColor3f(0.77f, 0.57f, 0.39f);
	draw_string_small((width - small_char_width * static_cast<int>(title.size())) / 2 + gx_adjust,
			  system.border + gy_adjust, reinterpret_cast<const unsigned char *>(title.c_str()), 1);
	if (achievement) {
		glColor3f(1.0f, 1.0f, 1.0f);
		const std::vector<std::string> &lines = achievement->get_lines();
		for (size_t i = 0; i < lines.size(); i++)
			draw_string_small(system.border + gx_adjust, line_height + line_height * static_cast<int>(i) + gy_adjust,
					  reinterpret_cast<const unsigned char *>(lines[i].c_str()), 1);
	}
	return 1;
}

int display_achievement_tooltip(window_record *win)
{
	if (!win || win->parent_id < 0)
		return 0;
	AchievementsWindow *record = record_of(get_window_record(win->parent_id));
	if (!record)
		return 0;
	return display_achievement_tooltip_of(record, win->width, win->height);
}
