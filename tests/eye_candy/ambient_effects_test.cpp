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
#include "eye_candy/effect_fountain.h"
#include "eye_candy/effect_lamp.h"
#include "eye_candy/effect_smoke.h"

namespace
{

using ec::Vec3;

using ectest::finite_fields;
using ectest::hue_of;
using ectest::particles_of;
using ectest::saturation_of;

ec::SmoothPolygonBoundingRange round_area(float radius)
{
	ec::SmoothPolygonBoundingRange range;
	for (int i = 0; i < 8; i++)
		range.vertices.emplace_back(i * static_cast<float>(M_PI) / 4.0f, radius);
	return range;
}

class AmbientEffects : public ectest::EffectsTest
{
protected:
	// A round area of radius 10 (within the 24-unit reach with its height).
	ec::SmoothPolygonBoundingRange area = round_area(10.0f);
};

// ---------------------------------------------------------------- campfire

TEST_F(AmbientEffects, CampfireBedOfTwentyCappedPopulationAndRecall)
{
	auto *fire = new ec::CampfireEffect(manager.get(), &dead, &where, &ec::null_obstructions, 0.0f, 1.0f, 1.0f, 10);
	manager->push_back_effect(fire);
	ASSERT_EQ(20u, particles_of<ec::CampfireBigParticle>(fire).size());
	EXPECT_EQ(ec::EC_CAMPFIRE, fire->get_type());
	const std::vector<ec::CampfireBigParticle *> bed = particles_of<ec::CampfireBigParticle>(fire);
	std::vector<Vec3> bed_places;
	for (auto *b : bed)
		bed_places.push_back(b->pos);

	size_t most = 0;
	for (uint64_t usec : {20000, 400000, 20000, 400000, 400000}) {
		for (int i = 0; i < 50; i++) {
			step(usec);
			most = std::max(most, fire->particles.size());
		}
	}
	EXPECT_LE(most, 1000u);
	EXPECT_GT(most, 100u);
	// The bed is never moved: its mover has no gradients, its velocity is 0.
	ASSERT_EQ(20u, particles_of<ec::CampfireBigParticle>(fire).size());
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
		ASSERT_GT(n, 20);
		mean_x[run] /= n;
		for (size_t i = 0; i < bed.size(); i++)
			EXPECT_EQ(bed_places[i], bed[i]->pos);
	}
	EXPECT_LT(mean_x[1], mean_x[0] - 0.01f) << mean_x[0] << " " << mean_x[1];
}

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
	ASSERT_GT(particles_of<ec::CampfireParticle>(fire).size(), 0u);
	// Out of reach and a very slow frame: the culling takes the flames.
	manager->set_center(where + Vec3(100, 0, 0));
	manager->framerate = 0.001f;
	for (int i = 0; i < 200; i++)
		step();
	EXPECT_FALSE(fire->active);
	EXPECT_EQ(0u, particles_of<ec::CampfireParticle>(fire).size());
	EXPECT_EQ(20u, particles_of<ec::CampfireBigParticle>(fire).size());
}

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

struct hue_case {
	float hue_adjust;
	float low, high; // the wrapped range (low > high: across 1)
};

