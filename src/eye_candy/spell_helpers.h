// Small pieces shared by the spell effects (target magic, self magic,
// summon, teleporter, glow): random draws in the form their tables use,
// the nested columns of light, the sparkles' place and size in such a
// column, and the level-of-detail rule with its threshold.
#ifndef QV_EYE_CANDY_SPELL_HELPERS_H
#define QV_EYE_CANDY_SPELL_HELPERS_H

#include <cmath>
#include <vector>

#include "eye_candy/eye_candy.h"

namespace ec
{

// a + (b - a) x a fresh draw.
inline float between(float a, float b)
{
	return a + (b - a) * math_cache.randfloat();
}

// Red, green and blue each drawn between its low and high bound.
struct ColorRange {
	float low[3], high[3];
	void draw(float rgb[3]) const
	{
		for (int i = 0; i < 3; i++)
			rgb[i] = between(low[i], high[i]);
	}
};

// A vector of random direction and the given length.
inline Vec3 random_vec3(float length)
{
	Vec3 v;
	v.randomize(length);
	return v;
}

// A new particle's colour, alpha and sparkle.
inline void set_look(Particle &p, float red, float green, float blue, float alpha, float flare_max, float flare_exp,
	float flare_frequency)
{
	p.color[0] = red;
	p.color[1] = green;
	p.color[2] = blue;
	p.alpha = alpha;
	p.flare_max = flare_max;
	p.flare_exp = flare_exp;
	p.flare_frequency = flare_frequency;
}

// Particles of a fading impact swell while below `grow_below`: energy and
// alpha are scaled by f, the size divided by it.
inline void swell_and_fade(Particle &p, float f, float grow_below)
{
	p.energy *= f;
	if (p.size < grow_below)
		p.size /= f;
	p.alpha *= f;
}

// A centre that follows a moving point in x and z only, then climbs two
// thirds of a unit a second; the horizontal step it took.
inline Vec3 follow_and_climb(Vec3 &centre, const Vec3 &point, uint64_t usec)
{
	const Vec3 old = centre;
	centre.x = point.x;
	centre.z = point.z;
	const Vec3 step = centre - old;
	centre.y += usec / 1500000.0f;
	return step;
}

// The height of a sparkle over the foot of a column: the product of two
// draws, so most sparkles stay low.
inline float column_sparkle_height(float sqrt_LOD)
{
	return math_cache.randfloat() * math_cache.randfloat() * 8.0f * sqrt_LOD;
}

// The sparkles' size factor: 15 div (LOD + 5), a whole number (1 from
// LOD 3 on, 2 below).
inline float column_sparkle_size(unsigned short LOD)
{
	return static_cast<float>(15 / (LOD + 5));
}

// A column of `rings` nested open tubes standing on `foot`: ring i (f =
// (i + 1) / rings) is 10 / f high, f x radius wide, with int((f + 0.2) x 25)
// sides and alpha ((1 - f) x 0.05 + 0.1) / alpha_divisor; the thinnest is
// the tallest.
std::vector<CaplessCylinders::CaplessCylinderItem> light_column(const Vec3 &foot, const Vec3 &color, int rings,
	float alpha_divisor, float radius);

// The base rule of request_LOD with its own threshold: no change within
// `threshold` of the current level, otherwise the nearest whole level, at
// most desired_LOD. True when LOD was set.
bool adopt_LOD(Effect &effect, float new_LOD, float threshold);

} // namespace ec

#endif
