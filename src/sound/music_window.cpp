// The "Musique" window: the music list with the playing song and its times,
// the music volume and the three switches of the music module; and the
// playlist areas drawn on the map window.
#include <GL/gl.h>

#include <cstdio>
#include <cstring>

#include "base/asc.h"
#include "client/events.h"
#include "config/qvconfig.h"
#include "gui/input_widgets.h"
#include "gui/qvwindows.h"
#include "gui/widgets.h"
#include "hud/hud.h"
#include "render/font.h"
#include "sound/sound.h"
#include "world/tiles.h"

// Whole run.
int music_win = -1;
// This also sets the first window height, 300 + 95 = 395; after that resize_music_window derives
// it from the window's height.
int music_list_height = 300;

namespace
{

enum music_widget : uint32_t {
	SCROLL_BAR = 1,
	VOLUME = 2,
	MAP_MUSIC_BOX = 3,
	SERVER_MUSIC_BOX = 4,
	RANDOM_BOX = 5
};

const int window_width = 300;
// The controls' strip under the list.
const int controls_height = 95;
const int row_height = 15;
const int controls_x = 180;
const int line_chars = 49;
const float brown[3] = {0.77f, 0.57f, 0.39f};
const float box_brown[3] = {0.77f, 0.59f, 0.39f};

// The check boxes' offsets under the list.
const int box_rows[3] = {35, 55, 75};

struct music_tooltip {
	int low, high; // l + low < m <= l + high
	const char *text;
};

// With a list height of 300 the second entry covers 331 to 349; 350 and 351 fall between two
// entries and show nothing.
const music_tooltip tooltips[] = {
	{0, 29, "Permet de modifier le volume de la musique."},
	{30, 49, "Permet d'utiliser les musiques de carte."},
	{51, 69, "Permet d'autoriser le serveur \xe0 modifier la musique."},
	{71, 89, "La liste sera lu de mani\xe8re al\xe9" "atoire."},
};

const char *tooltip_at(int m)
{
	for (const music_tooltip &t : tooltips)
		if (music_list_height + t.low < m && m <= music_list_height + t.high)
			return t.text;
	return nullptr;
}

// The check box switches take effect when the window is drawn.
void follow_map_music_box()
{
	// The box and music_list_song are compared at each drawing: a ticked box with a list song goes
	// back to the map's playlist, an unticked one without a list song starts song 0. The other two
	// pairs already agree.
	LOCK_SOUND_LIST();
	if (use_map_music == 1 && music_list_song != -1) {
		music_list_song = -1;
		load_map_playlist();
	} else if (use_map_music == 0 && music_list_song == -1) {
		// Set before the call, because play_music_list_song returns without setting it when the
		// file is missing; left at -1, the chat would get the same message at each drawing.
		music_list_song = 0;
		play_music_list_song(0);
	}
	UNLOCK_SOUND_LIST();
}

void song_line(int n, char (&line)[60])
{
	const music_song &song = music_list[n];
	// music_song_seconds leaves these alone when nothing plays, and the line then has no times. 65
	// of 200 seconds are shown as (1:05/3:20).
	int played = 0, total = 0;
	if (n == music_list_song && music_song_seconds(played, total))
		safe_snprintf(line, sizeof(line), "%2i %s (%d:%s%d/%d:%s%d)", n, song.name, played / 60,
			      played % 60 < 10 ? "0" : "", played % 60, total / 60, total % 60 < 10 ? "0" : "",
			      total % 60);
	else
		safe_snprintf(line, sizeof(line), "%2i %s", n, song.name);
	line[line_chars] = '\0';
}

void draw_song_list(window_record *win)
{
	// A window height of 395 gives (395 - 95) / 15 = 20 full rows.
	int rows = (win->height - controls_height) / row_height;
	int first = vscrollbar_get_pos(win->slot, SCROLL_BAR);
	if (first < 0)
		first = 0;
	for (int r = 0; r < rows && first + r <= music_list_max && first + r < MUSIC_LIST_SIZE; r++) {
		int n = first + r;
		if (n == music_list_song)
			glColor3f(0.0f, 1.0f, 0.0f);
		else
			glColor3f(1.0f, 1.0f, 1.0f);
		char line[60];
		song_line(n, line);
		draw_string_small(5, row_height * r, reinterpret_cast<const unsigned char *>(line), 1);
	}
}

void draw_controls_labels(window_record *win)
{
	int l = music_list_height;
	// Texturing is off for the separating line only; the labels after it are drawn with it on.
	glDisable(GL_TEXTURE_2D);
	glColor3f(brown[0], brown[1], brown[2]);
	glBegin(GL_LINES);
	glVertex2i(0, win->height - controls_height);
	glVertex2i(win->width, win->height - controls_height);
	glEnd();
	glEnable(GL_TEXTURE_2D);
	glColor3f(1.0f, 1.0f, 1.0f);
	draw_string_small(5, l + 8, reinterpret_cast<const unsigned char *>("Volume musique"), 1);
	draw_string_small(5, l + 37, reinterpret_cast<const unsigned char *>("Musique de carte"), 1);
	draw_string_small(5, l + 57, reinterpret_cast<const unsigned char *>("Musique du serveur"), 1);
	draw_string_small(5, l + 77, reinterpret_cast<const unsigned char *>("Lecture al\xe9" "atoire"), 1);
}

int display_music_window(window_record *win)
{
	// Comes before the list is drawn, so that a song chosen here is already the highlighted one.
	follow_map_music_box();
	if (mouse_in_window(win->slot, mouse_x, mouse_y) > 0) {
		if (const char *tip = tooltip_at(mouse_y - win->screen_y))
			draw_tooltip(tip, 0, win->height + 10);
	}
	draw_song_list(win);
	draw_controls_labels(win);
	return 1;
}

int click_music_window(window_record *win, int, int my, uint32_t flags)
{
	if (my < 0 || my > music_list_height)
		return 0;
	if (flags & QV_MOUSE_WHEEL_UP) {
		vscrollbar_scroll_up(win->slot, SCROLL_BAR);
		return 1;
	}
	if (flags & QV_MOUSE_WHEEL_DOWN) {
		vscrollbar_scroll_down(win->slot, SCROLL_BAR);
		return 1;
	}
	// play_map_change_music restarts the lowest marked song, so the one being left loses its mark.
	if (music_list_song >= 0 && music_list_song < MUSIC_LIST_SIZE)
		music_list[music_list_song].played = 0;
	int first = vscrollbar_get_pos(win->slot, SCROLL_BAR);
	// With my 47 and the bar at 5, 47 / 15 + 5 gives song 8. Numbers past the end are refused by
	// play_music_list_song.
	play_music_list_song(my / row_height + (first > 0 ? first : 0));
	return 1;
}

// Positions follow music_list_height, so the caller has to set that first. The offsets repeat
// those in add_music_controls and must change together with them.
void place_controls(int window, int width)
{
	widget_move(window, SCROLL_BAR, width - 20, 20);
	widget_move(window, VOLUME, controls_x, music_list_height + 5);
	widget_move(window, MAP_MUSIC_BOX, controls_x, music_list_height + box_rows[0]);
	widget_move(window, SERVER_MUSIC_BOX, controls_x, music_list_height + box_rows[1]);
	widget_move(window, RANDOM_BOX, controls_x, music_list_height + box_rows[2]);
}

int resize_music_window(window_record *win, int width, int height)
{
	// A height of 500 leaves 405 for the list, a scroll bar 385 long and 405 / 15 = 27 visible
	// rows.
	music_list_height = height - controls_height;
	widget_resize(win->slot, SCROLL_BAR, 20, music_list_height - 20);
	widget_set_size(win->slot, SCROLL_BAR, static_cast<float>(music_list_height / row_height));
	place_controls(win->slot, width);
	return 1;
}

void add_music_controls(int w)
{
	vscrollbar_add_full(w, SCROLL_BAR, nullptr, window_width - 20, 20, 20, music_list_height - 20, 0,
			    static_cast<float>(music_list_height / row_height), brown[0], brown[1], brown[2], 0, 1,
			    music_list_max + 1);
	// No id is passed here, yet place_controls moves this widget as VOLUME, so the id it receives
	// has to equal that value.
	spinbutton_add(w, nullptr, controls_x, music_list_height + 5, 80, 20, SPIN_FLOAT, &music_gain, 0.0f, 1.0f,
		       0.1f);
	set_var_unsaved("music_gain", INI_FILE_VAR);
	// switches, ids and box_rows are matched by index. The boxes get the addresses of the module's
	// own flags, which therefore have to outlive the window.
	int *switches[3] = {&use_map_music, &server_music, &music_random};
	const uint32_t ids[3] = {MAP_MUSIC_BOX, SERVER_MUSIC_BOX, RANDOM_BOX};
	for (int k = 0; k < 3; k++)
		checkbox_add_full(w, ids[k], nullptr, controls_x, music_list_height + box_rows[k], 15, 15, 0, 1.0f,
				  box_brown[0], box_brown[1], box_brown[2], switches[k]);
}

// The map window's square: 600 pixels for the whole map, y upwards.
int zone_x(int x)
{
	// There are six walk cells to a tile: with 150 tiles, x 450 gives 153 + 270000 / 900 = 453.
	// Multiplying first keeps precision in the integer division; the caller must rule out a size
	// of 0.
	return 153 + (x * 600) / (6 * tile_map_size_x);
}

int zone_y(int y)
{
	// The negative divisor turns y upwards: y 0 lands at 603 and, with 150 tiles, y 450 at 303.
	return 603 + (y * 600) / (-6 * tile_map_size_y);
}

void zone_colour(int time)
{
	if (time == 0)
		glColor3f(0.0f, 0.0f, 1.0f);
	else if (time == 1)
		glColor3f(0.0f, 1.0f, 0.0f);
	else
		glColor3f(1.0f, 0.0f, 0.0f);
}

} // namespace

