#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "base/normal.h"

TEST(UncompressNormal, KnownVectors)
{
	float v[3];
	uncompress_normal(0, v);
	EXPECT_FLOAT_EQ(0.0f, v[0]);
	EXPECT_FLOAT_EQ(0.0f, v[1]);
	EXPECT_FLOAT_EQ(1.0f, v[2]);

	// a = 0, b = 127 folds to a = 127, b = 0, so z = -1.
	uncompress_normal(0x7f, v);
	float length = std::sqrt(16130.0f);
	EXPECT_FLOAT_EQ(127.0f / length, v[0]);
	EXPECT_FLOAT_EQ(0.0f, v[1]);
	EXPECT_FLOAT_EQ(-1.0f / length, v[2]);

	uncompress_normal(0x8000, v);
	EXPECT_EQ(0.0f, v[0]);
	EXPECT_TRUE(std::signbit(v[0]));
	EXPECT_FLOAT_EQ(1.0f, v[2]);

	// Signs and both fields: a = 42, b = 42 gives (42, 42, 42), then negated.
	uncompress_normal(0x8000 | 0x2000 | (42 << 7) | 42, v);
	float third = 1.0f / std::sqrt(3.0f);
	EXPECT_FLOAT_EQ(-third, v[0]);
	EXPECT_FLOAT_EQ(third, v[1]);
	EXPECT_FLOAT_EQ(-third, v[2]);
}

TEST(UncompressNormal, EveryCodeGivesAUnitVector)
{
	for (uint32_t p = 0; p < 65536; p++) {
		float v[3];
		uncompress_normal(static_cast<uint16_t>(p), v);
		float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
		ASSERT_NEAR(1.0f, length, 1e-5f) << std::hex << p;
		// x and y are never negative before their sign bits apply.
		ASSERT_EQ((p & 0x8000) != 0, std::signbit(v[0])) << std::hex << p;
		ASSERT_EQ((p & 0x4000) != 0, std::signbit(v[1])) << std::hex << p;
	}
}
