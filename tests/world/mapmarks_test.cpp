#include <cstring>
#include <string>

#include "base/hash.h"
#include "hud/interface.h"
#include "io/qvpathwrapper.h"
#include "world/map.h"
#include "world/mapmarks.h"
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
		safe_strncpy(map_file_name, "./maps/isle.qvm", sizeof(map_file_name));
		map_mark_count = 0;
		init_server_markings();
	}

	void TearDown() override
	{
		destroy_hash_table(server_marks);
		server_marks = nullptr;
		qvtest::run("rm -f " + home + "maps/* " + home + "servermarks_*");
		WorldTest::TearDown();
	}

	void marks_file(const std::string &text) const { qvtest::write_file(home + "maps/isle.qvm.txt", text); }

	std::string home;
};

TEST_F(MapMarksTest, BothLineFormsAreRead)
{
	marks_file("12 34 Well\n12 34|255,0,0| Red gate\nx\n\n5 6\n7 8|1,2,3| Last without line end");
	load_map_marks("./maps/isle.qvm");
	ASSERT_EQ(3, map_mark_count);
	EXPECT_EQ(12, map_marks[0].x);
	EXPECT_EQ(34, map_marks[0].y);
	EXPECT_STREQ("Well", map_marks[0].text);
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
	EXPECT_STREQ("mark 249", map_marks[249].text);
}

TEST_F(MapMarksTest, SavedMarksReadBackOnOneLineEach)
{
	map_marks[0] = map_mark{12, 34, "Gate\nof the north", 0, 10, 20, 30};
	map_marks[1] = map_mark{5, 5, "server copy", 1, 0, 0, 255};
	map_marks[2] = map_mark{0, 9, "x of 0 is not written", 0, 1, 1, 1};
	map_mark_count = 3;
	ASSERT_EQ(1, save_markings());
	EXPECT_EQ("12 34|10,20,30| Gate of the north\n", qvtest::read_file(home + "maps/isle.qvm.txt"));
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
	ASSERT_EQ(1, map_marks_file_name("./maps/../../../etc/passwd", name, sizeof(name)));
	EXPECT_STREQ("maps/passwd.txt", name);
	ASSERT_EQ(1, map_marks_file_name("..\\..\\x.qvm", name, sizeof(name)));
	EXPECT_STREQ("maps/x.qvm.txt", name);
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
	EXPECT_EQ(MAX_MARKINGS, map_mark_count);
}

TEST_F(MapMarksTest, ServerMarksFileRoundTrip)
{
	safe_strncpy(login_name, "Ayla", sizeof(login_name));
	add_server_marking(7, 1, 2, "./maps/isle.qvm", "well of\nlight");
	add_server_marking(8, 3, 4, "./maps/with blank.qvm", "lost");
	ASSERT_EQ(1, save_server_markings());
	std::string saved = qvtest::read_file(home + "servermarks_ayla.dat");
	// A blank would split the map name's field: that entry is not written;
	// a line end in the text becomes a blank.
	EXPECT_EQ("7 1 2 ./maps/isle.qvm well of light\n", saved);
	load_server_markings();
	ASSERT_NE(nullptr, hash_get(server_marks, reinterpret_cast<const void *>(7)));
	ASSERT_EQ(1, map_mark_count);
	EXPECT_STREQ("well of light", map_marks[0].text);
	EXPECT_EQ(1, map_marks[0].server);
}

} // namespace
