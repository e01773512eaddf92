// The effect binding: handles and the sweep, the recall family, the range
// test, obstructions, the per-frame driving with the engine clock injected,
// the creators' culls, variants and anchors, the map effect codes (written
// by the ec-code tool) and the shutdown.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "actors/actors.h"
#include "client/main.h"
#include "effects/effect_code.h"
#include "effects/effect_handles_support.h"
#include "effects/eye_candy_wrapper.h"
#include "eye_candy/effect_breath.h"
#include "eye_candy/effect_harvesting.h"
#include "eye_candy/effect_impact.h"
#include "eye_candy/effect_mines.h"
#include "eye_candy/effect_summon.h"
#include "eye_candy/effect_sword.h"
#include "eye_candy/effect_targetmagic.h"
#include "eye_candy/engine_fixture.h"
#include "hud/gamewin.h"
#include "support/test_support.h"
#include "world/lights.h"
#include "world/objects_3d.h"
#include "world/q3d.h"
#include "world/scene.h"

using ectest_handles::running;

namespace
{

// Drives the effect binding with an injected clock and a camera at the origin, then checks its
// global state: the handles in references, the engine eye_candy and the obstruction lists. A test
// makes handles through the creators or test_effect, moves the fake clock by hand and calls
// ec_idle where a frame is needed. Handles hold raw actor pointers, so TearDown clears the effects
// before the fixture's actors are destroyed. The clock source is put back last, because that state
// is shared with the rest of the test program.
class EffectBinding : public ::testing::Test
{
protected:
	void SetUp() override
	{
		ectest::use_fake_clock();
		camera_x = camera_y = camera_z = 0.0f;
		use_eye_candy = 1;
		use_lamp_halo = 0;
		max_idle_cycles_per_second = 40;
		light_columns_threshold = 5;
		average_fps = 60.0f;
		ec_init();
	}
	void TearDown() override
	{
		ectest_handles::clear_all_effects();
		ec_clear_obstruction_list();
		qv_set_usec_source(nullptr);
	}

	// An actor standing at map (x, y), without a model.
	actor *at(float x, float y)
	{
		// Held by unique_ptr so that the addresses handed out stay valid when the vector grows;
		// handles and obstructions keep these raw pointers.
		actors.push_back(std::unique_ptr<actor>(new actor()));
		actor *a = actors.back().get();
		a->pos_x = x;
		a->pos_y = y;
		a->scale = 1.0f;
		// Tiles are half a map unit: x = 15.9 gives tile 31, the fraction being cut off.
		a->tile_x = static_cast<int>(x * 2);
		a->tile_y = static_cast<int>(y * 2);
		return a;
	}

	// A test effect of that kind on a fresh handle, in the engine.
	ec_reference test_effect(ec::EffectEnum kind = ec::EC_LAMP)
	{
		ec_reference ref = ec_create_generic();
		// The effect gets the addresses of the handle's own dead flag and position, so the handle
		// has to outlive the effect.
		ref->effect = new ectest::TestEffect(&eye_candy, &ref->dead, &ref->position, kind);
		eye_candy.push_back_effect(ref->effect);
		return ref;
	}

	// Destroys the effect as the engine does when it ends.
	static void end_effect(ec_reference ref)
	{
		auto &list = eye_candy.effects;
		// Out of the engine's list first, so that the list holds no deleted pointer. The effect
		// must be in the list, since erasing end() is undefined. Afterwards ref->effect dangles
		// and the handle itself stays in references.
		list.erase(std::find(list.begin(), list.end(), ref->effect));
		delete ref->effect;
	}

