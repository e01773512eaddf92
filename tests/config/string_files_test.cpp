// The string files of the data tree: the English ones that qv_string_files
// writes from the registration tables, and the French ones of
// data/languages/fr/strings/, read against the tables the client registers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <libxml/parser.h>

#include "base/asc.h"
#include "base/qvloggingwrapper.h"
#include "character/stats.h"
#include "chat/chat.h"
#include "config/options_catalogue.h"
#include "config/qvconfig.h"
#include "text/translate.h"
#include "text/translate_fixtures.h"
#include "io/fileutil.h"
#include "io/qvpathwrapper.h"
#include "io/xmlcallbacks.h"
#include "items/items.h"
#include "support/main_log.h"
#include "support/test_support.h"

namespace
{

const char *const languages[] = {"en", "fr"};

// Changes only the ASCII letters, whatever the locale. Registered and parsed keys both pass
// through it, so a difference in case between a table and a file doesn't count as a mismatch.
std::string folded(std::string text)
{
	for (char &c : text)
		if (c >= 'A' && c <= 'Z')
			c = static_cast<char>(c - 'A' + 'a');
	return text;
}

// ISO-8859-1 bytes of a UTF-8 text; *ok is cleared by a character beyond
// ISO-8859-1 or a broken sequence.
std::string latin1(const char *utf8, bool *ok)
{
	std::string out;
	// The loop stops at the terminator. A lead byte at the very end is followed by that zero,
	// which is not a continuation byte, so the text is rejected and nothing beyond it is read.
	for (const unsigned char *p = reinterpret_cast<const unsigned char *>(utf8); *p; p++) {
		if (*p < 0x80) {
			out += static_cast<char>(*p);
		} else if ((*p == 0xc2 || *p == 0xc3) && (p[1] & 0xc0) == 0x80) {
			// The lead bytes c2 and c3 cover U+0080 to U+00FF. For c3 a9 the low two bits of the
			// lead give c0, the low six of the next byte give 29, and together they make e9.
			out += static_cast<char>(((*p & 0x03) << 6) | (p[1] & 0x3f));
			p++;
		} else {
			*ok = false;
			// What was converted before the bad character is still returned, so a failed check can
			// show part of the text.
			return out;
		}
	}
	return out;
}

size_t line_breaks(const std::string &text)
{
	return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
}

// One registered identifier: its file, group, kind and registered texts
// (kind 0: the buffer; kinds 1 and 2: the pair's two fields).
struct registered {
	std::string file, group, id;
	int kind;
	// These pointers refer to the client's own buffers, not to copies, so after a load the same
	// row shows the translated text. The capacities leave out the terminator.
	char *first;
	int first_capacity;
	char *second;
	int second_capacity;
};

// The texts of one identifier element of a file, as ISO-8859-1.
struct file_text {
	std::string first, second;
	// Set when the element has a second field, even an empty one, so that a missing field can be
	// told from a blank one.
	bool has_second = false;
	bool latin1 = true;
};

// The kind decides how the items of the groups are cast in row_of, so a wrong kind in the list
// would read one structure as another.
struct group_array {
	const char *file;
	xml_group *groups;
	int count;
	int kind;
};

// Registers every text as the client does at start-up: the tables, then
// the option catalogue.
class StringFiles : public ::testing::Test
{
protected:
	static void SetUpTestSuite()
	{
		// This runs once for the suite. The temporary home comes first, so that the log is created
		// there and not in the real one.
		qvtest::use_temporary_home();
		init_logging("log");
		init_crc_tables();
		xml_register_qv_input_callbacks();
	}

	void SetUp() override
	{
		// The order matters: the data directory and the groups come first, init_vars then adds the
		// option labels to their group, and only after that can collect() see every identifier.
		set_datadir(QV_DATA_DIR "/");
		init_translatables();
		init_vars();
		collect();
	}

