// Particle systems: creation, the update rules of the six kinds, drawing,
// the effect-engine swaps and the server's teleporters and fires. The
// editor's build keeps the creation, the update rules and the drawing; its
// systems carry no bounding-box item and their lights go to the editor's
// light table.
#include "world/particles.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <GL/gl.h>
#include <GL/glext.h>
#include <SDL/SDL.h>

#include "base/asc.h"
#include "platform/random.h"
#include "render/image_loading.h"
#include "render/textures.h"
#include "world/view_camera.h"
#ifndef MAP_EDITOR
#include "effects/eye_candy_wrapper.h"
#include "eye_candy/eye_candy.h"
#include "world/bbox_tree.h"
#include "render/cluster.h"
#include "sound/sound.h"
#include "world/lights.h"
#include "world/objects_3d.h"
#include "world/pathfinder.h"
#include "world/scene.h"
#include "world/tiles.h"
#endif

// Whole run.
particle_sys *particles_list[MAX_PARTICLE_SYSTEMS];
// Filled by init_particles and indexed by a definition's texture_index; an entry is -1 when no
// image was found for it.
int particle_textures[MAX_PARTICLE_TEXTURES];
// Null before init_particles and after end_particles; the lock helpers do nothing then.
SDL_mutex *particles_list_mutex = NULL;

namespace
{

const float RAND_MAX_SPAN = static_cast<float>(QV_DRAW15_MAX);
const int WORLD_TEXTURE = 3;
#ifndef MAP_EDITOR
// Returned by add_particle_sys when an effect took the system's place. It is no index into
// particles_list, and it differs from the -1 of a failure.
const int EYE_CANDY = -2;
const int FOLDER_LENGTH = 12; // "./particles/"
#endif
// Tries before a start position in the constraint disc is given up: the
// centre is taken then.
const int MAX_PLACEMENT_TRIES = 1000;
const float TELEPORTER_HEIGHT = 2.0f;
const float BAG_HEIGHT = 1.0f;
const float BURST_SPEED = 0.25f;
const float STILL = 0.01f;
const float FOUNTAIN_BOUNCE_Z = 0.001f;
// How far a box without a finite reach extends around its system.
const float UNBOUNDED_REACH = 10.0f;

// SDL mutexes are recursive, and the code depends on it: update_particles holds the lock while
// step_live_particles takes it again. Each lock needs its own unlock. A failure is only printed,
// and the caller carries on.
void lock_particles(const char *function, int line)
{
	if (particles_list_mutex && SDL_mutexP(particles_list_mutex) == -1)
		fprintf(stderr, "Lock error '%s' at file '%s' in funcion '%s' line %d\n", SDL_GetError(), "particles",
			function, line);
}

void unlock_particles(const char *function, int line)
{
	if (particles_list_mutex && SDL_mutexV(particles_list_mutex) == -1)
		fprintf(stderr, "Unlock error '%s' at file '%s' in funcion '%s' line %d\n", SDL_GetError(), "particles",
			function, line);
}

// Macros, so that __func__ and __LINE__ name the place that locks and not the helper.
#define LOCK_PARTICLES() lock_particles(__func__, __LINE__)
#define UNLOCK_PARTICLES() unlock_particles(__func__, __LINE__)

// The draws use the 15-bit generator of platform/random, reseeded from the
// one random source at every creation and update pass: a million particles
// take seven draws each per pass, which the locked rand() of the C library
// cannot deliver in time.
qv_draw15 draws;

void reseed_draws()
{
	draws.seed_from_source();
}

inline int draw15()
{
	return draws.next();
}

const float DRAW_SCALE = 1.0f / RAND_MAX_SPAN;

float uniform(float min, float max)
{
	// A draw of 0 gives min and the largest draw gives max. Bounds given in reverse still work, as
	// the span is then negative.
	return min + (draw15() * DRAW_SCALE) * (max - min);
}

float centred(float min, float max)
{
	// k runs from -100 to 99, and the added half keeps the divisor from being 0. Most results fall
	// close to the middle, but k = 0 and k = -1 overshoot the bounds: for 0 to 2, h is 1 and they
	// give 3 and -1. draw_range has to allow for this reach.
	float h = (max - min) / 2.0f;
	int k = draw15() % 200 - 100;
	return min + h + h / (k + 0.5f);
}

void draw_vector(float *out, const float *min, const float *max, int n, bool weighted)
{
	for (int i = 0; i < n; i++)
		out[i] = weighted ? centred(min[i], max[i]) : uniform(min[i], max[i]);
}

} // namespace

// Reads the system's position and definition, which must be set beforehand. The slot becomes live
// here, but live_count is left to the caller.
void create_particle(const particle_sys *system, particle *p)
{
	const particle_def *def = system->def;
	bool weighted = def->random_kind != 0;
	float pos[3];
	int tries = 0;
	// Draws again while the point lies outside the disc in x and y. A radius of 0 or less sets no
	// disc, so the first draw is taken.
	do {
		draw_vector(pos, def->start_min, def->start_max, 3, weighted);
	} while (def->constraint_radius_sq > 0.0f && pos[0] * pos[0] + pos[1] * pos[1] > def->constraint_radius_sq &&
		 ++tries < MAX_PLACEMENT_TRIES);
	// Only x and y go back to the centre; z keeps its last draw, since the disc does not limit it.
	if (tries == MAX_PLACEMENT_TRIES)
		pos[0] = pos[1] = 0.0f;
	float vel[3], colour[4];
	draw_vector(vel, def->velocity_min, def->velocity_max, 3, weighted);
	draw_vector(colour, def->colour_min, def->colour_max, 4, weighted);
	p->x = pos[0] + system->x, p->y = pos[1] + system->y, p->z = pos[2] + system->z;
	p->vx = vel[0], p->vy = vel[1], p->vz = vel[2];
	p->r = colour[0], p->g = colour[1], p->b = colour[2], p->a = colour[3];
	p->free = 0;
}

