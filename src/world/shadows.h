// Shadows of the world scene, cast by the sun (or at night by a lightning
// flash). With the shadow map the casters' depth is rendered from the
// light into a depth texture (through a frame buffer, or copied from the
// depth buffer without one), and every surface of the scene compares its
// light-space depth with it through eye-linear coordinates and a texture
// combiner on GL_TEXTURE0, the ground and detail textures moving to units
// 1 and 2 meanwhile. Without it the stencil technique runs: the casters,
// flattened onto the ground along the sun's direction, mark the stencil
// buffer and a dark quad around the camera is blended where it is set.
// Also the cloud shadows. The world passes run the shadowed scene only
// outdoors, with shadows_on, by day or during a flash. The GL objects
// belong to the current context. Client only; main thread (the GL
// context's).
#ifndef QV_WORLD_SHADOWS_H
#define QV_WORLD_SHADOWS_H

#include <GL/gl.h>

// Options: shadows at all, through the shadow map, and of the clouds.
extern int shadows_on;
extern int use_shadow_mapping;
extern int clouds_shadows;
// Whole run: the cloud-shadow texture handle (-1 until loaded), its scale in
// world units and its drift.
extern int ground_detail_text;
const float texture_scale = 12.0f;
const float clouds_movement_u = -8.0f;
const float clouds_movement_v = -3.0f;

// Whole run: the shadow map's edge in pixels.
extern int shadow_map_size;
// Per context: the shadow depth texture and its frame buffer (0: none).
extern GLuint depth_map_id;
extern GLuint shadow_framebuffer;

// Deletes the shadow frame buffer with its depth texture.
void free_shadow_framebuffer();
// Creates the shadow frame buffer at shadow_map_size.
void change_shadow_framebuffer_size();

// Option: the choice index of the shadow map size (0 to 9 for 256 to 4096
// pixels); its callback sets shadow_map_size from it.
extern int shadow_map_size_index;

// The sun's orthographic view for the shadow map: half-width, top, bottom,
// near and far; its projection and view, and the texture matrix that maps
// eye coordinates at the integer camera origin to shadow-map coordinates
// (column-major doubles).
struct light_frustum_box {
	double half_width, top, bottom, near_plane, far_plane;
};
extern light_frustum_box light_frustum;
extern double light_projection_matrix[16];
extern double light_view_matrix[16];
extern double shadow_texture_matrix[16];

// Per game second: the projection that flattens the scene onto the ground
// along the sun's direction (column-major), and its recomputation (with
// the shadow map: the light's matrices above).
extern float shadow_projection_matrix[16];
void calc_shadow_matrix();
// The shadow casters (solid 3D objects) into the depth and stencil buffers,
// with a polygon offset.
void render_shadow_casters_depth();
// The whole solid scene with the sun's shadows (w: the water visibility).
void draw_sun_shadowed_scene(int w);
// Texture-coordinate generation S, T, R and Q off on the active unit.
void disable_texgen();

// The texture units of the ground texture, the detail (cloud or
// reflection) texture and the shadow map: GL_TEXTURE0, 1 and 2, except
// during the shadow-mapped scene, which puts the shadow map on GL_TEXTURE0
// (so it combines the lit vertex colour) and the other two on 1 and 2.
// Whoever binds a second texture uses these, never a fixed unit.
extern GLenum base_texture_unit;
extern GLenum detail_texture_unit;
extern GLenum shadow_texture_unit;
// With the shadow map: renders the casters' depth from the light into
// depth_map_id (through shadow_framebuffer with frame buffers, else copied
// from the depth buffer, which is cleared again). The GL state is kept.
void render_light_view();
// The depth texture bound on the active (shadow) unit and compared through
// eye-linear coordinates: lit fragments keep the colour of the unit
// before, shadowed ones get the ambient light plus 0.2.
void setup_shadow_map();
// Each frame, before the shadowed scene: the light is the sun, or the flash
// at night while one lasts.
const float *shadow_light_position();

#endif
