// The inventory window's clicks as the server sees them: the bytes each
// click, drag and drop puts in the send buffer, the moves the client
// refuses (nothing sent), the action modes and the preset boxes; with the
// ground-items window's picking up and the bag request.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "base/qvloggingwrapper.h"
#include "client/events.h"
#include "client/protocol.h"
#include "config/keys.h"
#include "text/translate.h"
#include "gui/qvwindows.h"
#include "gui/widgets.h"
#include "hud/hotkeys.h"
#include "hud/hud_support.h"
#include "hud/quickbar.h"
#include "io/qvpathwrapper.h"
#include "items/bags.h"
#include "items/items.h"
#include "items/storage.h"
#include "support/test_support.h"

namespace
{

using hudtest::bytes;

// With this width the cells come out 33 pixels wide, and several tests rely on that through
// literal offsets such as 2 * 33 + 16 for a button or 51 * 2 + 20 for a preset box. Another width
// would move those clicks onto something else.
const int width = 309;
const int height = 260;

// The tests drive the real click handlers with pixel positions on a bare window_record and then
// read the send buffer. The inventory, the drag, the mode and the presets are globals, so SetUp
// has to put them back before each test. No server answers here: a move that was sent leaves
// item_list as it was.
class ItemActions : public ::testing::Test
{
protected:
	// The temporary home comes first, so that the configuration folder made next lies inside it.
	// The translated strings are loaded because several tests compare inventory_text with them.
	static void SetUpTestSuite()
	{
		qvtest::use_temporary_home();
		qvtest::make_dirs(get_path_config());
		init_logging("log");
		init_translatables();
		load_translatables();
	}
	// The table of moves also calls this by hand between its cases, so it must give a clean start
	// however often it runs.
	void SetUp() override
	{
		hudtest::start_sending();
		memset(item_list, 0, sizeof(item_list));
		// After the memset a quantity of 0 marks a slot as empty, but 0 would be a real value for
		// uid and pending_action, so both get -1 for none. Each slot also needs its own position
		// back.
		for (int i = 0; i < INVENTORY_SLOTS; i++) {
			item_list[i].pos = i;
			item_list[i].uid = -1;
			item_list[i].pending_action = -1;
		}
		// Slot 0 can be dragged like the others, so an empty hand is -1 and not 0.
		dragged_slot = use_with_first_slot = storage_dragged_item = -1;
		item_action_mode = 0;
		quantity_being_edited = -1;
		reset_all_quantities();
		allow_equipment_swap = 0;
		// With double clicks disabled one click on the drop-all button is enough. The drop-all
		// test turns this back to 0 to see the warning.
		disable_double_click = 1;
		left_click_count = 1;
		memset(dropall_keeps, 0, sizeof(dropall_keeps));
		memset(&win, 0, sizeof(win));
		win.slot = -1;
		win.width = width;
		win.height = height;
		// The call corrects both sizes through its pointers. The corrected height goes back into
		// win because the preset boxes are found from the window's bottom edge.
		int w = width, h = height;
		compute_inventory_layout(&w, &h, 1280, 1024, 0);
		win.height = h;
	}
	void TearDown() override { hudtest::stop_sending(); }

