/*
 * Draws the map root window and turns its mouse and key input into walks, marks and the choice of
 * another map. The display handler reloads stale pictures, leaves the HUD's 2D mode and draws on a
 * canvas of its own; the mouse code goes the other way, from window pixels to continent units or
 * walk cells. map_continent_view tells which picture is large, and other_map_name whether the
 * marks, size and file name in force belong to another map. load_mapinfo_list has to fill the
 * continent table before load_map_window_textures can succeed, and cur_map is an index into that
 * table.
 */
#include "hud/mapwin.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include <GL/gl.h>
#include <SDL/SDL.h>

#include "actors/actors.h"
#include "base/asc.h"
#include "base/qvloggingwrapper.h"
#include "books/books.h"
#include "chat/chat_history.h"
#include "chat/chat_window.h"
#include "chat/console.h"
#include "chat/input_field.h"
#include "client/events.h"
#include "client/main.h"
#include "client/new_character.h"
#include "config/keys.h"
#include "text/translate.h"
#include "effects/special_effects.h"
#include "gui/cursors.h"
#include "gui/qvwindows.h"
#include "hud/gamewin.h"
#include "hud/hud.h"
#include "hud/interface.h"
#include "hud/quickbar.h"
#include "io/qvpathwrapper.h"
#include "platform/clock.h"
#include "render/font.h"
#include "render/gl_init.h"
#include "render/image_loading.h"
#include "render/textures.h"
#include "sound/music.h"
#include "world/map.h"
#include "world/map_io.h"
#include "world/mapmarks.h"
#include "world/pathfinder.h"
#include "world/tiles.h"

// Whole run.
int map_textures_stale = 0;
// Options.
int continent_map_boundaries = 1;
float mapmark_text_size = 0.3f;

// Whole run.
continent_map *continent_maps = nullptr;
int continent_map_count = 0;
int map_root_win = -1;
int map_continent_view = 0;
int shown_continent = -1;
int mark_filter_on = 0;
char mark_filter_text[41] = "";
int show_playlist_zones = 0;

