// The real Plainwright on the test's display, started in a data folder of
// links to the demo data tree: without mapedit.ini it ends at once with
// code 1; with it, it opens its window, draws its first frame (read back
// and kept as build/screens/editor_first_frame.png), follows a resize made
// from outside, and ends only from its save-before-quit window, which the
// window system's close and Escape bring up: "non" ends it with code 0,
// "oui" runs the save dialog (cancelled, the editor goes on; a name given,
// the map is written and the editor ends); its auto-save replaces the map
// maker's "maps/Autosave.qvm" with the map it holds, compressed, in one
// step. Mouse and keys are X events (xdotool), as a map maker gives them.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>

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

	// An xdotool command on this editor's window (the display is shared
	// with other editors: a window of theirs closing while xdotool reads
	// its name fails the search, so it is tried again).
	static int on_window(pid_t pid, const std::string &command)
	{
		const std::string full = "timeout 30 xdotool search --sync --all --pid " + std::to_string(pid) +
			" --name 'Editeur des Valdrune' " + command;
		int result = -1;
		for (int tries = 0; tries < 10 && result != 0; tries++)
			result = qvtest::run(full);
		return result;
	}

	// A left click at (x, y) of the editor's window.
	static int click_at(pid_t pid, int x, int y)
	{
		return on_window(pid, "mousemove --window %1 " + std::to_string(x) + " " + std::to_string(y) +
			" click 1");
	}

	// Waits until the program has ended, at most max_ms; its exit code or
	// -1000 when it still runs.
	static int ended_within(pid_t pid, int max_ms)
	{
		for (int waited = 0; waited < max_ms; waited += 50) {
			int status = 0;
			const pid_t ended = waitpid(pid, &status, WNOHANG);
			if (ended == pid)
				return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
			if (ended < 0)
				return -1001;
			std::this_thread::sleep_for(std::chrono::milliseconds(50));
		}
		return -1000;
	}

	// The editors that run GTK's file chooser leave caches inside libglib
	// that LeakSanitizer reports at their exit: those runs go without leak
	// detection (a suppression naming libglib would hide our own missing
	// g_free as well).
	static std::vector<std::string> chooser_environment()
	{
		return {"ASAN_OPTIONS=detect_leaks=0:abort_on_error=0:strict_string_checks=1:intercept_tls_get_addr=0"};
	}

	// The save-before-quit window's buttons, at (200, 200) of the window.
	static const int yes_x = 200 + 150, no_x = 200 + 250, buttons_y = 200 + 75;

	// The window system's close, then "non" until the editor ends (the
	// quit window shows on the first pass after the close).
	static int quit_without_saving(pid_t pid, bool close_first = true)
	{
		if (close_first)
			kill(pid, SIGTERM);
		for (int tries = 0; tries < 20; tries++) {
			click_at(pid, no_x, buttons_y);
			const int code = ended_within(pid, 2000);
			if (code != -1000)
				return code;
		}
		return wait_for(pid, 10);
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
	// The start-up map's ground under the toolbar; every tool window
	// starts hidden.
	auto at = [&](int x, int y) { return reinterpret_cast<const unsigned char *>(first.data()) + (y * width + x) * 3; };
	EXPECT_GT(at(400, 300)[1], 20); // grass
	int toolbar_lit = 0;
	for (int x = 0; x < 560; x += 2)
		toolbar_lit += at(x, 16)[0] + at(x, 16)[1] + at(x, 16)[2] > 90;
	EXPECT_GT(toolbar_lit, 150);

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

	// The window system's close brings up the quit window; "non" ends the
	// editor with code 0.
	EXPECT_EQ(0, quit_without_saving(pid)) << child_stderr();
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
	EXPECT_EQ(0, quit_without_saving(pid)) << child_stderr();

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

TEST_F(EditorProgram, EscapeShowsTheQuitWindowAndNonEndsWithoutSaving)
{
	link_demo_data({"maps"});
	qvtest::make_dirs(data_.file("maps"));
	pid_t pid = start({});
	ASSERT_TRUE(started_up(pid, "Editor started")) << child_stderr();
	// Escape twice shows and hides the window: the editor keeps running.
	// The keys are typed into the focused editor window, one at a time.
	EXPECT_EQ(0, on_window(pid, "windowfocus %1"));
	EXPECT_EQ(0, qvtest::run("xdotool key Escape"));
	EXPECT_EQ(0, qvtest::run("xdotool key Escape"));
	EXPECT_EQ(-1000, ended_within(pid, 1000));
	// Shown again, "non" ends it with code 0, and nothing was saved.
	EXPECT_EQ(0, qvtest::run("xdotool key Escape"));
	EXPECT_EQ(0, quit_without_saving(pid, false)) << child_stderr();
	EXPECT_TRUE(fs::is_empty(data_.file("maps")));
}

TEST_F(EditorProgram, OuiRunsTheSaveDialogCancelledItGoesOnNamedItSavesAndEnds)
{
	link_demo_data({"maps"});
	qvtest::make_dirs(data_.file("maps"));
	pid_t pid = start({}, chooser_environment());
	ASSERT_TRUE(started_up(pid, "Editor started")) << child_stderr();
	const std::string chooser = "timeout 30 xdotool search --sync --all --pid " + std::to_string(pid) +
		" --name '^Enregistrer$' ";
	// "oui", then the chooser cancelled with Escape: still running.
	kill(pid, SIGTERM);
	int shown = -1;
	for (int tries = 0; tries < 20 && shown != 0; tries++) {
		click_at(pid, yes_x, buttons_y);
		shown = qvtest::run("timeout 3 xdotool search --sync --all --pid " + std::to_string(pid) +
			" --name '^Enregistrer$' >/dev/null");
	}
	ASSERT_EQ(0, shown) << child_stderr();
	// Escape until the chooser has gone (a loaded machine maps it late).
	const std::string visible = "xdotool search --all --onlyvisible --pid " + std::to_string(pid) +
		" --name '^Enregistrer$' >/dev/null 2>&1";
	for (int tries = 0; tries < 20 && qvtest::run(visible) == 0; tries++) {
		qvtest::run(chooser + "key --window %1 Escape");
		std::this_thread::sleep_for(std::chrono::milliseconds(250));
	}
	EXPECT_NE(0, qvtest::run(visible));
	EXPECT_EQ(-1000, ended_within(pid, 1500));

	// "oui" again, a name typed: the map is written and the editor ends.
	kill(pid, SIGTERM);
	shown = -1;
	for (int tries = 0; tries < 20 && shown != 0; tries++) {
		click_at(pid, yes_x, buttons_y);
		shown = qvtest::run("timeout 3 xdotool search --sync --all --pid " + std::to_string(pid) +
			" --name '^Enregistrer$' >/dev/null");
	}
	ASSERT_EQ(0, shown) << child_stderr();
	// The chooser takes an answer once it has loaded its folder: the name
	// is typed and given until the editor ends, within a bound.
	int code = -1000;
	for (int tries = 0; tries < 10 && code == -1000; tries++) {
		qvtest::run(chooser + "key --window %1 ctrl+a type --window %1 essai");
		qvtest::run(chooser + "key --window %1 Return");
		code = ended_within(pid, 3000);
	}
	EXPECT_EQ(0, code) << child_stderr();
	const std::string saved = data_.file("maps/essai.qvm.gz");
	ASSERT_TRUE(fs::exists(saved));
	EXPECT_EQ(0, qvtest::run("gzip -t '" + saved + "'"));
	const std::string bytes = qvtest::run_output("gzip -dc < '" + saved + "'");
	map_file_view view;
	EXPECT_EQ(MAP_PARSE_OK,
		parse_map_file(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size(), "essai", &view));
}

TEST_F(EditorProgram, OuiWithAFailingSaveKeepsTheEditorAndTheOldFile)
{
	link_demo_data({"maps"});
	qvtest::make_dirs(data_.file("maps"));
	const std::string target = data_.file("maps/ancienne.qvm.gz");
	qvtest::write_file(target, "the old map");
	// The editor inherits a file size limit below its map's size, with
	// SIGXFSZ ignored, so the write fails with an error.
	struct rlimit saved;
	ASSERT_EQ(0, getrlimit(RLIMIT_FSIZE, &saved));
	void (*saved_handler)(int) = signal(SIGXFSZ, SIG_IGN);
	struct rlimit small = saved;
	small.rlim_cur = 2048;
	ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &small));
	pid_t pid = start({}, chooser_environment());
	setrlimit(RLIMIT_FSIZE, &saved);
	signal(SIGXFSZ, saved_handler);
	ASSERT_TRUE(started_up(pid, "Editor started")) << child_stderr();

	kill(pid, SIGTERM);
	int shown = -1;
	for (int tries = 0; tries < 20 && shown != 0; tries++) {
		click_at(pid, yes_x, buttons_y);
		shown = qvtest::run("timeout 3 xdotool search --sync --all --pid " + std::to_string(pid) +
			" --name '^Enregistrer$' >/dev/null");
	}
	ASSERT_EQ(0, shown) << child_stderr();
	const std::string chooser = "timeout 30 xdotool search --sync --all --pid " + std::to_string(pid) +
		" --name '^Enregistrer$' ";
	// A new name: the write fails half-way.
	int gone = 1;
	for (int tries = 0; tries < 10 && gone != 0; tries++) {
		qvtest::run(chooser + "key --window %1 ctrl+a type --window %1 echec");
		qvtest::run(chooser + "key --window %1 Return");
		for (int waited = 0; waited < 60 && gone != 0; waited++) {
			gone = qvtest::run("xdotool search --all --onlyvisible --pid " + std::to_string(pid) +
				" --name '^Enregistrer$' >/dev/null") == 0 ? 1 : 0;
			if (gone != 0)
				std::this_thread::sleep_for(std::chrono::milliseconds(50));
		}
	}
	// Still running with its map; nothing of the failed file is left, and
	// the other map is whole.
	EXPECT_EQ(-1000, ended_within(pid, 2000)) << child_stderr();
	EXPECT_NE(std::string::npos, main_log().find("echec")) << main_log();
	EXPECT_EQ(0, quit_without_saving(pid)) << child_stderr();
	EXPECT_EQ("the old map", qvtest::read_file(target));
	int files = 0;
	for (const auto &entry : fs::directory_iterator(data_.file("maps")))
		files += entry.is_regular_file();
	EXPECT_EQ(1, files);
}

