/*
 * Checks the editor's folders: the config folder is the base folder itself, without a second
 * slash, and the updates folder is named 1_8_0_0.
 */
#include <gtest/gtest.h>

#include <string>

#include "io/qvpathwrapper.h"
#include "support/test_support.h"

TEST(EditorPaths, NoServerProfilesAndTheEditorsVersionInTheUpdatesFolder)
{
	const std::string home = qvtest::use_temporary_home();
	const std::string base = home + "/Valdrune/";
	EXPECT_EQ(base, get_path_config_base());
	EXPECT_EQ(base, get_path_config());
	EXPECT_EQ(base + "updates/1_8_0_0/", get_path_updates());
	EXPECT_EQ(base + "custom/", get_path_custom());
	EXPECT_EQ(1, check_configdir());
}
