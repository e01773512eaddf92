/*
 * Asks the OpenGL driver what it offers and keeps the answers in globals that the query functions
 * at the end read. init_opengl_extensions starts by clearing old results, then looks for problem
 * drivers, core versions and extensions in that order, because the extension table reads the
 * problem flags through pointers. Driver strings come through driver_string and entry points
 * through current_loader, so set_gl_driver_source can replace both, but only for an init that runs
 * after it. The list gl_entry_points.def is included several times with different macros, to
 * define, clear and fetch the same pointers.
 */
#include "render/load_gl_extensions.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

#include <SDL/SDL.h>

#include "base/asc.h"
#include "base/qvloggingwrapper.h"
#ifndef MAP_EDITOR
#include "base/console_sink.h"
#include "text/translate.h"
#include "shader/shader.h"
#endif

// Constant
const uint16_t gl_versions[QV_GL_VERSION_COUNT] = {0x101, 0x102, 0x103, 0x104, 0x105, 0x200, 0x201};
// Runs parallel to gl_versions: gl_version indexes both arrays, so an added version needs an entry
// in each.
const char *const gl_versions_str[QV_GL_VERSION_COUNT] = {"1.1", "1.2", "1.3", "1.4", "1.5", "2.0", "2.1"};

// Filled by init_opengl_extensions, valid as long as the context
uint64_t extensions = 0;
int gl_version = 0;
bool is_GL_VERSION_1_2 = false;
bool is_GL_VERSION_1_3 = false;
bool is_GL_VERSION_1_4 = false;
bool is_GL_VERSION_1_5 = false;
bool is_GL_VERSION_2_0 = false;
bool is_GL_VERSION_2_1 = false;
int texture_units = 1;
int vertex_program_problem = 0;
int multitexture_problem = 0;

// Whole run, from init_gl_extensions on
int gl_extensions_loaded = 0;
float anisotropic_filter = 1.0f;

// The group macro passes its entries through and the entry macro turns each into one pointer
// definition, so the list alone decides which pointers exist.
#define QV_GL_GROUP(group, entries) entries
#define QV_GL_ENTRY(type, name) type QV##name = nullptr;
#include "render/gl_entry_points.def"
#undef QV_GL_ENTRY
#undef QV_GL_GROUP

