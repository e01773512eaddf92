/*
 * Builds the sky geometry and draws it in layers from back to front with fixed-function OpenGL.
 * skybox_init_gl has to run first in a context: it makes the two domes, the moon sphere, the star
 * lists and the extra cloud arrays, and skybox_display draws nothing while the domes are missing.
 * Each frame skybox_display swaps in the sky projection, centres the dome on the camera and hands
 * over to the outdoor or the underworld routine. Both save the GL state, draw from the shared
 * arrays and store cur_time, from which their next call works out how far the clouds scroll. The
 * colour arrays start zeroed and are only read by the drawing.
 */
#include "world/skybox.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/frame_clock.h"
#include "hud/gamewin.h"
#include "platform/random.h"
#include "render/gl_init.h"
#include "render/textures.h"
#include "world/lights.h"
#include "world/scene.h"
#include "world/sky_colours.h"
#include "world/sky_defs.h"

// Options.
int skybox_show_sky = 1;
int skybox_show_clouds = 1;
int skybox_show_sun = 1;
int skybox_show_moons = 1;
int skybox_show_stars = 1;
int skybox_update_delay = 10;
// Per context.
dome_mesh sky_dome;
dome_mesh cloud_dome;
sphere_mesh moon_sphere;
float *cloud_detail_colors = NULL;
float *thick_cloud_colors = NULL;
float *thick_cloud_detail_colors = NULL;
float *cloud_uv2 = NULL;
int thick_clouds_texture = -1;
int thick_clouds_detail_texture = -1;
int moon_texture = -1;
int sun_texture = -1;
// Per frame.
float skybox_height = 0.0f;
uint32_t skybox_last_draw_time = 0;
uint32_t underworld_last_draw_time = 0;

