// The stream thread's pass, stepped by hand on OpenAL's null device: the
// background of a map area fading in and out by tenths and freed after,
// nothing without an own actor, at cell (0, 0) or without a map, the crowd
// only above 4 near players and fading at 1, an area whose sound already
// plays, and the defaults chosen by the hour bit and the map type.
#include <SDL/SDL.h>

#include "actors/actor_draw.h"
#include "actors/actors.h"
#include "sound_fixture.h"
#include "world/map.h"

namespace
{

// A pass takes its choices from globals: the own actor's cell, the map marks, the hour and the
// near player count. Tests set these, call pass() and read the stream records.
class SoundStreamPassTest : public soundtest::SoundTest
{
protected:
	static void SetUpTestSuite()
	{
		SoundTest::SetUpTestSuite();
		static qvtest::TempDir conf;
		soundtest::use_null_device(conf.path());
		// SDL reads this variable when video starts, so it must be set before SDL_Init.
		setenv("SDL_VIDEODRIVER", "dummy", 1);
		SDL_Init(SDL_INIT_VIDEO | SDL_INIT_NOPARACHUTE);
		init_actors_list();
	}

	void SetUp() override
	{
		SoundTest::SetUp();
		enable_sound = 1;
		me = actor{};
		own_actor = &me;
		map_loaded = 1;
		dungeon = 0;
		near_enhanced_count = 0;
		near_enhanced_mean_sq_dist = 0.0f;
		// Each pass gets the address of this value and may change it, so it carries over from pass
		// to pass within a test and starts afresh here.
		sleep_ms = STREAM_SLEEP_MS;
		qvtest::make_dirs(data_path + "sound");
		for (const char *name : {"wind", "sea", "day", "night", "cave", "murmur"})
			ASSERT_TRUE(soundtest::make_ogg(data_path + "sound/" + name + ".ogg", 2500, 2, 44100)) << name;
	}

	void TearDown() override
	{
		// own_actor points at a member of this fixture, so it must be cleared before the fixture
		// goes.
		own_actor = nullptr;
		map_loaded = 0;
		near_enhanced_count = 0;
		SoundTest::TearDown();
	}

	static std::string ambience(const std::string &name, const std::string &file, const std::string &type)
	{
		return sound(name, soundtest::variant("sound/" + file + ".ogg") + "<type>" + type + "</type>");
	}

	static std::string sounds()
	{
		return ambience("Wind", "wind", "map") + ambience("Sea", "sea", "map") + ambience("Day", "day", "map") +
		       ambience("Night", "night", "map") + ambience("Cave", "cave", "map") +
		       ambience("Murmur", "murmur", "crowd");
	}

	// The kind is used as an element name, "background" or "crowd"; low and high are corner cells
	// written as "x,y".
	static std::string area(const std::string &kind, const std::string &name, const std::string &low,
				const std::string &high)
	{
		return "<boundary_def><" + kind + ">" + name + "</" + kind + "><point1>" + low + "</point1><point2>" + high +
		       "</point2></boundary_def>";
	}

	// The sounds, the map 5 with these areas, and the defaults.
	void start(const std::string &areas, const std::string &defaults = "")
	{
		config(sounds() + "<map id=\"5\" name=\"Isle\">" + areas + "</map>" +
		       (defaults.empty() ? "" : "<defaults>" + defaults + "</defaults>"));
		load();
		// Map 5 exists only once the configuration is loaded, so the order of these calls matters.
		select_map_sound_def(5);
		init_sound();
		ASSERT_TRUE(sound_inited);
	}

	// Puts the player in the middle of a cell: 20 gives 10.25, which doubles to 20.5 and is cut
	// back to 20.
	void stand_at(int x, int y)
	{
		me.pos_x = x * 0.5 + 0.25;
		me.pos_y = y * 0.5 + 0.25;
	}

	void pass() { stream_pass(&sleep_ms); }