	// Leaves uid and pending_action alone, so a slot keeps the mark of an earlier click until
	// SetUp runs again.
	void put(int slot, int image, int quantity, int stackable = 0, int usable = 0)
	{
		item_list[slot].image_id = image;
		item_list[slot].quantity = quantity;
		item_list[slot].stackable = stackable;
		item_list[slot].usable = usable;
	}
	// Fills the carried slots but the ones listed.
	void fill_carried_except(std::vector<int> free)
	{
		// Each slot gets its own picture, 100 to 135, so no two of these items can be taken for
		// stacks of one kind. A slot in the free list keeps its picture and counts as empty by its
		// quantity alone.
		for (int i = 0; i < CARRIED_SLOTS; i++)
			put(i, 100 + i, 1);
		for (int f : free)
			item_list[f].quantity = 0;
	}
	// Turns a slot into a point 16 pixels inside its cell. Slot 8 is column 2 of row 1, so with
	// 33-pixel cells it gives x = 2 * 33 + 16 = 82 and y = 33 + 16 = 49.
	static int carried_x(int s) { return (s % 6) * items_layout.cell + 16; }
	static int carried_y(int s) { return (s / 6) * items_layout.cell + 16; }
	// Worn slots start at 36 and lie in two columns of four rows. Slot 39 is column 1 of row 1,
	// which puts it 49 pixels right of equip_left and, in worn_y, 49 below equip_top.
	static int worn_x(int w) { return items_layout.equip_left + ((w - 36) % 2) * items_layout.equip_cell + 16; }
	static int worn_y(int w) { return items_layout.equip_top + ((w - 36) / 2) * items_layout.equip_cell + 16; }
	// Goes through the window's own hit test instead of naming the slot, and hands back the
	// handler's result. The modifier keys travel in the same word as the mouse button.
	int click_slot(int s, uint32_t flags = QV_MOUSE_LEFT)
	{
		if (s >= CARRIED_SLOTS)
			return click_items_handler(&win, worn_x(s), worn_y(s), flags);
		return click_items_handler(&win, carried_x(s), carried_y(s), flags);
	}
	static std::vector<bytes> sent() { return hudtest::sent_messages(); }

