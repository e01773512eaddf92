// A spell a character casts on itself: a burst of coloured particles that
// swirls, rises and fades round the caster within about four seconds. Eleven
// variants (SelfMagicType 0 to 10); TELEPORT_TO_THE_PORTALS_ROOM also raises
// a column of light (its geometry fixed at construction), and type 7 keeps
// spraying for its first 0.75 s. The effect follows its position in x and z
// only; the centre its movers pull towards climbs one unit every 1.5 s. It
// expires 4 s after its birth and ends when no particle and no visible
// column is left; a type above 10 builds nothing.
#ifndef QV_EYE_CANDY_EFFECT_SELFMAGIC_H
#define QV_EYE_CANDY_EFFECT_SELFMAGIC_H

#include "eye_candy/eye_candy.h"

namespace ec
{

class SelfMagicEffect : public Effect
{
public:
	enum SelfMagicType : int {
		FIRST_SELF_MAGIC_TYPE = 0,
		TELEPORT_TO_THE_PORTALS_ROOM = 8,
		MAGIC_IMMUNITY = 9,
		ALERT = 10
	};

	SelfMagicEffect(EyeCandy *_base, bool *_dead, Vec3 *_pos, const SelfMagicType _type, const unsigned short _LOD);
	~SelfMagicEffect() override;
	SelfMagicEffect(const SelfMagicEffect &) = delete;
	SelfMagicEffect &operator=(const SelfMagicEffect &) = delete;

	EffectEnum get_type() override { return EC_SELFMAGIC; }
	bool idle(const uint64_t usec) override;
	void draw(const uint64_t usec) override;
	uint64_t get_expire_time() override { return born + 4000000; }

	ParticleSpawner *spawner;
	ParticleMover *mover;
	ParticleSpawner *spawner2;
	ParticleMover *mover2;
	Vec3 effect_center;
	Vec3 shift;
	int64_t spawn_accumulator;
	int64_t spawn_interval;
	SelfMagicType type;
	CaplessCylinders *capless_cylinders;
	float cylinder_alpha;

	// Type 7's spray particle, also made by idle; false when refused.
	bool add_fountain_drop();

private:
	void make_movers();
	void make_particles();
	void raise_column();
	bool add(const Vec3 &at, const Vec3 &velocity, float size, float alpha, float red, float green, float blue,
		TextureEnum texture, ParticleMover *particle_mover);
};

class SelfMagicParticle : public Particle
{
public:
	SelfMagicParticle(Effect *_effect, ParticleMover *_mover, const Vec3 _pos, const Vec3 _velocity,
		const float _size, const float _alpha, const float red, const float green, const float blue,
		TextureEnum _texture, const unsigned short _LOD, const SelfMagicEffect::SelfMagicType _type);

	bool idle(const uint64_t usec) override;
	unsigned get_texture() override { return base->get_texture(texture); }
	float estimate_light_level() const override { return 0.002f; }

	TextureEnum texture;
	unsigned short LOD;
	SelfMagicEffect::SelfMagicType type;

private:
	// The holding and fading states; false: the particle is gone.
	bool hold_or_fade(uint64_t usec);
	// Type 7: up to five sparks in the particle's place.
	void burst();
};

} // namespace ec

#endif
