/*
 * Drops sparkles at the staff's head in numbers that follow its speed. Each idle measures how far
 * the watched position moved since the last one, turns that into a spawn chance and stores the
 * position for the next step. The level request, also made by the constructor, sets the particle
 * size that idle reads.
 */
#include "eye_candy/effect_staff.h"

#include <cmath>

namespace ec
{

namespace
{
float size_factor(StaffEffect::StaffType type)
{
	return type == 1 ? 1.25f : 1.2f;
}
} // namespace

StaffParticle::StaffParticle(Effect *_effect, ParticleMover *_mover, const Vec3 _pos, const Vec3 _velocity,
	const float _size, const float _alpha, const float red, const float green, const float blue,
	const TextureEnum _texture, const unsigned short _LOD)
	: WeaponTrailParticle(_effect, _mover, _pos, _velocity, _size, _alpha, red, green, blue, _texture, _LOD)
{
	flare_max = 2.5f;
	flare_exp = 0.5f;
	flare_frequency = 0.05f;
}

StaffEffect::StaffEffect(EyeCandy *_base, bool *_dead, Vec3 *_pos, const StaffType _type,
	const unsigned short _LOD)
	: mover(nullptr), old_pos(*_pos), particle_size(0.0f), color{1.0f, 0.0f, 0.6f}, texture(TEXTURE_1),
	  type(_type)
{
	set_effect_base(*this, _base, _dead, _pos, _LOD);
	mover = new ParticleMover(this);
	if (type == 1) {
		color[0] = 0.0f;
		color[1] = 0.0f;
		color[2] = 1.0f;
		texture = TEXTURE_5;
	}
	// Far from every level, so that the request below always applies.
	LOD = 100;
	// Needs type to be set already, since the size depends on it; without this call particle_size
	// would stay 0.
	request_LOD(base->global_LOD);
}

StaffEffect::~StaffEffect()
{
	delete mover;
}

void StaffEffect::request_LOD(const float _LOD)
{
	Effect::request_LOD(_LOD);
	particle_size = trail_particle_size(size_factor(type), LOD);
}

bool StaffEffect::idle(const uint64_t usec)
{
	if (recall)
		return !particles.empty();
	const double speed = static_cast<double>((old_pos - *pos).magnitude()) * 1000000.0 / static_cast<double>(usec);
	float s = static_cast<float>(speed * speed * 0.666667);
	// The clamp binds below about 0.61 and above about 2.12 units a second, so a resting staff
	// still sheds a few.
	s = std::min(3.0f, std::max(0.25f, s));
	const float c = s * static_cast<float>(usec) * 0.000015f;
	while (math_cache.pow_randfloat(c) < 0.5f) {
		const Vec3 velocity(0.0f, -math_cache.randfloat(0.25f), 0.0f);
		Particle *p = new StaffParticle(this, mover, *pos, velocity,
			math_cache.randfloat(0.25f) + particle_size - 0.125f, 0.5f + math_cache.randfloat(0.5f), color[0],
			color[1], color[2], texture, LOD);
		if (!base->push_back_particle(p))
			break;
		// Passes on a draw below 0.05: now and then a large white glint joins the sparkle.
		if (2.0f * math_cache.randfloat() < 0.1f)
			base->push_back_particle(
				new StaffParticle(this, mover, *pos, velocity, 1.5f, 1.0f, 2.0f, 2.0f, 2.0f, TEXTURE_0, LOD));
	}
	old_pos = *pos;
	return true;
}

} // namespace ec