	void TearDown() override
	{
		trtest::release_all();
		free_vars();
		free_chat_channels();
		// The language is a global that several tests switch to French; left alone it would carry
		// over into later tests.
		my_strcp(lang, "en");
	}

	std::vector<group_array> arrays() const
	{
		// stats.xml is listed twice because its groups are of two kinds: plain strings and
		// name/short-name pairs.
		return {
			{"console.xml", console_groups, CONSOLE_GROUPS_COUNT, XML_STRINGS},
			{"errors.xml", errors, ERRORS_GROUPS_COUNT, XML_STRINGS},
			{"help.xml", help_groups, HELP_GROUPS_COUNT, XML_STRINGS},
			{"options.xml", options_group, 1, XML_DISTRINGS},
			{"spells.xml", sigils_group, 1, XML_DISTRINGS},
			{"stats.xml", stats_extra_group, 1, XML_STRINGS},
			{"stats.xml", stats_groups, STATS_GROUPS_COUNT, XML_STATSTRINGS},
			{"titles.xml", titles_group, 1, XML_STRINGS},
		};
	}

	void collect()
	{
		// Rows keep the registration order. The tests that compare texts rely on it, as they match
		// the first row of a repeated identifier and skip the later ones.
		for (const group_array &array : arrays()) {
			for (int g = 0; g < array.count; g++) {
				const xml_group &group = array.groups[g];
				for (int i = 0; i < group.count; i++)
					rows.push_back(row_of(array, group, group.items[i]));
			}
		}
	}

	static registered row_of(const group_array &array, const xml_group &group, void *item)
	{
		// The second buffer stays null for a plain string; the tests use that to tell the one-text
		// kind from the pairs.
		registered row{array.file, group.name, "", array.kind, NULL, 0, NULL, 0};
		if (array.kind == XML_STRINGS) {
			xml_identifier *text = static_cast<xml_identifier *>(item);
			row.id = text->id;
			row.first = text->text;
			row.first_capacity = text->max_chars;
			return row;
		}
		// Both pair kinds share this identifier type, and only the target behind its untyped
		// pointer differs, so the kind has to be tested before the cast.
		xml_distringid *pair = static_cast<xml_distringid *>(item);
		row.id = pair->id;
		if (array.kind == XML_DISTRINGS) {
			distring *target = static_cast<distring *>(pair->target);
			row.first = target->name;
			row.first_capacity = DISTRING_NAME_SIZE - 1;
			row.second = target->desc;
			row.second_capacity = DISTRING_DESC_SIZE - 1;
		} else {
			statstring *target = static_cast<statstring *>(pair->target);
			row.first = target->name;
			row.first_capacity = STATSTRING_NAME_SIZE - 1;
			row.second = target->shortname;
			row.second_capacity = STATSTRING_SHORTNAME_SIZE - 1;
		}
		return row;
	}

	// The identifiers registered under a file's groups, "group/id" folded.
	std::set<std::string> registered_keys(const std::string &file) const
	{
		// A set folds repeated registrations into one key, which matches a file that holds the
		// identifier once.
		std::set<std::string> keys;
		for (const registered &row : rows)
			if (row.file == file)
				keys.insert(folded(row.group + "/" + row.id));
		return keys;
	}

	static std::string path_of(const std::string &code, const std::string &file)
	{
		return std::string(QV_DATA_DIR) + "/languages/" + code + "/strings/" + file;
	}

