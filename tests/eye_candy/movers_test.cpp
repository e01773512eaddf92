// How particles travel (the movers), what pushes them away (the
// obstructions) and the ground areas they keep to (the bounding ranges).
#include "eye_candy/eye_candy.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <vector>

#include "engine_fixture.h"

namespace
{

using ec::Vec3;
using ectest::TestEffect;
using ectest::TestParticle;

// Compares component by component with an absolute tolerance. A NaN on either side fails, since no
// difference to NaN lies within a tolerance. The checks are non-fatal, so a loop over cases goes
// on after a mismatch.
void expect_vec(const Vec3 &expected, const Vec3 &actual, float tolerance = 1e-5f)
{
	EXPECT_NEAR(expected.x, actual.x, tolerance);
	EXPECT_NEAR(expected.y, actual.y, tolerance);
	EXPECT_NEAR(expected.z, actual.z, tolerance);
}

// A mover with a chosen constant gradient.
class FixedGradientMover : public ec::GradientMover
{
public:
	// Returns the same gradient for whatever particle it is asked about, so the outcome of the
	// inherited move() depends only on numbers the test has chosen.
	FixedGradientMover(ec::Effect *e, Vec3 _g) : ec::GradientMover(e), g(_g) {}
	Vec3 get_force_gradient(ec::Particle &) const override { return g; }

	Vec3 g;
};

class FixedRadius : public ec::BoundingRange
{
public:
	// Ignores the angle, which turns the range into a plain circle.
	explicit FixedRadius(float _r) : r(_r) {}
	float get_radius(float) const override { return r; }

	float r;
};

// Each test gets a new manager with one registered effect. The effect lives as long as the
// manager, beyond the test body, so a test that points the effect or its particles at local
// objects must undo that before it returns.
class Movers : public ::testing::Test
{
protected:
	void SetUp() override
	{
		ectest::use_fake_clock();
		qv_srand(8);
		effect = new TestEffect(&manager, nullptr, &pos);
		manager.push_back_effect(effect);
		// A step of 0.1 s. The obstruction tests count on it: their step back is half of this time
		// multiplied by the particle's velocity.
		manager.time_diff = 100000;
	}
	// Takes the fake clock out again, so that it does not leak into tests run later in the same
	// program.
	void TearDown() override { qv_set_usec_source(nullptr); }

