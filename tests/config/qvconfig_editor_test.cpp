/*
 * Checks how option lookup, parsing and ini reading behave for the map editor. Each test starts
 * from an emptied configuration directory and a freshly registered table, feeds in option text,
 * then reads back the bound variables and records. The directory has to exist before a test writes
 * its ini file there.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "config/option_fixtures.h"
#include "config/qvconfig.h"
#include "io/qvpathwrapper.h"
#include "support/test_support.h"

using namespace test_options;

namespace
{

class EditorOptions : public testing::Test
{
protected:
	void SetUp() override
	{
		qvtest::use_temporary_home();
		std::filesystem::remove_all(get_path_config());
		qvtest::make_dirs(get_path_config());
		register_all();
	}
	void TearDown() override { free_vars(); }
};

TEST_F(EditorOptions, ReadsMapeditIniAndNotTheClientsFile)
{
	qvtest::write_file(std::string(get_path_config()) + "vd.ini", "#mouse_limit= 99\n");
	EXPECT_EQ(0, read_qv_ini());
	qvtest::write_file(std::string(get_path_config()) + "mapedit.ini",
			   "; editor settings\n#sit_lock= 1\n#username= \"map maker\"\n#zoom= 1.5\n");
	EXPECT_EQ(1, read_qv_ini());
	EXPECT_EQ(1, sit_lock);
	EXPECT_STREQ("map maker", username);
	EXPECT_FLOAT_EQ(1.5f, zoom);
	EXPECT_EQ(15, mouse_limit);
	EXPECT_EQ(1, record("sit_lock")->saved);
}

TEST_F(EditorOptions, NameMatchesEveryTokenThatBeginsWithIt)
{
	// Here a registered name needs only to be a prefix of the token: "fs" begins "fsaa". The
	// reverse fails, since "user" is shorter than "username".
	int fs = find_var("fsaa 2", CMD_LINE_SHORT_VAR);
	ASSERT_GE(fs, 0);
	EXPECT_STREQ("full_screen", our_vars.var[fs]->name);
	int user = find_var("usernames=x", INI_FILE_VAR);
	ASSERT_GE(user, 0);
	EXPECT_STREQ("username", our_vars.var[user]->name);
	EXPECT_EQ(-1, find_var("user=x", INI_FILE_VAR));
}

TEST_F(EditorOptions, UnterminatedQuoteIsTakenToTheLineEnd)
{
	char line[] = "afk_message= \"back soon\nnext";
	EXPECT_EQ(1, check_var(line, INI_FILE_VAR));
	EXPECT_STREQ("back soon", afk_message);
}

} // namespace
