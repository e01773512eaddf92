// Tile and height painting with their pickers.
//
// Least form: only what the start-up and the main loop call, until the editor has
// tile and height painting. Main thread.
#ifndef QV_MAP_EDITOR_TILE_PAINTING_H
#define QV_MAP_EDITOR_TILE_PAINTING_H

// Reads the tile pictures the minimap and the picker show.
void load_all_tiles();

#endif
