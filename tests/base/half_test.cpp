/*
 * Checks the conversions between 16-bit and 32-bit floats in both directions. Widening is compared
 * with an independent calculation for all 65536 inputs; narrowing is pinned by a table of edge
 * cases and by a round trip over the same inputs.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "base/half.h"

namespace
{

// memcpy reads the bit pattern without breaking the aliasing rules, as a pointer cast would.
uint32_t bits_of(float f)
{
	uint32_t b;
	memcpy(&b, &f, sizeof(b));
	return b;
}

float from_bits(uint32_t b)
{
	float f;
	memcpy(&f, &b, sizeof(f));
	return f;
}

// The binary16 definition itself: (-1)^s * 2^(e - 15) * 1.m, or
// 2^-14 * 0.m for e = 0; e = 31 is infinity or NaN.
double reference_value(uint16_t h)
{
	int sign = h >> 15;
	int e = (h >> 10) & 0x1f;
	int m = h & 0x3ff;
	double magnitude;
	if (e == 0)
		magnitude = std::ldexp(static_cast<double>(m), -24);
	else if (e == 31)
		magnitude = m == 0 ? std::numeric_limits<double>::infinity() : std::numeric_limits<double>::quiet_NaN();
	else
		magnitude = std::ldexp(1.0 + m / 1024.0, e - 15);
	// Negating also gives -0.0 for 0x8000.
	return sign ? -magnitude : magnitude;
}

} // namespace

TEST(HalfToFloat, EveryValueIsTheIeeeValue)
{
	// The counter is wider than 16 bits because a uint16_t would wrap to 0 and never end the loop.
	for (uint32_t h = 0; h < 65536; h++) {
		float got = half_to_float(static_cast<uint16_t>(h));
		double want = reference_value(static_cast<uint16_t>(h));
		bool negative = (h & 0x8000) != 0;
		// The sign is checked apart from the value, because -0.0 equals 0.0 and a NaN equals
		// nothing.
		ASSERT_EQ(negative, std::signbit(got)) << std::hex << h;
		if (std::isnan(want)) {
			ASSERT_TRUE(std::isnan(got)) << std::hex << h;
			// The payload keeps the half's mantissa bits, shifted up.
			ASSERT_EQ((h & 0x3ffu) << 13, bits_of(got) & 0x7fffffu) << std::hex << h;
		} else {
			// Each finite half fits exactly in a float, so no tolerance is needed.
			ASSERT_EQ(want, static_cast<double>(got)) << std::hex << h;
		}
	}
}

TEST(HalfToFloat, KnownValues)
{
	EXPECT_EQ(1.0f, half_to_float(0x3c00));
	EXPECT_EQ(std::ldexp(1.0f, -24), half_to_float(0x0001));
	EXPECT_EQ(std::numeric_limits<float>::infinity(), half_to_float(0x7c00));
	EXPECT_EQ(0x80000000u, bits_of(half_to_float(0x8000)));
	// The largest finite half: (1 + 1023/1024) * 2^15.
	EXPECT_EQ(65504.0f, half_to_float(0x7bff));
}

TEST(FloatToHalf, TruncatesAndSaturatesAsDefined)
{
	const float nan_with_payload = from_bits(0x7fc12345);
	// Extra mantissa bits are cut off, so 65520, halfway between 65504 and 65536, stays at 0x7bff.
	// Subnormals count in steps of 2^-24: 3 * 2^-16 is 768 steps, hence 0x0300.
	struct {
		float value;
		int half;
	} cases[] = {
		{1.0f, 0x3c00},
		{-1.0f, 0xbc00},
		{0.0f, 0x0000},
		{-0.0f, 0x8000},
		{65504.0f, 0x7bff},
		{65520.0f, 0x7bff},     // not rounded up to infinity
		{65536.0f, 0x7c00},
		{1.0e6f, 0x7c00},
		{-1.0e6f, 0xfc00},
		{1.0e-9f, 0x0000},
		{-1.0e-9f, 0x8000},
		{1.0f + 3.0f / 2048.0f, 0x3c01}, // 1 + 1.5 ulp: truncated, round-to-even gives 0x3c02
		{std::ldexp(1.0f, -14), 0x0400}, // smallest normal half
		{std::ldexp(1.0f, -15), 0x0200}, // subnormal
		{std::ldexp(1.0f, -24), 0x0001}, // smallest subnormal
		{std::ldexp(1.75f, -24), 0x0001},
		{std::ldexp(1.0f, -25), 0x0000},
		{std::ldexp(3.0f, -16), 0x0300},
		{1.0e-40f, 0x0000},              // float subnormal
		{std::numeric_limits<float>::infinity(), 0x7c00},
		{-std::numeric_limits<float>::infinity(), 0xfc00},
		{std::numeric_limits<float>::quiet_NaN(), 0x7c01},
		{nan_with_payload, 0x7c01},
		{-std::numeric_limits<float>::quiet_NaN(), 0xfc01},
	};
	for (const auto &c : cases)
		EXPECT_EQ(c.half, float_to_half(c.value)) << std::hexfloat << c.value;
}

TEST(FloatToHalf, EveryHalfValueComesBackUnchanged)
{
	for (uint32_t h = 0; h < 65536; h++) {
		bool nan = (h & 0x7c00) == 0x7c00 && (h & 0x3ff) != 0;
		// NaN payloads do not survive the trip: 0x7e00 comes back as 0x7c01 and 0xfe00 as 0xfc01.
		int want = nan ? static_cast<int>((h & 0x8000) | 0x7c01) : static_cast<int>(h);
		ASSERT_EQ(want, float_to_half(half_to_float(static_cast<uint16_t>(h)))) << std::hex << h;
	}
}