namespace
{

const float DEG = static_cast<float>(M_PI) / 180.0f;
const int WORLD_TEXTURE = 3;
const int DOME_SLICES = 24, DOME_STACKS = 12;
const float DOME_RADIUS = 500.0f, DOME_ANGLE = 80.0f;
const float SKY_BAND = 3.5f, CLOUD_BAND = 2.0f;
const int STAR_LISTS = 3, STARS_PER_LIST = 1000;
const float STAR_DISTANCE = 500.0f;
const float OUTDOOR_SCROLL = 0.000002f, UNDERWORLD_SCROLL = 0.00001f;
const int MOON_RINGS = 12, MOON_SEGMENTS = 24;

// First of STAR_LISTS consecutive list names. It is 0 when none could be made, and the outdoor sky
// then leaves the stars out.
GLuint star_lists = 0;

float *alloc_floats(int n)
{
	return static_cast<float *>(calloc(static_cast<size_t>(n), sizeof(float)));
}

void build_stars()
{
	if (star_lists)
		glDeleteLists(star_lists, STAR_LISTS);
	star_lists = glGenLists(STAR_LISTS);
	if (!star_lists)
		return;
	for (int list = 0; list < STAR_LISTS; list++) {
		glNewList(star_lists + list, GL_COMPILE);
		glBegin(GL_POINTS);
		for (int i = 0; i < STARS_PER_LIST; i++) {
			float v[3], length;
			// Points are drawn in a cube and kept only inside the sphere of radius 0.5. Without
			// that test more stars would gather towards the cube's corners. Length 0 is refused
			// because the scale below divides by it.
			do {
				for (float &c : v)
					c = (qv_rand() & 0x7fff) / 32767.0f - 0.5f;
				length = sqrtf(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
			} while (length > 0.5f || length == 0.0f);
			float scale = STAR_DISTANCE / length;
			glVertex3f(v[0] * scale, v[1] * scale, v[2] * scale);
		}
		glEnd();
		glEndList();
	}
}

// Advances the first texture coordinate of every vertex by `delta`, keeping
// it near 0..1.
void scroll(float *uv, int count, float delta)
{
	// The first vertex decides for all, so the whole layer moves back by the same full texture
	// width and a repeating texture shows no jump. With uv[0] at 1.02 and a delta of 0.001 it
	// becomes 0.021. At most one width is taken off per call.
	float wrap = uv[0] > 1.0f ? 1.0f : 0.0f;
	for (int i = 0; i < count; i++)
		uv[i * 2] += delta - wrap;
}

// Moves both coordinate sets by the time since last_time. Outdoors 1000 units of cur_time give a
// delta of 0.002, so with factors 1 and 2 the first set moves 0.002 and cloud_uv2 0.004. The
// outdoor and underworld skies scroll the same arrays but keep separate times.
void scroll_clouds(uint32_t last_time, float speed, float first_factor, float second_factor)
{
	float delta = static_cast<float>(cur_time - last_time) * speed;
	scroll(cloud_dome.tex_coords, cloud_dome.vertex_count, delta * first_factor);
	scroll(cloud_uv2, cloud_dome.vertex_count, delta * second_factor);
}

void draw_dome_triangles(const dome_mesh &dome)
{
	glDrawElements(GL_TRIANGLES, dome.triangle_count * 3, GL_UNSIGNED_INT, dome.triangles);
}

// The caller must have enabled the colour and texture coordinate arrays and pointed the vertex
// array at cloud_dome.vertices. z_scale flattens the dome a little, which sets the layers apart
// although they share one mesh.
void draw_cloud_layer(int texture, const float *colours, const float *uv, float z_scale)
{
	bind_texture(texture);
	glColorPointer(4, GL_FLOAT, 0, colours);
	glTexCoordPointer(2, GL_FLOAT, 0, uv);
	glPushMatrix();
	glScalef(1.0f, 1.0f, z_scale);
	draw_dome_triangles(cloud_dome);
	glPopMatrix();
}

// The ring a little below and inside the rim.
void skirt_point(int v)
{
	// Ring 0 of the dome is the rim, so v must lie in 0..slices-1 to pick a rim vertex.
	const float *p = &sky_dome.vertices[v * 3];
	glVertex3f(p[0] * 0.9f, p[1] * 0.9f, -0.1f * sky_dome.height);
}

// GL applies these steps to the sphere from the last to the first: it is scaled, spun about its
// own axis, turned upright, pushed out to its distance and then swung around the y axis by the
// angle. The tilt comes last and leans the whole orbit. The caller sets up lighting, texture and
// the normal array.
void draw_moon(const float *colour, float angle, float tilt, float distance, float size)
{
	glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, colour);
	glPushMatrix();
	if (tilt != 0.0f)
		glRotatef(tilt, 0.0f, 0.0f, 1.0f);
	glRotatef(angle, 0.0f, 1.0f, 0.0f);
	glTranslatef(0.0f, 0.0f, distance);
	glRotatef(90.0f, 1.0f, 0.0f, 0.0f);
	glRotatef(angle, 0.0f, 0.0f, 1.0f);
	glScalef(size, size, size);
	glVertexPointer(3, GL_FLOAT, 0, moon_sphere.vertices);
	glNormalPointer(GL_FLOAT, 0, moon_sphere.vertices);
	glTexCoordPointer(2, GL_FLOAT, 0, moon_sphere.tex_coords);
	glDrawElements(GL_TRIANGLES, moon_sphere.triangle_count * 3, GL_UNSIGNED_INT, moon_sphere.triangles);
	glPopMatrix();
}

void draw_moons()
{
	const GLfloat moon_light[4] = {0.8f, 0.8f, 0.8f, 1.0f};
	const GLfloat no_ambient[4] = {0.0f, 0.0f, 0.0f, 0.0f};
	glLightfv(GL_LIGHT7, GL_DIFFUSE, moon_light);
	glPushMatrix();
	// One degree per game minute, so the 360 minutes of a day make a full turn; minute 90, second
	// 30 gives 90.5 degrees. draw_stars uses the same turn, which keeps moons and stars moving
	// together.
	glRotatef(scene_minute + scene_second / 60.0f, 0.0f, -1.0f, 0.0f);
	glEnable(GL_LIGHTING);
	// With colour material on, the diffuse colour would follow glColor and the colour each moon
	// sets through glMaterialfv would be lost.
	glDisable(GL_COLOR_MATERIAL);
	bind_texture(moon_texture);
	glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, no_ambient);
	glEnableClientState(GL_NORMAL_ARRAY);
	float angle = static_cast<float>(moon_angle);
	draw_moon(moon1_color, angle, 0.0f, 450.0f, 20.0f);
	draw_moon(moon2_color, 10.0f * angle, 20.0f, 480.0f, 12.0f);
	glDisableClientState(GL_NORMAL_ARRAY);
	glPopMatrix();
	glLightfv(GL_LIGHT7, GL_DIFFUSE, skybox_light_diffuse);
	glEnable(GL_COLOR_MATERIAL);
	glDisable(GL_LIGHTING);
}

