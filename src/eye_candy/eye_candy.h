// The effect engine `ec`: a self-contained particle-effect library that the
// effect binding drives (client and editor). Rules:
// - Space is right-handed with y up; the binding hands over map (x, y, z)
//   as (x, z, -y). Time is a count of microseconds from get_time, which
//   reads the clock's microsecond source (monotonic); a step is converted
//   to seconds as step / 1 000 000.
// - Every random draw of the engine comes from its own 15-bit generator
//   (0 to 32767), seeded from qv_rand at its first draw after a manager is
//   built; r(x) = draw / 32767 * x, both ends possible.
// - The manager EyeCandy owns every effect handed to push_back_effect and
//   every particle it accepted in push_back_particle, and deletes them: an
//   effect when its idle returns false, a particle when its idle returns
//   false or when the manager culls it (only particles of inactive effects,
//   and never one whose deletable() is false). The creator of an effect
//   keeps owning its position, its dead flag, its obstruction list and its
//   bounds, and learns of the deletion through *dead. Obstructions are read
//   through their pointers, but must stay put during the manager's idle: it
//   picks each grid cell's candidates once, at the start of its particle
//   walk.
// - Walks over effects and particles go by index and take in what a step
//   pushes; nothing holds an iterator across an effect's or a particle's
//   idle.
// - The manager's idle step writes each active effect's quads into its
//   vertex buffer; the draw pass draws them with one call per effect and
//   then lends the GL lights handed to add_light to glowing particles.
// Main thread only (the GL context's); no lock; not re-entrant from inside
// an effect.
#ifndef QV_EYE_CANDY_EYE_CANDY_H
#define QV_EYE_CANDY_EYE_CANDY_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <set>
#include <streambuf>
#include <string>
#include <utility>
#include <vector>

#include <GL/gl.h>

#include "render/hardwarebuffer.h"
#include "platform/clock.h"
#include "platform/random.h"

namespace ec
{

class EyeCandy;
class Effect;
class Particle;
class Obstruction;

// ---------------------------------------------------------------- basics

class Vec3
{
public:
	float x, y, z;

	Vec3() : x(0.0f), y(0.0f), z(0.0f) {}
	Vec3(float _x, float _y, float _z) : x(_x), y(_y), z(_z) {}

	static bool is_valid(float f) { return std::fabs(f) < std::numeric_limits<float>::infinity(); }
	bool is_valid() const { return is_valid(x) && is_valid(y) && is_valid(z); }

	// Sums and differences fall back to the origin when a component is not
	// finite, so one bad value cannot spread through an effect.
	Vec3 operator+(const Vec3 &b) const { return Vec3(x + b.x, y + b.y, z + b.z).guarded(); }
	Vec3 operator-(const Vec3 &b) const { return Vec3(x - b.x, y - b.y, z - b.z).guarded(); }
	Vec3 &operator+=(const Vec3 &b) { return *this = *this + b; }
	Vec3 &operator-=(const Vec3 &b) { return *this = *this - b; }
	Vec3 operator*(float f) const { return Vec3(x * f, y * f, z * f); }
	Vec3 &operator*=(float f)
	{
		x *= f;
		y *= f;
		z *= f;
		return *this;
	}
	Vec3 operator/(float f) const { return Vec3(x / f, y / f, z / f); }
	Vec3 &operator/=(float f)
	{
		x /= f;
		y /= f;
		z /= f;
		return *this;
	}
	Vec3 operator-() const { return Vec3(-x, -y, -z); }
	bool operator==(const Vec3 &b) const { return x == b.x && y == b.y && z == b.z; }
	bool operator!=(const Vec3 &b) const { return !(*this == b); }