namespace
{

// Fills the dead slots of a spawning system; each new particle gets the
// kind's own extra step.
void spawn_particles(particle_sys *system)
{
	// A ttl of 0 ends the spawning while the remaining particles live on. A negative ttl is never
	// counted down, so such a system keeps spawning.
	if (system->ttl == 0)
		return;
	int count = system->def->particle_count;
	// With 200 particles defined and 180 alive, the first 20 free slots are filled. The loop ends
	// as soon as none is wanted.
	int wanted = count - system->live_count;
	int kind = system->def->kind;
	for (int slot = 0; wanted > 0 && slot < count; slot++) {
		particle *p = &system->particles[slot];
		if (!p->free)
			continue;
		create_particle(system, p);
		system->live_count++;
		wanted--;
		if (kind == PARTICLE_TELEPORT) {
			// Only the position is overridden; the drawn velocity and colour stay.
			p->x = system->x, p->y = system->y, p->z = system->z;
		} else if ((kind == PARTICLE_TELEPORTER || kind == PARTICLE_BAG) && system->z > p->z) {
			// Lifts a start below the system to its own height. The first batch, made in
			// place_particle_sys, does not pass through here and keeps its drawn heights.
			p->z = system->z;
		}
	}
}

void kill_particle(particle_sys *system, particle *p)
{
	// The slot is only marked, so the next spawning pass can fill it again. live_count must
	// follow, because step_system frees a system on it.
	p->free = 1;
	if (system->live_count > 0)
		system->live_count--;
}

// The per-pass change of a kind, its ranges taken once per system.
struct change_ranges {
	// Each span is max minus min and may be negative; ranged works with either sign.
	float acc_min[3], acc_span[3];
	float colour_min[4], colour_span[4];
	bool weighted_acceleration, weighted_colour;
};

change_ranges ranges_of(const particle_def *def, bool weighted_acceleration, bool weighted_colour)
{
	change_ranges r;
	for (int i = 0; i < 3; i++)
		r.acc_min[i] = def->acceleration_min[i], r.acc_span[i] = def->acceleration_max[i] - def->acceleration_min[i];
	for (int i = 0; i < 4; i++)
		r.colour_min[i] = def->colour_change_min[i],
		r.colour_span[i] = def->colour_change_max[i] - def->colour_change_min[i];
	r.weighted_acceleration = weighted_acceleration, r.weighted_colour = weighted_colour;
	return r;
}

// The same two draws as uniform and centred, in terms of a span. Both pairs must change together,
// or draw_range no longer gives the right reach.
inline float ranged(float min, float span, bool weighted)
{
	if (!weighted)
		return min + (draw15() * DRAW_SCALE) * span;
	float h = span / 2.0f;
	int k = draw15() % 200 - 100;
	return min + h + h / (k + 0.5f);
}

inline void draw_acceleration(const change_ranges &r, float *acc)
{
	for (int i = 0; i < 3; i++)
		acc[i] = ranged(r.acc_min[i], r.acc_span[i], r.weighted_acceleration);
}

inline void change_colour(const change_ranges &r, particle *p)
{
	// Colours are not clamped. Alpha has to be able to fall below 0, since that is what ends fire
	// and fountain particles.
	p->r += ranged(r.colour_min[0], r.colour_span[0], r.weighted_colour);
	p->g += ranged(r.colour_min[1], r.colour_span[1], r.weighted_colour);
	p->b += ranged(r.colour_min[2], r.colour_span[2], r.weighted_colour);
	p->a += ranged(r.colour_min[3], r.colour_span[3], r.weighted_colour);
}

// Position += velocity + an acceleration draw; the colour changes.
inline void add_change(particle *p, const change_ranges &r)
{
	// The acceleration moves the particle in this pass only and is not added to its velocity. With
	// vz = 0.02 and a draw of 0.01 it rises 0.03, and the next pass starts from 0.02 again.
	float acc[3];
	draw_acceleration(r, acc);
	p->x += p->vx + acc[0], p->y += p->vy + acc[1], p->z += p->vz + acc[2];
	change_colour(r, p);
}

// One pass of a kind under the particle lock: new particles first when the
// kind spawns, then step(p, ranges) for every live particle.
template <typename Step>
void step_live_particles(particle_sys *system, bool spawn, bool weighted, Step step)
{
	LOCK_PARTICLES();
	// Spawning before the loop lets new particles take their first step in the same pass.
	if (spawn)
		spawn_particles(system);
	const particle_def *def = system->def;
	change_ranges r = ranges_of(def, weighted, weighted);
	// Live particles may be scattered among free slots, so the loop covers the whole count and not
	// just live_count.
	for (int i = 0; i < def->particle_count; i++) {
		particle *p = &system->particles[i];
		if (!p->free)
			step(p, r);
	}
	UNLOCK_PARTICLES();
}

// Teleporter, teleport and bag: rise until `height` above the system.
void update_rising_sys(particle_sys *system, float height)
{
	// The height is tested before the move, so a particle can stay above the limit for one pass.
	// At height 2, one at 1.95 that rises 0.1 is drawn at 2.05 and ends in the next pass.
	step_live_particles(system, true, true, [system, height](particle *p, const change_ranges &r) {
		if (p->z > system->z + height)
			kill_particle(system, p);
		else
			add_change(p, r);
	});
}

} // namespace

