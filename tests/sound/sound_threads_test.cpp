// The sound tick on its own thread (as on SDL's timer thread) against the
// main thread's requests, stops and gains and a third thread's
// stop_all_sounds (as on a lost connection), on OpenAL's null device.
// Bounded loops; run under ThreadSanitizer with the label "threaded".
#include <SDL/SDL.h>

#include <atomic>
#include <thread>

#include "actors/actors.h"
#include "sound_fixture.h"
#include "world/map.h"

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

// The stream thread started by init_sound, playing the map's music and an
// area's wind, against the main thread's switches, map changes (playlists
// read again), list songs and looks at the current song.
TEST_F(SoundThreadsTest, TheStreamThreadRunsAgainstSwitchesAndMapChanges)
{
	enable_sound = 1;
	enable_music = 1;
	qvtest::make_dirs(data_path + "music");
	ASSERT_TRUE(soundtest::make_ogg(data_path + "music/air.ogg", 2500, 2, 44100));
	std::string wind = "sound/wind.ogg";
	qvtest::make_dirs(data_path + "sound");
	ASSERT_TRUE(soundtest::make_ogg(data_path + wind, 2500, 2, 44100));
	put_data("musiques.xml", "<musiques><musique num=\"0\"><nom>Air</nom><fichier>air.ogg</fichier></musique></musiques>");
	put_data("music/isle.pll", "0 0 200 200 2 air.ogg\n");
	config(sound("Wind", soundtest::variant(wind) + "<type>map</type>") +
	       "<map id=\"5\" name=\"Isle\"><boundary_def><background>Wind</background><point1>0,0</point1>"
	       "<point2>100,100</point2></boundary_def></map>");
	load();
	select_map_sound_def(5);
	safe_strncpy(map_file_name, "./maps/isle.qvm", sizeof(map_file_name));
	actor me{};
	me.pos_x = me.pos_y = 10.0;
	SDL_LockMutex(actors_list_mutex);
	own_actor = &me;
	SDL_UnlockMutex(actors_list_mutex);
	map_loaded = 1;
	init_sound();
	ASSERT_TRUE(sound_inited);
	load_map_playlist();
	bool heard_music = false;
	for (int i = 0; i < 200; i++) {
		switch (i % 40) {
		case 3: load_map_playlist(); break;
		case 10: play_music_list_song(0); break;
		case 15: print_current_song(); break;
		case 25: case 27: toggle_music(&enable_music); break;
		case 30: case 32: toggle_sounds(&enable_sound); break;
		case 35: // both off: the device closes and the thread is joined
		case 37:
			toggle_music(&enable_music);
			toggle_sounds(&enable_sound);
			break;
		}
		LOCK_SOUND_LIST();
		heard_music = heard_music || (music_stream && music_stream->playing);
		UNLOCK_SOUND_LIST();
		SDL_Delay(20);
	}
	EXPECT_TRUE(heard_music) << "the thread started the music between the switches";
	destroy_sound();
	EXPECT_FALSE(sound_inited) << "the thread was joined";
	map_loaded = 0;
	SDL_LockMutex(actors_list_mutex);
	own_actor = nullptr;
	SDL_UnlockMutex(actors_list_mutex);
}

} // namespace
