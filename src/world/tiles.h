// Tile map and height map of the current map: their sizes in tiles (6 by 6
// walk cells per tile). The map reader fills them on load and zeroes them on
// unload; everything that sizes a per-cell grid reads them. Main thread only.
#ifndef QV_WORLD_TILES_H
#define QV_WORLD_TILES_H

// Per map: width and height in tiles, both 0 while no map is loaded.
extern int tile_map_size_x;
extern int tile_map_size_y;

// Whole run: how far the water tiles on the map's outer edges are stretched
// outwards, so that the water reaches the horizon.
extern float water_tiles_extension;


#endif
