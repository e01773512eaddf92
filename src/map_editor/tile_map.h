// The editor's tile map: the map's size in tiles, the ground textures by
// tile byte and the ground height of a walk cell, which the shared effect
// engine and cluster grid read (declared for them in world/tiles.h).
//
// Least form: the sizes, the texture handles and a height of 0 (no height
// map yet), until the editor has its tile map. Main thread.
#ifndef QV_MAP_EDITOR_TILE_MAP_H
#define QV_MAP_EDITOR_TILE_MAP_H

const int TILE_TEXTURES = 256;

// Per map: width and height in tiles; the texture handle of each tile
// byte (0: none yet).
extern int tile_map_size_x;
extern int tile_map_size_y;
extern int tile_list[TILE_TEXTURES];

void clear_tile_list();
float get_tile_height(float x, float y);
// Frees the decoded tile pictures (the editor's end).
void free_tile_images();

#endif
