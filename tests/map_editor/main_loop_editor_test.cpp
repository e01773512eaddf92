// The editor's frame limiter, auto-save clock, timer intervals and the
// tick work of the timer's user event, on an injected clock.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "map_editor/main_loop.h"
#include "platform/clock.h"

namespace
{

struct limiter_case {
	uint32_t now, last;
	int limit;
	int due;
};

const limiter_case limiter_cases[] = {
	{1000, 1000, 0, 1},  // no limit: every pass draws, the same millisecond too
	{1001, 1000, 0, 1},
	{1000, 1000, 60, 0}, // never twice in one millisecond with a limit
	{1013, 1000, 60, 0}, // 800 / 13 = 61
	{1014, 1000, 60, 1}, // 800 / 14 = 57
	{1100, 1000, 60, 1},
	{1000, 999, 1000, 1}, // 800 / 1 = 800 below 1000
	{1000, 999, 800, 0},
	{1800, 1000, 1, 0},   // 800 / 800 = 1, not below 1
	{1801, 1000, 1, 1},
	{5, 0xFFFFFFFBu, 60, 0}, // the tick wrapped: 10 ms, unsigned
	{10, 0xFFFFFFFBu, 60, 1},
};

TEST(EditorLimiter, DrawsWhenTheLimitAllows)
{
	for (const limiter_case &c : limiter_cases)
		EXPECT_EQ(c.due, frame_due(c.now, c.last, c.limit)) << c.now << " " << c.last << " " << c.limit;
}

TEST(EditorAutoSave, FirstSaveWhenTheTickPassesTheInterval)
{
	auto_save_time = 300000;
	last_auto_save = 0;
	EXPECT_EQ(0, take_auto_save(299999));
	EXPECT_EQ(0, take_auto_save(300000));
	EXPECT_EQ(1, take_auto_save(300001));
	EXPECT_EQ(300001u, last_auto_save);
	EXPECT_EQ(0, take_auto_save(300002));
	EXPECT_EQ(0, take_auto_save(600001));
	EXPECT_EQ(1, take_auto_save(600002));
}

TEST(EditorAutoSave, OffNeverSaves)
{
	auto_save_time = 0;
	last_auto_save = 0;
	for (uint32_t t : {0u, 1u, 300001u, 0xFFFFFFFFu})
		EXPECT_EQ(0, take_auto_save(t));
}

struct interval_case {
	uint32_t ideal, now, interval;
};

const interval_case interval_cases[] = {
	{1000, 1000, 20}, // on time
	{1000, 1005, 15}, // a little late: shorter
	{1000, 1015, 10}, // later: never below 10
	{1000, 5000, 10}, // far behind
	{1000, 995, 25},  // early
	{0xFFFFFFF0u, 0xFFFFFFF0u, 20},
};

TEST(EditorTimer, IntervalKeepsTheCadenceOfTheIdealClock)
{
	for (const interval_case &c : interval_cases)
		EXPECT_EQ(c.interval, next_timer_interval(c.ideal, c.now)) << c.ideal << " " << c.now;
}

uint32_t fake_now = 0;
uint32_t fake_ticks()
{
	return fake_now;
}

TEST(EditorTimer, IdealClockStartsAtTheFirstCallAndStepsTwentyMilliseconds)
{
	qv_set_tick_source(fake_ticks);
	reset_timer_clock();
	fake_now = 5000;
	EXPECT_EQ(20u, my_timer(13, nullptr));
	EXPECT_EQ(5000u, my_timer_clock);
	// A tick 12 ms late: the clock stays on its grid, the wait shrinks.
	fake_now = 5032;
	EXPECT_EQ(10u, my_timer(20, nullptr));
	EXPECT_EQ(5020u, my_timer_clock);
	fake_now = 5041;
	EXPECT_EQ(19u, my_timer(10, nullptr));
	EXPECT_EQ(5040u, my_timer_clock);
	qv_set_tick_source(nullptr);
}

TEST(EditorTimer, ParticlesEveryThirdTickWaterNoiseEveryThirdStep)
{
	normal_animation_timer = 0;
	lake_waves_timer = 0;
	water_movement_u = 0.0f;
	water_movement_v = 0.0f;
	// Ticks 4, 7, 10 step the particles (the first step comes after three
	// ticks of counting up); each step moves the water.
	std::vector<int> step_ticks;
	float last_u = 0.0f;
	for (int tick = 1; tick <= 10; tick++) {
		timer_tick();
		if (water_movement_u != last_u)
			step_ticks.push_back(tick);
		last_u = water_movement_u;
	}
	EXPECT_EQ((std::vector<int>{4, 7, 10}), step_ticks);
	EXPECT_FLOAT_EQ(3 * 0.0004f, water_movement_u);
	EXPECT_FLOAT_EQ(3 * 0.0002f, water_movement_v);
	EXPECT_EQ(3, lake_waves_timer);
	// The fourth step renews the noise and starts the count again.
	for (int tick = 0; tick < 3; tick++)
		timer_tick();
	EXPECT_EQ(1, lake_waves_timer);
}

} // namespace
