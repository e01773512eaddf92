/*
 * Runs the periodic work from two callbacks that SDL calls again after the interval they return.
 * start_timers arms both and remove_timers disarms them; in between, main_timer steers by the
 * shared tick counters and misc_timer by the connection flag and the time of the last save.
 */
#include "client/timers.h"

#include <ctime>

#include <SDL/SDL.h>

#include "client/events.h"
#include "client/main.h"
#include "client/multiplayer.h"
#include "client/protocol.h"
#include "client/rules.h"
#include "platform/clock.h"
#include "sound/sound.h"
#include "updater/update.h"
#include "world/reflection.h"
#include "world/map.h"
#include "world/tiles.h"

int particle_tick_count = 0;
int particle_tick_threshold = 2;
uint32_t timer_expected_tick = 0;
uint32_t last_save_time = 0;
bool main_timer_started = false;
std::atomic<int> particle_event_pending{0};

namespace
{

const uint32_t main_timer_first_ms = 13;
const uint32_t main_timer_rhythm_ms = 20;
const int64_t main_timer_min_ms = 10;
const uint32_t misc_timer_ms = 500;
const int min_particle_threshold = 2;

SDL_TimerID main_timer_id = NULL;
SDL_TimerID misc_timer_id = NULL;
void send_save_request()
{
	const uint8_t message[] = {RAW_TEXT, '#', 's', 'a', 'u', 'v', 'e'};
	my_tcp_send(server_socket, message, sizeof(message));
}

} // namespace

uint32_t main_timer(uint32_t interval, void *)
{
	update_sound(static_cast<int>(interval));

	const uint32_t now = qv_get_ticks();
	if (!main_timer_started) {
		timer_expected_tick = now;
		main_timer_started = true;
	} else {
		// Advanced by the rhythm instead of set to the current time, so that lateness is made up
		// and does not add up.
		timer_expected_tick += main_timer_rhythm_ms;
	}

	// With the threshold at 2, the firing tick leaves the count at 1, the next two raise it to 3
	// and the third fires. The count goes on rising while an event is pending.
	if (particle_tick_count > particle_tick_threshold && map_loaded && !particle_event_pending) {
		particle_event_pending = post_user_event(EVENT_UPDATE_PARTICLES, NULL);
		particle_tick_count = 0;
		water_movement_u = water_movement_u + 0.0004f;
		water_movement_v = water_movement_v + 0.0002f;
	}
	particle_tick_count++;

	// A main loop that is busy polling events gets fewer particle updates.
	if (polling_events)
		particle_tick_threshold++;
	else if (particle_tick_threshold > min_particle_threshold)
		particle_tick_threshold--;

	// Signed, since a late run makes this negative: expected 1000 and now 1003 give 17 ms; now
	// 1030 gives -10, raised to 10.
	int64_t next = static_cast<int64_t>(timer_expected_tick) + main_timer_rhythm_ms - static_cast<int64_t>(now);
	return static_cast<uint32_t>(next < main_timer_min_ms ? main_timer_min_ms : next);
}

uint32_t misc_timer(uint32_t, void *)
{
	if (!disconnected) {
		check_heart_beat();
		// The tick itself, not the main loop's copy of it: this is another
		// thread.
		const uint32_t now = qv_get_ticks();
		// The unsigned difference stays right when the tick counter wraps past zero.
		if (!disconnected && now - last_save_time > auto_save_interval) {
			send_save_request();
			last_save_time = now;
		}
	}
	if (rules_countdown > 0)
		rules_countdown--;
	if (restart_countdown > 0)
		restart_countdown--;
	return misc_timer_ms;
}

int start_timers()
{
	main_timer_started = false;
	main_timer_id = SDL_AddTimer(main_timer_first_ms, main_timer, NULL);
	misc_timer_id = SDL_AddTimer(misc_timer_ms, misc_timer, NULL);
	// When just one timer started, its id stays set, so remove_timers can still stop it.
	return main_timer_id && misc_timer_id ? 1 : 0;
}

void remove_timers()
{
	if (main_timer_id)
		SDL_RemoveTimer(main_timer_id);
	if (misc_timer_id)
		SDL_RemoveTimer(misc_timer_id);
	main_timer_id = NULL;
	misc_timer_id = NULL;
}
