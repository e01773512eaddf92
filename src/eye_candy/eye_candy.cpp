/*
 * Simulates particle effects and draws them with fixed-function OpenGL and buffer objects.
 * EyeCandy::idle takes one step: it advances the effects, derives a level of detail from particle
 * count and frame rate, moves or removes particles, and has active effects write quads into their
 * vertex buffers. EyeCandy::draw then issues those buffers and puts lights on bright particles.
 * Movers compute velocity and position and ask obstructions for a push, which may shift the
 * particle too. EyeCandy's list owns the particles; effects and lights hold plain pointers to
 * them, so a removal during a step goes through forget_particle.
 */
#include "eye_candy/eye_candy.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <iterator>

#include <GL/glext.h>

#include "render/cluster.h"
#include "render/load_gl_extensions.h"
#include "render/textures.h"

namespace ec
{

using quorvane::HardwareBuffer;
using quorvane::hbat_write_only;
using quorvane::hbt_index;
using quorvane::hbt_vertex;
using quorvane::hbut_dynamic_draw;

// ---------------------------------------------------------------- basics

MathCache math_cache;
// Shared list that an Effect points to until it is given its own, so the loops over *obstructions
// need no null test. It has to stay empty, or effects without obstructions would start to feel
// some.
std::vector<Obstruction *> null_obstructions;
bool ec_error_status = false;
Logger logger;

namespace
{
qv_draw15 generator;
bool generator_seeded = false;
} // namespace

// Seeds on the first draw after start or after reseed_rand15, which merely clears the flag. The
// cost of seeding is thus paid at the next draw and not at the reset.
int rand15()
{
	if (!generator_seeded) {
		generator.seed_from_source();
		generator_seeded = true;
	}
	return generator.next();
}

void reseed_rand15()
{
	generator_seeded = false;
}

// Sets a vector of length scale, since the squares of the three factors add up to 1. Both angles
// span a full turn, so the directions are not spread evenly: they gather towards the two ends of
// the z axis.
Vec3 &Vec3::randomize(float scale)
{
	const float theta = math_cache.randfloat(2.0f * static_cast<float>(M_PI));
	const float phi = math_cache.randfloat(2.0f * static_cast<float>(M_PI));
	x = scale * std::sin(theta) * std::cos(phi);
	y = scale * std::sin(theta) * std::sin(phi);
	z = scale * std::cos(theta);
	return *this;
}

void hsv_to_rgb(float h, float s, float v, float &r, float &g, float &b)
{
	// Without saturation the hue has no influence, so grey is returned before any sector is worked
	// out.
	if (s == 0.0f) {
		r = g = b = v;
		return;
	}
	const float h6 = h * 6.0f;
	// The hue circle is cut into six sectors; i is the sector and f the place inside it. For h =
	// 0.5, s = 1, v = 1: h6 = 3, i = 3, f = 0, p = 0 and q = 1, which gives (0, 1, 1), cyan.
	const int i = static_cast<int>(std::floor(h6));
	const float f = h6 - i;
	const float p = v * (1.0f - s);
	const float q = v * (1.0f - s * f);
	const float t = v * (1.0f - s * (1.0f - f));
	switch (i) {
	case 0: r = v, g = t, b = p; break;
	case 1: r = q, g = v, b = p; break;
	case 2: r = p, g = v, b = t; break;
	case 3: r = p, g = q, b = v; break;
	case 4: r = t, g = p, b = v; break;
	default: r = v, g = p, b = q; break;
	}
}

// Echoes the text to stdout at once and also gathers it in current_line. The text reaches fetch
// after a newline has come through overflow.
std::streamsize LoggerBuf::xsputn(const char *s, std::streamsize n)
{
	current_line.append(s, static_cast<size_t>(n));
	fwrite(s, 1, static_cast<size_t>(n), stdout);
	return n;
}

LoggerBuf::int_type LoggerBuf::overflow(int_type c)
{
	if (traits_type::eq_int_type(c, traits_type::eof()))
		return traits_type::not_eof(c);
	// A newline closes the gathered line, stores it with its line end, and flushes stdout so that
	// the console shows whole lines without delay.
	if (traits_type::to_char_type(c) == '\n') {
		finished_lines.push_back(current_line + "\n");
		current_line.clear();
		fputc('\n', stdout);
		fflush(stdout);
	}
	return c;
}

// Hands over the finished lines and leaves the store empty, so a line is returned once. A line
// still being written remains in current_line for a later call.
std::vector<std::string> LoggerBuf::fetch()
{
	std::vector<std::string> lines;
	lines.swap(finished_lines);
	return lines;
}

// ------------------------------------------------------ kinds and roots

namespace
{
// Cell grid lines: multiples of 1/8 across and 1/4 down pulled inwards by
// half a texel of the 1024 x 512 atlas, so no cell samples its neighbour.
const float A0 = 0.00048828125f, A1 = 0.12536621f, A2 = 0.25024414f, A3 = 0.37512207f, A4 = 0.5f,
	    A5 = 0.6248779f, A6 = 0.74975586f, A7 = 0.8746338f, A8 = 0.9995117f, AH = 0.6873169f;
const float B0 = 0.0009765625f, B1 = 0.25048828f, B2 = 0.5f, B3 = 0.7495117f, B4 = 0.99902344f,
	    Q1 = 0.62475586f, Q3 = 0.8742676f;
} // namespace

// The order is fixed by get_texture_index, whose cases return positions in this table. The last
// cell spans the whole atlas and doubles as the fallback of draw_particle for an index out of
// range.
const AtlasCell atlas_cells[ATLAS_CELLS] = {
	{A0, B0, A1, B1}, {A0, B1, A1, B2}, {A0, B2, A1, B3}, {A0, B3, A1, B4},
	{A1, B0, A2, B1}, {A1, B1, A2, B2}, {A1, B2, A2, B3}, {A1, B3, A2, B4},
	{A2, B0, A3, B1}, {A2, B1, A3, B2}, {A2, B2, A3, B3}, {A2, B3, A3, B4},
	{A3, B0, A4, B1}, {A3, B1, A4, B2}, {A3, B2, A4, B3}, {A3, B3, A4, B4},
	{A4, B0, A5, B1}, {A5, B0, A6, B1}, {A6, B0, A7, B1}, {A7, B0, A8, B1},
	{A4, B1, A5, B2}, {A4, B2, A5, B3}, {A4, B3, A5, B4},
	{A5, B1, A6, B2}, {A6, B1, A7, B2}, {A7, B1, A8, B2},
	{A5, B2, AH, Q1}, {A5, Q1, AH, B3}, {A5, B3, AH, Q3}, {A5, Q3, AH, B4},
	{AH, B2, A6, Q1},
	{0.0f, 0.0f, 1.0f, 1.0f},
};

// Kinds with several pictures own a block of neighbouring cells and draw one at random. The blocks
// adjoin: TEXTURE_2 starts at 6 with 4 pictures, so TEXTURE_3 starts at 10. Changing a count means
// moving the later bases and the rows of atlas_cells as well.
unsigned get_texture_index(TextureEnum kind)
{
	switch (kind) {
	case TEXTURE_0: return math_cache.randint(3);
	case TEXTURE_1: return 3 + math_cache.randint(3);
	case TEXTURE_2: return 6 + math_cache.randint(4);
	case TEXTURE_3: return 10 + math_cache.randint(3);
	case TEXTURE_4: return 13;
	case TEXTURE_5: return 14 + math_cache.randint(5);
	case TEXTURE_6: return 19 + math_cache.randint(3);
	case TEXTURE_7: return 22 + math_cache.randint(4);
	case TEXTURE_8: return 26;
	case TEXTURE_9: return 27;
	case TEXTURE_10: return 28;
	case TEXTURE_11: return 29;
	case TEXTURE_12: return 30;
	}
	return 31;
}

ParticleMover::ParticleMover(Effect *_effect) : effect(_effect), base(_effect->base) {}

void ParticleMover::move(Particle &p, uint64_t usec)
{
	p.pos = finite_or_zero(p.pos + p.velocity * step_seconds(usec));
}

Vec3 ParticleMover::nonpreserving_vec_shift(const Vec3 src, const Vec3 dest, const float percent) const
{
	const Vec3 d = finite_or_zero(Vec3(dest.x - src.x, dest.y - src.y, dest.z - src.z));
	const Vec3 blend(src.x * (1.0f - percent) + d.x * percent, src.y * (1.0f - percent) + d.y * percent,
		src.z * (1.0f - percent) + d.z * percent);
	return finite_or_zero(blend);
}

// Takes the blended vector and divides it by the ratio of its length to that of src, so the
// direction changes while the length of src is kept.
Vec3 ParticleMover::vec_shift(const Vec3 src, const Vec3 dest, const float percent) const
{
	const Vec3 r = nonpreserving_vec_shift(src, dest, percent);
	return r / std::sqrt(r.magnitude_squared() / src.magnitude_squared());
}

namespace
{
float shift_distance(const Vec3 &src, const Vec3 &dest)
{
	return finite_or_zero(Vec3(dest.x - src.x, dest.y - src.y, dest.z - src.z)).magnitude();
}
} // namespace

Vec3 ParticleMover::nonpreserving_vec_shift_amount(const Vec3 src, const Vec3 dest, const float amount) const
{
	const float m = shift_distance(src, dest);
	if (amount < m)
		return dest;
	return nonpreserving_vec_shift(src, dest, m / amount);
}

Vec3 ParticleMover::vec_shift_amount(const Vec3 src, const Vec3 dest, const float amount) const
{
	const float m = shift_distance(src, dest);
	if (amount < m)
		return dest;
	return vec_shift(src, dest, m / amount);
}

namespace
{
const float SPEED_LIMIT = 100.0f;
const float SPEED_LIMIT_SQUARED = SPEED_LIMIT * SPEED_LIMIT;

Vec3 raw_sum(const Vec3 &a, const Vec3 &b)
{
	return Vec3(a.x + b.x, a.y + b.y, a.z + b.z);
}
} // namespace

// Applies the force first, limits the speed, and then lets the obstructions steer. The limit has
// to come before the steering because the limited speed is the one restored afterwards.
void GradientMover::move(Particle &p, uint64_t usec)
{
	const float dt = step_seconds(usec);
	Vec3 nv = finite_or_zero(raw_sum(p.velocity, get_force_gradient(p) * dt));
	const float nv2 = nv.magnitude_squared();
	// Shortens the vector to the limit without turning it: a speed of 200 is multiplied by 100 /
	// 200.
	if (nv2 > SPEED_LIMIT_SQUARED)
		nv = nv * (SPEED_LIMIT / std::sqrt(nv2));
	const Vec3 w = finite_or_zero(raw_sum(nv, get_obstruction_gradient(p) * dt));
	// The obstructions turn the velocity and keep its speed; a zero (or
	// unsquarable) w leaves the particle at rest, never w / 0.
	const float s = std::sqrt(w.magnitude_squared() / (nv.magnitude_squared() + 0.000001f));
	// Here s is the factor by which the push changed the speed, and dividing by it takes that
	// change out. With nv = (3, 0, 0) and w = (3, 0, 4), s is about 5 / 3 and the new velocity
	// about (1.8, 0, 2.4), again of length 3. The small addend under the root keeps a resting nv
	// from dividing by zero.
	p.velocity = s > 0.0f ? finite_or_zero(w / s) : Vec3();
	p.pos = finite_or_zero(raw_sum(p.pos, p.velocity * dt));
}

// The default is no force; derived movers override this and leave the integration to move.
Vec3 GradientMover::get_force_gradient(Particle &) const
{
	return Vec3();
}

namespace
{
bool within(const Vec3 &pos, const Vec3 &lo, const Vec3 &hi)
{
	return pos.x >= lo.x && pos.x <= hi.x && pos.y >= lo.y && pos.y <= hi.y && pos.z >= lo.z && pos.z <= hi.z;
}
} // namespace

// Sums the pushes of the obstructions near the particle. The order of the list matters, since an
// obstruction may step the particle back and so alter what the later ones see; the short list of
// the cell therefore keeps the order of the full one.
Vec3 GradientMover::get_obstruction_gradient(Particle &p) const
{
	// A skipped obstruction would add (0, 0, 0): the sum is the same.
	Vec3 sum;
	const std::vector<Obstruction *> &all = *effect->obstructions;
	size_t next = 0;
	Vec3 lo, hi;
	const std::vector<unsigned short> *near = effect->near_obstructions.cell_of(p.pos, &all, lo, hi);
	if (near) {
		for (unsigned short k : *near) {
			Obstruction *o = all[k];
			// A skipped obstruction does not advance next. That is harmless to the sum, because it
			// is tested again if the walk falls back to the whole list.
			if (o->out_of_reach(p))
				continue;
			sum = finite_or_zero(raw_sum(sum, o->get_force_gradient(p)));
			// Remembers where the whole list has to resume. If obstruction 7 pushes the particle
			// out of its cell, the loop below goes on with 8, so nothing is counted twice.
			next = static_cast<size_t>(k) + 1;
			// Stepped back out of the cell: the rest from the whole list.
			if (!within(p.pos, lo, hi))
				break;
		}
		if (within(p.pos, lo, hi))
			return sum;
	}
	// Starts at 0 when there was no usable cell, otherwise behind the last obstruction that was
	// applied.
	for (size_t k = next; k < all.size(); k++)
		if (!all[k]->out_of_reach(p))
			sum = finite_or_zero(raw_sum(sum, all[k]->get_force_gradient(p)));
	return sum;
}

// Begins a new collection of particle positions. The bounds start inverted, low at plus infinity
// and high at minus infinity, so the first position taken in replaces both; if none comes, build
// sees infinite bounds and gives up.
void ObstructionGrid::start_bounds(bool wanted)
{
	collecting = wanted;
	taken = 0;
	const float inf = std::numeric_limits<float>::infinity();
	next_low = Vec3(inf, inf, inf);
	next_high = Vec3(-inf, -inf, -inf);
}

// Turns the bounds gathered during the previous walk into CELLS by CELLS columns over x and z, and
// lists for each the obstructions whose reach touches its box. Until the last line is reached
// ready stays false, so an early return leaves the callers with the full list.
void ObstructionGrid::build(const std::vector<Obstruction *> *obstructions)
{
	ready = false;
	low = next_low;
	high = next_high;
	// The list and its length are noted so that cell_of can tell when it is asked about another
	// list or one that has grown or shrunk. The stored indices would then be meaningless. They are
	// 16 bits wide, hence the upper limit on the length below.
	list = obstructions;
	listed = obstructions->size();
	// A grid costs a test per cell and obstruction: only for effects with
	// more particles than cells.
	if (taken < CELLS * CELLS || listed > 0xffff || !low.is_valid() || !high.is_valid())
		return;
	const float width = (high.x - low.x) / CELLS, depth = (high.z - low.z) / CELLS;
	// When the positions share one x or z the width is 0; an inverse of 0 then sends them to the
	// first column instead of dividing by zero. A tiny width can still overflow its inverse, which
	// the next test catches.
	inverse_width = width > 0.0f ? 1.0f / width : 0.0f;
	inverse_depth = depth > 0.0f ? 1.0f / depth : 0.0f;
	if (!Vec3::is_valid(inverse_width) || !Vec3::is_valid(inverse_depth))
		return;
	for (int i = 0; i <= CELLS; i++) {
		// The last edge is taken from high itself. Multiplying up could round to just below it and
		// leave the outermost particle outside the grid.
		xs[i] = i == CELLS ? high.x : low.x + width * i;
		zs[i] = i == CELLS ? high.z : low.z + depth * i;
	}
	for (int i = 0; i < CELLS; i++)
		for (int j = 0; j < CELLS; j++) {
			std::vector<unsigned short> &cell = cells[i * CELLS + j];
			cell.clear();
			const Vec3 lo(xs[i], low.y, zs[j]), hi(xs[i + 1], high.y, zs[j + 1]);
			for (size_t k = 0; k < listed; k++)
				if (!(*obstructions)[k]->out_of_reach_of_box(lo, hi))
					cell.push_back(static_cast<unsigned short>(k));
		}
	ready = true;
}

// Returns the obstruction indices of the cell around pos and stores the bounds of the cell in lo
// and hi, which the caller needs to notice that a push moved the particle out. A null result means
// that the whole list has to be used, and lo and hi are then untouched.
const std::vector<unsigned short> *ObstructionGrid::cell_of(const Vec3 &pos,
	const std::vector<Obstruction *> *obstructions, Vec3 &lo, Vec3 &hi) const
{
	if (!ready || obstructions != list || obstructions->size() != listed)
		return nullptr;
	const float fx = (pos.x - low.x) * inverse_width, fz = (pos.z - low.z) * inverse_depth;
	// Written as a negated conjunction so that a NaN is refused as well. It has to precede the
	// casts, since converting a float outside the int range is undefined.
	if (!(fx >= 0.0f && fz >= 0.0f && fx < CELLS + 1 && fz < CELLS + 1))
		return nullptr;
	// A position on the upper edge gives fx equal to CELLS and belongs to the last cell, hence the
	// clamp.
	const int i = std::min(static_cast<int>(fx), CELLS - 1), j = std::min(static_cast<int>(fz), CELLS - 1);
	const Vec3 cell_lo(xs[i], low.y, zs[j]), cell_hi(xs[i + 1], high.y, zs[j + 1]);
	// The cell's own bounds decide, whatever the rounding of fx and fz.
	if (!within(pos, cell_lo, cell_hi))
		return nullptr;
	lo = cell_lo;
	hi = cell_hi;
	return &cells[i * CELLS + j];
}

Vec3 SmokeMover::get_force_gradient(Particle &) const
{
	return Vec3(0.0f, 0.2f * strength, 0.0f);
}

Vec3 SimpleGravityMover::get_force_gradient(Particle &) const
{
	return Vec3(0.0f, -1.6f, 0.0f);
}

Vec3 SpiralMover::get_force_gradient(Particle &p) const
{
	const Vec3 d = finite_or_zero(Vec3(p.pos.x - center->x, p.pos.y - center->y, p.pos.z - center->z));
	return Vec3(spiral_speed * d.z - pinch_rate * d.x, 0.0f, spiral_speed * d.x - pinch_rate * d.z);
}

// Pulls a particle back once it has left the bounding range. The angle is taken as atan2(x, z),
// from the z axis towards x, the convention of horizontal() and of the ranges. At a horizontal
// distance of 10 with a radius of 8 there, the offset is multiplied by -0.2, so the horizontal
// pull is 2, the overshoot.
Vec3 BoundingMover::get_force_gradient(Particle &p) const
{
	const Vec3 d = finite_or_zero(Vec3(p.pos.x - center_pos.x, p.pos.y - center_pos.y, p.pos.z - center_pos.z));
	const float r = bounding_range->get_radius(std::atan2(d.x, d.z));
	const float dist = std::sqrt(d.x * d.x + d.z * d.z);
	if (!(r < dist))
		return Vec3();
	return -d * ((dist - r) / dist);
}

// Both the old and the current centre start from the value behind the pointer, so the first move
// sees no shift. The pointer is kept and read again in move and has to stay valid for the life of
// the mover.
GravityMover::GravityMover(Effect *_effect, Vec3 *_center)
	: GradientMover(_effect), old_gravity_center(*_center), gravity_center_ptr(_center), gravity_center(*_center),
	  mass(2e10f), max_gravity(20.0f)
{
}

// The limit on the pull scales with the mass: 2e10 / 1e9 = 20, the same pair that the other
// constructor uses.
GravityMover::GravityMover(Effect *_effect, Vec3 *_center, const float _mass)
	: GradientMover(_effect), old_gravity_center(*_center), gravity_center_ptr(_center), gravity_center(*_center),
	  mass(_mass), max_gravity(_mass / 1e9f)
{
}

float GravityMover::gravity_dist(const Particle &p, const Vec3 &center) const
{
	return Vec3(p.pos.x - center.x, p.pos.y - center.y, p.pos.z - center.z).magnitude();
}

float GravityMover::calculate_velocity_energy(const Particle &p) const
{
	return 0.5f * p.velocity.magnitude_squared();
}

float GravityMover::calculate_position_energy(const Particle &p) const
{
	return mass * GRAVITATIONAL_CONSTANT * gravity_dist(p, gravity_center);
}

// Used by the Particle constructor for the starting energy. It depends on position and velocity,
// so these have to be set before the call.
float GravityMover::calculate_energy(const Particle &p) const
{
	return calculate_velocity_energy(p) + calculate_position_energy(p);
}

// Moves a particle around a centre while keeping its speed tied to a stored energy. The position
// part is mg times the distance, the rest is 0.5 * speed squared; the velocity is first pushed
// towards the centre and then rescaled to the speed that the energy allows.
void GravityMover::move(Particle &p, uint64_t usec)
{
	old_gravity_center = gravity_center;
	gravity_center = *gravity_center_ptr;
	const float mg = mass * GRAVITATIONAL_CONSTANT;
	const float d = gravity_dist(p, gravity_center);
	if (gravity_center != old_gravity_center)
		p.energy += mg * (d - gravity_dist(p, old_gravity_center));
	const Vec3 dir(gravity_center.x - p.pos.x, gravity_center.y - p.pos.y, gravity_center.z - p.pos.z);
	// The floor of 0.0001 keeps the division by len finite for a particle sitting on the centre.
	const float len = std::sqrt(std::max(dir.magnitude_squared(), 0.0001f));
	// At distance 0 the quotient is infinite and min picks max_gravity, so a particle passing the
	// centre is not flung away without limit.
	const float strength = std::min(static_cast<float>(mg / (d * d) + 0.00001f), max_gravity);
	// The step is capped, since a long pause between frames would otherwise carry the particle far
	// past the centre in one straight line.
	const float dt = step_seconds(std::min(usec, base->max_usec_per_particle_move));
	p.pos = finite_or_zero(raw_sum(p.pos, p.velocity * dt));
	p.velocity = finite_or_zero(raw_sum(p.velocity, dir * (strength / len) * dt));
	// The share of the energy left for motion. A target of 8 means a speed of sqrt(16) = 4, and
	// the division below scales the velocity to about that length. A negative target has no real
	// speed, so the velocity is then left as the pull made it.
	const float target = p.energy - mg * d;
	// The rescalings of extreme velocities can overflow their squares: they
	// fall back to rest too, as every other step does.
	if (target >= 0.0f) {
		if (std::fabs(2.0f * target) > 0.00001f)
			p.velocity = finite_or_zero(
				p.velocity / std::sqrt(p.velocity.magnitude_squared() / (2.0f * target) + 0.000001f));
		else
			p.velocity = Vec3(0.0f, 0.0f, 1.0f);
	}
	const Vec3 u = finite_or_zero(raw_sum(p.velocity, get_force_gradient(p)));
	Vec3 w = finite_or_zero(raw_sum(u, get_obstruction_gradient(p)));
	const float u2 = u.magnitude_squared();
	// Restores the speed held before the obstructions pushed, as GradientMover::move does. A speed
	// near zero gives no usable ratio, so a unit vector along z takes its place.
	if (u2 > 0.00001f)
		w = finite_or_zero(w / std::sqrt(w.magnitude_squared() / (u2 + 0.00001f) + 0.00001f));
	else
		w = Vec3(0.0f, 0.0f, 1.0f);
	// Rewrites the energy to match the velocity actually stored. With target = energy - mg * d the
	// result is 0.5 * speed squared + mg * d, the value from which the next move starts.
	p.energy += 0.5f * w.magnitude_squared() - target;
	p.velocity = w;
}

// ------------------------------------------------------------ obstructions

namespace
{
Vec3 offset_from(const Vec3 &pos, const Vec3 &point)
{
	return finite_or_zero(Vec3(pos.x - point.x, pos.y - point.y, pos.z - point.z));
}

// Moves the particle back by half its last step.
void step_back(Particle &p)
{
	// Uses the velocity and the step length as they stand at the time of the call. The position is
	// changed in place, so a caller holding an earlier copy of it has to read it again.
	const float dt = static_cast<float>(p.base->time_diff) / 1000000.0f;
	const Vec3 back = p.velocity * (dt * 0.5f);
	p.pos = finite_or_zero(Vec3(p.pos.x - back.x, p.pos.y - back.y, p.pos.z - back.z));
}

// The inverse-distance push of offset d at squared distance q, after the
// step-back.
Vec3 push_away(Particle &p, const Vec3 &d, float q, float force)
{
	// The push has a strength of about force divided by the distance: an offset of length 2 with
	// force 8 gives 8 / 4 * 2 = 4. The offset d was measured before the step back and is not
	// measured again; the small addend keeps q = 0 finite.
	step_back(p);
	return d * static_cast<float>(force / (q + 0.0001f));
}
} // namespace

// Treats the obstruction as a vertical cylinder: the distance to the axis uses x and z alone. The
// negated comparison also refuses a NaN distance.
Vec3 SimpleCylinderObstruction::get_force_gradient(Particle &p)
{
	if (beyond(p.pos))
		return Vec3();
	const Vec3 d = offset_from(p.pos, *center);
	const float q = d.x * d.x + d.z * d.z;
	if (!(q < max_distance_squared))
		return Vec3();
	return push_away(p, d, q, force);
}

Vec3 CappedSimpleCylinderObstruction::get_force_gradient(Particle &p)
{
	if (beyond(p.pos))
		return Vec3();
	const Vec3 d = offset_from(p.pos, *center);
	const float q = d.x * d.x + d.z * d.z;
	if (!(q < max_distance_squared))
		return Vec3();
	return push_away(p, d, q, force);
}

// Compares the full three-dimensional distance with the radius, unlike the cylinders with a
// vertical axis.
Vec3 SphereObstruction::get_force_gradient(Particle &p)
{
	if (beyond(p.pos))
		return Vec3();
	const Vec3 d = offset_from(p.pos, *center);
	const float q = d.magnitude_squared();
	if (!(q < max_distance * max_distance))
		return Vec3();
	return push_away(p, d, q, force);
}

// Keeps the end points by pointer but takes the axis and its length once, here. The end points
// therefore have to hold their final values before construction and outlive the object.
CylinderObstruction::CylinderObstruction(Vec3 *_start, Vec3 *_end, const float _max_distance, const float _force)
	: Obstruction(_max_distance, _force), start(_start), end(_end)
{
	orientation = offset_from(*end, *start);
	length = orientation.magnitude();
}

// Pushes away from the nearest point of the segment. t is the projection on the unnormalised axis,
// so it runs from 0 at start to length2 at end; outside that range the nearer end point counts.
// With start equal to end, t is 0 and the first branch is taken, so the division by length2 is not
// reached.
Vec3 CylinderObstruction::get_force_gradient(Particle &p)
{
	const float t = offset_from(p.pos, *start).dot(orientation);
	const float length2 = length * length;
	Vec3 d;
	if (t <= 0.0f)
		d = offset_from(p.pos, *start);
	else if (t >= length2)
		d = offset_from(p.pos, *end);
	else
		d = offset_from(p.pos, raw_sum(*start, orientation * (t / length2)));
	const float q = d.magnitude_squared();
	if (!(q < max_distance_squared))
		return Vec3();
	return push_away(p, d, q, force);
}

// Takes the corners in the frame of the box, relative to the centre. The centre and the sines and
// cosines are kept as pointers and read at each push, so their owner can turn or move the box
// without telling it, and must keep them alive.
BoxObstruction::BoxObstruction(const Vec3 _start, const Vec3 _end, Vec3 *_center, float *_sin_rot_x,
	float *_cos_rot_x, float *_sin_rot_y, float *_cos_rot_y, float *_sin_rot_z, float *_cos_rot_z,
	float *_sin_rot_x2, float *_cos_rot_x2, float *_sin_rot_y2, float *_cos_rot_y2, float *_sin_rot_z2,
	float *_cos_rot_z2, const float _force)
	: Obstruction(1.0f, _force, REACH_BOX), start(_start), end(_end), center(_center), sin_rot_x(_sin_rot_x),
	  cos_rot_x(_cos_rot_x), sin_rot_y(_sin_rot_y), cos_rot_y(_cos_rot_y), sin_rot_z(_sin_rot_z),
	  cos_rot_z(_cos_rot_z), sin_rot_x2(_sin_rot_x2), cos_rot_x2(_cos_rot_x2), sin_rot_y2(_sin_rot_y2),
	  cos_rot_y2(_cos_rot_y2), sin_rot_z2(_sin_rot_z2), cos_rot_z2(_cos_rot_z2)
{
	midpoint = finite_or_zero(raw_sum(start, end) * 0.5f);
	size = offset_from(end, start);
	// The square of half the diagonal: a size of (6, 2, 3) has diagonal 7, and 49 * 0.25 = 12.25 =
	// 3.5 * 3.5. It serves as a cheap test before the rotations.
	bounding_size_squared = size.magnitude_squared() * 0.25f;
}

// Rotates the offset into the frame of the box, tests it against the corners there, builds the
// push in that frame and rotates it back. The three turns of the way back have to run in the
// opposite order to those of the way in.
Vec3 BoxObstruction::get_force_gradient(Particle &p)
{
	if (beyond(p.pos))
		return Vec3();
	const Vec3 d = offset_from(p.pos, *center);
	if (d.x * d.x + d.z * d.z >= bounding_size_squared)
		return Vec3();
	// Into the box's frame: about y, then x, then z.
	const float x1 = d.z * *sin_rot_y + d.x * *cos_rot_y, z1 = d.z * *cos_rot_y - d.x * *sin_rot_y, y1 = d.y;
	const float y2 = y1 * *cos_rot_x - z1 * *sin_rot_x, z2 = y1 * *sin_rot_x + z1 * *cos_rot_x, x2 = x1;
	const float x3 = x2 * *cos_rot_z - y2 * *sin_rot_z, y3 = x2 * *sin_rot_z + y2 * *cos_rot_z, z3 = z2;
	if (x3 < start.x || y3 < start.y || z3 < start.z || x3 > end.x || y3 > end.y || z3 > end.z)
		return Vec3();
	step_back(p);
	// Sideways the push grows from nothing at the middle to force * 1.5 at a face, where the
	// offset is half the size.
	const float gx = force * 3.0f * (x3 - midpoint.x) / size.x;
	// The vertical push is measured from the bottom, so with a positive force it points up
	// throughout. The 0.7 keeps the divisor from vanishing for a flat box.
	const float gy = force * 3.0f * (y3 - start.y) / ((size.y + 0.7f) * (size.y + 0.7f));
	const float gz = force * 3.0f * (z3 - midpoint.z) / size.z;
	// Back with the inverse rotation: about z, then x, then y.
	const float x4 = gx * *cos_rot_z2 - gy * *sin_rot_z2, y4 = gx * *sin_rot_z2 + gy * *cos_rot_z2, z4 = gz;
	const float y5 = y4 * *cos_rot_x2 - z4 * *sin_rot_x2, z5 = y4 * *sin_rot_x2 + z4 * *cos_rot_x2, x5 = x4;
	const float x6 = z5 * *sin_rot_y2 + x5 * *cos_rot_y2, z6 = z5 * *cos_rot_y2 - x5 * *sin_rot_y2, y6 = y5;
	return Vec3(x6, y6, z6);
}

// ------------------------------------------------------------------ ranges

namespace
{
const float TWO_PI_FLOAT = 6.2831855f;
} // namespace

// The cosine sets the shape and its sign is carried over to the radius. The power is taken of the
// absolute value because a fractional power of a negative number is NaN. With scalar 2, power 1
// and a cosine of -0.5, r is 2 + 0.5 * 2 = 3 and the result -3.
float PolarCoordElement::get_radius(const float angle) const
{
	const float c = static_cast<float>(std::cos((angle + offset) * frequency));
	const float m = powf(std::fabs(c), power);
	const float r = std::fabs(scalar + m * scalar);
	return std::signbit(c) ? -r : r;
}

// Adds the signed contributions, so elements can cancel each other and the sum may be negative. An
// empty list gives radius 0.
float PolarCoordsBoundingRange::get_radius(const float angle) const
{
	float sum = 0.0f;
	for (const PolarCoordElement &e : elements)
		sum += e.get_radius(angle);
	return sum;
}

// Interpolates the radius between the two vertices on either side of the angle. The search takes
// the first vertex at or beyond the angle, so the vertices have to be in ascending order of angle,
// within 0 to a full turn.
float SmoothPolygonBoundingRange::get_radius(const float angle) const
{
	// Callers pass results of atan2, which may be negative, while the vertices are searched from 0
	// upwards.
	float a = angle;
	if (a < 0.0f)
		a += TWO_PI_FLOAT;
	if (vertices.empty())
		return 0.0f;
	size_t next = 0;
	while (next < vertices.size() && !(a <= vertices[next].angle))
		next++;
	// An angle beyond the last vertex lies in the gap that closes the circle, between the last
	// vertex and the first.
	if (next == vertices.size())
		next = 0;
	const SmoothPolygonElement &n = vertices[next];
	const SmoothPolygonElement &prev = vertices[next == 0 ? vertices.size() - 1 : next - 1];
	float t;
	if (n.angle > prev.angle) {
		t = (a - prev.angle) / (n.angle - prev.angle);
	} else {
		// The gap across zero. With vertices at 1 and 6 and an angle of 0.5, span is 1 + 6.283 - 6
		// = 1.283 and t = 0.783 / 1.283, about 0.61. A single vertex is its own neighbour, the
		// span is a full turn, and the blend yields its radius.
		const float span = n.angle + TWO_PI_FLOAT - prev.angle;
		t = a > prev.angle ? (a - prev.angle) / span : (a + TWO_PI_FLOAT - prev.angle) / span;
	}
	return static_cast<float>(t * n.radius + (1.0f - t) * prev.radius);
}

// --------------------------------------------------------------- spawners

namespace
{
const float FULL_TURN = 6.2831855f;
const float SPHERE_TURN = static_cast<float>(2 * 3.141592653589793);
const float BOUNDING_CANDIDATE_REACH = 24.0f;
const int AREA_SAMPLES = 256;
const float AREA_SAMPLE_STEP = 0.024543693f;

// The sphere family's direction: both angles over a full turn.
Vec3 sphere_direction()
{
	const float theta = math_cache.randfloat() * SPHERE_TURN;
	const float phi = math_cache.randfloat() * SPHERE_TURN;
	return Vec3(std::sin(theta) * std::cos(phi), std::sin(theta) * std::sin(phi), std::cos(theta));
}

Vec3 scaled(const Vec3 &v, const Vec3 &by)
{
	return Vec3(v.x * by.x, v.y * by.y, v.z * by.z);
}

// Maps angle 0 to the z axis and a quarter turn to the x axis. atan2(x, z) is the inverse, which
// is why that argument order recurs wherever a bounding range is asked for a radius.
Vec3 horizontal(float angle, float r)
{
	return Vec3(std::sin(angle) * r, 0.0f, std::cos(angle) * r);
}
} // namespace

Vec3 HollowSphereSpawner::get_new_coords()
{
	return sphere_direction() * radius;
}

Vec3 FilledSphereSpawner::get_new_coords()
{
	const Vec3 d = sphere_direction();
	return d * (math_cache.randcoord_non_zero() * radius);
}

Vec3 HollowEllipsoidSpawner::get_new_coords()
{
	return scaled(sphere_direction(), radius);
}

Vec3 FilledEllipsoidSpawner::get_new_coords()
{
	const Vec3 d = sphere_direction();
	return scaled(d * math_cache.randcoord_non_zero(), radius);
}

// The factor 1 - u * u crowds the points towards the rim: a draw of 0.5 already lands at 0.75 of
// the radius.
Vec3 FilledDiscSpawner::get_new_coords()
{
	const float a = math_cache.randfloat() * FULL_TURN;
	const float u = math_cache.randfloat();
	return horizontal(a, (1.0f - u * u) * radius);
}

Vec3 HollowDiscSpawner::get_new_coords()
{
	return horizontal(math_cache.randfloat() * FULL_TURN, radius);
}

Vec3 HollowBoundingSpawner::get_new_coords()
{
	const float a = math_cache.randfloat() * FULL_TURN;
	return horizontal(a, bounding_range->get_radius(a));
}

// The square root spreads the points evenly over the area: a draw of 0.25 lands at half the
// radius, and the inner half of a disc holds a quarter of its area.
Vec3 NoncheckingFilledBoundingSpawner::get_new_coords()
{
	const float a = math_cache.randfloat() * FULL_TURN;
	const float r = bounding_range->get_radius(a);
	const float s = std::sqrt(math_cache.randfloat());
	return horizontal(a, s * r);
}

// Draws a candidate in a disc around the base centre and accepts it if it lies within the range
// around center. It makes a single attempt: a refusal is returned as a position with x equal to
// SPAWN_REFUSED_X, which the caller has to test for before using the result.
Vec3 FilledBoundingSpawner::get_new_coords()
{
	const Vec3 off = offset_from(*center, *base_center);
	const float a = math_cache.randfloat() * FULL_TURN;
	const float w = math_cache.randfloat() * BOUNDING_CANDIDATE_REACH * range_scalar;
	const Vec3 c = horizontal(a, w);
	const float r = bounding_range->get_radius(std::atan2(c.x, c.z));
	const Vec3 q = offset_from(c, off);
	if (q.magnitude_squared() > r * r)
		return Vec3(SPAWN_REFUSED_X, 0.0f, 0.0f);
	return c;
}

// Approximates the area by a circle with the mean radius. The 256 steps of 0.024543693 make one
// full turn; a constant radius of 2 gives about 12.57. For an uneven outline the square of the
// mean is less than the mean of the squares, so the figure is an estimate on the low side.
float bounding_area(const BoundingRange &range)
{
	float sum = 0.0f, angle = 0.0f;
	for (int i = 0; i < AREA_SAMPLES; i++, angle += AREA_SAMPLE_STEP)
		sum += range.get_radius(angle);
	const float mean = sum / AREA_SAMPLES;
	return 3.1415927f * mean * mean;
}

// As in the other IFS elements, the result mixes a mapped point, weighted by scale, with the
// incoming point, weighted by inv_scale. For this one the mapped point is a fixed centre, so
// repeated use draws points towards it.
Vec3 IFSLinearElement::get_new_coords(const Vec3 &c)
{
	return finite_or_zero(Vec3(scale * center.x + inv_scale * c.x, scale * center.y + inv_scale * c.y,
		scale * center.z + inv_scale * c.z));
}

Vec3 IFSSinusoidalElement::get_new_coords(const Vec3 &c)
{
	return finite_or_zero(Vec3(scale * std::sin(c.x * scalar.x + offset.x) * scalar2.x + inv_scale * c.x,
		scale * std::sin(c.y * scalar.y + offset.y) * scalar2.y + inv_scale * c.y,
		scale * std::sin(c.z * scalar.z + offset.z) * scalar2.z + inv_scale * c.z));
}

Vec3 IFSSphericalElement::get_new_coords(const Vec3 &c)
{
	const float r = c.magnitude();
	return finite_or_zero(Vec3(scale * (c.x + numerator_adjust.x) / (r + denominator_adjust.x) + inv_scale * c.x,
		scale * (c.y + numerator_adjust.y) / (r + denominator_adjust.y) + inv_scale * c.y,
		scale * (c.z + numerator_adjust.z) / (r + denominator_adjust.z) + inv_scale * c.z));
}

// Works in the horizontal plane: the radius ignores y, and y is carried on by its inv_scale share
// alone.
Vec3 IFSRingElement::get_new_coords(const Vec3 &c)
{
	const float r = std::sqrt(c.x * c.x + c.z * c.z);
	return finite_or_zero(Vec3(scale * (c.x + numerator_adjust.x) / (r + denominator_adjust.x) + inv_scale * c.x,
		inv_scale * c.y, scale * (c.z + numerator_adjust.z) / (r + denominator_adjust.z) + inv_scale * c.z));
}

Vec3 IFSSwirlElement::get_new_coords(const Vec3 &c)
{
	const float r = c.magnitude();
	return finite_or_zero(Vec3(scale * r * std::cos(r + std::atan2(c.z, c.y)) + inv_scale * c.x,
		scale * r * std::cos(r + std::atan2(c.x, c.z)) + inv_scale * c.y,
		scale * r * std::cos(r + std::atan2(c.y, c.x)) + inv_scale * c.z));
}

Vec3 IFS2DSwirlElement::get_new_coords(const Vec3 &c)
{
	const float r = std::sqrt(c.x * c.x + c.z * c.z);
	return finite_or_zero(Vec3(scale * r * std::cos(r + std::atan(c.z)) + inv_scale * c.x, inv_scale * c.y,
		scale * r * std::cos(r + std::atan(c.x)) + inv_scale * c.z));
}

Vec3 IFSHorseshoeElement::get_new_coords(const Vec3 &c)
{
	const float r = c.magnitude();
	return finite_or_zero(Vec3(scale * r * std::cos(2.0f * std::atan2(c.z, c.y + 0.0000001f)) + inv_scale * c.x,
		scale * r * std::cos(2.0f * std::atan2(c.x, c.z + 0.0000001f)) + inv_scale * c.y,
		scale * r * std::cos(2.0f * std::atan2(c.y, c.x + 0.0000001f)) + inv_scale * c.z));
}

Vec3 IFS2DHorseshoeElement::get_new_coords(const Vec3 &c)
{
	// The full length and atan(y) for z, as the pattern is defined.
	const float r = c.magnitude();
	return finite_or_zero(Vec3(scale * r * std::cos(2.0f * std::atan(c.z)) + inv_scale * c.x, inv_scale * c.y,
		scale * r * std::cos(2.0f * std::atan(c.y)) + inv_scale * c.z));
}

// The spawner owns its elements, whether pushed by generate or by a derived constructor, so they
// have to come from new and must not be shared between spawners.
IFSParticleSpawner::~IFSParticleSpawner()
{
	for (IFSParticleElement *e : ifs_elements)
		delete e;
}

// Applies one randomly chosen element to the previous point and returns the outcome, which becomes
// the start of the next call. The pattern emerges over many calls; successive points are not
// independent.
Vec3 IFSParticleSpawner::get_new_coords()
{
	// Without elements (a pattern nobody filled) there is nothing to draw
	// from: rand() % 0 would divide by zero.
	if (ifs_elements.empty())
		return Vec3();
	const size_t i = static_cast<size_t>(rand15()) % ifs_elements.size();
	pos = finite_or_zero(ifs_elements[i]->get_new_coords(pos));
	return pos;
}

// Appends count linear elements with centres on an ellipsoid of the given half axes and a random
// scale. Existing elements stay, so a second call enriches the pattern instead of replacing it.
void IFSParticleSpawner::generate(const int count, const Vec3 size)
{
	for (int i = 0; i < count; i++) {
		const float theta = math_cache.randfloat() * SPHERE_TURN;
		const float phi = math_cache.randfloat() * SPHERE_TURN;
		const Vec3 centre(std::sin(theta) * std::cos(phi) * size.x, std::sin(theta) * std::sin(phi) * size.y,
			std::cos(theta) * size.z);
		ifs_elements.push_back(new IFSLinearElement(centre, math_cache.randfloat()));
	}
}

SierpinskiIFSParticleSpawner::SierpinskiIFSParticleSpawner(const float size, const float scale)
{
	ifs_elements.push_back(new IFSLinearElement(Vec3(0.0f, size, 0.0f), scale));
	ifs_elements.push_back(new IFSLinearElement(Vec3(size, -size, -size), scale));
	ifs_elements.push_back(new IFSLinearElement(Vec3(-1.155f * size, -size, -1.155f * size), scale));
	ifs_elements.push_back(new IFSLinearElement(Vec3(0.0f, -size, size), scale));
}

// ------------------------------------------------------------- particles

Particle::Particle(Effect *_effect, ParticleMover *_mover, const Vec3 _pos, const Vec3 _velocity, const float _size)
	: mover(_mover), velocity(_velocity), pos(_pos), color{0.0f, 0.0f, 0.0f}, alpha(0.0f), size(0.0f), born(0),
	  energy(0.0f), flare_max(1.0f), flare_exp(1.0f), flare_frequency(1.0f), state(0), effect(_effect),
	  base(_effect->base), motion_blur(static_cast<size_t>(std::max(_effect->motion_blur_points, 0))),
	  cur_motion_blur_point(0)
{
	// The energy comes from the mover, which needs pos and velocity; both are already set by the
	// initialiser list. Without a mover the particle keeps energy 0 and is neither attached here
	// nor detached in the destructor.
	energy = mover ? mover->calculate_energy(*this) : 0.0f;
	born = get_time();
	if (mover)
		mover->attachParticle(this);
	size = _size;
}

Particle::~Particle()
{
	if (mover)
		mover->detachParticle(this);
}

AreaSprite::~AreaSprite() {}

// Returns a size factor that sparkles as the particle travels. The reciprocal of a sine gives
// short sharp peaks, cut off at flare_max: with a sine of 0.5 and exponent 1 the factor is about
// 2. A maximum of 1 switches the effect off and saves the powers.
float Particle::flare() const
{
	if (flare_max == 1.0f)
		return 1.0f;
	// A phase of its own per particle: the low bits of its address.
	float phase = static_cast<int16_t>(reinterpret_cast<uintptr_t>(this) & 0xffff);
	if (pos.is_valid())
		phase += pos.x + pos.y + pos.z;
	const float s = std::fabs(std::sin(phase / flare_frequency));
	const float f = 1.0f / (powf(s, flare_exp) + 0.00001f);
	return std::min(f, flare_max);
}

// Emits the particle's quad through its effect and then the fading copies of its earlier states.
// It relies on Effect::build_particle_buffer having mapped the buffer; at other times
// draw_particle drops the quads.
void Particle::draw(const uint64_t usec)
{
	const float burn = get_burn();
	const float a = alpha;
	const float fl = flare();
	const float scalar = base->billboard_scalar;
	// A non-finite value would reach the vertex buffer: the particle is
	// left out of this build.
	if (!Vec3::is_valid(burn) || !Vec3::is_valid(a) || !Vec3::is_valid(scalar) || !Vec3::is_valid(size))
		return;
	const float drawn_size = fl * size * scalar;
	if (!Vec3::is_valid(drawn_size))
		return;
	const unsigned cell = get_texture();
	effect->draw_particle(drawn_size, cell, color[0], color[1], color[2], a, pos, burn);

	// The trail: as many copies as both this particle's array and the
	// effect's setting allow, so neither the array nor the buffer overruns.
	const int k = std::min(static_cast<int>(motion_blur.size()), effect->motion_blur_points);
	if (k <= 0)
		return;
	// The setting of the effect may have shrunk since the last draw, which would leave the write
	// position outside the part in use.
	if (cur_motion_blur_point >= k)
		cur_motion_blur_point = 0;
	// The fade depends on elapsed time and not on the number of frames: a rate of 0.001 over half
	// a second gives about 0.032, whether taken in one step or several.
	const float fade = powf(effect->motion_blur_fade_rate, usec / 1000000.0f);
	for (int i = 0; i < k; i++) {
		const ParticleHistory &h = motion_blur[i];
		effect->draw_particle(h.size, h.texture, h.red, h.green, h.blue, h.alpha, h.pos, burn);
	}
	// Stored after the copies have been drawn, so the current state does not appear twice in one
	// frame. The entry overwritten is the oldest, as the array is used as a ring, and the fade
	// below dims the new entry at once for its next appearance.
	motion_blur[cur_motion_blur_point] = ParticleHistory(drawn_size, cell, color[0], color[1], color[2], a, pos);
	cur_motion_blur_point++;
	for (int i = 0; i < k; i++)
		motion_blur[i].alpha *= fade;
	if (cur_motion_blur_point == k)
		cur_motion_blur_point = 0;
}

// --------------------------------------------------------------- effects

namespace
{
const int QUAD_GRANULE = 16;
const int VERTICES_PER_QUAD = 4;
const uint64_t QUAD_BYTES = VERTICES_PER_QUAD * sizeof(ParticleVertex);
static_assert(sizeof(ParticleVertex) == 40, "a particle vertex is 40 bytes");
} // namespace

// Binary search in the sorted front part of the slots. A hit has to match exactly, so a slot
// marked as a hole is passed over although its address is equal. The size of the slot list stands
// for not found.
size_t ParticleMap::find_ordered(uintptr_t k) const
{
	// Holes keep their address (low bit set) in place, so the search
	// compares without that bit.
	size_t low = 0, high = ordered;
	while (low < high) {
		const size_t mid = low + (high - low) / 2;
		if ((slots[mid] & ~HOLE) < k)
			low = mid + 1;
		else
			high = mid;
	}
	return low < ordered && slots[low] == k ? low : slots.size();
}

size_t ParticleMap::find_slot(const Particle *p) const
{
	const uintptr_t k = key(p);
	const size_t at = find_ordered(k);
	if (at < slots.size())
		return at;
	for (size_t i = ordered; i < slots.size(); i++)
		if (slots[i] == k)
			return i;
	return slots.size();
}

// The map holds particle addresses: a sorted run of length ordered, followed by an unsorted tail.
// An address above the last one of a list without a tail extends the run and needs no search for a
// duplicate. Any other goes to the tail after that search, and a duplicate returns false. live
// plus holes equals the number of slots.
bool ParticleMap::insert(Particle *p)
{
	const uintptr_t k = key(p);
	if (ordered == slots.size() && (slots.empty() || (slots.back() & ~HOLE) < k)) {
		slots.push_back(k);
		ordered++;
	} else {
		if (find_slot(p) < slots.size())
			return false;
		slots.push_back(k);
	}
	live++;
	return true;
}

// Marks the slot as a hole instead of closing the gap, which keeps the run sorted and costs no
// move. The address stays readable for the binary search; settle drops the holes later. Returns 1
// if the particle was present and 0 if not.
size_t ParticleMap::erase(const Particle *p)
{
	const uintptr_t k = key(p);
	size_t removed = 0;
	const size_t at = find_ordered(k);
	if (at < slots.size()) {
		slots[at] |= HOLE;
		removed = 1;
	} else if (slots.size() - ordered > LONG_TAIL) {
		// Removals from a long tail would each cost a scan of it.
		settle();
		// After settle there is no tail, so this second call ends in one of the other branches and
		// does not recurse again.
		return erase(p);
	} else {
		for (size_t i = ordered; i < slots.size() && removed == 0; i++)
			if (slots[i] == k) {
				slots[i] |= HOLE;
				removed = 1;
			}
	}
	holes += removed;
	live -= removed;
	return removed;
}

void ParticleMap::clear()
{
	slots.clear();
	merged.clear();
	ordered = live = holes = 0;
}

// Sorts the tail, merges it into the run and removes the holes, after which the slots are exactly
// the live particles in address order. The swap leaves the old storage in merged, where the next
// call can use it again.
void ParticleMap::settle()
{
	if (settled())
		return;
	const auto first_tail = slots.begin() + static_cast<long>(ordered);
	std::sort(first_tail, slots.end());
	merged.clear();
	merged.reserve(slots.size() - holes);
	std::merge(slots.begin(), first_tail, first_tail, slots.end(), std::back_inserter(merged));
	merged.erase(std::remove_if(merged.begin(), merged.end(), is_hole), merged.end());
	slots.swap(merged);
	ordered = slots.size();
	holes = 0;
}

Effect::Effect()
	: base(nullptr), motion_blur_points(0), motion_blur_fade_rate(0.001f), born(get_time()), dead(nullptr),
	  pos(nullptr), obstructions(&null_obstructions),
	  bounds(nullptr), active(true), recall(false), desired_LOD(10),
	  LOD(10), quad_capacity(0), quad_count(0), mapped_quads(nullptr)
{
}

// Tells the holder of the flag that the effect is gone, so that it can drop its pointer. The flag
// has to outlive the effect.
Effect::~Effect()
{
	if (dead)
		*dead = true;
}

void Effect::draw(const uint64_t)
{
	for (auto &entry : particles)
		for (Obstruction *o : *obstructions)
			if (!o->out_of_reach(*entry.first))
				o->get_force_gradient(*entry.first);
}

void Effect::attach(EyeCandy *_base, bool *_dead, Vec3 *_pos, unsigned short _desired_LOD)
{
	attach(_base, _dead, _pos);
	desired_LOD = _desired_LOD;
	// A new effect starts from the level the manager last computed, not from the one it asked for;
	// desired_LOD becomes the ceiling at the next change in take_LOD.
	LOD = base->global_LOD;
}

bool Effect::take_LOD(const float _LOD)
{
	if (std::fabs(_LOD - LOD) < 1.0f)
		return false;
	const unsigned short rounded = static_cast<unsigned short>(std::lround(_LOD));
	LOD = std::min(desired_LOD, rounded);
	return true;
}

void Effect::request_LOD(const float _LOD)
{
	take_LOD(_LOD);
}

namespace
{
const size_t PREFETCH_AHEAD = 6;

// What Particle::draw reads of a particle: its first three cache lines.
void prefetch_particle(const Particle *p)
{
	const char *at = reinterpret_cast<const char *>(p);
	__builtin_prefetch(at);
	__builtin_prefetch(at + 64);
	__builtin_prefetch(at + 128);
}

// Four floats in one register, for the quad writer.
typedef float float4 __attribute__((vector_size(16)));

void store4(float *to, float4 v)
{
	// Copied with memcpy because the target is not sure to be 16-byte aligned: vertices are 40
	// bytes apart, so neighbours cannot both be.
	memcpy(to, &v, sizeof v);
}

// One vertex: its colour, then its corner (x, y, z) with u in the fourth
// lane, then v and the burn coordinate.
void write_vertex(ParticleVertex *to, float4 rgba, float4 xyzu, float v, float s)
{
	// Writes ten floats in a row from red onwards, so the members of ParticleVertex have to stay
	// in the order colour, position, u, v, burn with no padding. The assertion on 40 bytes above
	// guards the size but not the order.
	float *f = &to->red;
	store4(f, rgba);
	store4(f + 4, xyzu);
	f[8] = v;
	f[9] = s;
}
} // namespace

// Appends one camera-facing quad to the mapped buffer. Outside a build, or when the capacity is
// used up, it does nothing, which is what keeps a faulty count from writing past the mapping.
void Effect::draw_particle(float size, unsigned texture, float red, float green, float blue, float alpha,
	const Vec3 &p, float burn)
{
	if (!mapped_quads || quad_count >= quad_capacity)
		return;
	const AtlasCell &cell = atlas_cells[texture < ATLAS_CELLS ? texture : ATLAS_CELLS - 1];
	const Vec3 &o1 = base->corner_offset1, &o2 = base->corner_offset2;
	const float4 at = {p.x, p.y, p.z, 0.0f};
	const float4 c1 = float4{o1.x, o1.y, o1.z, 0.0f} * size;
	const float4 c2 = float4{o2.x, o2.y, o2.z, 0.0f} * size;
	float4 corners[VERTICES_PER_QUAD] = {at - c1, at + c2, at + c1, at - c2};
	// Each corner is a guarded sum: one with a component that is not
	// finite is the origin. Only then is the slow test needed.
	const float4 zeroed = (corners[0] + corners[1] + corners[2] + corners[3]) * 0.0f;
	if (!(zeroed[0] == 0.0f && zeroed[1] == 0.0f && zeroed[2] == 0.0f)) {
		const Vec3 c1v = o1 * size, c2v = o2 * size;
		const Vec3 guarded[VERTICES_PER_QUAD] = {p - c1v, p + c2v, p + c1v, p - c2v};
		for (int i = 0; i < VERTICES_PER_QUAD; i++)
			corners[i] = float4{guarded[i].x, guarded[i].y, guarded[i].z, 0.0f};
	}
	const float4 rgba = {red, green, blue, alpha};
	// Maps a burn of 0 to 1 into 0.25 to 0.75 of the burn texture. A burn of 1 yields 0.75, the
	// coordinate that shapes use as SHAPE_BURN.
	const float s = burn * 0.5f + 0.25f;
	ParticleVertex *quad = mapped_quads + static_cast<size_t>(quad_count) * VERTICES_PER_QUAD;
	write_vertex(quad, rgba, corners[0] + float4{0.0f, 0.0f, 0.0f, cell.u_min}, cell.v_min, s);
	write_vertex(quad + 1, rgba, corners[1] + float4{0.0f, 0.0f, 0.0f, cell.u_max}, cell.v_min, s);
	write_vertex(quad + 2, rgba, corners[2] + float4{0.0f, 0.0f, 0.0f, cell.u_max}, cell.v_max, s);
	write_vertex(quad + 3, rgba, corners[3] + float4{0.0f, 0.0f, 0.0f, cell.u_min}, cell.v_max, s);
	quad_count++;
}

// Writes the quads of one effect for this step. The count is cleared first, so every early return
// leaves draw_particle_buffer with nothing to draw. The map is settled before its ordered run is
// read, as that run would otherwise miss the tail and contain holes.
void Effect::build_particle_buffer(const uint64_t usec)
{
	quad_count = 0;
	particles.settle();
	const int per_particle = std::max(motion_blur_points, 0) + 1;
	const int needed = static_cast<int>(particles.size()) * per_particle;
	if (needed == 0)
		return;
	// Rounds up to a multiple of 16: 5 particles with 4 trail copies need 25 quads and get room
	// for 32. The buffer is enlarged only when too small, so a varying number of particles does
	// not cause a new allocation at each step.
	quad_capacity = (needed + QUAD_GRANULE - 1) / QUAD_GRANULE * QUAD_GRANULE;
	const uint64_t bytes = static_cast<uint64_t>(quad_capacity) * QUAD_BYTES;
	vertex_buffer.bind(hbt_vertex);
	if (vertex_buffer.get_size() < bytes)
		vertex_buffer.set_size(hbt_vertex, bytes, hbut_dynamic_draw);
	mapped_quads = static_cast<ParticleVertex *>(HardwareBuffer::map(hbt_vertex, hbat_write_only));
	// Without a mapping (no buffer objects, or the driver refused) the
	// effect draws nothing this frame.
	if (!mapped_quads)
		return;
	Particle *const *run = particles.ordered_run();
	const size_t n = particles.size();
	for (size_t i = 0; i < n; i++) {
		Particle *p = run[i];
		// The particles lie apart from their array (and, in a busy heap,
		// from each other): the one a few places on is fetched while this
		// one is written.
		if (i + PREFETCH_AHEAD < n)
			prefetch_particle(run[i + PREFETCH_AHEAD]);
		// Bounded effects can cover a wide area, so their far particles are left out here. They
		// still count towards the capacity, which is an upper limit and not the number drawn.
		if (bounds && (p->pos - base->center).magnitude_squared() >= DRAW_REACH_SQUARED)
			continue;
		p->draw(usec);
	}
	HardwareBuffer::unmap(hbt_vertex);
	// Clearing the pointer makes later calls of draw_particle harmless, since the memory is no
	// longer ours after the unmap.
	mapped_quads = nullptr;
}

namespace
{
const GLvoid *buffer_offset(size_t bytes)
{
	return reinterpret_cast<const GLvoid *>(bytes);
}
} // namespace

// Issues the quads written by the last build. The buffer has to be bound before the pointer calls,
// because their offsets are taken relative to the buffer bound at that moment. Unit 0 receives u
// and v, unit 1 the single burn coordinate, and client unit 0 is left selected.
void Effect::draw_particle_buffer()
{
	if (quad_count == 0)
		return;
	const GLsizei stride = sizeof(ParticleVertex);
	vertex_buffer.bind(hbt_vertex);
	glEnableClientState(GL_VERTEX_ARRAY);
	glEnableClientState(GL_COLOR_ARRAY);
	glColorPointer(4, GL_FLOAT, stride, buffer_offset(offsetof(ParticleVertex, red)));
	glVertexPointer(3, GL_FLOAT, stride, buffer_offset(offsetof(ParticleVertex, x)));
	QVglClientActiveTextureARB(GL_TEXTURE0_ARB);
	glEnableClientState(GL_TEXTURE_COORD_ARRAY);
	glTexCoordPointer(2, GL_FLOAT, stride, buffer_offset(offsetof(ParticleVertex, u)));
	QVglClientActiveTextureARB(GL_TEXTURE1_ARB);
	glEnableClientState(GL_TEXTURE_COORD_ARRAY);
	glTexCoordPointer(1, GL_FLOAT, stride, buffer_offset(offsetof(ParticleVertex, burn)));
	glDrawArrays(GL_QUADS, 0, quad_count * VERTICES_PER_QUAD);
	glDisableClientState(GL_VERTEX_ARRAY);
	glDisableClientState(GL_COLOR_ARRAY);
	glDisableClientState(GL_TEXTURE_COORD_ARRAY);
	QVglClientActiveTextureARB(GL_TEXTURE0_ARB);
	glDisableClientState(GL_TEXTURE_COORD_ARRAY);
}

// ---------------------------------------------------------------- shapes

namespace
{
const float FULL_TURN_STOP = 6.283085482025147f; // 2 pi - 0.0001
const float SHAPE_BURN = 0.75f;
const size_t CYLINDERS_VERTEX_BYTES = 28;

// The n angles of a ring, accumulated in single precision.
std::vector<float> ring_angles(int n)
{
	// Returns exactly n angles whatever the rounding: the first loop stops at n even if the sum
	// falls short of a full turn, and the second fills up if it ended early. For n = 4 they are 0,
	// 1.571, 3.142 and 4.712.
	std::vector<float> angles;
	const float step = 2.0f * static_cast<float>(M_PI) / n;
	for (float t = 0.0f; t < FULL_TURN_STOP && static_cast<int>(angles.size()) < n; t += step)
		angles.push_back(t);
	while (static_cast<int>(angles.size()) < n)
		angles.push_back(angles.size() * step);
	return angles;
}

void append(std::vector<float> &to, const Vec3 &v)
{
	to.push_back(v.x);
	to.push_back(v.y);
	to.push_back(v.z);
}

void append_triangle(std::vector<uint16_t> &to, int a, int b, int c)
{
	to.push_back(static_cast<uint16_t>(a));
	to.push_back(static_cast<uint16_t>(b));
	to.push_back(static_cast<uint16_t>(c));
}

// The zig-zag band of 2n triangles between two rings of n points: the ring
// around the end at first, the ring around the start at first + n.
void append_band(std::vector<uint16_t> &to, int first, int n)
{
	// With first = 0 and n = 3 the loop gives (0, 3, 4), (4, 1, 0), (1, 4, 5), (5, 2, 1), and the
	// two closing triangles (2, 5, 3) and (3, 0, 2) join the last points to the first ones.
	for (int k = 0; k < n - 1; k++) {
		append_triangle(to, first + k, first + n + k, first + n + k + 1);
		append_triangle(to, first + n + k + 1, first + k + 1, first + k);
	}
	append_triangle(to, first + n - 1, first + 2 * n - 1, first + n);
	append_triangle(to, first + n, first, first + n - 1);
}

// Bind, grow, map, fill, unmap, unbind: one buffer of a mesh.
void fill_buffer(HardwareBuffer &buffer, quorvane::HardwareBufferType type, const void *data, size_t bytes)
{
	// Nothing to store means no buffer call, so an empty mesh leaves the buffer as it is. If
	// mapping fails the data is not copied, but the mesh stays in memory and a later upload can
	// try again.
	if (bytes == 0)
		return;
	buffer.bind(type);
	if (buffer.get_size() < bytes)
		buffer.set_size(type, bytes, hbut_dynamic_draw);
	void *to = HardwareBuffer::map(type, hbat_write_only);
	if (to) {
		memcpy(to, data, bytes);
		HardwareBuffer::unmap(type);
	}
	HardwareBuffer::unbind(type);
}

} // namespace

// Gives the direction of a ring point at angle t around axis a. For the axis (0, 1, 0) it is (sin
// t, 0, cos t), a circle in the horizontal plane.
Vec3 ring_direction(const Vec3 &a, float t)
{
	const float c = std::cos(t), s = std::sin(t);
	return Vec3(a.z * c + a.y * s, a.x * c + a.z * s, a.y * c + a.x * s);
}

// Registers with the manager so that renew_buffers can reach the shape. The destructor signs off
// through the same pointer, so the manager has to outlive its shapes.
Shape::Shape(EyeCandy *_base) : alpha(1.0f), base(_base), vertex_count(0), facet_count(0)
{
	base->shapes.insert(this);
}

Shape::~Shape()
{
	base->shapes.erase(this);
}

void Shape::upload()
{
	fill_buffer(vertex_buffer, hbt_vertex, mesh_vertices.data(), mesh_vertices.size() * sizeof(float));
	fill_buffer(index_buffer, hbt_index, mesh_indices.data(), mesh_indices.size() * sizeof(uint16_t));
}

// Creates fresh buffer objects and fills them from the mesh in memory. This is the reason the
// vertex and index vectors are kept after the first upload.
void Shape::renew_buffers()
{
	vertex_buffer.renew();
	index_buffer.renew();
	upload();
}

// Draws around pos with the mesh stored relative to it. The texture combiner is switched for the
// shape and set back to the particle setting afterwards, since particle buffers may follow in the
// same frame.
void Shape::draw()
{
	if (!base->draw_shapes)
		return;
	glColor4f(color.x, color.y, color.z, alpha);
	glPushMatrix();
	glTranslatef(pos.x, pos.y, pos.z);
	base->set_shape_texture_combiner(1.0f);
	vertex_buffer.bind(hbt_vertex);
	index_buffer.bind(hbt_index);
	glEnableClientState(GL_VERTEX_ARRAY);
	glEnableClientState(GL_NORMAL_ARRAY);
	QVglMultiTexCoord1fARB(GL_TEXTURE1_ARB, SHAPE_BURN);
	// Positions and normals are stored as two blocks of equal length, so the normals begin after
	// vertex_count positions of 12 bytes.
	glNormalPointer(GL_FLOAT, 12, buffer_offset(static_cast<size_t>(vertex_count) * 12));
	glVertexPointer(3, GL_FLOAT, 12, buffer_offset(0));
	glDrawElements(GL_TRIANGLES, facet_count * 3, GL_UNSIGNED_SHORT, buffer_offset(0));
	glDisableClientState(GL_VERTEX_ARRAY);
	glDisableClientState(GL_NORMAL_ARRAY);
	base->set_particle_texture_combiner();
	glPopMatrix();
}

namespace
{
struct SpherePoint {
	float theta, phi;
};

bool near_pole(float phi)
{
	return std::fabs(phi) < 0.00001f || std::fabs(phi - static_cast<float>(M_PI)) < 0.00001f;
}

// Halves an edge in angles. At a pole theta carries no meaning, so the one of the other end is
// used. For theta 0 and 3 pi / 2 the plain mean would lie on the far side; the wrapped one is -pi
// / 4, raised to 7 pi / 4.
SpherePoint midpoint(const SpherePoint &a, const SpherePoint &b)
{
	const float two_pi = 2.0f * static_cast<float>(M_PI);
	SpherePoint m;
	m.phi = (a.phi + b.phi) / 2.0f;
	if (near_pole(b.phi))
		m.theta = a.theta;
	else if (near_pole(a.phi))
		m.theta = b.theta;
	else if (std::fabs(a.theta - b.theta) > static_cast<float>(M_PI)) {
		m.theta = (a.theta + b.theta - two_pi) / 2.0f;
		if (m.theta < 0.0f)
			m.theta += two_pi;
	} else
		m.theta = (a.theta + b.theta) / 2.0f;
	return m;
}
} // namespace

// Starts from an octahedron and splits each triangle into four until at least facets triangles
// exist: a request of 100 goes 8, 32, 128. Splits add points without sharing them between
// neighbours. Indices are 16 bits wide, so facets should not exceed 32768, for which there are
// 32766 points.
Sphere::Sphere(EyeCandy *_base, const Vec3 _pos, const Vec3 _color, const float _alpha, const float _radius,
	const int facets)
	: Shape(_base), radius(_radius)
{
	pos = _pos;
	color = _color;
	alpha = _alpha;
	const float pi = static_cast<float>(M_PI);
	std::vector<SpherePoint> points = {
		{0, 0}, {0, pi / 2}, {pi / 2, pi / 2}, {pi, pi / 2}, {3 * pi / 2, pi / 2}, {0, pi}};
	std::vector<int> triangles = {0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 1, 5, 1, 4, 5, 2, 1, 5, 3, 2, 5, 4, 3};
	while (static_cast<int>(triangles.size() / 3) < facets) {
		std::vector<int> finer;
		for (size_t t = 0; t < triangles.size(); t += 3) {
			const int a = triangles[t], b = triangles[t + 1], c = triangles[t + 2];
			// The index of the first midpoint has to be taken before the three pushes; the other
			// two follow it directly.
			const int ab = static_cast<int>(points.size());
			points.push_back(midpoint(points[a], points[b]));
			points.push_back(midpoint(points[b], points[c]));
			points.push_back(midpoint(points[c], points[a]));
			const int bc = ab + 1, ca = ab + 2;
			finer.insert(finer.end(), {a, ab, ca, b, bc, ab, c, ca, bc, ab, bc, ca});
		}
		triangles.swap(finer);
	}
	vertex_count = static_cast<int>(points.size());
	facet_count = static_cast<int>(triangles.size() / 3);
	std::vector<float> normals;
	for (const SpherePoint &p : points) {
		const Vec3 normal(std::sin(p.theta) * std::sin(p.phi), std::cos(p.phi), std::cos(p.theta) * std::sin(p.phi));
		append(mesh_vertices, normal * radius);
		append(normals, normal);
	}
	mesh_vertices.insert(mesh_vertices.end(), normals.begin(), normals.end());
	for (int i : triangles)
		mesh_indices.push_back(static_cast<uint16_t>(i));
	upload();
}

// Builds two caps and a side around the midpoint of the axis. With sides = 10, n is 3, giving 14
// vertices and 12 triangles: 3 for each cap and 6 for the band. The rim points are stored twice
// because caps and side need different normals at the same place.
Cylinder::Cylinder(EyeCandy *_base, const Vec3 _start, const Vec3 _end, const Vec3 _color, const float _alpha,
	const float _radius, const int sides)
	: Shape(_base), radius(_radius), orig_start(_start), orig_end(_end)
{
	pos = (_start + _end) / 2.0f;
	start = _start - pos;
	end = _end - pos;
	color = _color;
	alpha = _alpha;
	Vec3 axis = start;
	axis.normalize(1.0f);
	const int n = (sides - 1) / 4 + 1;
	vertex_count = 4 * n + 2;
	facet_count = 4 * n;
	const std::vector<float> t = ring_angles(n);
	const float step = 2.0f * static_cast<float>(M_PI) / n;
	std::vector<Vec3> positions, normals;
	for (int k = 0; k < n; k++) {
		positions.push_back(end + ring_direction(axis, t[k]) * radius);
		normals.push_back(axis);
	}
	for (int k = 0; k < n; k++) {
		// The start ring is turned by half a step against the end ring, so the band between them
		// consists of evenly slanted triangles.
		positions.push_back(start + ring_direction(axis, t[k] - step / 2) * radius);
		normals.push_back(-axis);
	}
	for (int k = 0; k < n; k++) {
		positions.push_back(positions[k]);
		normals.push_back(ring_direction(axis, t[k]));
	}
	for (int k = 0; k < n; k++) {
		positions.push_back(positions[n + k]);
		normals.push_back(ring_direction(axis, t[k] - step / 2));
	}
	positions.push_back(end);
	normals.push_back(axis);
	positions.push_back(start);
	normals.push_back(-axis);
	for (const Vec3 &p : positions)
		append(mesh_vertices, p);
	for (const Vec3 &v : normals)
		append(mesh_vertices, v);
	const int end_centre = 4 * n, start_centre = 4 * n + 1;
	for (int k = 0; k < n; k++)
		append_triangle(mesh_indices, end_centre, k, (k + 1) % n);
	for (int k = 0; k < n; k++)
		append_triangle(mesh_indices, start_centre, n + k, n + (k + 1) % n);
	// The band uses the second copies of the rings, which begin at 2 * n and carry the outward
	// normals.
	append_band(mesh_indices, 2 * n, n);
	upload();
}

CaplessCylinder::CaplessCylinder(EyeCandy *_base, const Vec3 _start, const Vec3 _end, const Vec3 _color,
	const float _alpha, const float _radius, const int sides)
	: Shape(_base), radius(_radius), orig_start(_start), orig_end(_end)
{
	pos = (_start + _end) / 2.0f;
	start = _start - pos;
	end = _end - pos;
	color = _color;
	alpha = _alpha;
	Vec3 axis = start;
	axis.normalize(1.0f);
	// Without caps the triangles all belong to the band, two for each ring point: sides = 10 gives
	// n = 5, with 10 vertices and 10 triangles.
	const int n = (sides - 1) / 2 + 1;
	vertex_count = facet_count = 2 * n;
	const std::vector<float> t = ring_angles(n);
	const float step = 2.0f * static_cast<float>(M_PI) / n;
	std::vector<float> normals;
	for (int k = 0; k < n; k++) {
		const Vec3 d = ring_direction(axis, t[k]);
		append(mesh_vertices, end + d * radius);
		append(normals, d);
	}
	for (int k = 0; k < n; k++) {
		const Vec3 d = ring_direction(axis, t[k] - step / 2);
		append(mesh_vertices, start + d * radius);
		append(normals, d);
	}
	mesh_vertices.insert(mesh_vertices.end(), normals.begin(), normals.end());
	append_band(mesh_indices, 0, n);
	upload();
}

namespace
{
// Rounds to the nearest step, so 0.5 becomes 128 and 1 becomes 255. The mask keeps the low byte
// only, so colours are expected between 0 and 1.
unsigned char colour_byte(float c)
{
	return static_cast<unsigned char>(static_cast<int>(std::floor(c * 255.0f + 0.5f)) & 0xff);
}

// Packs one vertex into 28 bytes: position at 0, normal at 12, colour at 24.
// CaplessCylinders::draw passes the same offsets to OpenGL, so both have to change together.
void append_cylinder_vertex(std::vector<unsigned char> &to, const Vec3 &p, const Vec3 &normal,
	const CaplessCylinders::CaplessCylinderItem &item)
{
	const float floats[6] = {p.x, p.y, p.z, normal.x, normal.y, normal.z};
	const size_t at = to.size();
	to.resize(at + CYLINDERS_VERTEX_BYTES);
	memcpy(&to[at], floats, sizeof(floats));
	to[at + 24] = colour_byte(item.color.x);
	to[at + 25] = colour_byte(item.color.y);
	to[at + 26] = colour_byte(item.color.z);
	to[at + 27] = colour_byte(item.alpha);
}
} // namespace

// Joins many cylinders into one mesh so that they are drawn with a single call. Points are stored
// in world coordinates, so draw needs no translation. Each item is indexed from its first vertex,
// and the 16-bit indices limit the set to 65536 vertices together.
CaplessCylinders::CaplessCylinders(EyeCandy *_base, const std::vector<CaplessCylinderItem> &items)
	: base(_base), vertex_count(0), facet_count(0)
{
	base->cylinder_sets.insert(this);
	for (const CaplessCylinderItem &item : items) {
		const int n = (item.sides - 1) / 2 + 1;
		const int first = vertex_count;
		const Vec3 middle = (item.start + item.end) / 2.0f;
		Vec3 axis = item.start - middle;
		axis.normalize(1.0f);
		const std::vector<float> t = ring_angles(n);
		const float step = 2.0f * static_cast<float>(M_PI) / n;
		for (int k = 0; k < n; k++) {
			const Vec3 d = ring_direction(axis, t[k]);
			append_cylinder_vertex(mesh_vertices, item.end + d * item.radius, d, item);
		}
		for (int k = 0; k < n; k++) {
			const Vec3 d = ring_direction(axis, t[k] - step / 2);
			append_cylinder_vertex(mesh_vertices, item.start + d * item.radius, d, item);
		}
		append_band(mesh_indices, first, n);
		vertex_count += 2 * n;
		facet_count += 2 * n;
	}
	upload();
}

CaplessCylinders::~CaplessCylinders()
{
	base->cylinder_sets.erase(this);
}

void CaplessCylinders::upload()
{
	fill_buffer(vertex_buffer, hbt_vertex, mesh_vertices.data(), mesh_vertices.size());
	fill_buffer(index_buffer, hbt_index, mesh_indices.data(), mesh_indices.size() * sizeof(uint16_t));
}

void CaplessCylinders::renew_buffers()
{
	vertex_buffer.renew();
	index_buffer.renew();
	upload();
}

// The colour comes from the vertices here, and alpha scales the whole set through the constant of
// the texture combiner.
void CaplessCylinders::draw(const float alpha)
{
	if (!base->draw_shapes)
		return;
	base->set_shape_texture_combiner(alpha);
	vertex_buffer.bind(hbt_vertex);
	index_buffer.bind(hbt_index);
	glEnableClientState(GL_VERTEX_ARRAY);
	glEnableClientState(GL_NORMAL_ARRAY);
	glEnableClientState(GL_COLOR_ARRAY);
	QVglMultiTexCoord1fARB(GL_TEXTURE1_ARB, SHAPE_BURN);
	glColorPointer(4, GL_UNSIGNED_BYTE, CYLINDERS_VERTEX_BYTES, buffer_offset(24));
	glNormalPointer(GL_FLOAT, CYLINDERS_VERTEX_BYTES, buffer_offset(12));
	glVertexPointer(3, GL_FLOAT, CYLINDERS_VERTEX_BYTES, buffer_offset(0));
	glDrawElements(GL_TRIANGLES, facet_count * 3, GL_UNSIGNED_SHORT, buffer_offset(0));
	glDisableClientState(GL_VERTEX_ARRAY);
	glDisableClientState(GL_NORMAL_ARRAY);
	glDisableClientState(GL_COLOR_ARRAY);
	base->set_particle_texture_combiner();
}

// --------------------------------------------------------------- manager

namespace
{
const int DEFAULT_MAX_PARTICLES = 10000;
const float DEFAULT_MIN_FRAMERATE = 13.0f;
const float DEFAULT_MAX_FRAMERATE = 37.0f;
const int THRESHOLD_PERCENTS[PARTICLE_THRESHOLDS] = {73, 76, 79, 82, 85, 88, 91, 94, 97};
const uint64_t SHORTEST_STEP = 10;
const float LIGHT_RAMP_USEC = 100000.0f;
const float LIGHT_KEEP_LEVEL = 0.00005f;
const float LIGHT_PICK_LEVEL = 0.0001f;
const int LIGHT_PICKS = 40;
const char *const ATLAS_FILE = "./textures/eye_candy.dds";
const char *const BURN_FILE = "./textures/eye_candy_burn.dds";

bool finite_float(float f)
{
	return Vec3::is_valid(f);
}

// The cell of the cluster grid under an engine coordinate pair; a position
// out of the int range (or not finite) counts as cluster 0.
uint16_t cluster_at(const Vec3 &p)
{
	// Doubles the coordinates and flips z to get column and row: x = 10.3 and z = -5.2 give column
	// 20 and row 10. The range is tested in double precision because the cast to int is undefined
	// outside it.
	const double column = 2.0 * p.x, row = -2.0 * p.z;
	const double limit = static_cast<double>(std::numeric_limits<int>::max());
	if (!(std::fabs(column) < limit) || !(std::fabs(row) < limit))
		return 0;
	return get_cluster(static_cast<int>(column), static_cast<int>(row));
}
} // namespace

EyeCandy::EyeCandy()
{
	init(DEFAULT_MAX_PARTICLES);
}

EyeCandy::EyeCandy(int _max_particles)
{
	init(_max_particles);
}

// The texture handles start at TEXTURE_HANDLES_MAX, which load_textures treats as not loaded. The
// random source is reset too, so the next draw seeds it anew.
void EyeCandy::init(int _max_particles)
{
	texture_atlas = TEXTURE_HANDLES_MAX;
	texture_burn = TEXTURE_HANDLES_MAX;
	max_particles = _max_particles;
	max_usec_per_particle_move = 100000;
	width = 800;
	height = 600;
	zoom = 0;
	time_diff = 0;
	framerate = 100;
	max_fps = 0;
	lighting_scalar = 1000;
	light_estimate = 0;
	use_lights = true;
	draw_shapes = true;
	global_LOD = 10;
	billboard_scalar = 0.2f;
	textures_registered = false;
	freed_slots = 0;
	reseed_rand15();
	set_thresholds(_max_particles, DEFAULT_MIN_FRAMERATE, DEFAULT_MAX_FRAMERATE);
}

EyeCandy::~EyeCandy()
{
	teardown();
}

// Deletes the particles before the effects, because a particle's destructor calls its mover and
// the particle refers to its effect. The light pairs point at particles and are dropped with them.
// As the lists are emptied, the function may run twice.
void EyeCandy::teardown()
{
	for (Particle *p : particles)
		delete p;
	particles.clear();
	light_particles.clear();
	light_estimate = 0;
	for (Effect *e : effects)
		delete e;
	effects.clear();
	for (GLenum light : lights)
		glDisable(light);
	lights.clear();
}

// Sets the particle counts and frame rates at which the level of detail changes. A maximum of
// 10000 gives 7300, 7600 and so on up to 9700. The product is formed in int, so the maximum has to
// stay below about 22 million.
void EyeCandy::set_thresholds(int _max_particles, float min_framerate, float max_framerate)
{
	max_particles = _max_particles;
	for (int i = 0; i < PARTICLE_THRESHOLDS; i++)
		particle_thresholds[i] = max_particles * THRESHOLD_PERCENTS[i] / 100;
	for (int k = 0; k < FRAMERATE_STEPS; k++)
		framerate_steps[k] = min_framerate + (max_framerate - min_framerate) * k / 9.0f;
}

bool EyeCandy::load_textures()
{
	texture_atlas = load_texture_cached(ATLAS_FILE, TEXTURE_ATLAS);
	texture_burn = load_texture_cached(BURN_FILE, TEXTURE_ATLAS);
	// From the second call on, the buffers are renewed along with the textures, since both belong
	// to the drawing context. On the first call there is nothing to renew.
	if (textures_registered)
		renew_buffers();
	textures_registered = true;
	return texture_atlas < TEXTURE_HANDLES_MAX && texture_burn < TEXTURE_HANDLES_MAX;
}

void EyeCandy::renew_buffers()
{
	for (Effect *e : effects) {
		e->vertex_buffer.renew();
		// The new buffer is empty, so the quads of the old one must not be drawn; the effect shows
		// again after its next build.
		e->quad_count = 0;
		e->quad_capacity = 0;
	}
	for (Shape *s : shapes)
		s->renew_buffers();
	for (CaplessCylinders *c : cylinder_sets)
		c->renew_buffers();
	for (GLenum light : lights)
		setup_light(light);
}

// Prepares the light but leaves it off; place_lights enables it when it has found a particle for
// it. A fourth position component of 1 makes it a point light rather than a directional one.
void EyeCandy::setup_light(GLenum light_id)
{
	const GLfloat none[4] = {0.0f, 0.0f, 0.0f, 0.0f};
	const GLfloat origin[4] = {0.0f, 0.0f, 0.0f, 1.0f};
	glDisable(light_id);
	glLightfv(light_id, GL_SPECULAR, none);
	glLightfv(light_id, GL_POSITION, origin);
	glLightf(light_id, GL_LINEAR_ATTENUATION, 1.0f);
}

void EyeCandy::add_light(GLenum light_id)
{
	// Handed again after each new video mode: set up again, listed once.
	if (std::find(lights.begin(), lights.end(), light_id) == lights.end())
		lights.push_back(light_id);
	setup_light(light_id);
}

// Takes ownership of the particle in either case. When the limit is reached it is deleted and
// false is returned, so the caller must not touch it afterwards.
bool EyeCandy::push_back_particle(Particle *p)
{
	if (particle_count() >= static_cast<size_t>(std::max(max_particles, 0))) {
		delete p;
		return false;
	}
	particles.push_back(p);
	p->effect->register_particle(p);
	// forget_particle subtracts the same estimate again. estimate_light_level therefore has to
	// return an unchanged value for a particle throughout its life, or the sum drifts.
	light_estimate += p->estimate_light_level();
	return true;
}

// Falls from 10 towards 1 as the particle count nears the maximum, linearly between neighbouring
// thresholds. With a maximum of 10000, 7450 particles lie halfway from 7300 to 7600 and give 9.5;
// 9850 give 1.5. Equal thresholds match no count, so the division by their difference is not
// reached.
float EyeCandy::count_LOD(size_t n) const
{
	if (n < static_cast<size_t>(std::max(particle_thresholds[0], 0)))
		return 10.0f;
	for (int k = PARTICLE_THRESHOLDS - 1; k >= 0; k--) {
		const int low = particle_thresholds[k];
		const int high = k + 1 < PARTICLE_THRESHOLDS ? particle_thresholds[k + 1] : max_particles;
		if (static_cast<long>(n) >= low && static_cast<long>(n) < high)
			return (10 - k) - static_cast<float>(static_cast<long>(n) - low) / (high - low);
	}
	return 1.0f;
}

float EyeCandy::framerate_LOD(float f) const
{
	if (f >= framerate_steps[FRAMERATE_STEPS - 1])
		return 10.0f;
	for (int k = FRAMERATE_STEPS - 2; k >= 0; k--)
		if (f >= framerate_steps[k] && f < framerate_steps[k + 1])
			return (k + 1) + (f - framerate_steps[k]) / (framerate_steps[k + 1] - framerate_steps[k]);
	return 1.0f;
}

// Decides whether an effect is near enough to the centre to run, and in the same cluster. Cluster
// 0 counts as everywhere. An active missile without bounds is exempt and stays active at any
// distance.
bool EyeCandy::effect_in_reach(Effect *e, uint16_t own_cluster)
{
	const Vec3 d = *e->pos - center;
	const float dist2 = d.x * d.x + d.z * d.z;
	const uint16_t cluster = cluster_at(*e->pos);
	const bool in_cluster = cluster == 0 || cluster == own_cluster;
	// The radius is added to the squared reach as it stands.
	float reach = ACTIVITY_REACH;
	if (e->bounds)
		reach += e->bounds->get_radius(std::atan2(d.x, d.z));
	if (e->active) {
		const bool exempt = !e->bounds && e->get_type() == EC_MISSILE;
		return exempt || !(dist2 > reach || !in_cluster);
	}
	return dist2 < reach && in_cluster;
}

// Advances the effects and deletes those whose idle returns false. An effect that was and remains
// out of reach is skipped unless it is being recalled; one that has just gone out of reach still
// gets this one step.
void EyeCandy::step_effects(uint64_t now)
{
	const uint16_t own = own_cluster;
	// By index, the size read again: an effect's step may push effects.
	for (size_t i = 0; i < effects.size();) {
		Effect *e = effects[i];
		if (e->get_expire_time() < now)
			e->recall = true;
		const bool was_active = e->active;
		e->active = effect_in_reach(e, own);
		if (!was_active && !e->active && !e->recall) {
			i++;
			continue;
		}
		if (e->idle(time_diff)) {
			i++;
			continue;
		}
		e->recall = true;
		// The index is not advanced here, since the next effect has moved into this place.
		effects.erase(effects.begin() + static_cast<long>(i));
		delete e;
	}
}

// Removes the particle from every list that refers to it before it is deleted. A light pair left
// behind would be read by place_lights, and the estimate has to be taken while the particle still
// exists.
void EyeCandy::forget_particle(Particle *p)
{
	light_particles.erase(std::remove_if(light_particles.begin(), light_particles.end(),
				      [p](const std::pair<Particle *, float> &entry) { return entry.first == p; }),
		light_particles.end());
	p->effect->unregister_particle(p);
	light_estimate -= p->estimate_light_level();
	delete p;
}

void EyeCandy::step_particles(float L)
{
	// A frame rate not measured yet (0) or not finite would make nearly
	// every particle a candidate at every step: no culling then.
	float p = 0.0f;
	// The chance to be picked for culling in one step. It is tied to the frame rate so that it
	// amounts to a half-life of L * L / 5 seconds: 20 seconds at level 10, 0.2 seconds at level 1.
	// At 25 frames and level 1, p is about 0.129.
	if (framerate > 0.0f && finite_float(framerate))
		p = 1.0f - powf(0.5f, 5.0f / (framerate * L * L));
	float u = rand15() / RAND15_SPAN;
	// One order-keeping compaction: survivors move down over the freed
	// slots. Particles pushed during the walk land at the end and are
	// walked too.
	size_t kept = 0;
	freed_slots = 0;
	select_near_obstructions();
	for (size_t i = 0; i < particles.size(); i++) {
		Particle *q = particles[i];
		bool keep = true;
		// Counting u down by p picks particles at even distances, about every eighth for p =
		// 0.129, from one random start instead of a draw per particle. A picked particle is
		// deleted if it is deletable and its effect inactive; otherwise it sits out this step.
		u -= p;
		if (u < 0.0f) {
			if (q->deletable() && !q->effect->active)
				keep = false;
			u += 1.0f;
		} else if (q->effect->active || q->effect->recall) {
			if (q->mover)
				q->mover->move(*q, time_diff);
			keep = q->idle(time_diff);
		}
		if (keep) {
			// kept cannot exceed i, so the write does not reach a particle that has yet to be
			// visited. The position is taken into the grid after the move, as it serves the next
			// walk.
			particles[kept++] = q;
			ObstructionGrid &grid = q->effect->near_obstructions;
			if (grid.collecting)
				grid.take_in(q->pos);
		} else {
			freed_slots++;
			forget_particle(q);
		}
	}
	particles.resize(kept);
	freed_slots = 0;
	for (Effect *e : effects) {
		// The cells were made for this walk. Marking them unusable prevents a later query from
		// relying on bounds and lists that may have changed by then.
		e->near_obstructions.ready = false;
		e->particles.settle();
	}
}

void EyeCandy::select_near_obstructions()
{
	// From where the last walk left the particles: one that has moved
	// since, or is new, may fall outside its grid and then uses the whole
	// list.
	for (Effect *e : effects) {
		// Builds the grid from the positions collected last time, then starts collecting anew. The
		// order matters, since build reads the bounds that start_bounds stores and resets. Below
		// the minimum number of obstructions neither is done, as the whole list is short enough.
		ObstructionGrid &grid = e->near_obstructions;
		const bool wanted = e->obstructions->size() >= NEAR_OBSTRUCTIONS_FROM;
		if (grid.collecting && wanted)
			grid.build(e->obstructions);
		else
			grid.ready = false;
		grid.start_bounds(wanted);
	}
}

// One simulation step. Effects go first because they may add particles and change their activity,
// on which the level of detail and the particle walk depend. The buffers are written last, from
// the final positions.
void EyeCandy::idle()
{
	if (get_error_status())
		return;
	const uint64_t now = get_time();
	if (time_diff < SHORTEST_STEP)
		time_diff = SHORTEST_STEP;
	step_effects(now);
	// The worse of the two measures decides, so either many particles or a low frame rate alone is
	// enough to reduce the detail.
	const float L = std::min(count_LOD(particle_count()), framerate_LOD(framerate));
	for (size_t i = 0; i < effects.size(); i++)
		effects[i]->request_LOD(L);
	step_particles(L);
	global_LOD = static_cast<unsigned short>(std::lround(L));
	for (size_t i = 0; i < effects.size(); i++)
		if (effects[i]->active)
			effects[i]->build_particle_buffer(time_diff);
	HardwareBuffer::unbind(hbt_index);
	HardwareBuffer::unbind(hbt_vertex);
}

// --------------------------------------------------------------- drawing

namespace
{
// Sets the selected unit to multiply the incoming colour and alpha by a second source each. The
// scales are set to 1 because other code may have left a different factor in this state.
void set_combiner_unit(GLenum rgb_source1, GLenum rgb_operand1, GLenum alpha_source1)
{
	glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE_ARB);
	glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB_ARB, GL_MODULATE);
	glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB_ARB, GL_PREVIOUS_ARB);
	glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB_ARB, GL_SRC_COLOR);
	glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB_ARB, rgb_source1);
	glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_RGB_ARB, rgb_operand1);
	glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA_ARB, GL_MODULATE);
	glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA_ARB, GL_PREVIOUS_ARB);
	glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA_ARB, GL_SRC_ALPHA);
	glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_ALPHA_ARB, alpha_source1);
	glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_ALPHA_ARB, GL_SRC_ALPHA);
	glTexEnvf(GL_TEXTURE_ENV, GL_RGB_SCALE_ARB, 1.0f);
	glTexEnvf(GL_TEXTURE_ENV, GL_ALPHA_SCALE, 1.0f);
}

