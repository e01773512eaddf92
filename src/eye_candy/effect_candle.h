// A candle's small steady flame: short-lived yellow-orange sprites rising
// from just above the wick, one in three drawn without burn. It never
// expires; its owner ends it with recall.
#ifndef QV_EYE_CANDY_EFFECT_CANDLE_H
#define QV_EYE_CANDY_EFFECT_CANDLE_H

#include "eye_candy/eye_candy.h"

namespace ec
{

class CandleParticle : public Particle
{
public:
	CandleParticle(Effect *_effect, ParticleMover *_mover, const Vec3 _pos, const Vec3 _velocity,
		const float hue_adjust, const float saturation_adjust, const float scale, const unsigned short _LOD);

	bool idle(const uint64_t delta_t) override;
	unsigned get_texture() override;
	float estimate_light_level() const override { return 0.0f; }
	float get_light_level() override { return 0.0f; }
	float get_burn() const override { return state ? 0.0f : 1.0f; }

	unsigned short LOD;
};

class CandleEffect : public Effect
{
public:
	CandleEffect(EyeCandy *_base, bool *_dead, Vec3 *_pos, const float _hue_adjust, const float _saturation_adjust,
		const float _scale, const unsigned short _LOD);
	~CandleEffect() override;
	CandleEffect(const CandleEffect &) = delete;
	CandleEffect &operator=(const CandleEffect &) = delete;

	EffectEnum get_type() override { return EC_CANDLE; }
	bool idle(const uint64_t usec) override;

	SmokeMover *mover;
	FilledSphereSpawner *spawner;
	float hue_adjust;
	float saturation_adjust;
	float scale;
	float sqrt_scale;
};

} // namespace ec

#endif
