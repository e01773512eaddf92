/*
 * Plays the effect of a spell on its caster: a burst of particles made at construction, plus a
 * fountain fed for a short while (type 7) or a column of light (the teleport). The constructor
 * sets up spawners and movers first, then make_particles uses them. Each step the effect works out
 * how far its centre shifted, and every surviving particle adds that shift to its own motion, so
 * the cloud stays with the caster. Most types share one particle life, a wait followed by a fade,
 * tuned by a table of rows.
 */
#include "eye_candy/effect_selfmagic.h"

#include <cmath>
#include <functional>

#include "eye_candy/spell_helpers.h"

namespace ec
{

namespace
{

float r()
{
	return math_cache.randfloat();
}

// randomize(d), then v.y = v.y x stretch + lift.
Vec3 swirl_velocity(float d, float stretch, float lift)
{
	Vec3 v = random_vec3(d);
	v.y = v.y * stretch + lift;
	return v;
}

// How a two-state particle waits and fades: it starts fading once older
// than hold_usec or when pow_randfloat(k t) < 0.5; while fading it draws g
// = pow_randfloat(power t) and dies below floor.
struct fade_row {
	uint64_t hold_usec;
	float k, floor, power;
	// scales_energy multiplies the energy by g as well; swells divides the size by g, so the
	// particle grows while it fades.
	bool scales_energy, swells;
	int alpha_power;
};

// Null for a type without a row. hold_or_fade uses the result unchecked, so idle asks here first.
const fade_row *fade_row_of(int type)
{
	static const fade_row zero = {500000, 5.0f, 0.04f, 15.0f, true, true, 1};
	static const fade_row one = {700000, 3.0f, 0.02f, 7.0f, true, false, 1};
	static const fade_row vortex = {700000, 3.0f, 0.02f, 4.5f, false, true, 2};
	static const fade_row fountain = {500000, 6.0f, 0.02f, 10.0f, true, true, 1};
	static const fade_row immunity = {700000, 3.0f, 0.02f, 7.0f, false, false, 1};
	switch (static_cast<int>(type)) {
	case 0: return &zero;
	case 1: return &one;
	case 2:
	case 3:
	case 4:
	case 5:
	case 6: return &vortex;
	case 7: return &fountain;
	case 9: return &immunity;
	default: return nullptr;
	}
}

const float COLUMN_RADIUS = 0.377628f;

} // namespace

SelfMagicEffect::SelfMagicEffect(EyeCandy *_base, bool *_dead, Vec3 *_pos, const SelfMagicType _type,
	const unsigned short _LOD)
	: spawner(nullptr), mover(nullptr), spawner2(nullptr), mover2(nullptr), effect_center(*_pos),
	  spawn_accumulator(0), spawn_interval(0), type(_type), capless_cylinders(nullptr), cylinder_alpha(1.0f)
{
	base = _base;
	dead = _dead;
	pos = _pos;
	desired_LOD = _LOD;
	LOD = base->global_LOD;
	// Microseconds between drops, from the requested level rather than the working one: level 10
	// gives 10000. A level of 0 counts as 1, and even the highest unsigned short leaves an
	// interval of 1, so the loop in idle always advances.
	if (type == 7)
		spawn_interval = 100000 / (_LOD ? _LOD : 1);
	if (type == ALERT)
		effect_center.y += 0.5f;
	// An unknown type gets no mover and therefore no particles; its first idle ends the effect.
	make_movers();
	if (mover)
		make_particles();
}

SelfMagicEffect::~SelfMagicEffect()
{
	delete spawner;
	delete mover;
	delete spawner2;
	delete mover2;
	delete capless_cylinders;
}

void SelfMagicEffect::make_movers()
{
	// The gravity and spiral movers get the address of the centre, not a copy of its value.
	Vec3 *c = &effect_center;
	switch (static_cast<int>(type)) {
	case 0:
		spawner = new SierpinskiIFSParticleSpawner(1.5f);
		mover = new GravityMover(this, c, 1e10f);
		break;
	case 1:
		spawner = new HollowSphereSpawner(0.9f);
		mover = new GravityMover(this, c, 3e10f);
		break;
	case 2:
		spawner = new HollowDiscSpawner(0.65f);
		mover = new SpiralMover(this, c, 15.0f, 14.0f);
		break;
	case 3:
		spawner = new SierpinskiIFSParticleSpawner();
		mover = new SpiralMover(this, c, 10.0f, 120.0f);
		break;
	case 4:
		spawner = new FilledEllipsoidSpawner(Vec3(2.0f, 1.0f, 0.1f));
		mover = new SpiralMover(this, c, 5.0f, 50.0f);
		break;
	case 5:
		spawner = new HollowEllipsoidSpawner(Vec3(0.5f, 0.9f, 0.5f));
		mover = new SpiralMover(this, c, 12.0f, 36.0f);
		break;
	case 6:
		spawner = new FilledSphereSpawner(0.8f);
		mover = new GravityMover(this, c, 3e7f);
		spawner2 = new HollowDiscSpawner(0.45f);
		mover2 = new SpiralMover(this, c, 10.0f, 11.0f);
		break;
	case 7:
		spawner = new FilledDiscSpawner(0.45f);
		mover = new SpiralMover(this, c, 13.0f, 12.0f);
		break;
	case TELEPORT_TO_THE_PORTALS_ROOM:
		spawner = new FilledDiscSpawner(0.2f);
		mover = new ParticleMover(this);
		break;
	case MAGIC_IMMUNITY:
		spawner = new FilledSphereSpawner(1.0f);
		mover = new GravityMover(this, c, 4e10f);
		break;
	case ALERT:
		spawner = new HollowEllipsoidSpawner(Vec3(0.2f, 0.5f, 0.2f));
		mover = new ParticleMover(this);
		break;
	default: break;
	}
	// The ring vortex that types 3 to 5 share.
	if (type >= 3 && type <= 5) {
		// The second pair serves the second group in make_particles, which reads spawner2 without
		// a check.
		spawner2 = new HollowDiscSpawner(0.65f);
		mover2 = new SpiralMover(this, c, 15.0f, 14.0f);
	}
}

bool SelfMagicEffect::add(const Vec3 &at, const Vec3 &velocity, float size, float alpha, float red, float green,
	float blue, TextureEnum texture, ParticleMover *particle_mover)
{
	return base->push_back_particle(new SelfMagicParticle(this, particle_mover, at, velocity, size, alpha, red, green,
		blue, texture, LOD, type));
}

bool SelfMagicEffect::add_fountain_drop()
{
	return add(effect_center + spawner->get_new_coords(), swirl_velocity(0.4f, 1.0f, 2.8f), 2.0f, 1.0f, 0.6f, 0.5f,
		0.5f, TEXTURE_2, mover);
}

void SelfMagicEffect::make_particles()
{
	// A group fills the effect up to its limit (the same count for both
	// groups) and ends at the first refusal.
	auto fill = [this](int per_LOD, const std::function<bool()> &make_one) {
		// The limit counts all particles of the effect, so a second group only tops up. At level
		// 10 type 3 makes 480 of the first kind, then 480 more to reach 960.
		while (particles.size() < static_cast<size_t>(per_LOD * LOD))
			if (!make_one())
				return;
	};
	const Vec3 &c0 = effect_center;
	auto first = [this, &c0]() { return c0 + spawner->get_new_coords(); };
	auto second = [this, &c0]() { return c0 + spawner2->get_new_coords(); };
	switch (static_cast<int>(type)) {
	case 0:
		fill(96, [&]() {
			const Vec3 c = spawner->get_new_coords();
			// Starts on the scaled shape with a velocity pointing back through the centre, so the
			// figure collapses inwards. Type 6 does the same on a larger scale.
			return add(c0 + c * 0.5f, c * -1.5f, 0.7f, 0.5f, 0.4f, 0.7f, 0.2f, TEXTURE_1, mover);
		});
		break;
	case 1:
		fill(96, [&]() { return add(first(), random_vec3(0.4f), 1.1f, 1.0f, 0.7f, 0.2f, 0.4f, TEXTURE_6, mover); });
		break;
	case 2:
		fill(96, [&]() {
			return add(first(), swirl_velocity(0.3f, 5.0f, 0.7f), 2.0f, 1.0f, 0.5f, 0.5f, 0.6f, TEXTURE_3, mover);
		});
		break;
	case 3:
	case 4:
	case 5: {
		struct vortex_row {
			int first_limit;
			float d, stretch, lift, first_size, first_alpha;
			float rgb[3], second_green;
		};
		const vortex_row rows[3] = {
			{48, 0.39f, 1.5f, 0.7f, 5.0f, 0.9f, {1.0f, 0.55f, 0.05f}, 0.55f},
			{36, 0.36f, 2.5f, -0.7f, 8.0f, 0.5f, {0.05f, 0.5f, 0.95f}, 0.5f},
			{32, 0.33f, 4.25f, 0.3f, 4.0f, 0.9f, {0.05f, 1.0f, 0.25f}, 0.8f},
		};
		// Rows start at type 3; the case labels keep the index between 0 and 2.
		const vortex_row &v = rows[type - 3];
		fill(v.first_limit, [&]() {
			return add(first(), swirl_velocity(v.d, v.stretch, v.lift), v.first_size, v.first_alpha, v.rgb[0],
				v.rgb[1], v.rgb[2], TEXTURE_3, mover);
		});
		fill(96, [&]() {
			return add(second(), swirl_velocity(v.d, v.stretch, v.lift), 2.0f, 1.0f, v.rgb[0], v.second_green,
				v.rgb[2], TEXTURE_3, mover2);
		});
		break;
	}
	case 6:
		fill(48, [&]() {
			const Vec3 c = spawner->get_new_coords();
			return add(c0 + c * 3.5f, c * -10.5f, 1.9f + 1.5f * r(), 0.85f + 0.15f * r(), 0.25f + 0.3f * r(),
				0.7f + 0.2f * r(), 0.3f, TEXTURE_1, mover);
		});
		fill(96, [&]() {
			return add(second(), swirl_velocity(0.3f, 5.0f, -0.7f), 1.0f + 1.5f * r(), 0.75f + 0.25f * r(),
				0.6f + 0.3f * r(), 0.35f + 0.45f * r(), 0.3f, TEXTURE_3, mover2);
		});
		break;
	// One drop at once, because idle ends an effect that has no particles; idle adds the others.
	case 7: add_fountain_drop(); break;
	case TELEPORT_TO_THE_PORTALS_ROOM: {
		const float sqrt_LOD = std::sqrt(static_cast<float>(LOD));
		for (int i = 0; i < 96 * LOD; i++) {
			const float s = 0.5f + 1.5f * r();
			const Vec3 at = first() + Vec3(0.0f, column_sparkle_height(sqrt_LOD), 0.0f);
			// The velocity is divided by s here and by the final size in the particle's
			// constructor, so large sparkles drift much more slowly.
			if (!add(at, random_vec3(0.25f) / s, s, 1.0f, r(), r(), r(), TEXTURE_3, mover))
				break;
		}
		raise_column();
		break;
	}
	case MAGIC_IMMUNITY:
		fill(32, [&]() { return add(first(), random_vec3(2.0f), 0.3f + 7.0f * r(), 1.0f, r(), r(), r(), TEXTURE_6, mover); });
		break;
	case ALERT:
		fill(32, [&]() {
			const Vec3 c = spawner->get_new_coords();
			// The velocity points away from the centre, so the shell bursts outwards.
			return add(c0 + c, c * 16.0f, 7.0f, 0.12f, 1.0f, 1.0f, 1.0f, TEXTURE_6, mover);
		});
		break;
	default: break;
	}
}

void SelfMagicEffect::raise_column()
{
	const std::vector<CaplessCylinders::CaplessCylinderItem> rings =
		light_column(effect_center, Vec3(1.0f, 1.0f, 1.0f), 4 * LOD, LOD + 2.0f, COLUMN_RADIUS);
	// Without rings the pointer stays null, which idle and draw both check.
	if (!rings.empty())
		capless_cylinders = new CaplessCylinders(base, rings);
}

bool SelfMagicEffect::idle(const uint64_t usec)
{
	// The particles die at their own next step after a recall. Until then the effect must stay,
	// since they still use its movers.
	if (!particles.empty() && recall)
		return true;
	// Without particles only a column still visible keeps the effect.
	if (particles.empty() && (!capless_cylinders || !(cylinder_alpha >= 0.01f)))
		return false;
	// Kept in a member because each particle adds it to its position in its own idle.
	shift = follow_and_climb(effect_center, *pos, usec);
	const uint64_t age = get_time() - born;
	if (type == 7 && age < 750000) {
		// Time is saved up and paid out one interval per drop. With an interval of 10000, a step
		// of 25000 makes three drops and leaves -5000, which delays the next one.
		spawn_accumulator += static_cast<int64_t>(usec);
		while (spawn_accumulator > 0) {
			if (!add_fountain_drop()) {
				// Drops the saved time after a refusal, so no backlog bursts out later.
				spawn_accumulator = 0;
				break;
			}
			spawn_accumulator -= spawn_interval;
		}
	}
	// Halves every 0.2 s once the effect is 0.5 s old, so the column falls below 0.01 at an age of
	// about 1.8 s.
	if (type == TELEPORT_TO_THE_PORTALS_ROOM && age > 500000)
		cylinder_alpha *= std::pow(0.5f, usec / 200000.0f);
	return true;
}

void SelfMagicEffect::draw(const uint64_t)
{
	if (capless_cylinders)
		capless_cylinders->draw(cylinder_alpha);
}

// ----------------------------------------------------------------- particle

SelfMagicParticle::SelfMagicParticle(Effect *_effect, ParticleMover *_mover, const Vec3 _pos, const Vec3 _velocity,
	const float _size, const float _alpha, const float red, const float green, const float blue,
	TextureEnum _texture, const unsigned short _LOD, const SelfMagicEffect::SelfMagicType _type)
	: Particle(_effect, _mover, _pos, _velocity, _size * (r() + 0.5f) * 13.0f / (_LOD + 3)), texture(_texture),
	  LOD(_LOD), type(_type)
{
	// Uses the final size, after the random factor of 0.5 to 1.5 and the level's factor (1 at
	// level 10), so larger particles are slower.
	velocity /= size;
	set_look(*this, red, green, blue, _alpha, 5.0f, 0.1f, 3.0f);
	state = 0;
}

// Replaces a fountain drop by up to five sparks that start from its place and velocity.
void SelfMagicParticle::burst()
{
	for (int i = 0; i < 5; i++) {
		SelfMagicParticle *spark = new SelfMagicParticle(effect, mover, pos, velocity + random_vec3(1.5f), 2.0f, 1.0f,
			1.0f, 1.0f, 0.5f, TEXTURE_3, LOD, type);
		// Sparks begin in the fading state; in state 0 each would burst again in turn.
		spark->state = 1;
		if (!base->push_back_particle(spark))
			return;
	}
}

bool SelfMagicParticle::hold_or_fade(uint64_t usec)
{
	const fade_row &row = *fade_row_of(type);
	const float t = usec / 1000000.0f;
	if (state == 0) {
		// With k 5 and a step of 0.02 s the draw succeeds about once in a thousand steps, so at
		// short steps the age usually decides.
		const bool due = get_time() - born > row.hold_usec || math_cache.pow_randfloat(row.k * t) < 0.5f;
		if (!due)
			return true;
		if (type == 7) {
			burst();
			// The drop itself dies, leaving only its sparks.
			return false;
		}
		// Fading starts at the next step, not in this one.
		state = 1;
		return true;
	}
	// Written as a negated comparison so that an alpha that is not a number also ends the
	// particle.
	if (!(alpha >= row.floor))
		return false;
	const float g = math_cache.pow_randfloat(row.power * t);
	if (row.scales_energy)
		energy *= g;
	// The size is tested before growing, so the last growth can carry it past 10.
	if (row.swells && size < 10.0f)
		size /= g;
	// Squaring g makes the vortex types fade faster than they swell.
	alpha *= row.alpha_power == 2 ? g * g : g;
	return true;
}

bool SelfMagicParticle::idle(const uint64_t usec)
{
	if (effect->recall)
		return false;
	if (fade_row_of(type)) {
		if (!hold_or_fade(usec))
			return false;
	} else if (type == SelfMagicEffect::TELEPORT_TO_THE_PORTALS_ROOM) {
		if (!(alpha >= 0.005f))
			return false;
		// From an alpha of 1 this takes about 3.8 s to fall below 0.005.
		alpha *= std::pow(0.5f, usec / 500000.0f);
	} else if (type == SelfMagicEffect::ALERT) {
		// Loses 0.2 a second, so the starting alpha of 0.12 lasts about 0.55 s.
		alpha -= usec / 5000000.0f;
		if (!(alpha >= 0.01f))
			return false;
	}
	// The cast needs the owner to be a SelfMagicEffect: add passes its own effect, and burst hands
	// on the drop's.
	pos += static_cast<SelfMagicEffect *>(effect)->shift;
	return true;
}

} // namespace ec
