/*
 * Sums four octaves of lattice gradient noise into a buffer of doubles, cuts the sums down to
 * bytes and hands these to GL as one 3D texture. For each octave make_noise_texels refills one
 * lattice with build_lattice, then add_octave adds noise3 at every texel, with half the amplitude
 * and twice the lattice size of the octave before. The lattice depends on the order of the random
 * draws, so an added or moved draw changes the texture.
 */
#include "shader/noise.h"

#include <cmath>

#include "base/qvloggingwrapper.h"
#include "platform/random.h"
#include "render/load_gl_extensions.h"

namespace
{

// The octaves weigh 63.75, 31.875, 15.9375 and 7.96875, about 119.5 in all; noise3 + 1 stays
// within 0..2, so a sum stays below 240 and fits a byte.
const double first_amplitude = 63.75;
// Keeps the lattice coordinates positive for the integer part.
const double lattice_offset = 4096.0;
// Two copies of the lattice plus two entries: the highest gradient index noise3 can ask for is (B
// - 1) + (B - 1) + 2 = 2B, with k = 2.
const int lattice_entries = 2 * NOISE_MAX_LATTICE + 2;
// GL_ATI_texture_compression_3dc, absent from the system's glext.
const GLint compressed_luminance_alpha_3dc_ati = 0x8837;

struct gradient_lattice {
	int size; // B
	int perm[lattice_entries];
	double gradient[lattice_entries][3];
};

// A draw in 0..n-1 whatever sign the source gives.
int draw_below(int n)
{
	// The remainder takes the sign of the dividend: -7 % 5 is -2, which becomes 3.
	const int r = qv_rand() % n;
	return r < 0 ? r + n : r;
}

// A zero-length gradient (possible with some generators) stays zero.
void normalize(double *v)
{
	const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
	if (length == 0.0)
		return;
	for (int i = 0; i < 3; i++)
		v[i] /= length;
}

void build_lattice(gradient_lattice &lattice, int size)
{
	lattice.size = size;
	qv_srand(NOISE_SEED);
	for (int j = 0; j < size; j++) {
		lattice.perm[j] = j;
		for (int k = 0; k < 3; k++)
			lattice.gradient[j][k] = static_cast<double>(draw_below(2 * size) - size) / size;
		normalize(lattice.gradient[j]);
	}
	// Swaps keep perm a permutation of 0..size-1, a range noise3 needs when it adds a coordinate
	// to an entry.
	for (int j = 0; j < size; j++) {
		const int other = draw_below(size);
		const int kept = lattice.perm[j];
		lattice.perm[j] = lattice.perm[other];
		lattice.perm[other] = kept;
	}
	// The repeated entries let noise3 add two indices without wrapping. j must go upwards, since
	// the last two steps read copies made earlier: at size 4, perm[8] comes from perm[4], itself a
	// copy of perm[0].
	for (int j = 0; j < size + 2; j++) {
		lattice.perm[size + j] = lattice.perm[j];
		for (int k = 0; k < 3; k++)
			lattice.gradient[size + j][k] = lattice.gradient[j][k];
	}
}

struct lattice_axis {
	int b0, b1;
	double r0, r1;
};

// With mask 7, v = 7.25 gives t = 4103.25, so b0 = 7, b1 wraps to 0, r0 = 0.25 and r1 = -0.75, the
// signed distances to both lattice points. The cast equals a floor only while t is not negative.
lattice_axis split_coordinate(double v, int mask)
{
	const double t = v + lattice_offset;
	const int whole = static_cast<int>(t);
	lattice_axis axis;
	axis.b0 = whole & mask;
	axis.b1 = (axis.b0 + 1) & mask;
	axis.r0 = t - whole;
	axis.r1 = axis.r0 - 1.0;
	return axis;
}

// Maps 0 to 0 and 1 to 1 with zero slope at both, so cells join without a crease.
double s_curve(double r)
{
	return r * r * (3.0 - 2.0 * r);
}

double lerp(double t, double a, double b)
{
	return a + t * (b - a);
}

double dot(const double *g, double a, double b, double c)
{
	return g[0] * a + g[1] * b + g[2] * c;
}

// Gradient noise at (x, y, z); component k reads the gradients k entries on,
// so the components of one texel differ.
double noise3(const gradient_lattice &lattice, double x, double y, double z, int k)
{
	// B - 1 is a bit mask, not a remainder, also when B is no power of two.
	const int mask = lattice.size - 1;
	const lattice_axis ax = split_coordinate(x, mask);
	const lattice_axis ay = split_coordinate(y, mask);
	const lattice_axis az = split_coordinate(z, mask);
	const int *perm = lattice.perm;

	// Chained look-ups mix x, then y; z joins in the gradient index below. No sum passes 2B - 2.
	const int i = perm[ax.b0];
	const int j = perm[ax.b1];
	const int b00 = perm[i + ay.b0];
	const int b10 = perm[j + ay.b0];
	const int b01 = perm[i + ay.b1];
	const int b11 = perm[j + ay.b1];

	const double sx = s_curve(ax.r0);
	const double sy = s_curve(ay.r0);
	const double sz = s_curve(az.r0);
	const auto g = [&](int index) { return lattice.gradient[index + k]; };

	// Four corners on the lower z plane, blended along x, then y; the next block does the same at
	// az.b1, and the final lerp joins the planes.
	double u = dot(g(b00 + az.b0), ax.r0, ay.r0, az.r0);
	double v = dot(g(b10 + az.b0), ax.r1, ay.r0, az.r0);
	const double a = lerp(sx, u, v);
	u = dot(g(b01 + az.b0), ax.r0, ay.r1, az.r0);
	v = dot(g(b11 + az.b0), ax.r1, ay.r1, az.r0);
	const double b = lerp(sx, u, v);
	const double c1 = lerp(sy, a, b);

	u = dot(g(b00 + az.b1), ax.r0, ay.r0, az.r1);
	v = dot(g(b10 + az.b1), ax.r1, ay.r0, az.r1);
	const double a2 = lerp(sx, u, v);
	u = dot(g(b01 + az.b1), ax.r0, ay.r1, az.r1);
	v = dot(g(b11 + az.b1), ax.r1, ay.r1, az.r1);
	const double b2 = lerp(sx, u, v);
	const double d1 = lerp(sy, a2, b2);

	return lerp(sz, c1, d1);
}

// The coordinates are advanced by adding the step, never recomputed, and
// the inner ones carry on across rows and slabs.
void add_octave(std::vector<double> &sums, const gradient_lattice &lattice, int size, int components, double amplitude)
{
	// The inner division is on integers: size 64 with lattices 3, 6, 12 and 24 gives steps of
	// 1/21, 1/10, 1/5 and 1/2. It would be zero for a size below the lattice.
	const double step = 1.0 / (size / lattice.size);
	double x = 0.0, y = 0.0, z = 0.0;
	size_t at = 0;
	for (int o = 0; o < size; o++) {
		for (int m = 0; m < size; m++) {
			for (int i = 0; i < size; i++) {
				for (int k = 0; k < components; k++)
					sums[at++] += amplitude * (noise3(lattice, x, y, z, k) + 1.0);
				z += step;
			}
			y += step;
		}
		x += step;
	}
}

// An internal format that differs from format means a compressed one; build_noise_texture relies
// on this to decide whether to check the upload. On false neither output is set.
bool noise_formats(int components, GLenum &format, GLint &internal_format)
{
	switch (components) {
	case 1:
		format = GL_LUMINANCE;
		internal_format = have_extension(ext_texture_compression_latc) ? GL_COMPRESSED_LUMINANCE_LATC1_EXT : GL_LUMINANCE;
		return true;
	case 2:
		format = GL_LUMINANCE_ALPHA;
		if (have_extension(ext_texture_compression_latc))
			internal_format = GL_COMPRESSED_LUMINANCE_ALPHA_LATC2_EXT;
		else if (have_extension(ati_texture_compression_3dc))
			internal_format = compressed_luminance_alpha_3dc_ati;
		else
			internal_format = GL_LUMINANCE_ALPHA;
		return true;
	case 3:
		format = GL_RGB;
		internal_format = GL_RGB;
		return true;
	default:
		return false;
	}
}

void upload_noise(int size, GLint internal_format, GLenum format, const std::vector<unsigned char> &texels)
{
	QVglTexImage3D(GL_TEXTURE_3D, 0, internal_format, size, size, size, 0, format, GL_UNSIGNED_BYTE, texels.data());
}

// Whether the bound 3D texture got its image.
bool has_storage()
{
	GLint width = 0;
	glGetTexLevelParameteriv(GL_TEXTURE_3D, 0, GL_TEXTURE_WIDTH, &width);
	return width != 0;
}

} // namespace

