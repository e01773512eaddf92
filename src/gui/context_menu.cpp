/*
 * Keeps a table of popup menus that share one window, whose user_data points at the menu on show.
 * A click on another window is matched against the attached titles, widgets, regions and whole
 * windows, and the match is shown at the mouse. Drawing records which line is under the mouse, and
 * a click on the menu acts on that record instead of its own coordinates. The cm_ functions wrap a
 * single container, built on first use, and turn an unknown menu id into a 0 or null result.
 */
#include "gui/context_menu.h"

#include <cassert>
#include <cstdio>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include <GL/gl.h>

#include "client/main.h"
#include "config/keys.h"
#include "config/qvconfig.h"
#include "gui/qvwindows.h"
#include "gui/widgets.h"
#include "render/font.h"
#include "render/gl_init.h"
#include "sound/sound.h"

namespace ContextMenu
{

const char separator_text[] = "--";
const size_t initial_slots = 20;
const uint32_t menu_window_flags = QVW_FILL_BACKGROUND | QVW_DRAW_BORDER | QVW_ALPHA_BORDER | QVW_OPAQUE_OPTION;

void play(const char *sound)
{
	add_sound_object(get_sound_index(sound), 0, 0, 1);
}

// One row of a menu. Whether it is a separator is settled here, by an exact match with "--". Both
// pointers are borrowed: the variable is read at each drawing, so it has to outlive the line.
struct Line {
	explicit Line(const std::string &label)
		: text(label), control_var(NULL), config_name(NULL), greyed(false), separator(label == separator_text)
	{
	}
	std::string text;
	int *control_var;
	const char *config_name;
	bool greyed;
	bool separator;
};

class Menu
{
public:
	Menu(const char *text, cm_menu_handler menu_handler) : handler(menu_handler)
	{
		add_lines(text, NULL);
	}

	// Splits the text at newlines and drops empty pieces: "A\n\nB\n" adds two lines, A and B. A
	// null text adds nothing but can still bring a new handler, while a null handler keeps the
	// present one.
	void add_lines(const char *text, cm_menu_handler new_handler)
	{
		if (text) {
			std::string all(text);
			size_t start = 0;
			while (start <= all.size()) {
				size_t end = all.find('\n', start);
				if (end == std::string::npos)
					end = all.size();
				if (end > start)
					lines.push_back(Line(all.substr(start, end - start)));
				start = end + 1;
			}
		}
		if (new_handler)
			handler = new_handler;
		resize();
	}

	// Unlike add_lines, this takes the handler as given, so null removes it. Greyed states and
	// bindings go with the old lines; has_bools stays set, so the room for tick boxes is kept.
	void replace_lines(const char *text, cm_menu_handler new_handler)
	{
		lines.clear();
		handler = new_handler;
		add_lines(text, NULL);
	}

	// Line numbers count separators too: in "A\n--\nB" the line B is number 2.
	bool set_greyed(size_t line, bool is_greyed)
	{
		if (line >= lines.size())
			return false;
		lines[line].greyed = is_greyed;
		return true;
	}

	bool bind(size_t line, int *control_var, const char *config_name)
	{
		if (line >= lines.size())
			return false;
		lines[line].control_var = control_var;
		lines[line].config_name = config_name;
		// The first binding makes room for tick boxes in the whole menu; later ones leave the size
		// as it is.
		if (!has_bools) {
			has_bools = true;
			resize();
		}
		return true;
	}

	void set_metrics(int new_border, int new_text_border, int new_line_sep, float new_zoom)
	{
		border = new_border;
		text_border = new_text_border;
		line_sep = new_line_sep;
		zoom = new_zoom;
		resize();
	}

