/*
 * Tests the noise texels as plain bytes first, then as the 3D texture built from them. The texel
 * tests swap the random source so that draws can be recorded or held constant; with constant draws
 * the gradients of an octave are alike and expected_texel() can work out the result independently.
 * The texture tests need a GL window and initialised extensions, and compare what the GL returns
 * with texels_of(), which works because generation reseeds itself. Each fixture resets its global
 * source, random numbers or driver strings, in TearDown.
 */
#include "shader/noise.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/random.h"
#include "render/load_gl_extensions.h"
#include "support/gl_window.h"

namespace
{

// Four octaves double the cells from 3 to 24, which 64 texels can hold.
const int size = 64;
const int frequency = 3;

std::vector<unsigned char> texels_of(int components)
{
	std::vector<unsigned char> texels;
	EXPECT_TRUE(make_noise_texels(size, frequency, components, texels));
	return texels;
}

class NoiseTexels : public ::testing::Test
{
protected:
	void TearDown() override { qv_set_random_source(nullptr); }
};

TEST_F(NoiseTexels, RefusesArgumentsTheLatticeCannotHold)
{
	// The last octave has frequency * 8 cells. 33 gives 264, refused although 512 texels would
	// hold them, and 1 << 29 gives 2^32, which does not fit a 32-bit int.
	const int cases[][3] = {
		// size, frequency, components
		{64, 3, 0},
		{64, 3, 4},
		{64, 0, 2},
		{64, -2, 2},
		{512, 33, 2},
		{64, 1 << 29, 2},
		{16, 3, 2},  // the last octave's 24 cells do not fit 16 texels
		{0, 3, 2},
	};
	for (const auto &c : cases) {
		// Starts non-empty, so the check below shows that a refusal clears the vector.
		std::vector<unsigned char> texels(5, 1);
		EXPECT_FALSE(make_noise_texels(c[0], c[1], c[2], texels)) << c[0] << " " << c[1] << " " << c[2];
		EXPECT_TRUE(texels.empty());
	}
	std::vector<unsigned char> texels;
	// 3 * 8 = 24 cells in 24 texels is the tightest fit, one texel per cell.
	EXPECT_TRUE(make_noise_texels(24, 3, 1, texels));
	EXPECT_EQ(texels.size(), 24u * 24u * 24u);
}

TEST_F(NoiseTexels, SameGeneratorGivesTheSameTextureWhateverItsState)
{
	const std::vector<unsigned char> first = texels_of(2);
	qv_srand(12345);
	for (int i = 0; i < 1000; i++)
		qv_rand();
	const std::vector<unsigned char> second = texels_of(2);

	ASSERT_EQ(first.size(), static_cast<size_t>(size) * size * size * 2);
	EXPECT_EQ(first, second);
	const auto range = std::minmax_element(first.begin(), first.end());
	// The amplitudes 63.75, 31.875, 15.9375 and 7.96875 sum to 119.53; noise of at most 1 doubles
	// that to 239.06, cut to 239.
	EXPECT_LE(*range.second, 239);
	EXPECT_LT(*range.first, *range.second);
}

TEST_F(NoiseTexels, TheGeneratorFeedsTheLattice)
{
	const std::vector<unsigned char> runtime = texels_of(2);
	qv_set_random_source([] { return 7; });
	const std::vector<unsigned char> constant = texels_of(2);

	EXPECT_NE(runtime, constant);
}

std::vector<int> drawn;

int recording_rand()
{
	const int value = rand();
	drawn.push_back(value);
	return value;
}

TEST_F(NoiseTexels, EveryOctaveStartsFromTheSameSeed)
{
	drawn.clear();
	qv_set_random_source(recording_rand);
	texels_of(1);

	// Three gradient components and one swap per lattice cell: 3, 6, 12, 24.
	ASSERT_EQ(drawn.size(), 4u * (3 + 6 + 12 + 24));
	srand(NOISE_SEED);
	const int first = rand();
	size_t at = 0;
	// The octaves begin at draws 0, 12, 36 and 84, since each takes 4 * cells.
	for (int cells = frequency; cells <= frequency * 8; cells *= 2) {
		EXPECT_EQ(drawn[at], first) << "octave with " << cells << " cells";
		at += 4 * cells;
	}
}

// With every gradient the same vector g, the noise at a point reduces to
// g . (r - s(r)) for the fractions r of its lattice coordinates.
double uniform_gradient_noise(const double *g, double x, double y, double z)
{
	const double v[3] = {x, y, z};
	double result = 0.0;
	for (int i = 0; i < 3; i++) {
		const double t = v[i] + 4096.0;
		const double r = t - std::floor(t);
		// At r = 0.25 the smooth step s(r) is 0.15625, leaving 0.09375 times g; at r = 0 and r =
		// 0.5 the term is zero.
		result += g[i] * (r - r * r * (3.0 - 2.0 * r));
	}
	return result;
}

int expected_texel(int o, int m, int i, bool first_octave_flat)
{
	// The gradient (-1, -1, -1) scaled to unit length.
	const double down = -1.0 / std::sqrt(3.0);
	const double g[3] = {down, down, down};
	double sum = 0.0, amplitude = 63.75;
	for (int octave = 0, cells = frequency; octave < 4; octave++, cells *= 2, amplitude /= 2) {
		// The inner division is an integer one: 64 / 3 is 21 texels per cell, then 10, 5 and 2, so
		// the first step is 1/21 and not 3/64.
		const double step = 1.0 / (size / cells);
		const double x = o * step;
		// y and z keep running across rows and slices instead of restarting: o = 1, m = 0 gives y
		// = 64 steps, not 0.
		const double y = (static_cast<double>(o) * size + m) * step;
		const double z = ((static_cast<double>(o) * size + m) * size + i) * step;
		const double n = octave == 0 && first_octave_flat ? 0.0 : uniform_gradient_noise(g, x, y, z);
		sum += amplitude * (n + 1.0);
	}
	return static_cast<int>(sum);
}

void expect_closed_form(const std::vector<unsigned char> &texels, bool first_octave_flat)
{
	ASSERT_EQ(texels.size(), static_cast<size_t>(size) * size * size);
	// Sample 0 sits on a lattice point of every octave: 63.75 + 31.875 + ...
	EXPECT_EQ(texels[0], 119);
	for (size_t at = 0; at < texels.size(); at += 997) {
		// Undoes the index (o * size + m) * size + i: texel 997 is i = 37, m = 15, o = 0.
		const int i = at % size, m = (at / size) % size, o = at / (size * size);
		// The texture steps by adding, the closed form multiplies: allow one.
		EXPECT_NEAR(texels[at], expected_texel(o, m, i, first_octave_flat), 1) << o << " " << m << " " << i;
	}
}

TEST_F(NoiseTexels, OctavesSumGradientNoiseAlongTheRunningCoordinates)
{
	// rand() always 0: each gradient component is -B / B = -1.
	qv_set_random_source([] { return 0; });
	expect_closed_form(texels_of(1), false);
}

TEST_F(NoiseTexels, ZeroLengthGradientStaysZero)
{
	// rand() always 3: with 3 cells the components are 3 % 6 - 3 = 0; the
	// other octaves draw negative components again.
	qv_set_random_source([] { return 3; });
	// With 6, 12 and 24 cells the components are -3, -9 and -21; these normalise to the same
	// vector as -1 does, so only the first octave differs from the test above.
	expect_closed_form(texels_of(1), true);
}

TEST_F(NoiseTexels, NegativeDrawsStayInsideTheLattice)
{
	// In C++ -5 % 3 is -2, so a remainder used as an index would fall below zero unless corrected.
	qv_set_random_source([] { return -5; });
	const std::vector<unsigned char> texels = texels_of(3);
	EXPECT_EQ(texels.size(), static_cast<size_t>(size) * size * size * 3);
}

class NoiseTexture : public ::testing::Test
{
protected:
	void SetUp() override
	{
		ASSERT_TRUE(qvtest::open_gl_window());
		set_gl_driver_source(nullptr, nullptr);
		init_opengl_extensions();
	}
	void TearDown() override
	{
		// The GL ignores texture name 0, so tests that built nothing can end here too.
		glDeleteTextures(1, &texture);
		set_gl_driver_source(nullptr, nullptr);
	}

