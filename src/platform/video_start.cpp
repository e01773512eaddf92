/*
 * Runs two retry loops one after the other, first for a display connection and then for SDL's
 * video, both against a single deadline. Every outside call goes through the replaceable table
 * `calls`, so the loops can run without a real display. The held connection is optional: when
 * there is none, the video start is still tried.
 */
#include "platform/video_start.h"

#include <cstdlib>
#include <cstring>

#include <SDL.h>
#include <X11/Xlib.h>

#include "base/qvloggingwrapper.h"
#include "platform/clock.h"

namespace
{

const uint64_t usec_per_ms = 1000;

bool sdl_uses_x11()
{
	const char *display = getenv("DISPLAY");
	const char *driver = getenv("SDL_VIDEODRIVER");
	// An empty SDL_VIDEODRIVER counts as unset.
	return display && display[0] && (!driver || !driver[0] || strcmp(driver, "x11") == 0);
}

void *xlib_open_display()
{
	return XOpenDisplay(NULL);
}

void xlib_close_display(void *display)
{
	XCloseDisplay(static_cast<Display *>(display));
}

int sdl_init_video()
{
	return SDL_InitSubSystem(SDL_INIT_VIDEO);
}

void sdl_pause(uint32_t ms)
{
	SDL_Delay(ms);
}

const video_start_calls real_calls = {xlib_open_display, xlib_close_display, sdl_init_video, sdl_pause};
video_start_calls calls = real_calls;

bool before(uint64_t deadline_usec)
{
	return qv_get_usec() < deadline_usec;
}

// A connection to the display, tried until the deadline while the server
// refuses it (resetting); null without an X11 display or when the deadline
// passed.
void *hold_display(uint64_t deadline_usec)
{
	if (!sdl_uses_x11())
		return NULL;
	void *display = calls.open_display();
	int tries = 1;
	// The deadline is tested only between tries, so the first try is made even when the time is
	// already up.
	for (; !display && before(deadline_usec); tries++) {
		calls.pause(VIDEO_START_PAUSE_MS);
		display = calls.open_display();
	}
	// A successful last try is no refusal: a connection taken on the third try is logged as
	// refused 2 times.
	if (tries > 1)
		LOG_WARNING("The display %s refused a connection %d times (resetting?) %s", getenv("DISPLAY"),
			    display ? tries - 1 : tries, display ? "before taking one" : "and is not held");
	return display;
}

// SDL's video start, tried until it succeeds or the deadline passed.
int init_video(uint64_t deadline_usec)
{
	int result = calls.init_video();
	if (result < 0)
		LOG_WARNING("SDL video start failed, trying again: %s", SDL_GetError());
	int tries = 1;
	for (; result < 0 && before(deadline_usec); tries++) {
		calls.pause(VIDEO_START_PAUSE_MS);
		result = calls.init_video();
	}
	if (tries > 1)
		LOG_WARNING("SDL video start %s after %d tries", result < 0 ? "failed" : "succeeded", tries);
	return result;
}

} // namespace

int start_sdl_video()
{
	// One deadline serves both loops: time spent waiting for the display is taken from the video
	// retries. The 64-bit factor makes the product 64-bit: 5000 ms is 5000000 microseconds.
	const uint64_t deadline = qv_get_usec() + VIDEO_START_TIMEOUT_MS * usec_per_ms;
	void *held = hold_display(deadline);
	const int result = init_video(deadline);
	// Closed only after the video start has ended, since the connection has to span all its tries.
	if (held)
		calls.close_display(held);
	return result;
}

void set_video_start_calls(const video_start_calls *replacement)
{
	calls = replacement ? *replacement : real_calls;
}
