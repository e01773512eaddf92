/*
 * Checks the path layer: where the per-user folders lie, how names are normalized, and how files
 * are opened, moved, copied and removed in the data, updates, custom and config folders. The Paths
 * fixture gives each test a new working folder with a data folder in it, so relative names in a
 * test land there. The per-user folder is shared by the whole program. Many tests use the limit of
 * QV_MAX_PATH bytes, terminator included, and expect over-long paths to be refused and not cut
 * short.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <unistd.h>

#include "base/asc.h"
#include "base/qvloggingwrapper.h"
#include "text/translate.h"
#include "io/qvpathwrapper.h"
#include "support/main_log.h"
#include "support/test_support.h"

namespace
{

// Reads up to the end and closes the stream, so callers can reuse their FILE pointer afterwards.
// `f` must not be null.
std::string read_stream(FILE *f)
{
	std::string out;
	char buf[256];
	size_t n;
	while ((n = fread(buf, 1, sizeof(buf), f)) > 0)
		out.append(buf, n);
	fclose(f);
	return out;
}

// Every test runs in a fresh working folder holding a data folder "data";
// the per-user folder is one temporary folder for the whole program.
class Paths : public ::testing::Test
{
protected:
	static void SetUpTestSuite()
	{
		home = qvtest::use_temporary_home();
		init_logging("log");
	}

	void SetUp() override
	{
		// The old folder is saved before the change, so that TearDown() can go back to it.
		ASSERT_NE(nullptr, getcwd(old_cwd, sizeof(old_cwd)));
		ASSERT_EQ(0, chdir(work.path().c_str()));
		data = work.file("data") + "/";
		qvtest::make_dirs(data);
		set_datadir(data.c_str());
		// One test switches the language to "fr", so it is set again for each test.
		my_strcp(lang, "en");
	}

	void TearDown() override
	{
		// The process has to leave the working folder before the fixture's members, and the
		// temporary folder with them, are destroyed.
		ASSERT_EQ(0, chdir(old_cwd));
	}

	static std::string base() { return home + "/Valdrune/"; }

	static std::string logged()
	{
		return qvtest::all_logs();
	}

	// Shared by all tests, unlike `work`: what one test leaves in the per-user folder is still
	// there for later tests in the same run.
	static std::string home;
	qvtest::TempDir work;
	std::string data;
	char old_cwd[QV_MAX_PATH];
};

std::string Paths::home;

// The folders are computed once per program, so this test (each runs alone
// under ctest) is the first to ask, from two threads at once, while the main
// thread computes the per-server folder again and again. Both threads see
// whole paths, the same ones; overlapping writes of a folder's buffer show
// under ThreadSanitizer only, since every writer writes the same bytes.
TEST(PathsFromThreads, FoldersFirstAskedFromTwoThreadsAtOnceAreWholeAndShared)
{
	const std::string base = qvtest::use_temporary_home() + "/Valdrune/";
	struct folders {
		const char *updates, *custom, *config, *config_base;
	};
	folders seen[2] = {};
	// Counts arrivals at a starting line for three threads. Each one spins until the count is 3,
	// so the first calls overlap as closely as possible.
	std::atomic<int> ready{0};
	std::atomic<int> done{0};
	auto ask = [&](int i) {
		ready++;
		while (ready.load() < 3) {
		}
		seen[i] = {get_path_updates(), get_path_custom(), get_path_config(), get_path_config_base()};
		// Keeps reading the config path while the main thread recomputes it. The base ends with a
		// slash and the empty profile adds another, hence "Valdrune//".
		for (int n = 0; n < 1000; n++)
			EXPECT_EQ(base + "/", get_path_config());
		done++;
	};
	std::thread first(ask, 0);
	std::thread second(ask, 1);
	ready++;
	while (ready.load() < 3) {
	}
	// Runs until both threads are done, with a limit so that it ends in any case.
	for (int n = 0; done.load() < 2 && n < 100000; n++)
		update_path_config();
	// `seen` is a plain array, so it is read only after both threads have been joined.
	first.join();
	second.join();

	for (const folders &f : seen) {
		EXPECT_EQ(base + "updates/1_9_5_0/", f.updates);
		EXPECT_EQ(base + "custom/", f.custom);
		// No server profile is chosen in the tests.
		EXPECT_EQ(base + "/", f.config);
		EXPECT_EQ(base, f.config_base);
	}
	// These are char pointers, so EXPECT_EQ compares addresses: both threads must get the very
	// same string and not just equal text.
	EXPECT_EQ(seen[0].config_base, seen[1].config_base);
	EXPECT_EQ(seen[0].updates, seen[1].updates);
	// A string handed out is never rewritten: the same one comes back.
	EXPECT_EQ(seen[0].config, seen[1].config);
	EXPECT_EQ(seen[0].config, get_path_config());
}

TEST_F(Paths, FoldersStandInTheBaseUnderTheDocumentsFolder)
{
	EXPECT_EQ(base(), get_path_config_base());
	// The folder is checked after its path was asked for, and must exist by then.
	EXPECT_TRUE(qvtest::path_exists(base()));
	EXPECT_EQ(base() + "updates/1_9_5_0/", get_path_updates());
	EXPECT_EQ(base() + "custom/", get_path_custom());
	// No server profile is chosen in the tests.
	EXPECT_EQ(base() + "/", get_path_config());
	EXPECT_EQ(1, check_configdir());
}

// When `result` is 0, `expected` isn't compared.
struct NormalizeCase {
	const char *src;
	int relative;
	int result;
	const char *expected;
};

TEST(NormalizePath, FollowsTheComponentRules)
{
	// With `relative` set, a leading slash or ".." is dropped; otherwise it is kept. In
	// "a/../../b" the first ".." cancels "a" and the second has nothing left to cancel, which
	// gives "../b". Below the root there is nothing to climb to, so "/../a" gives "/a". A path
	// that comes out empty is a failure.
	const NormalizeCase cases[] = {
		{"a\\b/c", 0, 1, "a/b/c"},
		{"./a/./b", 0, 1, "a/b"},
		{"a//b", 0, 1, "a/b"},
		{"a/b/../c", 0, 1, "a/c"},
		{"a/b/..", 0, 1, "a"},
		{"../a", 0, 1, "../a"},
		{"../a", 1, 1, "a"},
		{"../../a", 0, 1, "../../a"},
		{"a/../../b", 0, 1, "../b"},
		{"a/b/", 0, 1, "a/b/"},
		{"a\\b\\", 0, 1, "a/b/"},
		{"/a/b", 0, 1, "/a/b"},
		{"/a/b", 1, 1, "a/b"},
		{"/../a", 0, 1, "/a"},
		{"/..", 0, 1, "/"},
		{".", 0, 0, ""},
		{"a/..", 0, 0, ""},
		{"", 0, 0, ""},
	};
	for (const NormalizeCase &c : cases) {
		char dst[QV_MAX_PATH] = "";
		EXPECT_EQ(c.result, normalize_path(c.src, dst, sizeof(dst), c.relative)) << c.src;
		if (c.result) {
			EXPECT_STREQ(c.expected, dst) << c.src << " relative " << c.relative;
		}
	}
}

TEST(NormalizePath, SourceAsLongAsTheCapacityFailsAndNothingOverflows)
{
	char dst[8];
	// The target is the four bytes from index 2 to 5; the 'x' bytes around them show any write
	// outside it.
	memset(dst, 'x', sizeof(dst));
	// Four characters and a terminator need five bytes, so this fails, while the three-character
	// names below fill the four bytes exactly.
	EXPECT_EQ(0, normalize_path("abcd", dst + 2, 4, 0));
	EXPECT_EQ(1, normalize_path("ab/", dst + 2, 4, 0));
	EXPECT_STREQ("ab/", dst + 2);
	EXPECT_EQ(1, normalize_path("abc", dst + 2, 4, 0));
	EXPECT_STREQ("abc", dst + 2);
	EXPECT_EQ('x', dst[0]);
	EXPECT_EQ('x', dst[1]);
	EXPECT_EQ('x', dst[6]);
}

TEST_F(Paths, MkdirTreeCreatesTheFoldersButNotTheFileName)
{
	// A last component without a slash after it is taken as a file name and not created.
	EXPECT_EQ(1, mkdir_tree("one/two/file.txt", 1));
	EXPECT_TRUE(qvtest::path_exists("one/two"));
	EXPECT_FALSE(qvtest::path_exists("one/two/file.txt"));

	// The final backslash marks "four" as a folder, and backslashes separate components just as
	// slashes do.
	EXPECT_EQ(1, mkdir_tree("three\\four\\", 0));
	EXPECT_TRUE(qvtest::path_exists("three/four"));

	EXPECT_EQ(1, mkdir_tree((work.path() + "/abs/./dir/").c_str(), 0));
	EXPECT_TRUE(qvtest::path_exists(work.file("abs/dir")));
}

TEST_F(Paths, MkdirTreeRefusesAPathAboveTheStart)
{
	// Starting one level down makes "../escaped" point into the working folder, where the next
	// check can see whether it was created.
	ASSERT_EQ(0, chdir(data.c_str()));
	EXPECT_EQ(0, mkdir_tree("../escaped/inner/", 0));
	EXPECT_FALSE(qvtest::path_exists(work.file("escaped")));
	EXPECT_NE(std::string::npos, logged().find("Cannot create directory (Invalid character): ../escaped/inner/, ../escaped/inner/"));
}

TEST_F(Paths, MkdirTreeReportsAFolderItCannotCreate)
{
	// A regular file stands where the first folder should go. The message names the part that
	// failed, then the whole path that was asked for.
	qvtest::write_file("plain", "x");
	EXPECT_EQ(0, mkdir_tree("plain/sub/leaf/", 1));
	EXPECT_NE(std::string::npos, logged().find("Cannot create directory (mkdir() failed): plain, plain/sub/leaf/"));
}

TEST_F(Paths, OpenFileDataPrefersTheUpdatesCopyForReading)
{
	qvtest::make_dirs(std::string(get_path_updates()) + "maps");
	qvtest::make_dirs(data + "maps");
	qvtest::write_file(std::string(get_path_updates()) + "maps/both.txt", "updated");
	qvtest::write_file(data + "maps/both.txt", "original");
	qvtest::write_file(data + "maps/data_only.txt", "original");

	FILE *f = open_file_data("maps/both.txt", "rb");
	ASSERT_NE(nullptr, f);
	EXPECT_EQ("updated", read_stream(f));
	f = open_file_data("maps/data_only.txt", "r");
	ASSERT_NE(nullptr, f);
	EXPECT_EQ("original", read_stream(f));
	// With neither folder holding the file, reading gives null.
	EXPECT_EQ(nullptr, open_file_data("maps/none.txt", "rb"));
}

TEST_F(Paths, OpenFileDataWritesIntoTheDataFolderCreatingFolders)
{
	// Writing ignores the updates folder, where reading looks first: the file and its missing
	// parent folders appear under the data folder only.
	FILE *f = open_file_data("made/deep/out.txt", "w");
	ASSERT_NE(nullptr, f);
	fputs("written", f);
	fclose(f);
	EXPECT_EQ("written", qvtest::read_file(data + "made/deep/out.txt"));
	EXPECT_FALSE(qvtest::path_exists(std::string(get_path_updates()) + "made"));
}

TEST_F(Paths, OpenFileLangFallsBackToEnglish)
{
	my_strcp(lang, "fr");
	qvtest::make_dirs(data + "languages/en");
	qvtest::make_dirs(data + "languages/fr");
	qvtest::write_file(data + "languages/en/only_en.txt", "english");
	qvtest::write_file(data + "languages/en/both.txt", "english");
	// The literal is split because the "a" after \xe7 would be read as a hexadecimal digit.
	qvtest::write_file(data + "languages/fr/both.txt", "fran\xe7" "ais");

	// The French folder lacks this file, so the English one answers; for both.txt the French copy
	// comes first.
	FILE *f = open_file_lang("only_en.txt", "rb");
	ASSERT_NE(nullptr, f);
	EXPECT_EQ("english", read_stream(f));
	f = open_file_lang("both.txt", "rb");
	ASSERT_NE(nullptr, f);
	EXPECT_EQ("fran\xe7" "ais", read_stream(f));
	EXPECT_EQ(nullptr, open_file_lang("missing.txt", "rb"));
}

TEST_F(Paths, OpenFileConfigFallsBackToTheBareName)
{
	// The working folder is the test's own, so the bare name finds this file while the config
	// folder has none of that name.
	qvtest::write_file("local_only.txt", "local");
	FILE *f = open_file_config("local_only.txt", "r");
	ASSERT_NE(nullptr, f);
	EXPECT_EQ("local", read_stream(f));

	// Once the config folder has its own copy, that copy comes before the local one.
	qvtest::write_file(std::string(get_path_config()) + "local_only.txt", "config");
	f = open_file_config("local_only.txt", "r");
	ASSERT_NE(nullptr, f);
	EXPECT_EQ("config", read_stream(f));
}

TEST_F(Paths, OpenFileConfigForWritingCreatesItsFolders)
{
	FILE *f = open_file_config("notes/today/list.txt", "w");
	ASSERT_NE(nullptr, f);
	fputs("kept", f);
	fclose(f);
	EXPECT_EQ("kept", qvtest::read_file(std::string(get_path_config()) + "notes/today/list.txt"));
	// The fallback to the bare name must not apply to writing, or the folders would appear in the
	// working folder.
	EXPECT_FALSE(qvtest::path_exists("notes"));
}

TEST_F(Paths, ConfigPathsUpTo259CharactersAreKeptLongerOnesRefused)
{
	// The longest name that still fits: with a config path of 40 characters and the limit of 259,
	// that is 219.
	size_t room = QV_MAX_PATH - 1 - strlen(get_path_config());
	std::string fits(room, 'f');
	std::string too_long(room + 1, 'f');

	FILE *f = open_file_config_no_local(fits.c_str(), "w");
	ASSERT_NE(nullptr, f);
	fclose(f);
	EXPECT_EQ(1, file_exists_config(fits.c_str()));
	EXPECT_EQ(0, get_file_size_config(fits.c_str()));

	EXPECT_EQ(nullptr, open_file_config_no_local(too_long.c_str(), "w"));
	// A refused name gives -1, which sets it apart from 0 for a file that is merely absent.
	EXPECT_EQ(-1, file_exists_config(too_long.c_str()));
	EXPECT_EQ(-1, get_file_size_config(too_long.c_str()));
	EXPECT_EQ(-1, file_remove_config(too_long.c_str()));
	// The new name is too long, so the rename must fail before it touches the old file, which the
	// last check finds still in place.
	EXPECT_EQ(-1, file_rename_config(fits.c_str(), too_long.c_str()));
	// Cleared first, so that the value checked below can only come from this call.
	errno = 0;
	EXPECT_EQ(-1, mkdir_config(too_long.c_str()));
	EXPECT_EQ(ENAMETOOLONG, errno);
	EXPECT_EQ(1, file_exists_config(fits.c_str()));
}

TEST_F(Paths, OverLongNamesGiveNoFile)
{
	// 400 characters exceed the limit whatever folder is put in front.
	std::string huge(400, 'n');
	EXPECT_EQ(nullptr, open_file_config_no_local(huge.c_str(), "r"));
	EXPECT_EQ(nullptr, open_file_data(huge.c_str(), "rb"));
	EXPECT_EQ(nullptr, open_file_data(huge.c_str(), "wb"));
	EXPECT_EQ(nullptr, open_file_data_datadir(huge.c_str(), "wb"));
	EXPECT_EQ(nullptr, open_file_data_updates(huge.c_str(), "rb", 1));
	EXPECT_EQ(nullptr, open_file_data_temp(huge.c_str(), "wb"));
	EXPECT_EQ(nullptr, open_file_lang(huge.c_str(), "rb"));
	errno = 0;
	// The two move calls make each argument too long in turn.
	EXPECT_EQ(-1, move_file_to_updates(huge.c_str(), "x", 0));
	EXPECT_EQ(ENAMETOOLONG, errno);
	errno = 0;
	EXPECT_EQ(-1, move_file_to_updates("x", huge.c_str(), 0));
	EXPECT_EQ(ENAMETOOLONG, errno);
	// There is no result to check; the call only has to return.
	remove_file_updates(huge.c_str(), 0);
}

TEST_F(Paths, DataFolderPathsKeepOneByteInReserve)
{
	// "%s/%s": a path of 258 characters is the longest opened.
	size_t room = QV_MAX_PATH - 3 - strlen(datadir);
	std::string fits(room, 'd');
	std::string too_long(room + 1, 'd');
	// Both files really exist, so the null for the longer name comes from its length and not from
	// a missing file.
	qvtest::write_file(data + "/" + fits, "ok");
	qvtest::write_file(data + "/" + too_long, "ok");
	FILE *f = open_file_data_datadir(fits.c_str(), "rb");
	ASSERT_NE(nullptr, f);
	fclose(f);
	EXPECT_EQ(nullptr, open_file_data_datadir(too_long.c_str(), "rb"));
}

TEST_F(Paths, MoveFileToUpdatesPlacesTheFileInTheUpdatesOrCustomFolder)
{
	const std::string config = get_path_config();
	qvtest::write_file(config + "download.tmp", "custom map");
	// The leading "custom/" is dropped and the rest goes under the custom folder. The test doesn't
	// create "maps" itself; the call has to.
	EXPECT_EQ(0, move_file_to_updates("download.tmp", "custom/maps/town.elm", 1));
	EXPECT_EQ("custom map", qvtest::read_file(std::string(get_path_custom()) + "maps/town.elm"));
	EXPECT_FALSE(qvtest::path_exists(config + "download.tmp"));

	const std::string target = std::string(get_path_updates()) + "textures/stone.dds";
	qvtest::make_dirs(std::string(get_path_updates()) + "textures");
	qvtest::write_file(target, "old");
	qvtest::write_file(config + "next.tmp", "new");
	// The target already exists here and has to be replaced.
	EXPECT_EQ(0, move_file_to_updates("next.tmp", "textures/stone.dds", 0));
	EXPECT_EQ("new", qvtest::read_file(target));

	EXPECT_EQ(-1, move_file_to_updates("absent.tmp", "textures/other.dds", 0));
	// A move that fails leaves the old copy in place.
	EXPECT_EQ(-1, move_file_to_updates("absent.tmp", "textures/stone.dds", 0));
	EXPECT_EQ("new", qvtest::read_file(target));

	remove_file_updates("textures/stone.dds", 0);
	EXPECT_FALSE(qvtest::path_exists(target));
	remove_file_updates("custom/maps/town.elm", 1);
	EXPECT_FALSE(qvtest::path_exists(std::string(get_path_custom()) + "maps/town.elm"));
}

TEST_F(Paths, CopyFileReportsEachFailure)
{
	std::string content;
	for (int i = 0; i < 10000; i++)
		content += static_cast<char>('a' + i % 26);
	qvtest::write_file("source.txt", content);
	qvtest::write_file("taken.txt", "keep");

	// Each failure has its own code: -1 when the destination exists, which is left as it was, -2
	// when the source can't be opened and -3 when the destination can't be created.
	EXPECT_EQ(-1, copy_file("source.txt", "taken.txt"));
	EXPECT_EQ("keep", qvtest::read_file("taken.txt"));
	EXPECT_EQ(-2, copy_file("absent.txt", "new.txt"));
	EXPECT_FALSE(qvtest::path_exists("new.txt"));
	EXPECT_EQ(-3, copy_file("source.txt", "no_folder/new.txt"));
	EXPECT_EQ(0, copy_file("source.txt", "copy.txt"));
	EXPECT_EQ(content, qvtest::read_file("copy.txt"));
}

TEST_F(Paths, CopyFileOfAFolderRemovesTheDestination)
{
	qvtest::make_dirs("folder");
	// On Linux a folder can be opened for reading but not read, so the failure comes after the
	// destination was created. It then has to be removed again.
	EXPECT_EQ(-4, copy_file("folder", "copy.txt"));
	EXPECT_FALSE(qvtest::path_exists("copy.txt"));
}

TEST_F(Paths, CheckDatadirEndsWithASlashOrFallsBackToTheWorkingFolder)
{
	const std::string bare = work.file("data");
	// No final slash, a slash and a backslash must all end up as exactly one slash.
	const std::string inputs[] = {bare, bare + "/", bare + "\\"};
	for (const std::string &in : inputs) {
		set_datadir(in.c_str());
		file_check_datadir();
		EXPECT_EQ(bare + "/", datadir) << in;
	}

	const std::string missing = work.file("missing");
	// The message quotes the folder without its final slash, although it was set with one.
	set_datadir((missing + "/").c_str());
	file_check_datadir();
	EXPECT_STREQ("./", datadir);
	EXPECT_NE(std::string::npos,
	          logged().find("Attention : impossible de trouver ton \"data_dir\", utilisation du r\xe9pertoire actuel.. "
	                        "V\xe9rifies le \"data_dir\" dans le fichier vd.ini. \"data_dir\" actuel : \"" + missing + "\""));
}

TEST_F(Paths, FileExistsTellsMissingFromBroken)
{
	qvtest::write_file("five.txt", "12345");
	EXPECT_EQ(1, file_exists("five.txt"));
	EXPECT_EQ(1, file_exists(work.path().c_str()));
	EXPECT_EQ(0, file_exists("absent.txt"));
	EXPECT_EQ(5, get_file_size("five.txt"));
	EXPECT_EQ(-1, get_file_size("absent.txt"));

	// A regular file used as a folder fails with ENOTDIR. That is an error and not a plain
	// "absent", so the result is -1 and a line is logged.
	EXPECT_EQ(-1, file_exists("five.txt/inner"));
	EXPECT_NE(std::string::npos, logged().find("Error when checking file or directory five.txt/inner (error code " + std::to_string(ENOTDIR) + ")"));
}

TEST_F(Paths, ConfigFolderFileOperations)
{
	const std::string config = get_path_config();
	EXPECT_EQ(0, mkdir_config("made_here"));
	EXPECT_TRUE(qvtest::path_exists(config + "made_here"));
	// The folder exists by now, so creating it a second time fails.
	EXPECT_EQ(-1, mkdir_config("made_here"));

	qvtest::write_file(config + "before.txt", "abc");
	EXPECT_EQ(3, get_file_size_config("before.txt"));
	EXPECT_EQ(0, file_rename_config("before.txt", "after.txt"));
	EXPECT_EQ(0, file_exists_config("before.txt"));
	EXPECT_EQ(1, file_exists_config("after.txt"));
	EXPECT_EQ(0, file_remove_config("after.txt"));
	EXPECT_EQ(0, file_exists_config("after.txt"));
}

TEST_F(Paths, TempFilesGoToTheConfigFolder)
{
	FILE *f = open_file_data_temp("partial.tmp", "wb");
	ASSERT_NE(nullptr, f);
	fclose(f);
	EXPECT_TRUE(qvtest::path_exists(std::string(get_path_config()) + "partial.tmp"));
}

TEST(CheckCustomDir, DropsOnlyALeadingCustomFolder)
{
	EXPECT_STREQ("maps/a.elm", check_custom_dir("custom/maps/a.elm"));
	const char *other = "maps/custom/a.elm";
	// Compares addresses: a name without the leading folder comes back as the same pointer, so
	// "custom" further inside the path is left alone.
	EXPECT_EQ(other, check_custom_dir(other));
}

} // namespace
