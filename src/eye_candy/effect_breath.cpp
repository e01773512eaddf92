/*
 * Builds a breath from a first puff in the constructor and a timed emission in BreathEffect::idle,
 * both going through push_particle, which picks colours, texture and scale by type. Each
 * BreathParticle then ages by its type's row in BREATH_AGEING and may leave smoke, dust or sparks
 * through one_time_event. Particles share the effect's mover and stop at their next step once
 * recall is set. The effect lasts until its particle list is empty.
 */
#include "eye_candy/effect_breath.h"

#include <cmath>

namespace ec
{

namespace
{
// Makes particle_scale equal to scale at level 10, as the square root of the level is divided by
// it.
const float SQRT_10 = 3.1622776601683795f;

// The enum has a fixed int type and can hold any integer, while the type is used as an index into
// a table of six rows. This check keeps others from producing particles.
bool known_type(BreathEffect::BreathType type)
{
	return type >= BreathEffect::FIRE && type <= BreathEffect::WIND;
}

// How a breath particle ages, per type.
struct breath_ageing {
	uint64_t young_limit; // microseconds
	float young_rate;
	// Alpha below which the one-time event fires; it must stay above the 0.02 at which a particle
	// ends.
	float event_threshold;
	float fade_rate;
	float size_cap;
};
// Indexed by the BreathType value, so the rows must keep the order of the enum.
const breath_ageing BREATH_AGEING[6] = {
	{400000, 5.0f, 0.05f, 5.0f, 3.0f},  // fire
	{400000, 5.0f, 0.05f, 5.0f, 3.0f},  // ice
	{100000, 5.0f, 0.05f, 5.0f, 3.0f},  // poison
	{400000, 5.0f, 0.05f, 5.0f, 3.0f},  // magic
	{400000, 10.0f, 0.04f, 5.0f, 2.0f}, // lightning
	{400000, 70.0f, 0.04f, 20.0f, 3.0f} // wind
};

// The shrinking of a fading particle over a step: below 1 for any step
// shorter than 3 seconds.
float shrink_factor(uint64_t usec)
{
	// A step of 0 gives 0.625, 1.5 seconds 0.75 and 3 seconds exactly 1.
	return 0.5f + 0.125f / std::pow(0.5f, static_cast<float>(usec) / 1500000.0f);
}

float step_of(uint64_t usec)
{
	return static_cast<float>(usec) / 1000000.0f;
}
} // namespace

BreathParticle::BreathParticle(Effect *_effect, ParticleMover *_mover, const Vec3 _pos, const Vec3 _velocity,
	const float _scale, const float alpha_scale, const float red, const float green, const float blue,
	const TextureEnum _texture, const unsigned short _LOD, const BreathEffect::BreathType _type)
	: TexturedParticle(_effect, _mover, _pos, _velocity, (math_cache.randfloat() + 0.2f) * _scale * 15.0f / _LOD,
		  _texture, _LOD),
	  type(_type)
{
	state = 0;
	color[0] = red;
	color[1] = green;
	color[2] = blue;
	// Larger sprites are fainter: with an alpha_scale of 0.6, size 2 starts at 0.6 and size 4 at
	// 0.3.
	alpha = alpha_scale * 2.0f / size;
	flare_max = 8.0f;
	flare_exp = 0.5f;
	flare_frequency = 3.0f;
}

bool BreathParticle::idle(const uint64_t usec)
{
	if (effect->recall)
		return false;
	const float t = step_of(usec);
	const breath_ageing &ageing = BREATH_AGEING[type];
	// Drag grows with speed: over a one-second step, speed 8 is halved and speed 4 falls to about
	// 0.71 of itself.
	velocity *= std::pow(0.5f, velocity.magnitude() * t * 0.125f);
	if (state == 0) {
		if (get_time() - born > ageing.young_limit || math_cache.pow_randfloat(t * ageing.young_rate) < 0.5f)
			state = 1;
		// A young particle slows down but keeps its alpha and size; fading starts with the next
		// step.
		return true;
	}
	// Tested before the event, so a particle that drops from above the event threshold to below
	// 0.02 within one step ends without its event.
	if (alpha < 0.02f)
		return false;
	if (state == 1 && alpha < ageing.event_threshold) {
		// Set before the call, so the event can run only once for a particle.
		state = 2;
		one_time_event();
	}
	const float f = math_cache.pow_randfloat(t * ageing.fade_rate);
	alpha *= f;
	// After its event a lightning particle fades by f cubed in total.
	if (type == BreathEffect::LIGHTNING && state == 2)
		alpha *= f * f;
	size = std::min(ageing.size_cap, size * shrink_factor(usec));
	return true;
}

void BreathParticle::one_time_event()
{
	switch (type) {
	case BreathEffect::FIRE:
		base->push_back_particle(new BreathSmokeParticle(effect, mover, pos, velocity + random_vector(0.2f),
			size * 1.25f, 0.06f, texture, LOD, type));
		break;
	case BreathEffect::WIND:
		// Passes when the low three bits are all set, one value in eight; the lightning case tests
		// six bits, one in 64.
		if ((rand15() & 7) == 7)
			base->push_back_particle(new BreathSmokeParticle(effect, mover, pos, velocity + random_vector(1.0f),
				size * 5.0f, 1.0f, texture, LOD, type));
		break;
	case BreathEffect::LIGHTNING:
		if ((rand15() & 63) == 63) {
			const Vec3 line = random_direction(1.0f);
			for (int i = 0; i < 12; i++) {
				// The factors run from 3.6 down to 1.4, so sparks that start at one point spread
				// out into a streak.
				Particle *spark = new BreathParticle(effect, mover, pos, line * (3.6f - 0.2f * i), size * 0.5f,
					1.0f, color[0], color[1], color[2], TEXTURE_3, LOD, type);
				// Skips the young phase and, above all, the event: otherwise a spark could start
				// another bolt of twelve.
				spark->state = 2;
				base->push_back_particle(spark);
			}
		}
		break;
	default: break;
	}
}

BreathSmokeParticle::BreathSmokeParticle(Effect *_effect, ParticleMover *_mover, const Vec3 _pos,
	const Vec3 _velocity, const float _scale, const float _alpha, const TextureEnum _texture,
	const unsigned short _LOD, const BreathEffect::BreathType _type)
	: Particle(_effect, _mover, _pos, _velocity, 1.0f), texture(_texture), type(_type)
{
	// Dark grey for fire, mid grey for wind.
	const float base_grey = math_cache.randfloat(type == BreathEffect::WIND ? 0.4f : 0.1f);
	// Each channel draws its own offset, which tints the grey slightly. Fire smoke stays at or
	// below 0.2, wind dust at or below 0.5.
	for (float &c : color)
		c = base_grey + math_cache.randfloat(0.1f);
	size = (math_cache.randfloat() + 0.5f) * _scale * 10.0f / _LOD;
	alpha = _alpha;
	flare_max = 1.0f;
	flare_exp = 1.0f;
	flare_frequency = 1.0f;
	state = 0;
}

bool BreathSmokeParticle::idle(const uint64_t usec)
{
	if (effect->recall)
		return false;
	const float t = step_of(usec);
	velocity *= std::pow(0.5f, t * velocity.magnitude() * 0.5f);
	if (state == 0) {
		// Fire smoke starts at 0.06 and needs 0.17 seconds to reach 0.4. Wind dust starts at 1 and
		// is cut to 0.4 on its first step.
		alpha += 2.0f * t;
		if (alpha >= 0.4f) {
			alpha = 0.4f;
			state = 1;
		}
		return true;
	}
	// A subtraction, not a factor: at short steps about 0.17 a second, so smoke goes from 0.4 to
	// its end in about 2.3 seconds.
	alpha -= 0.25f * (1.0f - std::pow(0.5f, t));
	if (alpha < 0.005f)
		return false;
	size = std::min(3.0f, size * shrink_factor(usec));
	return true;
}

BreathEffect::BreathEffect(EyeCandy *_base, bool *_dead, Vec3 *_pos, Vec3 *_target,
	std::vector<Obstruction *> *_obstructions, const BreathType _type, const unsigned short _LOD, const float _scale)
	: spawner(nullptr), mover(nullptr), target(_target), scale(_scale), type(_type), emit_debt(0.0f),
	  emit_interval(0.0f), particle_scale(0.0f)
{
	set_effect_base(*this, _base, _dead, _pos, _LOD, _obstructions);
	// Has to follow the base setup, as it reads LOD, and precede the first puff, whose sprites use
	// particle_scale.
	set_LOD_rates();
	spawner = new FilledSphereSpawner(scale / 3.0f);
	mover = new SmokeMover(this, 10.0f);
	// A type without a recipe makes nothing, rather than waiting for
	// particles that never come.
	if (!known_type(type))
		return;
	// 640 particles at level 10. The loop counts what the list holds, so the break on a refusal is
	// what ends it when the manager takes no more.
	while (particles.size() < static_cast<size_t>(LOD) * 64) {
		const Vec3 at = *pos + spawner->get_new_coords();
		// The aim grows with the distance: a target 4 units away gives a velocity of 8 plus the
		// random part.
		const Vec3 velocity = random_vector(0.5f) + (*target - *pos) * 2.0f;
		if (!push_particle(at, velocity, false))
			break;
	}
}

BreathEffect::~BreathEffect()
{
	delete spawner;
	delete mover;
}

void BreathEffect::set_LOD_rates()
{
	// Whole numbers: 428 at level 7, not 428.57. Level 0 (a caller's
	// desired level of 0) counts as 1.
	emit_interval = static_cast<float>(3000 / std::max<int>(LOD, 1));
	particle_scale = std::sqrt(static_cast<float>(LOD)) * scale / SQRT_10;
}

void BreathEffect::request_LOD(const float _LOD)
{
	// The base call comes first, so that the rates are worked out from the new level.
	Effect::request_LOD(_LOD);
	set_LOD_rates();
}

// The first puff and the emission differ for two types: emitted poison is pale and keeps the
// default texture, and emitted wind is fainter.
bool BreathEffect::push_particle(const Vec3 &at, const Vec3 &velocity, bool emitted)
{
	const float half = 0.5f * particle_scale;
	float scale_of = half, alpha_scale = 0.6f, red, green, blue;
	TextureEnum texture = TEXTURE_1;
	switch (type) {
	case FIRE:
		red = 0.8f + math_cache.randfloat(0.2f);
		green = 0.4f + math_cache.randfloat(0.4f);
		blue = math_cache.randfloat(0.4f);
		break;
	case ICE:
		red = math_cache.randfloat(0.4f);
		green = 0.4f + math_cache.randfloat(0.4f);
		blue = 0.8f + math_cache.randfloat(0.2f);
		texture = TEXTURE_0;
		break;
	case POISON:
		alpha_scale = 0.1f;
		if (emitted) {
			red = 0.9f + math_cache.randfloat(0.1f);
			green = 0.8f + math_cache.randfloat(0.2f);
			blue = 0.6f + math_cache.randfloat(0.2f);
		} else {
			red = math_cache.randfloat(0.3f);
			green = 0.8f + math_cache.randfloat(0.2f);
			blue = math_cache.randfloat(0.3f);
			texture = TEXTURE_7;
		}
		break;
	case MAGIC:
		red = math_cache.randfloat();
		green = math_cache.randfloat();
		blue = math_cache.randfloat();
		texture = TEXTURE_5;
		break;
	case LIGHTNING:
		scale_of = 0.25f * particle_scale;
		red = 0.9f + math_cache.randfloat(0.1f);
		green = 0.85f + math_cache.randfloat(0.15f);
		blue = 0.8f + math_cache.randfloat(0.2f);
		break;
	case WIND:
		if (emitted)
			alpha_scale = 0.1f;
		red = 0.8f + math_cache.randfloat(0.2f);
		green = 0.8f + math_cache.randfloat(0.2f);
		blue = 0.8f + math_cache.randfloat(0.2f);
		break;
	// Leaves before the colours are read; they are unset for an unknown type.
	default: return false;
	}
	return base->push_back_particle(new BreathParticle(this, mover, at, velocity, scale_of, alpha_scale, red, green,
		blue, texture, LOD, type));
}

bool BreathEffect::idle(const uint64_t usec)
{
	if (particles.empty())
		return false;
	// Emission is over, but the effect stays alive until the check above finds its last particle
	// gone.
	if (recall || get_time() - born > 1100000)
		return true;
	emit_debt += static_cast<float>(usec);
	while (emit_debt > 0.0f) {
		// Each particle costs microseconds: at level 10, 4 * 300 = 1200, so a 20 ms step emits 17
		// and carries -400 into the next. The cost is positive only below level 14, and the loop
		// needs that to end by itself.
		emit_debt -= (14 - LOD) * emit_interval;
		const Vec3 p = spawner->get_new_coords();
		Vec3 at, velocity;
		if (type == WIND) {
			at = *pos + p * 2.0f;
			// Wind is aimed five times as fast as the other types and starts from a sphere twice
			// as wide.
			velocity = random_vector(scale) + (*target - *pos) * 10.0f;
		} else {
			at = *pos + p;
			velocity = random_vector(scale * 0.5f) + (*target - *pos) * 2.0f;
		}
		// The unpaid debt stays, so the next step tries again.
		if (!push_particle(at, velocity, true))
			break;
	}
	return true;
}

} // namespace ec
