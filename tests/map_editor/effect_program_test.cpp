// The effect mode of the real Plainwright, played with X events (xdotool)
// as a map maker gives them: the toolbar's effect mode and "Nouvel
// object" bring up the GTK dialog "Select eye candy effect"; "Fire" is
// chosen with the keyboard and confirmed with a click on OK, which hides
// the dialog;
// a click in the view places the fire, which burns in the next frames
// (kept as build/screens/editor_effect_placed.png); "Sauvegarder" and a
// name typed into the chooser "Enregistrer" write the map, whose effect
// record is a fire's code; the fire still burns after the save (kept as
// build/screens/editor_effect_after_save.png).
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include <sys/wait.h>

#include "map_editor/effect_code.h"
#include "editor_screen_places.h"
#include "support/gl_window.h"
#include "support/program_fixture.h"
#include "support/test_support.h"
#include "world/map_format.h"

namespace
{

namespace fs = std::filesystem;

class EditorEffectProgram : public qvtest::ProgramTest
{
protected:
	void SetUp() override { program_ = QV_EDITOR_PROGRAM; }

	// An xdotool command on the first window of this editor named so,
	// tried again while another test's window closing fails the search.
	static int on_window(pid_t pid, const std::string &name, const std::string &command)
	{
		const std::string full = "timeout 20 xdotool search --sync --all --onlyvisible --pid " +
			std::to_string(pid) + " --name '" + name + "' " + command + " >/dev/null 2>&1";
		int result = -1;
		for (int tries = 0; tries < 5 && result != 0; tries++)
			result = qvtest::run(full);
		return result;
	}

	static int click_editor(pid_t pid, int x, int y)
	{
		return on_window(pid, "Editeur des Valdrune",
			"mousemove --window %1 " + std::to_string(x) + " " + std::to_string(y) + " click 1");
	}

	static bool shown(pid_t pid, const std::string &name)
	{
		return qvtest::run("xdotool search --all --onlyvisible --pid " + std::to_string(pid) + " --name '" +
			       name + "' >/dev/null 2>&1") == 0;
	}

	// Waits (bounded) until the window is shown or gone.
	static bool becomes(pid_t pid, const std::string &name, bool visible)
	{
		for (int waited = 0; waited < 100; waited++) {
			if (shown(pid, name) == visible)
				return true;
			std::this_thread::sleep_for(std::chrono::milliseconds(100));
		}
		return false;
	}

	static int ended_within(pid_t pid, int max_ms)
	{
		for (int waited = 0; waited < max_ms; waited += 50) {
			int status = 0;
			const pid_t ended = waitpid(pid, &status, WNOHANG);
			if (ended == pid)
				return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
			std::this_thread::sleep_for(std::chrono::milliseconds(50));
		}
		return -1000;
	}

