// Sky colours by time and weather: from the tables of world/sky_defs.h, the
// scene time (minute and second) and the weather at the camera, the colours
// of every sky and cloud dome vertex, of the sun disc and the moons, the
// stars' opacity, the fog colour and density (also the frame's clear
// colour), the reflection's sky colour and the global light; and the moons'
// turning. Recomputed when skybox_update_colors is called (per update
// second, minute, flash or option change, or every frame with
// skybox_update_delay 0); the drawing only reads the results. Main thread
// only.
#ifndef QV_WORLD_SKY_COLOURS_H
#define QV_WORLD_SKY_COLOURS_H

enum skybox_kind { SKYBOX_DUNGEON = 0, SKYBOX_OUTDOOR = 1, SKYBOX_UNDERWORLD = 2 };

// Per map: the sky kind.
extern int skybox_type;
// Results of the last colour update.
extern float skybox_rain_intensity;
extern float skybox_star_alpha;
extern float skybox_sun_color[4];
extern float moon1_color[4];
extern float moon2_color[4];
extern float skybox_fog_color[4];
extern float skybox_fog_density;
extern float skybox_sky_color[4];
extern float skybox_light_ambient[4];
extern float skybox_light_diffuse[4];
// The moons: their turn (degrees) and directions.
extern double moon_angle;
extern float moon1_direction[3];
extern float moon2_direction[3];

void skybox_set_type(int type);
// Recomputes the moon positions (outdoor only).
void skybox_update_sun_position();

#endif
