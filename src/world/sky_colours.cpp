/*
 * Blends the colour tables for the current scene time with their rainy counterparts and stores
 * vertex colours, fog, light and moon values in globals. skybox_update_colors picks the routine
 * for the map's sky kind; outdoors the weather and moon phases go into one sky_inputs that both
 * dome loops share. skybox_update_sun_position has to run first, because glows and phases depend
 * on the moon directions and the colour update does not refresh them.
 */
#include "world/sky_colours.h"

#include <cmath>

#include "platform/frame_clock.h"
#include "world/lights.h"
#include "world/precipitation.h"
#include "world/scene.h"
#include "world/sky_defs.h"
#include "world/skybox.h"
#include "world/weather.h"

// Per map.
int skybox_type = SKYBOX_OUTDOOR;
// Results.
float skybox_rain_intensity = 0.0f;
float skybox_star_alpha = 0.0f;
float skybox_sun_color[4];
float moon1_color[4];
float moon2_color[4];
float skybox_fog_color[4] = {0.0f, 0.0f, 0.0f, 1.0f};
float skybox_fog_density = 0.01f;
float skybox_sky_color[4] = {0.0f, 0.0f, 0.0f, 1.0f};
float skybox_light_ambient[4];
float skybox_light_diffuse[4];
double moon_angle = 0.0;
float moon1_direction[3] = {0.0f, 0.0f, 1.0f};
float moon2_direction[3] = {0.0f, 0.0f, 1.0f};