void update_teleporter_sys(particle_sys *system)
{
	update_rising_sys(system, TELEPORTER_HEIGHT);
}

void update_teleport_sys(particle_sys *system)
{
	// Same rise as a teleporter; the difference lies in spawn_particles, which starts these
	// particles at the system's own point.
	update_rising_sys(system, TELEPORTER_HEIGHT);
}

void update_bag_part_sys(particle_sys *system)
{
	update_rising_sys(system, BAG_HEIGHT);
}

void update_burst_sys(particle_sys *system)
{
	// A burst does not spawn, so its live_count can only fall from the first batch.
	step_live_particles(system, false, false, [system](particle *p, const change_ranges &r) {
		float d[3] = {p->x - system->x, p->y - system->y, p->z - system->z};
		float d_sq = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
		// Compares squares: a radius of 2 gives 9 * 4 = 36, so particles end beyond 6 units. Those
		// within 0.1 of the centre end too, which also keeps the division below away from 0.
		if (d_sq > 9.0f * system->def->constraint_radius_sq || d_sq < 0.01f) {
			kill_particle(system, p);
			return;
		}
		// A particle at rest is sent straight outwards at speed 0.25. At offset (3, 4, 0) the
		// distance is 5 and the scale 0.05, which gives a velocity of (0.15, 0.2, 0).
		if (fabsf(p->vx) < STILL && fabsf(p->vy) < STILL && fabsf(p->vz) < STILL) {
			float scale = BURST_SPEED / sqrtf(d_sq);
			p->vx = d[0] * scale, p->vy = d[1] * scale, p->vz = d[2] * scale;
		}
		p->x += p->vx, p->y += p->vy, p->z += p->vz;
		change_colour(r, p);
	});
}

void update_fire_sys(particle_sys *system)
{
	step_live_particles(system, true, false, [system](particle *p, const change_ranges &r) {
		// Alpha is the only thing that ends a fire particle, so the definition needs a colour
		// change that lowers it.
		if (p->a < 0.0f)
			kill_particle(system, p);
		else
			add_change(p, r);
	});
}

void update_fountain_sys(particle_sys *system)
{
	step_live_particles(system, true, false, [system](particle *p, const change_ranges &r) {
		if (p->a < 0.0f) {
			kill_particle(system, p);
			return;
		}
		// The bounce happens at map height 0, whatever the system's own z. Putting the particle
		// just above 0 keeps the next pass from turning its velocity round again before it has
		// moved.
		if (p->z < 0.0f) {
			p->vz = -p->vz;
			p->z = FOUNTAIN_BOUNCE_Z;
		}
		// The position moves by the old velocity, and only then does the acceleration change it.
		// Unlike in add_change, the acceleration therefore builds up from pass to pass.
		p->x += p->vx, p->y += p->vy, p->z += p->vz;
		float acc[3];
		draw_acceleration(r, acc);
		p->vx += acc[0], p->vy += acc[1], p->vz += acc[2];
		change_colour(r, p);
	});
}

