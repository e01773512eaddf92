// The effect engine without GL: vectors, draws, colours, the logger, the
// bases, and the manager's step with its activity, level of detail and
// culling.
#include "eye_candy/eye_candy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <set>
#include <vector>

#include "engine_fixture.h"
#include "render/cluster.h"
#include "world/tiles.h"

namespace
{

using ec::Vec3;
using ectest::TestEffect;
using ectest::TestParticle;

// Exercises the effect engine through a manager that never gets a GL context. Most manager tests
// build a TestEffect on the heap, hand it over with push_back_effect, add particles and call
// ectest::step, which moves the fake clock, sets time_diff and runs the manager's idle; they then
// read the effect's and the particles' counters. Effects that are pushed belong to the manager,
// while those on the stack are never pushed and go before it. Building a manager seeds the
// engine's draws, so the seed is set first wherever the draws matter. The Engine fixture puts the
// global clock source and cluster grid back after each test.
void expect_vec(const Vec3 &expected, const Vec3 &actual, float tolerance = 1e-6f)
{
	// EXPECT_NEAR fails when one side is NaN or infinite and the other finite, so a component that
	// was not reset to the origin is caught here.
	EXPECT_NEAR(expected.x, actual.x, tolerance);
	EXPECT_NEAR(expected.y, actual.y, tolerance);
	EXPECT_NEAR(expected.z, actual.z, tolerance);
}

TEST(EngineVector, GuardedSumsFallBackToTheOriginOthersDoNot)
{
	// FLT_MAX + FLT_MAX overflows to infinity, which makes the whole sum the origin, the valid y
	// and z included. A NaN operand has the same result. Scaling has no such guard and keeps its
	// infinity.
	const Vec3 big(FLT_MAX, 1, 1);
	expect_vec(Vec3(0, 0, 0), big + Vec3(FLT_MAX, 0, 0));
	expect_vec(Vec3(0, 0, 0), big - Vec3(-FLT_MAX, 0, 0));
	Vec3 sum = big;
	sum += Vec3(FLT_MAX, 0, 0);
	expect_vec(Vec3(0, 0, 0), sum);
	const Vec3 nan(std::nanf(""), 0, 0);
	expect_vec(Vec3(0, 0, 0), nan + Vec3(1, 2, 3));
	EXPECT_TRUE(std::isinf((big * 2.0f).x));
	EXPECT_FALSE(nan == nan);
	EXPECT_TRUE(nan != nan);
}

TEST(EngineVector, NormalizeAndMagnitudes)
{
	// A zero vector has no direction, so it must stay zero instead of dividing by its length.
	Vec3 zero;
	expect_vec(Vec3(0, 0, 0), zero.normalize(2.0f));
	Vec3 v(3, 0, 4);
	// The length is 5, so each component is scaled by 2 / 5: 3 becomes 1.2 and 4 becomes 1.6.
	expect_vec(Vec3(1.2f, 0, 1.6f), v.normalize(2.0f));
	// The planar magnitude leaves y out: 9 + 16 = 25, whatever the height of 100.
	EXPECT_FLOAT_EQ(25.0f, Vec3(3, 100, 4).planar_magnitude_squared());
	EXPECT_FLOAT_EQ(5.0f, Vec3(3, 0, 4).magnitude());
	expect_vec(Vec3(0, 0, 1), Vec3(1, 0, 0).cross(Vec3(0, 1, 0)));
	EXPECT_NEAR(M_PI / 2, Vec3(2, 0, 0).angle_to(Vec3(0, 0, 5)), 1e-6);
	EXPECT_FALSE(Vec3(INFINITY, 0, 0).is_valid());
	EXPECT_TRUE(Vec3(FLT_MAX, 0, 0).is_valid());
}

TEST(EngineVector, RandomizeGivesTheScaleAsLength)
{
	qv_srand(5);
	// The manager is not used by name, but building it seeds the draws that randomize takes; it
	// has to follow qv_srand for the run to be repeatable.
	ec::EyeCandy manager;
	for (int i = 0; i < 100; i++) {
		Vec3 v;
		v.randomize(3.0f);
		EXPECT_NEAR(3.0f, v.magnitude(), 1e-4f);
	}
}

struct hsv_case {
	float h, s, v, r, g, b;
};

TEST(EngineColour, HsvToRgb)
{
	// Hue runs from 0 to 1 and its two ends differ: 0 gives red, 1 gives magenta. In the last row
	// 0.25 * 6 = 1.5 lies halfway through the second sector, so red is halfway between the low 0.5
	// and the full 1, which is 0.75.
	const hsv_case cases[] = {
		{0, 0, 0.5f, 0.5f, 0.5f, 0.5f},
		{0.5f, 1, 1, 0, 1, 1},
		{1, 1, 1, 1, 0, 1},
		{0, 1, 1, 1, 0, 0},
		{1.0f / 3, 1, 1, 0, 1, 0},
		{2.0f / 3, 1, 0.5f, 0, 0, 0.5f},
		{0.25f, 0.5f, 1, 0.75f, 1, 0.5f},
	};
	for (const hsv_case &c : cases) {
		float r, g, b;
		ec::hsv_to_rgb(c.h, c.s, c.v, r, g, b);
		EXPECT_NEAR(c.r, r, 1e-5f) << c.h << " " << c.s << " " << c.v;
		EXPECT_NEAR(c.g, g, 1e-5f) << c.h << " " << c.s << " " << c.v;
		EXPECT_NEAR(c.b, b, 1e-5f) << c.h << " " << c.s << " " << c.v;
	}
}

TEST(EngineDraws, FifteenBitsSeededFromTheOneSourceWhenAManagerIsBuilt)
{
	qv_srand(1234);
	qv_draw15 reference;
	reference.seed_from_source();
	// The source is set back to the same seed, so that the manager's constructor seeds its
	// generator exactly as the reference was seeded. One extra draw from the source before that
	// seeding would make the sequences part at once.
	qv_srand(1234);
	ec::EyeCandy manager;
	for (int i = 0; i < 1000; i++) {
		const int draw = ec::rand15();
		ASSERT_EQ(reference.next(), draw);
		ASSERT_GE(draw, 0);
		ASSERT_LE(draw, 32767);
	}
}

TEST(EngineDraws, EndsOfTheRangesAreReachedButNotPassed)
{
	qv_srand(99);
	ec::EyeCandy manager;
	bool zero = false, one = false;
	// The loop ends as soon as both ends have been seen; the high count only bounds the search for
	// two rare values.
	for (int i = 0; i < 4000000 && !(zero && one); i++) {
		const float f = ec::math_cache.randfloat();
		zero = zero || f == 0.0f;
		one = one || f == 1.0f;
		ASSERT_GE(f, 0.0f);
		ASSERT_LE(f, 1.0f);
	}
	EXPECT_TRUE(zero);
	EXPECT_TRUE(one);
	// These draws have a floor of 0.0001, so callers can divide by them or take their logarithm.
	// randint(7) gives 0 to 6, never 7 itself.
	for (int i = 0; i < 100000; i++) {
		ASSERT_GE(ec::math_cache.randcoord_non_zero(), 0.0001f);
		ASSERT_GE(ec::math_cache.pow_randfloat(3.0f), 0.0001f);
		const int n = ec::math_cache.randint(7);
		ASSERT_TRUE(n >= 0 && n < 7);
	}
}

TEST(EngineLogger, OnlyASingleNewlineFinishesALine)
{
	// The logger is global, so lines left by earlier code are taken out before the counting
	// starts.
	ec::logger.fetch();
	ec::logger << "abc" << std::endl;
	std::vector<std::string> lines = ec::logger.fetch();
	ASSERT_EQ(1u, lines.size());
	EXPECT_EQ("abc\n", lines[0]);
	// A newline at the end of a longer text does not finish the line: the text waits until
	// std::endl sends a newline by itself. The finished line then holds both newlines.
	ec::logger << "abc\n";
	EXPECT_TRUE(ec::logger.fetch().empty());
	ec::logger << std::endl;
	lines = ec::logger.fetch();
	ASSERT_EQ(1u, lines.size());
	EXPECT_EQ("abc\n\n", lines[0]);
	EXPECT_TRUE(ec::logger.fetch().empty());
}

// Both ends of the range of cells are inclusive.
struct texture_case {
	int kind;
	unsigned first, last;
};

TEST(EngineTextures, KindsPickTheirCells)
{
	qv_srand(3);
	ec::EyeCandy manager;
	// A kind outside 0 to 12, such as 13 or -1, falls back to cell 31.
	const texture_case cases[] = {{0, 0, 2}, {1, 3, 5}, {2, 6, 9}, {3, 10, 12}, {4, 13, 13}, {5, 14, 18},
		{6, 19, 21}, {7, 22, 25}, {8, 26, 26}, {9, 27, 27}, {10, 28, 28}, {11, 29, 29}, {12, 30, 30},
		{13, 31, 31}, {-1, 31, 31}};
	for (const texture_case &c : cases) {
		std::vector<bool> seen(32, false);
		// The widest kind has five cells, so with even draws the chance that 400 of them miss a
		// given cell is 0.8^400, practically nil.
		for (int i = 0; i < 400; i++) {
			const unsigned cell = manager.get_texture(static_cast<ec::TextureEnum>(c.kind));
			ASSERT_GE(cell, c.first) << c.kind;
			ASSERT_LE(cell, c.last) << c.kind;
			seen[cell] = true;
		}
		for (unsigned cell = c.first; cell <= c.last; cell++)
			EXPECT_TRUE(seen[cell]) << c.kind << " never showed " << cell;
	}
}

TEST(EngineTextures, CellsLieInsideTheirGridSquares)
{
	// Cell 31 is left out because it does not follow the grid: its right edge is the atlas's own,
	// at 1.0.
	for (int c = 0; c < 31; c++) {
		const ec::AtlasCell &cell = ec::atlas_cells[c];
		const float width = c >= 26 ? 0.0625f : 0.125f, height = c >= 26 ? 0.125f : 0.25f;
		EXPECT_NEAR(width, cell.u_max - cell.u_min, 0.001f) << c;
		EXPECT_NEAR(height, cell.v_max - cell.v_min, 0.002f) << c;
		// Each grid line lies within half a texel of the 1024 x 512 atlas of
		// its multiple of 1/8 (across) or 1/4 (down), inside the image.
		const float lines[4] = {cell.u_min * 8, cell.u_max * 8, cell.v_min * 4, cell.v_max * 4};
		// Half a texel in the scaled units of lines: 0.5 / 1024 * 8 across and 0.5 / 512 * 4 down.
		// Cell 0 uses all of it, as its u_min of 0.00048828125 is exactly 0.5 / 1024.
		const float half_texel[4] = {8.0f / 2048, 8.0f / 2048, 4.0f / 1024, 4.0f / 1024};
		for (int i = 0; i < 4; i++) {
			const float step = c >= 26 ? 0.5f : 1.0f; // the small cells halve the grid
			const float nearest = std::round(lines[i] / step) * step;
			EXPECT_LE(std::fabs(lines[i] - nearest), half_texel[i] + 1e-6f) << c << " " << i;
		}
		EXPECT_GT(cell.u_min, 0.0f);
		EXPECT_LT(cell.v_max, 1.0f);
	}
	EXPECT_FLOAT_EQ(0.00048828125f, ec::atlas_cells[0].u_min);
	EXPECT_FLOAT_EQ(0.99902344f, ec::atlas_cells[3].v_max);
	EXPECT_FLOAT_EQ(0.6873169f, ec::atlas_cells[30].u_min);
	EXPECT_FLOAT_EQ(1.0f, ec::atlas_cells[31].u_max);
}

// Gives each manager test a clock that moves only when the test moves it, and a fixed seed. Tests
// that need clusters call make_grid; without it there is no grid.
class Engine : public ::testing::Test
{
protected:
	void SetUp() override
	{
		ectest::use_fake_clock();
		qv_srand(42);
	}
	void TearDown() override
	{
		qv_set_usec_source(nullptr);
		// The cluster grid and the map size are global; left standing, they would decide the
		// activity of effects in later tests.
		destroy_clusters_array();
		tile_map_size_x = tile_map_size_y = 0;
	}
	// A map of 4 x 4 tiles whose left half is cluster `left` and right half
	// `right` (engine x from 0 to 12, engine z from 0 to -12).
	void make_grid(uint16_t left, uint16_t right)
	{
		tile_map_size_x = tile_map_size_y = 4;
		// Six cells to a tile make 24 x 24 cells, two to an engine unit. The border at cell 12 is
		// therefore engine x = 6: x = 5 falls in cell 10 on the left, x = 7 in cell 14 on the
		// right.
		std::vector<uint16_t> cells(24 * 24);
		for (int y = 0; y < 24; y++)
			for (int x = 0; x < 24; x++)
				cells[y * 24 + x] = x < 12 ? left : right;
		set_clusters(cells.data(), tile_map_size_x, tile_map_size_y);
	}
};

TEST_F(Engine, FreshEffectDefaults)
{
	ec::EyeCandy manager;
	bool dead = false;
	Vec3 pos;
	TestEffect *e = new TestEffect(&manager, &dead, &pos, ec::EC_CAMPFIRE);
	EXPECT_TRUE(e->active);
	EXPECT_FALSE(e->recall);
	EXPECT_EQ(10, e->LOD);
	EXPECT_EQ(10, e->desired_LOD);
	// The qualified call goes past TestEffect's override and reads the base class's own default.
	EXPECT_EQ(uint64_t(1) << 63, static_cast<ec::Effect *>(e)->ec::Effect::get_expire_time());
	EXPECT_EQ(&ec::null_obstructions, e->obstructions);
	EXPECT_EQ(ectest::fake_usec(), e->born);
	// Pushed only so that the manager takes ownership; no step follows.
	manager.push_back_effect(e);
}

struct lod_request {
	unsigned short LOD, desired;
	float requested;
	unsigned short expected;
};

TEST_F(Engine, RequestLodMovesInWholeStepsUpToTheDesiredLevel)
{
	ec::EyeCandy manager;
	Vec3 pos;
	TestEffect e(&manager, nullptr, &pos);
	// The rows build on each other, since the level left by one is where the next starts. From 10,
	// a request of 7.6 is 2.4 away and moves two whole steps to 8; 8.5 is only half a step away
	// and changes nothing; 9.2 moves one step to 9, where 9.5 leaves it.
	const lod_request chain[] = {{10, 10, 7.6f, 8}, {0, 10, 8.5f, 8}, {0, 10, 9.2f, 9}, {0, 10, 9.5f, 9}};
	e.LOD = 10;
	for (const lod_request &r : chain) {
		e.request_LOD(r.requested);
		EXPECT_EQ(r.expected, e.LOD) << r.requested;
	}
	// The request of 10 would allow six steps up, but the desired level of 6 stops the climb.
	e.LOD = 4;
	e.desired_LOD = 6;
	e.request_LOD(10.0f);
	EXPECT_EQ(6, e.LOD);
}

TEST_F(Engine, FlareStaysBetweenOneAndItsMaximum)
{
	ec::EyeCandy manager;
	Vec3 pos;
	TestEffect e(&manager, nullptr, &pos);
	TestParticle steady(&e, Vec3(1, 2, 3));
	// With a maximum of 1 there is no room to flare, so the result is exactly 1.
	EXPECT_EQ(1.0f, steady.flare());
	std::vector<TestParticle *> sparkles;
	for (int i = 0; i < 200; i++) {
		TestParticle *p = new TestParticle(&e, Vec3(i * 0.37f, 0, 0));
		p->flare_max = 5.0f;
		p->flare_exp = 0.5f;
		p->flare_frequency = 2.0f;
		EXPECT_LE(p->flare(), 5.0f);
		EXPECT_GE(p->flare(), 0.9999f); // 1 / (1 + 0.00001) where the sine is 1
		sparkles.push_back(p);
	}
	// A NaN position must not leak into the flare, since a NaN would fail this comparison.
	TestParticle lost(&e, Vec3(NAN, 0, 0));
	lost.flare_max = 5.0f;
	EXPECT_LE(lost.flare(), 5.0f);
	// These particles were never pushed, so the test still owns them and frees them while their
	// effect exists.
	for (TestParticle *p : sparkles)
		delete p;
}

TEST_F(Engine, StraightLineMoverStepsAndResetsALostParticle)
{
	ec::EyeCandy manager;
	Vec3 pos;
	TestEffect e(&manager, nullptr, &pos);
	TestParticle p(&e, Vec3(1, 0, 0), Vec3(2, 0, -4));
	// Half a second at (2, 0, -4) adds (1, 0, -2) to (1, 0, 0).
	e.mover->move(p, 500000);
	expect_vec(Vec3(2, 0, -2), p.pos);
	// Position plus movement overflows to infinity here, and the particle lands at the origin
	// instead of carrying the infinity on.
	p.velocity = Vec3(FLT_MAX, 0, 0);
	p.pos = Vec3(FLT_MAX, 0, 0);
	e.mover->move(p, 1000000);
	expect_vec(Vec3(0, 0, 0), p.pos);
}

TEST_F(Engine, ThresholdsFromTheCapAndTheFrameRates)
{
	ec::EyeCandy manager;
	// Nine thresholds from 73% to 97% of the cap, 3% apart. The fraction is cut off: for a cap of
	// 150, 109.5 becomes 109 and 145.5 becomes 145.
	const int thresholds[] = {7300, 7600, 7900, 8200, 8500, 8800, 9100, 9400, 9700};
	for (int i = 0; i < 9; i++)
		EXPECT_EQ(thresholds[i], manager.particle_thresholds[i]);
	// Ten rates evenly spaced from the minimum of 13 to the maximum of 37, (37 - 13) / 9 = 2.6667
	// apart.
	const float steps[] = {13, 15.666667f, 18.333334f, 21, 23.666666f, 26.333334f, 29, 31.666666f, 34.333332f, 37};
	for (int k = 0; k < 10; k++)
		EXPECT_NEAR(steps[k], manager.framerate_steps[k], 1e-4f);
	manager.set_thresholds(150, 20, 50);
	EXPECT_EQ(150, manager.max_particles);
	EXPECT_EQ(109, manager.particle_thresholds[0]);
	EXPECT_EQ(145, manager.particle_thresholds[8]);
	EXPECT_FLOAT_EQ(50.0f, manager.framerate_steps[9]);
}

struct count_lod_case {
	size_t n;
	float lod;
};

TEST_F(Engine, CountLodFallsFromTenAtSeventyThreePercentToOneAtTheCap)
{
	ec::EyeCandy manager;
	// Between thresholds the level is interpolated: 7450 lies halfway from 7300 (level 10) to 7600
	// (level 9), hence 9.5. The last interval runs from 9700 (level 2) to the cap (level 1), and
	// above the cap the level stays 1.
	const count_lod_case cases[] = {{0, 10}, {7299, 10}, {7300, 10}, {7450, 9.5f}, {7600, 9}, {9850, 1.5f},
		{9999, 1.00333f}, {10000, 1}, {20000, 1}};
	for (const count_lod_case &c : cases)
		EXPECT_NEAR(c.lod, manager.count_LOD(c.n), 1e-3f) << c.n;
	// A small cap: coinciding thresholds leave their interval empty.
	manager.set_thresholds(10, 13, 37);
	// For a cap of 10 the thresholds are 7, 7, 7, 8, 8, 8, 9, 9, 9. Interpolating across two equal
	// ones would divide by zero, so such an interval must never be picked.
	EXPECT_FLOAT_EQ(10.0f, manager.count_LOD(6));
	EXPECT_GE(manager.count_LOD(8), 1.0f);
	EXPECT_FLOAT_EQ(1.0f, manager.count_LOD(10));
}

struct rate_lod_case {
	float rate, lod;
};

TEST_F(Engine, FramerateLodRisesFromOneAtTheMinimumToTenAtTheMaximum)
{
	ec::EyeCandy manager;
	// 36 lies 1.6667 / 2.6667 = 0.625 of the way from 34.3333 (level 9) to 37 (level 10), hence
	// 9.625. Rates that mean nothing, such as NaN or a negative, give the lowest level; infinity
	// gives the highest.
	const rate_lod_case cases[] = {{12, 1}, {13, 1}, {14.333333f, 1.5f}, {36, 9.625f}, {37, 10}, {200, 10},
		{0, 1}, {-5, 1}, {NAN, 1}, {INFINITY, 10}};
	for (const rate_lod_case &c : cases)
		EXPECT_NEAR(c.lod, manager.framerate_LOD(c.rate), 1e-3f) << c.rate;
}

TEST_F(Engine, FullManagerRefusesAndDeletesTheParticle)
{
	ec::EyeCandy manager(3);
	Vec3 pos;
	bool dead = false;
	TestEffect *e = new TestEffect(&manager, &dead, &pos);
	manager.push_back_effect(e);
	// The manager has disposed of the two refused particles, so push_particles keeps no pointer to
	// them and must not free them.
	EXPECT_EQ(3, ectest::push_particles(manager, e, 5));
	EXPECT_EQ(3u, manager.particles.size());
	EXPECT_EQ(3u, e->particles.size());
}

TEST_F(Engine, LightEstimateFollowsPushesAndRemovals)
{
	ec::EyeCandy manager;
	Vec3 pos;
	TestEffect *e = new TestEffect(&manager, nullptr, &pos);
	manager.push_back_effect(e);
	for (int i = 0; i < 4; i++) {
		TestParticle *p = new TestParticle(e, pos);
		p->light_estimate = 0.25f;
		// The default step is 10000 and a particle lives only while its age is below its lifetime,
		// so the first two die in this very step and take 0.25 each from the sum.
		p->lifetime = i < 2 ? 10000 : 0;
		manager.push_back_particle(p);
	}
	EXPECT_FLOAT_EQ(1.0f, manager.light_estimate);
	ectest::step(manager);
	EXPECT_EQ(2u, manager.particles.size());
	EXPECT_FLOAT_EQ(0.5f, manager.light_estimate);
}

struct reach_case {
	const char *name;
	Vec3 pos;
	ec::EffectEnum type;
	bool active_after;
};

TEST_F(Engine, EffectsFarFromTheCentreTurnInactiveMissilesExcepted)
{
	// The reach without bounds is 24 units, compared as squares: 400 is within 576, 900 is not.
	// Height is left out of the distance, and a missile without bounds keeps running at any of
	// these distances.
	const reach_case cases[] = {
		{"20 units", Vec3(20, 0, 0), ec::EC_LAMP, true},
		{"30 units", Vec3(30, 0, 0), ec::EC_LAMP, false},
		{"30 units up counts nothing", Vec3(0, 30, 0), ec::EC_LAMP, true},
		{"30 units along z", Vec3(0, 0, -30), ec::EC_LAMP, false},
		{"missile at 30 units", Vec3(30, 0, 0), ec::EC_MISSILE, true},
		{"lost position counts as the centre", Vec3(NAN, 0, 0), ec::EC_LAMP, true},
	};
	for (const reach_case &c : cases) {
		ec::EyeCandy manager;
		Vec3 pos = c.pos;
		TestEffect *e = new TestEffect(&manager, nullptr, &pos, c.type);
		manager.push_back_effect(e);
		ectest::step(manager);
		EXPECT_EQ(c.active_after, e->active) << c.name;
		// An effect is still stepped in the step that turns it inactive, so the count is 1 in
		// every row.
		EXPECT_EQ(1, e->steps) << c.name;
	}
}

TEST_F(Engine, AnOutOfRangePositionCountsAsClusterZero)
{
	make_grid(3, 3);
	// At two cells to a unit, x = 2e9 would be cell 4e9, beyond a 32-bit int, so the range has to
	// be checked before the conversion. Cluster zero is what lets these effects pass although the
	// grid holds only 3 and the manager's own cluster is 5.
	const Vec3 positions[] = {Vec3(NAN, 0, 0), Vec3(0, 0, -INFINITY), Vec3(2e9f, 0, 0)};
	for (const Vec3 &at : positions) {
		ec::EyeCandy manager;
		manager.own_cluster = 5;
		// The centre is moved out too, so that the effect at 2e9 is not turned inactive for its
		// distance.
		manager.set_center(Vec3(2e9f, 0, 0));
		Vec3 pos = at;
		TestEffect *e = new TestEffect(&manager, nullptr, &pos);
		// Starting inactive makes the result meaningful: only the step can have set it to true.
		e->active = false;
		manager.push_back_effect(e);
		ectest::step(manager);
		EXPECT_TRUE(e->active) << at.x << " " << at.z;
	}
}

TEST_F(Engine, EffectsOfAnotherClusterTurnInactiveClusterZeroNever)
{
	make_grid(3, 0);
	ec::EyeCandy manager;
	manager.own_cluster = 5;
	manager.set_center(Vec3(6, 0, -6));
	// Both effects are one unit from the centre, so distance plays no part and only the clusters,
	// 3 and 0, tell them apart.
	Vec3 in_three(5, 0, -6), in_zero(7, 0, -6);
	TestEffect *other = new TestEffect(&manager, nullptr, &in_three);
	TestEffect *everywhere = new TestEffect(&manager, nullptr, &in_zero);
	manager.push_back_effect(other);
	manager.push_back_effect(everywhere);
	ectest::step(manager);
	EXPECT_FALSE(other->active);
	EXPECT_TRUE(everywhere->active);
	manager.own_cluster = 3;
	ectest::step(manager);
	EXPECT_TRUE(other->active);
	// The step that turns an effect active again also steps it, which makes two with the step that
	// turned it inactive.
	EXPECT_EQ(2, other->steps);
}

// Gives 400 in every direction, a size chosen to fall between the two test distances.
class WideBounds : public ec::BoundingRange
{
public:
	float get_radius(float) const override { return 400.0f; }
};

TEST_F(Engine, BoundsWidenTheReachByTheirRadiusAsItStands)
{
	ec::EyeCandy manager;
	WideBounds bounds;
	// The radius is added to the squared reach without being squared: 576 + 400 = 976. So 30 units
	// (900) is inside and 32 units (1024) is outside.
	Vec3 near_pos(30, 0, 0), far_pos(32, 0, 0); // 900 < 976 < 1024
	TestEffect *near_effect = new TestEffect(&manager, nullptr, &near_pos);
	TestEffect *far_effect = new TestEffect(&manager, nullptr, &far_pos, ec::EC_MISSILE);
	near_effect->bounds = &bounds;
	far_effect->bounds = &bounds;
	manager.push_back_effect(near_effect);
	manager.push_back_effect(far_effect);
	ectest::step(manager);
	EXPECT_TRUE(near_effect->active);
	EXPECT_FALSE(far_effect->active); // a bounded missile is not exempt
}

TEST_F(Engine, InactiveEffectsFreezeUnlessRecalled)
{
	ec::EyeCandy manager;
	manager.framerate = 0; // no culling while this test looks at the particles
	bool dead = false;
	Vec3 pos(30, 0, 0);
	TestEffect *e = new TestEffect(&manager, &dead, &pos);
	manager.push_back_effect(e);
	ectest::push_particles(manager, e, 5);
	ectest::step(manager);
	EXPECT_FALSE(e->active);
	EXPECT_EQ(1, e->steps);
	ectest::step(manager);
	EXPECT_EQ(1, e->steps);
	// Effects are walked before particles: the effect got its one step, but was already inactive
	// when the particles' turn came, so they got none.
	for (ec::Particle *p : manager.particles)
		EXPECT_EQ(0, static_cast<TestParticle *>(p)->steps);
	// Recalled, it is stepped, and so are its particles, which die.
	e->recall = true;
	// Any step is at least 10 long, so a lifetime of 1 ends at the next one.
	for (ec::Particle *p : manager.particles)
		static_cast<TestParticle *>(p)->lifetime = 1;
	ectest::step(manager);
	EXPECT_EQ(2, e->steps);
	EXPECT_TRUE(manager.particles.empty());
	// The effect was stepped while its particles still existed and so asked to stay. It finds its
	// set empty only in this step, and is then deleted and its flag set.
	ectest::step(manager);
	EXPECT_TRUE(dead);
	EXPECT_TRUE(manager.effects.empty());
}

TEST_F(Engine, ExpiredEffectIsRecalledInTheNextStep)
{
	ec::EyeCandy manager;
	bool dead = false;
	Vec3 pos;
	TestEffect *e = new TestEffect(&manager, &dead, &pos);
	// The expiry is a point in time on the engine's clock, not a duration. The first step reaches
	// 1000 past the start, short of 5000; the second reaches 11000.
	e->expire = ectest::fake_usec() + 5000;
	manager.push_back_effect(e);
	ectest::push_particles(manager, e, 1);
	ectest::step(manager, 1000);
	EXPECT_FALSE(e->recall);
	ectest::step(manager, 10000);
	EXPECT_TRUE(e->recall);
	EXPECT_FALSE(dead); // it still has its particle
}

TEST_F(Engine, ShortStepsAreRaisedToTen)
{
	ec::EyeCandy manager;
	Vec3 pos;
	TestEffect *e = new TestEffect(&manager, nullptr, &pos);
	manager.push_back_effect(e);
	ectest::push_particles(manager, e, 1);
	ectest::step(manager, 3);
	// The raised value is written back to time_diff, so the effect and the particle see the same
	// 10 instead of the 3 passed in.
	EXPECT_EQ(10u, manager.time_diff);
	EXPECT_EQ(10u, e->last_step);
	EXPECT_EQ(10u, static_cast<TestParticle *>(manager.particles[0])->age);
}

TEST_F(Engine, LodOfTheStepReachesEffectsAndNewEffects)
{
	ec::EyeCandy manager(100);
	Vec3 pos;
	TestEffect *e = new TestEffect(&manager, nullptr, &pos);
	manager.push_back_effect(e);
	ectest::push_particles(manager, e, 88); // the sixth threshold: count LOD 5
	ectest::step(manager);
	EXPECT_EQ(5, manager.global_LOD);
	EXPECT_EQ(5, e->LOD);
	TestEffect later(&manager, nullptr, &pos);
	EXPECT_EQ(5, later.LOD);
	// The manager takes the lower of the two levels: the count still allows about 5, the frame
	// rate only 1.
	manager.framerate = 13; // frame-rate LOD 1
	ectest::step(manager);
	EXPECT_EQ(1, manager.global_LOD);
}

TEST_F(Engine, CullingTakesOnlyDeletableParticlesOfInactiveEffects)
{
	ec::EyeCandy manager;
	manager.framerate = 13; // L = 1: p = 1 - 0.5^(5/13), about 0.234
	Vec3 near_pos, far_pos(30, 0, 0);
	TestEffect *near_effect = new TestEffect(&manager, nullptr, &near_pos);
	TestEffect *far_effect = new TestEffect(&manager, nullptr, &far_pos);
	manager.push_back_effect(near_effect);
	manager.push_back_effect(far_effect);
	ectest::push_particles(manager, near_effect, 1000);
	ectest::push_particles(manager, far_effect, 1000);
	TestParticle *kept = new TestParticle(far_effect, far_pos);
	kept->cullable = false;
	manager.push_back_particle(kept);
	ectest::step(manager);
	const float p = 1.0f - std::pow(0.5f, 5.0f / 13.0f);
	EXPECT_EQ(1000u, near_effect->particles.size());
	// About 234 of 1000 are expected to go, and the tolerance of 2 is deliberately tight:
	// independent draws per particle would scatter by about 13, so the number taken per step has
	// to be nearly fixed.
	EXPECT_NEAR(1000 * p, 1001.0 - far_effect->particles.size(), 2.0);
	EXPECT_EQ(1u, far_effect->particles.count(kept));
	// The candidates of the active effect were not stepped this time.
	int unstepped = 0;
	for (auto &entry : near_effect->particles)
		unstepped += static_cast<TestParticle *>(entry.first)->steps == 0 ? 1 : 0;
	EXPECT_NEAR(1000 * p, unstepped, 2.0);
	// Half-life: about L^2 / 5 seconds at one step per frame (13 steps a
	// second here): after 3 steps about (1 - p)^3 of the far ones remain.
	ectest::step(manager);
	ectest::step(manager);
	// The 1.0 taken off is the particle that cannot be culled. 0.766^3 is about 0.45, so some 450
	// of the far ones remain.
	EXPECT_NEAR(1000 * std::pow(1 - p, 3.0f), far_effect->particles.size() - 1.0, 25.0);
	EXPECT_EQ(1u, far_effect->particles.count(kept));
	// The order of push is kept.
	for (size_t i = 1; i < manager.particles.size(); i++)
		if (manager.particles[i - 1]->effect == far_effect) {
			// The near particles were all pushed first, so once a far one appears nothing but far
			// ones may follow. A removal that swapped in the last element would break this.
			EXPECT_EQ(far_effect, manager.particles[i]->effect);
		}
}

TEST_F(Engine, UnmeasuredOrBrokenFramerateSkipsTheCulling)
{
	// None of these rates gives a usable culling share, so nothing is removed and no particle of
	// the active effect misses its step as a candidate.
	const float rates[] = {0.0f, -1.0f, NAN, INFINITY};
	for (float rate : rates) {
		ec::EyeCandy manager;
		manager.framerate = rate;
		Vec3 near_pos, far_pos(30, 0, 0);
		TestEffect *near_effect = new TestEffect(&manager, nullptr, &near_pos);
		TestEffect *far_effect = new TestEffect(&manager, nullptr, &far_pos);
		manager.push_back_effect(near_effect);
		manager.push_back_effect(far_effect);
		ectest::push_particles(manager, near_effect, 200);
		ectest::push_particles(manager, far_effect, 200);
		ectest::step(manager);
		EXPECT_EQ(400u, manager.particles.size()) << rate;
		for (auto &entry : near_effect->particles)
			ASSERT_EQ(1, static_cast<TestParticle *>(entry.first)->steps) << rate;
	}
}

TEST_F(Engine, WhatAStepPushesJoinsTheSameWalk)
{
	ec::EyeCandy manager;
	Vec3 pos;
	TestEffect *first = new TestEffect(&manager, nullptr, &pos);
	TestEffect *born = nullptr;
	first->on_idle = [&] {
		// The check makes the effect push just once; the new effect is reached by the same walk,
		// which would otherwise go on growing.
		if (!born) {
			born = new TestEffect(&manager, nullptr, &pos);
			manager.push_back_effect(born);
		}
	};
	manager.push_back_effect(first);
	TestParticle *parent = new TestParticle(first, pos);
	TestParticle *child = nullptr;
	parent->on_idle = [&] {
		if (!child) {
			// Enough to move the vector's storage.
			for (int i = 0; i < 100; i++)
				manager.push_back_particle(new TestParticle(first, pos));
			// The last particle pushed is the one watched: if it was stepped, the walk went all
			// the way to the new end of the list, past the move of its storage.
			child = static_cast<TestParticle *>(manager.particles.back());
		}
	};
	parent->lifetime = 1; // dies in this step, after pushing
	manager.push_back_particle(parent);
	ectest::step(manager);
	ASSERT_NE(nullptr, born);
	EXPECT_EQ(1, born->steps);
	ASSERT_NE(nullptr, child);
	EXPECT_EQ(1, child->steps);
	// One parent plus 100 pushed, less the parent that died.
	EXPECT_EQ(100u, manager.particles.size());
	EXPECT_EQ(100u, first->particles.size());
}

// n particles of a test effect of the manager, registered nowhere (the
// effect is the manager's; the particles go before it).
std::vector<std::unique_ptr<TestParticle>> unregistered_particles(ec::EyeCandy &manager, Vec3 &pos, int n)
{
	TestEffect *e = new TestEffect(&manager, nullptr, &pos);
	manager.push_back_effect(e);
	std::vector<std::unique_ptr<TestParticle>> pool;
	for (int i = 0; i < n; i++)
		pool.emplace_back(new TestParticle(e, pos));
	return pool;
}

// An effect's particle set against an ordered set of the same pointers,
// through additions in and out of order, removals from the ordered run and
// from the tail (short and long), repeated additions and settles.
TEST_F(Engine, ParticleSetFollowsAnOrderedSetThroughEveryChange)
{
	ec::EyeCandy manager;
	Vec3 pos;
	const std::vector<std::unique_ptr<TestParticle>> pool = unregistered_particles(manager, pos, 400);
	// A generator of its own with a fixed seed, so that a failing round can be run again; the
	// addresses in the pool may still differ between runs.
	std::mt19937 draw(7);
	ec::ParticleMap set;
	std::set<ec::Particle *> model;
	const auto expect_same = [&](int round) {
		ASSERT_EQ(model.size(), set.size()) << round;
		ASSERT_EQ(model.empty(), set.empty()) << round;
		// Unsettled, the walk gives the ordered run and then the tail.
		std::vector<ec::Particle *> walked;
		for (auto &entry : set) {
			walked.push_back(entry.first);
			ASSERT_TRUE(entry.second);
		}
		// Sorted order is promised only for a settled set; with a tail, just the contents must
		// match, which is why the walk is sorted before the comparison.
		if (set.settled()) {
			ASSERT_TRUE(std::is_sorted(walked.begin(), walked.end())) << round;
		}
		std::sort(walked.begin(), walked.end());
		ASSERT_TRUE(std::equal(model.begin(), model.end(), walked.begin(), walked.end())) << round;
	};
	for (int round = 0; round < 3000; round++) {
		ec::Particle *p = pool[draw() % pool.size()].get();
		// Three cases in seven add and two remove, so the set stays well filled. A settle comes
		// about once in 56 rounds, which leaves time for long tails.
		switch (draw() % 7) {
		case 0:
		case 1:
		case 2: // the tail grows long between settles, then shrinks
			// Both calls must agree on whether the particle was new, so adding one twice is
			// checked as well.
			EXPECT_EQ(model.insert(p).second, set.insert(p)) << round;
			break;
		case 3:
		case 4:
			EXPECT_EQ(model.erase(p), set.erase(p)) << round;
			break;
		case 5:
			EXPECT_EQ(model.count(p), set.count(p)) << round;
			EXPECT_EQ(model.count(p) ? p : nullptr, set.find(p) == set.end() ? nullptr : set.find(p)->first);
			break;
		default:
			if (draw() % 8 == 0) {
				set.settle();
				ASSERT_TRUE(set.settled());
				// Once settled, the ordered run holds the whole set, so as many entries as the
				// model has can be read from it directly.
				ASSERT_TRUE(std::equal(model.begin(), model.end(), set.ordered_run())) << round;
			}
		}
		if (round % 50 == 0)
			expect_same(round);
	}
	expect_same(-1);
	set.clear();
	EXPECT_TRUE(set.empty());
	EXPECT_TRUE(set.begin() == set.end());
}

// A walk over an effect's set takes in what is added during it (above and
// below the current particle alike) and skips what is removed, while the
// entry it handed out stays readable as the array grows.
TEST_F(Engine, ParticleSetWalkTakesInAdditionsAndSkipsRemovals)
{
	ec::EyeCandy manager;
	Vec3 pos;
	const std::vector<std::unique_ptr<TestParticle>> pool = unregistered_particles(manager, pos, 300);
	std::vector<ec::Particle *> sorted;
	for (auto &p : pool)
		sorted.push_back(p.get());
	std::sort(sorted.begin(), sorted.end());
	ec::ParticleMap set;
	// The middle third goes in first, so that later additions fall on both sides of the entries
	// being walked.
	for (int i = 100; i < 200; i++)
		set.insert(sorted[i]);
	set.settle();
	std::vector<ec::Particle *> seen;
	bool added = false;
	for (auto &entry : set) {
		if (!added) {
			added = true;
			for (int i = 0; i < 100; i++)
				set.insert(sorted[i]); // below: into the tail
			for (int i = 200; i < 300; i++)
				set.insert(sorted[i]);
			set.erase(sorted[150]);
		}
		// The entry is read only after 200 additions and a removal, which checks that it survives
		// the growth of the storage.
		seen.push_back(entry.first);
	}
	EXPECT_EQ(299u, set.size());
	// 100 at the start plus 200 added, less the one removed before the walk came to it.
	EXPECT_EQ(299u, seen.size());
	EXPECT_EQ(0, std::count(seen.begin(), seen.end(), sorted[150]));
	EXPECT_EQ(sorted[100], seen.front());
	std::sort(seen.begin(), seen.end());
	EXPECT_TRUE(std::adjacent_find(seen.begin(), seen.end()) == seen.end());
	// A second addition of a particle of the ordered run is refused.
	EXPECT_FALSE(set.insert(sorted[120]));
	set.settle();
	EXPECT_EQ(299u, set.size());
	EXPECT_TRUE(std::is_sorted(set.ordered_run(), set.ordered_run() + set.size()));
}

TEST_F(Engine, DyingParticleGivesUpItsLight)
{
	ec::EyeCandy manager;
	Vec3 pos;
	TestEffect *e = new TestEffect(&manager, nullptr, &pos);
	manager.push_back_effect(e);
	TestParticle *p = new TestParticle(e, pos);
	p->lifetime = 1;
	manager.push_back_particle(p);
	// Entered by hand, since nothing is drawn here. The list holds a plain pointer, so an entry
	// that outlived its particle would dangle.
	manager.light_particles.push_back(std::make_pair(p, 0.5f));
	ectest::step(manager);
	EXPECT_TRUE(manager.light_particles.empty());
}

TEST_F(Engine, EveryDeadFlagIsSetByTheManagersEnd)
{
	// The flags and the position are declared outside the manager's scope because the effects
	// still write to their flags while the manager is being destroyed.
	bool dead[3] = {false, false, false};
	Vec3 pos;
	{
		ec::EyeCandy manager;
		for (bool &flag : dead) {
			TestEffect *e = new TestEffect(&manager, &flag, &pos);
			manager.push_back_effect(e);
			ectest::push_particles(manager, e, 10);
		}
		ectest::step(manager);
	}
	for (bool flag : dead)
		EXPECT_TRUE(flag);
	bool early = false;
	ec::EyeCandy manager;
	manager.push_back_effect(new TestEffect(&manager, &early, &pos));
	// An explicit teardown ends the effects at once, and the destructor must then cope with a
	// manager already emptied.
	manager.teardown();
	EXPECT_TRUE(early);
	EXPECT_TRUE(manager.effects.empty());
}

TEST_F(Engine, ErrorStatusStopsTheStep)
{
	ec::EyeCandy manager;
	Vec3 pos;
	TestEffect *e = new TestEffect(&manager, nullptr, &pos);
	manager.push_back_effect(e);
	ec::ec_error_status = true;
	ectest::step(manager);
	// The status is global: left set, it would stop the steps of every test that follows.
	ec::ec_error_status = false;
	EXPECT_EQ(0, e->steps);
	EXPECT_TRUE(ec::get_error_status() == false);
}

TEST_F(Engine, BuildWithoutBufferObjectsWritesNothing)
{
	// No GL here: the step still runs, and no quad is counted.
	ec::EyeCandy manager;
	Vec3 pos;
	TestEffect *e = new TestEffect(&manager, nullptr, &pos);
	manager.push_back_effect(e);
	ectest::push_particles(manager, e, 3);
	ectest::step(manager);
	// The count stays zero for three live particles, while the capacity reads 16, so code that
	// draws must go by the count.
	EXPECT_EQ(0, e->quad_count);
	EXPECT_EQ(16, e->quad_capacity);
}

} // namespace
