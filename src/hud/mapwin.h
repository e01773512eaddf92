// The map window: a full-screen root window ("Map") with the picture of the
// current map, the player's cell, the walk's goal and the map marks, and in
// the top-left inset the picture of the map's continent; a click on the
// inset swaps the two, and on the continent picture another map can be
// chosen to look at its marks. Everything is drawn on a 900 x 600 canvas
// stretched over the 3D view's part of the client window (the HUD bars
// left out): the large picture at x 150..750, the inset at 0..150 x
// 0..150, the legend below it, the texts centred on x 75. Its pictures are
// GL textures, reloaded at the next display once a new GL context has made
// them stale. Main thread only.
#ifndef QV_HUD_MAPWIN_H
#define QV_HUD_MAPWIN_H

#include <cstdint>

// Whole run: set after a change of video mode; the next display of the map
// window reloads its pictures and clears it.
extern int map_textures_stale;

// Options (whole run): the continent view outlines its maps; the size of
// the map marks and their texts.
extern int continent_map_boundaries;
extern float mapmark_text_size;

// Whole run: the continent map table read from "mapinfo.lst" (map file
// names as the lines give them, e.g. "./maps/isle.qvm"); continent 0 is
// "Talvemar", 1 "Ostrevin"; the rectangle is in the continent picture's
// 512 units, y upwards. Null and 0 until it is read; the entry at
// continent_map_count is an end entry (all zero, empty name).
struct continent_map {
	int continent;
	int x_start, y_start, x_end, y_end;
	char name[128];
};
extern continent_map *continent_maps;
extern int continent_map_count;
// Start-up: reads "mapinfo.lst" from the data folders; a missing file logs
// one line and leaves the table empty. Lines are "continent x1 y1 x2 y2
// file", "#" starts a comment; lines with fewer fields or another
// continent name are skipped.
void load_mapinfo_list();
// Shutdown: the table goes, empty again.
void free_mapinfo_list();

// Whole run: the map root window, -1 while not created.
extern int map_root_win;
// Creates the map root window (hidden) at that size; a second call does
// nothing.
void create_map_root_window(int width, int height);

// Whole run: 1 while the continent picture is the large one; the
// continent shown (-1 none).
extern int map_continent_view;
extern int shown_continent;
// Whole run: the mark filter (on, and its text of at most 40 characters).
extern int mark_filter_on;
extern char mark_filter_text[41];
// Whole run, kept in vd.cfg: the map view shows the music playlist's areas.
extern int show_playlist_zones;

// Loads the pictures of the current map and its continent; 0 (with the
// translated "nobmpmap" message) when there is no continent table or no
// picture, else 1.
int load_map_window_textures();
// Swaps the continent shown between the two and loads its picture.
void toggle_continent_picture();
// The tile size of the map the window shows: another map's while one is
// chosen on the continent picture, else the current map's.
void get_shown_map_size(int *width, int *height);
// The map file of the marks the window shows (and map_marks holds):
// another map's while one is shown, else the current map's.
const char *shown_map_file_name();
// Goes back to the current map when another one is shown; 1 when it did
// (the caller then reloads the current map's marks).
int show_current_map_in_map_window();
// The walk cell of the shown map under window pixel (mx, my); 0 outside
// the large picture.
int map_window_pixel_to_shown_cell(int mx, int my, int *x, int *y);
// The window's right-click actions at the mouse: a new mark, the nearest
// mark edited, the nearest own mark deleted; nothing off the picture.
void start_map_mark_at_mouse();
void edit_nearest_map_mark();
void delete_nearest_map_mark();

// A cross of the mark size `size` at canvas point (x, y): black under, the
// colour over.
void draw_mark_cross(int x, int y, float size, float r, float g, float b);
// Draws the canvas (the whole window's view part); map_large: the map
// picture is the large one.
void draw_map_window(int map_large, int inset_hover);

// The window's handlers (exported for the game window and the tests).
int map_window_display_handler(struct window_record *win);
int map_window_click_handler(struct window_record *win, int mx, int my, uint32_t flags);
int map_window_mouseover_handler(struct window_record *win, int mx, int my);
int map_window_key_handler(struct window_record *win, int mx, int my, uint32_t key, uint32_t unicode);

// Shutdown: the explored parts of the map (none are recorded: nothing).
void save_exploration_map();

#endif