namespace
{

// Canvas units, not pixels: the large picture starts at 150/900, a sixth of the width, and covers
// 600/900, two thirds of it. mouse_to_continent and inset_hovered have these fractions written
// into their own sums, so a change here must be made there too.
const int CANVAS_WIDTH = 900;
const int CANVAS_HEIGHT = 600;
const int PICTURE_LEFT = 150;
const int PICTURE_SIZE = 600;
const int INSET_SIZE = 150;
const int MAPINFO_GROWTH = 20;
// Indexed by the continent number that load_mapinfo_list stores, 0 or 1.
const char *const continent_pictures[2] = {"./maps/1_talvemar", "./maps/2_ostrevin"};

// Texture ids, -1 while not loaded; draw_textured_rect skips negative ones.
int map_texture = -1;
int continent_texture = -1;
int paper_texture = -1;
int legend_texture = -1;
// The continent last handled by load_map_window_textures or the toggle; the former loads a
// continent picture only when the new continent differs from it.
int previous_continent = -1;
int map_inset_hover = 0;
// Another map chosen on the continent picture: its picture, file and size.
int other_map_texture = 0;
// A non-empty name is what marks another map as shown; its texture may be 0 at the same time, when
// no picture was found for it.
char other_map_name[128] = "";
int other_map_width = 0, other_map_height = 0;

const float text_r = 0.9f, text_g = 0.8f, text_b = 0.0f;

int usable_width()
{
	return window_width - hud_width;
}
// Worked out at each call, as sync_hud_bottom_bar and load_map_window_textures can change the
// bar's height while the program runs.
int usable_height()
{
	return window_height - hud_bottom_height;
}

// A walk cell of a map width x height tiles on the canvas, y upwards.
void cell_to_canvas(int x, int y, int width, int height, int *cx, int *cy)
{
	*cx = width > 0 ? x * PICTURE_SIZE / (6 * width) + PICTURE_LEFT + 1 : PICTURE_LEFT;
	*cy = height > 0 ? y * PICTURE_SIZE / (-6 * height) + PICTURE_SIZE + 1 : PICTURE_SIZE;
}

// A continent unit (0..512, y upwards) on the canvas.
void continent_to_canvas(int u, int v, int *cx, int *cy)
{
	*cx = PICTURE_LEFT + u * PICTURE_SIZE / 512;
	*cy = PICTURE_SIZE - v * PICTURE_SIZE / 512;
}

// Takes a name without extension and gives -1 when check_image_name finds no file for it.
int load_picture(const char *base)
{
	char found[256];
	if (!check_image_name(base, sizeof(found), found))
		return -1;
	return load_texture_cached(found, TEXTURE_PICTURE);
}

// Sets no colour, so the caller's current colour tints the picture; the dimmed inset depends on
// this. Texturing stays enabled afterwards.
void draw_textured_rect(int texture, int x1, int y1, int x2, int y2)
{
	if (texture < 0)
		return;
	glEnable(GL_TEXTURE_2D);
	bind_texture(texture);
	glBegin(GL_QUADS);
	emit_textured_quad(0.0f, 0.0f, 1.0f, 1.0f, x1, y1, x2, y2);
	glEnd();
}

// Centres on x 75 by counting 9 canvas units per character: "96,120" has 6, so it starts at 75 -
// 27 = 48. From 17 characters on, the start falls left of the canvas.
void draw_text(int y, const char *text)
{
	glEnable(GL_ALPHA_TEST);
	glAlphaFunc(GL_GREATER, 0.1f);
	int x = static_cast<int>(75 - 4.5 * strlen(text));
	draw_string_zoomed(x, y, reinterpret_cast<const unsigned char *>(text), 1, 0.8f);
	glDisable(GL_ALPHA_TEST);
}

// With the filter on, marks without a text are hidden even before anything is typed, while an
// empty filter text lets all the others through.
int mark_matches_filter(const map_mark &mark)
{
	if (!mark_filter_on)
		return 1;
	if (!mark.text[0])
		return 0;
	if (!mark_filter_text[0])
		return 1;
	return get_string_occurance(mark_filter_text, mark.text, static_cast<int>(strlen(mark.text)), 1) >= 0;
}

void draw_marks(int count, int width, int height)
{
	set_font(7);
	for (int i = 0; i < count; i++) {
		const map_mark &mark = map_marks[i];
		if (mark.x < 1 || !mark_matches_filter(mark))
			continue;
		int x, y;
		// On a map 64 tiles wide and high (384 cells each way), cell (192, 192) gives x = 192 *
		// 600 / 384 + 151 = 451 and y = -300 + 601 = 301, about the middle of the picture.
		cell_to_canvas(mark.x, mark.y, width, height, &x, &y);
		// Server marks share one fixed blue and ignore their own colour; the others store 0..255
		// per channel.
		float r = mark.server ? 0.33f : mark.r / 255.0f;
		float g = mark.server ? 0.6f : mark.g / 255.0f;
		float b = mark.server ? 1.0f : mark.b / 255.0f;
		draw_mark_cross(x, y, mapmark_text_size, r, g, b);
		glEnable(GL_TEXTURE_2D);
		draw_string_zoomed_shadowed(x, y, reinterpret_cast<const unsigned char *>(mark.text), 1, mapmark_text_size,
					    r, g, b, 0.0f, 0.0f, 0.0f);
	}
	set_font(0);
}

void draw_cursor_coords(int width, int height)
{
	int x, y;
	// Off the large picture there is no cell, and the label goes together with the numbers.
	if (!map_window_pixel_to_cell(mouse_x, mouse_y, &x, &y, width, height))
		return;
	char text[32];
	safe_snprintf(text, sizeof(text), "%d,%d", x, y);
	glColor3f(text_r, text_g, text_b);
	draw_text(475, text);
	draw_text(455, l_cursor_coords_str);
}

void draw_filter_line()
{
	glColor3f(text_r, text_g, text_b);
	draw_text(525, l_mark_filter_str);
	char text[64];
	if (!mark_filter_on) {
		key_to_text(K_MARKFILTER, text, sizeof(text));
		draw_text(540, text);
	} else if (!mark_filter_text[0]) {
		draw_string_zoomed(70, 540, reinterpret_cast<const unsigned char *>("_"), 1, 0.8f);
	} else {
		size_t length = strlen(mark_filter_text);
		// Shows the end of a long text, where the typing happens: with 20 characters the pointer
		// moves on by 5 and the last 15 are drawn, starting at x 7.
		draw_text(540, length >= 16 ? mark_filter_text + length - 15 : mark_filter_text);
	}
}

void draw_pending_mark(int width, int height)
{
	int x, y;
	cell_to_canvas(pending_mark_x, pending_mark_y, width, height, &x, &y);
	draw_mark_cross(x, y, mapmark_text_size, text_r, text_g, text_b);
	// The text of a pending mark still lives in the input line; it becomes a mark only when Return
	// reaches map_window_key_handler.
	if (input_line.text && input_line.len) {
		set_font(7);
		glEnable(GL_TEXTURE_2D);
		draw_string_zoomed_shadowed(x, y, reinterpret_cast<const unsigned char *>(input_line.text), 1,
					    mapmark_text_size, text_r, text_g, text_b, 0.0f, 0.0f, 0.0f);
		set_font(0);
	}
}

// The cross of the own cell or the walk's goal in continent view: at its
// place on the continent picture when the current map lies on it.
void draw_continent_cross(int x, int y, float r, float g, float b)
{
	int cx = CANVAS_WIDTH, cy = CANVAS_HEIGHT;
	// If the current map is not in the table, not on the shown continent or has no size yet, the
	// cross keeps the canvas's bottom-right corner. The size test also guards the divisions below.
	if (cur_map >= 0 && cur_map < continent_map_count && continent_maps[cur_map].continent == shown_continent &&
	    tile_map_size_x > 0 && tile_map_size_y > 0) {
		const continent_map &m = continent_maps[cur_map];
		// Scales the cell into the map's rectangle: with x_start 100, x_end 200 and 64 tiles, cell
		// 192 gives 100 + 100 * 192 / 384 = 150, which continent_to_canvas puts at 150 + 175 =
		// 325.
		int u = m.x_start + (m.x_end - m.x_start) * x / (6 * tile_map_size_x);
		int v = m.y_start + (m.y_end - m.y_start) * y / (6 * tile_map_size_y);
		continent_to_canvas(u, v, &cx, &cy);
	}
	draw_mark_cross(cx, cy, mapmark_text_size, r, g, b);
}

void draw_boundaries(int mouse_u, int mouse_v)
{
	// Where rectangles overlap, only the first in table order pulses, the same one
	// choose_map_on_continent would pick.
	int pulsing = -1;
	for (int i = 0; i < continent_map_count; i++) {
		const continent_map &m = continent_maps[i];
		if (m.continent != shown_continent)
			continue;
		if (pulsing < 0 && !map_inset_hover && mouse_u > m.x_start && mouse_u < m.x_end && mouse_v > m.y_start &&
		    mouse_v < m.y_end)
			pulsing = i;
		// The outline under the mouse swings between 0.8 and 1.0, one full swing in about 628
		// ticks; the others stay dark grey.
		float grey = i == pulsing ? 0.9f - sinf(qv_get_ticks() / 100.0f) / 10.0f : 0.267f;
		glColor3f(grey, grey, grey);
		int x1, y1, x2, y2;
		continent_to_canvas(m.x_start, m.y_start, &x1, &y1);
		continent_to_canvas(m.x_end, m.y_end, &x2, &y2);
		glBegin(GL_LINE_LOOP);
		glVertex2i(x1, y1);
		glVertex2i(x2, y1);
		glVertex2i(x2, y2);
		glVertex2i(x1, y2);
		glEnd();
	}
}

// The mouse over the large picture in continent units (y upwards); 0 off it.
int mouse_to_continent(int mx, int my, int *u, int *v)
{
	// The canvas fractions in pixels. With a usable area of 960 x 600 the picture spans x
	// 160..800, so pixel (480, 150) gives u = 512 * 320 / 640 = 256 and v = 512 - 128 = 384. When
	// the result is 0, u and v are left untouched.
	int left = usable_width() / 6;
	int width = static_cast<int>(usable_width() / 1.5);
	if (width <= 0 || usable_height() <= 0 || mx < left || mx > left + width || my < 0 || my > usable_height())
		return 0;
	*u = 512 * (mx - left) / width;
	*v = 512 - 512 * my / usable_height();
	return 1;
}

int inset_hovered(int mx, int my)
{
	// Both limits follow the usable width: at 900 pixels s is 3 and the area is 150 x 165 pixels.
	// Pixel row 0 and column 0 do not count.
	float s = usable_width() / 300.0f;
	return mx > 0 && my > 0 && mx < 50 * s && my < 55 * s;
}

// Takes the first map whose rectangle holds the point, edges excluded, and switches to the map
// view with that map's marks. A click between the maps changes nothing.
void choose_map_on_continent(int mx, int my)
{
	int u, v;
	if (!mouse_to_continent(mx, my, &u, &v))
		return;
	for (int i = 0; i < continent_map_count; i++) {
		const continent_map &m = continent_maps[i];
		if (m.continent != shown_continent || u <= m.x_start || u >= m.x_end || v <= m.y_start || v >= m.y_end)
			continue;
		if (i != cur_map) {
			char base[128];
			// The table holds map file names; cutting at get_file_name_len leaves the base name
			// that load_picture needs.
			safe_strncpy(base, m.name, sizeof(base));
			base[get_file_name_len(base)] = '\0';
			int texture = load_picture(base);
			// Here 0 stands for no picture, not -1, because draw_map_window and get_shown_map_size
			// test this variable as a flag.
			other_map_texture = texture > 0 ? texture : 0;
			safe_strncpy(other_map_name, m.name, sizeof(other_map_name));
			int w = 0, h = 0;
			if (get_map_size(m.name, &w, &h)) {
				other_map_width = w;
				other_map_height = h;
			}
			load_map_marks(m.name);
		} else {
			// Choosing the map the player is on means going back to it, so its own marks have to
			// replace those of a map looked at before.
			show_current_map_in_map_window();
			load_all_marks();
		}
		map_continent_view = 0;
		return;
	}
}

void close_map_window()
{
	if (mouse_grab_mode)
		toggle_input_grab();
	// load_map_window_textures set the bar height to 49 whether or not the HUD is on; the game
	// view needs the height that matches the HUD's state.
	sync_hud_bottom_bar();
	hide_window(map_root_win);
	show_window(game_window_id);
	if (quickbar_win >= 0 && !get_show_window(quickbar_win))
		show_window(quickbar_win);
}

// Unlike close_map_window, this leaves the mouse grab and the quickbar as they are.
void map_to_console()
{
	sync_hud_bottom_bar();
	hide_window(map_root_win);
	show_window(console_root_win);
}

} // namespace

