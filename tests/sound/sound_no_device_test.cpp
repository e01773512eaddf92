// A device that cannot be opened (the WAV-file writer named without a file):
// start-up reports it in the chat and the log and leaves the system down;
// requests still create waiting objects.
#include "chat/chat_history.h"
#include "sound_fixture.h"

namespace
{

class SoundNoDeviceTest : public soundtest::SoundTest
{
protected:
	static void SetUpTestSuite()
	{
		SoundTest::SetUpTestSuite();
		static qvtest::TempDir conf;
		setenv("ALSOFT_DRIVERS", "wave", 1);
		qvtest::write_file(conf.file("alsoft.conf"), "[wave]\n");
		setenv("ALSOFT_CONF", conf.file("alsoft.conf").c_str(), 1);
		init_chat_history();
	}
};

TEST_F(SoundNoDeviceTest, AFailedDeviceIsReportedAndSoundStaysDown)
{
	enable_sound = 1;
	config(sound("A", soundtest::variant(ogg("tone", 50))));
	load();
	init_sound();
	EXPECT_FALSE(sound_inited);
	EXPECT_FALSE(sound_on);
	EXPECT_FALSE(music_on);
	EXPECT_NE(std::string::npos, logged_here().find("alcOpenDevice(): Error initializing sound: "));
	const text_entry &last = chat_history[chat_history_last];
	ASSERT_NE(nullptr, last.text);
	EXPECT_NE(std::string::npos, std::string(last.text).find("Error initializing sound"));
	sound_cookie c = add_sound_object(0, 0, 0, 1);
	EXPECT_NE(0u, c) << "the object waits for a device";
	EXPECT_EQ(0, find_sound_object(c).loaded);
}

} // namespace
