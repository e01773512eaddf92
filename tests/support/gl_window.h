// An OpenGL context for the GL tests: one SDL 1.2 window per test program
// (64x64 pixels unless the first call asks for another size), opened on
// first use and kept until the program ends. Run the programs under Xvfb;
// Mesa's software renderer is asked for unless the environment says
// otherwise.
#ifndef QV_TESTS_SUPPORT_GL_WINDOW_H
#define QV_TESTS_SUPPORT_GL_WINDOW_H

#include <cstdio>
#include <cstdlib>

#include <SDL/SDL.h>

namespace qvtest
{

// True when the window's context is current.
inline bool open_gl_window(int width = 64, int height = 64)
{
	static const bool open = [width, height] {
		setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
		if (SDL_Init(SDL_INIT_VIDEO) != 0 || !SDL_SetVideoMode(width, height, 0, SDL_OPENGL)) {
			fprintf(stderr, "No OpenGL window: %s\n", SDL_GetError());
			return false;
		}
		return true;
	}();
	return open;
}

} // namespace qvtest

#endif