void free_mapinfo_list()
{
	free(continent_maps);
	continent_maps = nullptr;
	continent_map_count = 0;
}

void load_mapinfo_list()
{
	free(continent_maps);
	int room = MAPINFO_GROWTH;
	// Zeroed memory makes entry 0 a valid end entry even if the file cannot be opened.
	continent_maps = static_cast<continent_map *>(calloc(static_cast<size_t>(room), sizeof(continent_map)));
	continent_map_count = 0;
	if (!continent_maps)
		return;
	FILE *f = open_file_data("mapinfo.lst", "r");
	if (!f) {
		LOG_ERROR("%s: %s \"mapinfo.lst\": %s\n", reg_error_str, cant_open_file, strerror(errno));
		return;
	}
	char line[256];
	while (fgets(line, sizeof(line), f)) {
		// Cut before parsing, so a comment may also follow the fields on the same line.
		char *hash = strchr(line, '#');
		if (hash)
			*hash = '\0';
		char continent[64], file[128];
		unsigned short x1, y1, x2, y2;
		// The widths 63 and 127 are the array sizes less the terminator and must change with them.
		// A line that is skipped takes no index in the table.
		if (sscanf(line, "%63s %hu %hu %hu %hu %127s ", continent, &x1, &y1, &x2, &y2, file) != 6)
			continue;
		int number;
		if (strcasecmp(continent, "Talvemar") == 0)
			number = 0;
		else if (strcasecmp(continent, "Ostrevin") == 0)
			number = 1;
		else
			continue;
		// One entry more than the lines read stays free for the end entry.
		if (continent_map_count + 1 >= room) {
			// With room for 20, this runs before the 20th entry is stored (19 + 1 >= 20). If it
			// fails, the old block is still valid and still has the free end entry, so reading
			// stops and the entries so far are kept.
			void *grown = realloc(continent_maps, sizeof(continent_map) * static_cast<size_t>(room + MAPINFO_GROWTH));
			if (!grown)
				break;
			continent_maps = static_cast<continent_map *>(grown);
			// realloc leaves the added part uninitialised, unlike the calloc above.
			memset(continent_maps + room, 0, sizeof(continent_map) * MAPINFO_GROWTH);
			room += MAPINFO_GROWTH;
		}
		// Taken only after the growth, since realloc may move the table and leave an earlier
		// reference dangling.
		continent_map &m = continent_maps[continent_map_count++];
		m.continent = number;
		m.x_start = x1, m.y_start = y1, m.x_end = x2, m.y_end = y2;
		safe_strncpy(m.name, file, sizeof(m.name));
	}
	fclose(f);
	memset(&continent_maps[continent_map_count], 0, sizeof(continent_map));
}

