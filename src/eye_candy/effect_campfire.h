// The ambient fire of a map place or of the client's own fires: rising,
// fading flames, orange wisps, now and then a dark puff, over a bed of
// twenty faint glow sprites that never move and are never culled. It never
// expires; its owner ends it with recall.
#ifndef QV_EYE_CANDY_EFFECT_CAMPFIRE_H
#define QV_EYE_CANDY_EFFECT_CAMPFIRE_H

#include <vector>

#include "eye_candy/eye_candy.h"

namespace ec
{

class CampfireParticle : public Particle
{
public:
	// state: 0 flame, 1 wisp, 2 smoke puff.
	CampfireParticle(Effect *_effect, ParticleMover *_mover, const Vec3 _pos, const Vec3 _velocity,
		const float hue_adjust, const float saturation_adjust, const float scale, const float sqrt_scale,
		const int _state, const unsigned short _LOD);

	bool idle(const uint64_t delta_t) override;
	unsigned get_texture() override;
	float estimate_light_level() const override { return 0.003f; }
	float get_burn() const override { return state ? 0.0f : 1.0f; }

	float max_size;
	unsigned short LOD;
};

// A sprite of the glow bed.
class CampfireBigParticle : public Particle
{
public:
	CampfireBigParticle(Effect *_effect, ParticleMover *_mover, const Vec3 _pos, const Vec3 _velocity,
		const float hue_adjust, const float saturation_adjust, const float sqrt_scale, const unsigned short _LOD);

	bool idle(const uint64_t delta_t) override;
	unsigned get_texture() override;
	float estimate_light_level() const override { return 0.003f; }
	bool deletable() override { return false; }
};

class CampfireEffect : public Effect
{
public:
	CampfireEffect(EyeCandy *_base, bool *_dead, Vec3 *_pos, std::vector<Obstruction *> *_obstructions,
		const float _hue_adjust, const float _saturation_adjust, const float _scale, const unsigned short _LOD);
	~CampfireEffect() override;
	CampfireEffect(const CampfireEffect &) = delete;
	CampfireEffect &operator=(const CampfireEffect &) = delete;

	EffectEnum get_type() override { return EC_CAMPFIRE; }
	bool idle(const uint64_t usec) override;

	SmokeMover *mover;
	ParticleMover *stationary_mover;
	FilledSphereSpawner *spawner;
	float hue_adjust;
	float saturation_adjust;
	float scale;
	float sqrt_scale;
};

} // namespace ec

#endif