	// Every identifier element of a string file by "group/id" (folded);
	// a repeated one is recorded under a key with a trailing "#".
	static std::map<std::string, file_text> read_texts(const std::string &code, const std::string &file)
	{
		std::map<std::string, file_text> texts;
		std::string bytes = qvtest::read_file(path_of(code, file));
		// The parser converts the declared encoding to UTF-8 in memory, which is why the contents
		// go through latin1() before they are compared with the client's buffers.
		xmlDoc *doc = xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), file.c_str(), NULL, 0);
		// A fatal assertion can't be used in a function that returns a value, so a failed parse is
		// recorded and an empty map returned; the identifier test then reports the keys as
		// lacking.
		EXPECT_NE(nullptr, doc) << path_of(code, file);
		if (!doc)
			return texts;
		for (xmlNode *group = xmlDocGetRootElement(doc)->children; group; group = group->next) {
			if (group->type != XML_ELEMENT_NODE)
				continue;
			for (xmlNode *id = group->children; id; id = id->next) {
				if (id->type != XML_ELEMENT_NODE)
					continue;
				std::string key = folded(std::string((const char *)group->name) + "/" + (const char *)id->name);
				// The marked key matches no registered identifier, so a repeated element turns up
				// as unknown or repeated while the first text stays in place.
				if (texts.count(key))
					key += "#";
				texts[key] = text_of(id);
			}
		}
		xmlFreeDoc(doc);
		return texts;
	}

	static file_text text_of(xmlNode *id)
	{
		file_text text;
		bool has_fields = false;
		// A first pass looks for child elements. Without them the whole content is the text; with
		// them the blanks and line breaks between the fields must not be taken for text.
		for (xmlNode *field = id->children; field; field = field->next)
			has_fields = has_fields || field->type == XML_ELEMENT_NODE;
		if (!has_fields) {
			text.first = content_of(id, &text.latin1);
			return text;
		}
		for (xmlNode *field = id->children; field; field = field->next) {
			if (field->type != XML_ELEMENT_NODE)
				continue;
			std::string name = (const char *)field->name;
			if (name == "name") {
				text.first = content_of(field, &text.latin1);
			} else {
				// Any field other than "name" is taken as the second text, which lets one function
				// read both the description of an option and the short name of a statistic.
				text.second = content_of(field, &text.latin1);
				text.has_second = true;
			}
		}
		return text;
	}

	static std::string content_of(xmlNode *node, bool *ok)
	{
		// libxml2 hands back an allocated copy that the caller has to release; the text is
		// converted into a std::string before that.
		xmlChar *content = xmlNodeGetContent(node);
		std::string text = latin1(content ? (const char *)content : "", ok);
		xmlFree(content);
		return text;
	}

	static std::string logged()
	{
		return qvtest::all_logs();
	}

	// The registered texts as they are now, in registration order.
	std::vector<std::string> current_texts() const
	{
		std::vector<std::string> texts;
		for (const registered &row : rows) {
			// Two entries are added for each row, with an empty one where there is no second text,
			// so that two snapshots line up position by position.
			texts.push_back(row.first);
			texts.push_back(row.second ? row.second : "");
		}
		return texts;
	}

	std::vector<registered> rows;
};

const char *const string_files[] = {"console.xml", "errors.xml", "help.xml", "options.xml",
				    "spells.xml", "stats.xml", "titles.xml"};

TEST_F(StringFiles, EveryRegisteredIdentifierIsInBothLanguagesAndNoFileHasAnUnknownOne)
{
	for (const char *code : languages) {
		for (const char *file : string_files) {
			std::set<std::string> in_file;
			for (const auto &text : read_texts(code, file))
				in_file.insert(text.first);
			// The two sets are compared in both directions: a missing identifier would leave the
			// default text in place, and an extra one would never be used.
			std::set<std::string> wanted = registered_keys(file);
			for (const std::string &key : wanted)
				EXPECT_TRUE(in_file.count(key)) << code << "/" << file << " lacks " << key;
			for (const std::string &key : in_file)
				EXPECT_TRUE(wanted.count(key)) << code << "/" << file << " has the unknown or repeated " << key;
		}
	}
}

