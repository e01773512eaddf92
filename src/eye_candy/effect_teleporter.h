// A teleporter standing on the map: a column of nested translucent tubes
// with sparkles at random heights over a small disc at its foot, drifting
// and fading. Coloured by a hue and a saturation, widened by a scale. It
// never expires (its owner recalls it) and can fade characters out and back
// in through the alphas handed to add_actor_alpha_pointer. The column is
// built where the position stands at construction (and again at a change of
// level of detail, which needs a step of 1.5).
#ifndef QV_EYE_CANDY_EFFECT_TELEPORTER_H
#define QV_EYE_CANDY_EFFECT_TELEPORTER_H

#include <utility>
#include <vector>

#include "eye_candy/eye_candy.h"

namespace ec
{

class TeleporterEffect : public Effect
{
public:
	TeleporterEffect(EyeCandy *_base, bool *_dead, Vec3 *_pos, const float _hue, const float _saturation,
		const float _scale, const unsigned short _LOD);
	~TeleporterEffect() override;
	TeleporterEffect(const TeleporterEffect &) = delete;
	TeleporterEffect &operator=(const TeleporterEffect &) = delete;

	EffectEnum get_type() override { return EC_TELEPORTER; }
	bool idle(const uint64_t usec) override;
	void draw(const uint64_t usec) override;
	void request_LOD(const float _LOD) override;
	// From now on the effect writes the character's fade (1 to 0 over
	// 0.5 s, back to 1 over the next 0.5 s) into *alpha; the caller keeps
	// the float alive until then.
	void add_actor_alpha_pointer(float *alpha);

	ParticleMover *mover;
	ParticleSpawner *spawner;
	CaplessCylinders *column;
	float hue;
	float saturation;
	float sqrt_LOD;
	float particle_size;
	float column_radius;
	float scale;
	Vec3 column_color;
	std::vector<std::pair<float *, uint64_t>> actor_alphas;

private:
	void take_LOD();
	void build_column();
	void spawn(uint64_t usec);
	void fade_actors();
};

class TeleporterParticle : public Particle
{
public:
	TeleporterParticle(Effect *_effect, ParticleMover *_mover, const Vec3 _pos, const Vec3 _velocity,
		const float hue, const float saturation, const float _size);

	bool idle(const uint64_t usec) override;
	unsigned get_texture() override { return base->get_texture(TEXTURE_3); }
	float estimate_light_level() const override { return 0.0f; }
	float get_light_level() override { return 0.0f; }
};

} // namespace ec

#endif
