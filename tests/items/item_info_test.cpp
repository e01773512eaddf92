// The item descriptions: which lines of item_info.txt become entries, the
// matching by uid and picture (uids above 32767 included), the file found
// in the updates folder before the data folder, the search and the tooltip
// rule.
#include <gtest/gtest.h>

#include <string>

#include "base/qvloggingwrapper.h"
#include "io/qvpathwrapper.h"
#include "items/item_info.h"
#include "items/items.h"
#include "support/test_support.h"

namespace
{

// The descriptions live in one shared item_info object, so each test empties it first and then
// feeds it text directly, without a file.
class ItemInfo : public ::testing::Test
{
protected:
	static void SetUpTestSuite()
	{
		init_logging("log");
	}
	void SetUp() override
	{
		item_info.clear();
		show_item_desc_text = 1;
	}
	static void parse(const std::string &text)
	{
		// Marks the text as already loaded. Otherwise the first lookup would go and read
		// item_info.txt, as the last test shows.
		item_info.loaded = true;
		item_info.parse(text.data(), text.size());
	}
};

TEST_F(ItemInfo, OnlyLinesOfFourFieldsWithADescriptionBecomeEntries)
{
	// One closing bar is accepted, but a fifth field, even an empty one as in a||, refuses the
	// line. A uid that is no number reads as 0. The first literal is split after \xe9 because a
	// hex escape would swallow the following e as one more digit.
	const struct {
		const char *line;
		bool entry;
		int uid, image;
		const char *description;
	} cases[] = {
		{"12|345|0|  Une \xe9p\xe9" "e courte  ", true, 12, 345, "Une \xe9p\xe9" "e courte"},
		{"7|3|0|Pomme|", true, 7, 3, "Pomme"},
		{"7|3|0|Pomme\r", true, 7, 3, "Pomme"},
		{"abc|3|0|Texte", true, 0, 3, "Texte"},
		{"1|2|3|a|b", false, 0, 0, ""},
		{"1|2|3|a||", false, 0, 0, ""},
		{"1|2|3|   ", false, 0, 0, ""},
		{"1|2|3", false, 0, 0, ""},
		{"1|2|3|", false, 0, 0, ""},
		{"", false, 0, 0, ""},
	};
	for (const auto &c : cases) {
		item_info.clear();
		parse(c.line);
		ASSERT_EQ(c.entry ? 1u : 0u, item_info.entries().size()) << c.line;
		if (!c.entry)
			continue;
		EXPECT_EQ(c.uid, item_info.entries()[0].uid) << c.line;
		EXPECT_EQ(c.image, item_info.entries()[0].image_id) << c.line;
		EXPECT_EQ(c.description, item_info.entries()[0].description) << c.line;
	}
}

TEST_F(ItemInfo, AnItemWithoutUidMatchesEveryEntryOfItsPictureAndUidsAbove32767Match)
{
	parse("1|7|0|Epee rouillee\n2|7|0|Epee neuve\n40000|9|0|Potion de soin\n");
	// A uid of -1 matches by picture alone and the first entry gives the description. 40000 held
	// in 16 signed bits is -25536 and must still match the 40000 of the file.
	const struct {
		int uid, image, matches;
		const char *description;
	} cases[] = {
		{-1, 7, 2, "Epee rouillee"},
		{2, 7, 1, "Epee neuve"},
		{3, 7, 0, ""},
		{static_cast<int16_t>(40000), 9, 1, "Potion de soin"},
		{-1, 9, 1, "Potion de soin"},
	};
	for (const auto &c : cases) {
		EXPECT_EQ(c.matches, item_info_num_matches(c.uid, c.image)) << c.uid;
		EXPECT_STREQ(c.description, get_item_description(c.uid, c.image)) << c.uid;
	}
	EXPECT_EQ(nullptr, item_description_tooltip(-1, 7)) << "two matches: no tooltip";
	EXPECT_STREQ("Epee neuve", item_description_tooltip(2, 7));
	show_item_desc_text = 0;
	EXPECT_EQ(nullptr, item_description_tooltip(2, 7));
}

TEST_F(ItemInfo, TheSearchIgnoresCaseAndLeavesItemsWithoutAMatchFlagged)
{
	parse("5|10|0|grande potion de soin\n6|11|0|Pomme\n");
	item_info_key keys[3] = {{5, 10}, {6, 11}, {-1, 12}};
	// 7 is neither answer, so it shows which flags were written: 0 for a match, 1 for none, and
	// still 7 when the count is 0. Picture 12 has no entry and is flagged 1.
	int flags[3] = {7, 7, 7};
	item_info_find_by_text(flags, keys, "POTION", 3);
	EXPECT_EQ(0, flags[0]);
	EXPECT_EQ(1, flags[1]);
	EXPECT_EQ(1, flags[2]);
	int untouched[1] = {7};
	item_info_find_by_text(untouched, keys, "potion", 0);
	EXPECT_EQ(7, untouched[0]);
}

TEST_F(ItemInfo, TheFileIsReadOnceFromTheUpdatesFolderBeforeTheDataFolder)
{
	static std::string home = qvtest::use_temporary_home();
	std::string data_dir = home + "/donnees/";
	qvtest::make_dirs(data_dir);
	set_datadir(data_dir.c_str());
	qvtest::write_file(data_dir + "item_info.txt", "1|2|0|Depuis les donnees\n");
	item_info.clear();
	ASSERT_TRUE(item_info_available());
	EXPECT_STREQ("Depuis les donnees", get_item_description(1, 2));
	qvtest::make_dirs(get_path_updates());
	qvtest::write_file(std::string(get_path_updates()) + "item_info.txt", "1|2|0|Depuis la mise a jour\n");
	EXPECT_STREQ("Depuis les donnees", get_item_description(1, 2)) << "loaded once";
	// Clearing also forgets that the file was read, so the next lookup opens it again and now
	// finds the one in the updates folder.
	item_info.clear();
	EXPECT_STREQ("Depuis la mise a jour", get_item_description(1, 2));
	// Both copies have to go, or the lookup would fall back to the data folder.
	qvtest::run("rm -f " + std::string(get_path_updates()) + "item_info.txt " + data_dir + "item_info.txt");
	item_info.clear();
	EXPECT_FALSE(item_info_available());
	EXPECT_STREQ("", get_item_description(1, 2));
}

} // namespace
