/*
 * Drives actors through their queue of server commands and checks timing, position, turning and
 * stances. A test queues command numbers, then alternates command_pass, which starts what is
 * waiting, with frame, which moves the injected clock on and lets the motion run. Purging,
 * folding, cancelling and the resync act as soon as a command is queued, with no pass at all. The
 * tests share the actors table, the clock and the definitions loaded for the suite.
 */
#include "actors_fixture.h"

#include "chat/chat_history.h"

using namespace actortest;

namespace
{

class Commands : public ActorTest
{
protected:
	static void SetUpTestSuite()
	{
		ActorTest::SetUpTestSuite();
		// The base set-up creates the models folder that load_demo_defs writes into, so it has to
		// run first.
		load_demo_defs();
	}

	void SetUp() override
	{
		ActorTest::SetUp();
		// The fake ticks keep growing from test to test; without this the first frame could also
		// count time that passed before the actor existed.
		last_motion_time = cur_time;
		int slot = add_actor(add_new_actor_payload(ID, 10, 10, 0, 0, 1, 0, 0, 0, 0, "Marcheur"));
		a = actors_list[slot];
	}

	// The 60-ms pass of the main loop.
	static void command_pass()
	{
		SDL_mutexP(actors_list_mutex);
		start_queued_actor_commands();
		SDL_mutexV(actors_list_mutex);
		update_actors_state();
	}

	// One drawn frame, ms after the previous one.
	static void frame(uint32_t ms)
	{
		advance_clock(ms);
		advance_actor_motion();
	}

	void queue(std::initializer_list<int> commands)
	{
		for (int c : commands)
			queue_actor_command(ID, static_cast<uint8_t>(c));
	}

	std::vector<int> queued() const
	{
		std::vector<int> out;
		for (int c : a->command_queue)
			if (c)
				out.push_back(c);
		return out;
	}

