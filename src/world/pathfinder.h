// Path finding over the walk cells of the current map. `path_cells` holds
// one record per walk cell (row by row, x fastest), made on every map
// change and freed on unload. A search is A* over the eight neighbours with
// a binary min-heap on f; a found path stays in the cells' parent links
// until the next search. A search clears only the cells the previous one
// opened, and takes a height-map byte of 0 as unwalkable without reading
// the cell: cells are made from the height map and their level is only
// ever lowered (never raise a cell's level above a height byte of 0). Walking sends the server a MOVE_TO some ten cells
// further along the path on every tick of a 2500 ms timer; the timer only
// posts an SDL user event, the main loop's event handler calls
// path_walk_step. Main thread only, except path_timer_callback (SDL's timer
// thread).
#ifndef QV_WORLD_PATHFINDER_H
#define QV_WORLD_PATHFINDER_H

#include <cstdint>

#include <SDL.h>

struct path_cell {
	int32_t heap_index; // position in the open heap while open
	int32_t x, y;
	uint16_t f, g; // estimated total and cost from the start, 16 bits
	uint8_t state; // 0 unvisited, 1 open, 2 closed
	uint8_t level; // the cell's height-map byte, 0 = not walkable
	path_cell *parent;
};

const uint8_t PATH_CELL_UNVISITED = 0;
const uint8_t PATH_CELL_OPEN = 1;
const uint8_t PATH_CELL_CLOSED = 2;

// A search gives up after this many pops of the open heap.
const int PATH_MAX_POPS = 200000;
// Milliseconds between two walking steps.
const Uint32 PATH_WALK_INTERVAL = 2500;
// The SDL user event the walking timer posts (code 0).
const int PATH_WALK_EVENT = SDL_USEREVENT;
const int PATH_RECENT_POSITIONS = 20;

// Per map: the cells, null without a map.
extern path_cell *path_cells;
// Per walk: 1 while the player walks a found path; the walking timer (0
// when none); the search's start, its goal and the cell last handled.
extern int path_walking;
extern SDL_TimerID path_timer;
extern path_cell *path_start;
extern path_cell *path_goal;
extern path_cell *path_current;
// The own actor's last 20 positions, (y << 16) | (x & 0xffff); -1 empty.
extern int path_recent_positions[PATH_RECENT_POSITIONS];

// Makes one zeroed record per walk cell of the current map with its x, y
// and height byte; returns 0 when the map has no cells or memory is short.
int create_path_cells();
// Frees the cells.
void destroy_path_cells();
// Removes the walking timer, clears path_walking and forgets the recent
// positions.
void stop_path_walking();
// Searches a path from the own actor's cell to cell (x, y) and starts
// walking it: 1 when walking started, 0 without a path, -1 without an own
// actor.
int find_path(int x, int y);
// find_path, then on failure the walkable cells within 3 around (x, y)
// (column by column from x-3, each from y-3 up), at most 4 more searches;
// the last result.
int find_path_near(int x, int y);
// One walking step: stops next to the goal, else sends MOVE_TO towards a
// cell 10 to 12 steps ahead on the path.
void path_walk_step();
// The walking timer: posts the walking event and keeps its interval.
Uint32 path_timer_callback(Uint32 interval, void *parameter);
// Records the own actor's new cell; 1 when it repeats one of the last 20
// and lies within 4 cells of the goal in x and y (the walk is stuck).
int path_check_stuck(unsigned x, unsigned y);

// Map-window pixel to walk cell of a map of width by height tiles (north
// at the top); 0 when the pixel lies outside the map area.
int map_window_pixel_to_cell(int px, int py, int *x, int *y, int width, int height);
// The same for the current map.
int map_window_pixel_to_map_cell(int px, int py, int *x, int *y);
// The map window's click: a path near the cell under the mouse.
void walk_to_map_click();

#endif
