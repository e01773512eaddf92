#include "world/map.h"

// Per map.
uint8_t map_season = 0;
int map_loaded = 0;

// The map reader arrives with the world scene; until then a map change
// leaves no map loaded.
void change_map(const char *)
{
	map_loaded = 0;
}