void get_shown_map_size(int *width, int *height)
{
	*width = other_map_texture || other_map_name[0] ? other_map_width : tile_map_size_x;
	*height = other_map_texture || other_map_name[0] ? other_map_height : tile_map_size_y;
}

const char *shown_map_file_name()
{
	return other_map_name[0] ? other_map_name : map_file_name;
}

// Clears the texture and the name together, as other code tests either one. The stored size may
// stay, because get_shown_map_size ignores it once both are cleared.
int show_current_map_in_map_window()
{
	if (!other_map_name[0])
		return 0;
	other_map_texture = 0;
	other_map_name[0] = '\0';
	return 1;
}

int map_window_pixel_to_shown_cell(int mx, int my, int *x, int *y)
{
	int width, height;
	get_shown_map_size(&width, &height);
	return map_window_pixel_to_cell(mx, my, x, y, width, height);
}

// The cell is one of the shown map, so marks can also be set on a map the player is not on.
void start_map_mark_at_mouse()
{
	int x, y;
	if (map_window_pixel_to_shown_cell(mouse_x, mouse_y, &x, &y))
		start_map_mark_at(x, y);
}

void edit_nearest_map_mark()
{
	int x, y;
	if (map_window_pixel_to_shown_cell(mouse_x, mouse_y, &x, &y))
		edit_map_mark_near(x, y);
}

