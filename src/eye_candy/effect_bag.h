// The sparkle where a bag of items is dropped on the ground or picked up:
// a shell of warm sparks bursts from a small sphere, is held together by a
// gravity centre that follows the bag horizontally and sinks (dropped) or
// rises (picked up) half a unit a second, and fades. It expires two
// seconds after creation; the manager's recall then kills every spark at
// its next step and the effect ends at the step after.
#ifndef QV_EYE_CANDY_EFFECT_BAG_H
#define QV_EYE_CANDY_EFFECT_BAG_H

#include "eye_candy/effect_parts.h"

namespace ec
{

class BagParticle : public Particle
{
public:
	BagParticle(Effect *_effect, ParticleMover *_mover, const Vec3 _pos, const Vec3 _velocity, const float _size);

	bool idle(const uint64_t usec) override;
	unsigned get_texture() override { return base->get_texture(TEXTURE_1); }
	float estimate_light_level() const override { return 0.0f; }
	float get_light_level() override { return 0.0f; }
	float get_burn() const override { return 0.0f; }
};

class BagEffect : public Effect
{
public:
	BagEffect(EyeCandy *_base, bool *_dead, Vec3 *_pos, const bool _picked_up, const unsigned short _LOD);
	~BagEffect() override;
	BagEffect(const BagEffect &) = delete;
	BagEffect &operator=(const BagEffect &) = delete;

	EffectEnum get_type() override { return EC_BAG; }
	bool idle(const uint64_t usec) override;
	uint64_t get_expire_time() override { return born + 2000000; }

	GravityMover *mover;
	HollowSphereSpawner *spawner;
	Vec3 gravity_center;
	bool picked_up;
};

} // namespace ec

#endif
