// The fixture of the tests of whole effects without GL: a manager on the
// injected clock with a fixed seed, the centre of interest and the camera
// near the effects' place, 20 ms steps, and the checks every effect needs
// (its particles by class, whether the manager still has it, a full
// manager, a recall that ends it in two steps).
#ifndef QV_TESTS_EYE_CANDY_EFFECT_FIXTURE_H
#define QV_TESTS_EYE_CANDY_EFFECT_FIXTURE_H

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine_fixture.h"

namespace ectest
{

// The hue (0 to 1) of an rgb colour.
inline float hue_of(const float rgb[3])
{
	const float r = rgb[0], g = rgb[1], b = rgb[2];
	const float hi = std::max({r, g, b}), lo = std::min({r, g, b});
	const float d = hi - lo;
	if (d <= 0.0f)
		return 0.0f;
	float h;
	if (hi == r)
		h = std::fmod((g - b) / d + 6.0f, 6.0f);
	else if (hi == g)
		h = (b - r) / d + 2.0f;
	else
		h = (r - g) / d + 4.0f;
	return h / 6.0f;
}

inline float saturation_of(const float rgb[3])
{
	const float hi = std::max({rgb[0], rgb[1], rgb[2]}), lo = std::min({rgb[0], rgb[1], rgb[2]});
	return hi > 0.0f ? (hi - lo) / hi : 0.0f;
}

inline bool finite_fields(const ec::Particle &p)
{
	return p.pos.is_valid() && p.velocity.is_valid() && std::isfinite(p.alpha) && std::isfinite(p.size) &&
	       std::isfinite(p.color[0]) && std::isfinite(p.color[1]) && std::isfinite(p.color[2]);
}

class EffectsTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		use_fake_clock();
		qv_srand(1234);
		manager.reset(new ec::EyeCandy());
		manager->set_center(where);
		manager->set_camera(where + ec::Vec3(0, 3, 5));
	}

	// The manager goes first, before what a derived fixture lends its
	// effects.
	void TearDown() override { manager.reset(); }

	void step(uint64_t usec = 20000) { ectest::step(*manager, usec); }

	template <class P> std::vector<P *> particles_of(ec::Effect *e)
	{
		std::vector<P *> found;
		for (auto &entry : e->particles)
			if (P *p = dynamic_cast<P *>(entry.first))
				found.push_back(p);
		return found;
	}

	bool has_effect(ec::Effect *e) const
	{
		return std::find(manager->effects.begin(), manager->effects.end(), e) != manager->effects.end();
	}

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
	bool dead_flags[8] = {};
	std::unique_ptr<ec::EyeCandy> manager;
	TestEffect *filler = nullptr;
};

} // namespace ectest

#endif