// Unit 1: the colour premultiplied by its alpha, the alpha times the burn
// texture's.
void set_burn_unit()
{
	QVglActiveTextureARB(GL_TEXTURE1_ARB);
	set_combiner_unit(GL_PREVIOUS_ARB, GL_SRC_ALPHA, GL_TEXTURE);
}

bool drawing_path_available()
{
	return have_extension(arb_multitexture) && have_extension(arb_vertex_buffer_object) &&
	       have_extension(arb_texture_env_combine);
}
} // namespace

// Multiplies colour and alpha by the atlas on unit 0, then applies the burn unit. Unit 1 is set
// first so that unit 0 is left selected for the calls that follow.
void EyeCandy::set_particle_texture_combiner()
{
	set_burn_unit();
	QVglActiveTextureARB(GL_TEXTURE0_ARB);
	set_combiner_unit(GL_TEXTURE, GL_SRC_COLOR, GL_TEXTURE);
}

// Unit 0 passes the colour through without the atlas and multiplies alpha by the given constant,
// so shapes stay untextured while the burn unit works as it does for particles.
void EyeCandy::set_shape_texture_combiner(const float alpha)
{
	set_burn_unit();
	QVglActiveTextureARB(GL_TEXTURE0_ARB);
	const GLfloat constant[4] = {alpha, alpha, alpha, alpha};
	glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, constant);
	glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE_ARB);
	glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB_ARB, GL_REPLACE);
	glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB_ARB, GL_PREVIOUS_ARB);
	glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB_ARB, GL_SRC_COLOR);
	glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA_ARB, GL_MODULATE);
	glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA_ARB, GL_PREVIOUS_ARB);
	glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA_ARB, GL_SRC_ALPHA);
	glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_ALPHA_ARB, GL_CONSTANT_ARB);
	glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_ALPHA_ARB, GL_SRC_ALPHA);
	glTexEnvf(GL_TEXTURE_ENV, GL_RGB_SCALE_ARB, 1.0f);
	glTexEnvf(GL_TEXTURE_ENV, GL_ALPHA_SCALE, 1.0f);
}

