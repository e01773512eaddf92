/*
 * Keeps a small flame supplied with short-lived sprites: CandleEffect::idle refills the particle
 * list toward a cap set by the level, and CandleParticle::idle fades each sprite out. Sprite size
 * follows scale, while the spawn sphere, start height and speed follow its square root, so a
 * candle of scale 4 has sprites four times as large but starts them only twice as high.
 */
#include "eye_candy/effect_candle.h"

#include <algorithm>
#include <cmath>

namespace ec
{

CandleParticle::CandleParticle(Effect *_effect, ParticleMover *_mover, const Vec3 _pos, const Vec3 _velocity,
	const float hue_adjust, const float saturation_adjust, const float scale, const unsigned short _LOD)
	: Particle(_effect, _mover, _pos, _velocity, 1.0f), LOD(_LOD)
{
	adjusted_hsv_to_rgb(0.03f + math_cache.randcolor(0.08f), hue_adjust, 0.78f, saturation_adjust, 0.9f, color);
	// The LOD cancels out of alpha: 1/9 to 1/6 at every LOD.
	const float k = (math_cache.randfloat() + 2.0f) * 6.0f / (LOD + 2);
	alpha = std::min(2.0f / k / (LOD + 2), 1.0f);
	size = scale * k;
	flare_max = 1.0f;
	flare_exp = 0.0f;
	flare_frequency = 2.0f;
	state = (rand15() % 3 == 0) ? 1 : 0;
}

bool CandleParticle::idle(const uint64_t delta_t)
{
	if (effect->recall)
		return false;
	// A subtraction: the same fade a second at every alpha.
	alpha -= 1.0f - std::pow(0.5f, static_cast<float>(delta_t) * LOD / 42000000.0f);
	// At level 10 alpha loses about 0.165 a second, so a sprite lives roughly 0.55 to 0.9 seconds.
	// Higher levels fade faster.
	return alpha >= 0.02f;
}

unsigned CandleParticle::get_texture()
{
	return base->get_texture(TEXTURE_1);
}

CandleEffect::CandleEffect(EyeCandy *_base, bool *_dead, Vec3 *_pos, const float _hue_adjust,
	const float _saturation_adjust, const float _scale, const unsigned short _LOD)
	: mover(nullptr), spawner(nullptr), hue_adjust(_hue_adjust), saturation_adjust(_saturation_adjust),
	  scale(_scale), sqrt_scale(std::sqrt(_scale))
{
	attach(_base, _dead, _pos, _LOD);
	mover = new SmokeMover(this, sqrt_scale);
	spawner = new FilledSphereSpawner(sqrt_scale * 0.015f);
}

CandleEffect::~CandleEffect()
{
	delete mover;
	delete spawner;
}

bool CandleEffect::idle(const uint64_t usec)
{
	// After recall nothing is added, and the effect waits for its sprites to go.
	if (recall)
		return !particles.empty();
	// At level 10 the cap is 200 and half is 100. At level 0 both are 0, and the loop ends before
	// it divides by LOD * LOD.
	const size_t cap = static_cast<size_t>(LOD) * 20;
	const size_t half = static_cast<size_t>(LOD) * 10;
	for (;;) {
		const size_t n = particles.size();
		if (n >= cap)
			break;
		// Below half the cap the flame fills up without the random test.
		const float shortfall = static_cast<float>(cap - n);
		// The value passed shrinks as the flame nears its cap. The count is read anew each round,
		// so sprites just added count at once.
		if (math_cache.pow_randfloat(shortfall * usec / 80.0f / (LOD * LOD)) >= 0.5f && n >= half)
			break;
		const Vec3 coords = spawner->get_new_coords() + *pos + Vec3(0.0f, sqrt_scale * 0.1f, 0.0f);
		Vec3 velocity;
		velocity.randomize(sqrt_scale * 0.02f);
		// The random part is stretched five times vertically, and the added lift makes the flame
		// rise on average.
		velocity.y = velocity.y * 5.0f + sqrt_scale * 0.04f;
		Particle *p = new CandleParticle(this, mover, coords, velocity, hue_adjust, saturation_adjust, scale, LOD);
		if (!base->push_back_particle(p))
			break;
	}
	return true;
}

} // namespace ec
