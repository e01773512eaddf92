/*
 * Simulates and draws falling drops, fog, lightning and thunder from the shared weather ratios and
 * definitions. update_precipitation fills and moves each type's drop array, which
 * weather_render_precipitation later reads as lines or turns into sprite quads.
 * weather_add_lightning starts a flash and queues its thunder; update_lightning ends the flash,
 * while weather_sound_control plays the thunder once its delay has passed.
 * init_precipitation_quads must run before sprites are drawn, because later passes write only
 * positions. camera_x and camera_y are the negated camera point: subtracting them gives world
 * coordinates, adding them gives offsets from the camera.
 */
#include "world/precipitation.h"

#include <cmath>

#include <GL/gl.h>

#include "platform/frame_clock.h"
#include "platform/random.h"
#include "render/gl_init.h"
#include "render/textures.h"
#include "sound/sound.h"
#include "world/lights.h"
#include "world/particles.h"
#include "world/scene.h"
#include "world/shadows.h"
#include "world/sky_colours.h"
#include "world/sky_defs.h"
#include "world/skybox.h"

// Per map.
weather_drop weather_particles[MAX_WEATHER_TYPES][MAX_DROPS];
int weather_particle_count[MAX_WEATHER_TYPES];
// Whole run.
float precipitation_quads[MAX_DROPS][4][5];
// Per map.
thunder thunder_queue[MAX_THUNDERS];
int thunder_count = 0;
bool lightning_active = false;
uint32_t lightning_end_time = 0;
int lightning_sprite = 0;
float lightning_position[4] = {0.0f, 0.0f, 100.0f, 1.0f};
float lightning_sky_point[3];
const float lightning_colour[4] = {0.9f, 0.85f, 1.0f, 1.0f};
const float lightning_ambient[4] = {0.5f, 0.45f, 0.55f, 1.0f};
unsigned int rain_sound = 0;

