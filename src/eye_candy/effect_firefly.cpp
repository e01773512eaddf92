#include "eye_candy/effect_firefly.h"

#include <cmath>

namespace ec
{

namespace
{
const float MAX_SPEED = 0.35f;
const float MIN_SPEED = 0.05f;
// A firefly goes out with this chance at each of its steps.
const float GOING_OUT = 0.0005f;
// 0.25 x the area of a circle of radius 24.
const float FIREFLIES_PER_DENSITY = 1809.5574f * 0.25f;
} // namespace

FireflyParticle::FireflyParticle(Effect *_effect, ParticleMover *_mover, const Vec3 _pos, const Vec3 _velocity,
	const float hue_adjust, const float saturation_adjust, const float _size, const float _min_height,
	const float _max_height)
	: AreaSprite(_effect, _mover, _pos, _velocity, _size, _min_height, _max_height)
{
	adjusted_hsv_to_rgb(0.17f, hue_adjust, 0.3f, saturation_adjust, 1.0f, color);
	alpha = 1.0f;
	flare_max = 8.0f;
	flare_exp = 0.2f;
	flare_frequency = 0.13f;
}

bool FireflyParticle::idle(const uint64_t delta_t)
{
	if (effect->recall || math_cache.randfloat() < GOING_OUT)
		return false;
	const float dt = static_cast<float>(delta_t);
	velocity += random_push(0.3f, std::sqrt(dt) * 0.0005f);
	velocity = finite_or_zero(velocity);
	const float speed = velocity.magnitude();
	if (speed > MAX_SPEED)
		velocity.normalize(MAX_SPEED);
	if (speed < MIN_SPEED) {
		// Too slow: kicked level until it moves, then set going.
		while (velocity.magnitude() < MIN_SPEED)
			velocity += Vec3(math_cache.randfloat(0.3f) - 0.15f, 0.0f, math_cache.randfloat(0.3f) - 0.15f);
		velocity.normalize(MAX_SPEED);
	}
	damp_vertical(velocity, 0.1f, dt);
	// Back onto the band's edge, and kicked into the band.
	if (pos.y < min_height) {
		velocity.y += 0.125f * math_cache.randcoord_non_zero();
		pos.y = min_height;
	}
	if (pos.y > max_height) {
		velocity.y -= 0.125f * math_cache.randcoord_non_zero();
		pos.y = max_height;
	}
	return true;
}

unsigned FireflyParticle::get_texture()
{
	return base->get_texture(TEXTURE_6);
}

FireflyEffect::FireflyEffect(EyeCandy *_base, bool *_dead, Vec3 *_pos, std::vector<Obstruction *> *_obstructions,
	const float _hue_adjust, const float _saturation_adjust, const float _density, const float _scale,
	BoundingRange *_bounding_range)
	: mover(nullptr), spawner(nullptr), hue_adjust(_hue_adjust), saturation_adjust(_saturation_adjust),
	  center(*_pos), target_count(0), particle_size(_scale * 0.35f)
{
	attach(_base, _dead, _pos);
	obstructions = _obstructions ? _obstructions : &null_obstructions;
	bounds = _bounding_range;
	mover = new BoundingMover(this, center, bounds, 1.0f);
	spawner = new NoncheckingFilledBoundingSpawner(bounds);
	const float wanted = _density * FIREFLIES_PER_DENSITY * (1.0f + math_cache.randfloat());
	// A density from a map code is at most 255.99; anything else that is
	// not a modest number makes none.
	target_count = wanted > 0.0f && wanted < 1e8f ? static_cast<int>(wanted) : 0;
	spawn_until_refused(target_count, [this] { return make_firefly(0.125f, 0.25f); });
}

FireflyEffect::~FireflyEffect()
{
	delete mover;
	delete spawner;
}

SpawnResult FireflyEffect::make_firefly(float s1, float s2)
{
	const Vec3 p = spawner->get_new_coords();
	if (p.x == SPAWN_REFUSED_X)
		return SPAWN_NO_POINT;
	const Vec3 coords = p + center + Vec3(0.0f, math_cache.randfloat(2.0f * s1) - s1, 0.0f);
	Vec3 velocity;
	velocity.randomize(0.4f);
	velocity.y *= 0.25f;
	const float low = center.y - math_cache.randfloat(s2);
	const float high = center.y + math_cache.randfloat(s2);
	Particle *firefly =
		new FireflyParticle(this, mover, coords, velocity, hue_adjust, saturation_adjust, particle_size, low, high);
	return base->push_back_particle(firefly) ? SPAWN_MADE : SPAWN_REFUSED;
}

bool FireflyEffect::idle(const uint64_t)
{
	if (recall)
		return !particles.empty();
	// One more than the shortfall, and one even when none is missing: the
	// population settles at target_count + 1.
	const long n = static_cast<long>(particles.size());
	spawn_until_refused(target_count - n + 1, [this] { return make_firefly(0.25f, 0.75f); });
	return true;
}

} // namespace ec
