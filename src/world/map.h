// The current map: which one is loaded and the server's order to change it.
// Main thread only.
#ifndef QV_WORLD_MAP_H
#define QV_WORLD_MAP_H

#include <cstdint>

// Per map: the season byte of the last map change (0 standard, 1 snow, 2
// Halloween) and whether a map is loaded.
extern uint8_t map_season;
extern int map_loaded;

// CHANGE_MAP: loads the map whose path (without extension) is name.
void change_map(const char *name);

#endif
