#include "hud/mapwin.h"

#include "gui/qvwindows.h"

// Whole run.
int map_textures_stale = 0;
// Options.
int continent_map_boundaries = 1;
float mapmark_text_size = 0.3f;

// Whole run.
continent_map *continent_maps = nullptr;
int continent_map_count = 0;
int map_root_win = -1;

void create_map_root_window(int width, int height)
{
	if (map_root_win < 0)
		map_root_win = create_window("Map", -1, 0, 0, 0, width, height, QVW_BEHIND);
}

void load_mapinfo_list()
{
}

void save_exploration_map()
{
}
