// A breath attack blown from a source point toward a target point (both
// owned by the caller, read at every emission): fire, ice, poison, magic,
// lightning or wind. A large first puff at construction, emission for 1.1
// seconds, and particles that fly, fade and shrink; fire leaves smoke,
// wind now and then a dust puff, lightning now and then a bolt of twelve
// sparks along one line. Its particles are pushed away from the caller's
// obstructions. It expires five seconds after creation; a type outside 0
// to 5 makes no particle and ends at its first step.
#ifndef QV_EYE_CANDY_EFFECT_BREATH_H
#define QV_EYE_CANDY_EFFECT_BREATH_H

#include <vector>

#include "eye_candy/effect_parts.h"

namespace ec
{

class BreathEffect : public Effect
{
public:
	enum BreathType : int { FIRE = 0, ICE = 1, POISON = 2, MAGIC = 3, LIGHTNING = 4, WIND = 5 };

	BreathEffect(EyeCandy *_base, bool *_dead, Vec3 *_pos, Vec3 *_target, std::vector<Obstruction *> *_obstructions,
		const BreathType _type, const unsigned short _LOD, const float _scale);
	~BreathEffect() override;
	BreathEffect(const BreathEffect &) = delete;
	BreathEffect &operator=(const BreathEffect &) = delete;

	EffectEnum get_type() override { return EC_BREATH; }
	bool idle(const uint64_t usec) override;
	// The level also sets the emission interval and the particle scale.
	void request_LOD(const float _LOD) override;
	uint64_t get_expire_time() override { return born + 5000000; }

	FilledSphereSpawner *spawner;
	SmokeMover *mover;
	Vec3 *target;
	float scale;
	BreathType type;
	float emit_debt;
	float emit_interval;
	float particle_scale;

private:
	void set_LOD_rates();
	// One particle of the type, of the first puff or of the emission;
	// false when the manager refused it.
	bool push_particle(const Vec3 &at, const Vec3 &velocity, bool emitted);
};

class BreathParticle : public TexturedParticle
{
public:
	// state: 0 young, 1 fading, 2 fading after its one-time event.
	BreathParticle(Effect *_effect, ParticleMover *_mover, const Vec3 _pos, const Vec3 _velocity,
		const float _scale, const float alpha_scale, const float red, const float green, const float blue,
		const TextureEnum _texture, const unsigned short _LOD, const BreathEffect::BreathType _type);

	bool idle(const uint64_t usec) override;
	float estimate_light_level() const override { return 0.002f; }

	BreathEffect::BreathType type;

private:
	void one_time_event();
};

class BreathSmokeParticle : public Particle
{
public:
	// state: 0 fading in, 1 fading out.
	BreathSmokeParticle(Effect *_effect, ParticleMover *_mover, const Vec3 _pos, const Vec3 _velocity,
		const float _scale, const float _alpha, const TextureEnum _texture, const unsigned short _LOD,
		const BreathEffect::BreathType _type);

	bool idle(const uint64_t usec) override;
	unsigned get_texture() override { return base->get_texture(texture); }
	float estimate_light_level() const override { return 0.0f; }
	float get_light_level() override { return 0.0f; }
	float get_burn() const override { return 0.0f; }

	TextureEnum texture;
	BreathEffect::BreathType type;
};

} // namespace ec

#endif
