// A lasting aura: a thin, steady stream of particles around a position
// (a character's, moved by its owner every frame, or a fixed spot of a
// map) for magic protection, a shield, magic immunity, poison, and the
// glow of the player's own character while harvesting. Every step spawns a
// random number of particles, on average proportional to the step, the
// level of detail and the density. It never expires: after its owner's
// recall it spawns nothing, its particles fade out as usual (they do not
// read recall), and it ends at the first step that finds none.
#ifndef QV_EYE_CANDY_EFFECT_ONGOING_H
#define QV_EYE_CANDY_EFFECT_ONGOING_H

#include "eye_candy/effect_parts.h"

namespace ec
{

class OngoingEffect : public Effect
{
public:
	enum OngoingType : int { MAGIC_PROTECTION = 0, SHIELD = 1, MAGIC_IMMUNITY = 2, POISON = 3, HARVESTING = 4 };

	// The last argument changes nothing (the binding passes 4, or 0 for
	// the harvesting glow).
	OngoingEffect(EyeCandy *_base, bool *_dead, Vec3 *_pos, const float _hue_adjust, const float _saturation_adjust,
		const OngoingType _type, const unsigned short _LOD, const float _density, const unsigned int);
	~OngoingEffect() override;
	OngoingEffect(const OngoingEffect &) = delete;
	OngoingEffect &operator=(const OngoingEffect &) = delete;

	EffectEnum get_type() override { return EC_ONGOING; }
	bool idle(const uint64_t usec) override;

	ParticleSpawner *spawner;
	ParticleMover *mover;
	float hue_adjust;
	float saturation_adjust;
	Vec3 effect_center;
	OngoingType type;
	float density;

private:
	// One spawn of the type's recipe; false when the manager refused.
	bool spawn(float age);
};

class OngoingParticle : public TexturedParticle
{
public:
	OngoingParticle(Effect *_effect, ParticleMover *_mover, const Vec3 _pos, const Vec3 _velocity,
		const float hue_adjust, const float saturation_adjust, const float _size, const float _alpha,
		const float hue, const float saturation, const float value, const TextureEnum _texture,
		const unsigned short _LOD, const OngoingEffect::OngoingType _type, const float _phase = 0.0f);

	bool idle(const uint64_t usec) override;
	float estimate_light_level() const override { return 0.002f; }
	// The larger poison motes (state 1) are blended.
	float get_burn() const override { return type == OngoingEffect::POISON && state == 1 ? 0.0f : 1.0f; }

	OngoingEffect::OngoingType type;
	float phase;
	Vec3 particle_center;
};

} // namespace ec

#endif
