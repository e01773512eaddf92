// A quit in the middle of an update ends the program: one file is already
// in the updates folder, another still trickles in from a hostile mirror,
// and the player's SIGTERM (as Alt-x or the window's close) ends the client
// without starting a copy of it (only the "Update" window's own end
// restarts). Each state is observed, not timed: the SIGTERM goes once the
// mirror has sent the second file's first byte, the mirror then sees the
// client cut that file short, and once the client's exit is seen no process
// of its environment is left and no connection came.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "client/multiplayer.h"
#include "updater/http_get.h"
#include "support/mirror_server.h"
#include "support/program_fixture.h"
#include "support/program_waits.h"
#include "support/scripted_server.h"

namespace
{

namespace fs = std::filesystem;

class QuitDuringUpdate : public qvtest::ProgramTest
{
protected:
	int started_programs() const
	{
		if (!fs::exists(data_.file("pids")))
			return 0;
		const std::string text = qvtest::read_file(data_.file("pids"));
		int lines = 0;
		for (char c : text)
			lines += c == '\n';
		return lines;
	}
	static std::string last_line(const std::string &text)
	{
		const size_t end = text.find_last_not_of('\n');
		if (end == std::string::npos)
			return "";
		const size_t start = text.rfind('\n', end);
		return text.substr(start == std::string::npos ? 0 : start + 1, end + 1 - (start == std::string::npos ? 0 : start + 1));
	}
	// The processes but this one whose environment holds that item: a copy
	// of the client, started or only forked, carries the test's pid log.
	static std::vector<std::string> processes_with(const std::string &item)
	{
		std::vector<std::string> found;
		const std::string own = std::to_string(getpid()), wanted = '\0' + item + '\0';
		std::error_code error;
		for (const auto &entry : fs::directory_iterator("/proc", error)) {
			const std::string pid = entry.path().filename().string();
			if (pid.find_first_not_of("0123456789") != std::string::npos || pid == own)
				continue;
			std::ifstream file(entry.path() / "environ", std::ios::binary);
			const std::string environment =
				'\0' + std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
			if (environment.find(wanted) != std::string::npos)
				found.push_back(pid);
		}
		return found;
	}
	static std::string md5_of(const qvtest::TempDir &dir, const std::string &content)
	{
		qvtest::write_file(dir.file("f"), content);
		return qvtest::run_output("md5sum '" + dir.file("f") + "'").substr(0, 32);
	}
};

TEST_F(QuitDuringUpdate, ASigtermAfterAFileWasMovedEndsTheProgramForGood)
{
	// A copy of the client would connect again: once the test has seen the
	// client's end, none may wait in the listener's queue.
	qvtest::ScriptedServer server({R"({"accept": true, "timeout_ms": 120000})",
				       R"({"expect_closed": true, "skip_others": true, "timeout_ms": 120000})",
				       R"({"await_cue": "client_ended"})", R"({"expect_no_connection_ms": 100})"},
				      120);
	ASSERT_NE(0, server.port());
	qvtest::MirrorServer mirror;
	qvtest::TempDir made;
	const std::string first = "Une page revue.\n", slow = std::string(500, 's');
	const std::string slow_path = "~kor/updates1950/notes/lente.txt";
	mirror.put("notes/revue.txt", first);
	mirror.put("notes/lente.txt", slow);
	mirror.set_mode(slow_path, "trickle");
	mirror.set_trickle_seconds(2);
	// The first listed starts at once; the trickling file comes second.
	mirror.put("files.lst", "MD5 (notes/revue.txt) = " + md5_of(made, first) + "\nMD5 (notes/lente.txt) = " +
					md5_of(made, slow) + "\n");
	ASSERT_TRUE(mirror.start());

	use_update_mirror(mirror.host(), server.port());
	const std::string pid_log = "QV_PID_LOG=" + data_.file("pids");
	const pid_t pid = start({"-ll=d"}, {"QV_ALARM_SECONDS=120", pid_log});
	ASSERT_TRUE(started_up(pid)) << child_stderr();
	ASSERT_TRUE(qvtest::await("the first file moved into the updates folder", qvtest::program_wait_s,
				  [this](std::string &seen) {
					  seen = "the main log's last line: " + last_line(main_log());
					  return main_log().find("Moved \"tmp/") != std::string::npos;
				  }))
		<< logs();
	ASSERT_TRUE(qvtest::await("the second file's first byte sent", qvtest::program_wait_s,
				  [&](std::string &seen) {
					  seen = "the trickle: \"" + mirror.trickled(slow_path) + "\"";
					  return mirror.trickled(slow_path).rfind("sent ", 0) == 0;
				  }))
		<< mirror.request_log();
	kill(pid, SIGTERM);
	EXPECT_EQ(0, wait_for(pid, static_cast<int>(qvtest::program_wait_s))) << child_stderr();

	// The client has ended: a copy it started would be running now, or
	// would have written its pid already.
	EXPECT_EQ(std::vector<std::string>(), processes_with(pid_log));
	EXPECT_EQ(1, started_programs()) << qvtest::read_file(data_.file("pids"));
	server.cue("client_ended");
	EXPECT_EQ("scenario passed", server.finish());
	EXPECT_EQ(std::string::npos, logs().find("Restarting"));
	// The quit landed while the second file trickled in.
	EXPECT_TRUE(qvtest::await("the trickle's end", qvtest::program_wait_s, [&](std::string &seen) {
		seen = "\"" + mirror.trickled(slow_path) + "\"";
		return mirror.trickled(slow_path).rfind("cut after ", 0) == 0;
	}));
	EXPECT_TRUE(fs::exists(home_.path() + "/Valdrune/updates/1_9_5_0/notes/revue.txt"));
	EXPECT_FALSE(fs::exists(home_.path() + "/Valdrune/updates/1_9_5_0/notes/lente.txt"));
}

// The only mirror never answers the connection (its backlog is full): the
// player's SIGTERM ends the client without waiting out that connection
// (before, the quit waited about two minutes for the kernel's SYN
// retries, the window frozen).
TEST_F(QuitDuringUpdate, ASigtermWhileTheMirrorNeverAnswersEndsTheProgramAtOnce)
{
	qvtest::ScriptedServer server({R"({"accept": true, "timeout_ms": 120000})",
				       R"({"expect_closed": true, "skip_others": true, "timeout_ms": 120000})"},
				      120);
	ASSERT_NE(0, server.port());
	qvtest::MirrorServer mirror;
	mirror.set_black_hole();
	ASSERT_TRUE(mirror.start());

	use_update_mirror(mirror.host(), server.port());
	const pid_t pid = start({"-ll=d"}, {"QV_ALARM_SECONDS=120"});
	ASSERT_TRUE(started_up(pid)) << child_stderr();
	// The list's download started before "Init done!"; its three
	// attempts each wait out the connection's limit: one is under way.
	const std::string given_up = "The mirror did not answer within";
	ASSERT_LT(qvtest::count_of(logs(), given_up), 3) << logs();
	const auto begin = std::chrono::steady_clock::now();
	kill(pid, SIGTERM);
	EXPECT_EQ(0, wait_for(pid, static_cast<int>(qvtest::program_wait_s))) << child_stderr();
	const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - begin);
	// The connection's own limit would end it within HTTP_CONNECT_TIMEOUT_MS:
	// ending well before shows the stop flag ended the connect.
	EXPECT_LT(took.count(), static_cast<long>(HTTP_CONNECT_TIMEOUT_MS)) << "the quit took " << took.count() << " ms";
	std::printf("quit while the mirror never answers: %ld ms\n", static_cast<long>(took.count()));
	EXPECT_EQ("scenario passed", server.finish());
	EXPECT_FALSE(fs::exists(home_.path() + "/Valdrune/main/tmp/temp000.dat"));
	EXPECT_LT(qvtest::count_of(logs(), given_up), 3) << "the quit waited for every attempt";
}

} // namespace
