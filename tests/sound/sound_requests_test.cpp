// The game's sound requests on OpenAL's null device: what a request refuses
// (the hour, bad numbers, a full table), hearing distance at its edge, the
// once-only sounds, the actors' sounds at their cells, spells, the server's
// PLAY_SOUND frames, stop_all_sounds, walking sounds by area, ground tile
// and creature, and the chat warnings.
#include "actors/actors.h"
#include "client/dispatch.h"
#include "platform/random.h"
#include "sound_fixture.h"
#include "world/tiles.h"

namespace
{

// fixed_random hands this out at each draw. With 2 add_battlecry_sound makes a sound, with 1 it
// keeps quiet. SetUp doesn't reset it, so a test that changes it must put 2 back for the tests
// that run after it in the same process.
int fixed_random_value = 2;
int fixed_random() { return fixed_random_value; }

// Tests put a configuration together from typed() pieces and hand it to start(). Sounds are
// numbered in the order of the pieces, from 0, and the tests rely on these numbers, so adding a
// piece in front shifts every expected type.
class SoundRequestsTest : public soundtest::SoundTest
{
protected:
	static void SetUpTestSuite()
	{
		SoundTest::SetUpTestSuite();
		// Static, so that the directory object outlives this function and is still there when a
		// test opens the device.
		static qvtest::TempDir conf;
		soundtest::use_null_device(conf.path());
	}

	void SetUp() override
	{
		SoundTest::SetUp();
		// Without an own actor, hearing is measured from cell (0, 0); the distance test counts on
		// this.
		own_actor = nullptr;
		enable_sound = 1;
		tone = ogg("tone", 1500);
		qv_set_random_source(fixed_random);
	}

	void TearDown() override
	{
		qv_set_random_source(nullptr);
		own_actor = nullptr;
		// The walking test points tile_map at its own 2 x 2 array; the map and its sizes are reset
		// together so that no later test looks up tiles in it.
		tile_map = nullptr;
		tile_map_size_x = tile_map_size_y = 0;
		SoundTest::TearDown();
	}

	// With device false the configuration is loaded but no device is opened. Requests still fill
	// the object table then, which is enough for tests that look only at types, cells and cookies.
	void start(const std::string &elements, bool device = true)
	{
		config(elements);
		load();
		if (device) {
			init_sound();
			ASSERT_TRUE(sound_inited);
		}
	}

	// The extra elements go inside the sound's own element, after the variant that names the tone
	// file.
	std::string typed(const std::string &name, const std::string &extra = "") const
	{
		return sound(name, soundtest::variant(tone) + extra);
	}

	static int objects_in_use()
	{
		// A cookie of 0 marks a free record, which is also why a refused request returns 0.
		int n = 0;
		for (const sound_object &o : sound_objects)
			n += o.cookie != 0;
		return n;
	}

