// Built-in console commands answered by the client: the game-clock
// warnings, the file digests of "md5sum" (checked against md5sum(1)), and
// "#sauve", which saves here and still goes to the server.
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

#include "chat_fixture.h"

#include "actors/actors.h"
#include "base/hash.h"
#include "chat/chat.h"
#include "chat/commands.h"
#include "chat/console.h"
#include "chat/input_field.h"
#include "client/main.h"
#include "hud/interface.h"
#include "hud/quickbar.h"
#include "io/qvpathwrapper.h"
#include "world/map.h"
#include "world/mapmarks.h"
#include "world/tiles.h"

namespace
{

// Commands are fed to the console as text and judged by what they leave behind: the last line of
// the chat history, the return value, a global or a file under the config directory. The command
// table is loaded once for the whole suite, so tests share it along with globals such as the login
// name and the quit flag, and a test that changes one puts it back. The mark tests build on this
// class but enter through process_typed_line, with a map and a player of their own.
class ConsoleCommands : public ChatFixture
{
protected:
	static void SetUpTestSuite()
	{
		ChatFixture::SetUpTestSuite();
		// The table is loaded after the base fixture is up and freed before it goes down, so it
		// lives entirely inside the base's lifetime.
		init_console_commands("commands.lst");
	}
	static void TearDownTestSuite()
	{
		free_console_commands();
		ChatFixture::TearDownTestSuite();
	}
	// The console takes a writable buffer and a length, hence the copy. The result is 1 for a line
	// dealt with here and 0 for one that must still go to the server.
	static int run(const std::string &line)
	{
		std::string text = line;
		return run_console_command(&text[0], (int)text.size());
	}
};

TEST_F(ConsoleCommands, TimeWarningsComeBeforeTheHourTheSunAndTheDay)
{
	// Each row sets one warning and leaves the others at -1, so only one can print. The hour row
	// fires at 60 - 10 = 50. With 40 minutes' notice, 350 + 40 = 390 wraps past a 360-minute day
	// to a sunrise at 30, and 170 + 40 puts sunset at 210. The day row fires at 360 - 5 = 355. One
	// minute later nothing is printed.
	struct {
		int hour, sun, day, minute;
		const char *line; // null: nothing printed
	} cases[] = {
		{10, -1, -1, 50, "This is your 10 minute warning for the coming hour."},
		{10, -1, -1, 51, nullptr},
		{-1, 40, -1, 350, "This is your 40 minute warning for the coming sunrise."},
		{-1, 40, -1, 170, "This is your 40 minute warning for the coming sunset."},
		{-1, 40, -1, 171, nullptr},
		{-1, -1, 5, 355, "This is your 5 minute warning for the coming day."},
	};
	for (const auto &c : cases) {
		time_warning_hour = c.hour;
		time_warning_sun = c.sun;
		time_warning_day = c.day;
		game_minute = c.minute;
		int before = chat_history_last;
		announce_time_warnings();
		if (!c.line) {
			EXPECT_EQ(before, chat_history_last) << c.minute;
			continue;
		}
		int colour = -1;
		EXPECT_EQ(c.line, last_line(&colour)) << c.minute;
		EXPECT_EQ(chat_color::purple1, colour);
	}
	time_warning_hour = time_warning_sun = time_warning_day = -1;
}

TEST_F(ConsoleCommands, Md5sumPrintsOrChecksTheDigest)
{
	// A data file, found where data files are.
	set_datadir(get_path_config());
	const std::string file = "digest_me.txt";
	qvtest::write_file(config_file("digest_me.txt"), "Valdrune digest fixture\n");
	std::string digest = qvtest::run_output("md5sum '" + config_file("digest_me.txt") + "' | cut -c1-32");
	while (!digest.empty() && digest.back() == '\n')
		digest.pop_back();
	// Without a full digest from the outside tool the comparisons below would mean nothing, so the
	// test stops here.
	ASSERT_EQ(32u, digest.size());
	EXPECT_EQ(1, run("#md5sum " + file));
	EXPECT_EQ("&md5sum " + digest + " " + file, last_line());
	// Upper-case digits and the two blanks that md5sum(1) puts before the name must be accepted as
	// well, so its output can be pasted.
	std::string upper = digest;
	for (char &c : upper)
		c = (char)toupper((unsigned char)c);
	EXPECT_EQ(1, run("#md5sum " + upper + "  " + file));
	// The literal is split after \xe9 because a hex escape takes in every hex digit that follows,
	// and the next letter is an e.
	EXPECT_EQ("md5sum : Le fichier correspond \xe0 la somme donn\xe9" "e", last_line());
	EXPECT_EQ(1, run("#md5sum " + std::string(32, '0') + " " + file));
	EXPECT_EQ("md5sum : le fichier ne correspond pas \xe0 la somme donn\xe9" "e", last_line());
	// 33 characters before the blank: the whole argument is a file name.
	int before = chat_history_last;
	EXPECT_EQ(1, run("#md5sum " + std::string(33, '0') + " " + file));
	// The count shows that a whole four-line answer was printed, of which only the closing usage
	// line is compared.
	EXPECT_EQ(before + 4, chat_history_last);
	EXPECT_EQ("V\xe9rifier la somme pour un fichier sp\xe9" "cifique : &md5sum somme_md5 nom_fichier", last_line());
}

// "#sauve" saves the local files, the quick-item bar among them (a bar
// read at login is written back), and the line still goes to the server.
TEST_F(ConsoleCommands, SauveWritesTheQuickItemBar)
{
	safe_strncpy(login_name, "Testeur", sizeof(login_name));
	char name[160];
	quickbar_file_name(login_name, name, sizeof(name));
	// A file left from an earlier run would satisfy the size check even if nothing were written.
	remove(config_file(name).c_str());
	quickbar_loaded = 1;
	EXPECT_EQ(0, run("#sauve"));
	// The file is the bare array of slots with no header, so its size follows from the slot count
	// and the item size.
	EXPECT_EQ((size_t)QUICKBAR_SLOTS * sizeof(item), qvtest::read_file(config_file(name)).size());
	quickbar_loaded = 0;
	login_name[0] = '\0';
}

TEST_F(ConsoleCommands, QuitLeavesTheMainLoop)
{
	for (const char *line : {"#quit", "#EXIT"}) {
		// The flag is cleared on every pass, otherwise the second command could pass on what the
		// first one set. The upper-case spelling shows that command names ignore case.
		quit_requested = 0;
		EXPECT_EQ(1, run(line)) << line;
		EXPECT_EQ(1, quit_requested) << line;
	}
	quit_requested = 0;
}

} // namespace

