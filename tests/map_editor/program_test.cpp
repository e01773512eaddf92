// The real Plainwright on the test's display, started in a data folder of
// links to the demo data tree: without mapedit.ini it ends at once with
// code 1; with it, it opens its window, draws its first frame (read back
// and kept as build/screens/editor_first_frame.png), follows a resize made
// from outside, and ends only from its save-before-quit window, which the
// window system's close and Escape bring up: "non" ends it with code 0,
// "oui" runs the save dialog (cancelled, the editor goes on; a name given,
// the map is written and the editor ends); its auto-save replaces the map
// maker's "maps/Autosave.qvm" with the map it holds, compressed, in one
// step. The whole edit of the demo map goes through the toolbar and the
// choosers, and the client reads the saved map with its edits. Mouse and
// keys are X events (xdotool), as a map maker gives them.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include "editor_program.h"
#include "editor_screen_places.h"
#include "support/gl_window.h"
#include "world/map_format.h"
#include "world_writers.h"
#include "support/program_fixture.h"
#include "support/test_support.h"

namespace
{

// The editor's view of the map: a camera target and a zoom, the view
// tilted by 60 degrees and turned by 45. The map point under a window
// pixel is the editor's own sum (its 3.1415926 in single precision); the
// pixel of a map point its inverse.
struct editor_view {
	float target_x = 0.0f, target_y = 0.0f, zoom = 3.0f;

	static float radians(float degrees) { return degrees * 3.1415926f / 180.0f; }
	void map_point(int px, int py, float *x, float *y) const
	{
		const int w = 800, h = 570;
		const float aspect = static_cast<float>(w) / static_cast<float>(h);
		const float tx = px * aspect * 2.0f * zoom / w - zoom * aspect;
		const float ty = ((h - py) * 2.0f * zoom / h - zoom) / std::cos(radians(-60.0f));
		const float a = radians(45.0f);
		*x = tx * std::cos(a) + ty * std::sin(a) + target_x;
		*y = ty * std::cos(a) - tx * std::sin(a) + target_y;
	}
	void pixel(float x, float y, int *px, int *py) const
	{
		const int w = 800, h = 570;
		const float aspect = static_cast<float>(w) / static_cast<float>(h);
		const float a = radians(45.0f);
		const float dx = x - target_x, dy = y - target_y;
		const float tx = dx * std::cos(a) - dy * std::sin(a);
		const float ty = dx * std::sin(a) + dy * std::cos(a);
		*px = static_cast<int>(std::lround((tx + zoom * aspect) * w / (2.0f * zoom * aspect)));
		*py = static_cast<int>(std::lround(h - (ty * std::cos(radians(-60.0f)) + zoom) * h / (2.0f * zoom)));
	}
};

// The demo map as the client reads it, and the places of the end-to-end
// edit chosen on it: a camera target, a bare grass spot for the object and
// another for the paint, and a spot of another ground to take the paint
// from.
struct demo_places {
	std::string bytes;
	map_file_view view{};
	editor_view jump, at;  // the far view where the target is clicked, the view there
	int jump_x = 0, jump_y = 0;
	int drop_x = 0, drop_y = 0, paint_x = 0, paint_y = 0, source_x = 0, source_y = 0;

	int tile(float x, float y) const
	{
		if (x <= 0 || y <= 0 || x >= view.width * 3.0f || y >= view.height * 3.0f)
			return -1;
		return view.tiles[static_cast<int>(y) / 3 * view.width + static_cast<int>(x) / 3];
	}
	// The same ground within `margin` all round.
	int even_tile(float x, float y, float margin) const
	{
		const int t = tile(x, y);
		for (float dx = -margin; dx <= margin; dx += margin)
			for (float dy = -margin; dy <= margin; dy += margin)
				if (tile(x + dx, y + dy) != t)
					return -1;
		return t;
	}
	template <typename Record>
	bool any_near(int count, Record (*record_at)(const map_file_view &, int), float r, float x, float y) const
	{
		for (int i = 0; i < count; i++) {
			const Record record = record_at(view, i);
			if (std::hypot(record.x - x, record.y - y) < r)
				return true;
		}
		return false;
	}
	// No object, decal, light or particle system near.
	bool bare(float x, float y) const
	{
		return !any_near(view.obj_3d_count, map_obj_3d_at, 4.0f, x, y) &&
			!any_near(view.obj_2d_count, map_obj_2d_at, 3.0f, x, y) &&
			!any_near(view.light_count, map_light_at, 5.0f, x, y) &&
			!any_near(view.particle_count, map_particle_at, 6.0f, x, y);
	}