namespace
{

void update_system(particle_sys *system)
{
	// The kind comes from the file without a range check, so the default case can be reached.
	// live_count does not fall there, and step_system cannot free such a system while it has
	// particles.
	switch (system->def->kind) {
	case PARTICLE_TELEPORTER: update_teleporter_sys(system); break;
	case PARTICLE_TELEPORT: update_teleport_sys(system); break;
	case PARTICLE_BAG: update_bag_part_sys(system); break;
	case PARTICLE_BURST: update_burst_sys(system); break;
	case PARTICLE_FIRE: update_fire_sys(system); break;
	case PARTICLE_FOUNTAIN: update_fountain_sys(system); break;
	default: break; // other kinds are drawn as made
	}
}

#ifdef MAP_EDITOR
// Whole run: installed by the editor as it loads.
particle_editor_hooks editor_hooks = {nullptr, nullptr, nullptr};

void free_system(int id)
{
	particle_sys *system = particles_list[id];
	// A light of -1 means that none was added. Without a hook there is nothing to call, and the
	// system is freed all the same.
	if (system->light >= 0 && editor_hooks.free_light)
		editor_hooks.free_light(system->light);
	free(system);
	particles_list[id] = NULL;
}
#else
// The walk cell a system's sounds are started at.
int sound_cell(float v)
{
	// Takes off the quarter unit that add_particle_sys_at_tile adds: tile 10 is placed at 5.25,
	// and 5.0 goes into world_to_cell.
	return world_to_cell(v - 0.25f);
}

void free_system(int id)
{
	particle_sys *system = particles_list[id];
	// Reads the definition, which must therefore outlive the system. The light is checked against
	// its table because its slot may already be empty.
	if (system->def->use_light && system->light >= 0 && system->light < MAX_LIGHTS && lights_list[system->light])
		destroy_light(system->light);
	// Both this call and the tree removal need the system's position or id, so they come before
	// the memory is released and the slot emptied.
	stop_sounds_at(sound_cell(system->x), sound_cell(system->y));
	delete_particle_from_abt(main_bbox_tree, id);
	free(system);
	particles_list[id] = NULL;
}
#endif

// The reach of a draw: uniform draws stay between their bounds, centred
// ones reach half a span beyond each.
void draw_range(float a, float b, bool weighted, float *low, float *high)
{
	if (weighted) {
		// For bounds 0 and 2, the middle is 1 and the width 2, giving -1 to 3: exactly the
		// extremes that centred can draw.
		float c = (a + b) / 2.0f, w = fabsf(b - a);
		*low = c - w, *high = c + w;
	} else {
		*low = fminf(a, b), *high = fmaxf(a, b);
	}
}

#ifndef MAP_EDITOR
const char *particle_name_at(const char *file_name, int at)
{
	// A name no longer than the offset gives an empty string, so the prefix tests fail instead of
	// reading past its end.
	return strlen(file_name) > static_cast<size_t>(at) ? file_name + at : "";
}

bool has_letters(const char *file_name, int at, const char *letters)
{
	size_t n = strlen(letters);
	// The length test must come first, as it keeps file_name + at within the string.
	return strlen(file_name) >= at + n && strncmp(file_name + at, letters, n) == 0;
}

// The effect that replaces a well-known definition file; true when one was
// made.
bool create_eye_candy_instead(const char *file_name, float x, float y, float z)
{
	int lod = poor_man ? 6 : 10;
	const char *kind = particle_name_at(file_name, FOLDER_LENGTH);
	// The folder is skipped by length and not compared. Three letters decide, so a whole family of
	// names shares one effect.
	if (strncmp(kind, "fou", 3) == 0) {
		ec_create_fountain(x, y, z + 0.15f, 0.0f, 1.0f, z >= 0.8f ? z - 0.8f : 0.0f, 0, 1.0f, lod);
		return true;
	}
	// With use_fancy_smoke off, no later test matches either, and the caller loads the definition
	// file instead.
	if (strncmp(kind, "smo", 3) == 0 && use_fancy_smoke) {
		// Index 17 is the character after "./particles/smoke". A '1' there gives scale 0.3, and
		// the dot of "smoke.part" gives the default 0.5.
		char size = strlen(file_name) > 17 ? file_name[17] : 0;
		float scale = size == '1' ? 0.3f : size == '2' ? 0.45f : size == '3' ? 1.6f : size == '_' ? 1.1f : 0.5f;
		ec_create_smoke(x, y, z, 0.0f, 1.0f, scale, lod);
		return true;
	}
	if (strncmp(kind, "tel", 3) == 0) {
		// In "./particles/teleporter.part" index 21 holds 'r', which selects the second effect.
		// Only an 'i' or 'o' at that place selects the first.
		char c = strlen(file_name) > 21 ? file_name[21] : 0;
		if (c == 'i' || c == 'o')
			ec_create_selfmagic_teleport_to_the_portals_room(x, y, z, lod);
		else
			ec_create_teleporter(x, y, z, 0.0f, 1.0f, 1.0f, lod);
		return true;
	}
	if (strncmp(kind, "fir", 3) == 0) {
		struct fire_row {
			const char *letters;
			float dy, scale;
			bool lamp;
		};
		// The letters are compared from index 17, after "./particles/fire_". So "fire_big.part"
		// becomes a campfire of scale 1.5, while a fire name without a row returns false and is
		// loaded as a definition.
		static const fire_row rows[] = {{"big", 0.0f, 1.5f, false}, {"for", -0.2f, 2.0f, false},
			{"min", 0.0f, 0.4f, false}, {"sma", 0.0f, 0.6f, false}, {"tor", 0.0f, 1.6f, true}};
		for (const fire_row &row : rows) {
			if (!has_letters(file_name, 17, row.letters))
				continue;
			if (row.lamp)
				ec_create_lamp(x, y, z, 0.0f, 1.0f, row.scale, lod);
			else
				ec_create_campfire(x, y + row.dy, z, 0.0f, 1.0f, lod, row.scale);
			return true;
		}
		return false;
	}
	if (strncmp(kind, "can", 3) == 0) {
		ec_create_candle(x, y, z, 0.0f, 1.0f, 0.7f, lod);
		return true;
	}
	return false;
}

#endif

} // namespace