	static const int ID = 60;
	// Points at a record owned by the table: after remove_all_actors it must be fetched again
	// before use.
	actor *a = nullptr;
};

TEST_F(Commands, StepTimeShrinksWithTheStepsWaitingBehind)
{
	// Each step waiting behind takes 25 ms off 300: one gives 275, three give 225. A diagonal
	// lasts 1.2 times as long: 360 alone, 225 * 1.2 = 270 with three behind. 13 is no step, so it
	// shortens nothing.
	struct Case {
		std::vector<int> commands;
		int ms;
	} cases[] = {
		{{20}, 300}, {{21}, 360}, {{20, 20}, 275}, {{20, 22, 24}, 250}, {{20, 20, 20, 20}, 225},
		{{21, 21, 21, 21}, 270}, {{20, 13}, 300},
	};
	for (const Case &c : cases) {
		remove_all_actors();
		a = actors_list[add_actor(add_new_actor_payload(ID, 10, 10, 0, 0, 1, 0, 0, 0, 0, "Marcheur"))];
		for (int command : c.commands)
			queue_actor_command(ID, static_cast<uint8_t>(command));
		command_pass();
		EXPECT_EQ(c.ms, a->move_time_left) << c.commands.size();
		EXPECT_EQ(1, a->moving);
		EXPECT_EQ(c.commands[0], a->current_command);
	}
}

TEST_F(Commands, StepsMoveOverTimeAndSnapOntoTheCell)
{
	queue({22});
	command_pass();
	EXPECT_TRUE(actor_is_moving(a));
	frame(150);
	EXPECT_NEAR(5.25, a->pos_x, 1e-6);
	EXPECT_NEAR(90.0f * 150 / 360, a->rot_z, 1e-3); // the turn takes 360 ms
	frame(150);
	EXPECT_EQ(11, a->tile_x);
	EXPECT_DOUBLE_EQ(5.5, a->pos_x);
	EXPECT_EQ(0, a->busy);
	EXPECT_EQ(0, a->moving);
	EXPECT_FALSE(actor_is_moving(a));
	frame(60);
	EXPECT_FLOAT_EQ(90.0f, a->rot_z);
	EXPECT_EQ(0, a->rotating);
}

TEST_F(Commands, LateFrameStillSnapsAndChainedStepsContinue)
{
	queue({20});
	command_pass();
	frame(360); // 60 ms late: moves 300 ms worth, then snaps
	EXPECT_EQ(11, a->tile_y);
	EXPECT_DOUBLE_EQ(5.5, a->pos_y);
	queue({20, 20});
	command_pass();
	// 275 ms is exactly the first step's time with one waiting. The frame itself takes the second
	// from the queue, with no pass between, and with nothing behind it that one gets the full 300
	// ms.
	frame(275);
	// The second step started at once from where the first ended.
	EXPECT_EQ(12, a->tile_y);
	EXPECT_EQ(1, a->moving);
	EXPECT_EQ(300, a->move_time_left);
	EXPECT_EQ(0, a->command_queue[0]);
	frame(300);
	EXPECT_EQ(13, a->tile_y);
}

TEST_F(Commands, StepsWithoutMovementOnlyChangeTheQueuedCell)
{
	queue({30, 31, 32});
	EXPECT_EQ(12, a->queued_tile_x);
	EXPECT_EQ(12, a->queued_tile_y);
	EXPECT_EQ(90, a->queued_rot);
	for (int i = 0; i < 3; i++) {
		command_pass();
		frame(60);
	}
	EXPECT_EQ(10, a->tile_x);
	EXPECT_DOUBLE_EQ(5.0, a->pos_x);
	EXPECT_TRUE(queued().empty());
}

TEST_F(Commands, ACommandThatStartsNothingAfterAWalkDoesNotStall)
{
	// Command 1 has no end to wait for. If it left busy set, nothing would clear it and 22 would
	// never start.
	queue({20, 1, 22});
	command_pass();
	frame(300);
	command_pass(); // starts 1: nothing to wait for
	EXPECT_EQ(0, a->busy);
	command_pass(); // so the next step starts
	EXPECT_EQ(22, a->current_command);
	EXPECT_EQ(1, a->moving);
}

TEST_F(Commands, DeathPurgesPainAndTheFirstAttacks)
{
	queue({5, 46, 60, 17, 51, 6, 73});
	// Queuing 3 drops 5, 46, 17 and 51 at once and keeps the others in order; 18, added after,
	// purges nothing.
	queue({3});
	EXPECT_EQ((std::vector<int>{60, 6, 73, 3}), queued());
	queue({18});
	EXPECT_EQ((std::vector<int>{60, 6, 73, 3, 18}), queued());
}

TEST_F(Commands, EnterCombatRightAfterLeaveCancelsBoth)
{
	// Turns between 19 and 18 do not keep the pair apart, so both go; in the second round the step
	// 20 does, and all three stay.
	queue({19, 38, 39, 18});
	EXPECT_EQ((std::vector<int>{38, 39}), queued());
	EXPECT_EQ(1, a->in_combat);
	queue({19, 20, 18});
	EXPECT_EQ((std::vector<int>{38, 39, 19, 20, 18}), queued());
	EXPECT_EQ(1, a->in_combat);
}

TEST_F(Commands, NearlyFullQueueFoldsSitAndStand)
{
	queue({13, 14});
	for (int i = 0; i < 22; i++)
		queue({1});
	ASSERT_EQ(24u, queued().size());
	queue({2}); // the first of the two sit/stand commands goes
	EXPECT_EQ(24u, queued().size());
	EXPECT_EQ(14, a->command_queue[0]);
	EXPECT_EQ(2, a->command_queue[23]);
	queue({14});
	queue({13}); // replaces the stand at the end
	EXPECT_EQ(25u, queued().size());
	EXPECT_EQ(13, a->command_queue[24]);
}

TEST_F(Commands, TheThirtyFirstCommandResyncsEveryActor)
{
	add_actor(add_new_actor_payload(61, 3, 3, 0, 0, 2, 0, 0, 0, 0, "Voisin"));
	// No pass runs, so the queue fills to its limit; one more command empties the whole table, the
	// neighbour included, and the pointer a must not be used after it.
	for (int i = 0; i < MAX_QUEUED_COMMANDS; i++)
		queue({1});
	ASSERT_EQ(2, actors_count);
	queue({1});
	EXPECT_EQ(0, actors_count);
	EXPECT_EQ(nullptr, find_actor_by_id(ID));
	std::string log = logged();
	EXPECT_NE(std::string::npos, log.find("Too much commands in the queue for actor 60 (Marcheur) => resync!"));
	EXPECT_NE(std::string::npos, log.find("30th command in the queue: 0"));
	ASSERT_GE(chat_history_last, 0);
	EXPECT_NE(nullptr, strstr(chat_history[chat_history_last].text, "Resync with the server..."));
}

TEST_F(Commands, FacingTurnsTakeTheShortWayAndStayWithinZeroAnd360)
{
	// The target is command * 45 - 1710, so 44 gives 270. From 10 that is +260, turned the short
	// way as 260 - 360 = -100 over 360 ms; 10 - 100 = -90 is then stored as 270.
	struct Case {
		float from;
		int command;
		float speed, after;
	} cases[] = {
		{0.0f, 42, -180.0f / 360, 180.0f}, // exactly 180: -180
		{10.0f, 44, -100.0f / 360, 270.0f},
		{300.0f, 39, 105.0f / 360, 45.0f},
		{90.0f, 38, -90.0f / 360, 360.0f},  // 0 is shown as 360
	};
	for (const Case &c : cases) {
		remove_all_actors();
		a = actors_list[add_actor(add_new_actor_payload(ID, 10, 10, 0, 0, 1, 0, 0, 0, 0, "Tourneur"))];
		a->rot_z = c.from;
		queue({c.command});
		command_pass();
		EXPECT_NEAR(c.speed, a->rotate_speed_z, 1e-6) << c.command;
		EXPECT_EQ(c.command * 45 - 1710, a->queued_rot);
		frame(360);
		EXPECT_NEAR(c.after, a->rot_z, 1e-3) << c.command;
		EXPECT_GT(a->rot_z, 0.0f);
		EXPECT_LE(a->rot_z, 360.0f);
	}
}

TEST_F(Commands, InPlaceTurnsTurnFortyFiveDegrees)
{
	// 20 - 45 = -25 comes back into range as 335; 15 adds the 45 again and 380 becomes 20.
	a->rot_z = 20.0f;
	queue({16});
	command_pass();
	frame(540);
	EXPECT_NEAR(335.0f, a->rot_z, 1e-3);
	EXPECT_EQ(0, a->busy);
	queue({15});
	command_pass();
	frame(600);
	EXPECT_NEAR(20.0f, a->rot_z, 1e-3);
}

TEST_F(Commands, SitStandAndAttacksSetTheirStances)
{
	own_actor = a;
	queue({13});
	command_pass();
	EXPECT_EQ(1, a->seated);
	EXPECT_EQ(1, own_actor_seated);
	frame(1000);
	command_pass();
	queue({14});
	command_pass();
	EXPECT_EQ(0, a->seated);
	EXPECT_EQ(0, own_actor_seated);
	frame(3000);
	command_pass();
	queue({46});
	command_pass();
	EXPECT_EQ(1, a->fighting);
	EXPECT_EQ(actors_defs[1].frames[cal_actor_attack_up_1_frame].anim_index, a->cur_anim);
	EXPECT_EQ(1, a->wait_anim_end);
	frame(900);
	command_pass(); // the attack ended
	EXPECT_EQ(0, a->busy);
	command_pass(); // combat idle
	EXPECT_EQ(actors_defs[1].frames[cal_actor_combat_idle_frame].anim_index, a->cur_anim);
	queue({20});
	command_pass();
	EXPECT_EQ(0, a->fighting);
}

TEST_F(Commands, DamageDisplayFadesEveryPass)
{
	add_actor_damage(ID, 4, 2);
	// Each pass takes 80 ms off whatever the clock says, so 25 passes cover 2000 ms; the count
	// stops at zero.
	for (int i = 0; i < 25; i++)
		command_pass();
	EXPECT_EQ(0, a->damage_ms);
	add_actor_damage(ID, 4, 2);
	command_pass();
	EXPECT_EQ(DAMAGE_DISPLAY_MS - 80, a->damage_ms);
}

TEST_F(Commands, UnknownActorIsLogged)
{
	queue_actor_command(999, 20);
	EXPECT_NE(std::string::npos, logged().find("Unable to add command 20 - 999"));
}

TEST_F(Commands, PartnerQueuesFollowTheirMainActor)
{
	remove_all_actors();
	a = actors_list[add_actor(add_new_actor_payload(ID, 10, 10, 0, 0, 1, 0, 0, 0, 0, "Cavalier", {0, 0x40, 2}))];
	actor *mount = actors_list[a->attached_actor];
	queue({20, 22});
	EXPECT_EQ(20, mount->command_queue[0]);
	EXPECT_EQ(22, mount->command_queue[1]);
	command_pass();
	EXPECT_EQ(1, mount->moving);
	frame(275);
	// The mount's type has no walk animation: its step still runs its time.
	EXPECT_EQ(11, mount->tile_y);
	EXPECT_EQ(11, a->tile_y);
}

} // namespace
