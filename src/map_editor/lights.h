// The editor's lights and day cycle: the light table (1000 slots, the slot
// is the light's id), the seven local GL lights (0..6) chosen near the
// camera each frame, the global light (GL light 7) whose colour follows
// the time of day, the sun's direction for the day shadows, the sky colour
// tables, the dungeon light with the map's ambient colour, and the
// material resets.
//
// The clock is game_minute (0 the start of dawn, 60 at start-up, keys
// change it); new_minute turns it into the light level (0 brightest ..
// 119), day or night mode and the sun's position. Tables are built once at
// start-up; init_lights and reset_material run at start-up and after each
// resize; new_minute, update_scene_lights and draw_lights every frame from
// the scene drawing. Light records live until the map is destroyed. Main
// thread only.
#ifndef QV_MAP_EDITOR_LIGHTS_H
#define QV_MAP_EDITOR_LIGHTS_H

#include <cstdint>

#include <GL/gl.h>

#include "world/light_table.h"

const int LOCAL_LIGHTS = 7;
const int GLOBAL_LIGHT_LEVELS = 60;
const int SKY_LIGHT_LEVELS = 120;
const int SUN_POSITIONS = 180;
// Squared distance of a free local-light slot.
const float FREE_LIGHT_DISTANCE = 255.0f;

// The light table (its slots, null when free; a light's `locked` marks one
// that belongs to something else, a particle system, and is never saved)
// and the time of day, game_minute (minutes 0..300), are declared in
// world/light_table.h. Whole run: the light level and the day or night mode
// game_minute gives, the sun's position.
extern uint8_t light_level;
extern int day_shadows_on;
extern int night_shadows_on;
extern GLfloat fLightPos[4];
// Whole run (built at start-up): r, g, b, a by light level.
extern GLfloat global_lights[GLOBAL_LIGHT_LEVELS][4];
extern GLfloat sky_lights_c1[SKY_LIGHT_LEVELS][4];
extern GLfloat sky_lights_c2[SKY_LIGHT_LEVELS][4];
extern GLfloat sky_lights_c3[SKY_LIGHT_LEVELS][4];
extern GLfloat sky_lights_c4[SKY_LIGHT_LEVELS][4];
extern GLfloat sun_pos[SUN_POSITIONS][4];
// Per frame: the local lights' GL values and the squared distance of the
// light in each slot (FREE_LIGHT_DISTANCE: none).
extern GLfloat local_light_position[LOCAL_LIGHTS][4];
extern GLfloat local_light_diffuse[LOCAL_LIGHTS][4];
extern float local_light_dist[LOCAL_LIGHTS];

void clear_lights_list();
// The new light's slot, or MAX_LIGHTS when every slot is used (nothing is
// stored then).
int add_light(GLfloat x, GLfloat y, GLfloat z, GLfloat r, GLfloat g, GLfloat b, GLfloat intensity, int locked);

void init_lights();
void update_scene_lights();
void draw_lights();
void draw_global_light();
void draw_dungeon_light();
void enable_local_lights();
void disable_local_lights();
void draw_test_light();

void make_gradient_light(int first, int count, GLfloat (*table)[4], GLfloat start_r, GLfloat start_g,
	GLfloat start_b, GLfloat end_r, GLfloat end_g, GLfloat end_b);
void build_global_light_table();
void build_sun_pos_table();
// Applies game_minute: light level, day or night, the sun.
void new_minute();
// The index of the global light's colour for the light level.
int global_light_index(uint8_t level);

void reset_material();
void set_material(float r, float g, float b);

#endif
