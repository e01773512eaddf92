// Map sound areas: boundaries of two and four corners, the rectangle and
// the diamond with their containment, corner texts, missing corners,
// default areas and the capacities of a map.
#include "sound_fixture.h"

namespace
{

// The static helpers build the XML of a map, map_with loads it, and the tests then look at the
// stored records, at the answers for single cells and at the log.
class SoundAreasTest : public soundtest::SoundTest
{
protected:
	void SetUp() override
	{
		SoundTest::SetUp();
		put_data("sound/a.ogg", "not decoded here");
	}

	static std::string corners(const std::vector<std::string> &points)
	{
		std::string s;
		// An empty text leaves its corner out but keeps the numbers of the others: "1,1", "",
		// "5,5" gives point1 and point3, a real hole.
		for (size_t i = 0; i < points.size(); i++)
			if (!points[i].empty())
				s += "<point" + std::to_string(i + 1) + ">" + points[i] + "</point" + std::to_string(i + 1) + ">";
		return s;
	}

	// Loads one map (id 5) with these boundary elements; its definition.
	// (The log folds a line repeated at once: tests vary the map's name.)
	const map_sound_def &map_with(const std::string &boundaries, const std::string &name = "Isle")
	{
		// Wind is defined first and Steps second, which gives them the sound numbers 0 and 1 that
		// the walking test expects. The reference returned points into the global table, so the
		// next load changes what it shows.
		config(sound("Wind", soundtest::variant("sound/a.ogg")) + sound("Steps", soundtest::variant("sound/a.ogg")) +
		       "<map id=\"5\" name=\"" + name + "\">" + boundaries + "</map>");
		load();
		select_map_sound_def(5);
		EXPECT_EQ(0, current_map_sound_def);
		return map_sound_defs[0];
	}