void calc_bounding_box_for_particle_sys(float min[3], float max[3], const particle_sys *system)
{
	const particle_def *def = system->def;
	int kind = def->kind;
	bool weighted = def->random_kind != 0;
	float r = def->constraint_radius_sq > 0.0f ? sqrtf(def->constraint_radius_sq) : 0.0f;
	// The reach is worked out relative to the system and shifted to map coordinates at the end.
	float start_lo[3], start_hi[3], vel_lo[3], vel_hi[3], acc_lo[3], acc_hi[3];
	// The rising kinds always use weighted acceleration draws, whatever random_kind says, because
	// update_rising_sys asks for them. This flag has to match that.
	bool acc_weighted = kind <= PARTICLE_BAG;
	for (int i = 0; i < 3; i++) {
		draw_range(def->start_min[i], def->start_max[i], weighted, &start_lo[i], &start_hi[i]);
		draw_range(def->velocity_min[i], def->velocity_max[i], weighted, &vel_lo[i], &vel_hi[i]);
		draw_range(def->acceleration_min[i], def->acceleration_max[i], acc_weighted, &acc_lo[i], &acc_hi[i]);
	}
	// create_particle keeps x and y inside the disc or at its centre, so the disc replaces the
	// reach of the start box on these axes.
	if (def->constraint_radius_sq > 0.0f)
		start_lo[0] = start_lo[1] = -r, start_hi[0] = start_hi[1] = r;
	for (int i = 0; i < 3; i++)
		min[i] = max[i] = 0.0f;
	// Follows the limit in update_burst_sys: a radius of 2 gives -6 to 6 on each axis.
	if (kind == PARTICLE_BURST) {
		for (int i = 0; i < 3; i++)
			min[i] = -3.0f * r, max[i] = 3.0f * r;
	} else if (kind <= PARTICLE_BAG) {
		float height = kind == PARTICLE_BAG ? BAG_HEIGHT : TELEPORTER_HEIGHT;
		float rise = vel_lo[2] + acc_lo[2];
		for (int i = 0; i < 3; i++) {
			if (rise <= 0.0f) {
				// Particles that may never reach their height have no
				// finite reach: a generous box keeps them drawn nearby.
				min[i] = start_lo[i] - UNBOUNDED_REACH, max[i] = start_hi[i] + UNBOUNDED_REACH;
				continue;
			}
			// The number of passes the slowest particle needs to rise the full height: 2.0 at 0.03
			// per pass gives 66.7, rounded up to 67. The box then covers the start as well as the
			// drift over that many passes.
			float g = ceilf(height / rise);
			min[i] = fminf(start_lo[i], start_lo[i] + g * (vel_lo[i] + acc_lo[i]));
			max[i] = fmaxf(start_hi[i], start_hi[i] + g * (vel_hi[i] + acc_hi[i]));
		}
	} else if (kind == PARTICLE_FIRE || kind == PARTICLE_FOUNTAIN) {
		float alpha_lo, alpha_hi, fade_lo, fade_hi;
		draw_range(def->colour_min[3], def->colour_max[3], weighted, &alpha_lo, &alpha_hi);
		draw_range(def->colour_change_min[3], def->colour_change_max[3], false, &fade_lo, &fade_hi);
		for (int i = 0; i < 3; i++) {
			// If the weakest fade does not lower alpha, a particle may never end, so there is no
			// finite reach to work out.
			if (fade_hi >= 0.0f) {
				min[i] = start_lo[i] - UNBOUNDED_REACH, max[i] = start_hi[i] + UNBOUNDED_REACH;
				continue;
			}
			float g = ceilf(alpha_lo / -fade_hi);
			// The sum 1 + 2 + ... + g, for an acceleration that adds to the velocity in each pass:
			// g = 4 gives 10.
			float t = g * (g + 1.0f) / 2.0f;
			min[i] = fminf(start_lo[i], start_lo[i] + g * vel_lo[i] + t * acc_lo[i]);
			max[i] = fmaxf(start_hi[i], start_hi[i] + g * vel_hi[i] + t * acc_hi[i]);
		}
	}
	const float pos[3] = {system->x, system->y, system->z};
	for (int i = 0; i < 3; i++)
		min[i] += pos[i], max[i] += pos[i];
}

void init_particles()
{
	for (int i = 0; i < MAX_PARTICLE_TEXTURES; i++) {
		char name[64], found[128];
		safe_snprintf(name, sizeof(name), "./textures/particle%d", i);
		// A missing image is stored as -1 and does not stop the start-up.
		particle_textures[i] = check_image_name(name, sizeof(found), found) ? load_texture_cached(found, WORLD_TEXTURE)
										    : -1;
	}
	// The mutex must exist before the first lock. One that is already there is kept.
	if (!particles_list_mutex)
		particles_list_mutex = SDL_CreateMutex();
	LOCK_PARTICLES();
	// The pointers are dropped without being freed, so after an earlier run end_particles has to
	// come first.
	for (particle_sys *&system : particles_list)
		system = NULL;
	for (particle_def *&def : defs_list)
		def = NULL;
	UNLOCK_PARTICLES();
}

void end_particles()
{
	LOCK_PARTICLES();
	// Systems go before definitions, since free_system reads system->def. The mutex is destroyed
	// only after the lock on it has been released.
	destroy_all_particles();
	destroy_all_particle_defs();
	UNLOCK_PARTICLES();
	if (particles_list_mutex)
		SDL_DestroyMutex(particles_list_mutex);
	particles_list_mutex = NULL;
}

void destroy_all_particles()
{
	LOCK_PARTICLES();
	for (int id = 0; id < MAX_PARTICLE_SYSTEMS; id++)
		if (particles_list[id])
			free_system(id);
	UNLOCK_PARTICLES();
}

namespace
{

// A new system in the first free slot, its particles made and its light
// added (light_of gives the light's slot, -1 for none); -1 when the table
// is full. Under the lock.
template <typename Light>
int place_particle_sys(particle_def *def, float x, float y, float z, Light light_of)
{
	if (!def)
		return -1;
	particle_sys *system = static_cast<particle_sys *>(calloc(1, sizeof(particle_sys)));
	if (!system)
		return -1;
	LOCK_PARTICLES();
	// The generator is shared by all systems, hence seeded under the lock.
	reseed_draws();
	int id = 0;
	while (id < MAX_PARTICLE_SYSTEMS && particles_list[id])
		id++;
	if (id == MAX_PARTICLE_SYSTEMS) {
		// The system is in no table yet, so it is freed directly and not through free_system.
		free(system);
		UNLOCK_PARTICLES();
		return -1;
	}
	// Position and definition come before the particles, because create_particle adds the one and
	// draws from the other.
	system->x = x, system->y = y, system->z = z;
	system->def = def;
	system->live_count = def->particle_count;
	system->ttl = def->ttl;
	system->light = -1;
	if (def->use_light)
		system->light = light_of(x + def->light_offset[0], y + def->light_offset[1], z + def->light_offset[2],
			def->light_colour[0], def->light_colour[1], def->light_colour[2]);
	// The zeros from calloc would mean live particles, so each slot is marked free before the
	// first batch is made.
	for (int i = 0; i < MAX_PARTICLES; i++)
		system->particles[i].free = 1;
	for (int i = 0; i < def->particle_count; i++)
		create_particle(system, &system->particles[i]);
	// Entered only when complete.
	particles_list[id] = system;
	UNLOCK_PARTICLES();
	return id;
}

// Advances one system; frees it once it ran out with no particle left.
void step_system(int id)
{
	particle_sys *system = particles_list[id];
	update_system(system);
	// With ttl 3, spawning ends after three passes. The system then waits at 0 until its last
	// particle is gone and is freed in that same pass. Negative values are left as they are.
	if (system->ttl > 0)
		system->ttl--;
	if (system->ttl == 0 && system->live_count == 0)
		free_system(id);
}

} // namespace

