#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "io/qvpathwrapper.h"
#include "support/test_support.h"

// A program of its own: the base folder is computed once per run.
TEST(BaseFolder, UnreachableDocumentsFolderFallsBackToTheWorkingFolder)
{
	qvtest::TempDir root;
	qvtest::write_file(root.file("plain"), "x");
	setenv("VALDRUNE_HOME", root.file("plain/docs").c_str(), 1);
	EXPECT_STREQ("Valdrune/", get_path_config_base());
	EXPECT_EQ(std::string("Valdrune/updates/1_9_5_0/"), get_path_updates());
}
