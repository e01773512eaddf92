#include <gtest/gtest.h>

#include <atomic>
#include <ctime>

#include <SDL/SDL.h>

#include "client/events.h"
#include "client/main.h"
#include "client/multiplayer.h"
#include "client/rules.h"
#include "client/timers.h"
#include "platform/clock.h"
#include "support/sdl_video.h"
#include "updater/update.h"
#include "world/reflection.h"
#include "world/map.h"
#include "world/tiles.h"

namespace
{

uint32_t fake_now = 0;
uint32_t fake_ticks()
{
	return fake_now;
}

// Counts and removes the particle-update user events waiting in SDL's queue
// and, as the main loop's handling of them does, lets the timer post again.
int take_particle_events()
{
	int count = 0;
	SDL_Event e;
	SDL_PumpEvents();
	while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_EVENTMASK(SDL_USEREVENT)) > 0)
		if (e.user.code == EVENT_UPDATE_PARTICLES)
			count++;
	particle_event_pending = 0;
	return count;
}

// The events waiting in SDL's queue, left there.
int waiting_events()
{
	SDL_Event events[256];
	SDL_PumpEvents();
	return SDL_PeepEvents(events, 256, SDL_PEEKEVENT, SDL_ALLEVENTS);
}

class Timers : public testing::Test
{
protected:
	static void SetUpTestSuite() { ASSERT_EQ(0, qvtest::start_sdl_video()); }
	static void TearDownTestSuite() { qvtest::stop_sdl_video(); }
	void SetUp() override
	{
		qv_set_tick_source(fake_ticks);
		fake_now = 5000;
		particle_tick_count = 0;
		particle_tick_threshold = 2;
		polling_events = 0;
		map_loaded = 1;
		particle_event_pending = 0;
		water_movement_u = 0.0f;
		take_particle_events();
	}
	void TearDown() override
	{
		qv_set_tick_source(nullptr);
		map_loaded = 0;
		disconnected = 1;
	}
};

TEST_F(Timers, TheMainTimerKeepsATwentyMillisecondRhythm)
{
	main_timer_started = false;
	EXPECT_EQ(20u, main_timer(13, nullptr));
	fake_now = 5023; // 3 ms late
	EXPECT_EQ(17u, main_timer(20, nullptr));
	fake_now = 5050; // 10 ms late: never under 10
	EXPECT_EQ(10u, main_timer(17, nullptr));
	fake_now = 5055; // due at 5060, then 5080
	EXPECT_EQ(25u, main_timer(10, nullptr));
}

TEST_F(Timers, ParticleUpdatesComeEveryThirdTickAtMostAndSparserWhilePolling)
{
	int events = 0;
	for (int tick = 0; tick < 12; tick++) {
		fake_now += 20;
		main_timer(20, nullptr);
		events += take_particle_events();
	}
	// Ticks 4, 7, 10: one update per threshold + 1 = 3 ticks after the
	// first three.
	EXPECT_EQ(3, events);
	EXPECT_NEAR(3 * 0.0004f, water_movement_u.load(), 1e-6);

	polling_events = 1;
	events = 0;
	for (int tick = 0; tick < 12; tick++) {
		main_timer(20, nullptr);
		events += take_particle_events();
	}
	EXPECT_GT(particle_tick_threshold, 10);
	EXPECT_LE(events, 2);
	// A quiet main loop brings the threshold back down to 2, not below.
	polling_events = 0;
	for (int tick = 0; tick < 40; tick++)
		main_timer(20, nullptr);
	EXPECT_EQ(2, particle_tick_threshold);
	take_particle_events();
}

// A main loop busy for seconds (a long dispatch) handles no event: the
// timer waits for its one update to be handled instead of filling SDL's
// 128-entry queue, so that a quit still finds room.
TEST_F(Timers, AnUnhandledParticleUpdateIsNotFollowedByAnother)
{
	for (int tick = 0; tick < 500; tick++) {
		fake_now += 20;
		main_timer(20, nullptr);
	}
	EXPECT_EQ(1, waiting_events());
	SDL_Event quit;
	quit.type = SDL_QUIT;
	EXPECT_EQ(0, SDL_PushEvent(&quit));
	EXPECT_EQ(2, waiting_events());
	SDL_Event e;
	while (SDL_PollEvent(&e))
		;
	particle_event_pending = 0;

	// Handled, the overdue update comes at the next tick, and then the
	// updates come at their usual rhythm again.
	fake_now += 20;
	main_timer(20, nullptr);
	EXPECT_EQ(1, take_particle_events());
	int events = 0;
	for (int tick = 0; tick < 12; tick++) {
		fake_now += 20;
		main_timer(20, nullptr);
		events += take_particle_events();
	}
	// One every third tick.
	EXPECT_EQ(4, events);
}

