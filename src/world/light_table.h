// What the lights of both programs share: the table of placed point lights
// and the time of day the lights follow. Declared here once; each program
// defines them in its own module (the client's world/lights and client/main,
// the editor's map_editor/lights), which alone fills and frees the table.
// Main thread only.
#ifndef QV_WORLD_LIGHT_TABLE_H
#define QV_WORLD_LIGHT_TABLE_H

#include <cstdint>

const int MAX_LIGHTS = 1000;

// One placed point light: position and colour (already multiplied by its
// intensity).
struct light
{
	float x, y, z;
	float r = 0.0f, g = 0.0f, b = 0.0f;
	// The client: the cluster of the cell under the light.
	uint16_t cluster = 0;
	// The editor: nonzero when the light belongs to something else (a
	// particle system); such a light is never saved.
	int locked = 0;
};

// Per map: the light table; a light's slot is its id, a null slot is free.
extern light *lights_list[MAX_LIGHTS];

// Whole run: the time of day in game minutes (the client: 0..359 from the
// server; the editor: 0..300, 60 at start-up, changed by keys).
extern int game_minute;

#endif
