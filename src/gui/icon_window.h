// The icon bar: the row of square buttons at the bottom-left corner of the
// screen (action modes, sit and stand, the buttons that open the game's
// windows), one window "Icons" drawn behind the others. Which icons it holds
// comes from "new_character_icon_window.xml" (character creation) or
// "main_icon_window.xml" (in game), read through the file system; when the
// file is missing or gives no icon, a built-in set is used.
//
// Each icon is an object of the IconWindow classes; its images are cells of
// the icon texture (8 x 8 cells of 32 pixels). An icon may carry a context
// menu whose lines queue commands. The set is freed and built again when the
// mode changes or "reload_icons" asks for it at the next drawing of the bar;
// never while one of its icons' own operations (or the bar's drawing) runs.
//
// The one container is a static object, empty until setup_icon_bar. Main
// thread only; icon_action_running is a re-entrance guard, not a lock.
#ifndef QV_GUI_ICON_WINDOW_H
#define QV_GUI_ICON_WINDOW_H

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <libxml/tree.h>

#include "books/user_menus.h"

enum icon_window_mode { NEW_CHARACTER_ICONS = 1, MAIN_ICONS = 2 };

namespace IconWindow
{

// Cell size of the bar in pixels; a file's "display_size" outside 1 .. the
// largest takes the default.
const int DEFAULT_ICON_SIZE = 32;
const int LARGEST_ICON_SIZE = 256;

// The texture coordinates of an image id: u, v of its cell's corner; id -1
// gives -0.125, -0.125, which is not drawn.
std::pair<float, float> image_uv(int image_id);

class Virtual_Icon
{
public:
	virtual const char *get_help_text() const = 0;
	virtual void start_flashing(int seconds) = 0;
	virtual void set_highlighted(bool highlighted) = 0;
	// Once per frame before drawing.
	virtual void refresh_state() = 0;
	virtual std::pair<float, float> uv_coords() = 0;
	virtual void on_click() = 0;
	virtual void on_right_click() = 0;
	virtual int on_menu_option(int option) = 0;
	virtual ~Virtual_Icon() {}
};

class Basic_Icon : public Virtual_Icon
{
public:
	Basic_Icon(int image_id, int alt_image_id, const char *help, const std::vector<Command_Line> *lines = NULL);
	~Basic_Icon() override;
	const char *get_help_text() const override { return help_text.c_str(); }
	void start_flashing(int seconds) override { flashes_left = seconds * 4; }
	void set_highlighted(bool highlighted) override { is_highlighted = highlighted; }
	void refresh_state() override;
	std::pair<float, float> uv_coords() override;
	void on_click() override;
	void on_right_click() override;
	int on_menu_option(int option) override;
	int get_menu_id() const { return menu_id; }
	const Command_Queue *get_queue() const { return icon_queue; }

protected:
	bool is_highlighted = false;
	float u[2], v[2]; // the image, then the lit image
	std::string help_text;
	int flashes_left = 0;
	uint32_t last_flash_change = 0;
	std::vector<Command_Line> menu_lines;
	Command_Queue *icon_queue = NULL;
	int menu_id = -1;

	Basic_Icon(const Basic_Icon &) = delete;
	Basic_Icon &operator=(const Basic_Icon &) = delete;
};

// A blank cell.
class Espace_Icon : public Basic_Icon
{
public:
	Espace_Icon() : Basic_Icon(-1, -1, "") {}
};

// Opens or closes a window; lit while it is shown.
class Window_Icon : public Basic_Icon
{
public:
	Window_Icon(int image_id, int alt_image_id, const char *help, const char *window_name,
		    const std::vector<Command_Line> *lines = NULL);
	void refresh_state() override;
	void on_click() override;

private:
	int *window_id_var;
};

// Queues its command text, as a menu line's commands.
class Command_Icon : public Basic_Icon
{
public:
	Command_Icon(int image_id, int alt_image_id, const char *help, const char *command,
		     const std::vector<Command_Line> *lines = NULL);
	void on_click() override;

private:
	std::string command_text;
};

// Presses the key bound to a key-binding name in the game window.
class Keypress_Icon : public Basic_Icon
{
public:
	Keypress_Icon(int image_id, int alt_image_id, const char *help, const char *key,
		      const std::vector<Command_Line> *lines = NULL);
	void on_click() override;

private:
	std::string key_name;
};

// Selects an action mode ("walk", "look", "use", "use_witem", "trade",
// "attack"; anything else walks); lit while it is the current one.
class Actionmode_Icon : public Basic_Icon
{
public:
	Actionmode_Icon(int image_id, int alt_image_id, const char *help, const char *mode_name,
			const std::vector<Command_Line> *lines = NULL);
	void refresh_state() override;
	void on_click() override;

private:
	int mode;
};

// Several icons in one cell; the control variable picks the one shown
// ("you_sit"; any other name: always the first).
class Multi_Icon : public Virtual_Icon
{
public:
	Multi_Icon(const char *control_name, std::vector<Virtual_Icon *> icons);
	~Multi_Icon() override;
	const char *get_help_text() const override { return shown()->get_help_text(); }
	void start_flashing(int seconds) override { shown()->start_flashing(seconds); }
	void set_highlighted(bool highlighted) override { shown()->set_highlighted(highlighted); }
	void refresh_state() override { shown()->refresh_state(); }
	std::pair<float, float> uv_coords() override { return shown()->uv_coords(); }
	void on_click() override { shown()->on_click(); }
	void on_right_click() override { shown()->on_right_click(); }
	int on_menu_option(int option) override { return shown()->on_menu_option(option); }

private:
	Virtual_Icon *shown() const;
	int *control_var;
	std::vector<Virtual_Icon *> the_icons;

	Multi_Icon(const Multi_Icon &) = delete;
	Multi_Icon &operator=(const Multi_Icon &) = delete;
};

class Container
{
public:
	// At program exit: the icons are freed, their menus go with the program.
	~Container();
	void free_icons();
	bool read_xml(icon_window_mode mode);
	void default_icons(icon_window_mode mode);
	Virtual_Icon *icon_xml_factory(const xmlNode *element);
	bool empty() const { return icons.empty(); }
	size_t size() const { return icons.size(); }
	Virtual_Icon *icon(size_t index) const { return index < icons.size() ? icons[index] : NULL; }
	void flash(const char *text, int seconds);

	std::vector<Virtual_Icon *> icons; // in bar order
	int mouse_over_icon = -1;
	int display_size = DEFAULT_ICON_SIZE;
};

} // namespace IconWindow

// Whole run: the one set of icons, the window "Icons" (-1 until the first
// setup), the mode of the current set (0 before), and the re-entrance guard.
extern IconWindow::Container icon_container;
extern int icons_win;
extern int icon_bar_mode;
extern bool icon_action_running;

// Builds the set for the mode (kept when it is already that mode's) and
// places the bar window at the bottom-left corner.
void setup_icon_bar(icon_window_mode mode);
// Number of icons x the cell size.
int get_icon_bar_width();
// The first icon whose help text is exactly the text flashes for that long.
void flash_icon_by_text(const char *text, int seconds);
// Console command "reload_icons": the next drawing of the bar rebuilds it.
int request_icon_bar_rebuild(char *text, int len);

#endif
