// Music in the real program, as a player meets it, in French, on a display
// of its own and against the scripted server: the demo data with music on
// and the WAV-file writer as the device. After the login the island's
// playlist plays; alt+m opens
// the "Musique" window (saved under build/screens/), a click on its list
// picks another song and "Musique de carte" goes back to the map's
// playlist, the server picks one (PLAY_MUSIC) when a chat line
// asks, and "#current_song" typed in the game names each; the map
// (Tab) shows the playlist's areas after alt+z. The music is heard in the
// file the writer leaves at the shutdown.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <memory>

#include "sound_fixture.h"
#include "support/private_display.h"
#include "support/program_fixture.h"
#include "support/program_waits.h"
#include "support/scripted_server.h"

namespace
{

const int stage_timeout_s = 120;

std::string text_frame_hex(uint8_t type, const std::string &text)
{
	return qvtest::hex(qvtest::frame(type, std::vector<uint8_t>(text.begin(), text.end())));
}

class MusicProgram : public qvtest::ProgramTest
{
protected:
	void SetUp() override
	{
		child_timeout_s = 600;
		link_demo_data({"servers.lst", "vd.ini"});
		qvtest::write_file(data_.file("vd.ini"), "#language = \"fr\"\n#autoupdate = 0\n#video_mode = 6\n"
							 "#enable_sound = 1\n#enable_music = 1\n#log_chat = 2\n");
		accept_rules();
		qvtest::write_file(data_.file("alsoft.conf"), "[wave]\nfile = " + data_.file("heard.wav") + "\n");
	}

	// The client with its frame counter; the X input goes to its own window.
	pid_t start_on(const std::string &display, const std::vector<std::string> &environment)
	{
		std::vector<std::string> all = counted(environment);
		all.push_back("DISPLAY=" + display);
		const pid_t pid = start({"-ll=d", "main"}, all);
		input_ = std::make_unique<qvtest::ProgramInput>(display, pid, "", &frames_);
		return pid;
	}

	// An xdotool burst on the client's window, focused and checked first.
	int xdotool(const std::string &display, const std::string &args)
	{
		if (!input_ || input_->display() != display) {
			ADD_FAILURE() << "xdotool " << args << " before the client was started on " << display;
			return -1;
		}
		const testing::AssertionResult sent = input_->send(args);
		EXPECT_TRUE(sent) << client_report();
		return sent ? 0 : -1;
	}

	std::string screenshot(const std::string &display, const std::string &name)
	{
		const std::string folder = QV_BUILD_DIR "/screens";
		qvtest::make_dirs(folder);
		const std::string path = folder + "/" + name + ".png";
		// A frame swapped from now on: the one before it is on the screen.
		EXPECT_TRUE(frames_.await_new_frames(1)) << name << client_report();
		qvtest::run("import -display " + display + " -window root -crop 1024x768+0+0 +repage " + path);
		return path;
	}

	static int changed_pixels(const std::string &a, const std::string &b, int x0, int y0, int x1, int y1)
	{
		const std::string crop = std::to_string(x1 - x0) + "x" + std::to_string(y1 - y0) + "+" +
					 std::to_string(x0) + "+" + std::to_string(y0);
		std::string out = qvtest::run_output("compare -metric AE -fuzz 10% \\( " + a + " -crop " + crop +
						     " \\) \\( " + b + " -crop " + crop + " \\) null: 2>&1");
		return out.empty() ? 0 : atoi(out.c_str());
	}

	// What the chat log holds (the player's folder, logs/chat_log_*).
	std::string chat_log() const
	{
		std::string text;
		for (const auto &entry : std::filesystem::recursive_directory_iterator(home_.path()))
			if (entry.path().filename().string().rfind("chat_log_", 0) == 0)
				text += qvtest::read_file(entry.path().string());
		return text;
	}

	// The chat log's last line naming the current song.
	std::string last_song_line() const
	{
		std::string log = chat_log();
		size_t at = log.rfind("En cours : ");
		return at == std::string::npos ? "" : log.substr(at, log.find('\n', at) - at);
	}

	// "#current_song" typed in the game window, and its answer (waited
	// for in the chat log).
	std::string current_song(const std::string &display)
	{
		const int answers = qvtest::count_of(chat_log(), "En cours : ");
		xdotool(display, "type '#current_song'");
		xdotool(display, "key Return");
		EXPECT_TRUE(qvtest::await("the answer to #current_song in the chat log", qvtest::program_wait_s,
					  [&](std::string &seen) {
						  seen = last_song_line();
						  return qvtest::count_of(chat_log(), "En cours : ") > answers;
					  }));
		return last_song_line();
	}

	std::string client_report() const
	{
		return "\n-- client stderr:\n" + child_stderr() + "\n-- client logs:\n" + logs();
	}

	// A few frames drawn, the last at least ms later by the client's time.
	void settle(int ms = 1500) { EXPECT_TRUE(frames_.await_settled(ms)) << client_report(); }

