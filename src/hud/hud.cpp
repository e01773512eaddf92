#include "hud/hud.h"

#include <cstring>

#include <GL/gl.h>

#include "chat/buddy.h"
#include "chat/console.h"
#include "character/quest_log.h"
#include "character/spells.h"
#include "config/options_window.h"
#include "config/qvconfig.h"
#include "gui/qvwindows.h"
#include "gui/tabs.h"
#include "hud/minimap.h"
#include "items/items.h"
#include "items/manufacture.h"
#include "render/font.h"
#include "render/gl_init.h"
#include "render/textures.h"

namespace
{

const int game_hud_width = 64;
const int new_character_hud_width = 270;
const char hud_texture_file[] = "textures/gamebuttons2.dds";
// Tooltip metrics.
const int tooltip_char_width = 8;
const int tooltip_line_height = 15;
const int tooltip_margin = 2;

// Characters of the longest line and the number of lines of a text.
void measure_lines(const char *text, int *longest, int *lines)
{
	*longest = 0;
	*lines = 1;
	int current = 0;
	for (const char *p = text; *p; p++) {
		if (*p == '\n') {
			++*lines;
			current = 0;
			continue;
		}
		if (++current > *longest)
			*longest = current;
	}
}

} // namespace

// Whole run.
int hud_texture = -1;
int hud_width = game_hud_width;
int icons_texture = -1;
int hud_bottom_height = 49;
int affichage_barres = 1;
// Options.
int view_analog_clock = 1;
int view_digital_clock = 1;
int show_game_seconds = 0;
int view_knowledge_bar = 1;
int show_stats_in_hud = 0;
int show_statbars_in_hud = 0;
int show_attr_boosted = 0;
int show_coord_2 = 0;
int rot_boussole = 0;
int always_enlarge_text = 1;

void setup_hud_for_mode(int mode)
{
	if (mode == HUD_MODE_NEW_CHARACTER) {
		hud_width = new_character_hud_width;
		set_projection_matrix();
		return;
	}
	// A switched-off HUD stays off.
	if (hud_width > 0)
		hud_width = game_hud_width;
	set_projection_matrix();
}

// The food bar and the HUD windows arrive with the HUD.
void set_food_level_max(int) {}
void hide_hud_windows() {}
void show_hud_windows() {}

void load_hud_texture()
{
	hud_texture = load_texture_cached(hud_texture_file, TEXTURE_INTERFACE);
}

void load_icons_texture()
{
	icons_texture = load_texture_cached("textures/gamebuttons.dds", TEXTURE_INTERFACE);
}

void draw_tooltip(const char *text, int x, int y)
{
	if (!text || !*text)
		return;
	int longest = 0;
	int lines = 0;
	measure_lines(text, &longest, &lines);
	int width = longest * tooltip_char_width + 2 * tooltip_margin;
	int height = lines * tooltip_line_height + 2 * tooltip_margin;

	// Where the current matrix puts (x, y) on the screen, kept inside.
	GLfloat matrix[16];
	glGetFloatv(GL_MODELVIEW_MATRIX, matrix);
	int screen_x = x + static_cast<int>(matrix[12]);
	int screen_y = y + static_cast<int>(matrix[13]);
	if (screen_x + width > window_width)
		x -= screen_x + width - window_width;
	if (screen_x < 0)
		x -= screen_x;
	if (screen_y + height > window_height)
		y -= screen_y + height - window_height;
	if (screen_y < 0)
		y -= screen_y;

	glDisable(GL_TEXTURE_2D);
	glColor3f(0.0f, 0.0f, 0.0f);
	glBegin(GL_QUADS);
	glVertex2i(x, y);
	glVertex2i(x + width, y);
	glVertex2i(x + width, y + height);
	glVertex2i(x, y + height);
	glEnd();
	glColor3f(0.77f, 0.57f, 0.39f);
	glBegin(GL_LINE_LOOP);
	glVertex2i(x, y);
	glVertex2i(x + width, y);
	glVertex2i(x + width, y + height);
	glVertex2i(x, y + height);
	glEnd();
	glEnable(GL_TEXTURE_2D);
	glColor3f(1.0f, 1.0f, 1.0f);
	draw_string_small(x + tooltip_margin, y + tooltip_margin, reinterpret_cast<const unsigned char *>(text),
			  lines);
}

void destroy_hud_windows()
{
}

void set_last_heal(int) {}
void set_last_damage(int) {}

namespace
{

struct hud_window_name {
	const char *name;
	int *window_id;
};

// The windows the HUD opens by name; the others come with their owners.
const hud_window_name hud_windows[] = {
	{"invent", &items_win},
	{"spell", &sigil_win},
	{"manu", &manufacture_win},
	{"quest", &questlog_win},
	{"info", &tab_info.window_id},
	{"buddy", &buddy_win},
	{"stats", &tab_stats.window_id},
	{"console", &console_root_win},
	{"help", &tab_help.window_id},
	{"opts", &qvconfig_win},
	{"minimap", &minimap_win},
};

} // namespace

int *find_hud_window_by_name(const char *name)
{
	if (!name)
		return NULL;
	for (const hud_window_name &entry : hud_windows)
		if (strcmp(entry.name, name) == 0)
			return entry.window_id;
	return NULL;
}

void open_or_toggle_window(int *window_id, int flag)
{
	(void)flag;
	if (!window_id)
		return;
	if (window_id == &tab_stats.window_id || window_id == &tab_help.window_id ||
	    window_id == &tab_info.window_id) {
		if (*window_id >= 0 && get_show_window(*window_id)) {
			hide_window(*window_id);
			return;
		}
		if (window_id == &tab_stats.window_id)
			display_tab_stats();
		else if (window_id == &tab_help.window_id)
			display_tab_help();
		else
			display_tab_info();
		return;
	}
	if (window_id == &buddy_win) {
		show_buddy_window();
		return;
	}
	if (*window_id < 0)
		return; // made by its owner, which is not here yet
	if (get_show_window(*window_id)) {
		hide_window(*window_id);
	} else {
		show_window(*window_id);
		select_window(*window_id);
	}
}