bool make_noise_texels(int size, int frequency, int components, std::vector<unsigned char> &texels)
{
	texels.clear();
	if (components < 1 || components > 3)
		return false;
	// Must come before the size test, which shifts frequency. A frequency of 3 ends at a lattice
	// of 24, the smallest size then accepted.
	if (frequency < 1 || frequency > NOISE_MAX_LATTICE >> (NOISE_OCTAVES - 1))
		return false;
	if (size < frequency << (NOISE_OCTAVES - 1))
		return false;

	const size_t count = static_cast<size_t>(size) * size * size * components;
	std::vector<double> sums(count, 0.0);
	gradient_lattice lattice;
	double amplitude = first_amplitude;
	int lattice_size = frequency;
	for (int octave = 1; octave <= NOISE_OCTAVES; octave++) {
		LOG_DEBUG("Generating 3D noise: octave %d/%d...", octave, NOISE_OCTAVES);
		build_lattice(lattice, lattice_size);
		add_octave(sums, lattice, size, components, amplitude);
		amplitude *= 0.5;
		lattice_size *= 2;
	}

	LOG_DEBUG("Compressing noise");
	texels.resize(count);
	for (size_t i = 0; i < count; i++)
		texels[i] = static_cast<unsigned char>(static_cast<int>(sums[i]));
	return true;
}

