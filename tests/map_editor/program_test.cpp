// The real Plainwright on the test's display, started in a data folder of
// links to the demo data tree: without mapedit.ini it ends at once with
// code 1; with it, it opens its window, draws its first frame (read back
// and kept as build/screens/editor_first_frame.png), follows a resize made
// from outside, and ends with code 0 when the window system closes it; its
// auto-save replaces the map maker's "maps/Autosave.qvm" with the map it
// holds, compressed, in one step.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "support/gl_window.h"
#include "world/map_format.h"
#include "world_writers.h"
#include "support/program_fixture.h"
#include "support/test_support.h"

namespace
{

namespace fs = std::filesystem;

class EditorProgram : public qvtest::ProgramTest
{
protected:
	void SetUp() override { program_ = QV_EDITOR_PROGRAM; }

	// The next frame the editor draws after the request, as RGB rows
	// (empty when none came); its size in width and height.
	std::string next_frame(pid_t pid, const std::string &dump, int &width, int &height)
	{
		fs::remove(dump);
		kill(pid, SIGUSR1);
		for (int waited = 0; waited < 200 && !fs::exists(dump); waited++)
			std::this_thread::sleep_for(std::chrono::milliseconds(50));
		if (!fs::exists(dump))
			return "";
		const std::string ppm = qvtest::read_file(dump);
		int depth = 0, header = 0;
		if (sscanf(ppm.c_str(), "P6 %d %d %d%n", &width, &height, &depth, &header) != 3)
			return "";
		const size_t start_of_pixels = static_cast<size_t>(header) + 1;
		if (ppm.size() != start_of_pixels + static_cast<size_t>(width) * height * 3)
			return "";
		return ppm.substr(start_of_pixels);
	}
};

TEST_F(EditorProgram, WithoutMapeditIniItEndsWithCodeOneBeforeAnyWindow)
{
	link_demo_data({"mapedit.ini"});
	EXPECT_EQ(1, run({})) << child_stderr();
	const std::string log = main_log();
	EXPECT_NE(std::string::npos, log.find("Failure reading mapedit.ini")) << log;
	EXPECT_EQ(std::string::npos, log.find("Editor started"));
	EXPECT_EQ(std::string::npos, log.find("GL mode"));
}

TEST_F(EditorProgram, OpensItsWindowDrawsAndFollowsAResize)
{
	link_demo_data({});
	const std::string dump = data_.file("frame.ppm");
	pid_t pid = start({}, {"QV_FRAME_DUMP=" + dump});
	ASSERT_TRUE(started_up(pid, "Editor started")) << child_stderr();

	int width = 0, height = 0;
	const std::string first = next_frame(pid, dump, width, height);
	ASSERT_FALSE(first.empty()) << child_stderr();
	EXPECT_EQ(800, width);
	EXPECT_EQ(570, height);
	EXPECT_EQ(0, qvtest::save_rgb_png(reinterpret_cast<const unsigned char *>(first.data()), width, height,
			     qvtest::screen_path("editor_first_frame.png")));
	// Every tool window starts hidden and no map is drawn yet: the cleared
	// frame.
	EXPECT_EQ(std::string::npos, first.find_first_not_of('\0'));

	// The window made larger from outside, as a window manager does. The
	// display is shared with other tests, other editors among them: the
	// search takes only this editor's window, and a window of theirs that
	// closes while xdotool reads its name fails the search, so it is tried
	// again.
	const std::string resize_command = "xdotool search --sync --all --pid " + std::to_string(pid) +
		" --name 'Editeur des Valdrune' windowsize 1000 700";
	int resize = -1;
	for (int tries = 0; tries < 10 && resize != 0; tries++)
		resize = qvtest::run(resize_command);
	EXPECT_EQ(0, resize);
	// The editor rebuilds its window on the resize; a slow build (the
	// sanitizers) takes many frames for it, so the wait is bounded by time.
	std::string resized;
	const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
	while (width != 1000 && std::chrono::steady_clock::now() < give_up)
		resized = next_frame(pid, dump, width, height);
	EXPECT_EQ(1000, width);
	EXPECT_EQ(700, height);

	// The window system's close: the editor ends with code 0.
	kill(pid, SIGTERM);
	EXPECT_EQ(0, wait_for(pid, 60)) << child_stderr();
	EXPECT_EQ(std::string::npos, main_log().find("Couldn't"));
}

TEST_F(EditorProgram, AutoSaveReplacesTheOldFileWithTheMapInTheEditor)
{
	link_demo_data({"mapedit.ini", "maps"});
	qvtest::write_file(data_.file("mapedit.ini"), "Minutes between two saves:\n#auto_save = 1\n");
	qvtest::make_dirs(data_.file("maps"));
	qvdata::map_description old_map;
	old_map.width = 3, old_map.height = 2;
	const std::string old_bytes = qvdata::write_map(old_map);
	const std::string autosave = data_.file("maps/Autosave.qvm");
	qvtest::write_file(autosave, old_bytes);
	// The clock two minutes on: the first pass of the main loop saves.
	pid_t pid = start({}, {"QV_TICKS_OFFSET_MS=120000"});
	ASSERT_TRUE(started_up(pid, "Editor started")) << child_stderr();
	const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
	while (qvtest::read_file(autosave) == old_bytes && std::chrono::steady_clock::now() < give_up)
		std::this_thread::sleep_for(std::chrono::milliseconds(50));
	kill(pid, SIGTERM);
	EXPECT_EQ(0, wait_for(pid, 60)) << child_stderr();

	// Whole, compressed whatever the name, and the editor's start-up map.
	EXPECT_EQ(0, qvtest::run("gzip -t '" + autosave + "'"));
	const std::string bytes = qvtest::run_output("gzip -dc < '" + autosave + "'");
	map_file_view view;
	ASSERT_EQ(MAP_PARSE_OK,
		parse_map_file(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size(), "Autosave", &view));
	EXPECT_EQ(256, view.width);
	EXPECT_EQ(256, view.height);
	EXPECT_NE(nullptr, view.clusters);
	int files = 0;
	for (const auto &entry : fs::directory_iterator(data_.file("maps")))
		files += entry.is_regular_file();
	EXPECT_EQ(1, files); // no temporary left beside it
}

} // namespace
