// Shared by the file-system tests: a temporary per-user folder for the whole
// program, a fresh data folder per test, an empty archive registry per test,
// and fixtures made with the real tools (gzip, xz, zip).
#ifndef QV_TESTS_IO_VFS_FIXTURE_H
#define QV_TESTS_IO_VFS_FIXTURE_H

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "base/asc.h"
#include "base/qvloggingwrapper.h"
#include "io/fileutil.h"
#include "io/qvfilewrapper.h"
#include "io/qvpathwrapper.h"
#include "support/main_log.h"
#include "support/test_support.h"

namespace vfstest
{

typedef std::vector<std::pair<std::string, std::string>> Members;

inline std::string shell_quoted(const std::string &text)
{
	return "'" + text + "'";
}

// Writes folder + name, creating the folders on the way.
inline std::string put(const std::string &folder, const std::string &name, const std::string &content)
{
	std::string path = folder + name;
	qvtest::make_dirs(path.substr(0, path.find_last_of('/')));
	qvtest::write_file(path, content);
	return path;
}

inline std::string gzip_k(const std::string &path)
{
	EXPECT_EQ(0, qvtest::run("gzip -k -f " + shell_quoted(path)));
	return path + ".gz";
}

inline std::string xz_k(const std::string &path)
{
	EXPECT_EQ(0, qvtest::run("xz -k -f " + shell_quoted(path)));
	return path + ".xz";
}

// The archive made by the zip tool from these members (deflated unless
// stored; zip keeps tiny or incompressible members stored anyway).
inline std::string make_zip(const std::string &zip_path, const Members &members, bool stored = false)
{
	qvtest::TempDir staging;
	std::string names;
	for (const auto &member : members) {
		put(staging.path() + "/", member.first, member.second);
		names += " " + shell_quoted(member.first);
	}
	std::string options = stored ? "-q -X -0 " : "-q -X -9 ";
	EXPECT_EQ(0, qvtest::run("cd " + shell_quoted(staging.path()) + " && zip " + options + shell_quoted(zip_path) + names));
	return zip_path;
}

// Whole content of an open file, or "<null>".
inline std::string content(qv_file *file)
{
	if (!file)
		return "<null>";
	const char *bytes = static_cast<const char *>(qv_get_pointer(file));
	return bytes ? std::string(bytes, static_cast<size_t>(qv_get_size(file))) : std::string();
}

// Opens, takes the content, closes.
inline std::string open_content(qv_file *file)
{
	std::string text = content(file);
	qv_close(file);
	return text;
}

inline std::string repeated(const std::string &text, int times)
{
	std::string out;
	for (int i = 0; i < times; i++)
		out += text;
	return out;
}

class VfsTest : public ::testing::Test
{
protected:
	static void SetUpTestSuite()
	{
		qvtest::use_temporary_home();
		init_logging("log");
		init_crc_tables();
	}

	void SetUp() override
	{
		data_path = data.path() + "/";
		set_datadir(data_path.c_str());
		init_zip_archives();
	}

	void TearDown() override
	{
		clear_zip_archives();
		qvtest::run("rm -rf " + shell_quoted(updates()) + " " + shell_quoted(base() + "vfs"));
	}

	static std::string base() { return get_path_config_base(); }
	static std::string server() { return get_path_config(); }
	static std::string updates() { return get_path_updates(); }

	static std::string logged()
	{
		return qvtest::all_logs();
	}

	std::string archive_path(const std::string &name) const { return archives.file(name); }

	qvtest::TempDir data;
	qvtest::TempDir archives;
	std::string data_path;
};

} // namespace vfstest

#endif
