/*
 * Checks how actor records come into the table, change and leave it. A test builds a server
 * payload, passes it to add_actor, then calls the functions that take a server id (health, damage,
 * buffs, removal) and reads the record back through actors_list or find_actor_by_id. A partner is
 * a second record with id -1, linked to its main actor by slot number in both directions. Removals
 * move records between slots, so a slot number can be relied on only until the next one.
 */
#include "actors_fixture.h"

#include <cmath>

#include "actors/cal3d_wrapper.h"
#include "actors/skeletons.h"
#include "effects/eye_candy_wrapper.h"
#include "effects/effect_handles_support.h"
#include "world/selection.h"

using namespace actortest;

namespace
{

class Actors : public ActorTest
{
protected:
	static void SetUpTestSuite()
	{
		ActorTest::SetUpTestSuite();
		load_demo_defs();
	}
};

TEST_F(Actors, AddNewActorLengthDecidesScaleAndPartner)
{
	// Two extra bytes are a signed little-endian scale over 16384: 8192 gives 0.5 and -16384 gives
	// -1.0. A third byte adds a partner of that type: {0x00, 0x20, 2} is 0x2000 = 8192, so 0.5,
	// with a partner of type 2. With no tail the scale is 1.0.
	struct Case {
		std::vector<uint8_t> tail;
		float scale;
		int partner_type; // -1: none
	} cases[] = {
		{{}, 1.0f, -1},
		{scale_bytes(8192), 0.5f, -1},
		{scale_bytes(-16384), -1.0f, -1},
		{{0x00, 0x20, 2}, 0.5f, 2},
	};
	for (const Case &c : cases) {
		remove_all_actors();
		int slot = add_actor(add_new_actor_payload(40, 10, 20, 0, 90, 1, 0, 100, 80, 1, "Ogier", c.tail));
		ASSERT_GE(slot, 0);
		actor *a = actors_list[slot];
		EXPECT_FLOAT_EQ(c.scale, a->scale);
		EXPECT_EQ(40, a->actor_id);
		EXPECT_EQ(10, a->tile_x);
		EXPECT_EQ(20, a->tile_y);
		EXPECT_DOUBLE_EQ(5.0, a->pos_x);
		EXPECT_DOUBLE_EQ(10.0, a->pos_y);
		EXPECT_FLOAT_EQ(90.0f, a->rot_z);
		EXPECT_EQ(100, a->max_health);
		EXPECT_EQ(80, a->cur_health);
		EXPECT_STREQ("Ogier", a->actor_name);
		EXPECT_NE(nullptr, a->calmodel);
		if (c.partner_type < 0) {
			EXPECT_EQ(-1, a->attached_actor);
			EXPECT_EQ(1, actors_count);
		} else {
			ASSERT_GE(a->attached_actor, 0);
			actor *partner = actors_list[a->attached_actor];
			// The partner has no server id of its own; each record names the other by its slot in
			// actors_list.
			EXPECT_EQ(-1, partner->actor_id);
			EXPECT_EQ(c.partner_type, partner->actor_type);
			EXPECT_EQ(slot, partner->attached_actor);
			EXPECT_EQ(10, partner->tile_x);
		}
	}
}

TEST_F(Actors, NameWithoutTerminatorEndsAtThePayload)
{
	std::vector<uint8_t> p = add_new_actor_payload(41, 1, 1, 0, 0, 2, 0, 0, 3, 0, "Fenrir", {}, false);
	int slot = add_actor(p);
	ASSERT_GE(slot, 0);
	EXPECT_STREQ("Fenrir", actors_list[slot]->actor_name);
	// Fifteen bytes: no kind, no name.
	std::vector<uint8_t> shortest(p.begin(), p.begin() + 15);
	remove_all_actors();
	// These bytes end after the low byte of cur_health: 10 for id, cell, buffs and facing, 2 for
	// type and frame, 2 for max_health, then 1. Fourteen are refused with -1.
	slot = add_actor(shortest);
	ASSERT_GE(slot, 0);
	EXPECT_STREQ("", actors_list[slot]->actor_name);
	EXPECT_EQ(-1, add_actor(std::vector<uint8_t>(p.begin(), p.begin() + 14)));
}

TEST_F(Actors, BuffBitsComeFromThreeWords)
{
	// 0x7FFFF has 19 bits: 5 above the x cell, 5 above the y cell and 9 in the third word. With
	// the cells at their 11-bit maximum as well, a wrong mask would show in either value.
	int slot = add_actor(add_new_actor_payload(42, 0x7FF, 0x7FF, 0x7FFFF, 0, 3, 0, 0, 0, 0, "Pie"));
	ASSERT_GE(slot, 0);
	EXPECT_EQ(0x7FFFFu, actors_list[slot]->buffs);
	EXPECT_EQ(0x7FF, actors_list[slot]->tile_x);
}

TEST_F(Actors, FramesGiveDeadSeatedFightingOrStanding)
{
	struct Case {
		int frame;
		bool dead, seated, fighting, logged;
	} cases[] = {
		{0, false, false, false, false}, {2, true, false, false, false}, {3, true, false, false, false},
		{14, false, true, false, false}, {15, false, false, true, false}, {50, false, false, false, false},
		{51, false, false, false, true}, {12, false, false, false, true}, {40, false, false, false, true},
	};
	for (const Case &c : cases) {
		remove_all_actors();
		// The logs pile up over the cases, so each case needs its own name to find only its own
		// line.
		std::string name = "Frame" + std::to_string(c.frame);
		int slot = add_actor(add_new_actor_payload(43, 3, 3, 0, 0, 1, c.frame, 0, 0, 0, name));
		ASSERT_GE(slot, 0);
		actor *a = actors_list[slot];
		EXPECT_EQ(c.dead, a->dead != 0) << c.frame;
		EXPECT_EQ(c.seated, a->seated != 0) << c.frame;
		EXPECT_EQ(c.fighting, a->fighting != 0) << c.frame;
		std::string line = "Unknown frame " + std::to_string(c.frame) + " - " + name;
		EXPECT_EQ(c.logged, logged().find(line) != std::string::npos) << c.frame;
		if (c.dead) {
			// Lying at the end of the death animation: the root is down.
			float root[3] = {0, 0, 0};
			get_actor_bone_position(a, 0, nullptr, root);
			EXPECT_LT(root[2], 0.5f);
		}
	}
}

TEST_F(Actors, SameIdReplacesTheOldActorAndItsPartner)
{
	add_actor(add_new_actor_payload(7, 1, 1, 0, 0, 1, 0, 0, 0, 0, "Cavalier", {0, 0x40, 2}));
	add_actor(add_new_actor_payload(8, 2, 2, 0, 0, 2, 0, 0, 0, 0, "Loup"));
	ASSERT_EQ(3, actors_count);
	int slot = add_actor(add_new_actor_payload(7, 5, 5, 0, 0, 3, 0, 0, 0, 0, "Pie"));
	ASSERT_GE(slot, 0);
	EXPECT_EQ(2, actors_count);
	EXPECT_STREQ("Pie", find_actor_by_id(7)->actor_name);
	EXPECT_STREQ("Loup", find_actor_by_id(8)->actor_name);
	EXPECT_EQ(nullptr, find_actor_by_id(-1));
	EXPECT_NE(std::string::npos, logged().find("Duplicate actor ID"));
}

TEST_F(Actors, OwnActorIsSetWhenItsIdArrives)
{
	own_actor_id = 12;
	EXPECT_EQ(nullptr, own_actor);
	add_actor(add_new_actor_payload(12, 4, 4, 0, 0, 1, 0, 0, 0, 0, "Moi"));
	ASSERT_NE(nullptr, own_actor);
	EXPECT_EQ(12, own_actor->actor_id);
	remove_actor(12);
	EXPECT_EQ(nullptr, own_actor);
}

// The server's id 65535 reads as -1, the partners' id: it must never reach a
// partner, and no removal may leave own_actor on a freed record.
TEST_F(Actors, ServerIdMinusOneNeverReachesAPartner)
{
	struct step
	{
		const char *what;
		bool add; // an ADD_NEW_ACTOR with 65535, else a REMOVE_ACTOR of it
		int count; // actors afterwards
	};
	const step steps[] = {
	    {"remove 65535 with no such actor", false, 2},
	    {"add 65535: no duplicate to remove", true, 3},
	    {"add 65535 again: replaces only it", true, 3},
	    {"remove 65535: only it goes", false, 2},
	};
	own_actor_id = 5;
	add_actor(add_new_actor_payload(5, 4, 4, 0, 0, 1, 0, 0, 0, 0, "Moi", {0, 0x40, 2}));
	ASSERT_EQ(2, actors_count);
	actor *own = find_actor_by_id(5);
	ASSERT_EQ(own, own_actor);
	// The steps build on each other, as the table is not emptied between them. The count starts at
	// 2, the own actor and its partner, and reads 3 only while the extra actor exists.
	for (const step &s : steps) {
		if (s.add)
			add_actor(add_new_actor_payload(65535, 6, 6, 0, 0, 3, 0, 0, 0, 0, "Pie"));
		else
			remove_actor(65535);
		EXPECT_EQ(s.count, actors_count) << s.what;
		EXPECT_EQ(own, own_actor) << s.what;
		EXPECT_EQ(own, find_actor_by_id(5)) << s.what;
		ASSERT_GE(own->attached_actor, 0) << s.what;
		EXPECT_EQ(2, actors_list[own->attached_actor]->actor_type) << s.what;
		actor *minus_one = find_actor_by_id(-1);
		EXPECT_EQ(s.count == 3, minus_one != nullptr) << s.what;
		if (minus_one) {
			EXPECT_STREQ("Pie", minus_one->actor_name) << s.what;
		}
	}
}

TEST_F(Actors, FreeingTheOwnOrSelectedRecordClearsItsPointer)
{
	own_actor_id = 5;
	add_actor(add_new_actor_payload(5, 4, 4, 0, 0, 1, 0, 0, 0, 0, "Moi", {0, 0x40, 2}));
	add_actor(add_new_actor_payload(6, 5, 5, 0, 0, 1, 0, 0, 0, 0, "Autre"));
	ASSERT_NE(nullptr, own_actor);
	// One record held by both pointers: its removal has to clear the two of them, while removing 6
	// before it must leave own_actor as it is.
	selected_actor = own_actor;
	remove_actor(6);
	EXPECT_EQ(find_actor_by_id(5), own_actor);
	remove_actor(5); // with its partner
	EXPECT_EQ(nullptr, own_actor);
	EXPECT_EQ(nullptr, selected_actor);
	EXPECT_EQ(0, actors_count);
}

TEST_F(Actors, APartnerMadeBeforeYouAreIsNeverTheOwnActor)
{
	// own_actor_id still holds -1, which is also the partner's id, so comparing ids alone would
	// take the partner for the own actor.
	ASSERT_EQ(-1, own_actor_id);
	add_actor(add_new_actor_payload(7, 4, 4, 0, 0, 1, 0, 0, 0, 0, "Cavalier", {0, 0x40, 2}));
	ASSERT_EQ(2, actors_count);
	EXPECT_EQ(nullptr, own_actor);
	remove_actor(7);
	EXPECT_EQ(nullptr, own_actor);
	EXPECT_EQ(0, actors_count);
}

TEST_F(Actors, LongNameIsLoggedAndLeftEmpty)
{
	std::string name(30, 'N');
	int slot = add_actor(add_new_actor_payload(13, 4, 4, 0, 0, 1, 0, 0, 0, 0, name));
	ASSERT_GE(slot, 0);
	EXPECT_STREQ("", actors_list[slot]->actor_name);
	EXPECT_NE(std::string::npos, logged().find("Bad actor name/length (1): " + name + "/30"));
	// 29 characters is the longest name kept; the 30 above make an empty name, not a shortened
	// one, and the actor is still added.
	slot = add_actor(add_new_actor_payload(14, 4, 4, 0, 0, 1, 0, 0, 0, 0, std::string(29, 'M')));
	EXPECT_EQ(29u, strlen(actors_list[slot]->actor_name));
}

TEST_F(Actors, IdsAboveThirtyTwoThousandAreFoundReadUnsigned)
{
	add_actor(add_new_actor_payload(40000, 4, 4, 0, 0, 1, 0, 100, 100, 0, "Haut"));
	// Read as a signed 16-bit number the id is 40000 - 65536 = -25536. Both forms have to find the
	// same record, and the health and removal calls accept the unsigned one too.
	ASSERT_NE(nullptr, find_actor_by_id(40000 - 65536));
	EXPECT_EQ(find_actor_by_id(40000 - 65536), find_actor_by_id(40000));
	set_actor_health(40000, 150, HEALTH_STATE_NUMBER);
	EXPECT_EQ(150, find_actor_by_id(40000)->max_health);
	remove_actor(40000);
	EXPECT_EQ(0, actors_count);
}

TEST_F(Actors, OverheadTextIsCutAndLivesByItsLength)
{
	int slot = add_actor(add_new_actor_payload(15, 4, 4, 0, 0, 1, 0, 0, 0, 0, "Orateur"));
	actor *a = actors_list[slot];
	std::string text(200, 'a');
	set_actor_overhead_text(a, text.c_str());
	EXPECT_EQ(159u, strlen(a->overhead_text));
	// The display time comes from the full 200 characters, not the 159 kept: 200 * 200 + 500 =
	// 40500 ms.
	EXPECT_EQ(200 * 200 + 500, a->overhead_text_ms);
	set_actor_overhead_text(nullptr, "nobody");
}

TEST_F(Actors, PointsTurnWithTheActorAndStandOnTheCellCentre)
{
	int slot = add_actor(add_new_actor_payload(16, 10, 20, 0, 0, 1, 0, 0, 0, 0, "Pivot"));
	actor *a = actors_list[slot];
	float origin[3] = {0, 0, 0}, out[3];
	// The corner of cell (10, 20) is (5.0, 10.0); a quarter unit on each axis reaches its centre.
	transform_point_by_actor(a, origin, nullptr, out);
	EXPECT_FLOAT_EQ(5.25f, out[0]);
	EXPECT_FLOAT_EQ(10.25f, out[1]);
	EXPECT_FLOAT_EQ(0.0f, out[2]);
	// Facing 0 turns the model by 180 degrees: local +y points to world -y.
	float ahead[3] = {0, 1, 0};
	transform_point_by_actor(a, ahead, nullptr, out);
	EXPECT_NEAR(5.25f, out[0], 1e-5);
	EXPECT_NEAR(9.25f, out[1], 1e-5);
	a->rot_z = 90.0f;
	// At 90 the same point lies along world -x: 5.25 - 1 = 4.25, with y unchanged.
	transform_point_by_actor(a, ahead, nullptr, out);
	EXPECT_NEAR(4.25f, out[0], 1e-5);
	EXPECT_NEAR(10.25f, out[1], 1e-5);
	float m[9];
	a->rot_x = 30.0f;
	a->rot_y = 20.0f;
	get_actor_rotation_matrix(a, m);
	// Orthonormal columns.
	for (int i = 0; i < 3; i++)
		EXPECT_NEAR(1.0f, m[i * 3] * m[i * 3] + m[i * 3 + 1] * m[i * 3 + 1] + m[i * 3 + 2] * m[i * 3 + 2], 1e-5);
}

TEST_F(Actors, TableFullRefusesWithoutHoldingTheLock)
{
	for (int i = 0; i < MAX_ACTORS; i++) {
		int slot = create_actor("", 1000 + i, 0, 0, 0, 0, 1.0f);
		ASSERT_EQ(i, slot);
		// create_actor returns with the lock held when it succeeds, so the caller releases it. The
		// refused call after the loop has no release, because -1 comes back without the lock.
		SDL_mutexV(actors_list_mutex);
	}
	EXPECT_EQ(-1, create_actor("", 5000, 0, 0, 0, 0, 1.0f));
	EXPECT_EQ(-1, add_actor(add_new_actor_payload(17, 4, 4, 0, 0, 1, 0, 0, 0, 0, "Trop")));
	remove_actor(1500);
	EXPECT_EQ(MAX_ACTORS - 1, actors_count);
	// The removal leaves the free slot at the end, whatever slot 1500 had, so the new actor lands
	// in MAX_ACTORS - 1.
	EXPECT_EQ(MAX_ACTORS - 1, add_actor(add_new_actor_payload(17, 4, 4, 0, 0, 1, 0, 0, 0, 0, "Enfin")));
}

// ---------------------------------------------------------------- buffs

TEST_F(Actors, BuffEffectsFollowTheirBits)
{
	// 0x44 sets bits 2 and 6, and buff_effects is indexed by bit number.
	add_actor(add_new_actor_payload(20, 4, 4, 0x44, 0, 1, 0, 0, 0, 0, "Mage"));
	actor *a = find_actor_by_id(20);
	ASSERT_NE(nullptr, a->buff_effects[6]);
	ASSERT_NE(nullptr, a->buff_effects[2]);
	EXPECT_EQ(ec::EC_ONGOING, ec_kind_of(a->buff_effects[6]));
	EXPECT_EQ(ec::EC_ONGOING, ec_kind_of(a->buff_effects[2]));
	EXPECT_EQ(1, ectest_handles::variant_of<ec::OngoingEffect>(a->buff_effects[6])) << "the shield";
	EXPECT_EQ(0, ectest_handles::variant_of<ec::OngoingEffect>(a->buff_effects[2])) << "magic protection";
	// Counted with both effects running: clearing bit 2 ends one, sending the same bits again
	// changes nothing, and removing the actor ends the other.
	int running = ec_running_effects();
	set_actor_buffs(20, 0x40);
	EXPECT_EQ(nullptr, a->buff_effects[2]);
	EXPECT_NE(nullptr, a->buff_effects[6]);
	EXPECT_EQ(running - 1, ec_running_effects());
	set_actor_buffs(20, 0x40); // again: no second effect
	EXPECT_EQ(running - 1, ec_running_effects());
	set_actor_buffs(999, 0x44); // no such actor
	remove_actor(20);
	EXPECT_EQ(running - 2, ec_running_effects());
}

TEST(BuffIcons, OrderAndCells)
{
	int cells[6];
	// 0x7E is bits 1 to 6 and gives six cells, which fills the array exactly; bits 0 and 10, tried
	// below, have no icon.
	ASSERT_EQ(6, get_buff_icon_cells(0x7E, cells));
	const int expected[6] = {32, 33, 55, 56, 57, 35};
	for (int i = 0; i < 6; i++)
		EXPECT_EQ(expected[i], cells[i]);
	EXPECT_EQ(0, get_buff_icon_cells(0x1, cells));
	EXPECT_EQ(0, get_buff_icon_cells(0x400, cells));
}

TEST_F(Actors, PartnerInheritsOnlyTheRunBit)
{
	// 0x405 is bits 0, 2 and 10; only bit 10 passes to the partner.
	add_actor(add_new_actor_payload(21, 4, 4, 0x405, 0, 1, 0, 0, 0, 0, "Rapide", {0, 0x40, 2}));
	actor *a = find_actor_by_id(21);
	EXPECT_EQ(0x400u, actors_list[a->attached_actor]->buffs);
}

// ---------------------------------------------------------------- health

TEST_F(Actors, HealthMessagesByState)
{
	add_actor(add_new_actor_payload(30, 4, 4, 0, 0, 1, 0, 0, 5, 0, "Blesse"));
	actor *a = find_actor_by_id(30);
	// Once there is a maximum, state 7 marks the value as a number of points: 4 + 50 = 54, then 54
	// - 20 = 34. Another state is itself stored as cur_health and the value is not applied, so
	// damage of 3 with state 2 gives 2. The rows run in order on one actor, each starting from the
	// health the last one left.
	struct Step {
		char message; // 'h' health, 'd' damage, 'e' heal
		int value, state;
		int cur, max;
	} steps[] = {
		{'e', 10, 7, 7, 0},     // no maximum yet: the state is stored
		{'h', 120, 7, 7, 120},  // only the maximum
		{'h', 0, 4, 4, 120},    // a level
		{'h', 120, 7, 4, 120},
		{'e', 50, 7, 54, 120},
		{'d', 20, 7, 34, 120},
		{'d', 3, 2, 2, 120},    // a level again
	};
	for (const Step &s : steps) {
		if (s.message == 'h')
			set_actor_health(30, s.value, s.state);
		else if (s.message == 'd')
			add_actor_damage(30, s.value, s.state);
		else
			add_actor_heal(30, s.value, s.state);
		EXPECT_EQ(s.cur, a->cur_health) << s.message << s.value;
		EXPECT_EQ(s.max, a->max_health) << s.message << s.value;
	}
}

TEST_F(Actors, DamageAboveTheHealthReachesZero)
{
	add_actor(add_new_actor_payload(31, 4, 4, 0, 0, 1, 0, 100, 30, 0, "Fragile"));
	actor *a = find_actor_by_id(31);
	add_actor_damage(31, 50, HEALTH_STATE_NUMBER);
	EXPECT_EQ(0, a->cur_health);
	// The health stops at 0 instead of 30 - 50 = -20, but the whole 50 is shown.
	EXPECT_EQ(50, a->damage);
	EXPECT_EQ(DAMAGE_DISPLAY_MS, a->damage_ms);
	// Damage equal to the health is the edge case: 30 - 30 has to give 0 too.
	a->cur_health = 30;
	add_actor_damage(31, 30, HEALTH_STATE_NUMBER);
	EXPECT_EQ(0, a->cur_health);
}

TEST_F(Actors, FloatingOptionDecidesWhatHealsShow)
{
	add_actor(add_new_actor_payload(32, 4, 4, 0, 0, 1, 0, 100, 50, 0, "Soigne"));
	actor *a = find_actor_by_id(32);
	// With the option off a heal changes the health but shows nothing, and damage shows without a
	// time. With it on, a heal is kept as negative damage stamped with cur_time.
	use_floating_messages = 0;
	add_actor_heal(32, 10, HEALTH_STATE_NUMBER);
	EXPECT_EQ(0, a->damage_ms);
	advance_clock(100);
	add_actor_damage(32, 5, HEALTH_STATE_NUMBER);
	EXPECT_EQ(5, a->damage);
	EXPECT_EQ(DAMAGE_DISPLAY_MS, a->damage_ms);
	EXPECT_EQ(0u, a->damage_time);
	use_floating_messages = 1;
	advance_clock(100);
	add_actor_heal(32, 8, HEALTH_STATE_NUMBER);
	EXPECT_EQ(-8, a->damage);
	EXPECT_EQ(cur_time, a->damage_time);
	EXPECT_EQ(50 + 10 - 5 + 8, a->cur_health);
}

TEST_F(Actors, BloodSkipsTheBloodlessByWholeName)
{
	use_eye_candy = 1;
	enable_blood = 1;
	for (const char *name : {"Skeleton", "Skeleton Archer"}) {
		remove_all_actors();
		add_actor(add_new_actor_payload(33, 4, 4, 0, 0, 1, 0, 100, 100, 0, name));
		// The values left over tell whether blood was drawn: bleeding uses all four, a bloodless
		// actor none. The match is on the whole name, so Skeleton Archer bleeds.
		scripted_random() = {5, 100, 200, 300};
		add_actor_damage(33, 10, HEALTH_STATE_NUMBER);
		// A bleeding actor draws a bone and three directions.
		EXPECT_EQ(std::string(name) == "Skeleton" ? 4u : 0u, scripted_random().size()) << name;
	}
	// Set back by hand, since the fixture leaves this global alone.
	enable_blood = 0;
}

TEST_F(Actors, RemovalKeepsTheTableContiguousAndPartnersLinked)
{
	// Slots: 0 A, 1 B, 2 C, 3 C's partner.
	add_actor(add_new_actor_payload(1, 1, 1, 0, 0, 1, 0, 0, 0, 0, "A"));
	add_actor(add_new_actor_payload(2, 2, 2, 0, 0, 1, 0, 0, 0, 0, "B"));
	add_actor(add_new_actor_payload(3, 3, 3, 0, 0, 1, 0, 0, 0, 0, "C", {0, 0x40, 2}));
	ASSERT_EQ(4, actors_count);
	remove_actor(1); // the partner moves into slot 0
	ASSERT_EQ(3, actors_count);
	EXPECT_EQ(-1, actors_list[0]->actor_id);
	actor *c = find_actor_by_id(3);
	// The last record, C's partner, fills slot 0, so C's link has to change from 3 to 0 while the
	// partner's link to slot 2 stays.
	EXPECT_EQ(0, c->attached_actor);
	EXPECT_EQ(c, actors_list[actors_list[0]->attached_actor]);
	remove_actor(99); // unknown: nothing
	EXPECT_EQ(3, actors_count);
	remove_actor(3); // with its partner
	ASSERT_EQ(1, actors_count);
	EXPECT_STREQ("B", actors_list[0]->actor_name);
	remove_actor(2);
	EXPECT_EQ(0, actors_count);
}

TEST_F(Actors, RemovingAMainActorWhosePartnerIsLast)
{
	add_actor(add_new_actor_payload(1, 1, 1, 0, 0, 1, 0, 0, 0, 0, "A"));
	add_actor(add_new_actor_payload(2, 2, 2, 0, 0, 1, 0, 0, 0, 0, "B", {0, 0x40, 2}));
	add_actor(add_new_actor_payload(3, 3, 3, 0, 0, 1, 0, 0, 0, 0, "C"));
	// Slots: 0 A, 1 B, 2 B's partner, 3 C. Move C then drop the partner.
	remove_actor(2);
	ASSERT_EQ(2, actors_count);
	EXPECT_STREQ("A", actors_list[0]->actor_name);
	// C takes B's slot 1, which leaves the partner last in slot 2, so dropping it moves nothing.
	EXPECT_STREQ("C", actors_list[1]->actor_name);
	selected_actor = actors_list[0];
	remove_all_actors();
	EXPECT_EQ(0, actors_count);
	EXPECT_EQ(nullptr, selected_actor);
}

} // namespace

