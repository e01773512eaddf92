// One stream driven by hand on OpenAL's null device: a background sound's
// fade in and out by passes, its buffers refilled as they are played, the
// file started again at its end, the underruns that shorten the sleep and
// the slowness that switches sound off through the main thread's event,
// and a stream that finds no source.
#include <SDL/SDL.h>

#include "client/events.h"
#include "sound_fixture.h"

namespace
{

// All tests work on stream record 0 and call process_stream themselves, each call standing for one
// pass of the stream thread.
class SoundStreamsTest : public soundtest::SoundTest
{
protected:
	static void SetUpTestSuite()
	{
		SoundTest::SetUpTestSuite();
		static qvtest::TempDir conf;
		soundtest::use_null_device(conf.path());
		setenv("SDL_VIDEODRIVER", "dummy", 1);
		SDL_Init(SDL_INIT_VIDEO | SDL_INIT_NOPARACHUTE);
	}

	void SetUp() override
	{
		SoundTest::SetUp();
		enable_sound = 1;
	}

	void TearDown() override
	{
		// Gives back the stream's source and buffers before the base class takes down the rest.
		destroy_stream(stream());
		SoundTest::TearDown();
	}

	static sound_stream *stream() { return &sound_streams[0]; }

	// A background sound of `ms` (stereo 44.1 kHz: 64 KiB is 0.37 s) on
	// stream record 0, playing.
	void start_background(int ms)
	{
		std::string f = "sound/wind.ogg";
		qvtest::make_dirs(data_path + "sound");
		ASSERT_TRUE(soundtest::make_ogg(data_path + f, ms, 2, 44100));
		config(sound("Wind", soundtest::variant(f) + "<type>map</type>"));
		load();
		init_sound();
		ASSERT_TRUE(sound_inited);
		ASSERT_EQ(1, init_sound_stream(stream(), STREAM_BACKGROUND, 1));
		// The source and the stream are tied by their cookie; the stage tells that this source
		// feeds from a stream and not from a sound object.
		EXPECT_EQ(STAGE_STREAM, sound_sources[0].stage);
		EXPECT_EQ(stream()->cookie, sound_sources[0].cookie);
		play_stream(0, stream(), 0.0f);
		ASSERT_EQ(1, stream()->playing);
		EXPECT_EQ(0, stream()->sound_index);
	}

	static float source_gain()
	{
		ALfloat g = -1.0f;
		alGetSourcef(stream()->al_source, AL_GAIN, &g);
		return g;
	}