	// Along the map's diagonal from the corner the camera starts at.
	bool choose()
	{
		const int grass = 1;
		for (float t = 20.0f; t < 180.0f; t += 1.5f) {
			// The zoom at which the target shows clear of the toolbar.
			jump = editor_view();
			do {
				jump.zoom += 0.25f;
				jump.pixel(t, t, &jump_x, &jump_y);
			} while (jump_y < 80);
			at = editor_view();
			jump.map_point(jump_x, jump_y, &at.target_x, &at.target_y);
			bool drop = false, paint = false, source = false;
			for (int py = 140; py <= 440; py += 10)
				for (int px = 100; px <= 640; px += 10) {
					float x = 0, y = 0;
					at.map_point(px, py, &x, &y);
					const int ground = even_tile(x, y, 1.2f);
					if (!drop && ground == grass && bare(x, y)) {
						drop = true, drop_x = px, drop_y = py;
					} else if (drop && !paint && ground == grass && bare(x, y) &&
						std::hypot(px - drop_x, py - drop_y) > 120 && tile(x, y) != -1) {
						paint = true, paint_x = px, paint_y = py;
					} else if (!source && ground > 0 && ground != grass && ground < 20) {
						source = true, source_x = px, source_y = py;
					}
				}
			if (drop && paint && source)
				return true;
		}
		return false;
	}
};

TEST_F(EditorProgram, WithoutMapeditIniItEndsWithCodeOneBeforeAnyWindow)
{
	link_demo_data({"mapedit.ini"});
	EXPECT_EQ(1, run({})) << child_stderr();
	const std::string log = main_log();
	EXPECT_NE(std::string::npos, log.find("Failure reading mapedit.ini")) << log;
	// The terminal says which files it looked for.
	const std::string said = child_stderr();
	EXPECT_NE(std::string::npos, said.find("Failure reading mapedit.ini: neither ")) << said;
	EXPECT_NE(std::string::npos, said.find(data_.path() + "/mapedit.ini can be read")) << said;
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
	const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(120);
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
	EXPECT_TRUE(qvtest::await("the auto-save over " + autosave, qvtest::program_wait_s, [&](std::string &seen) {
		seen = "the old map";
		return qvtest::read_file(autosave) != old_bytes;
	}));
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
	pid_t pid = start({}, {"QV_FRAME_DUMP=" + data_.file("frame.ppm")});
	ASSERT_TRUE(started_up(pid, "Editor started")) << child_stderr();
	// Escape twice shows and hides the window: the editor keeps running
	// (it drew frames after both).
	// The keys are typed into the focused editor window, one at a time.
	EXPECT_EQ(0, on_window(pid, "windowfocus %1"));
	EXPECT_EQ(0, qvtest::run("xdotool key Escape"));
	EXPECT_EQ(0, qvtest::run("xdotool key Escape"));
	EXPECT_TRUE(frames_drawn(pid) && running(pid)) << "the editor ended on Escape " << child_stderr();
	// Shown again, "non" ends it with code 0, and nothing was saved.
	EXPECT_EQ(0, qvtest::run("xdotool key Escape"));
	EXPECT_EQ(0, quit_without_saving(pid, false)) << child_stderr();
	EXPECT_TRUE(fs::is_empty(data_.file("maps")));
}

TEST_F(EditorProgram, OuiRunsTheSaveDialogCancelledItGoesOnNamedItSavesAndEnds)
{
	link_demo_data({"maps"});
	qvtest::make_dirs(data_.file("maps"));
	pid_t pid = start({}, dumping(chooser_environment()));
	ASSERT_TRUE(started_up(pid, "Editor started")) << child_stderr();
	const std::string chooser = "timeout 30 xdotool search --sync --all --pid " + std::to_string(pid) +
		" --name '^Enregistrer$' ";
	// "oui", then the chooser cancelled with Escape: still running.
	ask_to_quit(pid);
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
		qvtest::await("the chooser gone after Escape", 5, [&](std::string &seen) {
			seen = "shown";
			return qvtest::run(visible) != 0;
		});
	}
	EXPECT_NE(0, qvtest::run(visible));
	EXPECT_TRUE(frames_drawn(pid) && running(pid)) << "the editor ended with the chooser cancelled " << child_stderr();