	float magnitude() const { return std::sqrt(magnitude_squared()); }
	float magnitude_squared() const { return x * x + y * y + z * z; }
	float planar_magnitude_squared() const { return x * x + z * z; }
	float dot(const Vec3 &b) const { return x * b.x + y * b.y + z * b.z; }
	Vec3 cross(const Vec3 &b) const { return Vec3(y * b.z - z * b.y, z * b.x - x * b.z, x * b.y - y * b.x); }
	// Scales to `length`; the squared length is floored at 0.0001, so a
	// zero vector stays zero.
	Vec3 &normalize(float length = 1.0f)
	{
		float s = magnitude_squared();
		if (!(s >= 0.0001f))
			s = 0.0001f;
		const float f = length / std::sqrt(s);
		x *= f;
		y *= f;
		z *= f;
		return *this;
	}
	Vec3 &randomize(float scale = 1.0f);
	float angle_to(const Vec3 &b) const
	{
		Vec3 u = *this, v = b;
		return std::acos(u.normalize().dot(v.normalize()));
	}
	float angle_to_prenormalized(const Vec3 &b) const { return std::acos(dot(b)); }

private:
	Vec3 guarded() const { return is_valid() ? *this : Vec3(); }
};

// The engine's generator: the next draw, 0 to 32767.
int rand15();
// The next draw seeds the generator from qv_rand again (a new manager).
void reseed_rand15();

const float RAND15_SPAN = static_cast<float>(QV_DRAW15_MAX);

class MathCache
{
public:
	float randfloat() const { return rand15() / RAND15_SPAN; }
	float randfloat(float x) const { return randfloat() * x; }
	int randint(int n) const { return rand15() % n; }
	float randcolor() const { return randfloat(); }
	float randcolor(float x) const { return randfloat(x); }
	float randalpha() const { return randfloat(); }
	float randalpha(float x) const { return randfloat(x); }
	float randangle() const { return randfloat(); }
	float randangle(float x) const { return randfloat(x); }
	float randcoord() const { return randfloat(); }
	float randcoord(float x) const { return randfloat(x); }
	float randpercent() const { return randfloat(); }
	float randcoord_non_zero() const { return randfloat() * 0.9999f + 0.0001f; }
	float pow_randfloat(float p) const
	{
		const float f = powf(randfloat(), p);
		return f < 0.0001f ? 0.0001f : f;
	}
	static int square(int i) { return i * i; }
	static float square(float f) { return f * f; }
	static double square(double d) { return d * d; }
};

extern MathCache math_cache;

// Microseconds of the clock's microsecond source; only differences count.
inline uint64_t get_time()
{
	return qv_get_usec();
}

// Hue as a fraction of the circle (normally in [0, 1)), saturation and value
// in [0, 1].
void hsv_to_rgb(float h, float s, float v, float &r, float &g, float &b);

// An effect's colour argument applied to a base colour: the hue moved by
// hue_adjust (back by a whole turn past 1), the saturation scaled by
// saturation_adjust and capped at 1, then converted into rgb.
inline void adjusted_hsv_to_rgb(float hue, float hue_adjust, float saturation, float saturation_adjust, float value,
	float rgb[3])
{
	hue += hue_adjust;
	if (hue > 1.0f)
		hue -= 1.0f;
	saturation *= saturation_adjust;
	if (saturation > 1.0f)
		saturation = 1.0f;
	hsv_to_rgb(hue, saturation, value, rgb[0], rgb[1], rgb[2]);
}

// A push of the given length in a random direction whose vertical part is
// scaled by y_factor first (the wander of drifting sprites and of the
// wind's shift); the direction's length is taken as at least 0.01, so a
// draw near zero gives a shorter push, never an infinite one.
inline Vec3 random_push(float y_factor, float length)
{
	Vec3 d;
	d.randomize(1.0f);
	d.y *= y_factor;
	return d * (length / std::sqrt(std::max(d.magnitude_squared(), 0.0001f)));
}

// Halves a vertical speed above the threshold every 0.3 s (dt in
// microseconds).
inline void damp_vertical(Vec3 &v, float threshold, float dt)
{
	if (std::fabs(v.y) > threshold)
		v.y *= std::pow(0.5f, dt / 300000.0f);
}

// The engine's message stream: what is written goes to standard output as
// well, and every line finished by a single newline (std::endl) is kept
// until the host fetches it. A newline inside a written string finishes no
// line.
class LoggerBuf : public std::streambuf
{
public:
	std::vector<std::string> fetch();

protected:
	std::streamsize xsputn(const char *s, std::streamsize n) override;
	int_type overflow(int_type c) override;

private:
	std::string current_line;
	std::vector<std::string> finished_lines;
};

class Logger : public std::ostream
{
public:
	Logger() : std::ostream(&buffer) {}
	std::vector<std::string> fetch() { return buffer.fetch(); }

private:
	LoggerBuf buffer;
};

extern std::vector<Obstruction *> null_obstructions;
// Set by nobody in the engine; while true, idle and draw do nothing.
extern bool ec_error_status;
extern Logger logger;

inline bool get_error_status()
{
	return ec_error_status;
}

// ------------------------------------------------------ kinds and roots

enum EffectEnum {
	EC_LAMP = 0,
	EC_CAMPFIRE = 1,
	EC_FOUNTAIN = 2,
	EC_TELEPORTER = 3,
	EC_FIREFLY = 4,
	EC_SWORD = 5,
	EC_SUMMON = 6,
	EC_SELFMAGIC = 7,
	EC_TARGETMAGIC = 8,
	EC_ONGOING = 9,
	EC_IMPACT = 10,
	EC_SMOKE = 11,
	EC_BAG = 12,
	EC_CLOUD = 13,
	EC_HARVESTING = 14,
	EC_WIND = 15,
	EC_BREATH = 16,
	EC_CANDLE = 17,
	EC_MINES = 18,
	EC_GLOW = 19,
	EC_MISSILE = 20,
	EC_STAFF = 21
};

// Sets of atlas cells: 0 glows, 1 flames, 2 stars, 3 sparks, 4 the puff,
// 5 rings, 6 flares, 7 drops, 8 to 10 leaves, 11 the petal, 12 the flake.
enum TextureEnum {
	TEXTURE_0 = 0,
	TEXTURE_1,
	TEXTURE_2,
	TEXTURE_3,
	TEXTURE_4,
	TEXTURE_5,
	TEXTURE_6,
	TEXTURE_7,
	TEXTURE_8,
	TEXTURE_9,
	TEXTURE_10,
	TEXTURE_11,
	TEXTURE_12
};

const int ATLAS_CELLS = 32;
// The cell of a kind, its variant drawn anew at every call; 31 (the whole
// atlas) for a value that names no kind.
unsigned get_texture_index(TextureEnum kind);

// A cell's texture rectangle.
struct AtlasCell {
	float u_min, v_min, u_max, v_max;
};
extern const AtlasCell atlas_cells[ATLAS_CELLS];

// Moves particles in a straight line; the root of every mover. It keeps no
// list of its particles and must outlive each of them.
class ParticleMover
{
public:
	explicit ParticleMover(Effect *_effect);
	virtual ~ParticleMover() {}
	virtual void move(Particle &p, uint64_t usec);
	virtual float calculate_energy(const Particle &) const { return 0.0f; }
	virtual void attachParticle(Particle *) {}
	virtual void detachParticle(Particle *) {}

	// Blends of two vectors (the first two blend with dest - src); the
	// preserving forms keep the length of src, which must not be zero.
	Vec3 vec_shift(const Vec3 src, const Vec3 dest, const float percent) const;
	Vec3 vec_shift_amount(const Vec3 src, const Vec3 dest, const float amount) const;
	Vec3 nonpreserving_vec_shift(const Vec3 src, const Vec3 dest, const float percent) const;
	Vec3 nonpreserving_vec_shift_amount(const Vec3 src, const Vec3 dest, const float amount) const;

	Effect *effect;
	EyeCandy *base;
};

class Obstruction
{
public:
	// The forms whose reach out_of_reach tests without a call.
	enum Reach : unsigned char { REACH_UNKNOWN, REACH_COLUMN, REACH_CAPPED_COLUMN, REACH_SPHERE, REACH_BOX };

	Obstruction(float _max_distance, float _force) : Obstruction(_max_distance, _force, REACH_UNKNOWN) {}
	virtual ~Obstruction() {}
	virtual Vec3 get_force_gradient(Particle &p) = 0;
	// True when the particle is certainly out of reach: get_force_gradient
	// would give (0, 0, 0) and leave the particle alone. The movers skip
	// such obstructions, most of a crowded scene's, without the virtual call.
	inline bool out_of_reach(const Particle &p) const;
	// The same for every place in the box lo..hi.
	inline bool out_of_reach_of_box(const Vec3 &lo, const Vec3 &hi) const;

