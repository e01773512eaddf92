// A one-shot burst where a blow lands: sparks off a magic protection, a
// shield or an immunity, a poison splash, or blood from a wounded creature.
// Every particle is made by the constructor at the point of impact, flying
// off against the blow's direction (only the direction of the angle
// counts); the effect then waits for the last one to fade. Neither the
// effect nor its particles read recall: a recalled burst fades as before.
#ifndef QV_EYE_CANDY_EFFECT_IMPACT_H
#define QV_EYE_CANDY_EFFECT_IMPACT_H

#include "eye_candy/effect_parts.h"

namespace ec
{

class ImpactEffect : public Effect
{
public:
	enum ImpactType { MAGIC_PROTECTION = 0, SHIELD = 1, MAGIC_IMMUNITY = 2, POISON = 3, BLOOD = 4 };

	ImpactEffect(EyeCandy *_base, bool *_dead, Vec3 *_pos, const Vec3 _angle, const ImpactType _type,
		const unsigned short _LOD, const float _strength);
	~ImpactEffect() override;
	ImpactEffect(const ImpactEffect &) = delete;
	ImpactEffect &operator=(const ImpactEffect &) = delete;

	EffectEnum get_type() override { return EC_IMPACT; }
	bool idle(const uint64_t usec) override;
	uint64_t get_expire_time() override { return born + 5000000; }

	ParticleMover *mover;
	Vec3 origin;
	Vec3 angle;
	ImpactType type;
	float strength;
	float speed;
	float size_base;

private:
	// One particle of the type's recipe, handed to the manager.
	bool push_particle();
};

class ImpactParticle : public TexturedParticle
{
public:
	ImpactParticle(Effect *_effect, ParticleMover *_mover, const Vec3 _pos, const Vec3 _velocity,
		const float size_factor, const float _alpha, const float red, const float green, const float blue,
		const TextureEnum _texture, const unsigned short _LOD, const ImpactEffect::ImpactType _type);

	bool idle(const uint64_t usec) override;
	float estimate_light_level() const override;
	// state 1: drawn blended (blood, poison drops).
	float get_burn() const override { return state == 1 ? 0.0f : 1.0f; }

	ImpactEffect::ImpactType type;
};

} // namespace ec

#endif
