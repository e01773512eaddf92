// The sound engine on OpenAL's null device, ticked by hand: sources by
// priority, the 64 samples and their eviction, full sources and the one
// second drop, the stages (finite loops, an intro before an endless main),
// hearing distance, cookies, gains, and the start-up and switches (a missing
// device, "muet" twice).
#include <SDL/SDL.h>

#include "actors/actors.h"
#include "sound_fixture.h"

namespace
{

// Tests drive the engine through update_sound, whose argument is the time that ages the sounds,
// while OpenAL plays in real time. A cookie names a sound object for its whole life; its place
// among the sources can change with each new sound.
class SoundEngineTest : public soundtest::SoundTest
{
protected:
	static void SetUpTestSuite()
	{
		SoundTest::SetUpTestSuite();
		// Static, so that the folder lasts as long as the process: ALSOFT_CONF keeps pointing at
		// the file in it.
		static qvtest::TempDir conf;
		soundtest::use_null_device(conf.path());
	}

	void SetUp() override
	{
		SoundTest::SetUp();
		own_actor = nullptr;
		enable_sound = 1;
		// Cookies start at 1 in every test, which lets a test name the first object without having
		// kept its cookie.
		next_sound_cookie = 1;
	}

	void TearDown() override
	{
		// Cleared here as well, so that no later fixture is left with a pointer to a test's actor.
		own_actor = nullptr;
		SoundTest::TearDown();
	}

	// Loads the configuration and opens the device.
	void start(const std::string &elements)
	{
		// The order matters: load() reads the file that config() writes, and the sounds must be
		// defined before a test adds any. ASSERT_TRUE needs a void function, and its failure
		// leaves start() but not the calling test.
		config(elements);
		load();
		init_sound();
		ASSERT_TRUE(sound_inited);
	}

	static int object_of(sound_cookie cookie) { return get_sound_object_index(cookie); }

	// Ticks (with real time passing) until the condition holds; at most 3 s.
	template <typename F>
	static bool tick_until(F done, int ms = 20)
	{
		// Each round passes the engine the same time it then really waits, so the age of a sound
		// and the progress of OpenAL's buffers stay roughly in step. With 20 ms that is at most
		// 150 rounds.
		for (int waited = 0; waited < 3000; waited += ms) {
			update_sound(ms);
			if (done())
				return true;
			SDL_Delay(ms);
		}
		return false;
	}