	float max_distance;
	float max_distance_squared;
	float force;

protected:
	Obstruction(float _max_distance, float _force, Reach _reach)
		: max_distance(_max_distance), max_distance_squared(_max_distance * _max_distance), force(_force),
		  reach(_reach)
	{
	}

private:
	// Set only by the final classes that own the test.
	Reach reach;
};

class BoundingRange
{
public:
	virtual ~BoundingRange() {}
	// The reach at an angle in the horizontal plane, from +z towards +x.
	virtual float get_radius(float angle) const = 0;
};

// ------------------------------------------------ movers, obstructions, ranges

// The vector, or (0, 0, 0) when a component is not finite: what every
// mover, obstruction and spawner falls back to, so that a bad force or step
// leaves a particle at rest or at the origin, never NaN.
inline Vec3 finite_or_zero(const Vec3 &v)
{
	return v.is_valid() ? v : Vec3();
}

// A step in seconds, from double precision rounded to float.
inline float step_seconds(uint64_t usec)
{
	return static_cast<float>(usec / 1000000.0);
}

// The quick reject of the vertical obstructions: a particle whose
// horizontal squared distance is finite and not below the reach. Everything
// else (within reach, or an offset that is not finite and so counts as
// zero) takes the full path.
inline bool horizontally_beyond(const Vec3 &pos, const Vec3 &point, float reach_squared)
{
	const float dx = pos.x - point.x, dz = pos.z - point.z;
	const float q = dx * dx + dz * dz;
	return q >= reach_squared && q < std::numeric_limits<float>::infinity();
}

// The same reject for every place in the box lo..hi at once. Only for
// coordinates far from overflow (below 1e18), where a place's squared
// distance is never below the box's.
inline bool box_is_modest(const Vec3 &lo, const Vec3 &hi, const Vec3 &point)
{
	const float m = 1e18f;
	return std::fabs(lo.x) < m && std::fabs(lo.y) < m && std::fabs(lo.z) < m && std::fabs(hi.x) < m &&
		std::fabs(hi.y) < m && std::fabs(hi.z) < m && std::fabs(point.x) < m && std::fabs(point.y) < m &&
		std::fabs(point.z) < m;
}
inline float gap_to_range(float lo, float hi, float c)
{
	return lo > c ? lo - c : (hi < c ? c - hi : 0.0f);
}
inline bool box_horizontally_beyond(const Vec3 &lo, const Vec3 &hi, const Vec3 &point, float reach_squared)
{
	if (!box_is_modest(lo, hi, point))
		return false;
	const float dx = gap_to_range(lo.x, hi.x, point.x), dz = gap_to_range(lo.z, hi.z, point.z);
	return dx * dx + dz * dz >= reach_squared;
}

const float GRAVITATIONAL_CONSTANT = 6.673e-11f;

// Velocity driven by a force gradient and turned, at constant speed, by the
// effect's obstructions; speeds are capped at 100 units a second.
class GradientMover : public ParticleMover
{
public:
	explicit GradientMover(Effect *_effect) : ParticleMover(_effect) {}
	void move(Particle &p, uint64_t usec) override;
	virtual Vec3 get_force_gradient(Particle &p) const;
	// The sum of the pushes of the effect's obstructions (each may step the
	// particle back).
	virtual Vec3 get_obstruction_gradient(Particle &p) const;
};

class SmokeMover : public GradientMover
{
public:
	explicit SmokeMover(Effect *_effect) : GradientMover(_effect), strength(1.0f) {}
	SmokeMover(Effect *_effect, const float _strength) : GradientMover(_effect), strength(_strength) {}
	Vec3 get_force_gradient(Particle &p) const override;

	float strength;
};

class SpiralMover : public GradientMover
{
public:
	SpiralMover(Effect *_effect, Vec3 *_center, const float _spiral_speed, const float _pinch_rate)
		: GradientMover(_effect), center(_center), spiral_speed(_spiral_speed), pinch_rate(_pinch_rate)
	{
	}
	Vec3 get_force_gradient(Particle &p) const override;

	Vec3 *center;
	float spiral_speed;
	float pinch_rate;
};

// Pulls particles that stray outside a bounding range back in; `force` is
// kept but, as intended, the pull does not depend on it.
class BoundingMover : public GradientMover
{
public:
	BoundingMover(Effect *_effect, const Vec3 _center_pos, BoundingRange *_bounding_range, const float _force)
		: GradientMover(_effect), force(_force), center_pos(_center_pos), bounding_range(_bounding_range)
	{
	}
	Vec3 get_force_gradient(Particle &p) const override;

	float force;
	Vec3 center_pos;
	BoundingRange *bounding_range;
};

class SimpleGravityMover : public GradientMover
{
public:
	explicit SimpleGravityMover(Effect *_effect) : GradientMover(_effect) {}
	Vec3 get_force_gradient(Particle &p) const override;
};

// Attraction to a point that may move, with each particle's energy kept
// roughly constant so that particles swing round the point. As intended, a
// step integrates at most the manager's max_usec_per_particle_move and the
// obstruction push is added without the step time.
class GravityMover : public GradientMover
{
public:
	GravityMover(Effect *_effect, Vec3 *_center);
	GravityMover(Effect *_effect, Vec3 *_center, const float _mass);
	void move(Particle &p, uint64_t usec) override;
	float calculate_energy(const Particle &p) const override;
	void set_gravity_center(Vec3 *_gravity_center) { gravity_center_ptr = _gravity_center; }
	float gravity_dist(const Particle &p, const Vec3 &center) const;
	float calculate_velocity_energy(const Particle &p) const;
	float calculate_position_energy(const Particle &p) const;

	Vec3 old_gravity_center;
	Vec3 *gravity_center_ptr;
	Vec3 gravity_center;
	float mass;
	float max_gravity;
};

// An endless vertical cylinder around a point the caller keeps current.
class SimpleCylinderObstruction final : public Obstruction
{
public:
	SimpleCylinderObstruction(Vec3 *_center, const float _max_distance, const float _force)
		: Obstruction(_max_distance, _force, REACH_COLUMN), center(_center)
	{
	}
	Vec3 get_force_gradient(Particle &p) override;
	bool beyond(const Vec3 &pos) const { return horizontally_beyond(pos, *center, max_distance_squared); }
	bool box_beyond(const Vec3 &lo, const Vec3 &hi) const
	{
		return box_horizontally_beyond(lo, hi, *center, max_distance_squared);
	}

