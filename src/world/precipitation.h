// What the weather shows: falling drops in a 16 x 16 unit box around the
// camera point (lines for rain-like types, camera-facing sprites for
// snow-like ones; 10000 per type at most, their number following the
// weather ratios and particles_percentage), exponential fog, lightning
// flashes (bolt, light, sky and shadows) and the rain and thunder sounds,
// the thunder heard after 10 ms per unit of distance. At most 20 thunders
// wait; a flash beyond that is dropped. Fixed arrays, nothing allocated per
// pass. Main thread only.
#ifndef QV_WORLD_PRECIPITATION_H
#define QV_WORLD_PRECIPITATION_H

#include <cstdint>

#include "world/weather.h"

const int MAX_DROPS = 10000;
const int MAX_THUNDERS = 20;

struct weather_drop {
	float head[3];
	float tail[3];
};

struct thunder {
	int variant;
	float x, y;
	uint32_t start;
};

// Per map: the drops of types 1..9 (index 0 unused) and their counts.
extern weather_drop weather_particles[MAX_WEATHER_TYPES][MAX_DROPS];
extern int weather_particle_count[MAX_WEATHER_TYPES];
// Whole run: the sprite quads, 4 vertices of (u, v, x, y, z) each.
extern float precipitation_quads[MAX_DROPS][4][5];
// Per map: pending thunders and the flash.
extern thunder thunder_queue[MAX_THUNDERS];
extern int thunder_count;
extern bool lightning_active;
extern uint32_t lightning_end_time;
extern int lightning_sprite;
extern float lightning_position[4];
extern float lightning_sky_point[3];
extern const float lightning_colour[4];
extern const float lightning_ambient[4];
// The rain sound's cookie (0 none).
extern unsigned int rain_sound;

// Sets the sprite texture coordinates once.
void init_precipitation_quads();
// Forgets the drops, the thunders and the flash.
void clear_precipitation();
// Moves, adds and drops the drops (dt in milliseconds).
void update_precipitation(uint32_t dt);
void weather_render_precipitation();
void weather_render_fog();
// Ends the flash once its time is over.
void update_lightning(uint32_t now);
void weather_render_lightning();
// The flash as the scene and its reflection draw it: under the sky's
// projection (sky_projection_matrix), the projection restored after.
void draw_lightning_in_sky();
void set_lightning_light();
float weather_get_lightning_strength(float x, float y);
// Every main-loop pass; works at most every 200 ms.
void weather_sound_control();
float weather_adjust_gain(float gain, unsigned int cookie);

#endif