	// "oui" again, a name typed: the map is written and the editor ends.
	ask_to_quit(pid);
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

	ask_to_quit(pid);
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
	// The box "Erreur" says why in French; Return puts it away.
	ASSERT_TRUE(close_error_box(pid, "editor_failed_save_box.png")) << child_stderr();
	EXPECT_NE(std::string::npos, main_log().find("Shown: Impossible d'\xe9" "crire la carte ./maps/echec.qvm.gz"))
		<< main_log();
	// Still running with its map; nothing of the failed file is left, and
	// the other map is whole.
	// (The failure logged: the write was tried and handled. The file size
	// limit leaves no room for frame dumps here.)
	EXPECT_TRUE(qvtest::await("the failed write logged", qvtest::program_wait_s, [&](std::string &seen) {
		seen = running(pid) ? "running, not logged" : "the editor has ended";
		return main_log().find("echec") != std::string::npos || !running(pid);
	}));
	EXPECT_TRUE(running(pid)) << "the editor ended on the failed write " << child_stderr();
	EXPECT_NE(std::string::npos, main_log().find("echec")) << main_log();
	EXPECT_EQ(0, quit_without_saving(pid)) << child_stderr();
	EXPECT_EQ("the old map", qvtest::read_file(target));
	int files = 0;
	for (const auto &entry : fs::directory_iterator(data_.file("maps")))
		files += entry.is_regular_file();
	EXPECT_EQ(1, files);
}

// A save into a folder the editor may not write (run without the rights
// that let root write anywhere): the box "Erreur" says so in French (kept
// as build/screens/editor_read_only_save_box.png), the editor goes on, and
// the folder's old map stays as it was.
TEST_F(EditorProgram, ASaveIntoAReadOnlyFolderIsShownInFrenchAndKeepsTheOldMap)
{
	link_demo_data({"maps"});
	qvtest::make_dirs(data_.file("maps"));
	const std::string old_map = data_.file("maps/ancienne.qvm.gz");
	qvtest::write_file(old_map, "the old map");
	ASSERT_EQ(0, chmod(data_.file("maps").c_str(), 0555));
	program_ = "/usr/bin/setpriv";
	pid_t pid = start({"--bounding-set=-dac_override,-dac_read_search", "--", QV_EDITOR_PROGRAM},
		dumping(chooser_environment()));
	ASSERT_TRUE(started_up(pid, "Editor started")) << child_stderr();
	ASSERT_TRUE(put_particle_window_away(pid));

	// "Sauvegarder", a new name beside the old map.
	ASSERT_EQ(0, click_at(pid, 448, 16));
	ASSERT_TRUE(answer_chooser(pid, "Enregistrer", "nouvelle", "editor_read_only_chooser_stuck.png"))
		<< child_stderr();
	ASSERT_TRUE(close_error_box(pid, "editor_read_only_save_box.png")) << child_stderr();
	EXPECT_NE(std::string::npos,
		main_log().find("Shown: Impossible d'ouvrir le fichier en \xe9" "criture : ./maps/nouvelle.qvm.gz "
				"(acc\xe8s refus\xe9)"))
		<< main_log();
	EXPECT_TRUE(frames_drawn(pid) && running(pid)) << "the editor goes on " << child_stderr();
	EXPECT_EQ(0, quit_without_saving(pid)) << child_stderr();
	chmod(data_.file("maps").c_str(), 0755);
	EXPECT_EQ("the old map", qvtest::read_file(old_map));
	int files = 0;
	for (const auto &entry : fs::directory_iterator(data_.file("maps")))
		files += entry.is_regular_file();
	EXPECT_EQ(1, files);
}