TEST_F(StringFiles, EveryFileDeclaresItsEncodingAndHoldsOnlyIsoLatinText)
{
	for (const char *code : languages) {
		for (const char *file : string_files) {
			std::string bytes = qvtest::read_file(path_of(code, file));
			// A position of 0 means that the file begins with exactly this declaration, with
			// nothing before it, and that a line break follows.
			EXPECT_EQ(0u, bytes.find("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n")) << code << "/" << file;
			for (const auto &text : read_texts(code, file))
				EXPECT_TRUE(text.second.latin1) << code << "/" << file << " " << text.first;
		}
	}
}

TEST_F(StringFiles, TheEnglishFilesHoldExactlyTheDefaults)
{
	// The files are read once and kept as maps that the loop uses up: a key is erased after its
	// comparison, so a second registration of it finds nothing and is skipped.
	std::map<std::string, std::map<std::string, file_text>> files;
	for (const char *file : string_files)
		files[file] = read_texts("en", file);
	for (const registered &row : rows) {
		std::map<std::string, file_text> &texts = files[row.file];
		std::string key = folded(row.group + "/" + row.id);
		if (!texts.count(key))
			continue; // reported by the identifier test
		EXPECT_EQ(std::string(row.first), texts[key].first) << key;
		if (row.second) {
			EXPECT_EQ(std::string(row.second), texts[key].second) << key;
		}
		// Only the first registration of an identifier can be filled.
		texts.erase(key);
	}
}

TEST_F(StringFiles, FrenchTextsKeepTheConversionsAndLinesOfTheDefaultsAndFitTheirBuffers)
{
	std::map<std::string, std::map<std::string, file_text>> files;
	for (const char *file : string_files)
		files[file] = read_texts("fr", file);
	for (const registered &row : rows) {
		std::map<std::string, file_text> &texts = files[row.file];
		std::string key = folded(row.group + "/" + row.id);
		if (!texts.count(key))
			continue;
		const file_text &text = texts[key];
		// The text is already ISO-8859-1, one byte for each character, so its size can be compared
		// directly with the buffer's capacity.
		EXPECT_LE(text.first.size(), static_cast<size_t>(row.first_capacity)) << key << ": " << text.first;
		if (row.kind == XML_STRINGS) {
			// The defaults include format strings. A translation with other conversions would make
			// the formatting call read arguments of the wrong type or number.
			EXPECT_TRUE(same_format_conversions(row.first, text.first.c_str())) << key << ": " << text.first;
			// Menus take an action per line.
			EXPECT_EQ(line_breaks(row.first), line_breaks(text.first)) << key;
			// A text must be empty exactly when its default is: a blank translation would hide a
			// message, and a filled one would show text where none is expected.
			EXPECT_EQ(row.first[0] == '\0', text.first.empty()) << key;
		} else {
			EXPECT_FALSE(text.first.empty()) << key;
			EXPECT_TRUE(text.has_second) << key;
			EXPECT_LE(text.second.size(), static_cast<size_t>(row.second_capacity)) << key << ": " << text.second;
			EXPECT_EQ(row.second[0] == '\0', text.second.empty()) << key;
		}
		// This ends the life of the text that the reference above points to, so it has to stay the
		// last step of the round.
		texts.erase(key);
	}
}

