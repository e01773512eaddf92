// Interface themes: the value readers, each section's rules, the folder
// scan (order, limits, names), loading by name and the two console
// commands, and the demo data tree's themes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include <libxml/parser.h>

#include "chat/chat_history.h"
#include "text/translate.h"
#include "gui/gui_fixture.h"
#include "gui/themes.h"
#include "render/font.h"

namespace
{

// Shared base of the theme tests. A theme goes in either as text, through apply or apply_section
// straight into theme_parse, or as files that a scan lists and load_theme or change_theme then
// reads. Results come back through the theme_ globals, the error log and the console lines in
// chat_history. The globals outlive a parse, so a test first gives the ones it checks a starting
// value that differs from the expected result.
class ThemesTest : public guitest::DataFileTest
{
protected:
	void SetUp() override
	{
		guitest::DataFileTest::SetUp();
		// The console commands report through chat_history, which console_line reads, so it has to
		// exist before a test body runs.
		init_chat_history();
	}

	void TearDown() override
	{
		free_chat_history();
		// A theme file left in either folder would be listed by the next scan and upset the
		// counts. The quotes keep a path with spaces in one piece for the shell.
		qvtest::run("rm -rf '" + std::string(get_path_config()) + "themes' '" + get_path_updates() + "themes'");
	}

	// Applies a theme document given as text; theme_parse's result.
	static int apply(const std::string &xml)
	{
		// The length is passed explicitly, and the file name is just a label for parser messages:
		// nothing is read from disk.
		xmlDoc *doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "theme.xml", NULL, 0);
		// A failed ASSERT returns without a value, which does not compile in a function returning
		// int. EXPECT followed by a return of -1 takes its place, and -1 matches neither the 0 nor
		// the 1 that the tests compare with.
		EXPECT_NE(nullptr, doc) << xml;
		if (!doc)
			return -1;
		int result = theme_parse(xmlDocGetRootElement(doc));
		// The root element belongs to the document, so the document is freed after theme_parse has
		// finished with the tree.
		xmlFreeDoc(doc);
		return result;
	}

	// Wraps the body in one section under a Theme root. The attributes are pasted in directly
	// after the type, so they must bring their own leading space, as in " marge=\"4\"".
	static int apply_section(const char *type, const std::string &body, const std::string &attributes = "")
	{
		return apply(std::string("<Theme><section type=\"") + type + "\"" + attributes + ">" + body +
			     "</section></Theme>");
	}

	// Builds a complete theme file. The detail is inserted unescaped and declared as UTF-8, so an
	// accented letter has to be passed as its UTF-8 bytes.
	static std::string theme_file(const std::string &detail, const std::string &body = "")
	{
		return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Theme detail=\"" + detail + "\">" + body + "</Theme>\n";
	}

	// Takes entry.len bytes instead of relying on a terminator; an entry without text reads as an
	// empty string.
	static std::string console_line(int index)
	{
		const text_entry &entry = chat_history[index];
		return entry.text ? std::string(entry.text, entry.len) : std::string();
	}

	// The last console line: its colour index and text.
	static std::pair<int, std::string> last_console_line()
	{
		std::string line = console_line(chat_history_last);
		EXPECT_EQ(3, chat_history[chat_history_last].channel);
		// An empty line has no colour byte, and substr(1) would throw on it; the index -1 makes
		// the caller's comparison fail instead.
		if (line.empty())
			return {-1, ""};
		// The first byte is 127 plus the colour index, so byte 130 means colour 3. The cast
		// matters because such bytes are negative where char is signed.
		return {static_cast<unsigned char>(line[0]) - 127, line.substr(1)};
	}

	// Finds a scanned theme by its exact name, without the .xml suffix. The pointer leads into
	// theme_list itself, so it is looked up again after a new scan.
	static const theme_entry *listed(const char *name)
	{
		for (int i = 0; i < theme_list.count; i++) {
			if (strcmp(theme_list.entries[i].name, name) == 0)
				return &theme_list.entries[i];
		}
		return nullptr;
	}
};