// SIGTERM, SIGINT and SIGHUP (the terminal closed) end the editor with
// code 0, as they end the client; a map with changes is written to
// maps/Autosave.qvm first (here a tile deleted in the tile mode), a map
// without them is not.
TEST_F(EditorProgram, EndSignalsEndItWritingTheAutoSaveOnlyWithChanges)
{
	struct {
		int signal;
		bool change;
	} cases[] = {{SIGTERM, true}, {SIGINT, false}, {SIGHUP, true}};
	link_demo_data({"maps"});
	for (const auto &c : cases) {
		fs::remove_all(data_.file("maps"));
		qvtest::make_dirs(data_.file("maps"));
		pid_t pid = start({}, {"QV_FRAME_DUMP=" + data_.file("frame.ppm")});
		ASSERT_TRUE(started_up(pid, "Editor started")) << child_stderr();
		ASSERT_TRUE(put_particle_window_away(pid));
		if (c.change) {
			// The tile mode, "Suppression", a click on the first tile
			// (the view starts on the map's corner).
			int px = 0, py = 0;
			editor_view().pixel(1.5f, 1.5f, &px, &py);
			ASSERT_EQ(0, click_at(pid, 16, 16));
			ASSERT_TRUE(frames_drawn(pid));
			ASSERT_EQ(0, click_at(pid, 408, 16));
			ASSERT_TRUE(frames_drawn(pid));
			ASSERT_TRUE(click_map(pid, px, py));
			ASSERT_TRUE(frames_drawn(pid));
		}
		kill(pid, c.signal);
		EXPECT_EQ(0, wait_for(pid, 60)) << c.signal << child_stderr();
		const std::string autosave = data_.file("maps/Autosave.qvm");
		EXPECT_EQ(c.change, fs::exists(autosave)) << c.signal << logs() << child_stderr();
		if (!c.change || !fs::exists(autosave))
			continue;
		const std::string bytes = qvtest::run_output("gzip -dc < '" + autosave + "'");
		map_file_view view;
		ASSERT_EQ(MAP_PARSE_OK,
			parse_map_file(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size(), "Autosave", &view));
		int deleted = 0;
		for (int i = 0; i < view.width * view.height; i++)
			deleted += view.tiles[i] == 255;
		EXPECT_GT(deleted, 0) << "the deleted tile";
	}
}

