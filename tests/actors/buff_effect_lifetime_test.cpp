// An actor's aura handles against the effect binding's sweep: a handle the
// actor holds survives the end of its effect (a map change recalls every
// effect; the engine ends it once its particles are gone) and any sweep
// (REMOVE_FIRE_AT, the frame's own), and goes only after the actor lets go.
// The player's harvesting aura is held the same way, until the harvest
// stops or the actors go.
#include "actors_fixture.h"

#include <algorithm>

#include "character/counters.h"
#include "chat/server_text.h"
#include "effects/effect_handles_support.h"
#include "effects/eye_candy_wrapper.h"

using namespace actortest;

namespace
{

const uint32_t SHIELD = 0x40, MAGIC_PROTECTION = 0x04;

class BuffEffectLifetime : public ActorTest
{
protected:
	static void SetUpTestSuite()
	{
		ActorTest::SetUpTestSuite();
		load_demo_defs();
	}
	void TearDown() override
	{
		ActorTest::TearDown();
		ectest_handles::clear_all_effects();
	}

	// Ends a handle's effect as the engine does once a recalled effect
	// has no particle left.
	static void engine_ends(ec_reference ref)
	{
		auto &list = eye_candy.effects;
		auto it = std::find(list.begin(), list.end(), ref->effect);
		ASSERT_NE(list.end(), it);
		list.erase(it);
		delete ref->effect;
	}

	static bool listed(ec_reference ref)
	{
		return std::find(references.begin(), references.end(), ref) != references.end();
	}
};

TEST_F(BuffEffectLifetime, AnAuraEndedUnderItsActorIsFreedOnlyWhenTheActorLetsGo)
{
	add_actor(add_new_actor_payload(20, 4, 4, SHIELD | MAGIC_PROTECTION, 0, 1, 0, 0, 0, 0, "Mage"));
	actor *a = find_actor_by_id(20);
	ASSERT_NE(nullptr, a);
	ec_reference shield = a->buff_effects[6];
	ASSERT_TRUE(ec_effect_alive(shield));

	ec_delete_all_effects(); // a map change
	engine_ends(shield);
	ec_delete_effect_loc_type(1.25f, 1.25f, ec::EC_CAMPFIRE); // REMOVE_FIRE_AT sweeps
	ASSERT_TRUE(listed(shield)) << "the sweep freed a handle the actor holds";
	EXPECT_FALSE(ec_effect_alive(shield));

	set_actor_buffs(20, MAGIC_PROTECTION); // SEND_BUFFS clears the shield
	EXPECT_EQ(nullptr, a->buff_effects[6]);
	ec_delete_effect_type(ec::EC_WIND); // any sweep
	EXPECT_FALSE(listed(shield)) << "let go, the dead handle goes at the next sweep";
}

TEST_F(BuffEffectLifetime, ABuffStillOnAfterItsAuraEndedGetsANewAura)
{
	add_actor(add_new_actor_payload(21, 4, 4, SHIELD, 0, 1, 0, 0, 0, 0, "Garde"));
	actor *a = find_actor_by_id(21);
	ec_reference old = a->buff_effects[6];
	ec_delete_all_effects();
	engine_ends(old);
	set_actor_buffs(21, SHIELD);
	ASSERT_NE(nullptr, a->buff_effects[6]);
	EXPECT_NE(old, a->buff_effects[6]);
	EXPECT_TRUE(ec_effect_alive(a->buff_effects[6]));
	ec_delete_effect_type(ec::EC_WIND);
	EXPECT_FALSE(listed(old));
}

TEST_F(BuffEffectLifetime, AGoneActorLetsGoOfItsEndedAuras)
{
	add_actor(add_new_actor_payload(22, 4, 4, SHIELD | MAGIC_PROTECTION, 0, 1, 0, 0, 0, 0, "Ombre"));
	actor *a = find_actor_by_id(22);
	ec_reference shield = a->buff_effects[6], protection = a->buff_effects[2];
	ec_delete_all_effects();
	engine_ends(shield);
	ec_delete_effect_type(ec::EC_WIND);
	ASSERT_TRUE(listed(shield));
	remove_actor(22);
	engine_ends(protection);
	ec_delete_effect_type(ec::EC_WIND);
	EXPECT_FALSE(listed(shield));
	EXPECT_FALSE(listed(protection));
}

// The client's shutdown ends every effect before it frees the actors.
TEST_F(BuffEffectLifetime, TheShutdownKeepsTheHandlesActorsStillHold)
{
	add_actor(add_new_actor_payload(23, 4, 4, SHIELD, 0, 1, 0, 0, 0, 0, "Veilleur"));
	ec_reference shield = find_actor_by_id(23)->buff_effects[6];
	ec_destroy_all_effects();
	ASSERT_TRUE(listed(shield)) << "freed under the actor";
	EXPECT_FALSE(ec_effect_alive(shield));
	remove_actor(23);
	ec_delete_effect_type(ec::EC_WIND);
	EXPECT_FALSE(listed(shield));
}

class HarvestingAuraLifetime : public BuffEffectLifetime
{
protected:
	void SetUp() override
	{
		BuffEffectLifetime::SetUp();
		use_eye_candy = 1;
		use_harvesting_eye_candy = 1;
		own_actor_id = 30;
		add_actor(add_new_actor_payload(30, 4, 4, 0, 0, 1, 0, 0, 0, 0, "Cueilleuse"));
		set_harvesting(); // the harvest start line
		update_harvesting_effect();
		aura = harvesting_effect;
		ASSERT_TRUE(ec_effect_alive(aura));
	}
	void TearDown() override
	{
		clear_harvesting();
		update_harvesting_effect();
		BuffEffectLifetime::TearDown();
	}

