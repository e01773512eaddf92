// The demo session end to end: the real valdrune program on a display of
// its own (a private Xvfb, so that no other test's window takes the keys),
// driven with X input events (xdotool) the way a player drives it, against
// the scripted server playing a bounded copy of the demo scenario: the
// opening screen, the login typed and sent, the island with its actors, a
// click on the ground walking the player, a chat line typed and echoed, a
// dropped connection and the reconnection by a key, "#quit" and a clean
// exit. Each
// stage is saved under build/screens/ as the player saw it.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/program_fixture.h"
#include "support/scripted_server.h"

namespace
{

const int stage_timeout_s = 120;

std::string text_frame_hex(uint8_t type, const std::string &text)
{
	return qvtest::hex(qvtest::frame(type, std::vector<uint8_t>(text.begin(), text.end())));
}

// A private X server; its display name, empty when it did not start.
class PrivateDisplay
{
public:
	PrivateDisplay()
	{
		int fds[2];
		if (pipe(fds) != 0)
			return;
		pid_ = fork();
		if (pid_ == 0) {
			close(fds[0]);
			int null = open("/dev/null", O_WRONLY);
			dup2(null, 1);
			dup2(null, 2);
			std::string fd = std::to_string(fds[1]);
			execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
			       "-noreset", (char *)nullptr);
			_exit(127);
		}
		close(fds[1]);
		char number[16] = {0};
		ssize_t got = 0;
		for (int tries = 0; tries < 200 && got <= 0; tries++)
			got = read(fds[0], number, sizeof(number) - 1);
		close(fds[0]);
		if (got > 0)
			name_ = ":" + std::to_string(atoi(number));
	}
	~PrivateDisplay()
	{
		if (pid_ > 0) {
			kill(pid_, SIGTERM);
			waitpid(pid_, nullptr, 0);
		}
	}
	const std::string &name() const { return name_; }

private:
	pid_t pid_ = -1;
	std::string name_;
};

class DemoSession : public qvtest::ProgramTest
{
protected:
	// The demo data tree with this run's server list and ini file; the
	// profile "main" starts with the rules accepted.
	void SetUp() override
	{
		child_timeout_s = 600;
		link_demo_data({"servers.lst", "vd.ini"});
		qvtest::write_file(data_.file("vd.ini"), "#language = \"fr\"\n#autoupdate = 0\n#video_mode = 6\n");
		accept_rules();
	}

	pid_t start_on(const std::string &display) { return start({"-ll=d", "main"}, {"DISPLAY=" + display}); }

	int xdotool(const std::string &display, const std::string &args)
	{
		return qvtest::run("DISPLAY=" + display + " xdotool " + args);
	}

	// The window as the player sees it, saved as build/screens/<name>.png
	// (the window sits at the top left corner: there is no window manager).
	std::string screenshot(const std::string &display, const std::string &name)
	{
		const std::string folder = QV_BUILD_DIR "/screens";
		qvtest::make_dirs(folder);
		const std::string path = folder + "/" + name + ".png";
		qvtest::run("import -display " + display + " -window root -crop 1024x768+0+0 +repage " + path);
		return path;
	}

	// Standard deviation of the picture's grey levels, 0 to 1: a screen of
	// one colour (nothing drawn) gives 0.
	static double spread(const std::string &png)
	{
		std::string out = qvtest::run_output("convert " + png + " -colorspace Gray -format '%[fx:standard_deviation]' info:");
		return out.empty() ? 0.0 : atof(out.c_str());
	}

	// The settle time between a stage reached and its screenshot: a few
	// frames on the software renderer.
	static void settle(int ms = 1500) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
};

// The scenario's frames: the world as the demo sends it after a login.
std::vector<std::string> enter_world()
{
	return {
		R"({"send": {"type": 250}})",
		R"({"send": {"type": 3, "payload": "0100"}})",
		R"({"send": {"type": 7, "payload": "00", "text": "maps/demo.qvm\u0000"}})",
		R"({"send": {"type": 5, "payload": "7800"}})",
		R"({"send": {"type": 1, "payload": "01 00 c8 00 aa 00 00 00 00 00 01 00 64 00 64 00 01 4a 6f 75 65 75 72 00 00 40"}})",
		R"({"send": {"type": 1, "payload": "02 00 ce 00 ae 00 00 00 b4 00 01 00 64 00 64 00 02 47 61 72 64 65 00 00 40"}})",
		R"({"send": {"type": 1, "payload": "03 00 c2 00 a2 00 00 00 5a 00 02 00 3c 00 2d 00 00 4c 6f 75 70 00 00 40"}})",
		R"({"send": {"type": 0, "payload": "00", "text": "Garde: Bienvenue sur l'\u00eele !"}})",
		R"({"send": {"type": 2, "payload": "03 00 16"}})",
	};
}

