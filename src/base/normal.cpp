/*
 * Converts between a unit vector and a point on an octahedron whose coordinates sum to 126 in
 * magnitude. Only two magnitudes are stored; the third is what remains of 126, and the signs
 * travel separately.
 */
#include "base/normal.h"

#include <cmath>

namespace
{

const uint16_t sign_x_bit = 0x8000;
const uint16_t sign_y_bit = 0x4000;
const uint16_t sign_z_bit = 0x2000;
const int a_shift = 7;
const int a_mask = 0x3f;
const int b_mask = 0x7f;
const int scale_sum = 126; // |x| + |y| + |z| of the scaled vector
const int fold_base = 127;

} // namespace

void uncompress_normal(uint16_t packed, float *out)
{
	int a = (packed >> a_shift) & a_mask;
	int b = packed & b_mask;
	// Undoes the encoder's fold: stored a = 1, b = 127 sum to 128, so they become 126 and 0,
	// leaving z = 0.
	if (a + b > scale_sum) {
		a = fold_base - a;
		b = fold_base - b;
	}

	float x = static_cast<float>(a);
	float y = static_cast<float>(b);
	float z = static_cast<float>(scale_sum - a - b);
	if (packed & sign_x_bit)
		x = -x;
	if (packed & sign_y_bit)
		y = -y;
	if (packed & sign_z_bit)
		z = -z;

	float length = std::sqrt(x * x + y * y + z * z);
	out[0] = x / length;
	out[1] = y / length;
	out[2] = z / length;
}

#ifdef MAP_EDITOR
uint16_t compress_normal(const float *normal)
{
	uint16_t packed = 0;
	float x = normal[0];
	float y = normal[1];
	float z = normal[2];
	if (x < 0.0f) {
		packed |= sign_x_bit;
		x = -x;
	}
	if (y < 0.0f) {
		packed |= sign_y_bit;
		y = -y;
	}
	if (z < 0.0f) {
		packed |= sign_z_bit;
		z = -z;
	}

	float s = scale_sum / (x + y + z);
	int a = static_cast<int>(x * s);
	int b = static_cast<int>(y * s);
	// a has only 6 bits. Since a + b is at most 126, folding an a of 64 or more gives a sum of at
	// least 128, which the decoder recognises. The vector (1, 0, 0) gives a = 126, b = 0, stored
	// as 1 and 127.
	if (a > a_mask) {
		a = fold_base - a;
		b = fold_base - b;
	}
	return static_cast<uint16_t>(packed | (a << a_shift) | b);
}
#endif
