// The fixture of the editor's program tests: the real Plainwright on the
// test's display (QV_EDITOR_PROGRAM), driven with X events (xdotool) as a
// map maker drives it: clicks and keys on its window, names typed into its
// GTK choosers, its boxes "Erreur" kept as screens and put away, its frames
// read back from the dump it writes on SIGUSR1; and what /proc tells of the
// processes a script started.
#ifndef QV_TESTS_MAP_EDITOR_EDITOR_PROGRAM_H
#define QV_TESTS_MAP_EDITOR_EDITOR_PROGRAM_H

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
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

#include <sys/wait.h>

#include "editor_screen_places.h"
#include "support/gl_window.h"
#include "support/program_fixture.h"
#include "support/test_support.h"

namespace
{

namespace fs = std::filesystem;
namespace fs = std::filesystem;

// The processes whose parent is that one and whose name is that, from
// /proc; ended ones (zombies) left out.
inline std::vector<pid_t> children_named(pid_t parent, const std::string &name)
{
	std::vector<pid_t> found;
	for (const auto &entry : fs::directory_iterator("/proc")) {
		const std::string pid = entry.path().filename().string();
		if (pid.find_first_not_of("0123456789") != std::string::npos)
			continue;
		std::ifstream stat(entry.path() / "stat");
		std::string line;
		if (!std::getline(stat, line))
			continue;
		const size_t open = line.find('('), close = line.rfind(')');
		if (open == std::string::npos || close == std::string::npos)
			continue;
		std::istringstream rest(line.substr(close + 1));
		char state = 0;
		long ppid = 0;
		rest >> state >> ppid;
		if (ppid == parent && state != 'Z' && line.substr(open + 1, close - open - 1) == name)
			found.push_back(static_cast<pid_t>(std::stoi(pid)));
	}
	return found;
}

// True while that process runs (not ended, not a zombie).
inline bool alive(pid_t pid)
{
	std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
	std::string line;
	if (!std::getline(stat, line) || line.rfind(')') == std::string::npos)
		return false;
	return line[line.rfind(')') + 2] != 'Z';
}

// One variable of a process's environment ("" when it has none).
inline std::string environment_of(pid_t pid, const std::string &name)
{
	const std::string all = qvtest::read_file("/proc/" + std::to_string(pid) + "/environ");
	std::istringstream items(all);
	std::string item;
	while (std::getline(items, item, '\0'))
		if (item.rfind(name + "=", 0) == 0)
			return item.substr(name.size() + 1);
	return "";
}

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
		if (!qvtest::await("a frame dumped to " + dump, qvtest::program_wait_s, [&](std::string &seen) {
			    seen = still_running(pid) ? "no dump yet" : "the editor has ended";
			    return fs::exists(dump) || !still_running(pid);
		    }) ||
		    !fs::exists(dump))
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

