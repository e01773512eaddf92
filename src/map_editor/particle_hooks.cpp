#include "map_editor/particle_hooks.h"

#include <cstdlib>

#include "map_editor/lights.h"
#include "map_editor/objects_3d.h"

namespace
{

// Locked, so never saved with the map; a full table gives the system no
// light.
int add_particle_light(float x, float y, float z, float r, float g, float b)
{
	int slot = add_light(x, y, z, r, g, b, 1.0f, 1);
	return slot < MAX_LIGHTS ? slot : -1;
}

void free_particle_light(int light)
{
	if (light < 0 || light >= MAX_LIGHTS)
		return;
	free(lights_list[light]);
	lights_list[light] = NULL;
}

} // namespace

void install_particle_hooks()
{
	set_particle_editor_hooks({add_particle_light, free_particle_light, near_camera});
}