GLuint build_noise_texture(int size, int frequency, int components)
{
	ENTER_DEBUG_MARK("build noise");
	GLenum format;
	GLint internal_format;
	std::vector<unsigned char> texels;
	// The costly texel generation stands last, so an earlier refusal skips it.
	if (!noise_formats(components, format, internal_format) || !is_GL_VERSION_1_2 ||
		!make_noise_texels(size, frequency, components, texels)) {
		LEAVE_DEBUG_MARK("build noise");
		return 0;
	}

	LOG_DEBUG("Building noise texture");
	GLuint texture = 0;
	glGenTextures(1, &texture);
	glBindTexture(GL_TEXTURE_3D, texture);
	glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_WRAP_S, GL_REPEAT);
	glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_WRAP_T, GL_REPEAT);
	glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_WRAP_R, GL_REPEAT);
	// Only level 0 is uploaded; the default minifying filter reads mipmaps and would leave the
	// texture incomplete.
	glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
	glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
	upload_noise(size, internal_format, format, texels);
	if (internal_format != static_cast<GLint>(format) && !has_storage()) {
		// The compressed formats are defined for 2D images; drivers that
		// hold to that refuse them here and would leave the texture empty.
		while (glGetError() != GL_NO_ERROR) {
		}
		LOG_DEBUG("Compressed noise texture refused, storing it uncompressed");
		upload_noise(size, format, format, texels);
	}
	glBindTexture(GL_TEXTURE_3D, 0);

	LOG_DEBUG("Done with noise");
	LEAVE_DEBUG_MARK("build noise");
	return texture;
}
