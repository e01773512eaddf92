/*
 * Checks the marks on the map and the table of continent maps through their files and globals. The
 * player's own marks are read from a text file beside the map's name into map_marks; the server's
 * marks live in the server_marks hash table and are copied in behind them by a merge. Saving
 * writes only the own marks, so the server flag of an entry decides whether it reaches the file.
 * Deleting and editing go through that file and a new merge, which is why the tests compare both
 * the array and the file's text.
 */
#include <cstring>
#include <string>

#include "base/hash.h"
#include "chat/chat_history.h"
#include "chat/console.h"
#include "chat/input_field.h"
#include "text/translate.h"
#include "hud/mapwin.h"
#include "hud/interface.h"
#include "io/qvpathwrapper.h"
#include "world/map.h"
#include "world/mapmarks.h"
#include "world/tiles.h"
#include "world_fixture.h"

using namespace worldtest;

namespace
{

class MapMarksTest : public WorldTest
{
protected:
	void SetUp() override
	{
		WorldTest::SetUp();
		home = get_path_config();
		qvtest::make_dirs(home + "maps");
		// add_map_mark and save_markings take no map name: they use this global, which leads to
		// maps/isle.qvm.txt, the file the tests read back.
		safe_strncpy(map_file_name, "./maps/isle.qvm", sizeof(map_file_name));
		map_mark_count = 0;
		init_server_markings();
		// SetUp runs for each test, but the history needs setting up only once: a line in it or a
		// text buffer in the input line shows that this was done.
		if (chat_history_last < 0 && !input_line.text)
			init_chat_history();
		// Six walk cells per tile, so valid mark positions run from 0 to 59 on both axes.
		tile_map_size_x = tile_map_size_y = 10; // 60 x 60 walk cells
		map_mark_colour[0] = map_mark_colour[1] = map_mark_colour[2] = 255;
		mark_pending = 0;
	}

	void TearDown() override
	{
		destroy_hash_table(server_marks);
		server_marks = nullptr;
		// The files lie in the configuration folder and would otherwise be found by the next test.
		qvtest::run("rm -f " + home + "maps/* " + home + "servermarks_*");
		WorldTest::TearDown();
	}

	void marks_file(const std::string &text) const { qvtest::write_file(home + "maps/isle.qvm.txt", text); }

