// Weather and fog of the world scene. Main thread only.
#ifndef QV_WORLD_WEATHER_H
#define QV_WORLD_WEATHER_H

// Options: fog is drawn, and rain, snow and lightning are shown.
extern int use_fog;
extern int show_weather;

// Clears every weather area and its effects (map change).
void clear_weather();

const int MAX_WEATHER_AREAS = 20;

// A region with its own weather: a circle around (x, y) in world units, the
// weather type (0 clear, 1..9 those of the weather file), its intensity
// (0..1) and the seconds over which it changes to it.
struct weather_area {
	int in_use;
	float x, y, radius;
	int type;
	float intensity;
	int transition_seconds;
};

// Per map: area 0 is the server's weather over the whole map.
extern weather_area weather_areas[MAX_WEATHER_AREAS];

// Sets area `area` (0..MAX_WEATHER_AREAS-1; others are refused).
void weather_set_area(int area, float x, float y, float radius, int type, float intensity, int transition);
// A lightning strike of that kind (0..4) at world point (x, y).
void weather_add_lightning(int kind, float x, float y);

// Start-up, and the per-pass and per-frame weather work; no weather yet.
void weather_init();
void weather_sound_control();
void weather_update();

#endif