// Sets up the state shared by particles and shapes. Depth is tested but not written, so
// translucent quads are hidden by the scene without hiding one another.
void EyeCandy::start_draw()
{
	glDisable(GL_LIGHTING);
	glEnable(GL_TEXTURE_2D);
	glEnable(GL_BLEND);
	glEnable(GL_COLOR_MATERIAL);
	glEnable(GL_DEPTH_TEST);
	glDepthMask(GL_FALSE);
	GLfloat m[16];
	glGetFloatv(GL_MODELVIEW_MATRIX, m);
	// The first two rows of the view rotation are the camera's right and up directions in world
	// space. OpenGL stores matrices by column, hence the indices 0, 4, 8 and 1, 5, 9. The sums are
	// the quad diagonals used by draw_particle.
	const Vec3 right(m[0], m[4], m[8]);
	const Vec3 up(m[1], m[5], m[9]);
	corner_offset1 = (right + up) * billboard_scalar;
	corner_offset2 = (right - up) * billboard_scalar;
	// The colour arrives already multiplied by its alpha, so the burn texture selects the look: an
	// alpha of 0 adds the light to the scene, a full one covers it like ordinary blending.
	glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
	QVglActiveTextureARB(GL_TEXTURE0_ARB);
	glEnable(GL_TEXTURE_2D);
	bind_texture(texture_atlas);
	QVglActiveTextureARB(GL_TEXTURE1_ARB);
	glEnable(GL_TEXTURE_2D);
	// The cache's last binding stays unit 0's.
	bind_texture_unbuffered(texture_burn);
	set_particle_texture_combiner();
	if (use_fog)
		glDisable(GL_FOG);
}

