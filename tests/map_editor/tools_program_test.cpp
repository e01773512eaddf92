// The real Plainwright's tool windows and minimap as a map maker uses them:
// control and w opens the random placement window ("Placement
// aleatoires", accented), a click on its "Random Rotation" box fills it,
// control and w hides it again; m shows the minimap of the map in the
// editor, and a click on it closes it. Keys and the mouse are X events
// (xdotool) on the editor's window; what the editor shows is read back
// from its frames (build/screens/editor_random_placement_program.png,
// editor_minimap_program.png).
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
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

struct frame {
	std::string rgb;
	int width = 0, height = 0;

	bool empty() const { return rgb.empty(); }
	const unsigned char *at(int x, int y) const
	{
		return reinterpret_cast<const unsigned char *>(rgb.data()) + (static_cast<size_t>(y) * width + x) * 3;
	}
};

// The tool windows' control colour (0.77, 0.57, 0.39).
bool control_colour(const unsigned char *p)
{
	return abs(p[0] - 196) < 25 && abs(p[1] - 145) < 25 && abs(p[2] - 99) < 25;
}

int brightness(const unsigned char *p)
{
	return p[0] + p[1] + p[2];
}

bool dark(const unsigned char *p)
{
	return brightness(p) < 100;
}

class EditorTools : public qvtest::ProgramTest
{
protected:
	void SetUp() override { program_ = QV_EDITOR_PROGRAM; }

	// The next frame the editor draws after the request (empty when none
	// came).
	frame next_frame(pid_t pid)
	{
		frame f;
		fs::remove(dump_);
		kill(pid, SIGUSR1);
		qvtest::await("a frame dumped to " + dump_, qvtest::program_wait_s, [&](std::string &seen) {
			seen = running(pid) ? "no dump yet" : "the editor has ended";
			return fs::exists(dump_) || !running(pid);
		});
		if (!fs::exists(dump_))
			return f;
		const std::string ppm = qvtest::read_file(dump_);
		int depth = 0, header = 0;
		if (sscanf(ppm.c_str(), "P6 %d %d %d%n", &f.width, &f.height, &depth, &header) != 3)
			return f;
		const size_t start_of_pixels = static_cast<size_t>(header) + 1;
		if (ppm.size() == start_of_pixels + static_cast<size_t>(f.width) * f.height * 3)
			f.rgb = ppm.substr(start_of_pixels);
		return f;
	}

	// Frames until one passes the test, for at most that long (a loaded
	// machine and the sanitizers draw slowly); the last one.
	frame frame_where(pid_t pid, const std::function<bool(const frame &)> &test, int seconds = 30)
	{
		frame f;
		const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
		do
			f = next_frame(pid);
		while (!(!f.empty() && test(f)) && std::chrono::steady_clock::now() < give_up);
		return f;
	}

	// An xdotool command on this editor's window, tried again when another
	// test's window closing fails the search.
	static int on_window(pid_t pid, const std::string &command)
	{
		const std::string full = "timeout 30 xdotool search --sync --all --pid " + std::to_string(pid) +
			" --name 'Editeur des Valdrune' " + command;
		int result = -1;
		for (int tries = 0; tries < 10 && result != 0; tries++)
			result = qvtest::run(full);
		return result;
	}

	// A key on the editor's window, focused and checked first, the
	// display's lock held; with control held around it as a hand holds it
	// (the editor reads the modifiers when it handles the key, so a control
	// released within the same frame would not count): down over a frame
	// drawn before the key and one after it.
	int key(pid_t pid, const std::string &keys, bool control = false)
	{
		const std::string display = getenv("DISPLAY") ? getenv("DISPLAY") : "";
		qvtest::ProgramInput input(display, pid, "Editeur des Valdrune");
		qvtest::DisplayLock typing(display);
		if (!input.focus())
			return -1;
		if (!control)
			return qvtest::run("xdotool key " + keys);
		int result = qvtest::run("xdotool keydown ctrl");
		next_frame(pid);
		result |= qvtest::run("xdotool key " + keys);
		next_frame(pid);
		return result | qvtest::run("xdotool keyup ctrl");
	}

	// The keys typed until a frame passes the test: a key typed while the
	// window is only taking the focus can be lost, so an unanswered one is
	// typed again (at most three times, 30 s apart).
	frame key_until(pid_t pid, const std::string &keys, const std::function<bool(const frame &)> &test,
		bool control = false)
	{
		frame f;
		for (int tries = 0; tries < 3; tries++) {
			if (key(pid, keys, control) != 0)
				continue;
			f = frame_where(pid, test, 30);
			if (!f.empty() && test(f))
				break;
		}
		return f;
	}

	static int click_at(pid_t pid, int x, int y)
	{
		return on_window(pid, "mousemove --window %1 " + std::to_string(x) + " " + std::to_string(y) +
			" click 1");
	}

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

	// Escape (the window system's close does the same; SIGTERM would end
	// the editor at once), then "non" on the quit window at (200, 200)
	// until the editor ends.
	static int quit_without_saving(pid_t pid)
	{
		on_window(pid, "windowfocus --sync %1");
		qvtest::run("xdotool key Escape");
		// A slow editor shows the window late: "non" again until it ends.
		for (const auto start = std::chrono::steady_clock::now();
		     qvtest::seconds_since(start) < qvtest::program_wait_s;) {
			click_at(pid, 200 + 250, 200 + 75);
			const int code = ended_within(pid, 2000);
			if (code != -1000)
				return code;
		}
		return wait_for(pid, 10);
	}

