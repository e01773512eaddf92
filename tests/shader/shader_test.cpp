/*
 * Tests the table of water shader programs: how flags pick a slot, how init_shaders() fills the
 * slots from GLSL files, and how free_shaders() empties them. A slot number is a sum of bits: 1
 * shadow, 2 fog, 4 reflective, 8 noise. Bit 4 also decides which of two source files is used, so
 * one bad file costs half the table. The fixture opens the window, loads the extensions and sets
 * the data folder, in that order; a test may then swap the folder or the driver strings before it
 * calls init_shaders().
 */
#include "shader/shader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/asc.h"
#include "io/qvpathwrapper.h"
#include "render/load_gl_extensions.h"
#include "support/gl_window.h"
#include "support/test_support.h"

namespace
{

// Slots with bit 4 set, built from reflectiv_water_fs.glsl; plain_slots holds the other eight,
// built from water_fs.glsl.
const int reflective_slots[] = {4, 5, 6, 7, 12, 13, 14, 15};
const int plain_slots[] = {0, 1, 2, 3, 8, 9, 10, 11};

struct index_case {
	int reflective, shadow, fog, noise;
	int slot;
};

TEST(WaterShaderIndex, CombinesTheFlagsAndClampsTheNoise)
{
	for (int i = 0; i < WATER_SHADER_COUNT; i++)
		water_shaders[i] = 100 + i;
	// {1, 0, 1, 5} gives 4 + 2 + 8 = 14: a noise of 5 counts as 1 and one of -3 as 0, while flags
	// such as 2 and 7 count as 1.
	const index_case cases[] = {
		{0, 0, 0, 0, 0},
		{0, 1, 0, 0, 1},
		{0, 0, 1, 0, 2},
		{0, 1, 1, 0, 3},
		{1, 0, 0, 0, 4},
		{0, 0, 0, 1, 8},
		{1, 0, 1, 5, 14},
		{1, 1, 1, 1, 15},
		{0, 1, 0, -3, 1},
		{2, 7, 1, 0, 7},
	};
	for (const index_case &c : cases)
		EXPECT_EQ(get_water_shader(c.reflective, c.shadow, c.fog, c.noise), static_cast<GLhandleARB>(100 + c.slot))
			<< c.reflective << c.shadow << c.fog << c.noise;
	// The handles are made up; zeroing them keeps free_shaders() in later tests from being handed
	// programs that do not exist.
	for (GLhandleARB &slot : water_shaders)
		slot = 0;
}

class ShaderBuild : public ::testing::Test
{
protected:
	static void SetUpTestSuite() { qvtest::use_temporary_home(); }

	void SetUp() override
	{
		ASSERT_TRUE(qvtest::open_gl_window());
		set_gl_driver_source(nullptr, nullptr);
		init_opengl_extensions();
		ASSERT_EQ(shaders_supported(), 1) << "Mesa offers GLSL";
		use_data_dir(QV_DATA_DIR);
	}
	void TearDown() override
	{
		free_shaders();
		// Deleted and zeroed here because the global outlives the fixture, and
		// WithoutGlslNothingIsBuilt expects to find 0 in it.
		glDeleteTextures(1, &filter_lut_texture);
		filter_lut_texture = 0;
		set_gl_driver_source(nullptr, nullptr);
	}

	static void use_data_dir(const std::string &dir)
	{
		set_datadir((dir + "/").c_str());
	}

	// A data folder with the real water shader and the reflective one given.
	void make_data_dir(const std::string &reflective_source)
	{
		qvtest::make_dirs(data.file("shaders"));
		qvtest::write_file(data.file("shaders/water_fs.glsl"),
			qvtest::read_file(std::string(QV_DATA_DIR) + "/shaders/water_fs.glsl"));
		qvtest::write_file(data.file("shaders/reflectiv_water_fs.glsl"), reflective_source);
		use_data_dir(data.path());
	}

	static bool linked(GLhandleARB program)
	{
		GLint status = 0;
		QVglGetObjectParameterivARB(program, GL_OBJECT_LINK_STATUS_ARB, &status);
		return status == GL_TRUE;
	}

	// The source the GL was given for the one shader attached to a program.
	static std::string attached_source(GLhandleARB program)
	{
		GLhandleARB shader = 0;
		GLsizei count = 0;
		QVglGetAttachedObjectsARB(program, 1, &count, &shader);
		if (count != 1)
			return std::string();
		GLint length = 0;
		QVglGetObjectParameterivARB(shader, GL_OBJECT_SHADER_SOURCE_LENGTH_ARB, &length);
		// The reported length counts the closing null; one more zeroed byte ends the text even if
		// the driver leaves that null out.
		std::vector<char> text(length + 1, '\0');
		QVglGetShaderSourceARB(shader, length, nullptr, text.data());
		return text.data();
	}

