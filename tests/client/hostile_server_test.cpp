// The real valdrune program against a server that behaves badly, played by
// tools/scripted_server.py: one that sends the player back to character
// creation (which reconnects), one that stops reading, one that floods the
// client with frames, one that queues thousands of map changes, and one
// whose port no longer answers. The window keeps drawing (the frame
// counter of tools/frame_counter.c moves), the client opens one connection
// at a time, its memory stays bounded, and a SIGTERM still ends it.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "support/program_fixture.h"
#include "support/scripted_server.h"

namespace
{

namespace fs = std::filesystem;
using clock_type = std::chrono::steady_clock;

// The login of a returning player, then the steps.
std::vector<std::string> logged_in(const std::vector<std::string> &steps)
{
	std::vector<std::string> all = {
		R"({"accept": true, "timeout_ms": 120000})",
		R"({"ignore": [14, 52, 230, 231]})",
		R"({"expect": {"type": 10, "payload_prefix": "32004b0001090500"}, "timeout_ms": 60000})",
		R"({"expect": {"type": 9}})",
		R"({"send": {"type": 250}})",
	};
	all.insert(all.end(), steps.begin(), steps.end());
	return all;
}

// The connections of that process to that local port, established.
int connections_to(pid_t pid, uint16_t port)
{
	std::set<std::string> inodes;
	const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
	for (const auto &entry : fs::directory_iterator(fds)) {
		std::error_code error;
		const std::string target = fs::read_symlink(entry.path(), error).string();
		if (!error && target.rfind("socket:[", 0) == 0)
			inodes.insert(target.substr(8, target.size() - 9));
	}
	std::ifstream table("/proc/" + std::to_string(pid) + "/net/tcp");
	std::string line;
	std::getline(table, line);
	char remote_port[8];
	snprintf(remote_port, sizeof(remote_port), "%04X", port);
	int count = 0;
	while (std::getline(table, line)) {
		std::istringstream fields(line);
		std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout, inode;
		fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >> timeout >> inode;
		if (state == "01" && remote.substr(remote.find(':') + 1) == remote_port && inodes.count(inode))
			count++;
	}
	return count;
}

// A figure of /proc/<pid>/status in kB ("VmRSS", "VmHWM"), -1 when none.
long status_kb(pid_t pid, const std::string &name)
{
	std::ifstream status("/proc/" + std::to_string(pid) + "/status");
	std::string line;
	while (std::getline(status, line))
		if (line.rfind(name + ":", 0) == 0)
			return std::stol(line.substr(name.size() + 1));
	return -1;
}

class HostileServer : public qvtest::ProgramTest
{
protected:
	void SetUp() override
	{
		child_timeout_s = 600;
		use_english_data();
		accept_rules();
	}

	// extra: more "NAME=value" items for the client's environment.
	pid_t start_client(const qvtest::ScriptedServer &server, const std::vector<std::string> &extra = {})
	{
		write_server_list(server.port(), "hostile server");
		std::vector<std::string> environment = {"LD_PRELOAD=" QV_PROGRAM_SEAMS ":" QV_FRAME_COUNTER,
							"QV_FRAME_COUNTER_FILE=" + counter_file(),
							"QV_FRAME_COUNTER_EVERY_FRAME=1"};
		environment.insert(environment.end(), extra.begin(), extra.end());
		return start({"-ll=d", "--username=testeur", "--password=motdepasse", "main"}, environment);
	}

	std::string counter_file() const { return data_.file("frames.txt"); }

	// The frames the client swapped so far (-1 before the first figures).
	long frames() const
	{
		if (!qvtest::path_exists(counter_file()))
			return -1;
		long count = -1;
		sscanf(qvtest::read_file(counter_file()).c_str(), "frames %ld", &count);
		return count;
	}

	// True once the frame count went past `after` by `more`, within
	// max_seconds.
	bool frames_move(pid_t pid, long after, long more, double max_seconds)
	{
		const auto end = clock_type::now() + std::chrono::duration<double>(max_seconds);
		while (clock_type::now() < end && running(pid)) {
			if (frames() >= after + more)
				return true;
			std::this_thread::sleep_for(std::chrono::milliseconds(50));
		}
		return false;
	}

	// True once the main log holds the text, within max_seconds.
	bool logged(pid_t pid, const std::string &text, double max_seconds)
	{
		const auto end = clock_type::now() + std::chrono::duration<double>(max_seconds);
		while (clock_type::now() < end && running(pid)) {
			if (main_log().find(text) != std::string::npos)
				return true;
			std::this_thread::sleep_for(std::chrono::milliseconds(50));
		}
		return false;
	}

