#include "world/weather.h"

// Options.
int use_fog = 1;
int show_weather = 1;

// Per map.
weather_area weather_areas[MAX_WEATHER_AREAS];

void weather_set_area(int area, float x, float y, float radius, int type, float intensity, int transition)
{
	if (area < 0 || area >= MAX_WEATHER_AREAS)
		return;
	weather_area &w = weather_areas[area];
	w.in_use = 1;
	w.x = x;
	w.y = y;
	w.radius = radius;
	w.type = type;
	w.intensity = intensity;
	w.transition_seconds = transition;
}

// The areas go with the map; their precipitation and sounds arrive with the
// weather drawing.
void clear_weather()
{
	for (weather_area &w : weather_areas)
		w = weather_area();
}

// The precipitation and lightning drawing arrive with the weather; until
// then a strike is not shown.
void weather_add_lightning(int, float, float) {}

void weather_init()
{
}

void weather_sound_control()
{
}

void weather_update()
{
}
