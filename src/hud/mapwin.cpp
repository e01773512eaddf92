#include "hud/mapwin.h"

// Whole run.
int map_textures_stale = 0;
// Options.
int continent_map_boundaries = 1;
float mapmark_text_size = 0.3f;

// Whole run.
continent_map *continent_maps = nullptr;
int continent_map_count = 0;
