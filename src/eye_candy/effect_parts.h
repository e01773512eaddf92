// Pieces shared by the effects of fights, weapons and work (impact, sword,
// staff, missile, ongoing, harvesting, bag, breath, mines): the base fields
// every such effect sets at construction, the random draws their recipes
// are written in, a particle drawn with one texture kind, and the trail
// particle that swords and staffs shed. Main thread only, like the engine.
#ifndef QV_EYE_CANDY_EFFECT_PARTS_H
#define QV_EYE_CANDY_EFFECT_PARTS_H

#include <algorithm>
#include <cstdint>
#include <vector>

#include "eye_candy/eye_candy.h"

namespace ec
{

// base, dead, pos and the obstruction list from the arguments (null: the
// shared empty list), desired_LOD the caller's level; the working LOD is
// the manager's global_LOD at this moment, which the caller's level does
// not lower.
void set_effect_base(Effect &e, EyeCandy *base, bool *dead, Vec3 *pos, unsigned short desired_LOD,
	std::vector<Obstruction *> *obstructions = nullptr);

// A uniform draw between lo and hi.
inline float rand_between(float lo, float hi)
{
	return lo + math_cache.randfloat(hi - lo);
}

// A vector of random direction and length (Vec3::randomize).
inline Vec3 random_vector(float length)
{
	Vec3 v;
	return v.randomize(length);
}

// A random direction rescaled to length, its squared length floored at
// 0.0001 first (Vec3::normalize).
inline Vec3 random_direction(float length)
{
	Vec3 v;
	v.randomize(1.0f);
	return v.normalize(length);
}

// A colour channel moved by a draw in [-0.125, 0.125] and kept in [0, 1].
inline float jittered_channel(float c)
{
	return std::min(1.0f, std::max(0.0f, c + math_cache.randfloat(0.25f) - 0.125f));
}

// The seconds since a time of the engine's clock.
inline float seconds_since(uint64_t born)
{
	return static_cast<float>((get_time() - born) / 1000000.0);
}

// The trail particle size of a weapon or missile at a level of detail:
// lower levels make larger particles.
inline float trail_particle_size(float factor, unsigned short LOD)
{
	return factor * 40.0f / (LOD + 17);
}

// A particle drawn with one texture kind (a new cell of it at each frame)
// that remembers the level of detail it was born at.
class TexturedParticle : public Particle
{
public:
	TexturedParticle(Effect *_effect, ParticleMover *_mover, const Vec3 _pos, const Vec3 _velocity,
		const float _size, const TextureEnum _texture, const unsigned short _LOD)
		: Particle(_effect, _mover, _pos, _velocity, _size), texture(_texture), LOD(_LOD)
	{
	}
	unsigned get_texture() override { return base->get_texture(texture); }

	TextureEnum texture;
	unsigned short LOD;
};

// What a sword or a staff sheds: at most 1 large, its colour jittered by an
// eighth, halving its alpha every 0.6 s; it dies at its effect's recall and
// gives no light.
class WeaponTrailParticle : public TexturedParticle
{
public:
	WeaponTrailParticle(Effect *_effect, ParticleMover *_mover, const Vec3 _pos, const Vec3 _velocity,
		const float _size, const float _alpha, const float red, const float green, const float blue,
		const TextureEnum _texture, const unsigned short _LOD);

	bool idle(const uint64_t usec) override;
	float estimate_light_level() const override { return 0.0f; }
	float get_light_level() override { return 0.0f; }
};

} // namespace ec

#endif
