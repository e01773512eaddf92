// Particle systems of the world scene and the translatable texts of the
// particle reader, registered under errors.xml group "particles" by
// text/translate.h init_errors (in the client and in the map editor).
#ifndef QV_WORLD_PARTICLES_H
#define QV_WORLD_PARTICLES_H

#include <cstdint>

#include "text/translate.h"

// Whole run: the reader's texts (particles_filever_wrong .. part_part_str),
// declared in text/translate.h and defined here.

// Options: particles are drawn as point sprites; how many particles of each
// system are made, in per cent (0: none).
extern int use_point_particles;
extern int particles_percentage;

// Option: smoke systems are drawn in more detail.
extern int use_fancy_smoke;

struct object3d;

// ---------------------------------------------------------------------------
// Particle systems. All systems live in one table of 500 slots (the slot is
// the system's id and the id of its bounding-box item); every system holds
// up to 2000 particles inline and borrows its definition from the cache of
// world/particle_defs.h. A system spawns while its ttl is not 0 (negative:
// for ever), a positive ttl drops by one per update pass, and the system is
// freed by the first pass after its ttl reached 0 with no particle left.
// Permanent systems are animated only while the scene lists them visible.
// With use_eye_candy, some well-known files become effects of the effect
// engine instead (add_particle_sys returns -2).
//
// particles_list_mutex guards the table and every system; it is recursive,
// since the update pass holds it while each kind's update takes it again.
// Every caller runs on the main thread: the update from the user event the
// 20 ms timer posts.

#include "world/particle_defs.h"

const int MAX_PARTICLE_SYSTEMS = 500;

enum particle_kind {
	PARTICLE_TELEPORTER = 0,
	PARTICLE_TELEPORT = 1,
	PARTICLE_BAG = 2,
	PARTICLE_BURST = 3,
	PARTICLE_FIRE = 4,
	PARTICLE_FOUNTAIN = 5
};

struct particle {
	float x, y, z;
	float r, g, b, a;
	float vx, vy, vz;
	uint8_t free;
};

struct particle_sys {
	particle_def *def;
	int live_count;
	float x, y, z;
	int ttl;
	int light;
	particle particles[MAX_PARTICLES];
	uint16_t cluster;
};

// Whole run: the table (null slots free), the particle textures by a
// definition's texture_index (-1 missing), and the table's lock (made by
// init_particles).
extern particle_sys *particles_list[MAX_PARTICLE_SYSTEMS];
extern int particle_textures[MAX_PARTICLE_TEXTURES];
struct SDL_mutex;
extern SDL_mutex *particles_list_mutex;

// Start-up: the textures "./textures/particle<n>", the lock, empty tables.
void init_particles();
// Shutdown: every system and definition freed, the lock destroyed.
void end_particles();
// Map change and shutdown: frees every system with its light, sounds and
// bounding-box item.
void destroy_all_particles();

#ifdef MAP_EDITOR
// The editor's systems: no bounding-box item and no effect swap; a
// system's light goes to the editor's light table, locked (never saved),
// and a full light table leaves the system without one (light -1).
int create_particle_sys(particle_def *def, float x, float y, float z);
int add_particle_sys(const char *file_name, float x, float y, float z);

// What the editor's systems take from the editor, which installs it as it
// loads (map_editor/particle_hooks.cpp): its light table gives a system a
// locked light (the slot, or -1 when the table is full) and frees it; only
// the systems near its camera are drawn. Until installed, systems get no
// light and all are drawn.
struct particle_editor_hooks {
	int (*add_light)(float x, float y, float z, float r, float g, float b);
	void (*free_light)(int light);
	int (*near_camera)(float x, float y);
};
void set_particle_editor_hooks(const particle_editor_hooks &hooks);
#else
// The slot of a new system made from def at (x, y, z), or -1 (null def,
// table full).
int create_particle_sys(particle_def *def, float x, float y, float z, unsigned int dynamic);
// A system from a definition file; -2 when an effect replaced it, -1 when
// the file cannot be used.
int add_particle_sys(const char *file_name, float x, float y, float z, unsigned int dynamic);
// A map record's system; starts the file's sound at its cell first.
int add_map_particle_sys(const char *file_name, float x, float y, float z, unsigned int dynamic);
// A system centred on walk cell (x, y) at the ground's height.
int add_particle_sys_at_tile(const char *file_name, int x_tile, int y_tile, int dynamic);

#endif

// A fresh particle of the system's definition around its position (its
// random start, speed and colour); the caller holds the lock.
void create_particle(const particle_sys *system, particle *p);

// One update pass (the particle-update user event).
void update_particles();
// The update rules of the kinds 0 to 5, each under the lock.
void update_teleporter_sys(particle_sys *system);
void update_teleport_sys(particle_sys *system);
void update_bag_part_sys(particle_sys *system);
void update_burst_sys(particle_sys *system);
void update_fire_sys(particle_sys *system);
void update_fountain_sys(particle_sys *system);
// Draws the systems the scene lists visible.
void display_particles();
void draw_point_particle_sys(particle_sys *system);
void draw_text_particle_sys(particle_sys *system);

// The box, in world units, that the particles of a system can reach.
void calc_bounding_box_for_particle_sys(float min[3], float max[3], const particle_sys *system);

#ifndef MAP_EDITOR
// Server messages (payload and its real length): the teleporter list, fires
// lit and put out on a walk cell.
void add_teleporters_from_list(const uint8_t *payload, int length);
// The sound cookie started for the fire, or the sound lookup's result.
int add_fire_at_tile(int kind, uint16_t x_tile, uint16_t y_tile);
void remove_fire_at_tile(uint16_t x_tile, uint16_t y_tile);

// Fireflies around a placed lamp mesh (its file name, position and
// rotations); the 3D objects call it after placing one.
void add_lamp_effects_for_object(object3d *object);

// Fireflies around a lamp mesh: the first table row whose text the file name
// contains, at the object's position and rotations (degrees).
void add_lamp_effects(const char *file_name, float x, float y, float z, float x_rot, float y_rot, float z_rot);
// Rotates v about x, then y, then z, by degrees.
void rotate_vector(float v[3], float x_deg, float y_deg, float z_deg);

#endif

#endif