	qvtest::TempDir data;
};

TEST_F(ShaderBuild, EveryWaterProgramCompilesAndLinksOnMesa)
{
	init_shaders();

	for (int i = 0; i < WATER_SHADER_COUNT; i++) {
		ASSERT_NE(water_shaders[i], 0u) << "slot " << i;
		EXPECT_TRUE(linked(water_shaders[i])) << "slot " << i;
	}
	EXPECT_NE(noise_texture, 0u);
	EXPECT_NE(filter_lut_texture, 0u);
	EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ShaderBuild, DefinesComeBeforeTheFileText)
{
	init_shaders();
	const std::string file = qvtest::read_file(std::string(QV_DATA_DIR) + "/shaders/water_fs.glsl");
	const std::string reflective = qvtest::read_file(std::string(QV_DATA_DIR) + "/shaders/reflectiv_water_fs.glsl");

	// Slot 0 has no defines, and a single space stands in their place.
	EXPECT_EQ(attached_source(water_shaders[0]), " " + file);
	// Slot 3 is shadow 1 plus fog 2, with the fog define first; the order matters because the
	// whole text is compared. Slot 12 is noise 8 plus reflective 4, hence the other file.
	EXPECT_EQ(attached_source(water_shaders[3]), "#define\tUSE_FOG\n#define\tUSE_SHADOW\n" + file);
	EXPECT_EQ(attached_source(water_shaders[12]), "#define\tUSE_NOISE\n#define\tUSE_CUBIC_FILTER\n" + reflective);
}

TEST_F(ShaderBuild, ProgramsUseTheUniformsTheWaterDrawingSets)
{
	init_shaders();
	// The GL gives -1 for a uniform the linked program does not use, even if the source declares
	// it, so this tests use and not just declaration.
	const auto has = [](int slot, const char *name) {
		return QVglGetUniformLocationARB(water_shaders[slot], name) != -1;
	};

	for (int slot = 0; slot < WATER_SHADER_COUNT; slot++) {
		// Slot 13 is 8 + 4 + 1 and so expects all three groups; fog, bit 2, has no uniform in this
		// list.
		const bool reflective = slot & 4, shadow = slot & 1, noise = slot & 8;
		EXPECT_TRUE(has(slot, "tile_texture")) << slot;
		EXPECT_EQ(has(slot, "shadow_texture"), shadow) << slot;
		EXPECT_EQ(has(slot, "noise_texture"), noise) << slot;
		EXPECT_EQ(has(slot, "noise_scale"), noise) << slot;
		EXPECT_EQ(has(slot, "time"), noise) << slot;
		EXPECT_EQ(has(slot, "reflection_texture"), reflective) << slot;
		EXPECT_EQ(has(slot, "blend"), reflective) << slot;
		EXPECT_EQ(has(slot, "hg_texture"), reflective) << slot;
		EXPECT_EQ(has(slot, "texel_size_x"), reflective) << slot;
		EXPECT_EQ(has(slot, "texel_size_y"), reflective) << slot;
		EXPECT_EQ(has(slot, "size"), reflective) << slot;
	}
}

TEST_F(ShaderBuild, PlainWaterProgramDrawsTheTileTexture)
{
	init_shaders();
	const unsigned char red[4] = {255, 0, 0, 255};
	GLuint tile = 0;
	glGenTextures(1, &tile);
	glBindTexture(GL_TEXTURE_2D, tile);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
	glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, red);
	glEnable(GL_TEXTURE_2D);
	// The background is blue, so a red pixel can only come from the quad.
	glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
	glClear(GL_COLOR_BUFFER_BIT);

	QVglUseProgramObjectARB(water_shaders[0]);
	// A uniform is set on the program in use, so this must follow QVglUseProgramObjectARB(); the
	// value 0 is the texture unit that holds the tile.
	QVglUniform1iARB(QVglGetUniformLocationARB(water_shaders[0], "tile_texture"), 0);
	glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
	glBegin(GL_QUADS);
	glTexCoord2f(0.5f, 0.5f);
	glVertex2f(-1.0f, -1.0f);
	glVertex2f(1.0f, -1.0f);
	glVertex2f(1.0f, 1.0f);
	glVertex2f(-1.0f, 1.0f);
	glEnd();
	QVglUseProgramObjectARB(0);

