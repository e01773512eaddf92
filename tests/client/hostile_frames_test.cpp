// The real valdrune program against our scripted server playing
// tools/scenarios/hostile.json: logged in on the demo map, it receives
// frames too short for their messages, frames far longer than their
// content and frames of types it does not know. It logs the short ones,
// bounds the long ones, ignores the unknown ones and keeps running: it
// still echoes the server's ping afterwards, and a quit then ends it
// cleanly (exit code 0) while the server sees the connection closed.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/test_support.h"

namespace
{

namespace fs = std::filesystem;

const int child_timeout_s = 180;

// The scripted server, started on a scenario file; its port and verdict.
class ScenarioServer
{
public:
	explicit ScenarioServer(const std::string &scenario)
	{
		std::string script = std::string(QV_SOURCE_DIR) + "/tools/scripted_server.py";
		std::string port_file = dir_.file("port"), report = dir_.file("report");
		pid_ = fork();
		if (pid_ == 0) {
			execlp("python3", "python3", script.c_str(), "--scenario", scenario.c_str(), "--port-file",
			       port_file.c_str(), "--report", report.c_str(), "--timeout", "60", (char *)nullptr);
			_exit(127);
		}
		for (int waited = 0; waited < 1000 && port_ == 0; waited++) {
			if (qvtest::path_exists(port_file))
				port_ = std::stoi(qvtest::read_file(port_file));
			else
				usleep(10000);
		}
	}
	~ScenarioServer()
	{
		if (pid_ > 0 && !finished_) {
			kill(pid_, SIGKILL);
			waitpid(pid_, nullptr, 0);
		}
	}
	int port() const { return port_; }
	// The verdict after at most max_seconds.
	std::string finish(int max_seconds)
	{
		int status = 0;
		for (int waited = 0; waited < max_seconds * 100 && !finished_; waited++) {
			if (waitpid(pid_, &status, WNOHANG) == pid_)
				finished_ = true;
			else
				usleep(10000);
		}
		if (!finished_)
			return "the server did not finish in time";
		std::string report = qvtest::path_exists(dir_.file("report")) ? qvtest::read_file(dir_.file("report")) : "";
		while (!report.empty() && report.back() == '\n')
			report.pop_back();
		return report;
	}
	bool finished() { return finished_ || (waitpid(pid_, nullptr, WNOHANG) == pid_ && (finished_ = true)); }

private:
	qvtest::TempDir dir_;
	pid_t pid_ = -1;
	int port_ = 0;
	bool finished_ = false;
};

class HostileFrames : public testing::Test
{
protected:
	void SetUp() override
	{
		for (const auto &entry : fs::directory_iterator(QV_DATA_DIR)) {
			const std::string name = entry.path().filename().string();
			if (name != "servers.lst" && name != "vd.ini" && name != "languages")
				fs::create_symlink(entry.path(), fs::path(data_.path()) / name);
		}
		qvtest::write_file(data_.file("vd.ini"), "#language = \"en\"\n#autoupdate = 0\n");
		qvtest::make_dirs(data_.file("languages/en"));
		qvtest::write_file(data_.file("languages/en/rules.xml"), "<rules><title>Rules</title></rules>\n");
		// A returning player's settings: version 7, the rules accepted.
		std::string settings(77 * 4, '\0');
		settings[0] = 7;
		settings[92] = 1;
		qvtest::make_dirs(home_.path() + "/Valdrune/main");
		qvtest::write_file(home_.path() + "/Valdrune/main/vd.cfg", settings);
	}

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

	pid_t start()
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
		std::string asan = getenv("ASAN_OPTIONS") ? getenv("ASAN_OPTIONS") : "";
		setenv("ASAN_OPTIONS", (asan + ":verify_asan_link_order=0").c_str(), 1);
		int err = open(data_.file("stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
		dup2(err, 2);
		int out = open("/dev/null", O_WRONLY);
		dup2(out, 1);
		std::string program = QV_CLIENT_PROGRAM, log_level = "-ll=d";
		char *argv[] = {&program[0], &log_level[0], nullptr};
		alarm(child_timeout_s);
		execv(program.c_str(), argv);
		_exit(127);
	}

	static int wait_for(pid_t pid)
	{
		int status = 0;
		if (waitpid(pid, &status, 0) != pid)
			return -1000;
		return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
	}

	static bool running(pid_t pid)
	{
		int status;
		return waitpid(pid, &status, WNOHANG) == 0;
	}

	std::string child_stderr() const { return qvtest::read_file(data_.file("stderr.txt")); }

	qvtest::TempDir data_;
	qvtest::TempDir home_;
};

TEST_F(HostileFrames, AreLoggedOrDroppedAndTheClientKeepsPlaying)
{
	ScenarioServer server(QV_SOURCE_DIR "/tools/scenarios/hostile.json");
	ASSERT_NE(0, server.port());
	qvtest::write_file(data_.file("servers.lst"),
			   "main main 127.0.0.1 " + std::to_string(server.port()) + " scripted server\n");
	pid_t pid = start();
	// The scenario goes on to the ping's echo; the client must still be
	// running then. The server then waits for the connection to close.
	std::string log;
	for (int waited = 0; waited < child_timeout_s * 10; waited++) {
		log = main_log();
		if (log.find("CAUTION: Possibly forged YOU_ARE packet received.") != std::string::npos &&
		    log.find("CAUTION: Possibly forged CHANGE_MAP packet received.") != std::string::npos)
			break;
		if (!running(pid))
			break;
		std::this_thread::sleep_for(std::chrono::milliseconds(100));
	}
	// Let the ping's round trip happen, then make sure the client lives.
	std::this_thread::sleep_for(std::chrono::milliseconds(1500));
	ASSERT_TRUE(running(pid)) << child_stderr();
	EXPECT_FALSE(server.finished()) << server.finish(1);
	kill(pid, SIGTERM);
	EXPECT_EQ(0, wait_for(pid)) << child_stderr();
	EXPECT_EQ("scenario passed", server.finish(60));
	log = main_log();
	for (const char *name : {"YOU_ARE", "NEW_MINUTE", "CHANGE_MAP"})
		EXPECT_NE(std::string::npos, log.find(std::string("CAUTION: Possibly forged ") + name + " packet received."))
			<< name;
	// No frame ended the connection: no overrun, no lost connection.
	EXPECT_EQ(std::string::npos, log.find("Packet overrun"));
	EXPECT_NE(std::string::npos, log.find("Client closed"));
}

} // namespace
