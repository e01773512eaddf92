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

