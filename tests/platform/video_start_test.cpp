// Starting SDL's video on a display that may be resetting: a connection of
// our own is held while SDL starts, refused starts are tried again after a
// pause until the deadline, and without an X11 display nothing is held.
#include "platform/video_start.h"

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "platform/clock.h"

namespace
{

// The fake start: how often the display refuses and SDL fails before they
// succeed (-1: always), and what was seen.
struct fake_start {
	int refusals = 0, failures = 0;
	int opens = 0, closes = 0, inits = 0, inits_while_held = 0, held = 0;
	uint64_t usec = 0;
};
fake_start fake;

uint64_t fake_usec()
{
	return fake.usec;
}

int token;

void *fake_open()
{
	fake.opens++;
	// Refused tries count as opens too: with refusals at 3, opens 1 to 3 return null and the
	// fourth returns the token.
	if (fake.refusals < 0 || fake.opens <= fake.refusals)
		return nullptr;
	fake.held++;
	return &token;
}

void fake_close(void *display)
{
	EXPECT_EQ(&token, display);
	fake.closes++;
	fake.held--;
}

int fake_init()
{
	fake.inits++;
	if (fake.held > 0)
		fake.inits_while_held++;
	return fake.failures < 0 || fake.inits <= fake.failures ? -1 : 0;
}

void fake_pause(uint32_t ms)
{
	// Only the fake clock moves, so a test reaches the deadline without really waiting.
	fake.usec += ms * 1000u;
}

class VideoStart : public ::testing::Test
{
protected:
	void SetUp() override
	{
		// Tests with several cases call SetUp again before each one, so it has to reset the
		// counters, the clock and both environment variables.
		fake = fake_start();
		fake.usec = 1000000;
		// Static, so the table outlives SetUp and is still there when the test body starts the
		// video.
		static const video_start_calls calls = {fake_open, fake_close, fake_init, fake_pause};
		set_video_start_calls(&calls);
		qv_set_usec_source(fake_usec);
		setenv("DISPLAY", ":4321", 1);
		unsetenv("SDL_VIDEODRIVER");
	}
	void TearDown() override
	{
		set_video_start_calls(nullptr);
		qv_set_usec_source(nullptr);
	}
	// Subtracts the starting value SetUp gives the clock; the two must stay equal.
	uint64_t waited_ms() const { return (fake.usec - 1000000) / 1000; }
};

TEST_F(VideoStart, TheDisplayIsHeldWhileEveryTryRunsAndLetGoAfter)
{
	struct row {
		const char *name;
		int refusals, failures;
		int result, opens, inits;
	} rows[] = {
		{"at once", 0, 0, 0, 1, 1},
		{"SDL met a reset twice", 0, 2, 0, 1, 3},
		{"the server was resetting", 3, 0, 0, 4, 1},
		{"both", 2, 1, 0, 3, 2},
	};
	for (const row &r : rows) {
		SetUp();
		fake.refusals = r.refusals;
		fake.failures = r.failures;
		EXPECT_EQ(r.result, start_sdl_video()) << r.name;
		EXPECT_EQ(r.opens, fake.opens) << r.name;
		EXPECT_EQ(r.inits, fake.inits) << r.name;
		// Equal counts mean no init ran without the connection held.
		EXPECT_EQ(r.inits, fake.inits_while_held) << r.name;
		EXPECT_EQ(1, fake.closes) << r.name;
		EXPECT_EQ(0, fake.held) << r.name;
		// One pause per refused or failed try. In "both", opens 1 and 2 are refused, open 3 holds
		// the display, init 1 fails and init 2 succeeds: three pauses, with a single close at the
		// end.
		EXPECT_EQ(static_cast<uint64_t>(VIDEO_START_PAUSE_MS) * (r.refusals + r.failures), waited_ms()) << r.name;
	}
}

TEST_F(VideoStart, AStartThatNeverSucceedsEndsAtTheDeadline)
{
	fake.failures = -1;
	EXPECT_EQ(-1, start_sdl_video());
	EXPECT_GE(waited_ms(), VIDEO_START_TIMEOUT_MS);
	// The last pause may run past the deadline, hence the margin of two pauses.
	EXPECT_LT(waited_ms(), VIDEO_START_TIMEOUT_MS + 2 * VIDEO_START_PAUSE_MS);
	EXPECT_EQ(0, fake.held);

	SetUp();
	fake.refusals = -1;
	fake.failures = -1;
	EXPECT_EQ(-1, start_sdl_video()) << "a display that never answers";
	EXPECT_LT(waited_ms(), VIDEO_START_TIMEOUT_MS + 2 * VIDEO_START_PAUSE_MS);
	// No open succeeded, so there is nothing to close.
	EXPECT_EQ(0, fake.closes);
}

TEST_F(VideoStart, WithoutAnX11DisplayNothingIsHeld)
{
	// Two ways to have no X11 display: DISPLAY empty, or DISPLAY set but another SDL driver
	// chosen.
	const char *cases[][2] = {{"", nullptr}, {":4321", "dummy"}};
	for (const auto &c : cases) {
		SetUp();
		setenv("DISPLAY", c[0], 1);
		if (c[1])
			setenv("SDL_VIDEODRIVER", c[1], 1);
		fake.failures = 1;
		EXPECT_EQ(0, start_sdl_video()) << c[0];
		EXPECT_EQ(0, fake.opens) << c[0];
		EXPECT_EQ(2, fake.inits) << c[0] << ": the retries still apply";
	}
}

} // namespace
