// The real program with the demo data and sound effects on, its OpenAL
// device the WAV-file writer: a thunder PLAY_SOUND from the scripted server
// on 127.0.0.1 is heard in the file the writer leaves at the shutdown.
#include <gtest/gtest.h>

#include <csignal>

#include "sound_fixture.h"
#include "support/program_fixture.h"
#include "support/scripted_server.h"

namespace
{

class SoundProgram : public qvtest::ProgramTest
{
protected:
	void SetUp() override
	{
		link_demo_data({"servers.lst", "vd.ini"});
		qvtest::write_file(data_.file("vd.ini"), "#language = \"fr\"\n#autoupdate = 0\n#enable_sound = 1\n");
		accept_rules();
		qvtest::write_file(data_.file("alsoft.conf"), "[wave]\nfile = " + data_.file("heard.wav") + "\n");
	}
};

TEST_F(SoundProgram, AThunderFromTheServerIsHeard)
{
	qvtest::ScriptedServer server({
		R"({"accept": true, "timeout_ms": 120000})",
		R"({"ignore": [14, 60]})",
		R"({"expect": {"type": 10}, "timeout_ms": 120000})",
		R"({"expect": {"type": 9}})",
		R"({"send": {"type": 14, "payload": "04 00 c8 00 aa 00"}})",
		R"({"mark": "thunder"})",
		R"({"pause_ms": 1500})",
		R"({"mark": "heard"})",
		R"({"pause_ms": 60000})",
	}, 60);
	ASSERT_NE(0, server.port());
	write_server_list(server.port(), "Scripted sound server");
	pid_t pid = start({"-ll=d", "main"},
			  counted({"ALSOFT_DRIVERS=wave", "ALSOFT_CONF=" + data_.file("alsoft.conf")}));
	ASSERT_TRUE(started_up(pid)) << child_stderr();
	ASSERT_TRUE(server.await_mark("heard")) << server.finish(1) << child_stderr();
	// The thunder taken (frames drawn since it came) and given its time
	// by the client's clock to be heard, however late the client is.
	ASSERT_TRUE(frames_.await_settled(1500)) << child_stderr();
	kill(pid, SIGTERM);
	EXPECT_EQ(0, wait_for(pid)) << child_stderr();
	EXPECT_NE(std::string::npos, main_log().find("Soundcard device in-use")) << main_log();
	std::vector<float> samples = soundtest::wave_samples(data_.file("heard.wav"));
	ASSERT_GT(samples.size(), 44100u) << "at least half a second of stereo frames";
	EXPECT_GT(soundtest::peak(samples), 0.1f) << "the thunder's noise";
}

} // namespace
