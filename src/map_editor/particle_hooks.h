// The editor's side of the particle systems (world/particles.h): their
// lights in the editor's table and the camera's reach. Main thread.
#ifndef QV_MAP_EDITOR_PARTICLE_HOOKS_H
#define QV_MAP_EDITOR_PARTICLE_HOOKS_H

#include "world/particles.h"

// Hands the hooks to the particle systems: once at start-up, before the
// first system is made.
void install_particle_hooks();

#endif
