// The real valdrune program against our scripted server playing
// tools/scenarios/hostile.json: logged in on the demo map, it receives
// frames too short for their messages, frames far longer than their
// content and frames of types it does not know. It logs the short ones,
// bounds the long ones, ignores the unknown ones and keeps running: it
// still echoes the server's ping afterwards, and a quit then ends it
// cleanly (exit code 0) while the server sees the connection closed.
#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "support/program_fixture.h"
#include "support/scripted_server.h"

namespace
{

class HostileFrames : public qvtest::ProgramTest
{
protected:
	void SetUp() override
	{
		child_timeout_s = 600;
		use_english_data();
		// A returning player's settings: the rules accepted.
		accept_rules();
	}
};

TEST_F(HostileFrames, AreLoggedOrDroppedAndTheClientKeepsPlaying)
{
	qvtest::ScriptedServer server(qvtest::scenario_file, QV_SOURCE_DIR "/tools/scenarios/hostile.json", 60);
	ASSERT_NE(0, server.port());
	write_server_list(server.port(), "scripted server");
	pid_t pid = start({"-ll=d"}, counted());
	// The scenario goes on to the ping's echo; the client must still be
	// running then, still drawing. The server then waits for the
	// connection to close.
	EXPECT_TRUE(qvtest::await("the forged YOU_ARE and CHANGE_MAP logged", child_timeout_s, [&](std::string &seen) {
		const std::string log = main_log();
		seen = log.substr(log.size() > 300 ? log.size() - 300 : 0);
		return !running(pid) ||
		       (log.find("CAUTION: Possibly forged YOU_ARE packet received.") != std::string::npos &&
			log.find("CAUTION: Possibly forged CHANGE_MAP packet received.") != std::string::npos);
	}));
	ASSERT_TRUE(server.await_received("3c 07 00 05 00 de ad be ef")) << server.finish(1) << child_stderr();
	ASSERT_TRUE(frames_.await_new_frames()) << child_stderr();
	ASSERT_TRUE(running(pid)) << child_stderr();
	EXPECT_FALSE(server.finished()) << server.finish(1);
	kill(pid, SIGTERM);
	EXPECT_EQ(0, wait_for(pid)) << child_stderr();
	EXPECT_EQ("scenario passed", server.finish(60));
	const std::string log = main_log();
	for (const char *name : {"YOU_ARE", "NEW_MINUTE", "CHANGE_MAP"})
		EXPECT_NE(std::string::npos, log.find(std::string("CAUTION: Possibly forged ") + name + " packet received."))
			<< name;
	// No frame ended the connection: no overrun, no lost connection.
	EXPECT_EQ(std::string::npos, log.find("Packet overrun"));
	EXPECT_NE(std::string::npos, log.find("Client closed"));
}

} // namespace
