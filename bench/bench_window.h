// The start of a benchmark that draws, shared by the drawing benchmarks:
// SDL's video on Mesa's software renderer (unless the environment names
// another GL), a window of the size asked that the modules take for the
// client's, the GL entry points, and the build's data tree (QV_DATA_DIR)
// with its archives and the texture cache: the foundation and the rendering
// core alone, no HUD or game code (the windows' textures are in
// bench_hud_window.h). Each benchmark then adds what its frame needs; none
// of it is undone (a benchmark is one process).
#ifndef QV_BENCH_BENCH_WINDOW_H
#define QV_BENCH_BENCH_WINDOW_H

#include <cstdlib>
#include <string>

#include <SDL/SDL.h>

#include "io/fileutil.h"
#include "io/qvpathwrapper.h"
#include "io/xmlcallbacks.h"
#include "io/zip_archives.h"
#include "render/gl_init.h"
#include "render/load_gl_extensions.h"
#include "render/textures.h"

// False when SDL or the window could not start. A stencil buffer is asked
// for when the frame's techniques need one.
inline bool open_bench_window(int width, int height, bool stencil = false)
{
	setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
	if (SDL_Init(SDL_INIT_VIDEO) != 0)
		return false;
	if (stencil)
		SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
	if (!SDL_SetVideoMode(width, height, 0, SDL_OPENGL))
		return false;
	window_width = width;
	window_height = height;
	init_crc_tables();
	init_opengl_extensions();
	xml_register_qv_input_callbacks();
	set_datadir(QV_DATA_DIR "/");
	init_zip_archives();
	init_texture_cache();
	return true;
}

// A per-user folder of the run's own, so that nothing the frame saves
// reaches the user's.
inline void use_bench_home()
{
	char pattern[] = "/tmp/qvbench-XXXXXX";
	std::string home = mkdtemp(pattern) ? pattern : "/tmp";
	setenv("VALDRUNE_HOME", home.c_str(), 1);
}

#endif
