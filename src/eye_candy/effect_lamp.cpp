/*
 * Keeps a flame burning by replacing particles as they fade. The constructor creates the movers
 * and the spawner, seeds some glow sprites and may add the halo; from then on idle tops up small
 * flames and glow sprites towards caps set by LOD. The particles age on their own, and
 * big_particles is raised by the effect but lowered in the sprite's destructor. After a recall
 * nothing is added, and idle returns true until the last particle is gone.
 */
#include "eye_candy/effect_lamp.h"

#include <algorithm>
#include <cmath>

namespace ec
{

LampParticle::LampParticle(Effect *_effect, ParticleMover *_mover, const Vec3 _pos, const Vec3 _velocity,
	const float hue_adjust, const float saturation_adjust, const float scale, const unsigned short _LOD)
	: Particle(_effect, _mover, _pos, _velocity,
		  (math_cache.randfloat() * math_cache.randfloat() * 2.3f + 0.15f) * 4.0f / (_LOD + 2)),
	  LOD(_LOD)
{
	const float s = size;
	adjusted_hsv_to_rgb(0.04f + math_cache.randcolor(0.09f), hue_adjust, 0.4f, saturation_adjust, 1.0f, color);
	alpha = std::min(7.0f / s, 1.0f);
	// Uses the size before scale is applied, as alpha does, so a larger lamp has larger flames but
	// not slower or fainter ones.
	velocity /= s;
	flare_max = 1.0f;
	flare_exp = 0.0f;
	flare_frequency = 2.0f;
	size = scale * s;
}

bool LampParticle::idle(const uint64_t delta_t)
{
	if (effect->recall)
		return false;
	if (!(alpha >= 0.02f))
		return false;
	alpha *= std::pow(0.5f, static_cast<float>(delta_t) / 400000.0f);
	return true;
}

unsigned LampParticle::get_texture()
{
	return base->get_texture(TEXTURE_1);
}

LampBigParticle::LampBigParticle(Effect *_effect, ParticleMover *_mover, const Vec3 _pos, const Vec3,
	const float, const float saturation_adjust, const float scale, const unsigned short _LOD)
	: Particle(_effect, _mover, _pos, Vec3(), 1.0f), LOD(_LOD), counted(false)
{
	adjusted_hsv_to_rgb(0.02f + math_cache.randcolor(0.07f), 0.0f, 0.7f, saturation_adjust, 1.0f, color);
	const float k = (math_cache.randfloat() + 2.0f) * 9.0f / (LOD + 2);
	// LOD cancels out here, because k was divided by the same LOD + 2: a draw of 0.5 gives 7 /
	// 22.5, about 0.31, at any detail level. Only the size shrinks as LOD grows.
	alpha = std::min(7.0f / k / (LOD + 2), 1.0f);
	size = k * scale;
	flare_max = 1.0f;
	flare_exp = 0.0f;
	flare_frequency = 2.0f;
	state = (rand15() % 3 == 0) ? 1 : 0;
}

// The cast needs the owner to be a LampEffect that still exists, so the sprites have to be
// destroyed before their lamp.
LampBigParticle::~LampBigParticle()
{
	if (counted)
		static_cast<LampEffect *>(effect)->big_particles--;
}

bool LampBigParticle::idle(const uint64_t delta_t)
{
	if (effect->recall)
		return false;
	// The loss grows with LOD, so a denser crowd is replaced faster. At LOD 10 a sprite of alpha
	// 0.31 lasts about 1.3 s.
	alpha -= 1.0f - std::pow(0.5f, static_cast<float>(delta_t) * LOD / 3.2e7f);
	return alpha >= 0.03f;
}

unsigned LampBigParticle::get_texture()
{
	return base->get_texture(TEXTURE_1);
}

LampFlareParticle::LampFlareParticle(Effect *_effect, ParticleMover *_mover, const Vec3 _pos, const Vec3,
	const float _size)
	: Particle(_effect, _mover, _pos, Vec3(), _size * 9.5f)
{
	color[0] = 1.0f;
	color[1] = 0.5f;
	color[2] = 0.1f;
	alpha = 1.0f;
	flare_max = 1.2f;
	flare_exp = 0.5f;
	flare_frequency = 0.01f;
}

bool LampFlareParticle::idle(const uint64_t)
{
	return !effect->recall;
}

unsigned LampFlareParticle::get_texture()
{
	return base->get_texture(TEXTURE_6);
}

// Members are initialised in declaration order, so effective_scale must stay declared above
// sqrt_scale, which is computed from it.
LampEffect::LampEffect(EyeCandy *_base, bool *_dead, Vec3 *_pos, const float _hue_adjust,
	const float _saturation_adjust, const float _scale, const bool _halo, const unsigned short _LOD)
	: mover(nullptr), big_mover(nullptr), flare_mover(nullptr), spawner(nullptr), hue_adjust(_hue_adjust),
	  saturation_adjust(_saturation_adjust), big_particles(0), scale(_scale),
	  effective_scale(_halo ? _scale : _scale * 1.25f), sqrt_scale(std::sqrt(effective_scale)), halo(_halo)
{
	attach(_base, _dead, _pos, _LOD);
	mover = new SmokeMover(this, 1.0f);
	big_mover = new SmokeMover(this, 1.2f);
	flare_mover = new ParticleMover(this);
	spawner = new FilledSphereSpawner(sqrt_scale * 0.065f);

	for (int i = 0; i < LOD * 0.5f; i++) {
		Vec3 p = spawner->get_new_coords();
		p.x *= 0.5f;
		p.z *= 0.5f;
		p.y += sqrt_scale * 0.1f;
		if (!push_big_particle(*pos + p))
			break;
	}
	if (halo) {
		const Vec3 coords = *pos + Vec3(0.0f, sqrt_scale * 0.15f, 0.0f);
		base->push_back_particle(new LampFlareParticle(this, flare_mover, coords, Vec3(), sqrt_scale * 0.65f));
	}
}

LampEffect::~LampEffect()
{
	delete mover;
	delete big_mover;
	delete flare_mover;
	delete spawner;
}

bool LampEffect::push_big_particle(const Vec3 &coords)
{
	LampBigParticle *p =
		new LampBigParticle(this, big_mover, coords, Vec3(), hue_adjust, saturation_adjust, effective_scale, LOD);
	if (!base->push_back_particle(p))
		return false;
	p->counted = true;
	big_particles++;
	return true;
}

bool LampEffect::idle(const uint64_t usec)
{
	if (recall)
		return !particles.empty();
	// The cap is compared with all particles, glow sprites and halo included. At LOD 10 it is 150,
	// so 70 sprites and a halo leave room for 79 small flames.
	const size_t flame_cap = static_cast<size_t>(LOD) * 15;
	const float lod_squared = static_cast<float>(LOD * LOD);
	while (particles.size() < flame_cap) {
		const float shortfall = static_cast<float>(flame_cap - particles.size());
		// The shortfall is taken anew for each flame, so the argument shrinks as the gap closes.
		// At LOD 10, 100 missing flames and a 20 ms step give 1.
		if (math_cache.pow_randfloat(shortfall * usec / 20000.0f / lod_squared) >= 0.5f)
			break;
		const Vec3 coords = spawner->get_new_coords() + *pos + Vec3(0.0f, sqrt_scale * 0.11f, 0.0f);
		Vec3 velocity;
		velocity.randomize(sqrt_scale * 0.01f);
		Particle *p = new LampParticle(this, mover, coords, velocity, hue_adjust, saturation_adjust,
			effective_scale, LOD);
		if (!base->push_back_particle(p))
			break;
	}
	while (big_particles < LOD * 7) {
		// Below LOD x 4 a sprite comes without the random test.
		if (big_particles >= LOD * 4) {
			const float shortfall = static_cast<float>(LOD * 7 - big_particles);
			if (math_cache.pow_randfloat(shortfall * usec / 9000.0f / lod_squared) >= 0.5f)
				break;
		}
		Vec3 p = spawner->get_new_coords();
		p.y = p.y * 1.6f + sqrt_scale * 0.1f;
		if (!push_big_particle(*pos + p))
			break;
	}
	return true;
}

} // namespace ec