	ec::EyeCandy manager;
	Vec3 pos;
	TestEffect *effect = nullptr;
};

// speed_after is the speed after one step of 0.1 s. Zero also means that the particle must not
// have moved.
struct speed_case {
	const char *name;
	Vec3 velocity, gradient;
	float speed_after;
};

TEST_F(Movers, GradientStepCapsTheSpeedAtOneHundred)
{
	// The gradient is added to the velocity times the elapsed seconds. In the first case 1000 *
	// 0.1 gives (90, 0, 100), a speed of about 134.5, which is scaled down to 100. A gradient that
	// is not finite stops the particle instead of spreading into its velocity.
	const speed_case cases[] = {
		{"pushed past the cap", Vec3(90, 0, 0), Vec3(0, 0, 1000), 100},
		{"below the cap", Vec3(3, 0, 4), Vec3(0, 0, 0), 5},
		{"at rest, no gradient", Vec3(), Vec3(), 0},
		{"non-finite gradient", Vec3(1, 0, 0), Vec3(INFINITY, 0, 0), 0},
		{"NaN gradient", Vec3(1, 0, 0), Vec3(NAN, 0, 0), 0},
	};
	for (const speed_case &c : cases) {
		FixedGradientMover mover(effect, c.gradient);
		TestParticle p(effect, Vec3(1, 2, 3), c.velocity);
		p.mover = nullptr; // the test's own mover moves it
		mover.move(p, 100000);
		EXPECT_NEAR(c.speed_after, p.velocity.magnitude(), 1e-3f) << c.name;
		EXPECT_TRUE(p.pos.is_valid()) << c.name;
		if (c.speed_after == 0)
			expect_vec(Vec3(1, 2, 3), p.pos);
	}
}

TEST_F(Movers, SubclassGradients)
{
	// Smoke rises at 0.2 times its strength, which is 1 when left out, so a strength of 3 gives
	// 0.6.
	ec::SmokeMover plain_smoke(effect);
	ec::SmokeMover strong_smoke(effect, 3.0f);
	ec::SimpleGravityMover falling(effect);
	Vec3 centre(1, 0, 1);
	ec::SpiralMover spiral(effect, &centre, 2.0f, 0.5f);
	TestParticle p(effect, Vec3(2, 5, 4));
	expect_vec(Vec3(0, 0.2f, 0), plain_smoke.get_force_gradient(p));
	expect_vec(Vec3(0, 0.6f, 0), strong_smoke.get_force_gradient(p));
	expect_vec(Vec3(0, -1.6f, 0), falling.get_force_gradient(p));
	// d = (1, 5, 3): (2 * 3 - 0.5 * 1, 0, 2 * 1 - 0.5 * 3)
	expect_vec(Vec3(5.5f, 0, 0.5f), spiral.get_force_gradient(p));
	centre = Vec3(2, 0, 4); // read at every call
	// The offset is now (0, 5, 0). Only x and z enter the spiral, so the remaining height
	// difference of 5 gives no force.
	expect_vec(Vec3(0, 0, 0), spiral.get_force_gradient(p));
}

struct bounding_case {
	const char *name;
	Vec3 at;
	Vec3 gradient;
};

TEST_F(Movers, BoundingMoverPullsBackOnlyFromOutside)
{
	FixedRadius range(2.0f);
	// The circle has radius 2 round (1, 0, 1), and a distance of exactly 2 still counts as inside.
	// The point (5, 1, 1) has the offset (4, 1, 0), horizontally 4 from the centre, and is pulled
	// by -0.5 times that offset, height included. A NaN position gives no pull rather than a NaN
	// gradient.
	ec::BoundingMover mover(effect, Vec3(1, 0, 1), &range, 7.0f);
	const bounding_case cases[] = {
		{"inside", Vec3(1.5f, 0, 1), Vec3()},
		{"on the boundary", Vec3(3, 0, 1), Vec3()},
		{"outside by 2", Vec3(5, 1, 1), Vec3(-2, -0.5f, 0)},
		{"lost position", Vec3(NAN, 0, 0), Vec3()},
	};
	for (const bounding_case &c : cases) {
		TestParticle p(effect, c.at);
		expect_vec(c.gradient, mover.get_force_gradient(p));
	}
}

TEST_F(Movers, GravityStepIntegratesAtMostTheManagersCap)
{
	Vec3 centre(0, 0, 100);
	ec::GravityMover mover(effect, &centre);
	EXPECT_FLOAT_EQ(20.0f, mover.max_gravity);
	ec::GravityMover heavy(effect, &centre, 3e10f);
	EXPECT_FLOAT_EQ(30.0f, heavy.max_gravity);
	TestParticle p(effect, Vec3(), Vec3(1, 0, 0));
	p.mover = nullptr;
	// This particle was built without the gravity mover, so its energy has to be set by hand
	// before the first move.
	p.energy = mover.calculate_energy(p);
	// The call asks for 0.3 s, but at speed 1 the particle gets only 0.1 further along x. The
	// centre lies along z, so its pull does not blur the x value.
	mover.move(p, 300000);
	EXPECT_NEAR(0.1f, p.pos.x, 1e-5f); // 100 000 us of the old velocity
}

TEST_F(Movers, MovingTheCentreKeepsTheEnergyRelativeToIt)
{
	Vec3 centre(0, 0, 10);
	ec::GravityMover mover(effect, &centre);
	const float mg = mover.mass * ec::GRAVITATIONAL_CONSTANT;
	// Building the particle with its mover also fills in the energy: the kinetic part 0.5 * 1 * 1
	// plus mg times the distance of 10 to the centre.
	TestParticle p(effect, &mover, Vec3(0, 0, 0), Vec3(0, 1, 0));
	EXPECT_NEAR(0.5f + mg * 10.0f, p.energy, 1e-4f);
	// Three units nearer: the energy drops by mg * 3 first, so the kinetic
	// part the step aims at stays 0.5 (speed 1); without that it would be
	// 0.5 + mg * 3 (speed 3).
	centre = Vec3(0, 0, 7);
	mover.move(p, 10000);
	EXPECT_NEAR(1.0f, p.velocity.magnitude(), 0.01f);
	EXPECT_NEAR(0.5f + mg * 7.0f, p.energy, 0.02f);
	p.mover = nullptr;
}

TEST_F(Movers, VectorShifts)
{
	ec::ParticleMover mover(effect);
	const Vec3 src(1, 0, 0), dest(3, 4, 0);
	expect_vec(src, mover.nonpreserving_vec_shift(src, dest, 0));
	// The shift blends src with the difference dest - src, not with dest itself: a full shift
	// gives (2, 4, 0), and half of it gives 0.5 * (1, 0, 0) + 0.5 * (2, 4, 0) = (1.5, 2, 0).
	expect_vec(Vec3(2, 4, 0), mover.nonpreserving_vec_shift(src, dest, 1));
	expect_vec(Vec3(1.5f, 2, 0), mover.nonpreserving_vec_shift(src, dest, 0.5f));
	// Unlike the nonpreserving variant, this one keeps the length of src, here 1.
	EXPECT_NEAR(1.0f, mover.vec_shift(src, dest, 0.5f).magnitude(), 1e-5f);
	// |dest - src| is sqrt(20): a smaller amount jumps to dest.
	expect_vec(dest, mover.nonpreserving_vec_shift_amount(src, dest, 1.0f));
	// The amount becomes a fraction by dividing the distance by it: sqrt(20) / 10 is about 0.447.
	expect_vec(mover.nonpreserving_vec_shift(src, dest, std::sqrt(20.0f) / 10.0f),
		mover.nonpreserving_vec_shift_amount(src, dest, 10.0f));
	// A non-finite difference counts as zero: only (1 - percent) of src is left.
	expect_vec(Vec3(0.5f, 0, 0), mover.nonpreserving_vec_shift(src, Vec3(INFINITY, 0, 0), 0.5f));
}

TEST_F(Movers, CappedCylinderPushesAndStepsBackWithinItsBand)
{
	Vec3 character(0, 0, 0);
	ec::CappedSimpleCylinderObstruction obstruction(&character, 0.55f, 3.0f, -1.0f, 2.0f);
	TestParticle p(effect, Vec3(0.5f, 1, 0), Vec3(0, 0, 2));
	// Asking for the gradient is not a pure query: it also moves the particle back. The push is
	// the strength times the offset over the squared horizontal distance plus 0.0001, here 0.25 +
	// 0.0001.
	const Vec3 push = obstruction.get_force_gradient(p);
	EXPECT_NEAR(3.0f * 0.5f / 0.2501f, push.x, 1e-3f);
	EXPECT_NEAR(3.0f * 1.0f / 0.2501f, push.y, 1e-3f); // the vertical part
	expect_vec(Vec3(0.5f, 1, -0.1f), p.pos);       // half of 0.1 s at 2 units/s
	// Above the band, below it, exactly on the radius and beyond it. The radius itself is already
	// outside, and outside there is neither a push nor a step back.
	const Vec3 outside[] = {Vec3(0.5f, 2.5f, 0), Vec3(0.5f, -1.5f, 0), Vec3(0.55f, 1, 0), Vec3(0, 1, 0.6f)};
	for (const Vec3 &at : outside) {
		TestParticle q(effect, at, Vec3(0, 0, 2));
		expect_vec(Vec3(), obstruction.get_force_gradient(q));
		expect_vec(at, q.pos);
	}
}

TEST_F(Movers, UnrotatedBoxPushesFromItsMiddleAndFloor)
{
	float zero = 0.0f, one = 1.0f;
	Vec3 centre(10, 0, 10);
	// The box takes its sines and cosines by address. All six pairs are sine 0 and cosine 1, so
	// nothing is rotated and the expected values can be worked out along the axes.
	ec::BoxObstruction box(Vec3(-1, 0, -2), Vec3(1, 3, 2), &centre, &zero, &one, &zero, &one, &zero, &one, &zero,
		&one, &zero, &one, &zero, &one, 2.0f);
	// The square of half the box's diagonal, from its sides 2, 3 and 4.
	EXPECT_FLOAT_EQ(0.25f * (4 + 9 + 16), box.bounding_size_squared);
	TestParticle p(effect, Vec3(10.5f, 1, 9), Vec3(2, 0, 0));
	const Vec3 push = box.get_force_gradient(p);
	// The offset from the centre is (0.5, 1, -1). Sideways the push points away from the middle,
	// but vertically it is measured from the floor: at height 1, below half of the height 3, it
	// still points up.
	expect_vec(Vec3(2 * 3 * 0.5f / 2, 2 * 3 * 1.0f / (3.7f * 3.7f), 2 * 3 * -1.0f / 4), push);
	expect_vec(Vec3(10.4f, 1, 9), p.pos);
	TestParticle far_particle(effect, Vec3(13, 1, 10));
	expect_vec(Vec3(), box.get_force_gradient(far_particle));
	TestParticle above(effect, Vec3(10, 3.5f, 10));
	expect_vec(Vec3(), box.get_force_gradient(above));
}

TEST_F(Movers, SegmentCylinderPushesFromItsNearestPoint)
{
	Vec3 start(0, 0, 0), end(0, 4, 0);
	ec::CylinderObstruction obstruction(&start, &end, 2.0f, 1.0f);
	EXPECT_FLOAT_EQ(4.0f, obstruction.length);
	struct probe {
		Vec3 at, direction;
	};
	// Beside the segment the nearest point is (0, 2, 0), so the push is purely sideways. Past
	// either end it is that end point: (0, 5, 0.1) is pushed from (0, 4, 0) along (0, 1, 0.1).
	// Only directions are compared, not the size of the push.
	const probe probes[] = {
		{Vec3(0.2f, 2, 0), Vec3(1, 0, 0)},
		{Vec3(0, 5, 0.1f), Vec3(0, 1, 0.1f)},
		{Vec3(0.1f, -1, 0), Vec3(0.1f, -1, 0)},
	};
	for (const probe &c : probes) {
		TestParticle p(effect, c.at);
		Vec3 push = obstruction.get_force_gradient(p);
		Vec3 expected = c.direction;
		expect_vec(expected.normalize(1), push.normalize(1), 1e-4f);
	}
	ec::SimpleCylinderObstruction tall(&start, 1.0f, 1.0f);
	ec::SphereObstruction ball(&start, 1.0f, 1.0f);
	// The simple cylinder has no top, so it still pushes at height 50, while a sphere of the same
	// radius is far out of reach.
	TestParticle high(effect, Vec3(0.5f, 50, 0));
	EXPECT_GT(tall.get_force_gradient(high).x, 0.0f);
	expect_vec(Vec3(), ball.get_force_gradient(high));
}

TEST_F(Movers, MoversFollowObstructionsWithoutLosingSpeedOrFiniteness)
{
	Vec3 character(0.3f, 0, 0);
	ec::CappedSimpleCylinderObstruction obstruction(&character, 1.0f, 5.0f, -10.0f, 10.0f);
	std::vector<ec::Obstruction *> list = {&obstruction};
	effect->obstructions = &list;
	ec::SmokeMover smoke(effect);
	TestParticle p(effect, Vec3(0, 0, 0), Vec3(0, 0, 1));
	p.mover = nullptr;
	smoke.move(p, 100000);
	// Turned away from the character (towards -x), speed kept.
	EXPECT_LT(p.velocity.x, 0.0f);
	// Smoke adds 0.2 * 0.1 = 0.02 upwards to the speed of 1. The obstruction may turn that
	// velocity but not change its length.
	EXPECT_NEAR(std::sqrt(1.0f + 0.02f * 0.02f), p.velocity.magnitude(), 1e-3f);
	// The list is local and the effect outlives it, so the pointer must be reset before returning.
	effect->obstructions = &ec::null_obstructions;
}

// The movers skip an obstruction that says the particle is out of its
// reach: that must never hide a push or a step back, and a particle well
// within reach is never skipped. Every kind, over a lattice of places round
// it and at extreme values (a centre that is not finite counts as an offset
// of zero, within reach).
TEST_F(Movers, QuickRejectNeverHidesAPush)
{
	const float inf = std::numeric_limits<float>::infinity();
	// An ordinary centre, one whose offsets are finite but overflow when squared, an infinite one
	// and a NaN one.
	const Vec3 centres[] = {Vec3(0.25f, 0.5f, -0.5f), Vec3(3e38f, 0, 0), Vec3(inf, 0, 0),
		Vec3(0, std::nanf(""), 0)};
	float zero = 0.0f, one = 1.0f;
	for (const Vec3 &at_centre : centres) {
		Vec3 centre = at_centre, end = at_centre + Vec3(0, 2, 1);
		ec::SimpleCylinderObstruction column(&centre, 0.8f, 3.0f);
		ec::CappedSimpleCylinderObstruction capped(&centre, 0.8f, 3.0f, 0.0f, 1.5f);
		ec::SphereObstruction sphere(&centre, 1.1f, 2.0f);
		ec::CylinderObstruction segment(&centre, &end, 0.6f, 2.0f);
		ec::BoxObstruction box(Vec3(-1, 0, -0.5f), Vec3(1, 1.5f, 0.5f), &centre, &zero, &one, &zero, &one, &zero,
			&one, &zero, &one, &zero, &one, &zero, &one, 2.0f);
		ec::Obstruction *const all[] = {&column, &capped, &sphere, &segment, &box};
		// Well within reach, away from every edge (offsets from the centre;
		// the capped column's band is in absolute heights).
		auto well_within = [](int kind, const Vec3 &d, float y) {
			// The limits lie a little inside the real edges, so rounding cannot decide a case: 0.6
			// against 0.8 * 0.8 = 0.64, and 1.1 against 1.1 * 1.1 = 1.21 for the sphere. The
			// segment cylinder, kind 3, has no such check and is only tested for hidden pushes.
			const float h = d.x * d.x + d.z * d.z;
			switch (kind) {
			case 0: return h < 0.6f;
			case 1: return h < 0.6f && y > 0.05f && y < 1.45f;
			case 2: return d.magnitude_squared() < 1.1f;
			case 4: return std::fabs(d.x) < 0.95f && std::fabs(d.z) < 0.45f && d.y > 0.05f && d.y < 1.45f;
			}
			return false;
		};
		int rejected = 0, pushed = 0;
		for (int kind = 0; kind < 5; kind++)
			for (int i = -12; i <= 12; i++)
				for (int j = -4; j <= 8; j++)
					for (int k = -12; k <= 12; k++) {
						ec::Obstruction *o = all[kind];
						// The lattice spans about -2 to 2 in x and z and -0.9 to 1.8 in height, so
						// it crosses the edges of the obstructions round the first centre.
						const Vec3 at(i * 0.17f, j * 0.23f, k * 0.17f);
						TestParticle p(effect, at, Vec3(1, -2, 0.5f));
						p.mover = nullptr;
						// This must be asked first, because get_force_gradient() may move the
						// particle.
						const bool skipped = o->out_of_reach(p);
						const Vec3 push = o->get_force_gradient(p);
						// Exact comparisons on purpose: the smallest step back counts as touched,
						// and so does a NaN push, which is not equal to 0.
						const bool untouched = push.x == 0 && push.y == 0 && push.z == 0 && p.pos.x == at.x &&
							p.pos.y == at.y && p.pos.z == at.z;
						const Vec3 d(at.x - centre.x, at.y - centre.y, at.z - centre.z);
						if (d.is_valid() && well_within(kind, d, at.y)) {
							ASSERT_FALSE(skipped) << kind << ": " << i << " " << j << " " << k;
						}
						if (skipped) {
							rejected++;
							ASSERT_TRUE(untouched) << kind << ": " << i << " " << j << " " << k;
						} else if (!untouched) {
							pushed++;
						}
					}
		// Proves that the checks above were not empty: round the ordinary centre some places must
		// be rejected and some pushed. The extreme centres need not give both.
		if (at_centre.x == 0.25f) {
			EXPECT_GT(rejected, 0);
			EXPECT_GT(pushed, 0);
		}
	}
}

// For an effect with many particles the manager picks each grid cell's
// obstructions once per step: its particles end exactly where steps over
// the whole list put twins that the manager does not know, bit for bit,
// with obstructions of every kind crowding the particles.
TEST_F(Movers, ManagerStepMatchesStepsOverTheWholeList)
{
	manager.framerate = 0; // no culling
	// The obstructions are given addresses of elements, so this vector must be filled before any
	// of them is built: a later push_back could move the elements.
	std::vector<Vec3> places;
	for (int i = 0; i < 24; i++)
		places.push_back(Vec3((i * 7 % 12) - 6.0f, (i % 3) * 0.4f, (i * 5 % 12) - 6.0f));
	Vec3 segment_end(2, 3, 1);
	// Sine and cosine of 0.4 and of -0.4: the boxes take three pairs for the rotation and then
	// three for the way back.
	float sin_r = std::sin(0.4f), cos_r = std::cos(0.4f), sin_back = std::sin(-0.4f), cos_back = std::cos(-0.4f);
	std::vector<ec::Obstruction *> list;
	for (int i = 0; i < 10; i++)
		list.push_back(new ec::CappedSimpleCylinderObstruction(&places[i], 0.7f, 3.0f, -1.0f, 1.5f));
	for (int i = 10; i < 16; i++)
		list.push_back(new ec::BoxObstruction(Vec3(-1, 0, -0.5f), Vec3(1, 1.5f, 0.5f), &places[i], &sin_r, &cos_r,
			&sin_r, &cos_r, &sin_r, &cos_r, &sin_back, &cos_back, &sin_back, &cos_back, &sin_back, &cos_back, 2.0f));
	for (int i = 16; i < 20; i++)
		list.push_back(new ec::SphereObstruction(&places[i], 0.9f, 2.0f));
	for (int i = 20; i < 22; i++)
		list.push_back(new ec::SimpleCylinderObstruction(&places[i], 0.5f, 1.0f));
	list.push_back(new ec::CylinderObstruction(&places[22], &segment_end, 0.6f, 2.0f));
	effect->obstructions = &list;
	ec::SmokeMover smoke(effect);
	std::vector<TestParticle *> stepped, twins;
	for (int i = 0; i < 1200; i++) {
		// A grid of 40 by 30 places over about -6 to 6, the same area the obstructions stand in,
		// with heights and velocities cycling at different periods so that neighbours differ.
		const Vec3 at((i % 40) * 0.3f - 6, (i % 7) * 0.25f - 0.2f, (i / 40) * 0.4f - 6);
		const Vec3 v((i % 5) * 0.3f - 0.6f, 0.2f, (i % 3) * 0.4f - 0.4f);
		stepped.push_back(new TestParticle(effect, &smoke, at, v));
		// Only this one is handed to the manager. Its twin starts from identical values but is
		// moved by hand below.
		manager.push_back_particle(stepped.back());
		twins.push_back(new TestParticle(effect, &smoke, at, v));
	}
	for (int step = 0; step < 6; step++) {
		// The clock has to advance before idle(), and the twins then step by the time_diff found
		// after it, so both sides cover the same time.
		ectest::fake_usec() += manager.time_diff;
		manager.idle();
		for (TestParticle *t : twins)
			smoke.move(*t, manager.time_diff);
		for (size_t i = 0; i < twins.size(); i++) {
			const TestParticle &a = *stepped[i], &b = *twins[i];
			// Compared with == and no tolerance: picking obstructions per cell must not change
			// even the last bit of a result.
			ASSERT_TRUE(a.pos.x == b.pos.x && a.pos.y == b.pos.y && a.pos.z == b.pos.z) << step << " " << i;
			ASSERT_TRUE(a.velocity.x == b.velocity.x && a.velocity.y == b.velocity.y && a.velocity.z == b.velocity.z)
				<< step << " " << i;
		}
	}
	// No particle was dropped on the way, so the whole set was compared in every step.
	ASSERT_EQ(twins.size(), manager.particles.size());
	for (TestParticle *t : twins)
		delete t;
	// These particles stay with the manager, which outlives the local smoke mover, so they must
	// let go of it. The twins belong to the test and were deleted above.
	for (TestParticle *t : stepped)
		t->mover = nullptr;
	effect->obstructions = &ec::null_obstructions;
	for (ec::Obstruction *o : list)
		delete o;
}

TEST_F(Movers, RandomStepsThroughEveryMoverStayFinite)
{
	Vec3 centre(0, 0, 0), character(0.1f, 0, 0), seg_end(0, 2, 0);
	float zero = 0.0f, one = 1.0f;
	ec::CappedSimpleCylinderObstruction person(&character, 0.6f, 3.0f, -5, 5);
	ec::CylinderObstruction post(&centre, &seg_end, 0.5f, 2.0f);
	ec::BoxObstruction house(Vec3(-1, 0, -1), Vec3(1, 2, 1), &centre, &zero, &one, &zero, &one, &zero, &one, &zero,
		&one, &zero, &one, &zero, &one, 4.0f);
	std::vector<ec::Obstruction *> list = {&person, &post, &house};
	effect->obstructions = &list;
	FixedRadius range(1.0f);
	std::vector<ec::ParticleMover *> movers = {new ec::ParticleMover(effect), new ec::GradientMover(effect),
		new ec::SmokeMover(effect, 2), new ec::SpiralMover(effect, &centre, 3, 1),
		new ec::BoundingMover(effect, centre, &range, 1), new ec::SimpleGravityMover(effect),
		new ec::GravityMover(effect, &centre), new ec::GravityMover(effect, &character, 1e12f)};
	// Squaring 1e30 overflows a float and squaring 1e-30 gives zero, so lengths and divisions
	// inside the movers meet both ends of the range.
	const float extremes[] = {0.0f, 1e-30f, 1e30f, -1e30f, FLT_MAX, -FLT_MAX, 1e-38f};
	for (int i = 0; i < 4000; i++) {
		// Finite starts, however extreme: no mover may make them non-finite.
		ec::ParticleMover *mover = movers[i % movers.size()];
		// About one coordinate in ten is extreme. The others fall between -3 and 3, close enough
		// to the obstructions to be pushed often.
		auto coordinate = [&] {
			if (ec::math_cache.randint(10) == 0)
				return extremes[ec::math_cache.randint(7)];
			return ec::math_cache.randfloat(6.0f) - 3.0f;
		};
		TestParticle p(effect, Vec3(coordinate(), coordinate(), coordinate()),
			Vec3(coordinate(), coordinate(), coordinate()));
		p.mover = nullptr;
		p.energy = mover->calculate_energy(p);
		const uint64_t usec = 10 + static_cast<uint64_t>(ec::math_cache.randfloat(400000.0f));
		// The manager's step is kept equal to the time passed to move(), as the obstructions' step
		// back depends on it.
		manager.time_diff = usec;
		mover->move(p, usec);
		ASSERT_TRUE(p.pos.is_valid()) << i;
		ASSERT_TRUE(p.velocity.is_valid()) << i;
	}
	for (ec::ParticleMover *m : movers)
		delete m;
	effect->obstructions = &ec::null_obstructions;
}

struct radius_case {
	float angle, radius;
};

TEST(BoundingRanges, PolygonInterpolatesLinearlyInTheAngle)
{
	ec::SmoothPolygonBoundingRange polygon;
	const float pi = static_cast<float>(M_PI);
	polygon.vertices = {{0, 2}, {pi / 2, 4}, {pi, 2}, {3 * pi / 2, 4}};
	// Angles wrap round: 7 * pi / 4 lies between the last vertex (radius 4) and the first (radius
	// 2), giving 3, and -pi / 2 is the same as 3 * pi / 2. At 0.1 the radius has covered 0.1 / (pi
	// / 2) of the way from 2 to 4.
	const radius_case cases[] = {{pi / 4, 3}, {pi / 2, 4}, {pi, 2}, {7 * pi / 4, 3}, {-pi / 2, 4}, {0, 2},
		{3 * pi / 2, 4}, {0.1f, 2 + 2 * 0.1f / (pi / 2)}};
	for (const radius_case &c : cases)
		EXPECT_NEAR(c.radius, polygon.get_radius(c.angle), 1e-4f) << c.angle;
	ec::SmoothPolygonBoundingRange empty;
	// Without vertices the radius is exactly 0, and a single vertex gives its radius at every
	// angle.
	EXPECT_EQ(0.0f, empty.get_radius(1.0f));
	ec::SmoothPolygonBoundingRange single;
	single.vertices.emplace_back(1.0f, 7.0f);
	EXPECT_FLOAT_EQ(7.0f, single.get_radius(4.0f));
	ec::SmoothPolygonBoundingRange copy = polygon;
	EXPECT_NEAR(3.0f, copy.get_radius(pi / 4), 1e-4f);
}

TEST(BoundingRanges, PolarTermsSwingBetweenScalarAndTwiceIt)
{
	ec::PolarCoordsBoundingRange range;
	EXPECT_EQ(0.0f, range.get_radius(0.3f));
	range.elements.emplace_back(2.0f, 0.0f, 1.0f, 1.0f);
	const float pi = static_cast<float>(M_PI);
	// A term can make the radius negative: the same term that gives 2 at angle 0 gives -2 at pi /
	// 2.
	const radius_case cases[] = {{0, 2}, {pi / 3, -1.5f}, {pi / 2, -2}};
	for (const radius_case &c : cases)
		EXPECT_NEAR(c.radius, range.get_radius(c.angle), 1e-5f) << c.angle;
	range.elements.emplace_back(1.0f, 0.0f, 0.5f, 2.0f);
	// Terms add up: at angle 0 the first gives 2 and the second 1.
	EXPECT_NEAR(2.0f + 1.0f, range.get_radius(0), 1e-5f);
}

} // namespace
