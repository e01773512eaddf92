// The water shaders: 16 GLSL programs built from "./shaders/water_fs.glsl"
// and "./shaders/reflectiv_water_fs.glsl" with different #define lines, the
// 3D noise texture and the 1D cubic-filter lookup texture they sample. Built
// once by init_shaders at the end of init_gl_extensions, only when the GL has
// GLSL (ARB shader objects and GL 1.3); a program that fails to open, compile
// or link leaves its slot 0, which the water drawing reads as "no shader".
// Freed by the client's shutdown. Main thread only (the GL context's).
#ifndef QV_SHADER_SHADER_H
#define QV_SHADER_SHADER_H

#include <GL/gl.h>
#include <GL/glext.h>

#define WATER_SHADER_COUNT 16

// Whole run, from init_shaders to free_shaders. Index: shadow 1 + fog 2 +
// reflective 4 + noise 8.
extern GLhandleARB water_shaders[WATER_SHADER_COUNT];
extern GLuint noise_texture;
extern GLuint filter_lut_texture;

int shaders_supported();
void init_shaders();
// The program for that state, 0 when it is not available. Each flag counts
// as set when non-zero; noise is clamped to 0..1.
GLhandleARB get_water_shader(int reflective, int shadow, int fog, int noise);
// Logs the compile result of a shader object; a status of 1 is success.
void check_shader_compile(GLhandleARB shader, const char *file_name, int status);
void free_shaders();

#endif
