/*
 * Checks which folder get_documents_folder picks from the environment: VALDRUNE_HOME first, then
 * XDG_CONFIG_HOME, then .config under HOME. Changes to the environment outlast a test, so each
 * test sets or clears the variables its own case depends on.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/user_dirs.h"
#include "support/test_support.h"

TEST(DocumentsFolder, MissingChainIsCreatedAndTrailingSlashesDropped)
{
	qvtest::TempDir root;
	const std::string wanted = root.file("a/b/c");
	setenv("VALDRUNE_HOME", (wanted + "//").c_str(), 1);
	char buf[512];
	ASSERT_EQ(0, get_documents_folder(buf, sizeof(buf)));
	EXPECT_EQ(wanted, buf);
	EXPECT_TRUE(qvtest::path_exists(wanted));
}

TEST(DocumentsFolder, FallsBackToXdgThenHome)
{
	qvtest::TempDir root;
	unsetenv("VALDRUNE_HOME");
	setenv("XDG_CONFIG_HOME", root.file("xdg").c_str(), 1);
	char buf[512];
	ASSERT_EQ(0, get_documents_folder(buf, sizeof(buf)));
	EXPECT_EQ(root.file("xdg"), buf);

	unsetenv("XDG_CONFIG_HOME");
	setenv("HOME", root.file("home").c_str(), 1);
	ASSERT_EQ(0, get_documents_folder(buf, sizeof(buf)));
	EXPECT_EQ(root.file("home/.config"), buf);
}

TEST(DocumentsFolder, FailsWhenItCannotBeMadeOrDoesNotFit)
{
	qvtest::TempDir root;
	qvtest::write_file(root.file("plain"), "x");
	// "plain" is a regular file, so no folder can be made beneath it.
	setenv("VALDRUNE_HOME", root.file("plain/inner").c_str(), 1);
	char buf[512];
	EXPECT_EQ(-1, get_documents_folder(buf, sizeof(buf)));

	setenv("VALDRUNE_HOME", root.file("short").c_str(), 1);
	char tiny[8];
	EXPECT_EQ(-1, get_documents_folder(tiny, sizeof(tiny)));
	// A path too long for the buffer must fail without leaving a new folder behind.
	EXPECT_FALSE(qvtest::path_exists(root.file("short")));
}