// A fraction is cut toward zero, so -3.7 gives -3, and a blank text counts as 0 without a log
// line. A leading space is accepted before 12 but not before 12.9, which keeps the old value. 1e30
// stops at the largest int.
TEST_F(ThemesTest, IntegerTextsAreTrimmedOrTruncatedAndBadOnesKeepTheValue)
{
	struct row {
		const char *text;
		int expected;
		bool logged;
	} rows[] = {
		{"12", 12, false},    {"12.9", 12, false}, {" 12", 12, false},  {"12 ", 12, false},
		{"-3.7", -3, false},  {"", 0, false},      {"   ", 0, false},  {"douze", 77, true},
		{"12abc", 77, true},  {" 12.9", 77, true}, {"1e30", 2147483647, false},
	};
	for (const row &r : rows) {
		// A line of its own before each case: the log folds repeated lines.
		LOG_INFO("case '%s'", r.text);
		const qvtest::log_mark before = qvtest::mark_log(log_folder());
		// No row expects 77 from a readable number, so finding it afterwards means the reader left
		// the variable alone.
		int value = 77;
		theme_get_int(r.text, &value);
		EXPECT_EQ(r.expected, value) << "'" << r.text << "'";
		bool logged_now = qvtest::logged_since(log_folder(), before).find("La balise ne contient pas de chiffre\n") !=
				  std::string::npos;
		EXPECT_EQ(r.logged, logged_now) << "'" << r.text << "'";
	}
}

// Spaces around one number are dropped and an empty text gives 0, while a word or two numbers in
// one text leave the 9 in place.
TEST_F(ThemesTest, FloatTextsAreTrimmedAndBadOnesKeepTheValue)
{
	struct row {
		const char *text;
		float expected;
	} rows[] = {{"0.5", 0.5f}, {" 0.25 ", 0.25f}, {"", 0.0f}, {"rouge", 9.0f}, {"0.5 0.5", 9.0f}};
	for (const row &r : rows) {
		float value = 9.0f;
		theme_get_float(r.text, &value);
		EXPECT_FLOAT_EQ(r.expected, value) << "'" << r.text << "'";
	}
	EXPECT_NE(std::string::npos, errors_here().find("La balise ne contient pas de chiffre !"));
}

TEST_F(ThemesTest, ColoursOnEitherScaleAndAbsentChannelsReadAsZero)
{
	ASSERT_EQ(1, apply_section("couleurs", "<couleur type=\"titre_perso\"><rvb r=\"255\" v=\"128\" b=\"0\"/></couleur>"
					       "<couleur type=\"nom_dialogue\"><rvb r=\"0.5\" v=\"1\" b=\"0.25\"/></couleur>"
					       "<couleur type=\"fond_fenetre\"><RVBA r=\"1\" v=\"1\" b=\"1\" a=\"1\"/>"
					       "<rvba R=\"0.1\" v=\"0.2\" b=\"0.3\"/></couleur>"));
	EXPECT_FLOAT_EQ(1.0f, theme_title_colour[0]);
	// On the 0 to 255 scale, 128 becomes 128 / 255, about 0.502, hence the tolerance.
	EXPECT_NEAR(0.502f, theme_title_colour[1], 0.001f);
	EXPECT_FLOAT_EQ(0.0f, theme_title_colour[2]);
	EXPECT_FLOAT_EQ(0.5f, theme_dialogue_name_colour[0]);
	EXPECT_FLOAT_EQ(0.25f, theme_dialogue_name_colour[2]);
	// Element names are exact ("RVBA" is not the child), attribute names not.
	EXPECT_FLOAT_EQ(0.1f, theme_window_back_colour[0]);
	EXPECT_FLOAT_EQ(0.3f, theme_window_back_colour[2]);
	EXPECT_FLOAT_EQ(0.0f, theme_window_back_colour[3]) << "rvba without a gives alpha 0";
}

TEST_F(ThemesTest, ColoursSectionSetsPalettesAndReportsWhatItDoesNotKnow)
{
	// Starting values that the section must either replace or leave: mp goes from 1 to 28, dev
	// stays at 5, and the red of the line colour drops from 0.77 to 0. That colour comes last in
	// the section, after the faulty elements, so its change shows that reading went on past them.
	theme_palette_mp = 1;
	theme_palette_dev = 5;
	theme_window_line_colour[0] = 0.77f;
	ASSERT_EQ(1, apply_section("couleurs", "<palette type=\"mp\"> rose1 </palette>"
					       "<palette type=\"dev\">pink</palette>"
					       "<palette type=\"dev\"></palette>"
					       "<palette type=\"inconnu\">grey1</palette>"
					       "<couleur type=\"inconnu\"><rvb r=\"1\" v=\"1\" b=\"1\"/></couleur>"
					       "<teinte type=\"ligne_fenetre\"/>"
					       "<couleur type=\"ligne_fenetre\"><rvba r=\"0\" v=\"0.5\" b=\"1\" a=\"1\"/></couleur>"));
	EXPECT_EQ(28, theme_palette_mp);
	EXPECT_EQ(5, theme_palette_dev) << "an unknown or missing colour name keeps the value";
	EXPECT_FLOAT_EQ(0.0f, theme_window_line_colour[0]) << "the rest of the section still applies";
	std::string errors = errors_here();
	EXPECT_NE(std::string::npos, errors.find("theme : couleurs - palette 'pink' inconnue!"));
	EXPECT_NE(std::string::npos, errors.find("theme : couleurs - balise 'teinte' inconnue !"));
	EXPECT_NE(std::string::npos, errors.find("theme : balise 'palette' (dev) sans valeur !"));
	EXPECT_EQ(std::string::npos, errors.find("inconnu)")) << "unknown keys are skipped silently";
}

