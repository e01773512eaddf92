// A spell cast from a caster onto one or more targets. Projectiles gather
// round an anchor that rises over the caster for half a second, then steer
// to their targets (the anchors travel the caster-target lines, at the
// targets at 1 s); each projectile that arrives, at the latest 1.2 s old,
// becomes one TargetMagicEffect2 at its target, which plays the impact.
// Rules:
// - The caller owns the caster and target positions (kept current every
//   frame) and pushes the effect; the effect pushes its impacts itself.
// - The main effect owns every spawner and mover, handed on to its impacts,
//   and stays alive while impact_count (its live impacts) is not 0.
// - anchors is sized once, before any mover (movers point into it).
// - The drains (LIFE_DRAIN, DRAIN_MANA) run from the victim back to the
//   caster: pos and the first target are swapped at construction.
// - An empty target list builds nothing: the effect ends at its first idle.
// - An impact expires like the main effect (6 s after its birth), so one
//   left inactive far from the view is recalled and ends.
#ifndef QV_EYE_CANDY_EFFECT_TARGETMAGIC_H
#define QV_EYE_CANDY_EFFECT_TARGETMAGIC_H

#include <vector>

#include "eye_candy/eye_candy.h"

namespace ec
{

class TargetMagicEffect : public Effect
{
public:
	enum TargetMagicType : int {
		REMOTE_HEAL = 0,
		POISON = 1,
		TELEPORT_TO_RANGE = 2,
		HARM = 3,
		LIFE_DRAIN = 4,
		HEAL_SUMMONED = 5,
		SMITE_SUMMONED = 6,
		DRAIN_MANA = 7
	};

	TargetMagicEffect(EyeCandy *_base, bool *_dead, Vec3 *_pos, Vec3 *_target, const TargetMagicType _type,
		std::vector<Obstruction *> *_obstructions, const unsigned short _LOD);
	TargetMagicEffect(EyeCandy *_base, bool *_dead, Vec3 *_pos, const std::vector<Vec3 *> _targets,
		const TargetMagicType _type, std::vector<Obstruction *> *_obstructions, const unsigned short _LOD);
	~TargetMagicEffect() override;
	TargetMagicEffect(const TargetMagicEffect &) = delete;
	TargetMagicEffect &operator=(const TargetMagicEffect &) = delete;

	EffectEnum get_type() override { return EC_TARGETMAGIC; }
	bool idle(const uint64_t usec) override;
	// The light columns only (no obstruction pass).
	void draw(const uint64_t usec) override;
	uint64_t get_expire_time() override { return born + get_max_end_time(); }
	static uint64_t get_max_end_time() { return 6000000; }

	ParticleSpawner *spawner;
	ParticleMover *mover;
	ParticleSpawner *spawner2;
	ParticleMover *mover2;
	std::vector<Vec3 *> targets;
	std::vector<Vec3> anchors;
	Vec3 receiver;
	short impact_count;
	TargetMagicType type;
	std::vector<CaplessCylinder *> cylinders;
	int shot_phase;

private:
	void initialize(EyeCandy *_base, bool *_dead, Vec3 *_pos, const std::vector<Vec3 *> &_targets,
		const TargetMagicType _type, std::vector<Obstruction *> *_obstructions, const unsigned short _LOD);
	void build_variant();
	void make_projectiles();
	// The caster-side column and its sparkles (TELEPORT_TO_RANGE).
	void raise_teleport_column();
	// One particle of the main effect; false when the manager refused it.
	bool add(const Vec3 &at, const Vec3 &velocity, float size, float alpha, const float rgb[3], TextureEnum texture,
		ParticleMover *particle_mover, ParticleSpawner *impact_spawner, ParticleMover *impact_mover,
		unsigned short target_index, short state);
	void fire_heal_shot(float power);
	void move_anchors(uint64_t age, uint64_t usec);
	void fade_columns(uint64_t age, uint64_t usec);

	// How many of cylinders belong to the caster's column.
	size_t caster_rings;
	// The unit vector from the effect position to the first target.
	Vec3 aim() const;
};

class TargetMagicEffect2;

class TargetMagicParticle : public Particle
{
public:
	TargetMagicParticle(Effect *_effect, ParticleMover *_mover, const Vec3 _pos, const Vec3 _velocity,
		const float _size, const float _alpha, const float red, const float green, const float blue,
		TextureEnum _texture, const unsigned short _LOD, const TargetMagicEffect::TargetMagicType _type,
		ParticleSpawner *_impact_spawner, ParticleMover *_impact_mover, Vec3 *_target,
		const unsigned short _target_index, const short _state);

	bool idle(const uint64_t usec) override;
	unsigned get_texture() override { return base->get_texture(texture); }
	float estimate_light_level() const override { return 0.002f; }
	float get_burn() const override;

	TextureEnum texture;
	unsigned short LOD;
	TargetMagicEffect::TargetMagicType type;
	ParticleSpawner *impact_spawner;
	ParticleMover *impact_mover;
	Vec3 *target;
	unsigned short target_index;
	// The horizontal step of the impact that owns the particle; null when
	// the main effect owns it.
	const Vec3 *follow;

private:
	bool fly(uint64_t usec);
	bool burst(uint64_t usec);
	// The projectile arrives: its impact is made and pushed.
	void arrive(TargetMagicEffect *parent);
};

class TargetMagicEffect2 : public Effect
{
public:
	TargetMagicEffect2(EyeCandy *_base, TargetMagicEffect *_parent, Vec3 *_target,
		const TargetMagicEffect::TargetMagicType _type, ParticleSpawner *_spawner, ParticleMover *_mover,
		const unsigned short _target_index);

	EffectEnum get_type() override { return EC_TARGETMAGIC; }
	bool idle(const uint64_t usec) override;
	uint64_t get_expire_time() override { return born + get_max_end_time(); }
	virtual uint64_t get_max_end_time() { return 6000000; }

	TargetMagicEffect *parent;
	ParticleSpawner *spawner;
	ParticleMover *mover;
	Vec3 center;
	Vec3 center_shift;
	TargetMagicEffect::TargetMagicType type;
	unsigned short target_index;
	bool own_dead;

private:
	void make_particles();
	void add_target_column();
	// One impact particle; false when the manager refused it.
	bool add(const Vec3 &at, const Vec3 &velocity, float size, float alpha, float red, float green, float blue,
		TextureEnum texture, short state);
	Vec3 coords() { return spawner ? spawner->get_new_coords() : Vec3(); }
};

} // namespace ec

#endif
