// The counters outlive a killed client: the real valdrune program on a
// private display, in French, against the scripted server playing the
// demo's own scenario with two frames more before the world is served (the
// server's line of a wolf the player killed, then game minute 128, a
// multiple of 32). The client writes its counters file at that minute;
// killed with SIGKILL afterwards, it leaves the file holding that kill.
#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include <sys/types.h>

#include "client/play_demo.h"

namespace
{

class PlayCounters : public qvtest::PlayDemo
{
protected:
	// The demo's scenario with the kill and the minute sent after the
	// login, written beside the data; its opening steps still come from
	// tools/scenarios/.
	std::string scenario_with_kill_and_minute()
	{
		std::string text = qvtest::read_file(demo_scenario());
		replace_once(&text, "{\"include\": \"opening.json\"}",
			     "{\"include\": \"" QV_SOURCE_DIR "/tools/scenarios/opening.json\"}");
		replace_once(&text, "{\"mark\": \"serving\"}",
			     "{\"send\": {\"type\": 0, \"payload\": \"03\", \"text\": \"\\u008fTu as tu\\u00e9 Loup gris\"}},\n"
			     "  {\"send\": {\"type\": 5, \"payload\": \"80 00\"}},\n"
			     "  {\"mark\": \"serving\"}");
		const std::string path = data_.file("counters_scenario.json");
		qvtest::write_file(path, text);
		return path;
	}
};

TEST_F(PlayCounters, AClientKilledAfterAMinuteThatIsAMultipleOf32KeepsTheCountsOfItsPlay)
{
	ASSERT_TRUE(enter_demo(scenario_with_kill_and_minute()));

	// {category 1 (kills), name length, name, extra id 1, total 1},
	// little-endian.
	const std::string wolf = std::string("\x01\x09Loup gris") + std::string("\x01\0\0\0\x01\0\0\0", 8);
	const std::string file = profile_file("counters_testeur.dat");
	ASSERT_TRUE(poll_until(stage_timeout_s, [&] { return qvtest::path_exists(file) && qvtest::read_file(file) == wolf; }))
		<< "the counters file was not written at minute 128" << client_report();

	ASSERT_EQ(0, kill(client_, SIGKILL));
	EXPECT_EQ(-SIGKILL, wait_for(client_, stage_timeout_s));
	client_ = -1;
	EXPECT_EQ(wolf, qvtest::read_file(file));
	EXPECT_FALSE(qvtest::path_exists(file + ".tmp"));
}

} // namespace
