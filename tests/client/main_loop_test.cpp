// Passes of the main loop in a real GL window, with time driven by hand.
#include <gtest/gtest.h>

#include <SDL/SDL.h>

#include "actors/actors.h"
#include "base/queue.h"
#include "client/events.h"
#include "client/main.h"
#include "gui/qvwindows.h"
#include "platform/clock.h"
#include "render/gl_init.h"
#include "support/gl_window.h"
#include "world/map.h"
#include "world/tiles.h"

namespace
{

uint32_t fake_now = 0;

// What the test window's handlers were given.
struct handled_event {
	int calls;
	int x, y;
	uint32_t flags_or_key;
	uint32_t unicode;
};
handled_event clicks, keys;

int record_click(window_record *, int mx, int my, uint32_t flags)
{
	clicks = {clicks.calls + 1, mx, my, flags, 0};
	return 1;
}

int record_key(window_record *, int mx, int my, uint32_t key, uint32_t unicode)
{
	keys = {keys.calls + 1, mx, my, key, unicode};
	return 1;
}
uint32_t fake_ticks()
{
	return fake_now;
}

class MainLoop : public testing::Test
{
protected:
	static void SetUpTestSuite()
	{
		ASSERT_TRUE(qvtest::open_gl_window(64, 64));
		queue_initialise(&message_queue);
		init_actors_list();
	}
	void SetUp() override
	{
		qv_set_tick_source(fake_ticks);
		fake_now = 100000;
		last_time = 0;
		last_actor_update = 0;
		main_loop_done = 0;
		quit_requested = 0;
		limit_fps = 0;
		map_loaded = 0;
		window_width = 64;
		window_height = 64;
		SDL_Event e;
		while (SDL_PollEvent(&e)) {
		}
	}
	void TearDown() override { qv_set_tick_source(nullptr); }

	static void push_motion(int x, int y)
	{
		SDL_Event e;
		e.type = SDL_MOUSEMOTION;
		e.motion.type = SDL_MOUSEMOTION;
		e.motion.state = 0;
		e.motion.x = static_cast<Uint16>(x);
		e.motion.y = static_cast<Uint16>(y);
		e.motion.xrel = 0;
		e.motion.yrel = 0;
		SDL_PushEvent(&e);
	}
};

TEST_F(MainLoop, AQuitEventEndsTheLoopAfterTheRestOfThePass)
{
	SDL_Event quit;
	quit.type = SDL_QUIT;
	SDL_PushEvent(&quit);
	push_motion(33, 44);
	main_loop_pass();
	EXPECT_EQ(1, main_loop_done.load());
	// The events after the quit were still handled, and the pass went on.
	EXPECT_EQ(33, mouse_x);
	EXPECT_EQ(44, mouse_y);
	EXPECT_EQ(fake_now, cur_time);
	EXPECT_EQ(0, polling_events.load());
}

TEST_F(MainLoop, QuitRequestedEndsTheLoopAtTheEndOfThePass)
{
	main_loop_pass();
	EXPECT_EQ(0, main_loop_done.load());
	quit_requested = 1;
	main_loop_pass();
	EXPECT_EQ(1, main_loop_done.load());
}

TEST_F(MainLoop, TheFrameCapDecidesWhichPassesDraw)
{
	limit_fps = 50;
	last_time = fake_now - 10; // 100 frames a second: too fast
	main_loop_pass();
	EXPECT_EQ(fake_now - 10, last_time);
	fake_now += 10; // 20 ms after the last frame: 50 a second
	main_loop_pass();
	EXPECT_EQ(fake_now, last_time);
	limit_fps = 0;
	fake_now += 1;
	main_loop_pass();
	EXPECT_EQ(fake_now, last_time);
}

TEST_F(MainLoop, ActorCommandsStartAtMostEvery60MsWhileAMapIsLoaded)
{
	main_loop_pass();
	EXPECT_EQ(0u, last_actor_update); // no map
	map_loaded = 1;
	main_loop_pass();
	EXPECT_EQ(fake_now, last_actor_update);
	const uint32_t started = fake_now;
	fake_now += 60;
	main_loop_pass();
	EXPECT_EQ(started, last_actor_update);
	fake_now += 1;
	main_loop_pass();
	EXPECT_EQ(fake_now, last_actor_update);
}

// The SDL path: synthetic events, polled by a pass of the main loop, reach
// the handlers of the window under the mouse with body coordinates, the
// mouse flags and the key code.
TEST_F(MainLoop, SyntheticEventsReachTheHandlersOfTheWindowUnderTheMouse)
{
	int win = create_window("target", -1, 0, 10, 10, 40, 30, 0);
	ASSERT_GE(win, 0);
	set_window_handler(win, QVW_ON_CLICK, record_click);
	set_window_handler(win, QVW_ON_KEY, record_key);
	show_window(win);
	main_loop_pass(); // a frame: the windows are drawn, and hit from now on

	SDL_Event e;
	e.type = SDL_MOUSEBUTTONDOWN;
	e.button.type = SDL_MOUSEBUTTONDOWN;
	e.button.button = SDL_BUTTON_LEFT;
	e.button.state = SDL_PRESSED;
	e.button.x = 20;
	e.button.y = 25;
	SDL_PushEvent(&e);
	e.type = SDL_KEYDOWN;
	e.key.type = SDL_KEYDOWN;
	e.key.state = SDL_PRESSED;
	e.key.keysym.sym = SDLK_a;
	e.key.keysym.mod = KMOD_NONE;
	e.key.keysym.unicode = 'a';
	SDL_PushEvent(&e);
	main_loop_pass();

	EXPECT_EQ(1, clicks.calls);
	EXPECT_EQ(10, clicks.x);
	EXPECT_EQ(15, clicks.y);
	EXPECT_EQ(QV_LEFT_BUTTON, clicks.flags_or_key);
	EXPECT_EQ(1, keys.calls);
	EXPECT_EQ(static_cast<uint32_t>(SDLK_a), keys.flags_or_key);
	EXPECT_EQ(static_cast<uint32_t>('a'), keys.unicode);

	// A press outside it reaches nothing.
	e.type = SDL_MOUSEBUTTONUP;
	e.button.type = SDL_MOUSEBUTTONUP;
	e.button.state = SDL_RELEASED;
	SDL_PushEvent(&e);
	e.type = SDL_MOUSEBUTTONDOWN;
	e.button.type = SDL_MOUSEBUTTONDOWN;
	e.button.state = SDL_PRESSED;
	e.button.x = 60;
	e.button.y = 60;
	SDL_PushEvent(&e);
	main_loop_pass();
	EXPECT_EQ(1, clicks.calls);
	destroy_window(win);
}

} // namespace