	std::string next_frame(pid_t pid, const std::string &dump, int &width, int &height)
	{
		fs::remove(dump);
		kill(pid, SIGUSR1);
		for (int waited = 0; waited < 200 && !fs::exists(dump); waited++)
			std::this_thread::sleep_for(std::chrono::milliseconds(50));
		const std::string ppm = fs::exists(dump) ? qvtest::read_file(dump) : "";
		int depth = 0, header = 0;
		if (sscanf(ppm.c_str(), "P6 %d %d %d%n", &width, &height, &depth, &header) != 3)
			return "";
		const size_t start = static_cast<size_t>(header) + 1;
		return ppm.size() == start + static_cast<size_t>(width) * height * 3 ? ppm.substr(start) : "";
	}
};

const char DIALOG[] = "^Select eye candy effect$";

TEST_F(EditorEffectProgram, AFireChosenInTheDialogIsPlacedAndSaved)
{
	link_demo_data({"maps"});
	qvtest::make_dirs(data_.file("maps"));
	const std::string dump = data_.file("frame.ppm");
	// The save chooser leaves GTK's caches that LeakSanitizer reports.
	pid_t pid = start({}, {"QV_FRAME_DUMP=" + dump,
				      "ASAN_OPTIONS=detect_leaks=0:abort_on_error=0:strict_string_checks=1:intercept_tls_get_addr=0"});
	ASSERT_TRUE(started_up(pid, "Editor started")) << child_stderr();
	// The particle window opens with the editor, over most of the view:
	// its close box (the window's top right corner) puts it away.
	ASSERT_EQ(0, on_window(pid, "Editeur des Valdrune", POINTER_MOVED_AWAY));
	ASSERT_EQ(0, click_editor(pid, PARTICLE_WINDOW_CLOSE_X, PARTICLE_WINDOW_CLOSE_Y));

	// The effect mode, then its new-object button: the dialog comes up.
	ASSERT_EQ(0, click_editor(pid, 144, 16));
	ASSERT_EQ(0, click_editor(pid, 376, 16));
	ASSERT_TRUE(becomes(pid, DIALOG, true)) << child_stderr();
	// The kind list has the focus: Down chooses the first kind, "Fire".
	ASSERT_EQ(0, on_window(pid, DIALOG, "windowfocus --sync %1 key --window %1 Down"));
	std::this_thread::sleep_for(std::chrono::milliseconds(300));
	// OK, the dialog's one button, at its bottom right.
	for (int tries = 0; tries < 10 && shown(pid, DIALOG); tries++) {
		int w = 0, h = 0;
		const std::string geometry = qvtest::run_output("xdotool search --all --onlyvisible --pid " +
			std::to_string(pid) + " --name '" + DIALOG + "' getwindowgeometry %1 2>/dev/null");
		const size_t at = geometry.find("Geometry: ");
		if (at == std::string::npos || sscanf(geometry.c_str() + at, "Geometry: %dx%d", &w, &h) != 2)
			continue;
		on_window(pid, DIALOG,
			"mousemove --window %1 " + std::to_string(w - 30) + " " + std::to_string(h - 18) + " click 1");
		std::this_thread::sleep_for(std::chrono::milliseconds(300));
	}
	ASSERT_TRUE(becomes(pid, DIALOG, false)) << "OK hides the dialog";

	// The preview follows the mouse; a click places the fire.
	ASSERT_EQ(0, click_editor(pid, 400, 300));
	int width = 0, height = 0;
	std::string frame;
	for (int i = 0; i < 20; i++)
		frame = next_frame(pid, dump, width, height);
	ASSERT_FALSE(frame.empty()) << child_stderr();
	EXPECT_EQ(0, qvtest::save_rgb_png(reinterpret_cast<const unsigned char *>(frame.data()), width, height,
			     qvtest::screen_path("editor_effect_placed.png")));
	auto flame_pixels = [&](const std::string &rows) {
		int flame = 0;
		for (int y = 200; y < 320; y++)
			for (int x = 330; x < 470; x++) {
				const unsigned char *p =
					reinterpret_cast<const unsigned char *>(rows.data()) + (y * width + x) * 3;
				flame += p[0] > 150 && p[0] > p[2] + 60;
			}
		return flame;
	};
	EXPECT_GT(flame_pixels(frame), 20) << "the fires burn around the click";

	// "Sauvegarder", a name typed into the chooser: the map is written.
	ASSERT_EQ(0, click_editor(pid, 440, 16));
	ASSERT_TRUE(becomes(pid, "^Enregistrer$", true)) << child_stderr();
	const std::string saved = data_.file("maps/feux.qvm.gz");
	for (int tries = 0; tries < 10 && !fs::exists(saved); tries++) {
		on_window(pid, "^Enregistrer$", "key --window %1 ctrl+a type --window %1 feux");
		on_window(pid, "^Enregistrer$", "key --window %1 Return");
		for (int waited = 0; waited < 30 && !fs::exists(saved); waited++)
			std::this_thread::sleep_for(std::chrono::milliseconds(100));
	}
	ASSERT_TRUE(fs::exists(saved)) << child_stderr();
	const std::string bytes = qvtest::run_output("gzip -dc < '" + saved + "'");
	map_file_view view;
	ASSERT_EQ(MAP_PARSE_OK,
		parse_map_file(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size(), "feux", &view));
	ASSERT_GE(view.particle_count, 1) << "the placed fire (the preview is not written)";
	const map_particle_record r = map_particle_at(view, view.particle_count - 1);
	ASSERT_EQ(0, strncmp("ec://", r.file_name, 5));
	unsigned char code[EFFECT_CODE_BYTES];
	decode_effect_code(r.file_name + 5, code);
	EXPECT_EQ(0, code[0]) << "a fire";
	EXPECT_EQ(1, code[43]) << "the scale slider's 1.0";

	// The save leaves the fire burning in the next frames.
	std::string after;
	for (int i = 0; i < 20; i++)
		after = next_frame(pid, dump, width, height);
	ASSERT_FALSE(after.empty()) << child_stderr();
	EXPECT_EQ(0, qvtest::save_rgb_png(reinterpret_cast<const unsigned char *>(after.data()), width, height,
			     qvtest::screen_path("editor_effect_after_save.png")));
	EXPECT_GT(flame_pixels(after), 20) << "the fires still burn after the save";

	kill(pid, SIGKILL);
	ended_within(pid, 5000);
}

} // namespace