// The main thread changes maps while the timer thread ticks: the flag the
// timer reads is shared (a data race for the threaded build otherwise).
// The main timer run by SDL's timer thread until the test asks it to stop:
// SDL_RemoveTimer does not wait for a callback already running, so the
// timer ends itself (a 0 return) and says so; after that nothing of it runs.
std::atomic<bool> timer_stop_asked{false};
std::atomic<bool> timer_stopped{false};

Uint32 stoppable_main_timer(Uint32 interval, void *param)
{
	if (timer_stop_asked) {
		timer_stopped = true;
		return 0;
	}
	return main_timer(interval, param);
}

TEST_F(Timers, TheTimerThreadReadsTheMapFlagWhileTheMainThreadChangesIt)
{
	qv_set_tick_source(nullptr);
	main_timer_started = false;
	timer_stop_asked = false;
	timer_stopped = false;
	ASSERT_EQ(0, SDL_InitSubSystem(SDL_INIT_TIMER));
	SDL_TimerID timer = SDL_AddTimer(10, stoppable_main_timer, nullptr);
	ASSERT_NE(nullptr, timer);
	const uint32_t end = SDL_GetTicks() + 300;
	while (SDL_GetTicks() < end) {
		map_loaded = 1 - map_loaded;
		take_particle_events();
	}
	timer_stop_asked = true;
	const uint32_t give_up = SDL_GetTicks() + 5000;
	while (!timer_stopped && SDL_GetTicks() < give_up)
		SDL_Delay(1);
	ASSERT_TRUE(timer_stopped) << "the timer thread never ran the timer again";
	map_loaded = 0;
	take_particle_events();
}

TEST_F(Timers, NoParticleUpdatesWithoutAMap)
{
	map_loaded = 0;
	for (int tick = 0; tick < 10; tick++)
		main_timer(20, nullptr);
	EXPECT_EQ(0, take_particle_events());
}

TEST_F(Timers, ThePeriodicSaveIsAskedForOnceEverySaveIntervalWhileConnected)
{
	auto_save_interval = 30 * 60000;
	last_save_time = 0;
	last_heart_beat = fake_now / 1000;
	disconnected = 1;
	fake_now = 2 * 30 * 60000;
	EXPECT_EQ(500u, misc_timer(500, nullptr));
	EXPECT_EQ(0u, last_save_time);

	disconnected = 0;
	misc_timer(500, nullptr);
	EXPECT_EQ(fake_now, last_save_time);
	const uint32_t first = fake_now;
	// Half-second steps for half an hour and one more: one more request,
	// once the interval is passed.
	int saves = 0;
	for (int step = 0; step <= 3600; step++) {
		fake_now += 500;
		uint32_t before = last_save_time;
		misc_timer(500, nullptr);
		saves += last_save_time != before;
	}
	EXPECT_EQ(1, saves);
	EXPECT_EQ(first + 30 * 60000 + 500, last_save_time);
}

TEST_F(Timers, AQuietConnectionGetsAHeartBeat)
{
	// The connection counts in seconds of the same clock.
	fake_now = 100000;
	disconnected = 0;
	last_heart_beat = 100 - 30;
	last_save_time = fake_now;
	misc_timer(500, nullptr);
	EXPECT_EQ(100u, last_heart_beat.load());
	disconnected = 1;
	last_heart_beat = 100 - 30;
	misc_timer(500, nullptr);
	EXPECT_EQ(70u, last_heart_beat.load());
}

TEST_F(Timers, CountdownsStopAtZero)
{
	rules_countdown = 2;
	restart_countdown = 1;
	for (int i = 0; i < 4; i++)
		misc_timer(500, nullptr);
	EXPECT_EQ(0, rules_countdown.load());
	EXPECT_EQ(0, restart_countdown.load());
}

// The real timers on SDL's timer thread: the main timer posts particle
// updates to the main thread's queue; the misc timer counts down.
TEST_F(Timers, TheRealTimersTickOnTheirThread)
{
	qv_set_tick_source(nullptr);
	rules_countdown = 1000;
	ASSERT_EQ(0, SDL_InitSubSystem(SDL_INIT_TIMER));
	ASSERT_EQ(1, start_timers());
	int events = 0;
	for (int waited = 0; waited < 5000 && (events < 2 || rules_countdown.load() == 1000); waited += 10) {
		SDL_Delay(10);
		events += take_particle_events();
	}
	remove_timers();
	EXPECT_GE(events, 2);
	EXPECT_LT(rules_countdown.load(), 1000);
	// Removed: nothing ticks any more.
	SDL_Delay(100);
	take_particle_events();
	const int countdown = rules_countdown.load();
	SDL_Delay(600);
	EXPECT_EQ(0, take_particle_events());
	EXPECT_EQ(countdown, rules_countdown.load());
	rules_countdown = 0;
}

} // namespace
