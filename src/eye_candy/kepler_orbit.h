// Positions on an elliptical orbit with the timing of Kepler's laws (slow
// far from the focus, fast near it): a stateless calculator in float
// arithmetic. Time, period and lengths are in the caller's units; the
// orbital mover uses tenths of a second and thirtieths of an engine unit.
#ifndef QV_EYE_CANDY_KEPLER_ORBIT_H
#define QV_EYE_CANDY_KEPLER_ORBIT_H

#include <utility>

namespace ec
{

class KeplerOrbit
{
public:
	float getMeanAnomaly(const float t, const float period) const;
	// Kepler's equation by its third-order series in the eccentricity.
	float computeEccentricAnomaly(const float t, const float eccentricity, const float period) const;
	float computeTrueAnomaly(const float t, const float eccentricity, const float period) const;
	float computeDistance(const float true_anomaly, const float semimajor_axis, const float eccentricity) const;
	// (x, y) in the orbit's plane, the focus at the origin, the near point
	// on +x; eccentricity 0 is a circle at constant speed.
	std::pair<float, float> getCoordsAtTime(const float t, const float semimajor_axis, const float eccentricity,
		const float period) const;
};

} // namespace ec

#endif
