// Shadows of the world scene: the shadow map, rendered from the sun into a
// depth texture (through a frame buffer when the options and the GL allow),
// and the cloud shadows. The GL objects belong to the current context.
// Client only; main thread (the GL context's).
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

// Recomputes the shadow projection from the current light source (the sun,
// or a lightning flash while it lasts). Nothing to do while the shadow map
// is not drawn.
void calc_shadow_matrix();

#endif
