/*
 * Keeps a stream of short-lived particles running around a moving position, with one recipe per
 * type. Each step idle copies the position to effect_center and draws random numbers against the
 * type's pace, calling spawn for every draw that passes. spawn places and colours the particles,
 * which then fade and move by the rules for their type in their own idle. Particles point to the
 * effect's mover, so idle reports the end only after a recall and once none are left.
 */
#include "eye_candy/effect_ongoing.h"

#include <cmath>

namespace ec
{

namespace
{
// The spawn pace per type: k, the rate per level, second and density, and
// the threshold each draw must stay under.
struct ongoing_pace {
	float k;
	float threshold;
};
// Indexed by the type's number, so the rows must keep the order of OngoingType.
const ongoing_pace ONGOING_PACES[5] = {{6.0f, 0.5f}, {12.0f, 0.75f}, {6.0f, 0.5f}, {4.0f, 0.5f}, {2.0f, 0.6f}};

const float TURN = 6.2831855f;

// A random amount between 0 and 1, small for small x (x / (x + 1) on
// average).
float fade_draw(float x)
{
	return 1.0f - math_cache.pow_randfloat(x);
}
} // namespace

OngoingParticle::OngoingParticle(Effect *_effect, ParticleMover *_mover, const Vec3 _pos, const Vec3 _velocity,
	const float hue_adjust, const float saturation_adjust, const float _size, const float _alpha, const float hue,
	const float saturation, const float value, const TextureEnum _texture, const unsigned short _LOD,
	const OngoingEffect::OngoingType _type, const float _phase)
	: TexturedParticle(_effect, _mover, _pos, _velocity, _size, _texture, _LOD), type(_type), phase(_phase),
	  particle_center(_pos)
{
	// The hue and saturation adjustments have no effect on this type.
	if (type == OngoingEffect::HARVESTING) {
		// Taken as red, green and blue as they stand.
		color[0] = hue;
		color[1] = saturation;
		color[2] = value;
	} else {
		adjusted_hsv_to_rgb(hue, hue_adjust, saturation, saturation_adjust, value, color);
	}
	alpha = _alpha;
	velocity /= size;
	flare_max = 1.0f;
	flare_exp = 0.1f;
	flare_frequency = 50.0f;
	// spawn sets state to 1 afterwards for the larger poison motes, which get_burn reads.
	state = 0;
}

bool OngoingParticle::idle(const uint64_t usec)
{
	const float t = static_cast<float>(usec) / 1000000.0f;
	switch (type) {
	case OngoingEffect::MAGIC_PROTECTION:
	case OngoingEffect::SHIELD: {
		// The same draw lowers the alpha and the vertical speed, so a particle sinks faster as it
		// fades. With short steps the loss is about 0.25 alpha a second, or 0.5 for the shield:
		// lives of roughly 4 and 2 seconds from an alpha of 1.
		const float d = (type == OngoingEffect::SHIELD ? 0.5f : 0.25f) * fade_draw(t);
		alpha -= d;
		velocity.y -= d;
		return alpha >= 0.01f;
	}
	case OngoingEffect::MAGIC_IMMUNITY: {
		const float d = 0.25f * fade_draw(0.75f * t);
		alpha -= d;
		velocity.y -= 0.25f * d;
		return alpha >= 0.01f;
	}
	case OngoingEffect::POISON:
		alpha -= fade_draw(0.5f * t);
		return alpha >= 0.02f;
	case OngoingEffect::HARVESTING: {
		// The place is computed from the age alone, not added up step by step, so the length of
		// the steps does not change the path.
		const float a = seconds_since(born);
		const float theta = static_cast<float>(M_PI) * a + phase;
		// The radius starts at 0, peaks near 0.23 at 0.25 s and shrinks again. The floor of 0.0625
		// applies only from 0.75 s on, so that the spiral can still open from its centre; it takes
		// over at about 0.9 s.
		const float radius = std::max(2.5f * a / std::exp(4.0f * a), a >= 0.75f ? 0.0625f : 0.0f);
		pos = Vec3(particle_center.x + radius * std::cos(theta), particle_center.y - 0.0625f + 0.25f * a * a,
			particle_center.z + radius * std::sin(theta));
		const float d = fade_draw(0.5f * t);
		alpha -= 0.5f * d;
		if (alpha < 0.01f)
			return false;
		// Tied to the alpha loss: going from alpha 1 to 0.01 takes at most 0.124 off the size.
		size -= 0.0625f * d;
		return true;
	}
	}
	return true;
}

OngoingEffect::OngoingEffect(EyeCandy *_base, bool *_dead, Vec3 *_pos, const float _hue_adjust,
	const float _saturation_adjust, const OngoingType _type, const unsigned short _LOD, const float _density,
	const unsigned int)
	: spawner(nullptr), mover(nullptr), hue_adjust(_hue_adjust), saturation_adjust(_saturation_adjust),
	  effect_center(*_pos), type(_type), density(_density)
{
	set_effect_base(*this, _base, _dead, _pos, _LOD);
	switch (type) {
	case MAGIC_PROTECTION: spawner = new HollowDiscSpawner(0.25f); break;
	case SHIELD: spawner = new HollowDiscSpawner(0.5f); break;
	case MAGIC_IMMUNITY: spawner = new FilledSphereSpawner(0.25f); break;
	case POISON: spawner = new HollowDiscSpawner(0.25f); break;
	case HARVESTING: spawner = new FilledSphereSpawner(0.05f); break;
	// An unknown type has neither spawner nor mover. idle checks for that, and the effect stays
	// empty until its recall.
	default: return;
	}
	// The spiral gets the address of effect_center, the member that idle keeps moving to the
	// current position.
	if (type == POISON)
		mover = new SpiralMover(this, &effect_center, -0.9f, 0.8f);
	else
		mover = new ParticleMover(this);
}

OngoingEffect::~OngoingEffect()
{
	delete spawner;
	delete mover;
}

bool OngoingEffect::spawn(float age)
{
	const Vec3 p = effect_center + spawner->get_new_coords();
	Particle *made = nullptr;
	switch (type) {
	case MAGIC_PROTECTION: {
		Vec3 out = p - effect_center;
		out.normalize();
		// The ring breathes in and out by 0.125 about every 2.5 s, while its height swings on a
		// slower cycle of about 4.2 s. Both follow the effect's age, so particles born together
		// share the offset.
		Vec3 at = p + out * (0.125f * std::sin(2.5f * age));
		at.y += 0.125f * std::sin(1.5f * age);
		made = new OngoingParticle(this, mover, at, Vec3(), hue_adjust, saturation_adjust, 0.75f, 1.0f, 0.93f,
			0.72f, 0.7f, TEXTURE_3, LOD, type);
		break;
	}
	case SHIELD:
		made = new OngoingParticle(this, mover, p + Vec3(0.0f, 0.33f * std::sin(2.5f * age) - 0.125f, 0.0f),
			Vec3(), hue_adjust, saturation_adjust, 0.5f, 1.0f, 0.55f, 0.05f, 0.9f, TEXTURE_3, LOD, type);
		break;
	case MAGIC_IMMUNITY:
		made = new OngoingParticle(this, mover, p, Vec3(), hue_adjust, saturation_adjust, 1.5f, 1.0f, 0.93f, 0.72f,
			0.7f, TEXTURE_3, LOD, type);
		break;
	case POISON: {
		// A world height, not an offset from the centre (as intended):
		// the motes keep to the ground's level.
		const Vec3 at(p.x, 0.3f + math_cache.randfloat(0.8f), p.z);
		const Vec3 velocity = random_vector(0.13f) + Vec3(0.0f, 0.08f, 0.0f);
		// Two in five are large, half-transparent motes; the others are small, dark and start at
		// full alpha.
		if (math_cache.randfloat() < 0.4f) {
			made = new OngoingParticle(this, mover, at, velocity, hue_adjust, saturation_adjust, 1.45f, 0.5f,
				0.27f + math_cache.randfloat(0.06f), 0.6f + math_cache.randfloat(0.15f),
				0.5f + math_cache.randfloat(0.3f), TEXTURE_6, LOD, type);
			// Must follow the construction, which resets state to 0.
			made->state = 1;
		} else {
			made = new OngoingParticle(this, mover, at, velocity, hue_adjust, saturation_adjust, 0.85f, 1.0f,
				math_cache.randfloat(0.5f), 0.33f + math_cache.randfloat(0.67f),
				0.2f + math_cache.randfloat(0.1f), TEXTURE_7, LOD, type);
		}
		break;
	}
	case HARVESTING: {
		// One spawn makes two particles at the same point; their random phases send them round it
		// at different angles.
		for (int second = 0; second < 2; second++) {
			const bool first_kind = math_cache.randfloat() < 0.5f;
			float size;
			TextureEnum texture;
			if (second == 0) {
				size = first_kind ? 0.5f + math_cache.randfloat(0.75f) : 0.75f + math_cache.randfloat(0.5f);
				texture = first_kind ? TEXTURE_1 : TEXTURE_3;
			} else {
				size = first_kind ? 0.25f + math_cache.randfloat() : 0.5f + math_cache.randfloat(0.5f);
				texture = first_kind ? TEXTURE_6 : TEXTURE_5;
			}
			Particle *q = new OngoingParticle(this, mover, p, Vec3(), hue_adjust, saturation_adjust, size, 1.0f,
				0.75f + math_cache.randfloat(0.25f), 0.5f + math_cache.randfloat(0.1f),
				math_cache.randfloat(0.1f), texture, LOD, type, math_cache.randfloat(TURN));
			// A refusal of either particle counts as failure, even if the first was accepted, and
			// stops the loop in idle.
			if (!base->push_back_particle(q))
				return false;
		}
		return true;
	}
	}
	return made && base->push_back_particle(made);
}

bool OngoingEffect::idle(const uint64_t usec)
{
	// From the recall on, the caller's position is no longer read.
	if (recall)
		return !particles.empty();
	effect_center = *pos;
	if (!spawner)
		return true;
	const float t = static_cast<float>(usec) / 1000000.0f;
	const ongoing_pace &pace = ONGOING_PACES[type];
	// For example, level 10, k 6, a step of 0.02 s and density 1 give x = 1.2. A larger x pushes
	// the draws towards 0, so more of them pass the threshold and the loop runs longer.
	const float x = LOD * pace.k * t * density;
	const float age = seconds_since(born);
	while (math_cache.pow_randfloat(x) < pace.threshold)
		if (!spawn(age))
			break;
	return true;
}

} // namespace ec