void draw_stars()
{
	glPushMatrix();
	glPointSize(1.0f);
	glRotatef(scene_minute + scene_second / 60.0f, 0.0f, -1.0f, 0.0f);
	// Each list is half as bright as the one before: a star alpha of 0.8 gives 0.8, 0.4 and 0.2.
	const float shares[STAR_LISTS] = {1.0f, 0.5f, 0.25f};
	for (int i = 0; i < STAR_LISTS; i++) {
		glColor4f(1.0f, 1.0f, 1.0f, skybox_star_alpha * shares[i]);
		glCallList(star_lists + i);
	}
	glPopMatrix();
}

// Draws a square facing the centre of the dome. u is at right angles to the sun direction p, and v
// is the cross product of u and p, so the corners p ± k(u ± v) lie in a plane across the line of
// sight. For p = (0, 0, 1) the corners lie 38.4 to each side at distance 480. A direction along
// the y axis makes u and v zero and the square vanishes.
void draw_sun()
{
	const float *p = sun_position;
	float u[3] = {p[2], 0.0f, -p[0]};
	float v[3] = {u[1] * p[2] - u[2] * p[1], u[2] * p[0] - u[0] * p[2], u[0] * p[1] - u[1] * p[0]};
	glColor4fv(skybox_sun_color);
	bind_texture(sun_texture);
	glPushMatrix();
	glScalef(480.0f, 480.0f, 480.0f);
	glBegin(GL_QUADS);
	const float k = 0.08f;
	glTexCoord2f(0.0f, 0.0f);
	glVertex3f(p[0] + k * (u[0] + v[0]), p[1] + k * (u[1] + v[1]), p[2] + k * (u[2] + v[2]));
	glTexCoord2f(1.0f, 0.0f);
	glVertex3f(p[0] + k * (v[0] - u[0]), p[1] + k * (v[1] - u[1]), p[2] + k * (v[2] - u[2]));
	glTexCoord2f(1.0f, 1.0f);
	glVertex3f(p[0] - k * (u[0] + v[0]), p[1] - k * (u[1] + v[1]), p[2] - k * (u[2] + v[2]));
	glTexCoord2f(0.0f, 1.0f);
	glVertex3f(p[0] + k * (u[0] - v[0]), p[1] + k * (u[1] - v[1]), p[2] + k * (u[2] - v[2]));
	glEnd();
	glPopMatrix();
}

// Drawn after everything else so that it covers the lower edge of the clouds. The strip fades from
// solid fog at the skirt to nothing at the rim, and the fan closes the space below down to one
// point under the centre. Running i up to slices with a modulo joins the strip to its start.
void draw_fog_band()
{
	glDisable(GL_TEXTURE_2D);
	glBegin(GL_QUAD_STRIP);
	for (int i = 0; i <= sky_dome.slices; i++) {
		int v = i % sky_dome.slices;
		glColor4f(skybox_fog_color[0], skybox_fog_color[1], skybox_fog_color[2], 1.0f);
		skirt_point(v);
		glColor4f(skybox_fog_color[0], skybox_fog_color[1], skybox_fog_color[2], 0.0f);
		glVertex3fv(&sky_dome.vertices[v * 3]);
	}
	glEnd();
	glColor4f(skybox_fog_color[0], skybox_fog_color[1], skybox_fog_color[2], 1.0f);
	glBegin(GL_TRIANGLE_FAN);
	glVertex3f(0.0f, 0.0f, -sky_dome.height);
	for (int i = 0; i <= sky_dome.slices; i++)
		skirt_point(i % sky_dome.slices);
	glEnd();
}

