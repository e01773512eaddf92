#include "effects/eye_candy_wrapper.h"

// Options.
int use_eye_candy = 1;
float max_ec_framerate = 45.0f;
float min_ec_framerate = 15.0f;
int use_lamp_halo = 0;
int light_columns_threshold = 5;
int max_idle_cycles_per_second = 40;

// The effect engine loads its textures when it starts; before that there
// are none to load again.
void ec_load_textures()
{
}

// Until the effect engine runs there are no effects to create or recall and
// no obstruction list: map effects are left out and objects obstruct nothing.
void ec_create_effect_from_map_code(const char *code, float x, float y, float z, int lod)
{
	(void)code, (void)x, (void)y, (void)z, (void)lod;
}

void ec_delete_all_effects()
{
}

void ec_add_object_obstruction(object3d *object, q3d_object *mesh, float force)
{
	(void)object, (void)mesh, (void)force;
}

void ec_remove_obstruction_by_object3d(object3d *object)
{
	(void)object;
}

void ec_remove_obstruction_by_q3d_object(q3d_object *mesh)
{
	(void)mesh;
}

void ec_init()
{
}

void ec_destroy_all_effects()
{
}
