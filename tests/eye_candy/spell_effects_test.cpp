// The spell effects without GL: target magic with its impacts, glow, self
// magic, summon and teleporter driven by the manager on the injected clock
// with a fixed seed (20 ms steps unless stated): their populations,
// timelines, tables and the faults they must not have.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <typeinfo>
#include <vector>

#include "effect_fixture.h"
#include "eye_candy/effect_glow.h"
#include "eye_candy/effect_selfmagic.h"
#include "eye_candy/effect_summon.h"
#include "eye_candy/effect_targetmagic.h"
#include "eye_candy/effect_teleporter.h"
#include "eye_candy/spell_helpers.h"

namespace
{

using ec::TargetMagicEffect;
using ec::Vec3;
using ectest::particles_of;

// Impacts are effects of their own in the manager's list, not parts of the effect that caused
// them, so the helpers search that list.
class SpellEffects : public ectest::EffectsTest
{
protected:
	// Room enough that the count never lowers the level of detail.
	SpellEffects() : EffectsTest(200000) {}

	// The impacts among the manager's effects, and those born in the last
	// step.
	std::vector<ec::TargetMagicEffect2 *> impacts() const
	{
		// This gathers the impacts of every cast in the manager. Comparing the result with one
		// effect's impact_count makes sense only while that effect is the sole caster.
		std::vector<ec::TargetMagicEffect2 *> found;
		for (ec::Effect *e : manager->effects)
			if (auto *i = dynamic_cast<ec::TargetMagicEffect2 *>(e))
				found.push_back(i);
		return found;
	}
	int impacts_born_now() const
	{
		// Birth times are compared with the clock as it stands, so this has to be called after
		// each step and before the clock moves again, or births are lost from the sum.
		int n = 0;
		for (ec::TargetMagicEffect2 *i : impacts())
			n += i->born == ectest::fake_usec() ? 1 : 0;
		return n;
	}
	template <class P> static size_t count_state(ec::Effect *e, short state)
	{
		// For target magic, state 0 is a projectile in flight, 1 a sparkle of the teleport column
		// and 2 a glow.
		size_t n = 0;
		for (P *p : particles_of<P>(e))
			n += p->state == state ? 1 : 0;
		return n;
	}

	TargetMagicEffect *cast(TargetMagicEffect::TargetMagicType type, unsigned short LOD = 10)
	{
		// The manager drops the effect from its list when it ends, so tests that step far enough
		// ask has_effect before they read the returned pointer again.
		auto *e = new TargetMagicEffect(manager.get(), &dead, &caster, &target, type, &ec::null_obstructions, LOD);
		manager->push_back_effect(e);
		return e;
	}