	void save_screen(const frame &f, const std::string &name)
	{
		ASSERT_EQ(0, qvtest::save_rgb_png(f.at(0, 0), f.width, f.height, qvtest::screen_path(name)));
	}

	std::string dump_;
};

// The random placement window at (20, 100): its "Random Rotation" box.
const int box_left = 20 + 185, box_x = 20 + 192, box_y = 100 + 40;
// A point of its body over the ground of the start-up map's corner.
const int body_x = 100, body_y = 110;

// The box's left edge: the line lands on the pixel beside it or on it.
bool box_outlined(const frame &f)
{
	for (int dx = -1; dx <= 1; dx++)
		if (control_colour(f.at(box_left + dx, box_y)))
			return true;
	return false;
}

TEST_F(EditorTools, ControlWOpensTheRandomPlacementWindowAndItsBoxTakesAClick)
{
	link_demo_data({"maps"});
	qvtest::make_dirs(data_.file("maps"));
	dump_ = data_.file("frame.ppm");
	pid_t pid = start({}, {"QV_FRAME_DUMP=" + dump_});
	ASSERT_TRUE(started_up(pid, "Editor started")) << child_stderr();
	const frame first = next_frame(pid);
	ASSERT_FALSE(first.empty()) << child_stderr();
	EXPECT_FALSE(control_colour(first.at(box_x, box_y)));

	// Control and w: the window with its empty box (an outline).
	const frame shown = key_until(pid, "w", box_outlined, true);
	ASSERT_FALSE(shown.empty());
	ASSERT_TRUE(box_outlined(shown));
	EXPECT_FALSE(control_colour(shown.at(box_x, box_y)));
	// The window's body lies over the grass there.
	EXPECT_NE(brightness(first.at(body_x, body_y)), brightness(shown.at(body_x, body_y)));

	// A click on the box fills it.
	ASSERT_EQ(0, click_at(pid, box_x, box_y));
	const frame ticked = frame_where(pid, [](const frame &f) { return control_colour(f.at(box_x, box_y)); });
	EXPECT_TRUE(control_colour(ticked.at(box_x, box_y)));
	save_screen(ticked, "editor_random_placement_program.png");

	// Control and w again hides it: the ground shows there again.
	const frame hidden = key_until(pid, "w", [](const frame &f) { return !box_outlined(f); }, true);
	EXPECT_FALSE(box_outlined(hidden));
	EXPECT_EQ(brightness(first.at(body_x, body_y)), brightness(hidden.at(body_x, body_y)));
	EXPECT_FALSE(control_colour(hidden.at(box_x, box_y)));

	EXPECT_EQ(0, quit_without_saving(pid)) << child_stderr();
}

TEST_F(EditorTools, MShowsTheMinimapAndAClickOnItClosesIt)
{
	link_demo_data({"maps"});
	qvtest::make_dirs(data_.file("maps"));
	dump_ = data_.file("frame.ppm");
	pid_t pid = start({}, {"QV_FRAME_DUMP=" + dump_});
	ASSERT_TRUE(started_up(pid, "Editor started")) << child_stderr();
	// The particle window opens with the editor, over most of the view:
	// its close box puts it away, so that the click below meets the minimap.
	ASSERT_EQ(0, on_window(pid, POINTER_MOVED_AWAY));
	ASSERT_EQ(0, click_at(pid, PARTICLE_WINDOW_CLOSE_X, PARTICLE_WINDOW_CLOSE_Y));
	const frame first = next_frame(pid);
	ASSERT_FALSE(first.empty()) << child_stderr();
	// The 800 x 570 window: 2 pixels a picture pixel, the picture centred
	// from x 144 to 656 and y 20 to 532; the ground right of it at first.
	ASSERT_EQ(800, first.width);
	EXPECT_FALSE(dark(first.at(700, 40)));

	const frame minimap = key_until(pid, "m", [](const frame &f) { return dark(f.at(700, 40)); });
	ASSERT_FALSE(minimap.empty());
	save_screen(minimap, "editor_minimap_program.png");
	EXPECT_TRUE(dark(minimap.at(700, 40)));
	EXPECT_TRUE(dark(minimap.at(700, 300)));
	// The new map's tiles (the demo's grass) fill the picture.
	EXPECT_GT(minimap.at(400, 300)[1], 40);
	EXPECT_GT(minimap.at(148, 525)[1], 40);
	EXPECT_GT(minimap.at(652, 525)[1], 40);
	EXPECT_TRUE(dark(minimap.at(400, 560)));

	// A click on it closes it: the scene again.
	ASSERT_EQ(0, click_at(pid, 300, 400));
	const frame back = frame_where(pid, [](const frame &f) { return !dark(f.at(700, 40)); });
	EXPECT_FALSE(dark(back.at(700, 40)));

	EXPECT_EQ(0, quit_without_saving(pid)) << child_stderr();
}

} // namespace
