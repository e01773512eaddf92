// Where new particles start (the spawners and the chaos game's elements)
// and the orbits of the orbital mover.
#include "eye_candy/eye_candy.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "engine_fixture.h"
#include "eye_candy/kepler_orbit.h"
#include "eye_candy/orbital_mover.h"

namespace
{

using ec::Vec3;
using ectest::TestEffect;
using ectest::TestParticle;

const int DRAWS = 5000;

// Ignores the angle it is asked about, so any range built on it is a circle of radius r and the
// limits in the tests can be plain numbers.
class FixedRadius : public ec::BoundingRange
{
public:
	explicit FixedRadius(float _r) : r(_r) {}
	float get_radius(float) const override { return r; }

	float r;
};

class Spawners : public ::testing::Test
{
protected:
	void SetUp() override
	{
		// With a fixed seed before each test, the sampled extremes and the refusal count come out
		// the same on every run, so the statistical limits cannot fail by chance.
		qv_srand(21);
		ec::reseed_rand15();
	}
};

TEST_F(Spawners, DiscsLieFlatWithinTheirRadius)
{
	ec::HollowDiscSpawner ring(2.5f);
	ec::FilledDiscSpawner disc(2.5f);
	// The starting values lie beyond any radius the disc can give, so the first draw replaces
	// both.
	float nearest = 10, farthest = 0;
	for (int i = 0; i < DRAWS; i++) {
		const Vec3 h = ring.get_new_coords();
		ASSERT_EQ(0.0f, h.y);
		ASSERT_NEAR(2.5f, std::sqrt(h.planar_magnitude_squared()), 1e-5f);
		const Vec3 f = disc.get_new_coords();
		ASSERT_EQ(0.0f, f.y);
		const float r = std::sqrt(f.planar_magnitude_squared());
		ASSERT_LE(r, 2.5f + 1e-5f);
		nearest = std::min(nearest, r);
		farthest = std::max(farthest, r);
	}
	// Staying inside the radius is not enough: 5000 draws must also come close to the centre and
	// to the rim, which a ring or a small disc would not.
	EXPECT_LT(nearest, 0.1f);
	EXPECT_GT(farthest, 2.4f);
}

TEST_F(Spawners, SpheresAndEllipsoidsKeepTheirSizeAndNeverTheCentre)
{
	ec::HollowSphereSpawner shell(3.0f);
	ec::FilledSphereSpawner ball(3.0f);
	ec::HollowEllipsoidSpawner egg(Vec3(1, 2, 3));
	ec::FilledEllipsoidSpawner filled_egg(Vec3(1, 2, 3));
	for (int i = 0; i < DRAWS; i++) {
		ASSERT_NEAR(3.0f, shell.get_new_coords().magnitude(), 1e-4f);
		const float r = ball.get_new_coords().magnitude();
		// The lower bound is one ten-thousandth of the radius, 0.0003 here. The factor 0.999
		// leaves room for rounding.
		ASSERT_GE(r, 0.0001f * 3.0f * 0.999f);
		ASSERT_LE(r, 3.0f + 1e-4f);
		const Vec3 e = egg.get_new_coords();
		// Points on an ellipsoid with half-axes 1, 2 and 3 satisfy x²/1 + y²/4 + z²/9 = 1; (0, 2,
		// 0) gives 4/4 = 1. Inside it the sum is smaller.
		ASSERT_NEAR(1.0f, e.x * e.x + e.y * e.y / 4 + e.z * e.z / 9, 1e-4f);
		const Vec3 f = filled_egg.get_new_coords();
		ASSERT_LE(f.x * f.x + f.y * f.y / 4 + f.z * f.z / 9, 1.0f + 1e-4f);
	}
}

TEST_F(Spawners, BoundingSpawnerRejectsOutsideItsRange)
{
	Vec3 centre(5, 0, 5), base(5, 0, 5);
	FixedRadius wide(30.0f), narrow(5.0f);
	// Candidates reach at most 24 units, so a range of 30 refuses none of them, while the range of
	// 5 below refuses most.
	ec::FilledBoundingSpawner never(&wide, &centre, &base, 1.0f);
	ec::FilledBoundingSpawner picky(&narrow, &centre, &base, 1.0f);
	// The spread is even over the distance, not over the area, so 5/24 of the candidates pass.
	// About 3958 of 5000 are refused, with a tolerance of 150.
	int refused = 0;
	for (int i = 0; i < DRAWS; i++) {
		const Vec3 c = never.get_new_coords();
		ASSERT_NE(ec::SPAWN_REFUSED_X, c.x);
		ASSERT_LE(c.magnitude(), 24.0f + 1e-4f);
		const Vec3 p = picky.get_new_coords();
		// A refusal is signalled by a special x value, so x has to be tested before the
		// coordinates are used as a place.
		if (p.x == ec::SPAWN_REFUSED_X) {
			refused++;
			EXPECT_EQ(0.0f, p.y);
		} else {
			ASSERT_LE(p.magnitude(), 5.0f + 1e-4f);
		}
	}
	// Candidates spread evenly up to 24: about 19/24 of them are refused.
	EXPECT_NEAR(DRAWS * 19.0 / 24.0, refused, DRAWS * 0.03);
	// These two take no centre or base and have no refusal to report: one fills the range, the
	// other stays on its edge.
	ec::NoncheckingFilledBoundingSpawner unchecked(&narrow);
	ec::HollowBoundingSpawner outline(&narrow);
	for (int i = 0; i < 100; i++) {
		ASSERT_LE(unchecked.get_new_coords().magnitude(), 5.0f + 1e-4f);
		ASSERT_NEAR(5.0f, outline.get_new_coords().magnitude(), 1e-4f);
	}
}

TEST_F(Spawners, AreaIsTheCircleOfTheMeanRadius)
{
	ec::SmoothPolygonBoundingRange polygon;
	// The second number of each pair is the radius. The mean is 3, and π · 3² = 28.27.
	polygon.vertices = {{0.0f, 3.0f}, {2.0f, 3.0f}, {4.0f, 3.0f}};
	ec::NoncheckingFilledBoundingSpawner spawner(&polygon);
	EXPECT_NEAR(28.27f, spawner.get_area(), 0.01f);
	Vec3 a, b;
	EXPECT_NEAR(28.27f, ec::FilledBoundingSpawner(&polygon, &a, &b).get_area(), 0.01f);
	EXPECT_NEAR(28.27f, ec::HollowBoundingSpawner(&polygon).get_area(), 0.01f);
}

TEST_F(Spawners, SierpinskiStartsHalfwayToACorner)
{
	ec::SierpinskiIFSParticleSpawner spawner;
	ASSERT_EQ(4u, spawner.ifs_elements.size());
	const Vec3 corners[4] = {Vec3(0, 1, 0), Vec3(1, -1, -1), Vec3(-1.155f, -1, -1.155f), Vec3(0, -1, 1)};
	// The game starts at the origin and the element's scale is one half, so the first point is
	// half a corner: (0, 1, 0) leads to (0, 0.5, 0).
	const Vec3 first = spawner.get_new_coords();
	bool halfway = false;
	for (const Vec3 &c : corners)
		halfway = halfway || (first - c * 0.5f).magnitude() < 1e-6f;
	EXPECT_TRUE(halfway);
	// The argument multiplies both the scale, 0.5 to 0.75, and the corners, -1.155 to -1.7325.
	ec::SierpinskiIFSParticleSpawner large(1.5f);
	EXPECT_FLOAT_EQ(0.75f, large.ifs_elements[0]->scale);
	EXPECT_FLOAT_EQ(-1.7325f, static_cast<ec::IFSLinearElement *>(large.ifs_elements[2])->center.x);
	// Each new point is a weighted mean of the last point and a corner, so it cannot lie farther
	// out than the farthest corner, about 1.915 · 1.5 = 2.87.
	for (int i = 0; i < DRAWS; i++)
		ASSERT_LE(large.get_new_coords().magnitude(), 3.0f);
}

TEST_F(Spawners, ChaosGameWithoutElementsOrWithAnOverflowGoesOn)
{
	ec::IFSParticleSpawner empty;
	EXPECT_EQ(Vec3(), empty.get_new_coords());
	ec::IFSParticleSpawner game;
	// At the starting point zero the formula divides 0 + 1 by 0 + 0. The result is thrown away and
	// the position stays where it was.
	game.ifs_elements.push_back(new ec::IFSSphericalElement(0.5f, Vec3(1, 1, 1), Vec3(0, 0, 0)));
	EXPECT_EQ(Vec3(), game.get_new_coords()); // (1 / 0) overflows
	game.ifs_elements.push_back(new ec::IFSLinearElement(Vec3(2, 0, 0), 0.5f));
	for (int i = 0; i < 100; i++)
		ASSERT_TRUE(game.get_new_coords().is_valid());
	ec::IFSParticleSpawner generated(6, Vec3(1, 2, 3));
	EXPECT_EQ(6u, generated.ifs_elements.size());
	EXPECT_EQ(Vec3(), generated.pos);
	for (ec::IFSParticleElement *e : generated.ifs_elements) {
		// The two weights add up to one, which is what keeps a linear element's result between its
		// input and its centre.
		EXPECT_FLOAT_EQ(1.0f - e->scale, e->inv_scale);
		const Vec3 c = static_cast<ec::IFSLinearElement *>(e)->center;
		EXPECT_LE(c.x * c.x + c.y * c.y / 4 + c.z * c.z / 9, 1.0f + 1e-4f);
	}
}

// Each row holds a heap-allocated element that the loop deletes after its last use; the name
// labels a failed check.
struct element_case {
	const char *name;
	ec::IFSParticleElement *element;
	Vec3 in, out;
};

TEST_F(Spawners, ElementFormulas)
{
	const float pi = static_cast<float>(M_PI);
	// The linear row, worked out: 0.25 · (2, 4, 6) + 0.75 · (4, 0, 0) = (3.5, 1, 1.5). The
	// spherical row divides by the input's length plus one: 3 / (5 + 1) = 0.5.
	const element_case cases[] = {
		{"linear", new ec::IFSLinearElement(Vec3(2, 4, 6), 0.25f), Vec3(4, 0, 0), Vec3(3.5f, 1, 1.5f)},
		{"sinusoidal", new ec::IFSSinusoidalElement(0.5f, Vec3(0, pi / 2, 0), Vec3(1, 1, 1), Vec3(2, 2, 2)),
			Vec3(0, 0, 0), Vec3(0, 1, 0)},
		{"ring", new ec::IFSRingElement(0.5f, Vec3(0, 0, 0), Vec3(1, 1, 1)), Vec3(3, 8, 4),
			Vec3(0.25f + 1.5f, 4, 1.0f / 3 + 2)},
		{"2D swirl", new ec::IFS2DSwirlElement(1.0f), Vec3(0, 5, 0), Vec3(0, 0, 0)},
		{"horseshoe", new ec::IFSHorseshoeElement(0.0f), Vec3(1, 2, 3), Vec3(1, 2, 3)},
		{"2D horseshoe", new ec::IFS2DHorseshoeElement(1.0f), Vec3(0, 0, 0), Vec3(0, 0, 0)},
		{"swirl", new ec::IFSSwirlElement(1.0f), Vec3(0, 0, 0), Vec3(0, 0, 0)},
		{"spherical", new ec::IFSSphericalElement(1.0f, Vec3(0, 0, 0), Vec3(1, 1, 1)), Vec3(0, 3, 4),
			Vec3(0, 0.5f, 4.0f / 6)},
	};
	for (const element_case &c : cases) {
		const Vec3 out = c.element->get_new_coords(c.in);
		EXPECT_NEAR(c.out.x, out.x, 1e-5f) << c.name;
		EXPECT_NEAR(c.out.y, out.y, 1e-5f) << c.name;
		EXPECT_NEAR(c.out.z, out.z, 1e-5f) << c.name;
		// The largest input overflows some formulas: never a non-finite result.
		EXPECT_TRUE(c.element->get_new_coords(Vec3(FLT_MAX, FLT_MAX, FLT_MAX)).is_valid()) << c.name;
		// Mixed signs can turn an overflow into infinity minus infinity, which is NaN and not an
		// infinity.
		EXPECT_TRUE(c.element->get_new_coords(Vec3(-FLT_MAX, 0, FLT_MAX)).is_valid()) << c.name;
		delete c.element;
	}
}

TEST(KeplerOrbit, NearAndFarPointsOfAnEllipse)
{
	ec::KeplerOrbit orbit;
	// The arguments are time, half the long axis, eccentricity and period. The origin is a focus,
	// so the distance runs from 10 · (1 - 0.45) = 5.5 to 10 · (1 + 0.45) = 14.5 half a period
	// later.
	const std::pair<float, float> near_point = orbit.getCoordsAtTime(0, 10, 0.45f, 10);
	EXPECT_NEAR(10 * 0.55f, near_point.first, 1e-4f);
	EXPECT_NEAR(0.0f, near_point.second, 1e-4f);
	const std::pair<float, float> far_point = orbit.getCoordsAtTime(5, 10, 0.45f, 10);
	EXPECT_NEAR(-10 * 1.45f, far_point.first, 1e-2f);
	// The true anomaly runs ahead of the eccentric one in the first half.
	for (float t = 0.5f; t < 5; t += 0.5f)
		EXPECT_GT(orbit.computeTrueAnomaly(t, 0.45f, 10), orbit.computeEccentricAnomaly(t, 0.45f, 10)) << t;
	// Second half: below the axis.
	EXPECT_LT(orbit.getCoordsAtTime(7, 10, 0.45f, 10).second, 0.0f);
	// A circle at constant speed.
	for (float t = 0; t < 10; t += 0.7f) {
		const std::pair<float, float> c = orbit.getCoordsAtTime(t, 3, 0, 10);
		EXPECT_NEAR(3.0f, std::hypot(c.first, c.second), 1e-4f);
		EXPECT_NEAR(std::cos(t * 2 * M_PI / 10), c.first / 3, 1e-4f);
	}
}

TEST(OrbitalMover, FollowsTheAgeOfEachParticle)
{
	ectest::use_fake_clock();
	ec::EyeCandy manager;
	Vec3 pos;
	TestEffect *effect = new TestEffect(&manager, nullptr, &pos);
	manager.push_back_effect(effect);
	ec::OrbitalMover mover(effect, Vec3(1, 0, 2));
	TestParticle *p = new TestParticle(effect, &mover, Vec3(0, 7, 0), Vec3(0, 1, 0));
	TestParticle *twin = new TestParticle(effect, &mover, Vec3(0, 7, 0), Vec3(0, 1, 0));
	// This particle gets no orbit data, and the mover must then leave it where it stands.
	TestParticle *loose = new TestParticle(effect, &mover, Vec3(9, 9, 9), Vec3());
	mover.setParticleData(p, ec::OrbitalParticleData(0, 10, 0.45f, 10));
	mover.setParticleData(twin, ec::OrbitalParticleData(10, 10, 0.45f, 10)); // one period later
	mover.move(*p, 10);
	mover.move(*loose, 10);
	// Orbit coordinates are divided by 30 and added to the mover's centre: 1 + 5.5 / 30 = 1.183.
	EXPECT_NEAR(1 + 10 * 0.55f / 30, p->pos.x, 1e-5f);
	EXPECT_NEAR(2.0f, p->pos.z, 1e-5f);
	EXPECT_EQ(7.0f, p->pos.y);
	EXPECT_EQ(Vec3(9, 9, 9), loose->pos);
	ectest::fake_usec() += 500000; // half a period
	mover.move(*p, 1);
	mover.move(*twin, 1);
	EXPECT_NEAR(1 - 10 * 1.45f / 30, p->pos.x, 1e-3f);
	EXPECT_NEAR(p->pos.x, twin->pos.x, 1e-3f);
	EXPECT_NEAR(p->pos.z, twin->pos.z, 1e-3f);
	// The mover writes the position directly and leaves the velocity alone.
	EXPECT_EQ(Vec3(0, 1, 0), p->velocity);
	// Detached, then given new data: a fresh entry.
	mover.detachParticle(p);
	EXPECT_EQ(0u, mover.particle_data.count(p));
	// Here the orbit's size is the last number, where getCoordsAtTime takes it second: 30 / 30
	// makes a circle of radius 1, so the check holds at any age.
	mover.setParticleData(p, ec::OrbitalParticleData(0, 10, 0, 30));
	mover.move(*p, 1);
	EXPECT_NEAR(1.0f, std::hypot(p->pos.x - 1, p->pos.z - 2), 1e-4f);
	delete p;
	delete twin;
	delete loose;
	// Deleting a particle also removes its entry, so the map keeps no pointer to a dead one.
	EXPECT_TRUE(mover.particle_data.empty());
	qv_set_usec_source(nullptr);
}

} // namespace
