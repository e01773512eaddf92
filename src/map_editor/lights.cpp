/*
 * Stores the map's lights in a slot table and feeds OpenGL's fixed set of lights from it, next to
 * one global light whose colour follows the game minute. update_scene_lights copies lights near
 * the camera into the local_light arrays, and draw_lights sends those to OpenGL, so they run in
 * that order. new_minute sets light_level, which draw_global_light uses to pick a colour, and
 * switches between sun shadows and local lights. The colour and sun tables have to be built before
 * either is used.
 */
#include "map_editor/lights.h"

#include <cmath>
#include <cstdlib>

#include "map_editor/camera.h"
#include "map_editor/map_io.h"
#include "map_editor/shadows.h"

light *lights_list[MAX_LIGHTS];
// Changing this has no effect on light or shadows until new_minute runs.
int game_minute = 60;
uint8_t light_level = 0;
int day_shadows_on = 0;
int night_shadows_on = 0;
GLfloat fLightPos[4] = {400.0f, 400.0f, 500.0f, 0.0f};
GLfloat global_lights[GLOBAL_LIGHT_LEVELS][4];
GLfloat sky_lights_c1[SKY_LIGHT_LEVELS][4];
GLfloat sky_lights_c2[SKY_LIGHT_LEVELS][4];
GLfloat sky_lights_c3[SKY_LIGHT_LEVELS][4];
GLfloat sky_lights_c4[SKY_LIGHT_LEVELS][4];
GLfloat sun_pos[SUN_POSITIONS][4];
// Entry k of these three arrays describes the same OpenGL light, so they are filled together.
GLfloat local_light_position[LOCAL_LIGHTS][4];
GLfloat local_light_diffuse[LOCAL_LIGHTS][4];
float local_light_dist[LOCAL_LIGHTS];

namespace
{

// The local lights count up from GL_LIGHT0, so LOCAL_LIGHTS may be 7 at most or they would run
// into this one.
const int GLOBAL_LIGHT = GL_LIGHT7;
// Only lights closer than 30 units to the camera point are used.
const float LOCAL_LIGHT_RANGE_SQUARED = 900.0f;
// The last component 0 makes the light directional: OpenGL then uses the first three as a
// direction and applies no attenuation.
const GLfloat global_light_position[4] = {400.0f, 400.0f, 500.0f, 0.0f};
const float AMBIENT_DIVISOR = 1.5f;
// Day: minutes 30 to 209; the sun table starts at minute 30.
const int FIRST_DAY_MINUTE = 30;
// Minutes 30 to 209 index the sun table from 0 to 179, so it needs at least 180 entries; moving
// either limit changes that.
const int FIRST_NIGHT_MINUTE = 210;
const float SUN_PI = 3.1415926f;
const float SUN_DISTANCE = 400.0f;

GLenum local_light(int k)
{
	return static_cast<GLenum>(GL_LIGHT0 + k);
}

void set4(GLfloat *v, GLfloat a, GLfloat b, GLfloat c, GLfloat d)
{
	v[0] = a;
	v[1] = b;
	v[2] = c;
	v[3] = d;
}

// The slot of the largest distance; the lowest slot wins ties.
int farthest_slot()
{
	int slot = 0;
	for (int k = 1; k < LOCAL_LIGHTS; k++)
		if (local_light_dist[k] > local_light_dist[slot])
			slot = k;
	return slot;
}

// The exact float comparison works because the marker is stored as it is and never calculated. It
// must differ from every squared distance below 900, or a used slot would look free.
int free_slot()
{
	for (int k = 0; k < LOCAL_LIGHTS; k++)
		if (local_light_dist[k] == FREE_LIGHT_DISTANCE)
			return k;
	return -1;
}

} // namespace

// The slots are released with free because add_light takes them from calloc; other code that fills
// the table must allocate the same way.
void clear_lights_list()
{
	for (light *&slot : lights_list) {
		if (slot)
			free(slot);
		slot = nullptr;
	}
}

