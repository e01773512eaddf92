// A water jet: bright bluish drops leave a small sphere upwards, fan out,
// fall back under gravity and splash sideways at the basin height, where
// they fade quickly. It never expires; its owner ends it with recall.
#ifndef QV_EYE_CANDY_EFFECT_FOUNTAIN_H
#define QV_EYE_CANDY_EFFECT_FOUNTAIN_H

#include "eye_candy/eye_candy.h"

namespace ec
{

// state 0 while the drop flies, 1 once it has splashed (final).
class FountainParticle : public Particle
{
public:
	FountainParticle(Effect *_effect, ParticleMover *_mover, const Vec3 _pos, const Vec3 _velocity,
		const float hue_adjust, const float saturation_adjust, const float _base_height, const bool _glowing,
		const float _sqrt_scale, const float _max_size, const float size_factor);

	bool idle(const uint64_t delta_t) override;
	unsigned get_texture() override;
	float estimate_light_level() const override { return 0.0f; }
	float get_light_level() override { return 0.0f; }
	float get_burn() const override { return glowing ? 1.0f : 0.0f; }

	float base_height;
	bool glowing;
	float sqrt_scale;
	float max_size;
};

class FountainEffect : public Effect
{
public:
	FountainEffect(EyeCandy *_base, bool *_dead, Vec3 *_pos, const float _hue_adjust,
		const float _saturation_adjust, const bool _glowing, const float _base_height, const float _scale,
		const unsigned short _LOD);
	~FountainEffect() override;
	FountainEffect(const FountainEffect &) = delete;
	FountainEffect &operator=(const FountainEffect &) = delete;

	EffectEnum get_type() override { return EC_FOUNTAIN; }
	bool idle(const uint64_t usec) override;
	// The sizes follow the requested level itself, the emission interval
	// the new whole LOD.
	void request_LOD(const float _LOD) override;

	SimpleGravityMover *mover;
	FilledSphereSpawner *spawner;
	float hue_adjust;
	float saturation_adjust;
	float spawn_credit;
	float base_height;
	bool glowing;
	float scale;
	float sqrt_scale;
	float max_size;
	float size_factor;
	unsigned int spawn_interval;
};

} // namespace ec

#endif