// The lamps' GL lights 0-3, as many as lamps are in view. Lights 4-6 are
// the effect engine's: it places, enables and disables them itself, so the
// sky never switches one on that the engine left off.
void set_local_lights(bool on)
{
	// show_lights serves as the last index, not as a count: 1 covers lights 0 and 1, and a
	// negative value covers none.
	for (int i = 0; i <= show_lights && i <= 3; i++) {
		if (on)
			glEnable(GL_LIGHT0 + i);
		else
			glDisable(GL_LIGHT0 + i);
	}
	// Reached also when show_lights is negative and the loop above did nothing, so light 0 is off
	// in every case.
	if (!on)
		glDisable(GL_LIGHT0);
}

bool clouds_shown()
{
	return skybox_show_clouds && !skybox_no_clouds;
}

void skybox_display_outdoor()
{
	// Done before glPushAttrib on purpose: the saved state then has the lamps off, and glPopAttrib
	// leaves them off until the end of this function decides about them.
	set_local_lights(false);
	glPushAttrib(GL_ENABLE_BIT | GL_TEXTURE_BIT | GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_CURRENT_BIT |
		GL_POINT_BIT | GL_LIGHTING_BIT);
	glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
	glEnable(GL_CULL_FACE);
	glDisable(GL_LIGHTING);
	glDisable(GL_FOG);
	glDisable(GL_BLEND);
	glDisable(GL_TEXTURE_2D);
	glDisable(GL_ALPHA_TEST);
	glEnable(GL_COLOR_MATERIAL);
	glDisable(GL_DEPTH_TEST);

	// A skirt in the rim's own colours continues the sky below the horizon. glColor3fv takes only
	// the first three of each vertex's four colour values.
	glBegin(GL_QUAD_STRIP);
	for (int i = 0; i <= sky_dome.slices; i++) {
		int v = i % sky_dome.slices;
		glColor3fv(&sky_dome.colours[v * 4]);
		skirt_point(v);
		glVertex3fv(&sky_dome.vertices[v * 3]);
	}
	glEnd();

	glEnableClientState(GL_VERTEX_ARRAY);
	glEnableClientState(GL_COLOR_ARRAY);
	glVertexPointer(3, GL_FLOAT, 0, sky_dome.vertices);
	glColorPointer(4, GL_FLOAT, 0, sky_dome.colours);
	draw_dome_triangles(sky_dome);
	glDisableClientState(GL_COLOR_ARRAY);

	glEnable(GL_BLEND);
	glEnable(GL_DEPTH_TEST);
	// The moons need a fresh depth buffer. They write their depth at 450 and 480, so the stars at
	// 500, which are tested but write nothing, do not shine through them.
	glClear(GL_DEPTH_BUFFER_BIT);
	glEnable(GL_TEXTURE_2D);
	// Adds the squared source colour to what is there, so black parts of the moon texture leave
	// the sky as it is.
	glBlendFunc(GL_SRC_COLOR, GL_ONE);
	glEnableClientState(GL_TEXTURE_COORD_ARRAY);
	if (skybox_show_moons && !skybox_no_moons)
		draw_moons();

	glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
	glDepthMask(GL_FALSE);
	glDisable(GL_TEXTURE_2D);
	if (skybox_show_stars && !skybox_no_stars && skybox_star_alpha > 0.0f && star_lists)
		draw_stars();
	glDepthMask(GL_TRUE);
	glDisable(GL_DEPTH_TEST);
	glEnable(GL_TEXTURE_2D);

	bool clouds = clouds_shown();
	if (clouds) {
		scroll_clouds(skybox_last_draw_time, OUTDOOR_SCROLL, 1.0f, 2.0f);
		glEnableClientState(GL_COLOR_ARRAY);
		glVertexPointer(3, GL_FLOAT, 0, cloud_dome.vertices);
		draw_cloud_layer(skybox_clouds_texture, cloud_dome.colours, cloud_dome.tex_coords, 1.0f);
		draw_cloud_layer(thick_clouds_texture, thick_cloud_colors, cloud_uv2, 0.95f);
		glDisableClientState(GL_COLOR_ARRAY);
	}
	glBlendFunc(GL_SRC_COLOR, GL_ONE);
	// A position of all zeros means there is no sun to draw. Its place between the two pairs of
	// cloud layers lets the detail layers pass in front of it.
	if (skybox_show_sun && !skybox_no_sun && (sun_position[0] || sun_position[1] || sun_position[2]))
		draw_sun();
	glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
	if (clouds) {
		glEnableClientState(GL_COLOR_ARRAY);
		glVertexPointer(3, GL_FLOAT, 0, cloud_dome.vertices);
		draw_cloud_layer(skybox_clouds_detail_texture, cloud_detail_colors, cloud_dome.tex_coords, 0.98f);
		draw_cloud_layer(thick_clouds_detail_texture, thick_cloud_detail_colors, cloud_uv2, 0.93f);
		glDisableClientState(GL_COLOR_ARRAY);
	}
	draw_fog_band();
	glPopClientAttrib();
	glPopAttrib();
	reset_material();
	// glPopAttrib has put back the texture bound before the sky, so the remembered binding no
	// longer holds.
	last_texture = -1;
	if (!is_day || skybox_type == SKYBOX_DUNGEON)
		set_local_lights(true);
	// Stored even when the clouds are hidden, so they do not leap ahead by the hidden time once
	// they are shown again.
	skybox_last_draw_time = cur_time;
}

