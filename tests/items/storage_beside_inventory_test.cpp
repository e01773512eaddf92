// "#depot" opens the storage at its place and the inventory with it: when
// the inventory's place would cover the storage (the storage at its default
// (100, 100), the inventory at its first place (100, 20)), the inventory
// opens beside the storage instead; a storage placed elsewhere leaves the
// inventory where it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/dispatch.h"
#include "client/protocol.h"
#include "text/translate.h"
#include "gui/qvwindows.h"
#include "io/qvpathwrapper.h"
#include "items/items.h"
#include "items/storage.h"
#include "render/gl_init.h"
#include "support/test_support.h"
#include "../hud/hud_support.h"

namespace
{

using hudtest::bytes;

void deliver_storage_list()
{
	const bytes payload = {1, 3, 'A', 'r', 'm', 'e', 's', 0};
	bytes f = {STORAGE_LIST, static_cast<uint8_t>(payload.size() + 1), 0};
	f.insert(f.end(), payload.begin(), payload.end());
	dispatch_server_message(f.data(), static_cast<int>(f.size()));
}

bool overlap(const window_record *a, const window_record *b)
{
	const int title = 16;
	return a->screen_x < b->screen_x + b->width && b->screen_x < a->screen_x + a->width &&
	       a->screen_y - title < b->screen_y + b->height && b->screen_y - title < a->screen_y + a->height;
}

class StorageBesideInventory : public ::testing::Test
{
protected:
	static void SetUpTestSuite()
	{
		qvtest::use_temporary_home();
		qvtest::make_dirs(get_path_config());
		init_translatables();
		load_translatables();
		window_width = 1024;
		window_height = 768;
	}
	void SetUp() override { hudtest::start_sending(); }
	void TearDown() override { hudtest::stop_sending(); }
};

TEST_F(StorageBesideInventory, TheInventoryOpensBesideTheStorageItWouldCover)
{
	deliver_storage_list();
	const window_record *storage = get_window_record(storage_win);
	const window_record *inventory = get_window_record(items_win);
	ASSERT_TRUE(storage && inventory);
	EXPECT_EQ(100, storage->screen_x);
	EXPECT_EQ(100, storage->screen_y);
	EXPECT_FALSE(overlap(storage, inventory)) << "inventory at " << inventory->screen_x << "," << inventory->screen_y;
	EXPECT_EQ(storage->screen_y, inventory->screen_y);
	EXPECT_LE(inventory->screen_x + inventory->width, window_width);

	// A storage moved away from the inventory's place leaves it there.
	move_window(storage_win, storage->parent_id, storage->anchor, 600, 400);
	move_window(items_win, inventory->parent_id, inventory->anchor, 100, 20);
	deliver_storage_list();
	EXPECT_EQ(100, inventory->screen_x);
	EXPECT_EQ(20, inventory->screen_y);
	EXPECT_EQ(600, storage->screen_x);
}

} // namespace
