// Particle systems of the world scene. So far: the translatable texts of the
// particle reader, registered under errors.xml group "particles" by
// config/translate.h init_errors (in the client and in the map editor).
// Main thread.
#ifndef QV_WORLD_PARTICLES_H
#define QV_WORLD_PARTICLES_H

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

// Start-up and shutdown of the particle systems, and the update pass that
// the 20 ms timer asks for (user event 1). No systems exist yet.
void init_particles();
void end_particles();
void update_particles();

#endif
