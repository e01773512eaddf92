#include "map_editor/map_io.h"

#include <cstdlib>
#include <cstring>

#include "base/qvloggingwrapper.h"
#include "map_editor/camera.h"
#include "map_editor/lights.h"
#include "map_editor/objects_3d.h"
#include "map_editor/tile_map.h"

int tile_map_size_x = 0;
int tile_map_size_y = 0;
uint8_t *tile_map = nullptr;
uint8_t *height_map = nullptr;
unsigned char dungeon = 0;
float ambient_r = 0.0f;
float ambient_g = 0.0f;
float ambient_b = 0.0f;

void destroy_map()
{
	free(tile_map);
	tile_map = nullptr;
	free(height_map);
	height_map = nullptr;
	tile_map_size_x = tile_map_size_y = 0;
	clear_lights_list();
	destroy_all_3d_objects();
}

void new_map(int x, int y)
{
	destroy_map();
	if (x < 1 || y < 1)
		return;
	const size_t tiles = static_cast<size_t>(x) * y;
	const size_t cells = tiles * CELLS_PER_TILE * CELLS_PER_TILE;
	tile_map = static_cast<uint8_t *>(malloc(tiles));
	height_map = static_cast<uint8_t *>(malloc(cells));
	if (!tile_map || !height_map) {
		LOG_ERROR("Can't allocate a map of %d x %d tiles", x, y);
		destroy_map();
		return;
	}
	memset(tile_map, NEW_MAP_TILE, tiles);
	memset(height_map, NEW_MAP_HEIGHT, cells);
	tile_map_size_x = x;
	tile_map_size_y = y;
	mx = my = 0.0f;
	dungeon = 0;
	load_map_tiles();
}

int save_map(const char *file_name)
{
	LOG_WARNING("Can't save %s: this editor does not write maps yet", file_name);
	return 0;
}