	window_record win;
};

TEST_F(ItemActions, AWindow309PixelsWideHas33PixelCellsAnd51PixelPresetBoxes)
{
	EXPECT_EQ(33, items_layout.cell);
	EXPECT_EQ(51, items_layout.qty_box_width);
	EXPECT_EQ(33, items_layout.equip_cell);
	EXPECT_EQ(33, items_layout.equip_top);
	EXPECT_EQ(1, items_layout.load_one_line);
	// In the first case 1280 less 100 leaves 1180, the cell is (1180 - 110) / 6 = 178 rounded
	// down, and the height of 300 grows to 6 * 178 + 25 = 1093. In the third the height stops at
	// 1014, ten less than the screen's, and the width shrinks to 6 * 164 + 110 = 1094 to fit the
	// cells.
	const struct {
		int width, height, screen_w, screen_h;
		int cell, final_width, final_height;
	} cases[] = {
		{2000, 300, 1280, 2000, 178, 1180, 6 * 178 + 25}, // at most the screen width less 100
		{309, 900, 1280, 1024, 33, 309, 6 * 33 + 140},    // at most 140 below the grid
		{2000, 2000, 1280, 1024, 164, 6 * 164 + 110, 1014}, // the screen's height rules
	};
	for (const auto &c : cases) {
		// Copies, because the call writes the corrected sizes over its arguments. It also replaces
		// the shared items_layout, which SetUp computes again for the next test.
		int w = c.width, h = c.height;
		compute_inventory_layout(&w, &h, c.screen_w, c.screen_h, 0);
		EXPECT_EQ(c.cell, items_layout.cell) << c.width << "x" << c.height;
		EXPECT_EQ(c.final_width, w) << c.width << "x" << c.height;
		EXPECT_EQ(c.final_height, h) << c.width << "x" << c.height;
	}
}

TEST_F(ItemActions, PickingUpSlot0AndDroppingItOnEmptySlot5SendsOneMove)
{
	put(0, 12, 3, 1);
	click_slot(0);
	EXPECT_EQ(0, dragged_slot);
	// The whole stack of 3 is taken in hand, although the amount selected by default is 1, as the
	// withdrawal test shows.
	EXPECT_EQ(3, drag_amount);
	EXPECT_TRUE(sent().empty()) << "picking up asks nothing";
	click_slot(5);
	ASSERT_EQ(5, tcp_out_length);
	// Compared with the raw buffer, since sent() leaves out the two bytes that stand between the
	// command and the slots.
	const uint8_t expected[] = {0x14, 0x03, 0x00, 0x00, 0x05};
	EXPECT_EQ(0, memcmp(expected, tcp_out_data, 5));
	EXPECT_EQ(-1, dragged_slot);
}

TEST_F(ItemActions, MovesSendWhatTheServerNeedsAndRefusedOnesSendNothing)
{
	// A swap needs somewhere to put things down. Carried 0 onto 3 clears the target into free slot
	// 30, moves 0 to 3, then 30 to 0. Two worn items are both taken off first, to 7 and 9, so one
	// free slot is not enough. Worn onto an empty worn slot still passes through the grid (36 to
	// 2, 2 to 41), while carried 5 onto empty 38 goes straight there even with a full grid.
	const struct {
		const char *name;
		int from, to;
		std::vector<int> free; // empty carried slots (others hold items)
		std::vector<int> worn; // worn slots holding a non-stackable item
		int result;
		// In the order of sending: each move relies on the slot that an earlier one emptied.
		std::vector<bytes> messages;
	} cases[] = {
		{"carried onto an occupied carried slot", 0, 3, {30}, {}, 1,
		 {{MOVE_INVENTORY_ITEM, 3, 30}, {MOVE_INVENTORY_ITEM, 0, 3}, {MOVE_INVENTORY_ITEM, 30, 0}}},
		{"occupied carried slot, no free slot", 0, 3, {}, {}, 0, {}},
		{"worn onto worn, two free slots", 36, 40, {7, 9}, {36, 40}, 1,
		 {{MOVE_INVENTORY_ITEM, 40, 7},
		  {MOVE_INVENTORY_ITEM, 36, 9},
		  {MOVE_INVENTORY_ITEM, 9, 40},
		  {MOVE_INVENTORY_ITEM, 7, 36}}},
		{"worn onto worn, one free slot", 36, 40, {7}, {36, 40}, 0, {}},
		{"worn onto an empty worn slot", 36, 41, {2}, {36}, 1,
		 {{MOVE_INVENTORY_ITEM, 36, 2}, {MOVE_INVENTORY_ITEM, 2, 41}}},
		{"worn onto itself unequips to slot 0's free slot", 36, 36, {4}, {36}, 1, {{MOVE_INVENTORY_ITEM, 36, 4}}},
		{"worn onto a full carried grid", 36, 3, {}, {36}, 0, {}},
		{"carried onto an empty worn slot", 5, 38, {}, {}, 1, {{MOVE_INVENTORY_ITEM, 5, 38}}},
	};
	for (const auto &c : cases) {
		// The cases fill different slots, so what one case wears must be gone before the next.
		SetUp();
		fill_carried_except(c.free);
		// Worn pictures run from 236 to 243, clear of the carried 100 to 135, so a worn item finds
		// no stack to join.
		for (int w : c.worn)
			put(w, 200 + w, 1);
		EXPECT_EQ(c.result, move_inventory_item(c.from, c.to)) << c.name;
		EXPECT_EQ(c.messages, sent()) << c.name;
		hudtest::start_sending();
	}
}

TEST_F(ItemActions, AStackableWornItemOnAFullGridGoesToItsOnlyStackOrSaysWhy)
{
	fill_carried_except({});
	// The target, slot 3, holds another item and the grid is full, so the only way off is the
	// stack of the same picture in slot 12.
	put(37, 55, 4, 1);
	put(12, 55, 9, 1);
	EXPECT_EQ(1, move_inventory_item(37, 3));
	EXPECT_EQ((std::vector<bytes>{{MOVE_INVENTORY_ITEM, 37, 12}}), sent());
	hudtest::start_sending();
	// A second stack of picture 55 makes the destination ambiguous. The move is then refused with
	// a message instead of picking one of the two.
	put(20, 55, 2, 1);
	EXPECT_EQ(0, move_inventory_item(37, 3));
	EXPECT_TRUE(sent().empty());
	// The text starts at index 1: the first character is a colour byte, which the drop-all test
	// checks.
	EXPECT_STREQ(items_stack_str, inventory_text + 1);
}

TEST_F(ItemActions, DroppingAnItemOnItsOwnSlotEquipsItUnlessEveryWornSlotIsTaken)
{
	put(2, 30, 1);
	// Slot 36 is taken, so the item goes to 37, the next free worn slot.
	put(36, 31, 1);
	click_slot(2);
	click_slot(2);
	EXPECT_EQ((std::vector<bytes>{{MOVE_INVENTORY_ITEM, 2, 37}}), sent());
	EXPECT_EQ(-1, dragged_slot);
	hudtest::start_sending();
	// The earlier move was only a request, so slot 2 still holds its item and can be picked up
	// again. With 36 to 43 all taken there is nowhere to wear it.
	for (int w = 36; w < 44; w++)
		put(w, 40 + w, 1);
	click_slot(2);
	click_slot(2);
	EXPECT_TRUE(sent().empty());
	EXPECT_EQ(2, dragged_slot) << "the item stays in hand";
}

TEST_F(ItemActions, ClicksWithModifiersAndModesSendTheirRequests)
{
	storage_win = create_window("Stockage", -1, 0, 0, 0, 100, 100, 0);
	show_window(storage_win);
	storage_view_only = 0;
	// The quantity follows the slot in four bytes, lowest first. The slot holds 7: a stackable
	// item sends that 7, a non-stackable one asks to deposit 36, as many as there are carried
	// slots.
	const struct {
		const char *name;
		int mode;
		uint32_t flags;
		int stackable, usable;
		bytes message;
	} cases[] = {
		{"ctrl deposits a non-stackable item as 36", 0, KEY_MOD_CTRL, 0, 0, {DEPOSIT_ITEM, 6, 36, 0, 0, 0}},
		{"ctrl deposits a stack whole", 0, KEY_MOD_CTRL, 1, 0, {DEPOSIT_ITEM, 6, 7, 0, 0, 0}},
		{"shift and ctrl drop the stack", 0, KEY_MOD_CTRL | KEY_MOD_SHIFT, 1, 0, {DROP_ITEM, 6, 7, 0, 0, 0}},
		{"look mode", 1, 0, 0, 0, {LOOK_AT_INVENTORY_ITEM, 6}},
		{"use mode on a usable item", 2, 0, 0, 1, {USE_INVENTORY_ITEM, 6}},
	};
	for (const auto &c : cases) {
		hudtest::start_sending();
		put(6, 70, 7, c.stackable, c.usable);
		item_action_mode = c.mode;
		click_slot(6, QV_MOUSE_LEFT | c.flags);
		EXPECT_EQ(std::vector<bytes>{c.message}, sent()) << c.name;
	}
	// The last case was the use request, and the click leaves its command on the slot as the
	// pending action.
	EXPECT_EQ(USE_INVENTORY_ITEM, item_list[6].pending_action);
	// The bytes on the wire of the non-stackable deposit.
	hudtest::start_sending();
	// Only one is held this time and the request still carries 0x24, that is 36, so the number
	// does not come from the slot's quantity.
	put(6, 70, 1, 0, 0);
	item_action_mode = 0;
	click_slot(6, QV_MOUSE_LEFT | KEY_MOD_CTRL);
	const uint8_t deposit[] = {0x2d, 0x06, 0x00, 0x06, 0x24, 0x00, 0x00, 0x00};
	ASSERT_EQ(8, tcp_out_length);
	EXPECT_EQ(0, memcmp(deposit, tcp_out_data, 8));
	// A view-only storage takes nothing.
	hudtest::start_sending();
	storage_view_only = 1;
	EXPECT_EQ(0, click_slot(6, QV_MOUSE_LEFT | KEY_MOD_CTRL));
	EXPECT_TRUE(sent().empty());
	// SetUp does not touch the storage globals, so they are put back here. A later ctrl click
	// would otherwise find a storage window id that no longer exists.
	destroy_window(storage_win);
	storage_win = -1;
	storage_view_only = 0;
}

// The carried stacks of a non-stackable item picked up together: their
// server quantities add up to at most INT_MAX, never to a wrapped total.
TEST_F(ItemActions, PickingUpStacksThatAddUpPastTheIntRangeTakesItsTop)
{
	put(3, 70, 0x7fffffff);
	put(8, 70, 1);
	put(12, 70, 0x7fffffff);
	// The clicked slot holds only 1, so the large result has to come from adding slots 3, 8 and
	// 12, which share a picture. The sum passes 2147483647 and is held there.
	click_slot(8);
	EXPECT_EQ(8, dragged_slot);
	EXPECT_EQ(0x7fffffff, drag_amount);
}

TEST_F(ItemActions, AStorageItemDroppedOnTheGridIsWithdrawn)
{
	// The first field goes out low byte first: 0x0105 becomes 0x05, 0x01 in the request, followed
	// by the amount in four bytes.
	storage_items[0] = {0x0105, 11, 7, -1};
	storage_item_count = 1;
	// Onto a carried slot: the selected amount; the drag goes on while the
	// storage holds more.
	storage_dragged_item = 0;
	click_slot(3);
	EXPECT_EQ(sent(), (std::vector<bytes>{{WITHDRAW_ITEM, 0x05, 0x01, 1, 0, 0, 0}}));
	EXPECT_EQ(0, storage_dragged_item);
	clear_tcp_out();
	// Onto a worn slot: one, into the first free carried slot, then worn.
	put(0, 3, 1);
	// The drag from the first click is still on. Slot 0 was just filled, so the item is withdrawn
	// toward slot 1 and the move from 1 to 37 is sent right behind it, without waiting for an
	// answer.
	click_slot(37);
	EXPECT_EQ(sent(), (std::vector<bytes>{{WITHDRAW_ITEM, 0x05, 0x01, 1, 0, 0, 0}, {MOVE_INVENTORY_ITEM, 1, 37}}));
	EXPECT_EQ(-1, storage_dragged_item);
	storage_item_count = 0;
}

TEST_F(ItemActions, UseModeOnAnItemThatCannotBeUsedSendsNothingAndUseWithSendsBothSlots)
{
	put(4, 10, 1, 0, 0);
	put(9, 11, 1, 0, 0);
	item_action_mode = 2;
	click_slot(4);
	EXPECT_TRUE(sent().empty());
	// In this mode the first click only remembers its slot and the second sends the pair. Both
	// slots are then marked as pending and the remembered slot is cleared, so the next click
	// starts a new pair.
	item_action_mode = 3;
	click_slot(4);
	EXPECT_EQ(4, use_with_first_slot);
	click_slot(9);
	EXPECT_EQ((std::vector<bytes>{{ITEM_ON_ITEM, 4, 9}}), sent());
	EXPECT_EQ(ITEM_ON_ITEM, item_list[4].pending_action);
	EXPECT_EQ(ITEM_ON_ITEM, item_list[9].pending_action);
	EXPECT_EQ(-1, use_with_first_slot);
}

TEST_F(ItemActions, DropAllKeepingTheFirstAndLastRowsDropsSlots6To29)
{
	fill_carried_except({});
	// The two flags keep slots 0 to 5 and 30 to 35, which leaves 36 - 12 = 24 slots to drop.
	dropall_keeps[0] = dropall_keeps[1] = 1;
	// The button lies in the third 33-pixel row counted from equip_top, in the column along the
	// window's right edge.
	int drop_button_y = items_layout.equip_top + 2 * 33 + 16;
	click_items_handler(&win, width - 15, drop_button_y, QV_MOUSE_LEFT);
	std::vector<bytes> messages = sent();
	ASSERT_EQ(24u, messages.size());
	for (int i = 0; i < 24; i++)
		EXPECT_EQ((bytes{DROP_ITEM, static_cast<uint8_t>(6 + i), 1, 0, 0, 0}), messages[i]) << i;
	// With double clicks on, a single click only warns.
	hudtest::start_sending();
	disable_double_click = 0;
	// Moves the clock well past the click above, so that this one cannot count as the second half
	// of a double click.
	hudtest::fake_ticks() += 5000;
	click_items_handler(&win, width - 15, drop_button_y, QV_MOUSE_LEFT);
	EXPECT_TRUE(sent().empty());
	EXPECT_STREQ(dc_warning_str, inventory_text + 1);
	// The cast matters where char is signed: there the stored byte reads as a negative number and
	// would not equal a plain 135.
	EXPECT_EQ(static_cast<char>(135), inventory_text[0]);
}

TEST_F(ItemActions, RightClicksCycleTheModeOnTheGridAndToggleItOnTheWornItems)
{
	put(0, 1, 1);
	std::vector<int> modes;
	for (int i = 0; i < 4; i++) {
		click_slot(0, QV_MOUSE_RIGHT);
		modes.push_back(item_action_mode);
	}
	EXPECT_EQ((std::vector<int>{1, 2, 3, 0}), modes);
	modes.clear();
	// On the worn items a mode other than 0 goes back to 0 and 0 goes to 1, so 2 gives 0, 1, 0.
	// The grid instead steps through all four modes.
	item_action_mode = 2;
	for (int i = 0; i < 3; i++) {
		click_slot(38, QV_MOUSE_RIGHT);
		modes.push_back(item_action_mode);
	}
	EXPECT_EQ((std::vector<int>{0, 1, 0}), modes);
	// A right click while dragging only lets go.
	click_slot(0);
	EXPECT_EQ(0, dragged_slot);
	click_slot(5, QV_MOUSE_RIGHT);
	EXPECT_EQ(-1, dragged_slot);
	EXPECT_EQ(0, item_action_mode);
}

TEST_F(ItemActions, TheWheelStepsByTheNumberOfDigitsAndNeverGoesBelowOne)
{
	// The plain step is 1 at 5 and at 12, and 10 at 100. At 1000, shift steps by 1000, ctrl by 10
	// and both together by 1. Stepping down stops at 1, and a value already at 100000 is not
	// raised.
	const struct {
		int value;
		uint32_t flags;
		int after;
	} cases[] = {
		{5, QV_MOUSE_WHEEL_UP, 6},
		{100, QV_MOUSE_WHEEL_UP, 110},
		{1000, QV_MOUSE_WHEEL_UP | KEY_MOD_SHIFT, 2000},
		{1000, QV_MOUSE_WHEEL_UP | KEY_MOD_CTRL, 1010},
		{1000, QV_MOUSE_WHEEL_UP | KEY_MOD_CTRL | KEY_MOD_SHIFT, 1001},
		{1, QV_MOUSE_WHEEL_DOWN, 1},
		{12, QV_MOUSE_WHEEL_DOWN, 11},
		{100000, QV_MOUSE_WHEEL_UP, 100000},
	};
	for (const auto &c : cases) {
		quantity_preset &p = item_quantities.preset[item_quantities.selected];
		// A preset keeps its number, its text and the text's length side by side, so the three are
		// set together. The wheel must then update number and text alike, and current_quantity
		// with them.
		p.value = c.value;
		safe_snprintf(p.text, sizeof(p.text), "%d", c.value);
		p.length = static_cast<int>(strlen(p.text));
		change_quantity_by_wheel(c.flags);
		EXPECT_EQ(c.after, p.value) << c.value << " " << c.flags;
		EXPECT_EQ(std::to_string(c.after), p.text);
		EXPECT_EQ(c.after, current_quantity);
	}
}

TEST_F(ItemActions, APresetBoxTakesFiveDigitsAndEnterSelectsIt)
{
	int box_y = win.height - 21 + 10;
	// x = 122 falls in the third box, which spans 102 to 153. A right click opens a box for
	// editing without selecting it.
	click_items_handler(&win, 51 * 2 + 20, box_y, QV_MOUSE_RIGHT);
	EXPECT_EQ(2, quantity_being_edited);
	// The box already holds its default 10, so typing adds 1, 2 and 3 up to five digits, and 4, 5
	// and 6 are refused. Typed characters go in the last argument, keys such as Enter in the one
	// before.
	for (char c : std::string("123456"))
		inventory_keypress_handler(&win, 0, 0, 0, static_cast<uint32_t>(c));
	EXPECT_STREQ("10123", item_quantities.preset[2].text) << "a sixth digit is refused";
	inventory_keypress_handler(&win, 0, 0, SDLK_RETURN, 0);
	EXPECT_EQ(-1, quantity_being_edited);
	EXPECT_EQ(2, item_quantities.selected);
	EXPECT_EQ(10123, current_quantity);
	// Delete restores the default.
	click_items_handler(&win, 51 * 2 + 20, box_y, QV_MOUSE_RIGHT);
	inventory_keypress_handler(&win, 0, 0, SDLK_DELETE, 0);
	EXPECT_EQ(10, item_quantities.preset[2].value);
}

TEST_F(ItemActions, AWheelEventIsALeftClickOnlyOverTheMixButton)
{
	int mix_y = items_layout.equip_top + 4 * 33 + 16;
	EXPECT_EQ(1, click_items_handler(&win, width - 15, mix_y, QV_MOUSE_WHEEL_UP));
	EXPECT_STREQ(mixbut_empty_str, inventory_text + 1) << "the empty mix says so";
	// The same wheel event over a grid cell returns 0: it was not handled.
	EXPECT_EQ(0, click_items_handler(&win, carried_x(0), carried_y(0), QV_MOUSE_WHEEL_UP));
}

TEST_F(ItemActions, AQuickItemKeyUsesAUsableItemAndEquipsAnother)
{
	put(3, 5, 2, 1, 1);
	put(4, 6, 1, 0, 0);
	put(36, 7, 1);
	// The quick bar is not part of what SetUp resets. Its entries name an item by picture, and the
	// key has to find the carried slot: picture 5 is in slot 3, picture 6 in slot 4.
	memset(quickbar_slots, 0, sizeof(quickbar_slots));
	quickbar_slots[0].image_id = 5;
	quickbar_slots[0].quantity = 2;
	quickbar_slots[0].uid = -1;
	quickbar_slots[1].image_id = 6;
	quickbar_slots[1].quantity = 1;
	quickbar_slots[1].uid = -1;
	quickbar_slots[2].image_id = 99; // not carried
	quickbar_slots[2].quantity = 1;
	quickitems_size = 6;
	EXPECT_EQ(1, quick_item_key_pressed(K_ITEM1));
	EXPECT_EQ(1, quick_item_key_pressed(K_ITEM2));
	EXPECT_EQ(1, quick_item_key_pressed(K_ITEM3));
	// The four calls yield two messages: the third key is taken but its item is not carried, and
	// ctrl with q is no quick item key, hence the 0. Item 4 goes to 37 because 36 is worn.
	EXPECT_EQ(0, quick_item_key_pressed(KEY_MOD_CTRL | 'q'));
	EXPECT_EQ((std::vector<bytes>{{USE_INVENTORY_ITEM, 3}, {MOVE_INVENTORY_ITEM, 4, 37}}), sent());
	EXPECT_EQ(USE_INVENTORY_ITEM, item_list[3].pending_action);
	hudtest::start_sending();
	quickitems_size = 1;
	EXPECT_EQ(1, quick_item_key_pressed(K_ITEM2)) << "the key is taken even for a slot not shown";
	EXPECT_TRUE(sent().empty());
}

TEST_F(ItemActions, UnequipAllSendsEachWornItemToTheNextFreeSlot)
{
	fill_carried_except({3, 8});
	put(36, 50, 1);
	put(39, 51, 1);
	put(43, 52, 1);
	const inventory_layout &l = items_layout;
	// The button sits just below the four rows of worn items. Slot 3 still looks free after the
	// first request, so the handler must itself remember that it was given away for the second
	// item to go to 8.
	click_items_handler(&win, l.equip_left + l.equip_cell / 2, l.equip_top + 4 * l.equip_cell + 17, QV_MOUSE_LEFT);
	EXPECT_EQ((std::vector<bytes>{{MOVE_INVENTORY_ITEM, 36, 3}, {MOVE_INVENTORY_ITEM, 39, 8}}), sent())
		<< "the third finds no slot and stays";
}

TEST_F(ItemActions, TheGroundWindowPicksUpByPresetOrWholeStackAndABagIsAskedForByItsObject)
{
	memset(ground_item_list, 0, sizeof(ground_item_list));
	// A pile of 30 at position 1, so the click at x = 33 + 16 lands on it. The plain click asks
	// for the preset's 10, the ctrl click for all 30.
	ground_item_list[1] = {1, 40, 30, -1};
	ground_columns = 5;
	ground_rows = 10;
	window_record ground{};
	ground.slot = -1;
	ground.width = 198;
	ground.height = 330;
	item_quantities.selected = 2; // 10
	// Setting the selection by hand does not refresh current_quantity, so both are set.
	current_quantity = 10;
	ground_items_click_handler(&ground, 33 + 16, 16, QV_MOUSE_LEFT);
	ground_items_click_handler(&ground, 33 + 16, 16, QV_MOUSE_LEFT | KEY_MOD_CTRL);
	item_action_mode = 1;
	ground_items_click_handler(&ground, 33 + 16, 16, QV_MOUSE_LEFT);
	EXPECT_EQ((std::vector<bytes>{{PICK_UP_ITEM, 1, 10, 0, 0, 0}, {PICK_UP_ITEM, 1, 30, 0, 0, 0}, {LOOK_AT_GROUND_ITEM, 1}}),
		  sent());
	hudtest::start_sending();
	reset_bags_list();
	// The request names the bag by its place in the list, 7, and not by its object 123. Object 124
	// is in no bag, so the buffer holds just one 4-byte message.
	bag_list[7] = {20, 30, 123};
	open_bag(123);
	open_bag(124);
	const uint8_t inspect[] = {0x19, 0x02, 0x00, 0x07};
	ASSERT_EQ(4, tcp_out_length);
	EXPECT_EQ(0, memcmp(inspect, tcp_out_data, 4));
}

TEST_F(ItemActions, GridHitsGiveABorderPixelToTheEarlierCell)
{
	// With 33-pixel cells x = 33 still belongs to column 0 and 34 opens column 1, so (34, 34) is
	// row 1, column 1, cell 7. Positions outside the grid give -1.
	const struct {
		int x, y, cell;
	} cases[] = {{0, 0, 0}, {33, 0, 0}, {34, 0, 1}, {33, 33, 0}, {34, 34, 7}, {197, 197, 35}, {199, 10, -1}, {-1, 0, -1}};
	for (const auto &c : cases)
		EXPECT_EQ(c.cell, get_mouse_pos_in_grid(c.x, c.y, 6, 6, 0, 0, 33, 33)) << c.x << "," << c.y;
}

TEST_F(ItemActions, ButtonLabelsAreThreeCharactersOverThree)
{
	// The space between the halves is dropped, letters after the sixth are cut, and a text of
	// three characters or fewer gets no line break.
	const struct {
		const char *text, *label;
	} cases[] = {{"Get All", "Get\nAll"}, {"Sto All", "Sto\nAll"}, {"Ab", "Ab"}, {"Abc", "Abc"}, {"Abcdefgh", "Abc\ndef"}, {"", ""}};
	for (const auto &c : cases) {
		char out[16];
		split_button_label(c.text, out, sizeof(out));
		EXPECT_STREQ(c.label, out) << c.text;
	}
}

TEST_F(ItemActions, ACooldownWithMostOfItLeftCoversAllButAWedgeRightOfNoon)
{
	float xy[16];
	// With 0.9 left the edge stands a tenth of a turn past noon, 36 degrees, short of the corner
	// at 45. The six points are that edge, the four corners and noon.
	int n = cooldown_fan_points(0.9f, 0, 0, 32, 32, xy);
	ASSERT_EQ(6, n);
	EXPECT_GT(xy[0], 16.0f) << "the sweep's edge lies right of noon";
	EXPECT_FLOAT_EQ(0.0f, xy[1]);
	EXPECT_FLOAT_EQ(16.0f, xy[2 * (n - 1)]) << "the fan ends at noon";
	// The last eighth is a wedge left of noon, without the corner.
	n = cooldown_fan_points(0.05f, 0, 0, 32, 32, xy);
	ASSERT_EQ(2, n);
	EXPECT_LT(xy[0], 16.0f);
	EXPECT_GT(xy[0], 0.0f);
}

} // namespace