namespace
{
TEST_F(ConsoleCommands, WalkAndMusicCommandsAnswerInTheConsole)
{
	struct {
		const char *line;
		const char *printed;
	} cases[] = {
		{"#go 12", "Il manque les coordonn\xe9" "es. La commande s'utilise de cette mani\xe8" "re : &go x y"},
		{"#go", "Il manque les coordonn\xe9" "es. La commande s'utilise de cette mani\xe8" "re : &go x y"},
		{"#gomarque Nowhere", "La marque 'Nowhere' n'a pas \xe9t\xe9 trouv\xe9" "e"},
	};
	for (const auto &c : cases) {
		EXPECT_EQ(1, run(c.line)) << c.line;
		EXPECT_EQ(c.printed, last_line()) << c.line;
	}

	// The music folder is looked up relative to the working directory, so the test moves into an
	// empty temporary folder, where the first listing must fail.
	qvtest::TempDir folder;
	char previous[4096];
	ASSERT_NE(nullptr, getcwd(previous, sizeof(previous)));
	ASSERT_EQ(0, chdir(folder.path().c_str()));
	EXPECT_EQ(1, run("#liste_musique"));
	EXPECT_EQ("Impossible d'ouvrir le repertoire ./music/", last_line());
	qvtest::make_dirs(folder.path() + "/music");
	qvtest::write_file(folder.path() + "/music/theme.ogg", "x");
	qvtest::write_file(folder.path() + "/music/notes.txt", "x");
	EXPECT_EQ(1, run("#liste_musique"));
	// The heading is the line just before theme.ogg, so one file was listed and notes.txt was left
	// out.
	EXPECT_EQ("theme.ogg", last_line());
	EXPECT_EQ("Liste des musiques : ",
		  std::string(chat_history[chat_history_last - 1].text + 1, chat_history[chat_history_last - 1].len - 1));
	// The old directory is restored while the temporary folder still exists; later tests would
	// otherwise run from a deleted directory.
	ASSERT_EQ(0, chdir(previous));
}
} // namespace

