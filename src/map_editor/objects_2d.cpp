#include "map_editor/objects_2d.h"

void init_2d_obj_cache()
{
}
