// A flying missile's trail: each step lays particles along the stretch the
// missile travelled since the step before, moving on in the direction of
// flight, slowing, sinking and fading behind it. The missile is a point
// the caller owns and moves. Four variants differ in colour and texture;
// the intensity (below 0 counts as 0) makes the trail denser, wider and
// more opaque. It never expires; its owner's recall kills every particle
// at its next step, and the effect ends at the step after. The manager
// keeps a missile active at any distance from the camera.
#ifndef QV_EYE_CANDY_EFFECT_MISSILE_H
#define QV_EYE_CANDY_EFFECT_MISSILE_H

#include "eye_candy/effect_parts.h"

namespace ec
{

class MissileEffect : public Effect
{
public:
	// The variants by number, 0 to 3; any other value is drawn as 0,
	// without 0's extra particles.
	enum MissileType : int {};

	MissileEffect(EyeCandy *_base, bool *_dead, Vec3 *_pos, const MissileType _type, const unsigned short _LOD,
		const int _intensity);
	~MissileEffect() override;
	MissileEffect(const MissileEffect &) = delete;
	MissileEffect &operator=(const MissileEffect &) = delete;

	EffectEnum get_type() override { return EC_MISSILE; }
	bool idle(const uint64_t usec) override;
	// The level also sets the particles' size and opacity.
	void request_LOD(const float _LOD) override;

	ParticleMover *mover;
	Vec3 old_pos;
	float particle_size;
	float particle_alpha;
	float color[3];
	TextureEnum texture;
	MissileType type;
	int intensity;

private:
	void push_particle(const Vec3 &at, const Vec3 &velocity);
};

class MissileParticle : public TexturedParticle
{
public:
	MissileParticle(Effect *_effect, ParticleMover *_mover, const Vec3 _pos, const Vec3 _velocity, const float _size,
		const float _alpha, const float red, const float green, const float blue, const TextureEnum _texture,
		const unsigned short _LOD, const MissileEffect::MissileType _type);

	bool idle(const uint64_t usec) override;
	float estimate_light_level() const override { return 0.0f; }
	float get_light_level() override { return 0.0f; }

	MissileEffect::MissileType type;
};

} // namespace ec

#endif
