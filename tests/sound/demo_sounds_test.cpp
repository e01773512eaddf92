// The demo's generated sounds as they are heard, through OpenAL's WAV-file
// writer: the rain's loop never falls silent, the village's background
// goes on from one turn of its file to the next without a click, and the
// music, once on, is as loud as the island's loops (within 6 dB).
#include <SDL/SDL.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "actors/actors.h"
#include "sound/music.h"
#include "sound/sound_streams.h"
#include "sound_fixture.h"
#include "world/map.h"

namespace
{

const int frames_per_second = 44100;

class DemoSounds : public soundtest::SoundTest
{
protected:
	static qvtest::TempDir &output()
	{
		static qvtest::TempDir dir;
		return dir;
	}

	static std::string wav_path() { return output().file("heard.wav"); }

	static void SetUpTestSuite()
	{
		SoundTest::SetUpTestSuite();
		soundtest::use_wave_writer(output().path(), wav_path());
	}

	// The demo's sound folder, music and playlist, as generated.
	void SetUp() override
	{
		SoundTest::SetUp();
		remove(wav_path().c_str());
		namespace fs = std::filesystem;
		for (const char *folder : {"sound", "music"}) {
			qvtest::make_dirs(data_path + folder);
			for (const auto &entry : fs::directory_iterator(std::string(QV_BUILD_DIR "/data/") + folder))
				fs::copy_file(entry.path(), data_path + folder + "/" + entry.path().filename().string(),
					      fs::copy_options::overwrite_existing);
		}
		load();
		enable_sound = 1;
	}

	// The player in the village square of the demo island (map 0 of the
	// sound configuration): its background plays there, once the island's
	// default wind has made room for it.
	void stand_in_village()
	{
		select_map_sound_def(0);
		safe_strncpy(map_file_name, "./maps/demo.qvm", sizeof(map_file_name));
		init_actors_list();
		me = actor{};
		me.pos_x = 200 * 0.5 + 0.25;
		me.pos_y = 180 * 0.5 + 0.25;
		own_actor = &me;
		map_loaded = 1;
	}

	void TearDown() override
	{
		own_actor = nullptr;
		map_loaded = 0;
		SoundTest::TearDown();
	}

	// Lets the device and the streams run for `ms` of real time, then
	// closes it so that the writer finishes its file; the left channel.
	static std::vector<float> heard_for(int ms)
	{
		int sleep_ms = STREAM_SLEEP_MS;
		for (int waited = 0; waited < ms; waited += 20) {
			update_sound(20);
			stream_pass(&sleep_ms);
			SDL_Delay(20);
		}
		destroy_sound();
		std::vector<float> both = soundtest::wave_samples(wav_path()), left;
		for (size_t i = 0; i < both.size(); i += 2)
			left.push_back(both[i]);
		return left;
	}

	// The root mean square of each window of `ms` from `from_s` seconds on.
	static std::vector<double> levels(const std::vector<float> &samples, double from_s, int ms)
	{
		const size_t window = static_cast<size_t>(frames_per_second * ms / 1000);
		std::vector<double> out;
		for (size_t at = static_cast<size_t>(from_s * frames_per_second); at + window <= samples.size(); at += window) {
			double sum = 0.0;
			for (size_t i = at; i < at + window; i++)
				sum += static_cast<double>(samples[i]) * samples[i];
			out.push_back(std::sqrt(sum / static_cast<double>(window)));
		}
		return out;
	}

	// Seconds into the file where the first sound is heard: the writer
	// starts with the device, the source when the test's thread gets to it.
	static double first_heard(const std::vector<float> &samples)
	{
		size_t i = 0;
		while (i < samples.size() && std::fabs(samples[i]) < 1e-4f)
			i++;
		return static_cast<double>(i) / frames_per_second;
	}

	static double median(std::vector<double> values)
	{
		if (values.empty())
			return 0.0;
		std::nth_element(values.begin(), values.begin() + static_cast<long>(values.size() / 2), values.end());
		return values[values.size() / 2];
	}

