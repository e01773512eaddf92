#include "map_editor/shadows.h"

#include "map_editor/objects_3d.h"

int shadows_on = 0;

void SetShadowMatrix()
{
}

void draw_sun_shadowed_scene()
{
	display_objects();
}

void draw_night_shadowed_scene()
{
	display_objects();
}
