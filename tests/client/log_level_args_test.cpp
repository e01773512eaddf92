/*
 * Feeds argument lists to parse_log_level_args and compares the resulting global log level with
 * the expected one, from 0 for error to 4 for verbose debug.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/qvloggingwrapper.h"
#include "client/main.h"

namespace
{

struct ArgsCase
{
	std::vector<std::string> args;
	int level;
};

class LogLevelArgs : public testing::TestWithParam<ArgsCase>
{
};

TEST_P(LogLevelArgs, SetsTheLevelOfTheLastMatchingArgument)
{
	// Level 2 is the starting point, so cases whose arguments match nothing expect 2.
	set_log_level(2);
	// A local copy gives argv writable characters; the loop below takes references so that the
	// pointers stay valid during the call.
	std::vector<std::string> args = GetParam().args;
	std::vector<char *> argv;
	std::string program = "valdrune";
	argv.push_back(&program[0]);
	for (std::string &a : args)
		argv.push_back(&a[0]);
	parse_log_level_args(static_cast<int>(argv.size()), argv.data());
	EXPECT_EQ(GetParam().level, get_log_level());
	set_log_level(2);
}

INSTANTIATE_TEST_SUITE_P(Arguments, LogLevelArgs,
	testing::Values(ArgsCase{{}, 2}, ArgsCase{{"--log_level=error"}, 0}, ArgsCase{{"-ll=e"}, 0},
		ArgsCase{{"--log_level=warning"}, 1}, ArgsCase{{"-ll=w"}, 1}, ArgsCase{{"-ll=e", "-ll=i"}, 2},
		ArgsCase{{"--log_level=debug"}, 3}, ArgsCase{{"-ll=d"}, 3}, ArgsCase{{"--log_level=debug_verbose"}, 4},
		ArgsCase{{"-ll=dv"}, 4}, ArgsCase{{"--debug"}, 4},
		// The last matching one wins; anything else leaves the level alone.
		ArgsCase{{"--debug", "-ll=w"}, 1}, ArgsCase{{"-ll=w", "--log_level=verbose"}, 1},
		ArgsCase{{"--log_level=verbose"}, 2}, ArgsCase{{"--log_level=Debug"}, 2}, ArgsCase{{"-ll=debug"}, 2},
		ArgsCase{{"--log_level=debug "}, 2}, ArgsCase{{"-ll"}, 2}, ArgsCase{{"-ll=e", "--debugging"}, 0}));

} // namespace
