// A short burst of glowing particles round a point that moves with an
// actor (a bone): the casting of a remote heal, harm or poison, and the
// level-ups of skills. 23 variants (GlowType 0 to 22), each building its
// spawners, movers and first particles at construction; some keep spawning
// for 4 s. The effect follows the tracked point through its own centre and
// moves every particle by the centre's last step. It expires 7.5 s after
// its birth and ends when no particle is left; a type above 22 builds
// nothing and ends at its first idle.
#ifndef QV_EYE_CANDY_EFFECT_GLOW_H
#define QV_EYE_CANDY_EFFECT_GLOW_H

#include "eye_candy/eye_candy.h"

namespace ec
{

class GlowEffect : public Effect
{
public:
	// The values are numbers shared with the binding and carry no names.
	enum GlowType : int { FIRST_GLOW_TYPE = 0, LAST_GLOW_TYPE = 22 };

	GlowEffect(EyeCandy *_base, bool *_dead, Vec3 *_pos, const GlowType _type, const unsigned short _LOD);
	~GlowEffect() override;
	GlowEffect(const GlowEffect &) = delete;
	GlowEffect &operator=(const GlowEffect &) = delete;

	EffectEnum get_type() override { return EC_GLOW; }
	bool idle(const uint64_t usec) override;
	uint64_t get_expire_time() override { return born + 7500000; }

	// The pair types (8, 9, 11, 12, 14 to 21): coloured sparks that keep
	// coming for 4 s.
	static bool is_pair_type(int type);

	ParticleSpawner *spawner;
	ParticleSpawner *spawner2;
	ParticleSpawner *spawner3;
	ParticleMover *mover;
	ParticleMover *mover2;
	ParticleMover *mover3;
	Vec3 effect_center;
	GlowType type;
	Vec3 shift;
	float spawn_color[3];

private:
	void build();
	void build_ring_and_core();
	void build_falling_rings();
	void build_inward_bursts();
	void build_bow();
	// One particle; false when the manager refused it.
	bool add(const Vec3 &at, const Vec3 &velocity, float size, float alpha, float red, float green, float blue,
		TextureEnum texture, ParticleMover *particle_mover);
	bool add_core(float size, float red, float green, float blue);
	// 4 x LOD sparks of spawn_color; false at the first refusal.
	bool add_sparks();
	void spiral(uint64_t usec);
};

class GlowParticle : public Particle
{
public:
	GlowParticle(Effect *_effect, ParticleMover *_mover, const Vec3 _pos, const Vec3 _velocity, const float _size,
		const float _alpha, const float red, const float green, const float blue, TextureEnum _texture,
		const unsigned short _LOD, const GlowEffect::GlowType _type);

	bool idle(const uint64_t usec) override;
	unsigned get_texture() override { return base->get_texture(texture); }
	float estimate_light_level() const override { return 0.0015f; }

	TextureEnum texture;
	unsigned short LOD;
	GlowEffect::GlowType type;

private:
	// False: the particle dies.
	bool fade_by_type(uint64_t usec);
	// Type 4: circles the tracked point, kept within about 1.25 of it.
	void orbit(float dt);
};

} // namespace ec

#endif
