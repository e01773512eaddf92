// The map file: writing, reading, the empty map and freeing the map; the
// map's grids and header values live here.
//
// Built: the grids, the header values and the empty map. Least form until
// the editor has its map file: save_map writes nothing and says so, and
// destroy_map frees the grids and the lights only (no objects or particle
// systems exist yet). Main thread.
#ifndef QV_MAP_EDITOR_MAP_IO_H
#define QV_MAP_EDITOR_MAP_IO_H

#include <cstdint>

// The empty map's bytes: ground tile 1 and height byte 11 (level 11, 0.0).
const uint8_t NEW_MAP_TILE = 1;
const uint8_t NEW_MAP_HEIGHT = 11;

// Per map: width and height in tiles (0 without a map; the shared modules
// read them through world/tiles.h), the tile grid (X x Y bytes) and the
// height grid (6X x 6Y bytes), row by row; null without a map.
extern int tile_map_size_x;
extern int tile_map_size_y;
extern uint8_t *tile_map;
extern uint8_t *height_map;
// Per map: the indoor flag of the map's header, and its ambient colour
// (the dungeon light; left as it was by a new map).
extern unsigned char dungeon;
extern float ambient_r;
extern float ambient_g;
extern float ambient_b;

// Replaces the current map with an empty one of x by y tiles: every tile
// NEW_MAP_TILE, every height NEW_MAP_HEIGHT, its textures registered, the
// camera's target at (0, 0), outdoors. Sizes below 1 make no map.
void new_map(int x, int y);
void destroy_map();
// Writes the current map; 1 when written.
int save_map(const char *file_name);

#endif
