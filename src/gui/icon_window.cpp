/*
 * Shows a row of square icons along the bottom edge and turns clicks on them into window toggles,
 * key presses, action modes or queued commands. setup_icon_bar fills icon_container from XML, or
 * from a built-in set when that yields no icons, then places and sizes the window. Each display
 * refreshes the icons, highlights the one icons_mouseover recorded, and draws them. Icon code runs
 * with icon_action_running set, during which free_icons refuses, so a requested rebuild waits for
 * the start of the next display.
 */
#include "gui/icon_window.h"

#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <GL/gl.h>
#include <libxml/parser.h>

#include "base/asc.h"
#include "base/qvloggingwrapper.h"
#include "config/keys.h"
#include "text/translate.h"
#include "gui/context_menu.h"
#include "gui/qvwindows.h"
#include "hud/gamewin.h"
#include "hud/hud.h"
#include "hud/interface.h"
#include "io/qvfilewrapper.h"
#include "platform/clock.h"
#include "render/gl_init.h"
#include "render/textures.h"
#include "sound/sound.h"

namespace
{

const char read_xml_name[] = "bool IconWindow::Container::read_xml(icon_window_mode)";
const char default_icons_name[] = "void IconWindow::Container::default_icons(icon_window_mode)";
const char free_icons_name[] = "void IconWindow::Container::free_icons()";

// The icon texture: 8 x 8 cells of 32 pixels in 256 units.
const int cells_per_row = 8;
const float cell_size = 32.0f / 256.0f;
// One texel less than the cell, so a quad stops short of the neighbouring image.
const float cell_inner = 31.0f / 256.0f;
// Just below zero, so that column 0 (u = 0) is still drawn while image id -1 (u = -0.125) is
// skipped.
const float not_drawn_u = -0.0001f;
// A flash changes the image this often.
const uint32_t flash_interval = 250;
const int tooltip_y = 10;

// Set by request_icon_bar_rebuild, consumed by icons_display.
bool rebuild_requested = false;
// Set once the program ends: the context menus may already be gone (they
// are built after the icon container and so destroyed before it).
bool program_ending = false;

struct name_value {
	const char *name;
	int value;
};

const name_value action_modes[] = {
	{"walk", 0}, {"look", 1}, {"use", 2}, {"use_witem", 3}, {"trade", 4}, {"attack", 5},
};

// Ties a control_name from the XML to the variable whose value picks the member of a Multi_Icon.
// The pointer is kept, so the icon follows later changes of the variable.
struct control_name {
	const char *name;
	int *var;
};

const control_name multi_controls[] = {{"you_sit", &you_sit}};

// An unknown or null name gives 0, the same as "walk", so a misspelt param_name makes a walk icon.
int action_mode_of(const char *name)
{
	for (const name_value &entry : action_modes)
		if (name && strcmp(entry.name, name) == 0)
			return entry.value;
	return 0;
}

int *control_var_of(const char *name)
{
	for (const control_name &entry : multi_controls)
		if (name && strcmp(entry.name, name) == 0)
			return entry.var;
	return NULL;
}

const char *tooltip(const char *id)
{
	return get_translated_string("tooltips", id);
}

// Runs an icon's own operation with the guard set, so that the set is not
// freed under it.
template <typename F>
void guarded(F action)
{
	// The former value is put back rather than false, so a nested call does not lift the guard of
	// the outer one.
	bool was_running = icon_action_running;
	icon_action_running = true;
	action();
	icon_action_running = was_running;
}

int icon_menu_handler(window_record *win, int widget_id, int mx, int my, int option)
{
	(void)win;
	(void)widget_id;
	(void)mx;
	(void)my;
	// The icon is found through the user data of the menu on show, as on_right_click opens it
	// without a window or widget. This needs the menu to be still shown when the handler is
	// called.
	int shown = cm_shown_menu();
	if (shown < 0)
		return 0;
	IconWindow::Virtual_Icon *icon = static_cast<IconWindow::Virtual_Icon *>(cm_get_user_data(shown));
	if (!icon)
		return 0;
	int result = 0;
	guarded([&] { result = icon->on_menu_option(option); });
	return result;
}

// An attribute (name compared without case) as ISO-8859-1 text, empty
// when absent.
std::string attribute(const xmlNode *node, const char *name)
{
	for (const xmlAttr *attr = node->properties; attr; attr = attr->next) {
		if (xmlStrcasecmp(attr->name, BAD_CAST name) != 0)
			continue;
		// Just the first child node is read. The converted copy belongs to this function, which
		// frees it once it is in the string; a failed conversion counts as empty text.
		const xmlChar *value = attr->children ? attr->children->content : NULL;
		if (!value)
			return std::string();
		char *latin = fromUTF8(value, xmlStrlen(value));
		std::string text(latin ? latin : "");
		free(latin);
		return text;
	}
	return std::string();
}

// A leading decimal integer, -1 when absent or unreadable.
int int_attribute(const xmlNode *node, const char *name)
{
	// "12abc" gives 12. The -1 for a missing image_id travels through image_uv to a negative u, so
	// such an icon takes up a place in the bar but is not drawn.
	std::string text = attribute(node, name);
	char *end = NULL;
	long value = strtol(text.c_str(), &end, 10);
	return end == text.c_str() ? -1 : static_cast<int>(value);
}

// The element's text, one menu line per non-empty text line.
std::vector<Command_Line> menu_lines_of(const xmlNode *node)
{
	std::vector<Command_Line> lines;
	if (!node->children || !node->children->content)
		return lines;
	char *latin = fromUTF8(node->children->content, xmlStrlen(node->children->content));
	if (!latin)
		return lines;
	std::string text(latin);
	free(latin);
	size_t start = 0;
	// "a\n\nb" is cut at starts 0, 2 and 3 and gives the lines "a" and "b". A start equal to the
	// size, after a final newline, is still valid for substr and yields an empty line, which is
	// dropped.
	while (start <= text.size()) {
		size_t end = text.find('\n', start);
		std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
		if (line.find_first_not_of(" \t\r") != std::string::npos)
			lines.emplace_back(line);
		if (end == std::string::npos)
			break;
		start = end + 1;
	}
	return lines;
}

bool is_element(const xmlNode *node, const char *name)
{
	// The type test passes over the text nodes that white space between elements leaves in the
	// tree.
	return node->type == XML_ELEMENT_NODE && xmlStrcasecmp(node->name, BAD_CAST name) == 0;
}

int icons_display(window_record *win)
{
	(void)win;
	IconWindow::Container &c = icon_container;
	// Done before the guard is set and before an icon is touched: free_icons would refuse under
	// the guard, and the pointers used below must be those of the new set. Once emptied, the
	// container makes setup_icon_bar load again although the mode is unchanged.
	if (rebuild_requested) {
		c.free_icons();
		setup_icon_bar(static_cast<icon_window_mode>(icon_bar_mode));
		rebuild_requested = false;
	}
	const bool was_running = icon_action_running;
	// refresh_state processes the icons' command queues, and a command must not free the set this
	// loop walks through.
	icon_action_running = true;
	for (IconWindow::Virtual_Icon *icon : c.icons)
		icon->refresh_state();
	// The index was recorded before this display and a rebuild may have shortened the set, hence
	// the check against the present size.
	const bool over = c.mouse_over_icon >= 0 && static_cast<size_t>(c.mouse_over_icon) < c.icons.size();
	// Must follow the refresh, which clears the highlight.
	if (over)
		c.icons[c.mouse_over_icon]->set_highlighted(true);
	glEnable(GL_TEXTURE_2D);
	bind_texture(icons_texture);
	glColor3f(1.0f, 1.0f, 1.0f);
	glBegin(GL_QUADS);
	const int size = c.display_size;
	for (size_t i = 0; i < c.icons.size(); i++) {
		std::pair<float, float> uv = c.icons[i]->uv_coords();
		if (uv.first <= not_drawn_u)
			continue;
		// Places are counted over undrawn icons too, so a picture stays under the index that
		// icons_click computes. With a size of 32, icon 2 spans x 64 to 95 and its tooltip starts
		// at 98.
		const int x = static_cast<int>(i) * size;
		emit_textured_quad(uv.first, uv.second, uv.first + cell_inner, uv.second + cell_inner, x, 0,
				   x + size - 1, size);
	}
	glEnd();
	if (show_help_text && over)
		draw_tooltip(c.icons[c.mouse_over_icon]->get_help_text(), (c.mouse_over_icon + 1) * size + 2,
			     tooltip_y);
	// The highlight lasts for one display unless icons_mouseover records an icon again.
	c.mouse_over_icon = -1;
	icon_action_running = was_running;
	return 1;
}

int icons_mouseover(window_record *win, int mx, int my)
{
	(void)win;
	(void)my;
	icon_container.mouse_over_icon = icon_container.display_size > 0 ? mx / icon_container.display_size : -1;
	return 0;
}

int icons_click(window_record *win, int mx, int my, uint32_t flags)
{
	(void)win;
	(void)my;
	if (!(flags & QV_MOUSE_ANY_BUTTON))
		return 0;
	IconWindow::Container &c = icon_container;
	// With a size of 32, mx 70 gives icon 2. A click with no icon under it is still reported as
	// handled.
	const int index = c.display_size > 0 ? mx / c.display_size : -1;
	IconWindow::Virtual_Icon *icon = index >= 0 ? c.icon(static_cast<size_t>(index)) : NULL;
	if (!icon)
		return 1;
	// Right is tested first, so it wins when both button flags are set.
	if (flags & QV_MOUSE_RIGHT)
		guarded([&] { icon->on_right_click(); });
	else if (flags & QV_MOUSE_LEFT)
		guarded([&] { icon->on_click(); });
	return 1;
}

} // namespace

