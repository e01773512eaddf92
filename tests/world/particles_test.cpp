// Particle systems: lifetimes and freeing, the full table, the update rules
// that a fault would break (burst, fountain, spawning), the capped start
// placement, the effect-engine swaps, fires and teleporters from the
// server, and fireflies on lamps.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "effects/eye_candy_wrapper.h"
#include "effects/effect_handles_support.h"
#include "world/bbox_tree.h"
#include "world/frustum.h"
#include "world/lights.h"
#include "world/particles.h"
#include "world/pathfinder.h"
#include "world/tiles.h"
#include "atmosphere_fixture.h"

namespace
{

// Builds systems from a definition held in memory, so a test can set single fields without writing
// a file. The random sequence is the same for each test.
class ParticlesTest : public guitest::DataFileTest
{
protected:
	void SetUp() override
	{
		DataFileTest::SetUp();
		atmospheretest::fixed_random_state() = 1;
		qv_set_random_source(atmospheretest::fixed_random);
		init_particles();
		particles_percentage = 100;
		// With the effect engine off, add_particle_sys reads definition files and fills
		// particles_list. Tests of the swaps turn it on themselves.
		use_eye_candy = 0;
		use_fancy_smoke = 0;
		ectest_handles::clear_all_effects();
		def = particle_def();
		def.kind = PARTICLE_FIRE;
		def.blend_src = 0x302, def.blend_dst = 1;
		def.particle_count = 10;
		// A ttl of -1 makes the system permanent: it refills itself and is not counted down.
		def.ttl = -1;
		// Equal minimum and maximum leave the random draw no spread, so the passes until a
		// particle fades can be counted exactly.
		def.colour_min[3] = def.colour_max[3] = 1.0f;
	}
	void TearDown() override
	{
		// Runs while def still exists, since a system refers to its definition by pointer.
		end_particles();
		ectest_handles::clear_all_effects();
		qv_set_random_source(nullptr);
	}

	// Counts the occupied slots; freed systems leave null behind.
	static int systems()
	{
		int n = 0;
		for (particle_sys *s : particles_list)
			n += s != nullptr;
		return n;
	}

	static int effects_of(int kind)
	{
		return static_cast<int>(ectest_handles::running(kind).size());
	}

	static const ec_internal_reference *first_effect()
	{
		return ectest_handles::first_running();
	}

