/*
 * Checks how the anti-aliasing modes are named, probed and kept as a bit mask in which bit n
 * stands for mode n. init_fsaa_modes stores the mask in the global fsaa_modes, which
 * is_fsaa_mode_supported answers from. The first test needs that global still at zero, so it has
 * to run before any init.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include <SDL/SDL.h>

#include "base/qvloggingwrapper.h"
#include "fsaa/fsaa.h"
#include "io/qvpathwrapper.h"
#include "support/main_log.h"
#include "support/test_support.h"

namespace
{

// One program, one order: the state before init_fsaa_modes is seen first.
TEST(FsaaModes, NothingIsSupportedBeforeTheProbe)
{
	ASSERT_EQ(0u, fsaa_modes);
	for (uint32_t mode = 0; mode < 40; mode++)
		EXPECT_EQ(0, is_fsaa_mode_supported(mode)) << mode;
}

TEST(FsaaModes, ThirtyTwoModesNamedByTheirSampleCount)
{
	EXPECT_EQ(32u, get_fsaa_mode_count());
	EXPECT_STREQ("x0", get_fsaa_mode_name(0));
	EXPECT_STREQ("x2", get_fsaa_mode_name(2));
	EXPECT_STREQ("x17", get_fsaa_mode_name(17));
	EXPECT_STREQ("x31", get_fsaa_mode_name(31));
	EXPECT_EQ(nullptr, get_fsaa_mode_name(32));
	EXPECT_EQ(nullptr, get_fsaa_mode_name(0xFFFFFFFFu));
}

TEST(FsaaModes, ProbeOffersModesZeroTwoFourAndEight)
{
	// 277 is 1 + 4 + 16 + 256, the bits 0, 2, 4 and 8.
	EXPECT_EQ(277u, get_fsaa_modes());
}

class FsaaLog : public ::testing::Test
{
protected:
	void SetUp() override
	{
		qvtest::use_temporary_home();
		qvtest::make_dirs(get_path_config());
		init_logging("log");
		set_log_level(3);
	}
	// The mask is global and would otherwise outlive the test.
	void TearDown() override { fsaa_modes = 0; }
	std::string log_text()
	{
		// The log is closed before it is read, so that everything written is in the file.
		exit_logging();
		return qvtest::read_file(qvtest::main_log_path());
	}
};

TEST_F(FsaaLog, InitRecordsTheMaskAndLogsTheNames)
{
	init_fsaa_modes();

	EXPECT_EQ(277u, fsaa_modes);
	const uint32_t supported[] = {0, 2, 4, 8};
	for (uint32_t mode : supported)
		EXPECT_EQ(1, is_fsaa_mode_supported(mode)) << mode;
	EXPECT_EQ(0, is_fsaa_mode_supported(3));
	EXPECT_EQ(0, is_fsaa_mode_supported(16));
	// Taken modulo 32.
	EXPECT_EQ(1, is_fsaa_mode_supported(40));
	// 40 wraps to mode 8, which is supported, and 35 to mode 3, which is not.
	EXPECT_EQ(0, is_fsaa_mode_supported(35));

	std::string log = log_text();
	EXPECT_NE(std::string::npos, log.find("Using dummy to get fsaa modes")) << log;
	EXPECT_NE(std::string::npos, log.find("Supported fsaa modes: x0, x2, x4, x8")) << log;
}

} // namespace
