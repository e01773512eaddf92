/*
 * Tests the translation code on small group arrays held in memory. A test registers buffers with
 * their defaults, applies an XML text with trtest::apply and checks which buffers changed; the
 * later fixtures cover saving groups for lookup by name and the option labels. The buffers belong
 * to the tests and the records only point at them, so a result is read straight from the buffer. A
 * group array has to be freed with the kind and the count it was made with.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/qvloggingwrapper.h"
#include "text/translate.h"
#include "text/translate_fixtures.h"
#include "io/qvpathwrapper.h"
#include "support/main_log.h"
#include "support/test_support.h"

namespace
{

// A small group array of our own, registered fresh for every test.
class Translate : public ::testing::Test
{
protected:
	static void SetUpTestSuite()
	{
		// Comes before init_logging, so that the per-user folder is already the temporary one when
		// logging starts.
		qvtest::use_temporary_home();
		init_logging("log");
	}

	void SetUp() override
	{
		// The count has to match the number of names that follow, as a variable argument list does
		// not carry its own length.
		groups = add_xml_group(XML_STRINGS, 2, "ignore", "misc");
		ASSERT_NE(nullptr, groups);
		add_xml_identifier(&groups[0], "cur", cur, "You are currently ignoring", sizeof(cur));
		add_xml_identifier(&groups[0], "add", add, "%s was added to your ignore list!", sizeof(add));
		// Five bytes hold four characters and the NUL, so even the default is cut, to "#coo".
		add_xml_identifier(&groups[1], "short", shorter, "#coord", sizeof(shorter));
		// Two records share one identifier on purpose; OnlyTheFirstOfTwoEqualIdentifiersIsFilled
		// depends on it.
		add_xml_identifier(&groups[1], "twice", first, "first default", sizeof(first));
		add_xml_identifier(&groups[1], "twice", second, "second default", sizeof(second));
		add_xml_identifier(&groups[1], "time", clock, "<%1d:%02d>: %s", sizeof(clock));
	}

	void TearDown() override
	{
		trtest::release(groups, XML_STRINGS, 2);
		trtest::release_all();
	}

	static std::string logged()
	{
		return qvtest::all_logs();
	}

	xml_group *groups = NULL;
	char cur[50];
	char add[50];
	char shorter[5];
	char first[30];
	char second[30];
	char clock[40];
};

TEST_F(Translate, RegistrationKeepsRecordsInOrderAndCopiesTheDefault)
{
	ASSERT_EQ(2, groups[0].count);
	EXPECT_STREQ("cur", trtest::identifier(groups[0], 0)->id);
	// Compares addresses: the record points at the caller's buffer, which therefore has to outlive
	// its use.
	EXPECT_EQ(cur, trtest::identifier(groups[0], 0)->text);
	// The capacity given is sizeof(cur), 50; the record keeps it without the closing NUL.
	EXPECT_EQ(49, trtest::identifier(groups[0], 0)->max_chars);
	EXPECT_STREQ("add", trtest::identifier(groups[0], 1)->id);
	EXPECT_STREQ("You are currently ignoring", cur);
	EXPECT_STREQ("#coo", shorter);
}

TEST_F(Translate, GroupsAreMadeOnlyForTheThreeKinds)
{
	// The kinds run from XML_STRINGS to XML_STATSTRINGS without a gap; one value on each side of
	// that range is refused.
	EXPECT_EQ(nullptr, add_xml_group(3, 1, "extra"));
	EXPECT_EQ(nullptr, add_xml_group(-1, 1, "extra"));
	for (int kind = XML_STRINGS; kind <= XML_STATSTRINGS; kind++) {
		xml_group *made = add_xml_group(kind, 2, "a", "b");
		ASSERT_NE(nullptr, made);
		EXPECT_STREQ("b", made[1].name);
		EXPECT_EQ(0, made[1].count);
		// The item array is made only when a first row is added, so freeing has to cope with a
		// group that has none.
		EXPECT_EQ(nullptr, made[1].items);
		free_xml_parser(kind, made, 2);
	}
}

TEST_F(Translate, LongNamesAreCutTo63Characters)
{
	// Both names are longer than the limit: the group name is cut from 100 characters, the
	// identifier from 80.
	std::string long_name(100, 'g');
	xml_group *made = add_xml_group(XML_STRINGS, 1, long_name.c_str());
	char buffer[10];
	add_xml_identifier(made, std::string(80, 'i').c_str(), buffer, "x", sizeof(buffer));
	EXPECT_EQ(std::string(63, 'g'), made[0].name);
	EXPECT_EQ(std::string(63, 'i'), trtest::identifier(made[0], 0)->id);
	free_xml_parser(XML_STRINGS, made, 1);
}

TEST_F(Translate, AccentedUtf8IsStoredAsLatin1)
{
	// Each accented letter is two bytes in the file and one in the buffer: \xc3\xa9 becomes \xe9.
	trtest::apply("<r><ignore><cur>Vous ignorez d\xc3\xa9j\xc3\xa0</cur></ignore></r>", groups, 2, XML_STRINGS);
	EXPECT_STREQ("Vous ignorez d\xe9j\xe0", cur);
}

TEST_F(Translate, ATextLongerThanItsCapacityIsCut)
{
	// Of the 120 characters, 49 fit into cur beside the NUL; of "abcdefgh", four fit into shorter.
	std::string text(120, 'w');
	trtest::apply("<r><ignore><cur>" + text + "</cur></ignore><misc><short>abcdefgh</short></misc></r>", groups,
		      2, XML_STRINGS);
	EXPECT_EQ(std::string(49, 'w'), cur);
	EXPECT_STREQ("abcd", shorter);
}

TEST_F(Translate, ElementNamesMatchInAnyLetterCase)
{
	// Group and identifier elements both match in any case. The root's name is not compared with
	// anything: most documents here simply call it r.
	trtest::apply("<R><IGNORE><Cur>Ignor\xc3\xa9s</Cur></IGNORE><MiSc><SHORT>ab</SHORT></MiSc></R>", groups, 2,
		      XML_STRINGS);
	EXPECT_STREQ("Ignor\xe9s", cur);
	EXPECT_STREQ("ab", shorter);
}

TEST_F(Translate, TextIsTakenWholeWithItsSpaces)
{
	trtest::apply("<r><ignore><cur>  two words\n</cur></ignore></r>", groups, 2, XML_STRINGS);
	EXPECT_STREQ("  two words\n", cur);
}

TEST_F(Translate, ALaterGroupElementOfTheSameNameWins)
{
	// The two misc elements are applied in turn, not one instead of the other: "late" replaces
	// "early", while "one" stays because the second element does not mention it.
	trtest::apply("<r><misc><short>one</short><twice>early</twice></misc>"
		      "<ignore><cur>middle</cur></ignore>"
		      "<misc><twice>late</twice></misc></r>",
		      groups, 2, XML_STRINGS);
	EXPECT_STREQ("late", first);
	EXPECT_STREQ("one", shorter);
	EXPECT_STREQ("middle", cur);
}

TEST_F(Translate, OnlyTheFirstOfTwoEqualIdentifiersIsFilled)
{
	// The search stops at the first record with a matching identifier, so the second buffer keeps
	// its default.
	trtest::apply("<r><misc><twice>from file</twice></misc></r>", groups, 2, XML_STRINGS);
	EXPECT_STREQ("from file", first);
	EXPECT_STREQ("second default", second);
}

TEST_F(Translate, EmptyOrUnknownElementsChangeNothing)
{
	// In order: an empty text, an unknown identifier beside a known one in an unknown group, an
	// empty root, a root that itself bears a group's name, and nodes that are not elements.
	const char *documents[] = {
		"<r><ignore><cur/></ignore></r>",
		"<r><ignore><nothere>x</nothere></ignore><other><cur>x</cur></other></r>",
		"<r/>",
		"<ignore/>",
		"<r><!-- c --><ignore>loose text<?pi x?></ignore></r>",
	};
	for (const char *xml : documents) {
		trtest::apply(xml, groups, 2, XML_STRINGS);
		EXPECT_STREQ("You are currently ignoring", cur) << xml;
	}
}

TEST_F(Translate, AnUnknownKindParsesNothing)
{
	// The groups and the document would match; only the kind, 3, is outside the range.
	trtest::apply("<r><ignore><cur>changed</cur></ignore></r>", groups, 2, 3);
	EXPECT_STREQ("You are currently ignoring", cur);
}

TEST_F(Translate, DistringsTakeNameAndDescriptionWithoutWhitespace)
{
	// Needs an array of its own, because the records of the fixture's groups are of another kind.
	xml_group *sigils = add_xml_group(XML_DISTRINGS, 1, "sigils");
	distring change, other;
	add_xml_distringid(sigils, "change", &change, "Change", "");
	add_xml_distringid(sigils, "other", &other, "Other", "Old description");
	EXPECT_STREQ("Change", change.name);

	std::string long_desc(300, 'd');
	// The empty desc element leaves "Old description" in place, and NAME is matched in any case
	// like the other elements.
	trtest::apply("<r><Sigils><change><name>Changer</name><desc>Transforme</desc></change>"
		      "<other><NAME>Autre</NAME><desc/></other></Sigils></r>",
		      sigils, 1, XML_DISTRINGS);
	EXPECT_STREQ("Changer", change.name);
	EXPECT_STREQ("Transforme", change.desc);
	EXPECT_STREQ("Autre", other.name);
	EXPECT_STREQ("Old description", other.desc);

	// An element with only a description changes nothing but the description: the name keeps what
	// the document before gave it. Of the 300 characters the field takes 250.
	trtest::apply("<r><sigils><change><desc>" + long_desc + "</desc></change></sigils></r>", sigils, 1,
		      XML_DISTRINGS);
	EXPECT_EQ(std::string(250, 'd'), change.desc);
	EXPECT_STREQ("Changer", change.name);
	free_xml_parser(XML_DISTRINGS, sigils, 1);
}

TEST_F(Translate, StatstringsTakeNameAndShortName)
{
	xml_group *stats = add_xml_group(XML_STATSTRINGS, 1, "misc");
	statstring carry;
	add_xml_statstringid(stats, "carry", &carry, "Carry capacity", "Load");
	trtest::apply("<r><misc><carry><name>Capacit\xc3\xa9 de charge maximale</name><shortname>Charge max</shortname>"
		      "</carry></misc></r>",
		      stats, 1, XML_STATSTRINGS);
	// The name is cut to 20 characters, counted after the change to Latin-1, so the accented
	// letter takes one place. The short name is cut to 6.
	EXPECT_STREQ("Capacit\xe9 de charge m", carry.name);
	EXPECT_STREQ("Charge", carry.shortname);
	free_xml_parser(XML_STATSTRINGS, stats, 1);
}

TEST_F(Translate, ATranslationWithOtherPlaceholdersIsRefusedAndLogged)
{
	// The code would pass a string where this text asks for a number, so the whole text is refused
	// and the default stays.
	trtest::apply("<r><ignore><add>%d a \xc3\xa9t\xc3\xa9 ajout\xc3\xa9</add></ignore></r>", groups, 2,
		      XML_STRINGS);
	EXPECT_STREQ("%s was added to your ignore list!", add);
	EXPECT_NE(std::string::npos, logged().find("Translation of 'add' in group 'ignore' refused"));

	// A placeholder is refused as well when the default has none, since the caller passes no
	// argument for it.
	trtest::apply("<r><ignore><cur>Tu ignores %s</cur></ignore></r>", groups, 2, XML_STRINGS);
	EXPECT_STREQ("You are currently ignoring", cur);
}

TEST_F(Translate, ATranslationWithTheSamePlaceholdersIsTaken)
{
	// Only the kind and order of the conversions count: %% takes no argument, and the width may
	// change, as from %1d:%02d to %d:%2d.
	trtest::apply("<r><ignore><add>%s est ignor\xc3\xa9 (100%%)</add></ignore>"
		      "<misc><time>[%d:%2d] %s</time></misc></r>",
		      groups, 2, XML_STRINGS);
	EXPECT_STREQ("%s est ignor\xe9 (100%%)", add);
	EXPECT_STREQ("[%d:%2d] %s", clock);
}

TEST_F(Translate, PlaceholdersAreComparedOnTheCutText)
{
	// The cut leaves the translation's placeholder whole only when it fits.
	char line[12];
	// Room for 11 characters. "Ligne numéro %s" is cut to "Ligne numér", which has lost its %s and
	// is refused; "La ligne %s" is exactly 11 long and is taken.
	add_xml_identifier(&groups[0], "line", line, "Line %s", sizeof(line));
	trtest::apply("<r><ignore><line>Ligne num\xc3\xa9ro %s</line></ignore></r>", groups, 2, XML_STRINGS);
	EXPECT_STREQ("Line %s", line);
	trtest::apply("<r><ignore><line>La ligne %s</line></ignore></r>", groups, 2, XML_STRINGS);
	EXPECT_STREQ("La ligne %s", line);
}

TEST(FormatConversions, SameKindsInTheSameOrder)
{
	struct Case {
		const char *format;
		const char *text;
		int same;
	};
	// %d and %i count as the same kind. %.*s differs from %s because the star takes an argument of
	// its own, and %ld from %d because the argument has another size. "50 % de plus" fails because
	// "% d" reads as a conversion with a space flag, and a single % at the end is refused too.
	const Case cases[] = {
		{ "%s was added", "ajout de %s", 1 },
		{ "%d:%02d", "%i:%2d", 1 },
		{ "no placeholder", "100%% pur", 1 },
		{ "%.*s has logged on.", "%.*s est connect\xe9", 1 },
		{ "%s (%d)", "%d (%s)", 0 },
		{ "%s", "%s %s", 0 },
		{ "%s", "", 0 },
		{ "plain", "%n", 0 },
		{ "%.*s on", "%s on", 0 },
		{ "%d", "%ld", 0 },
		{ "plain", "50 % de plus", 0 },
		{ "plain", "cut at %", 0 },
	};
	for (const Case &c : cases)
		EXPECT_EQ(c.same, same_format_conversions(c.format, c.text)) << c.format << " / " << c.text;
}

class SavedGroups : public ::testing::Test
{
protected:
	void SetUp() override
	{
		// The wanted name does not come first, so saving has to search for it, and it occurs
		// twice, to show which of the two groups is taken.
		groups = add_xml_group(XML_STRINGS, 3, "misc", "tooltips", "tooltips");
		add_xml_identifier(&groups[1], "walk", walk, "Walk", sizeof(walk));
		add_xml_identifier(&groups[1], "sit", sit, "Sit down", sizeof(sit));
		add_xml_identifier(&groups[2], "look", look, "Look at", sizeof(look));
	}

	void TearDown() override
	{
		// The group array and the saved groups are separate allocations, and each has its own
		// release.
		trtest::release(groups, XML_STRINGS, 3);
		free_translations();
	}

	xml_group *groups = NULL;
	char walk[30];
	char sit[30];
	char look[30];
};

TEST_F(SavedGroups, NothingSavedGivesUnknownString)
{
	// Holds only because every fixture frees the saved groups in its TearDown: they are global and
	// would last from one test to the next.
	EXPECT_STREQ("Unknown string", get_translated_string("tooltips", "walk"));
	EXPECT_EQ(0, named_string_groups_count);
}

TEST_F(SavedGroups, ATooltipIsLookedUpInItsBuffer)
{
	save_named_strings(groups, 3, "tooltips");
	ASSERT_EQ(1, named_string_groups_count);
	// Compares addresses: a saved group leads to the live buffer, so the text applied after saving
	// is found as well.
	EXPECT_EQ(walk, get_translated_string("tooltips", "walk"));
	trtest::apply("<r><tooltips><sit>S'asseoir</sit></tooltips></r>", groups, 3, XML_STRINGS);
	EXPECT_STREQ("S'asseoir", get_translated_string("tooltips", "sit"));
	// Only the first group of that name is saved.
	EXPECT_STREQ("Unknown string", get_translated_string("tooltips", "look"));
}

TEST_F(SavedGroups, LookupIsExactAndCaseSensitive)
{
	save_named_strings(groups, 3, "tooltips");
	EXPECT_STREQ("Unknown string", get_translated_string("Tooltips", "walk"));
	EXPECT_STREQ("Unknown string", get_translated_string("tooltips", "Walk"));
	// The start of an identifier is not enough for a match.
	EXPECT_STREQ("Unknown string", get_translated_string("tooltips", "wal"));
	EXPECT_STREQ("Unknown string", get_translated_string(NULL, "walk"));
	EXPECT_STREQ("Unknown string", get_translated_string("tooltips", NULL));
	// Saving compares names exactly too, unlike the matching of XML elements, so no group is found
	// and the count stays 1.
	save_named_strings(groups, 3, "Tooltips");
	EXPECT_EQ(1, named_string_groups_count);
}

TEST_F(SavedGroups, ALaterSavedGroupOfTheSameNameIsSearchedToo)
{
	save_named_strings(groups, 3, "tooltips");
	// Passes the third group as an array of one. Both saved groups now bear the same name, and a
	// lookup that misses in the first goes on to the second.
	save_named_strings(groups + 2, 1, "tooltips");
	ASSERT_EQ(2, named_string_groups_count);
	EXPECT_EQ(look, get_translated_string("tooltips", "look"));
	EXPECT_EQ(walk, get_translated_string("tooltips", "walk"));
}

TEST_F(SavedGroups, FreeingForgetsEverything)
{
	save_named_strings(groups, 3, "tooltips");
	free_translations();
	EXPECT_EQ(0, named_string_groups_count);
	EXPECT_EQ(nullptr, named_string_groups);
	EXPECT_STREQ("Unknown string", get_translated_string("tooltips", "walk"));
	// Only the saved records go; the text buffers belong to the fixture and keep their contents.
	EXPECT_STREQ("Walk", walk);
}

TEST(OptionLabels, AreRegisteredIntoTheOptionsGroup)
{
	init_translatables();
	distring label;
	add_options_distringid("video_mode", &label, "Video Mode", "The video mode of the window");
	EXPECT_STREQ("Video Mode", label.name);
	// The options group starts without rows, so this one is the label just added.
	ASSERT_EQ(1, options_group[0].count);
	// The document gives no description, so the default one has to remain.
	trtest::apply("<r><options><VIDEO_MODE><name>Mode vid\xc3\xa9o</name></VIDEO_MODE></options></r>", options_group,
		      1, XML_DISTRINGS);
	EXPECT_STREQ("Mode vid\xe9o", label.name);
	EXPECT_STREQ("The video mode of the window", label.desc);
	trtest::release_all();

	// After loading only the defaults are written.
	add_options_distringid("late", &label, "Late", "");
	EXPECT_STREQ("Late", label.name);
}

} // namespace