TEST_F(AmbientEffects, CampfireFlameHuesWrapAndSaturationIsCapped)
{
	const hue_case cases[] = {{0.0f, 0.03f, 0.13f}, {0.95f, 0.98f, 0.08f}, {0.5f, 0.53f, 0.63f}};
	for (const hue_case &c : cases) {
			auto *fire = new ec::CampfireEffect(manager.get(), &dead, &where, nullptr, c.hue_adjust, 2.0f, 1.0f, 10);
		manager->push_back_effect(fire);
		int below_one = 0, wrapped = 0;
		for (int i = 0; i < 400; i++) {
			ec::CampfireParticle flame(fire, fire->mover, where, Vec3(0, 1, 0), c.hue_adjust, 2.0f, fire->scale,
				fire->sqrt_scale, 0, 10);
			const float h = hue_of(flame.color);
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
	for (int i = 0; i < 3; i++) {
		ec::CampfireParticle p(fire, fire->mover, where, Vec3(), 0.0f, 0.0f, fire->scale, fire->sqrt_scale, i, 10);
		EXPECT_FLOAT_EQ(p.color[0], p.color[1]);
		EXPECT_FLOAT_EQ(p.color[1], p.color[2]);
		EXPECT_FLOAT_EQ(i ? 0.0f : 1.0f, p.get_burn());
	}
}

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
		float unreduced_size = fire->sqrt_scale * 9.5f * 5.0f / (c.lod + 5);
		int grown = 0;
		for (int i = 0; i < 300; i++) {
			ec::CampfireParticle p(fire, fire->mover, where, Vec3(0, 1, 0), 0.0f, 1.0f, fire->scale,
				fire->sqrt_scale, 0, c.lod);
			EXPECT_GE(p.alpha, c.low - 1e-4f);
			EXPECT_LE(p.alpha, c.high);
			if (p.size > unreduced_size * 1.0001f)
				grown++;
			// The velocity was divided by the final size.
			EXPECT_NEAR(1.0f / p.size, p.velocity.y, 1e-5f);
		}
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
	p.alpha = 0.5f;
	ASSERT_TRUE(p.idle(1000000)); // one half life at LOD 10: p = 0.5, alpha x 0.25
	EXPECT_NEAR(0.125f, p.alpha, 1e-5f);
	EXPECT_LE(p.size, p.max_size);
	p.alpha = 0.0199f;
	EXPECT_FALSE(p.idle(20000));
	p.alpha = std::nanf("");
	EXPECT_FALSE(p.idle(20000));
}

// ----------------------------------------------------------------- candle

TEST_F(AmbientEffects, CandlePopulationStaysBetweenTenAndTwentyPerLevel)
{
	auto *candle = new ec::CandleEffect(manager.get(), &dead, &where, 0.0f, 1.0f, 0.7f, 10);
	manager->push_back_effect(candle);
	EXPECT_EQ(ec::EC_CANDLE, candle->get_type());
	EXPECT_TRUE(candle->particles.empty());
	for (uint64_t usec : {20000, 400000, 10, 20000}) {
		for (int i = 0; i < 100; i++) {
			ASSERT_TRUE(candle->idle(usec));
			ASSERT_GE(candle->particles.size(), 100u);
			ASSERT_LE(candle->particles.size(), 200u);
			step(usec);
		}
	}
	expect_recall_in_two_steps(candle, dead);
}

TEST_F(AmbientEffects, CandleStepOfNoTimeFillsOnlyToHalfTheCap)
{
	auto *candle = new ec::CandleEffect(manager.get(), &dead, &where, 0.0f, 1.0f, 0.7f, 10);
	manager->push_back_effect(candle);
	candle->idle(0);
	EXPECT_EQ(100u, candle->particles.size());
	candle->idle(0);
	EXPECT_EQ(100u, candle->particles.size());
}

struct candle_case {
	unsigned short lod;
	float size_low, size_high;
};

TEST_F(AmbientEffects, CandleParticleAlphaSizeColourAndBurn)
{
	auto *candle = new ec::CandleEffect(manager.get(), &dead, &where, 0.95f, 2.0f, 0.7f, 10);
	manager->push_back_effect(candle);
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
	for (auto &entry : e->particles)
		n += dynamic_cast<ec::LampBigParticle *>(entry.first) ? 1 : 0;
	return n;
}

TEST_F(AmbientEffects, LampGlowSpritesStayBetweenFortyAndSeventy)
{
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
			ASSERT_LE(lamp->particles.size(), 150u + 70u + 1u);
			ASSERT_EQ(live_glow_sprites(lamp), lamp->big_particles);
			step(usec);
			ASSERT_EQ(live_glow_sprites(lamp), lamp->big_particles);
		}
	}
	// The halo is made once and never again.
	EXPECT_EQ(1u, particles_of<ec::LampFlareParticle>(lamp).size());
	expect_recall_in_two_steps(lamp, dead);
}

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
	EXPECT_EQ(live_glow_sprites(lamp), lamp->big_particles);
	EXPECT_LT(lamp->big_particles, 40);
}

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
	auto *with = new ec::LampEffect(manager.get(), &dead_flags[0], &where, 0.0f, 1.0f, 1.6f, true, 10);
	auto *without = new ec::LampEffect(manager.get(), &dead_flags[1], &where, 0.0f, 1.0f, 1.6f, false, 10);
	manager->push_back_effect(with);
	manager->push_back_effect(without);
	EXPECT_FLOAT_EQ(1.6f, with->effective_scale);
	EXPECT_FLOAT_EQ(2.0f, without->effective_scale);
	EXPECT_FLOAT_EQ(1.6f, without->scale);
	EXPECT_FLOAT_EQ(std::sqrt(2.0f) * 0.065f, without->spawner->radius);
	EXPECT_FLOAT_EQ(std::sqrt(1.6f) * 0.065f, with->spawner->radius);
	EXPECT_TRUE(with->halo);
	EXPECT_FALSE(without->halo);
	// The same draws give sprites 1.25 times as large.
	qv_srand(77);
	ec::reseed_rand15();
	ec::LampBigParticle small(with, with->big_mover, where, Vec3(), 0.0f, 1.0f, with->effective_scale, 10);
	qv_srand(77);
	ec::reseed_rand15();
	ec::LampBigParticle large(without, without->big_mover, where, Vec3(), 0.0f, 1.0f, without->effective_scale, 10);
	EXPECT_FLOAT_EQ(small.size * 1.25f, large.size);
}

