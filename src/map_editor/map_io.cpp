#include "map_editor/map_io.h"

#include "base/qvloggingwrapper.h"
#include "map_editor/tile_map.h"

unsigned char dungeon = 0;
float ambient_r = 0.0f;
float ambient_g = 0.0f;
float ambient_b = 0.0f;

void new_map(int x, int y)
{
	tile_map_size_x = x;
	tile_map_size_y = y;
}

int save_map(const char *file_name)
{
	LOG_WARNING("Can't save %s: this editor does not write maps yet", file_name);
	return 0;
}