// Texts compared with what the player types (commands and their words) or
// with the server's own lines (the sender prefixes) mean nothing once
// translated: the French files keep them as they are.
TEST_F(StringFiles, FrenchKeepsTheWordsThePlayerTypesAndThePrefixesTheServerSends)
{
	const std::set<std::string> kept = {"misc/pm_from",	 "misc/mod_pm_from", "misc/gm_from",
					    "misc/ig_from",	 "misc/mc_from",     "misc/clear_url",
					    "misc/kp_read",	 "misc/kp_unread",   "misc/kp_total"};
	std::map<std::string, std::map<std::string, file_text>> files;
	for (const char *file : {"console.xml", "help.xml"})
		files[file] = read_texts("fr", file);
	std::set<std::string> seen;
	for (const registered &row : rows) {
		std::string key = folded(row.group + "/" + row.id);
		// The whole command group is covered, apart from msg_accept_buddy, which is free to be
		// translated.
		bool command = row.file == "console.xml" && row.group == "cmd" && row.id != "msg_accept_buddy";
		if (!files.count(row.file) || (!command && !kept.count(key)))
			continue;
		if (!files[row.file].count(key))
			continue; // reported by the identifier test
		EXPECT_EQ(std::string(row.first), files[row.file][key].first) << row.file << " " << key;
		seen.insert(key);
	}
	// The loop above passes silently over a key that is not registered, so a misspelt or renamed
	// entry in the list would go unchecked; here it fails. The filter command does the same for
	// the command group.
	for (const std::string &key : kept)
		EXPECT_TRUE(seen.count(key)) << key;
	EXPECT_TRUE(seen.count("cmd/filter"));
}

TEST_F(StringFiles, TheEnglishFilesLoadBackToTheDefaultsWithoutAnError)
{
	my_strcp(lang, "en");
	// The snapshot has to be taken before the load, since the load writes into the same buffers
	// that the rows point to.
	std::vector<std::string> defaults = current_texts();
	load_translatables();
	EXPECT_EQ(defaults, current_texts());
	std::string log = logged();
	// Equal texts alone prove little, as an unread file would also leave the defaults in place;
	// the log shows whether a file could not be read or a text was refused.
	EXPECT_EQ(std::string::npos, log.find("Could not read")) << log;
	EXPECT_EQ(std::string::npos, log.find("refused")) << log;
}

TEST_F(StringFiles, TheFrenchFilesLoadWithoutAnErrorAndFillEveryBuffer)
{
	std::map<std::string, std::map<std::string, file_text>> files;
	for (const char *file : string_files)
		files[file] = read_texts("fr", file);
	my_strcp(lang, "fr");
	load_translatables();

	for (const registered &row : rows) {
		std::map<std::string, file_text> &texts = files[row.file];
		std::string key = folded(row.group + "/" + row.id);
		if (!texts.count(key))
			continue;
		// Comparing the whole text also catches one that was cut short to fit its buffer.
		EXPECT_EQ(texts[key].first, row.first) << key;
		if (row.second) {
			EXPECT_EQ(texts[key].second, row.second) << key;
		}
		texts.erase(key);
	}
	// The literal is split after the escape because "c" is a hexadecimal digit and would otherwise
	// be read as part of it. The fixed samples also check the accented bytes without going through
	// latin1().
	EXPECT_STREQ("D\xe9" "connect\xe9 du serveur !", disconnect_str);
	EXPECT_STREQ("Appuyez sur Alt-x pour quitter le jeu", x_quit_str);
	EXPECT_STREQ("%.*s s'est connect\xe9.", logon_str);
	EXPECT_STREQ("Changer", sigil_names[0].name);
	EXPECT_STREQ("Volont\xe9", attributes.will.name);
	EXPECT_STREQ("vol", attributes.will.shortname);
	EXPECT_STREQ("Attributs de base", attributes.base);
	EXPECT_STREQ("\xc9quipement", equipment_str);

	std::string log = logged();
	EXPECT_EQ(std::string::npos, log.find("Could not read")) << log;
	EXPECT_EQ(std::string::npos, log.find("refused")) << log;
	EXPECT_EQ(std::string::npos, log.find("Fatal")) << log;
}