namespace
{

const float BOX_HALF = 8.0f;
const float BOX_SIZE = 16.0f;
const float DROP_TOP_RANGE = 10.0f;
const float DROP_BOTTOM = 2.0f;
const float DROP_RESTART_Z = -1.0f;
// Seconds of movement a streak covers: at a fall speed of 20 the tail lies 0.4 units above the
// head.
const float TAIL = 0.02f;
// Must stay even: a line takes two vertices, and an odd batch would part a head from its tail.
const int LINE_BATCH = 1000; // vertices per draw call
const uint32_t SOUND_CONTROL_INTERVAL = 200;
const float THUNDER_MS_PER_UNIT = 10.0f;
const float FLASH_REACH_SQ = 400.0f;
const int RAIN = 1;
const int RAIN_SOUND = 0;
const int FIRST_THUNDER_SOUND = 4;

uint32_t last_sound_control = 0;

void random_drop_head(float *head, float cx, float cy)
{
	head[0] = weather_random() * BOX_SIZE + cx - BOX_HALF;
	head[1] = weather_random() * BOX_SIZE + cy - BOX_HALF;
	head[2] = weather_random() * DROP_TOP_RANGE + DROP_BOTTOM;
}

// Keeps a coordinate inside the box around the camera, moving the tail with
// the head.
void wrap(weather_drop &d, int axis, float centre)
{
	// One box length is added at most, so a drop leaving on one side comes back on the other: with
	// the centre at 100, a head at 91.5 goes to 107.5.
	if (d.head[axis] < centre - BOX_HALF) {
		d.head[axis] += BOX_SIZE;
		d.tail[axis] += BOX_SIZE;
	} else if (d.head[axis] > centre + BOX_HALF) {
		d.head[axis] -= BOX_SIZE;
		d.tail[axis] -= BOX_SIZE;
	}
}

// Brings one type to its wanted number of drops: cuts the surplus off the end, moves the
// survivors, then appends new ones. The live drops are the first count entries of the array.
void update_type(int t, float dts, float cx, float cy)
{
	const weather_def &def = weather_defs[t];
	// A ratio of 0.5 with density 1 and 100 percent gives 0.5 * 1 * 100 * 0.01 * 10000 = 5000
	// drops.
	int wanted = static_cast<int>(weather_ratios[t] * def.density * particles_percentage * 0.01f * MAX_DROPS);
	if (wanted > MAX_DROPS)
		wanted = MAX_DROPS;
	int &count = weather_particle_count[t];
	if (wanted < count)
		count = wanted < 0 ? 0 : wanted;
	if (wanted <= 0)
		return;
	float d = wind_direction * static_cast<float>(M_PI) / 180.0f;
	float wx = sinf(d) * def.wind_effect * wind_speed, wy = cosf(d) * def.wind_effect * wind_speed;
	float fall = def.speed;
	for (int i = 0; i < count; i++) {
		weather_drop &drop = weather_particles[t][i];
		float v[3];
		// Each axis of each drop gets a new factor in every pass, 0.9 to 1.1 for random values
		// from 0 to 1, so the drops do not move in lockstep.
		v[0] = (1.1f - 0.2f * weather_random()) * wx;
		v[1] = (1.1f - 0.2f * weather_random()) * wy;
		v[2] = -(1.1f - 0.2f * weather_random()) * fall;
		if (drop.head[2] < DROP_RESTART_Z) {
			random_drop_head(drop.head, cx, cy);
		} else {
			drop.head[0] += dts * v[0];
			wrap(drop, 0, cx);
			drop.head[1] += dts * v[1];
			wrap(drop, 1, cy);
			drop.head[2] += dts * v[2];
		}
		// The tail is derived anew from this pass's velocity, also for a restarted drop, whose
		// line would otherwise stretch from the new head to the old tail.
		for (int k = 0; k < 3; k++)
			drop.tail[k] = drop.head[k] - TAIL * v[k];
	}
	const float still[3] = {wx, wy, -fall};
	for (int i = count; i < wanted; i++) {
		weather_drop &drop = weather_particles[t][i];
		random_drop_head(drop.head, cx, cy);
		for (int k = 0; k < 3; k++)
			drop.tail[k] = drop.head[k] - TAIL * still[k];
	}
	count = wanted;
}

// The light on the drops: the global light of the scene time, brighter
// during a flash.
void drop_light(float light[3])
{
	float ambient[4], diffuse[4];
	skybox_sample(SKY_LIGHT_AMBIENT, ambient);
	skybox_sample(SKY_LIGHT_DIFFUSE, diffuse);
	for (int i = 0; i < 3; i++) {
		// Ambient 0.1 and diffuse 0.3 give (0.1 + 0.2 + 0.3) * 0.5 + 0.5 = 0.8; a flash adds 0.45
		// to red, and the 1.25 is cut to 1.
		light[i] = (ambient[i] + 0.2f + diffuse[i]) * 0.5f + 0.5f;
		if (lightning_active)
			light[i] += 0.5f * lightning_colour[i];
		if (light[i] > 1.0f)
			light[i] = 1.0f;
	}
}

void draw_lines(int t, const float light[3])
{
	const weather_def &def = weather_defs[t];
	glLineWidth(def.size);
	glColor4f(def.colour[0] * light[0], def.colour[1] * light[1], def.colour[2] * light[2], def.colour[3]);
	// Stride 0 works because a weather_drop is just six floats: head and tail follow each other as
	// the two vertices of a line.
	glVertexPointer(3, GL_FLOAT, 0, weather_particles[t]);
	int vertices = weather_particle_count[t] * 2;
	for (int first = 0; first < vertices; first += LINE_BATCH)
		glDrawArrays(GL_LINES, first, vertices - first < LINE_BATCH ? vertices - first : LINE_BATCH);
}

// Spans each quad along the camera's right and up axes, the first two rows of the column-major
// modelview matrix m. The caller has already pointed the arrays at precipitation_quads. The types
// can share that buffer because glDrawArrays reads it before the next type overwrites it.
void draw_sprites(int t, const float light[3], const float *m)
{
	const weather_def &def = weather_defs[t];
	float s = def.size;
	float a[3], b[3];
	for (int i = 0; i < 3; i++) {
		float right = m[i * 4], up = m[i * 4 + 1];
		a[i] = (right + up) * s;
		b[i] = (right - up) * s;
	}
	int count = weather_particle_count[t];
	for (int i = 0; i < count; i++) {
		const float *p = weather_particles[t][i].head;
		for (int k = 0; k < 3; k++) {
			// The corners run lower left, lower right, upper right, upper left, matching the
			// texture corners from init_precipitation_quads.
			precipitation_quads[i][0][2 + k] = p[k] - a[k];
			precipitation_quads[i][1][2 + k] = p[k] + b[k];
			precipitation_quads[i][2][2 + k] = p[k] + a[k];
			precipitation_quads[i][3][2 + k] = p[k] - b[k];
		}
	}
	glColor4f(def.colour[0] * light[0], def.colour[1] * light[1], def.colour[2] * light[2], def.colour[3]);
	bind_texture(def.texture);
	glDrawArrays(GL_QUADS, 0, count * 4);
}

float distance_to_camera(float x, float y)
{
	float dx = x + camera_x, dy = y + camera_y;
	return sqrtf(dx * dx + dy * dy);
}

void lightning_changed()
{
	calc_shadow_matrix();
	if (skybox_update_delay > 0)
		skybox_update_colors();
}

// Keeps one rain sound: starts it when the ratio rises above 0, then only adjusts its gain, and
// stops it at 0. With sound disabled the cookie is forgotten, so rain starts a new sound once
// sound is enabled again.
void control_rain_sound()
{
	float rain = weather_ratios[RAIN];
	if (!enable_sound) {
		rain_sound = 0;
		return;
	}
	if (rain > 0.0f) {
		if (rain_sound)
			sound_source_set_gain(rain_sound, rain);
		else
			rain_sound = add_server_sound(RAIN_SOUND, 0, 0, static_cast<int>(rain));
	} else if (rain_sound) {
		stop_sound(rain_sound);
		rain_sound = 0;
	}
}

void control_thunder(uint32_t now)
{
	int i = 0;
	while (i < thunder_count) {
		const thunder &t = thunder_queue[i];
		// At 50 units the thunder is due 500 ms after the flash. The distance is measured in every
		// call, so moving the camera shifts that moment.
		float delay = distance_to_camera(t.x, t.y) * THUNDER_MS_PER_UNIT;
		if (static_cast<float>(now) < static_cast<float>(t.start) + delay) {
			i++;
			continue;
		}
		if (enable_sound)
			add_server_sound(FIRST_THUNDER_SOUND + t.variant, 0, 0, 1);
		// The last entry fills the gap, so i stays put to examine it; the queue keeps no order.
		thunder_queue[i] = thunder_queue[--thunder_count];
	}
}

} // namespace