TEST_F(ThemesTest, PaletteEntriesChangeTheirShadesWithinTheTable)
{
	// Copies taken before the parse, to compare with afterwards. Entry 0 is watched because a
	// couleur without a type must not end up changing it.
	text_color before_29th = colors_list[0][0];
	text_color rose_dark = colors_list[28][1];
	ASSERT_EQ(1, apply_section("palette", "<couleur type=\"28\"><rvb r=\"1\" v=\"0.5\" b=\"0\"/></couleur>"
					      "<couleur type=\"29\"><rvb r=\"1\" v=\"1\" b=\"1\"/></couleur>"
					      "<couleur type=\"-3\"><rvb r=\"1\" v=\"1\" b=\"1\"/></couleur>"
					      "<couleur><rvb r=\"1\" v=\"1\" b=\"1\"/></couleur>"
					      "<ton type=\"2\"/>",
				   " global=\"0\""));
	EXPECT_EQ(255, colors_list[28][0].r);
	// 0.5 of 255 is 127.5, and the fraction is dropped.
	EXPECT_EQ(127, colors_list[28][0].g);
	EXPECT_EQ(0, colors_list[28][0].b);
	EXPECT_EQ(rose_dark.r, colors_list[28][1].r) << "global 0 keeps the darker shades";
	EXPECT_EQ(rose_dark.g, colors_list[28][1].g);
	EXPECT_EQ(before_29th.r, colors_list[0][0].r);
	std::string errors = errors_here();
	EXPECT_NE(std::string::npos, errors.find("(29)"));
	EXPECT_NE(std::string::npos, errors.find("(-3)"));
	EXPECT_NE(std::string::npos, errors.find("theme : palette - balise 'ton' inconnue !"));

	ASSERT_EQ(1, apply_section("palette", "<couleur type=\"3\"><rvb r=\"255\" v=\"0\" b=\"128\"/></couleur>"));
	// Without global="0" the darker shades follow the new colour in quarter steps: a blue of 128
	// gives 96, 64 and 32. Blue may be off by one from rounding.
	const text_color expected[4] = {{255, 0, 128}, {192, 0, 96}, {128, 0, 64}, {64, 0, 32}};
	for (int s = 0; s < 4; s++) {
		EXPECT_EQ(expected[s].r, colors_list[3][s].r) << "shade " << s;
		EXPECT_NEAR(expected[s].b, colors_list[3][s].b, 1) << "shade " << s;
	}
}

// Cells stop at 64, icons are raised to 12 and deltas stay between -32 and 32, while a cell of 40
// is in range and kept. A group size of 0 or below is replaced by a usable one: 20 for spells, 36
// for items.
TEST_F(ThemesTest, QuickBarValuesAreClampedToWhatTheBarsDraw)
{
	struct row {
		const char *type;
		const char *text;
		int *target;
		int expected;
	} rows[] = {
		{"sorts_groupe", "0", &theme_quickspell_group, 20}, {"items_groupe", "-2", &theme_quickitem_group, 36},
		{"items_case", "100", &theme_quickitem_cell, 64},   {"sorts_icone", "5", &theme_quickspell_icon, 12},
		{"sorts_case", "40", &theme_quickspell_cell, 40},   {"sorts_delta", "-40", &theme_quickspell_delta, -32},
		{"items_delta", "33", &theme_quickitem_delta, 32},
	};
	for (const row &r : rows) {
		// The unknown taille element sits in the same section as the value: it is reported, yet
		// the parse still returns 1 and the value is applied. The log line names the section
		// quickitems, not barre_rapide.
		ASSERT_EQ(1, apply_section("barre_rapide", std::string("<valeur type=\"") + r.type + "\">" + r.text +
								   "</valeur><taille/>"));
		EXPECT_EQ(r.expected, *r.target) << r.type << " " << r.text;
	}
	EXPECT_NE(std::string::npos, errors_here().find("theme : quickitems - balise 'taille' inconnue !"));
}

