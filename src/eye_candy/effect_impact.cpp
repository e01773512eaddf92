/*
 * Throws out a burst from one point on construction, then lets it fade. The constructor turns
 * strength into a speed and a base size, scales angle to a length for the type, creates the mover
 * and calls push_particle until the count is reached or the manager refuses one. The recipes
 * subtract angle from a random vector, so angle and mover must be ready before the first call.
 */
#include "eye_candy/effect_impact.h"

#include <cmath>

namespace ec
{

namespace
{
// The length of the blow's direction, in units of the burst's speed.
float angle_length(ImpactEffect::ImpactType type)
{
	switch (type) {
	case ImpactEffect::MAGIC_PROTECTION:
	case ImpactEffect::SHIELD: return 2.0f;
	case ImpactEffect::MAGIC_IMMUNITY: return 2.5f;
	case ImpactEffect::POISON: return 1.0f;
	case ImpactEffect::BLOOD: return 0.8f;
	}
	return 1.0f;
}

// How fast alpha falls, about this much a second.
float fade_rate(ImpactEffect::ImpactType type)
{
	switch (type) {
	case ImpactEffect::MAGIC_PROTECTION:
	case ImpactEffect::SHIELD: return 4.0f;
	case ImpactEffect::MAGIC_IMMUNITY: return 2.0f;
	case ImpactEffect::POISON: return 1.4f;
	case ImpactEffect::BLOOD: return 0.8f;
	}
	return 1.0f;
}
} // namespace

ImpactParticle::ImpactParticle(Effect *_effect, ParticleMover *_mover, const Vec3 _pos, const Vec3 _velocity,
	const float size_factor, const float _alpha, const float red, const float green, const float blue,
	const TextureEnum _texture, const unsigned short _LOD, const ImpactEffect::ImpactType _type)
	: TexturedParticle(_effect, _mover, _pos, _velocity,
		  (math_cache.randfloat() + 0.3f) * 15.0f / 3.16f / std::sqrt(static_cast<float>(_LOD)), _texture, _LOD),
	  type(_type)
{
	color[0] = red;
	color[1] = green;
	color[2] = blue;
	alpha = _alpha;
	state = 0;
	// Divides by the random size before size_factor is applied, so small particles fly faster and
	// the factor leaves the speed alone: velocity 1 with size 2 and factor 0.5 gives speed 0.5 and
	// final size 1.
	velocity /= size;
	size *= size_factor;
	flare_max = 1.0f;
	flare_exp = 0.1f;
	flare_frequency = 50.0f;
}

bool ImpactParticle::idle(const uint64_t usec)
{
	const float dt = static_cast<float>(usec) / 1000000.0f;
	// Takes off an amount that does not depend on the current alpha, so the fade reaches the
	// cut-off instead of flattening out: a factor of 0.9 turns 0.5 into 0.4, then 0.3.
	alpha -= 1.0f - math_cache.pow_randfloat(dt * fade_rate(type));
	return alpha >= 0.02f;
}

float ImpactParticle::estimate_light_level() const
{
	return type == ImpactEffect::POISON || type == ImpactEffect::BLOOD ? 0.0f : 0.002f;
}

ImpactEffect::ImpactEffect(EyeCandy *_base, bool *_dead, Vec3 *_pos, const Vec3 _angle, const ImpactType _type,
	const unsigned short _LOD, const float _strength)
	: mover(nullptr), origin(*_pos), angle(_angle), type(_type), strength(_strength),
	  speed(std::sqrt(_strength) * 0.44f), size_base(_strength * 1.3f)
{
	set_effect_base(*this, _base, _dead, _pos, _LOD);
	if (type > BLOOD)
		return;
	// The caller's length is replaced here. Strength 4 gives speed 0.88, so a shield's angle gets
	// length 1.76. Strength must not be negative, since speed is its square root.
	angle.normalize(angle_length(type) * speed);
	if (type == BLOOD)
		mover = new SimpleGravityMover(this);
	else
		mover = new ParticleMover(this);
	const unsigned count = (type == BLOOD ? 20u : 50u) * LOD;
	for (unsigned made = 0; made < count;) {
		made++;
		if (!push_particle())
			break;
	}
}

ImpactEffect::~ImpactEffect()
{
	delete mover;
}

bool ImpactEffect::push_particle()
{
	const float small = size_base * 0.3f;
	Particle *p = nullptr;
	switch (type) {
	case MAGIC_PROTECTION:
	case SHIELD: {
		static const float colours[2][3] = {{0.7f, 0.2f, 0.4f}, {0.9f, 0.9f, 0.9f}};
		const float *c = colours[type == SHIELD];
		p = new ImpactParticle(this, mover, origin, random_vector(0.3f) - angle, small, 1.0f, c[0], c[1], c[2],
			TEXTURE_3, LOD, type);
		break;
	}
	case MAGIC_IMMUNITY: {
		const float r = math_cache.randfloat(), g = math_cache.randfloat(), b = math_cache.randfloat();
		p = new ImpactParticle(this, mover, origin, random_vector(0.4f) - angle, size_base * 0.35f, 1.0f, r, g, b,
			TEXTURE_6, LOD, type);
		break;
	}
	case POISON:
		if (math_cache.randfloat() < 0.4f) {
			const float r = 0.2f + math_cache.randfloat(0.2f), g = 0.5f + math_cache.randfloat(0.3f);
			p = new ImpactParticle(this, mover, origin, random_vector(0.7f) - angle, size_base * 0.6f, 0.5f, r, g,
				0.2f, TEXTURE_1, LOD, type);
			p->state = 1;
		} else {
			const float r = math_cache.randfloat(0.1f), g = 0.2f + math_cache.randfloat(0.1f);
			p = new ImpactParticle(this, mover, origin, random_vector(0.7f) - angle, small, 1.0f, r, g, 0.2f,
				TEXTURE_7, LOD, type);
		}
		break;
	case BLOOD: {
		Vec3 velocity = random_vector(0.7f) - angle;
		// Gives the drops one common speed; the differences between them come from the division by
		// size in the particle's constructor.
		velocity.normalize(0.8f * speed);
		// The fourth power makes most drops tiny with a few large ones: a draw of 0.5 gives about
		// 0.03, a draw of 1 about 0.52.
		const float factor = std::pow(0.85f * math_cache.randfloat(), 4.0f);
		const float r = 0.3f + math_cache.randfloat(0.7f), g = 0.15f + math_cache.randfloat(0.1f),
			    b = 0.15f + math_cache.randfloat(0.1f);
		p = new ImpactParticle(this, mover, origin, velocity, size_base * factor, 0.5f, r, g, b, TEXTURE_7, LOD,
			type);
		p->state = 1;
		break;
	}
	}
	return p && base->push_back_particle(p);
}

bool ImpactEffect::idle(const uint64_t)
{
	return !particles.empty();
}

} // namespace ec