	// Changed by the tests before they create a system.
	particle_def def;
};

TEST_F(ParticlesTest, SystemStartsWithAllParticlesAlive)
{
	int id = create_particle_sys(&def, 10.0f, 20.0f, 1.0f, 1);
	ASSERT_EQ(0, id);
	const particle_sys *s = particles_list[id];
	EXPECT_EQ(10, s->live_count);
	for (int i = 0; i < 10; i++)
		EXPECT_EQ(0, s->particles[i].free);
	EXPECT_EQ(1, s->particles[10].free) << "slots past the count stay free";
	EXPECT_FLOAT_EQ(10.0f, s->particles[0].x) << "start box 0: at the system";
}

// Counts the update_particles calls until the slot becomes null. A system is freed when nothing is
// alive and nothing more will be spawned.
TEST_F(ParticlesTest, LifetimesEndInTheRightPass)
{
	struct row {
		int count, ttl;
		float fade; // alpha change per pass
		int freed_by_pass;
	} rows[] = {
		{0, 0, 0.0f, 1},   // nothing to wait for
		{0, 5, 0.0f, 5},   // spawns nothing, counts down
		{10, 0, -0.4f, 4}, // no spawning: dies once alpha is below 0 (1, .6, .2, -.2)
	};
	for (const row &r : rows) {
		def.particle_count = r.count;
		def.ttl = r.ttl;
		def.colour_change_min[3] = def.colour_change_max[3] = r.fade;
		int id = create_particle_sys(&def, 0.0f, 0.0f, 0.0f, 1);
		ASSERT_GE(id, 0);
		int pass = 0;
		// The limit of 20 turns a system that never ends into a failed check instead of an endless
		// loop.
		while (particles_list[id] && pass < 20) {
			update_particles();
			pass++;
		}
		EXPECT_EQ(r.freed_by_pass, pass) << "count " << r.count << " ttl " << r.ttl;
	}
}

TEST_F(ParticlesTest, PermanentSystemRefillsAndLivesOn)
{
	def.colour_change_min[3] = def.colour_change_max[3] = -0.6f;
	int id = create_particle_sys(&def, 0.0f, 0.0f, 0.0f, 1);
	// Not visible (no scene tree): a permanent system is not animated.
	for (int i = 0; i < 5; i++)
		update_particles();
	ASSERT_NE(nullptr, particles_list[id]);
	// With a fade of -0.6 five animated passes would have changed the particles, so a full count
	// here fits a system that was left alone. The calls below go to update_fire_sys directly and
	// so bypass the visibility test.
	EXPECT_EQ(10, particles_list[id]->live_count);
	// Alpha 1, 0.4, -0.2: the third pass of its own update finds them all
	// faded, the fourth makes them again.
	for (int i = 0; i < 3; i++)
		update_fire_sys(particles_list[id]);
	EXPECT_EQ(0, particles_list[id]->live_count);
	update_fire_sys(particles_list[id]);
	EXPECT_EQ(10, particles_list[id]->live_count);
}

TEST_F(ParticlesTest, PermanentSystemsAreAnimatedOncePerPassWhileVisible)
{
	main_bbox_tree = build_bbox_tree();
	bbox_items *items = create_bbox_items(4);
	// A flat square from -50 to 50 gives the tree its ground; the first system stands on it, the
	// second far beyond it.
	add_terrain_to_list(items, 0, -50.0f, -50.0f, 0.0f, 50.0f, 50.0f, 0.0f, 0);
	init_bbox_tree(main_bbox_tree, items);
	free_bbox_items(items);
	def.colour_change_min[3] = def.colour_change_max[3] = -0.6f; // alpha 1, 0.4, -0.2: dies in the third
	int seen = create_particle_sys(&def, 1.0f, 1.0f, 0.0f, 1);
	int unseen = create_particle_sys(&def, 400.0f, 400.0f, 0.0f, 1);
	// A view of the box from -100 to 100 on every axis.
	const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
	// Scaling by 0.01 maps -100..100 to the clip range -1..1. The system at 1,1 lands at 0.01 and
	// is seen, while the one at 400,400 lands at 4 and is not.
	const float box[16] = {0.01f, 0, 0, 0, 0, 0.01f, 0, 0, 0, 0, -0.01f, 0, 0, 0, 0, 1};
	calculate_main_frustum_from(identity, box);
	update_particles();
	update_particles();
	EXPECT_EQ(10, particles_list[seen]->live_count) << "one step per pass";
	update_particles();
	EXPECT_EQ(0, particles_list[seen]->live_count);
	EXPECT_EQ(10, particles_list[unseen]->live_count) << "out of view: not animated";
	// The systems go while the tree still exists. The pointer is then cleared because other tests
	// here count on having no scene tree.
	destroy_all_particles();
	free_bbox_tree(main_bbox_tree);
	main_bbox_tree = nullptr;
}

TEST_F(ParticlesTest, The501stSystemIsRefused)
{
	// Permanent systems without particles hold their slots, so the table fills in index order and
	// nothing is freed on the way.
	def.particle_count = 0;
	for (int i = 0; i < MAX_PARTICLE_SYSTEMS; i++)
		ASSERT_EQ(i, create_particle_sys(&def, 0.0f, 0.0f, 0.0f, 1));
	EXPECT_EQ(-1, create_particle_sys(&def, 0.0f, 0.0f, 0.0f, 1));
	EXPECT_EQ(MAX_PARTICLE_SYSTEMS, systems());
	EXPECT_EQ(-1, create_particle_sys(nullptr, 0.0f, 0.0f, 0.0f, 1));
	destroy_all_particles();
	EXPECT_EQ(0, systems());
}

TEST_F(ParticlesTest, BurstParticlesDieAtTheCentreAndStillOnesArePushedOut)
{
	def.kind = PARTICLE_BURST;
	def.particle_count = 2;
	// No refilling, so a particle that dies stays dead and live_count can be checked.
	def.ttl = 0;
	def.constraint_radius_sq = 1.0f;
	int id = create_particle_sys(&def, 5.0f, 5.0f, 0.0f, 1);
	particle_sys *s = particles_list[id];
	// The random start positions are overwritten, because the burst rules depend on the distance
	// from the centre at 5,5.
	s->particles[0].x = 5.0f, s->particles[0].y = 5.0f; // at the centre
	s->particles[1].x = 5.5f, s->particles[1].y = 5.0f; // still, 0.5 away
	update_burst_sys(s);
	EXPECT_EQ(1, s->particles[0].free);
	EXPECT_EQ(0, s->particles[1].free);
	// A still particle gets half its offset as velocity: 0.5 gives 0.25, which is added in the
	// same pass and moves it from 5.5 to 5.75.
	EXPECT_FLOAT_EQ(0.25f, s->particles[1].vx);
	EXPECT_FLOAT_EQ(5.75f, s->particles[1].x);
	EXPECT_EQ(1, s->live_count);
	// Outward at 0.25 a pass, it dies in the pass that finds it beyond three
	// radii: at 3.25, the twelfth.
	int passes = 1;
	while (!s->particles[1].free && passes < 50) {
		update_burst_sys(s);
		passes++;
	}
	// Pass n finds the particle at 0.5 + 0.25 * (n - 1). Pass 11 finds it at exactly 3.0, which is
	// not yet beyond the limit, and pass 12 at 3.25.
	EXPECT_EQ(12, passes);
}

TEST_F(ParticlesTest, FountainParticleBouncesOffTheGround)
{
	def.kind = PARTICLE_FOUNTAIN;
	def.particle_count = 1;
	int id = create_particle_sys(&def, 0.0f, 0.0f, 0.0f, 1);
	particle &p = particles_list[id]->particles[0];
	// Below the ground and still falling, the case in which the velocity must be turned round.
	p.z = -0.2f, p.vz = -0.05f;
	update_fountain_sys(particles_list[id]);
	EXPECT_FLOAT_EQ(0.05f, p.vz);
	// The particle is put back just above the ground, at 0.001, and then moved by its new velocity
	// of 0.05.
	EXPECT_FLOAT_EQ(0.051f, p.z);
}

TEST_F(ParticlesTest, StartPlacementOutsideItsDiscEnds)
{
	// A box that the disc never meets (a definition not read through the
	// file reader, which would pull it in).
	def.constraint_radius_sq = 0.01f;
	def.start_min[0] = 5.0f, def.start_max[0] = 6.0f;
	int id = create_particle_sys(&def, 1.0f, 2.0f, 0.0f, 1);
	ASSERT_GE(id, 0);
	EXPECT_FLOAT_EQ(1.0f, particles_list[id]->particles[0].x) << "given up: at the centre";
}

TEST_F(ParticlesTest, EyeCandyReplacesTheWellKnownFiles)
{
	// A name taken over by the effect engine returns -2 and makes no particle system. Otherwise
	// the result is an index into particles_list. smoke1 appears twice because fancy smoke decides
	// which way it goes.
	struct row {
		const char *name;
		int fancy_smoke;
		int type; // -1: read as a definition file
		float scale;
	} rows[] = {
		{"./particles/fire_big.part", 0, ec::EC_CAMPFIRE, 1.5f},
		{"./particles/fire_forge.part", 0, ec::EC_CAMPFIRE, 2.0f},
		{"./particles/fire_mini.part", 0, ec::EC_CAMPFIRE, 0.4f},
		{"./particles/fire_small.part", 0, ec::EC_CAMPFIRE, 0.6f},
		{"./particles/fire_torch.part", 0, ec::EC_LAMP, 1.6f},
		{"./particles/fire_camp.part", 0, -1, 0.0f},
		{"./particles/fountain.part", 0, ec::EC_FOUNTAIN, 1.0f},
		{"./particles/smoke1.part", 1, ec::EC_SMOKE, 0.3f},
		{"./particles/smoke1.part", 0, -1, 0.0f},
		{"./particles/teleport_in.part", 0, ec::EC_SELFMAGIC, 0.0f},
		{"./particles/teleport_out.part", 0, ec::EC_SELFMAGIC, 0.0f},
		{"./particles/teleporter.part", 0, ec::EC_TELEPORTER, 1.0f},
		{"./particles/candle.part", 0, ec::EC_CANDLE, 0.7f},
	};
	use_eye_candy = 1;
	atmospheretest::part_file file;
	// Only the two names that are still read as definitions get a file here.
	put_data("particles/fire_camp.part", file.text());
	put_data("particles/smoke1.part", file.text());
	for (const row &r : rows) {
		// Effects and systems of the row before must go, or first_effect would return an old one
		// and the count of systems would be wrong.
		ectest_handles::clear_all_effects();
		destroy_all_particles();
		use_fancy_smoke = r.fancy_smoke;
		int result = add_particle_sys(r.name, 1.0f, 2.0f, 0.5f, 1);
		if (r.type < 0) {
			EXPECT_GE(result, 0) << r.name << " is read as a file";
			EXPECT_EQ(nullptr, first_effect()) << r.name;
			continue;
		}
		EXPECT_EQ(-2, result) << r.name;
		EXPECT_EQ(0, systems()) << r.name;
		const ec_internal_reference *e = first_effect();
		ASSERT_NE(nullptr, e) << r.name;
		EXPECT_EQ(r.type, ec_kind_of(e)) << r.name;
		EXPECT_EQ(10, e->effect->desired_LOD) << r.name;
		// The teleport effects are told apart by their variant, so the scale in their rows is not
		// checked.
		if (r.type == ec::EC_SELFMAGIC) {
			EXPECT_EQ(8, ectest_handles::variant_of<ec::SelfMagicEffect>(e)) << "the portals room's";
		} else {
			EXPECT_TRUE(ectest_handles::made_with_scale(e, r.scale)) << r.name;
		}
	}
}

TEST_F(ParticlesTest, FountainEffectSitsAboveItsBase)
{
	use_eye_candy = 1;
	add_particle_sys("./particles/fountain.part", 1.0f, 2.0f, 1.0f, 1);
	const ec_internal_reference *e = first_effect();
	ASSERT_NE(nullptr, e);
	// The effect is placed 0.15 above the height asked for, 1.0.
	EXPECT_FLOAT_EQ(1.15f, ectest_handles::map_position(e).z);
	EXPECT_FALSE(static_cast<ec::FountainEffect *>(e->effect)->glowing);
	// A second fountain is made by hand with a base height of 1.0 - 0.8 = 0.2, and the two stored
	// base heights are compared. This avoids repeating how the effect works the value out.
	ec::EyeCandy scratch;
	ec_internal_reference made;
	made.effect = new ec::FountainEffect(&scratch, &made.dead, &made.position, 0.0f, 1.0f, false, 0.2f, 1.0f, 10);
	scratch.push_back_effect(made.effect);
	EXPECT_FLOAT_EQ(static_cast<ec::FountainEffect *>(made.effect)->base_height,
		static_cast<ec::FountainEffect *>(e->effect)->base_height)
		<< "base height z - 0.8";
	// The effect was given pointers into made, which is destroyed before scratch because it was
	// declared later. The teardown therefore has to happen here, while both still exist.
	scratch.teardown();
}

TEST_F(ParticlesTest, FiresAreLitAndPutOutOnTheirCell)
{
	add_fire_at_tile(2, 10, 20);
	add_fire_at_tile(1, 30, 40);
	ASSERT_EQ(2, effects_of(ec::EC_CAMPFIRE));
	const ec_internal_reference *big = first_effect();
	// Cells are half a unit wide and the fire sits 0.25 into its cell: 10 / 2 + 0.25 = 5.25, and
	// 20 / 2 + 0.25 = 10.25.
	EXPECT_FLOAT_EQ(5.25f, ectest_handles::map_position(big).x);
	EXPECT_FLOAT_EQ(10.25f, ectest_handles::map_position(big).y);
	EXPECT_TRUE(ectest_handles::made_with_scale(big, 3.1f));
	remove_fire_at_tile(10, 20);
	EXPECT_EQ(1, effects_of(ec::EC_CAMPFIRE));
	// The first effect is looked up again, since the one held in big was the fire just removed.
	EXPECT_TRUE(ectest_handles::made_with_scale(first_effect(), 2.4f)) << "the other fire stays";
}

TEST_F(ParticlesTest, TeleporterListIsBoundedByItsLength)
{
	atmospheretest::part_file file;
	file.line[2] = "0";
	put_data("particles/teleporter.part", file.text());
	// Ten tiles of six cells give a map of 60 by 60 cells, which the heights below must match.
	tile_map_size_x = tile_map_size_y = 10;
	const uint8_t none[] = {0, 0};
	add_teleporters_from_list(none, sizeof(none));
	EXPECT_EQ(0, systems());
	// Three announced, two present (and one of them off the map).
	const uint8_t list[] = {3, 0, 4, 0, 5, 0, 0, 200, 1, 5, 0, 0};
	std::vector<uint8_t> heights(60 * 60, 0x45);
	height_map = heights.data();
	// Needs height_map and the map size set first, as the cells take their levels from them.
	ASSERT_EQ(1, create_path_cells());
	add_teleporters_from_list(list, sizeof(list));
	EXPECT_EQ(1, systems());
	EXPECT_FLOAT_EQ(2.25f, particles_list[0]->x);
	EXPECT_FLOAT_EQ(2.75f, particles_list[0]->y);
	// The low bits of 0x45 are cleared and 0x40 stays. The index is y * 60 + x, and the neighbour
	// at x 5 keeps its level.
	EXPECT_EQ(0x40, path_cells[5 * 60 + 4].level) << "its cell is no longer walkable";
	EXPECT_EQ(0x45, path_cells[5 * 60 + 5].level);
	destroy_path_cells();
	// The heights live in a local vector, so the global pointer must not outlast this test.
	height_map = nullptr;
	tile_map_size_x = tile_map_size_y = 0;
}

TEST_F(ParticlesTest, SystemWithALightRemovesItWhenFreed)
{
	def.use_light = 1;
	def.light_offset[2] = 0.5f;
	def.particle_count = 0;
	// With no particles and a ttl of 1 the system is freed in its first pass.
	def.ttl = 1;
	int id = create_particle_sys(&def, 3.0f, 4.0f, 1.0f, 1);
	// The index is kept in a local because the system that holds it is gone after the update.
	int light = particles_list[id]->light;
	ASSERT_GE(light, 0);
	ASSERT_NE(nullptr, lights_list[light]);
	// The light stands at the system's height plus its offset, 1.0 + 0.5.
	EXPECT_FLOAT_EQ(1.5f, lights_list[light]->z);
	update_particles();
	EXPECT_EQ(nullptr, particles_list[id]);
	EXPECT_EQ(nullptr, lights_list[light]);
}

TEST_F(ParticlesTest, BoundingBoxCoversTheReachOfARisingSystem)
{
	def.kind = PARTICLE_TELEPORTER;
	def.velocity_min[2] = def.velocity_max[2] = 0.1f;
	def.start_min[0] = -0.5f, def.start_max[0] = 0.5f;
	// The system stands on its own outside particles_list, as the calculation takes a pointer to
	// it.
	particle_sys s = particle_sys();
	s.def = &def;
	s.x = 10.0f, s.z = 1.0f;
	float lo[3], hi[3];
	calc_bounding_box_for_particle_sys(lo, hi, &s);
	EXPECT_FLOAT_EQ(9.5f, lo[0]);
	EXPECT_FLOAT_EQ(10.5f, hi[0]);
	EXPECT_FLOAT_EQ(1.0f, lo[2]);
	EXPECT_FLOAT_EQ(3.0f, hi[2]) << "20 passes of 0.1 up to the height it dies at";
	// A rise of 0 per pass would need endlessly many passes to reach the end height, so the reach
	// must be limited in some other way.
	def.velocity_min[2] = 0.0f; // may never rise: a finite box all the same
	calc_bounding_box_for_particle_sys(lo, hi, &s);
	EXPECT_TRUE(std::isfinite(hi[2]));
	EXPECT_GT(hi[2], 3.0f);
}

// The mesh name decides whether there are fireflies, at which offset, and whether the object's
// rotation is applied to it.
TEST_F(ParticlesTest, LampMeshesGetFirefliesAtTheirOffset)
{
	add_lamp_effects("./3dobjects/light4.q3d", 1.0f, 2.0f, 0.0f, 90.0f, 0.0f, 0.0f);
	const ec_internal_reference *e = first_effect();
	ASSERT_NE(nullptr, e);
	EXPECT_EQ(ec::EC_FIREFLY, ec_kind_of(e));
	EXPECT_FLOAT_EQ(1.75f, ectest_handles::map_position(e).z) << "light4 is not rotated";
	ASSERT_FALSE(e->bounds.vertices.empty());
	// Each vertex of the outline carries the same radius, so checking them all shows a circle.
	for (const ec::SmoothPolygonElement &v : e->bounds.vertices)
		EXPECT_FLOAT_EQ(0.4f, v.radius) << "light4's round outline";
	ectest_handles::clear_all_effects();
	add_lamp_effects("./3dobjects/light1.q3d", 1.0f, 2.0f, 0.0f, 90.0f, 0.0f, 0.0f);
	e = first_effect();
	ASSERT_NE(nullptr, e);
	// An offset of 2.85 up the z axis, turned 90 degrees about x, points along negative y: y
	// becomes 2.0 - 2.85 = -0.85 and z stays 0. The tolerance is there because the cosine of 90
	// degrees is not exactly 0 in floating point.
	EXPECT_NEAR(2.0f - 2.85f, ectest_handles::map_position(e).y, 1e-5f) << "turned 90 degrees about x";
	EXPECT_NEAR(0.0f, ectest_handles::map_position(e).z, 1e-5f);
	ectest_handles::clear_all_effects();
	// A mesh that is no lamp gets no effect.
	add_lamp_effects("./3dobjects/tree1.q3d", 1.0f, 2.0f, 0.0f, 0.0f, 0.0f, 0.0f);
	EXPECT_EQ(nullptr, first_effect());
}

} // namespace
