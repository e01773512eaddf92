// A resize restarts SDL's video. When the restart cannot have its window
// (no video driver, or no OpenGL library: SDL's own environment makes the
// restart fail as a display lost inside it would), the editor ends with
// code 1, and a map with unsaved changes is in maps/Autosave.qvm first.
// Each end runs in a program of its own (a death test that starts this one
// again): the restart closes the X connection it shares.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <unistd.h>

#include "base/qvloggingwrapper.h"
#include "map_editor/main.h"
#include "map_editor/main_loop.h"
#include "map_editor/map_io.h"
#include "render/textures.h"
#include "support/sdl_video.h"
#include "support/test_support.h"

namespace
{

// The folder of the maps, the same for the test and the programs its
// death tests start (handed on in the environment).
const char FOLDER_VARIABLE[] = "QV_RESTART_TEST_FOLDER";

class EditorWindowRestart : public testing::Test
{
protected:
	static void SetUpTestSuite()
	{
		GTEST_FLAG_SET(death_test_style, "threadsafe");
		if (!getenv(FOLDER_VARIABLE)) {
			owned_folder_ = new qvtest::TempDir;
			setenv(FOLDER_VARIABLE, owned_folder_->path().c_str(), 1);
		}
		folder_ = getenv(FOLDER_VARIABLE);
		qvtest::make_dirs(folder_ + "/maps");
		ASSERT_EQ(0, chdir(folder_.c_str()));
		qvtest::use_temporary_home();
		init_logging("log");
		ASSERT_EQ(0, qvtest::start_sdl_video());
		window_width = 64;
		window_height = 64;
		init_texture_cache();
		init_gl();
		window_resize();
		set_gl_state();
	}
	static void TearDownTestSuite()
	{
		delete owned_folder_;
		owned_folder_ = nullptr;
	}

	static std::string folder_;
	static qvtest::TempDir *owned_folder_;
};

std::string EditorWindowRestart::folder_;
qvtest::TempDir *EditorWindowRestart::owned_folder_ = nullptr;

// The resize's restart with one of SDL's variables set to what cannot be.
void restart_with(const char *variable, const char *value)
{
	setenv(variable, value, 1);
	handle_window_resize();
}

TEST_F(EditorWindowRestart, AFailedRestartEndsWithTheUnsavedMapAutoSaved)
{
	const struct {
		const char *variable, *value;
		bool change;
	} cases[] = {
		{"SDL_VIDEODRIVER", "no-such-driver", true},
		{"SDL_VIDEO_GL_DRIVER", "/no/such/libGL.so.1", true},
		{"SDL_VIDEO_GL_DRIVER", "/no/such/libGL.so.1", false},
	};
	const std::string autosave = folder_ + "/maps/Autosave.qvm";
	for (const auto &c : cases) {
		unlink(autosave.c_str());
		new_map(3, 3);
		if (c.change)
			tile_map[4] = 7;
		ASSERT_EQ(c.change, map_has_unsaved_changes() != 0);
		EXPECT_EXIT(restart_with(c.variable, c.value), testing::ExitedWithCode(1), "") << c.variable;
		EXPECT_EQ(c.change, qvtest::path_exists(autosave)) << c.variable << " " << c.change;
		if (!c.change || !qvtest::path_exists(autosave))
			continue;
		EXPECT_EQ(0, qvtest::run("gzip -t '" + autosave + "'"));
		// The map written is the one with the change.
		new_map(1, 1);
		ASSERT_EQ(1, load_map("maps/Autosave.qvm"));
		EXPECT_EQ(3, tile_map_size_x);
		EXPECT_EQ(7, tile_map[4]);
	}
}

} // namespace
