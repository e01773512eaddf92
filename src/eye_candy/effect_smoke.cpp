/*
 * Emits puffs of smoke on a time budget and ages each puff until it is too faint to see. The
 * effect's idle turns elapsed microseconds into credit and spends it on new particles, which take
 * their size, growth cap and opacity from the factors last set by the constructor or request_LOD.
 * Each particle then fades, swells and drifts on its own, and drops out once the effect is
 * recalled.
 */
#include "eye_candy/effect_smoke.h"

#include <algorithm>
#include <cmath>

namespace ec
{

SmokeParticle::SmokeParticle(Effect *_effect, ParticleMover *_mover, const Vec3 _pos, const Vec3 _velocity,
	const float hue_adjust, const float saturation_adjust, const float _sqrt_scale, const float _max_size,
	const float size_factor, const float alpha_factor)
	: Particle(_effect, _mover, _pos, _velocity, (math_cache.randfloat() + 0.5f) * size_factor),
	  sqrt_scale(_sqrt_scale), max_size(_max_size)
{
	const float l = MathCache::square(math_cache.randcolor(0.6f));
	const float hue = math_cache.randcolor(1.0f);
	const float value = l + MathCache::square(math_cache.randcolor(0.15f)) + 0.15f;
	adjusted_hsv_to_rgb(hue, hue_adjust, l, saturation_adjust, value, color);
	state = 0;
	alpha = std::min(alpha_factor * (0.05f + math_cache.randalpha(0.1f)), 1.0f);
	flare_max = 1.0f;
	flare_exp = 1.0f;
	flare_frequency = 1.0f;
}

bool SmokeParticle::idle(const uint64_t delta_t)
{
	if (effect->recall)
		return false;
	const float dt = static_cast<float>(delta_t);
	// The loss is subtracted, not multiplied: at sqrt_scale 1 a second costs about 0.0115, so an
	// alpha of 0.1 lasts some eight seconds.
	alpha -= 1.0f - std::pow(0.5f, dt / (sqrt_scale * 60000000.0f));
	if (!(alpha >= 0.006f))
		return false;
	const float p = std::pow(0.5f, dt / (sqrt_scale * 1500000.0f));
	// In short steps this doubles the size in about six seconds at sqrt_scale 1, up to max_size.
	size = std::min(max_size, size / p * 0.25f + size * 0.75f);
	// A drift without upward bias: the vertical part is flattened first.
	Vec3 jitter;
	jitter.randomize(1.0f);
	jitter.y /= 3.0f;
	const float length = std::max(jitter.magnitude(), 0.01f);
	// The square root of the time keeps the random walk equally wide whatever the frame rate; the
	// 0.01 floor on the length avoids dividing by zero.
	jitter *= std::sqrt(dt) * 0.00002f / length;
	velocity = finite_or_zero(Vec3(velocity.x + jitter.x, velocity.y + jitter.y, velocity.z + jitter.z));
	return true;
}

unsigned SmokeParticle::get_texture()
{
	return base->get_texture(TEXTURE_4);
}

SmokeEffect::SmokeEffect(EyeCandy *_base, bool *_dead, Vec3 *_pos, const float _hue_adjust,
	const float _saturation_adjust, const float _scale, const unsigned short _LOD)
	: mover(nullptr), spawner(nullptr), hue_adjust(_hue_adjust), saturation_adjust(_saturation_adjust),
	  spawn_credit(0.0f), scale(_scale), sqrt_scale(std::sqrt(_scale)), max_size(0.0f), size_factor(0.0f),
	  alpha_factor(0.0f), spawn_interval(0)
{
	attach(_base, _dead, _pos, _LOD);
	// From the LOD argument; later requests use 6.5 instead of 5.5.
	const float L = _LOD;
	max_size = scale * 270.0f / (L + 10.0f);
	size_factor = sqrt_scale * 75.0f / (L + 5.0f);
	alpha_factor = 5.5f / (std::sqrt(L) + 1.0f);
	spawn_interval = _LOD ? 500000u / _LOD : 500000u;
	mover = new GradientMover(this);
	spawner = new FilledDiscSpawner(sqrt_scale * 0.2f);
}

SmokeEffect::~SmokeEffect()
{
	delete mover;
	delete spawner;
}

void SmokeEffect::request_LOD(const float _LOD)
{
	if (!take_LOD(_LOD))
		return;
	max_size = scale * 270.0f / (_LOD + 10.0f);
	size_factor = sqrt_scale * 75.0f / (_LOD + 5.0f);
	alpha_factor = 6.5f / (std::sqrt(_LOD) + 1.0f);
	spawn_interval = LOD ? 500000u / LOD : 500000u;
}

bool SmokeEffect::idle(const uint64_t usec)
{
	if (recall)
		return !particles.empty();
	spawn_credit += static_cast<float>(usec);
	const float cost = static_cast<float>(std::max(10 - static_cast<int>(LOD), 3)) * spawn_interval;
	// Credit may go negative and delays the next puff: at level 10 a puff costs 150000, so a 40000
	// frame from zero emits one and leaves -110000.
	while (spawn_credit > 0.0f) {
		const Vec3 coords = spawner->get_new_coords() + *pos;
		Vec3 velocity;
		velocity.randomize(0.015f);
		velocity += Vec3(0.0f, 0.3f, 0.0f);
		Particle *p = new SmokeParticle(this, mover, coords, velocity, hue_adjust, saturation_adjust, sqrt_scale,
			max_size, size_factor, alpha_factor);
		if (!base->push_back_particle(p)) {
			spawn_credit = 0.0f;
			break;
		}
		spawn_credit -= cost;
	}
	return true;
}

} // namespace ec