#ifdef MAP_EDITOR

void set_particle_editor_hooks(const particle_editor_hooks &hooks)
{
	editor_hooks = hooks;
}

int create_particle_sys(particle_def *def, float x, float y, float z)
{
	return place_particle_sys(def, x, y, z, [](float lx, float ly, float lz, float r, float g, float b) {
		// Without a hook the light stays -1, which free_system takes as none.
		return editor_hooks.add_light ? editor_hooks.add_light(lx, ly, lz, r, g, b) : -1;
	});
}

int add_particle_sys(const char *file_name, float x, float y, float z)
{
	particle_def *def = load_particle_def(file_name);
	if (!def)
		return -1;
	return create_particle_sys(def, x, y, z);
}

void update_particles()
{
	// At 0 percent time stands still too: no ttl is counted down and no system is freed.
	if (!particles_percentage)
		return;
	LOCK_PARTICLES();
	reseed_draws();
	for (int id = 0; id < MAX_PARTICLE_SYSTEMS; id++)
		if (particles_list[id])
			step_system(id);
	UNLOCK_PARTICLES();
}

#else

int create_particle_sys(particle_def *def, float x, float y, float z, unsigned int dynamic)
{
	int id = place_particle_sys(def, x, y, z, [dynamic](float lx, float ly, float lz, float r, float g, float b) {
		return add_light(lx, ly, lz, r, g, b, 1.0f, static_cast<int>(dynamic));
	});
	if (id < 0)
		return id;
	LOCK_PARTICLES();
	particle_sys *system = particles_list[id];
	system->cluster = get_cluster(world_to_cell(x), world_to_cell(y));
	current_cluster = system->cluster;
	float min[3], max[3];
	calc_bounding_box_for_particle_sys(min, max, system);
	// While the map is being read, static systems go into the collected item list. Dynamic ones,
	// and those made when no list is open, go straight into the tree.
	if (dynamic || !main_bbox_tree_items)
		add_particle_to_abt(main_bbox_tree, id, min[0], min[1], min[2], max[0], max[1], max[2],
			static_cast<uint32_t>(def->blend_src), static_cast<uint32_t>(def->blend_dst));
	else
		add_particle_sys_to_list(main_bbox_tree_items, id, min[0], min[1], min[2], max[0], max[1], max[2],
			static_cast<uint32_t>(def->blend_src), static_cast<uint32_t>(def->blend_dst));
	UNLOCK_PARTICLES();
	return id;
}
int add_particle_sys(const char *file_name, float x, float y, float z, unsigned int dynamic)
{
	// On success neither a definition is loaded nor a slot taken, so there is nothing in
	// particles_list to destroy later.
	if (use_eye_candy && create_eye_candy_instead(file_name, x, y, z))
		return EYE_CANDY;
	particle_def *def = load_particle_def(file_name);
	if (!def)
		return -1;
	return create_particle_sys(def, x, y, z, dynamic);
}

int add_map_particle_sys(const char *file_name, float x, float y, float z, unsigned int dynamic)
{
	// The sound is looked up by file name before the system is added, so it plays even when an
	// effect replaces the particles.
	if (!disable_sound) {
		int sound = get_particle_sound(file_name);
		if (sound >= 0)
			add_positional_sound_once(sound, sound_cell(x), sound_cell(y));
	}
	return add_particle_sys(file_name, x, y, z, dynamic);
}

int add_particle_sys_at_tile(const char *file_name, int x_tile, int y_tile, int dynamic)
{
	if (!disable_sound) {
		int sound = get_particle_sound(file_name);
		if (sound >= 0)
			add_positional_sound(sound, x_tile, y_tile);
	}
	float z = get_tile_height(static_cast<float>(x_tile), static_cast<float>(y_tile));
	// A tile is half a unit wide and the quarter leads to its centre: tile 10 gives 5.25.
	return add_particle_sys(file_name, x_tile * 0.5f + 0.25f, y_tile * 0.5f + 0.25f, z,
		static_cast<unsigned int>(dynamic));
}

void update_particles()
{
	if (!particles_percentage)
		return;
	LOCK_PARTICLES();
	reseed_draws();
	// Systems with a limited life advance wherever they are, so they also end out of sight. Those
	// with a negative ttl move only while the tree lists them as visible.
	for (int id = 0; id < MAX_PARTICLE_SYSTEMS; id++)
		if (particles_list[id] && particles_list[id]->ttl >= 0)
			step_system(id);
	if (main_bbox_tree) {
		// A dynamic item may be listed once per tree node on its path.
		bool seen[MAX_PARTICLE_SYSTEMS] = {};
		const intersect_list &list = main_bbox_tree->lists[main_bbox_tree->cur_list];
		for (uint32_t i = list.start[TYPE_PARTICLE_SYSTEM]; i < list.stop[TYPE_PARTICLE_SYSTEM]; i++) {
			uint32_t id = list.items[i].id;
			// The id is tested against the table size before it serves as an index into seen.
			if (id >= MAX_PARTICLE_SYSTEMS || seen[id])
				continue;
			seen[id] = true;
			if (particles_list[id] && particles_list[id]->ttl <= 0)
				update_system(particles_list[id]);
		}
	}
	UNLOCK_PARTICLES();
}

#endif

