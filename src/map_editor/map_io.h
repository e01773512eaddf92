// The map file: writing, reading and the empty map.
//
// Least form: only what the start-up and the main loop call, until the editor has
// the map file. Main thread.
#ifndef QV_MAP_EDITOR_MAP_IO_H
#define QV_MAP_EDITOR_MAP_IO_H

// Per map: the indoor flag of the map's header, and its ambient colour
// (the dungeon light).
extern unsigned char dungeon;
extern float ambient_r;
extern float ambient_g;
extern float ambient_b;

// Replaces the current map with an empty one of x by y tiles.
void new_map(int x, int y);
// Writes the current map; 1 when written.
int save_map(const char *file_name);

#endif
