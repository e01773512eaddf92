/*
 * Keeps the table of placed lights and drives the fixed-function GL lights from it and from the
 * game clock. A light's slot is also the id of its box in the bounding-box tree:
 * count_visible_lights reads the tree's current list into show_lights, and update_scene_lights
 * then loads listed lamps into GL lights 0 to 3, so the two must run in that order. new_minute
 * chooses day or night and the table entries for the sun and the global light, and new_second
 * blends towards the next entries. GL transforms a light position by the modelview matrix current
 * at the call, so the view must be loaded before the functions that set positions.
 */
#include "world/lights.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <GL/gl.h>

#include "character/counters.h"
#include "client/main.h"
#include "effects/eye_candy_wrapper.h"
#include "world/bbox_tree.h"
#include "render/cluster.h"
#include "world/map.h"
#include "world/shadows.h"
#include "world/sky_colours.h"
#include "world/skybox.h"
#include "world/tiles.h"
#include "world/weather.h"

namespace
{

const int local_light_count = 4;
const GLenum local_lights[local_light_count] = {GL_LIGHT0, GL_LIGHT1, GL_LIGHT2, GL_LIGHT3};
const GLenum sun_light = GL_LIGHT7;
// The effect engine lends these to its glowing particles.
const GLenum effect_lights[] = {GL_LIGHT4, GL_LIGHT5, GL_LIGHT6};
const GLfloat no_light[4] = {0.0f, 0.0f, 0.0f, 0.0f};
const GLfloat local_light_cutoff = 180.0f;
const GLfloat local_light_attenuation = 1.41f;
const float default_light_direction[4] = {400.0f, 400.0f, 500.0f, 0.0f};
// The faintest channel a lamp still lights with.
const float faintest_light = 0.004f;
// Caps show_lights, which is a count minus one; values above 3 still fill only the four local GL
// lights.
const int max_shown_lights = 6;

// The game day: the sun is up from minute 30 to 209.
const int sunrise_minute = 30;
const int sunset_minute = 210;
// Every 32 game minutes the counters are written out, so that a client that
// is killed or crashes loses at most that much of the player's counts.
const int counters_flush_minutes = 32;

// new_second reads the tables at the scene minute only once a minute has
// been set by new_minute.
bool minute_known = false;
// Set by build_sun_pos_table alone, so start-up code that calls it must also call
// build_global_light_table, or new_minute will not fill the other tables.
bool tables_built = false;

float degrees_to_radians(float a) { return a * static_cast<float>(M_PI) / 180.0f; }

// The direction lies in the x-z plane: 0 degrees is +x and 90 is straight up. w = 0 makes GL treat
// it as a direction, not a place.
void set_direction(float *entry, float degrees)
{
	float a = degrees_to_radians(degrees);
	entry[0] = cosf(a);
	entry[1] = 0.0f;
	entry[2] = sinf(a);
	entry[3] = 0.0f;
}

// Four ramps of 30 levels; the colours at levels 0, 30, 60, 90 and 120.
void build_sky_ramp(float table[][4], const float colours[5][3])
{
	for (int ramp = 0; ramp < 4; ramp++)
		for (int k = 0; k < 30; k++) {
			float *entry = table[ramp * 30 + k];
			// Level 45 is ramp 1 with k = 15, halfway between colours 1 and 2. The end colour of a
			// ramp is first reached at level 0 of the next one.
			for (int c = 0; c < 3; c++)
				entry[c] = colours[ramp][c] + (colours[ramp + 1][c] - colours[ramp][c]) * k / 30.0f;
			entry[3] = 1.0f;
		}
}

void enable_local_lights_for(int shown)
{
	enabled_lights = shown;
	// shown is a count minus one, hence the inclusive test: 0 enables one light, 3 or more all
	// four, and -1 none.
	for (int j = 0; j < local_light_count && j <= shown; j++)
		glEnable(local_lights[j]);
}

void blend(float *out, const float *a, const float *b, float f)
{
	for (int c = 0; c < 4; c++)
		out[c] = (1.0f - f) * a[c] + f * b[c];
}

} // namespace

// Per map.
light *lights_list[MAX_LIGHTS];
int num_lights = 0;
// Per game minute.
int is_day = 1;