TEST_F(AmbientEffects, LampColoursAndFades)
{
	auto *lamp = new ec::LampEffect(manager.get(), &dead, &where, 0.95f, 3.0f, 1.6f, true, 10);
	manager->push_back_effect(lamp);
	for (int i = 0; i < 300; i++) {
		ec::LampParticle flame(lamp, lamp->mover, where, Vec3(0, 0.01f, 0), 0.95f, 3.0f, 1.6f, 10);
		const float h = hue_of(flame.color);
		EXPECT_TRUE(h >= 0.99f - 1e-4f || h <= 0.08f + 1e-4f) << h;
		EXPECT_NEAR(1.0f, saturation_of(flame.color), 1e-4f);
		EXPECT_FLOAT_EQ(1.0f, flame.alpha);
		ec::LampBigParticle glow(lamp, lamp->big_mover, where, Vec3(1, 1, 1), 0.95f, 3.0f, 1.6f, 10);
		const float g = hue_of(glow.color);
		EXPECT_GE(g, 0.02f - 1e-4f);
		EXPECT_LE(g, 0.09f + 1e-4f);
		EXPECT_NEAR(1.0f, saturation_of(glow.color), 1e-4f);
		EXPECT_GE(glow.alpha, 7.0f / 27.0f - 1e-5f);
		EXPECT_LE(glow.alpha, 7.0f / 18.0f + 1e-5f);
		EXPECT_EQ(Vec3(), glow.velocity);
	}
	ec::LampParticle flame(lamp, lamp->mover, where, Vec3(), 0.0f, 1.0f, 1.6f, 10);
	ASSERT_TRUE(flame.idle(400000));
	EXPECT_NEAR(0.5f, flame.alpha, 1e-5f);
	flame.alpha = 0.019f;
	EXPECT_FALSE(flame.idle(10));
}

// ------------------------------------------------------------------ smoke

TEST_F(AmbientEffects, SmokeEmitsAboutSevenPuffsASecondAtFullDetail)
{
	auto *smoke = new ec::SmokeEffect(manager.get(), &dead, &where, 0.0f, 1.0f, 1.0f, 10);
	manager->push_back_effect(smoke);
	EXPECT_EQ(ec::EC_SMOKE, smoke->get_type());
	EXPECT_TRUE(smoke->particles.empty());
	EXPECT_EQ(50000u, smoke->spawn_interval);
	// 3 s: no puff has faded yet (they live 5 s and more).
	for (int i = 0; i < 150; i++)
		step(20000);
	EXPECT_NEAR(21.0, static_cast<double>(smoke->particles.size()), 1.0);
	// Long frames make up with several puffs in one step.
	const size_t before = smoke->particles.size();
	for (int i = 0; i < 10; i++)
		smoke->idle(400000);
	EXPECT_NEAR(4e6 / 150000.0, static_cast<double>(smoke->particles.size() - before), 1.0);
	expect_recall_in_two_steps(smoke, dead);
}

TEST_F(AmbientEffects, SmokeCreditFirstPuffStepOfNoTimeAndRefusal)
{
	auto *smoke = new ec::SmokeEffect(manager.get(), &dead, &where, 0.0f, 1.0f, 1.0f, 10);
	manager->push_back_effect(smoke);
	smoke->idle(0);
	EXPECT_EQ(0u, smoke->particles.size());
	smoke->idle(1);
	EXPECT_EQ(1u, smoke->particles.size());
	EXPECT_FLOAT_EQ(1.0f - 150000.0f, smoke->spawn_credit);
	smoke->idle(0);
	EXPECT_EQ(1u, smoke->particles.size());
	// A full manager: the backlog is dropped, not retried.
	manager->max_particles = 1;
	smoke->idle(10000000);
	EXPECT_EQ(1u, smoke->particles.size());
	EXPECT_EQ(0.0f, smoke->spawn_credit);
}