	// The caster stands where the manager looks.
	Vec3 &caster = where;
	// Four units from the caster in x, so the anchor's progress can be read as a fraction of 4.
	Vec3 target{14.0f, 0.0f, -10.0f};
};

// ------------------------------------------------------------ target magic

TEST_F(SpellEffects, OneAnchorRisesThenCrossesToTheTargetAndBeyond)
{
	TargetMagicEffect *e = cast(TargetMagicEffect::POISON);
	ASSERT_EQ(1u, e->anchors.size());
	EXPECT_EQ(16u, e->particles.size());
	for (int i = 0; i < 24; i++)
		step();
	// 0.48 s: over the caster, two thirds of a unit a second up.
	EXPECT_FLOAT_EQ(caster.x, e->anchors[0].x);
	EXPECT_NEAR(0.32f, e->anchors[0].y, 1e-4f);
	// The anchor leaves the caster at 0.5 s with a jump: 4 · 2/7 puts it about 1.14 units along.
	step();
	// 0.5 s: 2/7 of the way, half a unit up.
	EXPECT_NEAR(caster.x + 4.0f * 2.0f / 7.0f, e->anchors[0].x, 1e-4f);
	EXPECT_NEAR(0.5f, e->anchors[0].y, 1e-4f);
	// The next 25 steps end at 1.0 s, exactly on the target. The height stays at half a unit
	// during the crossing.
	for (int i = 0; i < 25; i++)
		step();
	EXPECT_NEAR(target.x, e->anchors[0].x, 1e-4f);
	EXPECT_NEAR(0.5f, e->anchors[0].y, 1e-4f);
	// The path is not clamped at the target; one more step carries the anchor past it.
	step();
	EXPECT_GT(e->anchors[0].x, target.x);
}

TEST_F(SpellEffects, RemoteHealFiresExactlyFourShotsEvenInOneLongStep)
{
	TargetMagicEffect *e = cast(TargetMagicEffect::REMOTE_HEAL);
	// The first shot exists from construction on, so the phase already stands at 1 before any
	// step.
	EXPECT_EQ(1u, e->particles.size());
	EXPECT_EQ(1, e->shot_phase);
	step(20000);
	// One step of 0.6 s spans the moments of several shots, and all of them have to be fired
	// within it.
	step(600000);
	// Shots that arrived in the long step live on as impacts.
	EXPECT_EQ(4, e->shot_phase);
	// A shot that arrives leaves the particles and raises impact_count, so the sum stays at four
	// while no impact has ended.
	EXPECT_EQ(4u, e->particles.size() + static_cast<size_t>(e->impact_count));
	// A further second shows that no fifth shot follows.
	for (int i = 0; i < 10; i++)
		step(100000);
	EXPECT_EQ(4, e->shot_phase);
}

TEST_F(SpellEffects, EveryProjectileArrivesOnceByItsAgeOfOnePointTwoSeconds)
{
	struct type_case {
		TargetMagicEffect::TargetMagicType type;
		int projectiles;
	};
	const type_case cases[] = {{TargetMagicEffect::POISON, 16}, {TargetMagicEffect::TELEPORT_TO_RANGE, 12},
		{TargetMagicEffect::HARM, 16}, {TargetMagicEffect::LIFE_DRAIN, 8}, {TargetMagicEffect::DRAIN_MANA, 8}};
	for (const type_case &c : cases) {
		SCOPED_TRACE(c.type);
		// Each round starts again with a fresh fixture, so effects left from the previous type
		// cannot enter the counts. The dead flag is cleared by hand because the last round set it.
		SetUp();
		dead = false;
		TargetMagicEffect *e = cast(c.type);
		EXPECT_EQ(static_cast<size_t>(c.projectiles), count_state<ec::TargetMagicParticle>(e, 0));
		int arrivals = 0;
		// 61 steps make 1.22 s, one step beyond the latest arrival.
		for (int i = 0; i < 61; i++) {
			step();
			arrivals += impacts_born_now();
		}
		EXPECT_EQ(0u, count_state<ec::TargetMagicParticle>(e, 0));
		EXPECT_EQ(c.projectiles, arrivals);
		// The main effect waits for its last impact.
		for (int i = 0; i < 600 && has_effect(e); i++) {
			// impact_count must match the list between all steps: if it stayed too high, the main
			// effect would wait for ever, and if too low, it would end before its impacts. The
			// loop's limit of 600 steps turns endless waiting into a failed check.
			EXPECT_EQ(static_cast<size_t>(e->impact_count), impacts().size());
			step();
		}
		EXPECT_FALSE(has_effect(e));
		EXPECT_TRUE(impacts().empty());
		EXPECT_TRUE(dead);
	}
}

TEST_F(SpellEffects, TeleportToRangeRaisesAColumnAtEachEnd)
{
	TargetMagicEffect *e = cast(TargetMagicEffect::TELEPORT_TO_RANGE);
	EXPECT_EQ(12u, count_state<ec::TargetMagicParticle>(e, 0));
	EXPECT_EQ(1000u, count_state<ec::TargetMagicParticle>(e, 1));
	ASSERT_EQ(20u, e->cylinders.size());
	const float first_alpha = e->cylinders[0]->alpha;
	bool arrived = false;
	for (int i = 0; i < 61; i++) {
		step();
		// The second column must already be there in the step that brings the first impact; the
		// check after the loop shows that the later impacts add nothing.
		if (!arrived && !impacts().empty()) {
			arrived = true;
			EXPECT_EQ(40u, e->cylinders.size());
		}
	}
	ASSERT_TRUE(arrived);
	// Only the first impact adds the target's column.
	EXPECT_EQ(40u, e->cylinders.size());
	// The caster's column fades from 1.2 s, the target's from 2.2 s.
	EXPECT_LT(e->cylinders[0]->alpha, first_alpha);
	// The target's 20 rings are appended after the caster's 20, so index 20 is the first of them.
	const float target_alpha = e->cylinders[20]->alpha;
	// 61 + 49 steps make 110, or 2.2 s, the last moment before this column fades.
	for (int i = 0; i < 49; i++)
		step();
	// 2.2 s: the target's column has kept its alpha.
	EXPECT_EQ(target_alpha, e->cylinders[20]->alpha);
	for (int i = 0; i < 31; i++)
		step();
	EXPECT_LT(e->cylinders[20]->alpha, target_alpha * 0.5f);
}

TEST_F(SpellEffects, TeleportToRangeAtLodSixMakesFewerSparklesAndRings)
{
	// Both the manager's level and the effect's own are lowered to 6. Sparkles and rings shrink in
	// proportion: 1000 · 0.6 = 600 and 20 · 0.6 = 12.
	manager->global_LOD = 6;
	TargetMagicEffect *e = cast(TargetMagicEffect::TELEPORT_TO_RANGE, 6);
	EXPECT_EQ(600u, count_state<ec::TargetMagicParticle>(e, 1));
	EXPECT_EQ(12u, e->cylinders.size());
}

TEST_F(SpellEffects, AnImpactTakesTheManagersLevelOfDetail)
{
	TargetMagicEffect *e = cast(TargetMagicEffect::REMOTE_HEAL, 10);
	manager->global_LOD = 4;
	// An impact made by hand has to be counted by hand too, since the main effect relies on
	// impact_count to know how many are still alive.
	e->impact_count++;
	auto *impact = new ec::TargetMagicEffect2(manager.get(), e, &target, TargetMagicEffect::REMOTE_HEAL, e->spawner2,
		e->mover, 0);
	manager->push_back_effect(impact);
	// The manager's level of 4 decides the number, not the 10 with which the main effect was cast.
	EXPECT_EQ(80u, impact->particles.size());
	EXPECT_EQ(&target, impact->pos);
}

TEST_F(SpellEffects, HarmSparksDieOnceTheRisingCentreIsHalfAUnitAboveThem)
{
	TargetMagicEffect *e = cast(TargetMagicEffect::HARM);
	e->impact_count++;
	auto *impact =
		new ec::TargetMagicEffect2(manager.get(), e, &target, TargetMagicEffect::HARM, e->spawner, e->mover, 0);
	manager->push_back_effect(impact);
	// Trails are sized at birth: every spark has its three.
	ASSERT_EQ(50u, impact->particles.size());
	for (ec::TargetMagicParticle *p : particles_of<ec::TargetMagicParticle>(impact))
		EXPECT_EQ(3u, p->motion_blur.size());
	// A spark at rest dies once the centre is more than 0.5 above it.
	ec::TargetMagicParticle *spark = particles_of<ec::TargetMagicParticle>(impact).front();
	// Without velocity the spark stays at 0.25, so only the centre's height decides. At 0.74 the
	// gap is 0.49 and it lives; at 0.76 the gap is 0.51 and idle returns false.
	spark->velocity = Vec3();
	spark->pos.y = 0.25f;
	impact->center.y = 0.74f;
	EXPECT_TRUE(spark->idle(20000));
	impact->center.y = 0.76f;
	EXPECT_FALSE(spark->idle(20000));
	// All of them have fallen and died within 0.9 s; the impact ends after.
	for (int i = 0; i < 45; i++)
		step();
	// The impact may already have ended in the last step, so its particles are read only if the
	// manager still lists it.
	if (has_effect(impact)) {
		EXPECT_TRUE(impact->particles.empty());
	}
	step();
	EXPECT_FALSE(has_effect(impact));
}

TEST_F(SpellEffects, DrainsRunFromTheVictimToTheCaster)
{
	for (auto type : {TargetMagicEffect::LIFE_DRAIN, TargetMagicEffect::DRAIN_MANA}) {
		SCOPED_TRACE(type);
		SetUp();
		TargetMagicEffect *e = cast(type);
		// A drain swaps the two ends: the effect sits at the victim, its only target is the
		// caster, and the anchor starts at the victim.
		EXPECT_EQ(&target, e->pos);
		ASSERT_EQ(1u, e->targets.size());
		EXPECT_EQ(&caster, e->targets[0]);
		EXPECT_EQ(target, e->anchors[0]);
		// Eight glows round the receiver, made as impact particles.
		EXPECT_EQ(8u, count_state<ec::TargetMagicParticle>(e, 2));
		// Places are collected by address, not by value, so the comparison below proves that every
		// impact follows the caster's own position.
		std::set<Vec3 *> impact_places;
		int arrivals = 0;
		for (int i = 0; i < 100; i++) {
			step();
			arrivals += impacts_born_now();
			for (ec::TargetMagicEffect2 *impact : impacts())
				impact_places.insert(impact->pos);
		}
		EXPECT_EQ(8, arrivals);
		EXPECT_EQ(std::set<Vec3 *>{&caster}, impact_places);
	}
}

TEST_F(SpellEffects, SummonedTargetsEachGetTheirAnchorAndImpacts)
{
	Vec3 a(12, 0, -8), b(8, 0, -12), c(11, 0, -13);
	auto *e = new TargetMagicEffect(manager.get(), &dead, &caster, std::vector<Vec3 *>{&a, &b, &c},
		TargetMagicEffect::HEAL_SUMMONED, &ec::null_obstructions, 10);
	manager->push_back_effect(e);
	EXPECT_EQ(3u, e->anchors.size());
	// Three targets with four projectiles each.
	EXPECT_EQ(12u, e->particles.size());
	std::set<Vec3 *> places;
	// 70 steps make 1.4 s, beyond the latest arrival at 1.2 s, so each target has been hit by
	// then.
	for (int i = 0; i < 70; i++) {
		// A walking target carries its impacts.
		b.x += 0.01f;
		step();
		for (ec::TargetMagicEffect2 *impact : impacts()) {
			places.insert(impact->pos);
			// The impact reads the target's position again at each step, so its centre keeps up
			// with b while b walks.
			EXPECT_FLOAT_EQ(impact->pos->x, impact->center.x);
		}
	}
	// The extra parentheses are needed: without them the preprocessor would take the commas inside
	// the braces as separators of macro arguments.
	EXPECT_EQ((std::set<Vec3 *>{&a, &b, &c}), places);
}

TEST_F(SpellEffects, AnEmptyTargetListBuildsNothingAndEndsAtTheFirstStep)
{
	for (auto type : {TargetMagicEffect::HEAL_SUMMONED, TargetMagicEffect::SMITE_SUMMONED}) {
		SetUp();
		dead = false;
		auto *e = new TargetMagicEffect(manager.get(), &dead, &caster, std::vector<Vec3 *>(), type,
			&ec::null_obstructions, 10);
		manager->push_back_effect(e);
		EXPECT_TRUE(e->anchors.empty());
		EXPECT_TRUE(e->particles.empty());
		// With no targets there is not even a mover, so anything that uses it must allow for null.
		EXPECT_EQ(nullptr, e->mover);
		step();
		EXPECT_FALSE(has_effect(e));
		EXPECT_TRUE(dead);
	}
}

TEST_F(SpellEffects, AStepLandingOnOneSecondKeepsTheProjectilesVelocity)
{
	target = caster + Vec3(0, 0, 20);
	TargetMagicEffect *e = cast(TargetMagicEffect::POISON);
	ec::TargetMagicParticle *p = particles_of<ec::TargetMagicParticle>(e).front();
	// The clock is set from the particle's own birth, which makes its age exactly 1,000,000
	// microseconds whatever the step size.
	ectest::fake_usec() = p->born + 1000000;
	// An arbitrary velocity that steering would be bound to change, so an exact comparison shows
	// that it was left alone.
	p->velocity = Vec3(0.1f, 0.2f, 0.3f);
	const Vec3 before = p->velocity;
	EXPECT_TRUE(p->idle(20000));
	EXPECT_EQ(before, p->velocity);
	// A step later it steers again, finitely.
	ectest::fake_usec() += 20000;
	EXPECT_TRUE(p->idle(20000));
	EXPECT_TRUE(p->velocity.is_valid());
	EXPECT_NE(before, p->velocity);
}

TEST_F(SpellEffects, AnImpactOutOfTheViewEndsAfterItsExpiry)
{
	// The target stands 40 units from the centre of the view: its impacts
	// are inactive from their first step.
	target = caster + Vec3(40, 0, 0);
	TargetMagicEffect *e = cast(TargetMagicEffect::HARM);
	bool seen_inactive = false;
	// Inactive impacts still have to expire and be counted off. Otherwise the main effect would
	// never end, and this loop would stop only at its limit of 10 s.
	for (int i = 0; i < 500 && has_effect(e); i++) {
		step();
		for (ec::TargetMagicEffect2 *impact : impacts())
			seen_inactive = seen_inactive || !impact->active;
	}
	EXPECT_TRUE(seen_inactive);
	EXPECT_FALSE(has_effect(e));
	EXPECT_TRUE(impacts().empty());
	EXPECT_TRUE(dead);
	EXPECT_EQ(0u, manager->particle_count());
}

TEST_F(SpellEffects, BurnValuesOfPoisonAndFallingSparks)
{
	TargetMagicEffect *e = cast(TargetMagicEffect::POISON);
	e->impact_count++;
	auto *puff = new ec::TargetMagicEffect2(manager.get(), e, &target, TargetMagicEffect::POISON, nullptr, e->mover2, 0);
	manager->push_back_effect(puff);
	// Glows, in state 2, never burn; the other particles of a poison impact always do.
	for (ec::TargetMagicParticle *p : particles_of<ec::TargetMagicParticle>(puff))
		EXPECT_EQ(p->state == 2 ? 0.0f : 1.0f, p->get_burn());
	TargetMagicEffect *harm = cast(TargetMagicEffect::HARM);
	harm->impact_count++;
	auto *sparks =
		new ec::TargetMagicEffect2(manager.get(), harm, &target, TargetMagicEffect::HARM, harm->spawner, harm->mover, 0);
	manager->push_back_effect(sparks);
	ec::TargetMagicParticle *spark = particles_of<ec::TargetMagicParticle>(sparks).front();
	// A falling spark draws its burn value anew at each call. With even odds, 200 calls give about
	// 100 hits with a standard deviation of 7, so the limits of 50 and 150 are far away.
	int burnt = 0;
	for (int i = 0; i < 200; i++)
		burnt += spark->get_burn() == 1.0f ? 1 : 0;
	EXPECT_GT(burnt, 50);
	EXPECT_LT(burnt, 150);
	// A projectile of the same type always burns.
	EXPECT_EQ(1.0f, particles_of<ec::TargetMagicParticle>(harm).front()->get_burn());
}

TEST_F(SpellEffects, ARecalledTargetMagicWaitsForItsImpacts)
{
	TargetMagicEffect *e = cast(TargetMagicEffect::HARM);
	for (int i = 0; i < 45 && impacts().empty(); i++)
		step();
	ASSERT_FALSE(impacts().empty());
	// Recall comes while at least one impact is alive. The impacts hold on to the main effect, so
	// it has to outlast them.
	e->recall = true;
	step();
	EXPECT_TRUE(has_effect(e));
	EXPECT_GT(e->impact_count, 0);
	for (int i = 0; i < 100 && has_effect(e); i++)
		step();
	EXPECT_FALSE(has_effect(e));
	EXPECT_TRUE(impacts().empty());
}

// -------------------------------------------------------------------- glow

ec::GlowEffect *glow(ec::EyeCandy *m, bool *d, Vec3 *p, int type)
{
	// Types are passed as plain ints so that tests can loop over them and also try 23, which
	// builds no particles. The requested level is always 10.
	auto *g = new ec::GlowEffect(m, d, p, static_cast<ec::GlowEffect::GlowType>(type), 10);
	m->push_back_effect(g);
	return g;
}

TEST_F(SpellEffects, GlowCountsAtTheManagersLevel)
{
	struct count_case {
		int type;
		unsigned short global_LOD;
		size_t particles;
	};
	// Several counts are linear in the level: 64 · 10 + 2 = 642 for type 0, 64 · 6 + 2 = 386 for
	// type 1 and 4 · 3 = 12 for type 21. Type 22 has 92 particles at each level tried.
	const count_case cases[] = {{0, 10, 642}, {1, 6, 386}, {3, 10, 640}, {4, 10, 640}, {5, 10, 640},
		{6, 10, 1920}, {7, 10, 1920}, {10, 10, 801}, {13, 10, 1}, {8, 10, 40}, {21, 3, 12}, {22, 10, 92},
		{22, 6, 92}, {22, 1, 92}, {23, 10, 0}};
	for (const count_case &c : cases) {
		SCOPED_TRACE(c.type);
		manager->global_LOD = c.global_LOD;
		ec::GlowEffect *g = glow(manager.get(), &dead_flags[0], &caster, c.type);
		EXPECT_EQ(c.particles, g->particles.size());
		// The manager's level is used at once, while the level asked for is kept in desired_LOD.
		EXPECT_EQ(c.global_LOD, g->LOD);
		EXPECT_EQ(10, g->desired_LOD);
	}
}

TEST_F(SpellEffects, GlowBowLiesFlatAtTheCentreAndIsRed)
{
	ec::GlowEffect *g = glow(manager.get(), &dead, &caster, 22);
	for (ec::GlowParticle *p : particles_of<ec::GlowParticle>(g)) {
		EXPECT_EQ(caster.y, p->pos.y);
		EXPECT_LT((p->pos - caster).magnitude(), 1.6f);
		EXPECT_EQ(1.0f, p->color[0]);
		EXPECT_EQ(0.0f, p->color[1]);
	}
}

TEST_F(SpellEffects, GlowSpiralMakesEightParticlesEveryStepForFourSeconds)
{
	ec::GlowEffect *g = glow(manager.get(), &dead, &caster, 13);
	int last_count = -1;
	for (int i = 1; i <= 210; i++) {
		const size_t before = g->particles.size();
		// The effect is idled directly instead of through step, so no particle is aged or removed
		// and the difference in size is exactly what was made.
		g->idle(20000);
		const int made = static_cast<int>(g->particles.size() - before);
		// The steps right around 4 s are left unchecked; the last pass, well after it, must make
		// nothing.
		if (i < 200) {
			EXPECT_EQ(8, made) << i;
		}
		last_count = made;
		ectest::fake_usec() += 20000;
	}
	EXPECT_EQ(0, last_count);
	// The shortest step still makes one pass of four.
	ec::GlowEffect *h = glow(manager.get(), &dead_flags[1], &caster, 13);
	ectest::fake_usec() += 10;
	h->idle(10);
	// The one particle present from birth plus a single pass of four. A step of 20 ms holds two
	// passes, hence the eight above.
	EXPECT_EQ(5u, h->particles.size());
}

TEST_F(SpellEffects, GlowTypeFourIsPulledBackTowardsItsPoint)
{
	ec::GlowEffect *g = glow(manager.get(), &dead, &caster, 4);
	ec::GlowParticle *p = particles_of<ec::GlowParticle>(g).front();
	struct pull_case {
		float from, low, high;
	};
	// At most 32 steps of 0.025 towards the point, and only from beyond
	// 1.25.
	const pull_case cases[] = {{3.0f, 2.19f, 2.23f}, {1.3f, 1.2f, 1.25f}, {1.0f, 0.99f, 1.01f}};
	// From 3.0 the full 32 steps are used: 3.0 - 32 · 0.025 = 2.2. From 1.3 the pull stops as soon
	// as the particle is inside 1.25, and at 1.0 it does not start.
	for (const pull_case &c : cases) {
		p->pos = caster + Vec3(c.from, 0.5f, 0.0f);
		ASSERT_TRUE(p->idle(20000));
		// Only the distance in the ground plane counts; the half unit of height is left out.
		const float r = std::sqrt((p->pos - caster).planar_magnitude_squared());
		EXPECT_GE(r, c.low) << c.from;
		EXPECT_LT(r, c.high) << c.from;
	}
}

TEST_F(SpellEffects, GlowPairTypesSpawnFourTimesTheLevelAtEveryStep)
{
	for (int type = 0; type <= 22; type++) {
		ec::GlowEffect *g = glow(manager.get(), &dead_flags[type], &caster, type);
		const size_t before = g->particles.size();
		g->idle(20000);
		// The list is written out here a second time, independent of is_pair_type, so a change in
		// either one shows up.
		const bool pair = (type >= 8 && type <= 21 && type != 10 && type != 13);
		EXPECT_EQ(pair, ec::GlowEffect::is_pair_type(type)) << type;
		// Type 13 spawns at its own rate, which the spiral test covers.
		if (type == 13)
			continue;
		EXPECT_EQ(pair ? before + 40 : before, g->particles.size()) << type;
	}
}

TEST_F(SpellEffects, EveryGlowIsGoneSevenAndAHalfSecondsAfterItsBirth)
{
	std::vector<ec::GlowEffect *> glows;
	for (int type = 0; type <= 23; type++)
		glows.push_back(glow(manager.get(), &dead_flags[type], &caster, type));
	// 375 steps of 20 ms end exactly at 7.5 s. The caster drifts meanwhile, so the following of
	// the point is exercised too.
	for (int i = 0; i < 375; i++) {
		caster.x += 0.001f;
		step();
	}
	// The rings and cores of types 0 to 2 last until the expiry.
	for (int type = 0; type <= 2; type++)
		EXPECT_FALSE(dead_flags[type]) << type;
	// Two steps past the expiry are allowed for the last particles and then the effects themselves
	// to go.
	step();
	step();
	for (int type = 0; type <= 23; type++)
		EXPECT_TRUE(dead_flags[type]) << type;
	EXPECT_TRUE(manager->effects.empty());
	EXPECT_EQ(0u, manager->particle_count());
}

TEST_F(SpellEffects, GlowParticlesFollowTheTrackedPoint)
{
	ec::GlowEffect *g = glow(manager.get(), &dead, &caster, 6);
	ec::GlowParticle *p = particles_of<ec::GlowParticle>(g).front();
	const Vec3 before = p->pos;
	caster += Vec3(1.0f, 2.0f, 0.0f);
	// The effect has to be idled before its particle: this call works out the shift that the
	// particle then adds to its own position.
	g->idle(20000);
	EXPECT_EQ(Vec3(1.0f, 2.0f, 0.0f), g->shift);
	ectest::fake_usec() += 20000;
	p->idle(20000);
	EXPECT_NEAR(before.x + 1.0f, p->pos.x, 1e-5f);
	EXPECT_NEAR(before.y + 2.0f, p->pos.y, 1e-5f);
	// Type 7 keeps its height.
	ec::GlowEffect *rings = glow(manager.get(), &dead_flags[0], &caster, 7);
	caster.y += 3.0f;
	rings->idle(20000);
	// The point rose by 3, but this type takes no vertical part of the movement into its shift.
	EXPECT_EQ(0.0f, rings->shift.y);
}

// -------------------------------------------------------------- self magic

ec::SelfMagicEffect *self_magic(ec::EyeCandy *m, bool *d, Vec3 *p, int type, unsigned short LOD = 10)
{
	// The level given here is separate from the manager's; the table in the next test varies both.
	auto *e = new ec::SelfMagicEffect(m, d, p, static_cast<ec::SelfMagicEffect::SelfMagicType>(type), LOD);
	m->push_back_effect(e);
	return e;
}

TEST_F(SpellEffects, SelfMagicCountsFollowTheManagersLevel)
{
	struct count_case {
		int type;
		unsigned short global_LOD, LOD;
		size_t particles;
	};
	// Most types scale with the manager's level: 96 · 10 = 960 and 96 · 6 = 576 for type 0, 32 · 6
	// = 192 for type 9. Type 7 starts with one particle and type 11 with none.
	const count_case cases[] = {{0, 10, 10, 960}, {9, 10, 10, 320}, {0, 6, 10, 576}, {9, 6, 6, 192},
		{3, 10, 10, 960}, {8, 10, 10, 960}, {8, 1, 10, 96}, {10, 10, 10, 320}, {7, 10, 10, 1}, {11, 10, 10, 0}};
	for (const count_case &c : cases) {
		SCOPED_TRACE(c.type);
		manager->global_LOD = c.global_LOD;
		ec::SelfMagicEffect *e = self_magic(manager.get(), &dead_flags[0], &caster, c.type, c.LOD);
		EXPECT_EQ(c.particles, e->particles.size());
	}
}

TEST_F(SpellEffects, SelfMagicTypeThreeFillsItsSecondGroupUpToTheSameTotal)
{
	ec::SelfMagicEffect *e = self_magic(manager.get(), &dead, &caster, 3);
	// The mover tells the groups apart: the first uses the effect's main mover, the second another
	// one. Together they make the 960 of the count table.
	size_t first = 0, second = 0;
	for (ec::SelfMagicParticle *p : particles_of<ec::SelfMagicParticle>(e))
		(p->mover == e->mover ? first : second)++;
	EXPECT_EQ(480u, first);
	EXPECT_EQ(480u, second);
}

TEST_F(SpellEffects, PortalColumnFadesBelowOneHundredthAtAboutOnePointEightThreeSeconds)
{
	ec::SelfMagicEffect *e = self_magic(manager.get(), &dead, &caster, ec::SelfMagicEffect::TELEPORT_TO_THE_PORTALS_ROOM);
	ASSERT_NE(nullptr, e->capless_cylinders);
	// 40 rings, as the shared column of that many rings has.
	ec::CaplessCylinders forty(manager.get(), ec::light_column(caster, Vec3(1, 1, 1), 40, 12.0f, 0.377628f));
	// Equal vertex counts stand for equal ring counts, which saves the test from knowing how many
	// vertices a ring has.
	EXPECT_EQ(forty.vertex_count, e->capless_cylinders->vertex_count);
	// Holds the number of the first step below the threshold. Zero means it has not happened, and
	// it also fails the lower bound after the loop.
	int faded_at = 0;
	for (int i = 1; i <= 120 && !faded_at; i++) {
		step();
		if (e->cylinder_alpha < 0.01f)
			faded_at = i;
	}
	EXPECT_GE(faded_at * 20, 1820);
	EXPECT_LE(faded_at * 20, 1860);
}

TEST_F(SpellEffects, SelfMagicFollowsXAndZWhileItsCentreClimbs)
{
	ec::SelfMagicEffect *e = self_magic(manager.get(), &dead, &caster, 1);
	ec::SelfMagicParticle *p = particles_of<ec::SelfMagicParticle>(e).front();
	const Vec3 centre = e->effect_center, before = p->pos;
	caster += Vec3(1.0f, 5.0f, -1.0f);
	ASSERT_TRUE(e->idle(30000));
	EXPECT_EQ(Vec3(1.0f, 0.0f, -1.0f), e->shift);
	// The centre climbs by itself at two thirds of a unit a second, 0.02 in 30 ms, and takes no
	// part in the caster's rise of 5.
	EXPECT_FLOAT_EQ(centre.y + 0.02f, e->effect_center.y);
	EXPECT_EQ(caster.x, e->effect_center.x);
	// With no time elapsed the particle does not move by its own velocity, so the change in
	// position is the shift alone.
	p->idle(0);
	EXPECT_NEAR(before.x + 1.0f, p->pos.x, 1e-5f);
	EXPECT_EQ(before.y, p->pos.y);
	// Recalled with particles: nothing moves.
	e->recall = true;
	// A recalculated shift would now be (1, 0, 0); finding the old value shows that a recalled
	// effect skips the tracking altogether.
	caster.x += 1.0f;
	EXPECT_TRUE(e->idle(30000));
	EXPECT_EQ(Vec3(1.0f, 0.0f, -1.0f), e->shift);
}

TEST_F(SpellEffects, SelfMagicFountainSpraysForThreeQuartersOfASecond)
{
	ec::SelfMagicEffect *e = self_magic(manager.get(), &dead, &caster, 7, 6);
	// The interval is 100000 microseconds divided by the level, cut to a whole number: 100000 / 6
	// = 16666. At level 10 it is 10000, which gives two particles in 20 ms.
	EXPECT_EQ(16666, e->spawn_interval);
	ec::SelfMagicEffect *f = self_magic(manager.get(), &dead_flags[0], &caster, 7, 10);
	const size_t before = f->particles.size();
	f->idle(20000);
	EXPECT_EQ(before + 2, f->particles.size());
	// Moves the age past 0.75 s, after which the fountain makes nothing more.
	ectest::fake_usec() += 760000;
	const size_t later = e->particles.size();
	e->idle(20000);
	EXPECT_EQ(later, e->particles.size());
}

TEST_F(SpellEffects, EverySelfMagicEndsAfterItsExpiry)
{
	for (int type = 0; type <= 11; type++)
		self_magic(manager.get(), &dead_flags[type], &caster, type);
	// 203 steps make 4.06 s, by which time each type must have raised its own flag.
	for (int i = 0; i < 203; i++)
		step();
	for (int type = 0; type <= 11; type++)
		EXPECT_TRUE(dead_flags[type]) << type;
	EXPECT_EQ(0u, manager->particle_count());
}

// ------------------------------------------------------------------ summon

ec::SummonEffect *summon(ec::EyeCandy *m, bool *d, Vec3 *p, int type, unsigned short LOD = 10)
{
	// The cast lets tests pass numbers outside the table, which the effect itself has to cope
	// with.
	auto *e = new ec::SummonEffect(m, d, p, static_cast<ec::SummonEffect::SummonType>(type), LOD);
	m->push_back_effect(e);
	return e;
}

TEST_F(SpellEffects, YetiSizesAtLevelsTenAndSix)
{
	ec::SummonEffect *yeti = summon(manager.get(), &dead, &caster, ec::SummonEffect::YETI);
	EXPECT_EQ(50u, yeti->particles.size());
	// The inner size is 429 / (level + 3): 429 / 13 = 33. The number of particles is five times
	// the level and the interval 3000 divided by the level.
	EXPECT_FLOAT_EQ(33.0f, yeti->inner_size);
	EXPECT_FLOAT_EQ(1.375f, yeti->outer_size);
	EXPECT_FLOAT_EQ(1.7875f, yeti->outer_radius);
	EXPECT_FLOAT_EQ(2.145e10f, yeti->inner_mover->mass);
	EXPECT_FLOAT_EQ(20.0f, yeti->inner_mover->max_gravity);
	EXPECT_FLOAT_EQ(1.6f / 13, yeti->inner_alpha);
	EXPECT_EQ(300u, yeti->spawn_interval);
	ec::SummonEffect *low = summon(manager.get(), &dead_flags[0], &caster, ec::SummonEffect::YETI, 6);
	EXPECT_EQ(30u, low->particles.size());
	EXPECT_FLOAT_EQ(429.0f / 9, low->inner_size);
	// Outer radius and mass do not depend on the level; only the size, number and rate of the
	// particles do.
	EXPECT_FLOAT_EQ(1.7875f, low->outer_radius);
	EXPECT_NEAR(2.145e10f, low->inner_mover->mass, 1e4f);
	EXPECT_EQ(500u, low->spawn_interval);
	ec::SummonEffect *rabbit = summon(manager.get(), &dead_flags[1], &caster, ec::SummonEffect::RABBIT);
	EXPECT_FLOAT_EQ(8.7f, rabbit->inner_size);
	EXPECT_NEAR(0.5118f, rabbit->outer_size, 1e-4f);
}

TEST_F(SpellEffects, SummonSpendsItsCreditAndStopsAfterOneSecond)
{
	ec::SummonEffect *e = summon(manager.get(), &dead, &caster, ec::SummonEffect::WOLF);
	auto outer = [e]() { return particles_of<ec::OuterSummonParticle>(e).size(); };
	EXPECT_EQ(0u, outer());
	ectest::fake_usec() += 10000;
	e->idle(10000);
	// Each particle costs its interval of 300 out of the elapsed 10000. Spawning goes on while
	// credit is left, so 34 are made and 34 · 300 = 10200 leaves a debt of 200.
	EXPECT_EQ(34u, outer());
	EXPECT_EQ(-200, e->spawn_credit);
	ectest::fake_usec() += 10000;
	e->idle(10000);
	// The debt carries over: 10000 - 200 = 9800 pays for 33 more, 67 in all.
	EXPECT_EQ(67u, outer());
	// One microsecond short of a second still spawns; exactly one second no longer does.
	ectest::fake_usec() = e->born + 999999;
	e->idle(10000);
	EXPECT_GT(outer(), 67u);
	const size_t at_end = outer();
	ectest::fake_usec() = e->born + 1000000;
	e->idle(10000);
	EXPECT_EQ(at_end, outer());
}

TEST_F(SpellEffects, SummonTableInvariants)
{
	for (int type = 0; type < ec::SummonEffect::TYPE_COUNT; type++) {
		ec::SummonEffect *e = summon(manager.get(), &dead_flags[type], &caster, type);
		// k = inner_size x (LOD + 3), a multiple of 3.9.
		const float k = e->inner_size * 13.0f / 3.9f;
		EXPECT_NEAR(std::round(k), k, 1e-3f) << type;
		// A spawner without elements would return the same point at each call, and all outer
		// particles would start there.
		EXPECT_FALSE(e->outer_spawner->ifs_elements.empty()) << type;
	}
}

// Two spawners with the same elements, one for one.
bool same_pattern(const ec::IFSParticleSpawner &a, const ec::IFSParticleSpawner &b)
{
	if (a.ifs_elements.size() != b.ifs_elements.size())
		return false;
	for (size_t i = 0; i < a.ifs_elements.size(); i++) {
		const ec::IFSParticleElement *x = a.ifs_elements[i], *y = b.ifs_elements[i];
		// Comparing the exact types first is what makes the static casts below valid. Position in
		// the list matters too: the same elements in another order count as different.
		if (typeid(*x) != typeid(*y) || x->scale != y->scale)
			return false;
		if (auto *l = dynamic_cast<const ec::IFSLinearElement *>(x))
			if (l->center != static_cast<const ec::IFSLinearElement *>(y)->center)
				return false;
		if (auto *r = dynamic_cast<const ec::IFSRingElement *>(x)) {
			auto *s = static_cast<const ec::IFSRingElement *>(y);
			if (r->numerator_adjust != s->numerator_adjust || r->denominator_adjust != s->denominator_adjust)
				return false;
		}
	}
	// Elements other than linear and ring ones have been compared by type and scale alone.
	return true;
}

TEST_F(SpellEffects, SummonPatternsThatTheTableSharesAreEqual)
{
	ec::SummonEffect *e[36];
	for (int type = 0; type < 36; type++)
		e[type] = summon(manager.get(), &dead_flags[type], &caster, type);
	EXPECT_TRUE(same_pattern(*e[0]->outer_spawner, *e[33]->outer_spawner));
	EXPECT_TRUE(same_pattern(*e[5]->outer_spawner, *e[12]->outer_spawner));
	EXPECT_TRUE(same_pattern(*e[5]->outer_spawner, *e[29]->outer_spawner));
	// A pair that differs shows that same_pattern does not simply accept everything.
	EXPECT_FALSE(same_pattern(*e[13]->outer_spawner, *e[14]->outer_spawner));
	EXPECT_EQ(7u, e[14]->outer_spawner->ifs_elements.size());
	EXPECT_EQ(3u, e[35]->outer_spawner->ifs_elements.size());
}

TEST_F(SpellEffects, SummonOutsideTheTableBuildsNothing)
{
	// Just below the table, just past its end, and far beyond it.
	for (int type : {-1, 36, 1000}) {
		bool gone = false;
		ec::SummonEffect *e = summon(manager.get(), &gone, &caster, type);
		EXPECT_TRUE(e->particles.empty());
		// A change of level has to cope with an effect that has no table entry and never built its
		// parts.
		e->request_LOD(3.0f);
		step();
		EXPECT_TRUE(gone);
	}
}

TEST_F(SpellEffects, SummonRequestLodNeedsAWholeLevel)
{
	ec::SummonEffect *e = summon(manager.get(), &dead, &caster, ec::SummonEffect::FOX);
	const float size = e->inner_size;
	// 10.4 is only 0.4 away from the current level, so nothing is recomputed. 8.6 is 1.4 away and
	// is rounded to 9.
	e->request_LOD(10.4f);
	EXPECT_EQ(10, e->LOD);
	EXPECT_EQ(size, e->inner_size);
	e->request_LOD(8.6f);
	EXPECT_EQ(9, e->LOD);
	EXPECT_FLOAT_EQ(152.1f / 12, e->inner_size);
	// 3000 / 9, cut to a whole number.
	EXPECT_EQ(333u, e->spawn_interval);
}

TEST_F(SpellEffects, InnerSummonParticlesHoldThenFadeAndTheEffectEnds)
{
	ec::SummonEffect *e = summon(manager.get(), &dead, &caster, ec::SummonEffect::BEAR);
	ec::InnerSummonParticle *p = particles_of<ec::InnerSummonParticle>(e).front();
	const float alpha = p->alpha;
	// At exactly 1.2 s the particle still holds; one microsecond later it changes state. That step
	// only switches, so the alpha is not reduced yet.
	ectest::fake_usec() = p->born + 1200000;
	p->idle(20000);
	EXPECT_EQ(0, p->state);
	ectest::fake_usec() += 1;
	p->idle(20000);
	EXPECT_EQ(1, p->state);
	EXPECT_EQ(alpha, p->alpha);
	EXPECT_FALSE(p->deletable());
	// A new fixture replaces the manager, so the effect and particle used above must not be
	// touched again.
	SetUp();
	dead = false;
	e = summon(manager.get(), &dead, &caster, ec::SummonEffect::BEAR);
	int steps = 0;
	while (has_effect(e) && steps < 500) {
		step();
		steps++;
	}
	EXPECT_TRUE(dead);
	// The end falls between 2.4 s and 3.2 s. If the effect never ended, the limit of 500 steps
	// would stop the loop and fail the check.
	EXPECT_GT(steps * 20, 2400);
	EXPECT_LT(steps * 20, 3200);
}

// -------------------------------------------------------------- teleporter

TEST_F(SpellEffects, TeleporterLevelChangesNeedOneAndAHalf)
{
	auto *t = new ec::TeleporterEffect(manager.get(), &dead, &caster, 0.2f, 4.0f, 1.0f, 10);
	manager->push_back_effect(t);
	ASSERT_NE(nullptr, t->column);
	// Kept only for comparing addresses: an equal pointer after a request means the column was not
	// rebuilt.
	const ec::CaplessCylinders *column = t->column;
	t->request_LOD(8.6f);
	EXPECT_EQ(10, t->LOD);
	EXPECT_EQ(column, t->column);
	// 8.4 is 1.6 away from 10, enough for a change to 8. The new column has four rings per level,
	// 32 in all.
	t->request_LOD(8.4f);
	EXPECT_EQ(8, t->LOD);
	ec::CaplessCylinders thirty_two(manager.get(), ec::light_column(caster, t->column_color, 32, 10.0f, 0.377628f));
	EXPECT_EQ(thirty_two.vertex_count, t->column->vertex_count);
	// A request above the desired level is cut down to it, so 12 gives 10.
	t->request_LOD(12.0f);
	EXPECT_EQ(10, t->LOD);
	EXPECT_FLOAT_EQ(1.0f, t->particle_size);
	t->desired_LOD = 2;
	t->request_LOD(1.0f);
	// The particle size makes up for a lower level: 1 at ten of ten, 2 at one of a desired two.
	EXPECT_FLOAT_EQ(2.0f, t->particle_size);
}

TEST_F(SpellEffects, LightColumnRings)
{
	struct ring_case {
		int rings;
		float divisor;
	};
	for (const ring_case &c : {ring_case{40, 12.0f}, ring_case{24, 8.0f}}) {
		const auto items = ec::light_column(caster, Vec3(1, 1, 1), c.rings, c.divisor, 0.377628f);
		ASSERT_EQ(static_cast<size_t>(c.rings), items.size());
		// The list runs from the tallest ring to the lowest: 40 rings reach from 400 units down to
		// 10 above the caster.
		EXPECT_FLOAT_EQ(caster.y + 10.0f * c.rings, items[0].end.y);
		EXPECT_FLOAT_EQ(caster.y + 10.0f, items.back().end.y);
		EXPECT_FLOAT_EQ(0.1f / c.divisor, items.back().alpha);
		// The taller rings are a little more opaque. For 40 rings and a divisor of 12 that is
		// (0.975 · 0.05 + 0.1) / 12 = 0.0124, against 0.0083 for the lowest.
		EXPECT_FLOAT_EQ(((1.0f - 1.0f / c.rings) * 0.05f + 0.1f) / c.divisor, items[0].alpha);
		EXPECT_FLOAT_EQ(0.377628f, items.back().radius);
		EXPECT_EQ(30, items.back().sides);
	}
	EXPECT_TRUE(ec::light_column(caster, Vec3(1, 1, 1), 0, 2.0f, 1.0f).empty());
}

TEST_F(SpellEffects, TeleporterFadesCharactersOutAndBackIn)
{
	auto *t = new ec::TeleporterEffect(manager.get(), &dead, &caster, 0.0f, 1.0f, 1.0f, 10);
	manager->push_back_effect(t);
	float first = -1.0f, second = -1.0f;
	// The effect keeps the pointer and writes through it at each step, so the float has to stay
	// alive until the fade is over.
	t->add_actor_alpha_pointer(&first);
	t->add_actor_alpha_pointer(&second);
	for (int i = 0; i < 12; i++)
		step();
	// Alpha falls by 2 a second for half a second and then rises at the same rate: 1 - 2 · 0.24 =
	// 0.52 here, 0 at 0.5 s and 2 · 0.98 - 1 = 0.96 at 0.98 s.
	EXPECT_NEAR(0.52f, first, 1e-5f);
	for (int i = 0; i < 13; i++)
		step();
	EXPECT_EQ(0.0f, first);
	for (int i = 0; i < 24; i++)
		step();
	EXPECT_NEAR(0.96f, first, 1e-5f);
	step();
	// Both dropped in the same pass.
	EXPECT_EQ(1.0f, first);
	// Dropping the first entry must not make the pass skip the one after it.
	EXPECT_EQ(1.0f, second);
	EXPECT_TRUE(t->actor_alphas.empty());
}

TEST_F(SpellEffects, TeleporterColoursAndSparkles)
{
	auto *t = new ec::TeleporterEffect(manager.get(), &dead, &caster, 0.5f, 16.0f, 1.0f, 10);
	manager->push_back_effect(t);
	const float rgb[3] = {t->column_color.x, t->column_color.y, t->column_color.z};
	EXPECT_NEAR(0.8f, ectest::saturation_of(rgb), 1e-5f);
	for (int i = 0; i < 300; i++)
		step(16667);
	const auto sparkles = particles_of<ec::TeleporterParticle>(t);
	ASSERT_GT(sparkles.size(), 100u);
	EXPECT_LE(sparkles.size(), 500u);
	int saturated = 0;
	for (ec::TeleporterParticle *p : sparkles) {
		saturated += ectest::saturation_of(p->color) > 0.999f ? 1 : 0;
		EXPECT_LE(p->alpha, 1.0f);
	}
	// More than half of the sparkles must be fully saturated; doubling the count avoids a
	// division.
	EXPECT_GT(saturated * 2, static_cast<int>(sparkles.size()));
	t->recall = true;
	step();
	step();
	EXPECT_TRUE(dead);
}

} // namespace