TEST_F(StringFiles, TheFrenchInventoryButtonsSplitBetweenTheirWords)
{
	// The inventory's buttons show their label as two lines of three
	// characters: a French label must be two short words (a one-word label
	// would be cut in the middle of its word).
	my_strcp(lang, "fr");
	load_translatables();
	for (const char *text : {getall_str, stoall_str, drpall_str, itmlst_str, mixone_str, mixall_str}) {
		char label[16];
		split_button_label(text, label, sizeof(label));
		// Without a line break, find returns npos and substr gives the whole label, so first then
		// holds everything.
		std::string shown(label), first = shown.substr(0, shown.find('\n'));
		// The two lines are joined again with a blank and runs of blanks are reduced to one. Two
		// words such as "abc def" come back unchanged, while a single word "abcdef" cut after
		// three letters would return as "abc def" and fail.
		std::string joined = first + (shown.find('\n') == std::string::npos ? "" : " " +
					      shown.substr(shown.find('\n') + 1));
		joined.erase(std::unique(joined.begin(), joined.end(),
					 [](char a, char b) { return a == ' ' && b == ' '; }),
			     joined.end());
		EXPECT_EQ(std::string(text), joined) << "\"" << text << "\" shows as \"" << shown << "\"";
	}
}

TEST_F(StringFiles, TheFrenchOptionLabelsReachTheOptionTable)
{
	my_strcp(lang, "fr");
	load_translatables();
	const option_record *sit_lock = our_vars.var[find_var("sit_lock", INI_FILE_VAR)];
	EXPECT_STREQ("Verrou assis", sit_lock->display);
	// Only the first 28 characters are compared, the exact length of the phrase, so the rest of
	// the description can change without breaking the test.
	EXPECT_EQ(0, strncmp("Garde votre personnage assis", sit_lock->description, 28));
}

TEST_F(StringFiles, TheFrenchChannelListIsReadWithoutAnError)
{
	my_strcp(lang, "fr");
	load_channel_names();
	EXPECT_EQ("Tous", channel_labels[2].name);
	EXPECT_EQ("Options", channel_labels[4].name);
	EXPECT_EQ("Historique", channel_labels[5].name);
	// The first label is used as a format for the channel number, so its translation has to keep
	// the single %d.
	EXPECT_TRUE(same_format_conversions("Channel %d", channel_labels[0].name.c_str()));
	EXPECT_TRUE(same_format_conversions("Channel %d", channel_labels[0].description.c_str()));
	// The fatal form is needed here: with a shorter list, the indexing below would read past its
	// end.
	ASSERT_EQ(5u, server_channels.size());
	EXPECT_EQ(1, server_channels[0].number);
	EXPECT_EQ("D\xe9" "butants", server_channels[0].name);
	for (const channel_info &label : channel_labels) {
		EXPECT_FALSE(label.name.empty()) << label.number;
		EXPECT_FALSE(label.description.empty()) << label.number;
	}
	std::string log = logged();
	EXPECT_EQ(std::string::npos, log.find("channel list")) << log;
	EXPECT_EQ(std::string::npos, log.find("wrong")) << log;
}

TEST_F(StringFiles, TheEnglishChannelListIsTheBuiltInSet)
{
	// The built-in set is loaded first and copied, because loading the file fills the same
	// globals; freeing them in between keeps leftovers from passing as text read from the file.
	load_builtin_channel_names();
	std::vector<channel_info> labels(channel_labels, channel_labels + CHANNEL_LABELS);
	std::vector<channel_info> channels = server_channels;
	free_chat_channels();

	my_strcp(lang, "en");
	load_channel_names();
	for (int i = 0; i < CHANNEL_LABELS; i++) {
		EXPECT_EQ(labels[i].name, channel_labels[i].name) << i;
		EXPECT_EQ(labels[i].description, channel_labels[i].description) << i;
	}
	ASSERT_EQ(channels.size(), server_channels.size());
	for (size_t i = 0; i < channels.size(); i++) {
		EXPECT_EQ(channels[i].number, server_channels[i].number);
		EXPECT_EQ(channels[i].name, server_channels[i].name);
		EXPECT_EQ(channels[i].description, server_channels[i].description);
	}
	// Matching lists could also come from falling back to the built-in set, so the log must hold
	// no message about the channel list.
	EXPECT_EQ(std::string::npos, logged().find("channel list"));
}

} // namespace