	// Places the menu window at the mouse, inside the client window, and
	// shows it; a menu already up is only closed.
	int show(int menu_window, window_record *opener, int opener_widget, int mx, int my)
	{
		if (get_show_window(menu_window)) {
			hide_window(menu_window);
			return 1;
		}
		// Remembered because the mouse will have moved by the time a line is chosen, and handlers
		// are given the place where the menu was opened.
		open_x = mouse_x;
		open_y = mouse_y;
		// A menu that would cross the right or bottom edge opens to the other side of the mouse:
		// 100 wide at x 750 in an 800-pixel window, it starts at 650.
		int x = mouse_x + width > window_width ? mouse_x - width : mouse_x;
		int y = mouse_y + height > window_height ? mouse_y - height : mouse_y;
		move_window(menu_window, -1, 0, x, y);
		window_record *win = get_window_record(menu_window);
		// The display and click handlers find their menu through this pointer, so it is set before
		// the window is shown.
		win->user_data = this;
		resize_window(menu_window, width, height);
		// The menu follows its opener's background setting if that window has the option,
		// otherwise the general one.
		if (opener && (opener->window_flags & QVW_OPAQUE_OPTION))
			win->solid_fill = opener->solid_fill;
		else
			win->solid_fill = opaque_window_backgrounds;
		// Runs while the window is still hidden but already placed and sized, so the callback can
		// prepare the lines before they are first drawn.
		if (pre_open_handler)
			pre_open_handler(opener, opener_widget, mx, my, win);
		show_window(menu_window);
		select_window(menu_window);
		return 1;
	}

	int draw(const window_record *win)
	{
		// Recomputed at each drawing, so a choice cannot use a highlight from an earlier position
		// of the mouse.
		highlighted = -1;
		if (lines.empty())
			return 1;
		// With the default metrics a text row takes 18 x 0.8 + 3 = 17.4 pixels and the first
		// starts at y = 8.
		const float step = 18 * zoom + line_sep;
		float y = static_cast<float>(border + line_sep);
		for (size_t i = 0; i < lines.size(); i++) {
			const Line &line = lines[i];
			// Greyed lines and separators are never highlighted, and this is what keeps them from
			// being chosen.
			if (!line.greyed && !line.separator && win->screen_y + y < mouse_y &&
			    mouse_y < win->screen_y + y + step && win->screen_x + border < mouse_x &&
			    mouse_x < win->screen_x + width - border) {
				draw_highlight(y, step);
				highlighted = static_cast<int>(i);
			}
			if (line.separator) {
				// Plain lines need texturing off; it goes back on because the text of the
				// following rows is drawn from a font texture.
				glDisable(GL_TEXTURE_2D);
				glColor3fv(colours[3]);
				int line_y = static_cast<int>(y + 0.5f + 4.5f * zoom - line_sep);
				glBegin(GL_LINES);
				glVertex2i(border + text_border, line_y);
				glVertex2i(win->width - border - text_border, line_y);
				glEnd();
				glEnable(GL_TEXTURE_2D);
				// Rows have to advance by the same amounts that resize adds up, or the text would
				// no longer fit the window's height.
				y += 9 * zoom;
				continue;
			}
			glColor3fv(colours[line.greyed ? 3 : 2]);
			if (has_bools && line.control_var)
				draw_tick_box(static_cast<int>(y + 0.5f), *line.control_var != 0);
			// tick_width shifts each label, bound or not, so that all of them stay aligned.
			draw_string_zoomed(static_cast<int>(border + text_border + tick_width + 0.5f),
					   static_cast<int>(y + 0.5f), reinterpret_cast<const unsigned char *>(line.text.c_str()),
					   1, zoom);
			y += step;
		}
		return 1;
	}

	// The line the last drawing highlighted is chosen.
	int choose(window_record *opener, int opener_widget, int mx, int my)
	{
		if (highlighted < 0 || static_cast<size_t>(highlighted) >= lines.size()) {
			play("alert1");
			return 0;
		}
		Line &line = lines[static_cast<size_t>(highlighted)];
		if (line.control_var) {
			// A named option is toggled through the configuration code; without a name the
			// variable is flipped directly, and any nonzero value becomes 0.
			if (line.config_name)
				toggle_OPT_BOOL_by_name(line.config_name);
			else
				*line.control_var = *line.control_var ? 0 : 1;
			// For a bound line the toggle alone is a complete action, so a missing handler counts
			// as success.
			if (!handler) {
				play("Button Click");
				return 1;
			}
		} else if (!handler) {
			play("alert1");
			return 0;
		}
		// The handler decides the outcome: its nonzero result is passed on, and 0 gives the alert
		// sound. A bound line stays toggled either way.
		int result = handler(opener, opener_widget, mx, my, highlighted);
		play(result ? "Button Click" : "alert1");
		return result ? result : 0;
	}