void delete_nearest_map_mark()
{
	int x, y;
	if (map_window_pixel_to_shown_cell(mouse_x, mouse_y, &x, &y))
		delete_map_mark_near(x, y);
}

int load_map_window_textures()
{
	// Set before the early returns, so it holds even when no picture can be loaded.
	hud_bottom_height = 49;
	if (continent_map_count == 0) {
		append_chat_text_colored(9, 3, nobmpmap_str, -1);
		return 0;
	}
	char base[MAP_NAME_SIZE];
	safe_strncpy(base, map_file_name, sizeof(base));
	base[get_file_name_len(base)] = '\0';
	// A map without a picture of its own falls back to the paper texture; the message appears only
	// if that is missing as well.
	map_texture = load_picture(base);
	if (map_texture < 0)
		map_texture = load_picture("./textures/paper1");
	if (map_texture < 0) {
		append_chat_text_colored(9, 3, nobmpmap_str, -1);
		return 0;
	}
	if (legend_texture < 0)
		legend_texture = load_picture("./maps/legend");
	// A current map outside the table has no continent. continent_texture is left alone then, so
	// the last continent picture loaded stays in use.
	if (cur_map < 0 || cur_map >= continent_map_count) {
		previous_continent = shown_continent;
		shown_continent = -1;
	} else {
		shown_continent = continent_maps[cur_map].continent;
		// The check for 0 or 1 keeps the index inside continent_pictures.
		if (shown_continent != previous_continent && (shown_continent == 0 || shown_continent == 1))
			continent_texture = load_picture(continent_pictures[shown_continent]);
		previous_continent = shown_continent;
	}
	if (current_cursor != CURSOR_ARROW)
		set_current_cursor(CURSOR_ARROW);
	return 1;
}

void toggle_continent_picture()
{
	// From -1 (none) this goes to continent 0. Recording the result in previous_continent lets the
	// next load_map_window_textures notice that another continent's picture is loaded and switch
	// back.
	shown_continent = shown_continent == 0 ? 1 : 0;
	continent_texture = load_picture(continent_pictures[shown_continent]);
	previous_continent = shown_continent;
}

