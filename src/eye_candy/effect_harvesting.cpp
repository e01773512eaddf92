/*
 * Builds a burst of particles for one harvesting type and ages it until nothing is left. A
 * constructor places effect_center, picks a spawner for start offsets and a mover, then runs
 * recipe methods through fill_to or make_attempts. The recipes end in push, which hands the
 * particle to the manager. HarvestingParticle::idle then fades, resizes or ends it by type, while
 * HarvestingEffect::idle moves effect_center. Spawner and mover must exist before the first recipe
 * runs, because the recipes read both.
 */
#include "eye_candy/effect_harvesting.h"

#include <cmath>

namespace ec
{

// The last size factor makes up for the particle count, which grows with LOD: at _LOD 10 it is 1,
// at _LOD 5 it is 1.5, so a thinner effect gets larger particles.
HarvestingParticle::HarvestingParticle(Effect *_effect, ParticleMover *_mover, const Vec3 _pos,
	const Vec3 _velocity, const float _size, const float _alpha, const float red, const float green,
	const float blue, const TextureEnum _texture, const unsigned short _LOD,
	const HarvestingEffect::HarvestingType _type)
	: TexturedParticle(_effect, _mover, _pos, _velocity, _size * (math_cache.randfloat() + 0.5f) * 15.0f / (_LOD + 5),
		  _texture, _LOD),
	  type(_type)
{
	color[0] = red;
	color[1] = green;
	color[2] = blue;
	alpha = _alpha;
	flare_max = 5.0f;
	flare_exp = 0.1f;
	flare_frequency = 3.0f;
	state = 0;
}

// Feeds both get_burn and get_light_level. In types 0 and 5 the state splits the particles: pouch
// clouds and the central glow have state 0 and glow, pouch smoke and shell sparks have state 1 and
// do not.
bool HarvestingParticle::glows() const
{
	switch (static_cast<int>(type)) {
	case 2:
	case 3:
	case 6: return true;
	case 0:
	case 5: return state == 0;
	default: return false;
	}
}

bool HarvestingParticle::idle(const uint64_t usec)
{
	if (effect->recall)
		return false;
	const float t = static_cast<float>(usec) / 1000000.0f;
	const uint64_t age_usec = get_time() - born;
	const float a = static_cast<float>(age_usec / 1000000.0);
	switch (static_cast<int>(type)) {
	case HarvestingEffect::CAVERN_WALL:
		// A world height (as intended): the rocks fall to below any
		// ground of the map.
		return pos.y >= -2.0f;
	case HarvestingEffect::MOTHER_NATURE: {
		if (alpha < 0.01f)
			return false;
		// One factor drives both changes, so size times alpha holds while the spark swells: with g
		// 0.8, size 4 and alpha 0.2 become 5 and 0.16. From size 10 on it just fades.
		const float g = math_cache.pow_randfloat(3.0f * t);
		if (size < 10.0f)
			size /= g;
		alpha *= g;
		return true;
	}
	case HarvestingEffect::QUEEN_OF_NATURE:
		if (alpha < 0.01f)
			return false;
		alpha *= math_cache.pow_randfloat(t);
		return true;
	case HarvestingEffect::BEES:
		// The size is redrawn at each step. Past 2.5 s survival is a fresh draw per step too, so
		// the swarm thins out gradually, and sooner at a higher frame rate.
		size = 0.5f + math_cache.randfloat(0.5f);
		return a < 2.5f || 2.5f + math_cache.randfloat(3.75f) >= a;
	case 5:
		if (age_usec <= 220000)
			return true;
		alpha *= std::pow(0.5f, 6.0f * t);
		return alpha >= 0.02f;
	case 6: {
		const float age = static_cast<float>(age_usec);
		color[0] = 0.7f + 0.3f * std::sin(age / 530000.0f);
		color[1] = 0.7f + 0.3f * std::sin(age / 970000.0f + 1.3f);
		color[2] = 0.7f + 0.3f * std::sin(age / 780000.0f + 1.9f);
		// From 0.7 s on, size and alpha both halve every two seconds. A flare starting at alpha 1
		// would need about 13 s to fall to 0.01, so the recall ends it first.
		if (age_usec >= 700000) {
			const float k = std::pow(0.5f, 0.5f * t);
			size *= k;
			alpha *= k;
			return alpha >= 0.01f;
		}
		// The two central flares have state 0. Their size follows the age and replaces the one
		// given at creation, growing to about 15.6 at 0.7 s, where the branch above takes over.
		if (state == 0)
			size = age / 45000.0f;
		return true;
	}
	case 7:
		if (alpha < 0.01f)
			return false;
		alpha *= math_cache.pow_randfloat(2.0f * t);
		// Per step, so the slowing compounds with the number of steps.
		velocity.x *= 1.0f / (a + 1.0f);
		velocity.z *= 1.0f / (a + 1.0f);
		velocity.y = -0.25f * a;
		return true;
	default: // the pouch, and values above 7 as the pouch
		if (alpha < 0.01f)
			return false;
		alpha *= math_cache.pow_randfloat(2.0f * t);
		return true;
	}
}

HarvestingEffect::HarvestingEffect(EyeCandy *_base, bool *_dead, Vec3 *_pos, const HarvestingType _type,
	const unsigned short _LOD)
	: spawner(nullptr), mover(nullptr), effect_center(*_pos), type(_type)
{
	set_effect_base(*this, _base, _dead, _pos, _LOD);
	switch (static_cast<int>(type)) {
	case CAVERN_WALL: effect_center.y += 15.0f; break;
	case MOTHER_NATURE:
	case QUEEN_OF_NATURE: effect_center.y += 0.2f; break;
	case BEES:
	case 5:
	case 6: break;
	// This leaves no spawner, mover or particles, so the first idle returns false and the effect
	// ends.
	case 7: return; // the ring needs a target
	default: effect_center.y += 0.5f; break;
	}
	if (type == BEES) {
		direction = random_vector(1.0f);
		direction.y = 0.0f;
	}
	const size_t L = LOD;
	switch (static_cast<int>(type)) {
	case CAVERN_WALL:
		spawner = new FilledSphereSpawner(1.0f);
		mover = new ParticleMover(this);
		// A limit counts all particles of the effect, not the group: at LOD 10 this makes 500
		// rocks, and the next call adds 500 of dust to reach 1000.
		fill_to(50 * L, &HarvestingEffect::rock);
		fill_to(100 * L, &HarvestingEffect::rock_dust);
		break;
	case MOTHER_NATURE:
		spawner = new HollowDiscSpawner(0.1f);
		mover = new SpiralMover(this, &effect_center, 18.0f, 11.0f);
		fill_to(100 * L, &HarvestingEffect::spiral_spark);
		break;
	case QUEEN_OF_NATURE:
		spawner = new FilledDiscSpawner(0.5f);
		mover = new ParticleMover(this);
		fill_to(100 * L, &HarvestingEffect::hovering_spark);
		break;
	case BEES:
		spawner = new FilledSphereSpawner(0.75f);
		mover = new GravityMover(this, &effect_center, 8e9f);
		fill_to(4 * L, &HarvestingEffect::bee);
		break;
	case 5:
		spawner = new HollowSphereSpawner(0.3f);
		mover = new GravityMover(this, &effect_center, 2e10f);
		make_attempts(60 * LOD, &HarvestingEffect::glow_shell_spark);
		push(effect_center, Vec3(), 8.0f, 1.0f, 0.8f, 0.7f, 0.3f, TEXTURE_3);
		break;
	case 6:
		spawner = new HollowSphereSpawner(0.3f);
		mover = new ParticleMover(this);
		make_attempts(60 * LOD, &HarvestingEffect::flare_shell_spark);
		if (push(effect_center, Vec3(), 7.5f, 1.0f, 1.0f, 1.0f, 1.0f, TEXTURE_6))
			push(effect_center, Vec3(0.0f, 0.01f, 0.0f), 7.5f, 1.0f, 1.0f, 1.0f, 1.0f, TEXTURE_6);
		break;
	default: // the pouch, and values above 7 as the pouch
		spawner = new FilledSphereSpawner(0.9f);
		mover = new GravityMover(this, &effect_center, 8e9f);
		fill_to(50 * L, &HarvestingEffect::pouch_cloud);
		fill_to(100 * L, &HarvestingEffect::pouch_smoke);
		break;
	}
}

// The centre is the midpoint: between (0, 0, 0) and (4, 0, 2) it is (2, 0, 1). The ring is made
// around it here, before idle moves the centre to the x and z of pos. Types other than 7 get no
// particles.
HarvestingEffect::HarvestingEffect(EyeCandy *_base, bool *_dead, Vec3 *_pos, Vec3 *_target,
	const HarvestingType _type, const unsigned short _LOD)
	: spawner(nullptr), mover(nullptr), effect_center(*_pos + (*_target - *_pos) * 0.5f), type(_type)
{
	set_effect_base(*this, _base, _dead, _pos, _LOD);
	if (type != 7)
		return;
	spawner = new FilledSphereSpawner(0.05f);
	mover = new ParticleMover(this);
	fill_to(32 * static_cast<size_t>(LOD), &HarvestingEffect::ring_particle);
}

HarvestingEffect::~HarvestingEffect()
{
	delete spawner;
	delete mover;
}

Particle *HarvestingEffect::push(const Vec3 &at, const Vec3 &velocity, float size, float alpha, float red,
	float green, float blue, TextureEnum texture, short state)
{
	Particle *p =
		new HarvestingParticle(this, mover, at, velocity, size, alpha, red, green, blue, texture, LOD, type);
	// Set before the handover: a refused particle is deleted by the manager, so p must not be
	// touched after a failed push, and callers get null instead.
	p->state = state;
	return base->push_back_particle(p) ? p : nullptr;
}

void HarvestingEffect::fill_to(size_t limit, Particle *(HarvestingEffect::*make)())
{
	while (particles.size() < limit && (this->*make)()) {
	}
}

void HarvestingEffect::make_attempts(unsigned count, Particle *(HarvestingEffect::*make)())
{
	for (unsigned i = 0; i < count && (this->*make)(); i++) {
	}
}

Particle *HarvestingEffect::pouch_cloud()
{
	return push(effect_center + spawner->get_new_coords(), random_direction(0.8f), 5.25f, 0.5f, 0.6f, 0.7f, 0.2f,
		TEXTURE_1);
}

Particle *HarvestingEffect::pouch_smoke()
{
	return push(effect_center + spawner->get_new_coords(), random_direction(1.5f), 4.5f,
		0.5f + math_cache.randfloat(0.4f), 0.7f, 0.6f, 0.5f, TEXTURE_7, 1);
}

namespace
{
// Where a rock or its dust starts: the spawner's ball stretched eight
// times upward.
Vec3 wall_offset(const Vec3 &c)
{
	return Vec3(c.x, 8.0f * c.y, c.z);
}

Vec3 falling_velocity()
{
	Vec3 w = random_direction(0.2f);
	w.y = 3.0f * w.y - 9.0f;
	return w;
}
} // namespace

Particle *HarvestingEffect::rock()
{
	const float g = math_cache.randfloat(0.4f);
	const float r = g + math_cache.randfloat(0.1f), gr = g + math_cache.randfloat(0.1f),
		    b = g + math_cache.randfloat(0.1f);
	return push(effect_center + wall_offset(spawner->get_new_coords()), falling_velocity(),
		8.0f + math_cache.randfloat(12.0f), 1.0f, r, gr, b, TEXTURE_4);
}

Particle *HarvestingEffect::rock_dust()
{
	const float r = 0.2f + math_cache.randfloat(0.2f), g = 0.2f + math_cache.randfloat(0.2f),
		    b = 0.2f + math_cache.randfloat(0.2f);
	return push(effect_center + wall_offset(spawner->get_new_coords()), falling_velocity(),
		3.0f + math_cache.randfloat(6.0f), 0.4f + math_cache.randfloat(0.4f), r, g, b, TEXTURE_7);
}

Particle *HarvestingEffect::spiral_spark()
{
	Vec3 v = random_vector(0.3f);
	v.y = 3.0f * v.y + 1.4f;
	return push(effect_center + spawner->get_new_coords(), v, 3.0f, 0.2f, 1.0f, 0.5f + math_cache.randfloat(0.5f),
		0.5f, TEXTURE_5);
}

Particle *HarvestingEffect::hovering_spark()
{
	// The product of three draws crowds the sparks near the ground: three draws of 0.5 give a rise
	// of 1, three of 0.9 give about 5.8.
	const float rise = 2.0f * math_cache.randfloat() * 2.0f * math_cache.randfloat() * 2.0f * math_cache.randfloat();
	const Vec3 at = effect_center + spawner->get_new_coords() + Vec3(0.0f, rise, 0.0f);
	const float r = math_cache.randfloat(), g = math_cache.randfloat(), b = math_cache.randfloat();
	return push(at, Vec3(), 2.0f + math_cache.randfloat(), 1.0f, r, g, b, TEXTURE_3);
}

// The bees start one direction behind the centre, which is where idle puts the centre at age 0.
// Separate draws for x and z spread their headings.
Particle *HarvestingEffect::bee()
{
	const Vec3 w = random_direction(0.75f);
	const Vec3 velocity(direction.x * math_cache.randfloat() + w.x, w.y, direction.z * math_cache.randfloat() + w.z);
	return push(effect_center + spawner->get_new_coords() - direction, velocity,
		0.5f + math_cache.randfloat(0.25f), 1.0f, 0.9f, 0.7f, 0.3f, TEXTURE_5);
}

Particle *HarvestingEffect::warm_spark(float size, float alpha)
{
	const Vec3 c = spawner->get_new_coords();
	const float r = 0.7f + math_cache.randfloat(0.3f), g = 0.5f + math_cache.randfloat(0.3f),
		    b = 0.3f + math_cache.randfloat(0.3f);
	return push(effect_center + c, c / 10.0f, size, alpha, r, g, b, TEXTURE_1, 1);
}

Particle *HarvestingEffect::ring_particle()
{
	Vec3 u = random_vector(1.0f);
	// The floor keeps L at 0.01 or more, so a zero vector gives no speed instead of a division by
	// zero. L includes u.y, so steep vectors give slower particles: (0.6, 0.8, 0) yields 0.6 along
	// x.
	const float L = std::sqrt(std::max(u.magnitude_squared(), 0.0001f));
	return push(effect_center + spawner->get_new_coords(), Vec3(u.x / L, 0.0f, u.z / L), 1.25f, 1.0f, 0.5f, 0.5f,
		0.5f, TEXTURE_1);
}

bool HarvestingEffect::idle(const uint64_t usec)
{
	if (particles.empty())
		return false;
	effect_center.x = pos->x;
	effect_center.z = pos->z;
	if (type == BEES) {
		// The centre's line runs through pos: at age 0 it is one direction behind, at 1 s on it,
		// at 3 s two directions past. The y redrawn after the first second shakes the height more
		// as a grows.
		const float a = seconds_since(born);
		if (a > 1.0f)
			direction.y = math_cache.randfloat(1.25f);
		effect_center = *pos + direction * (a - 1.0f);
	} else {
		// Rises a third of a unit per second from the height set at creation; pos->y is not
		// followed.
		effect_center.y += static_cast<float>(usec) / 3000000.0f;
	}
	return true;
}

} // namespace ec
