// The editor's real timer on SDL's timer thread: it only posts user event
// 0, and the main thread's handling of those events steps the particles
// and moves the water.
#include <gtest/gtest.h>

#include <SDL/SDL.h>

#include "map_editor/events.h"
#include "map_editor/main_loop.h"
#include "support/gl_window.h"

namespace
{

TEST(EditorTimerThread, TicksReachTheMainThreadAsUserEvents)
{
	ASSERT_TRUE(qvtest::open_gl_window());
	normal_animation_timer = 0;
	water_movement_u = 0.0f;
	ASSERT_EQ(1, start_timer());
	int timer_events = 0;
	const Uint32 give_up = SDL_GetTicks() + 5000;
	// Ten ticks: three particle steps.
	while (timer_events < 10 && SDL_GetTicks() < give_up) {
		SDL_Event event;
		if (!SDL_PollEvent(&event)) {
			SDL_Delay(1);
			continue;
		}
		if (event.type == SDL_USEREVENT && event.user.code == TIMER_EVENT_CODE)
			timer_events++;
		HandleEvent(&event);
	}
	stop_timer();
	ASSERT_EQ(10, timer_events);
	EXPECT_FLOAT_EQ(3 * 0.0004f, water_movement_u);
}

} // namespace
