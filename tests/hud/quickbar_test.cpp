// The quick-item bar: its per-user file (1728 bytes of 36 raw records,
// written through a temporary file, every record read checked, the user
// name made safe), the counts that follow the inventory, the slot layout
// and the drops onto the bar, and the wheel over it while an item is
// dragged.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "base/qvloggingwrapper.h"
#include "text/translate.h"
#include "client/protocol.h"
#include "config/keys.h"
#include "gui/qvwindows.h"
#include "hud/hud_support.h"
#include "hud/interface.h"
#include "hud/quickbar.h"
#include "io/qvpathwrapper.h"
#include "items/items.h"
#include "support/main_log.h"
#include "support/test_support.h"

namespace
{

class QuickBar : public ::testing::Test
{
protected:
	static void SetUpTestSuite()
	{
		qvtest::use_temporary_home();
		qvtest::make_dirs(get_path_config());
		init_logging("log");
		init_translatables();
	}
	void SetUp() override
	{
		safe_strncpy(login_name, "Ayla", sizeof(login_name));
		memset(item_list, 0, sizeof(item_list));
		memset(quickbar_slots, 0, sizeof(quickbar_slots));
		for (item &slot : quickbar_slots)
			slot.quantity = -1;
		quickbar_loaded = 0;
		quickbar_insert_mode = quickbar_auto_add = quickbar_drop_absent = quickbar_auto_compact = 0;
		quickitems_size = 6;
		dragged_slot = quickbar_dragged_slot = -1;
		qvtest::run("rm -f " + home() + "barre_inventaire_*");
	}
	static std::string home() { return get_path_config(); }
	static std::string file() { return home() + "barre_inventaire_ayla.dat"; }
	static int logged_count(const std::string &text)
	{
		return qvtest::count_of(qvtest::all_logs(), text);
	}
	static item record(int uid, int image, int quantity, int stackable = 0)
	{
		item r{};
		r.uid = static_cast<int16_t>(uid);
		r.image_id = image;
		r.quantity = quantity;
		r.stackable = stackable;
		r.pending_action = -1;
		return r;
	}
	// The file's bytes for these slots (the rest empty), as the bar keeps
	// them in memory.
	static std::string file_bytes(const item *slots, int count, size_t length = QUICKBAR_FILE_SIZE)
	{
		item all[QUICKBAR_SLOTS];
		for (int i = 0; i < QUICKBAR_SLOTS; i++) {
			all[i] = i < count ? slots[i] : record(0xFFFF, 0, -1);
		}
		return std::string(reinterpret_cast<const char *>(all), sizeof(all)).substr(0, length);
	}
};

TEST_F(QuickBar, ABarNeverLoadedIsNeverWritten)
{
	quickbar_slots[0] = record(1, 2, 3);
	EXPECT_EQ(0, save_quickbar());
	EXPECT_FALSE(qvtest::path_exists(file()));
}

TEST_F(QuickBar, A1728ByteFileRestoresEverySlotAndTheCountsFollowTheInventory)
{
	item saved[QUICKBAR_SLOTS];
	for (int i = 0; i < QUICKBAR_SLOTS; i++)
		saved[i] = record(100 + i, 40 + i, 9);
	qvtest::write_file(file(), file_bytes(saved, QUICKBAR_SLOTS));
	item_list[3] = record(105, 45, 4);
	load_quickbar();
	EXPECT_EQ(1, quickbar_loaded);
	for (int i = 0; i < QUICKBAR_SLOTS; i++) {
		EXPECT_EQ(100 + i, quickbar_slots[i].uid) << i;
		EXPECT_EQ(40 + i, quickbar_slots[i].image_id) << i;
	}
	// Slot 5's item is carried at position 3; the others are known, not carried.
	EXPECT_EQ(4, quickbar_slots[5].quantity);
	EXPECT_EQ(3, quickbar_slots[5].pos);
	EXPECT_EQ(0, quickbar_slots[0].quantity);
	EXPECT_EQ(-1, quickbar_slots[0].pos);
}

TEST_F(QuickBar, AShortOrMissingFileGivesAnEmptyBarAndAnErrorLine)
{
	item saved[1] = {record(7, 8, 9)};
	const struct {
		const char *user;
		size_t length;
	} cases[] = {{"Short", QUICKBAR_FILE_SIZE - 1}, {"Empty", 0}};
	for (const auto &c : cases) {
		safe_strncpy(login_name, c.user, sizeof(login_name));
		std::string name = "barre_inventaire_" + std::string(c.user) + ".dat";
		for (char &ch : name)
			ch = static_cast<char>(tolower(ch));
		qvtest::write_file(home() + name, file_bytes(saved, 1, c.length));
		load_quickbar();
		for (int i = 0; i < QUICKBAR_SLOTS; i++)
			EXPECT_EQ(-1, quickbar_slots[i].quantity) << c.length << " " << i;
		EXPECT_EQ(1, logged_count("Error: Can't open file \"" + name + "\"")) << c.length;
	}
	safe_strncpy(login_name, "Ayla", sizeof(login_name));
	qvtest::run("rm -f " + file());
	load_quickbar();
	EXPECT_EQ(-1, quickbar_slots[0].quantity);
	// Loaded once, the empty bar is written at the next save.
	EXPECT_EQ(1, save_quickbar());
	EXPECT_EQ(static_cast<size_t>(QUICKBAR_FILE_SIZE), qvtest::read_file(file()).size());
}

TEST_F(QuickBar, AFirstLoginWithoutAFileLogsNothing)
{
	safe_strncpy(login_name, "Novice", sizeof(login_name));
	qvtest::run("rm -f " + home() + "barre_inventaire_novice.dat");
	load_quickbar();
	EXPECT_EQ(1, quickbar_loaded);
	EXPECT_EQ(-1, quickbar_slots[0].quantity);
	EXPECT_EQ(0, logged_count("barre_inventaire_novice.dat"));
}

TEST_F(QuickBar, RecordsThatCannotBeSlotsAreDropped)
{
	item saved[4] = {record(1, 10, 2), record(2, 0x10000, 1), record(3, -5, 0), record(4, 11, -9)};
	saved[0].pos = 999;
	qvtest::write_file(file(), file_bytes(saved, 4));
	load_quickbar();
	EXPECT_EQ(10, quickbar_slots[0].image_id);
	EXPECT_EQ(0, quickbar_slots[0].quantity);
	EXPECT_EQ(-1, quickbar_slots[0].pos);
	for (int i = 1; i < 4; i++)
		EXPECT_EQ(-1, quickbar_slots[i].quantity) << i;
	EXPECT_EQ(1, logged_count("3 bad records dropped"));
}

// The inventory takes any 16-bit image id, so the bar takes such an item
// at run time: it keeps it across a save and the next login's load.
TEST_F(QuickBar, AnItemBeyondTheItemSheetsStaysOnTheBarAcrossASaveAndALoad)
{
	load_quickbar();
	const int images[] = {1999, 2000, 4000, 0xFFFF};
	for (int i = 0; i < 4; i++) {
		const int image = images[i];
		// GET_NEW_INVENTORY_ITEM: image id, quantity, position, flags.
		const uint8_t server_record[8] = {static_cast<uint8_t>(image), static_cast<uint8_t>(image >> 8), 3, 0, 0,
			0, static_cast<uint8_t>(i), 0};
		get_new_inventory_item(server_record, sizeof(server_record));
		ASSERT_EQ(image, item_list[i].image_id);
		ASSERT_EQ(1, add_inventory_item_to_quickbar(i)) << image;
	}
	ASSERT_EQ(1, save_quickbar());
	memset(item_list, 0, sizeof(item_list));
	memset(quickbar_slots, 0, sizeof(quickbar_slots));
	const int dropped_before = logged_count("bad records dropped");
	load_quickbar();
	for (int i = 0; i < 4; i++) {
		EXPECT_EQ(images[i], quickbar_slots[i].image_id) << i;
		EXPECT_EQ(0, quickbar_slots[i].quantity) << "on the bar, not carried: " << i;
	}
	EXPECT_EQ(dropped_before, logged_count("bad records dropped"));
}

TEST_F(QuickBar, SavingWritesTheRawRecordsThroughATemporaryFile)
{
	load_quickbar();
	quickbar_slots[1] = record(0x1234, 77, 5, 1);
	quickbar_slots[1].cooldown_length = 10000;
	ASSERT_EQ(1, save_quickbar());
	EXPECT_FALSE(qvtest::path_exists(file() + ".tmp"));
	// Slot 1 begins at byte 48: uid 34 12, two bytes of padding, image id 77.
	EXPECT_EQ("34 12 00 00 4d 00 00 00", qvtest::run_output("od -An -tx1 -j48 -N8 " + file() + " | xargs | tr -d '\\n'"));
	EXPECT_EQ("10000", qvtest::run_output("od -An -tu4 -j92 -N4 " + file() + " | xargs | tr -d '\\n'"));
	EXPECT_EQ("1728", qvtest::run_output("stat -c %s " + file() + " | xargs | tr -d '\\n'"));

	// A file in the way of the rename is replaced whole, never half written.
	memset(quickbar_slots, 0, sizeof(quickbar_slots));
	qvtest::write_file(file(), "old");
	load_quickbar();
	quickbar_slots[0] = record(1, 2, 3);
	ASSERT_EQ(1, save_quickbar());
	memset(quickbar_slots, 0, sizeof(quickbar_slots));
	load_quickbar();
	EXPECT_EQ(2, quickbar_slots[0].image_id);
}

TEST_F(QuickBar, TheFileNameComesFromASafeLowerCaseUserName)
{
	const struct {
		const char *user, *file;
	} cases[] = {
		{"Ayla", "barre_inventaire_ayla.dat"},
		{"Grim_Tor", "barre_inventaire_grim_tor.dat"},
		{"../../etc/x", "barre_inventaire_______etc_x.dat"},
		{"a b\\c\xe9", "barre_inventaire_a_b_c_.dat"},
		{"", "barre_inventaire_.dat"},
	};
	for (const auto &c : cases) {
		char name[160];
		quickbar_file_name(c.user, name, sizeof(name));
		EXPECT_STREQ(c.file, name) << c.user;
	}
}

TEST_F(QuickBar, CountsAreTheSumOfStacksOrTheFirstStackOfAStackable)
{
	quickbar_slots[0] = record(0xFFFF, 12, 0);     // swords, by image
	quickbar_slots[1] = record(0xFFFF, 30, 0, 1);  // potions, stackable
	for (int pos : {2, 9, 20})
		item_list[pos] = record(0xFFFF, 12, 1);
	item_list[4] = record(0xFFFF, 30, 5, 1);
	item_list[4].cooldown_end = 5000;
	item_list[7] = record(0xFFFF, 30, 7, 1);
	refresh_quickbar_from_inventory();
	EXPECT_EQ(3, quickbar_slots[0].quantity);
	EXPECT_EQ(2, quickbar_slots[0].pos);
	EXPECT_EQ(5, quickbar_slots[1].quantity);
	EXPECT_EQ(4, quickbar_slots[1].pos);
	EXPECT_EQ(5000u, quickbar_slots[1].cooldown_end);
	// Worn positions are never counted.
	item_list[40] = record(0xFFFF, 12, 1);
	refresh_quickbar_from_inventory();
	EXPECT_EQ(3, quickbar_slots[0].quantity);
}

TEST_F(QuickBar, SlotsFollowTheThemeLayoutAndGapsHitNothing)
{
	// Slot i starts at 1 + 31 i + 3 (i / 4); the bar is 32 thick.
	EXPECT_EQ(1, quickbar_slot_start(0));
	EXPECT_EQ(94, quickbar_slot_start(3));
	EXPECT_EQ(128, quickbar_slot_start(4));
	EXPECT_EQ(31 * 6 + 3 + 1, quickbar_length());
	const struct {
		int x, y, slot;
	} cases[] = {{5, 1, 0}, {5, 31, 0}, {5, 32, 1}, {31, 100, 3}, {5, 124, 3}, {5, 125, -1},
		     {5, 127, -1}, {5, 128, 4}, {0, 10, -1}, {32, 10, -1}, {5, 190, -1}};
	for (const auto &c : cases)
		EXPECT_EQ(c.slot, quickbar_slot_at(c.x, c.y)) << c.x << "," << c.y;
}

TEST_F(QuickBar, UpdatesAddDropAndCompactAsTheSettingsSay)
{
	item_list[0] = record(1, 1, 2);
	item_list[5] = record(2, 2, 1);
	quickbar_slots[3] = record(3, 3, 0); // no longer carried
	update_quickbar_items(1);
	EXPECT_EQ(1, quickbar_slots[0].uid);
	EXPECT_EQ(2, quickbar_slots[1].uid);
	EXPECT_EQ(0, quickbar_slots[3].quantity);
	quickbar_drop_absent = quickbar_auto_compact = 1;
	quickbar_slots[5] = record(1, 1, 0);
	quickbar_slots[0].quantity = -1;
	update_quickbar_items(0);
	// Slot 3 left the bar; slot 5 (item 1, carried) moved to the front.
	EXPECT_EQ(2, quickbar_slots[0].uid);
	EXPECT_EQ(1, quickbar_slots[1].uid);
	EXPECT_EQ(2, quickbar_slots[1].quantity);
	EXPECT_EQ(-1, quickbar_slots[2].quantity);
}

TEST_F(QuickBar, DropsInInsertModeShiftTheBarAndTheLastSlotLeaves)
{
	for (int i = 0; i < QUICKBAR_SLOTS; i++)
		quickbar_slots[i] = record(100 + i, i, 0);
	item_list[8] = record(7, 500, 1);
	quickbar_insert_mode = 1;
	dragged_slot = 8;
	// The third slot of a vertical bar.
	EXPECT_EQ(1, quickbar_click_handler(nullptr, 5, quickbar_slot_start(2) + 3, 0x04000000u));
	EXPECT_EQ(7, quickbar_slots[2].uid);
	EXPECT_EQ(8, quickbar_slots[2].pos);
	EXPECT_EQ(102, quickbar_slots[3].uid);
	EXPECT_EQ(134, quickbar_slots[35].uid);
	EXPECT_EQ(-1, dragged_slot);
}

// With "wheel sets quantity" on, the wheel over the bar sets how much of the
// dragged inventory item the drop takes, on the scratch preset; the
// player's presets keep their values.
TEST_F(QuickBar, TheWheelOverTheBarSetsTheAmountOfTheDraggedItem)
{
	reset_all_quantities();
	item_list[3] = record(7, 500, 40);
	const int over_slot = quickbar_slot_start(0) + 3;
	const int saved_setting = wheel_changes_drag_amount;
	wheel_changes_drag_amount = 0;
	dragged_slot = 3;
	drag_amount = 40;
	EXPECT_EQ(0, quickbar_click_handler(nullptr, 5, over_slot, QV_MOUSE_WHEEL_UP)) << "the setting is off";
	EXPECT_EQ(0, item_quantities.selected);
	EXPECT_EQ(1, current_quantity);

	wheel_changes_drag_amount = 1;
	for (int i = 0; i < 4; i++)
		EXPECT_EQ(1, quickbar_click_handler(nullptr, 5, over_slot, QV_MOUSE_WHEEL_UP));
	EXPECT_EQ(QUANTITY_SCRATCH, item_quantities.selected);
	EXPECT_EQ(5, current_quantity);
	EXPECT_EQ(1, item_quantities.preset[0].value);
	EXPECT_EQ(1, quickbar_click_handler(nullptr, 5, over_slot, QV_MOUSE_WHEEL_DOWN));
	EXPECT_EQ(4, current_quantity);
	EXPECT_EQ(3, dragged_slot) << "the item is still dragged";

	// Without a dragged item the wheel does nothing over the bar.
	dragged_slot = -1;
	EXPECT_EQ(0, quickbar_click_handler(nullptr, 5, over_slot, QV_MOUSE_WHEEL_UP));
	EXPECT_EQ(4, current_quantity);
	wheel_changes_drag_amount = saved_setting;
	reset_all_quantities();
}

TEST_F(QuickBar, DropsInReplaceModeSwapWithTheSlotTheItemLeft)
{
	quickbar_slots[0] = record(1, 1, 0);
	quickbar_slots[4] = record(7, 500, 0);
	item_list[2] = record(7, 500, 3);
	dragged_slot = 2;
	EXPECT_EQ(1, quickbar_click_handler(nullptr, 5, quickbar_slot_start(0) + 3, 0x04000000u));
	EXPECT_EQ(7, quickbar_slots[0].uid);
	EXPECT_EQ(3, quickbar_slots[0].quantity);
	EXPECT_EQ(1, quickbar_slots[4].uid);
}

TEST_F(QuickBar, RightClicksFlipResetToggleOrCycleTheActionMode)
{
	const uint32_t right = 0x10000000u, shift = 0x80000000u, ctrl = 0x40000000u;
	item_action_mode = 0;
	int modes[4];
	for (int &mode : modes) {
		EXPECT_EQ(1, quickbar_click_handler(nullptr, 5, 5, right));
		mode = item_action_mode;
	}
	EXPECT_EQ(1, modes[0]);
	EXPECT_EQ(2, modes[1]);
	EXPECT_EQ(3, modes[2]);
	EXPECT_EQ(0, modes[3]);
	// In use-with mode with a source chosen, only the choice is dropped.
	item_action_mode = 3;
	use_with_first_slot = 4;
	quickbar_click_handler(nullptr, 5, 5, right);
	EXPECT_EQ(3, item_action_mode);
	EXPECT_EQ(-1, use_with_first_slot);
	// A right click first ends a move inside the bar.
	quickbar_dragged_slot = 2;
	quickbar_click_handler(nullptr, 5, 5, right);
	EXPECT_EQ(-1, quickbar_dragged_slot);
	EXPECT_EQ(3, item_action_mode);

	quickbar_orientation = 1;
	quickbar_click_handler(nullptr, 5, 5, right | shift);
	EXPECT_EQ(2, quickbar_orientation);
	quickbar_draggable = 0;
	quickbar_click_handler(nullptr, 5, 5, right | ctrl);
	EXPECT_EQ(1, quickbar_draggable);
	quickbar_click_handler(nullptr, 5, 5, right | ctrl | shift);
	EXPECT_EQ(0, quickbar_draggable);
	EXPECT_EQ(1, quickbar_orientation);
	EXPECT_EQ(33, quickbar_offset_right);
	item_action_mode = 0;
}

// Two carried stacks of one non-stackable item whose quantities (the
// server's 32 bits) add up past the int range: the count stops at INT_MAX
// instead of wrapping to a negative total, which would take the item off
// the bar and be saved as a record the next login drops.
TEST_F(QuickBar, QuantitiesAddingUpPastTheIntRangeStopAtItsTop)
{
	load_quickbar();
	quickbar_slots[0] = record(0xFFFF, 12, 0);
	item_list[2] = record(0xFFFF, 12, INT_MAX);
	item_list[9] = record(0xFFFF, 12, 1);
	item_list[9].pos = 9;
	item_list[2].pos = 2;
	update_quickbar_items(0);
	EXPECT_EQ(INT_MAX, quickbar_slots[0].quantity);
	EXPECT_EQ(2, quickbar_slots[0].pos);

	ASSERT_EQ(1, save_quickbar());
	memset(item_list, 0, sizeof(item_list));
	const int dropped_before = logged_count("bad records dropped");
	load_quickbar();
	EXPECT_EQ(12, quickbar_slots[0].image_id);
	EXPECT_EQ(0, quickbar_slots[0].quantity) << "the item stays on the bar, not carried";
	EXPECT_EQ(dropped_before, logged_count("bad records dropped"));

	// Carried again: the drag amount and a ctrl-shift drop are the top too.
	item_list[2] = record(0xFFFF, 12, INT_MAX);
	item_list[9] = record(0xFFFF, 12, 1);
	item_list[2].pos = 2;
	item_list[9].pos = 9;
	update_quickbar_items(0);
	const uint32_t left = 0x04000000u;
	hudtest::start_sending();
	EXPECT_EQ(1, quickbar_click_handler(nullptr, 5, quickbar_slot_start(0) + 2, left | KEY_MOD_CTRL | KEY_MOD_SHIFT));
	EXPECT_EQ(std::vector<hudtest::bytes>({{DROP_ITEM, 2, 0xff, 0xff, 0xff, 0x7f}}), hudtest::sent_messages());
	hudtest::stop_sending();
	item_action_mode = 0;
	EXPECT_EQ(1, quickbar_click_handler(nullptr, 5, quickbar_slot_start(0) + 2, left));
	EXPECT_EQ(INT_MAX, drag_amount);
	EXPECT_EQ(2, dragged_slot);
	dragged_slot = -1;
}

TEST_F(QuickBar, AClickOnANotCarriedItemPicksItUpAndShiftClickRemovesIt)
{
	quickbar_slots[1] = record(5, 6, 0);
	quickbar_slots[2] = record(7, 8, 0);
	const uint32_t left = 0x04000000u, shift = 0x80000000u;
	EXPECT_EQ(1, quickbar_click_handler(nullptr, 5, quickbar_slot_start(1) + 2, left));
	EXPECT_EQ(1, quickbar_dragged_slot);
	// Dropped on slot 2 in replace mode: the two swap.
	EXPECT_EQ(1, quickbar_click_handler(nullptr, 5, quickbar_slot_start(2) + 2, left));
	EXPECT_EQ(7, quickbar_slots[1].uid);
	EXPECT_EQ(5, quickbar_slots[2].uid);
	EXPECT_EQ(-1, quickbar_dragged_slot);
	EXPECT_EQ(1, quickbar_click_handler(nullptr, 5, quickbar_slot_start(1) + 2, left | shift));
	EXPECT_EQ(-1, quickbar_slots[1].quantity);
	// An empty slot and the gap between groups are not handled.
	EXPECT_EQ(0, quickbar_click_handler(nullptr, 5, quickbar_slot_start(1) + 2, left | shift));
	EXPECT_EQ(0, quickbar_click_handler(nullptr, 5, 126, left));
}

} // namespace