namespace
{

enum chat_colour {
	c_red1 = 0,
	c_red2 = 7,
	c_green2 = 10
};
// Used only by the console messages, which the map editor build leaves out, hence maybe_unused.
[[maybe_unused]] const uint8_t server_channel = 3;

void *sdl_proc_loader(const char *name)
{
	return SDL_GL_GetProcAddress(name);
}

gl_proc_loader current_loader = sdl_proc_loader;
bool strings_injected = false;
gl_driver_strings injected_strings;

// Turns a null answer, such as glGetString gives without a current context, into an empty string,
// so the parsers below can read the result unchecked. With injected strings, every name other than
// the first three yields the extension list.
const char *driver_string(GLenum which)
{
	const char *text;
	if (strings_injected) {
		switch (which) {
		case GL_VENDOR: text = injected_strings.vendor; break;
		case GL_RENDERER: text = injected_strings.renderer; break;
		case GL_VERSION: text = injected_strings.version; break;
		default: text = injected_strings.extensions; break;
		}
	} else {
		text = reinterpret_cast<const char *>(glGetString(which));
	}
	return text ? text : "";
}

template <typename T>
bool fetch_entry_point(const char *name, T &pointer)
{
	pointer = reinterpret_cast<T>(current_loader(name));
	return pointer != nullptr;
}

// Runs before each detection, so that a pointer fetched for an earlier context cannot survive when
// the new driver lacks that function.
void clear_entry_points()
{
#define QV_GL_GROUP(group, entries) entries
#define QV_GL_ENTRY(type, name) QV##name = nullptr;
#include "render/gl_entry_points.def"
#undef QV_GL_ENTRY
#undef QV_GL_GROUP
}

// A name counts only when it is a whole entry of the blank-separated list:
// GL_ARB_shadow_ambient does not offer GL_ARB_shadow.
bool extension_listed(const char *list, const char *name)
{
	const size_t name_len = strlen(name);
	const char *p = list;
	while (*p) {
		while (*p == ' ')
			p++;
		// The entry is compared by length first, then by bytes, since it ends in a blank and not
		// in a terminator.
		const char *start = p;
		while (*p && *p != ' ')
			p++;
		if (static_cast<size_t>(p - start) == name_len && memcmp(start, name, name_len) == 0)
			return true;
	}
	return false;
}

// The index into gl_versions of the highest core version not above the one
// the driver reports ("major.minor..."); 0 when the text says nothing usable.
int reported_version_index(const char *version)
{
	// Text that starts with anything but a digit, "OpenGL ES 2.0" for example, counts as 1.1. A
	// missing ".digit" after the major number does the same.
	if (!isdigit(static_cast<unsigned char>(version[0])))
		return 0;
	char *end = nullptr;
	const long major = strtol(version, &end, 10);
	if (end[0] != '.' || !isdigit(static_cast<unsigned char>(end[1])))
		return 0;
	const long minor = strtol(end + 1, nullptr, 10);
	// Packs the version like gl_versions: "1.5.0" gives 1 * 256 + 5 = 0x105. The cap at 255 keeps
	// a large minor number from spilling into the major part and a huge major number from
	// overflowing the product.
	const long reported = std::min(major, 255L) * 256 + std::min(minor, 255L);
	int index = 0;
	// gl_versions ascends, so the last match is the highest: 0x105 ends at index 4, and a driver
	// reporting 4.6 (0x406) ends at index 6, which is 2.1.
	for (int i = 0; i < QV_GL_VERSION_COUNT; i++)
		if (gl_versions[i] <= reported)
			index = i;
	return index;
}

void detect_problem_drivers()
{
	const char *vendor = driver_string(GL_VENDOR);
	// Only the flags are set here. They take effect later, when extension_usable follows the
	// blocked_by pointers, so this has to run before detect_extensions.
	if (strstr(vendor, "Intel")) {
		const char *renderer = driver_string(GL_RENDERER);
		if (strstr(renderer, "965") || strstr(renderer, "945"))
			vertex_program_problem = 1;
	} else if (strstr(vendor, "SiS") || strstr(vendor, "S3 ")) {
		multitexture_problem = 1;
	}
#ifndef MAP_EDITOR
	if (vertex_program_problem)
		print_to_console(c_red2, server_channel, "Your card reports having vertex program capabilities, but the support is buggy, so we disabled it.", -1);
	if (multitexture_problem)
		print_to_console(c_red2, server_channel, "Your card reports having multitexturing capabilities, but the support is buggy, so we disabled it.", -1);
#endif
}

// Entry i describes gl_versions[i + 1]: version 1.1 is the base and has neither loader nor flag.
struct core_version {
	bool (*loader)();
	bool *flag;
};

const core_version core_versions[QV_GL_VERSION_COUNT - 1] = {
	{qv_init_GL_VERSION_1_2, &is_GL_VERSION_1_2},
	{qv_init_GL_VERSION_1_3, &is_GL_VERSION_1_3},
	{qv_init_GL_VERSION_1_4, &is_GL_VERSION_1_4},
	{qv_init_GL_VERSION_1_5, &is_GL_VERSION_1_5},
	{qv_init_GL_VERSION_2_0, &is_GL_VERSION_2_0},
	{qv_init_GL_VERSION_2_1, &is_GL_VERSION_2_1},
};

// GLX hands out a pointer for any name, known to the driver or not, so the
// entry points alone would claim every version: the chain also stops at
// the version the driver reports.
void detect_core_versions()
{
	const int reported = reported_version_index(driver_string(GL_VERSION));
	gl_version = 0;
	// With 1.4 reported (index 3) the loaders for 1.2, 1.3 and 1.4 may run. If the one for 1.3
	// fails, gl_version stays at 1 and the loader for 1.4 is not called, even if its functions
	// exist.
	for (int i = 0; i < QV_GL_VERSION_COUNT - 1 && i + 1 <= reported; i++) {
		if (!core_versions[i].loader())
			break;
		*core_versions[i].flag = true;
		gl_version = i + 1;
	}
}

struct known_extension {
	const char *name;
	bool (*loader)();
	const int *blocked_by; // a problem flag that rules the extension out
};

// The position in this table is the bit number, so the rows must keep the order of extension_enum.
// A null loader means that the name in the driver's list is enough.
const known_extension known_extensions[QV_EXTENSION_COUNT] = {
	{"GL_ARB_multitexture", qv_init_GL_ARB_multitexture, &multitexture_problem},
	{"GL_ARB_texture_compression", qv_init_GL_ARB_texture_compression, nullptr},
	{"GL_ARB_point_parameters", qv_init_GL_ARB_point_parameters, nullptr},
	{"GL_ARB_point_sprite", nullptr, nullptr},
	{"GL_ARB_vertex_buffer_object", qv_init_GL_ARB_vertex_buffer_object, nullptr},
	{"GL_ARB_shadow", nullptr, nullptr},
	{"GL_ARB_texture_env_combine", nullptr, nullptr},
	{"GL_ARB_texture_env_crossbar", nullptr, nullptr},
	{"GL_ARB_texture_env_dot3", nullptr, nullptr},
	{"GL_ARB_occlusion_query", qv_init_GL_ARB_occlusion_query, nullptr},
	{"GL_ARB_depth_texture", nullptr, nullptr},
	{"GL_ARB_fragment_program", nullptr, nullptr},
	{"GL_ARB_vertex_program", qv_init_GL_ARB_vertex_program, &vertex_program_problem},
	{"GL_ARB_fragment_shader", nullptr, nullptr},
	{"GL_ARB_vertex_shader", qv_init_GL_ARB_vertex_shader, nullptr},
	{"GL_ARB_shader_objects", qv_init_GL_ARB_shader_objects, nullptr},
	{"GL_ARB_shading_language_100", nullptr, nullptr},
	{"GL_ARB_texture_non_power_of_two", nullptr, nullptr},
	{"GL_EXT_compiled_vertex_array", qv_init_GL_EXT_compiled_vertex_array, nullptr},
	{"GL_EXT_draw_range_elements", qv_init_GL_EXT_draw_range_elements, nullptr},
	{"GL_EXT_framebuffer_object", qv_init_GL_EXT_framebuffer_object, nullptr},
	{"GL_EXT_texture_compression_s3tc", nullptr, nullptr},
	{"GL_EXT_texture_filter_anisotropic", nullptr, nullptr},
	{"GL_SGIS_generate_mipmap", nullptr, nullptr},
	{"GL_ARB_texture_mirrored_repeat", nullptr, nullptr},
	{"GL_ARB_texture_rectangle", nullptr, nullptr},
	{"GL_EXT_fog_coord", qv_init_GL_EXT_fog_coord, nullptr},
	{"GL_ATI_texture_compression_3dc", nullptr, nullptr},
	{"GL_EXT_texture_compression_latc", nullptr, nullptr},
	{"GL_EXT_texture_compression_rgtc", nullptr, nullptr},
	{"GL_ARB_texture_cube_map", nullptr, nullptr},
	{"GL_ARB_texture_float", nullptr, nullptr},
	{"GL_EXT_abgr", nullptr, nullptr},
	{"GL_EXT_gpu_program_parameters", qv_init_GL_EXT_gpu_program_parameters, nullptr},
};

// The tests go from cheap to costly, and the loader comes last: an extension that is not listed or
// is blocked has no entry points fetched on its behalf.
bool extension_usable(const known_extension &ext, const char *list)
{
	if (!extension_listed(list, ext.name))
		return false;
	if (ext.blocked_by && *ext.blocked_by)
		return false;
	return !ext.loader || ext.loader();
}

void detect_extensions()
{
	const char *list = driver_string(GL_EXTENSIONS);
	texture_units = 1;
	for (int bit = 0; bit < QV_EXTENSION_COUNT; bit++) {
		// The 64-bit constant matters for bits 32 and 33, which a shift of a plain int could not
		// reach. Bits are only added here; init_opengl_extensions has emptied the set beforehand.
		if (extension_usable(known_extensions[bit], list))
			extensions |= UINT64_C(1) << bit;
		if (bit != arb_multitexture)
			continue;
		// The limit is asked for only when the extension is usable; otherwise the count stays at
		// the 1 set above, also on drivers blocked by multitexture_problem.
		if (have_extension(arb_multitexture))
			glGetIntegerv(GL_MAX_TEXTURE_UNITS_ARB, &texture_units);
		LOG_DEBUG("GL_MAX_TEXTURE_UNITS_ARB: %d", texture_units);
	}
}

#ifndef MAP_EDITOR
// The extensions the player is told about, in the order of the report.
const int reported_extensions[] = {
	arb_multitexture, arb_texture_env_combine, ext_compiled_vertex_array,
	arb_point_sprite, arb_texture_compression, ext_texture_compression_s3tc,
	sgis_generate_mipmap, arb_shadow, arb_vertex_buffer_object,
	ext_framebuffer_object, ext_draw_range_elements,
	arb_texture_non_power_of_two, arb_fragment_program, arb_vertex_program,
	arb_fragment_shader, arb_vertex_shader, arb_shader_objects,
	arb_shading_language_100, arb_texture_mirrored_repeat,
	arb_texture_rectangle, ext_fog_coord, ati_texture_compression_3dc,
	ext_texture_compression_latc, ext_texture_filter_anisotropic,
};

// Found but left alone by the client.
bool extension_not_used(int bit)
{
	return bit == arb_texture_mirrored_repeat || bit == arb_texture_rectangle || bit == ext_fog_coord;
}

void report_extension(int bit)
{
	char text[1024];
	const char *name = known_extensions[bit].name;
	uint8_t colour = c_green2;
	// Absence is tested first, so an extension the client ignores is still reported as not found
	// when the driver lacks it.
	if (!have_extension(bit)) {
		safe_snprintf(text, sizeof(text), extnotfound, name);
		colour = c_red1;
	} else if (extension_not_used(bit)) {
		safe_snprintf(text, sizeof(text), extnouse, name);
	} else {
		safe_snprintf(text, sizeof(text), extfound, name);
	}
	print_to_console(colour, server_channel, text, -1);
	LOG_DEBUG("%s\n", text);
}
#endif

} // namespace