void draw_point_particle_sys(particle_sys *system)
{
	LOCK_PARTICLES();
	const particle_def *def = system->def;
	glEnable(GL_POINT_SPRITE_ARB);
	// Lets GL spread the texture over each point, so no texture coordinates are given below.
	glTexEnvf(GL_POINT_SPRITE_ARB, GL_COORD_REPLACE_ARB, GL_TRUE);
	// Points shrink as zoom_level grows: at 1.5 and a particle size of 2 they are 4 * 2 * 4.4 =
	// 35.2 pixels wide.
	glPointSize((5.5f - zoom_level) * def->particle_size * 4.4f);
	bind_texture(particle_textures[def->texture_index]);
	glBegin(GL_POINTS);
	for (int i = 0; i < def->particle_count; i++) {
		const particle &p = system->particles[i];
		if (p.free)
			continue;
		glColor4f(p.r, p.g, p.b, p.a);
		glVertex3f(p.x, p.y, p.z);
	}
	glEnd();
	glDisable(GL_POINT_SPRITE_ARB);
	UNLOCK_PARTICLES();
}

void draw_text_particle_sys(particle_sys *system)
{
	LOCK_PARTICLES();
	const particle_def *def = system->def;
	float s = def->particle_size * 0.065f;
	// Turns the quad's horizontal edge against the camera's rz so that it faces the viewer. At rz
	// = 0 the edge runs along x; at 90 it runs along y.
	float theta = -rz * static_cast<float>(M_PI) / 180.0f;
	float hx = cosf(theta) * s, hy = sinf(theta) * s;
	bind_texture(particle_textures[def->texture_index]);
	// Only every fifth slot is drawn as a quad, so 2000 slots give at most 400.
	for (int i = 0; i < def->particle_count; i += 5) {
		const particle &p = system->particles[i];
		if (p.free)
			continue;
		glColor4f(p.r, p.g, p.b, p.a);
		// The order is top left, bottom left, top right, bottom right. It decides which side is
		// the front, and display_particles turns culling on.
		glBegin(GL_TRIANGLE_STRIP);
		glTexCoord2f(0.0f, 1.0f);
		glVertex3f(p.x - hx, p.y - hy, p.z + s);
		glTexCoord2f(0.0f, 0.0f);
		glVertex3f(p.x - hx, p.y - hy, p.z - s);
		glTexCoord2f(1.0f, 1.0f);
		glVertex3f(p.x + hx, p.y + hy, p.z + s);
		glTexCoord2f(1.0f, 0.0f);
		glVertex3f(p.x + hx, p.y + hy, p.z - s);
		glEnd();
	}
	UNLOCK_PARTICLES();
}

namespace
{

void draw_particle_sys(particle_sys *system, int *src, int *dst)
{
	// src and dst carry the current blend pair from one system to the next, so GL is called only
	// on a change.
	if (system->def->blend_src != *src || system->def->blend_dst != *dst) {
		*src = system->def->blend_src, *dst = system->def->blend_dst;
		glBlendFunc(*src, *dst);
	}
	if (use_point_particles)
		draw_point_particle_sys(system);
	else
		draw_text_particle_sys(system);
}

} // namespace

void display_particles()
{
#ifndef MAP_EDITOR
	if (!main_bbox_tree)
		return;
#endif
	if (!particles_percentage)
		return;
	glPushAttrib(GL_ENABLE_BIT | GL_DEPTH_BUFFER_BIT);
	// Particles write no depth, so one does not cut out others that are drawn behind it later.
	glDepthMask(GL_FALSE);
	glEnable(GL_BLEND);
	glEnable(GL_CULL_FACE);
	glDisable(GL_LIGHTING);
	glEnable(GL_TEXTURE_2D);
	// Must equal the pair set in GL on the next line, or the first system could skip a change it
	// needs.
	int src = GL_SRC_ALPHA, dst = GL_ONE;
	glBlendFunc(src, dst);
	LOCK_PARTICLES();
#ifdef MAP_EDITOR
	for (particle_sys *system : particles_list)
		if (system && (!editor_hooks.near_camera || editor_hooks.near_camera(system->x, system->y)))
			draw_particle_sys(system, &src, &dst);
#else
	bool seen[MAX_PARTICLE_SYSTEMS] = {};
	const intersect_list &list = main_bbox_tree->lists[main_bbox_tree->cur_list];
	for (uint32_t i = list.start[TYPE_PARTICLE_SYSTEM]; i < list.stop[TYPE_PARTICLE_SYSTEM]; i++) {
		uint32_t id = list.items[i].id;
		if (id >= MAX_PARTICLE_SYSTEMS || seen[id] || !particles_list[id])
			continue;
		// A system listed in several tree nodes would otherwise be blended more than once and look
		// too strong.
		seen[id] = true;
		draw_particle_sys(particles_list[id], &src, &dst);
	}
#endif
	UNLOCK_PARTICLES();
	glDisable(GL_CULL_FACE);
	glPopAttrib();
}

#ifndef MAP_EDITOR
namespace
{

// A teleporter's cell is not walked on: its path cell gets height level 0.
void block_walk_cell(int x, int y)
{
	const uint8_t LEVEL_BITS = 0x3f;
	if (!path_cells)
		return;
	// Cells are stored row by row, each row tile_map_size_x * TILE_CELLS long. The index is not
	// checked here; the caller tests the tile first.
	path_cell &cell = path_cells[static_cast<size_t>(y) * tile_map_size_x * TILE_CELLS + x];
	// Clears the low six bits and keeps the top two: 0xC5 becomes 0xC0.
	cell.level = static_cast<uint8_t>(cell.level & ~LEVEL_BITS);
}

} // namespace

