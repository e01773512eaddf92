// The server's rocks: placed on the ground of their walk cell with the
// hashed angles, lists that stop at a repeated id, places outside the map
// refused, removal (twice logged), the harvest click naming the rock, and a
// new map emptying the slots.
#include <cstring>
#include <vector>

#include "books/roches.h"
#include "client/protocol.h"
#include "hud/hud_support.h"
#include "items/bags.h"
#include "world/objects_3d.h"
#include "world/tiles.h"
#include "world/world_fixture.h"

using namespace worldtest;

namespace
{

// Gives each test a small map with known heights, a box mesh under the rock's file name, empty
// rock slots and a recording of the messages sent.
class Roches : public WorldTest
{
protected:
	void SetUp() override
	{
		WorldTest::SetUp();
		put_mesh("3dobjects/rock_small4.q3d", box_mesh(0.5f));
		// 2 x 3 tiles: 12 x 18 walk cells.
		tile_map_size_x = 2;
		tile_map_size_y = 3;
		tile_map = static_cast<uint8_t *>(calloc(6, 1));
		// Each tile has 6 x 6 height cells. The values run from 0 to 49 and repeat, so
		// neighbouring cells differ and a wrong index gives a wrong height.
		height_map = static_cast<uint8_t *>(malloc(6 * 36));
		for (int i = 0; i < 6 * 36; i++)
			height_map[i] = static_cast<uint8_t>(i % 50);
		clear_roches();
		hudtest::start_sending();
	}
	void TearDown() override
	{
		hudtest::stop_sending();
		clear_roches();
		WorldTest::TearDown();
	}
	// Builds a list payload: a count byte, then five bytes a rock, x and y as 16 bits with the low
	// byte first, then the id. {13, 1, 5} becomes 13 0 1 0 5. `count` lets a test announce a
	// number that differs from the records present.
	static std::vector<uint8_t> list(const std::vector<std::vector<int>> &records, int count = -1)
	{
		std::vector<uint8_t> p = {static_cast<uint8_t>(count < 0 ? records.size() : count)};
		for (const std::vector<int> &r : records) {
			p.push_back(r[0] & 0xff);
			p.push_back(r[0] >> 8);
			p.push_back(r[1] & 0xff);
			p.push_back(r[1] >> 8);
			p.push_back(r[2]);
		}
		return p;
	}
	// A slot is in use when its `object_id` is 0 or more; a negative one marks it empty.
	static int placed()
	{
		int n = 0;
		for (const roche &r : roches)
			n += r.object_id >= 0;
		return n;
	}
};

TEST_F(Roches, ARockStandsOnItsCellTurnedByTheHash)
{
	add_roche(5, 7, 12);
	ASSERT_GE(roches[12].object_id, 0);
	const object3d *o = objects_list[roches[12].object_id];
	ASSERT_NE(nullptr, o);
	// Cells are half a unit wide and the rock stands in the middle: 5 * 0.5 + 0.25 = 2.75, and 7 *
	// 0.5 + 0.25 = 3.75.
	EXPECT_FLOAT_EQ(2.75f, o->x_pos);
	EXPECT_FLOAT_EQ(3.75f, o->y_pos);
	// Cell 5 + 12 * 7 = 89 holds 89 % 50 = 39, which gives a height of 39 * 0.2 - 2.2 = 5.6.
	EXPECT_FLOAT_EQ(height_map[5 + 12 * 7] * 0.2f - 2.2f, o->z_pos);
	EXPECT_FLOAT_EQ(hashed_tilt_angle(5, 7, 12, 2, 3), o->x_rot);
	EXPECT_FLOAT_EQ(0.0f, o->y_rot);
	EXPECT_FLOAT_EQ(hashed_rotation_angle(5, 7, 12, 2, 3), o->z_rot);
	EXPECT_EQ(5, roches[12].x);
	EXPECT_EQ(7, roches[12].y);
}

TEST_F(Roches, PlacesAndIdsThatAreRefused)
{
	struct {
		int x, y, id;
		const char *log;
	} cases[] = {
		{12, 0, 1, "A roche was placed OUTSIDE the map!"}, // past the row's end
		{0, 18, 2, "A roche was placed OUTSIDE the map!"},
		{11, 17, 200, nullptr},
	};
	for (const auto &c : cases) {
		add_roche(c.x, c.y, c.id);
		if (c.log) {
			EXPECT_GE(logged_count(c.log), 1) << c.x << "," << c.y;
		}
		// The remainder keeps the lookup inside the array even for the refused id 200.
		EXPECT_LT(roches[c.id % MAX_ROCHES].object_id, 0);
	}
	EXPECT_EQ(0, placed());
	// The last cell of the map and the highest id taken: one step further in either is refused
	// above.
	add_roche(11, 17, 199);
	EXPECT_EQ(1, placed());
	add_roche(1, 1, 199);
	EXPECT_EQ(1, logged_count("Oops, trying to add an existing roche! id=199"));
	EXPECT_EQ(11, roches[199].x);
}

TEST_F(Roches, AListStopsAtARepeatedId)
{
	add_roche(0, 0, 3);
	// Rock 4 is placed, 5 lies outside the map and 250 is no valid id; both are skipped and
	// reading goes on to 6. The repeated 3 ends the list, so 7 is not placed although its record
	// is good.
	std::vector<uint8_t> p = list({{1, 1, 4}, {13, 1, 5}, {2, 2, 250}, {2, 2, 6}, {3, 3, 3}, {4, 4, 7}});
	add_roche_list(p.data(), static_cast<int>(p.size()));
	EXPECT_EQ(1, logged_count("A roche was located OUTSIDE the map!"));
	EXPECT_GE(roches[4].object_id, 0);
	EXPECT_LT(roches[5].object_id, 0);
	EXPECT_GE(roches[6].object_id, 0);
	EXPECT_EQ(0, roches[3].x); // the first one kept
	EXPECT_LT(roches[7].object_id, 0);
	EXPECT_EQ(1, logged_count("Oops, trying to add an existing roche! id=3"));
	// A count above 200 is ignored; a count past the payload reads what came.
	std::vector<uint8_t> big = list({{5, 5, 8}}, 201);
	add_roche_list(big.data(), static_cast<int>(big.size()));
	EXPECT_LT(roches[8].object_id, 0);
	std::vector<uint8_t> cut = list({{5, 5, 9}}, 2);
	add_roche_list(cut.data(), static_cast<int>(cut.size()));
	EXPECT_GE(roches[9].object_id, 0);
}

TEST_F(Roches, RemovalHarvestAndANewMap)
{
	add_roche(2, 3, 40);
	const int object = roches[40].object_id;
	ASSERT_GE(object, 0);
	EXPECT_EQ(0, click_roche(object + 1));
	EXPECT_EQ(1, click_roche(object));
	// The single message comes from the second click and carries the rock's id, 40, not the number
	// of its 3D object.
	EXPECT_EQ((std::vector<hudtest::bytes>{{HARVEST, 40}}), hudtest::sent_messages());
	remove_roche(40);
	EXPECT_EQ(nullptr, objects_list[object]);
	EXPECT_EQ(0, click_roche(object));
	remove_roche(40);
	EXPECT_EQ(1, logged_count("Oops, double-removal of roche!"));
	remove_roche(255);
	// Still 1: an id out of range is ignored without a log line, unlike the second removal of rock
	// 40.
	EXPECT_EQ(1, logged_count("Oops, double-removal of roche!"));
	add_roche(2, 3, 41);
	clear_roches();
	EXPECT_EQ(0, placed());
}

} // namespace
