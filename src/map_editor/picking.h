// Picking and editing the things of the map: the thing under the mouse
// found with OpenGL's selection mode among those near the camera (one
// picker per kind), a carried thing following the mouse, copies at the
// mouse, deletions, and the cubes that show particle systems and lights.
//
// The pickers set their kind's selection (map_editor/interface.h) to the
// nearest hit's slot or -1; in the effect mode the 3D picker also picks
// effect selectors (EYE_CANDY_SELECTOR_BASE and above). Every access to
// the particle table holds particles_list_mutex (recursive). Main thread.
#ifndef QV_MAP_EDITOR_PICKING_H
#define QV_MAP_EDITOR_PICKING_H

#include <cstdint>

#include "map_editor/lights.h"
#include "world/particles.h"

void get_3d_object_under_mouse();
void get_2d_object_under_mouse();
void get_particles_object_under_mouse();
void get_light_under_mouse();
// The winner of a selection pass's hit records (name count, least depth,
// greatest depth, name): the least depth, compared unsigned, the first of
// equal ones; -1 for no record or a failed pass (a negative count).
int nearest_hit(const uint32_t *records, int hit_count);

// The carried thing under the mouse: a 3D object at its own height, the
// others at the mouse's ground point (a system's light with it).
void move_3d_object(int id);
void move_2d_object(int id);
void move_particles_object(int id);
void move_light(int id);

// Copies at the mouse, which become the carried selection.
int clone_3d_object(int id);
int clone_2d_object(int id);
void clone_particles_object(int id);
void clone_light(int id);

// A 3D object is marked deleted (it keeps its slot); the others are freed.
void kill_3d_object(int id);
void kill_2d_object(int id);
void kill_light(int id);
void kill_particles_object(int id);

void draw_particle_handle(const particle_sys *system);
void display_particle_handles();
void draw_light_source(const light *source);
void visualise_lights();

#endif
