// The events of harvesting: a gas cloud bursting from a pouch, rocks
// falling from a cavern wall, sparks spiralling up or hovering over the
// ground, a swarm of bees, a few bursts and flares, and (with a target) a
// grey ring spreading from between two points. The constructor makes
// every particle; the effect then follows its position horizontally while
// its centre drifts up (the bees fly a line of their own) and ends when
// its last particle has died. Five seconds after creation the manager
// recalls it, which kills every remaining particle at its next step.
#ifndef QV_EYE_CANDY_EFFECT_HARVESTING_H
#define QV_EYE_CANDY_EFFECT_HARVESTING_H

#include "eye_candy/effect_parts.h"

namespace ec
{

class HarvestingEffect : public Effect
{
public:
	// 5 (warm sparks round a glow), 6 (sparks and two flares) and 7 (the
	// ring, only with a target) go by number.
	enum HarvestingType : int { RADON_POUCH = 0, CAVERN_WALL = 1, MOTHER_NATURE = 2, QUEEN_OF_NATURE = 3, BEES = 4 };

	HarvestingEffect(EyeCandy *_base, bool *_dead, Vec3 *_pos, const HarvestingType _type, const unsigned short _LOD);
	// The target is read only here; only type 7 uses it.
	HarvestingEffect(EyeCandy *_base, bool *_dead, Vec3 *_pos, Vec3 *_target, const HarvestingType _type,
		const unsigned short _LOD);
	~HarvestingEffect() override;
	HarvestingEffect(const HarvestingEffect &) = delete;
	HarvestingEffect &operator=(const HarvestingEffect &) = delete;

	EffectEnum get_type() override { return EC_HARVESTING; }
	bool idle(const uint64_t usec) override;
	uint64_t get_expire_time() override { return born + 5000000; }

	ParticleSpawner *spawner;
	ParticleMover *mover;
	Vec3 effect_center;
	Vec3 direction;
	HarvestingType type;

private:
	// A new particle of this effect handed to the manager; null when
	// refused.
	Particle *push(const Vec3 &at, const Vec3 &velocity, float size, float alpha, float red, float green, float blue,
		TextureEnum texture, short state = 0);
	// A group: particles made by make while the effect has fewer than
	// limit, or count of them; a refusal by the manager ends it.
	void fill_to(size_t limit, Particle *(HarvestingEffect::*make)());
	void make_attempts(unsigned count, Particle *(HarvestingEffect::*make)());
	Particle *pouch_cloud();
	Particle *pouch_smoke();
	Particle *rock();
	Particle *rock_dust();
	Particle *spiral_spark();
	Particle *hovering_spark();
	Particle *bee();
	Particle *warm_spark(float size, float alpha);
	Particle *glow_shell_spark() { return warm_spark(1.05f, 0.75f); }
	Particle *flare_shell_spark() { return warm_spark(0.75f, 0.05f); }
	Particle *ring_particle();
};

class HarvestingParticle : public TexturedParticle
{
public:
	HarvestingParticle(Effect *_effect, ParticleMover *_mover, const Vec3 _pos, const Vec3 _velocity,
		const float _size, const float _alpha, const float red, const float green, const float blue,
		const TextureEnum _texture, const unsigned short _LOD, const HarvestingEffect::HarvestingType _type);

	bool idle(const uint64_t usec) override;
	float estimate_light_level() const override { return 0.0015f; }
	float get_burn() const override { return glows() ? 1.0f : 0.0f; }
	float get_light_level() override { return glows() ? alpha * size / 1500.0f : 0.0f; }

	HarvestingEffect::HarvestingType type;

private:
	bool glows() const;
};

} // namespace ec

#endif