void music_window_list_changed()
{
	// The + 1 counts slot 0. A change before the window exists is not lost, as add_music_controls
	// passes the same length.
	if (music_win >= 0)
		vscrollbar_set_bar_len(music_win, SCROLL_BAR, music_list_max + 1);
}

void create_music_window()
{
	if (music_win < 0) {
		music_win = create_window("Musique", -1, 0, 200, 100, window_width, music_list_height + controls_height,
					  QVW_HAS_TITLE | QVW_SHOW_NAME | QVW_HAS_CLOSE | QVW_VISIBLE_AT_START |
						  QVW_MOVABLE | QVW_SIZABLE | QVW_FILL_BACKGROUND | QVW_DRAW_BORDER |
						  QVW_ALPHA_BORDER | QVW_OPAQUE_OPTION);
		// music_win stays negative on failure, so the next opening tries again.
		if (music_win < 0)
			return;
		set_window_handler(music_win, QVW_ON_DISPLAY, &display_music_window);
		set_window_handler(music_win, QVW_ON_CLICK, &click_music_window);
		set_window_handler(music_win, QVW_ON_RESIZE, &resize_music_window);
		set_window_min_size(music_win, 270, 200);
		add_music_controls(music_win);
	}
	show_window(music_win);
	select_window(music_win);
}

