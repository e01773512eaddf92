// A file replaced through a temporary beside it: the new bytes land in one
// step, the replaced file keeps its mode and a new file gets the usual one.
// (A target the user may not write is refused: the editor's program tests
// run that without root's override.)
#include <gtest/gtest.h>

#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/replace_file.h"
#include "support/test_support.h"

namespace
{

// Replaces the file with the text; 1 when committed.
int replace_with(const std::string &path, const std::string &text)
{
	replacement_file file;
	if (!begin_replacement(path.c_str(), &file))
		return 0;
	const bool written = write(file.fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
	if (!written) {
		abandon_replacement(&file);
		return 0;
	}
	return commit_replacement(&file);
}

mode_t mode_of(const std::string &path)
{
	struct stat st;
	return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

TEST(ReplaceFile, AReplacedFileKeepsItsModeAndANewOneGetsTheUsualMode)
{
	qvtest::TempDir dir;
	for (mode_t mode : {0600, 0640, 0664}) {
		const std::string path = dir.file("old_" + std::to_string(mode));
		qvtest::write_file(path, "the old bytes");
		ASSERT_EQ(0, chmod(path.c_str(), mode));
		ASSERT_EQ(1, replace_with(path, "the new bytes")) << mode;
		EXPECT_EQ("the new bytes", qvtest::read_file(path));
		EXPECT_EQ(mode, mode_of(path)) << std::oct << mode;
	}
	const mode_t mask = umask(022);
	const std::string fresh = dir.file("new");
	EXPECT_EQ(1, replace_with(fresh, "made"));
	umask(mask);
	EXPECT_EQ(static_cast<mode_t>(0644), mode_of(fresh));
}

} // namespace
