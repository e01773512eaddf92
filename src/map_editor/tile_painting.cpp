#include "map_editor/tile_painting.h"

void load_all_tiles()
{
}
