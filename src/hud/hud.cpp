/*
 * Lays out and draws the HUD frame around the 3D view, and gives other code its tooltips, its
 * window toggling and the question before quitting. setup_hud_for_mode has to run before the bars
 * are drawn, since it computes their texture scales and creates the bar windows. Windows are
 * shared as pointers to their ids, where a negative id means not created; the toggling code
 * recognises a window by the address of its id, not by the id. Console and map are special there,
 * as they take the place of the game window.
 */
#include "hud/hud.h"

#include <cstring>

#include <GL/gl.h>
#include <SDL/SDL.h>

#include "books/user_menus.h"
#include "chat/buddy.h"
#include "chat/console.h"
#include "client/main.h"
#include "client/new_character.h"
#include "hud/hud_timer.h"
#include "character/quest_log.h"
#include "character/spells.h"
#include "config/options_window.h"
#include "config/qvconfig.h"
#include "gui/qvwindows.h"
#include "gui/tabs.h"
#include "hud/minimap.h"
#include "hud/gamewin.h"
#include "hud/interface.h"
#include "hud/mapwin.h"
#include "hud/misc_window.h"
#include "hud/quickbar.h"
#include "hud/stats_bar.h"
#include "gui/icon_window.h"
#include "gui/widgets.h"
#include "items/trade.h"
#include "text/translate.h"
#include "world/map.h"
#include "world/scene.h"
#include "sound/sound.h"
#include "items/items.h"
#include "items/storage.h"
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
	// An empty text gives 0 characters and 1 line; "ab\nabcd" gives 4 and 2. A newline at the end
	// counts as one more line.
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
// Also the HUD's on/off state: 0 means switched off.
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

// Both scales stay 0 until setup_hud_for_mode computes them from the window size.
float hud_v_scale = 0.0f;
float hud_u_scale = 0.0f;
int hud_mode = HUD_MODE_GAME;

void set_projection_matrix()
{
	build_projection_matrix({hud_width, hud_bottom_height, first_person, zoom_level, camera_distance});
}

void setup_hud_for_mode(int mode)
{
	// One texture repeat per 256 pixels: a window 768 high gives 3.0, and one 1024 wide gives 3.75
	// once the 64 pixels of the column are taken off.
	hud_v_scale = window_height * (1.0f / 256.0f);
	hud_u_scale = (window_width - game_hud_width) * (1.0f / 256.0f);
	// Resolved before the comparisons below, so a repeated setup takes the branch of the mode
	// already in force.
	if (mode == HUD_MODE_KEEP)
		mode = hud_mode;
	if (mode == HUD_MODE_NEW_CHARACTER) {
		// This mode sets its width even when the HUD was switched off, and returns before the
		// windows of the game are made.
		hud_width = new_character_hud_width;
		set_projection_matrix();
		setup_icon_bar(NEW_CHARACTER_ICONS);
		hud_mode = HUD_MODE_NEW_CHARACTER;
		return;
	}
	if (mode == HUD_MODE_GAME)
		init_misc_window(1);
	// A switched-off HUD stays off.
	if (hud_width > 0)
		hud_width = game_hud_width;
	set_projection_matrix();
	setup_icon_bar(MAIN_ICONS);
	init_stats_bar();
	init_quickbar_window();
	init_quickspell_window();
	// Opened only while it was never created, so a later setup does not bring back a minimap the
	// player has hidden.
	if (minimap_win < 0 && minimap_lancement)
		open_minimap_window();
	hud_mode = mode;
	user_menus_ready = 1;
	if (enable_user_menus)
		show_user_menus_if_enabled();
}

namespace
{

// The HUD windows, shown and hidden together, in this order.
int *const hud_windows_in_order[] = {&icons_win, &stats_bar_win, &misc_win, &quickbar_win, &quickspell_win};

} // namespace

void set_food_level_max(int flag)
{
	stats_bar_set_food_max(flag);
}

void hide_hud_windows()
{
	// The ids are read through their pointers at each call, so windows created later are included
	// and missing ones are skipped.
	for (int *id : hud_windows_in_order)
		if (*id >= 0)
			hide_window(*id);
}

