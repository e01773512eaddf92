// A steady column of smoke (a chimney, a smouldering fire): faint greyish
// puffs leave a small disc at a rate set by the level of detail, rise
// slowly, wander, grow and fade over several seconds. It never expires;
// its owner ends it with recall.
#ifndef QV_EYE_CANDY_EFFECT_SMOKE_H
#define QV_EYE_CANDY_EFFECT_SMOKE_H

#include "eye_candy/eye_candy.h"

namespace ec
{

class SmokeParticle : public Particle
{
public:
	SmokeParticle(Effect *_effect, ParticleMover *_mover, const Vec3 _pos, const Vec3 _velocity,
		const float hue_adjust, const float saturation_adjust, const float _sqrt_scale, const float _max_size,
		const float size_factor, const float alpha_factor);

	bool idle(const uint64_t delta_t) override;
	unsigned get_texture() override;
	float estimate_light_level() const override { return 0.0f; }
	float get_light_level() override { return 0.0f; }
	float get_burn() const override { return 0.0f; }

	float sqrt_scale;
	float max_size;
};

class SmokeEffect : public Effect
{
public:
	SmokeEffect(EyeCandy *_base, bool *_dead, Vec3 *_pos, const float _hue_adjust, const float _saturation_adjust,
		const float _scale, const unsigned short _LOD);
	~SmokeEffect() override;
	SmokeEffect(const SmokeEffect &) = delete;
	SmokeEffect &operator=(const SmokeEffect &) = delete;

	EffectEnum get_type() override { return EC_SMOKE; }
	bool idle(const uint64_t usec) override;
	// The sizes and the opacity follow the requested level itself, the
	// emission interval the new whole LOD.
	void request_LOD(const float _LOD) override;

	GradientMover *mover;
	FilledDiscSpawner *spawner;
	float hue_adjust;
	float saturation_adjust;
	float spawn_credit;
	float scale;
	float sqrt_scale;
	float max_size;
	float size_factor;
	float alpha_factor;
	unsigned int spawn_interval;
};

} // namespace ec

#endif
