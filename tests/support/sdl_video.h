// Starting SDL's video for a test that opens and closes its own windows.
// Xvfb resets itself when its last client leaves and refuses connections
// while it does, so a program that follows another one (or a test that
// follows its own SDL_Quit) may find it resetting: the start is tried again
// for a while. Only the X11 driver will do; SDL would otherwise fall back
// to a text-mode one. Stopping keeps every library loaded so far: SDL_Quit
// unloads the GL driver, and the leak checker could then not name (nor
// pass over) the driver's own allocations.
#ifndef QV_TESTS_SUPPORT_SDL_VIDEO_H
#define QV_TESTS_SUPPORT_SDL_VIDEO_H

#include <cstdlib>

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <SDL/SDL.h>

namespace qvtest
{

// 0 once SDL's video runs on X11, else SDL_Init's last result.
inline int start_sdl_video()
{
	const int attempts = 100;
	const useconds_t pause_us = 20000;
	setenv("SDL_VIDEODRIVER", "x11", 1);
	setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
	int result = -1;
	for (int i = 0; i < attempts; i++) {
		result = SDL_Init(SDL_INIT_VIDEO);
		if (result == 0)
			return 0;
		usleep(pause_us);
	}
	return result;
}

inline int keep_loaded(struct dl_phdr_info *info, size_t, void *)
{
	// Never closed again: the library stays until the program ends.
	if (info->dlpi_name && info->dlpi_name[0])
		dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD);
	return 0;
}

inline void stop_sdl_video()
{
	dl_iterate_phdr(keep_loaded, NULL);
	SDL_Quit();
}

} // namespace qvtest

#endif
