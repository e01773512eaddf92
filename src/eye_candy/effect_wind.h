// Leaves or petals blown across an area around the viewer: made only where
// the area lies within 24 units of the manager's centre, they follow a wind
// (prevailing, a slowly wandering shift and gusts that vary with place and
// time), fall, bounce on a floor and are pushed by the scene's
// obstructions; grown old, strayed from the viewer or out of the area, they
// rise and vanish. Neighbouring areas can hand a leaving particle over to
// each other. It never expires and ends with recall.
#ifndef QV_EYE_CANDY_EFFECT_WIND_H
#define QV_EYE_CANDY_EFFECT_WIND_H

#include <vector>

#include "eye_candy/eye_candy.h"

namespace ec
{

// The wind effect's mover, which counts the particles that use it: a
// particle handed to a neighbour keeps it, so the effect that made it must
// outlive it.
class WindMover : public GradientMover
{
public:
	explicit WindMover(Effect *_effect) : GradientMover(_effect), users(0) {}
	~WindMover() override;
	void attachParticle(Particle *) override { users++; }
	void detachParticle(Particle *) override { users--; }

	long users;
};

class WindEffect : public Effect
{
public:
	enum WindType {
		LEAVES = 0,
		PETALS = 1,
		// Tiny near-white flakes; no creator of the client asks for them.
		FLAKES = 2
	};

	// A leaving particle whose exit angle lies in (start_angle, end_angle]
	// goes to neighbor; none: it leaves.
	class WindNeighbor
	{
	public:
		WindNeighbor(WindEffect *_neighbor, float _start_angle, float _end_angle)
			: neighbor(_neighbor), start_angle(_start_angle), end_angle(_end_angle)
		{
		}

		WindEffect *neighbor;
		float start_angle;
		float end_angle;
	};

	WindEffect(EyeCandy *_base, bool *_dead, Vec3 *_pos, std::vector<Obstruction *> *_obstructions,
		const float _hue_adjust, const float _saturation_adjust, const float _scale, const float _density,
		BoundingRange *_bounding_range, const WindType _type, const Vec3 _prevailing_wind);
	~WindEffect() override;
	WindEffect(const WindEffect &) = delete;
	WindEffect &operator=(const WindEffect &) = delete;

	EffectEnum get_type() override { return EC_WIND; }
	bool idle(const uint64_t usec) override;
	void request_LOD(const float _LOD) override;

	// Every element must be a WindEffect.
	void set_pass_off(std::vector<Effect *> pass_off_to);
	// The neighbours among the given areas, then the area populated.
	void set_pass_off(std::vector<WindEffect *> pass_off_to);

	// The neighbour that takes a particle leaving at angle a (atan2 of its
	// planar offset, x over z), or null when it leaves.
	WindEffect *neighbor_at(float a) const;
	// The type's factor of max_count.
	int count_factor() const;

	WindMover *mover;
	FilledBoundingSpawner *spawner;
	WindType type;
	Vec3 center;
	float hue_adjust;
	float saturation_adjust;
	float scale;
	Vec3 prevailing_wind;
	float max_adjust;
	Vec3 wind_shift;
	Vec3 overall_wind;
	int count_per_LOD;
	int max_count;
	std::vector<WindNeighbor> neighbors;
	BoundingRange *bounding_range;

private:
	// One particle: its speed factor v and the height h of its ceiling.
	SpawnResult make_particle(float v, float h);
	// Attempts for the shortfall plus one, at most the manager's free room
	// plus one (a dense area over little of the viewer's disc would
	// otherwise make a million spawner calls a step).
	void top_up(float v, float h);
	// The arc of directions towards w when w's area touches this one.
	bool arc_towards(const WindEffect &w, float &start_angle, float &end_angle) const;
	void close_the_circle();
};

class WindParticle : public Particle
{
public:
	WindParticle(Effect *_effect, ParticleMover *_mover, const Vec3 _pos, const Vec3 _velocity,
		const float hue_adjust, const float saturation_adjust, const float scale, const float _min_height,
		const float _max_height, const WindEffect::WindType _type);

	bool idle(const uint64_t delta_t) override;
	unsigned get_texture() override;
	float estimate_light_level() const override { return 0.0f; }
	float get_light_level() override { return 0.0f; }
	float get_burn() const override { return 0.0f; }
	// The wind where the particle is, from its current effect.
	Vec3 get_wind_vec() const;

	float min_height;
	float max_height;
	WindEffect::WindType type;
	int leaf_shape;
};

} // namespace ec

#endif
