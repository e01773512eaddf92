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

void ec_init()
{
}

void ec_destroy_all_effects()
{
}
