#include "map_editor/lights.h"

light *lights_list[MAX_LIGHTS];

void clear_lights_list()
{
	for (light *&slot : lights_list)
		slot = nullptr;
}

void build_global_light_table()
{
}

void build_sun_pos_table()
{
}

void reset_material()
{
}

void init_lights()
{
}
