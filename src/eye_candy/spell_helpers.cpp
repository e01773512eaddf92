/*
 * Builds the nested tubes of a light column and applies a thresholded level-of-detail change to an
 * effect.
 */
#include "eye_candy/spell_helpers.h"

#include <algorithm>

namespace ec
{

std::vector<CaplessCylinders::CaplessCylinderItem> light_column(const Vec3 &foot, const Vec3 &color, int rings,
	float alpha_divisor, float radius)
{
	std::vector<CaplessCylinders::CaplessCylinderItem> items;
	for (int i = 0; i < rings; i++) {
		// f starts above zero, so 10 / f stays finite: two rings are 20 and 10 high, with 17 and
		// 30 sides.
		const float f = (i + 1.0f) / rings;
		const float alpha = ((1.0f - f) * 0.05f + 0.1f) / alpha_divisor;
		items.emplace_back(foot, foot + Vec3(0.0f, 10.0f / f, 0.0f), color, alpha, radius * f,
			static_cast<int>((f + 0.2f) * 25.0f));
	}
	return items;
}

bool adopt_LOD(Effect &effect, float new_LOD, float threshold)
{
	if (std::fabs(new_LOD - effect.LOD) < threshold)
		return false;
	const unsigned short rounded = static_cast<unsigned short>(std::lround(new_LOD));
	effect.LOD = std::min(effect.desired_LOD, rounded);
	return true;
}

} // namespace ec
