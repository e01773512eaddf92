// What the OpenGL driver offers, and the entry points beyond GL 1.1.
//
// init_opengl_extensions runs once with the context current: it finds the
// highest complete core version from 1.2 to 2.1 (each version needs every
// entry point of its own group and of all lower ones, and may not pass the
// version the driver's GL_VERSION string reports), then tests the 34 known
// extensions in bit order by their whole names in the extension string,
// fetching each one's entry points. Every GL call beyond 1.1 goes through its
// QVgl pointer and only when have_extension or supports_gl_version says so:
// a group that failed keeps the pointers it did find.
//
// Callers: the client's start-up (init_gl_extensions, which also reports the
// result to the player and builds the shaders) and the map editor's
// (init_opengl_extensions). Main thread only, the GL context's; no lock.
#ifndef QV_RENDER_LOAD_GL_EXTENSIONS_H
#define QV_RENDER_LOAD_GL_EXTENSIONS_H

#include <cstdint>

#include <GL/gl.h>
#include <GL/glext.h>

// Bit numbers of the extension set, in the order they are tested.
enum extension_enum {
	arb_multitexture = 0,
	arb_texture_compression = 1,
	arb_point_parameters = 2,
	arb_point_sprite = 3,
	arb_vertex_buffer_object = 4,
	arb_shadow = 5,
	arb_texture_env_combine = 6,
	arb_texture_env_crossbar = 7,
	arb_texture_env_dot3 = 8,
	arb_occlusion_query = 9,
	arb_depth_texture = 10,
	arb_fragment_program = 11,
	arb_vertex_program = 12,
	arb_fragment_shader = 13,
	arb_vertex_shader = 14,
	arb_shader_objects = 15,
	arb_shading_language_100 = 16,
	arb_texture_non_power_of_two = 17,
	ext_compiled_vertex_array = 18,
	ext_draw_range_elements = 19,
	ext_framebuffer_object = 20,
	ext_texture_compression_s3tc = 21,
	ext_texture_filter_anisotropic = 22,
	sgis_generate_mipmap = 23,
	arb_texture_mirrored_repeat = 24,
	arb_texture_rectangle = 25,
	ext_fog_coord = 26,
	ati_texture_compression_3dc = 27,
	ext_texture_compression_latc = 28,
	ext_texture_compression_rgtc = 29,
	arb_texture_cube_map = 30,
	arb_texture_float = 31,
	ext_abgr = 32,
	ext_gpu_program_parameters = 33
};

#define QV_EXTENSION_COUNT 34
#define QV_GL_VERSION_COUNT 7

// Constant: the core versions as major * 256 + minor, and their names.
extern const uint16_t gl_versions[QV_GL_VERSION_COUNT];
extern const char *const gl_versions_str[QV_GL_VERSION_COUNT];

// Filled by init_opengl_extensions, valid as long as the context.
extern uint64_t extensions;
// Index into gl_versions of the highest complete core version (0 = 1.1).
extern int gl_version;
extern bool is_GL_VERSION_1_2;
extern bool is_GL_VERSION_1_3;
extern bool is_GL_VERSION_1_4;
extern bool is_GL_VERSION_1_5;
extern bool is_GL_VERSION_2_0;
extern bool is_GL_VERSION_2_1;
extern int texture_units;
// Intel 945/965: GL_ARB_vertex_program is never used.
extern int vertex_program_problem;
// SiS and S3: GL_ARB_multitexture is never used.
extern int multitexture_problem;

// Set once init_gl_extensions has run: option callbacks test capabilities
// only from then on.
extern int gl_extensions_loaded;
// The largest texture anisotropy (1.0 without the extension).
extern float anisotropic_filter;

// The entry points, null until fetched.
#define QV_GL_GROUP(group, entries) entries
#define QV_GL_ENTRY(type, name) extern type QV##name;
#include "render/gl_entry_points.def"
#undef QV_GL_ENTRY
#undef QV_GL_GROUP

// One loader per group: fetches every entry point of the group in order and
// returns whether none is null.
#define QV_GL_GROUP(group, entries) bool qv_init_##group();
#define QV_GL_ENTRY(type, name)
#include "render/gl_entry_points.def"
#undef QV_GL_ENTRY
#undef QV_GL_GROUP

void init_opengl_extensions();
#ifndef MAP_EDITOR
// init_opengl_extensions, the report to the player, the anisotropy, the
// shaders, then gl_extensions_loaded.
void init_gl_extensions();
#endif

// 1 when bit n (0 to 63) of the extension set is set, else 0.
int have_extension(int n);
int get_texture_units();
// 1 when the complete core version is at least major.minor.
int supports_gl_version(uint8_t major, uint8_t minor);
const char *get_gl_version_str();

// Where the driver's answers come from: SDL_GL_GetProcAddress and
// glGetString unless a test installs its own. A null loader or null strings
// restore the driver's; a null string inside the record counts as empty.
typedef void *(*gl_proc_loader)(const char *name);
struct gl_driver_strings {
	const char *vendor;
	const char *renderer;
	const char *version;
	const char *extensions;
};
void set_gl_driver_source(gl_proc_loader loader, const gl_driver_strings *strings);

#endif
