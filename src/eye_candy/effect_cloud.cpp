/*
 * Keeps an area filled with drifting sprites. The effect's constructor makes the first batch
 * through make_sprite and later idle calls refill through it, while a sprite steers itself and
 * reports its own death by returning false from idle. Sprites share the effect's mover and take
 * hue, alpha and size from its fields. On recall the sprites die first, and the effect lasts until
 * its list is empty.
 */
#include "eye_candy/effect_cloud.h"

#include <algorithm>
#include <cmath>

namespace ec
{

namespace
{
const float HEIGHT_BAND = 20.0f;
const float MAX_SPEED = 0.15f;
} // namespace

CloudParticle::CloudParticle(Effect *_effect, ParticleMover *_mover, const Vec3 _pos, const Vec3 _velocity,
	const float hue_adjust, const float saturation_adjust, const float _min_height, const float _max_height,
	const float _size, const float _alpha)
	: AreaSprite(_effect, _mover, _pos, _velocity, _size, _min_height, _max_height)
{
	adjusted_hsv_to_rgb(0.67f, hue_adjust, 0.05f, saturation_adjust, 1.0f, color);
	alpha = _alpha;
	flare_max = 2.0f;
	flare_exp = 0.7f;
	flare_frequency = 30.0f;
}

bool CloudParticle::idle(const uint64_t delta_t)
{
	if (effect->recall)
		return false;
	// 576 is 24 squared, which saves a square root.
	if (base->particle_count() >= 2 && (pos - base->center).magnitude_squared() > 576.0f)
		return false;
	const float dt = static_cast<float>(delta_t);
	velocity += random_push(1.0f / 3.0f, std::sqrt(dt) * 0.00002f);
	// Done before the cap: a NaN speed compares false with MAX_SPEED and would slip past it.
	velocity = finite_or_zero(velocity);
	if (velocity.magnitude() > MAX_SPEED)
		velocity.normalize(MAX_SPEED);
	damp_vertical(velocity, 0.1f, dt);
	// The band's edges act size / 40 early, 2.75 units for size 110. The pushes follow the cap, so
	// the speed may exceed MAX_SPEED until the next step.
	if (pos.y - size / 40.0f < min_height)
		velocity.y += dt / 500000.0f;
	if (pos.y + size / 40.0f > max_height)
		velocity.y -= dt / 2500000.0f;
	return true;
}

unsigned CloudParticle::get_texture()
{
	return base->get_texture(TEXTURE_4);
}

CloudEffect::CloudEffect(EyeCandy *_base, bool *_dead, Vec3 *_pos, const float _hue_adjust,
	const float _saturation_adjust, const float _density, BoundingRange *_bounding_range, const unsigned short _LOD)
	: mover(nullptr), spawner(nullptr), hue_adjust(_hue_adjust), saturation_adjust(_saturation_adjust),
	  center(*_pos), particle_alpha(0.1725f / (1.0f / _density + 0.15f)), particle_size(0.0f), target_count(0)
{
	attach(_base, _dead, _pos, _LOD);
	bounds = _bounding_range;
	// Reads the member LOD, hence after attach. LOD 3 gives size 55 and 217 sprites; count times
	// size squared stays about level.
	particle_size = 110.0f / std::sqrt(static_cast<float>(LOD + 1));
	target_count = std::max(21, static_cast<int>((LOD + 1) * 54.28672119140625));
	mover = new BoundingMover(this, center, bounds, 1.0f);
	spawner = new NoncheckingFilledBoundingSpawner(bounds);
	for (int i = 0; i < target_count; i++)
		if (make_sprite() != SPAWN_MADE)
			break;
}

CloudEffect::~CloudEffect()
{
	delete mover;
	delete spawner;
}

SpawnResult CloudEffect::make_sprite()
{
	const Vec3 p = spawner->get_new_coords();
	// Tested before center is added, or the marker value would no longer match.
	if (p.x == SPAWN_REFUSED_X)
		return SPAWN_NO_POINT;
	const Vec3 coords = p + center + Vec3(0.0f, math_cache.randfloat(5.0f), 0.0f);
	Vec3 velocity;
	velocity.randomize(0.15f);
	velocity.y /= 3.0f;
	const float size = particle_size * (1.0f + math_cache.randfloat());
	Particle *sprite = new CloudParticle(this, mover, coords, velocity, hue_adjust, saturation_adjust, center.y,
		center.y + HEIGHT_BAND, size, particle_alpha);
	return base->push_back_particle(sprite) ? SPAWN_MADE : SPAWN_REFUSED;
}

bool CloudEffect::idle(const uint64_t)
{
	if (recall)
		return !particles.empty();
	const int n = static_cast<int>(particles.size());
	if (n == target_count)
		return true;
	// One more than the shortfall: after a refill the effect holds
	// target_count + 1 and leaves them until the count changes again. A
	// population above the target is never trimmed.
	spawn_until_refused(target_count - n + 1, [this] { return make_sprite(); });
	return true;
}

} // namespace ec
