// Lasting auras and the effects of events without GL: ongoing auras,
// harvesting events, bags, breath attacks and mines, driven on the
// injected clock with a fixed seed and 20 ms steps (many of their rules
// act per step): counts, heights, colours, lifetimes and recall.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "effect_fixture.h"
#include "eye_candy/effect_bag.h"
#include "eye_candy/effect_breath.h"
#include "eye_candy/effect_harvesting.h"
#include "eye_candy/effect_mines.h"
#include "eye_candy/effect_ongoing.h"

namespace
{

using ec::Vec3;
using ectest::finite_fields;
using ectest::hue_of;
using ectest::particles_of;

// Makes real effects over the fixture's shared dead flag and positions, hands them to the manager
// and reads their public particles and fields after a counted number of steps. Time moves in two
// ways: step() goes through the manager, while spawned_by_steps moves the clock and calls one
// effect's idle alone, so births can be counted apart from movement. Effects are held by plain
// pointer, so loops that run to an effect's end ask has_effect before they read it again. Tests
// that walk a table of cases call SetUp by hand, so that one case's particles do not count in the
// next.
class AuraEventEffects : public ectest::EffectsTest
{
protected:
	// The type is a plain int, cast here, so that a test can also ask for a number with no effect
	// behind it, such as 5. The effect keeps reading where through the pointer it gets: moving
	// where later moves the aura.
	ec::OngoingEffect *aura(int type, float density = 1.0f, float hue_adjust = 1.0f, float saturation_adjust = 1.0f)
	{
		auto *e = new ec::OngoingEffect(manager.get(), &dead, &where, hue_adjust, saturation_adjust,
			static_cast<ec::OngoingEffect::OngoingType>(type), 10, density, 4);
		manager->push_back_effect(e);
		return e;
	}
	// Makes the form without a target; the ring test calls the longer constructor itself. The flag
	// is the shared dead, so with two effects alive it does not tell which one ended.
	ec::HarvestingEffect *harvesting(int type)
	{
		auto *e = new ec::HarvestingEffect(manager.get(), &dead, &where,
			static_cast<ec::HarvestingEffect::HarvestingType>(type), 10);
		manager->push_back_effect(e);
		return e;
	}
	ec::MineEffect *mine(int type)
	{
		auto *e = new ec::MineEffect(manager.get(), &dead, &where, static_cast<ec::MineEffect::MineType>(type), 10);
		manager->push_back_effect(e);
		return e;
	}
	// A null obstruction list means an open field. A list that is passed in must outlive the
	// effect, since only its address is handed over.
	ec::BreathEffect *breath(int type, std::vector<ec::Obstruction *> *obstructions = nullptr)
	{
		auto *e = new ec::BreathEffect(manager.get(), &dead, &where, &target, obstructions,
			static_cast<ec::BreathEffect::BreathType>(type), 10, 1.0f);
		manager->push_back_effect(e);
		return e;
	}
	// The effect's own step n times, the clock moved, no particle stepped.
	size_t spawned_by_steps(ec::Effect *e, int n, uint64_t usec = 20000)
	{
		// The result is an unsigned difference of sizes, which holds because nothing here steps
		// the particles, so none dies of age between the two readings.
		const size_t before = e->particles.size();
		for (int i = 0; i < n; i++) {
			// The clock goes first and by the same amount as idle is told, so an effect that reads
			// the time and one that adds up its steps agree.
			ectest::fake_usec() += usec;
			e->idle(usec);
		}
		return e->particles.size() - before;
	}
	// Manager steps until the effect is gone (at most n); the steps taken.
	int steps_until_gone(ec::Effect *e, int n)
	{
		int steps = 0;
		// has_effect is asked before each step, so an effect already gone gives 0. A result of n
		// does not tell whether the effect ended on the last step or lives on; callers check
		// has_effect afterwards.
		while (has_effect(e) && steps < n) {
			step();
			steps++;
		}
		return steps;
	}