// Here the clouds come first and the dome is blended over them, so the alpha of the dome's colours
// decides how much of the clouds remains visible. The shift down by 40 is undone by the matrix pop
// in skybox_display.
void skybox_display_underworld()
{
	glTranslatef(0.0f, 0.0f, -40.0f);
	glPushAttrib(GL_ENABLE_BIT | GL_TEXTURE_BIT | GL_COLOR_BUFFER_BIT | GL_CURRENT_BIT);
	glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
	glClear(GL_DEPTH_BUFFER_BIT);
	glDisable(GL_LIGHTING);
	glDisable(GL_FOG);
	glEnable(GL_COLOR_MATERIAL);
	glDisable(GL_TEXTURE_2D);
	glDisable(GL_DEPTH_TEST);
	glEnable(GL_BLEND);
	glEnableClientState(GL_VERTEX_ARRAY);
	if (skybox_show_clouds) {
		scroll_clouds(underworld_last_draw_time, UNDERWORLD_SCROLL, 2.0f, 1.0f);
		glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
		glEnable(GL_TEXTURE_2D);
		bind_texture(thick_clouds_detail_texture);
		glEnableClientState(GL_TEXTURE_COORD_ARRAY);
		glVertexPointer(3, GL_FLOAT, 0, cloud_dome.vertices);
		glColor3f(0.8f, 0.0f, 0.0f);
		glTexCoordPointer(2, GL_FLOAT, 0, cloud_uv2);
		glPushMatrix();
		// Both layers use the same texture; a quarter turn makes this one drift across the other
		// instead of along it.
		glRotatef(90.0f, 0.0f, 0.0f, 1.0f);
		draw_dome_triangles(cloud_dome);
		glPopMatrix();
		glColor3f(0.8f, 0.2f, 0.0f);
		glTexCoordPointer(2, GL_FLOAT, 0, cloud_dome.tex_coords);
		draw_dome_triangles(cloud_dome);
		glDisableClientState(GL_TEXTURE_COORD_ARRAY);
		glDisable(GL_TEXTURE_2D);
	}
	glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
	glEnableClientState(GL_COLOR_ARRAY);
	glVertexPointer(3, GL_FLOAT, 0, sky_dome.vertices);
	glColorPointer(4, GL_FLOAT, 0, sky_dome.colours);
	draw_dome_triangles(sky_dome);
	glDisableClientState(GL_COLOR_ARRAY);
	glBegin(GL_QUAD_STRIP);
	for (int i = 0; i <= sky_dome.slices; i++) {
		int v = i % sky_dome.slices;
		const float *p = &sky_dome.vertices[v * 3];
		glColor3fv(&sky_dome.colours[v * 4]);
		// With w at 500 the point is divided by 500: a rim vertex (500, 0, 0) lands at (1, 0, 0).
		// The strip thus forms a floor from the rim almost to the centre.
		glVertex4f(p[0], p[1], p[2], DOME_RADIUS);
		glVertex3fv(p);
	}
	glEnd();
	glPopClientAttrib();
	glPopAttrib();
	reset_material();
	last_texture = -1;
	underworld_last_draw_time = cur_time;
}

} // namespace

