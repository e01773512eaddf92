// The map's ambient effects without GL: campfire, candle and lamp driven by
// the manager on the injected clock with a fixed seed, their populations,
// colours, lifetimes, recall and what a full manager does to them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "effect_fixture.h"
#include "eye_candy/effect_campfire.h"
#include "eye_candy/effect_candle.h"
#include "eye_candy/effect_cloud.h"
#include "eye_candy/effect_firefly.h"
#include "eye_candy/effect_fountain.h"
#include "eye_candy/effect_lamp.h"
#include "eye_candy/effect_smoke.h"
#include "eye_candy/effect_wind.h"

namespace
{

using ec::Vec3;

using ectest::finite_fields;
using ectest::hue_of;
using ectest::particles_of;
using ectest::saturation_of;

// Eight corners, 45 degrees apart and all at the same distance, starting at angle 0.
ec::SmoothPolygonBoundingRange round_area(float radius)
{
	ec::SmoothPolygonBoundingRange range;
	for (int i = 0; i < 8; i++)
		range.vertices.emplace_back(i * static_cast<float>(M_PI) / 4.0f, radius);
	return range;
}

// The area is a member because effects are given its address and look it up at later steps; a
// local of one helper would be gone by then.
class AmbientEffects : public ectest::EffectsTest
{
protected:
	// A round area of radius 10 (within the 24-unit reach with its height).
	ec::SmoothPolygonBoundingRange area = round_area(10.0f);
};

// ---------------------------------------------------------------- campfire

TEST_F(AmbientEffects, CampfireBedOfTwentyCappedPopulationAndRecall)
{
	// The bed is complete as soon as the effect is made: 20 glow particles before any step.
	auto *fire = new ec::CampfireEffect(manager.get(), &dead, &where, &ec::null_obstructions, 0.0f, 1.0f, 1.0f, 10);
	manager->push_back_effect(fire);
	ASSERT_EQ(20u, particles_of<ec::CampfireBigParticle>(fire).size());
	EXPECT_EQ(ec::EC_CAMPFIRE, fire->get_type());
	const std::vector<ec::CampfireBigParticle *> bed = particles_of<ec::CampfireBigParticle>(fire);
	std::vector<Vec3> bed_places;
	for (auto *b : bed)
		bed_places.push_back(b->pos);

	size_t most = 0;
	// Five runs of 50 steps, about 62 seconds in all, going back and forth between short and long
	// frames, so the limit is tested both in a steady state and right after a change.
	for (uint64_t usec : {20000, 400000, 20000, 400000, 400000}) {
		for (int i = 0; i < 50; i++) {
			step(usec);
			most = std::max(most, fire->particles.size());
		}
	}
	// The upper bound alone would also hold for a fire that makes no flames, so the second check
	// asks for a real population.
	EXPECT_LE(most, 1000u);
	EXPECT_GT(most, 100u);
	// The bed is never moved: its mover has no gradients, its velocity is 0.
	ASSERT_EQ(20u, particles_of<ec::CampfireBigParticle>(fire).size());
	// The count was checked again just above because these pointers were saved before the steps; a
	// bed particle that had died would leave one dangling.
	for (size_t i = 0; i < bed.size(); i++)
		EXPECT_EQ(bed_places[i], bed[i]->pos);
	expect_recall_in_two_steps(fire, dead);
}

TEST_F(AmbientEffects, CampfireFlamesArePushedFromObstructionsTheBedIsNot)
{
	// The same draws with and without a post just to the fire's +x side.
	Vec3 post = where + Vec3(0.3f, 0, 0);
	ec::SimpleCylinderObstruction cylinder(&post, 0.6f, 8.0f);
	std::vector<ec::Obstruction *> obstacles = {&cylinder};
	float mean_x[2] = {0, 0};
	for (int run = 0; run < 2; run++) {
		// Starts each run afresh from the same seed, so that the two fires differ only in the
		// post. Each run has its own dead flag.
		SetUp();
		auto *fire = new ec::CampfireEffect(manager.get(), &dead_flags[run], &where,
			run ? &obstacles : &ec::null_obstructions, 0.0f, 1.0f, 1.0f, 10);
		manager->push_back_effect(fire);
		const std::vector<ec::CampfireBigParticle *> bed = particles_of<ec::CampfireBigParticle>(fire);
		std::vector<Vec3> bed_places;
		for (auto *b : bed)
			bed_places.push_back(b->pos);
		for (int i = 0; i < 40; i++)
			step(20000);
		int n = 0;
		for (auto *flame : particles_of<ec::CampfireParticle>(fire)) {
			mean_x[run] += flame->pos.x - where.x;
			n++;
		}
		// Guards the division below and makes the mean steady enough to compare.
		ASSERT_GT(n, 20);
		mean_x[run] /= n;
		for (size_t i = 0; i < bed.size(); i++)
			EXPECT_EQ(bed_places[i], bed[i]->pos);
	}
	// The post stands towards +x, so its push moves the flames towards -x and the second mean has
	// to be the smaller one by a clear margin.
	EXPECT_LT(mean_x[1], mean_x[0] - 0.01f) << mean_x[0] << " " << mean_x[1];
}

// A hundred steps of no time leave just the bed, so flames depend on elapsed time and not on the
// number of calls. One step of 20000 x 50 microseconds, a full second, then makes some.
TEST_F(AmbientEffects, CampfireSpawnsNothingInAStepOfNoTime)
{
	auto *fire = new ec::CampfireEffect(manager.get(), &dead, &where, nullptr, 0.0f, 1.0f, 1.0f, 10);
	manager->push_back_effect(fire);
	for (int i = 0; i < 100; i++)
		EXPECT_TRUE(fire->idle(0));
	EXPECT_EQ(20u, fire->particles.size());
	fire->idle(20000 * 50);
	EXPECT_GT(fire->particles.size(), 20u);
}

TEST_F(AmbientEffects, CampfireGlowBedSurvivesTheCullingOfAFarFire)
{
	auto *fire = new ec::CampfireEffect(manager.get(), &dead, &where, nullptr, 0.0f, 1.0f, 1.0f, 10);
	manager->push_back_effect(fire);
	for (int i = 0; i < 20; i++)
		step();
	// Without flames to begin with, the zero after the culling would prove nothing.
	ASSERT_GT(particles_of<ec::CampfireParticle>(fire).size(), 0u);
	// Out of reach and a very slow frame: the culling takes the flames.
	manager->set_center(where + Vec3(100, 0, 0));
	manager->framerate = 0.001f;
	// Culling is decided by chance for each particle and step, so it gets many steps to take every
	// flame.
	for (int i = 0; i < 200; i++)
		step();
	EXPECT_FALSE(fire->active);
	EXPECT_EQ(0u, particles_of<ec::CampfireParticle>(fire).size());
	EXPECT_EQ(20u, particles_of<ec::CampfireBigParticle>(fire).size());
}

// A manager of 100 with 95 places taken has room for five of the twenty bed particles. The bed is
// not completed later: after a further step the effect still has its five.
TEST_F(AmbientEffects, CampfireBedStopsAtTheFirstRefusal)
{
	manager.reset(new ec::EyeCandy(100));
	manager->set_center(where);
	occupy(95);
	auto *fire = new ec::CampfireEffect(manager.get(), &dead, &where, nullptr, 0.0f, 1.0f, 1.0f, 10);
	manager->push_back_effect(fire);
	EXPECT_EQ(5u, fire->particles.size());
	EXPECT_EQ(100u, manager->particle_count());
	step();
	EXPECT_EQ(5u, fire->particles.size());
}

// A hue shift and the range that flame hues should fall in after it.
struct hue_case {
	float hue_adjust;
	float low, high; // the wrapped range (low > high: across 1)
};

TEST_F(AmbientEffects, CampfireFlameHuesWrapAndSaturationIsCapped)
{
	// The unshifted range is 0.03 to 0.13. A shift of 0.95 gives 0.98 to 1.08, and the upper end
	// wraps to 0.08, so low is then greater than high.
	const hue_case cases[] = {{0.0f, 0.03f, 0.13f}, {0.95f, 0.98f, 0.08f}, {0.5f, 0.53f, 0.63f}};
	for (const hue_case &c : cases) {
			auto *fire = new ec::CampfireEffect(manager.get(), &dead, &where, nullptr, c.hue_adjust, 2.0f, 1.0f, 10);
		manager->push_back_effect(fire);
		int below_one = 0, wrapped = 0;
		for (int i = 0; i < 400; i++) {
			// Made on the stack and never given to the manager: the constructor alone draws the
			// colour, so 400 samples need no steps.
			ec::CampfireParticle flame(fire, fire->mover, where, Vec3(0, 1, 0), c.hue_adjust, 2.0f, fire->scale,
				fire->sqrt_scale, 0, 10);
			const float h = hue_of(flame.color);
			// An ordinary range needs both bounds at once. A wrapped one is two pieces, above low
			// or below high, and a hue only has to lie in one of them.
			if (c.low < c.high) {
				EXPECT_GE(h, c.low - 1e-4f);
				EXPECT_LE(h, c.high + 1e-4f);
			} else {
				EXPECT_TRUE(h >= c.low - 1e-4f || h <= c.high + 1e-4f) << h;
				(h >= c.low - 1e-4f ? below_one : wrapped)++;
			}
			// 0.8 x 2 is capped at 1.
			EXPECT_NEAR(1.0f, saturation_of(flame.color), 1e-4f);
		}
		// Both pieces must have been hit, or the wrap itself would not have been tested.
		if (c.low > c.high) {
			EXPECT_GT(below_one, 0);
			EXPECT_GT(wrapped, 0);
		}
	}
}

TEST_F(AmbientEffects, CampfireSaturationZeroGivesWhiteFlamesAndGreyPuffs)
{
	auto *fire = new ec::CampfireEffect(manager.get(), &dead, &where, nullptr, 0.0f, 0.0f, 1.0f, 10);
	manager->push_back_effect(fire);
	// The index is passed as the particle's state: 0 is a flame with burn 1, while 1 and 2 are
	// puffs with burn 0. Without saturation the three colour channels are equal in all of them.
	for (int i = 0; i < 3; i++) {
		ec::CampfireParticle p(fire, fire->mover, where, Vec3(), 0.0f, 0.0f, fire->scale, fire->sqrt_scale, i, 10);
		EXPECT_FLOAT_EQ(p.color[0], p.color[1]);
		EXPECT_FLOAT_EQ(p.color[1], p.color[2]);
		EXPECT_FLOAT_EQ(i ? 0.0f : 1.0f, p.get_burn());
	}
}

// The range of a new flame's opacity at one level of detail.
struct alpha_case {
	unsigned short lod;
	float low, high;
};

TEST_F(AmbientEffects, CampfireNewFlameAlphaPerLevelOfDetail)
{
	auto *fire = new ec::CampfireEffect(manager.get(), &dead, &where, nullptr, 0.0f, 1.0f, 1.0f, 10);
	manager->push_back_effect(fire);
	const alpha_case cases[] = {{10, 0.5f, 1.0f}, {6, 0.5667f, 1.0f}, {1, 0.65f, 1.0f}};
	for (const alpha_case &c : cases) {
		// The size a flame has at most before any enlargement: about 3.17 times the root of the
		// scale at level 10 (47.5 / 15) and 7.92 times at level 1 (47.5 / 6).
		float unreduced_size = fire->sqrt_scale * 9.5f * 5.0f / (c.lod + 5);
		int grown = 0;
		for (int i = 0; i < 300; i++) {
			ec::CampfireParticle p(fire, fire->mover, where, Vec3(0, 1, 0), 0.0f, 1.0f, fire->scale,
				fire->sqrt_scale, 0, c.lod);
			EXPECT_GE(p.alpha, c.low - 1e-4f);
			EXPECT_LE(p.alpha, c.high);
			// The small factor allows for rounding, so only real growth is counted.
			if (p.size > unreduced_size * 1.0001f)
				grown++;
			// The velocity was divided by the final size.
			EXPECT_NEAR(1.0f / p.size, p.velocity.y, 1e-5f);
		}
		// At full detail no flame may exceed the plain size; at level 1 some must. The level
		// between is not checked for growth.
		if (c.lod == 10) {
			EXPECT_EQ(0, grown);
		}
		if (c.lod == 1) {
			EXPECT_GT(grown, 0);
		}
	}
}

TEST_F(AmbientEffects, CampfireFlameFadesAndDiesBelowItsFloor)
{
	auto *fire = new ec::CampfireEffect(manager.get(), &dead, &where, nullptr, 0.0f, 1.0f, 1.0f, 10);
	manager->push_back_effect(fire);
	ec::CampfireParticle p(fire, fire->mover, where, Vec3(0, 1, 0), 0.0f, 1.0f, fire->scale, fire->sqrt_scale, 1, 10);
	// Replaces the random opacity by a known one, so the fade can be computed: 0.5 x 0.25 = 0.125
	// after one second.
	p.alpha = 0.5f;
	ASSERT_TRUE(p.idle(1000000)); // one half life at LOD 10: p = 0.5, alpha x 0.25
	EXPECT_NEAR(0.125f, p.alpha, 1e-5f);
	EXPECT_LE(p.size, p.max_size);
	// Just under the floor of 0.02, so the particle must report its end on the next step.
	p.alpha = 0.0199f;
	EXPECT_FALSE(p.idle(20000));
	// NaN fails every comparison, so a check for "below the floor" alone would keep such a flame
	// for ever. It has to end like a faded one.
	p.alpha = std::nanf("");
	EXPECT_FALSE(p.idle(20000));
}

// ----------------------------------------------------------------- candle

TEST_F(AmbientEffects, CandlePopulationStaysBetweenTenAndTwentyPerLevel)
{
	// At level 10 the limits are 10 x 10 = 100 and 20 x 10 = 200 particles. The effect starts
	// empty and its first idle already has to reach the lower one.
	auto *candle = new ec::CandleEffect(manager.get(), &dead, &where, 0.0f, 1.0f, 0.7f, 10);
	manager->push_back_effect(candle);
	EXPECT_EQ(ec::EC_CANDLE, candle->get_type());
	EXPECT_TRUE(candle->particles.empty());
	for (uint64_t usec : {20000, 400000, 10, 20000}) {
		for (int i = 0; i < 100; i++) {
			// The limits are checked right after the effect's own idle. The step that follows also
			// walks the particles and may remove some, which the next idle makes up for.
			ASSERT_TRUE(candle->idle(usec));
			ASSERT_GE(candle->particles.size(), 100u);
			ASSERT_LE(candle->particles.size(), 200u);
			step(usec);
		}
	}
	expect_recall_in_two_steps(candle, dead);
}

// With no time passed, the only particles made are those that fill up to the lower limit, so a
// second call finds 100 and adds none.
TEST_F(AmbientEffects, CandleStepOfNoTimeFillsOnlyToHalfTheCap)
{
	auto *candle = new ec::CandleEffect(manager.get(), &dead, &where, 0.0f, 1.0f, 0.7f, 10);
	manager->push_back_effect(candle);
	candle->idle(0);
	EXPECT_EQ(100u, candle->particles.size());
	candle->idle(0);
	EXPECT_EQ(100u, candle->particles.size());
}

// The size range of a new candle particle at one level of detail.
struct candle_case {
	unsigned short lod;
	float size_low, size_high;
};

TEST_F(AmbientEffects, CandleParticleAlphaSizeColourAndBurn)
{
	auto *candle = new ec::CandleEffect(manager.get(), &dead, &where, 0.95f, 2.0f, 0.7f, 10);
	manager->push_back_effect(candle);
	// Level 6 has particles 1.5 times as large as level 10: 0.7 x 1.5 = 1.05 and 1.05 x 1.5 =
	// 1.575.
	const candle_case cases[] = {{10, 0.7f, 1.05f}, {6, 1.05f, 1.575f}};
	for (const candle_case &c : cases) {
		int unburnt = 0;
		for (int i = 0; i < 600; i++) {
			ec::CandleParticle p(candle, candle->mover, where, Vec3(), 0.95f, 2.0f, 0.7f, c.lod);
			EXPECT_GE(p.alpha, 1.0f / 9.0f - 1e-5f);
			EXPECT_LE(p.alpha, 1.0f / 6.0f + 1e-5f);
			EXPECT_GE(p.size, c.size_low - 1e-4f);
			EXPECT_LE(p.size, c.size_high + 1e-4f);
			EXPECT_NEAR(1.0f, saturation_of(p.color), 1e-4f);
			const float h = hue_of(p.color);
			// The shift of 0.95 puts the range at 0.98 to 1.06, across the wrap, so either end is
			// enough.
			EXPECT_TRUE(h >= 0.98f - 1e-4f || h <= 0.06f + 1e-4f) << h;
			unburnt += p.get_burn() == 0.0f ? 1 : 0;
			EXPECT_EQ(0.0f, p.get_light_level());
		}
		// One in three.
		EXPECT_NEAR(200, unburnt, 45);
	}
}

TEST_F(AmbientEffects, CandleParticleLifetimeFollowsItsLevelOfDetail)
{
	auto *candle = new ec::CandleEffect(manager.get(), &dead, &where, 0.0f, 1.0f, 0.7f, 10);
	manager->push_back_effect(candle);
	for (unsigned short lod : {10, 6}) {
		ec::CandleParticle p(candle, candle->mover, where, Vec3(), 0.0f, 1.0f, 0.7f, lod);
		// Starts from the highest opacity a new particle can have, so the lifetime is a fixed
		// number: 0.1467 / 0.165, about 0.89 s at level 10, and 1.48 s at level 6.
		p.alpha = 1.0f / 6.0f;
		int steps = 0;
		while (p.idle(20000))
			steps++;
		// (1/6 - 0.02) / (0.0165 x LOD) seconds.
		EXPECT_NEAR(0.89f * 10 / lod, steps * 0.02f, 0.05f) << lod;
	}
}

// ------------------------------------------------------------------- lamp

int live_glow_sprites(ec::Effect *e)
{
	int n = 0;
	// The cast gives null for flames and for the halo, so only glow sprites count. The result is
	// compared with the effect's own big_particles, which has to follow every birth and death.
	for (auto &entry : e->particles)
		n += dynamic_cast<ec::LampBigParticle *>(entry.first) ? 1 : 0;
	return n;
}

TEST_F(AmbientEffects, LampGlowSpritesStayBetweenFortyAndSeventy)
{
	// Five glow sprites and the halo exist from construction on. The first idle brings the glow up
	// to its lower limit of 40.
	auto *lamp = new ec::LampEffect(manager.get(), &dead, &where, 0.0f, 1.0f, 1.6f, true, 10);
	manager->push_back_effect(lamp);
	EXPECT_EQ(ec::EC_LAMP, lamp->get_type());
	EXPECT_EQ(5, lamp->big_particles);
	EXPECT_EQ(5, live_glow_sprites(lamp));
	ASSERT_EQ(1u, particles_of<ec::LampFlareParticle>(lamp).size());
	for (uint64_t usec : {20000, 400000, 10, 20000}) {
		for (int i = 0; i < 100; i++) {
			ASSERT_TRUE(lamp->idle(usec));
			ASSERT_GE(lamp->big_particles, 40);
			ASSERT_LE(lamp->big_particles, 70);
			// 150 flames, 70 glow sprites and one halo at most.
			ASSERT_LE(lamp->particles.size(), 150u + 70u + 1u);
			ASSERT_EQ(live_glow_sprites(lamp), lamp->big_particles);
			step(usec);
			// Compared again after the step, because the particle walk can remove sprites outside
			// the effect's idle and the counter must follow that too.
			ASSERT_EQ(live_glow_sprites(lamp), lamp->big_particles);
		}
	}
	// The halo is made once and never again.
	EXPECT_EQ(1u, particles_of<ec::LampFlareParticle>(lamp).size());
	expect_recall_in_two_steps(lamp, dead);
}

// Made without a halo, so that the 40 particles after a step of no time can only be glow sprites.
TEST_F(AmbientEffects, LampStepOfNoTimeMakesNoFlameButTopsUpTheGlow)
{
	auto *lamp = new ec::LampEffect(manager.get(), &dead, &where, 0.0f, 1.0f, 1.6f, false, 10);
	manager->push_back_effect(lamp);
	EXPECT_TRUE(particles_of<ec::LampFlareParticle>(lamp).empty());
	lamp->idle(0);
	EXPECT_EQ(40, lamp->big_particles);
	EXPECT_EQ(40u, lamp->particles.size());
	EXPECT_TRUE(particles_of<ec::LampParticle>(lamp).empty());
}

// A manager of 30 with 27 places taken accepts three sprites. Had the refused ones been counted,
// the lamp would believe its glow complete and never top it up once there is room.
TEST_F(AmbientEffects, LampCountsOnlyAcceptedSpritesAndForgetsCulledOnes)
{
	manager.reset(new ec::EyeCandy(30));
	manager->set_center(where);
	occupy(27);
	auto *lamp = new ec::LampEffect(manager.get(), &dead, &where, 0.0f, 1.0f, 1.6f, true, 10);
	manager->push_back_effect(lamp);
	// Three sprites accepted, the rest and the halo refused.
	EXPECT_EQ(3, lamp->big_particles);
	EXPECT_EQ(3, live_glow_sprites(lamp));
	lamp->idle(20000);
	EXPECT_EQ(3, lamp->big_particles);
	// Room again: the next idle tops up to 40.
	manager->max_particles = 1000;
	lamp->idle(0);
	EXPECT_EQ(40, lamp->big_particles);
	// Culling of a far lamp lowers the count with every sprite it takes.
	manager->set_center(where + Vec3(100, 0, 0));
	manager->framerate = 0.001f;
	for (int i = 0; i < 100; i++)
		step();
	// The counter may only fall with the sprites actually taken, so both numbers are compared
	// after the culling and not just the lower total.
	EXPECT_EQ(live_glow_sprites(lamp), lamp->big_particles);
	EXPECT_LT(lamp->big_particles, 40);
}

// The flames and all glow sprites go while the halo stays, with the size and place it was made
// with: for scale 1.6, about 7.81 in size and 0.19 above the lamp.
TEST_F(AmbientEffects, LampHaloIsNeverCulled)
{
	auto *lamp = new ec::LampEffect(manager.get(), &dead, &where, 0.0f, 1.0f, 1.6f, true, 10);
	manager->push_back_effect(lamp);
	step();
	manager->set_center(where + Vec3(100, 0, 0));
	manager->framerate = 0.001f;
	for (int i = 0; i < 300; i++)
		step();
	auto halo = particles_of<ec::LampFlareParticle>(lamp);
	ASSERT_EQ(1u, halo.size());
	EXPECT_EQ(0, lamp->big_particles);
	EXPECT_FLOAT_EQ(std::sqrt(1.6f) * 0.65f * 9.5f, halo[0]->size);
	EXPECT_EQ(where + Vec3(0, std::sqrt(1.6f) * 0.15f, 0), halo[0]->pos);
}

TEST_F(AmbientEffects, LampWithoutHaloIsALargerFlame)
{
	// Two lamps of the same scale that differ only in the halo, each with its own dead flag.
	auto *with = new ec::LampEffect(manager.get(), &dead_flags[0], &where, 0.0f, 1.0f, 1.6f, true, 10);
	auto *without = new ec::LampEffect(manager.get(), &dead_flags[1], &where, 0.0f, 1.0f, 1.6f, false, 10);
	manager->push_back_effect(with);
	manager->push_back_effect(without);
	// Without a halo the working scale is 1.6 x 1.25 = 2. The scale field keeps the requested 1.6,
	// while the spawner's radius follows the working one.
	EXPECT_FLOAT_EQ(1.6f, with->effective_scale);
	EXPECT_FLOAT_EQ(2.0f, without->effective_scale);
	EXPECT_FLOAT_EQ(1.6f, without->scale);
	EXPECT_FLOAT_EQ(std::sqrt(2.0f) * 0.065f, without->spawner->radius);
	EXPECT_FLOAT_EQ(std::sqrt(1.6f) * 0.065f, with->spawner->radius);
	EXPECT_TRUE(with->halo);
	EXPECT_FALSE(without->halo);
	// The same draws give sprites 1.25 times as large.
	qv_srand(77);
	// Seed and generator are set back before each of the two sprites. Otherwise their random sizes
	// would differ and the ratio of 1.25 would not show.
	ec::reseed_rand15();
	ec::LampBigParticle small(with, with->big_mover, where, Vec3(), 0.0f, 1.0f, with->effective_scale, 10);
	qv_srand(77);
	ec::reseed_rand15();
	ec::LampBigParticle large(without, without->big_mover, where, Vec3(), 0.0f, 1.0f, without->effective_scale, 10);
	EXPECT_FLOAT_EQ(small.size * 1.25f, large.size);
}

TEST_F(AmbientEffects, LampColoursAndFades)
{
	// Saturation 3 is far beyond what a colour can hold, so both kinds of particle must come out
	// capped at 1.
	auto *lamp = new ec::LampEffect(manager.get(), &dead, &where, 0.95f, 3.0f, 1.6f, true, 10);
	manager->push_back_effect(lamp);
	for (int i = 0; i < 300; i++) {
		ec::LampParticle flame(lamp, lamp->mover, where, Vec3(0, 0.01f, 0), 0.95f, 3.0f, 1.6f, 10);
		const float h = hue_of(flame.color);
		// Shifted by 0.95, the flames' hues straddle the wrap, from 0.99 to 1.08.
		EXPECT_TRUE(h >= 0.99f - 1e-4f || h <= 0.08f + 1e-4f) << h;
		EXPECT_NEAR(1.0f, saturation_of(flame.color), 1e-4f);
		EXPECT_FLOAT_EQ(1.0f, flame.alpha);
		ec::LampBigParticle glow(lamp, lamp->big_mover, where, Vec3(1, 1, 1), 0.95f, 3.0f, 1.6f, 10);
		const float g = hue_of(glow.color);
		// The glow's range lies wholly past the wrap, 1.02 to 1.09, so here a plain range check is
		// enough.
		EXPECT_GE(g, 0.02f - 1e-4f);
		EXPECT_LE(g, 0.09f + 1e-4f);
		EXPECT_NEAR(1.0f, saturation_of(glow.color), 1e-4f);
		EXPECT_GE(glow.alpha, 7.0f / 27.0f - 1e-5f);
		EXPECT_LE(glow.alpha, 7.0f / 18.0f + 1e-5f);
		// A velocity of (1, 1, 1) was passed in; glow sprites ignore it and stand still.
		EXPECT_EQ(Vec3(), glow.velocity);
	}
	ec::LampParticle flame(lamp, lamp->mover, where, Vec3(), 0.0f, 1.0f, 1.6f, 10);
	// A flame at level 10 halves its opacity in 0.4 s: from 1 to 0.5 in one step.
	ASSERT_TRUE(flame.idle(400000));
	EXPECT_NEAR(0.5f, flame.alpha, 1e-5f);
	flame.alpha = 0.019f;
	EXPECT_FALSE(flame.idle(10));
}

// ------------------------------------------------------------------ smoke

TEST_F(AmbientEffects, SmokeEmitsAboutSevenPuffsASecondAtFullDetail)
{
	// A puff costs three intervals of 50000 microseconds, 0.15 s, which makes 6.7 a second.
	auto *smoke = new ec::SmokeEffect(manager.get(), &dead, &where, 0.0f, 1.0f, 1.0f, 10);
	manager->push_back_effect(smoke);
	EXPECT_EQ(ec::EC_SMOKE, smoke->get_type());
	EXPECT_TRUE(smoke->particles.empty());
	EXPECT_EQ(50000u, smoke->spawn_interval);
	// 3 s: no puff has faded yet (they live 5 s and more).
	for (int i = 0; i < 150; i++)
		step(20000);
	// 3 s / 0.15 s is 20, and one more because the first puff does not wait for a whole interval.
	EXPECT_NEAR(21.0, static_cast<double>(smoke->particles.size()), 1.0);
	// Long frames make up with several puffs in one step.
	const size_t before = smoke->particles.size();
	for (int i = 0; i < 10; i++)
		smoke->idle(400000);
	// Ten steps of 0.4 s are 4 s, or 26.7 puffs. Only the effect is idled here, not the manager,
	// so no puff fades meanwhile and the difference counts births alone.
	EXPECT_NEAR(4e6 / 150000.0, static_cast<double>(smoke->particles.size() - before), 1.0);
	expect_recall_in_two_steps(smoke, dead);
}

TEST_F(AmbientEffects, SmokeCreditFirstPuffStepOfNoTimeAndRefusal)
{
	auto *smoke = new ec::SmokeEffect(manager.get(), &dead, &where, 0.0f, 1.0f, 1.0f, 10);
	manager->push_back_effect(smoke);
	// Credit must be above zero for a puff. No time gives none, and a single microsecond is enough
	// for the first.
	smoke->idle(0);
	EXPECT_EQ(0u, smoke->particles.size());
	smoke->idle(1);
	EXPECT_EQ(1u, smoke->particles.size());
	// The price is taken off after the puff, so the credit goes negative: 1 - 150000 = -149999.
	// The next puff waits until time has paid that back.
	EXPECT_FLOAT_EQ(1.0f - 150000.0f, smoke->spawn_credit);
	smoke->idle(0);
	EXPECT_EQ(1u, smoke->particles.size());
	// A full manager: the backlog is dropped, not retried.
	manager->max_particles = 1;
	// Ten seconds would pay for 66 puffs, but the manager is already full with one. After the
	// refusal the credit is 0, so no burst follows when room returns.
	smoke->idle(10000000);
	EXPECT_EQ(1u, smoke->particles.size());
	EXPECT_EQ(0.0f, smoke->spawn_credit);
}

// The level itself is rounded, but sizes use the value as requested: 8.4 becomes level 8 with an
// interval of 500000 / 8 = 62500, while the largest size is 540 / 18.4 and not 540 / 18.
TEST_F(AmbientEffects, SmokeLevelRequestsUseTheRequestedValueForSizes)
{
	auto *smoke = new ec::SmokeEffect(manager.get(), &dead, &where, 0.0f, 1.0f, 2.0f, 10);
	manager->push_back_effect(smoke);
	EXPECT_NEAR(1.32f, smoke->alpha_factor, 0.005f);
	EXPECT_FLOAT_EQ(2.0f * 270.0f / 20.0f, smoke->max_size);
	// Rounds to the level the effect already has, so interval and opacity factor stay as they
	// were.
	smoke->request_LOD(9.5f);
	EXPECT_EQ(10, smoke->LOD);
	EXPECT_EQ(50000u, smoke->spawn_interval);
	EXPECT_NEAR(1.32f, smoke->alpha_factor, 0.005f);
	smoke->request_LOD(8.4f);
	EXPECT_EQ(8, smoke->LOD);
	EXPECT_EQ(62500u, smoke->spawn_interval);
	EXPECT_FLOAT_EQ(2.0f * 270.0f / 18.4f, smoke->max_size);
	EXPECT_FLOAT_EQ(std::sqrt(2.0f) * 75.0f / 13.4f, smoke->size_factor);
	smoke->request_LOD(10.0f);
	EXPECT_EQ(10, smoke->LOD);
	// The opacity factor depends on how the level was reached: level 10 has 1.32 from construction
	// but 1.56 when requested after level 8.
	EXPECT_NEAR(1.56f, smoke->alpha_factor, 0.005f);
	// Never above the LOD asked for at construction.
	auto *low = new ec::SmokeEffect(manager.get(), &dead, &where, 0.0f, 1.0f, 2.0f, 6);
	manager->push_back_effect(low);
	EXPECT_EQ(83333u, low->spawn_interval);
	// Goes down first, so that the second request is a real rise; it stops at 6, the level given
	// at construction.
	low->request_LOD(1.0f);
	low->request_LOD(10.0f);
	EXPECT_EQ(6, low->LOD);
	EXPECT_EQ(83333u, low->spawn_interval);
}

TEST_F(AmbientEffects, SmokePuffColoursFadeGrowthAndUnbiasedDrift)
{
	// A hue shift with no saturation: the hue must not show, since grey has none.
	auto *smoke = new ec::SmokeEffect(manager.get(), &dead, &where, 0.7f, 0.0f, 1.0f, 10);
	manager->push_back_effect(smoke);
	double sum_y = 0, sum_abs_y = 0, sum_abs_x = 0;
	const int n = 2000;
	for (int i = 0; i < n; i++) {
		ec::SmokeParticle puff(smoke, smoke->mover, where, Vec3(), 0.7f, 0.0f, 1.0f, smoke->max_size,
			smoke->size_factor, smoke->alpha_factor);
		// Saturation 0: pure grey.
		EXPECT_FLOAT_EQ(puff.color[0], puff.color[1]);
		EXPECT_FLOAT_EQ(puff.color[1], puff.color[2]);
		EXPECT_GE(puff.alpha, smoke->alpha_factor * 0.05f - 1e-6f);
		EXPECT_LE(puff.alpha, smoke->alpha_factor * 0.15f + 1e-6f);
		EXPECT_EQ(0.0f, puff.get_burn());
		// Taken before the step, because the fade and the growth are checked against them.
		const float size = puff.size, alpha = puff.alpha;
		ASSERT_TRUE(puff.idle(1000000));
		// 1 - 0.5^(1/60) of full opacity a second, whatever the alpha.
		EXPECT_NEAR(alpha - 0.011486f, puff.alpha, 1e-5f);
		EXPECT_GT(puff.size, size);
		EXPECT_LE(puff.size, smoke->max_size);
		// One second of jitter is 0.02 long.
		EXPECT_NEAR(0.02f, puff.velocity.magnitude(), 1e-5f);
		sum_y += puff.velocity.y;
		sum_abs_y += std::fabs(puff.velocity.y);
		sum_abs_x += std::fabs(puff.velocity.x);
	}
	// Averaged over 2000 puffs, the vertical drift must cancel out: a bias either way would make
	// smoke climb or sink on its own. The next check asks that it is also weaker than the sideways
	// drift.
	EXPECT_NEAR(0.0, sum_y / n, 0.001);
	EXPECT_LT(sum_abs_y, sum_abs_x);
	ec::SmokeParticle faint(smoke, smoke->mover, where, Vec3(), 0.0f, 1.0f, 1.0f, smoke->max_size,
		smoke->size_factor, smoke->alpha_factor);
	// A tenth of a second takes off about 0.00115, which leaves 0.00495, and at that opacity the
	// puff ends.
	faint.alpha = 0.0061f;
	EXPECT_FALSE(faint.idle(100000));
}

// --------------------------------------------------------------- fountain

TEST_F(AmbientEffects, FountainEmitsAbout222DropsASecondThatSplashAtTheBasin)
{
	auto *fountain = new ec::FountainEffect(manager.get(), &dead, &where, 0.0f, 1.0f, false, -0.5f, 1.0f, 10);
	manager->push_back_effect(fountain);
	EXPECT_EQ(ec::EC_FOUNTAIN, fountain->get_type());
	EXPECT_FLOAT_EQ(-0.4f, fountain->base_height);
	// A drop costs three of these intervals at level 10, 4500 microseconds, which gives 222 a
	// second.
	EXPECT_EQ(1500u, fountain->spawn_interval);
	// As with smoke, the first drop needs only one microsecond. The next call supplies the rest of
	// the second, so the total is for exactly one second.
	fountain->idle(1);
	EXPECT_EQ(1u, fountain->particles.size());
	fountain->idle(1000000 - 1);
	EXPECT_NEAR(222.0, static_cast<double>(fountain->particles.size()), 1.0);
	// Drops rise, fall back and splash; splashed drops sit at the basin
	// height at the splash, spread sideways and fade.
	int splashed = 0;
	for (int i = 0; i < 150; i++) {
		step(20000);
		for (auto &entry : fountain->particles) {
			// The cast needs no check because this effect's particles are all drops.
			auto *drop = static_cast<ec::FountainParticle *>(entry.first);
			// Adds up drops over all steps, so one splashed drop counts many times; the test only
			// needs to know that splashing happens.
			if (drop->state == 1)
				splashed++;
			EXPECT_TRUE(std::isfinite(drop->alpha));
		}
	}
	EXPECT_GT(splashed, 0);
	expect_recall_in_two_steps(fountain, dead);
}

TEST_F(AmbientEffects, FountainDropSplashesOnceStrictlyBelowTheBasin)
{
	auto *fountain = new ec::FountainEffect(manager.get(), &dead, &where, 0.0f, 1.0f, false, 0.0f, 1.0f, 10);
	manager->push_back_effect(fountain);
	// The drop's height equals the basin height of 0.1 passed to it, to test the border itself. It
	// is not given to the manager, so only the idle calls below move it.
	ec::FountainParticle drop(fountain, fountain->mover, Vec3(0, 0.1f, 0), Vec3(0, 1, 0), 0.0f, 1.0f, 0.1f, false,
		1.0f, fountain->max_size, fountain->size_factor);
	ASSERT_TRUE(drop.idle(20000));
	EXPECT_EQ(0, drop.state); // at the height, not below
	// The texture cell may differ from call to call, so it is asked for often: 3 to 5 in flight,
	// 22 to 25 after the splash.
	for (int i = 0; i < 20; i++) {
		const unsigned cell = drop.get_texture();
		EXPECT_GE(cell, 3u);
		EXPECT_LE(cell, 5u);
	}
	drop.pos.y = 0.0999f;
	ASSERT_TRUE(drop.idle(20000));
	// Being 0.0001 below the basin is enough. The drop is put back exactly on the basin height and
	// changes state.
	EXPECT_EQ(1, drop.state);
	EXPECT_FLOAT_EQ(0.1f, drop.pos.y);
	// A sideways spread: the vertical part a tenth of the randomized one.
	EXPECT_LE(std::fabs(drop.velocity.y), 0.1f + 1e-6f);
	for (int i = 0; i < 20; i++) {
		const unsigned cell = drop.get_texture();
		EXPECT_GE(cell, 22u);
		EXPECT_LE(cell, 25u);
	}
	// Far below the basin, but already splashed: it is neither lifted again nor given a new
	// spread, so each drop splashes once.
	drop.pos.y = -5.0f;
	const Vec3 spread = drop.velocity;
	ASSERT_TRUE(drop.idle(20000));
	EXPECT_EQ(spread, drop.velocity);
	EXPECT_FLOAT_EQ(-5.0f, drop.pos.y);
	// From full opacity down to 0.02 takes 5.64 halvings of 0.2 s each, about 1.13 s.
	drop.alpha = 1.0f;
	int steps = 0;
	while (drop.idle(20000))
		steps++;
	// Halves every 0.2 s, dies below 0.02: about 1.1 s.
	EXPECT_NEAR(1.13f, steps * 0.02f, 0.05f);
}

TEST_F(AmbientEffects, FountainDropSizeAlphaAndColour)
{
	// Three fountains: a plain one, one whose drops burn, and one whose hue shift crosses the
	// wrap.
	auto *plain = new ec::FountainEffect(manager.get(), &dead_flags[0], &where, 0.0f, 1.0f, false, 0.0f, 1.0f, 10);
	auto *glowing = new ec::FountainEffect(manager.get(), &dead_flags[1], &where, 0.0f, 1.0f, true, 0.0f, 1.0f, 10);
	auto *wrapped = new ec::FountainEffect(manager.get(), &dead_flags[2], &where, 0.5f, 1.0f, false, 0.0f, 1.0f, 10);
	for (ec::Effect *e : {plain, glowing, wrapped})
		manager->push_back_effect(e);
	EXPECT_FLOAT_EQ(0.3f, plain->size_factor);
	for (int i = 0; i < 300; i++) {
		ec::FountainParticle drop(plain, plain->mover, where, Vec3(), 0.0f, 1.0f, 0.1f, false, 1.0f, plain->max_size,
			plain->size_factor);
		EXPECT_GE(drop.size, 0.15f - 1e-6f);
		EXPECT_LE(drop.size, 1.65f + 1e-6f);
		EXPECT_FLOAT_EQ(1.0f, drop.alpha);
		EXPECT_EQ(0.0f, drop.get_burn());
		// hsv (0.6, 0.3, 0.85) doubled.
		EXPECT_NEAR(1.19f, drop.color[0], 1e-4f);
		EXPECT_NEAR(1.394f, drop.color[1], 1e-4f);
		EXPECT_NEAR(1.7f, drop.color[2], 1e-4f);
		ec::FountainParticle glow(glowing, glowing->mover, where, Vec3(), 0.0f, 1.0f, 0.1f, true, 1.0f,
			glowing->max_size, glowing->size_factor);
		// Burning drops are fainter the larger they are: at the largest size of 1.65 the opacity
		// is 3.5 / 1.65 / 9 = 0.2357, while at 0.15 it would be 2.59 and is capped at 1.
		EXPECT_NEAR(3.5f / glow.size / 9.0f > 1.0f ? 1.0f : 3.5f / glow.size / 9.0f, glow.alpha, 1e-5f);
		EXPECT_GE(glow.alpha, 0.2357f - 1e-4f);
		EXPECT_EQ(1.0f, glow.get_burn());
		ec::FountainParticle warm(wrapped, wrapped->mover, where, Vec3(), 0.5f, 1.0f, 0.1f, false, 1.0f,
			wrapped->max_size, wrapped->size_factor);
		// Halving undoes the doubling before the hue is read: 0.6 + 0.5 wraps to 0.1.
		const float half[3] = {warm.color[0] / 2, warm.color[1] / 2, warm.color[2] / 2};
		EXPECT_NEAR(0.1f, hue_of(half), 1e-4f);
	}
}

TEST_F(AmbientEffects, FountainLevelRequestUsesTheRequestedValueForSizes)
{
	auto *fountain = new ec::FountainEffect(manager.get(), &dead, &where, 0.0f, 1.0f, false, 0.0f, 2.0f, 10);
	manager->push_back_effect(fountain);
	// Rounds to level 6 with an interval of 15000 / 6 = 2500, while the sizes are worked out from
	// 6.4 itself.
	fountain->request_LOD(6.4f);
	EXPECT_EQ(6, fountain->LOD);
	EXPECT_EQ(2500u, fountain->spawn_interval);
	EXPECT_FLOAT_EQ(2.0f * 270.0f / 16.4f, fountain->max_size);
	EXPECT_FLOAT_EQ(std::sqrt(2.0f) * 6.0f / 11.4f, fountain->size_factor);
	// 4 x 2500 per drop: 100 a second.
	fountain->idle(1000000);
	EXPECT_NEAR(100.0, static_cast<double>(fountain->particles.size()), 1.0);
}

// At scale 0 a drop's opacity is 0 / 0, which is NaN. Such drops must end by themselves, since a
// NaN never counts as faded in a plain comparison and would hold its place in the manager.
TEST_F(AmbientEffects, FountainOfScaleZeroLeavesNoUndefinedDrop)
{
	auto *fountain = new ec::FountainEffect(manager.get(), &dead, &where, 0.0f, 1.0f, false, 0.0f, 0.0f, 10);
	manager->push_back_effect(fountain);
	for (int i = 0; i < 500; i++) {
		step(20000);
		// The drops a step makes have their first idle in the same step's
		// particle walk (now and then the culling roll skips one for a
		// step): none piles up until the recall.
		ASSERT_LE(fountain->particles.size(), 10u);
	}
	// Made outside the manager's walk: a drop of 0 / 0 opacity, ended at once.
	fountain->idle(20000);
	ASSERT_FALSE(fountain->particles.empty());
	for (auto &entry : fountain->particles)
		EXPECT_TRUE(std::isnan(entry.first->alpha));
	// Even with NaN drops still present, the recall must finish and set the dead flag.
	fountain->recall = true;
	step(20000);
	step(20000);
	EXPECT_TRUE(dead);
}

// ------------------------------------------------------------------ cloud

TEST_F(AmbientEffects, CloudPopulationFollowsTheLevelAtConstruction)
{
	// The counts and sizes expected for three levels. Fewer sprites are made larger: the sizes fit
	// 110 / sqrt(level + 1), so level 10 gives 33.17 and level 1 gives 77.78.
	const struct {
		unsigned short lod;
		int count;
		float size;
	} cases[] = {{10, 597, 33.166f}, {6, 380, 41.576f}, {1, 108, 77.782f}};
	for (const auto &c : cases) {
		SetUp();
		// Set before the effect is made. The effect asks for level 10 each time, so the smaller
		// populations come from the manager's level.
		manager->global_LOD = c.lod;
		auto *cloud = new ec::CloudEffect(manager.get(), &dead, &where, 0.0f, 1.0f, 1.0f, &area, 10);
		manager->push_back_effect(cloud);
		EXPECT_EQ(ec::EC_CLOUD, cloud->get_type());
		EXPECT_EQ(c.count, cloud->target_count);
		EXPECT_EQ(static_cast<size_t>(c.count), cloud->particles.size());
		EXPECT_NEAR(c.size, cloud->particle_size, 0.01f);
		EXPECT_EQ(&area, cloud->bounds);
		for (auto &entry : cloud->particles) {
			const ec::Particle *p = entry.first;
			// The height is left out because the area bounds the cloud only in the plane; the
			// checks after it cover the height, 0 to 5 above the place.
			EXPECT_LE(Vec3(p->pos.x - where.x, 0, p->pos.z - where.z).magnitude(), 10.0f + 1e-3f);
			EXPECT_GE(p->pos.y, where.y);
			EXPECT_LE(p->pos.y, where.y + 5.0f);
			EXPECT_GE(p->size, cloud->particle_size);
			EXPECT_LE(p->size, cloud->particle_size * 2.0f);
			EXPECT_FLOAT_EQ(0.15f, p->alpha);
		}
	}
}

TEST_F(AmbientEffects, CloudOpacityFromDensity)
{
	// Opacity grows far more slowly than density: 256 times the density gives about 7.5 times the
	// opacity. The last case shows that it is not capped at 1.
	const struct {
		float density, alpha;
	} cases[] = {{1.0f, 0.15f}, {0.0f, 0.0f}, {255.99f, 1.1208f}};
	for (const auto &c : cases) {
		auto *cloud = new ec::CloudEffect(manager.get(), &dead, &where, 0.0f, 1.0f, c.density, &area, 10);
		manager->push_back_effect(cloud);
		EXPECT_NEAR(c.alpha, cloud->particle_alpha, 1e-4f);
	}
}

TEST_F(AmbientEffects, CloudRefillsStraysByOneMoreAndKeepsThatPopulation)
{
	auto *cloud = new ec::CloudEffect(manager.get(), &dead, &where, 0.0f, 1.0f, 1.0f, &area, 10);
	manager->push_back_effect(cloud);
	// A step with no losses leaves exactly the target, so the refill does not run while the target
	// is met.
	step();
	ASSERT_EQ(597u, cloud->particles.size());
	int moved = 0;
	for (auto &entry : cloud->particles)
		if (moved++ < 10)
			entry.first->pos = where + Vec3(100, 0, 0);
	step(); // the ten die in the particle walk
	EXPECT_EQ(587u, cloud->particles.size());
	step(); // eleven new ones
	EXPECT_EQ(598u, cloud->particles.size());
	step();
	EXPECT_EQ(598u, cloud->particles.size());
	// With 598 present, one loss brings the cloud to its target of 597, not below it. No refill
	// starts, so it stays at 597 in the steps that follow.
	cloud->particles.begin()->first->pos = where + Vec3(0, 0, 100);
	step();
	step();
	EXPECT_EQ(597u, cloud->particles.size());
	for (int i = 0; i < 50; i++)
		step();
	EXPECT_EQ(597u, cloud->particles.size());
	expect_recall_in_two_steps(cloud, dead);
}

// A sprite too far away ends by itself, except when it is the only particle of the manager.
TEST_F(AmbientEffects, CloudSpritesBeyondTheReachDieUnlessAlone)
{
	auto *cloud = new ec::CloudEffect(manager.get(), &dead, &where, 0.0f, 1.0f, 1.0f, &area, 10);
	manager->push_back_effect(cloud);
	step();
	EXPECT_EQ(597u, cloud->particles.size());
	// The centre 40 units above: the effect is still in reach (the reach is
	// horizontal), its sprites are not (their distance is not).
	manager->set_center(where + Vec3(0, 40, 0));
	step();
	EXPECT_TRUE(cloud->active);
	// The last one left is alone in the manager and is kept.
	EXPECT_EQ(1u, cloud->particles.size());
	// The refill of the next step dies in the same step, but for one.
	step();
	EXPECT_EQ(1u, cloud->particles.size());

	SetUp();
	// Room for one particle only, so the cloud's single sprite is alone from the start and must
	// outlast ten steps out of reach.
	manager.reset(new ec::EyeCandy(1));
	manager->set_center(where);
	auto *lonely = new ec::CloudEffect(manager.get(), &dead_flags[0], &where, 0.0f, 1.0f, 1.0f, &area, 10);
	manager->push_back_effect(lonely);
	ASSERT_EQ(1u, lonely->particles.size());
	manager->set_center(where + Vec3(0, 40, 0));
	for (int i = 0; i < 10; i++)
		step();
	EXPECT_EQ(1u, lonely->particles.size());
}

TEST_F(AmbientEffects, CloudSpriteColourDriftAndHeightBand)
{
	// The saturation factor 255 / 16 is 15.94; with the base of 0.05 it gives 0.797, still below
	// the cap.
	auto *cloud = new ec::CloudEffect(manager.get(), &dead, &where, 0.0f, 255.0f / 16.0f, 1.0f, &area, 10);
	manager->push_back_effect(cloud);
	const ec::Particle *any = cloud->particles.begin()->first;
	EXPECT_NEAR(0.797f, saturation_of(any->color), 1e-3f);
	EXPECT_NEAR(0.67f, hue_of(any->color), 1e-3f);
	// deletable() is not const, hence the cast; the sprite itself is not changed.
	EXPECT_FALSE(const_cast<ec::Particle *>(any)->deletable());
	ec::CloudParticle pale(cloud, cloud->mover, where, Vec3(), 0.0f, 1.0f, where.y, where.y + 20, 40.0f, 0.15f);
	EXPECT_NEAR(0.05f, saturation_of(pale.color), 1e-4f);
	// Below the band it is lifted, above it it sinks; never faster than 0.15.
	pale.pos.y = where.y - 1;
	ASSERT_TRUE(pale.idle(20000));
	EXPECT_GT(pale.velocity.y, 0.0f);
	// Ten seconds of drifting, long enough for the speed to build up if nothing limited it.
	for (int i = 0; i < 500; i++)
		ASSERT_TRUE(pale.idle(20000));
	EXPECT_LE(pale.velocity.magnitude(), 0.15f + 0.04f + 1e-4f);
	pale.pos.y = where.y + 19.5f; // its top (size / 40 = 1) above the band
	pale.velocity = Vec3();
	ASSERT_TRUE(pale.idle(20000));
	EXPECT_LT(pale.velocity.y, 0.0f);
}

// --------------------------------------------------------------- fireflies

TEST_F(AmbientEffects, FireflyPopulationFromTheDensityDrawnOnce)
{
	// Lowest and highest target for two densities. The draw spans a factor of two, 452 to 904 at
	// density 1; 0.015 of that is 6.78 to 13.56, cut to 6 and 13.
	const struct {
		float density;
		int lowest, highest;
	} cases[] = {{0.015f, 6, 13}, {1.0f, 452, 904}};
	for (const auto &c : cases) {
		for (unsigned seed = 1; seed <= 20; seed++) {
			SetUp();
			// Comes after SetUp, so that each round has its own seed in place of the fixture's
			// fixed one, and before the effect, which draws its target when made.
			qv_srand(seed);
			auto *swarm = new ec::FireflyEffect(manager.get(), &dead, &where, nullptr, 0.0f, 1.0f, c.density, 1.0f,
				&area);
			manager->push_back_effect(swarm);
			ASSERT_GE(swarm->target_count, c.lowest) << c.density << " " << seed;
			ASSERT_LE(swarm->target_count, c.highest) << c.density << " " << seed;
			ASSERT_EQ(static_cast<size_t>(swarm->target_count), swarm->particles.size());
			step();
			// One more than the target, but for the few that went out in
			// the particle walk (one in 2000 a step).
			EXPECT_LE(swarm->particles.size(), static_cast<size_t>(swarm->target_count) + 1);
			EXPECT_GE(swarm->particles.size() + 4, static_cast<size_t>(swarm->target_count) + 1);
		}
	}
	// Scale 2 doubles the size of a firefly from 0.35 to 0.7. The checks after it look at the
	// swarm as made, before any step has moved it.
	auto *swarm = new ec::FireflyEffect(manager.get(), &dead_flags[0], &where, nullptr, 0.0f, 1.0f, 0.5f, 2.0f, &area);
	manager->push_back_effect(swarm);
	EXPECT_EQ(ec::EC_FIREFLY, swarm->get_type());
	EXPECT_EQ(10, swarm->LOD);
	EXPECT_FLOAT_EQ(0.7f, swarm->particle_size);
	for (auto &entry : swarm->particles) {
		ec::Particle *p = entry.first;
		EXPECT_LE(Vec3(p->pos.x - where.x, 0, p->pos.z - where.z).magnitude(), 10.0f + 1e-3f);
		EXPECT_LE(std::fabs(p->pos.y - where.y), 0.125f + 1e-5f);
		EXPECT_FALSE(p->deletable());
		EXPECT_EQ(0.0f, p->get_light_level());
		EXPECT_EQ(1.0f, p->get_burn());
		const unsigned cell = p->get_texture();
		EXPECT_TRUE(cell >= 19 && cell <= 21) << cell;
		auto *f = static_cast<ec::FireflyParticle *>(p);
		// Each firefly has its own height band: its floor lies up to 0.25 below the place and its
		// ceiling up to 0.25 above, so the place itself is in every band.
		EXPECT_LE(f->min_height, where.y);
		EXPECT_GE(f->min_height, where.y - 0.25f);
		EXPECT_GE(f->max_height, where.y);
		EXPECT_LE(f->max_height, where.y + 0.25f);
	}
}

// The target is 0 and construction makes none, but the refill goes to one more than the target, so
// the first step brings one and a lost one is replaced.
TEST_F(AmbientEffects, FireflyDensityZeroKeepsExactlyOne)
{
	auto *swarm = new ec::FireflyEffect(manager.get(), &dead, &where, nullptr, 0.0f, 1.0f, 0.0f, 1.0f, &area);
	manager->push_back_effect(swarm);
	EXPECT_EQ(0, swarm->target_count);
	EXPECT_TRUE(swarm->particles.empty());
	int ones = 0;
	for (int i = 0; i < 200; i++) {
		step();
		ASSERT_LE(swarm->particles.size(), 1u);
		ones += swarm->particles.size() == 1 ? 1 : 0;
	}
	// One goes out about once in 2000 steps and is back at the next.
	EXPECT_GE(ones, 195);
	expect_recall_in_two_steps(swarm, dead);
}

TEST_F(AmbientEffects, FireflyColourSpeedAndHeightBand)
{
	const struct {
		float hue_adjust;
	} hues[] = {{0.0f}, {1.0f}};
	// A shift of a full turn must give the same hue as no shift.
	for (const auto &h : hues) {
		auto *swarm = new ec::FireflyEffect(manager.get(), &dead, &where, nullptr, h.hue_adjust, 1.0f, 0.0f, 1.0f, &area);
		manager->push_back_effect(swarm);
		ec::FireflyParticle f(swarm, swarm->mover, where, Vec3(), h.hue_adjust, 1.0f, 0.35f, where.y - 0.2f,
			where.y + 0.2f);
		EXPECT_NEAR(0.17f, hue_of(f.color), 1e-3f) << h.hue_adjust;
		EXPECT_NEAR(0.3f, saturation_of(f.color), 1e-3f);
		EXPECT_FLOAT_EQ(1.0f, f.alpha);
		EXPECT_FLOAT_EQ(8.0f, f.flare_max);
	}
	// The swarm pushed last in the loop above is still in the manager and serves as the owner of
	// the single firefly tested here.
	auto *swarm = static_cast<ec::FireflyEffect *>(manager->effects.back());
	ec::FireflyParticle f(swarm, swarm->mover, where, Vec3(), 0.0f, 1.0f, 0.35f, where.y - 0.2f, where.y + 0.2f);
	// At rest with a short step: set going at 0.35.
	ASSERT_TRUE(f.idle(1000));
	EXPECT_NEAR(0.35f, Vec3(f.velocity.x, 0, f.velocity.z).magnitude(), 0.02f);
	EXPECT_LE(f.velocity.magnitude(), 0.35f + 1e-4f);
	int went_out = 0;
	for (int i = 0; i < 4000; i++) {
		// Put back each time, so that it never drifts out of its band or the area and only its
		// speed and its chance of going out are tested.
		f.pos = where;
		// The firefly is on the stack, so a false result destroys nothing and the loop can go on
		// with it.
		if (!f.idle(20000))
			went_out++;
		ASSERT_LE(f.velocity.magnitude(), 0.35f + 1e-4f);
		ASSERT_GE(f.velocity.magnitude(), 0.05f - 1e-4f);
	}
	EXPECT_GE(went_out, 0);
	EXPECT_LE(went_out, 8); // about 2 in 4000
	// Put back on the band's edges and kicked into the band.
	const struct {
		float y, edge;
		bool up;
	} edges[] = {{where.y - 1.0f, where.y - 0.2f, true}, {where.y + 1.0f, where.y + 0.2f, false}};
	for (const auto &e : edges) {
		for (int i = 0; i < 20; i++) {
			f.pos = Vec3(where.x, e.y, where.z);
			f.velocity = Vec3(0.3f, 0.0f, 0.0f);
			// A still step: no wander push to hide the kick.
			if (!f.idle(0))
				continue;
			EXPECT_FLOAT_EQ(e.edge, f.pos.y);
			EXPECT_TRUE(e.up ? f.velocity.y > 0.0f : f.velocity.y < 0.0f) << f.velocity.y;
			EXPECT_LE(std::fabs(f.velocity.y), 0.125f + 0.02f);
		}
	}
}

TEST_F(AmbientEffects, FirefliesAreNeverCulledAndEndWithRecall)
{
	auto *swarm = new ec::FireflyEffect(manager.get(), &dead, &where, nullptr, 0.0f, 1.0f, 0.1f, 1.0f, &area);
	manager->push_back_effect(swarm);
	step();
	// Far from the viewer: inactive (after one last step), frozen, never
	// culled.
	manager->set_center(where + Vec3(100, 0, 0));
	step();
	// Taken after the swarm's last active step. From here on the number may not change at all:
	// inactive, it neither loses fireflies nor refills.
	const size_t n = swarm->particles.size();
	for (int i = 0; i < 50; i++)
		step();
	EXPECT_FALSE(swarm->active);
	EXPECT_EQ(n, swarm->particles.size());
	expect_recall_in_two_steps(swarm, dead);
}

// -------------------------------------------------------------------- wind

// A wind effect of the binding's kind around the viewer.
ec::WindEffect *make_wind(ec::EyeCandy *m, bool *dead, Vec3 *pos, ec::BoundingRange *range, float density,
	ec::WindEffect::WindType type = ec::WindEffect::LEAVES, float hue = 0.0f, float scale = 1.0f)
{
	// Gives every test the same overall wind of (1, 0, -0.25) and no obstructions, so that only
	// density, area, type, hue and scale vary. The range is passed on by address and has to
	// outlive the effect.
	auto *wind = new ec::WindEffect(m, dead, pos, nullptr, hue, 1.0f, scale, density, range, type,
		Vec3(1.0f, 0.0f, -0.25f));
	m->push_back_effect(wind);
	return wind;
}

// Counts the radius lookups of the range it wraps: one a spawner attempt.
class CountingRange : public ec::BoundingRange
{
public:
	// Keeps a reference, so the wrapped range must outlive this one.
	explicit CountingRange(const ec::BoundingRange &_inner) : inner(_inner) {}
	float get_radius(float angle) const override
	{
		// The lookup is const, which is why the counter is mutable.
		calls++;
		return inner.get_radius(angle);
	}