TEST_F(ThemesTest, FontsAndCombatInformation)
{
	theme_book_font = 2;
	theme_map_mark_font = 7;
	ASSERT_EQ(1, apply_section("polices", "<fonte type=\"texte_livre\">1</fonte><fonte type=\"marque_carte\"/>"));
	EXPECT_EQ(1, theme_book_font);
	EXPECT_EQ(7, theme_map_mark_font) << "a value element without text changes nothing";

	// Each flag starts opposite to what its element should give, except the cold one: its element
	// is empty, so the 1 has to survive. VRAI and Oui switch a flag on whatever their case, and
	// spaces around the word are ignored.
	theme_console_combat_info[COMBAT_INFO_POISON] = 0;
	theme_console_combat_info[COMBAT_INFO_FIRE] = 1;
	theme_floating_combat_info[COMBAT_INFO_DODGE_CHANCE] = 0;
	theme_floating_combat_info[COMBAT_INFO_COLD] = 1;
	ASSERT_EQ(1, apply_section("info_combat", "<console type=\"degat_poison\"> VRAI </console>"
						  "<console type=\"degat_feu\">non</console>"
						  "<flottant type=\"chance_esquive\">Oui</flottant>"
						  "<flottant type=\"degat_froid\"></flottant>"
						  "<flottant type=\"inconnu\">1</flottant>"
						  "<couleur type=\"degat_poison\"><rvb r=\"0\" v=\"255\" b=\"0\"/></couleur>"
						  "<bulle/>"));
	EXPECT_EQ(1, theme_console_combat_info[COMBAT_INFO_POISON]);
	EXPECT_EQ(0, theme_console_combat_info[COMBAT_INFO_FIRE]);
	EXPECT_EQ(1, theme_floating_combat_info[COMBAT_INFO_DODGE_CHANCE]);
	EXPECT_EQ(1, theme_floating_combat_info[COMBAT_INFO_COLD]);
	EXPECT_FLOAT_EQ(1.0f, theme_poison_damage_colour[1]);
	EXPECT_NE(std::string::npos, errors_here().find("theme : infocombat - balise 'bulle' inconnue !"));
}

// Positions are indexed by the icon's type, not by its place in the section. With a margin of 4 an
// icon advances the bar by 36: marcher is at 0, the space of 10 puts asseoir at 46, and the hidden
// regarder takes no room. A space with no size or a negative one counts 8, so fabriquer lands at
// 46 + 36 + 8 + 8 = 98.
TEST_F(ThemesTest, IconBarPositionsFollowSpacesMarginAndHiddenIcons)
{
	ASSERT_EQ(1, apply_section("barre_icones", "<icone type=\"marcher\"/><espace taille=\"10\"/>"
						   "<icone type=\"asseoir\"/><icone type=\"regarder\" masquer=\"1\"/>"
						   "<espace/><espace taille=\"-4\"/><icone type=\"fabriquer\"/>"
						   "<icone type=\"voler\"/><trou/>",
				   " marge=\"4\""));
	EXPECT_EQ(0, theme_icon_positions[0]);
	EXPECT_EQ(36 + 10, theme_icon_positions[1]);
	EXPECT_EQ(-99, theme_icon_positions[2]) << "hidden";
	EXPECT_EQ(46 + 36 + 8 + 8, theme_icon_positions[20]);
	// -99 also marks a slot where the section placed nothing.
	EXPECT_EQ(-99, theme_icon_positions[29]);
	std::string errors = errors_here();
	EXPECT_NE(std::string::npos, errors.find("theme : hudicons - type 'voler' inconnu !"));
	EXPECT_NE(std::string::npos, errors.find("theme : hudicons - balise 'trou' inconnue !"));

	ASSERT_EQ(1, apply_section("barre_icones", "<icone type=\"marcher\"/><icone type=\"sorts\"/>", " marge=\"-5\""));
	EXPECT_EQ(32, theme_icon_positions[8]) << "a margin that is not positive gives the plain step";
}