// The angle is measured from the top and must lie between 0 and 90 degrees, since its sine is a
// divisor and the texture mapping uses a tangent. A radius of 500 at 80 degrees gives a sphere
// radius of about 507.7 and a height of about 419.6. With 24 slices and 12 stacks there are 313
// vertices and 600 triangles.
void create_dome(dome_mesh *dome, int slices, int stacks, float radius, float angle, float band,
	float texture_scale, float normal_angle)
{
	free_dome(dome);
	dome->slices = slices, dome->stacks = stacks;
	dome->vertex_count = slices * (stacks + 1) + 1;
	dome->triangle_count = slices * (2 * stacks + 1);
	dome->radius = radius, dome->angle = angle, dome->texture_scale = texture_scale;
	dome->sphere_radius = radius / sinf(angle * DEG);
	dome->height = dome->sphere_radius - dome->sphere_radius * cosf(angle * DEG);
	dome->radius_by_scale = radius / texture_scale;
	dome->rim_depth = radius * cosf(angle * DEG);
	dome->vertices = alloc_floats(dome->vertex_count * 3);
	dome->normals = alloc_floats(dome->vertex_count * 3);
	dome->colours = alloc_floats(dome->vertex_count * 4);
	dome->tex_coords = alloc_floats(dome->vertex_count * 2);
	dome->triangles = static_cast<GLuint *>(calloc(static_cast<size_t>(dome->triangle_count) * 3, sizeof(GLuint)));
	float rs = dome->sphere_radius, h = dome->height;
	int v = 0;
	for (int ring = 0; ring <= stacks; ring++) {
		float t;
		if (band > 0.0f) {
			// Rings above the band are evenly spaced and stop one step short of the top, which is
			// a single vertex. With 80 degrees, a band of 3.5 and 12 stacks the step is 6.375, and
			// ring 12 ends at 6.375.
			float d = (angle - band) / stacks;
			t = ring == 0 ? angle : (angle - band) - (ring - 1) * d;
		} else {
			t = angle - ring * (angle / (stacks + 1));
		}
		float tex_r = texture_scale * cosf(angle * DEG) * tanf(t * DEG);
		float u = normal_angle * t / angle;
		for (int i = 0; i < slices; i++, v++) {
			float p = 360.0f * i / slices * DEG;
			float *pos = &dome->vertices[v * 3], *n = &dome->normals[v * 3], *uv = &dome->tex_coords[v * 2];
			pos[0] = rs * sinf(t * DEG) * cosf(p), pos[1] = rs * sinf(t * DEG) * sinf(p);
			pos[2] = h + rs * cosf(t * DEG) - rs;
			n[0] = sinf(u * DEG) * cosf(p), n[1] = sinf(u * DEG) * sinf(p), n[2] = cosf(u * DEG);
			uv[0] = tex_r * cosf(p) + 0.5f, uv[1] = tex_r * sinf(p) + 0.5f;
		}
	}
	float *top = &dome->vertices[v * 3];
	top[0] = top[1] = 0.0f, top[2] = h;
	// The other two components keep the zero they were allocated with.
	dome->normals[v * 3 + 2] = 1.0f;
	dome->tex_coords[v * 2] = dome->tex_coords[v * 2 + 1] = 0.5f;
	GLuint *tri = dome->triangles;
	// Triangles run counter-clockwise as seen from inside the dome, where the camera is; reversing
	// them would let face culling remove the sky. The modulo joins the last slice to the first.
	for (int j = 0; j < stacks; j++)
		for (int i = 0; i < slices; i++) {
			GLuint a = j * slices + i, b = j * slices + (i + 1) % slices;
			*tri++ = a, *tri++ = a + slices, *tri++ = b;
			*tri++ = b, *tri++ = a + slices, *tri++ = b + slices;
		}
	for (int i = 0; i < slices; i++) {
		*tri++ = stacks * slices + i;
		*tri++ = slices * (stacks + 1);
		*tri++ = stacks * slices + (i + 1) % slices;
	}
}