	const ec::BoundingRange &inner;
	mutable long calls = 0;
};

TEST_F(AmbientEffects, WindCountsFromTheDensityAndTheFirstIdle)
{
	// The number per level is cut to a whole number: 0.01 leaves 1 and 0.005 leaves 0. The full
	// count is ten times it, for level 10.
	const struct {
		float density;
		int per_LOD;
	} cases[] = {{1.0f, 144}, {0.01f, 1}, {0.005f, 0}, {255.99f, 37058}};
	for (const auto &c : cases) {
		auto *wind = make_wind(manager.get(), &dead, &where, &area, c.density);
		EXPECT_EQ(c.per_LOD, wind->count_per_LOD) << c.density;
		EXPECT_EQ(10 * c.per_LOD, wind->max_count) << c.density;
		EXPECT_TRUE(wind->particles.empty());
		// Called back so that the next case starts with no wind still at work; SetUp then begins
		// afresh for the rest.
		wind->recall = true;
	}
	SetUp();
	ec::SmoothPolygonBoundingRange wide = round_area(30.0f);
	auto *wind = make_wind(manager.get(), &dead, &where, &wide, 1.0f);
	EXPECT_EQ(ec::EC_WIND, wind->get_type());
	EXPECT_NEAR(0.715f, wind->max_adjust, 1e-3f);
	step();
	// The area covers the whole disc around the viewer: no attempt misses.
	EXPECT_EQ(1441u, wind->particles.size());
	for (auto &entry : wind->particles) {
		auto *p = static_cast<ec::WindParticle *>(entry.first);
		EXPECT_LE(Vec3(p->pos.x - where.x, 0, p->pos.z - where.z).magnitude(), 24.0f + 0.1f);
		EXPECT_FLOAT_EQ(where.y + 0.05f, p->min_height);
		EXPECT_FLOAT_EQ(where.y + 4.0f, p->max_height);
		EXPECT_EQ(0, p->state);
	}
	// Density 0.005: one attempt whenever the effect has none.
	auto *thin = make_wind(manager.get(), &dead_flags[0], &where, &wide, 0.005f);
	step();
	EXPECT_EQ(1u, thin->particles.size());
	step();
	EXPECT_EQ(1u, thin->particles.size());
}

TEST_F(AmbientEffects, WindMakesNothingOutsideTheAreaOrTheViewersDisc)
{
	// An area of radius 10 whose centre is 20 units from the viewer.
	Vec3 place = where + Vec3(20, 0, 0);
	auto *wind = make_wind(manager.get(), &dead, &place, &area, 1.0f);
	for (int i = 0; i < 5; i++)
		step();
	ASSERT_FALSE(wind->particles.empty());
	// Attempts that fall outside the area are lost and not repeated, so five steps do not fill the
	// count.
	EXPECT_LT(wind->particles.size(), 1441u);
	for (auto &entry : wind->particles) {
		const ec::Particle *p = entry.first;
		// Particles in state 1 are on their way out and may be anywhere, so only those in state 0
		// are held to the two discs.
		if (p->state != 0)
			continue;
		EXPECT_LE(Vec3(p->pos.x - where.x, 0, p->pos.z - where.z).magnitude(), 24.0f + 0.2f);
		EXPECT_LE(Vec3(p->pos.x - place.x, 0, p->pos.z - place.z).magnitude(), 10.0f + 0.2f);
	}
	// An area out of the viewer's reach makes none.
	Vec3 far_place = where + Vec3(40, 0, 0);
	auto *far_wind = make_wind(manager.get(), &dead_flags[0], &far_place, &area, 1.0f);
	// The effect is idled directly and must report itself alive even though every attempt misses.
	for (int i = 0; i < 3; i++)
		EXPECT_TRUE(far_wind->idle(20000));
	EXPECT_TRUE(far_wind->particles.empty());
}

// The density asks for 369140 particles, far beyond the manager's 5000. Were each missing one
// tried, a step would take hundreds of thousands of lookups; the free room sets the limit instead.
TEST_F(AmbientEffects, DenseWindOverASmallAreaStaysWithinTheAttemptCap)
{
	manager.reset(new ec::EyeCandy(5000));
	manager->set_center(where);
	ec::SmoothPolygonBoundingRange small = round_area(0.5f);
	CountingRange counting(small);
	auto *wind = make_wind(manager.get(), &dead, &where, &counting, 255.0f);
	EXPECT_EQ(10 * 36914, wind->max_count);
	// Only lookups made by the idle itself are to count.
	counting.calls = 0;
	ASSERT_TRUE(wind->idle(20000));
	// At most the free room plus one attempts, each one lookup.
	EXPECT_LE(counting.calls, 5001);
	EXPECT_GT(counting.calls, 4000);
	// The spawner's candidates crowd towards the viewer: about 2 % fall in.
	EXPECT_LT(wind->particles.size(), 200u);
	ectest::TestEffect *filler_effect = new ectest::TestEffect(manager.get(), &filler_dead, &where);
	manager->push_back_effect(filler_effect);
	// Fills the manager up to ten free places, whatever the wind has made so far. The next idle
	// may then try eleven times at most.
	ectest::push_particles(*manager, filler_effect, 5000 - static_cast<int>(manager->particle_count()) - 10);
	counting.calls = 0;
	ASSERT_TRUE(wind->idle(20000));
	EXPECT_LE(counting.calls, 11);
}

TEST_F(AmbientEffects, WindParticleLeavesWhenOldStrayedOrOutOfTheArea)
{
	ec::SmoothPolygonBoundingRange wide = round_area(40.0f);
	// Density 0, so that the wind makes no crowd of its own; the particles under test are made by
	// hand.
	auto *wind = make_wind(manager.get(), &dead, &where, &wide, 0.0f);
	const uint64_t now = ec::get_time();
	// Both limits are tested on the border and just beyond it. Exactly 50 seconds and exactly 2 x
	// 24 x 24 = 1152 still stay.
	const struct {
		uint64_t age;
		Vec3 offset;
		bool leaves;
	} cases[] = {
		{50000000, Vec3(1, 1, 1), false},
		{50000001, Vec3(1, 1, 1), true},
		{1000, Vec3(24, 1, 24), false}, // planar squared distance exactly 1152
		{1000, Vec3(24.01f, 1, 24), true},
	};
	for (const auto &c : cases) {
		ec::WindParticle p(wind, wind->mover, where + c.offset, Vec3(), 0.0f, 1.0f, 1.0f, where.y + 0.05f,
			where.y + 4.0f, ec::WindEffect::LEAVES);
		// Moves the birth back instead of the clock forward, so every case runs at the same time
		// and in the same wind.
		p.born = now - c.age;
		ASSERT_TRUE(p.idle(20000));
		EXPECT_EQ(c.leaves ? 1 : 0, p.state) << c.age << " " << c.offset.x;
	}
	// Out of an area with no neighbour to take it: it leaves, rises and
	// dies above twice its ceiling.
	auto *narrow = make_wind(manager.get(), &dead_flags[0], &where, &area, 0.0f);
	// Two units outside the area of radius 10, and 1 above the ground. This one belongs to the
	// manager once pushed, unlike those on the stack.
	ec::WindParticle *out = new ec::WindParticle(narrow, narrow->mover, where + Vec3(12, 1, 0), Vec3(), 0.0f, 1.0f,
		1.0f, where.y + 0.05f, where.y + 4.0f, ec::WindEffect::LEAVES);
	ASSERT_TRUE(manager->push_back_particle(out));
	step();
	EXPECT_EQ(1, out->state);
	int steps = 0;
	// Watches the effect's count and not the particle, which must not be touched once the manager
	// has removed it. The limit of 1000 steps ends the loop if it never leaves.
	while (narrow->particles.size() == 1 && steps < 1000) {
		step(100000);
		steps++;
	}
	EXPECT_TRUE(narrow->particles.empty());
	// From 1 to above 8 at 1.25 - 0.4 units a second (8.2 s), give or take
	// what the gusts lift and drop.
	EXPECT_GT(steps, 60);
	EXPECT_LT(steps, 120);
}

TEST_F(AmbientEffects, WindFloorFollowAndStillSteps)
{
	// No particles of its own are needed here: one leaf on the stack is set to a place and
	// velocity for each case.
	auto *wind = make_wind(manager.get(), &dead, &where, &area, 0.0f);
	// dt = 0: the velocity unchanged, no fall.
	ec::WindParticle p(wind, wind->mover, where + Vec3(1, 2, 1), Vec3(0.3f, 0.1f, 0.2f), 0.0f, 1.0f, 1.0f,
		where.y + 0.05f, where.y + 4.0f, ec::WindEffect::LEAVES);
	ASSERT_TRUE(p.idle(0));
	EXPECT_FLOAT_EQ(0.3f, p.velocity.x);
	EXPECT_FLOAT_EQ(0.1f, p.velocity.y);
	EXPECT_FLOAT_EQ(where.y + 2.0f, p.pos.y);
	// Half a unit below the floor: the velocity divided by 12, on the
	// floor, bouncing up in one case in three.
	int bounced = 0;
	for (int i = 0; i < 300; i++) {
		p.pos = where + Vec3(1, 0.05f - 0.5f, 1);
		// Values that divide evenly by 12: the sideways parts become 0.1 and 0.2, and the vertical
		// one -0.1, or 0.15 upwards when the leaf bounces.
		p.velocity = Vec3(1.2f, -1.2f, 2.4f);
		ASSERT_TRUE(p.idle(0));
		EXPECT_FLOAT_EQ(where.y + 0.05f, p.pos.y);
		EXPECT_NEAR(0.1f, p.velocity.x, 1e-5f);
		EXPECT_NEAR(0.2f, p.velocity.z, 1e-5f);
		if (p.velocity.y > 0) {
			EXPECT_NEAR(0.15f, p.velocity.y, 1e-5f);
			bounced++;
		} else {
			EXPECT_NEAR(-0.1f, p.velocity.y, 1e-5f);
		}
	}
	// A third of 300 is 100; the tolerance of 30 is more than three standard deviations.
	EXPECT_NEAR(100, bounced, 30);
	// A long step takes the wind's velocity; a falling leaf drops 0.4 a second.
	p.pos = where + Vec3(1, 2, 1);
	p.velocity = Vec3();
	// Read before the step, because the wind depends on the place, which the step changes.
	const Vec3 w = p.get_wind_vec();
	ASSERT_TRUE(p.idle(2000000));
	// Two seconds at 0.4 a second take 0.8 off the height. The leaf started at rest, so nothing
	// else moves it vertically.
	EXPECT_NEAR(where.y + 2.0f - 0.8f, p.pos.y, 1e-4f);
	EXPECT_NEAR(w.x, p.velocity.x, 0.01f);
	EXPECT_NEAR(w.z, p.velocity.z, 0.01f);
}

TEST_F(AmbientEffects, WindOfAParticleIsItsOwnAndLeavesTheSharedDrawsAlone)
{
	auto *wind = make_wind(manager.get(), &dead, &where, &area, 0.0f);
	ec::WindParticle a(wind, wind->mover, where, Vec3(), 0.0f, 1.0f, 1.0f, where.y, where.y + 4, ec::WindEffect::LEAVES);
	ec::WindParticle b(wind, wind->mover, where, Vec3(), 0.0f, 1.0f, 1.0f, where.y, where.y + 4, ec::WindEffect::LEAVES);
	// Draws one number before and one after asking for the winds, then replays the same seed. If
	// the winds drew from the shared generator, the second number of the replay would differ.
	qv_srand(99);
	ec::reseed_rand15();
	const int first = ec::rand15();
	const Vec3 wa = a.get_wind_vec();
	const Vec3 wb = b.get_wind_vec();
	const int second = ec::rand15();
	qv_srand(99);
	ec::reseed_rand15();
	EXPECT_EQ(first, ec::rand15());
	EXPECT_EQ(second, ec::rand15());
	// The same particle at the same time and place: the same wind; two
	// particles at one place: their own phases.
	EXPECT_EQ(wa, a.get_wind_vec());
	EXPECT_NE(wa, wb);
	// Gusts within max_adjust around the overall wind (twice that upwards).
	for (const Vec3 &w : {wa, wb}) {
		EXPECT_LE(std::fabs(w.x - wind->overall_wind.x), wind->max_adjust / 1.0f + 1e-5f);
		EXPECT_LE(std::fabs(w.y - wind->overall_wind.y), wind->max_adjust * 2.0f + 1e-5f);
	}
}

TEST_F(AmbientEffects, WindShiftStaysBoundedAndPetalsTripleAfterALevelRequest)
{
	ec::SmoothPolygonBoundingRange wide = round_area(30.0f);
	auto *petals = make_wind(manager.get(), &dead, &where, &wide, 0.1f, ec::WindEffect::PETALS);
	// With n particles per level, petals start at 30 n. The request for level 5 sets 5 n without
	// the factor of three, and the next idle brings it to 15 n.
	EXPECT_EQ(3 * 10 * petals->count_per_LOD, petals->max_count);
	petals->request_LOD(5.0f);
	EXPECT_EQ(5, petals->LOD);
	EXPECT_EQ(5 * petals->count_per_LOD, petals->max_count);
	ASSERT_TRUE(petals->idle(20000));
	EXPECT_EQ(3 * 5 * petals->count_per_LOD, petals->max_count);
	// The area covers the viewer's whole disc, so every attempt lands and a single idle fills the
	// count and one more.
	EXPECT_EQ(static_cast<size_t>(petals->max_count) + 1, petals->particles.size());
	// A shift set by hand, larger than usual in the vertical: 0.3 s must already pull it below
	// 0.3.
	petals->wind_shift = Vec3(0, 0.5f, 0);
	ASSERT_TRUE(petals->idle(300000));
	EXPECT_LT(petals->wind_shift.y, 0.3f);
	// 800 seconds of random changes in long steps; a shift that could add up without limit would
	// have passed the bound by then.
	for (int i = 0; i < 2000; i++) {
		ASSERT_TRUE(petals->idle(400000));
		ASSERT_LE(petals->wind_shift.magnitude(), petals->max_adjust * 3.5f + 1e-4f);
	}
}

TEST_F(AmbientEffects, WindColoursAndShapesPerType)
{
	// The hue range with a shift of 0.5 and the opacity for each type. Only leaves vary in hue;
	// for the other two the range is a single value.
	const struct {
		ec::WindEffect::WindType type;
		float hue_low, hue_high, alpha;
	} cases[] = {{ec::WindEffect::LEAVES, 0.5f, 0.58f, 1.0f}, {ec::WindEffect::PETALS, 0.5f, 0.5f, 0.9f},
		{ec::WindEffect::FLAKES, 0.17f, 0.17f, 0.7f}};
	auto *wind = make_wind(manager.get(), &dead, &where, &area, 0.0f);
	for (const auto &c : cases) {
		std::vector<unsigned> cells;
		for (int i = 0; i < 60; i++) {
			ec::WindParticle p(wind, wind->mover, where, Vec3(), 0.5f, 1.0f, 2.0f, where.y, where.y + 4, c.type);
			const float hue = hue_of(p.color);
			EXPECT_GE(hue, c.hue_low - 2e-3f) << c.type;
			EXPECT_LE(hue, c.hue_high + 2e-3f) << c.type;
			EXPECT_FLOAT_EQ(c.alpha, p.alpha);
			EXPECT_EQ(0.0f, p.get_burn());
			cells.push_back(p.get_texture());
		}
		// Reduces the 60 draws to the set of cells used: exactly three for leaves and one each for
		// petals and flakes. Sorting comes first because unique only removes neighbours.
		std::sort(cells.begin(), cells.end());
		cells.erase(std::unique(cells.begin(), cells.end()), cells.end());
		if (c.type == ec::WindEffect::LEAVES)
			EXPECT_EQ((std::vector<unsigned>{26, 27, 28}), cells);
		else
			EXPECT_EQ((std::vector<unsigned>{c.type == ec::WindEffect::PETALS ? 29u : 30u}), cells);
	}
}

TEST_F(AmbientEffects, WindPassOffEndsForAreasOfNoSizeAndHandsParticlesOver)
{
	occupy(0); // an effect of another kind among the areas
	ec::SmoothPolygonBoundingRange none = round_area(0.0f);
	// A second variable with the same position, so the two areas coincide and both have no size,
	// the case in which a search along the edge makes no progress.
	Vec3 same = where;
	auto *a = make_wind(manager.get(), &dead_flags[0], &where, &none, 0.0f);
	auto *b = make_wind(manager.get(), &dead_flags[1], &same, &none, 0.0f);
	// The list holds the effect itself and one that is no wind, so both have to be coped with as
	// well as the real neighbour.
	a->set_pass_off(std::vector<ec::Effect *>{a, b, filler});
	EXPECT_FALSE(a->neighbors.empty());
	for (const auto &n : a->neighbors) {
		EXPECT_GE(n.start_angle, 0.0f);
		EXPECT_LT(n.end_angle, 6.2832f);
	}
	// A particle that crosses the edge goes to the neighbour of its exit
	// angle, keeping its mover.
	Vec3 left_place = where, right_place = where + Vec3(20, 0, 0);
	auto *left = make_wind(manager.get(), &dead_flags[2], &left_place, &area, 0.0f);
	auto *right = make_wind(manager.get(), &dead_flags[3], &right_place, &area, 0.0f);
	// Entered by hand from -3.2 to 3.2, a little more than a full turn, so that any exit angle
	// finds the right-hand area.
	left->neighbors.emplace_back(right, -3.2f, 3.2f);
	// Half a unit past the edge of the left area and well inside the right one, whose centre is 20
	// away.
	auto *p = new ec::WindParticle(left, left->mover, where + Vec3(10.5f, 1, 0), Vec3(), 0.0f, 1.0f, 1.0f,
		where.y + 0.05f, where.y + 4.0f, ec::WindEffect::LEAVES);
	ASSERT_TRUE(manager->push_back_particle(p));
	step();
	EXPECT_EQ(right, p->effect);
	// The particle changes its effect but still moves with the first one's mover, so the first
	// effect may not be destroyed while the particle lives.
	EXPECT_EQ(left->mover, p->mover);
	EXPECT_EQ(0u, left->particles.count(p));
	EXPECT_EQ(1u, right->particles.count(p));
	EXPECT_EQ(0, p->state);
	// The first effect, recalled alone, lives on while the particle it
	// handed over moves with its mover.
	left->recall = true;
	for (int i = 0; i < 20; i++)
		step();
	EXPECT_EQ(1u, right->particles.count(p));
	EXPECT_TRUE(has_effect(left));
	EXPECT_TRUE(left->particles.empty());
	EXPECT_FALSE(dead_flags[2]);
	// Recalled together, they end within a few steps, whatever the
	// culling spares for a step.
	for (ec::Effect *e : {static_cast<ec::Effect *>(a), static_cast<ec::Effect *>(b), static_cast<ec::Effect *>(right)})
		e->recall = true;
	manager->framerate = 20; // culling rolls on every other particle or so
	// Ends when one effect is left, the filler, which is not recalled. The limit of 20 steps keeps
	// a failure from looping for ever.
	for (int i = 0; i < 20 && manager->effects.size() > 1; i++)
		step();
	for (bool d : {dead_flags[0], dead_flags[1], dead_flags[2], dead_flags[3]})
		EXPECT_TRUE(d);
}

// ------------------------------------------------------------ robustness

TEST_F(AmbientEffects, LongRunsOfEveryStepLengthLeaveEveryFieldFinite)
{
	// A step length in microseconds and how many such steps to make.
	struct run {
		uint64_t usec;
		int steps;
	};
	// 10 s at 20 ms and 400 ms; 0.5 s at 10 us.
	const run runs[] = {{20000, 500}, {400000, 25}, {10, 50000}};
	for (const run &r : runs) {
		SetUp();
		// All eight kinds at once in one manager, each with its own dead flag, and with a hue
		// shift so that the colour wrap is used too.
		std::vector<ec::Effect *> effects = {
			new ec::CampfireEffect(manager.get(), &dead_flags[0], &where, nullptr, 0.3f, 1.0f, 3.1f, 10),
			new ec::CandleEffect(manager.get(), &dead_flags[1], &where, 0.3f, 1.0f, 0.7f, 10),
			new ec::LampEffect(manager.get(), &dead_flags[2], &where, 0.3f, 1.0f, 1.6f, true, 10),
			new ec::SmokeEffect(manager.get(), &dead_flags[3], &where, 0.3f, 1.0f, 1.6f, 10),
			new ec::FountainEffect(manager.get(), &dead_flags[4], &where, 0.3f, 1.0f, true, -1.0f, 1.0f, 10),
			new ec::CloudEffect(manager.get(), &dead_flags[5], &where, 0.3f, 1.0f, 1.0f, &area, 10),
			new ec::FireflyEffect(manager.get(), &dead_flags[6], &where, nullptr, 0.3f, 1.0f, 0.2f, 1.0f, &area),
			new ec::WindEffect(manager.get(), &dead_flags[7], &where, nullptr, 0.3f, 1.0f, 1.0f, 0.2f, &area,
				ec::WindEffect::PETALS, Vec3(1.0f, 0.0f, -0.25f))};
		for (ec::Effect *e : effects)
			manager->push_back_effect(e);
		for (int i = 0; i < r.steps; i++)
			step(r.usec);
		// Goes through the manager's list and so reaches the particles of every effect; a failure
		// prints the step length that led to it.
		for (ec::Particle *p : manager->particles)
			ASSERT_TRUE(finite_fields(*p)) << r.usec;
		// With no particles left, the loop above would have passed without checking anything.
		EXPECT_GT(manager->particle_count(), 0u);
	}
}

} // namespace