TEST_F(ThemesTest, SectionsAreMatchedExactlyAndApplyInOrder)
{
	theme_title_font = 0;
	// The Couleurs section below gives just r, and an absent channel reads as 0. If that section
	// were applied, this green would become 0, so 0.8 proves it was skipped.
	theme_title_colour[1] = 0.8f;
	// A root spelled theme in lower case is refused with 0 and its section has no effect. Unknown
	// sections or elements below a correct root are logged without changing the result of 1.
	EXPECT_EQ(0, apply("<theme><section type=\"polices\"><fonte type=\"titre_perso\">3</fonte></section></theme>"));
	EXPECT_EQ(0, theme_title_font);
	ASSERT_EQ(1, apply("<Theme><section type=\"Couleurs\"><couleur type=\"titre_perso\"><rvb r=\"0\"/></couleur>"
			   "</section><partie/>"
			   "<section type=\"polices\"><fonte type=\"titre_perso\">3</fonte></section>"
			   "<section type=\"polices\"><fonte type=\"titre_perso\">4</fonte></section></Theme>"));
	EXPECT_EQ(4, theme_title_font) << "a later section overrides an earlier one";
	EXPECT_FLOAT_EQ(0.8f, theme_title_colour[1]) << "the mis-cased section is not applied";
	std::string errors = errors_here();
	EXPECT_NE(std::string::npos, errors.find("theme : section 'Couleurs' inconnue !"));
	EXPECT_NE(std::string::npos, errors.find("theme : section attendue - Balise 'partie' inconnue !"));
}

// The player's folder is searched before the data folder, and the first file of a name wins. Both
// copies of bleu show the same relative path, so the detail text tells which one was taken.
// Refused are a file with no name before the suffix, one over the length limit, an upper-case
// suffix, another root element and broken XML.
TEST_F(ThemesTest, ScanningTakesTheFirstFolderOfANameAndOnlyThemeFiles)
{
	std::string config_themes = std::string(get_path_config()) + "themes/";
	put(config_themes, "bleu.xml", theme_file("bleu du joueur"));
	put_data("themes/bleu.xml", theme_file("bleu livr\xc3\xa9"));
	put_data("themes/a.xml", theme_file("court"));
	put_data("themes/.xml", theme_file("sans nom"));
	put_data("themes/abcdefghijklmnopqrstu.xml", theme_file("trop long"));   // 25 characters
	put_data("themes/abcdefghijklmnopqrst.xml", theme_file("le plus long")); // 24
	put_data("themes/vert.XML", theme_file("suffixe"));
	put_data("themes/autre.xml", "<Style detail=\"non\"/>");
	put_data("themes/casse.xml", "<Theme detail=");
	scan_themes();

	ASSERT_NE(nullptr, listed("bleu"));
	EXPECT_STREQ("themes/bleu.xml", listed("bleu")->path);
	EXPECT_STREQ("bleu du joueur", listed("bleu")->detail);
	ASSERT_NE(nullptr, listed("a"));
	EXPECT_STREQ("court", listed("a")->detail);
	ASSERT_NE(nullptr, listed("abcdefghijklmnopqrst"));
	// The three are bleu, a and the twenty-letter name, whose file name with .xml reaches the
	// longest length taken.
	EXPECT_EQ(3, theme_list.count);
	std::string errors = errors_here();
	EXPECT_NE(std::string::npos, errors.find("theme : balise inconnue 'Style' ('Theme' attendu)."));
	EXPECT_NE(std::string::npos, errors.find(std::string(reg_error_str) + " : themes/casse.xml \""));

	// A detail in UTF-8 is kept in ISO-8859-1.
	qvtest::run("rm -rf '" + config_themes + "'");
	// With the player's copy gone, the delivered bleu is no longer covered and its own detail
	// appears.
	scan_themes();
	ASSERT_NE(nullptr, listed("bleu"));
	EXPECT_STREQ("bleu livr\xe9", listed("bleu")->detail);
}

TEST_F(ThemesTest, TheTwentyFirstThemeIsRefused)
{
	for (int i = 0; i < 21; i++) {
		char name[16];
		// Two digits make alphabetical order equal to numeric order, so t20 is the last of the 21
		// and the one left out.
		snprintf(name, sizeof(name), "t%02d.xml", i);
		put_data(std::string("themes/") + name, theme_file(name));
	}
	scan_themes();
	EXPECT_EQ(20, theme_list.count);
	EXPECT_EQ(nullptr, listed("t20"));
	EXPECT_NE(std::string::npos, errors_here().find("(max 20) : fichier 't20.xml' non charg\xe9 !"));
}