	std::string tone;
};

TEST_F(SoundRequestsTest, RequestsRefusedByHourNumberOrAFullTable)
{
	// At 30 minutes a bit, 0x003f (bits 0 to 5) covers minutes 0 to 179: minute 60 is bit 2 and
	// passes, minute 200 is bit 6 and is refused.
	start(typed("Day", "<time_of_day_flags>0x003f</time_of_day_flags>") + typed("Any"));
	struct row {
		int minute, type;
		bool created;
		const char *logged;
	} rows[] = {
		{60, 0, true, ""},
		{200, 0, false, ""},
		{359, 1, true, ""},
		{60, 200, false, "Got invalid sound number: 200"},
		{60, 2, false, "Got invalid sound number: 2"},
		{60, -1, false, ""},
	};
	for (const row &r : rows) {
		// The mark moves on for each row, so that a message logged by one row can't satisfy or
		// spoil the next.
		log_start = qvtest::mark_log(log_folder());
		scene_minute_for_tests(r.minute);
		sound_cookie c = add_positional_sound(r.type, 5000, 5000);
		EXPECT_EQ(r.created, c != 0) << r.minute << " " << r.type;
		// An empty text demands that no error was logged: the hour and the number -1 refuse in
		// silence. Number 2 is one past the last loaded sound, so it tests the edge of the range
		// as 200 tests a far miss.
		if (*r.logged)
			EXPECT_NE(std::string::npos, logged_here().find(r.logged)) << r.logged;
		else
			EXPECT_EQ("", errors_here()) << r.type;
	}
}

TEST_F(SoundRequestsTest, AFullObjectTableIsReportedOnlyWhileSoundIsOn)
{
	start(typed("Any"));
	// Cell (5000, 5000) is far out of hearing, so these objects wait without a source and only the
	// object table fills up.
	for (int i = 0; i < MAX_SOUND_OBJECTS; i++)
		ASSERT_NE(0u, add_positional_sound(0, 5000, 5000)) << i;
	EXPECT_EQ(MAX_SOUND_OBJECTS, objects_in_use());
	log_start = qvtest::mark_log(log_folder());
	EXPECT_EQ(0u, add_positional_sound(0, 5000, 5000));
	EXPECT_NE(std::string::npos, logged_here().find("Error: Too many sounds loaded. Not playing this sound: 0 (Any)"));
	// The table stays full, so the next request fails as before; only the message depends on the
	// switch.
	enable_sound = 0;
	log_start = qvtest::mark_log(log_folder());
	EXPECT_EQ(0u, add_positional_sound(0, 5001, 5000));
	EXPECT_EQ("", errors_here());
}

TEST_F(SoundRequestsTest, ARequestAtExactlyTheHearingDistanceStartsAtOnce)
{
	start(typed("Ten", "<distance>10</distance>"));
	sound_cookie edge = add_positional_sound(0, 10, 0);
	sound_cookie beyond = add_positional_sound(0, 11, 0);
	EXPECT_EQ(1, find_sound_object(edge).playing);
	EXPECT_EQ(0, find_sound_object(beyond).playing);
	// The tick's own test is strict: at the edge a released sound waits.
	{
		// The source is released and the playing mark cleared under one lock, so no other thread
		// finds the object half changed between the two.
		LOCK_SOUND_LIST();
		unload_source(get_source_index_by_cookie(edge));
		sound_objects[get_sound_object_index(edge)].playing = 0;
		UNLOCK_SOUND_LIST();
	}
	update_sound(20);
	EXPECT_EQ(0, find_sound_object(edge).playing);
}

TEST_F(SoundRequestsTest, AOnceSoundIsNotRepeatedNearby)
{
	start(typed("Fire"), false);
	// The rule is 5 cells on each axis, not a radius: (105, 95) is about 7 cells from (100, 100)
	// in a straight line yet still refused, while (106, 100) is 6 off on x and accepted. Rows run
	// in order against the sounds made before them, so (100, 94) must also be clear of (106, 100),
	// which it is by 6.
	struct row {
		int x, y;
		bool created;
	} rows[] = {{100, 100, true}, {103, 100, false}, {105, 95, false}, {106, 100, true}, {100, 94, true}};
	for (const row &r : rows)
		EXPECT_EQ(r.created, add_positional_sound_once(0, r.x, r.y) != 0) << r.x << "," << r.y;
}

TEST_F(SoundRequestsTest, ActorSoundsSoundAtTheActorsCell)
{
	start(typed("Cry") + typed("Die"), false);
	actors_defs[1].battlecry_sound = 0;
	actors_defs[1].battlecry_sound_scale = 0.5f;
	actors_defs[1].frames[cal_actor_die1_frame].sound = 1;
	static actor wolf;
	wolf = actor();
	wolf.actor_type = 1;
	// A cell is half a unit of position: 3.5 gives cell 7, and 4.25 gives 8.5, cut to 8.
	wolf.pos_x = 3.5;
	wolf.pos_y = 4.25;
	sound_cookie cry = add_battlecry_sound(&wolf);
	ASSERT_NE(0u, cry);
	sound_object o = find_sound_object(cry);
	EXPECT_EQ(7, o.x);
	EXPECT_EQ(8, o.y);
	EXPECT_FLOAT_EQ(0.5f, o.gain);
	fixed_random_value = 1;
	EXPECT_EQ(0u, add_battlecry_sound(&wolf)) << "two times in three the actor keeps quiet";
	fixed_random_value = 2;
	sound_cookie death = add_death_sound(&wolf);
	EXPECT_EQ(1, find_sound_object(death).type);
	EXPECT_EQ(7, find_sound_object(death).x);
	// A frame sound of -1 means the creature has none, so the request returns 0, as it does for a
	// null actor.
	actors_defs[1].frames[cal_actor_die1_frame].sound = -1;
	EXPECT_EQ(0u, add_death_sound(&wolf));
	EXPECT_EQ(0u, add_death_sound(nullptr));
}

TEST_F(SoundRequestsTest, ASpellsSoundIsStartedOnce)
{
	start(typed("Shield", "<loops>0</loops>") + "<spell_effect id=\"3\">Shield</spell_effect>");
	sound_cookie first = add_spell_sound(3);
	ASSERT_NE(0u, first);
	// A repeated request returns the cookie of the sound already running, not a second object.
	// Effects 4 and 10 have no spell_effect element and give 0.
	EXPECT_EQ(first, add_spell_sound(3));
	EXPECT_EQ(0u, add_spell_sound(4));
	EXPECT_EQ(0u, add_spell_sound(10));
	EXPECT_EQ(1, sound_loops_forever(first));
	EXPECT_EQ(0, sound_loops_forever(0));
}

TEST_F(SoundRequestsTest, PlaySoundFramesFromTheServer)
{
	start(typed("Teleport_in") + typed("Thunder1"), false);
	// A frame is the type 14, a 16-bit length, low byte first, that counts the payload plus one,
	// then sound number, x and y in 16 bits each. So 7 stands for 6 payload bytes, and the first
	// row, with 5, lacks its y. The number is signed: 0xff 0xff reads as -1.
	struct row {
		std::vector<uint8_t> frame;
		int objects;
		const char *logged;
	} rows[] = {
		{{14, 5, 0, 4, 0, 20, 0}, 0, "CAUTION: Possibly forged PLAY_SOUND packet received."},
		{{14, 7, 0, 4, 0, 20, 0, 30, 0}, 1, ""},
		{{14, 7, 0, 1, 0, 21, 0, 30, 0}, 2, ""},
		{{14, 7, 0, 9, 0, 21, 0, 30, 0}, 2, "Unable to find server sound: 9"},
		{{14, 7, 0, 0xff, 0xff, 21, 0, 30, 0}, 2, "Unable to find server sound: -1"},
	};
	// Object counts run on from row to row: a refused frame leaves the count where the last good
	// one put it.
	for (const row &r : rows) {
		log_start = qvtest::mark_log(log_folder());
		dispatch_server_message(r.frame.data(), static_cast<int>(r.frame.size()));
		EXPECT_EQ(r.objects, objects_in_use()) << r.frame.size();
		if (*r.logged) {
			EXPECT_NE(std::string::npos, logged_here().find(r.logged)) << r.logged;
		}
	}
	// Record 0 holds the first accepted frame. Its server number 4 became type 1, the place of
	// Thunder1 in this configuration, so the two numberings must not be mixed up.
	sound_object thunder = sound_objects[0];
	EXPECT_EQ(1, thunder.type);
	EXPECT_EQ(20, thunder.x);
	EXPECT_EQ(30, thunder.y);
	enable_sound = 0;
	const uint8_t frame[] = {14, 7, 0, 4, 0, 20, 0, 30, 0};
	dispatch_server_message(frame, sizeof(frame));
	EXPECT_EQ(2, objects_in_use()) << "ignored with sound effects off";
}

TEST_F(SoundRequestsTest, StopAllSoundsLetsPlayingFiniteSoundsFinish)
{
	start(typed("Once") + typed("Forever", "<loops>0</loops>"));
	sound_cookie playing = add_positional_sound(0, 0, 0);
	sound_cookie waiting = add_positional_sound(0, 900, 900);
	sound_cookie endless = add_positional_sound(1, 0, 0);
	// Only the two sounds at (0, 0) hold a source; the one at (900, 900) is out of hearing and
	// waits as a bare object.
	ASSERT_EQ(2, num_used_sources);
	stop_all_sounds();
	EXPECT_GE(get_sound_object_index(playing), 0);
	EXPECT_EQ(-1, get_sound_object_index(waiting));
	EXPECT_EQ(-1, get_sound_object_index(endless));
	EXPECT_EQ(1, num_used_sources);
	EXPECT_EQ(1, restart_spell_sounds_pending);
	stop_sounds_at(0, 0);
	EXPECT_EQ(-1, get_sound_object_index(playing));
	EXPECT_EQ(0, num_used_sources);
}

TEST_F(SoundRequestsTest, WalkingSoundsByAreaThenTileThenDefault)
{
	// The types are Grass 0, Sand 1, Paws 2, Stone 3 and Voice 4, the numbers in the sound column
	// of the rows below.
	start(typed("Grass", "<type>walking</type>") + typed("Sand", "<type>walking</type>") +
	      typed("Paws", "<type>walking</type>") + typed("Stone", "<type>walking</type>") +
	      typed("Voice", "<type>actor</type>") +
	      "<defaults><walking>Stone</walking></defaults>"
	      "<tile_type><tiles>7</tiles><actor_types sound=\"Paws\">loup ours</actor_types><default>Sand</default></tile_type>"
	      "<map id=\"2\"><walk_boundary_def><sound>Grass</sound><point1>0,0</point1><point2>5,5</point2></walk_boundary_def></map>",
	      false);
	select_map_sound_def(2);
	// Stored row by row: position (4.0, 1.0) falls on the second tile, a 7, and (4.0, 4.0) on the
	// last, the 1. Position (1.0, 1.0) is on a 7 too, so the first row shows that the area wins
	// over the tile.
	static uint8_t tiles[4] = {7, 7, 7, 1};
	tile_map = tiles;
	tile_map_size_x = tile_map_size_y = 2;
	// The list says "ours" in small letters: names match whatever their case.
	my_strcp(actors_defs[2].type_name, "Ours");
	my_strcp(actors_defs[3].type_name, "Human");
	static actor walker;
	struct row {
		double x, y;
		int actor_type;
		int sound;
	} rows[] = {
		{1.0, 1.0, 3, 0}, // in the walk area
		{4.0, 1.0, 2, 2}, // tile 7, a listed creature
		{4.0, 1.0, 3, 1}, // tile 7, another creature
		{4.0, 4.0, 3, 3}, // tile 1: the default
	};
	for (const row &r : rows) {
		// A fresh actor has no sound cookie, so the sound of the row before can't influence the
		// choice.
		walker = actor();
		walker.actor_type = r.actor_type;
		walker.pos_x = r.x;
		walker.pos_y = r.y;
		walker.anim_sound_scale = 1.0f;
		handle_walking_sound(&walker, -1);
		EXPECT_EQ(r.sound, find_sound_object(walker.anim_sound_cookie).type) << r.x << "," << r.y;
	}
	sound_cookie stone = walker.anim_sound_cookie;
	handle_walking_sound(&walker, -1);
	EXPECT_EQ(stone, walker.anim_sound_cookie) << "the same walking sound goes on";
	walker.pos_x = walker.pos_y = 1.0;
	handle_walking_sound(&walker, -1);
	EXPECT_EQ(-1, get_sound_object_index(stone)) << "another walking sound replaces it";
	sound_cookie voice = add_sound_object(4, 4, 4, 0);
	walker.anim_sound_cookie = voice;
	handle_walking_sound(&walker, -1);
	EXPECT_GE(get_sound_object_index(voice), 0) << "a sound of another kind plays on";
	walker.anim_sound_scale = 0.0f;
	sound_cookie before = walker.anim_sound_cookie;
	handle_walking_sound(&walker, 1);
	EXPECT_EQ(before, walker.anim_sound_cookie) << "no walking sound at gain 0";
}

TEST_F(SoundRequestsTest, TheFirstMatchingWarningSounds)
{
	qvtest::write_file(std::string(get_path_config()) + "sound_warnings.txt", "Low = help\nHigh = attack\n");
	start(typed("Low") + typed("High"), false);
	// The order of the warnings decides, not that of the words: ATTACK comes first in the text,
	// yet Low, listed first, sounds. Case is ignored, and only the given length is read: 6
	// characters of "an attack" are "an att", which matches nothing.
	struct row {
		const char *text;
		int length;
		int sound;
	} rows[] = {
		{"they ATTACK, Help!", 18, 0},
		{"an attack", 9, 1},
		{"an attack", 6, -1},
		{"nothing", 7, -1},
	};
	for (const row &r : rows) {
		// Clearing and loading again empties the object table, so an object found below was made
		// by this row.
		clear_sound_data();
		start(typed("Low") + typed("High"), false);
		check_sound_warnings(r.text, r.length);
		int found = -1;
		for (const sound_object &o : sound_objects)
			if (o.cookie)
				found = o.type;
		EXPECT_EQ(r.sound, found) << r.text;
	}
	remove((std::string(get_path_config()) + "sound_warnings.txt").c_str());
}

} // namespace
