// The sound tick on its own thread (as on SDL's timer thread) against the
// main thread's requests, stops and gains and a third thread's
// stop_all_sounds (as on a lost connection), on OpenAL's null device.
// Bounded loops; run under ThreadSanitizer with the label "threaded".
#include <SDL/SDL.h>

#include <atomic>
#include <thread>

#include "actors/actors.h"
#include "sound_fixture.h"

namespace
{

class SoundThreadsTest : public soundtest::SoundTest
{
protected:
	static void SetUpTestSuite()
	{
		SoundTest::SetUpTestSuite();
		static qvtest::TempDir conf;
		soundtest::use_null_device(conf.path());
		init_actors_list();
	}
};

TEST_F(SoundThreadsTest, TheTickRunsAgainstRequestsAndStops)
{
	enable_sound = 1;
	std::string f = ogg("tone", 60);
	config(sound("Short", soundtest::variant(f) + "<distance>30</distance>") +
	       sound("Endless", soundtest::variant(f) + "<loops>0</loops>"));
	load();
	init_sound();
	ASSERT_TRUE(sound_inited);

	std::atomic<bool> done(false);
	std::atomic<int> ticks(0);
	std::thread tick([&] {
		while (!done) {
			update_sound(20);
			ticks++;
			SDL_Delay(2);
		}
	});
	std::thread network([&] {
		for (int i = 0; i < 20 && !done; i++) {
			stop_all_sounds();
			SDL_Delay(5);
		}
	});
	for (int i = 0; i < 400; i++) {
		sound_cookie c = add_positional_sound(i % 2, i % 40, 0);
		sound_source_set_gain(c, 0.5f);
		if (i % 3 == 0)
			stop_sound(c);
		if (i % 50 == 0)
			stop_sounds_at(0, 0);
		sound_loops_forever(c);
		SDL_Delay(1);
	}
	network.join();
	done = true;
	tick.join();
	EXPECT_GT(ticks.load(), 10);
	LOCK_SOUND_LIST();
	for (int i = 0; i < num_used_sources; i++)
		EXPECT_GE(sound_sources[i].object, 0) << "every used source plays an object";
	UNLOCK_SOUND_LIST();
}

} // namespace