// Whole run.
IconWindow::Container icon_container;
int icons_win = -1;
int icon_bar_mode = 0;
// True while icon code runs; free_icons then keeps the set alive.
bool icon_action_running = false;

namespace IconWindow
{

// Id 39 is column 7, row 4: u = 0.875, v = 0.5.
std::pair<float, float> image_uv(int image_id)
{
	// The remainder takes the sign of the id and the shift is arithmetic:
	// id -1 gives -0.125, -0.125.
	int column = image_id % cells_per_row;
	int row = image_id >> 3;
	return std::make_pair(column * cell_size, row * cell_size);
}

// Index 0 of u and v is the plain image, index 1 the alternate one used for highlights and
// flashes. Without lines no menu is created.
Basic_Icon::Basic_Icon(int image_id, int alt_image_id, const char *help, const std::vector<Command_Line> *lines)
	: help_text(help ? help : "")
{
	std::pair<float, float> image = image_uv(image_id), lit = image_uv(alt_image_id);
	u[0] = image.first;
	v[0] = image.second;
	u[1] = lit.first;
	v[1] = lit.second;
	if (!lines || lines->empty())
		return;
	menu_lines = *lines;
	std::string menu_text;
	// One menu line per Command_Line in the same order, so the option number passed to
	// on_menu_option is an index into menu_lines.
	for (const Command_Line &line : menu_lines)
		menu_text += line.get_text() + "\n";
	menu_id = static_cast<int>(cm_create(menu_text.c_str(), icon_menu_handler));
	// Converted to Virtual_Icon first because icon_menu_handler casts the void pointer back to
	// that type; a void pointer must return to the type it came from.
	cm_set_user_data(menu_id, static_cast<Virtual_Icon *>(this));
}

Basic_Icon::~Basic_Icon()
{
	delete icon_queue;
	if (menu_id >= 0 && !program_ending && cm_is_valid(menu_id))
		cm_destroy(menu_id);
}

// Derived classes call this first and then set the highlight themselves. Commands queued by a
// click or a menu choice are processed here, not at the click.
void Basic_Icon::refresh_state()
{
	is_highlighted = false;
	if (icon_queue)
		icon_queue->process(false);
}

std::pair<float, float> Basic_Icon::uv_coords()
{
	// A running flash takes precedence over the highlight.
	if (flashes_left == 0) {
		int i = is_highlighted ? 1 : 0;
		return std::make_pair(u[i], v[i]);
	}
	uint32_t now = qv_get_ticks();
	// The distance is taken in whichever direction is positive, so an earlier clock value cannot
	// wrap the unsigned difference.
	uint32_t since = now > last_flash_change ? now - last_flash_change : last_flash_change - now;
	if (since > flash_interval) {
		last_flash_change = now;
		flashes_left--;
	}
	// Odd counts show the alternate image. From 3 left, changing at 1000 ms, the count drops to 2
	// at the first draw after 1250 ms and the plain image appears.
	int i = flashes_left & 1;
	return std::make_pair(u[i], v[i]);
}

// The shared end of a click: derived classes do their own action and then call this, which also
// stops a flash.
void Basic_Icon::on_click()
{
	flashes_left = 0;
	add_sound_object(get_sound_index("Icon Click"), 0, 0, 1);
}

void Basic_Icon::on_right_click()
{
	if (menu_id >= 0 && cm_is_valid(menu_id))
		cm_open_menu(menu_id, -1, -1);
	else
		on_click();
}

int Basic_Icon::on_menu_option(int option)
{
	if (menu_id < 0 || !cm_is_valid(menu_id) || option < 0 || static_cast<size_t>(option) >= menu_lines.size())
		return 0;
	// Made on first use, as many icons never queue a command; the destructor deletes it.
	if (!icon_queue)
		icon_queue = new Command_Queue();
	menu_lines[option].add_to_queue(icon_queue);
	return 1;
}

Window_Icon::Window_Icon(int image_id, int alt_image_id, const char *help, const char *window_name,
			 const std::vector<Command_Line> *lines)
	: Basic_Icon(image_id, alt_image_id, help, lines), window_id_var(find_hud_window_by_name(window_name))
{
}

// The id is read through the pointer at each refresh, so a window created after the icon still
// lights it. A negative id means there is no window to look up yet.
void Window_Icon::refresh_state()
{
	Basic_Icon::refresh_state();
	if (!window_id_var || *window_id_var < 0)
		return;
	window_record *win = get_window_record(*window_id_var);
	if (win && (win->shown || win->show_with_parent))
		is_highlighted = true;
}

void Window_Icon::on_click()
{
	if (window_id_var)
		open_or_toggle_window(window_id_var, 0);
	Basic_Icon::on_click();
}

Command_Icon::Command_Icon(int image_id, int alt_image_id, const char *help, const char *command,
			   const std::vector<Command_Line> *lines)
	: Basic_Icon(image_id, alt_image_id, help, lines), command_text(command ? command : "")
{
}

void Command_Icon::on_click()
{
	if (!command_text.empty()) {
		// The command goes through the same queue as the menu lines, so it too waits for the next
		// refresh_state.
		Command_Line line("CommandIcon||" + command_text);
		if (!icon_queue)
			icon_queue = new Command_Queue();
		line.add_to_queue(icon_queue);
	}
	Basic_Icon::on_click();
}

Keypress_Icon::Keypress_Icon(int image_id, int alt_image_id, const char *help, const char *key,
			     const std::vector<Command_Line> *lines)
	: Basic_Icon(image_id, alt_image_id, help, lines), key_name(key ? key : "")
{
}

void Keypress_Icon::on_click()
{
	if (!key_name.empty()) {
		// The name is looked up at each click rather than once, so the icon uses the key's present
		// value; 0 sends nothing.
		uint32_t key = get_key_value(key_name.c_str());
		if (key)
			handle_game_window_keys(key);
	}
	Basic_Icon::on_click();
}

Actionmode_Icon::Actionmode_Icon(int image_id, int alt_image_id, const char *help, const char *mode_name,
				 const std::vector<Command_Line> *lines)
	: Basic_Icon(image_id, alt_image_id, help, lines), mode(action_mode_of(mode_name))
{
}

void Actionmode_Icon::refresh_state()
{
	Basic_Icon::refresh_state();
	if (mode == action_mode)
		is_highlighted = true;
}

void Actionmode_Icon::on_click()
{
	select_action_mode(&mode);
	Basic_Icon::on_click();
}

// Takes ownership of the icons, which the destructor deletes. An unknown control name gives a null
// variable and so the first icon throughout.
Multi_Icon::Multi_Icon(const char *control_name, std::vector<Virtual_Icon *> icons)
	: control_var(control_var_of(control_name)), the_icons(icons)
{
	assert(!the_icons.empty());
}

Multi_Icon::~Multi_Icon()
{
	for (Virtual_Icon *icon : the_icons)
		delete icon;
}

Virtual_Icon *Multi_Icon::shown() const
{
	// you_sit 0 shows the first member, 1 the second; a value outside the list falls back to the
	// first, which is why the list may not be empty.
	if (control_var && *control_var >= 0 && static_cast<size_t>(*control_var) < the_icons.size())
		return the_icons[*control_var];
	return the_icons[0];
}

Container::~Container()
{
	program_ending = true;
	// Lifted so that free_icons cannot refuse in this last call, which would leave the icons
	// undeleted.
	icon_action_running = false;
	free_icons();
}

void Container::free_icons()
{
	// After a refusal the old set is still there, so a caller that wants to load another must
	// check empty() first.
	if (icon_action_running) {
		fprintf(stderr, "%s : not freeing as doing action\n", free_icons_name);
		LOG_ERROR("%s%s", free_icons_name, " : not freeing as doing action\n");
		return;
	}
	for (Virtual_Icon *icon : icons)
		delete icon;
	icons.clear();
}

// The caller owns the new icon; null means an unknown type. Types are compared with case, unlike
// element and attribute names, and a help_text takes precedence over the translated help_name.
Virtual_Icon *Container::icon_xml_factory(const xmlNode *element)
{
	const std::string type = attribute(element, "type");
	const int image_id = int_attribute(element, "image_id");
	const int alt_image_id = int_attribute(element, "alt_image_id");
	std::string help = attribute(element, "help_text");
	if (help.empty())
		help = tooltip(attribute(element, "help_name").c_str());
	const std::string param = attribute(element, "param_name");
	if (type == "espace")
		return new Espace_Icon();
	const std::vector<Command_Line> lines = menu_lines_of(element);
	const std::vector<Command_Line> *menu = lines.empty() ? NULL : &lines;
	if (type == "keypress")
		return new Keypress_Icon(image_id, alt_image_id, help.c_str(), param.c_str(), menu);
	if (type == "window")
		return new Window_Icon(image_id, alt_image_id, help.c_str(), param.c_str(), menu);
	if (type == "action_mode")
		return new Actionmode_Icon(image_id, alt_image_id, help.c_str(), param.c_str(), menu);
	if (type == "#command")
		return new Command_Icon(image_id, alt_image_id, help.c_str(), param.c_str(), menu);
	return NULL;
}

// Appends to the icons, so the container should be empty. True means the root element was right,
// even if no icon came of it; load_icon_set therefore tests the container instead of the result.
bool Container::read_xml(icon_window_mode mode)
{
	const char *file_name;
	if (mode == NEW_CHARACTER_ICONS)
		file_name = "new_character_icon_window.xml";
	else if (mode == MAIN_ICONS)
		file_name = "main_icon_window.xml";
	else {
		LOG_ERROR("%s : invalid icon mode\n", read_xml_name);
		return false;
	}
	if (!qv_file_exists_anywhere(file_name))
		return false;
	xmlDoc *doc = xmlReadFile(file_name, NULL, XML_PARSE_NOENT);
	if (!doc) {
		LOG_ERROR("%s : Can't open file [%s]\n", read_xml_name, file_name);
		return false;
	}
	const xmlNode *root = xmlDocGetRootElement(doc);
	bool read = false;
	if (!root) {
		LOG_ERROR("%s : Empty xml document\n", read_xml_name);
	} else if (xmlStrcasecmp(root->name, BAD_CAST "icon_window") != 0) {
		LOG_ERROR("%s : Not icon_window file\n", read_xml_name);
	} else {
		read = true;
		for (const xmlNode *node = root->children; node; node = node->next) {
			if (is_element(node, "icon")) {
				if (Virtual_Icon *icon = icon_xml_factory(node))
					icons.push_back(icon);
			} else if (is_element(node, "multi_icon")) {
				const std::string control = attribute(node, "control_name");
				if (control.empty()) {
					LOG_ERROR("%s : invalid multi icon control_name\n", read_xml_name);
					continue;
				}
				std::vector<Virtual_Icon *> members;
				for (const xmlNode *child = node->children; child; child = child->next)
					if (is_element(child, "icon"))
						if (Virtual_Icon *icon = icon_xml_factory(child))
							members.push_back(icon);
				// Checked here because the Multi_Icon constructor asserts that it has members.
				if (members.empty()) {
					LOG_ERROR("%s : multi icon without icons\n", read_xml_name);
					continue;
				}
				icons.push_back(new Multi_Icon(control.c_str(), members));
			} else if (is_element(node, "image_settings")) {
				const std::string size = attribute(node, "display_size");
				char *end = NULL;
				long value = strtol(size.c_str(), &end, 10);
				// A number outside 1 to LARGEST_ICON_SIZE gives the default; an unreadable or
				// missing one leaves display_size as it was, including a size from an earlier
				// file.
				if (end != size.c_str())
					display_size = value >= 1 && value <= LARGEST_ICON_SIZE ? static_cast<int>(value)
												 : DEFAULT_ICON_SIZE;
			}
		}
	}
	xmlFreeDoc(doc);
	return read;
}

void Container::default_icons(icon_window_mode mode)
{
	if (mode == NEW_CHARACTER_ICONS) {
		icons.push_back(new Window_Icon(39, 38, tooltip("help"), "help"));
		icons.push_back(new Window_Icon(14, 34, tooltip("opts"), "opts"));
		LOG_ERROR("%s : Using default new character icons\n", default_icons_name);
		return;
	}
	if (mode != MAIN_ICONS) {
		LOG_ERROR("%s : Invalid mode for defaul icons\n", default_icons_name);
		return;
	}
	struct built_in {
		char kind; // 'a' action mode, 'w' window
		int image, alt;
		const char *name; // help text id and parameter
	};
	// Kept apart from the rest because the sit/stand icon goes second. With the 17 others the bar
	// has 19 places.
	const built_in first = {'a', 0, 18, "walk"};
	const built_in rest[] = {
		{'a', 2, 20, "look"},     {'a', 15, 35, "use"},     {'a', 47, 46, "use_witem"}, {'a', 4, 22, "trade"},
		{'a', 5, 23, "attack"},   {'w', 11, 29, "invent"},  {'w', 9, 27, "spell"},      {'w', 12, 32, "manu"},
		{'w', 45, 44, "emotewin"}, {'w', 19, 21, "quest"},  {'w', 36, 37, "map"},       {'w', 3, 6, "info"},
		{'w', 10, 24, "buddy"},   {'w', 13, 33, "stats"},   {'w', 1, 28, "console"},    {'w', 39, 38, "help"},
		{'w', 14, 34, "opts"},
	};
	auto make = [](const built_in &b) -> Virtual_Icon * {
		if (b.kind == 'a')
			return new Actionmode_Icon(b.image, b.alt, tooltip(b.name), b.name);
		return new Window_Icon(b.image, b.alt, tooltip(b.name), b.name);
	};
	icons.push_back(make(first));
	std::vector<Virtual_Icon *> sit_stand;
	// Both members send the same key; you_sit decides which image and help text is on show.
	sit_stand.push_back(new Keypress_Icon(7, 25, tooltip("sit"), "#K_SIT"));
	sit_stand.push_back(new Keypress_Icon(8, 26, tooltip("stand"), "#K_SIT"));
	icons.push_back(new Multi_Icon("you_sit", sit_stand));
	for (const built_in &b : rest)
		icons.push_back(make(b));
	LOG_ERROR("%s : Using default main icons\n", default_icons_name);
}

void Container::flash(const char *text, int seconds)
{
	if (!text)
		return;
	// Stops at the first icon with exactly this help text; later ones with the same text do not
	// flash.
	for (Virtual_Icon *icon : icons) {
		if (strcmp(icon->get_help_text(), text) == 0) {
			icon->start_flashing(seconds);
			return;
		}
	}
}

} // namespace IconWindow

