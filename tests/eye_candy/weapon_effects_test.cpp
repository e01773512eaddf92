// The effects of blows and weapons without GL: impact bursts, sword and
// staff trails and missile trails, driven on the injected clock with a
// fixed seed and 20 ms steps (their rules act per step): counts, sizes,
// colours, lifetimes, levels of detail and recall.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "effect_fixture.h"
#include "eye_candy/effect_impact.h"
#include "eye_candy/effect_missile.h"
#include "eye_candy/effect_staff.h"
#include "eye_candy/effect_sword.h"

namespace
{

using ec::Vec3;
using ectest::finite_fields;
using ectest::particles_of;

// Fixture for the effects of blows and blades. Tests drive an effect in one of two ways: step()
// runs the whole manager, so particles age and finished effects go, while spawned_by_steps calls
// only the effect's own idle, so what it emits can be counted by itself.
class WeaponEffects : public ectest::EffectsTest
{
protected:
	// Builds an impact on the fixture's where and dead and hands it to the manager, which deletes
	// it when it ends. The returned pointer must not be read after a step that may have ended the
	// effect.
	ec::ImpactEffect *impact(ec::ImpactEffect::ImpactType type, unsigned short LOD = 10, float strength = 16.0f,
		Vec3 angle = Vec3(0.0f, 0.0f, 1.0f))
	{
		auto *e = new ec::ImpactEffect(manager.get(), &dead, &where, angle, type, LOD, strength);
		manager->push_back_effect(e);
		return e;
	}