TEST_F(DemoSession, LoginWalkChatReconnectAndQuit)
{
	PrivateDisplay display;
	ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";

	std::vector<std::string> steps = {
		R"({"accept": true, "timeout_ms": 120000})",
		R"({"ignore": [14, 60]})",
		R"({"expect": {"type": 10}, "timeout_ms": 120000})",
		R"({"expect": {"type": 9}})",
		R"({"send": {"type": 0, "payload": "03", "text": "Bienvenue sur le serveur de d\u00e9monstration."}})",
		R"({"send": {"type": 5, "payload": "7800"}})",
		R"({"mark": "opening"})",
		// The name and the password as typed, a blank between them.
		R"({"expect": ")" + text_frame_hex(140, std::string("Testeur secret") + '\0') + R"(", "timeout_ms": 120000})",
	};
	for (const std::string &step : enter_world())
		steps.push_back(step);
	steps.push_back(R"({"mark": "in_game"})");
	steps.push_back(R"({"expect": {"type": 1, "payload_length": 4}, "timeout_ms": 120000, "skip_others": true})");
	steps.push_back(R"({"walk": {"actor": 1, "from": [200, 170], "step_ms": 150}})");
	steps.push_back(R"({"mark": "walked"})");
	steps.push_back(R"({"expect": ")" + text_frame_hex(0, "bonjour tout le monde") + R"(", "timeout_ms": 120000, "skip_others": true})");
	steps.push_back(R"({"send": {"type": 0, "payload": "00", "text": "Testeur: bonjour tout le monde"}})");
	steps.push_back(R"({"mark": "chat"})");
	// The server drops the player; a key connects again, and the client
	// logs in with what was typed.
	steps.push_back(R"({"close": true})");
	steps.push_back(R"({"mark": "dropped"})");
	steps.push_back(R"({"accept": true, "timeout_ms": 120000})");
	steps.push_back(R"({"expect": {"type": 10}, "timeout_ms": 120000, "skip_others": true})");
	steps.push_back(R"({"expect": ")" + text_frame_hex(140, std::string("Testeur secret") + '\0') + R"(", "timeout_ms": 120000, "skip_others": true})");
	for (const std::string &step : enter_world())
		steps.push_back(step);
	steps.push_back(R"({"mark": "reconnected"})");
	steps.push_back(R"({"expect_closed": true, "timeout_ms": 120000, "skip_others": true})");

	qvtest::ScriptedServer server(steps, 60);
	ASSERT_NE(0, server.port());
	write_server_list(server.port(), "Scripted demo server");
	pid_t client = start_on(display.name());
	const std::string &x = display.name();

	ASSERT_TRUE(server.wait_for_mark("opening", stage_timeout_s)) << server.finish(1);
	settle(3000);
	screenshot(x, "demo_session_opening");
	// Any key leads from the opening screen to the login window.
	xdotool(x, "mousemove 512 384 key Return");
	settle();
	xdotool(x, "type Testeur");
	xdotool(x, "key Tab");
	xdotool(x, "type secret");
	settle(500);
	const std::string login = screenshot(x, "demo_session_login");
	xdotool(x, "key Return");

	ASSERT_TRUE(server.wait_for_mark("in_game", stage_timeout_s)) << server.finish(1);
	settle(4000);
	const std::string game = screenshot(x, "demo_session_game");
	EXPECT_GT(spread(game), 0.05) << "the game screen is one flat colour";
	// A click on the ground a little below the middle of the 3D view.
	xdotool(x, "mousemove 420 460 click 1");

	ASSERT_TRUE(server.wait_for_mark("walked", stage_timeout_s)) << server.finish(1);
	settle(2000);
	screenshot(x, "demo_session_walked");
	xdotool(x, "type 'bonjour tout le monde'");
	xdotool(x, "key Return");

	ASSERT_TRUE(server.wait_for_mark("chat", stage_timeout_s)) << server.finish(1);
	settle();
	screenshot(x, "demo_session_chat");

	ASSERT_TRUE(server.wait_for_mark("dropped", stage_timeout_s)) << server.finish(1);
	settle(3000);
	screenshot(x, "demo_session_dropped");
	xdotool(x, "key Return");

	ASSERT_TRUE(server.wait_for_mark("reconnected", stage_timeout_s)) << server.finish(1);
	settle(3000);
	screenshot(x, "demo_session_reconnected");
	xdotool(x, "type '#quit'");
	xdotool(x, "key Return");

	EXPECT_EQ("scenario passed", server.finish(stage_timeout_s));
	EXPECT_EQ(0, wait_for(client, stage_timeout_s)) << child_stderr();
	const std::string all_logs = logs();
	EXPECT_NE(std::string::npos, all_logs.find("Client closed"));
	EXPECT_EQ(std::string::npos, all_logs.find("secret")) << "the password reached a log";
}

} // namespace
