/*
 * Fills in the fields that effects share, and runs the trail particle of swords and staffs, which
 * picks its size and colour once and then only fades.
 */
#include "eye_candy/effect_parts.h"

#include <cmath>

namespace ec
{

void set_effect_base(Effect &e, EyeCandy *base, bool *dead, Vec3 *pos, unsigned short desired_LOD,
	std::vector<Obstruction *> *obstructions)
{
	e.base = base;
	e.dead = dead;
	e.pos = pos;
	e.obstructions = obstructions ? obstructions : &null_obstructions;
	e.desired_LOD = desired_LOD;
	e.LOD = base->global_LOD;
}

WeaponTrailParticle::WeaponTrailParticle(Effect *_effect, ParticleMover *_mover, const Vec3 _pos,
	const Vec3 _velocity, const float _size, const float _alpha, const float red, const float green,
	const float blue, const TextureEnum _texture, const unsigned short _LOD)
	: TexturedParticle(_effect, _mover, _pos, _velocity, 1.0f, _texture, _LOD)
{
	// Between 0.2 and 1.2 times _size, capped at 1, so the division below never slows a particle:
	// a size of 0.1 makes it ten times faster.
	size = std::min((math_cache.randfloat() + 0.2f) * _size, 1.0f);
	color[0] = jittered_channel(red);
	color[1] = jittered_channel(green);
	color[2] = jittered_channel(blue);
	alpha = _alpha;
	velocity /= size;
}

bool WeaponTrailParticle::idle(const uint64_t usec)
{
	if (effect->recall || alpha < 0.01f)
		return false;
	// The square root stretches the half-life from 0.3 to 0.6 s.
	alpha *= std::sqrt(std::pow(0.5f, static_cast<float>(usec) / 300000.0f));
	return true;
}

} // namespace ec
