// A player's earned achievements, shown as pages of small images in a
// window per player. The definitions, image textures, texts and layout
// settings come from "languages/<lang>/achievements.xml" (English when the
// language has none), read once by the single AchievementsSystem. A caller
// hands a request over in three steps: where to open the window
// (achievements_requested), which achievements are earned
// (achievements_data, a bit field) and whose they are (achievements_receive,
// which opens the window). Nothing in the client makes those calls yet.
// Main thread only: the instance remembers the thread that first asked for
// it and reports calls from any other on standard error.
#ifndef QV_CHARACTER_ACHIEVEMENTS_H
#define QV_CHARACTER_ACHIEVEMENTS_H

#include <cstdint>
#include <list>
#include <string>
#include <vector>

const int ACHIEVEMENT_ID_LIMIT = 1024;

// One definition.
class Achievement
{
public:
	Achievement(int id, int image_id, const std::string &title, const std::string &text);
	// Wraps the text into lines for a tooltip of the given width, once.
	void prepare(int width, int border);
	int get_id() const { return id; }
	int get_image_id() const { return image_id; }
	const std::string &get_title() const { return title; }
	const std::string &get_text() const { return text; }
	const std::vector<std::string> &get_lines() const { return lines; }
	bool is_prepared() const { return prepared; }
	// "ID=<id> IMG=<image> Title=[<title>] Text=[<text>]".
	std::string describe() const;

private:
	std::string text;
	std::string title;
	int id;
	int image_id;
	bool prepared;
	std::vector<std::string> lines;
};

class AchievementsSystem;

// One player's window: the earned ids, the page shown and the pointer
// state recorded between two frames.
class AchievementsWindow
{
public:
	AchievementsWindow(AchievementsSystem &owner, const std::vector<int> &ids, const std::string &name);
	// Destroys the main and tooltip windows.
	~AchievementsWindow();
	AchievementsWindow(const AchievementsWindow &) = delete;
	AchievementsWindow &operator=(const AchievementsWindow &) = delete;

	// Shows the main window, creating it at (x, y) the first time.
	void open(int x, int y);
	// Draws the page, reacts to the recorded pointer and clicks (handler).
	int display();
	void show_tooltip();
	void hide();
	bool is_shown() const;

	AchievementsSystem &get_owner() const { return owner; }
	const std::vector<int> &get_ids() const { return ids; }
	const std::string &get_name() const { return name; }
	int get_main_window() const { return main_window; }
	int get_tooltip_window() const { return tooltip_window; }
	int get_rows() const { return rows; }
	int get_rows_shown() const { return rows_shown; }
	int get_first_shown() const { return first_shown; }
	int get_hovered() const { return hovered; }
	bool has_more_pages() const { return more_pages; }

	// Set by the window handlers.
	int pointer_x, pointer_y;
	bool clicked;
	bool ctrl_clicked;

	friend int display_achievement_tooltip_of(AchievementsWindow *record, int width, int height);

private:
	AchievementsSystem &owner;
	std::vector<int> ids;
	std::string name;
	int main_window;
	int tooltip_window;
	int rows;
	int rows_shown;
	int first_shown;
	int hovered;
	bool more_pages;

	void draw_images();
	void update_hover();
	void draw_controls(int width, int height);
};

class AchievementsSystem
{
public:
	// The instance, reading the file for the current language on the first
	// call.
	static AchievementsSystem &get_instance();
	// Reads the given file, else the fallback (tests and tools make their
	// own instances this way; get_instance uses the language files).
	AchievementsSystem(const std::string &path, const std::string &fallback_path);
	~AchievementsSystem();
	AchievementsSystem(const AchievementsSystem &) = delete;
	AchievementsSystem &operator=(const AchievementsSystem &) = delete;

	void set_request_position(int x, int y);
	void set_bits(const uint32_t *words, int count);
	// Opens the window of the pending bits for the player name.
	void new_data(const char *name, int len);
	void hide_all();
	// Prints the settings on standard output, three lines.
	void dump() const;

	// The definition of an id, or null.
	const Achievement *get_achievement(int id) const;
	Achievement *find_achievement(int id);
	size_t achievement_slots() const { return achievements.size(); }
	const std::list<AchievementsWindow *> &get_windows() const { return windows; }
	const std::vector<uint32_t> &get_bits() const { return bits; }
	const std::vector<int> &get_textures() const { return textures; }
	// The image cell of an image id: its texture index and the texture
	// coordinates of its top left corner; false when size is unusable.
	bool image_cell(int image_id, int *texture, float *u, float *v) const;
	// The tooltip's width.
	int tooltip_width() const;
	int note_tooltip_lines(int count);

	int size, display, per_row, min_rows, max_rows, border;
	std::string prev, next, close;
	std::string too_many, xml_fail, texture_fail;
	std::string close_help, no_next_help, no_prev_help, next_help, prev_help;
	int longest_title;
	int most_tooltip_lines;
	int window_limit;
	int request_x, request_y;

private:
	std::vector<Achievement *> achievements;
	std::list<AchievementsWindow *> windows;
	std::vector<uint32_t> bits;
	std::vector<int> textures;
	uint32_t creator_thread;

	friend AchievementsSystem &checked_instance(const char *caller);
	void read_file(const std::string &path, const std::string &fallback_path);
	void read_achievement(void *node);
	void read_settings(void *node, const char *element);
	void read_texture(void *node);
	void destroy_window(AchievementsWindow *window);
};

// Entry points, main thread.
void achievements_requested(int x, int y, int ctrl);
void achievements_data(const uint32_t *words, int count);
void achievements_receive(const char *name, int len);

// Window handlers (the main window's user data is its record).
int click_achievements_window(struct window_record *win, int mx, int my, uint32_t flags);
int mouseover_achievements_window(struct window_record *win, int mx, int my);
int keypress_achievements_window(struct window_record *win, int mx, int my, uint32_t key, uint32_t unicode);
int display_achievement_tooltip(struct window_record *win);

#endif