	int border = 5;
	int text_border = 5;
	int line_sep = 3;
	float zoom = 0.8f;
	// Worked out by resize, as are width and height; setting them elsewhere would last only until
	// the next resize.
	float tick_width = 0.0f;
	// Mouse position at the last opening, in client window coordinates.
	int open_x = 0, open_y = 0;
	cm_menu_handler handler;
	cm_pre_open_handler pre_open_handler = NULL;
	void *user_data = NULL;
	int width = 0, height = 0;
	// Index into lines, or -1 for none; written by draw and read by choose.
	int highlighted = -1;
	bool has_bools = false;
	std::vector<Line> lines;
	// In order: top and bottom of the highlight's gradient, normal text, then greyed text and
	// separators. A tick box takes the colour of its line's text.
	float colours[4][3] = {{0.11f, 0.11f, 0.11f}, {0.77f, 0.57f, 0.39f}, {1.0f, 1.0f, 1.0f}, {0.7f, 0.7f, 0.7f}};

private:
	// Has to follow each change to the lines, the metrics or has_bools, because show and draw use
	// the stored results. With the defaults, two text lines and a separator give 2 x 17.4 + 7.2 +
	// 10 = 52 pixels of height; a widest label of 60 gives a width of 80, or 96 with tick boxes.
	void resize()
	{
		int widest = 0;
		float total_height = 0.0f;
		for (const Line &line : lines) {
			int text_width = 0;
			// Read as unsigned char so that characters above 127 do not reach get_char_width as
			// negative numbers.
			for (unsigned char c : line.text)
				text_width += static_cast<int>(get_char_width(c) * zoom * 11 / 12 + 0.5f);
			if (text_width > widest)
				widest = text_width;
			total_height += line.separator ? 9 * zoom : 18 * zoom + line_sep;
		}
		tick_width = has_bools ? (text_border + 15) * zoom : 0.0f;
		width = static_cast<int>(widest + tick_width + 2 * (border + text_border) + 0.5f);
		height = static_cast<int>(2 * border + total_height + 0.5f);
	}

	void draw_highlight(float y, float step)
	{
		// Raised by line_sep so that the bar surrounds the text: the first row, at y = 8 by
		// default, is highlighted from 5, the border, to 22.
		int top = static_cast<int>(y + 0.5f) - line_sep;
		int bottom = static_cast<int>(y + step + 0.5f) - line_sep;
		glDisable(GL_TEXTURE_2D);
		glBegin(GL_QUADS);
		glColor3fv(colours[0]);
		glVertex2i(border, top);
		glVertex2i(width - border, top);
		glColor3fv(colours[1]);
		glVertex2i(width - border, bottom);
		glVertex2i(border, bottom);
		glEnd();
		glEnable(GL_TEXTURE_2D);
	}