void show_hud_windows()
{
	for (int *id : hud_windows_in_order)
		if (*id >= 0)
			show_window(*id);
}

void draw_hud_bars()
{
	if (hud_texture >= 0)
		bind_texture(hud_texture);
	glBegin(GL_QUADS);
	if (hud_bottom_height)
		emit_textured_quad_rotated(0.5625f, hud_u_scale, 0.74609375f, 0.0f, 0, window_height, window_width,
					   window_height - hud_bottom_height);
	// The column belongs to the game mode; the wider HUD of character creation is left without it.
	if (hud_width && hud_mode == HUD_MODE_GAME) {
		emit_textured_quad(0.75f, 0.0f, 1.0f, hud_v_scale, window_width - game_hud_width, 0, window_width,
				   window_height);
		// This square covers the first 64 pixels of the column, so it is drawn after it.
		emit_textured_quad(0.25f, 0.5f, 0.49609375f, 0.74609375f, window_width - game_hud_width, 0,
				   window_width, game_hud_width);
	}
	glEnd();
}

void draw_hud_bars_white()
{
	// The current colour tints the texture, so one left over from earlier drawing would discolour
	// the bars.
	glColor3f(1.0f, 1.0f, 1.0f);
	draw_hud_bars();
}

void toggle_window_tab(tabbed_window *win, int tab)
{
	if (!win)
		return;
	if (win->window_id < 0 || !get_show_window(win->window_id)) {
		// Opening comes before selecting, because it may create the window and store its id; the
		// id is therefore tested again before the tab is chosen.
		open_or_toggle_window(&win->window_id, 0);
		if (win->window_id >= 0)
			tab_group_select(win->window_id, win->group_id, tab);
		return;
	}
	// Asking for the tab already in front closes the window; another tab only switches. With tab 3
	// open, asking for 0 shows tab 0, and asking again hides the window.
	if (tab_group_get_selected(win->window_id, win->group_id) == tab)
		hide_window(win->window_id);
	else
		tab_group_select(win->window_id, win->group_id, tab);
}

void load_hud_texture()
{
	hud_texture = load_texture_cached(hud_texture_file, TEXTURE_INTERFACE);
}

void load_icons_texture()
{
	icons_texture = load_texture_cached("textures/gamebuttons.dds", TEXTURE_INTERFACE);
}

int tooltip_width(const char *text)
{
	int longest = 0, lines = 0;
	// A null text is measured as an empty one and gives just the margins, 4 pixels; "abc" gives
	// 28.
	measure_lines(text ? text : "", &longest, &lines);
	return longest * tooltip_char_width + 2 * tooltip_margin;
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
	// Elements 12 and 13 of the column-major matrix are its translation, which is enough as long
	// as the matrix neither scales nor rotates. With x 700, a translation of 300, a width of 100
	// and a window 1024 wide, the box would end 76 pixels outside, so x becomes 624.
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
	// The box was drawn without texture. The text needs it back, and white keeps the border's
	// brown from tinting the letters.
	glEnable(GL_TEXTURE_2D);
	glColor3f(1.0f, 1.0f, 1.0f);
	draw_string_small(x + tooltip_margin, y + tooltip_margin, reinterpret_cast<const unsigned char *>(text),
			  lines);
}

void draw_coloured_tooltip(const char *text, int x, int y, float r, float g, float b)
{
	if (!text || !*text)
		return;
	// Meant for a single line: every byte counts as a character. Here x is compared with the
	// window directly, without the matrix, and the box stays 80 pixels clear of the right edge.
	// Ten characters in a window 1024 wide make a width of 81, so x is at most 863.
	const int width = static_cast<int>(strlen(text)) * tooltip_char_width + 1;
	if (x + width > window_width - 80)
		x = window_width - 80 - width;
	glDisable(GL_TEXTURE_2D);
	glEnable(GL_BLEND);
	glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
	glColor4f(0.0f, 0.0f, 0.0f, 0.5f);
	glBegin(GL_QUADS);
	glVertex2i(x - 1, y);
	glVertex2i(x + width, y);
	glVertex2i(x + width, y + tooltip_line_height);
	glVertex2i(x - 1, y + tooltip_line_height);
	glEnd();
	glDisable(GL_BLEND);
	glEnable(GL_TEXTURE_2D);
	glColor3f(r, g, b);
	draw_string_small(x, y, reinterpret_cast<const unsigned char *>(text), 1);
}