// What scripts/edit runs without a display: the editor on a virtual
// display the script starts and owns. The script is started as a terminal
// starts a command (the leader of its own process group), with no display
// of ours; the X events go to its display. Three ends, each with a map
// changed by a tile deleted but for the SIGTERM:
// - Ctrl-C (SIGINT to the whole group): the display, in a session of its
//   own, stays while the editor writes maps/Autosave.qvm; no "Fatal IO
//   error", code 0;
// - SIGTERM to the script alone: passed on to the editor, which ends with
//   code 0; then neither the editor nor its X server is left;
// - SIGHUP to the script alone (its terminal closed): passed on to the
//   editor, which ends by it (or, handling it, with code 0) while its
//   display is still there; then nothing is left;
// - the X server killed under the editor, after a resize (which starts
//   SDL's video again): the unsaved map is written before the editor ends;
// - the script killed (SIGKILL): its X server ends with it, and the editor,
//   its display lost, writes the unsaved map; no file of the script's is
//   left in its temporary folder.
// Each case starts with a log folder of its own, so that the waits read
// this case's editor.
TEST_F(EditorProgram, WithoutADisplayTheScriptOwnsTheEditorAndItsDisplayAndNoEndLosesWork)
{
	enum end_kind { CTRL_C, SIGTERM_TO_SCRIPT, SIGHUP_TO_SCRIPT, DISPLAY_KILLED, SCRIPT_KILLED };
	const struct {
		end_kind end;
		bool change;
		std::vector<int> codes; // the script's, which is the editor's
		const char *name;
	} cases[] = {
		{CTRL_C, true, {0}, "Ctrl-C"},
		{SIGTERM_TO_SCRIPT, false, {0}, "SIGTERM to the script"},
		{SIGHUP_TO_SCRIPT, false, {0, 128 + SIGHUP}, "SIGHUP to the script"},
		{DISPLAY_KILLED, true, {1}, "the display killed after a resize"},
		{SCRIPT_KILLED, true, {-SIGKILL}, "the script killed"},
	};
	link_demo_data({"maps"});
	const std::string our_display = getenv("DISPLAY") ? getenv("DISPLAY") : "";
	const std::string script_temporary = data_.file("tmp");
	for (const auto &c : cases) {
		SCOPED_TRACE(c.name);
		fs::remove_all(data_.file("maps"));
		qvtest::make_dirs(data_.file("maps"));
		fs::remove_all(home_.path() + "/Valdrune/log");
		fs::remove_all(script_temporary);
		qvtest::make_dirs(script_temporary);
		// setsid: a process group (and session) of its own, as a shell
		// gives each command line. The seams go to the editor only (env
		// becomes the editor), not to the script and its X server.
		program_ = "/usr/bin/setsid";
		const pid_t script = start({"bash", QV_SOURCE_DIR "/tools/edit-without-display", "/usr/bin/env",
						   "LD_PRELOAD=" QV_PROGRAM_SEAMS, QV_EDITOR_PROGRAM},
			{"DISPLAY=", "LD_PRELOAD=", "QV_FRAME_DUMP=" + data_.file("frame.ppm"), "TMPDIR=" + script_temporary});
		pid_t editor = -1, server = -1;
		// Whatever fails, nothing of the run outlives the case.
		struct end_of_run {
			const pid_t &script, &editor, &server;
			std::string display;
			~end_of_run()
			{
				for (pid_t pid : {editor, server})
					if (pid > 0 && alive(pid))
						kill(pid, SIGKILL);
				if (script > 0 && alive(script))
					kill(-script, SIGKILL);
				setenv("DISPLAY", display.c_str(), 1);
				unsetenv("XAUTHORITY");
			}
		} end_of_run{script, editor, server, our_display};
		ASSERT_TRUE(started_up(script, "Editor started")) << child_stderr();
		ASSERT_TRUE(qvtest::await("the editor and its X server", qvtest::program_wait_s, [&](std::string &seen) {
			const std::vector<pid_t> editors = children_named(script, "Plainwright");
			const std::vector<pid_t> servers = children_named(script, "Xvfb");
			editor = editors.size() == 1 ? editors[0] : -1;
			server = servers.size() == 1 ? servers[0] : -1;
			seen = std::to_string(editors.size()) + " editors, " + std::to_string(servers.size()) + " servers";
			return editor > 0 && server > 0;
		}));
		const std::string display = environment_of(editor, "DISPLAY");
		ASSERT_FALSE(display.empty());
		ASSERT_NE(our_display, display);
		setenv("DISPLAY", display.c_str(), 1);
		// The display's key, when it has one.
		const std::string authority = environment_of(editor, "XAUTHORITY");
		if (!authority.empty())
			setenv("XAUTHORITY", authority.c_str(), 1);
		ASSERT_TRUE(put_particle_window_away(editor));
		if (c.change) {
			// The tile mode, "Suppression", a click on the first tile.
			int px = 0, py = 0;
			editor_view().pixel(1.5f, 1.5f, &px, &py);
			ASSERT_EQ(0, click_at(editor, 16, 16));
			ASSERT_TRUE(frames_drawn(editor));
			ASSERT_EQ(0, click_at(editor, 408, 16));
			ASSERT_TRUE(frames_drawn(editor));
			// The deleted tile leaves the dark background where it was
			// (seen with the pointer away; a click lost is given again).
			auto background_at = [&](const std::string &rows, int x, int y) {
				if (rows.empty())
					return false;
				const unsigned char *p = reinterpret_cast<const unsigned char *>(rows.data()) +
					(static_cast<size_t>(y) * window_w + x) * 3;
				return std::max({p[0], p[1], p[2]}) < 50;
			};
			bool deleted = false;
			std::string rows;
			for (int tries = 0; tries < 5 && !deleted; tries++) {
				ASSERT_TRUE(click_map(editor, px, py));
				rows = settled_frame(editor);
				deleted = background_at(rows, px, py);
			}
			if (!deleted)
				keep_screen(rows, "editor_script_tile_not_deleted.png");
			ASSERT_TRUE(deleted) << "the first tile deleted";
		}
		if (c.end == DISPLAY_KILLED) {
			ASSERT_EQ(0, on_window(editor, "windowsize %1 1000 700"));
			int width = 0, height = 0;
			EXPECT_TRUE(qvtest::await("a frame of the new size", qvtest::program_wait_s, [&](std::string &seen) {
				next_frame(editor, data_.file("frame.ppm"), width, height);
				seen = std::to_string(width) + " x " + std::to_string(height);
				return width == 1000 || !still_running(editor);
			}));
		}
		setenv("DISPLAY", our_display.c_str(), 1);
		unsetenv("XAUTHORITY");
		if (c.end == CTRL_C)
			kill(-script, SIGINT);
		else if (c.end == SIGTERM_TO_SCRIPT)
			kill(script, SIGTERM);
		else if (c.end == SIGHUP_TO_SCRIPT)
			kill(script, SIGHUP);
		else if (c.end == DISPLAY_KILLED)
			kill(server, SIGKILL);
		else
			kill(script, SIGKILL);
		const int code = wait_for(script, 120);
		EXPECT_TRUE(std::find(c.codes.begin(), c.codes.end(), code) != c.codes.end())
			<< "the script's code " << code << child_stderr() << main_log();
		// Nothing of the run is left.
		EXPECT_TRUE(qvtest::await("the editor and its X server ended", qvtest::program_wait_s, [&](std::string &seen) {
			seen = std::string(alive(editor) ? "the editor runs " : "") + (alive(server) ? "the X server runs" : "");
			return !alive(editor) && !alive(server);
		}));
		if (alive(editor))
			kill(editor, SIGKILL);
		if (alive(server))
			kill(server, SIGKILL);
		if (c.end != DISPLAY_KILLED && c.end != SCRIPT_KILLED) {
			EXPECT_EQ(std::string::npos, child_stderr().find("Fatal IO error")) << child_stderr();
			EXPECT_EQ(std::string::npos, main_log().find("The display is lost")) << main_log();
		}
		EXPECT_TRUE(fs::is_empty(script_temporary)) << "the script left a file behind";
		const std::string autosave = data_.file("maps/Autosave.qvm");
		EXPECT_EQ(c.change, fs::exists(autosave)) << logs() << child_stderr();
		if (!c.change || !fs::exists(autosave))
			continue;
		const std::string bytes = qvtest::run_output("gzip -dc < '" + autosave + "'");
		map_file_view view;
		ASSERT_EQ(MAP_PARSE_OK,
			parse_map_file(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size(), "Autosave", &view));
		int deleted = 0;
		for (int i = 0; i < view.width * view.height; i++)
			deleted += view.tiles[i] == 255;
		EXPECT_GT(deleted, 0) << "the deleted tile";
	}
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
		EXPECT_TRUE(editor_focused(pid));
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

// The whole edit as a map maker makes it: the demo map opened from the
// toolbar through the chooser, the camera taken to a spot of the island,
// an object chosen and dropped, deleted and brought back with Control+Z,
// a tile painted with the ground of another, the map saved under a new
// name through the save chooser; the client's reader finds the map with
// those edits and nothing else changed.
TEST_F(EditorProgram, OpensTheDemoMapEditsItAndSavesItUnderANewName)
{
	link_demo_data({"maps"});
	qvtest::make_dirs(data_.file("maps"));
	demo_places places;
	places.bytes = qvtest::read_file(QV_DATA_DIR "/maps/demo.qvm");
	qvtest::write_file(data_.file("maps/demo.qvm"), places.bytes);
	ASSERT_EQ(MAP_PARSE_OK, parse_map_file(reinterpret_cast<const uint8_t *>(places.bytes.data()),
				       places.bytes.size(), "demo", &places.view));
	ASSERT_TRUE(places.choose());

	std::vector<std::string> environment = chooser_environment();
	environment.push_back("QV_FRAME_DUMP=" + data_.file("frame.ppm"));
	pid_t pid = start({}, environment);
	ASSERT_TRUE(started_up(pid, "Editor started")) << child_stderr();
	// The particle window opens with the editor, over most of the view:
	// its close box (the window's top right corner) puts it away.
	ASSERT_TRUE(put_particle_window_away(pid));

	// "Charger carte", and demo.qvm typed into the chooser.
	ASSERT_EQ(0, click_at(pid, 480, 16));
	ASSERT_FALSE(shown_window(pid, "Ouvrir", 120000).empty()) << child_stderr();
	qvtest::run("import -window root '" + qvtest::screen_path("editor_open_chooser.png") + "'");
	ASSERT_TRUE(answer_chooser(pid, "Ouvrir", "demo.qvm", "editor_open_chooser_stuck.png")) << child_stderr();
	ASSERT_TRUE(frames_drawn(pid));

	// The camera taken to the spot: the view widened with the wheel, the
	// spot clicked with shift and control held, the view narrowed again.
	// Wheel clicks are counted exactly (keys held down would repeat); the
	// modifiers are let go only after frames, once the click was handled.
	// They go a few at a time, each batch drawn before the next: SDL keeps
	// only 128 queued events, and a slow frame would let a long run of
	// clicks overflow the queue.
	const int wheel_clicks = static_cast<int>(std::lround((places.jump.zoom - 3.0f) / 0.25f));
	auto turn_wheel = [&](int button) {
		for (int left = wheel_clicks; left > 0; left -= 8) {
			qvtest::run("xdotool click --repeat " + std::to_string(std::min(left, 8)) + " --delay 5 " +
				std::to_string(button));
			if (!frames_drawn(pid))
				return false;
		}
		return true;
	};
	ASSERT_TRUE(point_at(pid, 400, 300));
	ASSERT_TRUE(turn_wheel(5));
	ASSERT_TRUE(point_at(pid, places.jump_x, places.jump_y));
	qvtest::run("xdotool keydown shift keydown ctrl");
	ASSERT_TRUE(frames_drawn(pid));
	qvtest::run("xdotool click 1");
	ASSERT_TRUE(frames_drawn(pid));
	qvtest::run("xdotool keyup ctrl keyup shift");
	ASSERT_TRUE(point_at(pid, 400, 300));
	ASSERT_TRUE(turn_wheel(4));
	const std::string bare = settled_frame(pid);
	ASSERT_FALSE(bare.empty());
	keep_screen(bare, "editor_edit_start.png");

	// The 3D mode, "Nouvel object", bag1.q3d chosen, dropped at its spot.
	ASSERT_EQ(0, click_at(pid, 80, 16));
	ASSERT_TRUE(frames_drawn(pid));
	ASSERT_EQ(0, click_at(pid, 376, 16));
	ASSERT_TRUE(answer_chooser(pid, "Ouvrir", "bag1.q3d", "editor_object_chooser_stuck.png")) << child_stderr();
	ASSERT_TRUE(frames_drawn(pid));
	ASSERT_TRUE(click_map(pid, places.drop_x, places.drop_y));
	ASSERT_TRUE(frames_drawn(pid));
	const std::string dropped = settled_frame(pid);
	ASSERT_FALSE(dropped.empty());
	keep_screen(dropped, "editor_edit_dropped.png");
	EXPECT_GT(changed_pixels(bare, dropped, places.drop_x, places.drop_y), 40);

	// "Suppression" on it: the ground shows again.
	ASSERT_EQ(0, click_at(pid, 408, 16));
	ASSERT_TRUE(frames_drawn(pid));
	ASSERT_TRUE(click_map(pid, places.drop_x, places.drop_y));
	ASSERT_TRUE(frames_drawn(pid));
	const std::string deleted = settled_frame(pid);
	ASSERT_FALSE(deleted.empty());
	EXPECT_LT(changed_pixels(bare, deleted, places.drop_x, places.drop_y), 10);

	// Control+Z: the object is back.
	ASSERT_TRUE(editor_focused(pid));
	qvtest::run("xdotool keydown ctrl");
	ASSERT_TRUE(frames_drawn(pid));
	qvtest::run("xdotool key z");
	ASSERT_TRUE(frames_drawn(pid));
	qvtest::run("xdotool keyup ctrl");
	const std::string undone = settled_frame(pid);
	ASSERT_FALSE(undone.empty());
	EXPECT_LT(changed_pixels(dropped, undone, places.drop_x, places.drop_y), 10);

	// The tile mode, "Copie d'objet" on the other ground, then a click on
	// the grass paints it.
	ASSERT_EQ(0, click_at(pid, 16, 16));
	ASSERT_TRUE(frames_drawn(pid));
	ASSERT_EQ(0, click_at(pid, 344, 16));
	ASSERT_TRUE(frames_drawn(pid));
	ASSERT_TRUE(click_map(pid, places.source_x, places.source_y));
	ASSERT_TRUE(frames_drawn(pid));
	ASSERT_TRUE(click_map(pid, places.paint_x, places.paint_y));
	ASSERT_TRUE(frames_drawn(pid));
	const std::string painted = settled_frame(pid);
	ASSERT_FALSE(painted.empty());
	keep_screen(painted, "editor_edit_painted.png");
	EXPECT_GT(changed_pixels(undone, painted, places.paint_x, places.paint_y, 8), 40);

	// A right click lets the ground go (while it is held, a click paints
	// whatever lies under the mouse, under the toolbar too); "Sauvegarder"
	// under a new name, then "non" at the quit.
	qvtest::run("xdotool click 3");
	ASSERT_EQ(0, click_at(pid, 448, 16));
	ASSERT_TRUE(answer_chooser(pid, "Enregistrer", "ile_modifiee", "editor_save_chooser_stuck.png"))
		<< child_stderr();
	const std::string saved = data_.file("maps/ile_modifiee.qvm.gz");
	EXPECT_TRUE(qvtest::await(saved + " written", qvtest::program_wait_s, [&](std::string &seen) {
		seen = "not there";
		return fs::exists(saved);
	}));
	EXPECT_EQ(0, quit_without_saving(pid)) << child_stderr();

	// What the client reads: the demo map with the object, its one tile
	// painted, the rest as it was.
	ASSERT_TRUE(fs::exists(saved));
	EXPECT_EQ(0, qvtest::run("gzip -t '" + saved + "'"));
	const std::string bytes = qvtest::run_output("gzip -dc < '" + saved + "'");
	map_file_view edited;
	ASSERT_EQ(MAP_PARSE_OK,
		parse_map_file(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size(), "ile_modifiee", &edited));
	const map_file_view &demo = places.view;
	ASSERT_EQ(demo.width, edited.width);
	ASSERT_EQ(demo.height, edited.height);
	float paint_x = 0, paint_y = 0, source_x = 0, source_y = 0, drop_x = 0, drop_y = 0;
	places.at.map_point(places.paint_x, places.paint_y, &paint_x, &paint_y);
	places.at.map_point(places.source_x, places.source_y, &source_x, &source_y);
	places.at.map_point(places.drop_x, places.drop_y, &drop_x, &drop_y);
	const int painted_tile = static_cast<int>(paint_y) / 3 * demo.width + static_cast<int>(paint_x) / 3;
	std::vector<int> changed_tiles;
	for (int i = 0; i < demo.width * demo.height; i++)
		if (demo.tiles[i] != edited.tiles[i])
			changed_tiles.push_back(i);
	EXPECT_EQ(std::vector<int>{painted_tile}, changed_tiles);
	EXPECT_EQ(places.tile(source_x, source_y), edited.tiles[painted_tile]);
	EXPECT_EQ(demo.obj_3d_count + 1, edited.obj_3d_count);
	int bags = 0;
	for (int i = 0; i < edited.obj_3d_count; i++) {
		const map_obj_3d_record o = map_obj_3d_at(edited, i);
		if (strcmp(o.file_name, "./3dobjects/bag1.q3d") == 0 && std::hypot(o.x - drop_x, o.y - drop_y) < 0.05f)
			bags++;
	}
	EXPECT_EQ(1, bags);
	EXPECT_EQ(demo.obj_2d_count, edited.obj_2d_count);
	EXPECT_EQ(demo.light_count, edited.light_count);
	EXPECT_EQ(demo.particle_count, edited.particle_count);
}
