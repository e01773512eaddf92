/*
 * Defines the three particle options declared extern in the header, with their starting values.
 */
#include "world/particles.h"

// Options.
int use_point_particles = 1;
int particles_percentage = 100;
int use_fancy_smoke = 0;

