#include "world/tiles.h"

// Per map.
int tile_map_size_x = 0;
int tile_map_size_y = 0;

// Whole run.
float water_tiles_extension = 200.0f;

float get_tile_height(float, float)
{
	return 0.0f;
}
