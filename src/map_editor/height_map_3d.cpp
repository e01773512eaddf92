#include "map_editor/height_map_3d.h"

int calhm = 0;

void add_q3d_heightmap(const object3d *, int)
{
}

void clear_q3d_heightmap(const object3d *)
{
}
