#include "hud/mapwin.h"

// Whole run.
int map_textures_stale = 0;
