/*
 * Checks the built-in text tables as init_translatables registers them, before any string file is
 * read. The tests go through the group arrays (names, row counts, row order, capacities) and
 * through the global buffers and records that the rows point at. The counts and positions are
 * written out as numbers, so adding, removing or moving a row in the tables means changing them
 * here too.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "character/stats.h"
#include "text/translate.h"
#include "text/translate_fixtures.h"
#include "world/particles.h"

namespace
{

// load_translatables is left out on purpose: it releases the group arrays that these tests look
// into.
class Tables : public ::testing::Test
{
protected:
	void SetUp() override { init_translatables(); }
	void TearDown() override { trtest::release_all(); }
};

TEST_F(Tables, EachTableRegistersItsRowCount)
{
	EXPECT_EQ(151, trtest::rows_of(errors, ERRORS_GROUPS_COUNT));
	EXPECT_EQ(112, trtest::rows_of(console_groups, CONSOLE_GROUPS_COUNT));
	EXPECT_EQ(265, trtest::rows_of(help_groups, HELP_GROUPS_COUNT));
	EXPECT_EQ(27, trtest::rows_of(sigils_group, 1));
	// The stat texts are spread over two arrays: 5 extra rows, and 6 + 9 + 6 + 10 + 11 = 42 in the
	// groups.
	EXPECT_EQ(47, trtest::rows_of(stats_extra_group, 1) + trtest::rows_of(stats_groups, STATS_GROUPS_COUNT));
	EXPECT_EQ(54, trtest::rows_of(titles_group, 1));
	// Options come from the option table, not from these tables.
	EXPECT_EQ(0, options_group[0].count);
}

// A test program registers the texts once for each of its fixtures: the
// second registration replaces the first's records (the sanitizer build's
// leak check finds the first's otherwise) and holds one set of rows.
TEST_F(Tables, ASecondRegistrationReplacesTheFirst)
{
	// SetUp made the first registration. If this one added to it, errors would hold 302 rows
	// instead of 151.
	init_translatables();
	EXPECT_EQ(151, trtest::rows_of(errors, ERRORS_GROUPS_COUNT));
	EXPECT_EQ(112, trtest::rows_of(console_groups, CONSOLE_GROUPS_COUNT));
	EXPECT_EQ(54, trtest::rows_of(titles_group, 1));
}

TEST_F(Tables, GroupsHoldTheirRowsUnderTheirNames)
{
	struct Case {
		const xml_group *groups;
		int index;
		const char *name;
		int rows;
	};
	// Each group is reached through its index constant, so a constant out of step with the order
	// of registration shows up as a wrong name. The rows of an array add up to its total in
	// EachTableRegistersItsRowCount, for errors 13 + 19 + 48 + 10 + 29 + 26 + 6 = 151.
	const Case cases[] = {
		{ errors, ERRORS_ACTORS, "actors", 13 },
		{ errors, ERRORS_LOAD, "load", 19 },
		{ errors, ERRORS_MISC, "misc", 48 },
		{ errors, ERRORS_PARTICLES, "particles", 10 },
		{ errors, ERRORS_SND, "snd", 29 },
		{ errors, ERRORS_VIDEO, "video", 26 },
		{ errors, ERRORS_RULES, "rules", 6 },
		{ console_groups, CONSOLE_FILTER, "filter", 11 },
		{ console_groups, CONSOLE_IGNORE, "ignore", 11 },
		{ console_groups, CONSOLE_MISC, "misc", 22 },
		{ console_groups, CONSOLE_LOADING_MSG, "loading_msg", 31 },
		{ console_groups, CONSOLE_CMD, "cmd", 37 },
		{ help_groups, HELP_AFK, "afk", 6 },
		{ help_groups, HELP_MISC, "misc", 161 },
		{ help_groups, HELP_NEW, "new", 51 },
		{ help_groups, HELP_TOOLTIPS, "tooltips", 26 },
		{ help_groups, HELP_BUDDY, "buddy", 21 },
		{ sigils_group, 0, "sigils", 27 },
		{ stats_extra_group, 0, "extra", 5 },
		{ stats_groups, STATS_BASE, "base", 6 },
		{ stats_groups, STATS_CROSS, "cross", 9 },
		{ stats_groups, STATS_MISC, "misc", 6 },
		{ stats_groups, STATS_NEXUS, "nexus", 10 },
		{ stats_groups, STATS_SKILLS, "skills", 11 },
		{ titles_group, 0, "titles", 54 },
		{ options_group, 0, "options", 0 },
	};
	for (const Case &c : cases) {
		EXPECT_STREQ(c.name, c.groups[c.index].name);
		EXPECT_EQ(c.rows, c.groups[c.index].count) << c.name;
	}
}

TEST_F(Tables, EveryBufferHoldsItsDefaultWithinItsCapacity)
{
	// Only the arrays made of xml_identifier records: the sigil and stat groups hold other record
	// types, and trtest::identifier casts without checking the kind.
	const xml_group *arrays[] = { errors, console_groups, help_groups, stats_extra_group, titles_group };
	const int counts[] = { ERRORS_GROUPS_COUNT, CONSOLE_GROUPS_COUNT, HELP_GROUPS_COUNT, 1, 1 };
	for (int a = 0; a < 5; a++) {
		for (int g = 0; g < counts[a]; g++) {
			for (int i = 0; i < arrays[a][g].count; i++) {
				const xml_identifier *item = trtest::identifier(arrays[a][g], i);
				EXPECT_GT(strlen(item->text), 0u) << item->id;
				// max_chars does not count the closing NUL, so a text may fill it exactly.
				EXPECT_LE(static_cast<int>(strlen(item->text)), item->max_chars) << item->id;
			}
		}
	}
}

TEST_F(Tables, WithoutStringFilesTheDefaultsShow)
{
	EXPECT_STREQ("Can't open file", cant_open_file);
	EXPECT_STREQ("Error", reg_error_str);
	EXPECT_STREQ("Cache size", cache_size_str);
	EXPECT_STREQ("items", cache_items_str);
	EXPECT_STREQ("Particle file %s version (%i) doesn't match file reader version (%i)!", particles_filever_wrong);
	EXPECT_STREQ("particles", part_part_str);
	EXPECT_STREQ("Quorvane Version %d.%d.%d%s", game_version_str);
	EXPECT_STREQ("Sitlock is enabled. Disable it or stand before walking.", no_walk_sitlock_str);
	// Defaults are held in Latin-1 like the translated texts: the accented letter is the single
	// byte \xe9.
	EXPECT_STREQ("Retirer tous les \xe9quipements", unwear_all_to_inv_str);
	EXPECT_STREQ("Currently playing: \"%s\" by %s (%d:%02d/%d:%02d)", musicinfo_str);
	EXPECT_STREQ(" wants to add you on his/her buddy list", msg_accept_buddy_str);
	EXPECT_STREQ("Walk", tt_walk);
}

TEST_F(Tables, OverlongDefaultsAreStoredCut)
{
	EXPECT_STREQ("#coo", coord_cmd_str);
	// This text and the next stop at 49 characters, the most a buffer of 50 can hold. Here the cut
	// falls right behind the colon, so no part of a placeholder is left over.
	EXPECT_STREQ("Something nasty happened while trying to process:", nasty_str);
	EXPECT_EQ(nullptr, strchr(nasty_str, '%'));
	EXPECT_STREQ("Internal logic fault (bug or heap/stack corruptio", intern_str);
	EXPECT_EQ(49u, strlen(cm_astro_menu_str));
	// A short name holds six characters, while the name field has room for the whole word.
	EXPECT_STREQ("notori", attributes.notoriete.shortname);
	EXPECT_STREQ("Notori\xe9t\xe9", attributes.notoriete.name);
}

TEST_F(Tables, FileWriteErrorIsTheLastRowOfLoad)
{
	const xml_group &load = errors[ERRORS_LOAD];
	// Rows stay in the order they were registered, so count - 1 is the one added last.
	EXPECT_STREQ("file_write_error", trtest::identifier(load, load.count - 1)->id);
	EXPECT_STREQ("no_walk_sitlock", trtest::identifier(errors[ERRORS_MISC], 0)->id);
	EXPECT_STREQ("objerr", trtest::identifier(errors[ERRORS_MISC], 2)->id);
}

TEST_F(Tables, SigilsAreNamedByTheirCapitalisedIdentifier)
{
	EXPECT_STREQ("Change", sigil_names[0].name);
	EXPECT_STREQ("Knowledge", sigil_names[20].name);
	EXPECT_STREQ("Chant", sigil_names[26].name);
	EXPECT_STREQ("", sigil_names[26].desc);
	// With 27 sigils, index 26 is the last. The row and the name array must run in step, as the
	// row's target is the entry that a translation is written to.
	const xml_distringid *last = static_cast<const xml_distringid *>(sigils_group[0].items[26]);
	EXPECT_STREQ("chant", last->id);
	EXPECT_EQ(&sigil_names[26], last->target);
}

TEST_F(Tables, StatRowsFillTheAttributeNamesRecord)
{
	EXPECT_STREQ("Basic Attributes", attributes.base);
	EXPECT_STREQ("Pickpoints", attributes.pickpoints);
	EXPECT_STREQ("Physique", attributes.phy.name);
	EXPECT_STREQ("wil", attributes.will.shortname);
	EXPECT_STREQ("Aclhimie", attributes.alchimie_nexus.name);
	EXPECT_STREQ("Ing\xe9nierie", attributes.engineering.name);
	EXPECT_STREQ("oa", attributes.overall.shortname);
	const xml_distringid *first = static_cast<const xml_distringid *>(stats_groups[STATS_SKILLS].items[0]);
	EXPECT_STREQ("attack", first->id);
	// The target is the field inside the shared attributes record, so loading a stats file changes
	// that record directly.
	EXPECT_EQ(&attributes.attack, first->target);
}

TEST_F(Tables, MenuTextsHaveALinePerBoundAction)
{
	struct Case {
		const char *text;
		int lines;
	};
	const Case cases[] = {
		{ cm_hud_menu_str, 16 },
		{ cm_quickbar_menu_str, 17 },
		{ cm_items_menu_str, 11 },
		{ cm_storage_menu_str, 6 },
		{ cm_dropall_menu_str, 4 },
		{ cm_listrecipe_menu_str, 10 },
		{ cm_banner_menu_str, 7 },
		{ cm_quickspell_menu_str, 7 },
		{ cm_quickspellwin_menu_str, 4 },
	};
	for (const Case &c : cases) {
		std::string text = c.text;
		int lines = 0;
		// Counts a line for each newline and one more for text behind the last: "a\nb" and
		// "a\nb\n" both give 2, an empty text gives 0. A missing or extra line would shift the
		// entries against the actions bound to them.
		for (size_t start = 0; start < text.size(); lines++) {
			size_t end = text.find('\n', start);
			start = end == std::string::npos ? text.size() : end + 1;
		}
		EXPECT_EQ(c.lines, lines) << c.text;
	}
}

} // namespace