	// The box is filled when ticked and an outline otherwise. At zoom 0.8 its side is 12 pixels,
	// inside a tick_width of 16.
	void draw_tick_box(int y, bool ticked)
	{
		int side = static_cast<int>(15 * zoom + 0.5f);
		int x = border + text_border;
		glDisable(GL_TEXTURE_2D);
		glBegin(ticked ? GL_QUADS : GL_LINE_LOOP);
		glVertex2i(x, y);
		glVertex2i(x + side, y);
		glVertex2i(x + side, y + side);
		glVertex2i(x, y + side);
		glEnd();
		glEnable(GL_TEXTURE_2D);
	}
};

// A rectangle relative to the window's screen_x and screen_y, so it moves with the window. It
// names its menu by id, which destroy relies on to remove it.
struct Region {
	size_t menu_id;
	int x, y, width, height;
};

// Holds only the widget's id; place and size are looked up at each click, so a moved or resized
// widget still matches.
struct Widget_Entry {
	size_t menu_id;
	int widget_id;
};

// Declared early because the constructor of Container registers them, while their bodies need the
// finished class.
int display_handler(window_record *win);
int click_handler(window_record *win, int mx, int my, uint32_t flags);

// Owns the menus and the one window that shows them. A menu's id is its slot in `menus`, and a
// slot freed by destroy is handed out again by create.
class Container
{
public:
	Container() : menus(initial_slots, static_cast<Menu *>(NULL))
	{
		static int instance_count = 0;
		// With NDEBUG the assert and its increment both disappear; the cast then keeps the unused
		// counter from raising a warning.
		assert(instance_count++ == 0);
		(void)instance_count;
		menu_window = create_window("Context Menu", -1, 0, 0, 0, 0, 0, menu_window_flags);
		// When the window could not be created the menus can still be built and changed, but no
		// handlers are set.
		if (menu_window >= 0) {
			set_window_handler(menu_window, QVW_ON_DISPLAY, display_handler);
			set_window_handler(menu_window, QVW_ON_CLICK, click_handler);
		}
	}

	~Container()
	{
		for (Menu *menu : menus)
			delete menu;
		menus.clear();
		if (menu_window >= 0) {
			window_record *win = get_window_record(menu_window);
			// The menu it may point to has just been deleted, so the pointer is cleared before the
			// window is destroyed.
			if (win)
				win->user_data = NULL;
			destroy_window(menu_window);
		}
	}
	Container(const Container &) = delete;
	Container &operator=(const Container &) = delete;

	// Null both for an id past the end and for an empty slot. An id of -1 converts to the largest
	// size_t and so gives null as well.
	Menu *menu(size_t id) const { return id < menus.size() ? menus[id] : NULL; }

	// Takes the first empty slot; with none left the table doubles, so the 21st menu gets id 20 in
	// a table of 40. Growing moves only pointers, and existing ids and menus stay valid.
	size_t create(const char *text, cm_menu_handler handler)
	{
		Menu *menu = new Menu(text, handler);
		for (size_t i = 0; i < menus.size(); i++)
			if (!menus[i]) {
				menus[i] = menu;
				return i;
			}
		size_t id = menus.size();
		menus.resize(menus.size() * 2, NULL);
		menus[id] = menu;
		return id;
	}

	bool destroy(size_t id)
	{
		Menu *m = menu(id);
		if (!m)
			return false;
		// All attachments go before the slot is freed; otherwise the next menu given this id would
		// appear in the old menu's places.
		for (auto it = full_windows.begin(); it != full_windows.end();)
			it = it->second == id ? full_windows.erase(it) : std::next(it);
		for (auto it = regions.begin(); it != regions.end();)
			it = it->second.menu_id == id ? regions.erase(it) : std::next(it);
		for (auto it = widgets.begin(); it != widgets.end();)
			it = it->second.menu_id == id ? widgets.erase(it) : std::next(it);
		// The menu window must not keep showing a menu that is gone.
		window_record *win = get_window_record(menu_window);
		if (win && win->user_data == m) {
			hide_window(menu_window);
			win->user_data = NULL;
			opener_window = opener_widget = -1;
		}
		delete m;
		menus[id] = NULL;
		return true;
	}

	// Records the opener for the later click and marks the menu as just opened, which carries it
	// through the next unforced check_close. The handlers' coordinates are relative to the opener:
	// a mouse at (300, 200) over a window at (250, 150) gives (50, 50). Without an opener record,
	// coordinates and widget are 0.
	int open(size_t id, int window_id, int widget_id)
	{
		Menu *m = menu(id);
		if (!m)
			return 0;
		opened_directly = true;
		opener_window = window_id;
		opener_widget = widget_id;
		window_record *opener = get_window_record(window_id);
		int mx = opener ? mouse_x - opener->screen_x : 0;
		int my = opener ? mouse_y - opener->screen_y : 0;
		return m->show(menu_window, opener, opener ? widget_id : 0, mx, my);
	}