// Per game minute.
float sun_position[4];
int16_t scene_minute = 0;
int16_t scene_second = 0;
uint8_t scene_time_frozen = 0;
uint8_t light_level = 58;
float global_light_position[4] = {400.0f, 400.0f, 500.0f, 0.0f};
// Per frame.
int show_lights = -1;
int enabled_lights = -1;
float global_ambient[4] = {0.0f, 0.0f, 0.0f, 1.0f};
float global_diffuse[4] = {0.0f, 0.0f, 0.0f, 0.0f};
// Whole run.
float sun_pos[SUN_POS_ENTRIES][4];
float global_light_pos_table[GLOBAL_LIGHT_ENTRIES][4];
float sky_lights_c1[SKY_LIGHT_LEVELS][4];
float sky_lights_c2[SKY_LIGHT_LEVELS][4];
float sky_lights_c3[SKY_LIGHT_LEVELS][4];
float sky_lights_c4[SKY_LIGHT_LEVELS][4];

void build_sun_pos_table()
{
	tables_built = true;
	// Entry 0 is -4.5 degrees, entry 90 (minute 120) is 90, straight up, and entry 180 is 184.5.
	for (int i = 0; i < SUN_POS_ENTRIES; i++)
		set_direction(sun_pos[i], 1.05f * i - 4.5f);
}

void build_global_light_table()
{
	// The two halves join without a jump: entry 179 is 170.1 degrees and entry 180 is 171; entry
	// 359 is 367.9, one 1.1 step short of entry 0 at 9 (369).
	for (int i = 0; i < GLOBAL_LIGHT_ENTRIES; i++)
		set_direction(global_light_pos_table[i], i < 180 ? 9.0f + 0.9f * i : 1.1f * i - 27.0f);
	// Top-left, bottom-left, bottom-right and top-right of the sky behind
	// the reflections: day, dusk, night, dawn and day again.
	static const float c1[5][3] = {{0.3f, 0.7f, 0.9f}, {0.6f, 0.0f, 0.0f}, {0.0f, 0.05f, 0.1f}, {0.6f, 0.0f, 0.2f}, {0.3f, 0.7f, 0.9f}};
	static const float c2[5][3] = {{0.2f, 0.5f, 0.8f}, {0.6f, 0.3f, 0.0f}, {0.0f, 0.025f, 0.05f}, {0.6f, 0.3f, 0.0f}, {0.2f, 0.5f, 0.8f}};
	static const float c3[5][3] = {{0.1f, 0.3f, 0.7f}, {0.2f, 0.2f, 0.3f}, {0.0f, 0.01f, 0.02f}, {0.2f, 0.2f, 0.3f}, {0.1f, 0.3f, 0.7f}};
	static const float c4[5][3] = {{0.05f, 0.2f, 0.6f}, {0.0f, 0.1f, 0.4f}, {0.01f, 0.01f, 0.01f}, {0.0f, 0.1f, 0.4f}, {0.05f, 0.2f, 0.6f}};
	build_sky_ramp(sky_lights_c1, c1);
	build_sky_ramp(sky_lights_c2, c2);
	build_sky_ramp(sky_lights_c3, c3);
	build_sky_ramp(sky_lights_c4, c4);
}

void init_lights()
{
	// The constant attenuation stays at GL's default of 1, so a lamp's strength at distance d is 1
	// / (1 + 1.41 d); add_light derives its radius from this. A cutoff of 180 lights in every
	// direction.
	for (GLenum gl_light : local_lights) {
		glLightf(gl_light, GL_SPOT_CUTOFF, local_light_cutoff);
		glLightfv(gl_light, GL_SPECULAR, no_light);
		glLightfv(gl_light, GL_DIFFUSE, no_light);
		glLightfv(gl_light, GL_AMBIENT, no_light);
		glLightf(gl_light, GL_LINEAR_ATTENUATION, local_light_attenuation);
		glEnable(gl_light);
	}
	glLightfv(sun_light, GL_AMBIENT, no_light);
	glLightfv(sun_light, GL_SPECULAR, no_light);
	glLightfv(sun_light, GL_DIFFUSE, no_light);
	glLightf(sun_light, GL_CONSTANT_ATTENUATION, 0.0f);
	glEnable(sun_light);
	for (GLenum gl_light : effect_lights)
		ec_add_light(gl_light);
	glEnable(GL_LIGHTING);
	glNormal3f(0.0f, 0.0f, 1.0f);
}

void disable_local_lights()
{
	enabled_lights = -1;
	for (GLenum gl_light : local_lights)
		glDisable(gl_light);
}

void reset_material()
{
	const GLfloat white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
	const GLfloat black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
	glMaterialfv(GL_FRONT, GL_AMBIENT_AND_DIFFUSE, white);
	glMaterialfv(GL_FRONT, GL_EMISSION, black);
	glMaterialfv(GL_FRONT, GL_SPECULAR, white);
}

