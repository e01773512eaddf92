// An enchanted blade's glow: small coloured particles shed along the blade,
// most near the tip and more the faster the tip moves, so that a swing
// leaves a short trail. The blade is two points the caller owns and
// refreshes every frame (start near the hilt, end the tip). Thirty-five
// variants differ in colour, texture and particle size. It never expires;
// its owner recalls it when the weapon is put away, and then every
// particle dies at its next step.
#ifndef QV_EYE_CANDY_EFFECT_SWORD_H
#define QV_EYE_CANDY_EFFECT_SWORD_H

#include "eye_candy/effect_parts.h"

namespace ec
{

class SwordParticle : public WeaponTrailParticle
{
public:
	SwordParticle(Effect *_effect, ParticleMover *_mover, const Vec3 _pos, const Vec3 _velocity, const float _size,
		const float _alpha, const float red, const float green, const float blue, const TextureEnum _texture,
		const unsigned short _LOD);
};

class SwordEffect : public Effect
{
public:
	// The variants by number, 0 to 34; any other value is drawn as 0.
	enum SwordType : int {};
	static const int SWORD_TYPES = 35;

	SwordEffect(EyeCandy *_base, bool *_dead, Vec3 *_start, Vec3 *_end, const SwordType _type,
		const unsigned short _LOD);
	~SwordEffect() override;
	SwordEffect(const SwordEffect &) = delete;
	SwordEffect &operator=(const SwordEffect &) = delete;

	EffectEnum get_type() override { return EC_SWORD; }
	bool idle(const uint64_t usec) override;
	// The level also sets the particle size: lower levels, larger particles.
	void request_LOD(const float _LOD) override;

	ParticleMover *mover;
	Vec3 *start;
	Vec3 *end;
	Vec3 old_end;
	float particle_size;
	float color[3];
	TextureEnum texture;
	SwordType type;
};

} // namespace ec

#endif
