/*
 * Plays a spell that flies from a caster to its targets and bursts there. The main effect launches
 * projectiles round moving anchors; fly() steers a projectile in state 0, and on its arrival
 * arrive() starts a TargetMagicEffect2, whose particles are of the same class but live through
 * burst(). The impact borrows a mover, and for most types a spawner, from the main effect and may
 * add rings to its column, so impact_count keeps the main effect alive until the impacts are over.
 * The draining types swap the two ends, so their projectiles fly from target to caster.
 */
#include "eye_candy/effect_targetmagic.h"

#include <algorithm>
#include <cmath>

#include "eye_candy/spell_helpers.h"

namespace ec
{

namespace
{

const float COLUMN_RADIUS = 0.377628f;
const Vec3 WHITE(1.0f, 1.0f, 1.0f);
const float WHITE_RGB[3] = {1.0f, 1.0f, 1.0f};

// For these types a particle's velocity is divided by a fixed 6 and not by its size, and its
// impact ends by height, not by fading.
bool falls_as_sparks(TargetMagicEffect::TargetMagicType type)
{
	return type == TargetMagicEffect::HARM || type == TargetMagicEffect::SMITE_SUMMONED;
}

bool is_drain(TargetMagicEffect::TargetMagicType type)
{
	return type == TargetMagicEffect::LIFE_DRAIN || type == TargetMagicEffect::DRAIN_MANA;
}

float seconds(uint64_t usec)
{
	return usec / 1000000.0f;
}

// The rings of a column as single tubes appended to `into`.
void append_column(EyeCandy *base, std::vector<CaplessCylinder *> &into, const Vec3 &foot, int rings,
	float alpha_divisor)
{
	// The new cylinders belong to the owner of `into`; both callers pass the main effect's vector,
	// whose destructor deletes them.
	for (const CaplessCylinders::CaplessCylinderItem &ring : light_column(foot, WHITE, rings, alpha_divisor,
		     COLUMN_RADIUS))
		into.push_back(new CaplessCylinder(base, ring.start, ring.end, ring.color, ring.alpha, ring.radius,
			ring.sides));
}

} // namespace

// ------------------------------------------------------------ main effect

TargetMagicEffect::TargetMagicEffect(EyeCandy *_base, bool *_dead, Vec3 *_pos, Vec3 *_target,
	const TargetMagicType _type, std::vector<Obstruction *> *_obstructions, const unsigned short _LOD)
{
	initialize(_base, _dead, _pos, std::vector<Vec3 *>(1, _target), _type, _obstructions, _LOD);
}

TargetMagicEffect::TargetMagicEffect(EyeCandy *_base, bool *_dead, Vec3 *_pos, const std::vector<Vec3 *> _targets,
	const TargetMagicType _type, std::vector<Obstruction *> *_obstructions, const unsigned short _LOD)
{
	initialize(_base, _dead, _pos, _targets, _type, _obstructions, _LOD);
}

// The order matters: the ends are swapped before the anchors copy *pos, and the anchors are filled
// before build_variant(), which gives the movers the address of anchors[0]. The vector must not be
// resized afterwards.
void TargetMagicEffect::initialize(EyeCandy *_base, bool *_dead, Vec3 *_pos, const std::vector<Vec3 *> &_targets,
	const TargetMagicType _type, std::vector<Obstruction *> *_obstructions, const unsigned short _LOD)
{
	base = _base;
	dead = _dead;
	targets = _targets;
	pos = _pos;
	type = _type;
	if (_obstructions)
		obstructions = _obstructions;
	desired_LOD = _LOD;
	LOD = _LOD;
	spawner = nullptr;
	mover = nullptr;
	spawner2 = nullptr;
	mover2 = nullptr;
	impact_count = 0;
	shot_phase = 0;
	caster_rings = 0;
	// Without a target there is nothing to fly to: no anchor, no mover (a
	// gravity mover reads its centre at once), no particle.
	if (targets.empty())
		return;
	if (is_drain(type)) {
		// After the swap pos is the drained end and targets[0] the caster, so aim, anchors and
		// flight need no special case.
		std::swap(pos, targets[0]);
		receiver = *targets[0];
	}
	// One anchor per target for the two types that hit several; the other types use only
	// targets[0], however many were passed.
	const bool per_target = type == HEAL_SUMMONED || type == SMITE_SUMMONED;
	anchors.assign(per_target ? targets.size() : 1, *pos);
	build_variant();
}

// Impacts use these spawners and movers without owning them, so the effect must not be deleted
// while one is running.
TargetMagicEffect::~TargetMagicEffect()
{
	delete spawner;
	delete mover;
	delete spawner2;
	delete mover2;
	for (CaplessCylinder *c : cylinders)
		delete c;
}

// Unit vector from the start of the flight to the first target. It needs at least one target,
// which initialize() checks before building.
Vec3 TargetMagicEffect::aim() const
{
	Vec3 d = *targets[0] - *pos;
	return d.normalize();
}

// False means the particle was refused, and the loops that call this then stop. The impact spawner
// and mover are only carried along for arrive() to pass on; target_index must be a valid index
// into targets.
bool TargetMagicEffect::add(const Vec3 &at, const Vec3 &velocity, float size, float alpha, const float rgb[3],
	TextureEnum texture, ParticleMover *particle_mover, ParticleSpawner *impact_spawner, ParticleMover *impact_mover,
	unsigned short target_index, short state)
{
	return base->push_back_particle(new TargetMagicParticle(this, particle_mover, at, velocity, size, alpha, rgb[0],
		rgb[1], rgb[2], texture, LOD, type, impact_spawner, impact_mover, targets[target_index], target_index,
		state));
}

// Which mover drives the flight and which the impact differs by type: HARM flies on mover2 and
// lands on mover, POISON the other way round. An unlisted type makes nothing, so its first idle()
// ends it.
void TargetMagicEffect::build_variant()
{
	Vec3 *anchor = &anchors[0];
	switch (type) {
	case REMOTE_HEAL:
		spawner = new FilledDiscSpawner(0.05f);
		spawner2 = new SierpinskiIFSParticleSpawner(1.25f);
		mover = new GravityMover(this, anchor, 1e6f);
		break;
	case POISON:
		spawner = new HollowSphereSpawner(0.15f);
		mover = new GravityMover(this, anchor, 1e6f);
		mover2 = new SimpleGravityMover(this);
		break;
	case TELEPORT_TO_RANGE:
		spawner = new FilledDiscSpawner(0.2f);
		mover = new ParticleMover(this);
		mover2 = new GravityMover(this, anchor, 6e10f);
		break;
	case HARM:
		spawner = new FilledDiscSpawner(0.2f);
		mover = new ParticleMover(this);
		mover2 = new GravityMover(this, anchor, 1e6f);
		break;
	case LIFE_DRAIN:
		spawner = new FilledDiscSpawner(0.75f);
		mover = new GravityMover(this, anchor, 1e11f);
		mover2 = new GravityMover(this, &receiver, 5e10f);
		break;
	case HEAL_SUMMONED:
		spawner = new FilledDiscSpawner(0.75f);
		spawner2 = new SierpinskiIFSParticleSpawner();
		mover = new GravityMover(this, anchor, 1e11f);
		break;
	case SMITE_SUMMONED:
		spawner = new FilledDiscSpawner(0.2f);
		mover = new ParticleMover(this);
		mover2 = new GravityMover(this, anchor, 6e10f);
		break;
	case DRAIN_MANA:
		spawner = new FilledDiscSpawner(0.25f);
		spawner2 = new HollowSphereSpawner(0.25f);
		mover = new GravityMover(this, anchor, 8e9f);
		mover2 = new GravityMover(this, &receiver, 4e10f);
		break;
	default:
		return;
	}
	make_projectiles();
	if (type == TELEPORT_TO_RANGE)
		raise_teleport_column();
}

void TargetMagicEffect::make_projectiles()
{
	float rgb[3];
	const Vec3 &anchor = anchors[0];
	switch (type) {
	case REMOTE_HEAL:
		fire_heal_shot(1.0f);
		shot_phase = 1;
		break;
	case POISON:
		// Counts the particles accepted so far, so it stops at 16. A refusal adds none, and
		// without the break the loop would not end.
		while (particles.size() <= 15) {
			ColorRange{{0.0f, 0.5f, 0.0f}, {0.3f, 0.8f, 0.5f}}.draw(rgb);
			// The impact spawner can be null because a poison impact puts its particles at the
			// centre itself.
			if (!add(anchor + spawner->get_new_coords() * 0.75f, random_vec3(0.5f), 8.0f, 1.0f, rgb, TEXTURE_2,
				    mover, nullptr, mover2, 0, 0))
				break;
		}
		break;
	case TELEPORT_TO_RANGE:
		while (particles.size() <= 11) {
			if (!add(anchor + spawner->get_new_coords() * 0.75f, random_vec3(0.5f), 3.75f, between(0.8f, 1.0f),
				    WHITE_RGB, TEXTURE_6, mover2, spawner, mover, 0, 0))
				break;
		}
		break;
	case HARM:
		while (particles.size() <= 15) {
			ColorRange{{0.7f, 0.2f, 0.2f}, {1.0f, 0.5f, 0.2f}}.draw(rgb);
			if (!add(anchor + spawner->get_new_coords() * 0.75f, random_vec3(0.5f), 12.0f, 1.0f, rgb, TEXTURE_1,
				    mover2, spawner, mover, 0, 0))
				break;
		}
		break;
	case LIFE_DRAIN: {
		const Vec3 d = aim();
		// These start in state 2 at the receiving end, so they do not fly but go through burst()
		// as a glow. The offsets fan them out: k = 7 adds 14 against the direction of flight and 7
		// upwards, before the constructor divides by the size.
		for (int k = 0; k < 8; k++) {
			ColorRange{{0.7f, 0.25f, 0.15f}, {1.0f, 0.5f, 0.3f}}.draw(rgb);
			const Vec3 v = random_vec3(0.5f) - d * (2.0f * k) + Vec3(0.0f, float(k), 0.0f);
			if (!add(receiver + spawner->get_new_coords() * 0.75f, v, 7.5f, 1.0f, rgb, TEXTURE_6, mover2, spawner,
				    mover2, 0, 2))
				break;
		}
		for (int k = 0; k < 8; k++) {
			ColorRange{{0.7f, 0.15f, 0.25f}, {1.0f, 0.3f, 0.5f}}.draw(rgb);
			const Vec3 v = random_vec3(0.3f) - d * (2.0f * k) + Vec3(0.0f, float(k), 0.0f);
			if (!add(anchor + spawner->get_new_coords() * 0.75f, v, 15.0f, 1.0f, rgb, TEXTURE_5, mover, spawner,
				    mover, 0, 0))
				break;
		}
		break;
	}
	case HEAL_SUMMONED:
	case SMITE_SUMMONED: {
		const bool heal = type == HEAL_SUMMONED;
		// Four projectiles per target: m = 5 gives t = 1, which picks both the anchor to start
		// from and the target to hit.
		for (size_t m = 0; m < 4 * targets.size(); m++) {
			const unsigned short t = static_cast<unsigned short>(m / 4);
			if (heal)
				ColorRange{{0.25f, 0.6f, 0.15f}, {0.65f, 0.9f, 0.25f}}.draw(rgb);
			else
				ColorRange{{0.7f, 0.2f, 0.2f}, {1.0f, 0.5f, 0.2f}}.draw(rgb);
			const Vec3 at = anchors[t] + spawner->get_new_coords() * 0.75f;
			const bool accepted = heal ? add(at, random_vec3(0.5f), 8.25f, 1.0f, rgb, TEXTURE_5, mover, spawner2,
							     mover, t, 0)
						   : add(at, random_vec3(0.5f), 14.25f, 1.0f, rgb, TEXTURE_5, mover2,
							     spawner, mover, t, 0);
			if (!accepted)
				break;
		}
		break;
	}
	case DRAIN_MANA: {
		const Vec3 d = aim();
		const ColorRange violet{{0.7f, 0.15f, 0.6f}, {1.0f, 0.3f, 0.95f}};
		for (int j = 0; j < 8; j++) {
			violet.draw(rgb);
			const Vec3 v = random_vec3(0.45f) - d * (2.0f * j) + Vec3(0.0f, float(j), 0.0f);
			if (!add(receiver + spawner->get_new_coords() * 0.75f, v, 7.5f, 1.0f, rgb, TEXTURE_6, mover2,
				    spawner2, mover2, 0, 2))
				break;
		}
		for (int i = 0; i < 8; i++) {
			violet.draw(rgb);
			const Vec3 v = random_vec3(0.85f) - d * (2.0f * i) + Vec3(0.0f, float(i), 0.0f);
			if (!add(anchor + spawner->get_new_coords(), v, 7.0f, 1.0f, rgb, TEXTURE_0, mover, spawner2, mover, 0,
				    0))
				break;
		}
		break;
	}
	}
}

// LOD 10 makes up to 1000 sparkles and asks for 20 rings. It runs before any impact, so
// caster_rings marks where the target's rings will begin in cylinders.
void TargetMagicEffect::raise_teleport_column()
{
	const Vec3 &anchor = anchors[0];
	const float sqrt_LOD = std::sqrt(static_cast<float>(LOD));
	for (int i = 0; i < LOD * 100; i++) {
		const float s = between(0.5f, 2.0f) * column_sparkle_size(LOD);
		const Vec3 at = anchor + spawner->get_new_coords() + Vec3(0.0f, column_sparkle_height(sqrt_LOD) - 0.7f, 0.0f);
		const float rgb[3] = {between(0.8f, 1.0f), between(0.8f, 1.0f), between(0.8f, 1.0f)};
		TargetMagicParticle *p = new TargetMagicParticle(this, mover, at, random_vec3(0.2f) / s, s, 1.0f, rgb[0],
			rgb[1], rgb[2], TEXTURE_3, LOD, type, nullptr, nullptr, targets[0], 0, 0);
		// Made as a projectile (no impact scaling), living as an impact
		// particle from now on.
		p->state = 1;
		if (!base->push_back_particle(p))
			break;
	}
	append_column(base, cylinders, anchor - Vec3(0.0f, 0.7f, 0.0f), 2 * LOD, LOD * 0.5f + 2.0f);
	caster_rings = cylinders.size();
}

// Throws a shot backwards and up, so that it arcs before fly() steers it: power 3 gives 3 against
// the aim and 30 upwards, plus a random part. It starts at *pos, not at the anchor.
void TargetMagicEffect::fire_heal_shot(float power)
{
	const Vec3 d = aim();
	Vec3 v = random_vec3(power) - d * power;
	v.y += 10.0f * power;
	const float rgb[3] = {between(0.3f, 0.6f), 0.7f, 0.2f};
	add(spawner->get_new_coords() + *pos, v, 7.5f, 1.0f, rgb, TEXTURE_1, mover, spawner2, mover, 0, 0);
}

// Moves the centres that draw the projectiles. For 0.5 s an anchor stays over *pos and climbs a
// third of a unit; then it runs along the line to its target, with l at 0.29 to begin with and 1
// at 1 s.
void TargetMagicEffect::move_anchors(uint64_t age, uint64_t usec)
{
	for (size_t i = 0; i < anchors.size(); i++) {
		Vec3 &a = anchors[i];
		if (age < 500000) {
			a.x = pos->x;
			a.z = pos->z;
			a.y += usec / 1500000.0f;
		} else {
			// Not clamped: past 1 s the anchor goes on beyond its target.
			const float l = (static_cast<float>(age) - 300000.0f) / 700000.0f;
			a = *pos * (1.0f - l) + *targets[i] * l + Vec3(0.0f, 0.5f, 0.0f);
		}
	}
}

void TargetMagicEffect::fade_columns(uint64_t age, uint64_t usec)
{
	if (age <= 1200000)
		return;
	// Halves alpha every 0.4 s whatever the frame rate: two steps of 0.2 s multiply by 0.707 each,
	// 0.5 together.
	const float f = std::pow(0.5f, usec / 400000.0f);
	// The caster's rings first; the target's, added by the first impact,
	// from 2.2 s on.
	const size_t fading = age > 2200000 ? cylinders.size() : std::min(caster_rings, cylinders.size());
	for (size_t i = 0; i < fading; i++)
		cylinders[i]->alpha *= f;
}

bool TargetMagicEffect::idle(const uint64_t usec)
{
	// The last projectile can be gone while its impact still runs, so an empty particle list alone
	// does not end the effect.
	if (particles.empty() && impact_count == 0)
		return false;
	if (recall)
		return true;
	const uint64_t age = get_time() - born;
	// Goes first, since HARM and SMITE_SUMMONED replace the height it sets.
	move_anchors(age, usec);
	switch (type) {
	case TELEPORT_TO_RANGE: fade_columns(age, usec); break;
	case HARM:
	case SMITE_SUMMONED: {
		// The height grows with the square of the age: 4.5 at 0.2 s, 16.5 at 0.4 s. fly() copies
		// it into the projectiles during their first half second.
		const float h = static_cast<float>(age) / 100000.0f;
		for (Vec3 &a : anchors)
			a.y = h * h + 0.5f;
		break;
	}
	case LIFE_DRAIN:
	// mover2 was given the address of this copy, so refreshing it lets the pull follow a moving
	// caster.
	case DRAIN_MANA: receiver = *targets[0]; break;
	case REMOTE_HEAL: {
		// Late steps may fire several shots at once.
		const uint64_t due[3] = {200000, 400000, 600000};
		// The range test on shot_phase comes first and keeps the index within due. Raising the
		// phase before firing gives powers 2, 3 and 4; the shot of power 1 left from
		// make_projectiles().
		while (shot_phase >= 1 && shot_phase <= 3 && age > due[shot_phase - 1]) {
			shot_phase++;
			fire_heal_shot(static_cast<float>(shot_phase));
		}
		break;
	}
	default: break;
	}
	return true;
}

void TargetMagicEffect::draw(const uint64_t)
{
	for (CaplessCylinder *c : cylinders)
		c->draw();
}

// ----------------------------------------------------------------- particle

TargetMagicParticle::TargetMagicParticle(Effect *_effect, ParticleMover *_mover, const Vec3 _pos,
	const Vec3 _velocity, const float _size, const float _alpha, const float red, const float green,
	const float blue, TextureEnum _texture, const unsigned short _LOD, const TargetMagicEffect::TargetMagicType _type,
	ParticleSpawner *_impact_spawner, ParticleMover *_impact_mover, Vec3 *_target,
	const unsigned short _target_index, const short _state)
	: Particle(_effect, _mover, _pos, _velocity, _size * between(0.5f, 1.5f)), texture(_texture), LOD(_LOD),
	  type(_type), impact_spawner(_impact_spawner), impact_mover(_impact_mover), target(_target),
	  target_index(_target_index), follow(nullptr)
{
	// Particles that do not fly grow as the level drops: factor 1 at LOD 10, 1.5 at LOD 5. This
	// must precede the next line, which divides by the final size.
	if (_state != 0)
		size *= 15.0f / (LOD + 5);
	velocity /= falls_as_sparks(type) ? 6.0f : size;
	set_look(*this, red, green, blue, _alpha, 15.0f, 0.4f, 30.0f);
	state = _state;
}

// State 2 has two meanings: for POISON the dark drops of an impact, for the draining types the
// glow at the receiving end.
float TargetMagicParticle::get_burn() const
{
	if (type == TargetMagicEffect::POISON && state == 2)
		return 0.0f;
	// Falling sparks flicker between the two blendings.
	if (falls_as_sparks(type) && state != 0 && (rand15() & 1))
		return 0.0f;
	return 1.0f;
}

bool TargetMagicParticle::idle(const uint64_t usec)
{
	if (effect->recall)
		return false;
	// Runs before the clamp below: burst() ends falling sparks for being too low, and must see
	// their height before they are lifted.
	const bool alive = state == 0 ? fly(usec) : burst(usec);
	if (!alive)
		return false;
	if (pos.y < effect->pos->y)
		pos.y = effect->pos->y;
	return true;
}

// Returns false once the projectile has arrived. For the first 0.5 s of its own age, not the
// effect's, it is left to its mover; then its velocity is bent towards a point 0.5 above the
// target.
bool TargetMagicParticle::fly(uint64_t usec)
{
	TargetMagicEffect *parent = static_cast<TargetMagicEffect *>(effect);
	const float u = seconds(usec);
	const uint64_t age = get_time() - born;
	if (age < 500000) {
		switch (type) {
		case TargetMagicEffect::HARM:
		case TargetMagicEffect::SMITE_SUMMONED:
			pos.y = parent->anchors[type == TargetMagicEffect::HARM ? 0 : target_index].y;
			// The height was set by hand, so the stored energy has to be worked out again for the
			// new position.
			energy = mover->calculate_energy(*this);
			break;
		case TargetMagicEffect::POISON: alpha *= math_cache.pow_randfloat(2.0f * u); break;
		case TargetMagicEffect::LIFE_DRAIN:
			if (size < 4.0f)
				size /= std::pow(0.5f, 0.8f * u);
			break;
		default: break;
		}
		return true;
	}
	const Vec3 T = *target + Vec3(0.0f, 0.5f, 0.0f);
	// Where this step's velocity would take the particle; distance and angles are judged from
	// there.
	const Vec3 J = pos + velocity * u;
	const float D = (T - J).magnitude();
	Vec3 toward = T - J;
	toward.normalize();
	Vec3 back = *effect->pos - J;
	back.normalize();
	// The speed that arrives at 1 s; a step that lands on 1 s exactly
	// keeps the velocity it has.
	const double remaining = 0.7 - (static_cast<double>(age) - 300000.0) / 1000000.0;
	if (remaining != 0.0) {
		const float S = static_cast<float>(std::fabs(1.85 * D / remaining));
		// The share depends on time, not on the number of steps: 0.02 s gives 0.04, 0.1 s gives
		// 0.19.
		velocity = mover->nonpreserving_vec_shift(velocity, toward * S, 1.0f - std::pow(0.5f, 3.0f * u));
		energy = mover->calculate_energy(*this);
	}
	// Rounding can push the dot product of two unit vectors just past 1, where acos() gives NaN.
	const float cosine = std::max(-1.0f, std::min(1.0f, toward.dot(back)));
	// On the way, target and start lie in opposite directions, near 180 degrees apart. Beyond the
	// target both lie behind the projectile, so an angle under 45 degrees, with the target the
	// nearer, counts as passed.
	const bool passed = (*effect->pos - J).magnitude() > D && std::acos(cosine) < 0.7853982f;
	// The age limit makes a projectile that keeps missing land after 1.2 s all the same.
	if (passed || age > 1200000) {
		if (D > 0.5f) {
			const float q = 0.5f / D;
			pos = T * (1.0f - q) + pos * q;
		}
		arrive(parent);
		return false;
	}
	if (type == TargetMagicEffect::LIFE_DRAIN) {
		// Turns red to green in flight: in 0.25 s red halves and green doubles, until they pass
		// 0.2 and 1.
		const float g = std::pow(0.5f, 4.0f * u);
		if (color[0] > 0.2f)
			color[0] *= g;
		if (color[1] < 1.0f)
			color[1] /= g;
	}
	return true;
}

// The count goes up while the projectile is still in the list, so idle() does not find the effect
// empty with an impact pending. TargetMagicEffect2::idle() takes it back.
void TargetMagicParticle::arrive(TargetMagicEffect *parent)
{
	parent->impact_count++;
	base->push_back_effect(new TargetMagicEffect2(base, parent, parent->targets[target_index], type, impact_spawner,
		impact_mover, target_index));
}

bool TargetMagicParticle::burst(uint64_t usec)
{
	const float u = seconds(usec);
	switch (type) {
	case TargetMagicEffect::POISON:
		// Written as a negated >= so that a NaN alpha ends the particle too.
		if (!(alpha >= 0.01f))
			return false;
		swell_and_fade(*this, math_cache.pow_randfloat(5.0f * u), 6.0f);
		break;
	case TargetMagicEffect::TELEPORT_TO_RANGE:
		if (!(alpha >= 0.03f))
			return false;
		// A half-life of 0.5 s: from 1.0 a sparkle lasts about 2.5 s before it is under 0.03.
		alpha *= std::pow(0.5f, usec / 500000.0f);
		break;
	case TargetMagicEffect::HARM:
	case TargetMagicEffect::SMITE_SUMMONED:
		// A spark ends when it is more than 0.5 below the centre: with the centre at 2.0, under
		// 1.5.
		if (target->y - 0.5f > pos.y)
			return false;
		break;
	case TargetMagicEffect::LIFE_DRAIN: {
		if (!(alpha >= 0.01f))
			return false;
		const float f = math_cache.pow_randfloat(5.0f * u);
		if (color[0] > 0.2f)
			color[0] *= f;
		if (color[1] < 1.0f)
			color[1] /= f;
		swell_and_fade(*this, f, 5.0f);
		break;
	}
	case TargetMagicEffect::HEAL_SUMMONED:
		if (!(alpha >= 0.01f))
			return false;
		swell_and_fade(*this, math_cache.pow_randfloat(5.0f * u), 5.0f);
		break;
	case TargetMagicEffect::DRAIN_MANA: {
		if (!(alpha >= 0.01f))
			return false;
		const float f = math_cache.pow_randfloat(2.5f * u);
		energy *= f;
		alpha *= f;
		break;
	}
	default:
		if (!(alpha >= 0.01f))
			return false;
		swell_and_fade(*this, math_cache.pow_randfloat(5.0f * u), 10.0f);
		break;
	}
	// Null for particles of the main effect; those of an impact add its centre's latest shift, so
	// the burst moves along with the target.
	if (follow)
		pos += *follow;
	return true;
}

// ------------------------------------------------------------------ impact

TargetMagicEffect2::TargetMagicEffect2(EyeCandy *_base, TargetMagicEffect *_parent, Vec3 *_target,
	const TargetMagicEffect::TargetMagicType _type, ParticleSpawner *_spawner, ParticleMover *_mover,
	const unsigned short _target_index)
	: parent(_parent), spawner(_spawner), mover(_mover), center(*_target), type(_type), target_index(_target_index),
	  own_dead(false)
{
	base = _base;
	// An impact gets no flag from a caller, so it points at a member of its own.
	dead = &own_dead;
	pos = _target;
	LOD = base->global_LOD;
	make_particles();
	if (type == TargetMagicEffect::TELEPORT_TO_RANGE)
		add_target_column();
}

// The particles get the addresses of center and center_shift, members of this effect, so it must
// outlast them; idle() ends it only when none is left.
bool TargetMagicEffect2::add(const Vec3 &at, const Vec3 &velocity, float size, float alpha, float red, float green,
	float blue, TextureEnum texture, short state)
{
	TargetMagicParticle *p = new TargetMagicParticle(this, mover, at, velocity, size, alpha, red, green, blue, texture,
		LOD, type, nullptr, nullptr, &center, target_index, state);
	p->follow = &center_shift;
	return base->push_back_particle(p);
}

void TargetMagicEffect2::make_particles()
{
	const int L = LOD;
	switch (type) {
	case TargetMagicEffect::REMOTE_HEAL:
	case TargetMagicEffect::LIFE_DRAIN:
	case TargetMagicEffect::HEAL_SUMMONED:
	case TargetMagicEffect::DRAIN_MANA: {
		// A burst from the spawner's points round the centre.
		struct burst_row {
			int per_LOD;
			float outwards, lift, size, red_low, red_high, green, blue;
			TextureEnum texture;
		};
		const burst_row rows[] = {
			{20, -1.5f, 0.5f, 0.7f, 0.4f, 0.7f, 0.7f, 0.2f, TEXTURE_1},
			{20, 1.5f, 0.5f, 0.6f, 0.4f, 0.7f, 0.7f, 0.2f, TEXTURE_1},
			{10, 1.5f, 0.25f, 1.0f, 0.4f, 0.7f, 0.7f, 0.2f, TEXTURE_0},
			{20, 1.0f, 0.0f, 1.6f, 0.4f, 0.7f, 0.2f, 0.7f, TEXTURE_0},
		};
		// Gives the row number, so the tests must keep the order of the rows.
		const burst_row &r = rows[type == TargetMagicEffect::REMOTE_HEAL ? 0
				       : type == TargetMagicEffect::LIFE_DRAIN ? 1
				       : type == TargetMagicEffect::HEAL_SUMMONED ? 2
										  : 3];
		for (int i = 0; i < r.per_LOD * L; i++) {
			const Vec3 c = coords();
			// Starts near the centre, at 5% of the spawner's offset. The negative factor of
			// REMOTE_HEAL sends its particles inwards instead of out.
			if (!add(center + c * 0.05f, c * r.outwards + Vec3(0.0f, r.lift, 0.0f), r.size, 1.0f,
				    between(r.red_low, r.red_high), r.green, r.blue, r.texture, 1))
				break;
		}
		break;
	}
	case TargetMagicEffect::POISON:
		for (int i = 0; i < 6 * L; i++) {
			const Vec3 v = random_vec3(0.2f) + Vec3(0.0f, 1.0f, 0.0f);
			// About two in five are bright; the rest are dark drops in state 2, for which
			// get_burn() returns 0.
			const bool bright = math_cache.randfloat() < 0.4f;
			const bool accepted = bright ? add(center, v, 0.75f, 1.0f, between(0.2f, 0.4f), between(0.5f, 0.8f),
							       0.2f, TEXTURE_1, 1)
						     : add(center, v, 0.75f, 1.0f, between(0.0f, 0.1f), between(0.2f, 0.3f),
							       0.2f, TEXTURE_7, 2);
			if (!accepted)
				break;
		}
		break;
	case TargetMagicEffect::TELEPORT_TO_RANGE: {
		const float sqrt_L = std::sqrt(static_cast<float>(L));
		// State 1 goes in through the constructor here, so unlike the caster's sparkles these are
		// scaled by 15 / (LOD + 5).
		for (int i = 0; i < 10 * L; i++) {
			const float s = between(0.5f, 2.0f) * column_sparkle_size(LOD);
			const Vec3 at = center + coords() + Vec3(0.0f, column_sparkle_height(sqrt_L), 0.0f);
			if (!add(at, random_vec3(0.2f) / s, s, 1.0f, between(0.8f, 1.0f), between(0.8f, 1.0f),
				    between(0.8f, 1.0f), TEXTURE_3, 1))
				break;
		}
		break;
	}
	case TargetMagicEffect::HARM:
	case TargetMagicEffect::SMITE_SUMMONED: {
		// Trails are sized at a particle's birth: set before the first.
		motion_blur_points = 3;
		motion_blur_fade_rate = 0.0001f;
		const bool harm = type == TargetMagicEffect::HARM;
		// At LOD 10, 50 sparks for HARM and 30 for SMITE_SUMMONED. With L at 0 the loop is
		// skipped, so the division by L below is not reached.
		for (int i = 0; i < (harm ? 5 : 3) * L; i++) {
			const Vec3 c = coords() * 1.2f;
			const Vec3 at(center.x + c.x, center.y + c.y + (harm ? between(-8.0f, 8.0f) : between(8.0f, 18.0f)),
				center.z + c.z);
			const float fall = harm ? between(-70.0f, -60.0f) : between(-100.0f, -85.0f);
			// Fewer sparks fall faster: -60 stays -60 at LOD 10 and becomes -120 at LOD 5, before
			// the constructor divides by 6.
			const Vec3 v(math_cache.randfloat(), fall * 10.0f / L, math_cache.randfloat());
			const float size = harm ? between(2.0f, 8.0f) : between(3.5f, 10.5f);
			const bool white = harm ? (i & 1) != 0 : (rand15() & 1) != 0;
			bool accepted;
			if (harm && !white)
				accepted = add(at, v, size, 1.0f, between(0.6f, 1.0f), between(0.0f, 0.5f), between(0.0f, 0.5f),
					TEXTURE_3, 1);
			else if (white)
				accepted = add(at, v, size, harm ? between(0.7f, 1.0f) : between(0.5f, 0.8f), 1.0f, 1.0f, 1.0f,
					TEXTURE_3, 1);
			else
				accepted = add(at, v, size, 1.0f, between(0.3f, 0.7f), between(0.3f, 0.8f), between(0.0f, 0.5f),
					TEXTURE_3, 1);
			if (!accepted)
				break;
		}
		break;
	}
	}
}

void TargetMagicEffect2::add_target_column()
{
	// Runs for each teleport impact, but only the first should add rings: at LOD 10 the caster's
	// 20 and the target's 20 reach the limit of 40.
	if (parent->cylinders.size() >= static_cast<size_t>(4 * LOD))
		return;
	append_column(base, parent->cylinders, center, 2 * LOD, LOD * 0.5f + 2.0f);
}

bool TargetMagicEffect2::idle(const uint64_t usec)
{
	if (particles.empty()) {
		// Given back once, as the effect ends here. The parent may end from now on, so nothing may
		// use it after this.
		parent->impact_count--;
		return false;
	}
	// Keeps the centre's movement in this step for burst(), which reads it through follow.
	center_shift = follow_and_climb(center, *pos, usec);
	return true;
}

} // namespace ec
