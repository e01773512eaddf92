#include "map_editor/reflection.h"

void make_lake_water_noise()
{
}

int find_reflection()
{
	return 0;
}

void draw_lake_tiles()
{
}

void draw_sky_background()
{
}

void draw_dungeon_sky_background()
{
}

void display_3d_reflection()
{
}
