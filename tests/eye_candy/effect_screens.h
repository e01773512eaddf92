// What the effect screens and drawing tests share: one GL window (Xvfb and
// Mesa) with the texture cache over the generated data tree, opened once
// per test program, the fixture that opens it with every test on the
// injected clock and a seed of its own, the read-back and saving of a
// frame, and the count of lit pixels (away
// from a grey background) in a box of a read-back screen.
#ifndef QV_TESTS_EYE_CANDY_EFFECT_SCREENS_H
#define QV_TESTS_EYE_CANDY_EFFECT_SCREENS_H

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "base/cache.h"
#include "engine_fixture.h"
#include "io/fileutil.h"
#include "io/qvpathwrapper.h"
#include "io/zip_archives.h"
#include "render/load_gl_extensions.h"
#include "render/textures.h"
#include "support/gl_window.h"
#include "support/test_support.h"

namespace ectest
{

// Opens the window and the texture cache; false without a display.
inline bool open_effect_screen(int width, int height)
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

inline void close_effect_screen()
{
	free_texture_cache();
	clear_zip_archives();
}

// The fixture of a test program of screens: the window (width x height)
// opened once for all its tests, each test on the injected clock with the
// random source at seed. A test without the window fails.
template <int WIDTH, int HEIGHT, unsigned SEED> class EffectScreenTest : public ::testing::Test
{
protected:
	static void SetUpTestSuite() { window_ok = open_effect_screen(WIDTH, HEIGHT); }
	static void TearDownTestSuite()
	{
		if (window_ok)
			close_effect_screen();
	}
	void SetUp() override
	{
		ASSERT_TRUE(window_ok);
		use_fake_clock();
		qv_srand(SEED);
	}
	void TearDown() override { qv_set_usec_source(nullptr); }

	static inline bool window_ok = false;
};

// The manager's frame drawn over a clear colour (r, g, b), read back (top
// row first) and saved as build/screens/<screen>.
inline std::vector<unsigned char> frame_screen(
	ec::EyeCandy &manager, int width, int height, float r, float g, float b, const char *screen)
{
	glClearColor(r, g, b, 1);
	glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
	manager.draw();
	glDisable(GL_FOG);
	std::vector<unsigned char> rows = qvtest::read_rgb_rows(width, height);
	qvtest::save_rgb_png(rows.data(), width, height, qvtest::screen_path(screen));
	return rows;
}

// Pixels of rows (width wide, top row first) in the box whose colour
// lies more than 24 (summed over the channels) from the grey bg.
inline int lit_pixels(const std::vector<unsigned char> &rows, int width, int bg, int x0, int y0, int x1, int y1)
{
	int lit = 0;
	const int height = static_cast<int>(rows.size() / 3 / width);
	for (int y = std::max(y0, 0); y < std::min(y1, height); y++)
		for (int x = std::max(x0, 0); x < std::min(x1, width); x++) {
			const unsigned char *px = &rows[(static_cast<size_t>(y) * width + x) * 3];
			if (std::abs(px[0] - bg) + std::abs(px[1] - bg) + std::abs(px[2] - bg) > 24)
				lit++;
		}
	return lit;
}

} // namespace ectest

#endif
