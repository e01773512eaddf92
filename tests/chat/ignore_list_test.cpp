// The ignore list: the commands' parsing and messages, the per-user file
// written and read back (a temporary file renamed into place), the liberal
// reading of list files, and which received lines are dropped.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "chat_fixture.h"

#include "base/qvloggingwrapper.h"
#include "chat/chat.h"
#include "chat/console.h"
#include "chat/ignore.h"
#include "text/translate.h"
#include "io/qvpathwrapper.h"
#include "support/test_support.h"

namespace
{

// Names go in through the ignore commands and received lines through the filter, and the tests
// check the messages, the list in memory and the files on disk. Each entry carries a type digit:
// '1' covers private messages, '2' channels and '0' both. The list and its files are shared state,
// so every test starts by deleting the files and reloading.
class IgnoreList : public ChatFixture
{
protected:
	void SetUp() override
	{
		remove(config_file("local_ignores.txt").c_str());
		remove(config_file("global_ignores.txt").c_str());
		save_ignores = 1;
		use_global_ignores = 1;
		// Both files are gone and the count is zero before the load, so a test begins with an
		// empty list whatever the previous one stored.
		ignore_count = 0;
		load_all_ignores();
		last_pm_sender[0] = '\0';
	}
	static std::string run(int (*command)(char *, int), const char *argument, int *colour = nullptr)
	{
		std::string text = argument;
		command(&text[0], (int)text.size());
		return last_line(colour);
	}
};

TEST_F(IgnoreList, IgnoreCommandParsesScopeAndName)
{
	// The rows share one list, so BOB is refused because of the first row. A blank after the first
	// word makes that word a scope, which is why "Fanny " fails, and "Mp" fails because only mp
	// and MP are accepted. The 16 letters of Abcdefghijklmnop are one over the limit.
	struct {
		const char *argument;
		const char *message;
		int colour;
		char type; // 0: nothing stored
	} cases[] = {
		{"mp Bob", "Bob was added to your ignore list!", 3, '1'},
		{"  Carla", "Carla was added to your ignore list!", 3, '0'},
		{"canaux Dana", "Dana was added to your ignore list!", 3, '2'},
		{"Mp Erik", "Mauvais argument ! Arguments valables : tout, mp ou MP, canal ou canaux.", 0, 0},
		{"Fanny ", "Mauvais argument ! Arguments valables : tout, mp ou MP, canal ou canaux.", 0, 0},
		{"Abcdefghijklmno more",
		 "Mauvais argument ! Arguments valables : tout, mp ou MP, canal ou canaux.", 0, 0},
		{"tout Abcdefghijklmnop",
		 "Name too long, the max limit is 15 characters. Name not added to the ignore list!", 0, 0},
		{"Jo", "Name too short, only names>=3 characters can be used! Name not added to the ignore list!", 0,
		 0},
		{"BOB", "You are already ignoring BOB!", 0, 0},
	};
	for (const auto &c : cases) {
		int colour = -1;
		EXPECT_EQ(c.message, run(cmd_ignore, c.argument, &colour)) << c.argument;
		EXPECT_EQ(c.colour, colour) << c.argument;
	}
	EXPECT_EQ(3, ignore_count);
	EXPECT_TRUE(is_name_ignored("bob", '1'));
	EXPECT_FALSE(is_name_ignored("bob", '2'));
	EXPECT_TRUE(is_name_ignored("dana", '2'));
	// Carla was stored for everything, so a question about private messages alone also finds her.
	EXPECT_TRUE(is_name_ignored("CARLA", '1'));
	EXPECT_EQ("Bob 1\nCarla 0\nDana 2\n", qvtest::read_file(config_file("local_ignores.txt")));
}

TEST_F(IgnoreList, FileRoundTripKeepsEveryEntryAndSharedNamesAfterARemoval)
{
	qvtest::write_file(config_file("global_ignores.txt"), "Shared 2\n");
	load_all_ignores();
	ASSERT_EQ(1, add_ignored_name("Alpha", 1, '1'));
	ASSERT_EQ(1, add_ignored_name("Beta", 1, '0'));
	// An addition writes only the new entry, so the shared name is not in the local file yet; the
	// removal below rewrites the file from the whole list.
	EXPECT_EQ("Alpha 1\nBeta 0\n", qvtest::read_file(config_file("local_ignores.txt")));
	EXPECT_EQ(1, remove_ignored_name("ALPHA"));
	// A name that is no longer there gives -1, which tells a miss from a removal.
	EXPECT_EQ(-1, remove_ignored_name("Alpha"));
	// The rewrite holds every entry left, the shared one included.
	EXPECT_EQ("Shared 2\nBeta 0\n", qvtest::read_file(config_file("local_ignores.txt")));
	EXPECT_FALSE(qvtest::path_exists(config_file("local_ignores.txt.tmp")));
	// With the shared file switched off, Shared can only come back from the local file.
	use_global_ignores = 0;
	ignore_count = 0;
	load_all_ignores();
	EXPECT_EQ(2, ignore_count);
	EXPECT_TRUE(is_name_ignored("Shared", '2'));
	EXPECT_TRUE(is_name_ignored("beta", '1'));
	EXPECT_FALSE(is_name_ignored("Alpha", '1'));
}

TEST_F(IgnoreList, ListFilesAreReadLiberally)
{
	// Bob takes type 1 from Ann's line before him, and Carl takes 2 from the digit inside his
	// name. A carriage return ends a line as well as a newline does.
	std::string list = std::string("Ann 1\n") + "Bo b\n" // no digit: the type before; blanks vanish
			   + "Ca2rl\r"                          // the digit is the type, not part of the name
			   + "\n   \n"                          // empty lines add nothing
			   + "ann 0\n"                          // already there: skipped, reading goes on
			   + "Averyveryverylongname 0\n"        // longer than a slot: skipped
			   + "Dee 2\n" + "Unterminated 0";
	qvtest::write_file(config_file("local_ignores.txt"), list);
	load_all_ignores();
	std::string text;
	cmd_ignores(&text[0], 0);
	EXPECT_EQ("You are currently ignoring:\nAnn(MP), Bob(MP), Carl(CANAUX), Dee(CANAUX)", last_line());
	// The last entry has no line ending and is not stored, which leaves Ann, Bob, Carl and Dee.
	EXPECT_EQ(4, ignore_count);
}

TEST_F(IgnoreList, EmptyListingAndUnignoreMessages)
{
	std::string text;
	cmd_ignores(&text[0], 0);
	EXPECT_EQ("You are ignoring no one!", last_line());
	// The leading blank is skipped before the length is measured, so Jo counts as two letters.
	EXPECT_EQ("Name too short, only names>=3 characters can be used! Name not removed from the ignore list!",
		  run(cmd_unignore, " Jo"));
	EXPECT_EQ("You are NOT ignoring Zed in the first place!", run(cmd_unignore, "Zed"));
	add_ignored_name("Zed", 0, '0');
	EXPECT_EQ("OK, zed was removed from your ignore list!", run(cmd_unignore, "zed"));
	EXPECT_EQ(0, ignore_count);
}

TEST_F(IgnoreList, LinesOfIgnoredSendersAreDropped)
{
	add_ignored_name("Pmonly", 0, '1');
	add_ignored_name("Chanonly", 0, '2');
	add_ignored_name("Everyone", 0, '0');
	// The channel decides which types apply: private messages are dropped for types 1 and 0, local
	// and channel lines for 2 and 0, and a moderator's private message is shown even from
	// Everyone. The sender's place depends on the line's form: after "from", inside brackets,
	// after "(*)" or at the start. Some literals are split after the colour byte because letters
	// such as C and E would be read as part of the hex escape.
	struct {
		uint8_t channel;
		std::string line;
		int dropped;
	} cases[] = {
		{CHAT_PERSONAL, "\x88[PM from Pmonly: hi]", 1},
		{CHAT_PERSONAL, "\x88[PM from Chanonly: hi]", 0},
		{CHAT_PERSONAL, "\x88[PM from EVERYONE: hi]", 1},
		{CHAT_LOCAL, "\x85" "Chanonly: hello", 1},
		{CHAT_LOCAL, "\x85" "Pmonly: hello", 0},
		{CHAT_LOCAL, "\x85(*) Chanonly summons a rat", 1},
		{CHAT_GM, "\x8b#GM from Chanonly: guild news", 1},
		{CHAT_MOD, "\x83#Mod Chat from Everyone: x", 1},
		{CHAT_CHANNEL1, "\x86[Chanonly]: trade", 1},
		{CHAT_MODPM, "\x88[Mod PM from Everyone: x]", 0},
		// Named by its first word; the server text filter still shows it.
		{CHAT_SERVER, "\x82" "Everyone logged in", 1},
		{CHAT_SERVER, "\x82" "Someone logged in", 0},
	};
	for (const auto &c : cases)
		EXPECT_EQ(c.dropped, is_line_ignored(c.line.c_str(), (int)c.line.size(), c.channel)) << c.line;
}

TEST_F(IgnoreList, LastPrivateSenderIsTheLastOneShown)
{
	add_ignored_name("Pest", 0, '0');
	std::string shown = "\x88[PM from Friend: hi]", dropped = "\x88[PM from Pest: hi]";
	// The filter also records the sender of a private message it lets through. A dropped one must
	// leave that name alone, so Friend is still there after Pest's line.
	EXPECT_EQ(0, is_line_ignored(shown.c_str(), (int)shown.size(), CHAT_PERSONAL));
	EXPECT_STREQ("Friend", last_pm_sender);
	EXPECT_EQ(1, is_line_ignored(dropped.c_str(), (int)dropped.size(), CHAT_PERSONAL));
	EXPECT_STREQ("Friend", last_pm_sender);
}

TEST_F(IgnoreList, SenderWordsStopAtTheirSetAndFifteenCharacters)
{
	// The set number selects what ends the word, such as a colon in set 0 or a closing bracket in
	// set 3. In the last row no stop character comes, and the 18 letters are cut to 15 so that the
	// word and its terminator fit the buffer.
	struct {
		const char *text;
		int stop_set;
		const char *word;
	} cases[] = {
		{"Bob: hi", 0, "Bob"},	  {"Bob\x85hi there", 1, "Bob"}, {"Bob\tx", 2, "Bob"},
		{"Bob]: x", 3, "Bob"},	  {"Bob-the", 4, "Bob"},	 {"Abcdefghijklmnopqr", 0, "Abcdefghijklmno"},
	};
	for (const auto &c : cases) {
		char out[MAX_IGNORE_NAME];
		copy_sender_word(c.text, (int)strlen(c.text), c.stop_set, 0, out);
		EXPECT_STREQ(c.word, out) << c.text;
	}
}

} // namespace
