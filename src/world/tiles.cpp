#include "world/tiles.h"

// Per map.
int tile_map_size_x = 0;
int tile_map_size_y = 0;

// Whole run.
float water_tiles_extension = 200.0f;

// Per map.
uint8_t map_season = 0;
int map_loaded = 0;

// The map reader arrives with the world scene; until then a map change
// leaves no map loaded.
void change_map(const char *)
{
	map_loaded = 0;
}