	std::string home;
};

TEST_F(MapMarksTest, BothLineFormsAreRead)
{
	// Three of these lines are marks: one without a colour, one with a colour, and one that ends
	// without a newline. "x", the empty line and "5 6" give no mark, and "5 6", which has a
	// position but no text, is logged.
	marks_file("12 34 Well\n12 34|255,0,0| Red gate\nx\n\n5 6\n7 8|1,2,3| Last without line end");
	load_map_marks("./maps/isle.qvm");
	ASSERT_EQ(3, map_mark_count);
	EXPECT_EQ(12, map_marks[0].x);
	EXPECT_EQ(34, map_marks[0].y);
	EXPECT_STREQ("Well", map_marks[0].text);
	// The first line names no colour, yet its green is 255; the next mark takes 0 from its own
	// "255,0,0".
	EXPECT_EQ(255, map_marks[0].g);
	EXPECT_STREQ("Red gate", map_marks[1].text);
	EXPECT_EQ(255, map_marks[1].r);
	EXPECT_EQ(0, map_marks[1].g);
	EXPECT_STREQ("Last without line end", map_marks[2].text);
	EXPECT_EQ(3, map_marks[2].b);
	EXPECT_EQ(1, logged_count("Bad map mark file=[maps/isle.qvm.txt] text=[5 6]"));
}

TEST_F(MapMarksTest, AMarksFileGivesAtMost250Marks)
{
	std::string lines;
	for (int i = 0; i < 300; i++)
		lines += std::to_string(i + 1) + " 2 mark " + std::to_string(i) + "\n";
	marks_file(lines);
	load_map_marks("./maps/isle.qvm");
	EXPECT_EQ(MAX_USER_MARKS, map_mark_count);
	// The first 250 of the 300 lines are kept, so the last slot holds the line numbered 249.
	EXPECT_STREQ("mark 249", map_marks[249].text);
}

TEST_F(MapMarksTest, SavedMarksReadBackOnOneLineEach)
{
	// One entry for each rule of the writer: a line end in the text becomes a blank, a server copy
	// is left out, and so is a mark with x 0. Only the first of the three reaches the file.
	map_marks[0] = map_mark{12, 34, "Gate\nof the north", 0, 10, 20, 30};
	map_marks[1] = map_mark{5, 5, "server copy", 1, 0, 0, 255};
	map_marks[2] = map_mark{0, 9, "x of 0 is not written", 0, 1, 1, 1};
	map_mark_count = 3;
	ASSERT_EQ(1, save_markings());
	EXPECT_EQ("12 34|10,20,30| Gate of the north\n", qvtest::read_file(home + "maps/isle.qvm.txt"));
	// No temporary file may remain beside the finished one.
	EXPECT_FALSE(qvtest::path_exists(home + "maps/isle.qvm.txt.tmp"));
	load_map_marks("./maps/isle.qvm");
	ASSERT_EQ(1, map_mark_count);
	EXPECT_STREQ("Gate of the north", map_marks[0].text);
}

TEST_F(MapMarksTest, MarksFileNameStaysInTheMapsFolder)
{
	char name[300];
	ASSERT_EQ(1, map_marks_file_name("./maps/isle.qvm", name, sizeof(name)));
	EXPECT_STREQ("maps/isle.qvm.txt", name);
	// Only the part after the last slash or backslash counts, so the folders in front have no
	// effect and the result stays under maps/.
	ASSERT_EQ(1, map_marks_file_name("./maps/../../../etc/passwd", name, sizeof(name)));
	EXPECT_STREQ("maps/passwd.txt", name);
	ASSERT_EQ(1, map_marks_file_name("..\\..\\x.qvm", name, sizeof(name)));
	EXPECT_STREQ("maps/x.qvm.txt", name);
	// With "..", nothing or a null pointer as the name, no file name can be formed and the result
	// is 0.
	EXPECT_EQ(0, map_marks_file_name("./maps/..", name, sizeof(name)));
	EXPECT_EQ(0, map_marks_file_name("./maps/", name, sizeof(name)));
	EXPECT_EQ(0, map_marks_file_name(nullptr, name, sizeof(name)));
}

TEST_F(MapMarksTest, ServerMarksMergeAfterThePlayersOwn)
{
	marks_file("1 1 own\n");
	load_map_marks("./maps/isle.qvm");
	add_server_marking(1, 10, 10, "./maps/isle.qvm", "first");
	add_server_marking(2, 20, 20, "./maps/isle.qvm", "second");
	add_server_marking(3, 30, 30, "./maps/isle.qvm", "third");
	// Belongs to another map, so the merge passes over it: 1 own mark and 3 server marks make 4.
	add_server_marking(4, 40, 40, "./maps/other.qvm", "elsewhere");
	merge_server_markings();
	ASSERT_EQ(4, map_mark_count);
	for (int i = 1; i < 4; i++)
		EXPECT_EQ(1, map_marks[i].server) << i;
	// The server removes one: the two left take the first two server slots
	// and the third becomes a removed mark, without reloading the file.
	remove_server_marking(2);
	merge_server_markings();
	EXPECT_EQ(4, map_mark_count);
	EXPECT_STREQ("own", map_marks[0].text);
	EXPECT_EQ(1, map_marks[1].server);
	EXPECT_EQ(1, map_marks[2].server);
	EXPECT_EQ(0, map_marks[3].server);
	EXPECT_EQ(-1, map_marks[3].x);
	// The merge takes the marks from a hash table, whose order is not fixed, so both orders are
	// accepted.
	std::string left = std::string(map_marks[1].text) + "," + map_marks[2].text;
	EXPECT_TRUE(left == "first,third" || left == "third,first") << left;
}

TEST_F(MapMarksTest, ServerMarksUseAtMost300Slots)
{
	std::string lines;
	for (int i = 0; i < 250; i++)
		lines += "1 1 own\n";
	marks_file(lines);
	load_map_marks("./maps/isle.qvm");
	for (int i = 0; i < 80; i++)
		add_server_marking(i, i, i, "./maps/isle.qvm", "s");
	merge_server_markings();
	// 250 own and 80 server marks would be 330; the merge stops when the array's limit is reached.
	EXPECT_EQ(MAX_MARKINGS, map_mark_count);
}

TEST_F(MapMarksTest, ServerMarksFileRoundTrip)
{
	// The login name becomes part of the file name in lower case: "Ayla" gives
	// servermarks_ayla.dat.
	safe_strncpy(login_name, "Ayla", sizeof(login_name));
	add_server_marking(7, 1, 2, "./maps/isle.qvm", "well of\nlight");
	add_server_marking(8, 3, 4, "./maps/with blank.qvm", "lost");
	ASSERT_EQ(1, save_server_markings());
	std::string saved = qvtest::read_file(home + "servermarks_ayla.dat");
	// A blank would split the map name's field: that entry is not written;
	// a line end in the text becomes a blank.
	EXPECT_EQ("7 1 2 ./maps/isle.qvm well of light\n", saved);
	load_server_markings();
	// The id itself, cast to a pointer, is the key; there is no separate key storage to free.
	ASSERT_NE(nullptr, hash_get(server_marks, reinterpret_cast<const void *>(7)));
	// No merge is called here: after loading, the mark of the current map is already in map_marks,
	// and the entry with the blank is gone.
	ASSERT_EQ(1, map_mark_count);
	EXPECT_STREQ("well of light", map_marks[0].text);
	EXPECT_EQ(1, map_marks[0].server);
}

TEST_F(MapMarksTest, AddedMarksAreCheckedAgainstTheMapAndWrittenAtOnce)
{
	// The corners 0 and 59 are accepted; 60 and -1 lie one cell outside the 60 x 60 cells on
	// either axis.
	struct {
		int x, y, added;
	} cases[] = {{0, 0, 1}, {59, 59, 1}, {60, 5, 0}, {5, 60, 0}, {-1, 5, 0}, {5, -1, 0}};
	for (const auto &c : cases) {
		map_mark_count = 0;
		EXPECT_EQ(c.added, add_map_mark(c.x, c.y, "spot")) << c.x << "," << c.y;
		EXPECT_EQ(c.added, map_mark_count);
	}
	map_mark_count = 0;
	// Three different values, so that swapped channels would show in the file.
	map_mark_colour[0] = 10, map_mark_colour[1] = 20, map_mark_colour[2] = 30;
	ASSERT_EQ(1, add_map_mark(12, 34, "Vieux puits"));
	EXPECT_EQ(0, map_marks[0].server);
	EXPECT_EQ(20, map_marks[0].g);
	EXPECT_EQ("12 34|10,20,30| Vieux puits\n", qvtest::read_file(home + "maps/isle.qvm.txt"));
	// A text of 600 characters keeps 511.
	ASSERT_EQ(1, add_map_mark(1, 1, std::string(600, 'a').c_str()));
	EXPECT_EQ(511u, strlen(map_marks[1].text));
}

TEST_F(MapMarksTest, The251stMarkIsRefusedWithAMessageButServerMarksDoNotCount)
{
	// Merged first, so this copy already occupies a slot while the own marks are being counted up
	// to their limit.
	add_server_marking(1, 3, 3, "./maps/isle.qvm", "Tour");
	merge_server_markings();
	// Spreads the marks over x 1 to 50 and y 1 to 5, all inside the map; i = 249 lands on (50, 5).
	for (int i = 0; i < MAX_USER_MARKS; i++)
		ASSERT_EQ(1, add_map_mark(1 + i % 50, 1 + i / 50, "m")) << i;
	EXPECT_EQ(MAX_USER_MARKS, count_user_marks());
	EXPECT_EQ(0, add_map_mark(5, 5, "one too many"));
	EXPECT_EQ(MAX_USER_MARKS + 1, map_mark_count);
	const text_entry &line = chat_history[chat_history_last];
	// The first byte of a chat line is its colour code, so the text is compared from the second
	// byte on, over len - 1 characters.
	EXPECT_EQ(std::string("Maximum number of mapmarks reached."), std::string(line.text + 1, line.len - 1));
	EXPECT_EQ(127 + 7, static_cast<uint8_t>(line.text[0]));
	// A deleted mark frees its place for a new one.
	delete_map_mark_near(1, 1);
	EXPECT_EQ(MAX_USER_MARKS - 1, count_user_marks());
	EXPECT_EQ(1, add_map_mark(5, 5, "room again"));
}

TEST_F(MapMarksTest, DeletingTakesTheNearestOwnMarkAndNeverAServerMark)
{
	add_map_mark(10, 10, "own far");
	add_map_mark(30, 30, "own near");
	add_server_marking(9, 31, 31, "./maps/isle.qvm", "server nearest");
	merge_server_markings();
	ASSERT_EQ(3, map_mark_count);
	// The server mark is exactly here and the own mark about 1.4 cells away, yet the own one must
	// go.
	delete_map_mark_near(31, 31);
	// The file is written and the marks read again: the server mark stays,
	// no slot is left dead.
	ASSERT_EQ(2, map_mark_count);
	EXPECT_STREQ("own far", map_marks[0].text);
	EXPECT_STREQ("server nearest", map_marks[1].text);
	EXPECT_EQ(1, map_marks[1].server);
	EXPECT_EQ("10 10|255,255,255| own far\n", qvtest::read_file(home + "maps/isle.qvm.txt"));
	// Nothing within 20 cells of the own mark but the server mark: nothing goes.
	delete_map_mark_near(45, 45);
	EXPECT_EQ(2, map_mark_count);
	delete_map_mark_near(31, 31);
	EXPECT_EQ(2, map_mark_count);
}

TEST_F(MapMarksTest, EditingTakesTheNearestMarkOutIntoTheInputLine)
{
	add_map_mark(20, 20, "first");
	add_map_mark(24, 20, "equal, later");
	add_map_mark(50, 50, "far");
	add_server_marking(4, 40, 40, "./maps/isle.qvm", "server");
	merge_server_markings();
	// (22, 20) is 2 cells from both: the later mark wins.
	edit_map_mark_near(22, 20);
	EXPECT_EQ(1, mark_pending);
	// The position is kept aside while the text waits in the input line, so the edited mark can be
	// put back where it was.
	EXPECT_EQ(24, pending_mark_x);
	EXPECT_EQ(20, pending_mark_y);
	EXPECT_STREQ("equal, later", input_line.text);
	ASSERT_EQ(3, map_mark_count);
	// A removed mark has x -1; none may remain, since the list is built again after the edit.
	for (int i = 0; i < map_mark_count; i++)
		EXPECT_GE(map_marks[i].x, 0) << i;
	EXPECT_EQ("20 20|255,255,255| first\n50 50|255,255,255| far\n",
		  qvtest::read_file(home + "maps/isle.qvm.txt"));
	// Editing may take a server mark (its copy leaves the table).
	edit_map_mark_near(40, 41);
	EXPECT_STREQ("server", input_line.text);
	EXPECT_EQ(2, map_mark_count);
	EXPECT_EQ(2, count_user_marks());
	// The edited text would otherwise stay in the global input line for later tests.
	clear_input_field();
}

TEST_F(MapMarksTest, TheContinentTableSkipsForeignAndShortLines)
{
	// Two of the five lines count. Continent names match in any case and a comment may follow the
	// map name; the unknown continent, the line with three numbers and the pure comment are
	// skipped.
	std::string lines = "talvemar 10 20 110 120 ./maps/isle.qvm # the island\n"
			    "Atlantis 1 2 3 4 ./maps/sunk.qvm\n"
			    "Ostrevin 1 2 3 ./maps/short.qvm\n"
			    "# only a comment\n"
			    "OSTREVIN 200 210 300 310 ./maps/cave.qvm\n";
	qvtest::write_file(data.path() + "/mapinfo.lst", lines);
	load_mapinfo_list();
	ASSERT_EQ(2, continent_map_count);
	EXPECT_EQ(0, continent_maps[0].continent);
	EXPECT_EQ(10, continent_maps[0].x_start);
	EXPECT_EQ(20, continent_maps[0].y_start);
	EXPECT_EQ(110, continent_maps[0].x_end);
	EXPECT_EQ(120, continent_maps[0].y_end);
	EXPECT_STREQ("./maps/isle.qvm", continent_maps[0].name);
	EXPECT_EQ(1, continent_maps[1].continent);
	// An entry with an empty name follows the last real one, at the index equal to the count.
	EXPECT_STREQ("", continent_maps[2].name);

	// Twenty lines fill the first room exactly; the end entry still fits.
	lines.clear();
	for (int i = 0; i < 20; i++)
		lines += "Talvemar 1 1 2 2 ./maps/m" + std::to_string(i) + ".qvm\n";
	qvtest::write_file(data.path() + "/mapinfo.lst", lines);
	load_mapinfo_list();
	ASSERT_EQ(20, continent_map_count);
	EXPECT_STREQ("./maps/m19.qvm", continent_maps[19].name);
	EXPECT_EQ(0, continent_maps[20].x_end);
	EXPECT_STREQ("", continent_maps[20].name);

	qvtest::run("rm -f " + data.path() + "/mapinfo.lst");
	load_mapinfo_list();
	EXPECT_EQ(0, continent_map_count);
	EXPECT_EQ(1, logged_count("Can't open file \"mapinfo.lst\""));
	// load_mapinfo_list leaves even an empty table on the heap, and this class's TearDown does not
	// release it.
	free(continent_maps);
	continent_maps = nullptr;
	continent_map_count = 0;
}

} // namespace
