// The update seen end to end in the real program: the client started on
// the demo data asks our mirror, fetches the one file whose digest differs
// into the updates folder, draws the "Update" window (read back from the
// real frame), quits after its countdown and starts its copy, which finds
// nothing more to fetch and connects to the scripted server again.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/gl_window.h"
#include "support/mirror_server.h"
#include "support/program_fixture.h"
#include "support/scripted_server.h"

namespace
{

namespace fs = std::filesystem;

class Restart : public qvtest::ProgramTest
{
protected:
	std::vector<int> started_pids() const
	{
		std::vector<int> pids;
		if (!fs::exists(data_.file("pids")))
			return pids;
		const std::string text = qvtest::read_file(data_.file("pids"));
		size_t start = 0;
		while (start < text.size()) {
			const size_t end = text.find('\n', start);
			pids.push_back(std::stoi(text.substr(start, end - start)));
			start = end == std::string::npos ? text.size() : end + 1;
		}
		return pids;
	}
	static void end_process(int pid)
	{
		kill(pid, SIGTERM);
		for (int waited = 0; waited < 1000 && kill(pid, 0) == 0; waited++)
			std::this_thread::sleep_for(std::chrono::milliseconds(10));
		kill(pid, SIGKILL);
	}
	template <typename F>
	static bool wait_until(F done, int max_seconds)
	{
		for (int waited = 0; waited < max_seconds * 20; waited++) {
			if (done())
				return true;
			std::this_thread::sleep_for(std::chrono::milliseconds(50));
		}
		return false;
	}
};

TEST_F(Restart, ChangedFileIsFetchedTheWindowShownAndTheCopyConnectsAgain)
{
	const std::string opening = "{\"include\": \"" QV_SOURCE_DIR "/tools/scenarios/opening.json\"}";
	qvtest::ScriptedServer server({R"({"accept": true, "timeout_ms": 120000})", opening, R"({"mark": "first"})",
				       R"({"expect_closed": true, "skip_others": true, "timeout_ms": 120000})",
				       R"({"accept": true, "timeout_ms": 120000})", opening, R"({"mark": "again"})",
				       R"({"pause_ms": 2000})"},
				      120);
	ASSERT_NE(0, server.port());
	qvtest::MirrorServer mirror;
	const std::string revised = "Une page revue.\n";
	mirror.put("notes/revue.txt", revised);
	qvtest::TempDir made;
	qvtest::write_file(made.file("revue.txt"), revised);
	const std::string digest = qvtest::run_output("md5sum '" + made.file("revue.txt") + "'").substr(0, 32);
	mirror.put("files.lst", "MD5 (notes/revue.txt) = " + digest + "\n");
	ASSERT_TRUE(mirror.start());

	use_update_mirror(mirror.host(), server.port());
	const std::string dump = data_.file("frame.ppm");
	const pid_t pid = start({"-ll=d"}, {"QV_FRAME_DUMP=" + dump, "QV_ALARM_SECONDS=120",
					   "QV_PID_LOG=" + data_.file("pids")});
	ASSERT_TRUE(started_up(pid)) << child_stderr();
	ASSERT_TRUE(wait_until([this] { return main_log().find("Restart required because of update") != std::string::npos; },
			       120))
		<< logs();
	kill(pid, SIGUSR1);
	EXPECT_TRUE(wait_until([&dump] { return fs::exists(dump); }, 120));
	EXPECT_EQ(0, wait_for(pid, 120)) << child_stderr();
	// The copy started, with the same command line.
	ASSERT_TRUE(wait_until([this] { return started_pids().size() >= 2; }, 120)) << child_stderr();
	const int copy = started_pids()[1];
	const bool connected_again = server.wait_for_mark("again", 120);
	end_process(copy);
	EXPECT_TRUE(connected_again) << server.finish(5) << child_stderr() << logs();

	const std::string fetched = std::string(home_.path()) + "/Valdrune/updates/1_9_5_0/notes/revue.txt";
	ASSERT_TRUE(fs::exists(fetched));
	EXPECT_EQ(digest, qvtest::run_output("md5sum '" + fetched + "'").substr(0, 32));
	// The copy asked for the list again and found nothing more to fetch.
	int list_requests = 0, file_requests = 0;
	for (const std::string &p : mirror.requested_paths()) {
		list_requests += p == "~kor/updates1950/files.lst";
		file_requests += p == "~kor/updates1950/notes/revue.txt";
	}
	EXPECT_EQ(2, list_requests);
	EXPECT_EQ(1, file_requests);

	// The window as the program drew it: the console picture with light text.
	ASSERT_TRUE(fs::exists(dump));
	const std::string ppm = qvtest::read_file(dump);
	int width = 0, height = 0, depth = 0, header = 0;
	ASSERT_EQ(3, sscanf(ppm.c_str(), "P6 %d %d %d%n", &width, &height, &depth, &header));
	const size_t start_of_pixels = static_cast<size_t>(header) + 1;
	ASSERT_EQ(start_of_pixels + static_cast<size_t>(width) * height * 3, ppm.size());
	const unsigned char *pixels = reinterpret_cast<const unsigned char *>(ppm.data()) + start_of_pixels;
	EXPECT_EQ(0, qvtest::save_rgb_png(pixels, width, height, qvtest::screen_path("update_program.png")));
	int bright = 0;
	const int text_row = static_cast<int>(200 * (height / 480.0f));
	for (int y = text_row; y < text_row + 18 && y < height; y++)
		for (int x = 0; x < width; x++) {
			const unsigned char *p = pixels + (static_cast<size_t>(y) * width + x) * 3;
			bright += p[0] > 200 && p[1] > 200 && p[2] > 200;
		}
	EXPECT_GT(bright, 50);
}

} // namespace
