// Tile and height painting with their pickers.
//
// Least form until the editor has tile and height painting: the state the
// keys and the mouse change, the one-cell and tile-wide height edits the
// mouse makes, and the pickers, brushes, flood fill and overlays doing
// nothing. Main thread.
#ifndef QV_MAP_EDITOR_TILE_PAINTING_H
#define QV_MAP_EDITOR_TILE_PAINTING_H

// Whole run: whether the tile picker is shown and its first tile; the
// heights drawn at their level; the height grid's lift and colour.
extern int view_tiles_list;
extern int tile_offset;
extern int heights_3d;
extern float grid_height;
extern float gcr;
extern float gcg;
extern float gcb;

// Reads the tile pictures the minimap and the picker show.
void load_all_tiles();
void display_tiles_list();
void display_heights_list();
// The 36 height cells of the tile under the map point become 0 (water
// and empty tiles have no ground).
void kill_height_map_at_texture_tile(int tile);
// A square brush of height cells around the mouse's cell.
void draw_big_height_tile(int radius);
void map_floodfill();
// The overlays of the scene: the height grid, the height map, the tile
// and the height under the mouse.
void draw_heights_wireframe();
void draw_height_map();
void draw_tile_under_mouse();
void draw_height_under_mouse();

#endif
