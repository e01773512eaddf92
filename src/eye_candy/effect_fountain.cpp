/*
 * Emits drops on a time budget and carries each through flight and splash. The effect's idle turns
 * elapsed microseconds into new drops, which copy the current size limits, so a later request_LOD
 * changes new drops only. A drop's idle fades and grows it, switches it to the splash state at the
 * basin and finally ends it.
 */
#include "eye_candy/effect_fountain.h"

#include <algorithm>
#include <cmath>

namespace ec
{

FountainParticle::FountainParticle(Effect *_effect, ParticleMover *_mover, const Vec3 _pos, const Vec3 _velocity,
	const float hue_adjust, const float saturation_adjust, const float _base_height, const bool _glowing,
	const float _sqrt_scale, const float _max_size, const float size_factor)
	: Particle(_effect, _mover, _pos, _velocity, (math_cache.randfloat(5.0f) + 0.5f) * size_factor),
	  base_height(_base_height), glowing(_glowing), sqrt_scale(_sqrt_scale), max_size(_max_size)
{
	const float s = size;
	adjusted_hsv_to_rgb(0.6f, hue_adjust, 0.3f, saturation_adjust, 0.85f, color);
	// Doubled: a bright light blue whose components may exceed 1.
	for (float &c : color)
		c *= 2.0f;
	// A fountain of scale 0 gives 0 / 0 here; idle ends such a drop.
	alpha = sqrt_scale * 3.5f / s;
	// Divided before the cap: a raw 3.5 becomes about 0.39, not 1/9.
	if (glowing)
		alpha /= 9.0f;
	if (alpha > 1.0f)
		alpha = 1.0f;
	flare_max = 1.5f;
	flare_exp = 0.3f;
	flare_frequency = 5.0f;
	state = 0;
}

bool FountainParticle::idle(const uint64_t delta_t)
{
	if (effect->recall)
		return false;
	// NaN passes the cap above and would also pass the 0.02 test below, so the drop would never
	// fade out.
	if (std::isnan(alpha))
		return false;
	const float dt = static_cast<float>(delta_t);
	if (state == 1) {
		if (alpha < 0.02f)
			return false;
		const float p = std::pow(0.5f, dt / 200000.0f);
		alpha *= p;
		// Growth lags the fade: when alpha halves, size grows by a quarter, up to max_size.
		size = std::min(max_size, size / p * 0.25f + size * 0.75f);
		return true;
	}
	// In flight alpha halves every 2.5 s, against 0.2 s after the splash, and there is no fade-out
	// test.
	const float p = std::pow(0.5f, dt / 2500000.0f);
	alpha *= p;
	size = std::min(max_size, size / p * 0.25f + size * 0.75f);
	if (pos.y < base_height) {
		state = 1;
		velocity.randomize(sqrt_scale);
		velocity.y /= -10.0f;
		pos.y = base_height;
	}
	return true;
}

unsigned FountainParticle::get_texture()
{
	return base->get_texture(state == 1 ? TEXTURE_7 : TEXTURE_1);
}

FountainEffect::FountainEffect(EyeCandy *_base, bool *_dead, Vec3 *_pos, const float _hue_adjust,
	const float _saturation_adjust, const bool _glowing, const float _base_height, const float _scale,
	const unsigned short _LOD)
	: mover(nullptr), spawner(nullptr), hue_adjust(_hue_adjust), saturation_adjust(_saturation_adjust),
	  spawn_credit(0.0f), base_height(_base_height + 0.1f), glowing(_glowing), scale(_scale),
	  sqrt_scale(std::sqrt(_scale)), max_size(0.0f), size_factor(0.0f), spawn_interval(0)
{
	attach(_base, _dead, _pos, _LOD);
	// From the LOD argument; later requests use 6 instead of 4.5.
	const float L = _LOD;
	max_size = scale * 270.0f / (L + 10.0f);
	size_factor = sqrt_scale * 4.5f / (L + 5.0f);
	spawn_interval = _LOD ? 15000u / _LOD : 15000u;
	mover = new SimpleGravityMover(this);
	spawner = new FilledSphereSpawner(sqrt_scale * 0.05f);
}

FountainEffect::~FountainEffect()
{
	delete mover;
	delete spawner;
}

void FountainEffect::request_LOD(const float _LOD)
{
	if (!take_LOD(_LOD))
		return;
	max_size = scale * 270.0f / (_LOD + 10.0f);
	size_factor = sqrt_scale * 6.0f / (_LOD + 5.0f);
	spawn_interval = LOD ? 15000u / LOD : 15000u;
}

bool FountainEffect::idle(const uint64_t usec)
{
	if (recall)
		return !particles.empty();
	spawn_credit += static_cast<float>(usec);
	// At LOD 5 a drop costs 5 * 3000 = 15000. A 20000 step makes two drops and leaves -10000, a
	// debt the next steps repay, so the average rate holds.
	const float cost = static_cast<float>(std::max(10 - static_cast<int>(LOD), 3)) * spawn_interval;
	while (spawn_credit > 0.0f) {
		const Vec3 coords = spawner->get_new_coords() + *pos + Vec3(0.0f, sqrt_scale * 0.1f, 0.0f);
		Vec3 velocity;
		velocity.randomize(sqrt_scale * 0.2f);
		velocity.y = 0.0f;
		// The floor prevents a division by zero when the random direction is almost nil.
		const float length = std::max(velocity.magnitude(), 0.01f);
		velocity *= sqrt_scale * (0.15f + math_cache.randfloat(0.1f)) / length;
		velocity.y = scale * 1.2f;
		Particle *p = new FountainParticle(this, mover, coords, velocity, hue_adjust, saturation_adjust,
			base_height, glowing, sqrt_scale, max_size, size_factor);
		if (!base->push_back_particle(p)) {
			// Drops the backlog, so no burst follows once the manager accepts particles again.
			spawn_credit = 0.0f;
			break;
		}
		spawn_credit -= cost;
	}
	return true;
}

} // namespace ec
