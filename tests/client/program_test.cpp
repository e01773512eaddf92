// The real valdrune program, run as a child process on the test's display
// (with the seams of support/program_seams.c): its exit codes for what the
// start-up cannot do without, and a whole run from start-up to a clean
// shutdown.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <X11/Xlib.h>
#include <unistd.h>

#include "support/gl_window.h"
#include "support/private_display.h"
#include "support/program_fixture.h"

namespace
{

namespace fs = std::filesystem;

// A data folder (the demo data tree linked in, a server list, an ini file
// and rules) and a per-user folder for one run.
class Program : public qvtest::ProgramTest
{
protected:
	void SetUp() override
	{
		use_english_data();
		write_server_list(1, "local test server");
	}
};

TEST_F(Program, WithoutAnIniFileItEndsWithCode1)
{
	fs::remove(data_.file("vd.ini"));
	EXPECT_EQ(1, run({}));
	EXPECT_NE(std::string::npos, child_stderr().find("Failure reading vd.ini"));
}

TEST_F(Program, WithoutAServerListItEndsWithCode1)
{
	fs::remove(data_.file("servers.lst"));
	EXPECT_EQ(1, run({}));
	EXPECT_NE(std::string::npos, child_stderr().find("servers.lst file missing"));
}

TEST_F(Program, WithoutTheMainProfileItEndsWithCode1)
{
	qvtest::write_file(data_.file("servers.lst"), "other other 127.0.0.1 1 another server\n");
	EXPECT_EQ(1, run({"nowhere"}));
}

TEST_F(Program, WhenTheNetworkCannotStartItEndsWithCode2)
{
	EXPECT_EQ(2, run({}, {"QV_FAIL_SDLNET=init"}));
	EXPECT_NE(std::string::npos, child_stderr().find("Couldn't initialize net"));
}

// Rules accepted before: the start-up connects at once, and a socket set
// that cannot be made ends the program with code 4.
TEST_F(Program, WhenTheConnectionCannotMakeItsSocketSetItEndsWithCode4)
{
	accept_rules();
	EXPECT_EQ(4, run({}, {"QV_FAIL_SDLNET=socketset"}));
	// Without the accepted rules no connection is tried: the run goes on.
	fs::remove(profile_file("vd.cfg"));
	pid_t pid = start({"-ll=d"}, {"QV_FAIL_SDLNET=socketset"});
	ASSERT_TRUE(started_up(pid)) << child_stderr();
	kill(pid, SIGTERM);
	EXPECT_EQ(0, wait_for(pid));
}

TEST_F(Program, WithoutRulesItEndsWithCode3)
{
	fs::remove_all(data_.file("languages"));
	EXPECT_EQ(3, run({}));
	EXPECT_NE(std::string::npos, child_stderr().find("rules.xml file was not found"));
}

TEST_F(Program, WithoutALanguageItTakesFrenchAndOffersTheLanguageWindow)
{
	qvtest::write_file(data_.file("vd.ini"), "#language = \"\"\n#autoupdate = 0\n");
	pid_t pid = start({"-ll=d"});
	ASSERT_TRUE(started_up(pid)) << child_stderr();
	kill(pid, SIGTERM);
	EXPECT_EQ(0, wait_for(pid));
	EXPECT_NE(std::string::npos,
	          main_log().find("No language set so defaulting to [fr] and using language selection window"));
}

// A whole run: start-up to the main loop, then SIGTERM (SDL's quit event)
// and the shutdown, which saves the settings file.
TEST_F(Program, AQuitEndsTheRunWithCode0AndSavesTheSettings)
{
	pid_t pid = start({"-ll=d"}, counted());
	ASSERT_TRUE(started_up(pid)) << child_stderr();
	// A few passes of the main loop.
	ASSERT_TRUE(frames_.await_frames_past(3)) << child_stderr();
	kill(pid, SIGTERM);
	EXPECT_EQ(0, wait_for(pid)) << child_stderr();
	EXPECT_NE(std::string::npos, main_log().find("Client closed"));
	EXPECT_EQ(308u, qvtest::read_file(profile_file("vd.cfg")).size());
	// The player's copy of the server list was made.
	EXPECT_TRUE(fs::exists(home_.path() + "/Valdrune/servers.lst"));
}

// The opening screen as the real start-up leaves it (the rules accepted
// before, no server to answer): the console picture fills the window under
// the connection messages. The start-up's fixed GL state culls back faces,
// which once dropped the picture while the text still showed.
TEST_F(Program, TheOpeningScreenShowsItsPictureUnderTheText)
{
	accept_rules();
	const std::string dump = data_.file("frame.ppm");
	setenv("QV_FRAME_DUMP", dump.c_str(), 1);
	pid_t pid = start({"-ll=d"}, counted());
	unsetenv("QV_FRAME_DUMP");
	ASSERT_TRUE(started_up(pid)) << child_stderr();
	// A few passes of the main loop, then the next frame is read back.
	ASSERT_TRUE(frames_.await_frames_past(5)) << child_stderr();
	kill(pid, SIGUSR1);
	EXPECT_TRUE(qvtest::await("the frame dump " + dump, qvtest::program_wait_s, [&](std::string &seen) {
		seen = frames_.figures();
		return fs::exists(dump);
	}));
	kill(pid, SIGTERM);
	EXPECT_EQ(0, wait_for(pid)) << child_stderr();
	ASSERT_TRUE(fs::exists(dump));

	const std::string ppm = qvtest::read_file(dump);
	int width = 0, height = 0, depth = 0, header = 0;
	ASSERT_EQ(3, sscanf(ppm.c_str(), "P6 %d %d %d%n", &width, &height, &depth, &header));
	ASSERT_GT(width, 0);
	ASSERT_GT(height, 0);
	const size_t start_of_pixels = static_cast<size_t>(header) + 1;
	ASSERT_EQ(start_of_pixels + static_cast<size_t>(width) * height * 3, ppm.size());
	const unsigned char *pixels = reinterpret_cast<const unsigned char *>(ppm.data()) + start_of_pixels;

	EXPECT_EQ(0, qvtest::save_rgb_png(pixels, width, height, qvtest::screen_path("opening_program.png")));

	// The lower right corner holds no text: only the picture, never black.
	long sum = 0, count = 0;
	for (int y = height * 2 / 3; y < height; y += 7)
		for (int x = width * 3 / 4; x < width; x += 7, count++) {
			const unsigned char *p = pixels + (static_cast<size_t>(y) * width + x) * 3;
			sum += p[0] + p[1] + p[2];
		}
	EXPECT_GT(sum / count, 30);
	EXPECT_NE(std::string::npos, main_log().find("Init done!"));
}

std::string last_line(std::string text)
{
	while (!text.empty() && text.back() == '\n')
		text.pop_back();
	return text.substr(text.rfind('\n') + 1);
}

// A bare X server (no -noreset) resets whenever its last client leaves and
// refuses connections while it does; SDL's start opens the display, closes
// it and opens it again, and now and then met such a reset (code 1,
// "Couldn't open X11 display" or "No available video device"). Fifty
// starts in a row, each after the reset that the end of the one before
// caused, while another client comes and goes as a script waiting for the
// server does: every one opens its window and ends cleanly.
TEST_F(Program, EveryStartOnAResettingXServerOpensTheWindow)
{
	const int starts = 50;
	qvtest::ResettingDisplay x;
	ASSERT_FALSE(x.name().empty()) << "no Xvfb started";
	std::atomic<bool> polling{true};
	std::thread poller([&] {
		while (polling) {
			if (Display *d = XOpenDisplay(x.name().c_str()))
				XCloseDisplay(d);
			usleep(2000); // pacing the visits, not waiting for a state
		}
	});
	int opened = 0, retried = 0;
	std::string failures;
	for (int i = 0; i < starts; i++) {
		fs::remove_all(home_.path() + "/Valdrune/log"); // the run before's "Init done!"
		pid_t pid = start({"-ll=d"}, {"DISPLAY=" + x.name()});
		if (!started_up(pid)) {
			failures += "start " + std::to_string(i) + ": " + last_line(child_stderr()) + "\n";
			wait_for(pid, 1);
			continue;
		}
		opened++;
		const std::string log = main_log();
		const size_t retry = std::min(log.find("refused a connection"), log.find("SDL video start"));
		if (retry != std::string::npos && retried++ == 0)
			std::printf("%s\n", last_line(log.substr(0, log.find('\n', retry))).c_str());
		kill(pid, SIGTERM);
		const int code = wait_for(pid);
		if (code != 0)
			failures += "start " + std::to_string(i) + " ended with " + std::to_string(code) + "\n";
	}
	polling = false;
	poller.join();
	EXPECT_EQ(starts, opened) << failures;
	EXPECT_EQ("", failures);
	std::printf("%d of %d starts met a resetting server and tried again\n", retried, starts);
}

} // namespace
