// The real valdrune program, run as a child process on the test's display
// (with the seams of support/program_seams.c): its exit codes for what the
// start-up cannot do without, and a whole run from start-up to a clean
// shutdown.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <SDL/SDL.h>

#include "base/misc.h"
#include "client/bin_cfg.h"
#include "support/test_support.h"

namespace
{

namespace fs = std::filesystem;

const int child_timeout_s = 120;

// A data folder (the demo data tree linked in, a server list, an ini file
// and rules) and a per-user folder for one run.
class Program : public testing::Test
{
protected:
	void SetUp() override
	{
		// The demo data tree, but for what each test writes itself.
		for (const auto &entry : fs::directory_iterator(QV_DATA_DIR)) {
			const std::string name = entry.path().filename().string();
			if (name != "servers.lst" && name != "vd.ini" && name != "languages")
				fs::create_symlink(entry.path(), fs::path(data_.path()) / name);
		}
		qvtest::write_file(data_.file("servers.lst"), "main main 127.0.0.1 1 local test server\n");
		qvtest::write_file(data_.file("vd.ini"), "#language = \"en\"\n#autoupdate = 0\n");
		qvtest::make_dirs(data_.file("languages/en"));
		qvtest::write_file(data_.file("languages/en/rules.xml"), "<rules><title>Rules</title></rules>\n");
	}

	std::string profile_file(const std::string &name) const { return home_.path() + "/Valdrune/main/" + name; }
	std::string main_log() const
	{
		const std::string folder = home_.path() + "/Valdrune/log";
		if (!fs::exists(folder))
			return "";
		for (const auto &entry : fs::directory_iterator(folder))
			if (entry.path().filename().string().rfind("main_", 0) == 0)
				return qvtest::read_file(entry.path().string());
		return "";
	}

	// Starts the program in the data folder; stderr goes to a file.
	pid_t start(const std::vector<std::string> &args, const std::string &fail_sdlnet = "")
	{
		pid_t pid = fork();
		if (pid != 0)
			return pid;
		if (chdir(data_.path().c_str()) != 0)
			_exit(126);
		setenv("VALDRUNE_HOME", home_.path().c_str(), 1);
		setenv("SDL_VIDEODRIVER", "x11", 1);
		setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
		setenv("LD_PRELOAD", QV_PROGRAM_SEAMS, 1);
		if (!fail_sdlnet.empty())
			setenv("QV_FAIL_SDLNET", fail_sdlnet.c_str(), 1);
		std::string asan = getenv("ASAN_OPTIONS") ? getenv("ASAN_OPTIONS") : "";
		setenv("ASAN_OPTIONS", (asan + ":verify_asan_link_order=0").c_str(), 1);
		int err = open(data_.file("stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
		dup2(err, 2);
		int out = open("/dev/null", O_WRONLY);
		dup2(out, 1);
		std::vector<char *> argv;
		std::string program = QV_CLIENT_PROGRAM;
		argv.push_back(&program[0]);
		std::vector<std::string> copies = args;
		for (std::string &a : copies)
			argv.push_back(&a[0]);
		argv.push_back(nullptr);
		alarm(child_timeout_s);
		execv(program.c_str(), argv.data());
		_exit(127);
	}

	// The exit code, or -signal when a signal ended it.
	static int wait_for(pid_t pid)
	{
		int status = 0;
		if (waitpid(pid, &status, 0) != pid)
			return -1000;
		return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
	}

	int run(const std::vector<std::string> &args, const std::string &fail_sdlnet = "")
	{
		return wait_for(start(args, fail_sdlnet));
	}

	bool started_up(pid_t pid);

	// A settings file of a player who accepted the rules before.
	void accept_rules()
	{
		bin_cfg cfg = saved_bin_cfg;
		cfg.has_accepted_rules = 1;
		uint8_t bytes[BIN_CFG_SIZE];
		pack_bin_cfg(cfg, bytes);
		qvtest::make_dirs(home_.path() + "/Valdrune/main");
		qvtest::write_file(profile_file("vd.cfg"), std::string(reinterpret_cast<char *>(bytes), sizeof(bytes)));
	}

	std::string child_stderr() const { return qvtest::read_file(data_.file("stderr.txt")); }

	qvtest::TempDir data_;
	qvtest::TempDir home_;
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
	EXPECT_EQ(2, run({}, "init"));
	EXPECT_NE(std::string::npos, child_stderr().find("Couldn't initialize net"));
}

// Rules accepted before: the start-up connects at once, and a socket set
// that cannot be made ends the program with code 4.
TEST_F(Program, WhenTheConnectionCannotMakeItsSocketSetItEndsWithCode4)
{
	accept_rules();
	EXPECT_EQ(4, run({}, "socketset"));
	// Without the accepted rules no connection is tried: the run goes on.
	fs::remove(profile_file("vd.cfg"));
	pid_t pid = start({"-ll=d"}, "socketset");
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

// Starts the program and waits for the end of its start-up; false when it
// ended before.
bool Program::started_up(pid_t pid)
{
	for (int waited = 0; waited < child_timeout_s * 10; waited++) {
		if (main_log().find("Init done!") != std::string::npos)
			return true;
		int status;
		if (waitpid(pid, &status, WNOHANG) == pid)
			return false;
		std::this_thread::sleep_for(std::chrono::milliseconds(100));
	}
	return false;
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
	pid_t pid = start({"-ll=d"});
	ASSERT_TRUE(started_up(pid)) << child_stderr();
	// A few passes of the main loop.
	std::this_thread::sleep_for(std::chrono::milliseconds(300));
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
	pid_t pid = start({"-ll=d"});
	unsetenv("QV_FRAME_DUMP");
	ASSERT_TRUE(started_up(pid)) << child_stderr();
	// A few passes of the main loop, then the next frame is read back.
	std::this_thread::sleep_for(std::chrono::milliseconds(500));
	kill(pid, SIGUSR1);
	for (int waited = 0; waited < 200 && !fs::exists(dump); waited++)
		std::this_thread::sleep_for(std::chrono::milliseconds(50));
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

	SDL_Surface *surface = SDL_CreateRGBSurface(SDL_SWSURFACE, width, height, 24, 0x0000ff, 0x00ff00, 0xff0000, 0);
	ASSERT_NE(nullptr, surface);
	for (int y = 0; y < height; y++)
		memcpy(static_cast<unsigned char *>(surface->pixels) + y * surface->pitch, pixels + y * width * 3,
		       static_cast<size_t>(width) * 3);
	const std::string screens = QV_BUILD_DIR "/screens";
	qvtest::make_dirs(screens);
	EXPECT_EQ(0, save_surface_png_file(surface, (screens + "/opening_program.png").c_str()));
	SDL_FreeSurface(surface);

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

} // namespace
