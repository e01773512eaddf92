// The word filter: which words each kind of entry matches, the replacement
// in place with a bounded buffer, the capitals filter, the refusal of words
// made only of wildcards, and the player's file written and read back.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "chat_fixture.h"

#include "base/qvloggingwrapper.h"
#include "chat/chat.h"
#include "chat/filter.h"
#include "chat/ignore.h"
#include "text/translate.h"
#include "io/qvpathwrapper.h"
#include "support/test_support.h"

namespace
{

// Gives each test an empty filter table: both list files are removed before load_all_filters reads
// them, and the switches a test may turn off are set back to 1. Without that, entries left by an
// earlier test would change word_filter_count and the filtered texts.
class WordFilter : public ChatFixture
{
protected:
	void SetUp() override
	{
		remove(config_file("local_filters.txt").c_str());
		remove(config_file("global_filters.txt").c_str());
		use_global_filters = 1;
		caps_filter = 1;
		save_ignores = 1;
		load_all_filters();
	}
	// Runs one received line, colour byte included, through the filter and returns the result.
	// Size is the bound the filter is told, and the returned length must agree with the
	// terminator.
	static std::string filtered(const std::string &line, int size = 256)
	{
		// The vector is at least as long as the line and its terminator, so the copy below fits
		// even when a smaller size is passed.
		std::vector<char> buffer(size > (int)line.size() + 1 ? size : line.size() + 1, '\0');
		memcpy(buffer.data(), line.c_str(), line.size() + 1);
		int len = filter_received_text(buffer.data(), (int)line.size(), size);
		EXPECT_EQ(strlen(buffer.data()), (size_t)len);
		return std::string(buffer.data(), (size_t)len);
	}
};

TEST_F(WordFilter, EachKindMatchesItsWords)
{
	// An entry without an equals sign gets the replacement smeg, while "gone =" has an empty one
	// and leaves both blanks around the removed word.
	ASSERT_EQ(1, add_word_filter("darn", 1, 0));
	ASSERT_EQ(1, add_word_filter("*ing = ING", 1, 0));
	ASSERT_EQ(1, add_word_filter("pre* = X", 1, 0));
	ASSERT_EQ(1, add_word_filter("*mid* = Y", 1, 0));
	ASSERT_EQ(1, add_word_filter("gone =", 1, 0));
	struct {
		const char *in;
		const char *out;
	} cases[] = {
		{"\x85" "darn it", "\x85" "smeg it"},
		{"\x85" "DARN, darn2 darn.", "\x85" "smeg, smeg2 smeg."},
		{"\x85" "darnit", "\x85" "darnit"},
		{"\x85" "darn\xe9", "\x85" "darn\xe9"},
		{"\x85" "darn\xe0 x", "\x85" "darn\xe0 x"},
		{"\x85\x86" "darn", "\x85\x86" "smeg"},
		{"\x85" "singing loud", "\x85" "ING loud"},
		{"\x85" "ing", "\x85" "ING"},
		{"\x85" "prefix pre", "\x85" "X X"},
		{"\x85" "amidst mid", "\x85" "Y Y"},
		{"\x85" "all gone now", "\x85" "all  now"},
	};
	for (const auto &c : cases)
		EXPECT_EQ(c.out, filtered(c.in)) << c.in;
}

TEST_F(WordFilter, ReplacementStopsBeforeTheBufferIsFull)
{
	ASSERT_EQ(1, add_word_filter("ab = abcdefgh", 1, 0));
	// 3 + 2 * 6 = 15 bytes fit a 16-byte buffer once: the second would not.
	EXPECT_EQ("\x85" "abcdefgh ab", filtered("\x85" "ab ab", 16));
	// With room for both, each two-letter word grows by six bytes, so the same line ends at 15
	// bytes plus its terminator.
	EXPECT_EQ("\x85" "abcdefgh abcdefgh", filtered("\x85" "ab ab", 64));
}

TEST_F(WordFilter, WordsNoLongerThanTheirWildcardsAreRefused)
{
	for (const char *word : {"*", "**", "* = x", "** = y", "= z", ""})
		EXPECT_GT(0, add_word_filter(word, 1, 1)) << word;
	EXPECT_EQ(0, word_filter_count);
	EXPECT_EQ("\x85" "every word stays", filtered("\x85" "every word stays"));
	// The refusal holds for entries read from a file too: the first line is dropped and the second
	// still loads, which gives a count of 1.
	qvtest::write_file(config_file("local_filters.txt"), "** = gone\nfine = ok\n");
	load_all_filters();
	EXPECT_EQ(1, word_filter_count);
	EXPECT_EQ("\x85" "ok words", filtered("\x85" "fine words"));
}

TEST_F(WordFilter, ShoutedMessagesAreLowerCased)
{
	// The whole text is lowered, the speaker's name included. HEY! is left as it is, and so is a
	// text with only its initials in capitals.
	struct {
		const char *in;
		const char *out;
	} cases[] = {
		{"\x85" "Bob: HELLO THERE", "\x85" "bob: hello there"},
		{"\x85" "Bob: HEY!", "\x85" "Bob: HEY!"},
		{"\x86[Bob]: WHERE ARE YOU", "\x86[bob]: where are you"},
		{"\x85" "Bob: Hello There", "\x85" "Bob: Hello There"},
	};
	for (const auto &c : cases)
		EXPECT_EQ(c.out, filtered(c.in)) << c.in;
	caps_filter = 0;
	EXPECT_EQ("\x85" "Bob: HELLO THERE", filtered("\x85" "Bob: HELLO THERE"));
}

TEST_F(WordFilter, FileRoundTripAndSharedEntries)
{
	// One line ends in CR LF and the last has no line end, and both must load without stray
	// characters in their replacements.
	qvtest::write_file(config_file("global_filters.txt"), "shared = S\r\nlast = L");
	load_all_filters();
	// The leading blanks are skipped before the entry is stored, as the answer shows.
	std::string arg = "  local = there";
	cmd_filter(&arg[0], (int)arg.size());
	EXPECT_EQ("OK, local = there was added to your filter list!", last_line());
	// The lookup ignores case, so LOCAL is found as the stored local.
	arg = "LOCAL";
	cmd_filter(&arg[0], (int)arg.size());
	EXPECT_EQ("You are already filtering LOCAL", last_line());
	ASSERT_EQ(1, add_word_filter("other", 1, 1));
	EXPECT_EQ("local = there\nother = smeg\n", qvtest::read_file(config_file("local_filters.txt")));
	std::string none;
	cmd_filters(&none[0], 0);
	EXPECT_EQ("You are currently filtering:\nshared = S, last = L, local = there, other = smeg", last_line());
	// A shared entry goes from the table only.
	EXPECT_EQ(1, remove_word_filter("SHARED"));
	EXPECT_EQ("local = there\nother = smeg\n", qvtest::read_file(config_file("local_filters.txt")));
	EXPECT_EQ(1, remove_word_filter("local"));
	EXPECT_EQ("other = smeg\n", qvtest::read_file(config_file("local_filters.txt")));
	// Without the shared file a reload leaves only other from the player's file, so last passes
	// unchanged.
	use_global_filters = 0;
	load_all_filters();
	EXPECT_EQ(1, word_filter_count);
	EXPECT_EQ("\x85" "smeg last", filtered("\x85" "other last"));
	arg = "xy";
	cmd_unfilter(&arg[0], (int)arg.size());
	EXPECT_EQ("Word too short, only words>=3 characters can be used! Word not removed from the filter list!",
		  last_line());
}

} // namespace
