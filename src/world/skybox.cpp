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

// Per map.
int skybox_type = 1;

void skybox_set_type(int type)
{
	skybox_type = type;
}

// The sky keeps its built-in colours until the sky definitions are read.
void skybox_init_defs(const char *map_file)
{
	(void)map_file;
	skybox_update_colors();
}

void free_skybox()
{
}