void add_teleporters_from_list(const uint8_t *payload, int length)
{
	const int entry_size = 5;
	if (length < 2)
		return;
	int count = payload[0] | (payload[1] << 8);
	LOCK_PARTICLES();
	// The count comes from the message, so the length limits it too: 12 bytes hold two entries of
	// five after the count, even when it says 3.
	for (int i = 0; i < count && 2 + (i + 1) * entry_size <= length; i++) {
		const uint8_t *entry = payload + 2 + i * entry_size;
		// Both coordinates are little-endian 16-bit values; the fifth byte of an entry is not
		// used.
		int x = entry[0] | (entry[1] << 8);
		int y = entry[2] | (entry[3] << 8);
		// Skipping invalid tiles also guards the cell index in block_walk_cell.
		if (!get_tile_valid(x, y))
			continue;
		float z = get_tile_height(static_cast<float>(x), static_cast<float>(y));
		if (!disable_sound) {
			int sound = get_particle_sound("./particles/teleporter.part");
			if (sound >= 0)
				add_positional_sound(sound, x, y);
		}
		float wx = x * 0.5f + 0.25f, wy = y * 0.5f + 0.25f;
		add_particle_sys("./particles/teleporter.part", wx, wy, z, 1);
		add_q3d("./3dobjects/portal1.q3d", wx, wy, z, 0.0f, 0.0f, 0.0f, 1, 0, 1.0f, 1.0f, 1.0f, 1);
		block_walk_cell(x, y);
	}
	UNLOCK_PARTICLES();
}

int add_fire_at_tile(int kind, uint16_t x_tile, uint16_t y_tile)
{
	const int big_fire = 2;
	ec_create_campfire(x_tile * 0.5f + 0.25f, y_tile * 0.5f + 0.25f, 0.0f, 0.0f, 1.0f, poor_man ? 6 : 10,
		kind == big_fire ? 3.1f : 2.4f);
	int sound = get_particle_sound(kind == big_fire ? "./particles/fire_big.part" : "./particles/fire_small.part");
	if (sound >= 0 && enable_sound)
		return static_cast<int>(add_positional_sound(sound, x_tile, y_tile));
	return sound;
}

void remove_fire_at_tile(uint16_t x_tile, uint16_t y_tile)
{
	// The position must be computed just as in add_fire_at_tile, since the effect is found by
	// place and type.
	ec_delete_effect_loc_type(x_tile * 0.5f + 0.25f, y_tile * 0.5f + 0.25f, ec::EC_CAMPFIRE);
	stop_sounds_at(x_tile, y_tile);
}

void rotate_vector(float v[3], float x_deg, float y_deg, float z_deg)
{
	const float to_rad = static_cast<float>(M_PI) / 180.0f;
	float a = x_deg * to_rad, b = y_deg * to_rad, c = z_deg * to_rad;
	// Turns about x, then y, then z, in place. The locals keep the old components until they have
	// been used: (1, 0, 0) with z_deg = 90 becomes (0, 1, 0).
	float x = v[0];
	float y = v[1] * cosf(a) - v[2] * sinf(a);
	float z = v[1] * sinf(a) + v[2] * cosf(a);
	float x2 = x * cosf(b) + z * sinf(b);
	float z2 = -x * sinf(b) + z * cosf(b);
	v[0] = x2 * cosf(c) - y * sinf(c);
	v[1] = x2 * sinf(c) + y * cosf(c);
	v[2] = z2;
}

void add_lamp_effects(const char *file_name, float x, float y, float z, float x_rot, float y_rot, float z_rot)
{
	struct lamp_row {
		const char *names[2];
		float offset[3];
		bool rotated;
		float radius, density;
	};
	// The leading slash ties a match to the start of the file's own name. The first matching row
	// wins, and a second name of NULL is skipped.
	static const lamp_row rows[] = {
		{{"/lantern1.q3d", NULL}, {0.0f, 0.0f, 0.25f}, true, 0.25f, 0.00625f},
		{{"/lantern2.q3d", "/lantern3.q3d"}, {0.0f, 0.0f, 0.25f}, true, 0.25f, 0.005f},
		{{"/light1.q3d", NULL}, {0.0f, 0.0f, 2.85f}, true, 0.33f, 0.01f},
		{{"/light2.q3d", NULL}, {0.0f, 0.0f, 2.95f}, true, 0.4f, 0.0125f},
		{{"/light3.q3d", NULL}, {-0.33f, 0.0f, 3.5f}, true, 0.33f, 0.015f},
		{{"/light4.q3d", NULL}, {0.0f, 0.0f, 1.75f}, false, 0.4f, 0.0075f},
	};
	for (const lamp_row &row : rows) {
		bool match = false;
		for (const char *name : row.names)
			match = match || (name && strstr(file_name, name));
		if (!match)
			continue;
		float offset[3] = {row.offset[0], row.offset[1], row.offset[2]};
		// An unrotated row keeps its offset straight above the object, however that is turned.
		if (row.rotated)
			rotate_vector(offset, x_rot, y_rot, z_rot);
		// A round outline of the lamp's radius.
		ec_bounds bounds = ec_create_bounds_list();
		// Eight points stand 45 degrees apart, each at the row's radius.
		const int points = 8;
		for (int i = 0; i < points; i++)
			ec_add_smooth_polygon_bound(bounds, i * 6.2831855f / points, row.radius);
		ec_create_fireflies(x + offset[0], y + offset[1], z + offset[2], 1.0f, 1.0f, row.density, 1.0f, bounds);
		ec_free_bounds_list(bounds);
		return;
	}
}

void add_lamp_effects_for_object(object3d *object)
{
	if (object)
		add_lamp_effects(object->file_name, object->x_pos, object->y_pos, object->z_pos, object->x_rot,
			object->y_rot, object->z_rot);
}

#endif
