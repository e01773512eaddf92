// Music on OpenAL's null device: the playlist lines and the music list as
// read, the map playlist's name, the entry started strictly inside its
// rectangle and kept on its edge, two entries of one file, the list songs
// (refused numbers, a missing file, the next one near the end, the last of
// the list), PLAY_MUSIC with and without "Musique du serveur", the map
// change's song, and the current song's texts.
#include <SDL/SDL.h>

#include "actors/actors.h"
#include "chat/chat_history.h"
#include "chat/commands.h"
#include "client/dispatch.h"
#include "client/protocol.h"
#include "platform/random.h"
#include "sound_fixture.h"
#include "support/console_lines.h"
#include "world/map.h"

namespace
{

// A constant source, so the result of a random pick can be worked out beforehand; TearDown takes
// it away again so that it does not reach the tests that follow.
int fixed_random() { return 7; }

// Each test writes its songs and lists to the data folder first, then calls start_music, places
// the player with stand_at and moves the stream on with its own pass() calls. What a check sees
// therefore depends on the number of passes before it.
class MusicTest : public soundtest::SoundTest
{
protected:
	static void SetUpTestSuite()
	{
		// The folder is static because the device's settings must outlive this function: the tests
		// call init_sound later, and it stays until the process ends.
		SoundTest::SetUpTestSuite();
		static qvtest::TempDir conf;
		soundtest::use_null_device(conf.path());
		// SDL reads this variable inside SDL_Init, so it has to be set before; with the dummy
		// driver no display is needed.
		setenv("SDL_VIDEODRIVER", "dummy", 1);
		SDL_Init(SDL_INIT_VIDEO | SDL_INIT_NOPARACHUTE);
		init_actors_list();
		init_chat_history();
		init_console_commands("commands.lst");
	}

	void SetUp() override
	{
		SoundTest::SetUp();
		enable_music = 1;
		enable_sound = 0;
		// The player's actor is a member of the fixture and the program's global points at it, so
		// a test can move the player by writing to `me`. TearDown has to clear the pointer before
		// the fixture is destroyed.
		me = actor{};
		own_actor = &me;
		map_loaded = 1;
		safe_strncpy(map_file_name, "./maps/isle.qvm", sizeof(map_file_name));
		use_map_music = server_music = 1;
		music_random = 0;
		// -1 stands for no song picked from the list; 0 is already a valid song number.
		music_list_song = -1;
		// An empty list by default. A test that wants songs overwrites it before start_music.
		put_data("musiques.xml", "<musiques></musiques>");
	}

	void TearDown() override
	{
		qv_set_random_source(nullptr);
		own_actor = nullptr;
		map_loaded = 0;
		SoundTest::TearDown();
	}

	// music/<name> of `ms` (stereo 44.1 kHz), with optional comments.
	void song(const std::string &name, int ms, const std::string &title = "", const std::string &artist = "")
	{
		qvdata::tone t;
		t.ms = ms;
		t.channels = 2;
		t.rate = 44100;
		t.title = title;
		t.artist = artist;
		qvtest::make_dirs(data_path + "music");
		ASSERT_TRUE(qvdata::write_ogg(data_path + "music/" + name, t)) << name;
	}

	void start_music(const std::string &pll)
	{
		// The name follows from the map_file_name set in SetUp, and the file must be written
		// before load_map_playlist looks for it. An empty text gives a map without entries.
		put_data("music/isle.pll", pll);
		init_sound();
		ASSERT_TRUE(sound_inited);
		ASSERT_TRUE(music_is_on());
		load_map_playlist();
	}

	void stand_at(int x, int y)
	{
		// A cell is half a unit wide and the added quarter puts the player in its middle: cell 50
		// gives 25.25, which divided by 0.5 is 50.5 and cuts down to 50. Without it the position
		// would lie exactly on the border of two cells.
		me.pos_x = x * 0.5 + 0.25;
		me.pos_y = y * 0.5 + 0.25;
	}

	void pass() { stream_pass(&sleep_ms); }

	static int command(const std::string &line)
	{
		// A copy, because the command takes a writable buffer; the length passed leaves out the
		// terminator.
		std::string text = line;
		return run_console_command(&text[0], static_cast<int>(text.size()));
	}

