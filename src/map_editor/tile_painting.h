// Tile and height painting with their pickers: the tile picker ("tiles",
// 8 x 8 tiles a page), the height picker ("Nivelage", 42 coloured
// levels), the colour of each height level, the previews under the mouse,
// the square height brush and the flood fill, the height and grid
// overlays, and the tile pictures the minimap is coloured from.
//
// Main thread.
#ifndef QV_MAP_EDITOR_TILE_PAINTING_H
#define QV_MAP_EDITOR_TILE_PAINTING_H

#include <cstdint>

struct window_record;

// The levels the height picker shows (0 to 41); its last row's empty
// squares still pick 42 to 47.
const int HEIGHT_COLOURS = 42;

// Whole run: whether the tile picker is shown, its first tile and the
// number of tile values it offers; the picker windows (0 until made); the
// heights drawn at their level; the height grid's lift and colour.
extern int view_tiles_list;
extern int tile_offset;
extern int tiles_no;
extern int tiles_win;
extern int height_win;
extern int heights_3d;
extern float grid_height;
extern float gcr;
extern float gcg;
extern float gcb;

// Reads the tile pictures "./3dobjects/tile<n>" for 0 to 254; the missing
// ones stay empty (black on the minimap) and are logged together, once,
// as ranges of tile values.
void load_all_tiles();
void display_tiles_list();
void display_heights_list();
int display_tiles_handler(window_record *win);
int check_tiles_interface(window_record *win, int x, int y, uint32_t flags);
int display_heights_handler(window_record *win);
int check_height_interface(window_record *win, int x, int y, uint32_t flags);
// Makes the level's colour current (alpha 0.5); levels above 41 leave the
// colour as it was. Returns the level.
int change_color_height(int level);
// The level's colour without touching the GL; 0 above 41.
int height_colour(int level, float rgb[3]);
// The 36 height cells of the tile (y x tile_map_size_x + x) become 0
// (water and empty tiles have no ground).
void kill_height_map_at_texture_tile(int tile);
// A square brush of height cells around the mouse's cell, clipped to the
// map.
void draw_big_height_tile(int radius);
// Fills the region of the mouse's cell with selected_height.
void map_floodfill();
// Every cell connected to (x, y) (neighbours in the row and the three
// above and below) holding (x, y)'s level takes the level; iterative, so
// a region may cover the whole map.
void floodfill(int level, int x, int y);
// The overlays of the scene: the height grid, the height map, the tile
// and the height brush under the mouse.
void draw_heights_wireframe();
void draw_height_map();
void move_tile();
void move_height_tile();

#endif
