/*
 * Lays a trail of fading particles behind a point that its caller moves. The constructor picks
 * colour and texture, has request_LOD derive size and opacity, and pushes a first particle; idle
 * then fills the stretch from the current position back to old_pos at even spacing. From there
 * each particle fades, slows and sinks by itself. The effect lives only while it has particles, so
 * a missile at rest ends with the last of them.
 */
#include "eye_candy/effect_missile.h"

#include <cmath>

namespace ec
{

namespace
{
struct missile_look {
	float red, green, blue;
	TextureEnum texture;
};

const missile_look MISSILE_LOOKS[4] = {
	{1.0f, 1.0f, 0.125f, TEXTURE_3},
	{1.0f, 0.125f, 0.125f, TEXTURE_1},
	{0.125f, 0.125f, 1.0f, TEXTURE_0},
	{0.75f, 0.75f, 0.75f, TEXTURE_2},
};
} // namespace

MissileParticle::MissileParticle(Effect *_effect, ParticleMover *_mover, const Vec3 _pos, const Vec3 _velocity,
	const float _size, const float _alpha, const float red, const float green, const float blue,
	const TextureEnum _texture, const unsigned short _LOD, const MissileEffect::MissileType _type)
	: TexturedParticle(_effect, _mover, _pos, _velocity, 1.0f, _texture, _LOD), type(_type)
{
	// At least 1, so dividing the velocity by it below can slow a particle but never speed it up.
	size = std::max(rand_between(0.25f, 1.5f) * _size, 1.0f);
	color[0] = jittered_channel(red);
	color[1] = jittered_channel(green);
	color[2] = jittered_channel(blue);
	alpha = std::max(_alpha, 0.25f);
	flare_max = 1.6f;
	flare_exp = 0.2f;
	flare_frequency = 2.0f;
	velocity /= size;
}

bool MissileParticle::idle(const uint64_t usec)
{
	if (effect->recall || alpha < 0.03f)
		return false;
	const float dt = static_cast<float>(usec);
	alpha *= math_cache.pow_randfloat(dt / 2000000.0f);
	// A step of 0.5 s halves the sideways speed: 1 / (0.5 / 0.5 + 1).
	const float g = 1.0f / (dt / 500000.0f + 1.0f);
	velocity.x *= g;
	velocity.z *= g;
	velocity.y = g * velocity.y - MathCache::square(dt / 250000.0f);
	return true;
}

MissileEffect::MissileEffect(EyeCandy *_base, bool *_dead, Vec3 *_pos, const MissileType _type,
	const unsigned short _LOD, const int _intensity)
	: mover(nullptr), old_pos(*_pos), particle_size(0.0f), particle_alpha(0.0f), color{0.0f, 0.0f, 0.0f},
	  texture(TEXTURE_0), type(_type), intensity(std::max(_intensity, 0))
{
	set_effect_base(*this, _base, _dead, _pos, _LOD);
	mover = new ParticleMover(this);
	const missile_look &look = MISSILE_LOOKS[type >= 0 && type < 4 ? type : 0];
	color[0] = look.red;
	color[1] = look.green;
	color[2] = look.blue;
	texture = look.texture;
	// Far from every level, so that the request below always applies.
	LOD = 100;
	request_LOD(base->global_LOD);
	// idle ends an effect without particles, so one has to exist before the first step. It needs
	// the mover, size and opacity set above.
	push_particle(*pos, random_vector(0.25f));
}

MissileEffect::~MissileEffect()
{
	delete mover;
}

void MissileEffect::request_LOD(const float _LOD)
{
	Effect::request_LOD(_LOD);
	particle_size = trail_particle_size(1.25f, LOD);
	// At level 10 an intensity of 2 gives an opacity of 1 (0.75 for type 3), and an intensity of 4
	// gives 1.5 (about 1.08).
	const float a = type == 3 ? (intensity - 2) / 6.0f + 0.75f : (intensity - 2) * 0.25f + 1.0f;
	particle_alpha = a * (LOD + 3) / 13.0f;
}

void MissileEffect::push_particle(const Vec3 &at, const Vec3 &velocity)
{
	base->push_back_particle(new MissileParticle(this, mover, at, velocity,
		rand_between(0.5f, 1.0f) * particle_size, rand_between(0.5f, 1.0f) * particle_alpha, color[0], color[1],
		color[2], texture, LOD, type));
}

bool MissileEffect::idle(const uint64_t)
{
	if (particles.empty())
		return false;
	const Vec3 d(old_pos.x - pos->x, old_pos.y - pos->y, old_pos.z - pos->z);
	const float D = d.magnitude();
	// old_pos is left alone here, so tiny moves add up until they are long enough to draw. The
	// test also keeps s / D below from dividing by zero.
	if (!d.is_valid() || D < 0.0001f)
		return true;
	Vec3 flight = d;
	flight.normalize();
	const float width = intensity * 0.5f + 1.0f;
	// The intensity is never below 0 here, so the walk always advances.
	const float stride = 0.15f / (intensity + 1);
	// Intensity 2 gives a stride of 0.05, so a move of 1 unit lays about 20 particles, the first
	// at the new position (f = 0).
	for (float s = 0.0f; s < D; s += stride) {
		const float f = s / D;
		const Vec3 at = *pos * (1.0f - f) + old_pos * f + random_vector(width * 0.025f);
		// flight points back from the new position to the old one, so subtracting it sends the
		// particle forward.
		const Vec3 velocity = random_vector(width * 0.0625f) - flight * 0.75f;
		push_particle(at, velocity);
		if (type == 0 && math_cache.randfloat() < 0.25f) {
			const float r = math_cache.randfloat(), g = math_cache.randfloat(), b = math_cache.randfloat();
			base->push_back_particle(new MissileParticle(this, mover, at, velocity,
				rand_between(0.5f, 1.0f) * particle_size, 1.0f, r, g, b, texture, LOD, type));
		}
	}
	old_pos = *pos;
	return true;
}

} // namespace ec
