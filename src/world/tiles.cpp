#include "world/tiles.h"

// Per map.
int tile_map_size_x = 0;
int tile_map_size_y = 0;

// Whole run.
float water_tiles_extension = 200.0f;

float get_tile_height(float x, float y)
{
	(void)x, (void)y;
	return 0.0f;
}

int get_tile_valid(int x, int y)
{
	return x >= 0 && y >= 0 && x < tile_map_size_x * 6 && y < tile_map_size_y * 6;
}
