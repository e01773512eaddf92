// Particle definition files (".part" under "./particles/"): 22 lines of one
// value or one comma-separated vector each, as the map editor writes them,
// and an optional 23rd line with the number of the sound the system plays.
//
// Definitions are read once and cached by name in a table of 500 entries
// that every system shares; a system only borrows its definition. Names
// match when they have the same length and each position holds the same
// character or a slash (either kind) on one side. A file whose first line is
// not version 2 is refused and takes no entry; a short file gives a partly
// filled definition (the fields it does not reach stay 0). A texture index
// outside 0..15 is brought to the nearest of the 16 textures with a log line,
// a negative count (the editor's minus button saves them) reads as no
// particles; counts are scaled by particles_percentage and capped at 2000,
// and a start box that misses the start disc is pulled into it.
//
// Called from the particle systems on the main thread; init_particles and
// end_particles clear and empty the table under the particle lock.
#ifndef QV_WORLD_PARTICLE_DEFS_H
#define QV_WORLD_PARTICLE_DEFS_H

#include <cstdio>
#include <string>

const int PARTICLE_DEF_VERSION = 2;
const int MAX_PARTICLE_DEFS = 500;
const int MAX_PARTICLES = 2000;
const int MAX_PARTICLE_TEXTURES = 16;

struct particle_def {
	char file_name[80];
	int kind;
	int blend_src, blend_dst;
	int particle_count;
	int ttl;
	int texture_index;
	float particle_size;
	int random_kind;
	float start_min[3], start_max[3];
	float constraint_radius_sq;
	float velocity_min[3], velocity_max[3];
	float colour_min[4], colour_max[4];
	float acceleration_min[3], acceleration_max[3];
	float colour_change_min[4], colour_change_max[4];
	int use_light;
	float light_offset[3];
	float light_colour[3];
	int sound;
};

// Whole run: the cache, a null entry is free.
extern particle_def *defs_list[MAX_PARTICLE_DEFS];

// 0 when the names are equal by the rule above, 1 otherwise.
int part_strcmp(const char *a, const char *b);

// The cached definition of the file, or the file read into a new entry;
// null when it cannot be opened, is refused or the cache is full.
particle_def *load_particle_def(const char *file_name);

// Reads an open definition file into def (which the caller zeroed); name is
// used in the messages. 1 when the definition may be used, 0 when refused.
int read_particle_def(FILE *file, const char *name, particle_def *def);

// Writes the definition to the file its (cleaned) name stands for, under
// the data folder unless absolute, in the 23 lines the reader takes; the
// old file is replaced only by a whole new one. 1 when written, 0 (logged)
// otherwise.
int save_particle_def(const particle_def *def);
// The file save_particle_def writes for a definition of that name: the
// name cleaned (lower case, forward slashes) under the data folder.
std::string particle_def_save_path(const char *file_name);

// Pulls a start box that misses the start disc back into it, as the
// reader does (no message); 1 when a bound changed.
int fit_start_box(particle_def *def);

// Frees every entry and clears the table.
void destroy_all_particle_defs();

#endif
