// An OpenAL that gives only 10 sources (the null device set to 10): the
// engine uses 10 and 4 stream records, and a sound of a larger priority
// number than all ten playing ones finds no source.
#include "sound_fixture.h"

namespace
{

class SoundFewSourcesTest : public soundtest::SoundTest
{
protected:
	static void SetUpTestSuite()
	{
		SoundTest::SetUpTestSuite();
		static qvtest::TempDir conf;
		soundtest::use_null_device(conf.path(), 10);
	}
};

TEST_F(SoundFewSourcesTest, TenSourcesGiveFourStreams)
{
	enable_sound = 1;
	std::string f = ogg("tone", 2000);
	config(sound("Low", soundtest::variant(f) + "<priority>1</priority>") +
	       sound("High", soundtest::variant(f) + "<priority>9</priority>"));
	load();
	init_sound();
	ASSERT_TRUE(sound_inited);
	EXPECT_EQ(10, max_sound_sources);
	EXPECT_EQ(FEW_SOUND_STREAMS, max_sound_streams);
	for (int i = 0; i < 10; i++)
		add_sound_object(0, 0, 0, 1);
	EXPECT_EQ(10, num_used_sources);
	sound_cookie high = add_sound_object(1, 0, 0, 1);
	EXPECT_EQ(0, find_sound_object(high).playing);
	EXPECT_EQ(10, num_used_sources);
}

} // namespace