	// SIGTERM, then the exit code within max_seconds.
	int terminate(pid_t pid, int max_seconds = 120)
	{
		kill(pid, SIGTERM);
		return wait_for(pid, max_seconds);
	}
};

// DISPLAY_CLIENT_WINDOW 3 sends a logged-in player back to character
// creation, which reconnects; the creation screen drawn meanwhile must not
// start a connection of its own: one new connection, one LOG_IN, one
// socket to the server in the client. The server looks for another
// connection once the test has seen the client draw three seconds of its
// own time after the LOG_IN.
TEST_F(HostileServer, BackToCharacterCreationOpensExactlyOneNewConnection)
{
	const std::string login = qvtest::hex({'t', 'e', 's', 't', 'e', 'u', 'r', ' ', 'm', 'o', 't', 'd', 'e', 'p',
					       'a', 's', 's', 'e', 0});
	qvtest::ScriptedServer server(logged_in({
		R"({"send": {"type": 63, "payload": "03 00"}})",
		R"({"accept": true, "timeout_ms": 60000})",
		R"({"expect": {"type": 10, "payload_prefix": "32004b0001090500"}})",
		R"({"expect": {"type": 140, "payload": ")" + login + R"("}})",
		R"({"mark": "logged_in_again"})",
		R"({"await_cue": "drawn"})",
		R"({"expect_no_connection_ms": 100})",
		R"({"mark": "reconnected"})",
		R"({"expect_closed": true, "skip_others": true, "timeout_ms": 60000})",
	}), 60);
	ASSERT_NE(0, server.port());
	pid_t pid = start_client(server);
	ASSERT_TRUE(server.await_mark("logged_in_again", 200)) << server.finish(1) << child_stderr();
	ASSERT_TRUE(frames_.await_settled(3000)) << child_stderr();
	server.cue("drawn");
	ASSERT_TRUE(server.wait_for_mark("reconnected", 200)) << server.finish(1) << child_stderr();
	EXPECT_EQ(1, connections_to(pid, server.port()));
	EXPECT_EQ(0, terminate(pid)) << child_stderr();
	EXPECT_EQ("scenario passed", server.finish());
}

// A server that sends pings and never reads: the echoes fill the socket,
// yet the window goes on drawing, and after some seconds without progress
// the connection counts as lost (and is shut down).
TEST_F(HostileServer, AServerThatStopsReadingNeitherFreezesTheWindowNorKeepsTheConnection)
{
	const std::string payload(2 * 30000, 'a');
	qvtest::ScriptedServer server(logged_in({
		R"({"mark": "flooding"})",
		R"({"flood": {"type": 60, "payload": ")" + payload + R"(", "ms": 90000}})",
		R"({"mark": "closed"})",
	}), 60);
	ASSERT_NE(0, server.port());
	pid_t pid = start_client(server);
	ASSERT_TRUE(server.wait_for_mark("flooding", 200)) << server.finish(1) << child_stderr();
	// Drawing goes on while the sends find no room.
	ASSERT_TRUE(frames_move(pid, frames(), 5, qvtest::program_wait_s)) << child_stderr();
	const auto flooding = clock_type::now();
	ASSERT_TRUE(logged(pid, "The server took nothing of", qvtest::program_wait_s)) << main_log();
	EXPECT_LT(clock_type::now() - flooding, std::chrono::seconds(45));
	EXPECT_TRUE(frames_move(pid, frames(), 5, qvtest::program_wait_s));
	// A SIGTERM still ends the client, whose exit ends the server's flood.
	EXPECT_EQ(0, terminate(pid)) << child_stderr();
	EXPECT_TRUE(server.wait_for_mark("closed", qvtest::program_wait_s)) << server.finish(1);
	EXPECT_EQ("scenario passed", server.finish());
}

// A server that writes without pause, faster than the main loop takes the
// frames: the receive thread stops reading at its bound and TCP slows the
// server down; the client's memory stays flat. The flood starts once the
// test has measured the memory of a client that drew three seconds of its
// own time in the world.
TEST_F(HostileServer, AFloodingServerIsSlowedDownAndTheMemoryStaysFlat)
{
	qvtest::ScriptedServer server(logged_in({
		R"({"mark": "in_the_world"})",
		R"({"await_cue": "measured"})",
		R"({"flood": {"type": 4, "payload": "01020304", "ms": 8000, "max_bytes": 104857600}})",
		R"({"mark": "flooded"})",
	}), 60);
	ASSERT_NE(0, server.port());
	// The address sanitizer keeps freed memory aside for a while, which
	// would count as resident here: not in this run.
	const char *asan = getenv("ASAN_OPTIONS");
	pid_t pid = start_client(server, {std::string("ASAN_OPTIONS=") + (asan ? asan : "") + ":quarantine_size_mb=0"});
	ASSERT_TRUE(server.await_mark("in_the_world", 200)) << server.finish(1) << child_stderr();
	ASSERT_TRUE(frames_.await_settled(3000)) << child_stderr();
	const long before = status_kb(pid, "VmRSS");
	ASSERT_GT(before, 0);
	server.cue("measured");
	ASSERT_TRUE(server.wait_for_mark("flooded", qvtest::program_wait_s)) << server.finish(1);
	const long peak = status_kb(pid, "VmHWM");
	EXPECT_LT(peak - before, 64 * 1024) << "kB before " << before << ", peak " << peak;
	EXPECT_TRUE(frames_move(pid, frames(), 3, qvtest::program_wait_s));
	EXPECT_EQ(0, terminate(pid)) << child_stderr();
	EXPECT_EQ("scenario passed", server.finish());
}

// Two thousand map changes queued at once take minutes to handle: the
// main loop takes a share each pass, goes on drawing, and a SIGTERM still
// finds room in SDL's event queue and ends the program at once.
TEST_F(HostileServer, ThousandsOfMapChangesLeaveTheWindowDrawingAndASigtermEndsIt)
{
	std::string change_map = R"({"send": {"type": 7, "payload": "00 6d 61 70 73 2f 64 65 6d 6f 2e 71 76 6d 00"}})";
	std::vector<std::string> steps = {R"({"send": {"type": 3, "payload": "64 00"}})"};
	for (int i = 0; i < 2000; i++)
		steps.push_back(change_map);
	steps.push_back(R"({"mark": "queued"})");
	steps.push_back(R"({"expect_closed": true, "skip_others": true, "timeout_ms": 120000})");
	qvtest::ScriptedServer server(logged_in(steps), 60);
	ASSERT_NE(0, server.port());
	pid_t pid = start_client(server);
	ASSERT_TRUE(server.wait_for_mark("queued", 200)) << server.finish(1) << child_stderr();
	ASSERT_TRUE(frames_move(pid, frames(), 5, qvtest::program_wait_s)) << child_stderr();
	const auto asked = clock_type::now();
	EXPECT_EQ(0, terminate(pid)) << child_stderr();
	// Loading the queued maps would take minutes; a loaded machine may still
	// take a few seconds to schedule the exit.
	EXPECT_LT(clock_type::now() - asked, std::chrono::seconds(10));
	EXPECT_EQ("scenario passed", server.finish());
}

// The reconnection goes to a port that no longer answers: the attempt ends
// after its timeout with the lines of a refused connection, and the window
// is redrawn meanwhile.
TEST_F(HostileServer, AReconnectionThatGetsNoAnswerFailsInTimeAndTheWindowKeepsDrawing)
{
	qvtest::ScriptedServer server(logged_in({
		R"({"black_hole": true})",
		R"({"mark": "black_hole"})",
		R"({"send": {"type": 63, "payload": "03 00"}})",
		R"({"expect_closed": true, "skip_others": true, "timeout_ms": 120000})",
		// The port stays a black hole until the client has ended: the opening
		// given up on still waits then, as it would for a player, instead of
		// ending in the instant of the exit.
		R"({"await_cue": "ended"})",
	}), 60);
	ASSERT_NE(0, server.port());
	pid_t pid = start_client(server);
	ASSERT_TRUE(server.wait_for_mark("black_hole", 200)) << server.finish(1) << child_stderr();
	const auto asked = clock_type::now();
	EXPECT_TRUE(frames_move(pid, frames(), 10, qvtest::program_wait_s));
	ASSERT_TRUE(logged(pid, "The server did not answer within", qvtest::program_wait_s)) << main_log();
	EXPECT_LT(clock_type::now() - asked, std::chrono::seconds(15));
	EXPECT_EQ(0, terminate(pid, 60)) << child_stderr();
	server.cue("ended");
	EXPECT_EQ("scenario passed", server.finish(60));
}

// Thousands of frames of random types, lengths and bytes (a fixed seed)
// in the middle of a session: the client drops what is bad, keeps playing
// (it still echoes the server's ping) and ends cleanly on a SIGTERM. Run
// by the threaded build too, where a data race ends the program with a
// failure code.
TEST_F(HostileServer, RandomFramesLeaveTheClientPlaying)
{
	std::mt19937 random(58);
	std::vector<std::string> steps = {R"({"send": {"type": 3, "payload": "64 00"}})"};
	for (int i = 0; i < 3000; i++) {
		uint8_t type = (uint8_t)(random() % 256);
		// Not the messages that end or replace the session.
		if (type == 7 || type == 63 || type == 241 || type == 250)
			type = 4;
		std::vector<uint8_t> payload(random() % 48);
		for (uint8_t &b : payload)
			b = (uint8_t)random();
		steps.push_back(R"({"send_raw": ")" + qvtest::hex(qvtest::frame(type, payload)) + R"("})");
	}
	steps.push_back(R"({"send_raw": "3c 05 00 de ad be ef"})");
	steps.push_back(R"({"expect": "3c 07 00 05 00 de ad be ef", "skip_others": true, "timeout_ms": 60000})");
	steps.push_back(R"({"mark": "echoed"})");
	steps.push_back(R"({"expect_closed": true, "skip_others": true, "timeout_ms": 120000})");
	qvtest::ScriptedServer server(logged_in(steps), 60);
	ASSERT_NE(0, server.port());
	pid_t pid = start_client(server);
	ASSERT_TRUE(server.wait_for_mark("echoed", 200)) << server.finish(1) << child_stderr();
	EXPECT_TRUE(frames_move(pid, frames(), 3, qvtest::program_wait_s));
	EXPECT_EQ(0, terminate(pid, 60)) << child_stderr();
	EXPECT_EQ("scenario passed", server.finish());
}

} // namespace
