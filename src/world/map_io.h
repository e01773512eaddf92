// The client's map loader: do_load_map reads a map file (".qvm", also
// found as ".gz" and ".xz" by the file system), checks it with the shared
// layout checker of world/map_format.h and only then builds the world
// from the checked view. A wrong magic or record size also asks the client
// to quit (the map is not one of ours), a file of the right magic cut
// short does not. Main thread only.
#ifndef QV_WORLD_MAP_IO_H
#define QV_WORLD_MAP_IO_H

#include "world/map_format.h"

typedef void (*map_progress_func)(const char *text, float percent);
// do_load_map between the debug marks "load map".
int load_map(const char *file, map_progress_func progress);
// Reads the map file into the world; 1 on success, 0 on failure.
int do_load_map(const char *file, map_progress_func progress);
// The header's size in tiles; 0 when the file cannot be opened or is too
// short for it.
int get_map_size(const char *file, int *x, int *y);
// The running offset that lifts consecutive 2D objects apart (whole run).
extern float map_2d_z_offset;

#endif