// Takes the lowest empty slot, so the index of a removed light can be used again. MAX_LIGHTS is
// returned both for a full table and for failed memory, and callers must test for it before using
// it as an index.
int add_light(GLfloat x, GLfloat y, GLfloat z, GLfloat r, GLfloat g, GLfloat b, GLfloat intensity, int locked)
{
	int slot = 0;
	while (slot < MAX_LIGHTS && lights_list[slot])
		slot++;
	if (slot == MAX_LIGHTS)
		return MAX_LIGHTS;
	light *l = static_cast<light *>(calloc(1, sizeof(light)));
	if (!l)
		return MAX_LIGHTS;
	l->x = x;
	l->y = y;
	l->z = z;
	// Only the product is kept: red 0.5 at intensity 2 is stored as 1.0, and the intensity cannot
	// be recovered later.
	l->r = r * intensity;
	l->g = g * intensity;
	l->b = b * intensity;
	l->locked = locked;
	lights_list[slot] = l;
	return slot;
}

void init_lights()
{
	const GLfloat black[4] = {0.0f, 0.0f, 0.0f, 0.0f};
	const GLfloat local_diffuse[4] = {1.7f, 1.3f, 1.1f, 0.0f};
	for (int k = 0; k < LOCAL_LIGHTS; k++) {
		glLightf(local_light(k), GL_SPOT_CUTOFF, 180.0f);
		glLightfv(local_light(k), GL_SPECULAR, black);
		glLightfv(local_light(k), GL_DIFFUSE, local_diffuse);
		glLightfv(local_light(k), GL_AMBIENT, black);
		// With OpenGL's default constant term of 1, a light 10 units away is scaled by 1 / (1 +
		// 14.1), about 0.07.
		glLightf(local_light(k), GL_LINEAR_ATTENUATION, 1.41f);
		glEnable(local_light(k));
	}
	glLightfv(GLOBAL_LIGHT, GL_AMBIENT, black);
	glLightfv(GLOBAL_LIGHT, GL_SPECULAR, black);
	glLightfv(GLOBAL_LIGHT, GL_DIFFUSE, black);
	glLightf(GLOBAL_LIGHT, GL_CONSTANT_ATTENUATION, 0.0f);
	glEnable(GLOBAL_LIGHT);
	glEnable(GL_LIGHTING);
	// Sets the current normal straight up, for geometry that is drawn without one of its own.
	glNormal3f(0.0f, 0.0f, 1.0f);
}

// Slots start out free and black, so unused ones add no light. Lights in range fill them from slot
// 0 up; once all are taken, a further light in range replaces the one in the farthest slot.
// Distance is measured on the ground plane, ignoring height.
void update_scene_lights()
{
	for (int k = 0; k < LOCAL_LIGHTS; k++) {
		local_light_dist[k] = FREE_LIGHT_DISTANCE;
		set4(local_light_diffuse[k], 0.0f, 0.0f, 0.0f, 1.0f);
	}
	const float cx = -camera_x, cy = -camera_y;
	bool full = false, recompute = false;
	float largest = 0.0f;
	int largest_slot = 0;
	for (int i = 0; i < MAX_LIGHTS; i++) {
		const light *l = lights_list[i];
		if (!l)
			continue;
		// A replacement makes the stored maximum outdated. The new search waits for the next
		// light, as nothing needs the maximum before then.
		if (recompute) {
			largest_slot = farthest_slot();
			largest = local_light_dist[largest_slot];
			recompute = false;
		}
		const float dx = l->x - cx, dy = l->y - cy;
		const float d2 = dx * dx + dy * dy;
		// Written as a negated test so that a NaN distance is skipped as well.
		if (!(d2 < LOCAL_LIGHT_RANGE_SQUARED))
			continue;
		const int k = full ? largest_slot : free_slot();
		if (k < 0)
			continue;
		if (full)
			recompute = true;
		set4(local_light_position[k], l->x, l->y, l->z, 1.0f);
		set4(local_light_diffuse[k], l->r, l->g, l->b, 1.0f);
		local_light_dist[k] = d2;
		if (d2 > largest) {
			largest = d2;
			largest_slot = k;
		}
		// Free slots are handed out in rising order, so filling the last one means that all are in
		// use.
		if (k == LOCAL_LIGHTS - 1)
			full = true;
	}
}

// OpenGL transforms a light's position by the modelview matrix current at this call, so the camera
// transform must already be loaded. The zero direction does not matter, as init_lights set the
// cutoff to 180 degrees.
void draw_lights()
{
	const GLfloat no_direction[3] = {0.0f, 0.0f, 0.0f};
	for (int k = 0; k < LOCAL_LIGHTS; k++) {
		glLightfv(local_light(k), GL_POSITION, local_light_position[k]);
		glLightfv(local_light(k), GL_DIFFUSE, local_light_diffuse[k]);
		glLightfv(local_light(k), GL_SPOT_DIRECTION, no_direction);
	}
}

