/*
 * Checks that the connection log opens on the first call, appends one dated header to what the
 * file already holds, and afterwards writes just the bytes it is given.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/errors.h"
#include "io/qvpathwrapper.h"
#include "support/test_support.h"

namespace
{

size_t count_of(const std::string &text, const std::string &part)
{
	size_t n = 0;
	for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
		n++;
	return n;
}

// The handle stays open for the run: this program's only test owns it.
TEST(ConnectionLog, FirstCallAppendsOneHeaderEvenWhenEmptyThenOnlyBytes)
{
	qvtest::use_temporary_home();
	qvtest::make_dirs(get_path_config());
	std::string path = std::string(get_path_config()) + "connection_log.txt";
	// Older content makes it visible that the log appends and does not truncate.
	qvtest::write_file(path, "previous run");

	EXPECT_EQ(0, log_conn("", 0));
	std::string after_empty = qvtest::read_file(path);
	EXPECT_EQ(0u, after_empty.find("previous run\n\nLog started at "));
	ASSERT_GE(after_empty.size(), 2u);
	EXPECT_EQ(")\n\n", after_empty.substr(after_empty.size() - 3));

	// The zero byte in the middle shows that the length decides what is written, not a terminator.
	const unsigned char frame[] = {0x05, 0x03, 0x00, 0x0a, 0xff};
	EXPECT_EQ(0, log_conn(frame, sizeof(frame)));
	EXPECT_EQ(0, log_conn("chat\n", 5));
	EXPECT_EQ(after_empty + std::string(reinterpret_cast<const char *>(frame), sizeof(frame)) + "chat\n",
		qvtest::read_file(path));
	EXPECT_EQ(1u, count_of(qvtest::read_file(path), "Log started at"));
}

} // namespace
