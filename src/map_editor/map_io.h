// The map file: writing, reading, the empty map and freeing the map; the
// map's grids and header values live here. The layout is the client's
// (world/map_format.h): the reader checks a file with the same checker
// the client's loader uses, the writer lays it out with the same encoders.
//
// save_map writes the whole file through gzip into a temporary file beside
// the target and renames it into place once every byte is on the disk: a
// failed save leaves the old file. The occupancy grid it builds (tiles,
// walkable cells, the cells under every 3D and 2D object's box) gives the
// cluster grid that ends the file; the editor keeps no grid after it, as
// it has no player whose cluster would hide the others. load_map inflates the whole file (".gz"
// first, as the client prefers), checks it, and only then replaces the
// current map; a bad file is logged and the current map stays. 3D and 2D
// records keep their numbers: a record that cannot be placed is kept as a
// placeholder and written back as read; a particle record whose system
// cannot be made is kept too and written back after the systems; "ec://"
// effect records become
// placed effects (map_editor/eye_candy_placement), written back after the
// particle systems.
//
// Main thread only; the particle systems' table is also stepped by the
// timer, so destroy_map frees them and the lights under its lock.
#ifndef QV_MAP_EDITOR_MAP_IO_H
#define QV_MAP_EDITOR_MAP_IO_H

#include <cstdint>
#include <vector>

#include "world/map_format.h"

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
// Frees the map, its records and effects; nothing stays selected.
void destroy_map();
// Writes the current map; 1 when the file now holds it, 0 (logged, the old
// file unchanged) when it could not be opened or written.
int save_map(const char *file_name);
// Replaces the current map with the file's; 1 on success, 0 (logged but for
// a missing file, which the opening logs) with the current map unchanged.
int load_map(const char *file_name);
// 1 when the map differs from the one last loaded, made or saved (its
// records compared, not its file).
int map_has_unsaved_changes();
// Why the last save_map or load_map refused, in French for the map maker
// (ISO-8859-1; "" after a success).
const char *map_io_failure();
// The reason of a failed system call (errno) as the map maker reads it, in
// French (ISO-8859-1); the system's own words for a reason not listed.
const char *french_reason(int code);

// The occupancy grid (6X x 6Y bytes, 1 occupied), one call a contribution:
// the 36 cells of every tile that is not NO_TILE, every cell whose height
// byte is not 0, the cells under a 3D object's material boxes (placed as
// drawn), under a 2D object's box, under a world box.
void update_occupied_with_tile_map(uint8_t *grid);
void update_occupied_with_height_map(uint8_t *grid);
void update_occupied_with_3d(uint8_t *grid, int id);
void update_occupied_with_2d(uint8_t *grid, int id);
void update_occupied_with_bbox(uint8_t *grid, const float box[6]);

#endif
