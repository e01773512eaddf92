// A video mode change with effects alive (Xvfb and Mesa): the new window
// has a new GL context, the effect engine's textures are loaded into it
// again, and the campfire and fountain made before the change are drawn as
// before, without a GL error. The frames before and after are saved under
// build/screens/.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <GL/gl.h>
#include <SDL/SDL.h>

#include "base/cache.h"
#include "chat/chat_history.h"
#include "text/translate.h"
#include "text/translate_fixtures.h"
#include "effects/effect_handles_support.h"
#include "effects/eye_candy_wrapper.h"
#include "eye_candy/effect_screens.h"
#include "hud/gamewin.h"
#include "hud/hud.h"
#include "io/fileutil.h"
#include "io/qvpathwrapper.h"
#include "io/zip_archives.h"
#include "client/video_mode.h"
#include "render/gl_init.h"
#include "render/load_gl_extensions.h"
#include "render/textures.h"
#include "support/sdl_video.h"
#include "support/test_support.h"
#include "world/scene.h"

namespace
{

const int GREY = 13; // 0.05 of 255

class EffectsOverAVideoModeChange : public ::testing::Test
{
protected:
	void SetUp() override
	{
		ASSERT_EQ(0, qvtest::start_sdl_video()) << SDL_GetError();
		qvtest::use_temporary_home();
		init_translatables();
		init_chat_history();
		window_width = 640;
		window_height = 480;
		bpp = 0;
		full_screen = 0;
		video_mode = 2; // 640 x 480
		init_video();
		init_crc_tables();
		init_opengl_extensions();
		cache_system_init(16);
		set_datadir(QV_DATA_DIR "/");
		init_zip_archives();
		init_texture_cache();
		ectest::use_fake_clock();
		qv_srand(11);
		use_eye_candy = 1;
		average_fps = 60.0f;
		// Looking at map (0, 2.5) from its south.
		camera_x = 0.0f;
		camera_y = -2.5f;
		camera_z = 0.0f;
		ec_init();
	}
	void TearDown() override
	{
		ectest_handles::clear_all_effects();
		free_texture_cache();
		clear_zip_archives();
		qvtest::stop_sdl_video();
		free_chat_history();
		trtest::release_all();
		qv_set_usec_source(nullptr);
	}

	// Frames of 20 ms as the game window steps and draws them, from map
	// (0, 0, 0.6) towards the north; the last one read back and saved.
	static std::vector<unsigned char> frames(int count, const char *screen)
	{
		for (int frame = 0; frame < count; frame++) {
			glViewport(0, 0, window_width, window_height);
			glMatrixMode(GL_PROJECTION);
			glLoadIdentity();
			glFrustum(-0.05 * window_width / window_height, 0.05 * window_width / window_height, -0.05, 0.05, 0.1,
				  100);
			glMatrixMode(GL_MODELVIEW);
			glLoadIdentity();
			glRotatef(-90.0f, 1.0f, 0.0f, 0.0f);
			glTranslatef(0.0f, 0.0f, -0.6f);
			glClearColor(GREY / 255.0f, GREY / 255.0f, GREY / 255.0f, 1);
			glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
			ec_idle();
			ec_draw();
			ectest::fake_usec() += 20000;
			if (frame + 1 < count)
				SDL_GL_SwapBuffers(); // as the game does: the drawable takes the window's size
		}
		std::vector<unsigned char> rows = qvtest::read_rgb_rows(window_width, window_height);
		qvtest::save_rgb_png(rows.data(), window_width, window_height, qvtest::screen_path(screen));
		SDL_GL_SwapBuffers();
		return rows;
	}
	static int lit(const std::vector<unsigned char> &rows, int x0, int x1)
	{
		return ectest::lit_pixels(rows, window_width, GREY, x0, 0, x1, window_height);
	}
};

TEST_F(EffectsOverAVideoModeChange, TheEffectsMadeBeforeAreDrawnInTheNewContext)
{
	ec_create_campfire(-0.6f, 2.5f, 0.0f, 0.0f, 1.0f, 10, 1.0f);
	ec_create_fountain(0.6f, 2.5f, 0.0f, 0.0f, 1.0f, 0.0f, 0, 1.0f, 10);
	// Three seconds to their steady state, then one more.
	frames(150, "video_mode_effects_started.png");
	const std::vector<unsigned char> before = frames(50, "video_mode_effects_before.png");
	const int fire_before = lit(before, 0, window_width / 2), fountain_before = lit(before, window_width / 2, window_width);
	ASSERT_GT(fire_before, 200) << "the campfire, left";
	ASSERT_GT(fountain_before, 200) << "the fountain, right";

	set_new_video_mode(0, 4); // 800 x 600
	ASSERT_EQ(800, window_width);
	while (glGetError() != GL_NO_ERROR) {
	}
	const std::vector<unsigned char> after = frames(50, "video_mode_effects_after.png");
	EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
	// The same two effects, on a window a quarter larger each way: about
	// 1.56 times the pixels, drawn with their textures (untextured, the
	// particles would be solid squares many times larger).
	const double fire_ratio = static_cast<double>(lit(after, 0, window_width / 2)) / fire_before;
	const double fountain_ratio = static_cast<double>(lit(after, window_width / 2, window_width)) / fountain_before;
	EXPECT_GT(fire_ratio, 0.6);
	EXPECT_LT(fire_ratio, 3.0);
	EXPECT_GT(fountain_ratio, 0.6);
	EXPECT_LT(fountain_ratio, 3.0);
	EXPECT_EQ(2, ectest_handles::running().size()) << "both effects still run";
}

} // namespace