void init_precipitation_quads()
{
	const float corners[4][2] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
	for (auto &quad : precipitation_quads)
		for (int v = 0; v < 4; v++)
			quad[v][0] = corners[v][0], quad[v][1] = corners[v][1];
}

void clear_precipitation()
{
	for (int &count : weather_particle_count)
		count = 0;
	thunder_count = 0;
	lightning_active = false;
}

void update_precipitation(uint32_t dt)
{
	float cx = -camera_x, cy = -camera_y;
	for (int t = 1; t < MAX_WEATHER_TYPES; t++)
		update_type(t, dt * 0.001f, cx, cy);
}

void weather_render_precipitation()
{
	float light[3];
	drop_light(light);
	float m[16];
	glGetFloatv(GL_MODELVIEW_MATRIX, m);
	glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_LINE_BIT | GL_CURRENT_BIT);
	glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
	glDisable(GL_LIGHTING);
	glDisable(GL_ALPHA_TEST);
	glEnable(GL_BLEND);
	glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
	glEnableClientState(GL_VERTEX_ARRAY);
	glDisableClientState(GL_NORMAL_ARRAY);
	glDisableClientState(GL_TEXTURE_COORD_ARRAY);
	glDisableClientState(GL_COLOR_ARRAY);
	glDisable(GL_TEXTURE_2D);
	for (int t = 1; t < MAX_WEATHER_TYPES; t++)
		if (!weather_defs[t].sprites && weather_particle_count[t] > 0)
			draw_lines(t, light);
	glLineWidth(1.0f);
	glEnable(GL_TEXTURE_2D);
	glEnable(GL_ALPHA_TEST);
	glEnableClientState(GL_TEXTURE_COORD_ARRAY);
	glTexCoordPointer(2, GL_FLOAT, 5 * sizeof(float), &precipitation_quads[0][0][0]);
	glVertexPointer(3, GL_FLOAT, 5 * sizeof(float), &precipitation_quads[0][0][2]);
	// Rain (type 1) is never drawn as sprites.
	for (int t = 2; t < MAX_WEATHER_TYPES; t++)
		if (weather_defs[t].sprites && weather_particle_count[t] > 0)
			draw_sprites(t, light, m);
	glDisableClientState(GL_VERTEX_ARRAY);
	glDisableClientState(GL_TEXTURE_COORD_ARRAY);
	glDisable(GL_BLEND);
	glPopClientAttrib();
	glPopAttrib();
}

// Fog stays enabled on return; drawing that must not be fogged has to switch it off, as
// weather_render_lightning does.
void weather_render_fog()
{
	glEnable(GL_FOG);
	glFogi(GL_FOG_MODE, GL_EXP2);
	glFogf(GL_FOG_DENSITY, skybox_fog_density);
	glFogfv(GL_FOG_COLOR, skybox_fog_color);
}

