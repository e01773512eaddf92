/*
 * Tests what the client does with its command line, together with three small helpers of its start
 * and main loop. Arguments installs a vector of strings as the program's arguments for as long as
 * it lives, and the tests then apply the options and look at the global variables behind them. The
 * remaining tests cover splitting a text into quoted words, deciding whether a frame is due under
 * a frame rate cap, and advancing the game's seconds.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/main.h"
#include "config/options_catalogue.h"
#include "config/qvconfig.h"
#include "render/gl_init.h"
#include "sound/sound.h"
#include "support/main_log.h"

namespace
{

// Keeps an argument vector alive as the program's.
class Arguments
{
public:
	// The strings are moved in before their addresses are taken, so argv_ points into this
	// object's own copies. They stay valid only while it lives and args_ is not changed.
	explicit Arguments(std::vector<std::string> args) : args_(std::move(args))
	{
		for (std::string &a : args_)
			argv_.push_back(&a[0]);
		// The list ends with a null pointer as main's does, and argc leaves it out: three
		// arguments give argc 3 and four pointers.
		argv_.push_back(nullptr);
		command_line_argc = static_cast<int>(args_.size());
		command_line_argv = argv_.data();
	}
	// Clears the globals, which would otherwise point at freed strings when the next test runs.
	~Arguments()
	{
		command_line_argc = 0;
		command_line_argv = nullptr;
	}

private:
	std::vector<std::string> args_;
	std::vector<char *> argv_;
};

class CommandLine : public testing::Test
{
protected:
	// The options have to be registered before any can be found by name, and once is enough for
	// the whole suite.
	static void SetUpTestSuite() { init_vars(); }
	void SetUp() override
	{
		full_screen = 0;
		music_gain = 1.0f;
		limit_fps = 0;
	}
};

TEST_F(CommandLine, LongOptionsGoByLongNameAndTheLastArgumentNamesTheProfile)
{
	Arguments args({"valdrune", "--full_screen=1", "test"});
	apply_command_line_options();
	EXPECT_EQ(1, full_screen);
	EXPECT_STREQ("test", get_server_profile_arg());
}

TEST_F(CommandLine, AShortOptionTakesTheNextArgumentAsItsValue)
{
	Arguments args({"valdrune", "-mgain", "0.5"});
	apply_command_line_options();
	EXPECT_FLOAT_EQ(0.5f, music_gain);
	// The value is also the last argument, so it names the profile.
	EXPECT_STREQ("0.5", get_server_profile_arg());
}

TEST_F(CommandLine, ShortOptionForms)
{
	struct Case {
		std::vector<std::string> args;
		float gain;
		int fps;
	};
	const Case cases[] = {
		{{"valdrune", "-mgain=0.25"}, 0.25f, 0},
		// An option after it is no value.
		{{"valdrune", "-mgain", "-lfps=30"}, 1.0f, 30},
		{{"valdrune", "-lfps", "15"}, 1.0f, 15},
		{{"valdrune", "-mgain"}, 1.0f, 0},
		{{"valdrune", "--limit_fps=20", "-mgain", "0.75", "main"}, 0.75f, 20},
		// Arguments without a dash are not options.
		{{"valdrune", "mgain=0.1", "main"}, 1.0f, 0},
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.args[1]);
		// The framework calls SetUp once per test, not per row, so the options are reset by hand.
		// Otherwise a gain of 0.25 would carry over into the next row.
		SetUp();
		Arguments args(c.args);
		apply_command_line_options();
		EXPECT_FLOAT_EQ(c.gain, music_gain);
		EXPECT_EQ(c.fps, limit_fps);
	}
}

// The log level arguments are taken before the options exist: they are no
// option names, and the options among them still apply.
TEST_F(CommandLine, LogLevelArgumentsAreNoOptions)
{
	qvtest::use_temporary_home();
	qvtest::make_dirs(get_path_config());
	init_logging("log");
	{
		Arguments args({"valdrune", "-ll=d", "--debug", "--log_level=info", "-lfps=25", "main"});
		apply_command_line_options();
	}
	// The option between the log level arguments and the profile name was still applied.
	EXPECT_EQ(25, limit_fps);
	const std::string log = qvtest::take_main_log();
	exit_logging();
	EXPECT_EQ(std::string::npos, log.find("Can't find var")) << log;
}

TEST_F(CommandLine, WithoutArgumentsThereIsNoProfileName)
{
	{
		Arguments args({"valdrune"});
		EXPECT_STREQ("", get_server_profile_arg());
	}
	// The destroyed Arguments left argc at 0, and this case must give an empty name as well.
	EXPECT_STREQ("", get_server_profile_arg());
}

struct SplitCase {
	std::string text;
	std::vector<std::string> words;
};

class SplitQuotedWords : public testing::TestWithParam<SplitCase>
{
};

TEST_P(SplitQuotedWords, SplitsAtBlanksOutsideQuotes)
{
	std::string text = GetParam().text;
	// A pointer that is neither null nor usable, so the null expected for zero words proves that
	// the function sets it.
	char **words = reinterpret_cast<char **>(1);
	int count = split_quoted_words(&text[0], &words);
	ASSERT_EQ(GetParam().words.size(), static_cast<size_t>(count));
	if (count == 0) {
		EXPECT_EQ(nullptr, words);
		return;
	}
	ASSERT_NE(nullptr, words);
	for (int i = 0; i < count; i++)
		EXPECT_EQ(GetParam().words[i], words[i]) << i;
	// A null pointer follows the last word and is not part of the count.
	EXPECT_EQ(nullptr, words[count]);
	free_word_list(words);
}

// A blank at the start gives an empty first word, while repeated or trailing blanks add none.
// Quotes are dropped without ending a word, so x"y z"w is one word, and an unclosed quote runs to
// the end of the text.
INSTANTIATE_TEST_SUITE_P(Texts, SplitQuotedWords,
	testing::Values(SplitCase{"a \"b c\"", {"a", "b c"}}, SplitCase{"", {}}, SplitCase{" x", {"", "x"}},
		SplitCase{"one\ttwo\nthree", {"one", "two", "three"}}, SplitCase{"a   b", {"a", "b"}},
		SplitCase{"a b ", {"a", "b"}}, SplitCase{"say \"hello  world\" now", {"say", "hello  world", "now"}},
		SplitCase{"x\"y z\"w", {"xy zw"}}, SplitCase{"\"open quote", {"open quote"}},
		SplitCase{"\"\"", {""}}));

TEST(SplitQuotedWordsLimit, At512WordsTheRestIsIgnored)
{
	std::string text;
	for (int i = 0; i < 600; i++)
		text += "w" + std::to_string(i) + " ";
	char **words = nullptr;
	EXPECT_EQ(512, split_quoted_words(&text[0], &words));
	// Words count from w0, so the last one kept is w511, and the closing null needs a 513th place
	// in the list.
	EXPECT_STREQ("w511", words[511]);
	EXPECT_EQ(nullptr, words[512]);
	free_word_list(words);
	free_word_list(nullptr);
}

// A frame is due when 1000 divided by the milliseconds passed, as a whole number, is not above the
// limit. In the last row 2 - 4294967294 wraps to 4 ms, and 1000 / 4 = 250 is above 60.
TEST(FrameCap, DrawsWhenTheRateStaysWithinTheCap)
{
	struct Case {
		int limit;
		uint32_t now, last;
		int due;
	};
	const Case cases[] = {
		{0, 100, 100, 1},  // no cap: every pass draws
		{0, 105, 100, 1},
		{50, 110, 100, 0}, // 1000 / 10 = 100 > 50
		{50, 120, 100, 1}, // 1000 / 20 = 50
		{50, 119, 100, 0}, // 1000 / 19 = 52
		{50, 100, 100, 0}, // no time passed
		{1, 2100, 100, 1},
		{60, 2, 4294967294u, 0},   // the tick wrapped: 4 ms
	};
	for (const Case &c : cases)
		EXPECT_EQ(c.due, frame_due(c.limit, c.now, c.last)) << c.limit << " " << c.now << " " << c.last;
}

TEST(GameClock, SecondsAdvanceUpTo59WithoutANewMinute)
{
	game_second = 0;
	next_second_time = 1000;
	// The clock catches up in steps: 1000, 2000 and 3000 have passed at 3500, which makes three
	// seconds and sets the next one at 4000.
	cur_time = 3500;
	advance_game_clock();
	EXPECT_EQ(3, game_second);
	EXPECT_EQ(4000u, next_second_time);
	cur_time = 4000; // not yet past it
	advance_game_clock();
	EXPECT_EQ(3, game_second);
	cur_time = 200000;
	advance_game_clock();
	EXPECT_EQ(59, game_second);
	// From 3 to 59 there are 56 steps, and 4000 + 56 * 1000 = 60000. The clock then waits there,
	// although the time is far beyond it.
	EXPECT_EQ(60000u, next_second_time);
	EXPECT_LT(next_second_time, cur_time);
}

} // namespace