void count_visible_lights()
{
	show_lights = -1;
	if (!main_bbox_tree)
		return;
	const intersect_list &list = main_bbox_tree->lists[main_bbox_tree->cur_list];
	// Converted to int before subtracting, so that an empty list gives 0 here and -1 in
	// show_lights.
	int in_view = static_cast<int>(list.stop[TYPE_LIGHT]) - static_cast<int>(list.start[TYPE_LIGHT]);
	show_lights = std::min(in_view - 1, max_shown_lights);
}

void update_scene_lights()
{
	if (show_lights < 0) {
		if (enabled_lights >= 0)
			disable_local_lights();
		return;
	}
	if (show_lights != enabled_lights)
		enable_local_lights_for(show_lights);
	if (!main_bbox_tree)
		return;
	const intersect_list &list = main_bbox_tree->lists[main_bbox_tree->cur_list];
	int j = 0;
	for (uint32_t i = list.start[TYPE_LIGHT]; i < list.stop[TYPE_LIGHT] && j < local_light_count; i++) {
		uint32_t id = list.items[i].id;
		// An id whose slot is empty is passed over without using up a GL light, since j advances
		// only after a lamp is loaded.
		if (id >= static_cast<uint32_t>(MAX_LIGHTS) || !lights_list[id])
			continue;
		const light *l = lights_list[id];
		const GLfloat position[4] = {l->x, l->y, l->z, 1.0f};
		const GLfloat diffuse[4] = {l->r, l->g, l->b, 1.0f};
		glLightfv(local_lights[j], GL_POSITION, position);
		glLightfv(local_lights[j], GL_DIFFUSE, diffuse);
		j++;
	}
}

void draw_global_light()
{
	for (int c = 0; c < 3; c++) {
		global_ambient[c] = std::max(skybox_light_ambient[c], 0.0f);
		global_diffuse[c] = std::max(skybox_light_diffuse[c], 0.0f);
	}
	global_ambient[3] = 1.0f;
	global_diffuse[3] = 0.0f;
	glLightfv(sun_light, GL_AMBIENT, global_ambient);
	glLightfv(sun_light, GL_DIFFUSE, global_diffuse);
	const float *p = global_light_position;
	// An all-zero vector gives no direction, so the default one stands in for it.
	bool unset = p[0] == 0.0f && p[1] == 0.0f && p[2] == 0.0f && p[3] == 0.0f;
	glLightfv(sun_light, GL_POSITION, unset ? default_light_direction : global_light_position);
}

void draw_dungeon_light()
{
	const GLfloat ambient[4] = {std::max(ambient_r, 0.0f), std::max(ambient_g, 0.0f), std::max(ambient_b, 0.0f), 1.0f};
	glLightfv(sun_light, GL_AMBIENT, ambient);
	glLightfv(sun_light, GL_POSITION, default_light_direction);
	// With no diffuse, and specular already zero from init_lights, only the flat ambient is left
	// and the direction does not shade anything.
	glLightfv(sun_light, GL_DIFFUSE, no_light);
}

// Maps minute 0..359 to a sky level: 0..59 give 60..119, 60..179 give 0, 180..239 give 0..59, and
// the rest stay at 59. Minute 0 thus goes on from 59 to 60, and minute 60 wraps from 119 to 0,
// which works because each ramp set ends in its first colour.
static int light_level_of_minute(int m)
{
	if (m < 60)
		return m + 60;
	if (m < 180)
		return 0;
	if (m < 240)
		return m - 180;
	return 59;
}

void new_minute()
{
	if (!scene_time_frozen) {
		scene_minute = static_cast<int16_t>(game_minute);
		scene_second = game_second;
	}
	// Until the start-up builds them, the first minute does.
	if (!tables_built) {
		build_sun_pos_table();
		build_global_light_table();
	}
	// A minute from outside the game day is taken modulo the day.
	int m = ((scene_minute % 360) + 360) % 360;
	minute_known = true;
	light_level = static_cast<uint8_t>(light_level_of_minute(m));
	// A dungeon counts as night at any hour, which also keeps new_second from moving the sun
	// there.
	if (m < sunrise_minute || m >= sunset_minute || dungeon) {
		for (float &c : sun_position)
			c = 0.0f;
		is_day = 0;
		// Table entry 0 is minute 30, so minute 0 reads entry 330 and minute 210 entry 180.
		std::copy(global_light_pos_table[(m + 330) % 360], global_light_pos_table[(m + 330) % 360] + 4,
			  global_light_position);
		if (show_lights >= 0)
			enable_local_lights_for(show_lights);
	} else {
		std::copy(sun_pos[m - sunrise_minute], sun_pos[m - sunrise_minute] + 4, sun_position);
		// This also resets enabled_lights to -1, so update_scene_lights sees a difference and
		// enables the lamps again if it runs with lights in view.
		disable_local_lights();
		is_day = 1;
		std::copy(global_light_pos_table[m - sunrise_minute], global_light_pos_table[m - sunrise_minute] + 4,
			  global_light_position);
		calc_shadow_matrix();
	}
	skybox_update_sun_position();
	if (skybox_update_delay > 0)
		skybox_update_colors();
	if (m % counters_flush_minutes == 0)
		flush_counters();
}

