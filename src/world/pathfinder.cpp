#include "world/pathfinder.h"

#include <cstdlib>

#include "world/tiles.h"

// Per map.
path_cell *path_cells = NULL;
// Per walk.
int path_walking = 0;

int create_path_cells()
{
	destroy_path_cells();
	int width = tile_map_size_x * 6, height = tile_map_size_y * 6;
	if (width <= 0 || height <= 0)
		return 0;
	path_cells = static_cast<path_cell *>(calloc(static_cast<size_t>(width) * height, sizeof(path_cell)));
	if (!path_cells)
		return 0;
	for (int y = 0; y < height; y++)
		for (int x = 0; x < width; x++) {
			path_cell *cell = &path_cells[static_cast<size_t>(y) * width + x];
			cell->x = static_cast<int16_t>(x);
			cell->y = static_cast<int16_t>(y);
			cell->z = height_map ? height_map[static_cast<size_t>(y) * width + x] : 0;
		}
	return 1;
}

void destroy_path_cells()
{
	free(path_cells);
	path_cells = NULL;
}

// The walk timer and the recent positions come with the path search; until
// then stopping only clears the flag.
void stop_path_walking()
{
	path_walking = 0;
}

// The path search comes with the path finder; until then there is never a
// path, and callers send the plain walk instead.
int find_path(int x, int y)
{
	(void)x, (void)y;
	return 0;
}

// No path is walked until the path search exists.
void path_walk_step()
{
}

// Without a path being walked no cell can repeat one of it.
int path_check_stuck(int, int)
{
	return 0;
}
