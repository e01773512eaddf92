/*
 * Lays a fixed bed of glow sprites in the constructor, then tops up the moving fire at every step
 * in CampfireEffect::idle. That method draws a kind (0 flame, 1 wisp, 2 smoke), which becomes the
 * particle's state and decides its colour, start point, fading and texture. Moving particles share
 * the SmokeMover, the bed a plain ParticleMover. After recall nothing is added, the particles end
 * at their next step, and the effect ends once its list is empty.
 */
#include "eye_candy/effect_campfire.h"

#include <algorithm>
#include <cmath>

namespace ec
{

namespace
{
const int GLOW_BED_SPRITES = 20;
} // namespace

CampfireParticle::CampfireParticle(Effect *_effect, ParticleMover *_mover, const Vec3 _pos, const Vec3 _velocity,
	const float hue_adjust, const float saturation_adjust, const float scale, const float sqrt_scale,
	const int _state, const unsigned short _LOD)
	: Particle(_effect, _mover, _pos, _velocity, 1.0f), max_size(0.0f), LOD(_LOD)
{
	// Set first, as colour, size, alpha and speed below all depend on it.
	state = static_cast<short>(_state);
	float hue, saturation, value;
	if (state == 2) {
		hue = 0.9f + math_cache.randcolor(0.2f);
		saturation = math_cache.randcolor(0.2f);
		value = math_cache.randcolor(0.2f);
	} else {
		hue = 0.03f + math_cache.randcolor(0.1f);
		saturation = 0.8f;
		value = 1.0f;
	}
	adjusted_hsv_to_rgb(hue, hue_adjust, saturation, saturation_adjust, value, color);

	size = sqrt_scale * 9.5f * (math_cache.randfloat(4.0f) + 1.0f) / (LOD + 5);
	max_size = scale * 270.0f / (LOD + 10);
	// A float division: at LOD 10 a flame starts between 0.5 and 1.
	alpha = 1.0f - (LOD + 20) / 60.0f + math_cache.randalpha(0.5f);
	if (state == 2) {
		size *= 1.9f;
		// Smoke is doubled in alpha but capped by level: at most 0.3 at level 10.
		alpha = std::min(alpha * 2.0f, 1.0f - 0.07f * LOD);
	}
	// Trades excess alpha for area: 1.2 becomes 0.84 while the size grows by 1.43. It matters at
	// low levels, where a flame can start above 1.
	while (alpha > 1.0f) {
		alpha *= 0.7f;
		size /= 0.7f;
	}
	flare_max = 1.5f;
	flare_exp = 0.3f;
	flare_frequency = 5.0f;
	// Larger sprites move more slowly. This uses the size before the cut below; swapping the two
	// would make wisps and smoke 1.43 times faster.
	velocity /= size;
	if (state != 0)
		size *= 0.7f;
}

bool CampfireParticle::idle(const uint64_t delta_t)
{
	if (effect->recall)
		return false;
	// Also ends a particle whose alpha is not a number.
	if (!(alpha >= 0.12f - 0.01f * LOD))
		return false;
	// One second at level 10. The level must stay below 15, where this reaches zero.
	const uint64_t half_life = 3000000 - 200000 * static_cast<uint64_t>(LOD);
	const float p = std::pow(0.5f, static_cast<float>(delta_t) / static_cast<float>(half_life));
	// At level 10 a 20 ms step gives p2 = 0.973, and alpha is multiplied by about 0.968 for a
	// flame, 0.973 for a wisp and 0.988 for smoke, so smoke lasts longest.
	const float p2 = p * p;
	if (state == 0)
		alpha *= 0.4f + 0.6f * p2 * p2;
	else if (state == 1)
		alpha *= p2;
	else
		alpha *= 0.55f + 0.45f * p2;
	// Only sideways motion is damped, which draws flames and wisps into a column; smoke keeps its
	// drift.
	if (state != 2) {
		velocity.x *= p2;
		velocity.z *= p2;
	}
	// Growth is the fade turned round, at 30 percent weight: with p2 = 0.973 the sprite grows by
	// about 0.8 percent, up to max_size.
	size = std::min(max_size, size / p2 * 0.3f + size * 0.7f);
	return true;
}

unsigned CampfireParticle::get_texture()
{
	return base->get_texture(state ? TEXTURE_4 : TEXTURE_1);
}

// The velocity argument is ignored and the base class gets a zero vector.
CampfireBigParticle::CampfireBigParticle(Effect *_effect, ParticleMover *_mover, const Vec3 _pos, const Vec3,
	const float hue_adjust, const float saturation_adjust, const float sqrt_scale, const unsigned short _LOD)
	: Particle(_effect, _mover, _pos, Vec3(), 1.0f)
{
	adjusted_hsv_to_rgb(0.03f + math_cache.randcolor(0.1f), hue_adjust, 0.8f, saturation_adjust, 1.0f, color);
	// Runs from 6 to 9. At level 10 alpha is then 0.19 down to 0.13, the larger sprites being
	// fainter.
	const float k = (math_cache.randfloat() + 2.0f) * 7.5f / 2.5f;
	// LOD / 10 is a fractional division here.
	alpha = std::min(7.0f / k / (_LOD / 10.0f + 5.0f), 1.0f);
	size = sqrt_scale * k;
	flare_max = 1.0f;
	flare_exp = 0.0f;
	flare_frequency = 2.0f;
}

bool CampfireBigParticle::idle(const uint64_t)
{
	// No ageing at all: the bed is laid once and has to last as long as the fire.
	return !effect->recall;
}

unsigned CampfireBigParticle::get_texture()
{
	return base->get_texture(TEXTURE_1);
}

CampfireEffect::CampfireEffect(EyeCandy *_base, bool *_dead, Vec3 *_pos, std::vector<Obstruction *> *_obstructions,
	const float _hue_adjust, const float _saturation_adjust, const float _scale, const unsigned short _LOD)
	: mover(nullptr), stationary_mover(nullptr), spawner(nullptr), hue_adjust(_hue_adjust),
	  saturation_adjust(_saturation_adjust), scale(_scale * 0.7f), sqrt_scale(std::sqrt(_scale * 0.7f))
{
	attach(_base, _dead, _pos, _LOD);
	// A caller may pass null; the member then points to the shared null_obstructions.
	obstructions = _obstructions ? _obstructions : &null_obstructions;
	mover = new SmokeMover(this, 1.0f);
	stationary_mover = new ParticleMover(this);
	spawner = new FilledSphereSpawner(sqrt_scale * 0.15f);

	for (int i = 0; i < GLOW_BED_SPRITES; i++) {
		const Vec3 coords = spawner->get_new_coords() * 1.3f + *pos + Vec3(0.0f, 0.15f, 0.0f);
		Particle *p = new CampfireBigParticle(this, stationary_mover, coords, Vec3(), hue_adjust, saturation_adjust,
			sqrt_scale, LOD);
		if (!base->push_back_particle(p))
			break;
	}
}

CampfireEffect::~CampfireEffect()
{
	delete mover;
	delete stationary_mover;
	delete spawner;
}

bool CampfireEffect::idle(const uint64_t usec)
{
	// Staying alive until the list is empty keeps the movers in place while particles still refer
	// to them.
	if (recall)
		return !particles.empty();
	// The cap counts the glow bed too: at level 10, 1000 particles of which 20 are the bed. The
	// random test is drawn anew for each particle, and the first failure ends the step's batch.
	while (particles.size() < static_cast<size_t>(LOD) * 100 &&
	       math_cache.pow_randfloat(static_cast<float>(usec) / 80000.0f * LOD) < 0.5f) {
		int kind = 0;
		if (rand15() & 1)
			kind = 1;
		else if (math_cache.randpercent() < 0.15f)
			kind = 2;
		const Vec3 p = spawner->get_new_coords();
		Vec3 coords;
		if (kind == 1)
			coords = p * 0.3f + *pos + Vec3(0.0f, 0.12f, 0.0f);
		else if (kind == 2)
			coords = p + *pos + Vec3(0.0f, 0.2f + math_cache.randcoord(0.5f), 0.0f);
		else
			coords = p + *pos + Vec3(0.0f, 0.07f, 0.0f);
		Vec3 velocity;
		velocity.randomize(sqrt_scale * 0.3f);
		// Halves the random vertical part and adds a steady lift that grows with scale.
		velocity.y = velocity.y * 0.5f + scale * 0.2f;
		if (kind == 2)
			velocity *= 1.5f;
		Particle *particle = new CampfireParticle(this, mover, coords, velocity, hue_adjust, saturation_adjust,
			scale, sqrt_scale, kind, LOD);
		if (!base->push_back_particle(particle))
			break;
	}
	return true;
}

} // namespace ec