void new_second()
{
	if (!scene_time_frozen)
		scene_second = game_second;
	// A delay of 0 or less updates the directions every second but leaves the colours alone;
	// testing it first also avoids a modulo by zero. A delay of 5 updates at seconds 0, 5, 10 and
	// so on.
	bool update_second = skybox_update_delay <= 0 || game_second % skybox_update_delay == 0;
	if (!update_second) {
		// Between those updates the colours are still refreshed while it rains or snows.
		if (skybox_update_delay != 1 && weather_get_precipitation() > 0.0f)
			skybox_update_colors();
		return;
	}
	// Before the server's first minute the scene minute means nothing and
	// the day flag is only its start value.
	if (!minute_known)
		return;
	int m = ((scene_minute % 360) + 360) % 360;
	int i = (m + 330) % 360, n = (m + 331) % 360;
	float f = scene_second / 60.0f;
	blend(global_light_position, global_light_pos_table[i], global_light_pos_table[n], f);
	// The last day minute, 209, blends entry 179 towards 180, which is why sun_pos has 181
	// entries. At night sun_position keeps the zeros from new_minute.
	if (is_day && n < SUN_POS_ENTRIES) {
		blend(sun_position, sun_pos[i], sun_pos[n], f);
		calc_shadow_matrix();
	}
	skybox_update_sun_position();
	if (skybox_update_delay > 0)
		skybox_update_colors();
}

// Returns MAX_LIGHTS, which is not a valid slot, both when the table is full and when memory runs
// out.
int add_light(float x, float y, float z, float r, float g, float b, float intensity, int dynamic)
{
	int id = 0;
	while (id < MAX_LIGHTS && lights_list[id])
		id++;
	if (id == MAX_LIGHTS)
		return MAX_LIGHTS;
	// Allocated with calloc, so it must be released with free, as both destroy functions do.
	light *l = static_cast<light *>(calloc(1, sizeof(light)));
	if (!l)
		return MAX_LIGHTS;
	l->x = x, l->y = y, l->z = z;
	l->r = r * intensity, l->g = g * intensity, l->b = b * intensity;
	l->cluster = get_cluster(world_to_cell(x), world_to_cell(y));
	current_cluster = l->cluster;
	lights_list[id] = l;
	// A high-water mark: destroy_light does not lower it, so a loop up to num_lights has to expect
	// null slots.
	if (id >= num_lights)
		num_lights = id + 1;
	// The distance at which the linear attenuation brings the brightest
	// channel down to the faintest light.
	float brightest = std::max(std::fabs(l->r), std::max(std::fabs(l->g), std::fabs(l->b)));
	// Solves brightest / (1 + 1.41 d) = 0.004 for d: a brightest channel of 1 gives (250 - 1) /
	// 1.41, about 177 units.
	float radius = (brightest / faintest_light - 1.0f) / local_light_attenuation;
	// A light not marked dynamic still goes straight into the tree when no item list is being
	// collected.
	if (!dynamic && main_bbox_tree_items)
		add_light_to_list(main_bbox_tree_items, id, x - radius, y - radius, z - radius, x + radius, y + radius,
				  z + radius);
	else
		add_light_to_abt(main_bbox_tree, id, x - radius, y - radius, z - radius, x + radius, y + radius, z + radius);
	return id;
}

void destroy_light(int id)
{
	if (id < 0 || id >= MAX_LIGHTS || !lights_list[id])
		return;
	// The box goes first, while the id still means this light; once the slot is null, add_light
	// may hand the same id to another.
	delete_light_from_abt(main_bbox_tree, id);
	free(lights_list[id]);
	lights_list[id] = NULL;
}

// Clears the table only; unlike destroy_light it leaves the tree's light items in place.
void destroy_all_lights()
{
	for (int i = 0; i < MAX_LIGHTS; i++) {
		free(lights_list[i]);
		lights_list[i] = NULL;
	}
	num_lights = 0;
}
