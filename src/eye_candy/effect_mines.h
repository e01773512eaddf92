// What happens at a mine laid on the ground, in ten variants by number: a
// fiery explosion with smoke in three sizes (0 to 2), sparks circling the
// mine (3), small puffs (4, 5), falling sparks (6), swirling motes (7),
// glowing dust (8) and rising flares (9); values above 9 make nothing.
// The constructor makes every particle; the effect then keeps a reference
// point rising a unit every three seconds and ends when its last particle
// has died. It expires five seconds after creation: the manager's recall
// then kills the mine particles at their next step, while fire and smoke
// live out their fade (as intended).
#ifndef QV_EYE_CANDY_EFFECT_MINES_H
#define QV_EYE_CANDY_EFFECT_MINES_H

#include "eye_candy/effect_parts.h"

namespace ec
{

class MineEffect : public Effect
{
public:
	enum MineType : int {};

	MineEffect(EyeCandy *_base, bool *_dead, Vec3 *_pos, const MineType _type, const unsigned short _LOD);
	~MineEffect() override;
	MineEffect(const MineEffect &) = delete;
	MineEffect &operator=(const MineEffect &) = delete;

	EffectEnum get_type() override { return EC_MINES; }
	bool idle(const uint64_t usec) override;
	uint64_t get_expire_time() override { return born + 5000000; }

	ParticleSpawner *spawner;
	ParticleMover *mover;
	Vec3 effect_center;
	MineType type;

private:
	Vec3 spawn_point();
	void explode(float s);
	void circle();
	void fill_to(size_t limit, Particle *(MineEffect::*make)());
	Particle *puff();
	Particle *falling_spark();
	Particle *mote();
	Particle *dust();
	Particle *flare();
	Particle *push_mine_particle(const Vec3 &at, const Vec3 &velocity, float size, float alpha, float red,
		float green, float blue, TextureEnum texture);
};

class MineParticle : public TexturedParticle
{
public:
	MineParticle(Effect *_effect, ParticleMover *_mover, const Vec3 _pos, const Vec3 _velocity, const float _size,
		const float _alpha, const float red, const float green, const float blue, const TextureEnum _texture,
		const unsigned short _LOD, const MineEffect::MineType _type);

	bool idle(const uint64_t usec) override;
	float estimate_light_level() const override { return 0.0015f; }
	float get_light_level() override;
	float get_burn() const override { return type >= 3 && type <= 5 ? 1.0f : 0.0f; }

	MineEffect::MineType type;
};

class MineParticleFire : public TexturedParticle
{
public:
	MineParticleFire(Effect *_effect, ParticleMover *_mover, const Vec3 _pos, const Vec3 _velocity,
		const float _size, const float _alpha, const float red, const float green, const float blue,
		const TextureEnum _texture, const unsigned short _LOD);

	bool idle(const uint64_t usec) override;
	float estimate_light_level() const override { return 0.0015f; }
};

class MineParticleSmoke : public TexturedParticle
{
public:
	MineParticleSmoke(Effect *_effect, ParticleMover *_mover, const Vec3 _pos, const Vec3 _velocity,
		const float _size, const float _alpha, const float red, const float green, const float blue,
		const TextureEnum _texture, const unsigned short _LOD);

	bool idle(const uint64_t usec) override;
	float estimate_light_level() const override { return 0.0015f; }
	float get_burn() const override { return 0.0f; }
};

} // namespace ec

#endif
