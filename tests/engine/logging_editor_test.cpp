#include <gtest/gtest.h>

#include "base/qvloggingwrapper.h"
#include "io/qvpathwrapper.h"
#include "support/test_support.h"

namespace
{

// The editor never starts logging: every call is accepted and writes nothing.
TEST(EditorLogging, CallsWithoutAStartWriteNothing)
{
	std::string home = qvtest::use_temporary_home();
	set_log_level(4);
	init_thread_log("worker");
	log_error(__FILE__, __LINE__, "error %d", 1);
	log_debug_verbose(__FILE__, __LINE__, "detail");
	enter_debug_mark(__FILE__, __LINE__, "A");
	leave_debug_mark(__FILE__, __LINE__, "B");
	EXPECT_EQ("", qvtest::run_output("find '" + home + "' -name '*.log'"));
}

} // namespace