	ec_reference aura = nullptr;
};

// A map change ends the aura and the frame's sweep runs before the harvest
// stop line: ending the aura then must not write into a freed handle.
TEST_F(HarvestingAuraLifetime, AnAuraEndedByAMapChangeIsHeldUntilTheHarvestStops)
{
	ec_delete_all_effects();
	engine_ends(aura);
	ec_delete_effect_type(ec::EC_WIND); // the frame's sweep
	ASSERT_TRUE(listed(aura)) << "the sweep freed the harvesting aura's handle";
	clear_harvesting(); // the harvest stop line
	update_harvesting_effect();
	EXPECT_EQ(nullptr, harvesting_effect);
	ec_delete_effect_type(ec::EC_WIND);
	EXPECT_FALSE(listed(aura)) << "let go, the dead handle goes at the next sweep";
}

// REMOVE_ACTOR then ADD_NEW_ACTOR of the player while harvesting: the old
// aura is let go and the player's new actor gets a new one.
TEST_F(HarvestingAuraLifetime, ThePlayersActorRemovedAndAddedAgainGetsANewAura)
{
	remove_actor(30);
	engine_ends(aura);
	ec_delete_effect_type(ec::EC_WIND);
	ASSERT_TRUE(listed(aura)) << "the sweep freed the harvesting aura's handle";
	add_actor(add_new_actor_payload(30, 4, 4, 0, 0, 1, 0, 0, 0, 0, "Cueilleuse"));
	update_harvesting_effect();
	ASSERT_NE(nullptr, harvesting_effect);
	EXPECT_NE(aura, harvesting_effect);
	EXPECT_TRUE(ec_effect_alive(harvesting_effect));
	ec_delete_effect_type(ec::EC_WIND);
	EXPECT_FALSE(listed(aura));
}

TEST_F(HarvestingAuraLifetime, TheActorsRemovedLetGoOfTheAura)
{
	remove_all_actors();
	EXPECT_EQ(nullptr, harvesting_effect);
	engine_ends(aura);
	ec_delete_effect_type(ec::EC_WIND);
	EXPECT_FALSE(listed(aura));
}

} // namespace