namespace
{

void load_icon_set(icon_window_mode mode)
{
	// A missing, refused or iconless file all end in an empty container and so in the built-in
	// set.
	icon_container.read_xml(mode);
	if (icon_container.empty())
		icon_container.default_icons(mode);
}

} // namespace

void setup_icon_bar(icon_window_mode mode)
{
	IconWindow::Container &c = icon_container;
	if (c.empty()) {
		icon_bar_mode = mode;
		load_icon_set(mode);
	} else if (mode != icon_bar_mode) {
		c.free_icons();
		icon_bar_mode = mode;
		// If free_icons refused, nothing is loaded, as the new icons would be added behind the old
		// ones.
		if (c.empty())
			load_icon_set(mode);
	}
	// Computed after loading, because the XML may have changed display_size.
	const int y = window_height - c.display_size;
	if (icons_win < 0) {
		icons_win = create_window("Icons", -1, 0, 0, y, window_width - hud_width, c.display_size, QVW_BEHIND);
		set_window_handler(icons_win, QVW_ON_DISPLAY, icons_display);
		set_window_handler(icons_win, QVW_ON_CLICK, icons_click);
		set_window_handler(icons_win, QVW_ON_MOUSEOVER, icons_mouseover);
	} else {
		move_window(icons_win, -1, 0, 0, y);
	}
	// The width follows the number of icons, a Multi_Icon counting once: 19 icons of 32 pixels
	// give 608.
	resize_window(icons_win, static_cast<int>(c.size()) * c.display_size, c.display_size);
}

int get_icon_bar_width()
{
	return static_cast<int>(icon_container.size()) * icon_container.display_size;
}

void flash_icon_by_text(const char *text, int seconds)
{
	icon_container.flash(text, seconds);
}

int request_icon_bar_rebuild(char *text, int len)
{
	(void)text;
	(void)len;
	// Just a flag: freeing the set here would be refused if an icon's own operation led to this
	// call.
	rebuild_requested = true;
	return 1;
}