	std::unique_ptr<qvtest::ProgramInput> input_;
};

TEST_F(MusicProgram, TheMusicWindowTheCurrentSongAndThePlaylistAreas)
{
	qvtest::PrivateDisplay display;
	ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
	qvtest::ScriptedServer server({
		R"({"accept": true, "timeout_ms": 120000})",
		R"({"include": ")" QV_SOURCE_DIR R"(/tools/scenarios/opening.json"})",
		R"({"mark": "opening"})",
		R"({"expect": ")" + text_frame_hex(140, std::string("Testeur secret") + '\0') + R"(", "timeout_ms": 120000})",
		R"({"send": {"type": 250}})",
		R"({"send": {"type": 3, "payload": "0100"}})",
		R"({"send": {"type": 7, "payload": "00", "text": "maps/demo.qvm\u0000"}})",
		R"({"send": {"type": 5, "payload": "7800"}})",
		R"({"send": {"type": 1, "payload": "01 00 c8 00 aa 00 00 00 00 00 01 00 64 00 64 00 01 {login_name} 00 00 40"}})",
		R"({"send": {"type": 2, "payload": "03 00 16"}})",
		R"({"mark": "in_game"})",
		R"({"expect": ")" + text_frame_hex(0, "une chanson") + R"(", "timeout_ms": 120000, "skip_others": true})",
		R"({"send": {"type": 54, "payload": "01"}})",
		R"({"mark": "server_song"})",
		R"({"ignore": [0, 1, 9, 14, 60]})",
		R"({"pause_ms": 240000})",
	}, 60);
	ASSERT_NE(0, server.port());
	write_server_list(server.port(), "Scripted music server");
	const std::string &x = display.name();
	pid_t pid = start_on(x, {"ALSOFT_DRIVERS=wave", "ALSOFT_CONF=" + data_.file("alsoft.conf")});

	ASSERT_TRUE(server.wait_for_mark("opening", stage_timeout_s)) << server.finish(1) << client_report();
	settle(3000);
	xdotool(x, "key Return");
	settle();
	xdotool(x, "mousemove 480 285 click 1");
	xdotool(x, "type Testeur");
	xdotool(x, "key Tab");
	xdotool(x, "type secret");
	xdotool(x, "key Return");
	ASSERT_TRUE(server.wait_for_mark("in_game", stage_timeout_s)) << server.finish(1) << client_report();
	settle(4000);
	const std::string game = screenshot(x, "music_game");
	// By day in the village: the playlist's village tune.
	xdotool(x, "mousemove 600 600");
	EXPECT_NE(std::string::npos, current_song(x).find("\xab La Ronde du village \xbb")) << chat_log();

	// The window by its key: the list, the volume and the three boxes.
	xdotool(x, "mousemove 600 600 key alt+m");
	settle();
	const std::string window = screenshot(x, "music_window");
	EXPECT_GT(changed_pixels(game, window, 200, 100, 500, 495), 20000) << "no music window at (200, 100)";
	// The mouse over the "Musique de carte" row shows its tooltip under the
	// window.
	xdotool(x, "mousemove 300 458");
	settle();
	const std::string tooltip = screenshot(x, "music_window_tooltip");
	EXPECT_GT(changed_pixels(window, tooltip, 200, 495, 600, 530), 100) << "no tooltip under the window";

	// A chat line asks the server for a song: it picks "Le Port", which
	// "#current_song" typed in the game names.
	xdotool(x, "mousemove 600 600");
	xdotool(x, "type 'une chanson'");
	xdotool(x, "key Return");
	ASSERT_TRUE(server.wait_for_mark("server_song", stage_timeout_s)) << server.finish(1) << client_report();
	settle(1000);
	EXPECT_NE(std::string::npos, current_song(x).find("\xab Le Port \xbb par Les Musiciens de Valdrune (0:0"))
		<< chat_log();
	screenshot(x, "music_current_song");

	// A click on the list's first row plays it.
	xdotool(x, "mousemove 260 107 click 1");
	xdotool(x, "mousemove 600 600");
	settle(500);
	EXPECT_NE(std::string::npos, current_song(x).find("\xab Aube sur la lande \xbb")) << chat_log();
	// "Musique de carte" ticked: the island's playlist again.
	xdotool(x, "mousemove 387 442 click 1");
	xdotool(x, "mousemove 600 600");
	settle(2000);
	screenshot(x, "music_window_map_music");
	EXPECT_NE(std::string::npos, current_song(x).find("\xab La Ronde du village \xbb")) << chat_log();
	xdotool(x, "key alt+m");

	// The map, then its playlist areas.
	xdotool(x, "key Tab");
	settle();
	const std::string map = screenshot(x, "music_map");
	xdotool(x, "key alt+z");
	settle();
	const std::string zones = screenshot(x, "music_map_zones");
	EXPECT_GT(changed_pixels(map, zones, 0, 0, 1024, 768), 200) << "no playlist areas on the map";
	xdotool(x, "key Tab");
	settle(500);

	kill(pid, SIGTERM);
	EXPECT_EQ(0, wait_for(pid)) << client_report();
	server.finish(1);
	std::vector<float> samples = soundtest::wave_samples(data_.file("heard.wav"));
	ASSERT_GT(samples.size(), 44100u * 4) << "seconds of stereo frames";
	EXPECT_GT(soundtest::peak(samples), 0.05f) << "the music";
	EXPECT_EQ(std::string::npos, main_log().find("Error loading ogg file")) << main_log();
}

} // namespace
