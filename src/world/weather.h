// Weather areas and weather definitions. Up to nine weather types (rain,
// snow and what else "./weather.xml" defines, ids 1..9; 0 is clear weather)
// mix in the world: the server sets weather areas (centre, radius, type and
// a target intensity reached by a linear fade), and every pass the client
// fades them and works out, at the camera, the share of each type (the
// ratios, summing to 1) and the ratio-weighted density and colour. The file
// also lists up to 20 lightning sprites. Ids outside 1..9 and sprites past
// the 20th are refused with a log line; external entities are never loaded.
//
// Definitions: read once at start-up. Areas and ratios: per map
// (clear_weather). Random values come from a table of 100000 precomputed
// values with a running index. Main thread only.
#ifndef QV_WORLD_WEATHER_H
#define QV_WORLD_WEATHER_H

#include <cstdint>

const int MAX_WEATHER_TYPES = 10;
const int MAX_WEATHER_AREAS = 10;
const int MAX_LIGHTNING_DEFS = 20;
const int WEATHER_RANDOM_COUNT = 100000;

struct weather_def {
	int sprites;
	float density;
	float colour[4];
	float size;
	float speed;
	float wind_effect;
	int texture;
};

struct weather_area {
	float x, y;
	float radius;
	int type; // 0: free
	float intensity;
	float rate; // per millisecond
	int remaining; // milliseconds
};

struct lightning_def {
	int texture;
	float x1, y1, x2, y2;
};

// Whole run: the types (index 0 clear, never defined) and the sprites.
extern weather_def weather_defs[MAX_WEATHER_TYPES];
extern lightning_def lightning_defs[MAX_LIGHTNING_DEFS];
extern int lightning_defs_count;
// Per map: the areas; per pass: the weather at the camera.
extern weather_area weather_areas[MAX_WEATHER_AREAS];
extern float weather_ratios[MAX_WEATHER_TYPES];
extern float weather_density;
extern float weather_colour[4];
extern int wind_speed;
extern int wind_direction;

// Start-up: clears everything, fills the random table, reads "./weather.xml".
void weather_init();
// Reads a weather file into the definitions; 1 when its root was usable.
int weather_read_defs(const char *file_name);
// Map change: no thunder, no flash, clear weather, no areas, no drops.
void clear_weather();
// Area 0..9; type 0 frees it at once; fades to `intensity` over `seconds`.
void weather_set_area(int area, float x, float y, float radius, int type, float intensity, int seconds);
// The type of an area (0: free, also for a bad index).
int weather_area_type(int area);
// Once per main-loop pass, with the main loop's time.
void weather_update();
void weather_compute_ratios(float ratios[MAX_WEATHER_TYPES], float x, float y);
float weather_compute_density(const float ratios[MAX_WEATHER_TYPES]);
void weather_compute_colour(float colour[4], const float ratios[MAX_WEATHER_TYPES]);
float weather_get_intensity();
float weather_get_precipitation();
// The next value of the random table (0..1).
float weather_random();

// Options: fog is drawn, and rain, snow and lightning are shown. The
// effect binding both programs share reads use_fog: the editor, which has
// no weather, defines it itself (off, in its scene module).
extern int use_fog;
extern int show_weather;

// A lightning strike of that kind (0..4) at world point (x, y): the flash
// and its thunder (world/precipitation.cpp).
void weather_add_lightning(int variant, float x, float y);

// Start-up, and the per-pass and per-frame weather work; no weather yet.
void weather_init();
void weather_sound_control();
void weather_update();

#endif