	// Our child running, or another's (an editor a script started).
	static bool still_running(pid_t pid)
	{
		int status = 0;
		const pid_t ended = waitpid(pid, &status, WNOHANG);
		return ended == 0 || (ended < 0 && errno == ECHILD && alive(pid));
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
	//
	// GTK keeps the chooser's settings (the location field shown or not)
	// and the recent files under the user's folders: these editors get
	// folders of the test's own, so that no run changes what the next one
	// sees, and the location field is shown from the start.
	std::vector<std::string> chooser_environment()
	{
		const std::string gtk_home = home_.file("gtk");
		qvtest::make_dirs(gtk_home + "/config/gtk-2.0");
		qvtest::make_dirs(gtk_home + "/data");
		qvtest::write_file(gtk_home + "/config/gtk-2.0/gtkfilechooser.ini",
			"[Filechooser Settings]\nLocationMode=filename-entry\nShowHidden=false\n");
		return {"ASAN_OPTIONS=detect_leaks=0:abort_on_error=0:strict_string_checks=1:intercept_tls_get_addr=0",
			"HOME=" + gtk_home, "XDG_CONFIG_HOME=" + gtk_home + "/config", "XDG_DATA_HOME=" + gtk_home + "/data"};
	}

	// The save-before-quit window's buttons, at (200, 200) of the window.
	static const int yes_x = 200 + 150, no_x = 200 + 250, buttons_y = 200 + 75;

	// Escape brings up the quit window (as the window system's close does;
	// SIGTERM would end the editor at once).
	static void ask_to_quit(pid_t pid)
	{
		on_window(pid, "windowfocus --sync %1");
		qvtest::run("xdotool key Escape");
	}

	// Escape, then "non" until the editor ends (the quit window shows on
	// the first pass after the key).
	static int quit_without_saving(pid_t pid, bool close_first = true)
	{
		if (close_first)
			ask_to_quit(pid);
		// A slow editor shows the window late: "non" again until it ends.
		for (const auto start = std::chrono::steady_clock::now();
		     qvtest::seconds_since(start) < qvtest::program_wait_s;) {
			click_at(pid, no_x, buttons_y);
			const int code = ended_within(pid, 2000);
			if (code != -1000)
				return code;
		}
		return wait_for(pid, 10);
	}

	// The first of this editor's shown windows with that title, "" when
	// none is shown within max_ms.
	static std::string shown_window(pid_t pid, const std::string &title, int max_ms)
	{
		const std::string search = "xdotool search --all --onlyvisible --pid " + std::to_string(pid) +
			" --name '^" + title + "$' 2>/dev/null";
		for (int waited = 0;; waited += 100) {
			const std::string found = qvtest::run_output(search);
			if (!found.empty())
				return found.substr(0, found.find('\n'));
			if (waited >= max_ms)
				return "";
			std::this_thread::sleep_for(std::chrono::milliseconds(100));
		}
	}

	// Gives the window the keyboard: there is no window manager on the
	// test's display, so the keys (XTEST) go to the window that has the
	// input focus. True once the server reports it focused.
	static bool focus(const std::string &window)
	{
		for (int tries = 0; tries < 50; tries++) {
			qvtest::run("timeout 5 xdotool windowfocus --sync " + window + " 2>/dev/null");
			const std::string focused = qvtest::run_output("xdotool getwindowfocus 2>/dev/null");
			if (focused.substr(0, focused.find('\n')) == window)
				return true;
			std::this_thread::sleep_for(std::chrono::milliseconds(100));
		}
		return false;
	}

	// Answers this editor's file chooser of that title as a map maker
	// does: the name typed into its location field (shown from the start,
	// chooser_environment), Return, and the chooser gone. The keys are
	// typed only once the chooser has the focus; Control+A first, so that
	// a second try replaces what a first one left. When the chooser stays,
	// the display is kept as build/screens/<screen> and the name typed
	// again, within a bound.
	static bool answer_chooser(pid_t pid, const std::string &title, const std::string &name,
		const std::string &screen)
	{
		for (int tries = 0; tries < 5; tries++) {
			const std::string chooser = shown_window(pid, title, tries == 0 ? 120000 : 0);
			if (chooser.empty())
				return tries > 0;
			{
				qvtest::DisplayLock typing(getenv("DISPLAY") ? getenv("DISPLAY") : "");
				if (!focus(chooser))
					continue;
				qvtest::run("xdotool key ctrl+a type '" + name + "'");
				qvtest::run("xdotool key Return");
			}
			qvtest::await("the chooser \"" + title + "\" gone", 30, [&](std::string &seen) {
				seen = "shown";
				return shown_window(pid, title, 0).empty();
			});
			if (shown_window(pid, title, 0).empty())
				return true;
			qvtest::run("import -window root '" + qvtest::screen_path(screen) + "'");
		}
		return false;
	}

	// The box "Erreur" that tells a refusal: kept as build/screens/<screen>,
	// then put away with Return; false when none came or it stays.
	static bool close_error_box(pid_t pid, const std::string &screen)
	{
		const std::string box = shown_window(pid, "Erreur", 120000);
		if (box.empty())
			return false;
		// Shown is not yet drawn: the picture waits for the box's text and
		// icon (many colours where an undrawn box has its background's).
		EXPECT_TRUE(qvtest::await("the box \"Erreur\" drawn", qvtest::program_wait_s, [&](std::string &seen) {
			const std::string colours = qvtest::run_output("import -window " + box +
				" png:- 2>/dev/null | identify -format %k - 2>/dev/null");
			seen = colours.empty() ? "no picture of it" : colours + " colours";
			return atoi(colours.c_str()) > 8;
		}));
		qvtest::run("import -window root '" + qvtest::screen_path(screen) + "'");
		for (int tries = 0; tries < 10 && !shown_window(pid, "Erreur", 0).empty(); tries++) {
			if (focus(box))
				qvtest::run("xdotool key Return");
			for (int waited = 0; waited < 20 && !shown_window(pid, "Erreur", 0).empty(); waited++)
				std::this_thread::sleep_for(std::chrono::milliseconds(100));
		}
		return shown_window(pid, "Erreur", 0).empty();
	}

	// The editor's window has the keyboard and the pointer at (x, y) (the
	// server takes XTEST's motion and clicks in the order sent; a motion
	// waited for with --sync would never end on the pointer's own place).
	static bool point_at(pid_t pid, int x, int y)
	{
		const std::string editor = shown_window(pid, "Editeur des Valdrune", 120000);
		qvtest::DisplayLock pointing(getenv("DISPLAY") ? getenv("DISPLAY") : "");
		return !editor.empty() && focus(editor) &&
			qvtest::run("timeout 10 xdotool mousemove --window " + editor + " " + std::to_string(x) + " " +
				std::to_string(y)) == 0;
	}

	// The environment with the frame dump frames_drawn() asks for.
	std::vector<std::string> dumping(std::vector<std::string> environment)
	{
		environment.push_back("QV_FRAME_DUMP=" + data_.file("frame.ppm"));
		return environment;
	}

	// The editor's window has the keyboard (checked), for keys typed
	// without moving the pointer.
	static bool editor_focused(pid_t pid)
	{
		const std::string editor = shown_window(pid, "Editeur des Valdrune", 120000);
		return !editor.empty() && focus(editor);
	}

	// The editor has drawn `frames` frames since the call: every X event
	// sent before was handled (the main loop reads them all before a frame).
	bool frames_drawn(pid_t pid, int frames = 2)
	{
		int width = 0, height = 0;
		for (int i = 0; i < frames; i++)
			if (next_frame(pid, data_.file("frame.ppm"), width, height).empty())
				return false;
		return true;
	}
	std::string frame(pid_t pid)
	{
		int width = 0, height = 0;
		const std::string rows = next_frame(pid, data_.file("frame.ppm"), width, height);
		return width == window_w && height == window_h ? rows : "";
	}
	// A left click on the map at (x, y).
	static bool click_map(pid_t pid, int x, int y)
	{
		return point_at(pid, x, y) && qvtest::run("xdotool click 1") == 0;
	}
	// The next frame once the pointer is out of the way and every event
	// sent before was handled ("" when none came).
	std::string settled_frame(pid_t pid)
	{
		return point_at(pid, window_w - 20, 120) && frames_drawn(pid) ? frame(pid) : "";
	}
	// Whether the particle window is drawn in that frame: its right edge,
	// a tan line down the column at x = 614 (the map seen through the
	// window is dimmed, not hidden, so the edge tells it, not the map).
	static bool particle_window_shown(const std::string &rows)
	{
		int edge = 0;
		for (int y = 80; y < 500; y++) {
			const unsigned char *p = reinterpret_cast<const unsigned char *>(rows.data()) +
				(static_cast<size_t>(y) * window_w + PARTICLE_WINDOW_CLOSE_X + 9) * 3;
			edge += p[0] > 150 && p[0] > p[1] + 30 && p[1] > p[2] + 25;
		}
		return edge > 200;
	}
	// Grass at its full light at (x, y): no window dims it.
	static bool bright_grass_at(const std::string &rows, int x, int y)
	{
		const unsigned char *p =
			reinterpret_cast<const unsigned char *>(rows.data()) + (static_cast<size_t>(y) * window_w + x) * 3;
		return p[1] > 100 && p[1] > p[0] + 40 && p[1] > p[2] + 40;
	}
	// Puts away the particle window the editor opens with, by its close
	// box, and checks it is gone. The editor's windows take clicks only once
	// a frame is drawn: the first click waits for one, and a click lost
	// all the same is given again while the window shows.
	testing::AssertionResult put_particle_window_away(pid_t pid)
	{
		if (on_window(pid, POINTER_MOVED_AWAY) != 0)
			return testing::AssertionFailure() << "no editor window";
		std::string rows = frame(pid);
		for (int tries = 0; tries < 5 && !rows.empty() && particle_window_shown(rows); tries++) {
			if (click_at(pid, PARTICLE_WINDOW_CLOSE_X, PARTICLE_WINDOW_CLOSE_Y) != 0 || !frames_drawn(pid))
				return testing::AssertionFailure() << "the close box clicked, and no frame came";
			rows = frame(pid);
		}
		if (rows.empty())
			return testing::AssertionFailure() << "no frame came";
		if (particle_window_shown(rows) || !bright_grass_at(rows, 200, 100)) {
			keep_screen(rows, "editor_particle_window_stuck.png");
			return testing::AssertionFailure() << "the particle window still shows";
		}
		return testing::AssertionSuccess();
	}
	void keep_screen(const std::string &rows, const std::string &name)
	{
		if (!rows.empty())
			qvtest::save_rgb_png(reinterpret_cast<const unsigned char *>(rows.data()), window_w, window_h,
				qvtest::screen_path(name));
	}
	// The pixels of a box of 2r + 1 around (x, y) that differ in a colour
	// by more than a light change or a filter would make.
	static int changed_pixels(const std::string &a, const std::string &b, int x, int y, int r = 20)
	{
		int changed = 0;
		for (int py = y - r; py <= y + r; py++)
			for (int px = x - r; px <= x + r; px++) {
				const size_t at = (static_cast<size_t>(py) * window_w + px) * 3;
				int most = 0;
				for (int c = 0; c < 3; c++)
					most = std::max(most, std::abs(static_cast<int>(static_cast<unsigned char>(a[at + c])) -
								static_cast<unsigned char>(b[at + c])));
				changed += most > 48;
			}
		return changed;
	}

	static const int window_w = 800, window_h = 570;
};

} // namespace

#endif