void draw_playlist_zones()
{
	if (tile_map_size_x <= 0 || tile_map_size_y <= 0)
		return;
	// Drawing works on a copy, so the lock is held only for the memcpy, which needs playlist_song
	// to remain plain data.
	playlist_song zones[PLAYLIST_SIZE];
	LOCK_SOUND_LIST();
	memcpy(zones, playlist, sizeof(zones));
	UNLOCK_SOUND_LIST();
	for (const playlist_song &p : zones) {
		// Names of up to 3 characters, empty slots among them, are not drawn.
		if (strlen(p.file_name) <= 3)
			continue;
		glDisable(GL_TEXTURE_2D);
		zone_colour(p.time);
		glBegin(GL_LINE_LOOP);
		glVertex2i(zone_x(p.x_min), zone_y(p.y_min));
		glVertex2i(zone_x(p.x_min), zone_y(p.y_max));
		glVertex2i(zone_x(p.x_max), zone_y(p.y_max));
		glVertex2i(zone_x(p.x_max), zone_y(p.y_min));
		glEnd();
		glEnable(GL_TEXTURE_2D);
		draw_string_zoomed(zone_x(p.x_min) + 2, zone_y(p.y_max) + 2,
				   reinterpret_cast<const unsigned char *>(p.file_name), 1, 0.9f);
		glColor3f(1.0f, 1.0f, 1.0f);
	}
}
