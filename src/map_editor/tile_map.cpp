#include "map_editor/tile_map.h"

int tile_map_size_x = 0;
int tile_map_size_y = 0;
int tile_list[TILE_TEXTURES];

void clear_tile_list()
{
	for (int &handle : tile_list)
		handle = 0;
}

float get_tile_height(float, float)
{
	return 0.0f;
}

void free_tile_images()
{
}
