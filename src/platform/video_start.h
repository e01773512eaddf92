// Starting SDL's video on an X server that may be resetting.
//
// An X server started without -noreset (a bare Xvfb, an X server started by
// hand without a desktop) resets itself whenever its last client leaves and
// refuses connections while it does. SDL's start opens the display to see
// whether it is there, closes it and opens it again: on a server with no
// other client that close starts a reset which the second open may meet
// ("Couldn't open X11 display", "No available video device"), and a program
// that polls the server meanwhile makes it likelier.
//
// start_sdl_video therefore holds a display connection of its own while SDL
// starts (a server with a client does not reset; once started, SDL's own
// connections keep it up), and tries again after a short pause when a try
// fails, for at most VIDEO_START_TIMEOUT_MS by the injectable clock
// (qv_get_usec). Each failed try is logged. Without a DISPLAY, or with
// another SDL video driver than X11, only the retries apply.
//
// Both programs call it once, on the main thread, before the window opens.
#ifndef QV_PLATFORM_VIDEO_START_H
#define QV_PLATFORM_VIDEO_START_H

#include <cstdint>

const uint32_t VIDEO_START_TIMEOUT_MS = 5000;
const uint32_t VIDEO_START_PAUSE_MS = 20;

// Starts SDL's video subsystem (SDL_InitSubSystem, so no parachute is
// installed); 0 on success, else SDL's last failure (SDL_GetError says why).
int start_sdl_video();

// What the start is made of; tests install their own (null restores SDL's
// and Xlib's).
struct video_start_calls {
	void *(*open_display)();       // a held connection, or null
	void (*close_display)(void *); // of a held connection
	int (*init_video)();           // 0 on success, as SDL_InitSubSystem
	void (*pause)(uint32_t ms);
};
void set_video_start_calls(const video_start_calls *calls);

#endif
