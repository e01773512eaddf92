// Particle systems of the world scene. So far: the translatable texts of the
// particle reader, registered under errors.xml group "particles" by
// config/translate.h init_errors (in the client and in the map editor).
// Main thread.
#ifndef QV_WORLD_PARTICLES_H
#define QV_WORLD_PARTICLES_H

#include <cstdint>

// Whole run.
extern char particles_filever_wrong[100];
extern char particle_system_overrun[100];
extern char particle_strange_pos[100];
extern char particle_system_dump[50];
extern char particles_disabled_str[50];
extern char point_sprites_enabled[50];
extern char using_textured_quads[50];
extern char definitions_str[20];
extern char part_sys_str[20];
extern char part_part_str[20];

// Options: particles are drawn as point sprites; how many particles of each
// system are made, in per cent (0: none).
extern int use_point_particles;
extern int particles_percentage;

// Option: smoke systems are drawn in more detail.
extern int use_fancy_smoke;

struct object3d;

// A particle system of a map record (definition file name and position);
// its slot, or -1 when it is not made.
int add_map_particle_sys(const char *file_name, float x, float y, float z, unsigned int dynamic);
// Frees every particle system (map change).
void destroy_all_particles();
// Flames for the lamp meshes among placed objects.
void add_lamp_effects_for_object(object3d *object);

// Server messages: the teleporter list (payload with its real length), a
// particle system placed on a walk cell, fires on and off a walk cell.
void add_teleporters_from_list(const uint8_t *payload, int length);
int add_particle_sys_at_tile(const char *file_name, int x_tile, int y_tile, int use_lights);
void add_fire_at_tile(int kind, uint16_t x_tile, uint16_t y_tile);
void remove_fire_at_tile(uint16_t x_tile, uint16_t y_tile);

// Start-up and shutdown of the particle systems, and the update pass that
// the 20 ms timer asks for (user event 1). No systems exist yet.
void init_particles();
void end_particles();
void update_particles();

#endif
