// The editor's seven options as mapedit.ini sets them, and where the file
// is looked for.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "config/qvconfig.h"
#include "text/translate.h"
#include "engine/logging.h"
#include "io/qvpathwrapper.h"
#include "map_editor/main.h"
#include "map_editor/main_loop.h"
#include "support/main_log.h"
#include "support/test_support.h"

namespace
{

// Runs the editor's ini reader against small files and checks the global options it leaves behind.
// Before each test the fixture deletes the config folder's mapedit.ini and puts the globals back
// to their start-up values, so a test sees only what its own lines changed. Tests write a file
// with write_ini, call read_qv_ini, which returns 1 when it opened a file and 0 when it found
// none, and then compare the globals. Tests of the current-folder lookup also change the process's
// working folder and must change it back.
class EditorIni : public testing::Test
{
protected:
	static void SetUpTestSuite()
	{
		qvtest::use_temporary_home();
		init_logging("log");
		init_translatables();
		init_vars();
	}

	void SetUp() override
	{
		// remove_all is content with a path that does not exist, so this also works before the
		// folder is first made.
		std::filesystem::remove_all(std::string(get_path_config()) + "mapedit.ini");
		qvtest::make_dirs(get_path_config());
		// The start-up's values, before any ini line.
		window_width = 800;
		window_height = 570;
		limit_fps = 0;
		auto_save_time = 0;
		view_grid = 0;
		close_browser_on_select = 0;
		show_position_on_minimap = 0;
		set_datadir("./");
	}