void destroy_hud_windows()
{
	free_hud_timer();
	// Setting the ids back to -1 makes the other functions treat these windows as not created
	// instead of using dead ids.
	for (int *id : {&quickbar_win, &quickspell_win}) {
		if (*id >= 0)
			destroy_window(*id);
		*id = -1;
	}
}

int quit_window_id = -1;

namespace
{

int quit_yes_clicked(widget_record *, int, int, uint32_t)
{
	// Only raises the flag the quit keys raise too; nothing is shut down here.
	quit_requested = 1;
	return 1;
}

int quit_no_clicked(widget_record *, int, int, uint32_t)
{
	hide_window(quit_window_id);
	return 1;
}

int quit_window_display(window_record *)
{
	// The escapes are ISO-8859-1 bytes. A hex escape runs on over every following hex digit, so it
	// can stand directly before t or r, but not before a letter from a to f.
	draw_string_small(60, 10, reinterpret_cast<const unsigned char *>("\xcates-vous s\xfbr ?"), 2);
	return 1;
}

} // namespace

void open_quit_confirm_window()
{
	// The window is made once; later calls show it again and bring it to the player's attention.
	if (quit_window_id >= 0) {
		show_window(quit_window_id);
		select_window(quit_window_id);
		return;
	}
	quit_window_id = create_window("Quitter le jeu", -1, 0, 200, 200, 230, 120, 0x6637);
	if (quit_window_id < 0)
		return;
	set_window_handler(quit_window_id, QVW_ON_DISPLAY, quit_window_display);
	uint32_t yes = button_add_full(quit_window_id, 1, nullptr, 10, 40, 200, 20, 0, 0.8f, 0.77f, 0.57f, 0.39f,
				       "Oui, je veux quitter");
	widget_set_click_handler(quit_window_id, yes, quit_yes_clicked);
	uint32_t no = button_add_full(quit_window_id, 2, nullptr, 10, 90, 200, 20, 0, 0.8f, 0.77f, 0.57f, 0.39f,
				      "Non, je veux rester");
	widget_set_click_handler(quit_window_id, no, quit_no_clicked);
}

void window_set_flags(int window_id, uint32_t flags)
{
	window_record *win = get_window_record(window_id);
	if (!win)
		return;
	win->window_flags = flags;
	bool behind = (flags & QVW_BEHIND) != 0;
	// The sign of z_order separates the windows kept behind (negative) from the others. Only the
	// sign changes: 5 becomes -5 when QVW_BEHIND is set, and 0 stays 0.
	if ((win->z_order > 0 && behind) || (win->z_order < 0 && !behind))
		win->z_order = -win->z_order;
}

uint32_t window_get_flags(int window_id)
{
	window_record *win = get_window_record(window_id);
	return win ? win->window_flags : 0;
}

int ctrl_or_alt_held()
{
	if (always_enlarge_text)
		return 1;
	// 0x3c0 joins SDL's left and right ctrl and alt bits. The result is nonzero when one is held,
	// not necessarily 1.
	return SDL_GetModState() & 0x3c0;
}

void set_last_heal(int amount)
{
	stats_bar_note_heal(amount);
}

void set_last_damage(int amount)
{
	stats_bar_note_damage(amount);
}

namespace
{

struct hud_window_name {
	const char *name;
	// The address is stored instead of the id, because open_or_toggle_window needs it to recognise
	// the window.
	int *window_id;
};

// The windows the HUD opens by name; the others come with their owners.
const hud_window_name hud_windows[] = {
	{"invent", &items_win},
	{"spell", &current_spell_win},
	{"manu", &manufacture_win},
	{"quest", &questlog_win},
	{"map", &map_root_win},
	{"info", &tab_info.window_id},
	{"buddy", &buddy_win},
	{"stats", &tab_stats.window_id},
	{"console", &console_root_win},
	{"help", &tab_help.window_id},
	{"opts", &qvconfig_win},
	{"minimap", &minimap_win},
	{"name_pass", &newchar_name_pass_win},
	{"music", &music_win},
	{"customize", &newchar_design_win},
};

} // namespace

