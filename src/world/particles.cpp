#include "world/particles.h"

char particles_filever_wrong[100];
char particle_system_overrun[100];
char particle_strange_pos[100];
char particle_system_dump[50];
char particles_disabled_str[50];
char point_sprites_enabled[50];
char using_textured_quads[50];
char definitions_str[20];
char part_sys_str[20];
char part_part_str[20];

// Options.
int use_point_particles = 1;
int particles_percentage = 100;
int use_fancy_smoke = 0;

// The particle engine is not running yet: map particle systems are left
// out, and there are none to free and no lamp flames to add.
int add_map_particle_sys(const char *file_name, float x, float y, float z, unsigned int dynamic)
{
	(void)file_name, (void)x, (void)y, (void)z, (void)dynamic;
	return -1;
}

void destroy_all_particles()
{
}

void add_lamp_effects_for_object(object3d *object)
{
	(void)object;
}

// The particle systems arrive with the world scene; until then the
// server's teleporters and fires are not shown.
void add_teleporters_from_list(const uint8_t *, int) {}
int add_particle_sys_at_tile(const char *, int, int, int)
{
	return -1;
}
void add_fire_at_tile(int, uint16_t, uint16_t) {}
void remove_fire_at_tile(uint16_t, uint16_t) {}

void init_particles()
{
}

void end_particles()
{
}

void update_particles()
{
}
