#include "map_editor/main_loop.h"

#include <csignal>
#include <cstring>

#include <gtk/gtk.h>
#include <SDL/SDL.h>
#include <X11/Xlib.h>

#include "base/qvloggingwrapper.h"
#include "map_editor/camera.h"
#include "map_editor/events.h"
#include "map_editor/interface.h"
#include "map_editor/main.h"
#include "map_editor/map_io.h"
#include "map_editor/reflection.h"
#include "map_editor/scene.h"
#include "platform/clock.h"
#include "world/particles.h"

int limit_fps = 0;
int auto_save_time = 0;
uint32_t last_auto_save = 0;
uint32_t my_timer_clock = 0;
int normal_animation_timer = 0;
int lake_waves_timer = 0;
float water_movement_u = 0.0f;
float water_movement_v = 0.0f;

namespace
{

// Whole run: set by SIGTERM, SIGINT or SIGHUP, read by the main thread.
volatile sig_atomic_t end_asked = 0;
// While a GTK dialog runs its own loop, the signal is looked at this often.
const guint END_CHECK_MS = 100;

void note_end_signal(int)
{
	end_asked = 1;
}

gboolean end_check(gpointer)
{
	end_if_asked();
	return TRUE;
}

// The handler that was in place before ours (SDL's, which hands on to
// GTK's): it tells of the lost display and ends the program.
XIOErrorHandler earlier_io_error_handler = nullptr;

// The X server is gone (killed, or its connection broken), whichever of
// SDL and GTK saw it first: nothing can be drawn or asked any more, so an
// unsaved map is written before the earlier handler ends the editor.
int save_on_lost_display(Display *display)
{
	auto_save_before_end("The display is lost");
	if (earlier_io_error_handler)
		return earlier_io_error_handler(display);
	// Xlib ends the program when the handler returns.
	return 0;
}

// Particles step on every third tick, the water noise on every third step.
const int TICKS_PER_STEP = 2;
const float WATER_DRIFT_U = 0.0004f;
const float WATER_DRIFT_V = 0.0002f;
// The limiter's dividend (see the header).
const uint32_t FRAME_LIMIT_DIVIDEND = 800;

bool timer_clock_started = false;
SDL_TimerID timer_id = nullptr;

void post_timer_event()
{
	SDL_Event event;
	event.type = SDL_USEREVENT;
	event.user.code = TIMER_EVENT_CODE;
	event.user.data1 = nullptr;
	event.user.data2 = nullptr;
	// A full queue drops the tick: the next one moves things on.
	SDL_PushEvent(&event);
}

void handle_pending_events()
{
	SDL_Event event;
	while (SDL_PollEvent(&event))
		HandleEvent(&event);
}

} // namespace

uint32_t next_timer_interval(uint32_t ideal_clock, uint32_t now)
{
	const int64_t next = static_cast<int64_t>(ideal_clock) + TIMER_RHYTHM_MS - static_cast<int64_t>(now);
	return next < TIMER_MIN_MS ? TIMER_MIN_MS : static_cast<uint32_t>(next);
}

uint32_t my_timer(uint32_t, void *)
{
	const uint32_t now = qv_get_ticks();
	if (!timer_clock_started) {
		my_timer_clock = now;
		timer_clock_started = true;
	} else {
		my_timer_clock += TIMER_RHYTHM_MS;
	}
	post_timer_event();
	return next_timer_interval(my_timer_clock, now);
}

void reset_timer_clock()
{
	timer_clock_started = false;
	my_timer_clock = 0;
}

int start_timer()
{
	if (SDL_InitSubSystem(SDL_INIT_TIMER) < 0)
		return 0;
	reset_timer_clock();
	timer_id = SDL_AddTimer(TIMER_FIRST_MS, my_timer, nullptr);
	return timer_id != nullptr;
}

void stop_timer()
{
	if (timer_id)
		SDL_RemoveTimer(timer_id);
	timer_id = nullptr;
}

void timer_tick()
{
	if (normal_animation_timer > TICKS_PER_STEP) {
		normal_animation_timer = 0;
		update_particles();
		if (lake_waves_timer > TICKS_PER_STEP) {
			lake_waves_timer = 0;
			make_lake_water_noise();
		}
		lake_waves_timer++;
		water_movement_u += WATER_DRIFT_U;
		water_movement_v += WATER_DRIFT_V;
	}
	normal_animation_timer++;
	update_camera();
}

int frame_due(uint32_t now, uint32_t last, int limit)
{
	if (limit == 0)
		return 1;
	if (now == last)
		return 0;
	// Unsigned, as the limit is compared with what the division gives.
	return FRAME_LIMIT_DIVIDEND / (now - last) < static_cast<uint32_t>(limit);
}

int take_auto_save(uint32_t now)
{
	if (auto_save_time == 0 || now - last_auto_save <= static_cast<uint32_t>(auto_save_time))
		return 0;
	last_auto_save = now;
	return 1;
}

void pump_gtk()
{
	while (gtk_events_pending())
		gtk_main_iteration();
}

void install_end_signals()
{
	struct sigaction action;
	memset(&action, 0, sizeof(action));
	action.sa_handler = note_end_signal;
	sigemptyset(&action.sa_mask);
	sigaction(SIGTERM, &action, nullptr);
	sigaction(SIGINT, &action, nullptr);
	sigaction(SIGHUP, &action, nullptr);
	g_timeout_add(END_CHECK_MS, end_check, nullptr);
	keep_lost_display_handler();
}

void keep_lost_display_handler()
{
	// One handler serves every connection of the process: SDL's and GTK's.
	const XIOErrorHandler earlier = XSetIOErrorHandler(save_on_lost_display);
	if (earlier != save_on_lost_display)
		earlier_io_error_handler = earlier;
}

void auto_save_before_end(const char *reason)
{
	if (!map_has_unsaved_changes())
		LOG_INFO("%s; no unsaved changes", reason);
	else if (save_map(AUTO_SAVE_FILE))
		LOG_INFO("%s; the unsaved map written to %s", reason, AUTO_SAVE_FILE);
	else
		LOG_ERROR("%s; the unsaved map could not be written to %s", reason, AUTO_SAVE_FILE);
}

void end_if_asked()
{
	if (!end_asked)
		return;
	auto_save_before_end("Ended by a signal");
	end_editor();
}

void main_loop_pass()
{
	end_if_asked();
	cur_time = qv_get_ticks();
	handle_pending_events();
	get_world_x_y();
	if (frame_due(cur_time, last_time, limit_fps)) {
		draw_scene();
		last_time = cur_time;
	} else {
		SDL_Delay(1);
	}
	if (take_auto_save(cur_time))
		save_map(AUTO_SAVE_FILE);
	pump_gtk();
}

void start_rendering()
{
	for (;;)
		main_loop_pass();
}
