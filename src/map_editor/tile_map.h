// The editor's tile map: the texture of every tile value, the textures a
// map needs registered, the ground tiles drawn around the camera, and the
// walk-cell questions (inside the map, walkable, ground height) that the
// editor and the shared effect engine and cluster grid ask (the shared
// modules read them through world/tiles.h).
//
// Tile values: 255 no tile; 0 and 231 to 254 water (drawn with the water);
// any other n the ground texture "./3dobjects/tile<n>.dds". A tile holds
// 6 x 6 walk cells; a height byte's low 6 bits are the level (0: not
// walkable), its height b x 0.2 - 2.2. The grids belong to the map file
// (map_editor/map_io.h). Main thread only.
#ifndef QV_MAP_EDITOR_TILE_MAP_H
#define QV_MAP_EDITOR_TILE_MAP_H

#include <cstdint>

#include "render/image.h"

const int TILE_TEXTURES = 256;
const uint8_t NO_TILE = 255;
const int CELLS_PER_TILE = 6;
const int TILE_WORLD_SIZE = 3;

// Whole run: the texture handle of each tile value (0: not registered),
// cleared at start-up only, so earlier maps' textures stay registered.
extern int tile_list[TILE_TEXTURES];
// Whole run: the tile pictures the minimap is coloured from (the tile
// painting loads them).
extern image_record map_tiles[TILE_TEXTURES];

void clear_tile_list();
// Registers the texture of every tile value of the map that has none yet
// (tile 0 of an indoor map takes tile 231's).
void load_map_tiles();
// The ground tiles within zoom_level tiles of the camera's tile.
void draw_tile_map();
// The columns and rows draw_tile_map covers (both ends included); empty
// (first > last) when the map has none.
void tile_draw_range(int *first_column, int *last_column, int *first_row, int *last_row);
// Frees the tile pictures' pixel data.
void destroy_map_tiles();

int get_tile_valid(int x, int y);
int get_tile_walkable(int x, int y);
float get_tile_height(float x, float y);

#endif