namespace
{

TEST_F(Actors, BloodIsRefusedForSkeletonsAboveTheBonePoints)
{
	qvmodels::model_spec huge;
	// Bone 0 is the root and the other 1099 hang from it, which passes the limit of 1024.
	for (int i = 0; i < 1100; i++)
		huge.bones.push_back({"b", i ? 0 : -1, 0, 0, 0, 0, 0, 0, 0, 0, 0});
	CalCoreSkeletonPtr skeleton = qvmodels::make_skeleton(huge);
	CalCoreModel core("Model");
	core.setCoreSkeleton(skeleton.get());
	add_actor(add_new_actor_payload(34, 4, 4, 0, 0, 1, 0, 100, 100, 0, "Hydre"));
	actor *a = find_actor_by_id(34);
	free_calmodel(a->calmodel);
	a->calmodel = new_calmodel(&core);
	use_eye_candy = 1;
	enable_blood = 1;
	scripted_random() = {5, 100, 200, 300};
	add_actor_damage(34, 10, HEALTH_STATE_NUMBER);
	EXPECT_EQ(4u, scripted_random().size()); // no bone drawn
	EXPECT_NE(std::string::npos, logged().find("Actor 34 has 1100 bones, more than the 1024"));
	enable_blood = 0;
	// The model rests on core, a local that is gone when TearDown runs. Freeing it here and
	// clearing the pointer keeps remove_all_actors from touching it.
	free_calmodel(a->calmodel);
	a->calmodel = nullptr;
}

} // namespace