	Vec3 *center;
};

// A character: a vertical cylinder between two absolute heights.
class CappedSimpleCylinderObstruction final : public Obstruction
{
public:
	CappedSimpleCylinderObstruction(Vec3 *_center, const float _max_distance, const float _force, const float _bottom,
		const float _top)
		: Obstruction(_max_distance, _force, REACH_CAPPED_COLUMN), center(_center), bottom(_bottom), top(_top)
	{
	}
	Vec3 get_force_gradient(Particle &p) override;
	bool beyond(const Vec3 &pos) const
	{
		return !(pos.y >= bottom && pos.y <= top) || horizontally_beyond(pos, *center, max_distance_squared);
	}
	bool box_beyond(const Vec3 &lo, const Vec3 &hi) const
	{
		return hi.y < bottom || lo.y > top || box_horizontally_beyond(lo, hi, *center, max_distance_squared);
	}

	Vec3 *center;
	float bottom;
	float top;
};

// A cylinder round the segment between two points; the segment's direction
// and length are taken once, at construction.
class CylinderObstruction : public Obstruction
{
public:
	CylinderObstruction(Vec3 *_start, Vec3 *_end, const float _max_distance, const float _force);
	Vec3 get_force_gradient(Particle &p) override;

	Vec3 *start;
	Vec3 *end;
	Vec3 orientation;
	float length;
};

class SphereObstruction final : public Obstruction
{
public:
	SphereObstruction(Vec3 *_center, const float _max_distance, const float _force)
		: Obstruction(_max_distance, _force, REACH_SPHERE), center(_center)
	{
	}
	Vec3 get_force_gradient(Particle &p) override;
	// A finite squared distance not below the reach (an offset that is not
	// finite counts as zero and takes the full path).
	bool beyond(const Vec3 &pos) const
	{
		const float q = Vec3(pos.x - center->x, pos.y - center->y, pos.z - center->z).magnitude_squared();
		return q >= max_distance * max_distance && q < std::numeric_limits<float>::infinity();
	}
	bool box_beyond(const Vec3 &lo, const Vec3 &hi) const
	{
		if (!box_is_modest(lo, hi, *center))
			return false;
		const Vec3 d(gap_to_range(lo.x, hi.x, center->x), gap_to_range(lo.y, hi.y, center->y),
			gap_to_range(lo.z, hi.z, center->z));
		return d.magnitude_squared() >= max_distance * max_distance;
	}

	Vec3 *center;
};

// A map object: its bounding box in its own frame, its centre, and the
// sines and cosines of its rotation (then of the inverse rotation) about x,
// y and z, all read through the caller's pointers at every call.
class BoxObstruction final : public Obstruction
{
public:
	BoxObstruction(const Vec3 _start, const Vec3 _end, Vec3 *_center, float *_sin_rot_x, float *_cos_rot_x,
		float *_sin_rot_y, float *_cos_rot_y, float *_sin_rot_z, float *_cos_rot_z, float *_sin_rot_x2,
		float *_cos_rot_x2, float *_sin_rot_y2, float *_cos_rot_y2, float *_sin_rot_z2, float *_cos_rot_z2,
		const float _force);
	Vec3 get_force_gradient(Particle &p) override;
	bool beyond(const Vec3 &pos) const { return horizontally_beyond(pos, *center, bounding_size_squared); }
	bool box_beyond(const Vec3 &lo, const Vec3 &hi) const
	{
		return box_horizontally_beyond(lo, hi, *center, bounding_size_squared);
	}

	Vec3 start, end, midpoint, size;
	Vec3 *center;
	float bounding_size_squared;
	float *sin_rot_x, *cos_rot_x, *sin_rot_y, *cos_rot_y, *sin_rot_z, *cos_rot_z;
	float *sin_rot_x2, *cos_rot_x2, *sin_rot_y2, *cos_rot_y2, *sin_rot_z2, *cos_rot_z2;
};

class PolarCoordElement
{
public:
	PolarCoordElement(const float _frequency, const float _offset, const float _scalar, const float _power)
		: frequency(_frequency), offset(_offset), scalar(_scalar), power(_power)
	{
	}
	float get_radius(const float angle) const;

	float frequency, offset, scalar, power;
};

class PolarCoordsBoundingRange : public BoundingRange
{
public:
	float get_radius(const float angle) const override;

	std::vector<PolarCoordElement> elements;
};

class SmoothPolygonElement
{
public:
	SmoothPolygonElement(const float _angle, const float _radius) : angle(_angle), radius(_radius) {}

	float angle;
	float radius;
};

// Radii at ascending angles in [0, 2 pi), appended in that order by the
// caller; between two vertices the radius is, as intended, linear in the
// angle.
class SmoothPolygonBoundingRange : public BoundingRange
{
public:
	float get_radius(const float angle) const override;

	std::vector<SmoothPolygonElement> vertices;
};

// --------------------------------------------------------------- spawners

// Where, relative to the effect's centre, the next particle starts.
class ParticleSpawner
{
public:
	virtual ~ParticleSpawner() {}
	virtual Vec3 get_new_coords() = 0;
};

// The rejection marker of FilledBoundingSpawner: a result whose x is this
// means "no particle this time".
const float SPAWN_REFUSED_X = -32768.0f;

// The sphere family: both angles run over a full turn, so (as intended)
// directions crowd towards the poles; the filled ones scale linearly, so
// points crowd towards the centre.
class FilledSphereSpawner : public ParticleSpawner
{
public:
	explicit FilledSphereSpawner(const float _radius) : radius(_radius) {}
	Vec3 get_new_coords() override;

	float radius;
};

class HollowSphereSpawner : public ParticleSpawner
{
public:
	explicit HollowSphereSpawner(const float _radius) : radius(_radius) {}
	Vec3 get_new_coords() override;

	float radius;
};

class FilledEllipsoidSpawner : public ParticleSpawner
{
public:
	explicit FilledEllipsoidSpawner(const Vec3 _radius) : radius(_radius) {}
	Vec3 get_new_coords() override;

	Vec3 radius;
};

class HollowEllipsoidSpawner : public ParticleSpawner
{
public:
	explicit HollowEllipsoidSpawner(const Vec3 _radius) : radius(_radius) {}
	Vec3 get_new_coords() override;

	Vec3 radius;
};

class FilledDiscSpawner : public ParticleSpawner
{
public:
	explicit FilledDiscSpawner(const float _radius) : radius(_radius) {}
	Vec3 get_new_coords() override;

