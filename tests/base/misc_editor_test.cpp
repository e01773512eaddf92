// The editor's build of the file opening helpers: its open failures are
// logged without the system's error text.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/misc.h"
#include "text/translate.h"
#include "engine/logging.h"
#include "support/main_log.h"
#include "support/test_support.h"

namespace
{

TEST(EditorMisc, FailedOpenIsLoggedWithoutTheSystemError)
{
	qvtest::use_temporary_home();
	init_logging("log");
	init_translatables();
	qvtest::TempDir work;
	const std::string missing = work.file("missing.bin");
	EXPECT_EQ(nullptr, my_fopen(missing.c_str(), "rb"));
	const std::string log = qvtest::take_main_log();
	EXPECT_NE(std::string::npos, log.find("Error: Can't open file \"" + missing + "\""));
	EXPECT_EQ(std::string::npos, log.find(strerror(ENOENT)));
}

} // namespace
