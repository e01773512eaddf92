#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <algorithm>
#include <random>

#include "base/normal.h"

namespace
{

void unit(float *v)
{
	float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
	for (int i = 0; i < 3; i++)
		v[i] /= length;
}

} // namespace

TEST(CompressNormal, KnownCodes)
{
	struct {
		float v[3];
		uint16_t packed;
	} cases[] = {
		{{0, 0, 1}, 0},
		{{0, 0, -1}, 0x2000},
		{{0, 1, 0}, 126},
		{{1, 0, 0}, 1 << 7 | 127}, // a = 126, b = 0 fold to a = 1, b = 127
		{{-1, -1, -1}, 0xe000 | 42 << 7 | 42},
	};
	for (const auto &c : cases)
		EXPECT_EQ(c.packed, compress_normal(c.v)) << c.v[0] << " " << c.v[1] << " " << c.v[2];
}

// a and b are truncated to whole steps of |x| + |y| + |z| = 126, so the
// decoded scaled vector differs from the exact one by e with |e_x|, |e_y|
// below 1 and |e_z| below 2, |e| < sqrt(6), while the exact one is at
// least 126 / sqrt(3) long: the direction turns by under sqrt(18) / 126
// radians (about 1.9 degrees).
TEST(CompressNormal, RoundTripKeepsTheDirection)
{
	const double max_angle = std::sqrt(18.0) / 126.0;
	std::mt19937 gen(107);
	std::normal_distribution<float> gauss;
	double worst = 0;
	for (int n = 0; n < 200000; n++) {
		float v[3] = {gauss(gen), gauss(gen), gauss(gen)};
		unit(v);
		float back[3];
		uncompress_normal(compress_normal(v), back);
		double dot = double(v[0]) * back[0] + double(v[1]) * back[1] + double(v[2]) * back[2];
		double angle = std::acos(std::min(1.0, dot));
		ASSERT_LT(angle, max_angle) << n << ": " << v[0] << " " << v[1] << " " << v[2];
		worst = std::max(worst, angle);
	}
	// The truncation is really that coarse: not a much finer code in disguise.
	EXPECT_GT(worst, max_angle / 4);
}