	std::vector<std::unique_ptr<actor>> actors;
};

// ------------------------------------------------------------ handles

TEST_F(EffectBinding, AnEndedEffectsHandleGoesAtTheNextSweep)
{
	// Two neighbours die and the last one lives: a sweep that erased a and then stepped on would
	// miss b.
	ec_reference a = test_effect(ec::EC_CLOUD), b = test_effect(ec::EC_CLOUD), c = test_effect(ec::EC_CLOUD);
	end_effect(a);
	end_effect(b);
	ASSERT_EQ(3u, references.size()) << "freed only by a sweep";
	ec_delete_effect_type(ec::EC_WIND); // a kind nobody uses
	ASSERT_EQ(1u, references.size()) << "two dead handles in a row both go";
	EXPECT_EQ(c, references[0]);
	// The call asked for EC_WIND, so the surviving cloud must not have been recalled by it.
	EXPECT_FALSE(c->effect->recall);
}

TEST_F(EffectBinding, RecallsByPlaceMatchTheExactCell)
{
	ec_reference here = ec_create_campfire(3.5f, 7.0f, 1.0f, 0.0f, 1.0f, 10, 1.0f);
	ec_reference next = ec_create_campfire(3.5f, 7.25f, 0.0f, 0.0f, 1.0f, 10, 1.0f);
	// Same cell as the first campfire but at another height, so only the kind can tell them apart
	// in the typed recall, and height must not matter in the untyped one.
	ec_reference lamp = ec_create_lamp(3.5f, 7.0f, 2.0f, 0.0f, 1.0f, 1.0f, 10);
	ec_delete_effect_loc_type(3.5f, 7.0f, ec::EC_LAMP);
	// A recall only raises a flag on the effect. The handle is still in the list, which is why it
	// can be read here.
	EXPECT_TRUE(lamp->effect->recall);
	EXPECT_FALSE(here->effect->recall) << "another kind";
	ec_delete_effect_loc(3.5f, 7.0f);
	EXPECT_TRUE(here->effect->recall) << "any height";
	EXPECT_FALSE(next->effect->recall);
}

TEST_F(EffectBinding, TargetsAreChangedOnlyWithinTheList)
{
	// A generic handle has no effect yet; the target functions work on its list alone.
	ec_reference ref = ec_create_generic();
	ec_add_target(ref, 1.0f, 2.0f, 3.0f);
	ec_add_target(ref, 4.0f, 5.0f, 6.0f);
	// -1 and 2 lie just outside a list of two entries and must give 0 without a write or a new
	// entry.
	struct row {
		int index;
		int result;
	} rows[] = {{-1, 0}, {2, 0}, {1, 1}, {0, 1}};
	for (const row &r : rows) {
		EXPECT_EQ(r.result, ec_change_target(ref, r.index, 9.0f, 8.0f, 7.0f)) << r.index;
	}
	// Map (x, y, z) becomes engine (x, z, -y): (9, 8, 7) is stored as (9, 7, -8).
	EXPECT_EQ(ec::Vec3(9.0f, 7.0f, -8.0f), ref->targets[0]);
	EXPECT_EQ(ec::Vec3(9.0f, 7.0f, -8.0f), ref->targets[1]);
	ASSERT_EQ(2u, ref->targets.size());
	ec_delete_reference(ref);
	EXPECT_TRUE(references.empty());
}

TEST_F(EffectBinding, RangeGrowsOneUnitASecond)
{
	// The limit is 16 units plus one for each second of duration, given in microseconds: 4000000
	// makes it 20. The rows sit 0.1 to either side, once along each map axis.
	struct row {
		float distance;
		uint64_t duration;
		int in;
	} rows[] = {{15.9f, 0, 1}, {16.1f, 0, 0}, {19.9f, 4000000, 1}, {20.1f, 4000000, 0}};
	for (const row &r : rows) {
		EXPECT_EQ(r.in, ec_in_range(r.distance, 0.0f, 0.0f, r.duration)) << r.distance;
		EXPECT_EQ(r.in, ec_in_range(0.0f, r.distance, 0.0f, r.duration)) << r.distance;
	}
	// The camera position is the negated look-at point, so 110 is 10 units away and in range,
	// although it is far from the origin.
	camera_x = -100.0f; // the look-at point is (100, 0)
	EXPECT_EQ(1, ec_in_range(110.0f, 0.0f, 0.0f, 0));
	// Ordered comparisons with NaN are false, so the answer depends on which way round the range
	// test is written; it has to come out as near.
	EXPECT_EQ(1, ec_in_range(NAN, 0.0f, 0.0f, 0)) << "what cannot be measured counts as near";
}

TEST_F(EffectBinding, AGoneActorEndsWhatItDrivesAndKeepsOtherTargets)
{
	actor *caster = at(1.0f, 1.0f), *victim = at(2.0f, 2.0f), *bystander = at(3.0f, 3.0f);
	ec_reference beam = ec_create_targetmagic_harm2(caster, victim, 10);
	ec_reference glow = ec_create_glow_type3(bystander, 10);
	ec_reference many = test_effect(ec::EC_TARGETMAGIC);
	// Filled in by hand, as a test effect has no creator to do it: two actors and, in step with
	// them, two target positions.
	many->target_actors = {victim, bystander};
	many->targets = {ec::Vec3(1, 2, 3), ec::Vec3(4, 5, 6)};
	ec_add_actor_obstruction(victim, 3.0f);
	ec_actor_delete(victim);
	EXPECT_TRUE(beam->effect->recall);
	EXPECT_EQ(nullptr, beam->caster);
	// Both pointers of the ended beam are cleared, the caster's too, although the caster itself
	// was not deleted.
	EXPECT_EQ(nullptr, beam->target);
	EXPECT_FALSE(glow->effect->recall);
	EXPECT_FALSE(many->effect->recall) << "one of several targets";
	// The slot is emptied, not removed, so the bystander keeps index 1 and still lines up with its
	// entry in targets.
	EXPECT_EQ(nullptr, many->target_actors[0]);
	EXPECT_EQ(bystander, many->target_actors[1]);
	EXPECT_TRUE(actor_obstructions.empty());
}

TEST_F(EffectBinding, TakingOffAWeaponEndsOnlyTheWeapon)
{
	actor *a = at(1.0f, 1.0f);
	ec_reference sword = ec_create_sword_type17(a, 10);
	ec_reference staff = ec_create_staff_type1(a, 10);
	ec_reference glow = ec_create_glow_type0(a, 10);
	EXPECT_EQ(17, ectest_handles::variant_of<ec::SwordEffect>(sword));
	ec_remove_weapon(a);
	EXPECT_TRUE(sword->effect->recall);
	EXPECT_TRUE(staff->effect->recall);
	// The glow hangs on the same actor, so the removal has to select by kind of effect and not by
	// caster alone.
	EXPECT_FALSE(glow->effect->recall);
	EXPECT_EQ(a, glow->caster);
}

// -------------------------------------------------------- obstructions

TEST(FireObjects, NamesAreMatchedAtTheirPositions)
{
	// Near misses are paired with matches: fire_tree1 with fir1, chimney2 with chimeny. The last
	// two names are shorter than the directory prefixes, so a comparison at a fixed position has
	// to cope with a name that ends before it.
	struct row {
		const char *name;
		bool fire;
	} rows[] = {
		{"./misc_objects/cauldron1.q3d", true},
		{"./misc_objects/cook_pot.q3d", true},
		{"./misc_objects/pot_big.q3d", true},
		{"./misc_objects/barrel.q3d", false},
		{"./structures/chimney2.q3d", true},
		{"./structures/forge1.q3d", true},
		{"./structures/chimeny.q3d", false},
		{"./trees/fire_tree1.q3d", true},
		{"./trees/fir1.q3d", false},
		{"./mi", false},
		{"", false},
	};
	for (const row &r : rows)
		EXPECT_EQ(r.fire, ec_is_fire_object_name(r.name)) << r.name;
}

TEST_F(EffectBinding, ObstructionsNearTheCameraAreListedWithThePlayerLast)
{
	q3d_object mesh = q3d_object(), flat = q3d_object();
	mesh.min_x = mesh.min_y = mesh.min_z = -1.0f;
	mesh.max_x = mesh.max_y = mesh.max_z = 1.0f;
	flat = mesh;
	// No extent in z, the mark of a flat mesh. The decal lies at the origin, so it is not distance
	// that keeps it out.
	flat.max_z = flat.min_z;
	object3d near_pot = object3d(), far_pot = object3d(), decal = object3d();
	strcpy(near_pot.file_name, "./misc_objects/cauldron1.q3d");
	strcpy(far_pot.file_name, near_pot.file_name);
	near_pot.x_pos = 10.0f;
	// Beyond the 16 units around the camera: it stays registered in object_obstructions but is
	// left out of the rebuilt lists.
	far_pot.x_pos = 17.0f;
	ec_add_object_obstruction(&near_pot, &mesh, 2.0f);
	ec_add_object_obstruction(&far_pot, &mesh, 2.0f);
	ec_add_object_obstruction(&decal, &flat, 2.0f);
	EXPECT_EQ(2u, object_obstructions.size()) << "a flat mesh obstructs nothing";
	actor *near_actor = at(15.9f, 0.0f), *far_actor = at(16.1f, 0.0f);
	ec_add_actor_obstruction(near_actor, 3.0f);
	ec_add_actor_obstruction(far_actor, 3.0f);
	// Registering only fills the object and actor registries; the rebuild picks the near ones into
	// the lists the effects use, objects first, then actors, then the own actor. Here that is one
	// pot, one actor and self_actor, so three.
	ec_rebuild_obstruction_lists();
	ASSERT_EQ(3u, general_obstructions_list.size());
	EXPECT_EQ(object_obstructions[0]->obstruction, general_obstructions_list[0]);
	EXPECT_EQ(actor_obstructions[0]->obstruction, general_obstructions_list[1]);
	EXPECT_FLOAT_EQ(0.25f, actor_obstructions[0]->centre.y) << "a quarter above the ground";
	EXPECT_EQ(self_actor.obstruction, general_obstructions_list.back());
	// Both pots have a fire object's name, but only the near one is in range.
	ASSERT_EQ(1u, fire_obstructions_list.size());
	ec_remove_obstruction_by_object3d(&near_pot);
	EXPECT_EQ(2u, general_obstructions_list.size()) << "out of both lists at once";
	EXPECT_TRUE(fire_obstructions_list.empty());
	// The far pot is still registered and shares this mesh, so removing by mesh empties the
	// registry. The objects and the mesh are locals registered by address and have to be out
	// before the test returns.
	ec_remove_obstruction_by_q3d_object(&mesh);
	EXPECT_TRUE(object_obstructions.empty());
}

// ------------------------------------------------------- frame driving

TEST_F(EffectBinding, TimeStepsStartShortAndAreCapped)
{
	ec_idle();
	EXPECT_EQ(100000u, eye_candy.time_diff) << "the first step";
	// Five seconds pass, but the step is held at 400000 microseconds, so that effects do not leap
	// after a long pause.
	ectest::fake_usec() += 5000000;
	ec_idle();
	EXPECT_EQ(400000u, eye_candy.time_diff);
	ectest::fake_usec() += 30000;
	ec_idle();
	EXPECT_EQ(30000u, eye_candy.time_diff);
	// One millisecond back. As an unsigned difference this would be enormous, and the expected
	// step is the same cap as for a long pause.
	ectest::fake_usec() -= 1000;
	ec_idle();
	EXPECT_EQ(400000u, eye_candy.time_diff) << "a clock gone backwards";
}

TEST_F(EffectBinding, EachStepTakesTheOwnActorsCluster)
{
	actor player = {};
	player.map_cluster = 7;
	// Points at a local, so it has to be null again before the test ends; the second half uses
	// just that as its case.
	own_actor = &player;
	ec_idle();
	EXPECT_EQ(7, eye_candy.own_cluster);
	own_actor = nullptr;
	// 30 ms is longer than the 25 ms that one of 40 steps a second takes, so the next call is due
	// a step.
	ectest::fake_usec() += 30000;
	ec_idle();
	EXPECT_EQ(0, eye_candy.own_cluster) << "no own actor";
}

TEST_F(EffectBinding, LightColumnsFollowTheFrameRateWithHysteresis)
{
	// With the threshold at 5, the columns switch on between 8.2 and 8.25 frames a second and off
	// between 1.9 and 1.8. In between the old state holds: at 5.0 both true and false stay as they
	// were.
	struct row {
		float fps;
		bool before;
		bool after;
	} rows[] = {{8.25f, false, true}, {8.2f, false, false}, {5.0f, true, true}, {5.0f, false, false},
		{1.9f, true, true}, {1.8f, true, false}};
	for (const row &r : rows) {
		eye_candy.draw_shapes = r.before;
		average_fps = r.fps;
		ec_idle(); // the rate seen now counts from the next call on
		// The first call still judges by the previous row's rate and may have changed the flag, so
		// the starting state is set again before the call that counts.
		eye_candy.draw_shapes = r.before;
		ectest::fake_usec() += 10000;
		ec_idle();
		EXPECT_EQ(r.after, eye_candy.draw_shapes) << r.fps;
	}
}

TEST_F(EffectBinding, TheEngineStepsAtMostFortyTimesASecondSpreadOverIt)
{
	ec_reference ref = test_effect(ec::EC_CLOUD);
	ectest::TestEffect *effect = static_cast<ectest::TestEffect *>(ref->effect);
	std::vector<uint64_t> step_times;
	effect->on_idle = [&step_times]() { step_times.push_back(ectest::fake_usec()); };
	// 100 frames of 10 ms then cover exactly one second, and a step time modulo 1000000 is its
	// offset into that second.
	ectest::fake_usec() = 10000000; // on a second's boundary
	for (int frame = 0; frame < 100; frame++) {
		ec_idle();
		ectest::fake_usec() += 10000;
	}
	// The callback refers to the local step_times while the effect lives on until TearDown, so it
	// is dropped here.
	effect->on_idle = nullptr;
	EXPECT_LE(step_times.size(), 40u);
	EXPECT_GE(step_times.size(), 39u);
	// Step k may not come before k times 25 ms: step 1 is due at 25 ms and so falls on the frame
	// at 30 ms or later. A burst of 40 steps at the start of the second would pass the counts
	// above but fail here.
	for (size_t k = 0; k < step_times.size(); k++)
		EXPECT_GE(step_times[k] % 1000000, k * 25000) << k;
}

TEST_F(EffectBinding, WithEyeCandyOffOnlyRecallsAreCleanedUp)
{
	ec_reference ref = test_effect(ec::EC_CLOUD);
	ec_idle();
	// ec_cur_time moves only when ec_idle does its work, so it shows whether a call was skipped.
	const uint64_t before = ec_cur_time;
	use_eye_candy = 0;
	ectest::fake_usec() += 50000;
	ec_idle();
	EXPECT_EQ(before, ec_cur_time) << "nothing touched";
	// With eye candy off, a pending recall is what makes the next ec_idle run; the call after that
	// must be skipped again.
	ec_recall_effect(ref);
	ec_idle();
	EXPECT_EQ(ectest::fake_usec(), ec_cur_time) << "the bookkeeping ran once";
	ectest::fake_usec() += 50000;
	ec_idle();
	EXPECT_NE(ectest::fake_usec(), ec_cur_time);
}

TEST_F(EffectBinding, ALampIsReplacedWhenTheHaloOptionFlips)
{
	// Hue 0.3, saturation 0.5, scale 1.4 and level of detail 6 all differ from plain values, so it
	// shows which of them reach the replacement.
	ec_reference old_lamp = ec_create_lamp(1.0f, 2.0f, 0.0f, 0.3f, 0.5f, 1.4f, 6);
	EXPECT_FALSE(static_cast<ec::LampEffect *>(old_lamp->effect)->halo);
	use_lamp_halo = 1;
	ec_idle();
	// The old lamp is only marked for recall, so its handle can still be read and compared with
	// the new one's.
	EXPECT_TRUE(old_lamp->effect->recall);
	std::vector<ec_internal_reference *> lamps = running(ec::EC_LAMP);
	ASSERT_EQ(1u, lamps.size());
	ec::LampEffect *lamp = static_cast<ec::LampEffect *>(lamps[0]->effect);
	EXPECT_TRUE(lamp->halo);
	// The replacement has hue 0 and saturation 1 instead of the old lamp's 0.3 and 0.5, while
	// position, level of detail and scale are carried over.
	EXPECT_FLOAT_EQ(0.0f, lamp->hue_adjust);
	EXPECT_FLOAT_EQ(1.0f, lamp->saturation_adjust);
	EXPECT_EQ(old_lamp->position, lamps[0]->position);
	EXPECT_EQ(6, lamp->desired_LOD);
	EXPECT_TRUE(ectest_handles::made_with_scale(lamps[0], 1.4f));
}

TEST_F(EffectBinding, ShutdownFreesEveryHandleAndLogsNothingWhenEmpty)
{
	ectest_handles::clear_all_effects();
	EXPECT_TRUE(references.empty());
	for (int i = 0; i < 30; i++)
		ec_create_campfire(static_cast<float>(i), 0.0f, 0.0f, 0.0f, 1.0f, 10, 1.0f);
	actor *a = at(1.0f, 1.0f);
	ec_create_ongoing_shield2(a, 1.0f, 1.0f, 10, 1.0f);
	ec_destroy_all_effects();
	EXPECT_TRUE(references.empty()) << "effects still alive after the passes are destroyed all the same";
	EXPECT_TRUE(eye_candy.effects.empty());
	// TearDown clears effects and obstructions once more after this, so both have to work on a
	// binding that is already shut down.
	EXPECT_EQ(nullptr, self_actor.obstruction);
}

// ------------------------------------------------------------ creators

TEST_F(EffectBinding, CreatorsCullByTheirDurations)
{
	// Pairs bracket a limit of 16 units plus the effect's duration in seconds: the glow's 23.4 and
	// 23.6 stand around 23.5, that is 7.5 seconds, and the beam's around 22, 6 seconds. Rat, sword
	// and ongoing effects are made even far away.
	struct row {
		const char *what;
		float distance;
		bool made;
	} rows[] = {
		{"glow", 23.4f, true}, {"glow", 23.6f, false}, {"selfmagic", 19.9f, true}, {"selfmagic", 20.1f, false},
		{"impact", 20.9f, true}, {"impact", 21.1f, false}, {"bag", 17.9f, true}, {"bag", 18.5f, false},
		{"rabbit", 19.9f, true}, {"rabbit", 20.5f, false}, {"rat", 10000.0f, true}, {"sword", 500.0f, true},
		{"ongoing", 500.0f, true}, {"beam", 21.9f, true}, {"beam", 22.1f, false}, {"harvest", 20.9f, true},
		{"harvest", 21.1f, false},
	};
	for (const row &r : rows) {
		// Each row starts from no handles, so the count below is 1 or 0 whatever the rows before
		// it made.
		ectest_handles::clear_all_effects();
		const std::string w = r.what;
		const float d = r.distance;
		// For the beam this is the caster; its target stands at the camera and does not save a
		// beam whose caster is too far off.
		actor *a = at(d, 0.0f);
		ec_reference ref = nullptr;
		if (w == "glow")
			ref = ec_create_glow_type5(a, 10);
		else if (w == "selfmagic")
			ref = ec_create_selfmagic_type0_actor(a, 10);
		else if (w == "impact")
			ref = ec_create_impact_blood(d, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 10, 1.0f);
		else if (w == "bag")
			ref = ec_create_bag_drop(0.0f, d, 0.0f, 10);
		else if (w == "rabbit")
			ref = ec_create_summon_rabbit(d, 0.0f, 0.0f, 10);
		else if (w == "rat")
			ref = ec_create_summon_rat(d, 0.0f, 0.0f, 10);
		else if (w == "sword")
			ref = ec_create_sword_type3(a, 10);
		else if (w == "ongoing")
			ref = ec_create_ongoing_poison2(a, 1.0f, 1.0f, 10, 1.0f);
		else if (w == "beam")
			ref = ec_create_targetmagic_life_drain2(a, at(0.0f, 0.0f), 10);
		else if (w == "harvest")
			ref = ec_create_harvesting_bees2(a, 10);
		EXPECT_EQ(r.made, ref != nullptr) << r.what << " at " << r.distance;
		EXPECT_EQ(r.made ? 1u : 0u, references.size()) << r.what << ": nothing registered when culled";
	}
}

TEST_F(EffectBinding, VariantsFollowTheirTables)
{
	actor *a = at(1.0f, 1.0f), *b = at(2.0f, 1.0f);
	// Mine types go through a table: 7 gives variant 6 and 10 gives variant 9, but 6 below gives
	// no effect at all, so subtracting one is no substitute.
	ec_reference mine = ec_create_mine2(a, 7, 10);
	EXPECT_EQ(6, ectest_handles::variant_of<ec::MineEffect>(mine));
	EXPECT_EQ(9, ectest_handles::variant_of<ec::MineEffect>(ec_create_mine(1.0f, 1.0f, 0.0f, 10, 10)));
	// Taken before the two calls without an effect, which add handles but must add nothing to the
	// engine.
	const size_t engine_effects = eye_candy.effects.size();
	ec_reference no_mine = ec_create_mine(1.0f, 1.0f, 0.0f, 6, 10);
	ASSERT_NE(nullptr, no_mine) << "a handle without effect";
	EXPECT_EQ(nullptr, no_mine->effect);
	ec_reference no_magic = ec_create_selfmagic_by_code2(a, 10, 5);
	ASSERT_NE(nullptr, no_magic);
	EXPECT_EQ(nullptr, no_magic->effect);
	EXPECT_EQ(engine_effects, eye_candy.effects.size());
	EXPECT_EQ(3, ectest_handles::variant_of<ec::SelfMagicEffect>(ec_create_selfmagic_by_code2(a, 10, 72)));
	// The far end at (500, 500) does not cull this beam, as its start is near the camera.
	EXPECT_EQ(7, ectest_handles::variant_of<ec::TargetMagicEffect>(
			     ec_create_targetmagic_drain_mana(1.0f, 1.0f, 0.0f, 500.0f, 500.0f, 0.0f, 10)));
	EXPECT_EQ(7, ectest_handles::variant_of<ec::TargetMagicEffect>(ec_create_targetmagic_drain_mana2(a, b, 10)));
	EXPECT_EQ(35, ectest_handles::variant_of<ec::SummonEffect>(ec_create_summon_giant2(a, 10)));
	EXPECT_EQ(4, ectest_handles::variant_of<ec::BreathEffect>(ec_create_breath_lightning2(a, b, 10, 1.0f)));
	EXPECT_EQ(4, ectest_handles::variant_of<ec::ImpactEffect>(
			     ec_create_impact_blood(1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 10, 1.0f)));
	ec_sweep([](ec_internal_reference *) {}); // handles without effect are skipped, not freed
	// A handle from ec_create_generic also has no effect until its launch, so a sweep that freed
	// such handles would take them from callers still adding targets.
	EXPECT_NE(references.end(), std::find(references.begin(), references.end(), no_mine));
}

TEST_F(EffectBinding, AnchorsStartWhereTheirFamilySays)
{
	actor *a = at(10.0f, 20.0f);
	camera_x = -10.0f; // looking at map (10, 20)
	camera_y = -20.0f;
	struct row {
		const char *what;
		ec_reference ref;
		ec::Vec3 position;
		bool follows;
	} rows[] = {
		{"wolf circle", ec_create_summon_wolf2(a, 10), ec::Vec3(10.25f, 0.0f, -20.25f), false},
		{"alert", ec_create_alert2(a, 10), ec::Vec3(10.25f, 0.0f, -20.25f), true},
		{"portals room", ec_create_selfmagic_teleport_to_the_portals_room2(a, 10), ec::Vec3(10.25f, 0.0f, -20.25f),
			false},
		{"alert at a point", ec_create_alert(4.0f, 6.0f, 1.0f, 10), ec::Vec3(4.25f, 1.0f, -6.25f), false},
		{"portals room at a point", ec_create_selfmagic_teleport_to_the_portals_room(4.0f, 6.0f, 1.0f, 10),
			ec::Vec3(4.0f, 1.0f, -6.0f), false},
		{"impact", ec_create_impact_shield(4.0f, 6.0f, 1.0f, 1.0f, 0.0f, 0.0f, 10, 1.0f),
			ec::Vec3(3.0f, 1.0f, -6.0f), false},
	};
	for (const row &r : rows) {
		ASSERT_NE(nullptr, r.ref) << r.what;
		EXPECT_EQ(r.position, r.ref->position) << r.what;
		EXPECT_EQ(r.follows ? a : nullptr, r.ref->caster) << r.what;
	}
	// A zero direction has no length to divide by, so the effect has to stay at the hit itself.
	ec_reference still = ec_create_impact_poison(4.0f, 6.0f, 1.0f, 0.0f, 0.0f, 0.0f, 10, 1.0f);
	EXPECT_EQ(ec::Vec3(4.0f, 1.0f, -6.0f), still->position) << "no direction: at the hit";
	ec_reference wind = ec_create_wind_leaves(1.0f, 2.0f, 3.0f, 0.0f, 1.0f, 1.0f, 1.0f, nullptr, 1.0f, 0.0f, 0.0f);
	EXPECT_EQ(ec::Vec3(1.0f, 0.0f, -0.25f), wind->position2);
}

TEST_F(EffectBinding, ALaunchMakesOneBeamPerTargetAndReleasesAFarHandle)
{
	ec_reference ref = ec_create_generic();
	for (int i = 0; i < 3; i++)
		ec_add_target(ref, static_cast<float>(i), 1.0f, 0.0f);
	ec_launch_targetmagic_smite_summoned(ref, 0.0f, 0.0f, 0.0f, 10);
	ASSERT_EQ(ec::EC_TARGETMAGIC, ec_kind_of(ref));
	EXPECT_EQ(6, ectest_handles::variant_of<ec::TargetMagicEffect>(ref));
	// The targets stay on the handle after the launch and can still be moved by index.
	EXPECT_EQ(1, ec_change_target(ref, 1, 5.0f, 5.0f, 0.0f));
	ec_reference far = ec_create_generic();
	ec_add_target(far, 0.0f, 0.0f, 0.0f);
	// 22.5 is past the beam's limit, though the target is at the camera. The launch frees the
	// handle, so far must not be used after this call.
	ec_launch_targetmagic_heal_summoned(far, 22.5f, 0.0f, 0.0f, 10);
	EXPECT_EQ(1u, references.size()) << "the far handle is released";
}

// ---------------------------------------------------------- map codes

// The code the ec-code tool writes for those arguments (without "ec://").
std::string code(const std::string &arguments)
{
	std::string out = qvtest::run_output(QV_EC_CODE " " + arguments);
	while (!out.empty() && out.back() == '\n')
		out.pop_back();
	EXPECT_EQ(77u, out.size()) << arguments;
	EXPECT_EQ("ec://", out.substr(0, 5));
	return out.substr(5);
}

// The effect the client makes of a code, -1 for none: by the editor's
// kind, the table the map loader follows (13 to 15 are the editor's own).
int client_effect_of_kind(int kind)
{
	// Indexed by the editor's kind. A kind added to EFFECT_CODE_KINDS without an entry here would
	// read as 0 and not as -1, since missing initialisers are zero.
	static const int made[EFFECT_CODE_KINDS] = {ec::EC_CAMPFIRE, ec::EC_CLOUD, ec::EC_FIREFLY, ec::EC_FOUNTAIN,
		ec::EC_LAMP, ec::EC_ONGOING, ec::EC_ONGOING, ec::EC_ONGOING, ec::EC_ONGOING, ec::EC_SMOKE,
		ec::EC_TELEPORTER, ec::EC_WIND, ec::EC_WIND, -1, -1, -1, ec::EC_CANDLE};
	// Random codes give kinds far past the table, so the index is checked first.
	return kind >= 0 && kind < EFFECT_CODE_KINDS ? made[kind] : -1;
}

// Any 72 bytes, out-of-range characters and NULs included, are read by
// the client as the effect the editor reads: the same kind, the same
// outline. The value bytes (42 to 47) are left as spaces so that no
// random code asks for a cloud of millions of particles.
TEST_F(EffectBinding, TheClientReadsAnyCodeAsTheEditorDoes)
{
	// A fixed seed, and a generator whose sequence the standard lays down: a round number in a
	// failure names the same code on the next run.
	std::mt19937 random(72);
	for (int round = 0; round < 400; round++) {
		std::string code(EFFECT_CODE_CHARS, ' ');
		// Each character carries 6 bits, so the skipped characters 56 to 63 are the 48 bits of
		// bytes 42 to 47 (56 * 6 / 8 = 42).
		for (int i = 0; i < EFFECT_CODE_CHARS; i++)
			if (i < 56 || i >= 64)
				code[i] = static_cast<char>(random() & 255);
		// Gives a character from 96 to 255, which is 64 or more once the 32 of the space is taken
		// off and so does not fit in 6 bits.
		if (round % 4 == 0)
			code[random() % 4] = static_cast<char>(32 + 64 + random() % 160); // a kind past bit 6
		unsigned char bytes[EFFECT_CODE_BYTES];
		decode_effect_code(code.data(), bytes);
		const EffectCodeFields editors = unpack_effect_code_fields(bytes);
		// The code may contain NULs, so the client has to read it by its fixed length and not as a
		// C string.
		ec_reference ref = ec_create_effect_from_map_code(code.data(), 0.0f, 0.0f, 0.0f, 6);
		const int expected = client_effect_of_kind(editors.kind);
		ASSERT_EQ(expected, ec_kind_of(ref)) << "editor's kind " << editors.kind << ", round " << round;
		if (expected == ec::EC_CLOUD || expected == ec::EC_FIREFLY || expected == ec::EC_WIND) {
			EXPECT_EQ(editors.outline.size(), ref->bounds.vertices.size()) << round;
		}
		// Keeps 400 rounds of random effects from piling up in the engine.
		ectest_handles::clear_all_effects();
	}
	// The editor reads "~`" as kind 94: no effect in either program.
	std::string tilde(EFFECT_CODE_CHARS, ' ');
	tilde[0] = '~';
	tilde[1] = '`';
	EXPECT_EQ(nullptr, ec_create_effect_from_map_code(tilde.data(), 0.0f, 0.0f, 0.0f, 6));
	// 'a' then spaces: kind 65 for both, not a cloud.
	tilde[0] = 'a';
	tilde[1] = ' ';
	// Cut to 6 bits, 65 would be 1, the cloud. The null result shows that the client keeps the
	// higher bit as the editor does.
	EXPECT_EQ(nullptr, ec_create_effect_from_map_code(tilde.data(), 0.0f, 0.0f, 0.0f, 6));
}

TEST_F(EffectBinding, MapCodesMakeTheirEffects)
{
	ec_reference fire = ec_create_effect_from_map_code(std::string(72, ' ').c_str(), 1.0f, 2.0f, 3.0f, 6);
	ASSERT_EQ(ec::EC_CAMPFIRE, ec_kind_of(fire)) << "72 spaces: a campfire of zeros";
	ec::CampfireEffect *campfire = static_cast<ec::CampfireEffect *>(fire->effect);
	EXPECT_FLOAT_EQ(0.0f, campfire->hue_adjust);
	EXPECT_FLOAT_EQ(0.0f, campfire->saturation_adjust);
	EXPECT_FLOAT_EQ(0.0f, campfire->scale);
	EXPECT_EQ(6, campfire->desired_LOD);
	EXPECT_EQ(ec::Vec3(1.0f, 3.0f, -2.0f), fire->position);

	// The quotes keep the semicolons between the points from ending the shell command that runs
	// the tool.
	std::string outline = "'outline=";
	for (int i = 0; i < 25; i++)
		outline += "1.5707964:" + std::to_string(i + 1) + ";";
	outline += "'";
	ec_reference cloud = ec_create_effect_from_map_code(code("kind=1 " + outline).c_str(), 0.0f, 0.0f, 0.0f, 10);
	ASSERT_EQ(ec::EC_CLOUD, ec_kind_of(cloud));
	ASSERT_EQ(19u, cloud->bounds.vertices.size()) << "25 points announced, 19 read";
	// Angles are stored in 256 steps to the full turn, and a quarter turn is 64 of them, so
	// 1.5707964 comes back unchanged.
	EXPECT_FLOAT_EQ(6.2831855f * 64 / 256, cloud->bounds.vertices[0].angle);
	EXPECT_FLOAT_EQ(19.0f, cloud->bounds.vertices[18].radius);

	ec_reference fountain =
		ec_create_effect_from_map_code(code("kind=3 a=1.5 base_height=16.5 backlit=1").c_str(), 0, 0, 0, 10);
	ASSERT_EQ(ec::EC_FOUNTAIN, ec_kind_of(fountain));
	EXPECT_TRUE(static_cast<ec::FountainEffect *>(fountain->effect)->glowing);
	EXPECT_TRUE(ectest_handles::made_with_scale(fountain, 1.5f)) << "A = 1 + 128 / 256";
	// A fountain built directly from the same values, in an engine of its own, gives the base
	// height to compare with, so the test does not depend on what the constructor makes of 16.5.
	ec::EyeCandy scratch;
	ec_internal_reference made;
	made.effect = new ec::FountainEffect(&scratch, &made.dead, &made.position, 0.0f, 0.0f, true, 16.5f, 1.5f, 10);
	scratch.push_back_effect(made.effect);
	EXPECT_FLOAT_EQ(static_cast<ec::FountainEffect *>(made.effect)->base_height,
		static_cast<ec::FountainEffect *>(fountain->effect)->base_height);
	// The effect points into made, a local destroyed before scratch, so it has to be ended while
	// both still exist.
	scratch.teardown();

	struct row {
		int kind;
		int made; // ec::EffectEnum, -1: nothing
	} rows[] = {{2, ec::EC_FIREFLY}, {4, ec::EC_LAMP}, {5, ec::EC_ONGOING}, {6, ec::EC_ONGOING},
		{7, ec::EC_ONGOING}, {8, ec::EC_ONGOING}, {9, ec::EC_SMOKE}, {10, ec::EC_TELEPORTER}, {11, ec::EC_WIND},
		{12, ec::EC_WIND}, {13, -1}, {14, -1}, {15, -1}, {16, ec::EC_CANDLE}, {17, -1}, {255, -1}};
	for (const row &r : rows) {
		// Handles pile up from row to row, so growth is checked and not the total: one for an
		// effect, none for -1.
		const size_t before = references.size();
		ec_reference ref = ec_create_effect_from_map_code(
			code("kind=" + std::to_string(r.kind) + " a=1 b=1").c_str(), 0.0f, 0.0f, 0.0f, 10);
		EXPECT_EQ(r.made, ec_kind_of(ref)) << r.kind;
		EXPECT_EQ(before + (r.made >= 0), references.size()) << r.kind << ": no handle left behind";
	}
}

// The light set-up (start-up and each new video mode) lends GL lights 4, 5
// and 6 to the engine for its glowing particles, each listed once.
TEST_F(EffectBinding, TheLightSetUpLendsGlLightsFourToSixToTheEngineOnce)
{
	// The engine is shared with other tests and may already hold lights, which would hide whether
	// the first call adds them.
	eye_candy.lights.clear();
	init_lights();
	EXPECT_EQ((std::vector<GLenum>{GL_LIGHT4, GL_LIGHT5, GL_LIGHT6}), eye_candy.lights);
	init_lights();
	EXPECT_EQ((std::vector<GLenum>{GL_LIGHT4, GL_LIGHT5, GL_LIGHT6}), eye_candy.lights) << "after a new video mode";
}

} // namespace