	static std::string boundary(const std::vector<std::string> &points, const std::string &extra = "<background>Wind</background>")
	{
		return "<boundary_def>" + extra + corners(points) + "</boundary_def>";
	}
};

struct cell_case {
	int x, y;
	int inside;
};

TEST_F(SoundAreasTest, FourCornersOfTheBoxBecomeARectangle)
{
	const map_sound_def &d = map_with(boundary({"0,0", "0,10", "10,10", "10,0"}));
	ASSERT_EQ(1, d.num_boundaries);
	const sound_boundary &b = d.boundaries[0];
	// The box is kept as two opposite corners in points 0 and 1; the other two are set to -1,
	// which marks them unused. All four sides belong to the area, so (0, 10) is in and (11, 5) is
	// out.
	EXPECT_EQ(10, b.points[1].x);
	EXPECT_EQ(10, b.points[1].y);
	EXPECT_EQ(-1, b.points[2].x);
	EXPECT_EQ(-1, b.points[3].y);
	const cell_case cases[] = {{5, 5, 1}, {0, 0, 1}, {10, 10, 1}, {11, 5, 0}, {5, -1, 0}, {0, 10, 1}};
	for (const cell_case &c : cases)
		EXPECT_EQ(c.inside, point_in_boundary(c.x, c.y, &b)) << c.x << "," << c.y;
}

TEST_F(SoundAreasTest, TheDiamondHoldsItsInsideOnlyListedClockwise)
{
	// The same four corners in both orders. In the first, (1, 1) is out because the side from (5,
	// 0) to (0, 5) is the line x + y = 5 and 2 lies beyond it, while (3, 5) with 8 is in; the
	// corners themselves count as inside.
	const map_sound_def &d =
		map_with(boundary({"5,0", "0,5", "5,10", "10,5"}) + boundary({"5,0", "10,5", "5,10", "0,5"}));
	ASSERT_EQ(2, d.num_boundaries);
	const cell_case clockwise[] = {{5, 5, 1}, {5, 0, 1}, {0, 5, 1}, {5, 10, 1}, {10, 5, 1}, {1, 1, 0}, {9, 9, 0}, {3, 5, 1}};
	for (const cell_case &c : clockwise)
		EXPECT_EQ(c.inside, point_in_boundary(c.x, c.y, &d.boundaries[0])) << c.x << "," << c.y;
	// The order of the corners decides which side of a line is inside, so the reversed diamond
	// holds not even its centre.
	for (const cell_case &c : clockwise)
		EXPECT_EQ(0, point_in_boundary(c.x, c.y, &d.boundaries[1])) << "reversed: " << c.x << "," << c.y;
}

TEST_F(SoundAreasTest, MissingCornersRefuseTheBoundary)
{
	// A hole, a missing first corner, and three corners where two or four are needed. In the last
	// row "77" has no comma and cannot be read, which leaves one corner.
	struct row {
		std::vector<std::string> points;
		int kept;
	} rows[] = {
		{{"1,1", "", "5,5"}, 0},
		{{"", "2,2"}, 0},
		{{"1,1", "3,3", "4,4"}, 0},
		{{"1,1", "3,3"}, 1},
		{{"12,34", "40,60"}, 1},
		{{"1,1", "77"}, 0},
	};
	int n = 0;
	for (const row &r : rows) {
		// The mark moves for each row, so that a message from an earlier row cannot satisfy the
		// search or spoil the check for no errors.
		log_start = qvtest::mark_log(log_folder());
		std::string name = "Isle" + std::to_string(n++);
		const map_sound_def &d = map_with(boundary(r.points), name);
		EXPECT_EQ(r.kept, d.num_boundaries);
		if (!r.kept)
			EXPECT_NE(std::string::npos, logged_here().find("Point missing for boundary in map '" + name + "'"));
		else
			EXPECT_EQ("", errors_here());
	}
	const map_sound_def &d = map_with(boundary({"12,34", "40,60"}));
	EXPECT_EQ(12, d.boundaries[0].points[0].x);
	EXPECT_EQ(34, d.boundaries[0].points[0].y);
}

TEST_F(SoundAreasTest, CornerTextsAreCutAtFiveCharacters)
{
	log_start = qvtest::mark_log(log_folder());
	// Leading spaces are skipped. In "123456,7" x takes 12345, the 6 is used up as the separator,
	// and y is read from ",7", which gives 0. The second boundary is refused for its "77", so one
	// remains.
	const map_sound_def &d = map_with(boundary({" 7,  8", "123456,7"}) + boundary({"1,1", "77"}));
	ASSERT_EQ(1, d.num_boundaries);
	EXPECT_EQ(7, d.boundaries[0].points[0].x);
	EXPECT_EQ(8, d.boundaries[0].points[0].y);
	EXPECT_EQ(12345, d.boundaries[0].points[1].x) << "the sixth character ends the number and is dropped";
	EXPECT_EQ(0, d.boundaries[0].points[1].y);
	EXPECT_NE(std::string::npos, logged_here().find("Error parsing coordinates"));
}

TEST_F(SoundAreasTest, DefaultBoundariesTakeNoCorners)
{
	log_start = qvtest::mark_log(log_folder());
	// The second keeps its place as a default although it has corners, which are ignored with a
	// message; the value 2 in the third is neither yes nor no.
	const map_sound_def &d =
		map_with(boundary({}, "<background>Wind</background><is_default>1</is_default>") +
			 boundary({"1,1", "2,2"}, "<crowd>Wind</crowd><is_default>1</is_default>") +
			 boundary({}, "<is_default>2</is_default>"));
	EXPECT_EQ(2, d.num_boundaries) << "the third has no corners and is no default";
	ASSERT_EQ(2, d.num_default_boundaries);
	// The list holds indexes into the map's boundaries, not copies of them.
	EXPECT_EQ(0, d.default_boundaries[0]);
	EXPECT_EQ(1, d.default_boundaries[1]);
	std::string log = logged_here();
	EXPECT_NE(std::string::npos, log.find("Points defined for default boundary. Points will be ignored."));
	EXPECT_NE(std::string::npos, log.find("is_default setting (2) invalid for map boundary in map 'Isle'"));
}

TEST_F(SoundAreasTest, TheTwentyFirstBoundaryIsRefused)
{
	std::string elements;
	for (int i = 0; i < 21; i++)
		elements += boundary({std::to_string(i) + ",0", std::to_string(i) + ",5"});
	log_start = qvtest::mark_log(log_folder());
	const map_sound_def &d = map_with(elements);
	EXPECT_EQ(MAX_SOUND_MAP_BOUNDARIES, d.num_boundaries);
	EXPECT_EQ(19, d.boundaries[19].points[0].x);
	EXPECT_NE(std::string::npos, logged_here().find("reached max boundaries for map 'Isle'"));
}

TEST_F(SoundAreasTest, WalkBoundariesGiveTheWalkingSoundInFileOrder)
{
	// The areas overlap so that the order decides: (7, 7) is in all three and takes Steps, (15,
	// 15) is in the last two and takes Wind, (50, 50) is only in the third, whose sound is
	// unknown.
	map_with("<walk_boundary_def><sound>Steps</sound>" + corners({"0,0", "10,10"}) + "</walk_boundary_def>"
		 "<walk_boundary_def><sound>Wind</sound>" + corners({"5,5", "20,20"}) + "</walk_boundary_def>"
		 "<walk_boundary_def><sound>Nope</sound>" + corners({"0,0", "90,90"}) + "</walk_boundary_def>"
		 "<other/>");
	EXPECT_EQ(1, get_walk_boundary_sound(7, 7));
	EXPECT_EQ(0, get_walk_boundary_sound(15, 15));
	EXPECT_EQ(-1, get_walk_boundary_sound(50, 50)) << "an area without sound gives none";
	EXPECT_NE(std::string::npos, logged_here().find("sound not found for walk boundary type 'Nope' in map 'Isle'"));
	EXPECT_NE(std::string::npos, logged_here().find("Boundary definition expected. Found: other"));
	// No map has this id, so no map is current and even a cell that had a sound before gives none.
	select_map_sound_def(6);
	EXPECT_EQ(-1, get_walk_boundary_sound(7, 7));
}

TEST_F(SoundAreasTest, AMapWithoutIdIsCountedButNeverSelected)
{
	config("<map name=\"Nowhere\"><boundary_def/></map><map id=\"-1\"/>");
	load();
	EXPECT_EQ(2, num_map_sound_defs);
	EXPECT_EQ(-1, map_sound_defs[0].id);
	EXPECT_NE(std::string::npos, logged_here().find("map has no id"));
	// The argument is an id, not an index: a definition exists at place 0, but its id is -1.
	select_map_sound_def(0);
	EXPECT_EQ(-1, current_map_sound_def);
}

} // namespace
