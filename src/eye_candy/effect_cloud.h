// Low drifting cloud or fog over an area: several hundred large faint
// bluish-white sprites wander inside a horizontal range and a 20-unit band
// of height, only near the manager's centre; sprites that stray beyond 24
// units die and the effect refills at fresh places of its area. Never
// culled; it never expires and ends with recall.
#ifndef QV_EYE_CANDY_EFFECT_CLOUD_H
#define QV_EYE_CANDY_EFFECT_CLOUD_H

#include "eye_candy/eye_candy.h"

namespace ec
{

class CloudParticle : public AreaSprite
{
public:
	CloudParticle(Effect *_effect, ParticleMover *_mover, const Vec3 _pos, const Vec3 _velocity,
		const float hue_adjust, const float saturation_adjust, const float _min_height, const float _max_height,
		const float _size, const float _alpha);

	bool idle(const uint64_t delta_t) override;
	unsigned get_texture() override;
	float get_burn() const override { return 0.0f; }
};

class CloudEffect : public Effect
{
public:
	CloudEffect(EyeCandy *_base, bool *_dead, Vec3 *_pos, const float _hue_adjust, const float _saturation_adjust,
		const float _density, BoundingRange *_bounding_range, const unsigned short _LOD);
	~CloudEffect() override;
	CloudEffect(const CloudEffect &) = delete;
	CloudEffect &operator=(const CloudEffect &) = delete;

	EffectEnum get_type() override { return EC_CLOUD; }
	bool idle(const uint64_t usec) override;

	BoundingMover *mover;
	NoncheckingFilledBoundingSpawner *spawner;
	float hue_adjust;
	float saturation_adjust;
	Vec3 center;
	float particle_alpha;
	float particle_size;
	int target_count;

private:
	SpawnResult make_sprite();
};

} // namespace ec

#endif