// The help and the object browser played as a map maker does: ctrl+p puts
// away the particle window the editor starts with, ctrl+o brings the help
// ("Aide") with its three tabs, a click on "Souris" shows that tab's red
// warning; ctrl+b brings the "Objets 3d" browser, a click on "Nature" (a
// single sub-category) shows the live previews of its objects at once, and
// BACK returns to the categories. Frames kept as
// build/screens/editor_program_help.png and editor_program_browser.png.
TEST_F(EditorProgram, HelpAndBrowserPlayedWithKeysAndClicks)
{
	link_demo_data({});
	const std::string dump = data_.file("frame.ppm");
	pid_t pid = start({}, {"QV_FRAME_DUMP=" + dump});
	ASSERT_TRUE(started_up(pid, "Editor started")) << child_stderr();
	int width = 0, height = 0;
	auto frame = [&] { return next_frame(pid, dump, width, height); };
	auto count = [&](const std::string &rows, int x0, int y0, int x1, int y1, auto test) {
		int n = 0;
		for (int y = y0; y < y1 && y < height; y++)
			for (int x = x0; x < x1 && x < width; x++) {
				const unsigned char *p = reinterpret_cast<const unsigned char *>(rows.data()) + (y * width + x) * 3;
				n += test(p[0], p[1], p[2]);
			}
		return n;
	};
	// A key with ctrl held as a map maker holds it: the editor reads the
	// modifiers as they are when it handles the key, so ctrl stays down
	// over a drawn frame before and after the key.
	auto ctrl_key = [&](const char *key) {
		EXPECT_EQ(0, qvtest::run("xdotool keydown ctrl"));
		frame();
		EXPECT_EQ(0, qvtest::run(std::string("xdotool key ") + key));
		frame();
		EXPECT_EQ(0, qvtest::run("xdotool keyup ctrl"));
	};
	auto red = [](int r, int g, int b) { return r > 200 && g < 60 && b < 60; };
	auto yellow = [](int r, int g, int b) { return r > 200 && g > 200 && b < 80; };

	ASSERT_EQ(0, on_window(pid, "windowfocus %1"));
	ctrl_key("p");
	ctrl_key("o");
	// The help's first tab: the yellow title under the tabs.
	std::string rows;
	int title = 0;
	for (int tries = 0; tries < 20 && title < 30; tries++) {
		rows = frame();
		ASSERT_FALSE(rows.empty()) << child_stderr();
		title = count(rows, 20, 40, 420, 70, yellow);
	}
	EXPECT_GT(title, 30);
	EXPECT_EQ(0, count(rows, 20, 40, 520, 300, red));
	EXPECT_EQ(0, click_at(pid, 20 + 130, 20 + 12));
	int warning = 0;
	for (int tries = 0; tries < 20 && warning < 30; tries++) {
		rows = frame();
		warning = count(rows, 20, 40, 520, 300, red);
	}
	EXPECT_GT(warning, 30);
	EXPECT_EQ(0, qvtest::save_rgb_png(reinterpret_cast<const unsigned char *>(rows.data()), width, height,
			     qvtest::screen_path("editor_program_help.png")));
	ctrl_key("o");

	// The browser: two categories; "Nature" opens its previews at once.
	ctrl_key("b");
	const int left = 150, top = 70;
	int names = 0;
	for (int tries = 0; tries < 20 && names < 20; tries++) {
		rows = frame();
		names = count(rows, left, top + 2, left + 100, top + 36, [](int r, int g, int b) { return r + g + b > 600; });
	}
	EXPECT_GT(names, 20);
	const std::string categories = rows;
	EXPECT_EQ(0, click_at(pid, left + 20, top + 18 + 8));
	// Each cell's middle changes where its object is drawn (the tree in
	// the first cell over the grass the window lets through changes least).
	auto changed = [&](int x0, int y0, int x1, int y1) {
		int n = 0;
		for (int y = y0; y < y1; y++)
			for (int x = x0; x < x1; x++) {
				const size_t i = (static_cast<size_t>(y) * width + x) * 3;
				n += std::abs(rows[i] - categories[i]) + std::abs(rows[i + 1] - categories[i + 1]) +
						std::abs(rows[i + 2] - categories[i + 2]) >
					60;
			}
		return n;
	};
	int previews = 0;
	for (int tries = 0; tries < 20 && previews < 4; tries++) {
		rows = frame();
		previews = 0;
		for (int k = 0; k < 4; k++) {
			const int x = left + 200 * (k % 2), y = top + 200 * (k / 2);
			previews += changed(x + 40, y + 20, x + 160, y + 140) > 80;
		}
	}
	EXPECT_EQ(4, previews);
	EXPECT_EQ(0, qvtest::save_rgb_png(reinterpret_cast<const unsigned char *>(rows.data()), width, height,
			     qvtest::screen_path("editor_program_browser.png")));
	// BACK: the category names again, no previews.
	EXPECT_EQ(0, click_at(pid, left + 420 - 8, top + 200));
	int back = 0;
	for (int tries = 0; tries < 20 && back == 0; tries++) {
		rows = frame();
		back = changed(left + 40, top + 20, left + 160, top + 140) < 20;
	}
	EXPECT_EQ(1, back);
	EXPECT_EQ(0, quit_without_saving(pid)) << child_stderr();
}

} // namespace
