// The fixture of the tests of whole effects without GL: a manager on the
// injected clock with a fixed seed, the centre of interest and the camera
// near the effects' place, 20 ms steps, and the checks every effect needs
// (whether the manager still has it, a full manager, a recall that ends it
// in two steps); the readings of particles and colours are the engine
// fixture's.
#ifndef QV_TESTS_EYE_CANDY_EFFECT_FIXTURE_H
#define QV_TESTS_EYE_CANDY_EFFECT_FIXTURE_H

#include <gtest/gtest.h>

#include <memory>

#include "engine_fixture.h"

namespace ectest
{

class EffectsTest : public ::testing::Test
{
protected:
	// max_particles 0: the manager's default room.
	explicit EffectsTest(int _max_particles = 0) : max_particles(_max_particles) {}

	void SetUp() override
	{
		use_fake_clock();
		qv_srand(1234);
		manager.reset(max_particles ? new ec::EyeCandy(max_particles) : new ec::EyeCandy());
		manager->set_center(where);
		manager->set_camera(where + ec::Vec3(0, 3, 5));
	}

	// The manager goes first, before what a derived fixture lends its
	// effects.
	void TearDown() override { manager.reset(); }

	void step(uint64_t usec = 20000) { ectest::step(*manager, usec); }

	bool has_effect(ec::Effect *e) const { return ectest::has_effect(*manager, e); }

	// Fills the manager with inert particles of a test effect up to n.
	void occupy(int n)
	{
		filler = new TestEffect(manager.get(), &filler_dead, &where);
		manager->push_back_effect(filler);
		push_particles(*manager, filler, n);
	}

	// A recalled effect loses its particles at the next step and is gone
	// one step later.
	void expect_recall_in_two_steps(ec::Effect *e, bool &dead)
	{
		e->recall = true;
		step();
		ASSERT_TRUE(has_effect(e));
		EXPECT_TRUE(e->particles.empty());
		EXPECT_FALSE(dead);
		step();
		EXPECT_FALSE(has_effect(e));
		EXPECT_TRUE(dead);
		EXPECT_EQ(0u, manager->particle_count());
	}

	ec::Vec3 where{10.0f, 0.0f, -10.0f};
	// The owners' flags and the position outlive the manager, which
	// deletes the effects.
	bool filler_dead = false;
	bool dead = false;
	bool dead_flags[40] = {};
	const int max_particles;
	std::unique_ptr<ec::EyeCandy> manager;
	TestEffect *filler = nullptr;
};

} // namespace ectest

#endif
