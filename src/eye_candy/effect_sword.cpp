/*
 * Sheds a moving blade's glow: in idle() the speed of the tip since the last step sets how many
 * particles come off, and the blade's two end points, read through the caller's pointers, set
 * where they appear. A row of the look table gives colour, texture and size factor. The level of
 * detail turns that factor into a particle size, so a change of level goes through request_LOD().
 * After a recall nothing more is shed, and the effect waits for its last particle.
 */
#include "eye_candy/effect_sword.h"

#include <cmath>

namespace ec
{

namespace
{
struct sword_look {
	float red, green, blue;
	TextureEnum texture;
	float size_factor;
};

// Types 11 to 34 are six groups of four colours (orange, blue, gold,
// bronze), one group per texture; 7 to 10 also shed faster (sword_idle).
const sword_look SWORD_LOOKS[SwordEffect::SWORD_TYPES] = {
	{0.6f, 0.8f, 0.3f, TEXTURE_6, 1.1f},
	{1.0f, 1.0f, 1.0f, TEXTURE_2, 2.0f},
	{0.3f, 1.0f, 0.3f, TEXTURE_0, 0.75f},
	{1.0f, 0.8f, 0.3f, TEXTURE_6, 1.1f},
	{1.0f, 0.1f, 0.1f, TEXTURE_7, 1.3f},
	{0.7f, 1.0f, 1.0f, TEXTURE_2, 2.25f},
	{1.0f, 0.3f, 1.0f, TEXTURE_5, 2.25f},
	{0.9f, 0.6f, 0.3f, TEXTURE_3, 1.4f},
	{0.9f, 0.4f, 0.0f, TEXTURE_1, 1.2f},
	{0.0f, 0.3f, 0.9f, TEXTURE_0, 1.25f},
	{0.7f, 0.6f, 0.0f, TEXTURE_3, 1.4f},
	{0.9f, 0.4f, 0.0f, TEXTURE_2, 2.0f},
	{0.0f, 0.3f, 0.9f, TEXTURE_2, 2.0f},
	{0.7f, 0.6f, 0.0f, TEXTURE_2, 2.0f},
	{0.9f, 0.6f, 0.3f, TEXTURE_2, 2.0f},
	{0.9f, 0.4f, 0.0f, TEXTURE_0, 0.75f},
	{0.0f, 0.3f, 0.9f, TEXTURE_0, 0.75f},
	{0.7f, 0.6f, 0.0f, TEXTURE_0, 0.75f},
	{0.9f, 0.6f, 0.3f, TEXTURE_0, 0.75f},
	{0.9f, 0.4f, 0.0f, TEXTURE_6, 1.1f},
	{0.0f, 0.3f, 0.9f, TEXTURE_6, 1.1f},
	{0.7f, 0.6f, 0.0f, TEXTURE_6, 1.1f},
	{0.9f, 0.6f, 0.3f, TEXTURE_6, 1.1f},
	{0.9f, 0.4f, 0.0f, TEXTURE_7, 1.3f},
	{0.0f, 0.3f, 0.9f, TEXTURE_7, 1.3f},
	{0.7f, 0.6f, 0.0f, TEXTURE_7, 1.3f},
	{0.9f, 0.6f, 0.3f, TEXTURE_7, 1.3f},
	{0.9f, 0.4f, 0.0f, TEXTURE_2, 2.25f},
	{0.0f, 0.3f, 0.9f, TEXTURE_2, 2.25f},
	{0.7f, 0.6f, 0.0f, TEXTURE_2, 2.25f},
	{0.9f, 0.6f, 0.3f, TEXTURE_2, 2.25f},
	{0.9f, 0.4f, 0.0f, TEXTURE_5, 2.25f},
	{0.0f, 0.3f, 0.9f, TEXTURE_5, 2.25f},
	{0.7f, 0.6f, 0.0f, TEXTURE_5, 2.25f},
	{0.9f, 0.6f, 0.3f, TEXTURE_5, 2.25f},
};

// The constructor and request_LOD() both pick the row here, so a type outside 0 to 34 gets row 0
// for its colour and its size alike.
const sword_look &look_of(SwordEffect::SwordType type)
{
	return SWORD_LOOKS[type >= 0 && type < SwordEffect::SWORD_TYPES ? type : 0];
}

bool sheds_fast(SwordEffect::SwordType type)
{
	return type >= 7 && type <= 10;
}
} // namespace

SwordParticle::SwordParticle(Effect *_effect, ParticleMover *_mover, const Vec3 _pos, const Vec3 _velocity,
	const float _size, const float _alpha, const float red, const float green, const float blue,
	const TextureEnum _texture, const unsigned short _LOD)
	: WeaponTrailParticle(_effect, _mover, _pos, _velocity, _size, _alpha, red, green, blue, _texture, _LOD)
{
	flare_max = 1.6f;
	flare_exp = 0.2f;
	flare_frequency = 2.0f;
}

SwordEffect::SwordEffect(EyeCandy *_base, bool *_dead, Vec3 *_start, Vec3 *_end, const SwordType _type,
	const unsigned short _LOD)
	: mover(nullptr), start(_start), end(_end), old_end(*_end), particle_size(0.0f), texture(TEXTURE_0),
	  type(_type)
{
	set_effect_base(*this, _base, _dead, _start, _LOD);
	mover = new ParticleMover(this);
	const sword_look &look = look_of(type);
	color[0] = look.red;
	color[1] = look.green;
	color[2] = look.blue;
	texture = look.texture;
	// Far from every level, so that the request below always applies.
	LOD = 100;
	request_LOD(base->global_LOD);
}

SwordEffect::~SwordEffect()
{
	// The particles hold this mover by pointer, so the effect must outlast them; after a recall
	// idle() returns false only once none is left.
	delete mover;
}

void SwordEffect::request_LOD(const float _LOD)
{
	// The base call comes first because the size is worked out from the LOD it leaves behind.
	Effect::request_LOD(_LOD);
	particle_size = trail_particle_size(look_of(type).size_factor, LOD);
}

bool SwordEffect::idle(const uint64_t usec)
{
	if (recall)
		return !particles.empty();
	// Units per second: 0.02 moved in 20000 microseconds is 1.0, which makes w 0.67. Below a speed
	// of about 0.61 the lower clamp of 0.25 holds.
	const float speed = (old_end - *end).magnitude() * 1000000.0f / static_cast<float>(usec);
	float w = speed * speed * 0.666667f;
	float limit;
	if (sheds_fast(type)) {
		limit = 0.5f;
		w = std::min(3.0f, std::max(0.25f, w));
	} else {
		limit = math_cache.randfloat(0.33f);
		w = std::min(2.0f, std::max(0.25f, w));
	}
	// Grows with the step's length and with w: 20000 microseconds give 0.415 at w 0.25 and 3.32 at
	// w 2.
	const float k = static_cast<float>(usec) * 0.000083f * w;
	while (math_cache.pow_randfloat(k) < limit) {
		// Squaring crowds s towards 0, the tip: a draw of 0.5 gives 0.25, a quarter of the way to
		// the hilt.
		const float s = MathCache::square(math_cache.randfloat());
		const Vec3 at = *end * (1.0f - s) + *start * s + random_vector(0.0025f);
		Vec3 direction = *end - *start;
		direction.normalize();
		const float t = math_cache.randfloat(0.25f) * math_cache.randfloat(0.25f) + 0.05f;
		const Vec3 velocity = random_vector(0.005f) + direction * t;
		Particle *p = new SwordParticle(this, mover, at, velocity, particle_size - 0.25f + math_cache.randfloat(0.25f),
			0.25f + s * math_cache.randfloat(), color[0], color[1], color[2], texture, LOD);
		if (!base->push_back_particle(p))
			break;
		if (math_cache.randfloat(2.0f) < 0.1f)
			base->push_back_particle(
				new SwordParticle(this, mover, at, velocity, 1.5f, 1.0f, 2.0f, 2.0f, 2.0f, TEXTURE_5, LOD));
	}
	// Kept for the next step's speed; set before the subtraction above, it would make the speed 0.
	old_end = *end;
	return true;
}

} // namespace ec