	// The real driver, told to have no compressed luminance formats.
	void forget_compression()
	{
		extension_list = reinterpret_cast<const char *>(glGetString(GL_EXTENSIONS));
		for (const char *name : {"GL_EXT_texture_compression_latc", "GL_ATI_texture_compression_3dc"}) {
			const size_t at = extension_list.find(name);
			if (at != std::string::npos)
				extension_list.replace(at, strlen(name), "GL_QV_none");
		}
		version = reinterpret_cast<const char *>(glGetString(GL_VERSION));
		// The version and extension pointers reach into members of the fixture, which keep the
		// text alive for the rest of the test.
		const gl_driver_strings strings = {"Mesa", "llvmpipe", version.c_str(), extension_list.c_str()};
		set_gl_driver_source(nullptr, &strings);
		init_opengl_extensions();
		ASSERT_EQ(have_extension(ext_texture_compression_latc), 0);
		ASSERT_EQ(have_extension(ati_texture_compression_3dc), 0);
	}

	GLint level_parameter(GLenum name)
	{
		GLint value = 0;
		glGetTexLevelParameteriv(GL_TEXTURE_3D, 0, name, &value);
		return value;
	}

	GLint parameter(GLenum name)
	{
		GLint value = 0;
		glGetTexParameteriv(GL_TEXTURE_3D, name, &value);
		return value;
	}

