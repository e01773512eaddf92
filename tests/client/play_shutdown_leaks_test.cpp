// The client's shutdown frees the placed lights, the 2D objects and their
// definitions, the 3D objects, the buddy request queue, the continent map
// table and the server marks: in a sanitized build the demo is played and
// quit with the leak checker counting the program's globals as no roots,
// so that whatever the shutdown leaves behind them is reported, and the
// report names none of the places these tables allocate at. Without the
// sanitizer there is no report and the test is skipped.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "client/play_demo.h"

namespace
{

class PlayShutdownLeaks : public qvtest::PlayDemo
{
};

// The functions whose allocations the shutdown must free.
const char *const allocating_functions[] = {
	"add_light", "load_obj_2d_def", "parse_obj_2d_def", "add_2d_obj", "add_q3d_at_id",
	"init_buddy_list", "queue_buddy_request", "load_mapinfo_list", "init_server_markings", "add_server_marking",
};

TEST_F(PlayShutdownLeaks, TheQuitLeavesNoTableOfTheWorldOrTheBuddiesBehind)
{
#ifndef __SANITIZE_ADDRESS__
	GTEST_SKIP() << "a sanitized build (QV_SANITIZE) reports the leaks";
#endif
	const char *lsan = getenv("LSAN_OPTIONS");
	const std::string saved = lsan ? lsan : "";
	setenv("LSAN_OPTIONS", (saved + (saved.empty() ? "" : ":") + "use_globals=0").c_str(), 1);
	const testing::AssertionResult entered = enter_demo();
	if (lsan)
		setenv("LSAN_OPTIONS", saved.c_str(), 1);
	else
		unsetenv("LSAN_OPTIONS");
	ASSERT_TRUE(entered);
	quit(demo_display());
	EXPECT_EQ("scenario passed", demo_server_->finish(stage_timeout_s));
	// The leaks of the tables kept for the whole run end it with the leak
	// checker's code; ours must not be among them.
	wait_for(client_, stage_timeout_s);
	const std::string report = child_stderr();
	ASSERT_NE(std::string::npos, report.find("LeakSanitizer")) << "no leak report:\n" << report;
	for (const char *function : allocating_functions)
		EXPECT_EQ(std::string::npos, report.find(std::string(" in ") + function + "(")) << function << "\n" << report;
}

} // namespace
