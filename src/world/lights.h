// Placed point lights, the global light and the sun and moon cycle. GL light
// 7 is the global light (sun by day, moon by night, flat ambient in
// dungeons); GL lights 0-3 carry the four nearest lamps in view, at night
// and in dungeons; GL lights 4-6 belong to the effect engine. A light's slot
// in `lights_list` is its id and the id of its bounding-box item; a null
// slot is free. The map loader and the particle systems fill the table, the
// map unloader empties it; new_minute and new_second move the global light
// and the sun with the game clock. Main thread only.
#ifndef QV_WORLD_LIGHTS_H
#define QV_WORLD_LIGHTS_H

#include <cstdint>

#include "world/light_table.h"

// Per map (the light table itself is in world/light_table.h): one past the
// highest slot filled since the map was last unloaded.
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

// The time of day the lights and the sky show: copies of the game clock
// unless the sky definitions froze it (then the minute stays and the second
// is 0).
extern int16_t scene_minute;
extern int16_t scene_second;
extern uint8_t scene_time_frozen;
// Per game minute: the index 0..119 into the sky ramps (0 full day, 1..59
// dusk, 59 night, 60..119 dawn) and the direction of GL light 7 (w = 0).
extern uint8_t light_level;
extern float global_light_position[4];
// Per frame: the lights in view minus one (at most 6, -1 none), and the value
// GL lights 0-3 were last enabled for (-1 after they were disabled).
extern int show_lights;
extern int enabled_lights;
// The colours last given to GL light 7.
extern float global_ambient[4];
extern float global_diffuse[4];

// Whole run: the sun directions of minutes 30..210 (entry i is minute 30 +
// i), the global light directions (entry i is minute (i + 30) mod 360), and
// the four corner colours of the reflection's sky by light level.
const int SUN_POS_ENTRIES = 181;
const int GLOBAL_LIGHT_ENTRIES = 360;
const int SKY_LIGHT_LEVELS = 120;
extern float sun_pos[SUN_POS_ENTRIES][4];
extern float global_light_pos_table[GLOBAL_LIGHT_ENTRIES][4];
extern float sky_lights_c1[SKY_LIGHT_LEVELS][4];
extern float sky_lights_c2[SKY_LIGHT_LEVELS][4];
extern float sky_lights_c3[SKY_LIGHT_LEVELS][4];
extern float sky_lights_c4[SKY_LIGHT_LEVELS][4];
// Fill the tables above (start-up).
void build_sun_pos_table();
void build_global_light_table();

// Sets up the GL lights 0 to 3 and the sun (light 7) in the current context.
void init_lights();
// Disables the GL lights 0 to 3.
void disable_local_lights();
// Sets the material colours back to white ambient, diffuse and specular and
// black emission.
void reset_material();
// The light items of the main tree's current view: show_lights.
void count_visible_lights();
// Loads the nearest visible lights into GL lights 0-3.
void update_scene_lights();
// Sets GL light 7 for this frame: the sky's colours in the global light's
// direction, or the map's flat ambient in a dungeon.
void draw_global_light();
void draw_dungeon_light();
// Recomputes the light level, day or night, the sun and the sky for the
// current game minute (NEW_MINUTE, map change, new video mode); on a minute
// that is a multiple of 32 it also writes the counters file.
void new_minute();
// Moves the global light and the sun between this minute's table entry and
// the next one (once per game second); nothing before the first minute.
void new_second();

#endif