	Vec3 target{12.0f, 0.5f, -10.0f};
};

// ----------------------------------------------------------------- ongoing

TEST_F(AuraEventEffects, OngoingSpawnsAboutItsRatePerStep)
{
	// The mean of a count that goes on while a draw passes with chance q is q / (1 - q). For type
	// 4, q is 0.279: 0.279 / 0.721 = 0.387 spawns a step, and two particles to a spawn make 0.774.
	struct rate_case {
		int type;
		double per_step; // spawns (particles for all but the harvesting glow)
	};
	// x = LOD k t density; q = threshold^(1/x); q / (1 - q) a step.
	const rate_case cases[] = {{0, 1.28}, {1, 7.85}, {2, 1.28}, {3, 0.7256}, {4, 2 * 0.279 / 0.721}};
	for (const rate_case &c : cases) {
		SetUp();
		// The new manager must be in place before aura() takes its pointer. Type 1 piles up about
		// 7850 particles in 1000 steps, since none is stepped, and the number given here is far
		// above that.
		manager.reset(new ec::EyeCandy(100000));
		ec::OngoingEffect *e = aura(c.type);
		const int n = 1000;
		const double mean = static_cast<double>(spawned_by_steps(e, n)) / n;
		// The spawns are random, so the mean over 1000 steps is held to a tenth: for type 3 that
		// is about 653 to 798 particles in all.
		EXPECT_NEAR(c.per_step, mean, c.per_step * 0.1) << c.type;
		e->recall = true;
	}
}

// Either zero makes x zero in the rate formula above: 1 / x grows without bound, and a threshold
// below 1 raised to it is 0, so no draw passes.
TEST_F(AuraEventEffects, OngoingSpawnsNothingInAStepOfNoTimeOrAtDensityZero)
{
	ec::OngoingEffect *shield = aura(1);
	EXPECT_EQ(0u, spawned_by_steps(shield, 200, 0));
	ec::OngoingEffect *thin = aura(1, 0.0f);
	EXPECT_EQ(0u, spawned_by_steps(thin, 200));
	// Shows that the first aura was able to spawn all along and only lacked time. About 78
	// particles are due in 10 steps, so the bound of 10 is loose.
	EXPECT_GT(spawned_by_steps(shield, 10), 10u);
}

TEST_F(AuraEventEffects, OngoingColoursFromHueSaturationAndValue)
{
	struct colour_case {
		int type;
		float hue, saturation, value, hue_adjust, saturation_adjust;
		float expected_hue, expected_saturation;
	};
	// The hue adjustment is added and wraps at 1: 0.75 + 0.5 = 1.25 gives 0.25, and 1.0 changes
	// nothing. The saturation adjustment multiplies and stops at 1: 0.72 * 2 = 1.44 gives 1.0.
	// With saturation 0 the colour is grey, which has no hue, and 0 is expected for it.
	const colour_case cases[] = {
		{0, 0.93f, 0.72f, 0.7f, 1.0f, 1.0f, 0.93f, 0.72f},
		{0, 0.75f, 0.72f, 0.7f, 0.5f, 1.0f, 0.25f, 0.72f},
		{0, 0.93f, 0.72f, 0.7f, 1.0f, 2.0f, 0.93f, 1.0f},
		{0, 0.93f, 0.72f, 0.7f, 1.0f, 0.0f, 0.0f, 0.0f},
	};
	ec::OngoingEffect *e = aura(0);
	for (const colour_case &c : cases) {
		ec::OngoingParticle p(e, e->mover, where, Vec3(), c.hue_adjust, c.saturation_adjust, 1.0f, 1.0f, c.hue,
			c.saturation, c.value, ec::TEXTURE_3, 10, static_cast<ec::OngoingEffect::OngoingType>(c.type));
		EXPECT_NEAR(c.expected_hue, hue_of(p.color), 1e-3f) << c.hue_adjust;
		EXPECT_NEAR(c.expected_saturation, ectest::saturation_of(p.color), 1e-3f);
		// The value of a colour is its largest channel, and neither adjustment may change it.
		EXPECT_NEAR(c.value, std::max({p.color[0], p.color[1], p.color[2]}), 1e-4f);
	}
	// The harvesting glow takes the three numbers as red, green and blue.
	ec::OngoingParticle glow(e, e->mover, where, Vec3(), 1.0f, 1.0f, 1.0f, 1.0f, 0.8f, 0.55f, 0.05f, ec::TEXTURE_1,
		10, ec::OngoingEffect::HARVESTING);
	// Compared exactly: with both adjustments at 1 the numbers must arrive without a trip through
	// hue and saturation, which would round them.
	EXPECT_EQ(0.8f, glow.color[0]);
	EXPECT_EQ(0.55f, glow.color[1]);
	EXPECT_EQ(0.05f, glow.color[2]);
}

TEST_F(AuraEventEffects, PoisonMotesKeepToWorldHeightsOverACharacterUpHigh)
{
	where.y = 5.0f;
	ec::OngoingEffect *poison = aura(3);
	// Only births are run, so the heights below are those the motes are born at. The character
	// stands at 5, yet they lie between 0.3 and 1.1: the height is not taken from the position.
	spawned_by_steps(poison, 300);
	int large = 0;
	for (auto *p : particles_of<ec::OngoingParticle>(poison)) {
		EXPECT_GE(p->pos.y, 0.3f);
		EXPECT_LE(p->pos.y, 1.1f);
		if (p->state == 1) {
			large++;
			EXPECT_EQ(0.0f, p->get_burn());
			EXPECT_EQ(ec::TEXTURE_6, p->texture);
		} else {
			EXPECT_EQ(1.0f, p->get_burn());
		}
	}
	// About 218 motes are born in 300 steps. Without this count the checks for the large ones
	// could pass with no large mote among them.
	EXPECT_GT(large, 50);
}

TEST_F(AuraEventEffects, OngoingFollowsItsPositionUntilRecalledThenFadesOut)
{
	ec::OngoingEffect *shield = aura(1);
	for (int i = 0; i < 50; i++) {
		where.x += 0.01f;
		step();
	}
	EXPECT_EQ(where, shield->effect_center);
	ASSERT_GT(shield->particles.size(), 100u);
	shield->recall = true;
	// The position is copied after recall is set and before it moves by 3, so the centre can be
	// seen to stay where the recall found it.
	const Vec3 kept = where;
	where.x += 3.0f;
	step();
	// The particles do not read recall: they fade out as before.
	EXPECT_GT(shield->particles.size(), 100u);
	EXPECT_EQ(kept, shield->effect_center);
	const int steps = steps_until_gone(shield, 1000);
	EXPECT_FALSE(has_effect(shield));
	EXPECT_TRUE(dead);
	// More than ten steps to the end tells a fade from a cut: had the recall killed the particles,
	// the effect would be gone almost at once.
	EXPECT_GT(steps, 10);
}

// An unknown type spawns nothing, but an empty aura is not a finished one: it stays through 20
// steps. With no particles to wait for, a single step after the recall ends it.
TEST_F(AuraEventEffects, OngoingOfAnUnknownTypeStaysEmptyUntilRecalled)
{
	ec::OngoingEffect *e = aura(5);
	for (int i = 0; i < 20; i++)
		step();
	EXPECT_TRUE(has_effect(e));
	EXPECT_TRUE(e->particles.empty());
	e->recall = true;
	step();
	EXPECT_FALSE(has_effect(e));
}

TEST_F(AuraEventEffects, HarvestingGlowSpiralsUpFromItsBirthplace)
{
	ec::OngoingEffect *glow = aura(4);
	step();
	ASSERT_FALSE(glow->particles.empty());
	ec::OngoingParticle *p = particles_of<ec::OngoingParticle>(glow).front();
	const Vec3 centre = p->particle_center;
	for (int i = 0; i < 50 && has_effect(glow); i++)
		step();
	// The particle is looked up by its address and read only if it is still there, as it may have
	// died within the 50 steps.
	if (glow->particles.count(p)) {
		// At about one second: 0.0625 from its spiral's centre, risen by
		// a quarter less a sixteenth.
		const float dx = p->pos.x - centre.x, dz = p->pos.z - centre.z;
		EXPECT_NEAR(0.0625f, std::sqrt(dx * dx + dz * dz), 0.01f);
		EXPECT_NEAR(centre.y - 0.0625f + 0.25f, p->pos.y, 0.03f);
	}
}

// -------------------------------------------------------------- harvesting

TEST_F(AuraEventEffects, HarvestingCountsPerType)
{
	struct count_case {
		int type;
		size_t particles;
	};
	// Type 7 gives 0 here because it needs a target, which harvesting() does not pass; the next
	// test gives it one.
	const count_case cases[] = {{0, 1000}, {1, 1000}, {2, 1000}, {3, 1000}, {4, 40}, {5, 601}, {6, 602}, {7, 0},
		{9, 1000}};
	for (const count_case &c : cases) {
		SetUp();
		ec::HarvestingEffect *e = harvesting(c.type);
		EXPECT_EQ(c.particles, e->particles.size()) << c.type;
	}
	// The pouch: the glowing cloud stops at 500, the smoke fills to 1000.
	SetUp();
	ec::HarvestingEffect *pouch = harvesting(0);
	int cloud = 0;
	for (auto *p : particles_of<ec::HarvestingParticle>(pouch))
		cloud += p->texture == ec::TEXTURE_1 ? 1 : 0;
	EXPECT_EQ(500, cloud);
}

TEST_F(AuraEventEffects, HarvestingRingOnlyWithATargetAndOnlyForTypeSeven)
{
	Vec3 other = where + Vec3(2, 0, 0);
	// Each of these two has its own flag, and the third effect below uses the shared one, as all
	// three live in the same manager.
	auto *ring = new ec::HarvestingEffect(manager.get(), &dead_flags[0], &where, &other,
		static_cast<ec::HarvestingEffect::HarvestingType>(7), 10);
	manager->push_back_effect(ring);
	EXPECT_EQ(320u, ring->particles.size());
	// The ring stands midway between the two positions: the other is 2 away along x, so the centre
	// is 1 away.
	EXPECT_EQ(where + Vec3(1, 0, 0), ring->effect_center);
	auto *pouch = new ec::HarvestingEffect(manager.get(), &dead_flags[1], &where, &other,
		ec::HarvestingEffect::RADON_POUCH, 10);
	manager->push_back_effect(pouch);
	ec::HarvestingEffect *alone = harvesting(7);
	EXPECT_TRUE(pouch->particles.empty());
	EXPECT_TRUE(alone->particles.empty());
	step();
	// Both made no particles, the one for having a target with a type other than 7, the other for
	// having type 7 without a target. An effect left empty goes at its first step.
	EXPECT_FALSE(has_effect(pouch));
	EXPECT_FALSE(has_effect(alone));
	EXPECT_TRUE(has_effect(ring));
	// At half a second the ring sinks at an eighth of a unit a second.
	for (int i = 0; i < 24; i++)
		step();
	// One step above and 24 more make 25 steps, or half a second. By then the sideways speed has
	// all but died out and only the sinking is left.
	for (auto *p : particles_of<ec::HarvestingParticle>(ring)) {
		EXPECT_NEAR(-0.125f, p->velocity.y, 1e-4f);
		EXPECT_LT(std::hypot(p->velocity.x, p->velocity.z), 0.005f);
	}
}

TEST_F(AuraEventEffects, CavernRocksFallFromHighUpAndDieBelowMinusTwo)
{
	ec::HarvestingEffect *e = harvesting(1);
	for (auto *p : particles_of<ec::HarvestingParticle>(e)) {
		EXPECT_GE(p->pos.y, 7.0f - 1e-4f);
		EXPECT_LE(p->pos.y, 23.0f + 1e-4f);
	}
	// Every rock is gone by about 2.8 seconds, the effect the step after.
	const int steps = steps_until_gone(e, 250);
	EXPECT_FALSE(has_effect(e));
	EXPECT_GE(steps, 45);
	EXPECT_LE(steps, 150);
}

TEST_F(AuraEventEffects, FlaresSwellWithAgeWhateverTheirSize)
{
	ec::HarvestingEffect *e = harvesting(6);
	for (int i = 0; i < 17; i++)
		step();
	// 17 steps of 20 ms and one of 10 ms make an age of 350000 microseconds. The size is the age
	// divided by 45000, about 7.78, for both flares.
	step(10000);
	int flares = 0;
	for (auto *p : particles_of<ec::HarvestingParticle>(e))
		if (p->state == 0) {
			flares++;
			EXPECT_NEAR(350000.0f / 45000.0f, p->size, 0.01f);
		}
	EXPECT_EQ(2, flares);
}

TEST_F(AuraEventEffects, BeesFlyTheirLineAndWhatIsLeftDiesAtTheRecall)
{
	ec::HarvestingEffect *bees = harvesting(4);
	ec::HarvestingEffect *flares = harvesting(6);
	const Vec3 d = bees->direction;
	EXPECT_EQ(0.0f, d.y);
	for (int i = 0; i < 25; i++)
		step();
	// The centre is at where + (t - 1) * direction, with t in seconds: half a unit short of the
	// position after 25 steps (0.5 s), and 2 units past it after 150 steps (3 s).
	EXPECT_NEAR(where.x - 0.5f * d.x, bees->effect_center.x, 1e-3f);
	EXPECT_NEAR(where.z - 0.5f * d.z, bees->effect_center.z, 1e-3f);
	EXPECT_NEAR(where.y, bees->effect_center.y, 1e-4f);
	for (int i = 0; i < 125; i++)
		step();
	EXPECT_NEAR(where.x + 2.0f * d.x, bees->effect_center.x, 1e-3f);
	EXPECT_GE(bees->effect_center.y, where.y);
	EXPECT_LE(bees->effect_center.y, where.y + 2.5f);
	// At 5 seconds the bees are gone; the manager's recall kills the
	// flares at once, and the effect ends at the step after.
	while (ectest::fake_usec() < 1000000 + 5000000)
		step();
	EXPECT_FALSE(has_effect(bees));
	// The clock starts at 1000000, so the loop above stops at an age of 5 seconds. The flares
	// still have particles then; the recall comes with the next step.
	ASSERT_FALSE(flares->particles.empty());
	step();
	EXPECT_TRUE(flares->recall);
	EXPECT_TRUE(flares->particles.empty());
	step();
	EXPECT_FALSE(has_effect(flares));
}

// ---------------------------------------------------------------------- bag

TEST_F(AuraEventEffects, BagSparksFollowTheManagersLevel)
{
	struct bag_case {
		unsigned short global_LOD;
		bool picked_up;
		size_t sparks;
	};
	// The count is 60 sparks a level for a bag picked up and 30 for one dropped, taken from the
	// manager's level: the constructor is given 6 every time, yet level 10 makes 600.
	const bag_case cases[] = {{10, true, 600}, {10, false, 300}, {6, true, 360}, {6, false, 180}};
	for (const bag_case &c : cases) {
		SetUp();
		manager->global_LOD = c.global_LOD;
		auto *bag = new ec::BagEffect(manager.get(), &dead, &where, c.picked_up, 6);
		manager->push_back_effect(bag);
		EXPECT_EQ(c.sparks, bag->particles.size());
		for (auto *p : particles_of<ec::BagParticle>(bag))
			EXPECT_EQ(2.0f, p->size);
	}
}

TEST_F(AuraEventEffects, DroppedBagsCentreSinksAndTheEffectIsGoneTwoSecondsAndTwoStepsLater)
{
	auto *bag = new ec::BagEffect(manager.get(), &dead, &where, false, 10);
	manager->push_back_effect(bag);
	EXPECT_NEAR(where.y + 0.2f, bag->gravity_center.y, 1e-6f);
	ec::BagParticle *spark = particles_of<ec::BagParticle>(bag).front();
	for (int i = 0; i < 11; i++)
		step();
	// 11 steps are 0.22 s, the end of the hold, so the alpha is still exactly what it was at
	// birth.
	EXPECT_EQ(0.75f, spark->alpha);
	where.x += 1.0f;
	for (int i = 0; i < 39; i++)
		step();
	// After 50 steps, one second, the centre has sunk by 0.5 from its start 0.2 above the bag.
	// Sideways it still follows the position, which moved by 1 on the way.
	EXPECT_NEAR(where.y + 0.2f - 0.5f, bag->gravity_center.y, 1e-4f);
	EXPECT_EQ(where.x, bag->gravity_center.x);
	for (int i = 0; i < 50; i++)
		step();
	// 100 steps are exactly 2 seconds and the sparks are still there. The next step removes them,
	// and the empty effect goes one step later.
	ASSERT_TRUE(has_effect(bag));
	ASSERT_FALSE(bag->particles.empty());
	step();
	EXPECT_TRUE(bag->particles.empty());
	EXPECT_TRUE(has_effect(bag));
	step();
	EXPECT_FALSE(has_effect(bag));
	EXPECT_TRUE(dead);
}

TEST_F(AuraEventEffects, PickedUpBagRisesAndItsSparksHalveAThirdOfASecondAfterTheirHold)
{
	auto *bag = new ec::BagEffect(manager.get(), &dead, &where, true, 10);
	manager->push_back_effect(bag);
	EXPECT_EQ(where, bag->gravity_center);
	ec::BagParticle *spark = particles_of<ec::BagParticle>(bag).front();
	// Held to 0.22 s, then a third of a second (16.5 steps) to halve.
	for (int i = 0; i < 27; i++)
		step();
	// 27 steps are 0.54 s: 0.22 s of hold and 0.32 s of fading, slightly less than the time to
	// halve. The tolerance covers the little that is left above 0.375.
	EXPECT_NEAR(0.375f, spark->alpha, 0.03f);
	EXPECT_NEAR(where.y + 27 * 0.01f, bag->gravity_center.y, 1e-4f);
}

// ------------------------------------------------------------------- breath

TEST_F(AuraEventEffects, BreathPuffAndEmissionAtFullDetail)
{
	ec::BreathEffect *fire = breath(ec::BreathEffect::FIRE);
	EXPECT_EQ(640u, fire->particles.size());
	EXPECT_EQ(300.0f, fire->emit_interval);
	// One particle per 1200 microseconds for 1.1 seconds, then none.
	const size_t emitted = spawned_by_steps(fire, 55);
	EXPECT_NEAR(917.0, static_cast<double>(emitted), 18.0);
	EXPECT_EQ(0u, spawned_by_steps(fire, 10));
}

TEST_F(AuraEventEffects, BreathIntervalIsAWholeNumberAndFollowsTheLevel)
{
	struct interval_case {
		unsigned short global_LOD;
		float interval;
		size_t puff;
	};
	// The interval is 3000 divided by the level, cut to a whole number: 3000 / 7 = 428.57 gives
	// 428. The puff is 64 particles a level: 64 * 7 = 448.
	const interval_case cases[] = {{10, 300.0f, 640}, {7, 428.0f, 448}, {6, 500.0f, 384}};
	for (const interval_case &c : cases) {
		SetUp();
		manager->global_LOD = c.global_LOD;
		ec::BreathEffect *ice = breath(ec::BreathEffect::ICE);
		EXPECT_EQ(c.interval, ice->emit_interval);
		EXPECT_EQ(c.puff, ice->particles.size());
		EXPECT_NEAR(std::sqrt(c.global_LOD / 10.0f), ice->particle_scale, 1e-5f);
	}
	ec::BreathEffect *ice = breath(ec::BreathEffect::ICE);
	ice->request_LOD(7.2f);
	// The level is cut to a whole number before the division: 7.2 counts as 7 and gives 428, where
	// 3000 / 7.2 would give 416.
	EXPECT_EQ(428.0f, ice->emit_interval);
}

TEST_F(AuraEventEffects, PoisonBreathPuffIsGreenItsEmissionPaleYellow)
{
	ec::BreathEffect *poison = breath(ec::BreathEffect::POISON);
	for (auto *p : particles_of<ec::BreathParticle>(poison)) {
		EXPECT_EQ(ec::TEXTURE_7, p->texture);
		EXPECT_GE(p->color[1], 0.8f);
		EXPECT_LE(p->color[0], 0.3f);
	}
	// The puff's addresses are kept to tell it from what is emitted later. This works because
	// spawned_by_steps steps no particle, so none of the puff dies and has its address used again.
	std::vector<ec::BreathParticle *> puff = particles_of<ec::BreathParticle>(poison);
	spawned_by_steps(poison, 5);
	int emitted = 0;
	for (auto *p : particles_of<ec::BreathParticle>(poison))
		if (std::find(puff.begin(), puff.end(), p) == puff.end()) {
			emitted++;
			EXPECT_EQ(ec::TEXTURE_1, p->texture);
			EXPECT_GE(p->color[0], 0.9f);
		}
	// 5 steps are 100000 microseconds, about 83 particles at one in 1200, so more than 50 must
	// have been looked at.
	EXPECT_GT(emitted, 50);
}

TEST_F(AuraEventEffects, BreathOfAnUnknownTypeMakesNothingAndEnds)
{
	for (int type : {6, -1, 100}) {
		SetUp();
		// Set back for each type, so that a true at the end comes from this effect and not from
		// the one before.
		dead = false;
		ec::BreathEffect *e = breath(type);
		EXPECT_TRUE(e->particles.empty()) << type;
		step();
		EXPECT_FALSE(has_effect(e));
		EXPECT_TRUE(dead);
	}
}

TEST_F(AuraEventEffects, BreathParticlesFadeShrinkAndLeaveSmokeUntilTheExpiry)
{
	ec::BreathEffect *fire = breath(ec::BreathEffect::FIRE);
	size_t most_smoke = 0;
	for (int i = 0; i < 100 && has_effect(fire); i++) {
		step();
		if (!has_effect(fire))
			break;
		// Smoke comes and goes, so its highest count over the run is kept; the count at the end
		// would say nothing.
		most_smoke = std::max(most_smoke, particles_of<ec::BreathSmokeParticle>(fire).size());
		for (auto &entry : fire->particles)
			EXPECT_TRUE(finite_fields(*entry.first));
	}
	EXPECT_GT(most_smoke, 10u);
	steps_until_gone(fire, 300);
	EXPECT_FALSE(has_effect(fire));
	// Five seconds at the latest, and the step after.
	EXPECT_LE(ectest::fake_usec(), 1000000u + 5000000u + 40000u);
}

TEST_F(AuraEventEffects, BreathSmokeFadesInToFourTenthsThenOut)
{
	ec::BreathEffect *fire = breath(ec::BreathEffect::FIRE);
	// The smoke particles here are local objects, never given to the effect, and stepped by hand.
	// Their alpha can so be followed without the manager removing them.
	ec::BreathSmokeParticle puff(fire, fire->mover, where, Vec3(), 1.0f, 0.06f, ec::TEXTURE_1, 10,
		ec::BreathEffect::FIRE);
	int steps = 0;
	while (puff.state == 0 && steps < 100) {
		puff.idle(10000);
		steps++;
	}
	EXPECT_NEAR(17, steps, 1);
	// Compared exactly: the fade-in must stop at 0.4 however far the last step would have carried
	// it.
	EXPECT_EQ(0.4f, puff.alpha);
	ec::BreathSmokeParticle dust(fire, fire->mover, where, Vec3(), 1.0f, 1.0f, ec::TEXTURE_1, 10,
		ec::BreathEffect::WIND);
	dust.idle(20000);
	EXPECT_EQ(0.4f, dust.alpha);
	EXPECT_TRUE(dust.idle(20000));
	// 0.02 is the step in seconds. 1 - 0.5^0.02 is about 0.0138, a quarter of that 0.0034, so the
	// alpha goes from 0.4 to about 0.3966.
	EXPECT_NEAR(0.4f - 0.25f * (1.0f - std::pow(0.5f, 0.02f)), dust.alpha, 1e-6f);
}

TEST_F(AuraEventEffects, BreathIsPushedAwayFromObstructions)
{
	float mean_x[2] = {0, 0};
	for (int run = 0; run < 2; run++) {
		SetUp();
		Vec3 post = where + Vec3(1.0f, 0, 0);
		// The column stands 1 unit along x, on the side the breath is blown towards. The pushed
		// run must therefore have the smaller mean x.
		ec::SimpleCylinderObstruction column(&post, 1.0f, 20.0f);
		std::vector<ec::Obstruction *> obstacles = {&column};
		ec::BreathEffect *e = breath(ec::BreathEffect::MAGIC, run ? &obstacles : nullptr);
		for (int i = 0; i < 20; i++)
			step();
		for (auto &entry : e->particles)
			mean_x[run] += entry.first->pos.x - where.x;
		mean_x[run] /= std::max<size_t>(e->particles.size(), 1);
		// The manager goes before the column, its position and the list leave their scope at the
		// end of the pass, since the effect was given their addresses.
		manager.reset();
	}
	EXPECT_LT(mean_x[1], mean_x[0]) << mean_x[0] << " " << mean_x[1];
}

// -------------------------------------------------------------------- mines

TEST_F(AuraEventEffects, ExplosionsMakeTheirFireAndSmoke)
{
	struct explosion_case {
		int type;
		size_t fire, smoke;
	};
	// Fire and smoke add up to the first three counts of the next test: 750 + 240 = 990, 1250 +
	// 400 = 1650 and 2000 + 640 = 2640.
	const explosion_case cases[] = {{0, 750, 240}, {1, 1250, 400}, {2, 2000, 640}};
	for (const explosion_case &c : cases) {
		SetUp();
		ec::MineEffect *e = mine(c.type);
		EXPECT_EQ(c.fire, particles_of<ec::MineParticleFire>(e).size()) << c.type;
		EXPECT_EQ(c.smoke, particles_of<ec::MineParticleSmoke>(e).size()) << c.type;
	}
}

TEST_F(AuraEventEffects, MineCountsPerVariant)
{
	// The index is the type. Type 10 has no variant behind it and makes nothing.
	const size_t counts[] = {990, 1650, 2640, 1000, 100, 100, 500, 1000, 2000, 1500, 0};
	for (int type = 0; type <= 10; type++) {
		SetUp();
		EXPECT_EQ(counts[type], mine(type)->particles.size()) << type;
	}
	// A full manager: fewer.
	SetUp();
	occupy(9900);
	// Type 8 would make 2000, but with 9900 places taken it stops at 100, which fills the manager
	// to 10000.
	EXPECT_EQ(100u, mine(8)->particles.size());
}

TEST_F(AuraEventEffects, MineFireHoldsThenFadesOverASecond)
{
	ec::MineEffect *e = mine(0);
	ec::MineParticleFire *flame = particles_of<ec::MineParticleFire>(e).front();
	for (int i = 0; i < 75; i++) {
		step();
		// Asserted before the flame is read, since a particle no longer in the effect must not be
		// touched.
		ASSERT_EQ(1u, e->particles.count(flame));
		EXPECT_EQ(1.0f, flame->alpha);
	}
	for (int i = 0; i < 25; i++)
		step();
	ASSERT_EQ(1u, e->particles.count(flame));
	// The hold lasts 75 steps, 1.5 s. 25 steps later, half a second, half of the alpha is gone,
	// and after another 25 the flame is out and removed.
	EXPECT_NEAR(0.5f, flame->alpha, 1e-3f);
	for (int i = 0; i < 25; i++)
		step();
	EXPECT_EQ(0u, particles_of<ec::MineParticleFire>(e).size());
}

TEST_F(AuraEventEffects, MineSmokeFadesInThenTakesARandomOpacity)
{
	ec::MineEffect *e = mine(1);
	ec::MineParticleSmoke *puff = particles_of<ec::MineParticleSmoke>(e).front();
	EXPECT_EQ(0.0f, puff->alpha);
	for (int i = 0; i < 12; i++)
		step();
	EXPECT_EQ(0, puff->state);
	// The alpha grows by 0.125 a second: 12 steps are 0.24 s and give 0.03. The thirteenth step,
	// at 0.26 s, ends the fade-in.
	EXPECT_NEAR(0.24f * 0.125f, puff->alpha, 1e-4f);
	step();
	EXPECT_EQ(1, puff->state);
	EXPECT_LE(puff->alpha, 0.375f);
}

TEST_F(AuraEventEffects, CirclingSparksOrbitTheMineAndSettleAtFourTenths)
{
	where.y = 3.0f;
	ec::MineEffect *e = mine(3);
	// These pointers are read again after 60 steps, so the test counts on every spark living
	// through its first 1.2 seconds.
	std::vector<ec::MineParticle *> sparks = particles_of<ec::MineParticle>(e);
	ASSERT_EQ(1000u, sparks.size());
	float lowest = 100.0f;
	for (auto *p : sparks)
		lowest = std::min(lowest, p->pos.y);
	// The mine is at height 3, yet the lowest spark is born at -0.3 and all settle at 0.4: heights
	// are the world's, and only x and z are measured from the mine.
	EXPECT_NEAR(-0.3f, lowest, 1e-5f);
	for (int i = 0; i < 60; i++)
		step();
	for (auto *p : sparks) {
		const float r = std::hypot(p->pos.x - where.x, p->pos.z - where.z);
		EXPECT_GE(r, 0.18f);
		EXPECT_LE(r, 0.49f);
		EXPECT_NEAR(0.4f, p->pos.y, 0.01f);
		for (float c : p->color) {
			EXPECT_GE(c, 0.4f);
			EXPECT_LE(c, 1.0f);
		}
	}
}

TEST_F(AuraEventEffects, FallingSparksDieBelowMinusTwoWhateverTheGround)
{
	where.y = -1.0f;
	ec::MineEffect *e = mine(6);
	// 200 steps are 4 seconds, less than the 5 after which mines are recalled, so it must be the
	// fall that ends the effect.
	for (int i = 0; i < 200 && has_effect(e); i++) {
		step();
		if (!has_effect(e))
			break;
		for (auto *p : particles_of<ec::MineParticle>(e))
			EXPECT_GE(p->pos.y, -2.0f - 1.0f);
	}
	EXPECT_FALSE(has_effect(e));
}

TEST_F(AuraEventEffects, MineParticleSizesScaleWithTheLevel)
{
	manager->global_LOD = 5;
	ec::MineEffect *e = mine(9);
	for (auto *p : particles_of<ec::MineParticle>(e)) {
		EXPECT_GE(p->size, 0.2f - 1e-6f);
		EXPECT_LE(p->size, 0.6f + 1e-6f);
	}
	// Half the level makes half the sparks: 750 against the 1500 of type 9 in the count test. The
	// level comes from the manager, as mine() passes 10 in any case.
	EXPECT_EQ(750u, e->particles.size());
}

TEST_F(AuraEventEffects, AtFiveSecondsMinesAreRecalledButFireAndSmokeLiveOn)
{
	ec::MineEffect *puffs = mine(4);
	ec::MineEffect *other_puffs = mine(5);
	for (int i = 0; i < 250; i++)
		step();
	ASSERT_FALSE(puffs->particles.empty());
	ASSERT_FALSE(other_puffs->particles.empty());
	// 250 steps are exactly 5 seconds, and the recall comes only once that is passed. Step 251
	// sets it and clears the particles, and step 252 removes the empty effects.
	EXPECT_FALSE(puffs->recall);
	step();
	EXPECT_TRUE(puffs->recall);
	EXPECT_TRUE(puffs->particles.empty());
	EXPECT_TRUE(other_puffs->particles.empty());
	step();
	EXPECT_FALSE(has_effect(puffs));
	EXPECT_FALSE(has_effect(other_puffs));
	// The smoke of an explosion does not read recall.
	SetUp();
	ec::MineEffect *blast = mine(2);
	// Recall is set by hand so the explosion need not be run for 5 seconds. All 640 smoke
	// particles of type 2 must survive the step that would have cleared the puffs above.
	blast->recall = true;
	step();
	EXPECT_EQ(640u, particles_of<ec::MineParticleSmoke>(blast).size());
}

} // namespace