	int shown_menu() const
	{
		const window_record *win = get_window_record(menu_window);
		if (!win || !win->shown)
			return -1;
		for (size_t i = 0; i < menus.size(); i++)
			if (menus[i] && menus[i] == win->user_data)
				return static_cast<int>(i);
		return -1;
	}

	// Tries the narrowest claim first: title bar, widgets, regions, then the whole window. Within
	// a kind the first one attached wins. Returns 0 when no menu applies.
	int open_for_click(int window_id)
	{
		const window_record *win = get_window_record(window_id);
		// The title bar lies above the window's own origin, hence a mouse_y smaller than screen_y.
		if (win && mouse_y < win->screen_y && cm_is_valid(win->title_menu_id) &&
		    mouse_in_window(window_id, mouse_x, mouse_y) == 1)
			return open(static_cast<size_t>(win->title_menu_id), window_id, -1);
		if (mouse_in_window(window_id, mouse_x, mouse_y) <= 0)
			return 0;
		auto widget_range = widgets.equal_range(window_id);
		for (auto it = widget_range.first; it != widget_range.second; ++it) {
			// An attachment may outlast its widget; a missing widget is passed over.
			const widget_record *w = widget_find(window_id, static_cast<uint32_t>(it->second.widget_id));
			if (!w)
				continue;
			// The far edges count here but not for regions: with screen_x + x = 110 and a width of
			// 20, a widget takes mouse x 111 to 130 and a region 111 to 129.
			if (win->screen_x + w->x < mouse_x && mouse_x <= win->screen_x + w->x + w->width &&
			    win->screen_y + w->y < mouse_y && mouse_y <= win->screen_y + w->y + w->height)
				return open(it->second.menu_id, window_id, it->second.widget_id);
		}
		auto region_range = regions.equal_range(window_id);
		for (auto it = region_range.first; it != region_range.second; ++it) {
			const Region &r = it->second;
			if (win->screen_x + r.x < mouse_x && mouse_x < win->screen_x + r.x + r.width &&
			    win->screen_y + r.y < mouse_y && mouse_y < win->screen_y + r.y + r.height)
				return open(r.menu_id, window_id, -1);
		}
		auto full = full_windows.find(window_id);
		if (full != full_windows.end() && menu(full->second))
			return open(full->second, window_id, -1);
		return 0;
	}

	// The first unforced call after an opening keeps the menu and selects its window; the next one
	// hides it and forgets the opener. The mark is used up in either case.
	void check_close(bool force)
	{
		if (!force && opened_directly) {
			select_window(menu_window);
		} else {
			hide_window(menu_window);
			opener_window = opener_widget = -1;
		}
		opened_directly = false;
	}

	// The opener's record, with the opening position relative to it.
	window_record *opener_position(int *mx, int *my)
	{
		// The opener may have been destroyed while the menu was up, so its record is fetched
		// afresh and the caller gets null and (0, 0) if it is gone.
		window_record *opener = get_window_record(opener_window);
		if (!opener) {
			*mx = *my = 0;
			return NULL;
		}
		const window_record *win = get_window_record(menu_window);
		const Menu *shown = win ? static_cast<const Menu *>(win->user_data) : NULL;
		int ox = shown ? shown->open_x : mouse_x;
		int oy = shown ? shown->open_y : mouse_y;
		*mx = ox - opener->screen_x;
		*my = oy - opener->screen_y;
		return opener;
	}

