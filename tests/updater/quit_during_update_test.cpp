// A quit in the middle of an update ends the program: one file is already
// in the updates folder, another still trickles in from a hostile mirror,
// and the player's SIGTERM (as Alt-x or the window's close) ends the client
// without starting a copy of it (only the "Update" window's own end
// restarts).
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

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
	static std::string md5_of(const qvtest::TempDir &dir, const std::string &content)
	{
		qvtest::write_file(dir.file("f"), content);
		return qvtest::run_output("md5sum '" + dir.file("f") + "'").substr(0, 32);
	}
};

TEST_F(QuitDuringUpdate, ASigtermAfterAFileWasMovedEndsTheProgramForGood)
{
	// A copy of the client would connect again.
	qvtest::ScriptedServer server({R"({"accept": true, "timeout_ms": 120000})",
				       R"({"expect_closed": true, "skip_others": true, "timeout_ms": 120000})",
				       R"({"expect_no_connection_ms": 10000})", R"({"mark": "no_copy"})"},
				      120);
	ASSERT_NE(0, server.port());
	qvtest::MirrorServer mirror;
	qvtest::TempDir made;
	const std::string first = "Une page revue.\n", slow = std::string(500, 's');
	mirror.put("notes/revue.txt", first);
	mirror.put("notes/lente.txt", slow);
	mirror.set_mode("~kor/updates1950/notes/lente.txt", "trickle");
	mirror.set_trickle_seconds(2);
	// The first listed starts at once; the trickling file comes second.
	mirror.put("files.lst", "MD5 (notes/revue.txt) = " + md5_of(made, first) + "\nMD5 (notes/lente.txt) = " +
					md5_of(made, slow) + "\n");
	ASSERT_TRUE(mirror.start());

	use_english_data();
	qvtest::write_file(data_.file("vd.ini"), "#language = \"en\"\n#autoupdate = 1\n");
	qvtest::write_file(data_.file("mirrors.lst"), mirror.host() + "\n");
	write_server_list(server.port(), "test");
	accept_rules();
	const pid_t pid = start({"-ll=d"}, {"QV_ALARM_SECONDS=120", "QV_PID_LOG=" + data_.file("pids")});
	ASSERT_TRUE(started_up(pid)) << child_stderr();
	ASSERT_TRUE(qvtest::await("the first file moved into the updates folder", qvtest::program_wait_s,
				  [this](std::string &seen) {
					  seen = "the main log's last line: " + last_line(main_log());
					  return main_log().find("Moved \"tmp/") != std::string::npos;
				  }))
		<< logs();
	ASSERT_TRUE(qvtest::await("the trickling file asked of the mirror", qvtest::program_wait_s,
				  [&mirror](std::string &seen) {
					  seen = std::to_string(mirror.requested_paths().size()) + " paths asked";
					  return mirror.requested_paths().size() >= 3;
				  }));
	kill(pid, SIGTERM);
	EXPECT_EQ(0, wait_for(pid, static_cast<int>(qvtest::program_wait_s))) << child_stderr();
	EXPECT_TRUE(server.await_mark("no_copy")) << server.finish(1);
	EXPECT_EQ(1, started_programs()) << qvtest::read_file(data_.file("pids"));
	EXPECT_EQ(std::string::npos, logs().find("Restarting"));
	EXPECT_TRUE(fs::exists(home_.path() + "/Valdrune/updates/1_9_5_0/notes/revue.txt"));
	EXPECT_FALSE(fs::exists(home_.path() + "/Valdrune/updates/1_9_5_0/notes/lente.txt"));
}

} // namespace
