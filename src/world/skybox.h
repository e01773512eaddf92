// The sky: a dome of coloured vertices around the camera's look-at point,
// drawn first in each frame with the sky's projection of render/gl_init.h
// (far distance 1000, beyond the dome's radius of 500). The outdoor sky carries two moons
// lit by the global light, three layers of stars, two cloud layers, the
// sun, two more cloud layers and a fog band over the horizon; the
// underworld sky is the same dome in fixed red tones under two scrolling
// tinted cloud layers. Colours come from world/sky_colours.h; what is shown
// follows the options below and the hide flags of world/sky_defs.h.
//
// The geometry is built once per GL context (skybox_init_gl) into arrays;
// only the cloud texture coordinates change per frame (scrolling). Main
// thread only, inside the frame's drawing.
#ifndef QV_WORLD_SKYBOX_H
#define QV_WORLD_SKYBOX_H

#include <cstdint>

#include <GL/gl.h>

// The sky kind (skybox_set_type) and the definitions (skybox_init_defs) that
// the map change sets.
#include "world/sky_colours.h"
#include "world/sky_defs.h"

// A cap of a sphere of radius sphere_radius whose rim is the circle of
// radius `radius` at z = 0 and whose top is (0, 0, height).
struct dome_mesh {
	int slices, stacks;
	int vertex_count;   // slices * (stacks + 1) + 1, the top last
	int triangle_count; // slices * (2 stacks + 1)
	float *vertices;    // 3 per vertex
	float *normals;     // 3 per vertex
	float *colours;     // 4 per vertex
	float *tex_coords;  // 2 per vertex
	GLuint *triangles;  // 3 per triangle
	float radius, sphere_radius, angle, height, texture_scale, radius_by_scale, rim_depth;
};

struct sphere_mesh {
	int vertex_count, triangle_count;
	float *vertices; // also the normals
	float *tex_coords;
	GLuint *triangles;
};

// Per context: the sky and cloud domes, the moon sphere and the colour and
// texture arrays of the further cloud layers (one entry per cloud_dome
// vertex).
extern dome_mesh sky_dome;
extern dome_mesh cloud_dome;
extern sphere_mesh moon_sphere;
extern float *cloud_detail_colors;
extern float *thick_cloud_colors;
extern float *thick_cloud_detail_colors;
extern float *cloud_uv2;
// Per context: the sky textures.
extern int thick_clouds_texture;
extern int thick_clouds_detail_texture;
extern int moon_texture;
extern int sun_texture;
// Per frame: the vertical offset of the sky, and cur_time at the end of the
// last outdoor and underworld drawing.
extern float skybox_height;
extern uint32_t skybox_last_draw_time;
extern uint32_t underworld_last_draw_time;

// Builds a dome (angles in degrees); frees the arrays of free_dome.
void create_dome(dome_mesh *dome, int slices, int stacks, float radius, float angle, float band,
	float texture_scale, float normal_angle);
void free_dome(dome_mesh *dome);
void create_sphere(sphere_mesh *sphere);
void free_sphere(sphere_mesh *sphere);

// Registers the sky textures, builds the star lists, the domes, the moon
// sphere and the cloud arrays in the current context (freeing the previous
// ones).
void skybox_init_gl();
// Shutdown: frees the geometry.
void free_skybox();
// Recomputes and returns the sky's vertical offset.
void skybox_update_position();
float skybox_get_height();
// Draws the sky of skybox_type (nothing for dungeons).
void skybox_display();
// The point of the sky sphere straight above the ground offset (x, y) from
// the view point.
void skybox_project_on_dome(float out[3], float x, float y);

// Options: the sky and its parts are drawn.
extern int skybox_show_sky;
extern int skybox_show_clouds;
extern int skybox_show_sun;
extern int skybox_show_moons;
extern int skybox_show_stars;

// Recomputes the sky colours (world/sky_colours.cpp), also after a sky
// option changed.
void skybox_update_colors();

// Option: game seconds between two updates of the sky colours (0: every
// frame).
extern int skybox_update_delay;

#endif
