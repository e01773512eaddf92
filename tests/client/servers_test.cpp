/*
 * Checks how the client reads its list of server profiles, picks one from the command line and
 * prepares that profile's folder below the per-user folder. A case writes a servers.lst and has
 * load_server_list fill the global servers array and num_servers. Where a choice matters, it then
 * sets the command line globals and calls select_server_profile, which works on the list already
 * loaded. Results are read back from the globals, the getters and the files on disk. Fatal
 * outcomes run as death tests, so that the exit happens in a child process.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include <unistd.h>
#include <vector>

#include "client/main.h"
#include "client/multiplayer.h"
#include "client/servers.h"
#include "io/qvpathwrapper.h"
#include "support/test_support.h"

namespace
{

// Each test gets its own per-user folder and its own working folder, where
// a list given by name alone is found when the player has no copy.
class ServerList : public testing::Test
{
protected:
	// The profile list, the choice and the command line are globals that outlive a test, so they
	// are put back to "nothing loaded, nothing chosen" here. The temporary home is set before the
	// per-user folder is looked up and emptied.
	void SetUp() override
	{
		qvtest::use_temporary_home();
		// The per-user folder lives for the whole program: empty it.
		for (const auto &entry : std::filesystem::directory_iterator(get_path_config_base()))
			std::filesystem::remove_all(entry.path());
		ASSERT_EQ(0, chdir(work_.path().c_str()));
		num_servers = 0;
		cur_server = -1;
		command_line_argc = 0;
		command_line_argv = nullptr;
	}

	// Runs before work_ is destroyed, so the process no longer stands in that folder when the
	// member goes.
	void TearDown() override { ASSERT_EQ(0, chdir("/")); }

	void write_list(const std::string &text) { qvtest::write_file(work_.file("servers.lst"), text); }

	// The pointers in argv_ lead into the strings of args_, so both are members and stay valid
	// after this returns. Each call rebuilds the pointers, because the strings have been replaced.
	void use_arguments(std::vector<std::string> args)
	{
		args_ = std::move(args);
		argv_.clear();
		for (std::string &a : args_)
			argv_.push_back(&a[0]);
		// Ends the array with a null as main's argv does; the count comes from args_, so the null
		// is not part of it.
		argv_.push_back(nullptr);
		command_line_argc = static_cast<int>(args_.size());
		command_line_argv = argv_.data();
	}

	qvtest::TempDir work_;
	std::vector<std::string> args_;
	std::vector<char *> argv_;
};

TEST_F(ServerList, ReadsFiveFieldsSeparatedByRunsOfBlanksAndTabs)
{
	// The three profiles end in \r\n, in a lone \r and at the end of the text, so each of these
	// must close a line. The comment line and the blank line give no profile, hence a count of 3.
	write_list("# the delivered list\n"
	           "\n"
	           "test \t mydir\t\t game.example.org   2001 \tTest server # a comment\r\n"
	           "main main 127.0.0.1 2000 Local server\r"
	           "other o h 7 last line without an end");
	load_server_list("servers.lst");
	ASSERT_EQ(3, num_servers);
	EXPECT_STREQ("test", servers[0].name);
	EXPECT_STREQ("mydir", servers[0].dir);
	EXPECT_STREQ("game.example.org", servers[0].host);
	EXPECT_EQ(2001, servers[0].port);
	// The description is the rest of the line up to the '#', blanks included.
	EXPECT_STREQ("Test server ", servers[0].description);
	EXPECT_STREQ("Local server", servers[1].description);
	EXPECT_STREQ("last line without an end", servers[2].description);
}

TEST_F(ServerList, FieldsAreCutToTheirSizes)
{
	const std::string long_word(300, 'x');
	// The port must still be read as 2000 after three overlong words, or the line would be
	// invalid. The cut part of a word therefore has to be skipped, not passed on to the next
	// field.
	write_list(long_word + " " + long_word + " " + long_word + " 2000 " + long_word + "\n");
	load_server_list("servers.lst");
	ASSERT_EQ(1, num_servers);
	// 19 characters and the closing zero take 20 bytes; likewise 60 for the host and 100 for the
	// description.
	EXPECT_EQ(19u, strlen(servers[0].name));
	EXPECT_EQ(19u, strlen(servers[0].dir));
	EXPECT_EQ(59u, strlen(servers[0].host));
	EXPECT_EQ(99u, strlen(servers[0].description));
}

TEST_F(ServerList, AnInvalidLineEndsTheReadingAndKeepsTheProfilesBefore)
{
	struct Case {
		const char *bad_line;
	};
	const Case cases[] = {
		{"nodesc dir host 2000\n"},       // no description
		{"zero dir host 0 port zero\n"},  // port 0
		{"word dir host port text\n"},    // port not a number
		{"lonely\n"},
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.bad_line);
		// The valid "third" line shows that reading stops at the bad line and does not skip it:
		// going on would give 2 profiles. As num_servers is not reset between cases, each load
		// must also start counting afresh.
		write_list(std::string("first d h 1 one\n") + c.bad_line + "third d h 3 three\n");
		load_server_list("servers.lst");
		ASSERT_EQ(1, num_servers);
		EXPECT_STREQ("first", servers[0].name);
	}
}

TEST_F(ServerList, ThePlayersCopyComesBeforeTheDeliveredOne)
{
	write_list("delivered d h 1 delivered list\n");
	qvtest::write_file(std::string(get_path_config_base()) + "servers.lst", "own d h 1 the player's copy\n");
	load_server_list("servers.lst");
	ASSERT_EQ(1, num_servers);
	EXPECT_STREQ("own", servers[0].name);
}

using ServerListDeathTest = ServerList;

TEST_F(ServerListDeathTest, FatalListsEndTheProgramWithCode1)
{
	// In this style the child starts the test program again and runs this test up to the tested
	// statement, SetUp included.
	testing::FLAGS_gtest_death_test_style = "threadsafe";
	EXPECT_EXIT(load_server_list("missing.lst"), testing::ExitedWithCode(1), "missing.lst file missing");
	write_list("");
	EXPECT_EXIT(load_server_list("servers.lst"), testing::ExitedWithCode(1), "servers.lst is empty");
	std::string eleven;
	for (int i = 0; i < 11; i++)
		eleven += "s" + std::to_string(i) + " d h 1 server\n";
	write_list(eleven);
	EXPECT_EXIT(load_server_list("servers.lst"), testing::ExitedWithCode(1), "Too many servers specified in");
}

TEST_F(ServerList, TenProfilesAreAllowed)
{
	std::string ten;
	for (int i = 0; i < 10; i++)
		ten += "s" + std::to_string(i) + " d h 1 server\n";
	// The limit counts profiles, not lines, so a comment and a blank line after the tenth must not
	// trigger the "too many" exit.
	write_list(ten + "# comments after the tenth are fine\n\n");
	load_server_list("servers.lst");
	EXPECT_EQ(10, num_servers);
}

TEST_F(ServerList, TheProfileIsChosenByTheLastArgumentWithoutRegardToCase)
{
	write_list("main maindir 10.0.0.1 2000 main server\ntest testdir 10.0.0.2 2001 test server\n");
	load_server_list("servers.lst");
	struct Case {
		std::vector<std::string> args;
		const char *chosen;
	};
	const Case cases[] = {
		{{"valdrune"}, "main"},
		{{"valdrune", "TEST"}, "test"},
		{{"valdrune", "MAIN"}, "main"},
		{{"valdrune", "--full_screen=1", "test"}, "test"},
		// An unknown profile falls back to main.
		{{"valdrune", "-mgain", "0.5"}, "main"},
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.args.back());
		use_arguments(c.args);
		// Each choice replaces the one before. The last argument is looked up even when it belongs
		// to an option: "0.5" matches no profile, so main is taken.
		select_server_profile();
		EXPECT_STREQ(c.chosen, get_server_name());
	}
	// The last case chose main, so its address and port are the ones left in the globals. The
	// lookup returns the position in the list, 1 for the second line, or -1 when there is none.
	EXPECT_STREQ("10.0.0.1", server_address);
	EXPECT_EQ(2000, server_port);
	EXPECT_EQ(find_server_profile("Test"), 1);
	EXPECT_EQ(find_server_profile("nowhere"), -1);
}

TEST_F(ServerList, BeforeAChoiceThereIsNoProfile)
{
	EXPECT_STREQ("", get_server_dir());
	EXPECT_STREQ("<unset>", get_server_name());
}

TEST_F(ServerListDeathTest, WithoutAMainProfileAnUnknownNameEndsWithCode1)
{
	testing::FLAGS_gtest_death_test_style = "threadsafe";
	write_list("test testdir h 2001 test server\n");
	load_server_list("servers.lst");
	// With the program name alone the choice falls back to main, which this list lacks, so the
	// message names main.
	use_arguments({"valdrune"});
	EXPECT_EXIT(select_server_profile(), testing::ExitedWithCode(1),
	            "Server profile not found in servers.lst for server: main");
}

TEST_F(ServerList, ANewProfileFolderGetsTheMainProfilesIniFile)
{
	const std::string base = get_path_config_base();
	qvtest::make_dirs(base + "main");
	qvtest::write_file(base + "main/vd.ini", "#from the main profile\n");
	qvtest::write_file(base + "vd.ini", "#from the base\n");
	// The name "new" and the folder "newdir" differ, to show that the folder comes from the second
	// field.
	write_list("main main h 1 main server\nnew newdir h 2 new server\n");
	load_server_list("servers.lst");
	use_arguments({"valdrune", "new"});
	select_server_profile();
	EXPECT_EQ("#from the main profile\n", qvtest::read_file(base + "newdir/vd.ini"));
	EXPECT_STREQ("newdir", get_server_dir());
}

TEST_F(ServerList, WithoutAMainIniTheBaseIniSeedsTheFolder)
{
	const std::string base = get_path_config_base();
	qvtest::write_file(base + "vd.ini", "#from the base\n");
	write_list("new newdir h 2 new server\nmain main h 1 main server\n");
	load_server_list("servers.lst");
	use_arguments({"valdrune", "new"});
	select_server_profile();
	EXPECT_EQ("#from the base\n", qvtest::read_file(base + "newdir/vd.ini"));
}

TEST_F(ServerList, AnExistingProfileFolderIsLeftAlone)
{
	const std::string base = get_path_config_base();
	qvtest::make_dirs(base + "main");
	qvtest::write_file(base + "main/vd.ini", "#main\n");
	// The folder exists but has no vd.ini. It is the folder's existence that stops the seeding, so
	// the file must still be absent afterwards.
	qvtest::make_dirs(base + "old");
	write_list("main main h 1 main server\nold old h 2 old server\n");
	load_server_list("servers.lst");
	use_arguments({"valdrune", "old"});
	select_server_profile();
	EXPECT_FALSE(qvtest::path_exists(base + "old/vd.ini"));
}

TEST_F(ServerList, TheDeliveredListIsCopiedForThePlayerOnce)
{
	const std::string own = std::string(get_path_config_base()) + "servers.lst";
	write_list("main main h 1 delivered\n");
	load_server_list("servers.lst");
	use_arguments({"valdrune"});
	select_server_profile();
	EXPECT_EQ("main main h 1 delivered\n", qvtest::read_file(own));
	qvtest::write_file(own, "main main h 1 edited by the player\n");
	// The second choice finds the player's copy in place and must not write the delivered text
	// over the edit.
	select_server_profile();
	EXPECT_EQ("main main h 1 edited by the player\n", qvtest::read_file(own));
}

} // namespace