	unsigned char pixel[4] = {0, 0, 0, 0};
	glReadPixels(32, 32, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
	EXPECT_EQ(pixel[0], 255);
	EXPECT_EQ(pixel[1], 0);
	EXPECT_EQ(pixel[2], 0);
	glDisable(GL_TEXTURE_2D);
	glDeleteTextures(1, &tile);
}

TEST_F(ShaderBuild, BrokenReflectiveShaderLeavesOnlyItsSlotsEmpty)
{
	make_data_dir("void main() { gl_FragColor = undeclared_colour; }\n");
	init_shaders();

	for (int slot : reflective_slots)
		EXPECT_EQ(water_shaders[slot], 0u) << "slot " << slot;
	for (int slot : plain_slots)
		EXPECT_NE(water_shaders[slot], 0u) << "slot " << slot;
}

TEST_F(ShaderBuild, MissingShaderFileLeavesItsSlotsEmpty)
{
	qvtest::make_dirs(data.file("shaders"));
	// Only the reflective file is written, so the plain slots have no source to build from.
	qvtest::write_file(data.file("shaders/reflectiv_water_fs.glsl"),
		qvtest::read_file(std::string(QV_DATA_DIR) + "/shaders/reflectiv_water_fs.glsl"));
	use_data_dir(data.path());
	init_shaders();

	for (int slot : plain_slots)
		EXPECT_EQ(water_shaders[slot], 0u) << "slot " << slot;
	for (int slot : reflective_slots)
		EXPECT_NE(water_shaders[slot], 0u) << "slot " << slot;
}

TEST_F(ShaderBuild, LinkFailureLeavesTheSlotEmpty)
{
	// Compiles, but a fragment shader without main cannot link alone.
	make_data_dir("vec4 unused_colour() { return vec4(1.0); }\n");
	init_shaders();

	for (int slot : reflective_slots)
		EXPECT_EQ(water_shaders[slot], 0u) << "slot " << slot;
	EXPECT_NE(water_shaders[0], 0u);
}

TEST_F(ShaderBuild, WithoutGlslNothingIsBuilt)
{
	const std::string list = reinterpret_cast<const char *>(glGetString(GL_EXTENSIONS));
	std::string without_shader_objects;
	size_t from = 0;
	// Compares whole names, so a longer name that contains this one is kept. After the last name,
	// from steps past the list size and ends the loop.
	while (from < list.size()) {
		size_t to = list.find(' ', from);
		if (to == std::string::npos)
			to = list.size();
		const std::string name = list.substr(from, to - from);
		if (name != "GL_ARB_shader_objects")
			without_shader_objects += name + " ";
		from = to + 1;
	}
	const gl_driver_strings strings = {"Mesa", "llvmpipe", "2.1", without_shader_objects.c_str()};
	set_gl_driver_source(nullptr, &strings);
	init_opengl_extensions();
	ASSERT_EQ(shaders_supported(), 0);
	// Planted handles: init_shaders() must zero the slots even when it builds nothing.
	for (GLhandleARB &slot : water_shaders)
		slot = 77;

	init_shaders();
	for (GLhandleARB slot : water_shaders)
		EXPECT_EQ(slot, 0u);
	EXPECT_EQ(noise_texture, 0u);
	EXPECT_EQ(filter_lut_texture, 0u);
}

TEST_F(ShaderBuild, FilterLookupHoldsTheCubicOffsetsAndWeight)
{
	init_shaders();
	std::vector<float> texels(128 * 3);
	glBindTexture(GL_TEXTURE_1D, filter_lut_texture);
	GLint width = 0;
	glGetTexLevelParameteriv(GL_TEXTURE_1D, 0, GL_TEXTURE_WIDTH, &width);
	glGetTexImage(GL_TEXTURE_1D, 0, GL_RGB, GL_FLOAT, texels.data());
	glBindTexture(GL_TEXTURE_1D, 0);

	ASSERT_EQ(width, 128);
	// x = 0: weights 1/6, 4/6, 1/6, 0; x = 1: 0, 1/6, 4/6, 1/6.
	const float tolerance = 1.0f / 1023.0f;
	// With weights w0 to w3, the channels match 1 - w1 / (w0 + w1) + x, 1 + w3 / (w2 + w3) - x and
	// w2 + w3. At x = 0 the first is 1 - 0.8 = 0.2; at x = 1 it is 1 - 1 + 1 = 1.
	EXPECT_NEAR(texels[0], 0.2f, tolerance);
	EXPECT_NEAR(texels[1], 1.0f, tolerance);
	EXPECT_NEAR(texels[2], 1.0f / 6.0f, tolerance);
	EXPECT_NEAR(texels[127 * 3 + 0], 1.0f, tolerance);
	EXPECT_NEAR(texels[127 * 3 + 1], 0.2f, tolerance);
	EXPECT_NEAR(texels[127 * 3 + 2], 5.0f / 6.0f, tolerance);
}

TEST_F(ShaderBuild, FreeDeletesTheProgramsAndTheNoise)
{
	init_shaders();
	const GLhandleARB program = water_shaders[5];
	const GLuint noise = noise_texture;
	free_shaders();

	EXPECT_EQ(noise_texture, 0u);
	EXPECT_EQ(glIsTexture(noise), GL_FALSE);
	for (GLhandleARB slot : water_shaders)
		EXPECT_EQ(slot, 0u);
	GLint type = 0;
	// Asking about a deleted program must fail, and the GL error is the evidence that it is gone.
	QVglGetObjectParameterivARB(program, GL_OBJECT_TYPE_ARB, &type);
	EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_INVALID_VALUE));
}

} // namespace