	void dump() const
	{
		std::cout << "\nContext menu information:" << std::endl;
		std::cout << "\nMenus:-" << std::endl;
		for (size_t i = 0; i < menus.size(); i++) {
			if (!menus[i])
				continue;
			std::cout << "  menu_id=" << i << " has_bools=" << (menus[i]->has_bools ? 1 : 0) << std::endl;
			for (const Line &line : menus[i]->lines) {
				std::cout << "    [" << line.text << "]";
				if (line.control_var) {
					std::cout << " value=" << *line.control_var;
					if (line.config_name)
						std::cout << "  config name=[" << line.config_name << "]";
				}
				std::cout << " " << (line.greyed ? "greyed" : "ungreyed") << " "
					  << (line.separator ? "separator" : "normal") << std::endl;
			}
		}
		std::cout << "\nFull Windows:-" << std::endl;
		for (const auto &entry : full_windows)
			std::cout << "  window_id=" << entry.first << " name=[" << name_of(entry.first)
				  << "] menu_id=" << entry.second << std::endl;
		std::cout << "\nWindow Regions:-" << std::endl;
		for (const auto &entry : regions)
			std::cout << "  window_id=" << entry.first << " name=[" << name_of(entry.first) << "] region=("
				  << entry.second.x << ", " << entry.second.y << ", " << entry.second.width << ", "
				  << entry.second.height << ")"
				  << " menu_id=" << entry.second.menu_id << std::endl;
		std::cout << "\nWindow Widgets:-" << std::endl;
		for (const auto &entry : widgets)
			std::cout << "  window_id=" << entry.first << " name=[" << name_of(entry.first)
				  << "] widget=" << entry.second.widget_id << " menu_id=" << entry.second.menu_id
				  << std::endl;
	}

	// A window can have many regions and widgets but only one entry in full_windows, which is why
	// that one is a plain map.
	std::multimap<int, Region> regions;
	std::multimap<int, Widget_Entry> widgets;
	int menu_window = -1;
	int opener_window = -1;
	int opener_widget = -1;
	std::vector<Menu *> menus;
	std::map<int, size_t> full_windows;
	bool opened_directly = false;

private:
	static const char *name_of(int window_id)
	{
		const window_record *win = get_window_record(window_id);
		return win ? win->name : "";
	}
};

// Built on first use, after the options are in place.
Container &container()
{
	static Container the_container;
	return the_container;
}

// user_data is null until a menu is first shown and after the shown one is destroyed; there is
// nothing to draw then.
int display_handler(window_record *win)
{
	Menu *menu = static_cast<Menu *>(win->user_data);
	return menu ? menu->draw(win) : 1;
}

// The click's own position is ignored: the line comes from the last drawing, and the handler
// receives the position of the opening.
int click_handler(window_record *win, int mx, int my, uint32_t flags)
{
	(void)mx;
	(void)my;
	(void)flags;
	Menu *menu = static_cast<Menu *>(win->user_data);
	if (!menu) {
		play("alert1");
		return 0;
	}
	int ox = 0, oy = 0;
	window_record *opener = container().opener_position(&ox, &oy);
	return menu->choose(opener, opener ? container().opener_widget : 0, ox, oy);
}

} // namespace ContextMenu

using ContextMenu::container;

size_t cm_create(const char *text, cm_menu_handler handler)
{
	return container().create(text, handler);
}

int cm_add_lines(size_t id, const char *text, cm_menu_handler handler)
{
	ContextMenu::Menu *menu = container().menu(id);
	if (!menu)
		return 0;
	menu->add_lines(text, handler);
	return 1;
}

int cm_replace_lines(size_t id, const char *text, cm_menu_handler handler)
{
	ContextMenu::Menu *menu = container().menu(id);
	if (!menu)
		return 0;
	menu->replace_lines(text, handler);
	return 1;
}

int cm_destroy(size_t id)
{
	return container().destroy(id) ? 1 : 0;
}

int cm_is_valid(size_t id)
{
	return container().menu(id) ? 1 : 0;
}

int cm_set_greyed(size_t id, size_t line, int greyed)
{
	ContextMenu::Menu *menu = container().menu(id);
	return menu && menu->set_greyed(line, greyed != 0) ? 1 : 0;
}

