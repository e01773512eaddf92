// Placed point lights and the sun. A light's slot in `lights_list` is its id
// and the id of its bounding-box item; a null slot is free. The map loader and
// the particle systems fill the table, the map unloader empties it; the
// light cycle rewrites `sun_position` every game minute. Main thread only.
#ifndef QV_WORLD_LIGHTS_H
#define QV_WORLD_LIGHTS_H

#include <cstdint>

const int MAX_LIGHTS = 1000;

#include <cstdint>

// One placed point light: position, colour (already multiplied by its
// intensity) and the cluster of the cell under it.
struct light
{
	float x, y, z;
	float r = 0.0f, g = 0.0f, b = 0.0f;
	uint16_t cluster = 0;
};

// Per map: the light table, and one past the highest slot filled since the
// map was last unloaded.
extern light *lights_list[MAX_LIGHTS];
extern int num_lights;
// Per game minute: 1 by day.
extern int is_day;

// Places a light in the first free slot and gives it a bounding-box item
// (static while the map reader collects items, else dynamic); returns the
// slot, or MAX_LIGHTS when the table is full.
int add_light(float x, float y, float z, float r, float g, float b, float intensity, int dynamic);
// Removes the light of that slot; other ids are ignored.
void destroy_light(int id);
// Frees every light and sets num_lights to 0 (map unload).
void destroy_all_lights();

// Per game minute: the direction towards the sun (w = 0), all zero at night.
extern float sun_position[4];

// Sets up the GL lights 0 to 3 and the sun (light 7) in the current context.
void init_lights();
// Disables the GL lights 0 to 3.
void disable_local_lights();
// Sets the material colours back to white diffuse and black emission.
void reset_material();
// Recomputes the light level, the sun and the sky for the current game
// minute.
void new_minute();

// The time of day the lights and the sky show: copies of the game clock
// unless the sky definitions froze it (then the minute stays and the second
// is 0).
extern int16_t scene_minute;
extern int16_t scene_second;
extern uint8_t scene_time_frozen;
// Per game minute: the index 0..119 into the sky ramps (0 full day, 59
// night) and the direction of GL light 7 (w = 0).
extern uint8_t light_level;
extern float global_light_position[4];
// Option: how many local lights are lit at night (-1 none).
extern int show_lights;

// Start-up tables of the global light and the sun's positions, and the
// hook of each new game second.
void build_global_light_table();
void build_sun_pos_table();
void new_second();

#endif
