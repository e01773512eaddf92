/*
 * Builds one GLSL program for each row of a table, plus two textures, and keeps their names in
 * globals. init_shaders runs each row through build_program, which compiles the parts with
 * attach_part and joins them with link_program; a failure at any step deletes that program and
 * leaves 0 in its slot, while the other rows are still built. get_water_shader turns the drawing
 * state into a slot number, so the table order and its index formula must change together.
 */
#include "shader/shader.h"

#include <cstring>
#include <vector>

#include "base/qvloggingwrapper.h"
#include "io/qvfilewrapper.h"
#include "render/load_gl_extensions.h"
#include "shader/noise.h"

// Whole run, from init_shaders to free_shaders
GLhandleARB water_shaders[WATER_SHADER_COUNT];
GLuint noise_texture = 0;
GLuint filter_lut_texture = 0;

namespace
{

// A frequency of 3 ends at a lattice of 3 * 8 = 24, and noise_size must not be below that, or
// make_noise_texels refuses and noise_texture is 0.
const int noise_size = 64;
const int noise_frequency = 3;
const int noise_components = 2;
const int filter_lut_size = 128;

const char *const water_file = "./shaders/water_fs.glsl";
const char *const reflective_water_file = "./shaders/reflectiv_water_fs.glsl";

// One program: an optional vertex part and a fragment part, each a file
// with the defines put before it.
struct shader_source {
	const char *vertex_file;
	const char *vertex_defines;
	const char *fragment_file;
	const char *fragment_defines;
};

// A row's place encodes its state: row 13 is noise 8 + reflective 4 + shadow 1. Each #define ends
// in a newline because the file's text follows directly. With no vertex file, fixed-function
// vertex processing stays in use.
const shader_source water_sources[WATER_SHADER_COUNT] = {
	{nullptr, nullptr, water_file, " "},
	{nullptr, nullptr, water_file, "#define\tUSE_SHADOW\n"},
	{nullptr, nullptr, water_file, "#define\tUSE_FOG\n"},
	{nullptr, nullptr, water_file, "#define\tUSE_FOG\n#define\tUSE_SHADOW\n"},
	{nullptr, nullptr, reflective_water_file, "#define\tUSE_CUBIC_FILTER\n"},
	{nullptr, nullptr, reflective_water_file, "#define\tUSE_CUBIC_FILTER\n#define\tUSE_SHADOW\n"},
	{nullptr, nullptr, reflective_water_file, "#define\tUSE_CUBIC_FILTER\n#define\tUSE_FOG\n"},
	{nullptr, nullptr, reflective_water_file, "#define\tUSE_CUBIC_FILTER\n#define\tUSE_FOG\n#define\tUSE_SHADOW\n"},
	{nullptr, nullptr, water_file, "#define\tUSE_NOISE\n"},
	{nullptr, nullptr, water_file, "#define\tUSE_NOISE\n#define\tUSE_SHADOW\n"},
	{nullptr, nullptr, water_file, "#define\tUSE_NOISE\n#define\tUSE_FOG\n"},
	{nullptr, nullptr, water_file, "#define\tUSE_NOISE\n#define\tUSE_FOG\n#define\tUSE_SHADOW\n"},
	{nullptr, nullptr, reflective_water_file, "#define\tUSE_NOISE\n#define\tUSE_CUBIC_FILTER\n"},
	{nullptr, nullptr, reflective_water_file, "#define\tUSE_NOISE\n#define\tUSE_CUBIC_FILTER\n#define\tUSE_SHADOW\n"},
	{nullptr, nullptr, reflective_water_file, "#define\tUSE_NOISE\n#define\tUSE_CUBIC_FILTER\n#define\tUSE_FOG\n"},
	{nullptr, nullptr, reflective_water_file, "#define\tUSE_NOISE\n#define\tUSE_CUBIC_FILTER\n#define\tUSE_FOG\n#define\tUSE_SHADOW\n"},
};

// The info log of a shader or program object, or an empty text when it
// holds at most its terminator.
std::vector<char> read_info_log(GLhandleARB object)
{
	GLint length = 0;
	QVglGetObjectParameterivARB(object, GL_OBJECT_INFO_LOG_LENGTH_ARB, &length);
	if (length <= 1)
		return std::vector<char>();
	// One zero byte more than the reported length, so the text is terminated even if the driver
	// fills all of it.
	std::vector<char> log(length + 1, '\0');
	GLsizei written = 0;
	QVglGetInfoLogARB(object, length, &written, log.data());
	return log;
}

// Compiles one part from its defines and file and attaches it; the shader
// object goes at once, the program keeps it while attached.
bool attach_part(GLhandleARB program, GLenum type, const char *file_name, const char *defines)
{
	qv_file *file = qv_open(file_name);
	if (!file) {
		LOG_ERROR("Can't open shader file '%s'", file_name);
		return false;
	}
	const GLhandleARB shader = QVglCreateShaderObjectARB(type);
	const void *content = qv_get_pointer(file);
	const GLcharARB *texts[2] = {defines, content ? static_cast<const GLcharARB *>(content) : ""};
	// Lengths are passed because the file's bytes need not end in a zero. GL copies both texts, so
	// the file can be closed right after the call.
	const GLint lengths[2] = {static_cast<GLint>(strlen(defines)), static_cast<GLint>(qv_get_size(file))};
	QVglShaderSourceARB(shader, 2, texts, lengths);
	qv_close(file);

	QVglCompileShaderARB(shader);
	GLint status = 0;
	QVglGetObjectParameterivARB(shader, GL_OBJECT_COMPILE_STATUS_ARB, &status);
	check_shader_compile(shader, file_name, status);
	const bool compiled = status == 1;
	if (compiled)
		QVglAttachObjectARB(program, shader);
	QVglDeleteObjectARB(shader);
	return compiled;
}

bool link_program(GLhandleARB program)
{
	QVglLinkProgramARB(program);
	GLint status = 0;
	QVglGetObjectParameterivARB(program, GL_OBJECT_LINK_STATUS_ARB, &status);
	const bool linked = status == 1;
	// Read on success too, since a linked program can still carry warnings.
	const std::vector<char> log = read_info_log(program);
	if (!log.empty()) {
		if (linked)
			LOG_DEBUG("Linking shaders successful: %s", log.data());
		else
			LOG_ERROR("Linking shaders failed: %s", log.data());
	} else if (linked) {
		LOG_DEBUG("Linking shaders successful");
	} else {
		LOG_ERROR("Linking shaders failed");
	}
	return linked;
}

// A failed vertex part skips the fragment part and the link. Deleting the program also releases
// shaders still attached to it.
GLhandleARB build_program(const shader_source &source)
{
	const GLhandleARB program = QVglCreateProgramObjectARB();
	bool good = true;
	if (source.vertex_file)
		good = attach_part(program, GL_VERTEX_SHADER_ARB, source.vertex_file, source.vertex_defines);
	if (good && source.fragment_file)
		good = attach_part(program, GL_FRAGMENT_SHADER_ARB, source.fragment_file, source.fragment_defines);
	if (good)
		good = link_program(program);
	if (good)
		return program;
	QVglDeleteObjectARB(program);
	return 0;
}

// The two offsets (h0, h1) and the second weight (g1) of a cubic B-spline
// filter made of two linear fetches, for a fraction x of a texel.
GLuint build_filter_lut()
{
	LOG_DEBUG("Filter lookup texture\n");
	std::vector<float> entries(filter_lut_size * 3);
	float x = 0.0f;
	for (int i = 0; i < filter_lut_size; i++) {
		// The weights w0 to w3 sum to 1. At x = 0 they are 1/6, 4/6, 1/6 and 0, so h0 = 1 - 0.8 =
		// 0.2, h1 = 1 and g1 = 1/6; at x = 1 the result is mirrored. g0 and g1 stay between 1/6
		// and 5/6, so neither division meets a zero.
		const float x2 = x * x;
		const float x3 = x2 * x;
		const float w0 = (-x3 + 3.0f * x2 - 3.0f * x + 1.0f) / 6.0f;
		const float w1 = (3.0f * x3 - 6.0f * x2 + 4.0f) / 6.0f;
		const float w2 = (-3.0f * x3 + 3.0f * x2 + 3.0f * x + 1.0f) / 6.0f;
		const float w3 = x3 / 6.0f;
		const float g0 = w0 + w1;
		const float g1 = w2 + w3;
		entries[i * 3 + 0] = 1.0f + x - w1 / g0;
		entries[i * 3 + 1] = 1.0f - x + w3 / g1;
		entries[i * 3 + 2] = g1;
		// Steps of 1/127 put the last of the 128 entries at x = 1, so both ends are in the table.
		x += 1.0f / (filter_lut_size - 1);
	}

	GLuint texture = 0;
	glGenTextures(1, &texture);
	glBindTexture(GL_TEXTURE_1D, texture);
	// The values lie within 0..1, the range this fixed-point format can hold.
	glTexImage1D(GL_TEXTURE_1D, 0, GL_RGB10_A2, filter_lut_size, 0, GL_RGB, GL_FLOAT, entries.data());
	glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_WRAP_S, GL_REPEAT);
	glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
	glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
	glBindTexture(GL_TEXTURE_1D, 0);
	return texture;
}