	// The numbers come from the pairs and not from their position, so a test can leave gaps or
	// list a file that it never writes.
	static std::string list_xml(const std::vector<std::pair<int, std::string>> &songs)
	{
		std::string xml = "<musiques>";
		for (const auto &[num, file] : songs)
			xml += "<musique num=\"" + std::to_string(num) + "\"><nom>Air " + std::to_string(num) +
			       "</nom><fichier>" + file + "</fichier></musique>";
		return xml + "</musiques>";
	}

	actor me;
	int sleep_ms = STREAM_SLEEP_MS;
};

std::vector<playlist_song> read_lines(const std::string &text)
{
	// The text is read in place as a file; the const_cast is harmless because mode "r" does not
	// write to it.
	FILE *f = fmemopen(const_cast<char *>(text.data()), text.size(), "r");
	playlist_song out[PLAYLIST_SIZE];
	int n = read_playlist(f, out);
	fclose(f);
	return std::vector<playlist_song>(out, out + n);
}

TEST(MusicPlaylistFile, LinesAsATable)
{
	// The numbers stand in the order x_min, y_min, x_max, y_max, time. A "--" ends the name with
	// or without a space before it, a last line needs no newline, and a line with a bad number or
	// an empty name gives no entry. For those rows the remaining columns are not compared.
	struct row {
		const char *line;
		int entries;
		const char *file;
		int x_min, y_min, x_max, y_max, time;
	} rows[] = {
		{"0 0 100 100 1 day.ogg -- note\n", 1, "day.ogg", 0, 0, 100, 100, 1},
		{"5 6 70 80 2 a.ogg--note\n", 1, "a.ogg", 5, 6, 70, 80, 2},
		{"1 2 3 4 0 night.ogg", 1, "night.ogg", 1, 2, 3, 4, 0},
		{"1 2 3 four 0 x.ogg\n", 0, "", 0, 0, 0, 0, 0},
		{"1 2 3 4 0 --only.ogg\n", 0, "", 0, 0, 0, 0, 0},
		{"\n\n", 0, "", 0, 0, 0, 0, 0},
	};
	for (const row &r : rows) {
		std::vector<playlist_song> got = read_lines(r.line);
		ASSERT_EQ(static_cast<size_t>(r.entries), got.size()) << r.line;
		if (!r.entries)
			continue;
		const playlist_song &p = got[0];
		EXPECT_STREQ(r.file, p.file_name) << r.line;
		EXPECT_EQ(r.x_min, p.x_min);
		EXPECT_EQ(r.y_min, p.y_min);
		EXPECT_EQ(r.x_max, p.x_max);
		EXPECT_EQ(r.y_max, p.y_max);
		EXPECT_EQ(r.time, p.time);
	}
	// One text crosses both limits: 60 lines for 50 places, and a name of 300 characters. With the
	// padding a line is 2312 characters long.
	std::string many, long_name(300, 'n');
	for (int i = 0; i < 60; i++)
		many += "0 0 9 9 2 " + long_name + std::string(2000, ' ') + "x\n";
	std::vector<playlist_song> got = read_lines(many);
	EXPECT_EQ(static_cast<size_t>(PLAYLIST_SIZE), got.size()) << "at most 50 entries";
	EXPECT_EQ(63u, strlen(got[49].file_name)) << "names cut at 63 characters";
}

// The folder is dropped and what follows the last dot becomes "pll", so only ".gz" goes from
// "isle.qvm.gz". Without a dot "pll" is appended directly, hence "cavepll".
TEST(MusicPlaylistFile, NamedAfterTheMapFile)
{
	struct row {
		const char *map, *pll;
	} rows[] = {{"./maps/isle.qvm", "music/isle.pll"},
		    {"./maps/isle.qvm.gz", "music/isle.qvm.pll"},
		    {"cave", "music/cavepll"},
		    {"", "music/pll"}};
	for (const row &r : rows) {
		char out[300];
		map_playlist_name(r.map, out, sizeof(out));
		EXPECT_STREQ(r.pll, out) << r.map;
	}
}

TEST_F(MusicTest, TheMusicListIsReadAndItsFaultsLogged)
{
	put_data("musiques.xml", "<musiques><musique num=\"2\"><nom>Aube</nom><fichier>aube.ogg</fichier></musique>"
				 "<chanson num=\"3\"/><musique num=\"60\"><nom>Trop</nom></musique>"
				 "<musique num=\"-1\"><nom>Moins</nom></musique>"
				 "<musique num=\"4\"><nom>" + std::string(80, 'x') + "</nom></musique></musiques>");
	EXPECT_EQ(1, load_music_list());
	// The highest number accepted, not a count: 2 and 4 are stored, the refused 60 does not raise
	// it, and the gap at 3 stays an empty name. Faulty elements do not make the load fail, while a
	// wrong root does.
	EXPECT_EQ(4, music_list_max);
	EXPECT_STREQ("Aube", music_list[2].name);
	EXPECT_STREQ("aube.ogg", music_list[2].file_name);
	EXPECT_EQ(49u, strlen(music_list[4].name));
	EXPECT_STREQ("", music_list[3].name);
	std::string log = logged_here();
	EXPECT_NE(std::string::npos, log.find("Balise \"musique\" attendu au lieu de : chanson"));
	EXPECT_NE(std::string::npos, log.find("Le nombre de musique est de 60 alors que son maximum est de 50"));
	put_data("musiques.xml", "<songs/>");
	EXPECT_EQ(0, load_music_list());
	EXPECT_NE(std::string::npos, logged_here().find("La balise racine n'est pas celui attendu : songs"));
}

TEST_F(MusicTest, AnEntryStartsStrictlyInsideAndKeepsPlayingOnItsEdge)
{
	song("day.ogg", 3000);
	start_music("0 0 100 100 1 day.ogg -- note\n");
	ASSERT_STREQ("day.ogg", playlist[0].file_name);
	EXPECT_EQ(1, playlist_from_map);
	stand_at(100, 50);
	pass();
	EXPECT_EQ(nullptr, music_stream) << "x = 100 is not strictly inside";
	stand_at(50, 50);
	pass();
	ASSERT_NE(nullptr, music_stream);
	EXPECT_EQ(1, music_stream->playing);
	EXPECT_EQ(0, playlist_entry);
	// The same cell that did not start the entry above now keeps it: starting needs x below 100,
	// going on allows 100 itself. A player walking along the edge therefore does not switch the
	// song on and off.
	stand_at(100, 50);
	pass();
	EXPECT_GE(music_stream->fade, 0) << "the edge counts as inside for a playing entry";
	stand_at(101, 50);
	pass();
	EXPECT_LT(music_stream->fade, 0) << "outside: it fades out";
	// The player goes back to the middle, so only the hour can stop the song now; the twelve
	// passes let the fade-out come to its end.
	scene_minute_for_tests(300);
	stand_at(50, 50);
	for (int i = 0; i < 12; i++)
		pass();
	EXPECT_EQ(0, music_stream->playing) << "a day entry does not play by night";
}

TEST_F(MusicTest, TwoEntriesOfOneFileDoNotRestartTheSong)
{
	song("a.ogg", 3000);
	start_music("0 0 50 100 2 a.ogg\n49 0 100 100 2 a.ogg\n");
	// Only the first rectangle holds x = 25. The twelve passes bring the fade-in to its end,
	// without which the fade of 0 checked after the move would prove nothing.
	stand_at(25, 50);
	for (int i = 0; i < 12; i++)
		pass();
	ASSERT_NE(nullptr, music_stream);
	ASSERT_EQ(0, music_stream->fade);
	// x = 75 is outside the first rectangle and inside the second, so the current entry must
	// change while the stream keeps the index it started with.
	stand_at(75, 50);
	pass();
	EXPECT_EQ(1, playlist_entry);
	EXPECT_EQ(0, music_stream->fade) << "no fade-in again";
	EXPECT_EQ(0, music_stream->sound_index) << "the first entry's play goes on";
}

TEST_F(MusicTest, ListSongsRefusedMissingNextAndLast)
{
	song("one.ogg", 1500);
	song("two.ogg", 1500);
	put_data("musiques.xml", list_xml({{0, "one.ogg"}, {1, "two.ogg"}, {2, "gone.ogg"}}));
	start_music("");
	ASSERT_EQ(2, music_list_max);
	// One below the first number, one past the highest (2), and one far beyond; a refused pick
	// must leave the map music on as well.
	for (int n : {-1, 3, 99}) {
		play_music_list_song(n);
		EXPECT_EQ(-1, music_list_song) << n;
		EXPECT_EQ(1, use_map_music) << n;
	}
	ASSERT_EQ(1, command("#modif_playlist -3"));
	EXPECT_EQ(-1, music_list_song) << "a negative number does nothing";
	play_music_list_song(2);
	EXPECT_EQ("Le fichier music/gone.ogg n'existe pas", qvtest::last_console_line());
	EXPECT_EQ(-1, music_list_song);
	// A pick replaces the playlist by a single entry for that song, with a rectangle wide enough
	// (x up to 900) to hold the player at (300, 300).
	play_music_list_song(0);
	EXPECT_EQ(0, music_list_song);
	EXPECT_EQ(0, use_map_music) << "a list pick leaves the map music";
	EXPECT_EQ(0, playlist_from_map);
	EXPECT_EQ(1, music_list[0].played);
	EXPECT_STREQ("one.ogg", playlist[0].file_name);
	EXPECT_EQ(900, playlist[0].x_max);
	stand_at(300, 300);
	pass();
	ASSERT_NE(nullptr, music_stream);
	pass();
	EXPECT_EQ(1, music_list_song) << "1.5 s: one second or less is left, the next list song";
	pass();
	pass();
	EXPECT_EQ(1, music_list_song) << "the next number is beyond the list: nothing new";
	EXPECT_STREQ("two.ogg", playlist[0].file_name);
	music_random = 1;
	qv_set_random_source(fixed_random);
	// Only the number is set back, not the playlist, so "two.ogg" stays the entry and its near end
	// brings on the next pick, drawn from the numbers 0 to 2.
	music_list_song = 0;
	pass();
	EXPECT_EQ(1, music_list_song) << "7 % 3 = 1: the random pick";
}

TEST_F(MusicTest, ServerMusicNeedsItsCheckBoxAndTheMapChangeReplaysTheList)
{
	song("one.ogg", 1500);
	song("two.ogg", 1500);
	put_data("musiques.xml", list_xml({{0, "one.ogg"}, {1, "two.ogg"}}));
	start_music("");
	// Type, two length bytes with the low one first, then the song number. The length counts the
	// payload plus one: 2 for this single byte, 1 for the short frame below.
	const uint8_t frame[] = {PLAY_MUSIC, 2, 0, 1};
	server_music = 0;
	dispatch_server_message(frame, sizeof(frame));
	EXPECT_EQ(-1, music_list_song) << "\"Musique du serveur\" off";
	server_music = 1;
	const uint8_t short_frame[] = {PLAY_MUSIC, 1, 0};
	dispatch_server_message(short_frame, sizeof(short_frame));
	EXPECT_EQ(-1, music_list_song) << "a frame without its byte";
	dispatch_server_message(frame, sizeof(frame));
	EXPECT_EQ(1, music_list_song);
	put_data("music/isle.pll", "0 0 100 100 2 one.ogg\n");
	// This order matters: the load puts "one.ogg" in the first entry, and the map change then
	// writes the picked song over it.
	load_map_playlist();
	play_map_change_music();
	EXPECT_STREQ("two.ogg", playlist[0].file_name) << "the song marked played, over the map's playlist";
	EXPECT_EQ(0, playlist_from_map);
}

TEST_F(MusicTest, TheCurrentSongWithAndWithoutItsComments)
{
	song("full.ogg", 3000, "Le Port", "Les Mouettes");
	song("title.ogg", 3000, "La Lande");
	song("bare.ogg", 3000);
	// Asked before init_sound, so the command must also answer when no stream exists.
	print_current_song();
	EXPECT_EQ("No song is currently playing", qvtest::last_console_line());
	start_music("0 0 900 900 2 full.ogg\n");
	struct row {
		const char *file, *text;
	} rows[] = {{"full.ogg", "Currently playing: \"Le Port\" by Les Mouettes (0:01/0:03)"},
		    {"title.ogg", "Currently playing: \"La Lande\" (0:01/0:03)"},
		    {"bare.ogg", "Currently playing: \"bare.ogg\" (0:01/0:03)"}};
	stand_at(50, 50);
	// The artist is left out when the file has none, and the file name takes the place of a
	// missing title.
	for (const row &r : rows) {
		put_data("music/isle.pll", std::string("0 0 900 900 2 ") + r.file + "\n");
		load_map_playlist();
		pass();
		ASSERT_NE(nullptr, music_stream);
		ASSERT_EQ(1, music_stream->playing);
		int colour = -1;
		EXPECT_EQ(1, print_current_song());
		EXPECT_EQ(r.text, qvtest::last_console_line(&colour)) << r.file;
		EXPECT_EQ(6, colour);
	}
	EXPECT_EQ(1, command("#raz_playlist"));
	// The bytes are Latin-1. The literal is split after \xe9 because the "e" that follows is a
	// hexadecimal digit and would be read as part of the escape.
	EXPECT_EQ("Remise \xe0 z\xe9ro de la playlist effectu\xe9" "e.", qvtest::last_console_line());
}

} // namespace