	static ALint source_int(ALenum what)
	{
		ALint v = 0;
		alGetSourcei(stream()->al_source, what, &v);
		return v;
	}
};

TEST_F(SoundStreamsTest, AFadeInRisesByTenthsAndAFadeOutFallsToSilence)
{
	start_background(3000);
	EXPECT_EQ(NUM_STREAM_BUFFERS, source_int(AL_BUFFERS_QUEUED));
	int sleep_ms = STREAM_SLEEP_MS;
	// A positive fade counts the steps up: pass 3 gives 3/10 of the wanted gain, 0.24 of 0.8.
	stream()->fade = 1;
	for (int pass = 1; pass <= 10; pass++) {
		process_stream(stream(), 0.8f, &sleep_ms);
		EXPECT_NEAR(0.8f * pass / 10, source_gain(), 1e-5) << "pass " << pass;
	}
	stream()->fade = -1;
	for (int pass = 1; pass <= 10; pass++) {
		process_stream(stream(), 0.8f, &sleep_ms);
		EXPECT_NEAR(0.8f * (10 - pass) / 10, source_gain(), 1e-5) << "pass " << pass;
	}
	// Ten steps down from -1 end at -11, the mark of a finished fade-out. A fade of 0 means
	// steady, at the full wanted gain.
	EXPECT_EQ(-11, stream()->fade);
	stream()->fade = 0;
	process_stream(stream(), 0.8f, &sleep_ms);
	EXPECT_FLOAT_EQ(0.8f, source_gain()) << "steady";
}

TEST_F(SoundStreamsTest, PlayedBuffersAreRefilledAndTheFileStartsAgainAtItsEnd)
{
	// At 0.37 s a buffer the file fills fewer than five, so it ends and starts again within the 4
	// s of the loop.
	start_background(1700);
	int sleep_ms = 100;
	process_stream(stream(), 1.0f, &sleep_ms);
	EXPECT_EQ(103, sleep_ms) << "no buffer played yet: a longer sleep";
	bool refilled = false;
	for (int waited = 0; waited < 4000; waited += 20) {
		SDL_Delay(20);
		// Read before process_stream, which takes the played buffers off the queue and would hide
		// them.
		ALint played = source_int(AL_BUFFERS_PROCESSED);
		process_stream(stream(), 1.0f, &sleep_ms);
		refilled = refilled || played > 0;
		EXPECT_EQ(AL_PLAYING, source_int(AL_SOURCE_STATE)) << waited;
		EXPECT_EQ(1, stream()->playing) << waited;
	}
	EXPECT_TRUE(refilled);
	EXPECT_EQ(0, stream()->sound_index) << "the same sound, started again after 1.7 s";
}

TEST_F(SoundStreamsTest, UnderrunsShortenTheSleepAndThenSwitchSoundOff)
{
	start_background(3000);
	// Each underrun takes 30 ms off the sleep, but not below 1: 100 gives 70, and 30 gives 1. An
	// underrun when the sleep is already 1 leaves nothing to shorten, so the call returns 0 and
	// the sleep goes back to its normal length.
	struct row {
		int sleep_before, sleep_after, result;
	} rows[] = {{100, 70, 1}, {30, 1, 1}, {1, STREAM_SLEEP_MS, 0}};
	for (const row &r : rows) {
		log_start = qvtest::mark_log(log_folder());
		// A stopped source is what a stream that ran dry looks like, so this stands in for a real
		// underrun.
		alSourceStop(stream()->al_source);
		int sleep_ms = r.sleep_before;
		EXPECT_EQ(r.result, process_stream(stream(), 1.0f, &sleep_ms)) << r.sleep_before;
		EXPECT_EQ(r.sleep_after, sleep_ms) << r.sleep_before;
	}
	EXPECT_NE(std::string::npos, logged_here().find("Sorry, too slow to play music or backgrounds..."));
	EXPECT_TRUE(sound_inited) << "nothing is switched on the stream's thread";
	SDL_Event event;
	bool posted = false;
	// The stream's side only posts an event; the switch happens where events are handled, here in
	// the test. The number travels inside the data1 pointer, hence the cast through intptr_t.
	while (SDL_PollEvent(&event))
		if (event.type == SDL_USEREVENT && event.user.code == EVENT_SOUND_TOO_SLOW) {
			posted = true;
			switch_off_slow_streams(static_cast<int>(reinterpret_cast<intptr_t>(event.user.data1)));
		}
	EXPECT_TRUE(posted);
	EXPECT_FALSE(sound_inited) << "sound effects off without music closes the device";
}

TEST_F(SoundStreamsTest, AStreamFindsNoSourceWhenAllAreUsed)
{
	std::string f = ogg("tone", 2000);
	config(sound("Low", soundtest::variant(f) + "<priority>0</priority>"));
	load();
	init_sound();
	// Endless sounds at the listener's own cell, one for each source, so that none is left for the
	// stream.
	for (int i = 0; i < MAX_SOUND_SOURCES; i++)
		add_sound_object(0, 0, 0, 1);
	ASSERT_EQ(MAX_SOUND_SOURCES, num_used_sources);
	EXPECT_EQ(0, init_sound_stream(stream(), STREAM_BACKGROUND, 1));
	EXPECT_EQ(0u, stream()->buffers[0]) << "its buffers are given back";
}

} // namespace
