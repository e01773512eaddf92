#include "map_editor/reflection.h"

void make_lake_water_noise()
{
}