TEST_F(ThemesTest, LoadingAppliesTheListedThemeOnly)
{
	put_data("themes/bleu.xml",
		 theme_file("bleu", "<section type=\"polices\"><fonte type=\"nom_dialogue\">5</fonte></section>"));
	scan_themes();
	theme_dialogue_name_font = 0;
	// Theme names are compared with their case: Bleu is not bleu, so the font keeps its 0 and an
	// error is logged.
	load_theme("Bleu");
	EXPECT_EQ(0, theme_dialogue_name_font);
	// The literal is split because a hex escape takes in every hex digit that follows, and the c
	// of the next letters would join \xe9.
	EXPECT_NE(std::string::npos, errors_here().find("theme : le th\xe8me sp\xe9" "cifi\xe9 (Bleu) n'a pas"));
	load_theme("bleu");
	EXPECT_EQ(5, theme_dialogue_name_font);
	EXPECT_NE(std::string::npos, logged_here().find("theme : chargement du fichier xml (themes/bleu.xml) pour 'bleu'"));
}

TEST_F(ThemesTest, ChangeThemeSkipsLeadingBlanksAndRefusesUnlistedNames)
{
	put_data("themes/bleu.xml", theme_file("ciel", "<section type=\"barre_rapide\"><valeur type=\"items_case\">"
						       "40</valeur></section>"));
	put_data("themes/gris.xml", theme_file("pierre"));
	my_strcp(titre_theme, "gris");
	theme_quickitem_cell = 30;

	// change_theme returns 1 for a refusal as well as for a success, so the outcome has to be read
	// from titre_theme and the console line: colour 0 for a refusal, 3 for a change. The test
	// makes no scan_themes call of its own.
	EXPECT_EQ(1, change_theme("violet"));
	EXPECT_STREQ("gris", titre_theme);
	std::pair<int, std::string> line = last_console_line();
	EXPECT_EQ(0, line.first);
	EXPECT_EQ("Ce th\xe8me ne figure pas dans la liste ! (violet)", line.second);

	EXPECT_EQ(1, change_theme("   bleu"));
	EXPECT_STREQ("bleu", titre_theme);
	EXPECT_EQ(40, theme_quickitem_cell);
	line = last_console_line();
	EXPECT_EQ(3, line.first);
	EXPECT_EQ("Le th\xe8me actif a \xe9t\xe9 modifi\xe9 et appliqu\xe9.", line.second);

	std::string long_name(300, 'x');
	EXPECT_EQ(1, change_theme(long_name.c_str()));
	// The 200 counts the text after the colour byte, which last_console_line has already removed.
	EXPECT_EQ(200u, last_console_line().second.size()) << "the refusal is cut to 200 characters";
}

TEST_F(ThemesTest, ListThemesMarksTheCurrentOne)
{
	put_data("themes/bleu.xml", theme_file("ciel"));
	put_data("themes/gris.xml", theme_file("pierre"));
	my_strcp(titre_theme, "gris");
	// Taken before the command runs, since its lines move chat_history_last: one header and two
	// themes fill first to first + 2.
	int first = chat_history_last + 1;
	EXPECT_EQ(1, list_themes());
	ASSERT_EQ(first + 2, chat_history_last);
	EXPECT_EQ(std::string("\x89") + "Liste des th\xe8mes disponibles :", console_line(first));
	EXPECT_EQ(std::string("\x81") + "-bleu         : ciel", console_line(first + 1));
	// The current theme differs from the others by its colour byte alone: 0x88 is colour 9, where
	// the others have 0x81, colour 2.
	EXPECT_EQ(std::string("\x88") + "-gris         : pierre", console_line(first + 2));
}

// The demo data tree's themes read without an error and say what they set.
TEST_F(ThemesTest, TheDemoThemesLoad)
{
	set_datadir(QV_DATA_DIR "/");
	scan_themes();
	ASSERT_NE(nullptr, listed("officiel"));
	ASSERT_NE(nullptr, listed("nuit"));
	load_theme("officiel");
	EXPECT_NEAR(0.77f, theme_window_border_colour[0], 0.005f);
	EXPECT_EQ(13, theme_palette_default);
	load_theme("nuit");
	EXPECT_NEAR(130.0f / 255.0f, theme_window_line_colour[1], 0.001f);
	EXPECT_EQ(34, theme_quickitem_cell);
	// Going back has to bring the cell size from 34 to 30 again, so nothing that nuit set there
	// stays behind.
	load_theme("officiel");
	EXPECT_EQ(30, theme_quickitem_cell);
	// Unknown elements, missing values and unreadable numbers leave a log line, so an empty log
	// means the demo files use names and values the reader accepts.
	EXPECT_EQ("", errors_here());
}

} // namespace