// Undoes start_draw. Unit 1 is switched off first, so that unit 0 is the selected one when the
// rest of the program goes on drawing.
void EyeCandy::end_draw()
{
	QVglActiveTextureARB(GL_TEXTURE1_ARB);
	glDisable(GL_TEXTURE_2D);
	glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
	QVglActiveTextureARB(GL_TEXTURE0_ARB);
	glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
	if (use_fog)
		glEnable(GL_FOG);
	glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
	glDisable(GL_BLEND);
	glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
	glDepthMask(GL_TRUE);
	glDisable(GL_COLOR_MATERIAL);
	glEnable(GL_LIGHTING);
}

void EyeCandy::draw()
{
	if (get_error_status() || !drawing_path_available())
		return;
	start_draw();
	for (size_t i = 0; i < effects.size(); i++) {
		Effect *e = effects[i];
		if (!e->active)
			continue;
		e->draw(time_diff);
		e->draw_particle_buffer();
	}
	HardwareBuffer::unbind(hbt_index);
	HardwareBuffer::unbind(hbt_vertex);
	end_draw();
	// Placed after end_draw and with the camera still in the modelview matrix, since OpenGL
	// transforms a light position by the matrix in force when it is set.
	place_lights();
}

// Must not be called with an empty list, as the remainder by zero is undefined; place_lights
// returns before that.
Particle *EyeCandy::random_particle()
{
	return particles[static_cast<size_t>(rand15()) % particles.size()];
}

