#include <gtest/gtest.h>

#include <SDL_thread.h>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "base/errors.h"
#include "base/qvloggingwrapper.h"
#include "io/qvpathwrapper.h"
#include "support/main_log.h"
#include "support/test_support.h"

// The connection log's handle lives for the whole run, so this program never
// lets it open: the connection log's normal path has its own program.
namespace
{

class PlainLogs : public testing::Test
{
protected:
	void SetUp() override
	{
		qvtest::use_temporary_home();
		qvtest::make_dirs(get_path_config());
		init_logging("log");
	}
	void TearDown() override { exit_logging(); }
};

TEST_F(PlainLogs, OpenLogWritesTheDatedHeader)
{
	FILE *f = open_log("chat_test.txt", "w");
	ASSERT_NE(nullptr, f);
	fputs("hello", f);
	fclose(f);
	std::string text = qvtest::read_file(std::string(get_path_config()) + "chat_test.txt");
	ASSERT_EQ(0u, text.find("\n\nLog started at "));
	std::string rest = text.substr(2);
	int y, mo, d, h, mi, s;
	char zone[64] = {};
	ASSERT_EQ(7, sscanf(rest.c_str(), "Log started at %4d-%2d-%2d %2d:%2d:%2d localtime (%63[^)])", &y, &mo, &d, &h,
			     &mi, &s, zone));
	EXPECT_NE(std::string::npos, text.find(std::string(" localtime (") + zone + ")\n\nhello"));
}

TEST_F(PlainLogs, UnopenableConnectionLogIsLoggedAndSkipped)
{
	// A folder where the file should be, in the per-server folder and in the
	// working folder that opening falls back to: it cannot be opened.
	qvtest::TempDir cwd;
	char saved_cwd[4096];
	ASSERT_NE(nullptr, getcwd(saved_cwd, sizeof(saved_cwd)));
	ASSERT_EQ(0, chdir(cwd.path().c_str()));
	qvtest::make_dirs(cwd.file("connection_log.txt"));
	qvtest::make_dirs(std::string(get_path_config()) + "connection_log.txt");
	EXPECT_EQ(EOF, log_conn("abc", 3));
	EXPECT_EQ(EOF, clear_conn_log());
	EXPECT_EQ(nullptr, open_log("connection_log.txt", "a"));
	ASSERT_EQ(0, chdir(saved_cwd));
	exit_logging();
	std::string log = qvtest::read_file(qvtest::main_log_path());
	EXPECT_NE(std::string::npos, log.find("] Erreur : Unable to open log file \"connection_log.txt\"\n"));
	init_logging("log");
}

} // namespace