	// Calls the effect's own step n times with the clock moved, the
	// particles left as they are; the particles it made.
	// The effect's position (and a blade's tip) moves by motion each step.
	size_t spawned_by_steps(ec::Effect *e, int n, uint64_t usec = 20000, const Vec3 &motion = Vec3(),
		Vec3 *also_moved = nullptr)
	{
		// The result is growth only, so particles from earlier calls do not count. It is unsigned,
		// so it needs an idle that removes none.
		const size_t before = e->particles.size();
		for (int i = 0; i < n; i++) {
			// Clock and position both move before idle, so the effect sees the whole motion within
			// this step: 0.06 over 20000 microseconds is 3 units a second.
			ectest::fake_usec() += usec;
			*e->pos += motion;
			if (also_moved)
				*also_moved += motion;
			e->idle(usec);
		}
		return e->particles.size() - before;
	}
};

// ------------------------------------------------------------------ impact

TEST_F(WeaponEffects, ImpactBurstFollowsTheManagersLevelNotTheDesiredOne)
{
	struct count_case {
		ec::ImpactEffect::ImpactType type;
		unsigned short global_LOD, desired_LOD;
		size_t particles;
	};
	// The counts go by the manager's level alone: 50 particles a level for SHIELD, POISON and
	// MAGIC_IMMUNITY, 20 for BLOOD. BLOOD at level 6 gives 6 * 20 = 120.
	const count_case cases[] = {
		{ec::ImpactEffect::SHIELD, 10, 10, 500},
		{ec::ImpactEffect::SHIELD, 10, 6, 500},
		{ec::ImpactEffect::BLOOD, 10, 10, 200},
		{ec::ImpactEffect::BLOOD, 10, 6, 200},
		{ec::ImpactEffect::SHIELD, 6, 10, 300},
		{ec::ImpactEffect::BLOOD, 6, 6, 120},
		{ec::ImpactEffect::POISON, 10, 10, 500},
		{ec::ImpactEffect::MAGIC_IMMUNITY, 1, 10, 50},
	};
	for (const count_case &c : cases) {
		SetUp();
		// Must be set before the impact is made, because the whole burst already exists when it is
		// counted below, without any step.
		manager->global_LOD = c.global_LOD;
		ec::ImpactEffect *e = impact(c.type, c.desired_LOD);
		EXPECT_EQ(c.particles, e->particles.size()) << c.type << " at " << c.global_LOD;
		EXPECT_EQ(c.global_LOD, e->LOD);
	}
}

TEST_F(WeaponEffects, ImpactStrengthSetsTheBlowsLengthAndTheSizeBase)
{
	// Indexed by type. At strength 16 these are 2, 2, 2.5, 1 and 0.8 times the speed of 1.76
	// checked below. The angle passed in is about 7.07 long, so its own length must not show in
	// the result.
	const float lengths[] = {3.52f, 3.52f, 4.4f, 1.76f, 1.408f};
	for (int type = 0; type <= 4; type++) {
		ec::ImpactEffect *e = impact(static_cast<ec::ImpactEffect::ImpactType>(type), 10, 16.0f, Vec3(0, 5, 5));
		EXPECT_NEAR(lengths[type], e->angle.magnitude(), 1e-4f) << type;
		EXPECT_NEAR(20.8f, e->size_base, 1e-4f);
		EXPECT_NEAR(1.76f, e->speed, 1e-5f);
	}
}

TEST_F(WeaponEffects, ImpactBloodFliesAtOneSpeedDividedByItsBaseSize)
{
	ec::ImpactEffect *e = impact(ec::ImpactEffect::BLOOD);
	ASSERT_EQ(200u, e->particles.size());
	// Base sizes lie between 0.45 and 1.95 at level 10.
	for (auto *p : particles_of<ec::ImpactParticle>(e)) {
		// The blow is 1.408 long at strength 16, so a particle of base size 0.45 flies at about
		// 3.13 and one of 1.95 at about 0.72. The divisors 1.96 and 0.44 leave a little room for
		// rounding.
		const float v = p->velocity.magnitude();
		EXPECT_GE(v, 1.408f / 1.96f);
		EXPECT_LE(v, 1.408f / 0.44f);
		EXPECT_EQ(ec::TEXTURE_7, p->texture);
	}
}

TEST_F(WeaponEffects, ImpactBurnAndLightByKind)
{
	int drops = 0, sparks = 0;
	for (int type = 0; type <= 4; type++) {
		ec::ImpactEffect *e = impact(static_cast<ec::ImpactEffect::ImpactType>(type));
		for (auto *p : particles_of<ec::ImpactParticle>(e)) {
			// Blood and the drops among the poison have a burn of 0, everything else 1. Within
			// POISON the texture is the only thing that tells a drop from a spark.
			const bool blended = type == ec::ImpactEffect::BLOOD ||
				(type == ec::ImpactEffect::POISON && p->texture == ec::TEXTURE_1);
			EXPECT_EQ(blended ? 0.0f : 1.0f, p->get_burn()) << type;
			EXPECT_EQ(type >= ec::ImpactEffect::POISON ? 0.0f : 0.002f, p->estimate_light_level());
			if (type == ec::ImpactEffect::POISON)
				(p->texture == ec::TEXTURE_1 ? drops : sparks)++;
		}
	}
	// About four poison particles in ten are drops.
	EXPECT_NEAR(0.4, drops / 500.0, 0.06);
	EXPECT_EQ(500, drops + sparks);
}

// The kinds run from 0 to 4, so 5 is the first value outside them. Such an effect has no particles
// and no mover, and the manager must still be able to step it and drop it.
TEST_F(WeaponEffects, ImpactOfAnUnknownTypeEndsAtOnce)
{
	ec::ImpactEffect *e = impact(static_cast<ec::ImpactEffect::ImpactType>(5));
	EXPECT_TRUE(e->particles.empty());
	EXPECT_EQ(nullptr, e->mover);
	step();
	EXPECT_FALSE(has_effect(e));
	EXPECT_TRUE(dead);
}

TEST_F(WeaponEffects, ImpactFadesByItsKindsRateAndIgnoresRecall)
{
	struct life_case {
		ec::ImpactEffect::ImpactType type;
		int most_steps; // every particle gone by then
	};
	const life_case cases[] = {
		{ec::ImpactEffect::SHIELD, 60}, {ec::ImpactEffect::MAGIC_IMMUNITY, 100}, {ec::ImpactEffect::BLOOD, 200}};
	for (const life_case &c : cases) {
		SetUp();
		// The row before ended with dead set, and the loop below runs only while it is clear.
		dead = false;
		// A zero angle has no direction to scale, so the finite_fields check below would also show
		// a division by its length.
		ec::ImpactEffect *e = impact(c.type, 10, 16.0f, Vec3());
		e->recall = true;
		step();
		// Recalled, yet still fading as before.
		EXPECT_GT(e->particles.size(), 100u) << c.type;
		// Starts at one for the step already taken after the recall. The limit of 1000 stops the
		// loop should the effect never end, and e is read only while dead is clear.
		int steps = 1;
		while (!dead && steps < 1000) {
			for (auto &entry : e->particles)
				EXPECT_TRUE(finite_fields(*entry.first));
			step();
			steps++;
		}
		EXPECT_TRUE(dead);
		// In 20 ms steps the limits are 1.2, 2 and 4 seconds. The lower bound shows that the burst
		// fades rather than vanishing on recall.
		EXPECT_LE(steps, c.most_steps) << c.type;
		EXPECT_GT(steps, 5) << c.type;
	}
}

// ------------------------------------------------------------------- sword

TEST_F(WeaponEffects, RestingBladeStillShedsAndASwingShedsMore)
{
	// Both swords are built on these two points, so the second starts where the swing of the first
	// left them. Only the movement within a step matters here.
	Vec3 start = where, tip = where + Vec3(0, 1, 0);
	for (int type : {0, 7}) {
		auto *sword = new ec::SwordEffect(manager.get(), &dead_flags[type ? 1 : 0], &start, &tip,
			static_cast<ec::SwordEffect::SwordType>(type), 10);
		manager->push_back_effect(sword);
		const size_t resting = spawned_by_steps(sword, 2000);
		// The blade at 3 units a second: 0.06 a step.
		const size_t swinging = spawned_by_steps(sword, 2000, 20000, Vec3(0.06f, 0, 0), &tip);
		EXPECT_GT(resting, 10u) << type;
		EXPECT_GT(swinging, resting * 3) << type;
		sword->recall = true;
	}
}

TEST_F(WeaponEffects, SwordSpeedIsClampedSoAFasterSwingShedsNoMore)
{
	Vec3 start = where, tip = where + Vec3(0, 1, 0);
	auto *sword = new ec::SwordEffect(manager.get(), &dead, &start, &tip, static_cast<ec::SwordEffect::SwordType>(8), 10);
	manager->push_back_effect(sword);
	// Within the manager's cap of 10 000 particles.
	const size_t at_three = spawned_by_steps(sword, 400, 20000, Vec3(0.06f, 0, 0), &tip);
	// 0.6 a step is 30 units a second, ten times the first run. Without the clamp on speed the
	// count would grow with it.
	const size_t at_thirty = spawned_by_steps(sword, 400, 20000, Vec3(0.6f, 0, 0), &tip);
	EXPECT_NEAR(1.0, static_cast<double>(at_thirty) / at_three, 0.15) << at_three << " " << at_thirty;
}

TEST_F(WeaponEffects, EverySwordParticleIsAtMostOneLargeWithColoursWithinRange)
{
	Vec3 start = where, tip = where + Vec3(0, 1, 0);
	for (int type = 0; type < ec::SwordEffect::SWORD_TYPES; type++) {
		// The remainder keeps the index within eight flags however many sword types there are.
		auto *sword = new ec::SwordEffect(manager.get(), &dead_flags[type % 8], &start, &tip,
			static_cast<ec::SwordEffect::SwordType>(type), 10);
		manager->push_back_effect(sword);
		spawned_by_steps(sword, 60, 20000, Vec3(0.05f, 0, 0), &tip);
		// Without particles the loop below would check nothing and still pass.
		ASSERT_GT(sword->particles.size(), 5u) << type;
		for (auto *p : particles_of<ec::SwordParticle>(sword)) {
			EXPECT_LE(p->size, 1.0f);
			EXPECT_GT(p->size, 0.0f);
			for (float c : p->color) {
				EXPECT_GE(c, 0.0f);
				EXPECT_LE(c, 1.0f);
			}
		}
		sword->recall = true;
	}
}

TEST_F(WeaponEffects, SwordLevelRequestsRoundHalvesAwayAndKeepTheCallersCap)
{
	Vec3 start = where, tip = where + Vec3(0, 1, 0);
	auto *sword = new ec::SwordEffect(manager.get(), &dead, &start, &tip, static_cast<ec::SwordEffect::SwordType>(1), 10);
	EXPECT_EQ(10, sword->LOD);
	// The size follows 40 / (17 + level): 27 at level 10 and 22 at level 5, so fewer particles are
	// made up for by larger ones.
	EXPECT_NEAR(2.0f * 40.0f / 27.0f, sword->particle_size, 1e-5f);
	// 9.4 leaves the level at 10, where plain rounding would give 9. Only the larger change to 4.5
	// takes effect, and it rounds up to 5.
	sword->request_LOD(9.4f);
	EXPECT_EQ(10, sword->LOD);
	sword->request_LOD(4.5f);
	EXPECT_EQ(5, sword->LOD);
	EXPECT_NEAR(2.0f * 40.0f / 22.0f, sword->particle_size, 1e-5f);
	// Neither sword in this test is given to the manager, so the test has to delete them itself.
	delete sword;
	auto *capped = new ec::SwordEffect(manager.get(), &dead, &start, &tip, static_cast<ec::SwordEffect::SwordType>(1), 4);
	EXPECT_EQ(4, capped->LOD);
	// The level given at construction is an upper limit: a request for 8 leaves this sword at 4.
	capped->request_LOD(8.0f);
	EXPECT_EQ(4, capped->LOD);
	delete capped;
}

TEST_F(WeaponEffects, SwordRecallKillsItsParticlesAtTheNextStep)
{
	Vec3 start = where, tip = where + Vec3(0, 1, 0);
	auto *sword = new ec::SwordEffect(manager.get(), &dead, &start, &tip, static_cast<ec::SwordEffect::SwordType>(3), 10);
	manager->push_back_effect(sword);
	// Spawning is a matter of chance, so the blade swings for up to 50 steps until a first
	// particle is there to be recalled. Only the tip moves, the start stays.
	for (int i = 0; i < 50 && sword->particles.empty(); i++) {
		tip.x += 0.06f;
		step();
	}
	ASSERT_FALSE(sword->particles.empty());
	expect_recall_in_two_steps(sword, dead);
}

// ------------------------------------------------------------------- staff

TEST_F(WeaponEffects, StaffAtRestSpawnsAboutOneParticleInTenThousandSteps)
{
	Vec3 head = where;
	auto *staff = new ec::StaffEffect(manager.get(), &dead, &head, static_cast<ec::StaffEffect::StaffType>(0), 10);
	manager->push_back_effect(staff);
	// Sparks come with some of them: at most a few more.
	const size_t made = spawned_by_steps(staff, 100000);
	// About 100000 / 10000 = 10 are expected. The bounds are wide because so small a count varies
	// a lot.
	EXPECT_GE(made, 3u);
	EXPECT_LE(made, 35u);
}

TEST_F(WeaponEffects, StaffSpawnsAtTheCappedRateFromAboutTwoUnitsASecond)
{
	Vec3 head = where;
	auto *staff = new ec::StaffEffect(manager.get(), &dead, &head, static_cast<ec::StaffEffect::StaffType>(0), 10);
	manager->push_back_effect(staff);
	// 2.2 and 20 units a second; about 0.86 trail particles a step.
	const size_t at_two = spawned_by_steps(staff, 2000, 20000, Vec3(0.044f, 0, 0));
	const size_t at_twenty = spawned_by_steps(staff, 2000, 20000, Vec3(0.4f, 0, 0));
	// The factor 1.05 adds the white sparks, about one to every twenty trail particles. That makes
	// some 0.9 a step, or 1800 over the 2000 steps.
	EXPECT_NEAR(0.86 * 1.05, at_two / 2000.0, 0.15);
	EXPECT_NEAR(1.0, static_cast<double>(at_twenty) / at_two, 0.12);
	// At one unit a second, about 0.03 a step.
	const size_t at_one = spawned_by_steps(staff, 5000, 20000, Vec3(0.02f, 0, 0));
	// Half the speed gives far less than half the particles: 0.032 a step against 0.86, so about
	// 168 in 5000 steps.
	EXPECT_NEAR(0.032 * 1.05, at_one / 5000.0, 0.012);
}

TEST_F(WeaponEffects, StaffTrailColoursSizesAndWhiteSparks)
{
	struct colour_case {
		int type;
		float lo[3], hi[3];
		ec::TextureEnum texture;
	};
	// The bounds of each colour channel, lowest then highest, and the texture that marks the trail
	// of that type.
	const colour_case cases[] = {
		{0, {0.875f, 0.0f, 0.475f}, {1.0f, 0.125f, 0.725f}, ec::TEXTURE_1},
		{1, {0.0f, 0.0f, 0.875f}, {0.125f, 0.125f, 1.0f}, ec::TEXTURE_5},
	};
	for (const colour_case &c : cases) {
		Vec3 head = where;
		auto *staff = new ec::StaffEffect(manager.get(), &dead_flags[c.type], &head,
			static_cast<ec::StaffEffect::StaffType>(c.type), 10);
		manager->push_back_effect(staff);
		// 0.1 a step is 5 units a second, well inside the capped rate, so about 860 trail
		// particles and 43 sparks are expected.
		spawned_by_steps(staff, 1000, 20000, Vec3(0.1f, 0, 0));
		int trail = 0, sparks = 0;
		for (auto *p : particles_of<ec::StaffParticle>(staff)) {
			EXPECT_LE(p->size, 1.0f);
			// Sparks are told from the trail by their texture alone. They are pure white and must
			// skip the colour bounds below.
			if (p->texture == ec::TEXTURE_0) {
				sparks++;
				for (float v : p->color)
					EXPECT_EQ(1.0f, v);
				continue;
			}
			trail++;
			EXPECT_EQ(c.texture, p->texture);
			for (int k = 0; k < 3; k++) {
				EXPECT_GE(p->color[k], c.lo[k] - 1e-6f);
				EXPECT_LE(p->color[k], c.hi[k] + 1e-6f);
			}
		}
		EXPECT_GT(trail, 500) << c.type;
		EXPECT_NEAR(0.05, static_cast<double>(sparks) / trail, 0.025);
		staff->recall = true;
	}
}

TEST_F(WeaponEffects, StaffMeasuresItsFirstStepFromConstructionAndEndsAfterRecall)
{
	Vec3 head = where;
	auto *staff = new ec::StaffEffect(manager.get(), &dead, &head, static_cast<ec::StaffEffect::StaffType>(0), 10);
	manager->push_back_effect(staff);
	EXPECT_EQ(where, staff->old_pos);
	EXPECT_NEAR(1.2f * 40.0f / 27.0f, staff->particle_size, 1e-5f);
	// The head jumps before the first step. This counts as movement only because old_pos was
	// already set at construction.
	head.x += 0.5f;
	for (int i = 0; i < 20 && staff->particles.empty(); i++)
		step();
	EXPECT_FALSE(staff->particles.empty());
	EXPECT_EQ(head, staff->old_pos);
	expect_recall_in_two_steps(staff, dead);
}

// ----------------------------------------------------------------- missile

class MissileWalk : public WeaponEffects
{
protected:
	// Makes a missile on the member flying, so a test moves the missile by changing flying. The
	// type defaults to 1, since most of the walk tests depend on intensity alone.
	ec::MissileEffect *missile(int intensity, int type = 1)
	{
		auto *e = new ec::MissileEffect(manager.get(), &dead, &flying, static_cast<ec::MissileEffect::MissileType>(type),
			10, intensity);
		manager->push_back_effect(e);
		return e;
	}
	// The particles laid by one step over 0.62 units of flight.
	size_t laid_over_one_step(ec::MissileEffect *e) { return spawned_by_steps(e, 1, 20000, Vec3(0.62f, 0, 0)); }

