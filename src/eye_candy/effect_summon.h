// A creature being summoned on a spot of the ground: a fixed cloud of large
// faint particles drawn towards a slowly rising centre (they hold for 1.2 s,
// then fade), and for the first second small bright sparks spawned on a
// flat fractal pattern of the creature's own, drifting up. 36 variants
// (SummonType), each with its colour, inner texture, sizes and pattern. No
// expiry: the effect ends after its last particle (about 2.7 s). A type
// outside the table builds nothing and ends at its first idle.
#ifndef QV_EYE_CANDY_EFFECT_SUMMON_H
#define QV_EYE_CANDY_EFFECT_SUMMON_H

#include "eye_candy/eye_candy.h"

namespace ec
{

class SummonEffect : public Effect
{
public:
	enum SummonType : int {
		RABBIT = 0,
		RAT = 1,
		BEAVER = 2,
		SKUNK = 3,
		RACOON = 4,
		DEER = 5,
		GREEN_SNAKE = 6,
		RED_SNAKE = 7,
		BROWN_SNAKE = 8,
		FOX = 9,
		BOAR = 10,
		WOLF = 11,
		SPIDER = 12,
		SKELETON = 13,
		SMALL_GARGOYLE = 14,
		MEDIUM_GARGOYLE = 15,
		LARGE_GARGOYLE = 16,
		PUMA = 17,
		FEMALE_GOBLIN = 18,
		POLAR_BEAR = 19,
		BEAR = 20,
		ARMED_MALE_GOBLIN = 21,
		ARMED_SKELETON = 22,
		FEMALE_ORC = 23,
		MALE_ORC = 24,
		ARMED_FEMALE_ORC = 25,
		ARMED_MALE_ORC = 26,
		TIGER = 27,
		CYCLOPS = 28,
		FLUFFY = 29,
		GIANT_SNAKE = 30,
		PHANTOM_WARRIOR = 31,
		MOUNTAIN_CHIMERAN = 32,
		YETI = 33,
		ARCTIC_CHIMERAN = 34,
		GIANT = 35
	};
	static const int TYPE_COUNT = 36;

	SummonEffect(EyeCandy *_base, bool *_dead, Vec3 *_pos, const SummonType _type, const unsigned short _LOD);
	~SummonEffect() override;
	SummonEffect(const SummonEffect &) = delete;
	SummonEffect &operator=(const SummonEffect &) = delete;

	EffectEnum get_type() override { return EC_SUMMON; }
	bool idle(const uint64_t usec) override;
	void request_LOD(const float _LOD) override;

	IFSParticleSpawner *inner_spawner;
	IFSParticleSpawner *outer_spawner;
	SmokeMover *outer_mover;
	GravityMover *inner_mover;
	Vec3 center;
	float outer_size;
	float outer_radius;
	float inner_size;
	float outer_alpha;
	float inner_alpha;
	float outer_color[3];
	float inner_color[3];
	TextureEnum texture;
	int64_t spawn_credit;
	uint32_t spawn_interval;
	SummonType type;

private:
	void build();
	void make_inner_particles();
	void spawn_outer(uint64_t usec);
};

class OuterSummonParticle : public Particle
{
public:
	OuterSummonParticle(Effect *_effect, ParticleMover *_mover, const Vec3 _pos, const Vec3 _velocity,
		const float _size, const float _alpha, const float red, const float green, const float blue,
		const unsigned short _LOD);

	bool idle(const uint64_t usec) override;
	unsigned get_texture() override { return base->get_texture(TEXTURE_1); }
	float estimate_light_level() const override { return 0.002f; }

	unsigned short LOD;
};

// Never culled; holds its alpha for 1.2 s (state 0), then fades (state 1).
class InnerSummonParticle : public Particle
{
public:
	InnerSummonParticle(Effect *_effect, ParticleMover *_mover, const Vec3 _pos, const Vec3 _velocity,
		const float _size, const float _alpha, const float red, const float green, const float blue,
		TextureEnum _texture, const unsigned short _LOD);

	bool idle(const uint64_t usec) override;
	unsigned get_texture() override { return base->get_texture(texture); }
	float estimate_light_level() const override { return 0.002f; }
	bool deletable() override { return false; }
	virtual uint64_t get_expire_time() { return born + 6000000; }

	TextureEnum texture;
	unsigned short LOD;
};

} // namespace ec

#endif