	static double overall_level(const std::vector<float> &samples, double from_s)
	{
		return median(levels(samples, from_s, 500));
	}

	actor me;
};

TEST_F(DemoSounds, TheRainLoopsWithoutFallingSilent)
{
	init_sound();
	ASSERT_TRUE(sound_inited);
	ASSERT_NE(0u, add_sound_object(get_sound_index("Rain"), 0, 0, 1));
	// Two and a half turns of its two-second file.
	const std::vector<float> heard = heard_for(5000);
	const std::vector<double> rain = levels(heard, first_heard(heard) + 0.2, 50);
	ASSERT_GT(rain.size(), 60u);
	const double typical = median(rain);
	EXPECT_GT(typical, 0.02) << "the rain is heard";
	EXPECT_GT(*std::min_element(rain.begin(), rain.end()), typical / 2) << "the rain fades at each turn";
}

TEST_F(DemoSounds, TheVillagesBackgroundGoesOnWithoutAClickWhereItsFileStartsAgain)
{
	stand_in_village();
	init_sound();
	ASSERT_TRUE(sound_inited);
	// Three turns of its three-second file; its fade-in (and the wind's
	// fade-out) is over after a second and a half.
	const std::vector<float> village = heard_for(9500);
	const size_t from = static_cast<size_t>(1.5 * frames_per_second);
	ASSERT_GT(village.size(), from + 6u * frames_per_second) << "the stream was heard";
	// The largest step between two samples in each 10 ms: where the file
	// starts again, a wave broken off makes one far larger than the rest.
	const size_t window = frames_per_second / 100;
	std::vector<double> steps;
	for (size_t at = from; at + window < village.size(); at += window) {
		double largest = 0.0;
		for (size_t i = at; i < at + window; i++)
			largest = std::max(largest, static_cast<double>(std::fabs(village[i + 1] - village[i])));
		steps.push_back(largest);
	}
	const double typical = median(steps);
	EXPECT_GT(typical, 0.0) << "the background is heard";
	EXPECT_LT(*std::max_element(steps.begin(), steps.end()), 1.5 * typical) << "a click where the loop starts again";
	const std::vector<double> level = levels(village, 1.5, 50);
	EXPECT_GT(*std::min_element(level.begin(), level.end()), median(level) / 2) << "a gap in the background";
	// Each turn is the whole file, the next one following on: what is heard
	// comes again three seconds later, sample for sample.
	const size_t turn = 3 * frames_per_second, span = frames_per_second / 2;
	double differs = 0.0;
	for (size_t i = 2 * frames_per_second; i < 2 * frames_per_second + span; i++)
		differs = std::max(differs, static_cast<double>(std::fabs(village[i + turn] - village[i])));
	EXPECT_LT(differs, typical / 10) << "a turn of the file cut short or late";
}

TEST_F(DemoSounds, TheMusicIsAsLoudAsTheIslandsLoops)
{
	init_sound();
	ASSERT_TRUE(sound_inited);
	ASSERT_NE(0u, add_sound_object(get_sound_index("Rain"), 0, 0, 1));
	const double rain = overall_level(heard_for(2500), 0.5);
	stand_in_village();
	init_sound();
	const double village = overall_level(heard_for(4000), 2.0);

	// The village's tune, from the demo's playlist, with the sound effects
	// off.
	enable_sound = 0;
	enable_music = 1;
	init_sound();
	ASSERT_TRUE(sound_inited);
	load_map_playlist();
	const double music = overall_level(heard_for(4000), 2.0);
	ASSERT_GT(rain, 0.0);
	ASSERT_GT(village, 0.0);
	ASSERT_GT(music, 0.0) << "the music is heard";
	const double to_rain = 20 * std::log10(music / rain), to_village = 20 * std::log10(music / village);
	EXPECT_LT(std::fabs(to_rain), 6.0) << "music " << music << ", rain " << rain;
	EXPECT_LT(std::fabs(to_village), 6.0) << "music " << music << ", village " << village;
}

} // namespace