// Resetting the struct clears its pointers, so a second call is harmless and skybox_display can
// tell that there is no dome. The struct must start out cleared, because create_dome calls this
// first.
void free_dome(dome_mesh *dome)
{
	free(dome->vertices);
	free(dome->normals);
	free(dome->colours);
	free(dome->tex_coords);
	free(dome->triangles);
	*dome = dome_mesh();
}

void create_sphere(sphere_mesh *sphere)
{
	free_sphere(sphere);
	// One column more than segments: the seam has two vertices at the same place with u at 0 and
	// at 1, or the last segment would squeeze the whole texture backwards.
	int columns = MOON_SEGMENTS + 1;
	sphere->vertex_count = (MOON_RINGS + 1) * columns;
	sphere->triangle_count = MOON_RINGS * MOON_SEGMENTS * 2;
	sphere->vertices = alloc_floats(sphere->vertex_count * 3);
	sphere->tex_coords = alloc_floats(sphere->vertex_count * 2);
	sphere->triangles = static_cast<GLuint *>(calloc(static_cast<size_t>(sphere->triangle_count) * 3, sizeof(GLuint)));
	for (int j = 0; j <= MOON_RINGS; j++)
		for (int i = 0; i < columns; i++) {
			int v = j * columns + i;
			float t = 180.0f * j / MOON_RINGS * DEG, p = 360.0f * i / MOON_SEGMENTS * DEG;
			sphere->vertices[v * 3] = cosf(p) * sinf(t);
			sphere->vertices[v * 3 + 1] = sinf(p) * sinf(t);
			sphere->vertices[v * 3 + 2] = cosf(t);
			sphere->tex_coords[v * 2] = static_cast<float>(i) / MOON_SEGMENTS;
			sphere->tex_coords[v * 2 + 1] = static_cast<float>(j) / MOON_RINGS;
		}
	GLuint *tri = sphere->triangles;
	for (int j = 0; j < MOON_RINGS; j++)
		for (int i = 0; i < MOON_SEGMENTS; i++) {
			GLuint v = j * columns + i;
			*tri++ = v, *tri++ = v + columns, *tri++ = v + 1;
			*tri++ = v + 1, *tri++ = v + columns, *tri++ = v + columns + 1;
		}
}

void free_sphere(sphere_mesh *sphere)
{
	free(sphere->vertices);
	free(sphere->tex_coords);
	free(sphere->triangles);
	*sphere = sphere_mesh();
}

void free_skybox()
{
	free_dome(&sky_dome);
	free_dome(&cloud_dome);
	free_sphere(&moon_sphere);
	free(cloud_detail_colors);
	free(thick_cloud_colors);
	free(thick_cloud_detail_colors);
	free(cloud_uv2);
	cloud_detail_colors = thick_cloud_colors = thick_cloud_detail_colors = cloud_uv2 = NULL;
}

