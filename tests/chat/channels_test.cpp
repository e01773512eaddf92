// The channel list read from a real "languages/<lang>/strings/channels.xml"
// through the file system: labels and channels with their UTF-8 texts in
// ISO-8859-1, the English fallback, the root name, malformed nodes skipped,
// and the built-in set where the file gives no channel.
#include <string>

#include <gtest/gtest.h>

#include "base/qvloggingwrapper.h"
#include "chat/chat.h"
#include "text/translate.h"
#include "render/font_fixture.h"
#include "support/test_support.h"

namespace
{

class ChannelList : public ::testing::Test
{
protected:
	static void SetUpTestSuite()
	{
		fonttest::start_file_system();
		init_logging("log");
	}
	static void TearDownTestSuite() { exit_logging(); }
	void SetUp() override
	{
		// The closing slash is needed: write_list joins "languages/" straight to this prefix, and
		// the loader gets the same string.
		path_ = data_.path() + "/";
		set_datadir(path_.c_str());
		// The channel list and the slots are globals that outlive a test: a 42 or 77 put in a slot
		// by one test would still be joined in the next.
		free_chat_channels();
		memset(active_channels, 0, sizeof(active_channels));
	}
	void write_list(const char *language, const std::string &xml)
	{
		const std::string folder = path_ + "languages/" + language + "/strings";
		qvtest::make_dirs(folder);
		qvtest::write_file(folder + "/channels.xml", xml);
	}
	// Points into server_channels itself, so the result must not be kept over a reload. Null is
	// how the tests see that a node was skipped.
	static const channel_info *channel(int32_t number)
	{
		for (const channel_info &c : server_channels)
			if (c.number == number)
				return &c;
		return nullptr;
	}
	qvtest::TempDir data_;
	std::string path_;
};

// Channels 1 and 7 are good; 8 has an empty text and the last node has the wrong element name. The
// literals are split after \xa9 because the b that follows would be read as one more hex digit of
// the escape.
const char french_list[] =
	"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
	"<channels>\n"
	"  <!-- les canaux du serveur -->\n"
	"  <label name=\"Canal %d\" index=\"0\">Le canal %d</label>\n"
	"  <label name=\"Tous\" index=\"2\">Tout le chat</label>\n"
	"  <label name=\"Hors\" index=\"14\">ignored: no such slot</label>\n"
	"  <label index=\"3\">no name</label>\n"
	"  <channel number=\"1\" name=\"D\xc3\xa9" "butants\">Questions des d\xc3\xa9" "butants</channel>\n"
	"  <channel number=\"7\" name=\"March\xc3\xa9\">Commerce</channel>\n"
	"  <channel number=\"8\" name=\"Vide\"></channel>\n"
	"  <canal number=\"9\" name=\"Autre\">unexpected</canal>\n"
	"</channels>\n";

TEST_F(ChannelList, FileGivesLabelsAndChannelsInIsoText)
{
	write_list("fr", french_list);
	strcpy(lang, "fr");
	load_channel_names();
	ASSERT_EQ(2u, server_channels.size());
	ASSERT_NE(nullptr, channel(1));
	// The two UTF-8 bytes C3 A9 must arrive as the single byte E9.
	EXPECT_EQ("D\xe9" "butants", channel(1)->name);
	EXPECT_EQ("Questions des d\xe9" "butants", channel(1)->description);
	EXPECT_EQ("March\xe9", channel(7)->name);
	EXPECT_EQ(nullptr, channel(8)); // no description: skipped
	EXPECT_EQ(nullptr, channel(9));
	EXPECT_EQ("Tous", get_channel_info(CHANNEL_FILTER_ALL)->name);
	EXPECT_EQ(nullptr, get_channel_info(CHAT_NONE)); // the nameless label was skipped
	// A joined channel the list lacks is named from the file's template.
	active_channels[2] = 42;
	// Slot 2 holds 42, which takes the place of %d in both texts of the label with index 0.
	const channel_info *made = get_channel_info(CHAT_CHANNEL1 + 2);
	ASSERT_NE(nullptr, made);
	EXPECT_EQ("Canal 42", made->name);
	EXPECT_EQ("Le canal 42", made->description);
	// The entry made by the first lookup stays in the list: the second lookup finds it again, and
	// the size is 2 + 1 = 3, not 4.
	EXPECT_EQ(made, get_channel_info(CHAT_CHANNEL1 + 2));
	EXPECT_EQ(3u, server_channels.size());
}

TEST_F(ChannelList, MissingLanguageFallsBackToEnglishThenToTheBuiltInSet)
{
	// The root is in capitals here and must still be accepted.
	write_list("en", "<CHANNELS><channel number=\"3\" name=\"Trade\">Buy and sell</channel></CHANNELS>");
	strcpy(lang, "de");
	load_channel_names();
	ASSERT_EQ(1u, server_channels.size());
	EXPECT_EQ("Trade", server_channels[0].name);

	// This folder has neither a "de" nor an "en" list, so the five built-in channels replace
	// Trade.
	qvtest::TempDir empty;
	set_datadir((empty.path() + "/").c_str());
	load_channel_names();
	ASSERT_EQ(5u, server_channels.size());
	EXPECT_EQ("Newbie", server_channels[0].name);
	EXPECT_EQ("All", get_channel_info(CHANNEL_FILTER_ALL)->name);
}

TEST_F(ChannelList, WrongRootOrNoChannelGivesTheBuiltInSet)
{
	strcpy(lang, "en");
	const char *const lists[] = {
		"<CHANNEL><channel number=\"3\" name=\"Trade\">Buy and sell</channel></CHANNEL>",
		"<channels><label name=\"Tous\" index=\"2\">Tout le chat</label></channels>",
		"<channels><channel number=\"3\" name=\"Trade\">", // cut short
	};
	for (const char *xml : lists) {
		write_list("en", xml);
		load_channel_names();
		ASSERT_EQ(5u, server_channels.size()) << xml;
		// The files call number 3 Trade and the built-in set calls it Market, so the name tells
		// which list was loaded. "All" shows that the second file's label "Tous" was dropped along
		// with the file.
		EXPECT_EQ("Market", channel(3)->name) << xml;
		EXPECT_EQ("All", get_channel_info(CHANNEL_FILTER_ALL)->name) << xml;
	}
}

TEST_F(ChannelList, TemplateWithoutItsNumberGivesWayToTheBuiltInOne)
{
	// Neither label text has the %d that takes the channel number, so name and description both
	// come from the built-in template, filled with the 77 of slot 0.
	write_list("en", "<channels><label name=\"Channel %s\" index=\"0\">Chan %n</label>"
			 "<channel number=\"3\" name=\"Trade\">Buy and sell</channel></channels>");
	strcpy(lang, "en");
	load_channel_names();
	active_channels[0] = 77;
	const channel_info *made = get_channel_info(CHAT_CHANNEL1);
	ASSERT_NE(nullptr, made);
	EXPECT_EQ("Channel 77", made->name);
	EXPECT_EQ("Channel 77", made->description);
}

} // namespace