	std::vector<unsigned char> read_back(GLenum format, int components)
	{
		std::vector<unsigned char> pixels(static_cast<size_t>(size) * size * size * components);
		// Rows are packed tightly, so the buffer size holds for any component count. The texture
		// stays bound, which the parameter queries after this call rely on.
		glPixelStorei(GL_PACK_ALIGNMENT, 1);
		glBindTexture(GL_TEXTURE_3D, texture);
		glGetTexImage(GL_TEXTURE_3D, 0, format, GL_UNSIGNED_BYTE, pixels.data());
		return pixels;
	}

	GLuint texture = 0;
	std::string extension_list;
	std::string version;
};

TEST_F(NoiseTexture, UploadsTheTexelsAsARepeatingThreeDTexture)
{
	forget_compression();
	texture = build_noise_texture(size, frequency, 2);
	ASSERT_NE(texture, 0u);

	// Read before read_back() binds the texture: the builder must leave none bound.
	GLint bound = -1;
	glGetIntegerv(GL_TEXTURE_BINDING_3D, &bound);
	EXPECT_EQ(bound, 0);
	EXPECT_EQ(read_back(GL_LUMINANCE_ALPHA, 2), texels_of(2));
	EXPECT_EQ(level_parameter(GL_TEXTURE_WIDTH), size);
	EXPECT_EQ(level_parameter(GL_TEXTURE_HEIGHT), size);
	EXPECT_EQ(level_parameter(GL_TEXTURE_DEPTH), size);
	EXPECT_EQ(level_parameter(GL_TEXTURE_INTERNAL_FORMAT), GL_LUMINANCE_ALPHA);
	EXPECT_EQ(parameter(GL_TEXTURE_WRAP_S), GL_REPEAT);
	EXPECT_EQ(parameter(GL_TEXTURE_WRAP_T), GL_REPEAT);
	EXPECT_EQ(parameter(GL_TEXTURE_WRAP_R), GL_REPEAT);
	EXPECT_EQ(parameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR);
	EXPECT_EQ(parameter(GL_TEXTURE_MAG_FILTER), GL_LINEAR);
	EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(NoiseTexture, ThreeComponentsAreStoredAsRgb)
{
	forget_compression();
	texture = build_noise_texture(size, frequency, 3);
	ASSERT_NE(texture, 0u);

	EXPECT_EQ(read_back(GL_RGB, 3), texels_of(3));
}

TEST_F(NoiseTexture, RefusedCompressedFormatStillGivesAnImage)
{
	// Mesa lists the compressed luminance formats but takes them for 2D
	// images only.
	texture = build_noise_texture(size, frequency, 2);
	ASSERT_NE(texture, 0u);

	glBindTexture(GL_TEXTURE_3D, texture);
	EXPECT_EQ(level_parameter(GL_TEXTURE_DEPTH), size);
	EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
	// A driver that does compress them changes the texels on the way.
	if (!level_parameter(GL_TEXTURE_COMPRESSED)) {
		EXPECT_EQ(read_back(GL_LUMINANCE_ALPHA, 2), texels_of(2));
	}
}

TEST_F(NoiseTexture, UnknownComponentCountBuildsNothing)
{
	for (int components : {0, 4, -1}) {
		EXPECT_EQ(build_noise_texture(size, frequency, components), 0u);
	}
}

} // namespace