void skybox_init_gl()
{
	thick_clouds_texture = load_texture_cached("textures/thick_clouds", WORLD_TEXTURE);
	thick_clouds_detail_texture = load_texture_cached("textures/thick_clouds_detail", WORLD_TEXTURE);
	moon_texture = load_texture_cached("textures/moonmap", WORLD_TEXTURE);
	sun_texture = load_texture_cached("textures/BrightSun", WORLD_TEXTURE);
	build_stars();
	free_skybox();
	create_dome(&sky_dome, DOME_SLICES, DOME_STACKS, DOME_RADIUS, DOME_ANGLE, SKY_BAND, 1.0f, 90.0f);
	create_dome(&cloud_dome, DOME_SLICES, DOME_STACKS, DOME_RADIUS, DOME_ANGLE, CLOUD_BAND, 1.0f, 90.0f);
	create_sphere(&moon_sphere);
	int n = cloud_dome.vertex_count;
	cloud_detail_colors = alloc_floats(n * 4);
	thick_cloud_colors = alloc_floats(n * 4);
	thick_cloud_detail_colors = alloc_floats(n * 4);
	cloud_uv2 = alloc_floats(n * 2);
	for (int i = 0; i < n; i++) {
		cloud_uv2[i * 2] = cloud_dome.tex_coords[i * 2];
		// Half a texture of offset keeps the second cloud set from showing the same pattern as the
		// first.
		cloud_uv2[i * 2 + 1] = cloud_dome.tex_coords[i * 2 + 1] + 0.5f;
	}
	// Both clocks start now, so the first frame does not scroll by all the time passed since they
	// were last set.
	skybox_last_draw_time = underworld_last_draw_time = cur_time;
}

// A far plane at or beyond the dome's radius needs no offset. Otherwise h is the eye's height and
// d the horizontal distance at which the far plane meets height 0, and the offset is a share of h.
// In first person with rx = -90, camera_z = -2 and far_plane = 400, h is 2, d is 400 and the
// result is -0.5. The sine of rx must not be 0, as it is a divisor.
void skybox_update_position()
{
	if (far_plane >= DOME_RADIUS) {
		skybox_height = 0.0f;
		return;
	}
	float z = first_person ? 0.0f : zoom_level;
	float g = -rx * DEG, c = cosf(g), s = sinf(g);
	float h = z * c * camera_distance - camera_z;
	float d = (far_plane * c - h) * c / s + far_plane * s;
	skybox_height = (d - DOME_RADIUS + z * s * camera_distance) * h / d;
}

float skybox_get_height()
{
	return skybox_height;
}

void skybox_display()
{
	if (skybox_type != SKYBOX_OUTDOOR && skybox_type != SKYBOX_UNDERWORLD)
		return;
	if (!sky_dome.vertices || !cloud_dome.vertices)
		return;
	glMatrixMode(GL_PROJECTION);
	glPushMatrix();
	glLoadMatrixd(sky_projection_matrix);
	glMatrixMode(GL_MODELVIEW);
	glPushMatrix();
	// Follows the camera in x and y only, so the horizon never comes nearer while the height stays
	// fixed.
	glTranslatef(-camera_x, -camera_y, 0.0f);
	if (skybox_type == SKYBOX_OUTDOOR)
		skybox_display_outdoor();
	else
		skybox_display_underworld();
	glMatrixMode(GL_PROJECTION);
	glPopMatrix();
	glMatrixMode(GL_MODELVIEW);
	glPopMatrix();
}

// Follows a ray from the sphere's centre through (x, y) at rim_depth above it, so x and y
// themselves change: (250, 0) gives about (480, 0, 78). Mixing values of both domes works because
// they are built with the same radius and angle.
void skybox_project_on_dome(float out[3], float x, float y)
{
	float c = cloud_dome.rim_depth;
	float rs = cloud_dome.sphere_radius;
	float length = sqrtf(x * x + y * y + c * c);
	float centre = sky_dome.height - rs;
	if (length == 0.0f) {
		out[0] = out[1] = 0.0f, out[2] = sky_dome.height;
		return;
	}
	out[0] = rs * x / length;
	out[1] = rs * y / length;
	out[2] = centre + rs * c / length;
}