int as_flag(int value)
{
	return value ? 1 : 0;
}

} // namespace

int shaders_supported()
{
	// Every number from the first to the last is tested, so an extension placed between them
	// becomes required too.
	for (int bit = arb_fragment_program; bit <= arb_shading_language_100; bit++)
		if (!have_extension(bit))
			return 0;
	return supports_gl_version(1, 3);
}

void init_shaders()
{
	// Cleared before the support test, so get_water_shader gives 0 when there is no GLSL.
	for (GLhandleARB &slot : water_shaders)
		slot = 0;
	if (!shaders_supported())
		return;

	ENTER_DEBUG_MARK("init shaders");
	noise_texture = build_noise_texture(noise_size, noise_frequency, noise_components);
	filter_lut_texture = build_filter_lut();
	for (int i = 0; i < WATER_SHADER_COUNT; i++)
		water_shaders[i] = build_program(water_sources[i]);
	LEAVE_DEBUG_MARK("init shaders");
}

GLhandleARB get_water_shader(int reflective, int shadow, int fog, int noise)
{
	// Reflective 1, shadow 0, fog 5 and noise 3 give 4 + 0 + 2 + 8 = 14; the clamp and as_flag
	// keep the index within 0..15.
	const int n = noise < 0 ? 0 : (noise > 1 ? 1 : noise);
	return water_shaders[as_flag(reflective) * 4 + as_flag(shadow) + as_flag(fog) * 2 + n * 8];
}

void check_shader_compile(GLhandleARB shader, const char *file_name, int status)
{
	const bool success = status == 1;
	const std::vector<char> log = read_info_log(shader);
	if (!log.empty()) {
		if (success)
			LOG_DEBUG("Compiling shader '%s' successful: %s", file_name, log.data());
		else
			LOG_ERROR("Compiling shader '%s' failed: %s", file_name, log.data());
	} else if (success) {
		LOG_DEBUG("Compiling shader '%s' successful", file_name);
	} else {
		LOG_ERROR("Compiling shader '%s' failed", file_name);
	}
}

void free_shaders()
{
	// GL ignores the name 0, so this also holds when no noise texture was built.
	glDeleteTextures(1, &noise_texture);
	noise_texture = 0;
	if (!shaders_supported())
		return;
	// The loop variable is a reference, so the 0 lands in the slot and a repeated call deletes
	// nothing twice.
	for (GLhandleARB &program : water_shaders) {
		if (program)
			QVglDeleteObjectARB(program);
		program = 0;
	}
}