	static ALint source_int(int source, ALenum what)
	{
		// The argument is a position in sound_sources, not an OpenAL name, and must be looked up
		// afresh after sounds were added or ended.
		ALint v = 0;
		alGetSourcei(sound_sources[source].al_source, what, &v);
		return v;
	}
};

std::string typed(const std::string &name, const std::string &file, const std::string &extra = "")
{
	return soundtest::SoundTest::sound(name, soundtest::variant(file) + extra);
}

TEST_F(SoundEngineTest, ANewSoundGoesBeforeEqualOrLargerPriorityNumbers)
{
	std::string f = ogg("tone", 2000);
	start(typed("P1", f, "<priority>1</priority>") + typed("P5", f, "<priority>5</priority>") +
	      typed("P9", f, "<priority>9</priority>"));
	// Added in the order 9, 1, 5 and expected as 1, 5, 9, so both an insertion at the front and
	// one in the middle are covered.
	sound_cookie c9 = add_sound_object(2, 0, 0, 1);
	sound_cookie c1 = add_sound_object(0, 0, 0, 1);
	sound_cookie c5 = add_sound_object(1, 0, 0, 1);
	ASSERT_EQ(3, num_used_sources);
	EXPECT_EQ(c1, sound_sources[0].cookie);
	EXPECT_EQ(c5, sound_sources[1].cookie);
	EXPECT_EQ(c9, sound_sources[2].cookie);
	sound_cookie second5 = add_sound_object(1, 0, 0, 1);
	ASSERT_EQ(4, num_used_sources);
	EXPECT_EQ(second5, sound_sources[1].cookie) << "before the equal priority";
	EXPECT_EQ(c5, sound_sources[2].cookie);
	EXPECT_EQ(c9, sound_sources[3].cookie);
	// Asks OpenAL through the shifted records: moving an entry must carry its al_source along and
	// may not interrupt the playing.
	for (int i = 0; i < 4; i++)
		EXPECT_EQ(AL_PLAYING, source_int(i, AL_SOURCE_STATE)) << i;
}

TEST_F(SoundEngineTest, FullSourcesMakeASoundWaitAndAFiniteOneIsDroppedAfterASecond)
{
	std::string f = ogg("tone", 3000);
	// Mid keeps the default priority 5, a larger number than Low's 0, so it cannot take a source
	// from any of the playing sounds.
	start(typed("Low", f, "<priority>0</priority>") + typed("Mid", f));
	for (int i = 0; i < MAX_SOUND_SOURCES; i++)
		ASSERT_NE(0u, add_sound_object(0, 0, 0, 1)) << i;
	ASSERT_EQ(MAX_SOUND_SOURCES, num_used_sources);
	log_start = qvtest::mark_log(log_folder());
	sound_cookie waiting = add_sound_object(1, 0, 0, 1);
	ASSERT_NE(0u, waiting) << "the object exists without a source";
	EXPECT_NE(std::string::npos, logged_here().find("Too many sounds.: 64 sources allocated"));
	EXPECT_EQ(0, sound_objects[object_of(waiting)].playing);
	// No real waiting is needed, since the age grows by the argument alone: 500 + 500 reaches the
	// limit of 1000 ms. The 3000 ms tones hold their sources meanwhile.
	update_sound(500);
	EXPECT_GE(object_of(waiting), 0) << "half a second old";
	update_sound(500);
	EXPECT_EQ(-1, object_of(waiting)) << "dropped at one second";
}

TEST_F(SoundEngineTest, SixtyFourNeededSamplesKeepANewFileOutUntilOneEnds)
{
	std::string elements;
	// Makes 65 types with a file each, one more than there are sample records; sharing a file
	// would also share its record.
	for (int i = 0; i <= MAX_SOUND_SAMPLES; i++)
		elements += typed("T" + std::to_string(i), ogg("t" + std::to_string(i), 3000), "<priority>0</priority>");
	start(elements);
	std::vector<sound_cookie> cookies;
	for (int i = 0; i < MAX_SOUND_SAMPLES; i++)
		cookies.push_back(add_sound_object(i, 0, 0, 1));
	ASSERT_EQ(MAX_SOUND_SAMPLES, num_used_sources);
	sound_cookie late = add_sound_object(MAX_SOUND_SAMPLES, 0, 0, 1);
	ASSERT_NE(0u, late);
	EXPECT_EQ(0, sound_objects[object_of(late)].loaded) << "no sample record is free";
	stop_sound(cookies[10]);
	// Read before the tick, because the tick hands the record over and sets this file's entry to
	// -1.
	int evicted = sound_files[sound_type_data[10].variants[0].main].sample;
	update_sound(20);
	EXPECT_EQ(1, sound_objects[object_of(late)].playing);
	int taken = sound_files[sound_type_data[MAX_SOUND_SAMPLES].variants[0].main].sample;
	EXPECT_EQ(10, evicted);
	EXPECT_EQ(evicted, taken) << "the first record no playing sound needs";
	EXPECT_EQ(-1, sound_files[sound_type_data[10].variants[0].main].sample) << "its record went to the new file";
}

TEST_F(SoundEngineTest, AFiniteSoundEndsOnceItsAgeExceedsTheMainStage)
{
	std::string f = ogg("half", 500);
	start(typed("Thrice", f, "<loops>3</loops>"));
	sound_cookie c = add_sound_object(0, 0, 0, 1);
	ASSERT_EQ(1, num_used_sources);
	// The three loops are queued as three buffers at once instead of being restarted one by one.
	EXPECT_EQ(3, source_int(0, AL_BUFFERS_QUEUED));
	int sample = sound_files[0].sample;
	EXPECT_NEAR(500, sound_samples[sample].length_ms, 2);
	// 400 ms is still within the 500 ms main stage; 400 + 200 = 600 exceeds it and ends the sound.
	// Both ticks pass without real waiting.
	update_sound(400);
	EXPECT_GE(object_of(c), 0);
	update_sound(200);
	EXPECT_EQ(-1, object_of(c)) << "older than the 500 ms of the stages so far";
	EXPECT_EQ(0, num_used_sources);
}

TEST_F(SoundEngineTest, AnEndlessSoundLoopsItsMainStageAfterTheIntro)
{
	std::string intro = ogg("intro", 60), main = ogg("main", 300);
	start(sound("Endless", soundtest::variant(main, intro) + "<loops>0</loops>"));
	sound_cookie c = add_sound_object(0, 0, 0, 1);
	ASSERT_EQ(1, num_used_sources);
	EXPECT_EQ(STAGE_INTRO, sound_sources[0].stage);
	// Looping must be off while two buffers are queued, because OpenAL would repeat the whole
	// queue, intro included. It is switched on once the main stage is alone.
	EXPECT_EQ(AL_FALSE, source_int(0, AL_LOOPING));
	EXPECT_EQ(2, source_int(0, AL_BUFFERS_QUEUED));
	// Real time has to pass here: the 60 ms intro can be unqueued after the device has played it,
	// however much time update_sound is told.
	ASSERT_TRUE(tick_until([] { return sound_sources[0].stage == STAGE_MAIN; }));
	EXPECT_EQ(AL_TRUE, source_int(0, AL_LOOPING));
	EXPECT_EQ(1, source_int(0, AL_BUFFERS_QUEUED)) << "the intro was unqueued";
	update_sound(5000);
	EXPECT_GE(object_of(c), 0) << "an endless sound does not age out";
	EXPECT_EQ(1, sound_loops_forever(c));
}

TEST_F(SoundEngineTest, OutOfRangeReleasesTheSourceAndDropsAFiniteSound)
{
	std::string f = ogg("tone", 3000);
	start(typed("Near", f, "<distance>20</distance>"));
	sound_cookie far_request = add_positional_sound(0, 30, 0);
	EXPECT_EQ(0, num_used_sources) << "30 cells away from the listener";
	sound_cookie c = add_positional_sound(0, 0, 0);
	ASSERT_EQ(1, num_used_sources);
	static actor me;
	me = actor();
	// Actor positions are not counted in cells. At two cells per unit, 15.0 is cell 30: 0 cells
	// from the first sound and 30 from the second, beyond its distance of 20. Were it cell 15,
	// both would be in range and nothing would be released.
	me.pos_x = 15.0;
	me.pos_y = 0.0;
	own_actor = &me;
	update_sound(100);
	EXPECT_EQ(1, sound_objects[object_of(far_request)].playing) << "the listener came within range";
	EXPECT_EQ(0, sound_objects[object_of(c)].playing) << "released out of range";
	// The released sound is finite, so it waits no longer than a second for the listener to come
	// back.
	update_sound(1000);
	EXPECT_EQ(-1, object_of(c));
}

TEST_F(SoundEngineTest, CookiesWrapPastZero)
{
	start(typed("A", ogg("tone", 50)));
	// The highest 32-bit value: the next one would be 0, which stands for no object, so the
	// counter has to go on to 1.
	next_sound_cookie = 0xFFFFFFFFu;
	EXPECT_EQ(0xFFFFFFFFu, add_positional_sound(0, 200, 200));
	EXPECT_EQ(1u, add_positional_sound(0, 200, 200));
	EXPECT_EQ(-1, get_sound_object_index(0));
}

TEST_F(SoundEngineTest, TheGainIsSetOnTheSourceWhereverItStands)
{
	std::string f = ogg("tone", 2000);
	start(typed("First", f, "<priority>0</priority><type>client</type>") + typed("Second", f, "<type>client</type>"));
	sound_cookie first = add_sound_object(0, 0, 0, 1);
	sound_cookie second = add_sound_object(1, 0, 0, 1);
	client_gain = 0.5f;
	sound_source_set_gain(first, 0.5f);
	sound_source_set_gain(second, 0.8f);
	ALfloat g0 = 0, g1 = 0;
	alGetSourcef(sound_sources[0].al_source, AL_GAIN, &g0);
	alGetSourcef(sound_sources[1].al_source, AL_GAIN, &g1);
	// The source gets the product of both gains, 0.5 * 0.5 = 0.25 and 0.8 * 0.5 = 0.4, while the
	// object keeps its own 0.5 without the client gain.
	EXPECT_FLOAT_EQ(0.25f, g0);
	EXPECT_FLOAT_EQ(0.4f, g1);
	EXPECT_FLOAT_EQ(0.5f, find_sound_object(first).gain);
	// The set-up shown here does not reset this global, so the test puts it back itself.
	client_gain = 1.0f;
}

TEST_F(SoundEngineTest, AMissingDeviceFallsBackToTheDefault)
{
	// Set after SetUp, which empties the name, and before start(), which opens the device.
	my_strcp(sound_device, "No Such Card");
	start(typed("A", ogg("tone", 50)));
	EXPECT_NE(std::string::npos, logged_here().find("Soundcard device specified (No Such Card) failed. Using default device"));
	EXPECT_EQ(MAX_SOUND_SOURCES, max_sound_sources);
	EXPECT_EQ(MAX_SOUND_STREAMS, max_sound_streams);
}

TEST_F(SoundEngineTest, MuteTwiceEmptiesAndThenRereadsTheDefinitions)
{
	start(typed("Button Click", ogg("tone", 50)));
	add_sound_object(0, 0, 0, 1);
	toggle_no_sound(&disable_sound);
	EXPECT_EQ(1, disable_sound);
	EXPECT_FALSE(sound_inited);
	EXPECT_EQ(0, num_sound_types);
	EXPECT_EQ(0, sound_config_loaded);
	// Cookie 1 belongs to the sound added above; muting removes the objects together with the
	// definitions.
	EXPECT_EQ(-1, get_sound_object_index(1));
	toggle_no_sound(&disable_sound);
	EXPECT_EQ(0, disable_sound);
	EXPECT_TRUE(sound_inited);
	EXPECT_EQ(1, sound_config_loaded);
	EXPECT_EQ(0, get_sound_index("button click"));
}

TEST_F(SoundEngineTest, TurningSoundOffWithoutMusicClosesTheDevice)
{
	start(typed("A", ogg("tone", 2000)));
	sound_cookie c = add_sound_object(0, 0, 0, 1);
	ASSERT_EQ(1, num_used_sources);
	// The base set-up leaves enable_music at 0, so nothing else needs the device and it is closed.
	toggle_sounds(&enable_sound);
	EXPECT_EQ(0, enable_sound);
	EXPECT_FALSE(sound_inited);
	EXPECT_GE(get_sound_object_index(c), 0) << "the object waits for sound to return";
	toggle_sounds(&enable_sound);
	EXPECT_TRUE(sound_inited);
	update_sound(20);
	EXPECT_EQ(1, num_used_sources) << "started again by the tick";
}

TEST_F(SoundEngineTest, WithMusicOnTurningSoundOffKeepsTheDeviceAndDropsTheEffects)
{
	// Must be set before the toggle, which keeps the device open for the music.
	enable_music = 1;
	start(typed("A", ogg("tone", 2000), "<loops>0</loops>"));
	sound_cookie c = add_sound_object(0, 0, 0, 1);
	ASSERT_EQ(1, num_used_sources);
	toggle_sounds(&enable_sound);
	EXPECT_TRUE(sound_inited);
	EXPECT_EQ(0, num_used_sources);
	ASSERT_GE(get_sound_object_index(c), 0);
	EXPECT_EQ(0, sound_objects[get_sound_object_index(c)].playing) << "it waits again";
	update_sound(20);
	EXPECT_EQ(0, num_used_sources) << "nothing starts while sound effects are off";
	toggle_sounds(&enable_sound);
	update_sound(20);
	EXPECT_EQ(1, num_used_sources);
}

} // namespace