	Vec3 flying{10.0f, 1.0f, -10.0f};
};

TEST_F(MissileWalk, IntensityTwoLaysAParticleEveryFiveHundredthsAndZeroEveryFifteen)
{
	struct walk_case {
		int intensity;
		size_t laid; // positions at 0, stride, 2 stride ... below 0.62
	};
	// The strides are 0.05 for intensity 2 and 0.15 for 0: over 0.62 that is 0 to 0.60 in 13
	// positions, or 0, 0.15, 0.30, 0.45 and 0.60. Nine positions fit a stride of 0.075. Negative
	// intensities count as 0.
	const walk_case cases[] = {{2, 13}, {0, 5}, {1, 9}, {-1, 5}, {-2, 5}, {-1000, 5}};
	for (const walk_case &c : cases) {
		SetUp();
		ec::MissileEffect *e = missile(c.intensity);
		// This one is there before any step, so it is not part of the count that follows.
		EXPECT_EQ(1u, e->particles.size());
		EXPECT_EQ(c.laid, laid_over_one_step(e)) << c.intensity;
		EXPECT_GE(e->intensity, 0);
	}
}

TEST_F(MissileWalk, AStillMissileSpawnsNothingAndKeepsItsReference)
{
	ec::MissileEffect *e = missile(2);
	const Vec3 start = flying;
	flying.x += 0.00005f;
	EXPECT_EQ(0u, spawned_by_steps(e, 10));
	// The reference stays behind on so small a move. Were it to follow, a slow drift would never
	// add up to a trail.
	EXPECT_EQ(start, e->old_pos);
	// The small moves add up against the kept reference.
	flying.x = start.x + 0.22f;
	// Measured from the kept start, 0.22 holds the positions 0, 0.05, 0.10, 0.15 and 0.20.
	EXPECT_EQ(5u, spawned_by_steps(e, 1));
	EXPECT_EQ(flying, e->old_pos);
}

TEST_F(MissileWalk, SizesAtLeastOneAlphaAtLeastAQuarterColoursWithinRange)
{
	for (int type = 0; type < 4; type++) {
		SetUp();
		ec::MissileEffect *e = missile(type == 3 ? 0 : 4, type);
		spawned_by_steps(e, 20, 20000, Vec3(0.3f, 0, 0.1f));
		int random_coloured = 0;
		for (auto *p : particles_of<ec::MissileParticle>(e)) {
			EXPECT_GE(p->size, 1.0f);
			EXPECT_GE(p->alpha, 0.25f);
			for (float c : p->color) {
				EXPECT_GE(c, 0.0f);
				EXPECT_LE(c, 1.0f);
			}
			// Full opacity with blue above 0.25 picks out the randomly coloured particles, which
			// only type 0 is required to have.
			if (p->alpha == 1.0f && p->color[2] > 0.25f)
				random_coloured++;
		}
		if (type == 0) {
			EXPECT_GT(random_coloured, 5);
		}
	}
}

TEST_F(MissileWalk, LevelSetsSizeAndOpacity)
{
	ec::MissileEffect *e = missile(2);
	EXPECT_NEAR(1.25f * 40.0f / 27.0f, e->particle_size, 1e-5f);
	EXPECT_NEAR(1.0f, e->particle_alpha, 1e-6f);
	e->request_LOD(6.0f);
	// At a lower level particles grow larger but fainter: the opacity is (level + 3) / 13, which
	// is 1 at level 10 and 9 / 13 at level 6.
	EXPECT_NEAR(1.25f * 40.0f / 23.0f, e->particle_size, 1e-5f);
	EXPECT_NEAR(9.0f / 13.0f, e->particle_alpha, 1e-6f);
}

TEST_F(MissileWalk, TrailSinksAndFadesAndRecallEndsIt)
{
	ec::MissileEffect *e = missile(2);
	for (int i = 0; i < 10; i++) {
		flying.x += 0.1f;
		step();
	}
	ASSERT_GT(e->particles.size(), 10u);
	// Left behind, the trail sinks.
	for (int i = 0; i < 25; i++)
		step();
	// Averages are compared because single particles differ. The missile has been still for half a
	// second, so its own height is the mark the trail must have sunk below.
	double height = 0, fall = 0;
	for (auto &entry : e->particles) {
		EXPECT_TRUE(finite_fields(*entry.first));
		height += entry.first->pos.y;
		fall += entry.first->velocity.y;
	}
	EXPECT_LT(height / e->particles.size(), flying.y - 0.01);
	EXPECT_LT(fall / e->particles.size(), -0.05);
	expect_recall_in_two_steps(e, dead);
}

} // namespace