	float radius;
};

class HollowDiscSpawner : public ParticleSpawner
{
public:
	explicit HollowDiscSpawner(const float _radius) : radius(_radius) {}
	Vec3 get_new_coords() override;

	float radius;
};

// The area of a range as the circle of its mean radius over 256 angles.
float bounding_area(const BoundingRange &range);

// Candidates within 24 x range_scalar of the centre, kept when inside the
// range around the offset between the two centres; the radius is, as
// intended, looked up at the candidate's own angle.
class FilledBoundingSpawner : public ParticleSpawner
{
public:
	FilledBoundingSpawner(BoundingRange *_bounding_range, Vec3 *_center, Vec3 *_base_center,
		const float _range_scalar = 1.0f)
		: bounding_range(_bounding_range), center(_center), base_center(_base_center), range_scalar(_range_scalar)
	{
	}
	Vec3 get_new_coords() override;
	float get_area() const { return bounding_area(*bounding_range); }

	BoundingRange *bounding_range;
	Vec3 *center;
	Vec3 *base_center;
	float range_scalar;
};

class NoncheckingFilledBoundingSpawner : public ParticleSpawner
{
public:
	explicit NoncheckingFilledBoundingSpawner(BoundingRange *_bounding_range) : bounding_range(_bounding_range) {}
	Vec3 get_new_coords() override;
	float get_area() const { return bounding_area(*bounding_range); }

	BoundingRange *bounding_range;
};

class HollowBoundingSpawner : public ParticleSpawner
{
public:
	explicit HollowBoundingSpawner(BoundingRange *_bounding_range) : bounding_range(_bounding_range) {}
	Vec3 get_new_coords() override;
	float get_area() const { return bounding_area(*bounding_range); }

	BoundingRange *bounding_range;
};

// The transforms of the chaos game; every result that is not finite is
// (0, 0, 0).
class IFSParticleElement
{
public:
	explicit IFSParticleElement(const float _scale) : scale(_scale), inv_scale(1.0f - _scale) {}
	virtual ~IFSParticleElement() {}
	virtual Vec3 get_new_coords(const Vec3 &coords) = 0;

	float scale;
	float inv_scale;
};

class IFSLinearElement : public IFSParticleElement
{
public:
	IFSLinearElement(const Vec3 _center, const float _scale) : IFSParticleElement(_scale), center(_center) {}
	Vec3 get_new_coords(const Vec3 &coords) override;

	Vec3 center;
};

class IFSSinusoidalElement : public IFSParticleElement
{
public:
	IFSSinusoidalElement(const float _scale, const Vec3 _offset, const Vec3 _scalar, const Vec3 _scalar2)
		: IFSParticleElement(_scale), offset(_offset), scalar(_scalar), scalar2(_scalar2)
	{
	}
	Vec3 get_new_coords(const Vec3 &coords) override;

	Vec3 offset, scalar, scalar2;
};

class IFSSphericalElement : public IFSParticleElement
{
public:
	IFSSphericalElement(const float _scale, const Vec3 _numerator_adjust, const Vec3 _denominator_adjust)
		: IFSParticleElement(_scale), numerator_adjust(_numerator_adjust), denominator_adjust(_denominator_adjust)
	{
	}
	Vec3 get_new_coords(const Vec3 &coords) override;

	Vec3 numerator_adjust, denominator_adjust;
};

class IFSRingElement : public IFSParticleElement
{
public:
	IFSRingElement(const float _scale, const Vec3 _numerator_adjust, const Vec3 _denominator_adjust)
		: IFSParticleElement(_scale), numerator_adjust(_numerator_adjust), denominator_adjust(_denominator_adjust)
	{
	}
	Vec3 get_new_coords(const Vec3 &coords) override;

	Vec3 numerator_adjust, denominator_adjust;
};

class IFSSwirlElement : public IFSParticleElement
{
public:
	explicit IFSSwirlElement(const float _scale) : IFSParticleElement(_scale) {}
	Vec3 get_new_coords(const Vec3 &coords) override;
};

class IFS2DSwirlElement : public IFSParticleElement
{
public:
	explicit IFS2DSwirlElement(const float _scale) : IFSParticleElement(_scale) {}
	Vec3 get_new_coords(const Vec3 &coords) override;
};

class IFSHorseshoeElement : public IFSParticleElement
{
public:
	explicit IFSHorseshoeElement(const float _scale) : IFSParticleElement(_scale) {}
	Vec3 get_new_coords(const Vec3 &coords) override;
};

class IFS2DHorseshoeElement : public IFSParticleElement
{
public:
	explicit IFS2DHorseshoeElement(const float _scale) : IFSParticleElement(_scale) {}
	Vec3 get_new_coords(const Vec3 &coords) override;
};

// The chaos game: each call moves the running point by one of the elements,
// drawn at random; without elements it stays at (0, 0, 0).
class IFSParticleSpawner : public ParticleSpawner
{
public:
	IFSParticleSpawner() {}
	IFSParticleSpawner(const int count, const float size) { generate(count, Vec3(size, size, size)); }
	IFSParticleSpawner(const int count, const Vec3 size) { generate(count, size); }
	~IFSParticleSpawner() override;
	IFSParticleSpawner(const IFSParticleSpawner &) = delete;
	IFSParticleSpawner &operator=(const IFSParticleSpawner &) = delete;
	Vec3 get_new_coords() override;
	// Appends count random linear elements within size.
	virtual void generate(const int count, const Vec3 size);

	std::vector<IFSParticleElement *> ifs_elements;
	Vec3 pos;
};

class SierpinskiIFSParticleSpawner : public IFSParticleSpawner
{
public:
	SierpinskiIFSParticleSpawner() : SierpinskiIFSParticleSpawner(1.0f, 0.5f) {}
	explicit SierpinskiIFSParticleSpawner(const float size) : SierpinskiIFSParticleSpawner(size, size * 0.5f) {}

private:
	SierpinskiIFSParticleSpawner(const float size, const float scale);
};

// ------------------------------------------------------------- particles

// One interleaved vertex of a particle quad (40 bytes).
struct ParticleVertex {
	float red, green, blue, alpha;
	float x, y, z;
	float u, v;
	float burn;
};

class ParticleHistory
{
public:
	ParticleHistory() : size(0.00001f), texture(0), red(0), green(0), blue(0), alpha(0) {}
	ParticleHistory(float _size, unsigned _texture, float _red, float _green, float _blue, float _alpha, Vec3 _pos)
		: size(_size), texture(_texture), red(_red), green(_green), blue(_blue), alpha(_alpha), pos(_pos)
	{
	}