void draw_mark_cross(int x, int y, float size, float r, float g, float b)
{
	// Texturing is left off at the end, so whoever draws text or a picture next must enable it
	// again.
	glDisable(GL_TEXTURE_2D);
	glEnable(GL_BLEND);
	glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
	glEnable(GL_LINE_SMOOTH);
	float s = size;
	// The black pass is longer and three times as thick, which leaves a dark rim around the
	// colour: at size 0.3 its arms reach 1.8 by 1.5 canvas units, the coloured ones 1.5 by 1.2.
	for (int pass = 0; pass < 2; pass++) {
		float a = pass == 0 ? 6 * s : 5 * s, c = pass == 0 ? 5 * s : 4 * s;
		if (pass == 0)
			glColor3f(0.0f, 0.0f, 0.0f);
		else
			glColor3f(r, g, b);
		glLineWidth(pass == 0 ? 3 * s : s);
		glBegin(GL_LINES);
		glVertex2f(x - a, y - c);
		glVertex2f(x + a, y + c);
		glVertex2f(x + a, y - c);
		glVertex2f(x - a, y + c);
		glEnd();
	}
	glLineWidth(1.0f);
	glDisable(GL_LINE_SMOOTH);
	glDisable(GL_BLEND);
}

// Expects 2D mode to have been left, as map_window_display_handler does. It pushes both matrices
// and pops them at the end, so every path through it has to reach the two glPopMatrix calls.
void draw_map_window(int map_large, int inset_hover)
{
	glDisable(GL_DEPTH_TEST);
	glDisable(GL_LIGHTING);
	// GL counts the viewport from the bottom, so starting at hud_bottom_height keeps the bottom
	// bar uncovered.
	glViewport(0, hud_bottom_height, usable_width(), usable_height());
	glMatrixMode(GL_PROJECTION);
	glPushMatrix();
	glLoadIdentity();
	// Bottom 600 and top 0 make y run downwards. The canvas is stretched to the view, whatever its
	// proportions.
	glOrtho(0, CANVAS_WIDTH, CANVAS_HEIGHT, 0, -1, 1);
	glMatrixMode(GL_MODELVIEW);
	glPushMatrix();
	glLoadIdentity();

	glDisable(GL_TEXTURE_2D);
	glColor3f(0.0f, 0.0f, 0.0f);
	glRecti(0, 0, CANVAS_WIDTH, CANVAS_HEIGHT);

	if (paper_texture < 0)
		paper_texture = load_picture("./textures/paper1");
	int shown_map = other_map_texture ? other_map_texture : map_texture;
	int continent = continent_texture >= 0 ? continent_texture : paper_texture;
	glColor3f(1.0f, 1.0f, 1.0f);
	draw_textured_rect(map_large ? shown_map : continent, PICTURE_LEFT, 0, PICTURE_LEFT + PICTURE_SIZE,
			   PICTURE_SIZE);
	glEnable(GL_ALPHA_TEST);
	glAlphaFunc(GL_GREATER, 0.2f);
	glEnable(GL_BLEND);
	glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
	if (inset_hover)
		glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
	else
		glColor4f(0.7f, 0.7f, 0.7f, 0.7f);
	// The inset holds the current map's picture, never another map's, as a click on it returns to
	// the current map.
	draw_textured_rect(map_large ? continent : map_texture, 0, 0, INSET_SIZE, INSET_SIZE);
	glDisable(GL_BLEND);
	glDisable(GL_ALPHA_TEST);
	glColor3f(1.0f, 1.0f, 1.0f);
	draw_textured_rect(legend_texture, 0, INSET_SIZE, INSET_SIZE, 450);

	int width, height;
	get_shown_map_size(&width, &height);
	if (map_large) {
		glEnable(GL_TEXTURE_2D);
		glColor3f(text_r, text_g, text_b);
		char key[64], line[128];
		key_to_text(K_MINIMAP, key, sizeof(key));
		safe_snprintf(line, sizeof(line), "%s %s", w_minimap_str, key);
		draw_text(580, line);
		draw_marks(map_mark_count, width, height);
		glEnable(GL_TEXTURE_2D);
		draw_cursor_coords(width, height);
		if (mark_pending)
			draw_pending_mark(width, height);
		glEnable(GL_TEXTURE_2D);
		draw_filter_line();
		if (show_playlist_zones)
			draw_playlist_zones();
	}
	// The walk's goal and the player's cell are cells of the current map and would be wrong on
	// another map's picture.
	if (path_walking && path_goal && !other_map_name[0]) {
		if (map_large) {
			int x, y;
			cell_to_canvas(path_goal->x, path_goal->y, width, height, &x, &y);
			draw_mark_cross(x, y, mapmark_text_size, 0.9f, 0.0f, 0.0f);
		} else {
			draw_continent_cross(path_goal->x, path_goal->y, 0.9f, 0.0f, 0.0f);
		}
	}
	// In a dungeon the player's cross is also left out of the continent view.
	if (own_actor && !other_map_name[0]) {
		if (map_large) {
			int x, y;
			cell_to_canvas(own_actor->tile_x, own_actor->tile_y, width, height, &x, &y);
			draw_mark_cross(x, y, mapmark_text_size, 0.0f, 0.0f, 0.9f);
		} else if (!dungeon) {
			draw_continent_cross(own_actor->tile_x, own_actor->tile_y, 0.0f, 0.0f, 0.9f);
		}
	}
	if (!map_large && continent_map_boundaries && continent_texture >= 0) {
		// -1 lies in no map's rectangle, so no outline pulses when mouse_to_continent fails and
		// leaves these as they are.
		int u = -1, v = -1;
		glDisable(GL_TEXTURE_2D);
		mouse_to_continent(mouse_x, mouse_y, &u, &v);
		draw_boundaries(u, v);
	}
	glEnable(GL_TEXTURE_2D);
	glColor3f(1.0f, 1.0f, 1.0f);
	glMatrixMode(GL_PROJECTION);
	glPopMatrix();
	glMatrixMode(GL_MODELVIEW);
	glPopMatrix();
}