// Both pointers are stored as given, so the variable and the name have to stay valid as long as
// the line exists.
int cm_bind_bool(size_t id, size_t line, int *control_var, const char *config_name)
{
	ContextMenu::Menu *menu = container().menu(id);
	return menu && menu->bind(line, control_var, config_name) ? 1 : 0;
}

// Colours do not affect the size, so unlike cm_set_metrics this needs no resize.
int cm_set_menu_colour(size_t id, int which, float r, float g, float b)
{
	ContextMenu::Menu *menu = container().menu(id);
	if (!menu || which < 0 || which > 3)
		return 0;
	menu->colours[which][0] = r;
	menu->colours[which][1] = g;
	menu->colours[which][2] = b;
	return 1;
}

int cm_set_metrics(size_t id, int border, int text_border, int line_sep, float zoom)
{
	ContextMenu::Menu *menu = container().menu(id);
	if (!menu)
		return 0;
	menu->set_metrics(border, text_border, line_sep, zoom);
	return 1;
}

int cm_set_pre_open_handler(size_t id, cm_pre_open_handler handler)
{
	ContextMenu::Menu *menu = container().menu(id);
	if (!menu)
		return 0;
	menu->pre_open_handler = handler;
	return 1;
}

// The pointer is only stored and handed back; the menu never frees it.
void cm_set_user_data(size_t id, void *data)
{
	ContextMenu::Menu *menu = container().menu(id);
	if (menu)
		menu->user_data = data;
}

void *cm_get_user_data(size_t id)
{
	ContextMenu::Menu *menu = container().menu(id);
	return menu ? menu->user_data : NULL;
}

// Returns 1 even when the window already had a menu and nothing changed; call cm_detach_window
// first to replace it.
int cm_attach_window(size_t id, int window_id)
{
	if (!container().menu(id))
		return 0;
	// A window keeps the first whole-window menu attached to it.
	container().full_windows.insert(std::make_pair(window_id, id));
	return 1;
}

int cm_attach_region(size_t id, int window_id, int x, int y, int width, int height)
{
	if (!container().menu(id))
		return 0;
	container().regions.insert(std::make_pair(window_id, ContextMenu::Region{id, x, y, width, height}));
	return 1;
}

int cm_attach_widget(size_t id, int window_id, int widget_id)
{
	if (!container().menu(id))
		return 0;
	container().widgets.insert(std::make_pair(window_id, ContextMenu::Widget_Entry{id, widget_id}));
	return 1;
}

int cm_detach_window(int window_id)
{
	return container().full_windows.erase(window_id) ? 1 : 0;
}

int cm_detach_regions(int window_id)
{
	return container().regions.erase(window_id) ? 1 : 0;
}

// Removes one attachment, the earliest; further ones for the same widget need further calls.
// Returning at once also avoids advancing the erased iterator.
int cm_detach_widget(int window_id, int widget_id)
{
	auto range = container().widgets.equal_range(window_id);
	for (auto it = range.first; it != range.second; ++it)
		if (it->second.widget_id == widget_id) {
			container().widgets.erase(it);
			return 1;
		}
	return 0;
}

int cm_open_menu(size_t id, int window_id, int widget_id)
{
	return container().open(id, window_id, widget_id);
}

int cm_shown_menu()
{
	return container().shown_menu();
}

// Says whether a click asks for a menu: the right button with no modifier key held. It also clears
// the just-opened mark, so only a menu opened after this call survives the next unforced
// cm_check_close.
int cm_click_opens_menu(uint32_t flags)
{
	container().opened_directly = false;
	return (flags & QV_MOUSE_RIGHT) && !(flags & KEY_MOD_MASK) ? 1 : 0;
}

int cm_open_for_click(int window_id)
{
	return container().open_for_click(window_id);
}

void cm_check_close(int force)
{
	container().check_close(force != 0);
}

void cm_dump_info()
{
	container().dump();
}

// Builds the container if needed, and gives a negative id when its window could not be created.
int cm_window_id()
{
	return container().menu_window;
}
