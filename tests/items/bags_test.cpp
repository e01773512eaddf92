// The ground bags and the open bag's list: the hashed angles (the same on
// every run, within their ranges), the bag list that stops at a bag already
// there, a bag id given again replacing its object, the removal, and the
// ground list's count rule and automatic emptying.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "base/qvloggingwrapper.h"
#include "client/main.h"
#include "client/protocol.h"
#include "hud/hud_support.h"
#include "io/qvpathwrapper.h"
#include "items/bags.h"
#include "items/items.h"
#include "support/main_log.h"
#include "support/test_support.h"
#include "world/objects_3d.h"
#include "world/tiles.h"
#include "world/world_fixture.h"

namespace
{

using hudtest::bytes;

// Shared ground for the bag tests: the bag list, the ground list and the automatic pick-up time
// are globals that outlive a test, so SetUp puts each back to a known state after the world
// fixture is up.
class Bags : public worldtest::WorldTest
{
protected:
	void SetUp() override
	{
		WorldTest::SetUp();
		put_mesh("3dobjects/bag1.q3d", worldtest::box_mesh(0.3f));
		put_mesh("3dobjects/badobject.q3d", worldtest::box_mesh(0.5f));
		hudtest::start_sending();
		// A small walkable map of 10 x 10 tiles (60 x 60 walk cells).
		tile_map_size_x = tile_map_size_y = 10;
		tile_map = static_cast<uint8_t *>(calloc(100, 1));
		// Each tile holds 6 x 6 walk cells, hence 100 * 36 = 3600 bytes, one for each of the 60 x
		// 60 cells. A changed tile_map_size needs both allocations changed with it.
		height_map = static_cast<uint8_t *>(malloc(100 * 36));
		memset(height_map, 21, 100 * 36);
		reset_bags_list();
		memset(ground_item_list, 0, sizeof(ground_item_list));
		auto_pick_time = 0;
		item_window_on_drop = 0;
	}
	void TearDown() override
	{
		hudtest::stop_sending();
		WorldTest::TearDown();
	}
	static int bags_present()
	{
		int n = 0;
		// An obj_id of -1 marks a free entry; the index in the list is the bag id.
		for (const bag &b : bag_list)
			n += b.obj_id != -1;
		return n;
	}
};

TEST_F(Bags, ThePlaceAlwaysGivesTheSameAnglesWithinTheirRanges)
{
	const struct {
		float x, y;
		int id, w, h;
	} places[] = {{0, 0, 0, 10, 10}, {12, 40, 7, 60, 60}, {199, 3, 199, 400, 300}, {5.5f, 1, 3, 1, 1}};
	std::vector<float> tilts;
	for (const auto &p : places) {
		float tilt = hashed_tilt_angle(p.x, p.y, p.id, p.w, p.h);
		float rotation = hashed_rotation_angle(p.x, p.y, p.id, p.w, p.h);
		// Exact float comparison is right here: the same arguments must give the very same bits,
		// not merely a close value.
		EXPECT_EQ(tilt, hashed_tilt_angle(p.x, p.y, p.id, p.w, p.h));
		EXPECT_EQ(rotation, hashed_rotation_angle(p.x, p.y, p.id, p.w, p.h));
		EXPECT_LE(std::fabs(tilt), 30.0f);
		EXPECT_LE(std::fabs(rotation), 180.0f);
		tilts.push_back(tilt);
	}
	EXPECT_NE(tilts[0], tilts[1]) << "another place, another tilt";
}

TEST_F(Bags, TheBagListStopsAtABagAlreadyThereAndSkipsCellsOffTheMap)
{
	add_bag(10, 10, 4);
	ASSERT_NE(-1, bag_list[4].obj_id);
	// Bags 1 (off the map), 2, 4 (present: stop), 5 (never reached).
	const uint8_t list[] = {4, 100, 0, 100, 0, 1, 3, 0, 3, 0, 2, 6, 0, 6, 0, 4, 8, 0, 8, 0, 5};
	// Drops what was logged so far, so that the searches below can match only what get_bags_list
	// writes. The list is a count, then five bytes a bag: x and y, low byte first, and the id; 1 +
	// 4 * 5 = 21 bytes. Bag 1 at 100,100 lies outside the 60 x 60 cells.
	qvtest::take_main_log();
	get_bags_list(list, sizeof(list));
	std::string log = qvtest::take_main_log();
	EXPECT_EQ(-1, bag_list[1].obj_id);
	EXPECT_NE(-1, bag_list[2].obj_id);
	EXPECT_EQ(-1, bag_list[5].obj_id);
	// Bag 4 from the direct add_bag call and bag 2 from the list.
	EXPECT_EQ(2, bags_present());
	EXPECT_NE(std::string::npos, log.find("A bag was located OUTSIDE the map!"));
	EXPECT_NE(std::string::npos, log.find("Oops, trying to add an existing bag! id=4"));
	EXPECT_EQ(3, bag_list[2].x);
}

TEST_F(Bags, ABagIdGivenAgainReplacesTheEarlierObject)
{
	add_bag(10, 10, 9);
	int first = bag_list[9].obj_id;
	ASSERT_NE(-1, first);
	add_bag(12, 14, 9);
	int objects = 0;
	// Counts whatever is in the scene, not just bags, so the expected 1 relies on the fixture
	// starting with no objects.
	for (int i = 0; i < highest_obj_3d; i++)
		objects += objects_list[i] != nullptr;
	EXPECT_EQ(1, objects) << "the earlier bag left the scene";
	ASSERT_NE(-1, bag_list[9].obj_id);
	EXPECT_EQ(12, bag_list[9].x);
	EXPECT_EQ(14, bag_list[9].y);
	remove_bag(9);
	EXPECT_EQ(-1, bag_list[9].obj_id);
	qvtest::take_main_log();
	remove_bag(9);
	remove_bag(250);
	EXPECT_NE(std::string::npos, qvtest::take_main_log().find("Oops, double-removal of bag!"));
}

TEST_F(Bags, AGroundListOfMoreThan50OnlyEmptiesAndOpensNothing)
{
	ground_item_list[3].quantity = 9;
	// A count byte and 51 records of seven bytes. The length agrees with the count, so it is the
	// count itself that is refused; the 9 put in slot 3 shows that the emptying still happens.
	std::vector<uint8_t> payload(1 + 7 * 51, 0);
	payload[0] = 51;
	int window_before = bag_win;
	get_ground_items(payload.data(), static_cast<int>(payload.size()));
	EXPECT_EQ(0, ground_item_list[3].quantity);
	EXPECT_EQ(window_before, bag_win) << "no window made";
	// A slot of 50 or more is skipped; the rest are stored.
	const uint8_t two[] = {2, 7, 0, 5, 0, 0, 0, 50, 8, 0, 2, 0, 0, 0, 3};
	remove_item_from_ground(60);
	// Skips the count byte. A record is image id (2 bytes), quantity (4) and slot (1): this one
	// names slot 50, the next, at two + 8, puts 2 of image 8 in slot 3.
	get_new_ground_item(two + 1, 7);
	EXPECT_EQ(0, ground_item_list[7].quantity);
	get_new_ground_item(two + 8, 7);
	EXPECT_EQ(2, ground_item_list[3].quantity);
	EXPECT_EQ(8, ground_item_list[3].image_id);
	remove_item_from_ground(3);
	EXPECT_EQ(0, ground_item_list[3].quantity);
}

TEST_F(Bags, GetAllWithAutomaticEmptyingPicksUpWhatArrivesWithinASecond)
{
	const struct {
		int autogetall;
		uint32_t delay;
		size_t pickups;
	} cases[] = {{1, 500, 2}, {1, 1500, 0}, {0, 10, 0}};
	for (const auto &c : cases) {
		// Starts a fresh recording for each case, since the message count is compared exactly.
		hudtest::start_sending();
		items_autogetall = c.autogetall;
		cur_time = 200000;
		// Stands for the moment a bag was emptied; the clock then moves on by the delay before the
		// new contents arrive.
		auto_pick_time = c.autogetall ? cur_time : 0;
		cur_time += c.delay;
		const uint8_t contents[] = {2, 7, 0, 5, 0, 0, 0, 0, 8, 0, 2, 0, 0, 0, 3};
		get_ground_items(contents, sizeof(contents));
		std::vector<bytes> sent = hudtest::sent_messages();
		EXPECT_EQ(c.pickups, sent.size()) << c.delay;
		if (c.pickups == 2) {
			// Slot, then the full quantity as four bytes, low byte first: 5 from slot 0, and below
			// it 2 from slot 3.
			EXPECT_EQ((bytes{PICK_UP_ITEM, 0, 5, 0, 0, 0}), sent[0]);
			EXPECT_EQ((bytes{PICK_UP_ITEM, 3, 2, 0, 0, 0}), sent[1]);
		}
		// The time is cleared even when it came too late, so one emptying serves at most one
		// arriving list.
		EXPECT_EQ(0u, auto_pick_time);
	}
	items_autogetall = 0;
}

} // namespace
