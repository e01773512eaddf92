// Water and its reflections. Water tiles are flat quads a little below
// height 0; the visible ones are kept in water_tile_list (non-reflecting
// quads first), rebuilt only when the main tree flags a change of its water
// items. Reflecting water shows the scene mirrored at the water plane:
// rendered into a colour frame buffer that the water shaders sample (when
// the options and the GL allow), or drawn straight into the frame within
// the water's stencil mask and blended over by the water. The GL objects
// belong to the current context. Client only; main thread (the GL
// context's).
#ifndef QV_WORLD_REFLECTION_H
#define QV_WORLD_REFLECTION_H

#include <atomic>

#include <GL/gl.h>

// Options: reflections at all, and the water shader quality (0 none, 1
// without shadows, 2 all).
extern int show_reflection;
extern int water_shader_quality;
// Per context: the reflection frame buffer, its depth buffer and texture.
extern GLuint reflection_framebuffer;
extern GLuint reflection_depth_buffer;
extern GLuint reflection_texture;

// Per view: four (x, y) corners per visible water quad, the number of
// non-reflecting quads (which come first) and of all quads, and its vertex
// buffer (0: none).
extern float *water_tile_list;
extern int reflecting_water_start;
extern int water_tile_count;
extern GLuint water_tile_buffer;
// The water surface's height.
const float water_deepth_offset = -0.25f;
// Per frame: eye coordinates to reflection-texture coordinates.
extern float reflection_texture_matrix[16];
// The reflection frame buffer's size.
extern int reflection_width;
extern int reflection_height;

// Per map: room for the vertices of n water tiles (the map's water count).
void resize_water_tile_list(int n);
// 2 when reflecting water is in the main view, 1 when only other water, 0
// without water.
int get_water_visibility();
// Rebuilds the water list from the current view list when its water items
// changed.
void update_water_tile_list();
// The frame's water passes, in this order: the mirror's background, the
// mirrored scene, the fog correction over it, and the water tiles (w: the
// water visibility).
void prepare_reflection_buffer();
void display_3d_reflection();
void build_water_tile_list();
void draw_lake_tiles(int w);
// The mirror's background of the character creation scene: the sky's four
// corner colours (dimmed by the weather) when the sky dome is not shown,
// into the reflection buffer with the frame-buffer technique.
void draw_sky_background();
// Frees the water tile list (shutdown).
void free_water_tile_list();

// The best water shader quality the GL supports: 0 none, 1 without
// shadows, 2 all.
int check_water_shader_quality();
// Deletes the reflection frame buffer with its texture and depth buffer.
void free_reflection_framebuffer();
// Creates the reflection frame buffer at that size.
void change_reflection_framebuffer_size(int width, int height);

// Whole run: the two offsets of the water animation, advanced by the 20 ms
// timer with every particle update.
extern std::atomic<float> water_movement_u;
extern std::atomic<float> water_movement_v;

#endif