// Levels past the global table walk it backwards. With the 60 global and 120 sky entries the
// builder fills, level 59 and level 60 both give 59, and level 119 gives 0.
int global_light_index(uint8_t level)
{
	return level < GLOBAL_LIGHT_LEVELS ? level : SKY_LIGHT_LEVELS - 1 - level;
}

void draw_global_light()
{
	const GLfloat *colour = global_lights[global_light_index(light_level)];
	const GLfloat ambient[4] = {colour[0] / AMBIENT_DIVISOR, colour[1] / AMBIENT_DIVISOR,
		colour[2] / AMBIENT_DIVISOR, 1.0f};
	glLightfv(GLOBAL_LIGHT, GL_AMBIENT, ambient);
	glLightfv(GLOBAL_LIGHT, GL_POSITION, global_light_position);
	glLightfv(GLOBAL_LIGHT, GL_DIFFUSE, colour);
}

// Black diffuse removes the directional part, leaving the map's ambient colour and whatever local
// lights are on.
void draw_dungeon_light()
{
	const GLfloat ambient[4] = {ambient_r, ambient_g, ambient_b, 1.0f};
	const GLfloat black[4] = {0.0f, 0.0f, 0.0f, 0.0f};
	glLightfv(GLOBAL_LIGHT, GL_AMBIENT, ambient);
	glLightfv(GLOBAL_LIGHT, GL_POSITION, global_light_position);
	glLightfv(GLOBAL_LIGHT, GL_DIFFUSE, black);
}

void enable_local_lights()
{
	for (int k = 0; k < LOCAL_LIGHTS; k++)
		glEnable(local_light(k));
}

void disable_local_lights()
{
	for (int k = 0; k < LOCAL_LIGHTS; k++)
		glDisable(local_light(k));
}

void draw_test_light()
{
	const GLfloat first[4] = {15.0f, 15.0f, 3.0f, 1.0f};
	const GLfloat second[4] = {5.0f, 5.0f, -3.0f, 1.0f};
	const GLfloat down[3] = {0.0f, 0.0f, -1.0f};
	glLightfv(GL_LIGHT0, GL_POSITION, first);
	glLightfv(GL_LIGHT0, GL_SPOT_DIRECTION, down);
	glLightfv(GL_LIGHT1, GL_POSITION, second);
	glLightfv(GL_LIGHT1, GL_SPOT_DIRECTION, down);
}

void make_gradient_light(int first, int count, GLfloat (*table)[4], GLfloat start_r, GLfloat start_g,
	GLfloat start_b, GLfloat end_r, GLfloat end_g, GLfloat end_b)
{
	const GLfloat step_r = (end_r - start_r) / count;
	const GLfloat step_g = (end_g - start_g) / count;
	const GLfloat step_b = (end_b - start_b) / count;
	for (int k = 0; k < count; k++)
		set4(table[first + k], start_r + k * step_r, start_g + k * step_g, start_b + k * step_b, 1.0f);
}