	static int streams_of(int kind)
	{
		int n = 0;
		for (int i = 0; i < max_sound_streams; i++)
			n += sound_streams[i].kind == kind;
		return n;
	}

	// Searches in record order, so with two streams of a kind it returns the one in the lower
	// record; the last test relies on that.
	static sound_stream *first_of(int kind)
	{
		for (int i = 0; i < max_sound_streams; i++)
			if (sound_streams[i].kind == kind)
				return &sound_streams[i];
		return nullptr;
	}

	static float gain_of(const sound_stream *s)
	{
		// A failed query leaves the variable untouched, so -1 tells a missing source from a silent
		// one.
		ALfloat g = -1.0f;
		alGetSourcef(s->al_source, AL_GAIN, &g);
		return g;
	}

	static void free_all_streams()
	{
		for (sound_stream &s : sound_streams)
			destroy_stream(&s);
	}

	actor me;
	int sleep_ms = STREAM_SLEEP_MS;
};

TEST_F(SoundStreamPassTest, AnAreasBackgroundFadesInByTenthsAndOutToSilenceThenIsFreed)
{
	start(area("background", "Wind", "10,10", "40,40"));
	stand_at(20, 20);
	for (int p = 1; p <= 10; p++) {
		pass();
		// Looked up again after every pass, since a pass may free a record.
		sound_stream *s = first_of(STREAM_BACKGROUND);
		ASSERT_NE(nullptr, s) << "pass " << p;
		EXPECT_EQ(get_sound_index("Wind"), s->sound_index);
		EXPECT_EQ(0, s->is_default);
		EXPECT_NEAR(p / 10.0f, gain_of(s), 1e-5) << "pass " << p;
	}
	pass();
	EXPECT_FLOAT_EQ(1.0f, gain_of(first_of(STREAM_BACKGROUND))) << "steady after the fade";
	// One cell past the area's high corner at x 40.
	stand_at(41, 20);
	// The tenth pass reaches gain 0 but the stream still exists; it takes the eleventh to free it.
	for (int p = 1; p <= 10; p++) {
		pass();
		sound_stream *s = first_of(STREAM_BACKGROUND);
		ASSERT_NE(nullptr, s) << "pass " << p;
		EXPECT_NEAR((10 - p) / 10.0f, gain_of(s), 1e-5) << "pass " << p;
	}
	pass();
	EXPECT_EQ(0, streams_of(STREAM_BACKGROUND)) << "stopped and freed after the fade-out";
	EXPECT_EQ(0, num_used_sources) << "its source is given back";
}

TEST_F(SoundStreamPassTest, NothingIsChosenWithoutOwnActorAtCellZeroOrWithoutAMap)
{
	// The area includes (0, 0), so only the special rule for that cell can refuse it. Cell (0, 5)
	// plays: a single zero coordinate is not enough.
	start(area("background", "Wind", "0,0", "40,40"));
	struct row {
		bool own, loaded;
		int x, y;
		int streams;
	} rows[] = {{false, true, 20, 20, 0}, {true, true, 0, 0, 0}, {true, false, 20, 20, 0},
		    {true, true, 0, 5, 1}};
	for (const row &r : rows) {
		// Streams left from an earlier row would be counted in this one.
		free_all_streams();
		own_actor = r.own ? &me : nullptr;
		map_loaded = r.loaded;
		me.pos_x = r.x * 0.5;
		me.pos_y = r.y * 0.5;
		pass();
		EXPECT_EQ(r.streams, streams_of(STREAM_BACKGROUND)) << r.own << r.loaded << " " << r.x << "," << r.y;
	}
}

TEST_F(SoundStreamPassTest, ACrowdSoundsOnlyAboveFourNearPlayersAndFadesAtOne)
{
	start(area("crowd", "Murmur", "10,10", "40,40"));
	stand_at(20, 20);
	near_enhanced_count = 4;
	pass();
	EXPECT_EQ(0, streams_of(STREAM_CROWD)) << "four players are no crowd";
	near_enhanced_count = 5;
	pass();
	sound_stream *s = first_of(STREAM_CROWD);
	ASSERT_NE(nullptr, s);
	// 2 x 5^(1/4) / sqrt(100) without a known distance, at 1/10.
	EXPECT_NEAR(0.1f * 2.0f * 1.4953488f / 10.0f, gain_of(s), 1e-4);
	// The square root of 4 replaces the 10 used for an unknown distance, and the second pass
	// stands at 2/10: 0.2 x 2.99 / 2 is about 0.3.
	near_enhanced_mean_sq_dist = 4.0f;
	pass();
	EXPECT_NEAR(0.2f * 2.0f * 1.4953488f / 2.0f, gain_of(s), 1e-4) << "closer players, a louder crowd";
	near_enhanced_count = 1;
	pass();
	// A fade-out starts at -1 and each pass takes one more off, so -2 means begun and processed
	// once.
	EXPECT_EQ(-2, s->fade) << "one player left: the crowd fades out";
}

TEST_F(SoundStreamPassTest, AnAreaWhoseSoundAlreadyPlaysStartsNothing)
{
	start(area("background", "Wind", "10,10", "40,40") + area("background", "Wind", "41,10", "80,40"));
	stand_at(20, 20);
	// Ten passes finish the fade-in and two more run at full gain, so the fade seen later can only
	// come from the move.
	for (int p = 0; p < 12; p++)
		pass();
	ASSERT_EQ(1, streams_of(STREAM_BACKGROUND));
	sound_stream *s = first_of(STREAM_BACKGROUND);
	stand_at(50, 20);
	pass();
	EXPECT_EQ(1, streams_of(STREAM_BACKGROUND)) << "the second area's Wind is already playing";
	EXPECT_EQ(-2, s->fade) << "the first area's stream fades out";
}

TEST_F(SoundStreamPassTest, DefaultsFollowTheHourBitAndTheMapType)
{
	auto background = [](const char *name, const char *flags, int type) {
		return std::string("<background><sound>") + name + "</sound><time_of_day_flags>" + flags +
		       "</time_of_day_flags><map_type>" + std::to_string(type) + "</map_type></background>";
	};
	// The area lies far from cell (20, 20), so the rows below are left to the defaults.
	start(area("background", "Wind", "100,100", "140,140"),
	      background("Day", "0x00ff", 0) + background("Night", "0xff00", 0) + background("Cave", "0xffff", 1));
	stand_at(20, 20);
	// At 30 minutes a bit, 239 is bit 7, the last in 0x00ff, and 240 is bit 8, the first in
	// 0xff00. Cave has all bits set and is told apart by its map type alone.
	struct row {
		int minute, dungeon;
		const char *sound;
	} rows[] = {{60, 0, "Day"}, {300, 0, "Night"}, {60, 1, "Cave"}, {239, 0, "Day"}, {240, 0, "Night"}};
	for (const row &r : rows) {
		free_all_streams();
		scene_minute_for_tests(r.minute);
		dungeon = static_cast<uint8_t>(r.dungeon);
		pass();
		sound_stream *s = first_of(STREAM_BACKGROUND);
		ASSERT_NE(nullptr, s) << r.minute;
		EXPECT_EQ(get_sound_index(r.sound), s->sound_index) << r.minute << " " << r.dungeon;
		EXPECT_EQ(1, s->is_default);
	}
	// The last row's default stream is deliberately not freed: it must still be playing when the
	// player enters the area, and it sits in the lower record that first_of finds.
	scene_minute_for_tests(60);
	dungeon = 0;
	stand_at(120, 120);
	pass();
	EXPECT_EQ(2, streams_of(STREAM_BACKGROUND)) << "the area's Wind starts";
	EXPECT_EQ(-2, first_of(STREAM_BACKGROUND)->fade) << "the default makes room for it";
}

} // namespace
