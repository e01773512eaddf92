/*
 * Exercises the virtual file system: which copy of a name is opened, how it is decoded, and how
 * the open file is read, moved through and described. Most tests put files into the server,
 * updates or data folder, or load archives, then open a name and compare content or the reported
 * path. The helpers open_text() and open_content() cover the common cases. Later tests cover
 * refused names, the messages written to the log and a data folder that changes during a search.
 * Compressed input and expected checksums come from the gzip and xz tools, independent of the
 * readers under test.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "config/option_callbacks.h"
#include "io/vfs_fixture.h"

using namespace vfstest;

namespace
{

// CRC-32 of `path`'s content as the gzip tool stores it in its trailer.
uint32_t gzip_crc(const std::string &path)
{
	std::string gz = qvtest::run_output("gzip -c " + shell_quoted(path));
	// A gzip file ends with eight bytes: the CRC-32 and then the content size, both little-endian.
	const unsigned char *t = reinterpret_cast<const unsigned char *>(gz.data() + gz.size() - 8);
	// The top byte is widened to unsigned first, since shifting a value of 0x80 or more by 24
	// would overflow an int.
	return t[0] | (t[1] << 8) | (t[2] << 16) | (static_cast<uint32_t>(t[3]) << 24);
}

class FileSystem : public VfsTest
{
protected:
	// Opens `text` as a file of the data folder.
	qv_file *open_text(const std::string &text)
	{
		put(data_path, "vfs/text.bin", text);
		qv_file *file = qv_open("vfs/text.bin");
		// ASSERT_NE can't be used in a function that returns a value, so a null file is reported
		// here and still returned.
		EXPECT_NE(nullptr, file);
		return file;
	}
};

// The values index layer_names, so both lists must keep the same order.
enum Layer { in_server, in_updates, in_zip_low, in_zip_high, in_data };
const char *const layer_names[] = {"server", "updates", "zip_low", "zip_high", "data"};

// `open` and `exists` have to be the matching pair for one search scope, since both are checked
// against the same expectation.
struct OrderCase {
	std::set<Layer> layers;
	qv_file *(*open)(const char *);
	int (*exists)(const char *);
	Layer expected;
};

} // namespace

TEST_F(FileSystem, EachLayerShadowsTheOnesAfterIt)
{
	// In the third row the server folder holds the file too, yet qv_open must answer from updates,
	// because it doesn't search the per-user folder.
	const OrderCase cases[] = {
		{{in_server, in_updates, in_zip_high, in_data}, qv_open_anywhere, qv_file_exists_anywhere, in_server},
		{{in_server, in_updates, in_zip_high, in_data}, qv_open_custom, qv_custom_file_exists, in_server},
		{{in_server, in_updates, in_zip_high, in_data}, qv_open, qv_file_exists, in_updates},
		{{in_updates, in_zip_low, in_data}, qv_open_anywhere, qv_file_exists_anywhere, in_updates},
		{{in_zip_low, in_zip_high, in_data}, qv_open, qv_file_exists, in_zip_high},
		{{in_zip_low, in_data}, qv_open, qv_file_exists, in_zip_low},
		{{in_data}, qv_open, qv_file_exists, in_data},
		{{in_data}, qv_open_anywhere, qv_file_exists_anywhere, in_data},
	};
	const std::string name = "vfs/order.txt";
	int round = 0;
	for (const OrderCase &c : cases) {
		SCOPED_TRACE(round);
		// Restarts the fixture for each row, so that no file or archive of the row before can
		// answer. The count of two archives checked below depends on it.
		TearDown();
		SetUp();
		qvtest::run("rm -rf " + shell_quoted(data_path + "vfs"));
		if (c.layers.count(in_server))
			put(server(), name, "server");
		if (c.layers.count(in_updates))
			put(updates(), name, "updates");
		if (c.layers.count(in_data))
			put(data_path, name, "data");
		for (Layer zip : {in_zip_low, in_zip_high}) {
			std::string path = archive_path(std::to_string(round) + layer_names[zip] + ".zip");
			// The filler gives each archive a member even when the row leaves the searched name
			// out of it.
			Members members = {{"vfs/filler.txt", "filler"}};
			if (c.layers.count(zip))
				members.push_back({name, layer_names[zip]});
			// The low archive is loaded before the high one, and the row with both expects the
			// high one: the archive loaded last wins.
			load_zip_archive(make_zip(path, members).c_str());
		}
		ASSERT_EQ(2, get_num_zip_files());

		// Each copy contains the name of its own layer, so the content tells which one was opened.
		EXPECT_EQ(layer_names[c.expected], open_content(c.open(name.c_str())));
		EXPECT_EQ(1, c.exists(name.c_str()));
		round++;
	}
}

TEST_F(FileSystem, ThePerUserFoldersAreSearchedOnlyByTheirOwnCalls)
{
	put(server(), "vfs/mine.txt", "mine");
	EXPECT_EQ(nullptr, qv_open("vfs/mine.txt"));
	EXPECT_EQ(0, qv_file_exists("vfs/mine.txt"));
	EXPECT_EQ("mine", open_content(qv_open_anywhere("vfs/mine.txt")));
	EXPECT_EQ(1, qv_custom_file_exists("vfs/mine.txt"));
}

TEST_F(FileSystem, InEachFolderXzComesBeforeGzBeforeThePlainName)
{
	// The same plain path is written three times with different text, and a compressed copy is
	// made after each of the first two. All three variants then stand side by side.
	const std::string plain = updates() + "vfs/pick.txt";
	put(updates(), "vfs/pick.txt", "from xz");
	xz_k(plain);
	put(updates(), "vfs/pick.txt", "from gz");
	gzip_k(plain);
	put(updates(), "vfs/pick.txt", "plain");

	qv_file *file = qv_open("vfs/pick.txt");
	EXPECT_EQ("from xz", content(file));
	EXPECT_EQ(plain + ".xz", qv_file_name(file));
	qv_close(file);

	// Removing the winner uncovers the next variant: first .gz, then the plain file.
	ASSERT_EQ(0, remove((plain + ".xz").c_str()));
	file = qv_open("vfs/pick.txt");
	EXPECT_EQ("from gz", content(file));
	EXPECT_EQ(plain + ".gz", qv_file_name(file));
	qv_close(file);

	ASSERT_EQ(0, remove((plain + ".gz").c_str()));
	file = qv_open("vfs/pick.txt");
	EXPECT_EQ("plain", content(file));
	EXPECT_EQ(plain, qv_file_name(file));
	qv_close(file);
}

TEST_F(FileSystem, APlainFileInTheUpdatesFolderBeatsACompressedOneInTheData)
{
	// The folder counts before the suffix: all variants in updates are tried before the data
	// folder, so plain text there beats an .xz copy in the data.
	put(updates(), "vfs/newer.txt", "updated");
	xz_k(put(data_path, "vfs/newer.txt", "shipped"));
	// Without this the data folder would also hold a plain copy, and the test would no longer set
	// plain against compressed.
	ASSERT_EQ(0, remove((data_path + "vfs/newer.txt").c_str()));
	EXPECT_EQ("updated", open_content(qv_open("vfs/newer.txt")));
}

TEST_F(FileSystem, LeadingAndInnerDotSlashAreIgnored)
{
	put(data_path, "vfs/disk.txt", "disk");
	load_zip_archive(make_zip(archive_path("dots.zip"), {{"vfs/member.txt", "member"}}).c_str());

	// The same rule is checked for a file on disk and for an archive member, as both kinds of
	// lookup must drop the "." components.
	EXPECT_EQ("disk", open_content(qv_open("./vfs/disk.txt")));
	EXPECT_EQ("disk", open_content(qv_open("vfs/./disk.txt")));
	EXPECT_EQ("member", open_content(qv_open("./vfs/member.txt")));
	EXPECT_EQ("member", open_content(qv_open("vfs/./member.txt")));
	EXPECT_EQ(1, qv_file_exists("./vfs/member.txt"));
	EXPECT_EQ(1, qv_file_exists("./vfs/disk.txt"));
}

TEST_F(FileSystem, CompressedCopiesMadeByTheToolsOpenUnderThePlainName)
{
	// The literal is split after \xe9 because the following "e" would be read as another
	// hexadecimal digit.
	const std::string text = repeated("Une ligne de donn\xe9" "es.\n", 5000);
	std::string gz = gzip_k(put(data_path, "vfs/a.txt", text));
	std::string xz = xz_k(put(data_path, "vfs/b.txt", text));
	ASSERT_EQ(0, remove((data_path + "vfs/a.txt").c_str()));
	ASSERT_EQ(0, remove((data_path + "vfs/b.txt").c_str()));

	qv_file *file = qv_open("vfs/a.txt");
	EXPECT_EQ(text, content(file));
	EXPECT_EQ(gz, qv_file_name(file));
	qv_close(file);

	file = qv_open("vfs/b.txt");
	// This has to stop the test on a mismatch, since the next check reads one byte past the
	// expected length.
	ASSERT_EQ(text, content(file));
	EXPECT_EQ(xz, qv_file_name(file));
	// xz content carries a terminator after its last byte.
	EXPECT_EQ('\0', static_cast<const char *>(qv_get_pointer(file))[text.size()]);
	qv_close(file);
}

TEST_F(FileSystem, TheContentNotTheSuffixDecidesTheDecoding)
{
	const std::string text = repeated("abc", 100);
	std::string xz = xz_k(put(data_path, "vfs/x.bin", text));
	// Renaming strips the suffix from real xz and gzip data. The two files written below are the
	// reverse: plain text under a compressed suffix.
	ASSERT_EQ(0, rename(xz.c_str(), (data_path + "vfs/x.bin").c_str()));
	std::string gz = gzip_k(put(data_path, "vfs/g.bin", text));
	ASSERT_EQ(0, rename(gz.c_str(), (data_path + "vfs/g.bin").c_str()));
	put(data_path, "vfs/t.txt.xz", "not compressed at all");
	put(data_path, "vfs/u.txt.gz", "not compressed either");

	EXPECT_EQ(text, open_content(qv_open("vfs/x.bin")));
	EXPECT_EQ(text, open_content(qv_open("vfs/g.bin")));
	EXPECT_EQ("not compressed at all", open_content(qv_open("vfs/t.txt")));
	EXPECT_EQ("not compressed either", open_content(qv_open("vfs/u.txt")));
}

TEST_F(FileSystem, FilesOfZeroToSixBytesAreReadAsTheyAre)
{
	// The prefixes of the xz magic: six bytes or fewer are never xz.
	const std::string magic("\xFD\x37\x7A\x58\x5A\x00", 6);
	for (size_t size = 0; size <= 6; size++) {
		SCOPED_TRACE(size);
		std::string text = magic.substr(0, size);
		put(data_path, "vfs/small.bin", text);
		qv_file *file = qv_open("vfs/small.bin");
		ASSERT_NE(nullptr, file);
		EXPECT_EQ(static_cast<int64_t>(size), qv_get_size(file));
		EXPECT_EQ(text, content(file));
		char buf[8];
		// An empty file gives -1 at once, the same as any read at the end, and not 0.
		EXPECT_EQ(size ? static_cast<int64_t>(size) : -1, qv_read(file, sizeof(buf), buf));
		qv_close(file);
	}
}

TEST_F(FileSystem, ReadStopsAtTheEndAndNeverCopiesNothing)
{
	qv_file *file = open_text("0123456789");
	char buf[16] = {};
	// A zero or negative count fails with -1 and must leave the cursor at 0.
	EXPECT_EQ(-1, qv_read(file, 0, buf));
	EXPECT_EQ(-1, qv_read(file, -5, buf));
	EXPECT_EQ(0, qv_tell(file));
	// Of ten bytes, six are read, then the four that remain although ten were asked for. The next
	// read finds nothing and returns -1.
	EXPECT_EQ(6, qv_read(file, 6, buf));
	EXPECT_EQ(4, qv_read(file, 10, buf));
	EXPECT_EQ("6789", std::string(buf, 4));
	EXPECT_EQ(-1, qv_read(file, 10, buf));
	EXPECT_EQ(10, qv_tell(file));
	qv_close(file);
}

TEST_F(FileSystem, SeekChecksTheTargetAgainstBothEnds)
{
	qv_file *file = open_text("0123456789");
	// The rows run in order on one open file, so each starts from the cursor the previous one
	// left. Origin 2 counts backwards from the end: {1, 2} gives 10 - 1 = 9, {-2, 1} then moves to
	// 7, and {4, 1} would reach 11 and is refused.
	struct {
		int64_t offset;
		int origin;
		int64_t result;
		int64_t cursor_after;
	} cases[] = {
		{0, 2, 10, 10},  // the end itself
		{1, 2, 9, 9},    // the last byte
		{-1, 0, -1, 9},  // before the start: cursor kept
		{-2, 1, 7, 7},
		{4, 1, -1, 7},   // past the end
		{3, 0, 3, 3},
		{11, 2, -1, 3},
		{-1, 2, -1, 3},
		{0, 3, -1, 3},   // unknown origin
		{10, 0, 10, 10},
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(::testing::Message() << c.offset << " " << c.origin);
		EXPECT_EQ(c.result, qv_seek(file, c.offset, c.origin));
		EXPECT_EQ(c.cursor_after, qv_tell(file));
	}
	qv_seek(file, 1, 2);
	char c;
	EXPECT_EQ(1, qv_read(file, 1, &c));
	EXPECT_EQ('9', c);
	qv_close(file);
}

TEST_F(FileSystem, FgetsReturnsEachLineWithItsOwnEnding)
{
	// "\r\n", a lone "\r" and a lone "\n" all end a line and stay in the returned text. The last
	// line has no ending and is still returned before the null.
	qv_file *file = open_text("one\r\ntwo\rthree\nfour");
	char line[64];
	std::vector<std::string> lines;
	while (qv_fgets(line, sizeof(line), file))
		lines.push_back(line);
	EXPECT_EQ((std::vector<std::string>{"one\r\n", "two\r", "three\n", "four"}), lines);
	EXPECT_EQ(nullptr, qv_fgets(line, sizeof(line), file));
	qv_close(file);
}

TEST_F(FileSystem, FgetsWithSmallCapacitiesSplitsLines)
{
	qv_file *file = open_text("a\r\nbcd\n");
	char line[8];
	std::vector<std::string> lines;
	// A capacity of 2 leaves room for one character and the terminator, so even "\r\n" comes back
	// in two pieces.
	while (qv_fgets(line, 2, file))
		lines.push_back(line);
	EXPECT_EQ((std::vector<std::string>{"a", "\r", "\n", "b", "c", "d", "\n"}), lines);

	qv_seek(file, 0, 0);
	// Capacity 0 has no room for a terminator and gives null. Capacity 1 gives an empty string
	// without moving, so a loop using it would never end.
	EXPECT_EQ(nullptr, qv_fgets(line, 0, file));
	EXPECT_STREQ("", qv_fgets(line, 1, file));
	EXPECT_EQ(0, qv_tell(file));
	// "a\r" fills the two usable characters, which leaves the "\n" to be returned as a line of its
	// own.
	EXPECT_STREQ("a\r", qv_fgets(line, 3, file));
	EXPECT_STREQ("\n", qv_fgets(line, 3, file));
	qv_close(file);
}

TEST_F(FileSystem, FourByteReadersCopyStoredBytesOrLeaveTheCursor)
{
	// On a little-endian machine the first four bytes are 0x12345678 and the next four are 1.0f.
	// The two left over are too few for either reader.
	const unsigned char bytes[] = {0x78, 0x56, 0x34, 0x12, 0x00, 0x00, 0x80, 0x3F, 0xAA, 0xBB};
	qv_file *file = open_text(std::string(reinterpret_cast<const char *>(bytes), sizeof(bytes)));
	int32_t i = 0;
	float f = 0;
	EXPECT_EQ(1, qv_read_int(file, &i));
	EXPECT_EQ(0x12345678, i);
	EXPECT_EQ(1, qv_read_float(file, &f));
	EXPECT_EQ(1.0f, f);
	EXPECT_EQ(0, qv_read_int(file, &i));
	EXPECT_EQ(0, qv_read_float(file, &f));
	// Both failed reads left the cursor at 8, so the remaining two bytes can still be read another
	// way.
	EXPECT_EQ(8, qv_tell(file));
	qv_close(file);
}

TEST_F(FileSystem, CallsOnANullFileReturnTheirFailureValue)
{
	char buf[4];
	// Counts and positions fail with -1, pointers with null and the checksum with 0; closing and
	// freeing null only have to return.
	EXPECT_EQ(-1, qv_read(nullptr, 4, buf));
	EXPECT_EQ(-1, qv_seek(nullptr, 0, 0));
	EXPECT_EQ(-1, qv_tell(nullptr));
	EXPECT_EQ(-1, qv_get_size(nullptr));
	EXPECT_EQ(nullptr, qv_get_pointer(nullptr));
	EXPECT_EQ(nullptr, qv_file_name(nullptr));
	EXPECT_EQ(nullptr, qv_fgets(buf, sizeof(buf), nullptr));
	EXPECT_EQ(0u, qv_crc32(nullptr));
	qv_close(nullptr);
	free_qv_file(nullptr);
}

TEST_F(FileSystem, Crc32IsTheCrcOfTheWholeContent)
{
	std::string path = put(data_path, "vfs/crc.txt", repeated("checksum ", 999));
	qv_file *file = qv_open("vfs/crc.txt");
	// Moving the cursor first shows that the checksum covers the content from its start and not
	// from the current position.
	qv_seek(file, 5, 0);
	EXPECT_EQ(gzip_crc(path), qv_crc32(file));
	// The field is read after the qv_crc32() call and must hold the same value.
	EXPECT_EQ(gzip_crc(path), file->crc32);
	qv_close(file);

	put(data_path, "vfs/empty.txt", "");
	file = qv_open("vfs/empty.txt");
	EXPECT_EQ(0u, qv_crc32(file));
	qv_close(file);
}

TEST_F(FileSystem, AMissingFileIsLoggedOnlyWhenOpened)
{
	EXPECT_EQ(nullptr, qv_open("vfs/missing-open.txt"));
	EXPECT_EQ(0, qv_file_exists("vfs/missing-exists.txt"));
	EXPECT_NE(std::string::npos, logged().find("Can't open file 'vfs/missing-open.txt'."));
	// Asking whether a file exists is an ordinary question, so a "no" must leave no trace in the
	// log.
	EXPECT_EQ(std::string::npos, logged().find("missing-exists"));

	EXPECT_EQ(nullptr, qv_open(nullptr));
	EXPECT_EQ(nullptr, qv_open(""));
	EXPECT_EQ(0, qv_file_exists(nullptr));
	EXPECT_EQ(0, qv_file_exists_anywhere(""));
}

TEST_F(FileSystem, NamesLeavingTheFoldersAreRefusedByEveryCall)
{
	// "../secret.txt" would reach this file from the inner data folder.
	put(data_path, "secret.txt", "secret");
	put(data_path, "inner/vfs/ok..name", "fine");
	std::string inner = data_path + "inner/";
	// With the inner folder as data folder, "../secret.txt" names a file that really exists. A
	// null result therefore comes from the name being refused and not from a missing file.
	set_datadir(inner.c_str());
	std::string absolute = data_path + "secret.txt";

	const std::string refused[] = {"../secret.txt", "vfs/../../secret.txt", "./../secret.txt",
	                               "vfs\\..\\..\\secret.txt", "..", absolute, "/etc/passwd"};
	// The six calls return pointers or ints; the lambdas reduce them to "found or not" so that one
	// loop can try each name on each call.
	const std::function<bool(const char *)> calls[] = {
		[](const char *n) { return qv_open(n) != nullptr; },
		[](const char *n) { return qv_open_custom(n) != nullptr; },
		[](const char *n) { return qv_open_anywhere(n) != nullptr; },
		[](const char *n) { return qv_file_exists(n) != 0; },
		[](const char *n) { return qv_custom_file_exists(n) != 0; },
		[](const char *n) { return qv_file_exists_anywhere(n) != 0; },
	};
	for (const std::string &name : refused) {
		for (size_t i = 0; i < sizeof(calls) / sizeof(calls[0]); i++) {
			SCOPED_TRACE(name + " call " + std::to_string(i));
			EXPECT_FALSE(calls[i](name.c_str()));
		}
		EXPECT_NE(std::string::npos, logged().find("Refused file name '" + name + "'")) << name;
	}
	// Dots inside a component are an ordinary name.
	EXPECT_EQ("fine", open_content(qv_open("vfs/ok..name")));
}

TEST_F(FileSystem, DebugLevelsLogTheSearchAndTheCrc)
{
	std::string path = put(data_path, "vfs/traced.txt", "traced content");
	// The search and checksum lines are expected at level 4. The level goes back to 2 before the
	// log is examined.
	set_log_level(4);
	qv_close(qv_open("vfs/traced.txt"));
	set_log_level(2);
	std::string log = logged();
	char opened[256];
	snprintf(opened, sizeof(opened), "File '%s' [crc:0x%08X] opened.", path.c_str(), gzip_crc(path));
	EXPECT_NE(std::string::npos, log.find(opened));
	EXPECT_NE(std::string::npos, log.find("Checking file '" + path + ".xz': not found."));
	EXPECT_NE(std::string::npos, log.find("Checking file '" + path + "': found."));
	size_t enter = log.find("Enter debug mark 'file open'");
	size_t leave = log.find("Leave debug mark 'file open'");
	ASSERT_NE(std::string::npos, enter);
	// The opening message has to fall between the enter and leave marks of the same operation.
	EXPECT_LT(enter, log.find(opened));
	EXPECT_GT(leave, log.find(opened));
}

// The data folder changes (through the option's callback) while another
// thread searches it: each search sees one whole folder name, the old or
// the new, and both hold the file, so it is always found. A name read while
// being rewritten would point nowhere; that window is too narrow to hit
// reliably, so the ThreadSanitizer run is what fails on it.
TEST_F(FileSystem, DataFolderChangedWhileAnotherThreadSearchesIt)
{
	// The two names differ in length and text, so a mixture of both would name a folder that
	// doesn't exist.
	const std::string short_folder = data_path + "a";
	const std::string long_folder = data_path + "a much longer folder name/b";
	put(short_folder + "/", "vfs/both.txt", "short");
	put(long_folder + "/", "vfs/both.txt", "long");
	set_datadir((short_folder + "/").c_str());

	const int searches = 2000;
	std::atomic<bool> searching{true};
	// A plain int is enough: only the searcher writes it, and this thread reads it after the join.
	int found = 0;
	std::thread searcher([&] {
		for (int i = 0; i < searches; i++)
			found += qv_file_exists("vfs/both.txt");
		searching = false;
	});
	// Starts with the long folder, since the short one is already set, and stops when the searcher
	// is done or after 100000 changes.
	for (int change = 0; searching && change < 100000; change++) {
		const std::string &next = change % 2 ? short_folder : long_folder;
		// The name is passed without its final slash; the callback adds it, as the last check
		// shows.
		change_dir_name(datadir, next.c_str(), static_cast<int>(next.size()));
	}
	searcher.join();
	EXPECT_EQ(searches, found);
	EXPECT_TRUE(std::string(datadir) == short_folder + "/" || std::string(datadir) == long_folder + "/") << datadir;
}
