#include "eye_candy/effect_wind.h"

#include <algorithm>
#include <cmath>

namespace ec
{

namespace
{
const float TWO_PI = 6.2831855f;
const float PI = 3.1415927f;
// The area of a circle of radius 24.
const float VIEWER_DISC_AREA = 1809.5574f;
const uint64_t DRIFTING_USEC = 50000000;
const float STRAY_SQUARED = 1152.0f;
const float ARC_STEP = 0.01f;

// The gust waves: sin(g + x a + z b + t c) for each row.
const float WAVES[6][3] = {{0.5283f, 0.7111f, 0.6817f}, {1.2019f, 0.5985f, 1.5927f}, {0.4177f, 1.3127f, 1.1817f},
	{0.5828f, 0.6888f, 2.1927f}, {1.1944f, 0.996f, 1.6817f}, {0.6015f, 1.4809f, 1.4927f}};

// A number in [0, 1] of the particle's own, the same at every call: a hash
// of its address (the shared generator is not reseeded for it).
float address_draw(const void *p)
{
	uint64_t h = reinterpret_cast<uintptr_t>(p);
	h ^= h >> 33;
	h *= 0xff51afd7ed558ccdULL;
	h ^= h >> 33;
	h *= 0xc4ceb9fe1a85ec53ULL;
	h ^= h >> 33;
	return static_cast<float>(h & QV_DRAW15_MAX) / RAND15_SPAN;
}

float wrapped_angle(float a)
{
	a = std::fmod(a, TWO_PI);
	return a < 0.0f ? a + TWO_PI : a;
}

Vec3 direction_of(const Vec3 &v)
{
	return v / std::max(v.magnitude(), 0.01f);
}

int count_factor_of(WindEffect::WindType type)
{
	return type == WindEffect::LEAVES ? 1 : type == WindEffect::PETALS ? 3 : 8;
}

float follow_usec_of(WindEffect::WindType type)
{
	return type == WindEffect::LEAVES ? 100000.0f : type == WindEffect::PETALS ? 200000.0f : 300000.0f;
}
} // namespace

// ----------------------------------------------------------------- effect

WindMover::~WindMover() {}

WindEffect::WindEffect(EyeCandy *_base, bool *_dead, Vec3 *_pos, std::vector<Obstruction *> *_obstructions,
	const float _hue_adjust, const float _saturation_adjust, const float _scale, const float _density,
	BoundingRange *_bounding_range, const WindType _type, const Vec3 _prevailing_wind)
	: mover(nullptr), spawner(nullptr), type(_type), center(*_pos), hue_adjust(_hue_adjust),
	  saturation_adjust(_saturation_adjust), scale(_scale), prevailing_wind(_prevailing_wind),
	  max_adjust(_prevailing_wind.magnitude() * 0.5f + 0.2f), overall_wind(_prevailing_wind), count_per_LOD(0),
	  max_count(0), bounding_range(_bounding_range)
{
	attach(_base, _dead, _pos, 10);
	obstructions = _obstructions ? _obstructions : &null_obstructions;
	bounds = bounding_range;
	mover = new WindMover(this);
	spawner = new FilledBoundingSpawner(bounding_range, pos, &base->center, 1.0f);
	// A density from a map code is at most 255.99; one that is not a
	// modest number makes none.
	const float per_disc = std::floor(_density * VIEWER_DISC_AREA * 2.0f);
	count_per_LOD = per_disc > 0.0f && per_disc < 1e8f ? static_cast<int>(per_disc) / 25 : 0;
	max_count = LOD * count_per_LOD * count_factor();
}

WindEffect::~WindEffect()
{
	delete mover;
	delete spawner;
}

int WindEffect::count_factor() const
{
	return count_factor_of(type);
}

bool WindEffect::idle(const uint64_t usec)
{
	// Ended only when no particle moves with this effect's mover any more,
	// its own or one handed to a neighbour (which the culling may spare a
	// step longer than the rest).
	if (recall)
		return !particles.empty() || mover->users > 0;
	center = *pos;
	const float dt = static_cast<float>(usec);
	wind_shift += random_push(0.5f, std::sqrt(dt) * 0.00016f);
	const float most = max_adjust * 3.5f;
	if (wind_shift.magnitude() > most)
		wind_shift.normalize(most);
	damp_vertical(wind_shift, 0.15f, dt);
	overall_wind = prevailing_wind + wind_shift;
	max_count = LOD * count_per_LOD * count_factor();
	top_up(0.5f, 4.0f);
	return true;
}

void WindEffect::request_LOD(const float _LOD)
{
	// Without the type's factor, which the next idle puts back.
	if (take_LOD(_LOD))
		max_count = LOD * count_per_LOD;
}

SpawnResult WindEffect::make_particle(float v, float h)
{
	const Vec3 c = spawner->get_new_coords();
	if (c.x == SPAWN_REFUSED_X)
		return SPAWN_NO_POINT;
	const Vec3 coords = c + base->center + Vec3(0.0f, 0.05f, 0.0f);
	Vec3 velocity;
	velocity.randomize(max_adjust * v);
	velocity.y *= 0.5f;
	Particle *p = new WindParticle(this, mover, coords, velocity, hue_adjust, saturation_adjust, scale,
		center.y + 0.05f, center.y + h, type);
	return base->push_back_particle(p) ? SPAWN_MADE : SPAWN_REFUSED;
}

void WindEffect::top_up(float v, float h)
{
	const long shortfall_and_one = static_cast<long>(max_count) - static_cast<long>(particles.size()) + 1;
	const long room = std::max(0L, static_cast<long>(base->max_particles) - static_cast<long>(base->particle_count()));
	spawn_until_refused(std::min(shortfall_and_one, room + 1), [this, v, h] { return make_particle(v, h); });
}

void WindEffect::set_pass_off(std::vector<Effect *> pass_off_to)
{
	std::vector<WindEffect *> winds;
	for (Effect *e : pass_off_to)
		if (WindEffect *w = dynamic_cast<WindEffect *>(e))
			winds.push_back(w);
	set_pass_off(winds);
}

void WindEffect::set_pass_off(std::vector<WindEffect *> pass_off_to)
{
	for (WindEffect *w : pass_off_to) {
		float start_angle, end_angle;
		if (w && arc_towards(*w, start_angle, end_angle))
			neighbors.emplace_back(w, start_angle, end_angle);
	}
	if (!neighbors.empty())
		close_the_circle();
	top_up(0.25f, 1.0f);
}

bool WindEffect::arc_towards(const WindEffect &w, float &start_angle, float &end_angle) const
{
	// The direction is the angle between the two centres as vectors.
	const float cosine = std::max(-1.0f, std::min(1.0f, direction_of(center).dot(direction_of(w.center))));
	const float theta = std::acos(cosine);
	const float radii = bounding_range->get_radius(theta) + w.bounding_range->get_radius(wrapped_angle(theta + PI));
	const float distance = (w.center - center).magnitude();
	if (!(distance <= radii))
		return false;
	// The arc widens by a step each way while the radii over the cosine of
	// the widening stay within the distance: at most a quarter turn, which
	// ends it for two areas of no size at one place.
	int steps = 0;
	for (float offset = ARC_STEP; offset < PI / 2 && radii / std::cos(offset) <= distance; offset += ARC_STEP)
		steps++;
	start_angle = wrapped_angle(theta - ARC_STEP - steps * ARC_STEP);
	end_angle = wrapped_angle(theta - ARC_STEP + steps * ARC_STEP);
	return true;
}

void WindEffect::close_the_circle()
{
	for (size_t i = 0; i < neighbors.size(); i++) {
		const size_t before = i == 0 ? neighbors.size() - 1 : i - 1;
		float before_end = neighbors[before].end_angle;
		const float start = neighbors[i].start_angle;
		if (before_end - start > PI)
			before_end -= TWO_PI;
		if (before_end > start) {
			// Overlapping arcs meet at the middle of the overlap.
			float middle = (before_end + start) / 2.0f;
			if (middle < 0.0f)
				middle += TWO_PI;
			neighbors[before].end_angle = middle;
			neighbors[i].start_angle = middle;
		} else if (before_end < start) {
			// A gap: particles leaving through it leave for good. The walk
			// goes on after the entry the gap precedes.
			neighbors.insert(neighbors.begin() + static_cast<long>(i),
				WindNeighbor(nullptr, neighbors[before].end_angle, start));
			i++;
		}
	}
}

WindEffect *WindEffect::neighbor_at(float a) const
{
	if (neighbors.empty())
		return nullptr;
	for (const WindNeighbor &n : neighbors)
		if (n.start_angle < a && a <= n.end_angle)
			return n.neighbor;
	return neighbors.front().neighbor;
}

// --------------------------------------------------------------- particle

WindParticle::WindParticle(Effect *_effect, ParticleMover *_mover, const Vec3 _pos, const Vec3 _velocity,
	const float hue_adjust, const float saturation_adjust, const float scale, const float _min_height,
	const float _max_height, const WindEffect::WindType _type)
	: Particle(_effect, _mover, _pos, _velocity, 1.0f), min_height(_min_height), max_height(_max_height),
	  type(_type), leaf_shape(0)
{
	float hue, saturation, value;
	if (type == WindEffect::LEAVES) {
		size = scale * 0.08f;
		alpha = 1.0f;
		hue = math_cache.randfloat(0.08f);
		saturation = 0.5f + math_cache.randfloat(0.4f);
		value = 0.35f + math_cache.randfloat(0.2f);
		leaf_shape = rand15() % 3;
	} else if (type == WindEffect::PETALS) {
		size = scale * (0.035f + math_cache.randfloat(0.025f));
		alpha = 0.9f;
		hue = 0.0f;
		saturation = 0.41f + math_cache.randfloat(0.26f);
		value = 0.6f;
	} else {
		size = scale * (0.006f + math_cache.randfloat(0.004f));
		alpha = 0.7f;
		hue = 0.67f;
		saturation = 0.05f;
		value = 0.85f + math_cache.randfloat(0.15f);
	}
	adjusted_hsv_to_rgb(hue, hue_adjust, saturation, saturation_adjust, value, color);
	state = 0;
	flare_max = 1.0f;
	flare_exp = 1.0f;
	flare_frequency = 1.0f;
}

Vec3 WindParticle::get_wind_vec() const
{
	const WindEffect *wind = static_cast<const WindEffect *>(effect);
	const float g = 0.5f * address_draw(this);
	// Hundredths of a second, kept to 16 bits.
	const float t = static_cast<float>((get_time() / 10000) % 65536) * PI / 2000.0f;
	float s[6];
	for (int i = 0; i < 6; i++)
		s[i] = std::sin(g + pos.x * WAVES[i][0] + pos.z * WAVES[i][1] + t * WAVES[i][2]);
	// Gusts weaken with the height above or below the area's centre.
	const float f = std::fabs(pos.y - wind->center.y) + 1.0f;
	const float m = wind->max_adjust;
	return wind->overall_wind + Vec3(s[0] * s[1] * m / f, s[2] * s[3] * m * 2.0f, s[4] * s[5] * m / f);
}

bool WindParticle::idle(const uint64_t delta_t)
{
	if (effect->recall)
		return false;
	WindEffect *wind = static_cast<WindEffect *>(effect);
	const float dt = static_cast<float>(delta_t);
	const float m = std::pow(0.5f, dt / follow_usec_of(type));
	velocity = get_wind_vec() * (1.0f - m) + velocity * m;
	if (pos.y < min_height) {
		velocity /= (min_height - pos.y + 1.0f) * 8.0f;
		pos.y = min_height;
		if (rand15() % 3 == 0)
			velocity.y *= -1.5f;
	} else {
		pos.y -= 0.4f * dt / 1000000.0f;
		if (pos.y < min_height)
			pos.y = min_height;
	}
	if (state == 0 &&
		(get_time() - born > DRIFTING_USEC || (pos - base->center).planar_magnitude_squared() > STRAY_SQUARED))
		state = 1;
	if (state == 1) {
		// Leaving: up and away.
		pos.y += dt / 800000.0f;
		return !(pos.y > 2.0f * max_height);
	}
	if (pos.y > max_height)
		velocity.y -= dt / 2000000.0f;
	const Vec3 d = pos - wind->center;
	const float a = std::atan2(d.x, d.z);
	if (std::sqrt(d.planar_magnitude_squared()) <= wind->bounding_range->get_radius(a))
		return true;
	WindEffect *next = wind->neighbor_at(a);
	if (!next) {
		state = 1;
		return true;
	}
	// Handed over with its mover, which stays its first effect's.
	effect->unregister_particle(this);
	effect = next;
	next->register_particle(this);
	return true;
}

unsigned WindParticle::get_texture()
{
	if (type == WindEffect::LEAVES) {
		const TextureEnum shapes[3] = {TEXTURE_9, TEXTURE_10, TEXTURE_8};
		return base->get_texture(shapes[leaf_shape]);
	}
	return base->get_texture(type == WindEffect::PETALS ? TEXTURE_11 : TEXTURE_12);
}

} // namespace ec