// Drawn only while the client's window is not minimised; the frame steps
// of a stand-in for the game view run in any case.
int map_window_display_handler(window_record *)
{
	if (SDL_GetAppState() & SDL_APPACTIVE) {
		// The HUD frame around the map, as around the 3D view.
		draw_hud_bars_white();
		// The window is drawn inside 2D mode, while the map needs its own viewport and projection.
		// Leaving and entering again keeps the pair balanced for the code that follows.
		Leave2DMode();
		if (map_textures_stale && get_show_window(map_root_win)) {
			sync_hud_bottom_bar();
			load_map_window_textures();
		}
		draw_map_window(!map_continent_view, map_inset_hover);
		Enter2DMode();
		map_textures_stale = 0;
	}
	// The effects' timers keep running while the game view is away.
	if (special_effects)
		display_special_effects(0);
	idle_game_view_frame();
	// Takes the input line over from the window that had it, so that typed text and mark texts
	// arrive here.
	if (input_widget && input_widget->owner_window != map_root_win)
		attach_input_field(map_root_win);
	return 1;
}

// The map covers the screen: the book windows, the character-design pane
// and the chat tab bars go (the tab bars come back with the game window).
int map_window_show_handler(window_record *)
{
	// A window not created yet has id -1 and is skipped.
	for (int id : {book_paper_win, book_two_page_win, newchar_design_win})
		if (id >= 0)
			hide_window(id);
	hide_chat_tab_bars();
	return 0;
}

// The input line hidden in the map window shows again where it goes next.
int map_window_hide_handler(window_record *)
{
	if (input_widget)
		input_widget->widget_flags &= ~WIDGET_HIDDEN;
	return 0;
}

int map_window_mouseover_handler(window_record *, int mx, int my)
{
	// Kept for the next display, which brightens the inset and stops the outlines from pulsing
	// while this is set.
	map_inset_hover = inset_hovered(mx, my);
	return map_inset_hover;
}

int map_window_click_handler(window_record *, int mx, int my, uint32_t flags)
{
	int left = (flags & QV_MOUSE_LEFT) != 0, right = (flags & QV_MOUSE_RIGHT) != 0;
	// Tested first, as the inset works the same way in both views for a left click; a right click
	// on it acts only in the map view.
	if (inset_hovered(mx, my)) {
		if (left) {
			show_current_map_in_map_window();
			map_continent_view = !map_continent_view;
			// map_marks may still hold the marks of another map looked at earlier, so coming back
			// to the map view loads the current map's again.
			if (!map_continent_view)
				load_all_marks();
		} else if (right && !map_continent_view) {
			toggle_continent_picture();
		}
		return 1;
	}
	if (map_continent_view) {
		if (left)
			choose_map_on_continent(mx, my);
		else if (right)
			toggle_continent_picture();
		return 1;
	}
	// Walking makes sense only on the current map, so a left click on another map's picture does
	// nothing. With both modifiers held, Ctrl wins over Shift.
	if (left && !other_map_name[0]) {
		walk_to_map_click();
	} else if (right) {
		if (flags & KEY_MOD_CTRL)
			edit_nearest_map_mark();
		else if (flags & KEY_MOD_SHIFT)
			delete_nearest_map_mark();
		else
			start_map_mark_at_mouse();
	}
	return 1;
}

