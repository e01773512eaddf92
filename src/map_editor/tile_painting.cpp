#include "map_editor/tile_painting.h"

#include "map_editor/map_io.h"
#include "map_editor/tile_map.h"

int view_tiles_list = 0;
int tile_offset = 0;
int heights_3d = 0;
float grid_height = 0.02f;
float gcr = 0.8f;
float gcg = 0.8f;
float gcb = 0.8f;

void load_all_tiles()
{
}

void display_tiles_list()
{
}

void display_heights_list()
{
}

void kill_height_map_at_texture_tile(int tile)
{
	if (!height_map || tile < 0 || tile >= tile_map_size_x * tile_map_size_y)
		return;
	const int row = tile / tile_map_size_x;
	const int column = tile % tile_map_size_x;
	const int cells_x = tile_map_size_x * CELLS_PER_TILE;
	for (int y = 0; y < CELLS_PER_TILE; y++)
		for (int x = 0; x < CELLS_PER_TILE; x++)
			height_map[(row * CELLS_PER_TILE + y) * cells_x + column * CELLS_PER_TILE + x] = 0;
}

void draw_big_height_tile(int)
{
}

void map_floodfill()
{
}

void draw_heights_wireframe()
{
}

void draw_height_map()
{
}

void draw_tile_under_mouse()
{
}

void draw_height_under_mouse()
{
}