namespace
{

// -------------------------------------------------------------- together

TEST_F(SpellEffects, EveryVariantTogetherStaysFiniteWithLongAndTinySteps)
{
	for (uint64_t usec : {20000u, 400000u, 10u}) {
		SCOPED_TRACE(usec);
		SetUp();
		// Few particles of each, to keep the run short.
		manager->global_LOD = 3;
		// A target on the caster itself, and one that walks away.
		Vec3 same = caster, walker = target;
		// One flag for each effect started below, 79 in all, handed out through k. The size has to
		// grow together with the loops.
		bool flag_store[8 + 23 + 11 + 36 + 1] = {};
		int k = 0;
		for (int t = 0; t < 8; t++) {
			const auto type = static_cast<TargetMagicEffect::TargetMagicType>(t);
			// Odd types aim at a target in the caster's own place, where the distance to cross is
			// zero. Even types have the walker twice in their list.
			manager->push_back_effect(new TargetMagicEffect(manager.get(), &flag_store[k++], &caster,
				std::vector<Vec3 *>{t % 2 ? &same : &walker, &walker}, type, &ec::null_obstructions, 3));
		}
		// Type 23 builds no particles and is left out, as is type 11 of self magic in the next
		// loop.
		for (int t = 0; t < 23; t++)
			glow(manager.get(), &flag_store[k++], &walker, t);
		for (int t = 0; t < 11; t++)
			self_magic(manager.get(), &flag_store[k++], &walker, t);
		for (int t = 0; t < 36; t++)
			summon(manager.get(), &flag_store[k++], &caster, t);
		manager->push_back_effect(
			new ec::TeleporterEffect(manager.get(), &flag_store[k++], &caster, 0.9f, 16.0f, 1.0f, 10));
		// 20 ms and 400 ms steps both cover 10 s, in 500 and 25 steps. 300 tiny steps cover only 3
		// ms, so the checks for ended effects do not apply to them.
		const int steps = usec == 10u ? 300 : static_cast<int>(10000000 / usec);
		for (int i = 0; i < steps; i++) {
			// The walker moves one unit a second whatever the step size.
			walker.x += usec / 1000000.0f;
			step(usec);
		}
		for (ec::Particle *p : manager->particles)
			ASSERT_TRUE(ectest::finite_fields(*p));
		if (usec != 10u) {
			// Everything but the teleporter has ended.
			ASSERT_EQ(1u, manager->effects.size());
			EXPECT_EQ(ec::EC_TELEPORTER, manager->effects[0]->get_type());
		}
		// Before the flags and places go.
		manager.reset();
	}
}

} // namespace
