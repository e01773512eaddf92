// What is heard, through OpenAL's WAV-file writer: an interface sound at the
// listener writes a loud tone into the file; with sound effects off and
// music on the device runs and the file holds only silence; the map's
// music is heard until the music is switched off.
#include <SDL/SDL.h>

#include "actors/actors.h"
#include "sound_fixture.h"
#include "world/map.h"

namespace
{

class SoundWaveTest : public soundtest::SoundTest
{
protected:
	static qvtest::TempDir &output()
	{
		static qvtest::TempDir dir;
		return dir;
	}

	static std::string wav_path() { return output().file("out.wav"); }

	static void SetUpTestSuite()
	{
		SoundTest::SetUpTestSuite();
		soundtest::use_wave_writer(output().path(), wav_path());
	}

	void SetUp() override
	{
		SoundTest::SetUp();
		remove(wav_path().c_str());
		config(sound("Button Click", soundtest::variant(ogg("click", 80)) + "<type>client</type>"));
		load();
	}

	// Lets the device play for `ms` of real time, then closes it so that
	// the writer finishes its file.
	static std::vector<float> heard_after(int ms)
	{
		for (int waited = 0; waited < ms; waited += 20) {
			update_sound(20);
			SDL_Delay(20);
		}
		destroy_sound();
		return soundtest::wave_samples(wav_path());
	}
};

TEST_F(SoundWaveTest, AButtonClickIsHeardAtTheListener)
{
	enable_sound = 1;
	init_sound();
	ASSERT_TRUE(sound_inited);
	ASSERT_NE(0u, add_sound_object(get_sound_index("Button Click"), 0, 0, 1));
	EXPECT_EQ(1, num_used_sources);
	std::vector<float> samples = heard_after(400);
	ASSERT_GT(samples.size(), 44100u / 10) << "at least a tenth of a second of stereo frames";
	EXPECT_GT(soundtest::peak(samples), 0.2f) << "the 0.5 tone at full volume";
	EXPECT_LE(soundtest::peak(samples), 1.0f);
}

TEST_F(SoundWaveTest, WithSoundEffectsOffAndMusicOnNothingIsHeard)
{
	enable_sound = 0;
	enable_music = 1;
	init_sound();
	ASSERT_TRUE(sound_inited) << "music keeps the device open";
	EXPECT_NE(0u, add_sound_object(get_sound_index("Button Click"), 0, 0, 1));
	EXPECT_EQ(0, num_used_sources);
	std::vector<float> samples = heard_after(300);
	ASSERT_GT(samples.size(), 0u);
	EXPECT_EQ(0.0f, soundtest::peak(samples));
}

TEST_F(SoundWaveTest, TheMapsMusicIsHeardUntilMusicIsSwitchedOff)
{
	enable_sound = 1;
	enable_music = 1;
	qvtest::make_dirs(data_path + "music");
	ASSERT_TRUE(soundtest::make_ogg(data_path + "music/air.ogg", 4000, 2, 44100, 0.5));
	put_data("music/isle.pll", "0 0 100 100 2 air.ogg\n");
	safe_strncpy(map_file_name, "./maps/isle.qvm", sizeof(map_file_name));
	init_actors_list();
	actor me{};
	me.pos_x = me.pos_y = 10.0;
	own_actor = &me;
	map_loaded = 1;
	init_sound();
	ASSERT_TRUE(sound_inited);
	load_map_playlist();
	int sleep_ms = STREAM_SLEEP_MS;
	// 24 passes of 50 ms: the fade-in and a second at full volume.
	for (int i = 0; i < 24; i++) {
		stream_pass(&sleep_ms);
		SDL_Delay(50);
	}
	size_t heard_until = soundtest::wave_samples(wav_path()).size();
	toggle_music(&enable_music);
	EXPECT_EQ(nullptr, music_stream);
	for (int i = 0; i < 20; i++) {
		stream_pass(&sleep_ms);
		SDL_Delay(50);
	}
	destroy_sound();
	own_actor = nullptr;
	map_loaded = 0;
	std::vector<float> samples = soundtest::wave_samples(wav_path());
	ASSERT_GT(samples.size(), heard_until + 44100u) << "half a second after the switch";
	std::vector<float> before(samples.begin(), samples.begin() + static_cast<long>(heard_until));
	std::vector<float> after(samples.end() - 44100, samples.end());
	EXPECT_GT(soundtest::peak(before), 0.2f) << "the music";
	EXPECT_EQ(0.0f, soundtest::peak(after)) << "silence once the music is off";
}

} // namespace