namespace
{
// The map-marking commands as typed (through the typed-line router) on a
// map of 10 x 10 tiles, the player at cell (20, 30); each row: the line,
// what it prints last (empty: nothing), and the marks file afterwards.
class MarkCommands : public ConsoleCommands
{
protected:
	void SetUp() override
	{
		safe_strncpy(map_file_name, "./maps/isle.qvm", sizeof(map_file_name));
		// Sizes are in tiles but marks are in cells, several to a tile: 12,34 fits on this map
		// while 60,2 is refused.
		tile_map_size_x = tile_map_size_y = 10;
		map_mark_count = 0;
		init_server_markings();
		map_mark_colour[0] = map_mark_colour[1] = map_mark_colour[2] = 255;
		// Zeroed memory gives every other actor field a defined value; TearDown releases it with
		// free.
		me = static_cast<actor *>(calloc(1, sizeof(actor)));
		me->tile_x = 20;
		me->tile_y = 30;
		own_actor = me;
		remove(config_file("maps/isle.qvm.txt").c_str());
	}
	void TearDown() override
	{
		// The global is cleared before the actor is freed, so it never points at released memory.
		own_actor = nullptr;
		free(me);
		destroy_hash_table(server_marks);
		server_marks = nullptr;
		map_mark_count = 0;
	}
	static void type(const std::string &line)
	{
		std::string text = line;
		process_typed_line(&text[0], (int)text.size());
	}
	static std::string marks_file() { return qvtest::read_file(config_file("maps/isle.qvm.txt")); }
	actor *me = nullptr;
};

TEST_F(MarkCommands, AddColourListAndRemoveMarks)
{
	// The rows run in order on one list of marks, each building on those before. A new colour
	// affects later marks only, so the first keeps 255,255,255. A bad colour such as 300 or an
	// unknown name leaves the old one, which is printed again. Removal skips leading blanks,
	// ignores case and echoes the name as typed. A null file means the file is not compared.
	struct {
		const char *typed;
		const char *printed;
		const char *file;
	} rows[] = {
		{"#markpos 12,34 Puits du village", "Location 12,34 marked with Puits du village",
		 "12 34|255,255,255| Puits du village\n"},
		{"#marker_color 10 20 30", "La couleur du marqueur choisie est (RVB): 10 20 30",
		 "12 34|255,255,255| Puits du village\n"},
		{"#mark Chez moi", "Chez moi marked",
		 "12 34|255,255,255| Puits du village\n20 30|10,20,30| Chez moi\n"},
		{"#marker_color MAGENTA", "La couleur du marqueur choisie est (RVB): 255 0 255", nullptr},
		{"#marker_color 300 0 0", "La couleur du marqueur choisie est (RVB): 255 0 255", nullptr},
		{"#marker_color mauve", "La couleur du marqueur choisie est (RVB): 255 0 255", nullptr},
		{"#markpos 12,34", "Usage: #markpos <x-coord>,<y-coord> <name>", nullptr},
		{"#markpos Porte", "Usage: #markpos <x-coord>,<y-coord> <name>", nullptr},
		{"#markpos 60,2 Trop loin", "Invalid location 60,2", nullptr},
		{"#markpos -1,2 Dehors", "Invalid location -1,2", nullptr},
		{"#unmark   puits DU village", "puits DU village unmarked", "20 30|10,20,30| Chez moi\n"},
		{"#unmark Nulle part", "", "20 30|10,20,30| Chez moi\n"},
		{"#UNMARK chez moi", "chez moi unmarked", ""},
	};
	for (const auto &row : rows) {
		int before = chat_history_last;
		type(row.typed);
		if (row.printed[0]) {
			EXPECT_EQ(row.printed, last_line()) << row.typed;
		} else {
			EXPECT_EQ(before, chat_history_last) << row.typed;
		}
		if (row.file) {
			EXPECT_EQ(row.file, marks_file()) << row.typed;
		}
	}
}

TEST_F(MarkCommands, MarkNeedsAName)
{
	int before = chat_history_last;
	type("#mark");
	type("#mark ");
	EXPECT_EQ(before, chat_history_last);
	EXPECT_EQ(0, map_mark_count);
}

TEST_F(MarkCommands, TheMarkAfterThe250thIsRefused)
{
	// The table is filled directly, 50 marks to a row: index 49 lands on 50,1 and index 50 on 1,2.
	// Since 5,5 lies on the map, the refusal can only come from the full table, though the message
	// is the one for a bad position.
	for (int i = 0; i < MAX_USER_MARKS; i++)
		map_marks[map_mark_count++] = map_mark{1 + i % 50, 1 + i / 50, "marque", 0, 255, 255, 255};
	type("#markpos 5,5 Une de trop");
	EXPECT_EQ("Invalid location 5,5", last_line());
	EXPECT_EQ(MAX_USER_MARKS, map_mark_count);
}

TEST_F(MarkCommands, ServerMarksStayWhateverIsUnmarked)
{
	add_server_marking(7, 40, 40, "./maps/isle.qvm", "Tour du guet");
	type("#markpos 12,34 Tour du guet");
	// A server mark enters map_marks only with the merge, giving two entries of the same name. The
	// first removal must take the player's one, and the second must find nothing it may remove.
	merge_server_markings();
	ASSERT_EQ(2, map_mark_count);
	type("#unmark Tour du guet");
	ASSERT_EQ(1, map_mark_count);
	EXPECT_EQ(1, map_marks[0].server);
	type("#unmark Tour du guet");
	EXPECT_EQ(1, map_mark_count);
	EXPECT_EQ(1, map_marks[0].server);
	EXPECT_EQ("", marks_file());
}

TEST_F(MarkCommands, UnmarkLocationCanBeQuiet)
{
	type("#mark Chez Ysolde (pnj)");
	int before = chat_history_last;
	// A second argument of 0 suppresses the message while the mark is still removed from the list
	// and the file. Parentheses are matched as ordinary characters of the name.
	unmark_location("  chez ysolde (PNJ)", 0);
	EXPECT_EQ(before, chat_history_last);
	EXPECT_EQ("", marks_file());
}
} // namespace
