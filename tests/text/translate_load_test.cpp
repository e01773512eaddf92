/*
 * Runs the start-up path of the translations on real files: init_translatables writes the defaults
 * and registers their buffers, then load_translatables reads the string files for the language in
 * lang. Each test puts its files in a fresh data folder and looks at the text buffers and the log.
 * Together they show which source wins: the updates folder, the data folder in the chosen
 * language, English, and last the built-in default.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/asc.h"
#include "base/qvloggingwrapper.h"
#include "character/stats.h"
#include "text/translate.h"
#include "text/translate_fixtures.h"
#include "io/fileutil.h"
#include "io/qvfilewrapper.h"
#include "io/qvpathwrapper.h"
#include "io/xmlcallbacks.h"
#include "support/main_log.h"
#include "support/test_support.h"
#include "world/particles.h"

namespace
{

// A data folder of our own with "languages/<code>/strings/" files, read
// through the file system as the client does at start-up.
class LoadStrings : public ::testing::Test
{
protected:
	static void SetUpTestSuite()
	{
		// The per-user folder has to point at the temporary one before logging starts.
		qvtest::use_temporary_home();
		init_logging("log");
		init_crc_tables();
		xml_register_qv_input_callbacks();
	}

	void SetUp() override
	{
		// put() appends "languages/" directly to this path, hence the slash at its end.
		data_path = data.path() + "/";
		set_datadir(data_path.c_str());
		my_strcp(lang, "fr");
		init_zip_archives();
	}

	void TearDown() override
	{
		trtest::release_all();
		clear_zip_archives();
	}

	// With "fr" and "help.xml" this writes languages/fr/strings/help.xml under the data folder.
	// The folders are made first, since an output stream does not create them.
	void put(const std::string &code, const std::string &file, const std::string &xml)
	{
		std::string folder = data_path + "languages/" + code + "/strings/";
		qvtest::make_dirs(folder);
		qvtest::write_file(folder + file, xml);
	}

	static std::string logged()
	{
		return qvtest::all_logs();
	}

	// Steps on by one character, so overlapping matches count too, unlike in qvtest::count_of:
	// "aa" is found twice in "aaa".
	static size_t count_of(const std::string &text, const std::string &part)
	{
		size_t n = 0;
		for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
			n++;
		return n;
	}

	qvtest::TempDir data;
	std::string data_path;
};

TEST_F(LoadStrings, AFrenchLanguageReplacesTheDefaultsAndTakesAMissingFileFromEnglish)
{
	// \x65 is the letter e: written plainly after \xa9 it would be read as one more digit of that
	// escape.
	put("fr", "console.xml",
	    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<console>\n"
	    "  <Ignore><cur>Vous ignorez actuellement</cur></Ignore>\n"
	    "  <cmd><coord_cmd>#coordonn\xc3\xa9\x65s</coord_cmd></cmd>\n</console>\n");
	// The second misc element replaces the nomap text of the first. The version text has %d before
	// %s where the default starts with %s, so it is refused.
	put("fr", "errors.xml",
	    "<errors><load><file>Impossible d'ouvrir le fichier</file></load>"
	    "<misc><nomap>Impossible d'aller sur la carte %s !</nomap></misc>"
	    "<misc><nomap>Carte %s introuvable</nomap></misc>"
	    "<particles><version>Version %d du fichier %s</version></particles></errors>");
	put("fr", "help.xml", "<help><tooltips><walk>Marcher</walk><sit>S'asseoir</sit></tooltips></help>");
	put("fr", "options.xml",
	    "<options><options><video_mode><name>Mode vid\xc3\xa9o</name><desc>La taille de la fen\xc3\xaatre</desc>"
	    "</video_mode></options></options>");
	put("fr", "spells.xml", "<spells><sigils><change><name>Changer</name><desc>Change</desc></change></sigils></spells>");
	put("fr", "titles.xml", "<titles><titles><w_note>Bloc-notes</w_note></titles></titles>");
	put("en", "stats.xml",
	    "<stats><extra><base>Base attributes</base></extra>"
	    "<base><phy><name>Physique (en)</name><shortname>phys</shortname></phy></base></stats>");
	// French has a titles.xml as well, so this text must not show.
	put("en", "titles.xml", "<titles><titles><w_note>English notes</w_note></titles></titles>");

	init_translatables();
	distring video_mode;
	// The built-in tables hold no option rows. The label has to be registered after
	// init_translatables has made the options group and before load_translatables fills it and
	// releases it.
	add_options_distringid("video_mode", &video_mode, "Video Mode", "Size of the window");
	load_translatables();

	EXPECT_STREQ("Vous ignorez actuellement", ignore_cur_str);
	// Cut to the four characters the buffer holds, which gives the same text as the cut default.
	EXPECT_STREQ("#coo", coord_cmd_str);
	EXPECT_STREQ("Impossible d'ouvrir le fichier", cant_open_file);
	EXPECT_STREQ("Carte %s introuvable", nomap_str);
	EXPECT_STREQ("Particle file %s version (%i) doesn't match file reader version (%i)!",
		     particles_filever_wrong);
	EXPECT_STREQ("Mode vid\xe9o", video_mode.name);
	EXPECT_STREQ("La taille de la fen\xeatre", video_mode.desc);
	EXPECT_STREQ("Changer", sigil_names[0].name);
	EXPECT_STREQ("Restore", sigil_names[1].name);
	EXPECT_STREQ("Bloc-notes", w_note_str);
	// stats.xml is missing in French: the English one is read.
	EXPECT_STREQ("Base attributes", attributes.base);
	EXPECT_STREQ("Physique (en)", attributes.phy.name);
	EXPECT_STREQ("phys", attributes.phy.shortname);
	// The English file names only phy, so this attribute keeps its default.
	EXPECT_STREQ("Coordination", attributes.coo.name);

	EXPECT_STREQ("Marcher", get_translated_string("tooltips", "walk"));
	// Compares addresses: the lookup returns the text buffer itself, not a copy.
	EXPECT_EQ(tt_sit, get_translated_string("tooltips", "sit"));
	EXPECT_STREQ("Stand up", get_translated_string("tooltips", "stand"));
	EXPECT_STREQ("Unknown string", get_translated_string("Tooltips", "walk"));

	// Loading releases every group record.
	EXPECT_EQ(nullptr, errors);
	EXPECT_EQ(nullptr, console_groups);
	EXPECT_EQ(nullptr, options_group);
	EXPECT_EQ(nullptr, titles_group);

	std::string log = logged();
	EXPECT_NE(std::string::npos, log.find("Translation of 'version' in group 'particles' refused"));
	EXPECT_EQ(std::string::npos, log.find("Could not read stats.xml"));
}

TEST_F(LoadStrings, AFileMissingEverywhereKeepsItsDefaultsAndIsLoggedOnce)
{
	my_strcp(lang, "en");
	put("en", "titles.xml", "<titles><titles><w_note>Notes</w_note></titles></titles>");
	std::string before = logged();

	init_translatables();
	load_translatables();

	EXPECT_STREQ("Notes", w_note_str);
	EXPECT_STREQ("Can't open file", cant_open_file);
	EXPECT_STREQ("Walk", get_translated_string("tooltips", "walk"));
	// The log runs on through the whole program, so what earlier tests wrote is cut off by its
	// length.
	std::string log = logged().substr(before.size());
	// English is both the chosen language and the fallback here, yet the missing file is reported
	// a single time.
	EXPECT_EQ(1u, count_of(log, "Could not read errors.xml"));
	EXPECT_EQ(1u, count_of(log, "Could not read console.xml"));
	EXPECT_EQ(0u, count_of(log, "Could not read titles.xml"));
}

TEST_F(LoadStrings, ADocumentWithoutRootOrBrokenFallsBackToEnglish)
{
	put("fr", "titles.xml", "<?xml version=\"1.0\"?>\n");
	// The walk text could be read before the document breaks off, but a broken file is dropped
	// whole and the English one is used.
	put("fr", "help.xml", "<help><tooltips><walk>Marcher</walk>");
	put("en", "titles.xml", "<titles><titles><w_note>English notes</w_note></titles></titles>");
	put("en", "help.xml", "<help><tooltips><walk>Walk on</walk></tooltips></help>");

	init_translatables();
	load_translatables();

	EXPECT_STREQ("English notes", w_note_str);
	EXPECT_STREQ("Walk on", tt_walk);
}

TEST_F(LoadStrings, AStringFileFromTheUpdatesFolderComesFirst)
{
	put("fr", "titles.xml", "<titles><titles><w_note>Data folder</w_note></titles></titles>");
	std::string updated = std::string(get_path_updates()) + "languages/fr/strings/";
	qvtest::make_dirs(updated);
	qvtest::write_file(updated + "titles.xml", "<titles><titles><w_note>Updated</w_note></titles></titles>");

	init_translatables();
	load_translatables();
	// The per-user folder is shared by all tests of the program: left there, this file would come
	// before the titles.xml of another test.
	qvtest::run("rm -rf '" + std::string(get_path_updates()) + "languages'");

	EXPECT_STREQ("Updated", w_note_str);
}

} // namespace
