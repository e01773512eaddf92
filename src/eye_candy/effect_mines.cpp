/*
 * Plays one of ten mine effects chosen by number. The constructor lifts effect_center to the
 * variant's height, creates a spawner and a mover, and makes the particles in one go. Variants 0
 * to 2 consist of fire and smoke, with classes and ageing rules of their own; the rest use
 * MineParticle, whose idle branches on the type. Changes marked as per step depend on the frame
 * rate, not on elapsed time.
 */
#include "eye_candy/effect_mines.h"

#include <cmath>

#include "eye_candy/orbital_mover.h"

namespace ec
{

namespace
{
const float TURN = 6.2831855f;

void set_colour(Particle &p, float red, float green, float blue)
{
	p.color[0] = red;
	p.color[1] = green;
	p.color[2] = blue;
}

float step_of(uint64_t usec)
{
	return static_cast<float>(usec) / 1000000.0f;
}

// The scale of the explosion variants 0, 1 and 2.
const float EXPLOSION_SCALES[3] = {0.75f, 1.25f, 2.0f};
// The height above the mine where each variant's reference point starts.
const float CENTRE_HEIGHTS[10] = {0.0f, 0.0f, 0.0f, 1.25f, 0.05f, 0.05f, 1.6f, 1.0f, 1.8f, 0.0f};
} // namespace

// Size is scaled by 10 / _LOD to make up for lower counts: the factor is 1 at _LOD 10 and 2 at 5.
// _LOD must not be 0. The fire and smoke classes take their size unscaled.
MineParticle::MineParticle(Effect *_effect, ParticleMover *_mover, const Vec3 _pos, const Vec3 _velocity,
	const float _size, const float _alpha, const float red, const float green, const float blue,
	const TextureEnum _texture, const unsigned short _LOD, const MineEffect::MineType _type)
	: TexturedParticle(_effect, _mover, _pos, _velocity, (math_cache.randfloat() + 0.5f) * _size * 10.0f / _LOD,
		  _texture, _LOD),
	  type(_type)
{
	alpha = _alpha;
	set_colour(*this, red, green, blue);
	flare_max = 5.0f;
	flare_exp = 0.1f;
	flare_frequency = 3.0f;
	state = 0;
}

float MineParticle::get_light_level()
{
	if (type >= 3 && type <= 5)
		return alpha * size / 1500.0f;
	if (type == 8)
		return alpha * size / 1000.0f;
	return 0.0f;
}

bool MineParticle::idle(const uint64_t usec)
{
	if (effect->recall)
		return false;
	const uint64_t age = get_time() - born;
	const float dt = step_of(usec);
	switch (type) {
	case 3: {
		const float a = static_cast<float>(age);
		set_colour(*this, std::sin(a / 530000.0f) * 0.3f + 0.7f, std::sin(a / 970000.0f + 1.3f) * 0.3f + 0.7f,
			std::sin(a / 780000.0f + 1.9f) * 0.3f + 0.7f);
		// Per step, to a world height (as intended): the column settles
		// at 0.4 whatever the ground.
		pos.y += (0.4f - pos.y) * 0.2f;
		// Halves at each step, so a particle at alpha 1 is gone after seven steps (1/128).
		if (age > 4700000)
			alpha *= 0.5f;
		return alpha >= 0.01f;
	}
	case 4:
	case 5:
		// The damping brakes the upward launch: ten steps leave about a fifth of the speed. After
		// 0.7 s it stops, and alpha halves each second, from 0.6 to 0.01 in about 6 s.
		if (age < 700000) {
			velocity *= 0.85f; // per step
			return true;
		}
		alpha *= std::pow(0.5f, dt);
		return alpha >= 0.01f;
	case 6:
		// A world height (as intended): below any ground of the map.
		return pos.y >= -2.0f;
	case 7:
		if (age < 650000)
			return true;
		if (alpha < 0.03f)
			return false;
		alpha *= math_cache.pow_randfloat(dt * 6.0f);
		return true;
	case 8:
		if (alpha < 0.01f)
			return false;
		alpha *= math_cache.pow_randfloat(dt);
		size *= 0.95f; // per step
		return true;
	case 9:
		// Apart from a recall, height is what ends a flare; alpha is not tested. The upward speed
		// grows about sixteenfold in 20 steps, so the limit is reached soon.
		if (pos.y > 20.0f)
			return false;
		// Per step: the flares speed up and narrow.
		velocity.y *= 1.15f;
		velocity.x *= 0.82f;
		velocity.z *= 0.82f;
		alpha *= math_cache.pow_randfloat(dt);
		return true;
	default: return true;
	}
}

MineParticleFire::MineParticleFire(Effect *_effect, ParticleMover *_mover, const Vec3 _pos, const Vec3 _velocity,
	const float _size, const float _alpha, const float red, const float green, const float blue,
	const TextureEnum _texture, const unsigned short _LOD)
	: TexturedParticle(_effect, _mover, _pos, _velocity, _size, _texture, _LOD)
{
	alpha = _alpha;
	set_colour(*this, red, green, blue);
	flare_max = 5.0f;
	flare_exp = 0.5f;
	flare_frequency = 0.01f;
	state = 0;
}

bool MineParticleFire::idle(const uint64_t usec)
{
	const float factor = math_cache.pow_randfloat(2.0f * step_of(usec));
	const float age = seconds_since(born);
	// The fade is a straight line in age that joins the starting alpha of 1 at 1.5 s and drops
	// below 0.01 just before 2.5 s. Recall is not read here.
	if (age > 1.5f)
		alpha = 2.5f - age;
	if (alpha < 0.01f)
		return false;
	velocity *= factor;
	return true;
}

MineParticleSmoke::MineParticleSmoke(Effect *_effect, ParticleMover *_mover, const Vec3 _pos,
	const Vec3 _velocity, const float _size, const float _alpha, const float red, const float green,
	const float blue, const TextureEnum _texture, const unsigned short _LOD)
	: TexturedParticle(_effect, _mover, _pos, _velocity, _size, _texture, _LOD)
{
	alpha = _alpha;
	set_colour(*this, red, green, blue);
	flare_max = 1.0f;
	flare_exp = 1.0f;
	flare_frequency = 100.0f;
	state = 0;
}

bool MineParticleSmoke::idle(const uint64_t usec)
{
	// Smoke starts at alpha 0, so this phase returns before the cut-off test, which would end it
	// at once. Alpha climbs to about 0.03 in 0.25 s, then jumps to a random level and state 1
	// begins the fade.
	if (state == 0) {
		const float age = seconds_since(born);
		alpha = age * 0.125f;
		if (age > 0.25f) {
			state = 1;
			alpha = math_cache.randfloat(0.375f);
		}
		return true;
	}
	// The square root softens the fade: a factor of 0.81 becomes 0.9.
	alpha *= std::sqrt(math_cache.pow_randfloat(step_of(usec)));
	return alpha >= 0.01f;
}

MineEffect::MineEffect(EyeCandy *_base, bool *_dead, Vec3 *_pos, const MineType _type, const unsigned short _LOD)
	: spawner(nullptr), mover(nullptr), effect_center(*_pos), type(_type)
{
	set_effect_base(*this, _base, _dead, _pos, _LOD);
	// Guards the table lookup below. Such an effect has no particles, so its first idle returns
	// false.
	if (type < 0 || type > 9)
		return;
	effect_center.y += CENTRE_HEIGHTS[type];
	const size_t L = LOD;
	switch (type) {
	case 0:
	case 1:
	case 2:
		spawner = new FilledSphereSpawner(0.1f);
		mover = new ParticleMover(this);
		explode(EXPLOSION_SCALES[type]);
		break;
	case 3:
		spawner = new HollowSphereSpawner(1.25f);
		mover = new OrbitalMover(this, effect_center);
		circle();
		break;
	case 4:
	case 5:
		spawner = new HollowSphereSpawner(0.1f);
		mover = new SimpleGravityMover(this);
		for (size_t i = 0; i < 10 * L && puff(); i++) {
		}
		break;
	case 6:
		spawner = new HollowDiscSpawner(0.3f);
		mover = new SimpleGravityMover(this);
		fill_to(50 * L, &MineEffect::falling_spark);
		break;
	case 7:
		spawner = new FilledSphereSpawner(0.5f);
		mover = new GravityMover(this, &effect_center, 8e9f);
		fill_to(100 * L, &MineEffect::mote);
		break;
	case 8:
		spawner = new HollowDiscSpawner(0.3f);
		mover = new ParticleMover(this);
		fill_to(200 * L, &MineEffect::dust);
		break;
	case 9:
		spawner = new FilledSphereSpawner(0.1f);
		mover = new ParticleMover(this);
		fill_to(150 * L, &MineEffect::flare);
		break;
	}
}

MineEffect::~MineEffect()
{
	delete spawner;
	delete mover;
}

Vec3 MineEffect::spawn_point()
{
	return finite_or_zero(effect_center + spawner->get_new_coords());
}

// Makes the fire first, then the smoke, with counts that grow with s: at LOD 10 variant 1 (s 1.25)
// asks for 1250 fire and 400 smoke particles. A refusal ends the whole explosion, so refused fire
// means no smoke. The one drift drawn here is shared by all the smoke, which therefore leans the
// same way.
void MineEffect::explode(float s)
{
	const float root = std::sqrt(s);
	const Vec3 drift = random_direction(0.25f);
	const float fire_count = LOD * 100.0f * s;
	for (int made = 0; made < fire_count; made++) {
		const Vec3 o = spawner->get_new_coords();
		Vec3 at = finite_or_zero(effect_center + o);
		at.y -= 0.1f;
		// The start offset doubles as the direction, so fire flies outward, and the absolute value
		// turns the lower half upward: with root 1, (0.05, -0.05, 0) gives (0.5, 1.5, 0).
		const Vec3 velocity(o.x * 10.0f * root, std::fabs(o.y * 10.0f * root) * 3.0f, o.z * 10.0f * root);
		if (!base->push_back_particle(new MineParticleFire(this, mover, at, velocity, 0.5f, 1.0f, 1.0f,
			    math_cache.randfloat(0.75f), 0.0f, TEXTURE_1, LOD)))
			return;
	}
	// The smoke needs a wider ball, and spawn_point reads the member, so the spawner is replaced.
	// The old one is freed here, the new one by the destructor.
	delete spawner;
	spawner = new FilledSphereSpawner(root * 0.5f);
	const float smoke_count = LOD * 32.0f * s;
	for (int made = 0; made < smoke_count; made++) {
		const Vec3 at = spawn_point();
		const float c = math_cache.randfloat(0.5f);
		const Vec3 d = random_direction(s * 0.25f);
		const Vec3 velocity = finite_or_zero(Vec3(d.x + drift.x, std::fabs(d.y) * 6.0f, d.z + drift.z));
		if (!base->push_back_particle(new MineParticleSmoke(this, mover, at, velocity,
			    math_cache.randfloat() * 3.0f * s + 3.0f, 0.0f, c, c, c, TEXTURE_4, LOD)))
			return;
	}
}

void MineEffect::circle()
{
	// This cast holds because the constructor creates an OrbitalMover for type 3, the one case
	// that calls circle.
	OrbitalMover *orbits = static_cast<OrbitalMover *>(mover);
	// The height follows the index: at LOD 10 the 1000 particles start between -0.3 and 49.65.
	for (unsigned i = 0; i < LOD * 100u; i++) {
		// A world height (as intended): the column rises from -0.3 and
		// settles at 0.4, whatever the mine's own height.
		const Vec3 at(effect_center.x, i * 0.05f - 0.3f, effect_center.z);
		const Vec3 velocity = random_direction(2.0f) * math_cache.randfloat(4.0f);
		Particle *p = new MineParticle(this, mover, at, velocity, 0.2f, 1.0f, 1.0f, 1.0f, 1.0f, TEXTURE_6, LOD, type);
		if (!base->push_back_particle(p))
			return;
		// Done after acceptance, because a refused particle has already been deleted and p would
		// dangle.
		orbits->setParticleData(p, OrbitalParticleData(static_cast<float>(i), 10.0f, 0.45f, 10.0f));
	}
}

void MineEffect::fill_to(size_t limit, Particle *(MineEffect::*make)())
{
	while (particles.size() < limit && (this->*make)()) {
	}
}

Particle *MineEffect::push_mine_particle(const Vec3 &at, const Vec3 &velocity, float size, float alpha, float red,
	float green, float blue, TextureEnum texture)
{
	Particle *p = new MineParticle(this, mover, at, velocity, size, alpha, red, green, blue, texture, LOD, type);
	return base->push_back_particle(p) ? p : nullptr;
}

// Launches straight up at speed 5, which MineParticle::idle then damps. Types 4 and 5 differ in
// the green value alone.
Particle *MineEffect::puff()
{
	const float green = type == 4 ? 0.3f : 0.5f;
	return push_mine_particle(spawn_point(), Vec3(0.0f, 5.0f, 0.0f), 0.75f, 0.6f, 0.4f, green, 0.3f, TEXTURE_5);
}

Particle *MineEffect::falling_spark()
{
	return push_mine_particle(spawn_point(), random_direction(0.2f), 0.3f, 1.0f, 0.8f, 0.35f, 0.7f, TEXTURE_4);
}

Particle *MineEffect::mote()
{
	return push_mine_particle(spawn_point(), random_direction(0.9f), 0.5f, 0.5f, 0.8f, 0.35f, 0.7f, TEXTURE_5);
}

Particle *MineEffect::dust()
{
	Vec3 at = spawn_point();
	// A world height (as intended): the dust hangs from the ground's
	// level up to 1.8.
	at.y = math_cache.randfloat(1.8f);
	return push_mine_particle(at, random_direction(0.2f), 1.2f, 1.0f, 3.0f, 3.0f, 3.0f, TEXTURE_4);
}

Particle *MineEffect::flare()
{
	const Vec3 at = spawn_point();
	const float theta = math_cache.randfloat(TURN), phi = math_cache.randfloat(TURN);
	// Two components of a random direction are kept and the third is replaced by a fixed rise, so
	// the sideways speed varies from 0 to 0.5: with both angles at a quarter turn the flare goes
	// straight up.
	const Vec3 velocity(0.5f * std::sin(theta) * std::cos(phi), 0.2f, 0.5f * std::cos(theta));
	return push_mine_particle(at, velocity, 0.2f, 1.0f, 3.0f, 3.0f, 3.0f, TEXTURE_4);
}

bool MineEffect::idle(const uint64_t usec)
{
	if (particles.empty())
		return false;
	effect_center.x = pos->x;
	effect_center.z = pos->z;
	// The centre climbs a third of a unit per second from its starting height, independent of
	// pos->y.
	effect_center.y += static_cast<float>(usec) / 3000000.0f;
	return true;
}

} // namespace ec
