// A magic staff's trail: small sparkles that fall slowly and fade behind
// the staff's head, few while it rests and many while it moves fast. The
// head is a point the owner rewrites every frame. Two variants differ in
// colour, texture and particle size. It never expires; its owner recalls
// it when the staff is put away, and then every particle dies at its next
// step.
#ifndef QV_EYE_CANDY_EFFECT_STAFF_H
#define QV_EYE_CANDY_EFFECT_STAFF_H

#include "eye_candy/effect_parts.h"

namespace ec
{

class StaffParticle : public WeaponTrailParticle
{
public:
	StaffParticle(Effect *_effect, ParticleMover *_mover, const Vec3 _pos, const Vec3 _velocity, const float _size,
		const float _alpha, const float red, const float green, const float blue, const TextureEnum _texture,
		const unsigned short _LOD);
};

class StaffEffect : public Effect
{
public:
	// The variants by number, 0 and 1; any value but 1 is drawn as 0.
	enum StaffType : int {};

	StaffEffect(EyeCandy *_base, bool *_dead, Vec3 *_pos, const StaffType _type, const unsigned short _LOD);
	~StaffEffect() override;
	StaffEffect(const StaffEffect &) = delete;
	StaffEffect &operator=(const StaffEffect &) = delete;

	EffectEnum get_type() override { return EC_STAFF; }
	bool idle(const uint64_t usec) override;
	// The level also sets the particle size: lower levels, larger particles.
	void request_LOD(const float _LOD) override;

	ParticleMover *mover;
	Vec3 old_pos;
	float particle_size;
	float color[3];
	TextureEnum texture;
	StaffType type;
};

} // namespace ec

#endif