	static void write_ini(const std::string &text)
	{
		qvtest::write_file(std::string(get_path_config()) + "mapedit.ini", text);
	}
};

// A row holds the ini text and the value expected in each global after reading it. auto_save is in
// milliseconds while the ini line counts minutes: 5 becomes 5 * 60000 = 300000.
struct ini_case {
	const char *text;
	int width, height, fps, auto_save, grid, close_browser, show_pos;
	const char *data_dir;
};

// One line (or none) each; the rest keeps the start-up's value.
const ini_case ini_cases[] = {
	{"", 800, 570, 0, 0, 0, 0, 0, "./"},
	{"#video_mode = 6\n", 1600, 1200, 0, 0, 0, 0, 0, "./"},
	{"#video_mode = 1\n", 640, 480, 0, 0, 0, 0, 0, "./"},
	{"#video_mode = 7\n", 1280, 800, 0, 0, 0, 0, 0, "./"},
	{"#video_mode = 9\n", 800, 570, 0, 0, 0, 0, 0, "./"},
	{"#video_mode = 0\n", 800, 570, 0, 0, 0, 0, 0, "./"},
	{"#auto_save = 5\n", 800, 570, 0, 300000, 0, 0, 0, "./"},
	{"#auto_save = 0\n", 800, 570, 0, 0, 0, 0, 0, "./"},
	{"#auto_save = -3\n", 800, 570, 0, 0, 0, 0, 0, "./"},
	{"#limit_fps = 60\n", 800, 570, 60, 0, 0, 0, 0, "./"},
	{"#limit_fps = -5\n", 800, 570, 0, 0, 0, 0, 0, "./"},
	{"#show_grid = 1\n", 800, 570, 0, 0, 1, 0, 0, "./"},
	{"#show_grid = 0\n", 800, 570, 0, 0, 0, 0, 0, "./"},
	{"#show_grid = !\n", 800, 570, 0, 0, 1, 0, 0, "./"},
	{"#close_browser_on_select = 1\n", 800, 570, 0, 0, 0, 1, 0, "./"},
	{"#show_position_on_minimap = 2\n", 800, 570, 0, 0, 0, 0, 1, "./"},
	{"#data_dir = \"../demo\"\n", 800, 570, 0, 0, 0, 0, 0, "../demo/"},
	{"#data_dir = \"../demo/\"\n", 800, 570, 0, 0, 0, 0, 0, "../demo/"},
	// Unknown names and lines without '#' are skipped; the others still
	// count.
	{"#no_such_option = 3\nshow_grid = 1\n#limit_fps = 30\n", 800, 570, 30, 0, 0, 0, 0, "./"},
};

TEST_F(EditorIni, EachLineSetsItsOption)
{
	for (const ini_case &c : ini_cases) {
		// gtest calls SetUp once per test, not per row. Without this call the 1600x1200 of video
		// mode 6 would still stand when mode 9, which changes nothing, expects 800x570.
		SetUp();
		write_ini(c.text);
		ASSERT_EQ(1, read_qv_ini()) << c.text;
		EXPECT_EQ(c.width, window_width) << c.text;
		EXPECT_EQ(c.height, window_height) << c.text;
		EXPECT_EQ(c.fps, limit_fps) << c.text;
		EXPECT_EQ(c.auto_save, auto_save_time) << c.text;
		EXPECT_EQ(c.grid, view_grid) << c.text;
		EXPECT_EQ(c.close_browser, close_browser_on_select) << c.text;
		EXPECT_EQ(c.show_pos, show_position_on_minimap) << c.text;
		EXPECT_STREQ(c.data_dir, datadir) << c.text;
	}
}

TEST_F(EditorIni, HugeAutoSaveStaysPositive)
{
	// 2000000000 minutes times 60000 is far beyond a 32-bit int. The result must still be positive
	// and a whole number of minutes.
	write_ini("#auto_save = 2000000000\n");
	ASSERT_EQ(1, read_qv_ini());
	EXPECT_GT(auto_save_time, 0);
	EXPECT_EQ(0, auto_save_time % 60000);
}

TEST_F(EditorIni, ConfigFolderCopyWinsOverTheCurrentFolder)
{
	qvtest::TempDir here;
	char old[4096];
	ASSERT_NE(nullptr, getcwd(old, sizeof(old)));
	ASSERT_EQ(0, chdir(here.path().c_str()));
	qvtest::write_file(here.file("mapedit.ini"), "#limit_fps = 10\n");
	write_ini("#limit_fps = 20\n");
	EXPECT_EQ(1, read_qv_ini());
	EXPECT_EQ(20, limit_fps);
	// With the first copy gone, the limit dropping from 20 to 10 shows that the second read took
	// the file in the current folder.
	std::filesystem::remove(std::string(get_path_config()) + "mapedit.ini");
	EXPECT_EQ(1, read_qv_ini());
	EXPECT_EQ(10, limit_fps);
	ASSERT_EQ(0, chdir(old));
}

TEST_F(EditorIni, NeverWritesTheFile)
{
	const std::string text = "#show_grid = 1\n#limit_fps = 15\n";
	write_ini(text);
	ASSERT_EQ(1, read_qv_ini());
	EXPECT_EQ(text, qvtest::read_file(std::string(get_path_config()) + "mapedit.ini"));
}

TEST_F(EditorIni, MissingFileIsLoggedWithTheSystemError)
{
	qvtest::TempDir here;
	char old[4096];
	ASSERT_NE(nullptr, getcwd(old, sizeof(old)));
	// The fresh folder is empty and SetUp removed the config copy, so both places fail.
	ASSERT_EQ(0, chdir(here.path().c_str()));
	EXPECT_EQ(0, read_qv_ini());
	ASSERT_EQ(0, chdir(old));
	EXPECT_NE(std::string::npos,
		qvtest::take_main_log().find("Error: Can't open file \"mapedit.ini\": " + std::string(strerror(ENOENT))));
}

TEST_F(EditorIni, MissingFileEndsTheEditorWithCodeOne)
{
	qvtest::TempDir here;
	char old[4096];
	ASSERT_NE(nullptr, getcwd(old, sizeof(old)));
	ASSERT_EQ(0, chdir(here.path().c_str()));
	// EXPECT_EXIT runs the call in a child process, so the exit does not end the test run. The
	// empty pattern accepts whatever the child prints.
	EXPECT_EXIT(read_config(), testing::ExitedWithCode(1), "");
	ASSERT_EQ(0, chdir(old));
}

} // namespace