TEST_F(AmbientEffects, SmokeLevelRequestsUseTheRequestedValueForSizes)
{
	auto *smoke = new ec::SmokeEffect(manager.get(), &dead, &where, 0.0f, 1.0f, 2.0f, 10);
	manager->push_back_effect(smoke);
	EXPECT_NEAR(1.32f, smoke->alpha_factor, 0.005f);
	EXPECT_FLOAT_EQ(2.0f * 270.0f / 20.0f, smoke->max_size);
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
	EXPECT_NEAR(1.56f, smoke->alpha_factor, 0.005f);
	// Never above the LOD asked for at construction.
	auto *low = new ec::SmokeEffect(manager.get(), &dead, &where, 0.0f, 1.0f, 2.0f, 6);
	manager->push_back_effect(low);
	EXPECT_EQ(83333u, low->spawn_interval);
	low->request_LOD(1.0f);
	low->request_LOD(10.0f);
	EXPECT_EQ(6, low->LOD);
	EXPECT_EQ(83333u, low->spawn_interval);
}

TEST_F(AmbientEffects, SmokePuffColoursFadeGrowthAndUnbiasedDrift)
{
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
	EXPECT_NEAR(0.0, sum_y / n, 0.001);
	EXPECT_LT(sum_abs_y, sum_abs_x);
	ec::SmokeParticle faint(smoke, smoke->mover, where, Vec3(), 0.0f, 1.0f, 1.0f, smoke->max_size,
		smoke->size_factor, smoke->alpha_factor);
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
	EXPECT_EQ(1500u, fountain->spawn_interval);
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
			auto *drop = static_cast<ec::FountainParticle *>(entry.first);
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
	ec::FountainParticle drop(fountain, fountain->mover, Vec3(0, 0.1f, 0), Vec3(0, 1, 0), 0.0f, 1.0f, 0.1f, false,
		1.0f, fountain->max_size, fountain->size_factor);
	ASSERT_TRUE(drop.idle(20000));
	EXPECT_EQ(0, drop.state); // at the height, not below
	for (int i = 0; i < 20; i++) {
		const unsigned cell = drop.get_texture();
		EXPECT_GE(cell, 3u);
		EXPECT_LE(cell, 5u);
	}
	drop.pos.y = 0.0999f;
	ASSERT_TRUE(drop.idle(20000));
	EXPECT_EQ(1, drop.state);
	EXPECT_FLOAT_EQ(0.1f, drop.pos.y);
	// A sideways spread: the vertical part a tenth of the randomized one.
	EXPECT_LE(std::fabs(drop.velocity.y), 0.1f + 1e-6f);
	for (int i = 0; i < 20; i++) {
		const unsigned cell = drop.get_texture();
		EXPECT_GE(cell, 22u);
		EXPECT_LE(cell, 25u);
	}
	drop.pos.y = -5.0f;
	const Vec3 spread = drop.velocity;
	ASSERT_TRUE(drop.idle(20000));
	EXPECT_EQ(spread, drop.velocity);
	EXPECT_FLOAT_EQ(-5.0f, drop.pos.y);
	drop.alpha = 1.0f;
	int steps = 0;
	while (drop.idle(20000))
		steps++;
	// Halves every 0.2 s, dies below 0.02: about 1.1 s.
	EXPECT_NEAR(1.13f, steps * 0.02f, 0.05f);
}

TEST_F(AmbientEffects, FountainDropSizeAlphaAndColour)
{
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
		EXPECT_NEAR(3.5f / glow.size / 9.0f > 1.0f ? 1.0f : 3.5f / glow.size / 9.0f, glow.alpha, 1e-5f);
		EXPECT_GE(glow.alpha, 0.2357f - 1e-4f);
		EXPECT_EQ(1.0f, glow.get_burn());
		ec::FountainParticle warm(wrapped, wrapped->mover, where, Vec3(), 0.5f, 1.0f, 0.1f, false, 1.0f,
			wrapped->max_size, wrapped->size_factor);
		const float half[3] = {warm.color[0] / 2, warm.color[1] / 2, warm.color[2] / 2};
		EXPECT_NEAR(0.1f, hue_of(half), 1e-4f);
	}
}