	float size;
	unsigned texture;
	float red, green, blue, alpha;
	Vec3 pos;
};

class Particle
{
public:
	Particle(Effect *_effect, ParticleMover *_mover, const Vec3 _pos, const Vec3 _velocity, const float _size);
	virtual ~Particle();
	// False: the particle is dead.
	virtual bool idle(const uint64_t usec) = 0;
	virtual unsigned get_texture() = 0;
	// The light a particle of this class gives off (counted into the
	// manager's light_estimate at push and at removal).
	virtual float estimate_light_level() const = 0;
	virtual float get_light_level() { return alpha * size / 1500.0f; }
	// False protects the particle from the manager's culling.
	virtual bool deletable() { return true; }
	// 1 adds the particle to what lies behind, 0 blends it.
	virtual float get_burn() const { return 1.0f; }
	// The sparkle factor of the drawn size, 1 to flare_max.
	virtual float flare() const;

	// Writes the particle and its trail into the effect's mapped buffer.
	void draw(const uint64_t usec);

	ParticleMover *mover;
	Vec3 velocity;
	Vec3 pos;
	float color[3];
	float alpha;
	float size;
	uint64_t born;
	float energy;
	float flare_max;
	float flare_exp;
	float flare_frequency;
	short state;
	Effect *effect;
	EyeCandy *base;
	// As many trail copies as the effect had motion blur points at birth.
	std::vector<ParticleHistory> motion_blur;
	int cur_motion_blur_point;
};

// A sprite of an area effect (cloud, fireflies) that keeps to a band of
// height of its own, gives no light and is never culled.
class AreaSprite : public Particle
{
public:
	AreaSprite(Effect *_effect, ParticleMover *_mover, const Vec3 _pos, const Vec3 _velocity, const float _size,
		const float _min_height, const float _max_height)
		: Particle(_effect, _mover, _pos, _velocity, _size), min_height(_min_height), max_height(_max_height)
	{
	}
	// Out of line: the class's type information lives in the engine's
	// library only.
	~AreaSprite() override;
	float estimate_light_level() const override { return 0.0f; }
	float get_light_level() override { return 0.0f; }
	bool deletable() override { return false; }

	float min_height;
	float max_height;
};

inline bool Obstruction::out_of_reach(const Particle &p) const
{
	switch (reach) {
	case REACH_COLUMN: return static_cast<const SimpleCylinderObstruction *>(this)->beyond(p.pos);
	case REACH_CAPPED_COLUMN: return static_cast<const CappedSimpleCylinderObstruction *>(this)->beyond(p.pos);
	case REACH_SPHERE: return static_cast<const SphereObstruction *>(this)->beyond(p.pos);
	case REACH_BOX: return static_cast<const BoxObstruction *>(this)->beyond(p.pos);
	case REACH_UNKNOWN: break;
	}
	return false;
}

inline bool Obstruction::out_of_reach_of_box(const Vec3 &lo, const Vec3 &hi) const
{
	switch (reach) {
	case REACH_COLUMN: return static_cast<const SimpleCylinderObstruction *>(this)->box_beyond(lo, hi);
	case REACH_CAPPED_COLUMN: return static_cast<const CappedSimpleCylinderObstruction *>(this)->box_beyond(lo, hi);
	case REACH_SPHERE: return static_cast<const SphereObstruction *>(this)->box_beyond(lo, hi);
	case REACH_BOX: return static_cast<const BoxObstruction *>(this)->box_beyond(lo, hi);
	case REACH_UNKNOWN: break;
	}
	return false;
}

// The obstructions that may reach each cell of a horizontal grid over an
// effect's particles (where the last walk left them), chosen by the manager
// at the start of its particle walk (obstructions stay put during a step)
// and dropped at its end. A particle outside the grid, or pushed out of its
// cell, uses the whole list.
class ObstructionGrid
{
public:
	static const int CELLS = 16;
	ObstructionGrid() : ready(false), collecting(false), list(nullptr), listed(0), taken(0) {}
	void start_bounds(bool wanted);
	void take_in(const Vec3 &pos)
	{
		taken++;
		next_low = Vec3(std::min(next_low.x, pos.x), std::min(next_low.y, pos.y), std::min(next_low.z, pos.z));
		next_high = Vec3(std::max(next_high.x, pos.x), std::max(next_high.y, pos.y), std::max(next_high.z, pos.z));
	}
	void build(const std::vector<Obstruction *> *obstructions);
	// The cell's indices into the list, or null when the grid does not
	// cover pos (then lo, hi are untouched).
	const std::vector<unsigned short> *cell_of(const Vec3 &pos, const std::vector<Obstruction *> *obstructions,
		Vec3 &lo, Vec3 &hi) const;

	bool ready;
	bool collecting;

private:
	const std::vector<Obstruction *> *list;
	size_t listed;
	// The walk's bounds and count, taken in for the next walk's grid.
	size_t taken;
	Vec3 next_low, next_high;
	Vec3 low, high;
	float xs[CELLS + 1], zs[CELLS + 1];
	float inverse_width, inverse_depth;
	std::vector<unsigned short> cells[CELLS * CELLS];
};

// --------------------------------------------------------------- effects

// An effect's particles in address order (the drawing order), in one flat
// array that the build walks in sequence. It keeps the interface of an
// ordered map from particle to true: an entry's `first` is the particle,
// its `second` always true; size, empty, count, find, erase and walks in
// address order.
// - Removal leaves a hole (the address with its low bit set, so the array
//   stays ordered for the binary search) and an addition that does not come
//   after the last one waits in a tail; settle() drops the holes and merges
//   the tail in. The manager settles every effect after its particle walk
//   and the build settles before it writes, so both walk one ordered run.
// - A walk goes by index and skips holes: the ordered run, then the tail in
//   the order of addition (a settled map walks in address order; the
//   manager settles after its walk, so an effect's idle sees address order
//   followed by what it added itself). What is added during a walk lands in
//   the tail and is walked too, and what is removed is skipped: a step may
//   add particles while an effect walks its own. Only settle moves entries;
//   it must not run during a walk, and erase calls it when what it removes
//   waits in a long tail: the manager and the build, which settle and
//   erase, walk no effect's map at the time.
class ParticleMap
{
public:
	struct value_type {
		Particle *first;
		static constexpr bool second = true;
	};