// Expands to one function qv_init_<group> per group of the list, with the group's fetches as its
// body. These are the loaders named in the two tables above.
#define QV_GL_GROUP(group, entries) \
	bool qv_init_##group() \
	{ \
		bool complete = true; \
		entries \
		return complete; \
	}
// The fetch stands left of && so that it runs even after an earlier one failed. Swapping the
// operands would stop at the first missing function and leave the rest of the group null.
#define QV_GL_ENTRY(type, name) complete = fetch_entry_point(#name, QV##name) && complete;
#include "render/gl_entry_points.def"
#undef QV_GL_ENTRY
#undef QV_GL_GROUP

// Copies the record but not the texts it points to, so these must stay alive while detection may
// read them. Nothing is detected again until the next init.
void set_gl_driver_source(gl_proc_loader loader, const gl_driver_strings *strings)
{
	current_loader = loader ? loader : sdl_proc_loader;
	strings_injected = strings != nullptr;
	if (strings)
		injected_strings = *strings;
}

void init_opengl_extensions()
{
	// Everything is cleared first because the steps below only set flags and bits and never take
	// one back; a second run would otherwise mix two results.
	clear_entry_points();
	extensions = 0;
	for (const core_version &v : core_versions)
		*v.flag = false;
	vertex_program_problem = 0;
	multitexture_problem = 0;

	detect_problem_drivers();
	detect_core_versions();
	detect_extensions();
}

#ifndef MAP_EDITOR
void init_gl_extensions()
{
	init_opengl_extensions();
	for (int bit : reported_extensions) {
		// The query is valid only with the extension present, and the value is settled before
		// init_shaders runs.
		if (bit == ext_texture_filter_anisotropic) {
			if (have_extension(bit))
				glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &anisotropic_filter);
			else
				anisotropic_filter = 1.0f;
		}
		report_extension(bit);
	}
	init_shaders();
	gl_extensions_loaded = 1;
}
#endif

int have_extension(int n)
{
	// Shifting a 64-bit value by a negative count or by 64 or more is undefined, so such numbers
	// are answered with 0.
	if (n < 0 || n > 63)
		return 0;
	return (extensions >> n) & 1 ? 1 : 0;
}

int get_texture_units()
{
	return texture_units;
}

int supports_gl_version(uint8_t major, uint8_t minor)
{
	// With 1.5 complete (0x105 = 261), asking for 1.4 (260) gives 1 and asking for 2.0 (512) gives
	// 0.
	return gl_versions[gl_version] >= major * 256 + minor ? 1 : 0;
}

const char *get_gl_version_str()
{
	return gl_versions_str[gl_version];
}