// Assigns one particle to each light and keeps the pair while the particle is bright enough. The
// second member of a pair is the ramp that fades the light in after a change of particle.
void EyeCandy::place_lights()
{
	if (!use_lights || particles.empty()) {
		for (GLenum light : lights)
			glDisable(light);
		return;
	}
	while (light_particles.size() < lights.size())
		light_particles.push_back(std::make_pair(random_particle(), 0.0f));
	for (size_t i = 0; i < light_particles.size() && i < lights.size(); i++) {
		std::pair<Particle *, float> &entry = light_particles[i];
		// The level needed to be picked is twice the level needed to be kept, so a light does not
		// hop between particles near the limit. The search is random and gives up after 40 draws,
		// which bounds its cost when few particles glow.
		if (entry.first->get_light_level() < LIGHT_KEEP_LEVEL) {
			bool found = false;
			for (int pick = 0; pick < LIGHT_PICKS && !found; pick++) {
				entry = std::make_pair(random_particle(), 0.0f);
				found = entry.first->get_light_level() > LIGHT_PICK_LEVEL;
			}
			if (!found)
				continue;
		}
		// The ramp reaches 1 after 100000 microseconds: at 20000 per frame it grows by 0.2 and is
		// full in the fifth frame.
		entry.second = std::min(entry.second + time_diff / LIGHT_RAMP_USEC, 1.0f);
		const Particle *q = entry.first;
		const float level = entry.first->get_light_level() * entry.second;
		const float strength = level * light_estimate * lighting_scalar;
		const GLfloat position[4] = {q->pos.x, q->pos.y, q->pos.z, 1.0f};
		const GLfloat diffuse[4] = {q->color[0] * strength, q->color[1] * strength, q->color[2] * strength, 0.0f};
		glEnable(lights[i]);
		glLightfv(lights[i], GL_POSITION, position);
		glLightfv(lights[i], GL_DIFFUSE, diffuse);
	}
	for (size_t i = light_particles.size(); i < lights.size(); i++)
		glDisable(lights[i]);
}

} // namespace ec
