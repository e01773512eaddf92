// The real valdrune program sent by the server to a map whose only static
// item is a black light (tiles all holes, zero heights): the map is taken
// from the updates folder, frames are drawn over it for a while (every
// view's query finds nothing to list; the sanitizer build stops the
// program if one clears its marks through a null pointer), then the
// server's ping is echoed and a SIGTERM ends the client cleanly.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "support/lights_only_map.h"
#include "support/program_fixture.h"
#include "support/program_waits.h"
#include "support/scripted_server.h"

namespace
{

namespace fs = std::filesystem;

class HostileLightsMap : public qvtest::ProgramTest
{
protected:
	void SetUp() override
	{
		child_timeout_s = 300;
		use_english_data();
		accept_rules();
	}

	std::string updates_folder() const { return home_.path() + "/Valdrune/updates/1_9_5_0/"; }
};

TEST_F(HostileLightsMap, AMapOfOneBlackLightIsDrawnAndTheClientPlaysOn)
{
	const std::string map = qvdata::write_map(qvtest::lights_only_map());
	ASSERT_EQ(238u, map.size());
	fs::create_directories(updates_folder() + "maps");
	qvtest::write_file(updates_folder() + "maps/lamp.qvm", map);
	qvtest::ScriptedServer server({
		R"({"accept": true, "timeout_ms": 120000})",
		R"({"ignore": [14, 52, 230, 231]})",
		R"({"expect": {"type": 10, "payload_prefix": "32004b0001090500"}, "timeout_ms": 60000})",
		R"({"expect": {"type": 9}})",
		R"({"send": {"type": 250}})",
		R"({"send": {"type": 3, "payload": "0100"}})",
		R"({"send": {"type": 7, "payload": "00", "text": "maps/lamp.qvm\u0000"}})",
		R"({"send": {"type": 1, "payload": "01 00 02 00 01 00 00 00 00 00 01 00 64 00 64 00 01 {login_name} 00 00 40"}})",
		R"({"mark": "on_the_lamp"})",
		R"({"await_cue": "on_the_lamp"})",
		R"({"send_raw": "3c 05 00 de ad be ef"})",
		R"({"expect": "3c 07 00 05 00 de ad be ef", "skip_others": true, "timeout_ms": 120000})",
		R"({"mark": "echoed"})",
		R"({"expect_closed": true, "skip_others": true, "timeout_ms": 120000})",
	}, 120);
	ASSERT_NE(0, server.port());
	write_server_list(server.port(), "hostile lights map");
	const pid_t pid = start({"--username=testeur", "--password=motdepasse", "main"}, counted());
	ASSERT_TRUE(server.await_mark("on_the_lamp")) << server.finish(1) << child_stderr() << main_log();
	// Frames over two seconds of the client's own time on the map.
	ASSERT_TRUE(frames_.await_settled(2000)) << child_stderr() << main_log();
	server.cue("on_the_lamp");
	ASSERT_TRUE(server.await_mark("echoed", 2 * qvtest::program_wait_s)) << server.finish(1) << child_stderr()
									       << main_log();
	EXPECT_TRUE(frames_.await_new_frames(2)) << child_stderr() << main_log();
	kill(pid, SIGTERM);
	EXPECT_EQ(0, wait_for(pid, static_cast<int>(qvtest::program_wait_s))) << child_stderr();
	EXPECT_EQ("scenario passed", server.finish());
	EXPECT_TRUE(fs::exists(updates_folder() + "maps/lamp.qvm")) << "a good map stays";
	EXPECT_EQ(std::string::npos, main_log().find("lamp.qvm")) << main_log();
}

} // namespace
