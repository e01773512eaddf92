// The flame of a lamp or torch: a tight stream of small fading flames, a
// changing crowd of larger faint glow sprites, and with the halo on one
// steady flickering halo over the flame that is never culled. It never
// expires; its owner ends it with recall.
#ifndef QV_EYE_CANDY_EFFECT_LAMP_H
#define QV_EYE_CANDY_EFFECT_LAMP_H

#include "eye_candy/eye_candy.h"

namespace ec
{

class LampParticle : public Particle
{
public:
	LampParticle(Effect *_effect, ParticleMover *_mover, const Vec3 _pos, const Vec3 _velocity,
		const float hue_adjust, const float saturation_adjust, const float scale, const unsigned short _LOD);

	bool idle(const uint64_t delta_t) override;
	unsigned get_texture() override;
	float estimate_light_level() const override { return 0.0f; }
	float get_light_level() override { return 0.0f; }

	unsigned short LOD;
};

// A glow sprite; state 1 draws it without burn. While the manager owns
// it, it is counted in its lamp's big_particles.
class LampBigParticle : public Particle
{
public:
	LampBigParticle(Effect *_effect, ParticleMover *_mover, const Vec3 _pos, const Vec3 _velocity,
		const float hue_adjust, const float saturation_adjust, const float scale, const unsigned short _LOD);
	~LampBigParticle() override;

	bool idle(const uint64_t delta_t) override;
	unsigned get_texture() override;
	float estimate_light_level() const override { return 0.0f; }
	float get_light_level() override { return 0.0f; }
	float get_burn() const override { return state == 1 ? 0.0f : 1.0f; }

	unsigned short LOD;
	// Set once the manager accepted the sprite (a refused one is deleted
	// at once and was never counted).
	bool counted;
};

class LampFlareParticle : public Particle
{
public:
	LampFlareParticle(Effect *_effect, ParticleMover *_mover, const Vec3 _pos, const Vec3 _velocity,
		const float _size);

	bool idle(const uint64_t delta_t) override;
	unsigned get_texture() override;
	float estimate_light_level() const override { return 0.0f; }
	float get_light_level() override { return 0.0f; }
	bool deletable() override { return false; }
};

class LampEffect : public Effect
{
public:
	LampEffect(EyeCandy *_base, bool *_dead, Vec3 *_pos, const float _hue_adjust, const float _saturation_adjust,
		const float _scale, const bool _halo, const unsigned short _LOD);
	~LampEffect() override;
	LampEffect(const LampEffect &) = delete;
	LampEffect &operator=(const LampEffect &) = delete;

	EffectEnum get_type() override { return EC_LAMP; }
	bool idle(const uint64_t usec) override;

	SmokeMover *mover;
	SmokeMover *big_mover;
	ParticleMover *flare_mover;
	FilledSphereSpawner *spawner;
	float hue_adjust;
	float saturation_adjust;
	int big_particles;
	float scale;
	float effective_scale;
	float sqrt_scale;
	bool halo;

private:
	// Hands a glow sprite at coords to the manager; false when refused.
	bool push_big_particle(const Vec3 &coords);
};

} // namespace ec

#endif