// The global table holds just the way from bright to dark, since global_light_index reuses it in
// reverse; the sky tables have separate colours for levels 60 to 119.
void build_global_light_table()
{
	make_gradient_light(0, 30, global_lights, 0.85f, 0.85f, 0.85f, 0.32f, 0.25f, 0.25f);
	make_gradient_light(30, 30, global_lights, 0.318f, 0.248f, 0.248f, 0.05f, 0.05f, 0.08f);

	make_gradient_light(0, 30, sky_lights_c1, 0.0f, 0.3f, 0.6f, 0.6f, 0.3f, 0.0f);
	make_gradient_light(30, 30, sky_lights_c1, 0.6f, 0.3f, 0.0f, 0.0f, 0.01f, 0.1f);
	make_gradient_light(60, 30, sky_lights_c1, 0.0f, 0.1f, 0.1f, 0.6f, 0.3f, 0.3f);
	make_gradient_light(90, 30, sky_lights_c1, 0.6f, 0.3f, 0.3f, 0.1f, 0.3f, 0.6f);

	make_gradient_light(0, 30, sky_lights_c2, 0.0f, 0.4f, 0.6f, 0.6f, 0.4f, 0.0f);
	make_gradient_light(30, 30, sky_lights_c2, 0.6f, 0.4f, 0.0f, 0.0f, 0.1f, 0.1f);
	make_gradient_light(60, 30, sky_lights_c2, 0.0f, 0.1f, 0.1f, 0.6f, 0.2f, 0.1f);
	make_gradient_light(90, 30, sky_lights_c2, 0.6f, 0.2f, 0.1f, 0.0f, 0.4f, 0.6f);

	make_gradient_light(0, 30, sky_lights_c3, 0.0f, 0.7f, 0.9f, 0.9f, 0.7f, 0.0f);
	make_gradient_light(30, 30, sky_lights_c3, 0.9f, 0.9f, 0.0f, 0.0f, 0.1f, 0.1f);
	make_gradient_light(60, 30, sky_lights_c3, 0.0f, 0.1f, 0.1f, 0.5f, 0.4f, 0.4f);
	make_gradient_light(90, 30, sky_lights_c3, 0.5f, 0.4f, 0.4f, 0.0f, 0.7f, 0.9f);

	make_gradient_light(0, 30, sky_lights_c4, 0.2f, 0.8f, 1.0f, 1.0f, 0.8f, 0.2f);
	make_gradient_light(30, 30, sky_lights_c4, 1.0f, 0.8f, 0.2f, 0.0f, 0.1f, 0.1f);
	make_gradient_light(60, 30, sky_lights_c4, 0.0f, 0.1f, 0.1f, 0.7f, 0.4f, 0.5f);
	make_gradient_light(90, 30, sky_lights_c4, 0.7f, 0.4f, 0.5f, 0.2f, 0.8f, 1.0f);
}

void build_sun_pos_table()
{
	for (int i = 0; i < SUN_POSITIONS; i++) {
		// Sweeps from 36 degrees at entry 0 through 90 at entry 90, which is minute 120, to 143.4
		// at entry 179.
		const float angle = (i + 60) * 0.6f * SUN_PI / 180.0f;
		set4(sun_pos[i], 0.5f * (i + 1), SUN_DISTANCE * cosf(angle), SUN_DISTANCE * sinf(angle), 0.0f);
	}
}

void new_minute()
{
	const int m = game_minute;
	// Minutes 0 to 59 give levels 60 to 119, which fold back to entries 59 down to 0: dawn
	// brightens. Minutes 180 to 239 go through 0 to 59 and darken again, and later ones stay at
	// the darkest entry.
	if (m < 60)
		light_level = static_cast<uint8_t>(m + 60);
	else if (m < 180)
		light_level = 0;
	else if (m < 240)
		light_level = static_cast<uint8_t>(m - 180);
	else
		light_level = GLOBAL_LIGHT_LEVELS - 1;
	// A dungeon counts as night at any minute. This path returns before the sun position and
	// shadow matrix are touched, so both keep their last daytime values.
	if (m < FIRST_DAY_MINUTE || m >= FIRST_NIGHT_MINUTE || dungeon) {
		day_shadows_on = 0;
		night_shadows_on = 1;
		enable_local_lights();
		return;
	}
	disable_local_lights();
	day_shadows_on = 1;
	night_shadows_on = 0;
	for (int c = 0; c < 4; c++)
		fLightPos[c] = sun_pos[m - FIRST_DAY_MINUTE][c];
	SetShadowMatrix();
}

// White ambient and diffuse let the light's colour through unchanged; this also undoes the glow
// that set_material leaves behind.
void reset_material()
{
	const GLfloat black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
	const GLfloat white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
	glMaterialfv(GL_FRONT, GL_EMISSION, black);
	glMaterialfv(GL_FRONT, GL_SPECULAR, black);
	glMaterialfv(GL_FRONT, GL_AMBIENT_AND_DIFFUSE, white);
}

void set_material(float r, float g, float b)
{
	const GLfloat colour[4] = {r, g, b, 1.0f};
	// Emission does not depend on any light, so the surface shows at least this colour even in the
	// dark.
	glMaterialfv(GL_FRONT, GL_EMISSION, colour);
	glMaterialfv(GL_FRONT, GL_SPECULAR, colour);
	glMaterialfv(GL_FRONT, GL_AMBIENT_AND_DIFFUSE, colour);
}