// A second strike during a flash takes over the single flash state, while both thunders stay
// queued.
void weather_add_lightning(int variant, float x, float y)
{
	if (thunder_count >= MAX_THUNDERS || lightning_defs_count == 0)
		return;
	uint32_t now = cur_time;
	thunder_queue[thunder_count++] = {variant, x, y, now};
	lightning_position[0] = x, lightning_position[1] = y;
	lightning_sprite = qv_rand() % lightning_defs_count;
	lightning_active = true;
	lightning_end_time = now + 200 + qv_rand() % 200;
	// The projection takes an offset from the camera; the two subtractions turn its result back
	// into world coordinates.
	skybox_project_on_dome(lightning_sky_point, x + camera_x, y + camera_y);
	lightning_sky_point[0] -= camera_x;
	lightning_sky_point[1] -= camera_y;
	lightning_changed();
}

void update_lightning(uint32_t now)
{
	if (lightning_active && lightning_end_time < now) {
		lightning_active = false;
		lightning_changed();
	}
}

void weather_render_lightning()
{
	if (!lightning_active || lightning_defs_count == 0)
		return;
	// The modulo keeps the index valid even if there are fewer definitions now than at the strike.
	const lightning_def &def = lightning_defs[lightning_sprite % lightning_defs_count];
	float h = lightning_sky_point[2];
	float theta = -rz * static_cast<float>(M_PI) / 180.0f;
	float span = def.y2 - def.y1;
	// Half the bolt's width, keeping the texture region's proportions: height 100 with a region
	// 0.25 wide and 0.5 high gives 100 * 0.5 * 0.25 / 0.5 = 25. A region without height gives
	// width 0 instead of a division by zero.
	float t = span != 0.0f ? h * 0.5f * (def.x2 - def.x1) / span : 0.0f;
	float side[2] = {cosf(theta) * t, sinf(theta) * t};
	float gx = lightning_position[0], gy = lightning_position[1];
	const float *sky = lightning_sky_point;
	glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_CURRENT_BIT);
	glDisable(GL_LIGHTING);
	glDisable(GL_FOG);
	glEnable(GL_COLOR_MATERIAL);
	glEnable(GL_TEXTURE_2D);
	glEnable(GL_BLEND);
	glBlendFunc(GL_SRC_ALPHA, GL_ONE);
	bind_texture(def.texture);
	glColor4fv(lightning_colour);
	glBegin(GL_QUADS);
	glTexCoord2f(def.x1, def.y1);
	glVertex3f(gx - side[0], gy - side[1], 0.0f);
	glTexCoord2f(def.x2, def.y1);
	glVertex3f(gx + side[0], gy + side[1], 0.0f);
	glTexCoord2f(def.x2, def.y2);
	glVertex3f(sky[0] + side[0], sky[1] + side[1], sky[2]);
	glTexCoord2f(def.x1, def.y2);
	glVertex3f(sky[0] - side[0], sky[1] - side[1], sky[2]);
	glEnd();
	glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
	glPopAttrib();
}

void draw_lightning_in_sky()
{
	glMatrixMode(GL_PROJECTION);
	glPushMatrix();
	glLoadMatrixd(sky_projection_matrix);
	glMatrixMode(GL_MODELVIEW);
	weather_render_lightning();
	glMatrixMode(GL_PROJECTION);
	glPopMatrix();
	glMatrixMode(GL_MODELVIEW);
}

// OpenGL transforms GL_POSITION by the modelview matrix current at this call, so the camera's must
// be loaded. Light 7 is only configured here, not enabled.
void set_lightning_light()
{
	if (!lightning_active)
		return;
	glLightfv(GL_LIGHT7, GL_AMBIENT, lightning_ambient);
	glLightfv(GL_LIGHT7, GL_DIFFUSE, lightning_colour);
	glLightfv(GL_LIGHT7, GL_POSITION, lightning_position);
}

float weather_get_lightning_strength(float x, float y)
{
	if (!lightning_active)
		return 0.0f;
	float dx = x - lightning_position[0], dy = y - lightning_position[1];
	float d_sq = dx * dx + dy * dy;
	// Falls with the squared distance and ends at 20 units: 10 units away gives 1 - 100 / 400 =
	// 0.75.
	return d_sq <= FLASH_REACH_SQ ? 1.0f - d_sq / FLASH_REACH_SQ : 0.0f;
}

void weather_sound_control()
{
	uint32_t now = cur_time;
	// Unsigned subtraction stays right when the millisecond clock wraps.
	if (now - last_sound_control < SOUND_CONTROL_INTERVAL)
		return;
	last_sound_control = now;
	control_rain_sound();
	control_thunder(now);
}

float weather_adjust_gain(float gain, unsigned int cookie)
{
	float rain = weather_ratios[RAIN];
	// Rain muffles other sounds: at a ratio of 0.6 they keep 1 - 0.3 = 0.7 of their gain. The
	// rain's own sound is exempt, as its gain already follows the ratio.
	if (rain > 0.0f && cookie != rain_sound)
		return gain * (1.0f - 0.5f * rain);
	return gain;
}