	// Holds a copy of its entry, so what it gave stays valid while the
	// array grows under a walk.
	class iterator
	{
	public:
		iterator(const ParticleMap *_map, size_t _at) : map(_map), at(_at) { take(); }
		const value_type &operator*() const { return current; }
		const value_type *operator->() const { return &current; }
		iterator &operator++()
		{
			at++;
			take();
			return *this;
		}
		iterator operator++(int)
		{
			iterator before = *this;
			++*this;
			return before;
		}
		// Any iterator at or past the end equals end().
		bool operator==(const iterator &b) const { return position() == b.position(); }
		bool operator!=(const iterator &b) const { return !(*this == b); }

	private:
		size_t position() const { return std::min(at, map->slots.size()); }
		void take()
		{
			while (at < map->slots.size() && is_hole(map->slots[at]))
				at++;
			current.first = at < map->slots.size() ? as_particle(map->slots[at]) : nullptr;
		}

		const ParticleMap *map;
		size_t at;
		value_type current;
	};
	typedef iterator const_iterator;

	ParticleMap() : ordered(0), live(0), holes(0) {}

	size_t size() const { return live; }
	bool empty() const { return live == 0; }
	iterator begin() const { return iterator(this, 0); }
	// Past whatever the array holds when compared, so a walk reaches what
	// was added during it.
	iterator end() const { return iterator(this, std::numeric_limits<size_t>::max()); }
	size_t count(const Particle *p) const { return find_slot(p) < slots.size() ? 1 : 0; }
	iterator find(const Particle *p) const { return iterator(this, find_slot(p)); }

	// False when p is there already. An addition out of order searches
	// the tail: a batch of k such additions between two settles costs k
	// squared over two comparisons.
	bool insert(Particle *p);
	// The number of entries removed (0 or 1). May settle (see above).
	size_t erase(const Particle *p);
	void clear();
	// Drops the holes and merges the tail in: afterwards the array is one
	// ordered run of size() particles, ordered_run().
	void settle();
	bool settled() const { return holes == 0 && ordered == slots.size(); }
	// The particles in order; valid after settle() until the next change.
	Particle *const *ordered_run() const { return reinterpret_cast<Particle *const *>(slots.data()); }

private:
	static const uintptr_t HOLE = 1;
	static const size_t LONG_TAIL = 32;
	static bool is_hole(uintptr_t slot) { return (slot & HOLE) != 0; }
	static Particle *as_particle(uintptr_t slot) { return reinterpret_cast<Particle *>(slot); }
	static uintptr_t key(const Particle *p) { return reinterpret_cast<uintptr_t>(p); }
	// The slot of the live entry p (searched in the ordered part only, for
	// the first), or slots.size().
	size_t find_ordered(uintptr_t k) const;
	size_t find_slot(const Particle *p) const;

	static_assert(sizeof(uintptr_t) == sizeof(Particle *), "a slot holds a particle pointer");
	// [0, ordered): ascending (holes keep their place); [ordered, end): the
	// tail, in the order of addition.
	std::vector<uintptr_t> slots;
	size_t ordered;
	size_t live;
	size_t holes;
	std::vector<uintptr_t> merged;
};

// What an effect's attempt to make one particle came to; a refusal (the
// manager full) ends the effect's spawning for the step.
enum SpawnResult { SPAWN_MADE, SPAWN_NO_POINT, SPAWN_REFUSED };

// Up to `attempts` calls of make, stopping at the first refusal.
template <class Make> void spawn_until_refused(long attempts, Make make)
{
	for (long i = 0; i < attempts; i++)
		if (make() == SPAWN_REFUSED)
			return;
}

class Effect
{
public:
	Effect();
	virtual ~Effect();
	virtual EffectEnum get_type() = 0;
	// False asks the manager to delete the effect; only when it owns no
	// particle any more.
	virtual bool idle(const uint64_t usec) = 0;
	// Applies the obstructions to the particles; effects draw their shapes.
	virtual void draw(const uint64_t usec);
	virtual void request_LOD(const float _LOD);
	virtual uint64_t get_expire_time() { return uint64_t(1) << 63; }

	void register_particle(Particle *p) { particles.insert(p); }
	void unregister_particle(Particle *p) { particles.erase(p); }

	// Appends one quad; dropped when the buffer is not mapped or is full.
	void draw_particle(float size, unsigned texture, float red, float green, float blue, float alpha, const Vec3 &pos,
		float burn);
	void build_particle_buffer(const uint64_t usec);
	void draw_particle_buffer();

	EyeCandy *base;
	int motion_blur_points;
	float motion_blur_fade_rate;
	uint64_t born;
	bool *dead;
	Vec3 *pos;
	std::vector<Obstruction *> *obstructions;
	ObstructionGrid near_obstructions;
	ParticleMap particles;
	BoundingRange *bounds;
	bool active;
	bool recall;
	unsigned short desired_LOD;
	unsigned short LOD;
	quorvane::HardwareBuffer vertex_buffer;
	int quad_capacity;
	int quad_count;
	ParticleVertex *mapped_quads;

protected:
	// What every effect's constructor takes first: the manager, the
	// owner's flag and the owner's position.
	void attach(EyeCandy *_base, bool *_dead, Vec3 *_pos)
	{
		base = _base;
		dead = _dead;
		pos = _pos;
	}
	// The same, with the LOD asked for; the working LOD starts from the
	// manager's.
	void attach(EyeCandy *_base, bool *_dead, Vec3 *_pos, unsigned short _desired_LOD);
	// The default request_LOD's step: false (and nothing changed) when the
	// request is less than one level away.
	bool take_LOD(const float _LOD);
};

// ---------------------------------------------------------------- shapes

// Flat-coloured translucent meshes (beams and columns of light), built once
// into two GL buffers and drawn from an effect's draw while the particle GL
// state is set. The mesh is kept here too, so that a new GL context gets it
// again (EyeCandy::load_textures).
class Shape
{
public:
	Shape(EyeCandy *_base);
	~Shape();
	Shape(const Shape &) = delete;
	Shape &operator=(const Shape &) = delete;
	void draw();
	// New buffers in the current GL context, filled again.
	void renew_buffers();

