// Water reflections: the mirrored scene rendered into a colour frame buffer
// (when the options and the GL allow) that the water shaders sample. The GL
// objects belong to the current context. Client only; main thread (the GL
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

// Per map: room for the vertices of n water tiles (the map's water count).
void resize_water_tile_list(int n);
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
