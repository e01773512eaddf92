/*
 * Turns a time into a point on an ellipse through a chain: mean, eccentric and true anomaly, then
 * distance, then polar to Cartesian. Angles are in radians and nothing is stored between calls.
 */
#include "eye_candy/kepler_orbit.h"

#include <cmath>

namespace ec
{

namespace
{
const float TWO_PI = 6.2831855f;
const float PI = 3.1415927f;
} // namespace

float KeplerOrbit::getMeanAnomaly(const float t, const float period) const
{
	return t * TWO_PI / period;
}

float KeplerOrbit::computeEccentricAnomaly(const float t, const float e, const float period) const
{
	const float m = getMeanAnomaly(t, period);
	return static_cast<float>(m + (e - e * e * e / 8.0f) * std::sin(m) + (e * e / 2.0f) * std::sin(2.0f * m) +
				  (3.0f * e * e * e / 8.0f) * std::sin(3.0f * m));
}

float KeplerOrbit::computeTrueAnomaly(const float t, const float e, const float period) const
{
	const float ea = computeEccentricAnomaly(t, e, period);
	// An eccentricity from 0 to below 1 keeps the divisor 1 - e cos(ea) above zero.
	float nu = static_cast<float>(std::acos((std::cos(ea) - e) / (1.0f - e * std::cos(ea))));
	// acos gives [0, pi]: the second half of each turn is below the axis.
	const long half_turns = static_cast<long>(ea / PI);
	// An eccentric anomaly of 4 holds one half turn, so nu is negated; 7 holds two and nu stays
	// positive.
	if (half_turns % 2 != 0)
		nu = -nu;
	return nu;
}

float KeplerOrbit::computeDistance(const float nu, const float a, const float e) const
{
	return static_cast<float>(a * (1.0f - e * e) / (e * std::cos(nu) + 1.0f));
}

std::pair<float, float> KeplerOrbit::getCoordsAtTime(const float t, const float a, const float e,
	const float period) const
{
	float nu, r;
	if (e != 0.0f) {
		nu = computeTrueAnomaly(t, e, period);
		r = computeDistance(nu, a, e);
	} else {
		nu = getMeanAnomaly(t, period);
		r = a;
	}
	return std::make_pair(r * std::cos(nu), r * std::sin(nu));
}

} // namespace ec