	Vec3 pos;
	Vec3 color;
	float alpha;
	EyeCandy *base;
	int vertex_count;
	int facet_count;
	quorvane::HardwareBuffer vertex_buffer;
	quorvane::HardwareBuffer index_buffer;
	// All positions, then all normals (3 floats each); 3 indices a facet.
	std::vector<float> mesh_vertices;
	std::vector<uint16_t> mesh_indices;

protected:
	void upload();
};

class Sphere : public Shape
{
public:
	Sphere(EyeCandy *_base, const Vec3 _pos, const Vec3 _color, const float _alpha, const float _radius,
		const int facets);

	float radius;
};

class Cylinder : public Shape
{
public:
	Cylinder(EyeCandy *_base, const Vec3 _start, const Vec3 _end, const Vec3 _color, const float _alpha,
		const float _radius, const int sides);

	float radius;
	Vec3 start, end, orig_start, orig_end;
};

class CaplessCylinder : public Shape
{
public:
	CaplessCylinder(EyeCandy *_base, const Vec3 _start, const Vec3 _end, const Vec3 _color, const float _alpha,
		const float _radius, const int sides);

	float radius;
	Vec3 start, end, orig_start, orig_end;
};

// The ring direction around a unit axis at angle t.
Vec3 ring_direction(const Vec3 &axis, float t);

// Several open tubes with per-vertex colour in one mesh (28-byte vertices:
// absolute position, normal, colour bytes).
class CaplessCylinders
{
public:
	class CaplessCylinderItem
	{
	public:
		CaplessCylinderItem(const Vec3 _start, const Vec3 _end, const Vec3 _color, const float _alpha,
			const float _radius, const int _sides)
			: start(_start), end(_end), color(_color), alpha(_alpha), radius(_radius), sides(_sides)
		{
		}

		Vec3 start, end, color;
		float alpha, radius;
		int sides;
	};

	CaplessCylinders(EyeCandy *_base, const std::vector<CaplessCylinderItem> &items);
	~CaplessCylinders();
	CaplessCylinders(const CaplessCylinders &) = delete;
	CaplessCylinders &operator=(const CaplessCylinders &) = delete;
	void draw(const float alpha);
	void renew_buffers();

	EyeCandy *base;
	int vertex_count;
	int facet_count;
	quorvane::HardwareBuffer vertex_buffer;
	quorvane::HardwareBuffer index_buffer;
	std::vector<unsigned char> mesh_vertices; // 28 bytes a vertex
	std::vector<uint16_t> mesh_indices;

private:
	void upload();
};

// --------------------------------------------------------------- manager

const float ACTIVITY_REACH = 576.0f;      // squared distance (24 units)
const float DRAW_REACH_SQUARED = 576.0f;  // bounded effects' particles
const int PARTICLE_THRESHOLDS = 9;
const int FRAMERATE_STEPS = 10;

class EyeCandy
{
public:
	EyeCandy();
	explicit EyeCandy(int _max_particles);
	// Makes no GL call when teardown() ran before (the binding keeps the
	// manager to program exit, after the GL context is gone).
	~EyeCandy();
	EyeCandy(const EyeCandy &) = delete;
	EyeCandy &operator=(const EyeCandy &) = delete;

	// Deletes every particle, then every effect, and disables the lights
	// handed over; call it while the GL context exists.
	void teardown();

	void set_thresholds(int _max_particles, float min_framerate, float max_framerate);
	void set_camera(const Vec3 &_camera) { camera = _camera; }
	void set_center(const Vec3 &_center) { center = _center; }
	void set_dimensions(float _width, float _height, float _zoom)
	{
		width = _width;
		height = _height;
		zoom = _zoom;
	}
	// Registers the two textures; true when both got a handle. In a new GL
	// context (a second call) every effect's and shape's buffers are renewed
	// and the lights set up again.
	bool load_textures();
	// A light handed twice is listed once.
	void add_light(GLenum light_id);
	void push_back_effect(Effect *effect) { effects.push_back(effect); }
	// False when full: the particle is deleted at once.
	bool push_back_particle(Particle *p);
	unsigned get_texture(const TextureEnum kind) const { return get_texture_index(kind); }

	void idle();
	void draw();
	void start_draw();
	void end_draw();
	void set_particle_texture_combiner();
	void set_shape_texture_combiner(const float alpha);

	// The level of detail for n live particles, and for a frame rate.
	float count_LOD(size_t n) const;
	float framerate_LOD(float f) const;
	// Live particles (during the particle walk, the slots already freed
	// are not counted).
	size_t particle_count() const { return particles.size() - freed_slots; }

	int texture_atlas;
	int texture_burn;
	int max_particles;
	uint64_t max_usec_per_particle_move;
	Vec3 camera;
	Vec3 center;
	float width, height, zoom;
	uint64_t time_diff;
	float framerate;
	// The host's step cap; no step reads it.
	float max_fps;
	float lighting_scalar;
	float light_estimate;
	bool use_lights;
	std::vector<std::pair<Particle *, float>> light_particles;
	int particle_thresholds[PARTICLE_THRESHOLDS];
	float framerate_steps[FRAMERATE_STEPS];
	bool draw_shapes;
	// The scene's fog option, set by the binding before each draw (the
	// particles are drawn without fog, which is given back after); until
	// then the program's default.
#ifdef MAP_EDITOR
	bool use_fog = false;
#else
	bool use_fog = true;
#endif
	// The own actor's cluster, set by the binding before each idle: effects
	// of another cluster (not 0) turn inactive. 0 until then, as in the
	// editor.
	uint16_t own_cluster = 0;
	unsigned short global_LOD;
	float billboard_scalar;
	Vec3 corner_offset1, corner_offset2;
	std::vector<Effect *> effects;
	std::vector<Particle *> particles;
	std::vector<GLenum> lights;
	// Live meshes, renewed with the buffers in a new GL context.
	std::set<Shape *> shapes;
	std::set<CaplessCylinders *> cylinder_sets;

private:
	void init(int _max_particles);
	void step_effects(uint64_t now);
	bool effect_in_reach(Effect *e, uint16_t own_cluster);
	void step_particles(float L);
	// The grids of the effects with enough obstructions for one to pay.
	void select_near_obstructions();
	static const size_t NEAR_OBSTRUCTIONS_FROM = 4;
	void forget_particle(Particle *p);
	void place_lights();
	void setup_light(GLenum light_id);
	void renew_buffers();
	Particle *random_particle();

	bool textures_registered;
	size_t freed_slots;
};

} // namespace ec

#endif