namespace
{

const double DEG = M_PI / 180.0;
const uint32_t MOON_TURN_MS = 1296000000u; // 360 real hours
const float UNDERWORLD_FOG_DENSITY = 0.01f;

// The values that one outdoor update shares between the vertex loops.
struct sky_inputs {
	float w;    // weather intensity
	float tint[3];
	bool sun;   // the sunny side is drawn
	bool moons;
	float moon1_facing, moon2_facing; // how much each moon faces away from the light
};

float dot3(const float *a, const float *b)
{
	return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// k is the share of a. Callers pass the rainy colour as a, so the weather intensity serves
// directly as k.
void mix(float *out, const float *a, const float *b, float k, int n)
{
	for (int i = 0; i < n; i++)
		out[i] = k * a[i] + (1.0f - k) * b[i];
}

// Falls linearly from 1 where the normal points at the light to 0 at a dot product of -0.3, so the
// sunny colour reaches past the right angle: at 0 it is still 0.3 / 1.3, about 0.23.
float sun_factor(const sky_inputs &in, const float *normal)
{
	if (!in.sun)
		return 0.0f;
	float d = dot3(normal, global_light_position);
	return d > -0.3f ? (d + 0.3f) / 1.3f : 0.0f;
}

// A glow starts at the dot-product threshold and peaks at the moon's centre: for the first moon
// 0.96 gives (0.96 - 0.92) / 0.08 = 0.5 before scaling. The star opacity is a factor, so glows
// vanish with the stars.
void moon_glows(const sky_inputs &in, const float *normal, float e1, float e2, float *g1, float *g2)
{
	*g1 = *g2 = 0.0f;
	if (!in.moons)
		return;
	float d1 = dot3(normal, moon1_direction), d2 = dot3(normal, moon2_direction);
	if (d1 > 0.92f)
		*g1 = (d1 - 0.92f) / 0.08f * in.moon1_facing * e1 * skybox_star_alpha;
	if (d2 > 0.98f)
		*g2 = (d2 - 0.98f) / 0.02f * in.moon2_facing * e2 * skybox_star_alpha;
}

// The colour of a vertex between its fair and sunny colours, tinted by the
// weather and lit by a flash nearby.
void vertex_colour(const sky_inputs &in, const dome_mesh &dome, int v, const float *base, const float *sunny,
	float *c)
{
	float k = sun_factor(in, &dome.normals[v * 3]);
	for (int i = 0; i < 3; i++)
		c[i] = (k * sunny[i] + (1.0f - k) * base[i]) * in.tint[i];
	if (!lightning_active)
		return;
	// The offset from the last vertex, taken as the dome's centre, gives the ground position at
	// which the flash strength is looked up.
	const float *uv = &dome.tex_coords[v * 2];
	const float *top = &dome.tex_coords[(dome.vertex_count - 1) * 2];
	float gx = (uv[0] - top[0]) * dome.radius_by_scale - camera_x;
	float gy = (uv[1] - top[1]) * dome.radius_by_scale - camera_y;
	float l = weather_get_lightning_strength(gx, gy);
	for (int i = 0; i < 3; i++)
		c[i] = lightning_colour[i] * l + c[i] * (1.0f - l);
}

int row_of(const dome_mesh &dome, int v)
{
	return v / dome.slices;
}

void sky_dome_colours(const sky_inputs &in)
{
	if (!sky_dome.colours)
		return;
	float rainy[4];
	skybox_sample(SKY_FOG_RAINY, rainy);
	for (int v = 0; v < sky_dome.vertex_count; v++) {
		int row = row_of(sky_dome, v);
		// Rows above 4 stay on sky5. The casts below rely on the five tables of either set being
		// consecutive in sky_table_id.
		int pair = row < 4 ? row : 4;
		float s[4], ss[4], base[3], sunny[3], c[3];
		skybox_sample(static_cast<sky_table_id>(SKY_SKY1 + pair), s);
		skybox_sample(static_cast<sky_table_id>(SKY_SKY1_SUNNY + pair), ss);
		// Both ends of the sunny blend move to the same rainy fog colour, so at full intensity the
		// sunny side disappears and the dome merges with the fog.
		mix(base, rainy, s, in.w, 3);
		mix(sunny, rainy, ss, in.w, 3);
		vertex_colour(in, sky_dome, v, base, sunny, c);
		float g1, g2;
		moon_glows(in, &sky_dome.normals[v * 3], 0.15f, 0.1f, &g1, &g2);
		float *out = &sky_dome.colours[v * 4];
		for (int i = 0; i < 3; i++)
			out[i] = c[i] + moon2_color[i] * g2 + moon1_color[i] * g1;
		out[3] = 1.0f;
	}
}

void cloud_colours(const sky_inputs &in)
{
	if (!cloud_dome.colours || !thick_cloud_colors || !cloud_detail_colors || !thick_cloud_detail_colors)
		return;
	float clouds[4], sunny_t[4], rainy[4], detail[4], detail_sunny[4], detail_rainy[4];
	skybox_sample(SKY_CLOUDS, clouds);
	skybox_sample(SKY_CLOUDS_SUNNY, sunny_t);
	skybox_sample(SKY_CLOUDS_RAINY, rainy);
	skybox_sample(SKY_CLOUDS_DETAIL, detail);
	skybox_sample(SKY_CLOUDS_DETAIL_SUNNY, detail_sunny);
	skybox_sample(SKY_CLOUDS_DETAIL_RAINY, detail_rainy);
	for (int v = 0; v < cloud_dome.vertex_count; v++) {
		// The two outermost rows get opacity 0 in all four arrays, so the clouds fade out towards
		// the edge.
		bool band = row_of(cloud_dome, v) < 2;
		float base[3], sunny[3], c[3], g1, g2;
		mix(base, rainy, clouds, in.w, 3);
		mix(sunny, rainy, sunny_t, in.w, 3);
		vertex_colour(in, cloud_dome, v, base, sunny, c);
		moon_glows(in, &cloud_dome.normals[v * 3], 0.3f, 0.2f, &g1, &g2);
		float *first = &cloud_dome.colours[v * 4], *thick = &thick_cloud_colors[v * 4];
		for (int i = 0; i < 3; i++) {
			first[i] = c[i] + moon2_color[i] * g2 + moon1_color[i] * g1;
			thick[i] = c[i];
		}
		first[3] = band ? 0.0f : 1.0f;
		// The thick layer fades in with the weather: invisible at intensity 0, opaque at 1.
		thick[3] = band ? 0.0f : in.w;

		mix(base, detail_rainy, detail, in.w, 3);
		mix(sunny, detail_rainy, detail_sunny, in.w, 3);
		vertex_colour(in, cloud_dome, v, base, sunny, c);
		float *d = &cloud_detail_colors[v * 4], *thick_d = &thick_cloud_detail_colors[v * 4];
		for (int i = 0; i < 3; i++)
			d[i] = thick_d[i] = c[i];
		d[3] = band ? 0.0f : 1.0f;
		thick_d[3] = band ? 0.0f : in.w;
	}
}

void outdoor_colours()
{
	sky_inputs in;
	in.w = weather_get_intensity();
	skybox_rain_intensity = in.w;
	for (int i = 0; i < 3; i++)
		in.tint[i] = weather_colour[i] * in.w + 1.0f - in.w;
	// The dome glows need the undimmed moon colours, so the dimming waits until after the loops.
	const float moon1[4] = {0.9f, 0.9f, 0.9f, 0.0f}, moon2[4] = {0.9f, 0.8f, 0.7f, 0.0f};
	for (int i = 0; i < 4; i++)
		moon1_color[i] = moon1[i], moon2_color[i] = moon2[i];

	// Stars are strongest at light levels 59 and 60 and gone at 0 and 119; level 30 in clear
	// weather gives 30 / 59, about 0.51.
	int q = light_level <= 59 ? light_level : 119 - light_level;
	skybox_star_alpha = q / 59.0f * (1.0f - in.w);

	float t[4], rainy[4];
	skybox_sample(SKY_SUN, t);
	for (int i = 0; i < 4; i++)
		skybox_sun_color[i] = t[i] * (1.0f - in.w);
	skybox_sample(SKY_LIGHT_AMBIENT, t);
	skybox_sample(SKY_LIGHT_AMBIENT_RAINY, rainy);
	mix(skybox_light_ambient, rainy, t, in.w, 4);
	skybox_sample(SKY_LIGHT_DIFFUSE, t);
	skybox_sample(SKY_LIGHT_DIFFUSE_RAINY, rainy);
	mix(skybox_light_diffuse, rainy, t, in.w, 4);

	float fog[4], fog_rainy[4], f[4];
	skybox_sample(SKY_FOG, fog);
	skybox_sample(SKY_FOG_RAINY, fog_rainy);
	mix(f, fog_rainy, fog, in.w, 4);
	// f[3] is already blended, so rain enters the density with the square of the intensity: at 0.5
	// the rainy value weighs a quarter.
	skybox_fog_density = in.w * f[3] + (1.0f - in.w) * fog[3];
	for (int i = 0; i < 3; i++)
		skybox_fog_color[i] = f[i] * in.tint[i];
	skybox_fog_color[3] = 1.0f;

	in.sun = skybox_show_sun && !skybox_no_sun;
	in.moons = skybox_show_moons && !skybox_no_moons;
	// 1 when the moon stands opposite the light, 0.5 at a right angle, 0 in the same direction.
	in.moon1_facing = 0.5f - 0.5f * dot3(moon1_direction, global_light_position);
	in.moon2_facing = 0.5f - 0.5f * dot3(moon2_direction, global_light_position);
	sky_dome_colours(in);
	cloud_colours(in);

	float top[4];
	skybox_sample(SKY_SKY5_SUNNY, top);
	mix(skybox_sky_color, fog_rainy, top, in.w, 4);

	// With the stars gone in clear weather the moons keep half their strength, 0.9 becoming 0.45.
	float b = (skybox_star_alpha * 0.5f + 0.5f) * (1.0f - in.w);
	for (int i = 0; i < 3; i++)
		moon1_color[i] *= b, moon2_color[i] *= b;
}

// Uses fixed colours instead of the tables; cloud, sun, moon, star and light values are left as
// they were.
void underworld_colours()
{
	struct row_colour {
		float r, g, b, a;
	};
	const row_colour rows[] = {{230, 104, 11, 1.0f}, {230, 104, 11, 1.0f}, {201, 58, 13, 0.8f},
		{83, 31, 23, 0.6f}, {33, 6, 16, 0.0f}};
	const row_colour &top = rows[4];
	if (sky_dome.colours) {
		for (int v = 0; v < sky_dome.vertex_count; v++) {
			int row = row_of(sky_dome, v);
			const row_colour &c = rows[row < 4 ? row : 4];
			float *out = &sky_dome.colours[v * 4];
			out[0] = c.r / 255.0f, out[1] = c.g / 255.0f, out[2] = c.b / 255.0f, out[3] = c.a;
		}
	}
	float colour[4] = {top.r / 255.0f, top.g / 255.0f, top.b / 255.0f, 1.0f};
	for (int i = 0; i < 4; i++)
		skybox_fog_color[i] = skybox_sky_color[i] = colour[i];
	skybox_fog_density = UNDERWORLD_FOG_DENSITY;
}

void dungeon_colours()
{
	for (int i = 0; i < 4; i++)
		skybox_sky_color[i] = skybox_fog_color[i] = i == 3 ? 1.0f : 0.0f;
	skybox_fog_density = UNDERWORLD_FOG_DENSITY;
}

} // namespace

// Stores the kind without recomputing; the results follow at the next skybox_update_colors.
void skybox_set_type(int type)
{
	skybox_type = type;
}

void skybox_update_colors()
{
	switch (skybox_type) {
	case SKYBOX_OUTDOOR: outdoor_colours(); break;
	case SKYBOX_UNDERWORLD: underworld_colours(); break;
	case SKYBOX_DUNGEON: dungeon_colours(); break;
	default: break;
	}
}

void skybox_update_sun_position()
{
	if (skybox_type != SKYBOX_OUTDOOR)
		return;
	// One degree per real hour: 5400000 ms give 1.5 degrees.
	moon_angle = (cur_time % MOON_TURN_MS) / 3600000.0;
	// Scene minutes count as degrees, so the sky turns once in 360 of them.
	double a = -(scene_minute + scene_second / 60.0) * DEG;
	double b = moon_angle * DEG;
	moon1_direction[0] = static_cast<float>(sin(a + b));
	moon1_direction[1] = 0.0f;
	moon1_direction[2] = static_cast<float>(cos(a + b));
	// The second moon's orbit is tilted by 20 degrees and runs ten times as fast. Ten whole turns
	// fit into the first moon's cycle, so it does not jump when moon_angle wraps to 0.
	double c20 = cos(20.0 * DEG), s20 = sin(20.0 * DEG);
	double s10 = sin(10.0 * b), c10 = cos(10.0 * b);
	moon2_direction[0] = static_cast<float>(c20 * s10 * cos(a) + c10 * sin(a));
	moon2_direction[1] = static_cast<float>(s20 * s10);
	moon2_direction[2] = static_cast<float>(c10 * cos(a) - c20 * s10 * sin(a));
}
