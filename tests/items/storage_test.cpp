// The storage messages through the dispatcher (whole frames, so the size
// rules are tested with the handlers), the requests they and the picks
// send, the console print, and the window's layout rule.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "actors/actors.h"
#include "base/qvloggingwrapper.h"
#include "chat/chat_history.h"
#include "client/dispatch.h"
#include "client/protocol.h"
#include "text/translate.h"
#include "io/qvpathwrapper.h"
#include "items/item_lists.h"
#include "items/items.h"
#include "items/storage.h"
#include "support/console_lines.h"
#include "support/main_log.h"
#include "support/test_support.h"
#include "../hud/hud_support.h"

namespace
{

using hudtest::bytes;

// Wraps a payload as one server message: the type byte, a two-byte length with its low byte first,
// then the payload. The length counts the type byte as well, so a 300-byte payload gives 301 and
// is sent as 2d 01.
void deliver(uint8_t type, const bytes &payload)
{
	bytes f = {type, static_cast<uint8_t>((payload.size() + 1) & 0xff),
		   static_cast<uint8_t>((payload.size() + 1) >> 8)};
	f.insert(f.end(), payload.begin(), payload.end());
	dispatch_server_message(f.data(), static_cast<int>(f.size()));
}

// Builds a count byte, then for each entry an id byte and a zero-terminated name. With the default
// count of -1 the count byte is the real number of entries; any other value makes it disagree with
// what follows, as the tests that pass 5 and 3 do.
bytes category_list(const std::vector<std::pair<int, std::string>> &entries, int count = -1)
{
	bytes p = {static_cast<uint8_t>(count < 0 ? entries.size() : static_cast<size_t>(count))};
	for (const auto &e : entries) {
		p.push_back(static_cast<uint8_t>(e.first));
		p.insert(p.end(), e.second.begin(), e.second.end());
		p.push_back(0);
	}
	return p;
}

// A 10-byte record (uids on): image, quantity, position, uid.
bytes record(int image, uint32_t quantity, int pos, int uid = -1)
{
	// Numbers go low byte first, and a uid of -1 becomes ff ff. Image 5, quantity 10, position 100
	// gives 05 00 0a 00 00 00 64 00 ff ff.
	return {static_cast<uint8_t>(image),          static_cast<uint8_t>(image >> 8),
		static_cast<uint8_t>(quantity),       static_cast<uint8_t>(quantity >> 8),
		static_cast<uint8_t>(quantity >> 16), static_cast<uint8_t>(quantity >> 24),
		static_cast<uint8_t>(pos),            static_cast<uint8_t>(pos >> 8),
		static_cast<uint8_t>(uid),            static_cast<uint8_t>(uid >> 8)};
}

// The first byte tells the two kinds of message apart: 255 with a single record is an update of
// one item, while the full lists here use 0 or 9. It is not a record count.
bytes item_list_payload(int first, int category, const std::vector<bytes> &records)
{
	bytes p = {static_cast<uint8_t>(first), static_cast<uint8_t>(category)};
	for (const bytes &r : records)
		p.insert(p.end(), r.begin(), r.end());
	return p;
}

// Copies the names below storage_category_count, so a result stays valid after the next list is
// delivered.
std::vector<std::string> categories_shown()
{
	std::vector<std::string> names;
	for (int i = 0; i < storage_category_count; i++)
		names.push_back(storage_categories[i].name);
	return names;
}

// The storage state is global and outlives each test, so SetUp puts back what earlier tests
// changed. The tests count on its list: category 3 at index 0 and category 7 at index 1.
class Storage : public ::testing::Test
{
protected:
	static void SetUpTestSuite()
	{
		qvtest::use_temporary_home();
		qvtest::make_dirs(get_path_config());
		init_logging("log");
		init_translatables();
		load_translatables();
		init_chat_history();
	}
	void SetUp() override
	{
		hudtest::start_sending();
		// record() makes 10-byte records, which need uids on; the 8-byte test leaves this at 0.
		item_uid_enabled = 1;
		sort_storage_categories = 0;
		storage_item_count = 0;
		memset(storage_items, 0, sizeof(storage_items));
		storage_dragged_item = -1;
		// Delivered after sorting is switched off, since the sorting test leaves it on.
		deliver(STORAGE_LIST, category_list({{3, "Armes"}, {7, "Potions"}}));
		// Tests that expect tcp_out_length to be 0 need an empty buffer to start from.
		clear_tcp_out();
	}
	void TearDown() override { hudtest::stop_sending(); }
};

TEST_F(Storage, CategoryListsAsTheMessageSays)
{
	std::string long_name(40, 'x');
	struct {
		const char *what;
		bytes payload;
		std::vector<std::string> names;
		int view_only;
	} cases[] = {
		{"Quest makes a view-only storage", category_list({{1, "Divers"}, {2, "Quest"}}), {"Divers", "Quest"}, 1},
		{"quest in lower case does not", category_list({{1, "quest"}}), {"quest"}, 0},
		{"a long name keeps 28 characters and the next entry reads right",
		 category_list({{1, long_name}, {2, "Potions"}}), {std::string(28, 'x'), "Potions"}, 0},
		// The count byte says 5 but the payload holds 2: only those are listed.
		{"the entries read, not the count byte", category_list({{1, "Armes"}, {2, "Potions"}}, 5),
		 {"Armes", "Potions"}, 0},
	};
	// Nothing is reset between cases, so the second one also shows that view-only is cleared by
	// the next list.
	for (auto &c : cases) {
		deliver(STORAGE_LIST, c.payload);
		EXPECT_EQ(categories_shown(), c.names) << c.what;
		EXPECT_EQ(storage_view_only, c.view_only) << c.what;
		// The entry after the last one carries id -1 as an end mark.
		EXPECT_EQ(storage_categories[storage_category_count].id, -1) << c.what;
	}
	// Sixty entries are more than the table holds: the count stops at the slot limit and entry 49
	// keeps its own name, so the surplus is dropped.
	std::vector<std::pair<int, std::string>> sixty;
	for (int i = 0; i < 60; i++)
		sixty.push_back({i, "c" + std::to_string(i)});
	deliver(STORAGE_LIST, category_list(sixty));
	EXPECT_EQ(storage_category_count, STORAGE_CATEGORY_SLOTS);
	EXPECT_STREQ(storage_categories[49].name, "c49");
}

TEST_F(Storage, StaleCategoriesOfAnEarlierListAreNotKept)
{
	deliver(STORAGE_LIST, category_list({{1, "A"}, {2, "B"}, {3, "C"}}));
	// The count byte claims 3 but only one entry follows. Trusting it would bring B and C back
	// from the list before.
	deliver(STORAGE_LIST, category_list({{9, "Z"}}, 3));
	EXPECT_EQ(categories_shown(), std::vector<std::string>{"Z"});
}

TEST_F(Storage, SortedCategoriesByName)
{
	sort_storage_categories = 1;
	deliver(STORAGE_LIST, category_list({{1, "Potions"}, {2, "Armes"}, {3, "Divers"}}));
	EXPECT_EQ(categories_shown(), (std::vector<std::string>{"Armes", "Divers", "Potions"}));
	// The id must move with its name: Armes arrived second with id 2 and is now first.
	EXPECT_EQ(storage_categories[0].id, 2);
}

TEST_F(Storage, FullItemListTakesTheRecordsThePayloadHolds)
{
	deliver(STORAGE_ITEMS, item_list_payload(9, 7, {record(5, 10, 100), record(6, 20, 101, 42), record(7, 1, 102)}));
	EXPECT_EQ(storage_item_count, 3);
	EXPECT_EQ(selected_storage_category, 1);
	EXPECT_EQ(storage_categories[1].colour, 141);
	EXPECT_EQ(storage_items[1].pos, 101);
	EXPECT_EQ(storage_items[1].uid, 42);
	EXPECT_EQ(storage_items[2].uid, -1);
	EXPECT_EQ(storage_items[3].quantity, 0);
	// The categories learnt from the listing.
	EXPECT_EQ(find_item_category(item_categories(), 6, 42), 7);
	// Image 5 came with uid -1 and is found through NO_ITEM_ID, image 6 through its own uid 42.
	EXPECT_EQ(find_item_category(item_categories(), 5, NO_ITEM_ID), 7);
}

TEST_F(Storage, EightByteRecordsWithoutUids)
{
	item_uid_enabled = 0;
	bytes p = {0, 3};
	for (int i = 0; i < 2; i++) {
		// Leaving out the last two bytes removes the uid. The second record then starts 8 bytes
		// after the first, and reading image 11 there proves the step.
		bytes r = record(10 + i, 5, 200 + i);
		p.insert(p.end(), r.begin(), r.begin() + 8);
	}
	deliver(STORAGE_ITEMS, p);
	EXPECT_EQ(storage_item_count, 2);
	EXPECT_EQ(storage_items[1].image_id, 11);
	EXPECT_EQ(storage_items[1].uid, -1);
}

TEST_F(Storage, OneItemUpdateInPlaceAsksForTheCategory)
{
	deliver(STORAGE_ITEMS, item_list_payload(0, 7, {record(5, 10, 100), record(6, 20, 101)}));
	clear_tcp_out();
	// Position 101 is already listed, so its quantity goes from 20 to 25 and the count stays 2.
	deliver(STORAGE_ITEMS, item_list_payload(255, 7, {record(6, 25, 101)}));
	EXPECT_EQ(storage_item_count, 2);
	EXPECT_EQ(storage_items[1].quantity, 25);
	EXPECT_EQ(selected_storage_pos, 101);
	ASSERT_GE(tcp_out_length, 4);
	// Type 2c, length 2 (the type and one byte), then category 7.
	EXPECT_EQ(bytes(tcp_out_data, tcp_out_data + tcp_out_length), (bytes{0x2c, 0x02, 0x00, 7}));
}

TEST_F(Storage, OneItemUpdateFillsTheFirstEmptyRecord)
{
	// A new item after the shown ones grows the count.
	deliver(STORAGE_ITEMS, item_list_payload(0, 7, {record(5, 10, 100)}));
	deliver(STORAGE_ITEMS, item_list_payload(255, 7, {record(8, 3, 300)}));
	EXPECT_EQ(storage_item_count, 2);
	EXPECT_EQ(storage_items[1].pos, 300);
	// A free record below the count does not: 500 stays 500.
	std::vector<bytes> full;
	for (int i = 0; i < STORAGE_ITEM_SLOTS; i++)
		full.push_back(record(1, 1, i));
	deliver(STORAGE_ITEMS, item_list_payload(0, 7, full));
	// A quantity of 0 marks a record as free. Positions run from 0 to STORAGE_ITEM_SLOTS - 1, so
	// 999 matches none and has to take this one.
	storage_items[10].quantity = 0;
	deliver(STORAGE_ITEMS, item_list_payload(255, 7, {record(9, 4, 999)}));
	EXPECT_EQ(storage_item_count, STORAGE_ITEM_SLOTS);
	EXPECT_EQ(storage_items[10].pos, 999);
}

TEST_F(Storage, OneItemUpdateWithEveryRecordInUseBecomesAList)
{
	std::vector<bytes> full;
	for (int i = 0; i < STORAGE_ITEM_SLOTS; i++)
		full.push_back(record(1, 1, i));
	deliver(STORAGE_ITEMS, item_list_payload(0, 7, full));
	// With no matching position and no free record, the new item replaces the whole listing and
	// stands alone at index 0.
	deliver(STORAGE_ITEMS, item_list_payload(255, 7, {record(9, 4, 999)}));
	EXPECT_EQ(storage_item_count, 1);
	EXPECT_EQ(storage_items[0].pos, 999);
}

TEST_F(Storage, ShortOneItemUpdateIsLoggedAndDropped)
{
	deliver(STORAGE_ITEMS, item_list_payload(0, 7, {record(5, 10, 100)}));
	// Empties the log so that the search below sees only what this message wrote.
	qvtest::take_main_log();
	// After 255 and the category only 3 of the record's 10 bytes follow.
	bytes shortened = {255, 7, 1, 0, 5};
	deliver(STORAGE_ITEMS, shortened);
	EXPECT_EQ(storage_item_count, 1);
	EXPECT_EQ(storage_items[0].quantity, 10);
	EXPECT_NE(qvtest::take_main_log().find("Possibly forged STORAGE_ITEMS"), std::string::npos);
}

TEST_F(Storage, StorageTextIsCutAt201Characters)
{
	std::string text(300, 'a');
	deliver(STORAGE_TEXT, bytes(text.begin(), text.end()));
	EXPECT_EQ(strlen(storage_text), 201u);
}

TEST_F(Storage, PrintingACategoryLooksAtEachItemAndPrintsTheAnswers)
{
	deliver(STORAGE_ITEMS, item_list_payload(0, 7, {record(5, 10, 0x0102), record(6, 20, 0x0203)}));
	clear_tcp_out();
	print_storage_items();
	// One request per item, each with its position low byte first: 0x0102 is sent as 02 01.
	EXPECT_EQ(bytes(tcp_out_data, tcp_out_data + tcp_out_length),
		  (bytes{0x2f, 0x03, 0x00, 0x02, 0x01, 0x2f, 0x03, 0x00, 0x03, 0x02}));
	// The literal is split because E is a hex digit and would be read as part of the escape. The
	// leading byte does not appear in the printed line.
	std::string first = "\x8a" "Epee";
	// An answer holds only text, so answers are paired with items in the order asked: the first
	// gets quantity 10, the second 20.
	deliver(STORAGE_TEXT, bytes(first.begin(), first.end()));
	EXPECT_EQ(qvtest::console_line(1), "Potions:");
	EXPECT_EQ(qvtest::console_line(0), "10 Epee");
	std::string second = "\x8a" "Arc";
	deliver(STORAGE_TEXT, bytes(second.begin(), second.end()));
	EXPECT_EQ(qvtest::console_line(0), "20 Arc");
	// Answers past the requested ones print nothing.
	int lines = chat_history_last;
	deliver(STORAGE_TEXT, bytes(second.begin(), second.end()));
	EXPECT_EQ(chat_history_last, lines);
}

TEST_F(Storage, NoPrintDuringCombat)
{
	actor fighter{};
	fighter.in_combat = 1;
	actor *was = own_actor;
	own_actor = &fighter;
	deliver(STORAGE_ITEMS, item_list_payload(0, 7, {record(5, 10, 1)}));
	clear_tcp_out();
	print_storage_items();
	// Restored before the test returns, because fighter is a local and own_actor would be left
	// dangling.
	own_actor = was;
	EXPECT_EQ(tcp_out_length, 0);
	EXPECT_EQ(qvtest::last_console_line(), "Impossible pendant un combat !");
}

TEST_F(Storage, PickFromAnotherCategoryWaitsForItsItems)
{
	deliver(STORAGE_ITEMS, item_list_payload(0, 3, {record(5, 10, 1)}));
	clear_tcp_out();
	pick_storage_item(6, 42, 7);
	EXPECT_EQ(bytes(tcp_out_data, tcp_out_data + tcp_out_length), (bytes{0x2c, 0x02, 0x00, 7}));
	EXPECT_TRUE(storage_pick_pending());
	// The awaited list completes the pick: image 6 with uid 42 is at index 1, position 9.
	deliver(STORAGE_ITEMS, item_list_payload(0, 7, {record(5, 1, 8), record(6, 2, 9, 42)}));
	EXPECT_FALSE(storage_pick_pending());
	EXPECT_EQ(storage_dragged_item, 1);
	EXPECT_EQ(selected_storage_pos, 9);
	clear_tcp_out();
	withdraw_selected_storage_item(2);
	// Length 7 covers the type, a two-byte position (9) and a four-byte quantity (2).
	EXPECT_EQ(bytes(tcp_out_data, tcp_out_data + tcp_out_length),
		  (bytes{0x2e, 0x07, 0x00, 9, 0, 2, 0, 0, 0}));
}

TEST_F(Storage, PickOfAnUnknownCategoryFails)
{
	// Cleared first, so a non-zero time can only come from this pick. Category 99 is not in the
	// fixture's list, and no request is sent.
	item_lists_alert_time = 0;
	pick_storage_item(6, 42, 99);
	EXPECT_NE(item_lists_alert_time, 0u);
	EXPECT_EQ(tcp_out_length, 0);
}

TEST(StorageLayout, WidthsGiveColumnsAndTextLines)
{
	struct {
		int width, height, want_width, columns, lines;
	} cases[] = {
		{300, 247, 352, 1, 2},
		{400, 247, 400, 2, 1},
		{392, 247, 392, 2, 1},
		{380, 247, 380, 1, 2},
	};
	for (auto &c : cases) {
		int w = c.width, h = c.height;
		// Width and height are passed by pointer and may be changed: 300 is widened to 352. Of the
		// widths tried, 380 still gives one column and 392 gives two.
		compute_storage_layout(&w, &h, 1280, 1024);
		EXPECT_EQ(w, c.want_width) << c.width;
		EXPECT_EQ(storage_lay.columns, c.columns) << c.width;
		EXPECT_EQ(storage_lay.text_lines, c.lines) << c.width;
		// Two text lines take 40 pixels, one takes 25.
		EXPECT_EQ(storage_lay.text_height, 15 * c.lines + 10) << c.width;
	}
}

} // namespace
