/*
 * Expands halves through a table filled once by bit arithmetic, and packs floats by sorting them
 * on their exponent. Both directions work on raw bit patterns, moved with memcpy because reading a
 * float through an integer pointer would break the aliasing rules.
 */
#include "base/half.h"

#include <cstring>

namespace
{

const uint32_t half_sign = 0x8000;
const uint32_t half_exponent_mask = 0x1f;
const uint32_t half_mantissa_mask = 0x3ff;
const uint32_t half_infinity = 0x7c00;
const uint32_t half_nan = 0x7c01;
const int mantissa_shift = 13; // 23 - 10 mantissa bits
const int float_exponent_bias = 127;
const int half_exponent_bias = 15;

uint32_t half_bits_to_float_bits(uint32_t h)
{
	uint32_t sign = (h & half_sign) << 16;
	uint32_t exponent = (h >> 10) & half_exponent_mask;
	uint32_t mantissa = h & half_mantissa_mask;

	if (exponent == half_exponent_mask)
		return sign | 0x7f800000u | (mantissa << mantissa_shift);
	if (exponent != 0)
		return sign | ((exponent - half_exponent_bias + float_exponent_bias) << 23) | (mantissa << mantissa_shift);
	if (mantissa == 0)
		return sign;

	// A subnormal half is a normal float: shift the leading one into the
	// implicit bit and lower the exponent to match.
	int e = 1 - half_exponent_bias;
	// Mantissa 1 shifts ten times and ends at e = -24, float exponent 103, which is exactly 2^-24.
	while ((mantissa & 0x400) == 0) {
		mantissa <<= 1;
		e--;
	}
	mantissa &= half_mantissa_mask;
	return sign | (static_cast<uint32_t>(e + float_exponent_bias) << 23) | (mantissa << mantissa_shift);
}

struct half_table {
	float values[65536];

	half_table()
	{
		for (uint32_t h = 0; h < 65536; h++) {
			uint32_t bits = half_bits_to_float_bits(h);
			memcpy(&values[h], &bits, sizeof(float));
		}
	}
};

const half_table &table()
{
	// Initialised once even when several threads arrive together; later calls only read.
	static const half_table built;
	return built;
}

} // namespace

float half_to_float(uint16_t value)
{
	return table().values[value];
}

int float_to_half(float value)
{
	uint32_t bits;
	memcpy(&bits, &value, sizeof(bits));
	uint32_t sign = (bits >> 16) & half_sign;
	uint32_t e = (bits >> 23) & 0xff;
	uint32_t m = bits & 0x7fffff;

	if (e <= 102)
		return static_cast<int>(sign);
	// Subnormal halves: the implicit bit is made explicit and shifted into units of 2^-24.
	// Exponent 103 shifts by 23 and leaves 1; exponent 112 shifts by 14 and leaves at least 0x200.
	if (e <= 112)
		return static_cast<int>(sign | ((m | 0x800000u) >> (126 - e)));
	// The biases differ by 112, so 113 to 142 become 1 to 30.
	if (e <= 142)
		return static_cast<int>(sign | ((e - 112) << 10) | (m >> mantissa_shift));
	if (e <= 254 || m == 0)
		return static_cast<int>(sign | half_infinity);
	return static_cast<int>(sign | half_nan);
}