// The order of the tests decides who gets a key: the pending mark, the filter's switches, the root
// hotkeys, closing the map, the filter text, the console and last the input line.
int map_window_key_handler(window_record *, int, int, uint32_t key, uint32_t unicode)
{
	uint32_t ch = keypad_key_to_char(unicode);
	// Drops the modifier bits, so Return and Escape work with any modifier held, whereas the K_
	// comparisons need the full combination.
	uint32_t plain = key & 0xffff;
	if (mark_pending && (ch == '\r' || plain == SDLK_RETURN || plain == SDLK_KP_ENTER)) {
		// Return on an empty line leaves the mark pending, but the key is still used up and does
		// not reach the input line.
		if (input_line.len > 0 && input_line.text) {
			char text[MARK_TEXT_SIZE];
			safe_strncpy(text, input_line.text, sizeof(text));
			// Only the part before the first line break becomes the mark's text.
			char *end = strchr(text, '\n');
			if (end)
				*end = '\0';
			add_map_mark(pending_mark_x, pending_mark_y, text);
			mark_pending = 0;
			clear_input_field();
		}
		return 1;
	}
	// Comes before the filter's Escape: with both active, the first press drops the mark and the
	// second ends the filter.
	if (mark_pending && plain == SDLK_ESCAPE) {
		mark_pending = 0;
		clear_input_field();
		return 1;
	}
	if (key == K_MARKFILTER) {
		// Pressing the key again while the filter is on empties its text and leaves it on.
		mark_filter_on = 1;
		mark_filter_text[0] = '\0';
		return 1;
	}
	if (mark_filter_on && plain == SDLK_ESCAPE) {
		mark_filter_on = 0;
		mark_filter_text[0] = '\0';
		return 1;
	}
	if (handle_root_hotkeys(key, unicode))
		return 1;
	if (key == K_MAP) {
		close_map_window();
		return 1;
	}
	// While a mark is pending, typing goes to the input line and the filter keeps its text.
	// Otherwise the filter swallows every key that gets this far, "`" and the console key
	// included, and drops characters beyond the 40th.
	if (mark_filter_on && !mark_pending) {
		size_t length = strlen(mark_filter_text);
		if ((ch == 8 || ch == 127) && length > 0)
			mark_filter_text[length - 1] = '\0';
		else if (ch >= 32 && ch < 256 && ch != 127 && length < sizeof(mark_filter_text) - 1) {
			mark_filter_text[length] = static_cast<char>(ch);
			mark_filter_text[length + 1] = '\0';
		}
		return 1;
	}
	reset_input_completion();
	if (ch == '`' || key == K_CONSOLE) {
		map_to_console();
		return 1;
	}
	return add_key_to_input_line(key, unicode);
}

void create_map_root_window(int width, int height)
{
	if (map_root_win >= 0)
		return;
	map_root_win = create_window("Map", -1, 0, 0, 0, width, height, QVW_BEHIND);
	// Attached right after creation, while the window is still hidden, so that even the first show
	// runs map_window_show_handler and clears the book windows away.
	set_window_handler(map_root_win, QVW_ON_DISPLAY, map_window_display_handler);
	set_window_handler(map_root_win, QVW_ON_CLICK, map_window_click_handler);
	set_window_handler(map_root_win, QVW_ON_MOUSEOVER, map_window_mouseover_handler);
	set_window_handler(map_root_win, QVW_ON_KEY, map_window_key_handler);
	set_window_handler(map_root_win, QVW_ON_SHOW, map_window_show_handler);
	set_window_handler(map_root_win, QVW_ON_HIDE, map_window_hide_handler);
}

// No exploration record is built, so there is nothing to write.
void save_exploration_map()
{
}
