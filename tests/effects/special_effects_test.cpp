// The server's special effects: the codes' effects with eye candy on, the
// stops for actors that are not there, the legacy slots with eye candy off
// (their lifetimes and the full table's French message).
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "actors/actors.h"
#include "chat/chat_history.h"
#include "client/main.h"
#include "effects/effect_handles_support.h"
#include "effects/special_effects.h"
#include "eye_candy/effect_summon.h"
#include "eye_candy/effect_targetmagic.h"
#include "world/scene.h"

namespace
{

// Feeds server messages to handle_special_effect for two actors with ids 16 and 17 in the global
// actor list, then checks where the result lands. With eye candy on that is a handle in
// references; with it off it is a slot in sfx_markers, which display_special_effects counts down
// against cur_time. The actors are members of the fixture and the lists are global, so TearDown
// takes the actors out of the effects and the list before they are destroyed.
class SpecialEffects : public ::testing::Test
{
protected:
	void SetUp() override
	{
		init_chat_history();
		// The table outlives a test, and the tests below expect the first effect in slot 0.
		memset(sfx_markers, 0, sizeof(sfx_markers));
		camera_x = camera_y = camera_z = 0.0f;
		use_eye_candy = 1;
		cur_time = 1000;
		for (int i = 0; i < 2; i++) {
			people[i] = actor();
			people[i].actor_id = 16 + i;
			people[i].pos_x = 2.0 + i;
			people[i].pos_y = 3.0;
			people[i].scale = 1.0f;
			actors_list[i] = &people[i];
		}
		actors_count = 2;
	}
	void TearDown() override
	{
		for (actor &a : people)
			ec_actor_delete(&a);
		ectest_handles::clear_all_effects();
		actors_list[0] = actors_list[1] = nullptr;
		actors_count = 0;
	}
	static void send(std::initializer_list<uint8_t> bytes)
	{
		std::vector<uint8_t> frame(bytes);
		// The first byte is the code; the length passed covers only what follows it, 2 for {4,
		// 0x10, 0x00}.
		handle_special_effect(frame[0], frame.data() + 1, static_cast<int>(frame.size()) - 1);
	}
	actor people[2];
};

TEST_F(SpecialEffects, ASummonGoesToTheTileCentre)
{
	// Little-endian words after the code: actor 16, tile x 10, tile y 20. Tiles are half a unit,
	// so x is 10 / 2 + 0.25 = 5.25, and y gives -10.25 in the engine's z.
	send({0x25, 0x10, 0x00, 0x0a, 0x00, 0x14, 0x00});
	ASSERT_EQ(1u, references.size());
	ec_internal_reference *circle = references[0];
	ASSERT_EQ(ec::EC_SUMMON, ec_kind_of(circle));
	EXPECT_EQ(13, ectest_handles::variant_of<ec::SummonEffect>(circle)) << "code 37: a skeleton";
	EXPECT_FLOAT_EQ(5.25f, circle->position.x);
	EXPECT_FLOAT_EQ(-10.25f, circle->position.z);
	EXPECT_EQ(nullptr, circle->caster) << "the circle stays";
}

TEST_F(SpecialEffects, PairCodesNeedBothActors)
{
	send({1, 0x10, 0x00, 0x63, 0x00}); // target 99 is not there
	EXPECT_TRUE(references.empty());
	send({1, 0x63, 0x00, 0x11, 0x00}); // nor is caster 99
	EXPECT_TRUE(references.empty());
	send({1, 0x10, 0x00, 0x11, 0x00});
	ASSERT_EQ(2u, references.size()) << "a glow and a beam";
	EXPECT_EQ(ec::EC_GLOW, ec_kind_of(references[0]));
	EXPECT_EQ(0, ectest_handles::variant_of<ec::TargetMagicEffect>(references[1])) << "the remote heal";
	EXPECT_EQ(&people[1], references[1]->target);
}

TEST_F(SpecialEffects, CodesWithoutEffectsMakeNothing)
{
	const uint8_t codes[] = {5, 6, 7, 9, 22, 23, 61, 71, 77, 200, 255};
	for (uint8_t code : codes)
		send({code, 0x10, 0x00});
	EXPECT_TRUE(references.empty());
	for (const special_effect &s : sfx_markers)
		EXPECT_FALSE(s.active) << "eye candy is on";
}

TEST_F(SpecialEffects, WithEyeCandyOffSparksLastFourteenFramesOfAHundredMilliseconds)
{
	use_eye_candy = 0;
	send({4, 0x10, 0x00});
	EXPECT_TRUE(references.empty());
	ASSERT_TRUE(sfx_markers[0].active);
	EXPECT_EQ(1500, sfx_markers[0].lifetime);
	int frames = 0;
	// The bound of 30 ends the loop even if the slot never expires. 1500 ms at 100 ms a frame runs
	// out on the 15th call, so 14 frames are counted as active.
	for (int i = 0; i < 30 && sfx_markers[0].active; i++) {
		cur_time += 100;
		display_special_effects(0);
		frames += sfx_markers[0].active;
	}
	EXPECT_EQ(14, frames);
	// The expired slot is free again, so this effect goes into slot 0 too.
	send({5, 0x10, 0x00});
	EXPECT_EQ(500, sfx_markers[0].lifetime) << "the short slot";
}

TEST_F(SpecialEffects, TheHundredAndFirstSlotSaysTheTableIsFull)
{
	use_eye_candy = 0;
	// cur_time stands still and nothing is displayed, so no slot expires while the table fills up.
	for (int i = 0; i < NUMBER_OF_SPECIAL_EFFECTS; i++)
		send({5, 0x10, 0x00});
	EXPECT_EQ(-1, chat_history_last);
	send({5, 0x10, 0x00});
	ASSERT_GE(chat_history_last, 0);
	const text_entry &line = chat_history[chat_history_last];
	EXPECT_EQ(3, line.channel);
	// The message is in Latin-1. The literal is split after \xe9 because the c of "cial" is a hex
	// digit and would be read as part of the escape.
	EXPECT_NE(nullptr, strstr(line.text, "Impossible d'ajout\xe9 un effet sp\xe9" "cial."));
}

} // namespace
