// The item lists and the storage category memory: their two files read
// and written (blank lines, carriage returns, bad lists and records, the
// version, a file that must not be overwritten), the merge rule of adding
// items, lists made from the inventory, sorting, selecting and finding.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "base/qvloggingwrapper.h"
#include "chat/chat_history.h"
#include "text/translate.h"
#include "io/qvpathwrapper.h"
#include "items/item_lists.h"
#include "items/items.h"
#include "support/console_lines.h"
#include "support/main_log.h"
#include "support/test_support.h"

namespace
{

std::string config_file(const char *name)
{
	return std::string(get_path_config()) + name;
}

void write_config(const char *name, const std::string &text)
{
	// Binary mode keeps the carriage returns under test as written. The stream is a temporary,
	// closed at the end of the statement, so the file is complete before a test loads it.
	std::ofstream(config_file(name), std::ios::binary) << text;
}

// A missing file reads as an empty string.
std::string read_config(const char *name)
{
	std::ifstream in(config_file(name), std::ios::binary);
	std::stringstream s;
	s << in.rdbuf();
	return s.str();
}

// The three vectors run in parallel: index i in each describes one entry, so they need equal
// lengths. An id of 65535 stands for an item without one.
ItemList make_list(const std::string &name, std::vector<int> images, std::vector<int> quantities,
		   std::vector<uint16_t> ids)
{
	ItemList l;
	l.name = name;
	l.image_ids = images;
	l.quantities = quantities;
	l.item_ids = ids;
	return l;
}

class ItemLists : public ::testing::Test
{
protected:
	static void SetUpTestSuite()
	{
		qvtest::use_temporary_home();
		qvtest::make_dirs(get_path_config());
		init_logging("log");
		init_translatables();
		load_translatables();
		// Refused files are reported in the chat, and the tests read and count those lines.
		init_chat_history();
	}
	void SetUp() override
	{
		// Both files are removed so that no test reads what an earlier one saved. The shared
		// category memory is not reset here; the test that needs it empty does so itself.
		remove(config_file("item_lists.txt").c_str());
		remove(config_file("item_categories.txt").c_str());
		c = ItemListContainer();
		memset(item_list, 0, sizeof(item_list));
	}
	ItemListContainer c;
};

// The version, then for each list its name, pictures, quantities and ids, closed by a blank line.
// Armes holds one of picture 5 without an id and two of picture 6 with id 42.
const char written_file[] = "2\n\nArmes\n5 6 \n1 2 \n65535 42 \n\nPotions\n7 \n3 \n65535 \n\n";

TEST_F(ItemLists, CarriageReturnsAndBlankLinesReadLikeTheWrittenFile)
{
	// Without this mark the save below would write nothing. The lists are given out of order so
	// that sorting has to put Armes first.
	c.loaded = 1;
	c.lists = {make_list("Potions", {7}, {3}, {65535}), make_list("Armes", {5, 6}, {1, 2}, {65535, 42})};
	sort_item_lists(c);
	EXPECT_EQ(item_lists_text(c), written_file);
	save_item_lists_file(c);
	EXPECT_EQ(read_config("item_lists.txt"), written_file);

	write_config("item_lists.txt", "2\r\n\r\n\r\nArmes\r\n\r\n5 6 \r\n1 2 \r\n\n65535 42 \r\n\r\nPotions\r\n7 \r\n3 \r\n65535 \r\n");
	ItemListContainer read;
	load_item_lists(read);
	EXPECT_EQ(item_lists_text(read), written_file);

	// Lines ending in more than one carriage return: a line of them alone
	// is empty, so what is written reads back as the same lists.
	write_config("item_lists.txt", "2\r\r\n\r\r\nArmes\r\r\n5 6 \r\n1 2 \r\r\r\n65535 42 \r\n\r\r\n"
				       "Potions\r\n7 \r\n3 \r\n65535 \r\n\r\r\n");
	ItemListContainer doubled;
	load_item_lists(doubled);
	EXPECT_EQ(item_lists_text(doubled), written_file);
	// Goes through the text alone, with no file: writing what was read and reading it again must
	// change nothing.
	ItemListContainer again;
	read_item_lists_text(again, item_lists_text(doubled));
	EXPECT_EQ(item_lists_text(again), written_file);
}

TEST_F(ItemLists, BadListsAreDroppedWithOneChatLine)
{
	int lines_before = chat_history_last;
	// A has three pictures and three quantities but two ids. B's lines contain no numbers and
	// count as empty. C is well formed and survives the two bad lists before it.
	write_config("item_lists.txt", "2\n\nA\n1 2 3 \n1 2 3 \n1 2 \n\nB\nx\ny\nz\n\nC\n4 \n5 \n6 \n");
	qvtest::take_main_log();
	load_item_lists(c);
	ASSERT_EQ(c.lists.size(), 1u);
	EXPECT_EQ(c.lists[0].name, "C");
	EXPECT_EQ(chat_history_last - lines_before, 1);
	EXPECT_EQ(qvtest::last_console_line(), "Format error while reading item list.");
	std::string log = qvtest::take_main_log();
	EXPECT_NE(log.find("name=[A] #id=3 #cnts=3 #uid=2"), std::string::npos);
	EXPECT_NE(log.find("name=[B] #id=0 #cnts=0 #uid=0"), std::string::npos);
}

TEST_F(ItemLists, WrongVersionLoadsNothingAndAListRewritesIt)
{
	write_config("item_lists.txt", "1\n\nA\n1 \n1 \n1 \n");
	load_item_lists(c);
	EXPECT_TRUE(c.lists.empty());
	EXPECT_EQ(qvtest::last_console_line(), "Item lists file is not compatible with client version.");
	// Saving the empty container leaves the old file untouched. It is replaced, as version 2, once
	// a list has been created.
	save_item_lists_file(c);
	EXPECT_EQ(read_config("item_lists.txt"), "1\n\nA\n1 \n1 \n1 \n");
	item_list[2] = item{};
	item_list[2].image_id = 9;
	item_list[2].quantity = 4;
	// The inventory's -1 is written as 65535, its unsigned 16-bit form.
	item_list[2].uid = -1;
	ASSERT_TRUE(create_item_list_from_inventory(c, "Neuve"));
	EXPECT_EQ(read_config("item_lists.txt"), "2\n\nNeuve\n9 \n4 \n65535 \n\n");
}

TEST_F(ItemLists, DeletingTheOnlyListLeavesTheFile)
{
	write_config("item_lists.txt", "2\n\nA\n1 \n1 \n1 \n");
	load_item_lists(c);
	// With no list left nothing is written, so the file still holds A.
	delete_item_list(c, 0);
	EXPECT_TRUE(c.lists.empty());
	EXPECT_EQ(read_config("item_lists.txt"), "2\n\nA\n1 \n1 \n1 \n");
}

TEST_F(ItemLists, NothingIsWrittenBeforeTheFileWasRead)
{
	write_config("item_lists.txt", "2\n\nA\n1 \n1 \n1 \n");
	// The container is still marked as not loaded, so the save is refused and the list on disk is
	// not lost.
	c.lists = {make_list("B", {2}, {2}, {2})};
	save_item_lists_file(c);
	EXPECT_EQ(read_config("item_lists.txt"), "2\n\nA\n1 \n1 \n1 \n");
}

TEST_F(ItemLists, SavedActiveAppliesOnlyWhenInRange)
{
	write_config("item_lists.txt", written_file);
	c.active = 1;
	// Two lists are read, so 7 is out of range and the active index stays at 1. The second load
	// finds 0 in range and takes it.
	c.saved_active = 7;
	load_item_lists(c);
	EXPECT_EQ(c.active, 1);
	c.saved_active = 0;
	load_item_lists(c);
	EXPECT_EQ(c.active, 0);
}

TEST_F(ItemLists, AddingMergesByItemIdThenImage)
{
	struct {
		const char *what;
		int image;
		uint16_t id;
		std::vector<int> quantities;
		size_t entries;
	} cases[] = {
		{"no id merges with the first entry of that image, even one with an id", 5, 65535, {11, 2, 3}, 3},
		{"an id merges with the entry of that id", 6, 42, {1, 12, 3}, 3},
		{"an unknown id merges into an image-only entry", 7, 77, {1, 2, 13}, 3},
		{"an unknown id of another image is inserted", 8, 88, {10, 1, 2, 3}, 4},
	};
	for (auto &t : cases) {
		// Ten are added to quantities 1, 2, 3. Without an id picture 5 matches and gives 11. Id 77
		// is unknown, but the entry of picture 7 has no id and takes them, 13. Id 88 with picture
		// 8 matches nothing and is inserted at position 0, the second argument.
		ItemList l = make_list("L", {5, 6, 7}, {1, 2, 3}, {41, 42, 65535});
		item_list_add_item(l, 0, t.image, t.id, 10);
		EXPECT_EQ(l.quantities, t.quantities) << t.what;
		EXPECT_EQ(l.size(), t.entries) << t.what;
		EXPECT_EQ(l.image_ids.size(), l.item_ids.size()) << t.what;
	}
}

TEST_F(ItemLists, InventoryStacksOfOneUidCountOneEach)
{
	auto put = [](int slot, int image, int quantity, int uid) {
		item_list[slot].image_id = image;
		item_list[slot].quantity = quantity;
		item_list[slot].uid = static_cast<int16_t>(uid);
	};
	put(0, 3, 5, 9);
	put(4, 3, 3, 9);
	put(6, 8, 2, -1);
	put(40, 1, 1, -1); // worn: never taken
	ItemList l;
	ASSERT_TRUE(fill_item_list_from_inventory(l, "x"));
	// The first stack of uid 9 enters with its 5 and the second adds only one, hence 6 and not 8.
	EXPECT_EQ(l.quantities, (std::vector<int>{6, 2}));
	EXPECT_EQ(l.item_ids, (std::vector<uint16_t>{9, 65535}));
	memset(item_list, 0, sizeof(item_list));
	c.loaded = 1;
	EXPECT_FALSE(create_item_list_from_inventory(c, "vide"));
	EXPECT_TRUE(c.lists.empty());
}

TEST_F(ItemLists, SortSelectAndFind)
{
	c.loaded = 1;
	c.lists = {make_list("potions", {1}, {1}, {1}), make_list("Armes", {1}, {1}, {1}),
		   make_list("arm", {1}, {1}, {1}), make_list("Bois", {1}, {1}, {1})};
	sort_item_lists(c);
	std::vector<std::string> names;
	for (auto &l : c.lists)
		names.push_back(l.name);
	// The order ignores case; by byte value the capitals would come first and arm after Bois.
	EXPECT_EQ(names, (std::vector<std::string>{"arm", "Armes", "Bois", "potions"}));
	select_item_list_by_name(c, "Bois");
	EXPECT_EQ(c.active, 2);
	// The search starts after the active list and wraps, so from 2 it reaches arm at 0. The next
	// one finds Armes, as case is ignored and part of a name is enough. Without a match the
	// selection stays.
	find_next_item_list(c, "arm");
	EXPECT_EQ(c.active, 0);
	find_next_item_list(c, "arm");
	EXPECT_EQ(c.active, 1);
	find_next_item_list(c, "zzz");
	EXPECT_EQ(c.active, 1);
	// Renaming sorts again, and the active index follows the list from 1 to its new place at 3.
	rename_active_item_list(c, "Zinc");
	EXPECT_EQ(c.lists[static_cast<size_t>(c.active)].name, "Zinc");
	EXPECT_EQ(c.active, 3);
}

TEST_F(ItemLists, CategoriesFileReadWrittenAndStoppedAtABadRecord)
{
	ItemCategories cats;
	// A record is the category, a count with its pictures, a count with its ids, then a blank
	// line. Category 3 thus holds pictures 5 and 6 and id 42.
	write_config("item_categories.txt", "3\r\n2 5 6 \r\n1 42 \r\n\r\n7\n0 \n1 9 \n\n2\n3 1 2 \n0 \n\n4\n1 8 \n0 \n");
	load_item_categories(cats);
	EXPECT_EQ(find_item_category(cats, 5, 65535), 3);
	EXPECT_EQ(find_item_category(cats, 6, 42), 3);
	// Picture 99 is unknown, so the id 9 decides.
	EXPECT_EQ(find_item_category(cats, 99, 9), 7);
	// The bad record (3 announced, 2 there): its two mappings stay, the
	// rest of the file is ignored.
	EXPECT_EQ(find_item_category(cats, 1, 65535), 2);
	// The record of category 4 is well formed but comes after the bad one.
	EXPECT_EQ(find_item_category(cats, 8, 65535), -1);
	EXPECT_EQ(qvtest::last_console_line(), "Format error reading item categories.");
	EXPECT_EQ(item_categories_text(cats), "2\n2 1 2 \n0 \n\n3\n2 5 6 \n1 42 \n\n7\n0 \n1 9 \n\n");
}

TEST_F(ItemLists, ARecordWithoutACategoryKeepsNoMapping)
{
	// Kept as -1, the image would never be learnt again, and the file
	// written back would stop every later reading at that record.
	ItemCategories cats;
	read_item_categories_text(cats, "x\n1 5 \n0 \n\n");
	EXPECT_TRUE(cats.image_categories.empty());
	// This works on the shared memory that item_categories() returns, not on the local cats.
	update_item_category(5, 65535, 3);
	EXPECT_EQ(find_item_category(item_categories(), 5, 65535), 3);
}

TEST_F(ItemLists, LearntCategoriesSurviveTheFileAndAreSaved)
{
	ItemCategories &cats = item_categories();
	// Empties the shared memory, including the mark that it was loaded, so that the next update
	// reads the file just written.
	cats = ItemCategories();
	write_config("item_categories.txt", "1\n1 5 \n0 \n\n");
	update_item_category(5, 65535, 4); // loads the file first, keeps 5 -> 1
	update_item_category(6, 30, 4);
	// The category read from the file wins: an update for a known picture does not replace it.
	EXPECT_EQ(find_item_category(cats, 5, 65535), 1);
	EXPECT_EQ(find_item_category(cats, 6, 30), 4);
	// Saves the learnt categories along with the lists and clears the dirty mark.
	save_item_lists();
	EXPECT_EQ(read_config("item_categories.txt"), "1\n1 5 \n0 \n\n4\n1 6 \n1 30 \n\n");
	EXPECT_EQ(cats.dirty, 0);
}

} // namespace