TEST_F(AmbientEffects, FountainLevelRequestUsesTheRequestedValueForSizes)
{
	auto *fountain = new ec::FountainEffect(manager.get(), &dead, &where, 0.0f, 1.0f, false, 0.0f, 2.0f, 10);
	manager->push_back_effect(fountain);
	fountain->request_LOD(6.4f);
	EXPECT_EQ(6, fountain->LOD);
	EXPECT_EQ(2500u, fountain->spawn_interval);
	EXPECT_FLOAT_EQ(2.0f * 270.0f / 16.4f, fountain->max_size);
	EXPECT_FLOAT_EQ(std::sqrt(2.0f) * 6.0f / 11.4f, fountain->size_factor);
	// 4 x 2500 per drop: 100 a second.
	fountain->idle(1000000);
	EXPECT_NEAR(100.0, static_cast<double>(fountain->particles.size()), 1.0);
}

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
	fountain->recall = true;
	step(20000);
	step(20000);
	EXPECT_TRUE(dead);
}

// ------------------------------------------------------------------ cloud

TEST_F(AmbientEffects, CloudPopulationFollowsTheLevelAtConstruction)
{
	const struct {
		unsigned short lod;
		int count;
		float size;
	} cases[] = {{10, 597, 33.166f}, {6, 380, 41.576f}, {1, 108, 77.782f}};
	for (const auto &c : cases) {
		SetUp();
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
	cloud->particles.begin()->first->pos = where + Vec3(0, 0, 100);
	step();
	step();
	EXPECT_EQ(597u, cloud->particles.size());
	for (int i = 0; i < 50; i++)
		step();
	EXPECT_EQ(597u, cloud->particles.size());
	expect_recall_in_two_steps(cloud, dead);
}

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
	auto *cloud = new ec::CloudEffect(manager.get(), &dead, &where, 0.0f, 255.0f / 16.0f, 1.0f, &area, 10);
	manager->push_back_effect(cloud);
	const ec::Particle *any = cloud->particles.begin()->first;
	EXPECT_NEAR(0.797f, saturation_of(any->color), 1e-3f);
	EXPECT_NEAR(0.67f, hue_of(any->color), 1e-3f);
	EXPECT_FALSE(const_cast<ec::Particle *>(any)->deletable());
	ec::CloudParticle pale(cloud, cloud->mover, where, Vec3(), 0.0f, 1.0f, where.y, where.y + 20, 40.0f, 0.15f);
	EXPECT_NEAR(0.05f, saturation_of(pale.color), 1e-4f);
	// Below the band it is lifted, above it it sinks; never faster than 0.15.
	pale.pos.y = where.y - 1;
	ASSERT_TRUE(pale.idle(20000));
	EXPECT_GT(pale.velocity.y, 0.0f);
	for (int i = 0; i < 500; i++)
		ASSERT_TRUE(pale.idle(20000));
	EXPECT_LE(pale.velocity.magnitude(), 0.15f + 0.04f + 1e-4f);
	pale.pos.y = where.y + 19.5f; // its top (size / 40 = 1) above the band
	pale.velocity = Vec3();
	ASSERT_TRUE(pale.idle(20000));
	EXPECT_LT(pale.velocity.y, 0.0f);
}

// ------------------------------------------------------------ robustness

TEST_F(AmbientEffects, LongRunsOfEveryStepLengthLeaveEveryFieldFinite)
{
	struct run {
		uint64_t usec;
		int steps;
	};
	// 10 s at 20 ms and 400 ms; 0.5 s at 10 us.
	const run runs[] = {{20000, 500}, {400000, 25}, {10, 50000}};
	for (const run &r : runs) {
		SetUp();
		std::vector<ec::Effect *> effects = {
			new ec::CampfireEffect(manager.get(), &dead_flags[0], &where, nullptr, 0.3f, 1.0f, 3.1f, 10),
			new ec::CandleEffect(manager.get(), &dead_flags[1], &where, 0.3f, 1.0f, 0.7f, 10),
			new ec::LampEffect(manager.get(), &dead_flags[2], &where, 0.3f, 1.0f, 1.6f, true, 10),
			new ec::SmokeEffect(manager.get(), &dead_flags[3], &where, 0.3f, 1.0f, 1.6f, 10),
			new ec::FountainEffect(manager.get(), &dead_flags[4], &where, 0.3f, 1.0f, true, -1.0f, 1.0f, 10),
			new ec::CloudEffect(manager.get(), &dead_flags[5], &where, 0.3f, 1.0f, 1.0f, &area, 10)};
		for (ec::Effect *e : effects)
			manager->push_back_effect(e);
		for (int i = 0; i < r.steps; i++)
			step(r.usec);
		for (ec::Particle *p : manager->particles)
			ASSERT_TRUE(finite_fields(*p)) << r.usec;
		EXPECT_GT(manager->particle_count(), 0u);
	}
}

} // namespace