int *find_hud_window_by_name(const char *name)
{
	if (!name)
		return NULL;
	// Names must match exactly, including case. An unknown name gives NULL, which
	// open_or_toggle_window ignores.
	for (const hud_window_name &entry : hud_windows)
		if (strcmp(entry.name, name) == 0)
			return entry.window_id;
	return NULL;
}

namespace
{

// The console or the map replaces the game window, and back.
void toggle_root_view(int view_id)
{
	if (view_id < 0)
		return;
	// A visible view goes back to the game. With locked_to_console set this branch is skipped and
	// the map is refused below, so the console cannot be left this way.
	if (get_show_window(view_id) && !locked_to_console) {
		sync_hud_bottom_bar();
		hide_window(view_id);
		show_window(game_window_id);
		if (quickbar_win >= 0 && !get_show_window(quickbar_win))
			show_window(quickbar_win);
		if (quickspell_win >= 0 && !get_show_window(quickspell_win))
			show_window(quickspell_win);
		return;
	}
	// Tested before anything is hidden, so a map that cannot open leaves the present screen in
	// place.
	if (view_id == map_root_win && (locked_to_console || !load_map_window_textures()))
		return;
	if (game_window_id >= 0 && get_show_window(game_window_id))
		hide_window(game_window_id);
	// Going straight from the map to the console, or back, also has to hide the other one, since
	// the game window is not shown in between.
	int other = view_id == map_root_win ? console_root_win : map_root_win;
	if (other >= 0 && get_show_window(other)) {
		sync_hud_bottom_bar();
		hide_window(other);
	}
	show_window(view_id);
}

} // namespace

namespace
{

// A window not made yet is made (and shown) by its owner's creator; the
// owners that are not here yet leave it closed.
void open_by_owner(int *window_id)
{
	// The address tells which creator to call. A window not named in this chain, such as
	// newchar_name_pass_win, stays closed.
	if (window_id == &items_win)
		display_inventory_window();
	else if (window_id == &qvconfig_win)
		display_qvconfig_win();
	else if (window_id == &music_win)
		create_music_window();
	else if (window_id == &storage_win)
		display_storage_window();
	else if (window_id == &trade_win)
		display_trade_window();
	else if (window_id == &manufacture_win)
		display_manufacture_window();
	else if (window_id == &current_spell_win)
		open_spell_windows();
}

} // namespace

void open_or_toggle_window(int *window_id, int flag)
{
	(void)flag;
	if (!window_id)
		return;
	// The special cases come first, because several of them must also work with a negative id; the
	// general rule at the end serves the remaining windows.
	if (window_id == &console_root_win || window_id == &map_root_win) {
		toggle_root_view(*window_id);
		return;
	}
	// While a trade is on screen the spell and manufacture windows are refused, even for closing,
	// and a chat line says so.
	if ((window_id == &current_spell_win || window_id == &manufacture_win) && trade_win >= 0 && get_show_window(trade_win)) {
		append_chat_text_colored(7, 3, misc_trade_str, -1);
		return;
	}
	// Only the creation is special; an existing minimap is toggled by the general rule below.
	if (window_id == &minimap_win && *window_id < 0) {
		open_minimap_window();
		return;
	}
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
	// The quest log is a tab of the statistics window, unless it was
	// opened in a window of its own.
	if (window_id == &questlog_win && !quest_log_window_standalone()) {
		// This leads back into this function with the id of the statistics window, which an
		// earlier branch handles, so the calls do not loop.
		toggle_window_tab(&tab_stats, STATS_TAB_QUEST_LOG);
		return;
	}
	if (*window_id < 0) {
		open_by_owner(window_id);
		return;
	}
	if (get_show_window(*window_id)) {
		// A hidden manufacture window comes back through its own display function instead of a
		// plain show.
		hide_window(*window_id);
	} else if (window_id == &manufacture_win) {
		display_manufacture_window();
	} else {
		show_window(*window_id);
		select_window(*window_id);
	}
}
