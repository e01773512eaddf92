// The restart's process start: the test program starts a copy of itself
// through spawn_detached; the copy runs only the recording test below,
// which writes down what the new process got.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "platform/process.h"
#include "support/test_support.h"

namespace
{

const char record_variable[] = "QV_SPAWN_RECORD";

// In the copy: its arguments (one per line), its session and the
// descriptors it inherited.
TEST(SpawnedCopy, RecordsWhatItGot)
{
	const char *record = getenv(record_variable);
	if (!record)
		GTEST_SKIP() << "only run as the started copy";
	const std::string session = "session:" + std::to_string(getsid(0)) + "\n";
	qvtest::write_file_atomically(record, qvtest::own_argument_lines() + session + qvtest::inherited_descriptor_lines());
}

TEST(SpawnDetached, TheNewProcessGetsTheSameArgumentsAndNoDescriptors)
{
	if (getenv(record_variable))
		GTEST_SKIP() << "the copy starts no copy";
	qvtest::TempDir dir;
	const std::string record = dir.file("record.txt");
	setenv(record_variable, record.c_str(), 1);
	// A descriptor the new process must not inherit.
	int open_fd = open("/dev/null", O_RDONLY);
	ASSERT_GE(open_fd, 3);

	std::vector<std::string> args = {"valdrune-copy", "--gtest_filter=SpawnedCopy.*", "--full_screen=1",
	                                 "two words", "-p=secret", "main"};
	std::vector<char *> argv;
	for (std::string &a : args)
		argv.push_back(&a[0]);
	argv.push_back(nullptr);
	ASSERT_EQ(0, spawn_detached("/proc/self/exe", argv.data()));
	unsetenv(record_variable);
	close(open_fd);

	// The copy is nobody's child: wait for its record, for a bounded time.
	for (int waited = 0; waited < 600 && !qvtest::path_exists(record); waited++)
		std::this_thread::sleep_for(std::chrono::milliseconds(100));
	ASSERT_TRUE(qvtest::path_exists(record));
	const std::string got = qvtest::read_file(record);
	std::string expected;
	for (const std::string &a : args)
		expected += "arg:" + a + "\n";
	// Another session than ours, and no descriptor beyond the three.
	EXPECT_EQ(0u, got.find(expected));
	const std::string rest = got.substr(std::min(got.size(), expected.size()));
	EXPECT_EQ(0u, rest.find("session:"));
	EXPECT_NE("session:" + std::to_string(getsid(0)) + "\n", rest);
	EXPECT_EQ(std::string::npos, rest.find("fd:"));
}

TEST(SpawnDetached, AMissingProgramOnlyEndsTheChild)
{
	char name[] = "nothing-here";
	char *argv[] = {name, nullptr};
	EXPECT_EQ(0, spawn_detached("/nonexistent/program", argv));
}

} // namespace
