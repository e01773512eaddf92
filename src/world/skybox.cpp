#include "world/skybox.h"

// Options.
int skybox_show_sky = 1;
int skybox_show_clouds = 1;
int skybox_show_sun = 1;
int skybox_show_moons = 1;
int skybox_show_stars = 1;
int skybox_update_delay = 10;

// The sky's textures and star lists are made from the sky definitions,
// which the sky reads at start-up; before that there is nothing to build.
void skybox_init_gl()
{
}

// The colours come from the sky definitions, read at start-up; until they
// are read there is nothing to recompute.
void skybox_update_colors()
{
}

void free_skybox()
{
}
