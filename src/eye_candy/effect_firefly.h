// Fireflies over an area: small yellow-green points that flit about at a
// nearly constant speed, mostly level, inside a horizontal range and each
// within a thin band of height of its own; they flare and twinkle, go out
// now and then and are replaced. The population follows the density alone
// (no level of detail). Never culled; it never expires and ends with
// recall.
#ifndef QV_EYE_CANDY_EFFECT_FIREFLY_H
#define QV_EYE_CANDY_EFFECT_FIREFLY_H

#include <vector>

#include "eye_candy/eye_candy.h"

namespace ec
{

class FireflyParticle : public AreaSprite
{
public:
	FireflyParticle(Effect *_effect, ParticleMover *_mover, const Vec3 _pos, const Vec3 _velocity,
		const float hue_adjust, const float saturation_adjust, const float _size, const float _min_height,
		const float _max_height);

	bool idle(const uint64_t delta_t) override;
	unsigned get_texture() override;
};

class FireflyEffect : public Effect
{
public:
	FireflyEffect(EyeCandy *_base, bool *_dead, Vec3 *_pos, std::vector<Obstruction *> *_obstructions,
		const float _hue_adjust, const float _saturation_adjust, const float _density, const float _scale,
		BoundingRange *_bounding_range);
	~FireflyEffect() override;
	FireflyEffect(const FireflyEffect &) = delete;
	FireflyEffect &operator=(const FireflyEffect &) = delete;

	EffectEnum get_type() override { return EC_FIREFLY; }
	bool idle(const uint64_t usec) override;

	BoundingMover *mover;
	NoncheckingFilledBoundingSpawner *spawner;
	float hue_adjust;
	float saturation_adjust;
	Vec3 center;
	int target_count;
	float particle_size;

private:
	// One firefly; the spreads of its height (s1) and of its band (s2).
	SpawnResult make_firefly(float s1, float s2);
};

} // namespace ec

#endif
