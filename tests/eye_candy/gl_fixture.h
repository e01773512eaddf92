// The GL side of the effect engine's drawing tests: a window of the given
// size on the test display, with the data tree (and so the effect textures)
// reachable through the texture cache. Opened once per test program.
#ifndef QV_TESTS_EYE_CANDY_GL_FIXTURE_H
#define QV_TESTS_EYE_CANDY_GL_FIXTURE_H

#include "base/cache.h"
#include "io/fileutil.h"
#include "io/qvpathwrapper.h"
#include "io/zip_archives.h"
#include "render/load_gl_extensions.h"
#include "render/textures.h"
#include "support/gl_window.h"
#include "support/test_support.h"

namespace ectest
{

// False when no GL window could be opened.
inline bool open_effect_window(int width, int height)
{
	if (!qvtest::open_gl_window(width, height))
		return false;
	qvtest::use_temporary_home();
	init_crc_tables();
	init_opengl_extensions();
	cache_system_init(16);
	set_datadir(QV_DATA_DIR "/");
	init_zip_archives();
	init_texture_cache();
	return true;
}

inline void close_effect_window()
{
	free_texture_cache();
	clear_zip_archives();
}

} // namespace ectest

#endif
