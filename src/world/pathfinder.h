// Path finding over the walk cells of the current map. `path_cells` holds
// one record per walk cell (row by row, x fastest), made on every map
// change and freed on unload. Main thread only.
#ifndef QV_WORLD_PATHFINDER_H
#define QV_WORLD_PATHFINDER_H

#include <cstdint>

struct path_cell {
	int16_t x, y;
	uint8_t z; // the cell's height-map byte
	uint8_t state;
	uint32_t f, g;
	path_cell *parent;
};

// Per map: the cells, null without a map.
extern path_cell *path_cells;
// Per walk: 1 while the player walks a found path.
extern int path_walking;

// Makes one zeroed record per walk cell of the current map with its x, y
// and height byte; returns 0 when the map has no cells or memory is short.
int create_path_cells();
// Frees the cells.
void destroy_path_cells();
// Stops walking a path.
void stop_path_walking();
// Starts walking to cell (x, y) along a found path; 0 when there is none.
int find_path(int x, int y);
// The next step of a path walk, posted by the path timer as user event 0.
// No path is walked yet.
void path_walk_step();

// Records the own actor's queued cell; non-zero when it repeats a recent
// cell near the goal (the walk is stuck).
int path_check_stuck(int x, int y);

#endif
