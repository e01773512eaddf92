/*
 * Exercises the registry of zip archives: how member names become lookup keys, how members are
 * opened and verified, and how archive slots are taken and freed. Archives come from the real zip
 * tool, and some are then damaged by patching bytes at offsets found in their headers. Loading a
 * patched archive still succeeds, so the failures are expected when a member is opened. The
 * registry is global: the fixture empties it around each test, and tests that reuse a member name
 * unload the previous archive first. The last two tests use the registry from several threads.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "base/hash.h"
#include "io/vfs_fixture.h"

using namespace vfstest;

namespace
{

// Neither signature contains a zero byte, so std::string::find can take them as C strings.
const char local_signature[] = "PK\x03\x04";
const char central_signature[] = "PK\x01\x02";

// Goes from the highest byte down: bytes 34 12 with width 2 give 0x12, then 0x1234. The cast to
// unsigned char keeps bytes above 0x7f from being sign-extended into the upper bits.
uint32_t get_le(const std::string &bytes, size_t at, int width)
{
	uint32_t value = 0;
	for (int i = width - 1; i >= 0; i--)
		value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
	return value;
}

// Always writes four bytes, so it suits the 32-bit size fields but not the 16-bit length fields,
// where it would overwrite the neighbour.
void set_le(std::string &bytes, size_t at, uint32_t value)
{
	for (int i = 0; i < 4; i++)
		bytes[at + i] = static_cast<char>(value >> (8 * i));
}

// Offsets of the local and central records of a member in an archive made
// by the zip tool (no data descriptors, no zip64).
struct MemberRecords {
	size_t local = std::string::npos;
	size_t central = std::string::npos;
	// Start of the member's bytes, after the local header, the name and the extra field.
	size_t data = std::string::npos;
	uint32_t compressed = 0;
};

// Looks for a signature and then compares the name stored behind it, because the same four bytes
// may also turn up inside compressed data. The length test keeps a name from matching when it is
// only a prefix.
MemberRecords find_member(const std::string &zip, const std::string &name)
{
	MemberRecords r;
	for (size_t at = zip.find(local_signature); at != std::string::npos; at = zip.find(local_signature, at + 1)) {
		uint32_t name_length = get_le(zip, at + 26, 2);
		if (zip.compare(at + 30, name_length, name) == 0 && name_length == name.size()) {
			r.local = at;
			// The fixed local header is 30 bytes, then come the name and the extra field. For
			// "vfs/flip.txt" (12 characters) with no extra field the data starts at offset 42 of
			// the record.
			r.data = at + 30 + name_length + get_le(zip, at + 28, 2);
			r.compressed = get_le(zip, at + 18, 4);
			break;
		}
	}
	// A central record has a longer fixed part, so its name length is at 28 and its name at 46.
	for (size_t at = zip.find(central_signature); at != std::string::npos; at = zip.find(central_signature, at + 1)) {
		uint32_t name_length = get_le(zip, at + 28, 2);
		if (zip.compare(at + 46, name_length, name) == 0 && name_length == name.size()) {
			r.central = at;
			break;
		}
	}
	// ASSERT_* cannot be used in a function that returns a value, so a missing record is reported
	// here and the caller still gets npos.
	EXPECT_NE(std::string::npos, r.local);
	EXPECT_NE(std::string::npos, r.central);
	return r;
}

// Rewrites the sizes both records of the member state.
void set_sizes(std::string &zip, const MemberRecords &r, uint32_t compressed, uint32_t uncompressed)
{
	set_le(zip, r.local + 18, compressed);
	set_le(zip, r.local + 22, uncompressed);
	set_le(zip, r.central + 20, compressed);
	set_le(zip, r.central + 24, uncompressed);
}

// The text contains "Defl:" or "Stored" for each member, which shows the method the zip tool
// really chose.
std::string method_listing(const std::string &zip)
{
	return qvtest::run_output("unzip -v " + shell_quoted(zip));
}

class ZipArchives : public VfsTest
{
protected:
	// Registers an archive holding one member "vfs/<tag>.txt" = tag.
	std::string load_tagged(const std::string &tag)
	{
		std::string path = make_zip(archive_path(tag + ".zip"), {{"vfs/" + tag + ".txt", tag}});
		load_zip_archive(path.c_str());
		return path;
	}

	static bool found(const std::string &tag)
	{
		return qv_file_exists(("vfs/" + tag + ".txt").c_str()) == 1;
	}
};

} // namespace

// Removal is purely textual: in "../x" the "./" that starts at the second character goes, leaving
// ".x", so the parent folder is not resolved. The key's name points into the caller's buffer,
// which therefore has to outlive the key. The hash is taken over the cleaned name, so different
// spellings of one path meet in the index.
TEST_F(ZipArchives, KeysLoseEveryDotSlash)
{
	const struct {
		const char *name;
		const char *key;
	} cases[] = {
		{"a/b.txt", "a/b.txt"}, {"./a/b.txt", "a/b.txt"}, {"a/./b.txt", "a/b.txt"},
		{"././a", "a"},          {"../x", ".x"},           {"", ""},
	};
	for (const auto &c : cases) {
		zip_entry key;
		char buffer[ZIP_KEY_SIZE];
		init_key(c.name, &key, buffer);
		EXPECT_STREQ(c.key, key.name) << c.name;
		EXPECT_EQ(buffer, key.name);
		EXPECT_EQ(mem_hash(c.key, strlen(c.key)), key.hash) << c.name;
	}

	std::string long_name(3000, 'n');
	zip_entry key;
	char buffer[ZIP_KEY_SIZE];
	init_key(long_name.c_str(), &key, buffer);
	// An overlong name is cut to fit with its terminating zero instead of being refused.
	EXPECT_EQ(static_cast<size_t>(ZIP_KEY_SIZE - 1), strlen(key.name));

	init_key(nullptr, &key, buffer);
	EXPECT_EQ(nullptr, key.name);
	EXPECT_EQ(0u, key.hash);
	EXPECT_NE(std::string::npos, logged().find("Invalid key or file_name"));
}

// A negative result sorts the first argument earlier. The hash 0x90000000 has its top bit set, so
// comparing hashes as signed numbers would put it after 0x10000000 and fail here.
TEST_F(ZipArchives, IndexOrderIsLargerHashFirstThenName)
{
	char a[] = "a", b[] = "b";
	zip_entry high = {{0, 0}, a, 0x90000000u};
	zip_entry low = {{0, 0}, b, 0x10000000u};
	zip_entry same_hash_b = {{0, 0}, b, 0x90000000u};
	EXPECT_LT(compare_qv_zip_file_entry(&high, &low), 0);
	EXPECT_GT(compare_qv_zip_file_entry(&low, &high), 0);
	EXPECT_LT(compare_qv_zip_file_entry(&high, &same_hash_b), 0);
	EXPECT_EQ(0, compare_qv_zip_file_entry(&high, &high));
}

TEST_F(ZipArchives, DeflatedAndStoredMembersOpenWithTheirStoredCrc)
{
	const std::string text = repeated("compressible member text ", 2000);
	std::string deflated = make_zip(archive_path("deflated.zip"), {{"vfs/d.txt", text}});
	std::string stored = make_zip(archive_path("stored.zip"), {{"vfs/s.txt", text}}, true);
	// The zip tool may store a member even when asked to deflate, so the method is confirmed
	// before the test relies on it.
	ASSERT_NE(std::string::npos, method_listing(deflated).find("Defl:"));
	ASSERT_NE(std::string::npos, method_listing(stored).find("Stored"));
	load_zip_archive(deflated.c_str());
	load_zip_archive(stored.c_str());

	// The CRC covers the uncompressed text, so the value listed for the stored archive holds for
	// the deflated one too.
	std::string crc = qvtest::run_output("unzip -v " + shell_quoted(stored) + " | grep vfs/s.txt");
	for (const char *name : {"vfs/d.txt", "vfs/s.txt"}) {
		qv_file *file = qv_open(name);
		ASSERT_NE(nullptr, file) << name;
		EXPECT_EQ(text, content(file));
		EXPECT_STREQ(name, qv_file_name(file));
		char hex[16];
		// Eight digits with leading zeros, to match the way unzip prints the value.
		snprintf(hex, sizeof(hex), "%08x", file->crc32);
		EXPECT_NE(std::string::npos, crc.find(hex));
		qv_close(file);
	}
}

TEST_F(ZipArchives, AnIndexOfManyMembersFindsEachAndNothingElse)
{
	Members members;
	for (int i = 0; i < 300; i++)
		members.push_back({"vfs/m" + std::to_string(i) + ".txt", "member " + std::to_string(i)});
	load_zip_archive(make_zip(archive_path("many.zip"), members).c_str());
	for (const auto &m : members)
		ASSERT_EQ(m.second, open_content(qv_open(m.first.c_str())));
	// One past the last member, then a name that is a proper prefix of an existing one; neither
	// may match.
	EXPECT_EQ(0, qv_file_exists("vfs/m300.txt"));
	EXPECT_EQ(0, qv_file_exists("vfs/m1.tx"));
}

// Archives are searched before the data folder. A damaged member makes the open fail outright and
// does not fall back to the good loose copy, which becomes reachable only once the archive is
// unloaded.
TEST_F(ZipArchives, AMemberWithAFlippedDataByteFailsDespiteADataCopy)
{
	const std::string text = repeated("member data that deflates well ", 500);
	put(data_path, "vfs/flip.txt", text);
	for (bool stored : {true, false}) {
		SCOPED_TRACE(stored ? "stored" : "deflated");
		std::string path = make_zip(archive_path(stored ? "s.zip" : "d.zip"), {{"vfs/flip.txt", text}}, stored);
		std::string zip = qvtest::read_file(path);
		MemberRecords r = find_member(zip, "vfs/flip.txt");
		// The middle of the member's data; headers and directory stay intact, so just the content
		// check can notice.
		zip[r.data + r.compressed / 2] ^= 0x04;
		qvtest::write_file(path, zip);
		load_zip_archive(path.c_str());

		EXPECT_EQ(nullptr, qv_open("vfs/flip.txt"));
		unload_zip_archive(path.c_str());
		EXPECT_EQ(text, open_content(qv_open("vfs/flip.txt")));
	}
	EXPECT_NE(std::string::npos, logged().find("crc value is 0x"));
}

TEST_F(ZipArchives, StatedSizesAreCheckedAgainstTheArchive)
{
	const std::string text = repeated("size check ", 3000);
	const struct {
		const char *what;
		bool stored;
		int64_t compressed_delta; // added to the real compressed size
		// -2 selects 1033 times the compressed size, for the case beyond the deflate ratio.
		int64_t uncompressed;     // -1: the real size; otherwise this
		int64_t uncompressed_delta;
	} cases[] = {
		{"stored sizes differ", true, 0, -1, 1},
		{"beyond the deflate ratio", false, 0, -2, 0},
		{"larger than the archive", false, 1 << 20, -1, 0},
		{"more bytes stated than the stream holds", false, 0, -1, 10},
		{"fewer bytes stated than the stream holds", false, 0, -1, -10},
	};
	int round = 0;
	for (const auto &c : cases) {
		SCOPED_TRACE(c.what);
		std::string path = make_zip(archive_path(std::to_string(round++) + ".zip"), {{"vfs/sized.txt", text}}, c.stored);
		std::string zip = qvtest::read_file(path);
		MemberRecords r = find_member(zip, "vfs/sized.txt");
		uint32_t compressed = static_cast<uint32_t>(r.compressed + c.compressed_delta);
		// The text is 33000 bytes long, so the deltas 1, 10 and -10 state 33001, 33010 and 32990.
		uint32_t uncompressed = c.uncompressed == -2 ? r.compressed * 1033 : text.size() + c.uncompressed_delta;
		// Both records get the same values, so a mismatch between them cannot be what causes the
		// refusal.
		set_sizes(zip, r, compressed, uncompressed);
		qvtest::write_file(path, zip);
		load_zip_archive(path.c_str());
		// Wrong sizes do not keep the archive from registering or the member from being found;
		// opening it is what fails.
		ASSERT_EQ(1, qv_file_exists("vfs/sized.txt"));

		EXPECT_EQ(nullptr, qv_open("vfs/sized.txt"));
		unload_zip_archive(path.c_str());
	}
	EXPECT_NE(std::string::npos, logged().find("Can't open 'vfs/sized.txt' in zip file"));
	EXPECT_NE(std::string::npos, logged().find("Can't read 'vfs/sized.txt' in zip file"));
}

// The slots are numbered 0 to 127. A refused archive is logged and leaves the registry as it was,
// and its file stays on disk, so the same path can be loaded again once slot 40 is free.
TEST_F(ZipArchives, The129thArchiveIsRefusedUntilASlotIsFreed)
{
	std::vector<std::string> paths;
	for (int i = 0; i < ZIP_ARCHIVE_SLOTS; i++)
		paths.push_back(load_tagged("a" + std::to_string(i)));
	EXPECT_EQ(ZIP_ARCHIVE_SLOTS, get_num_zip_files());
	EXPECT_TRUE(found("a0"));
	EXPECT_TRUE(found("a127"));

	std::string extra = load_tagged("extra");
	EXPECT_NE(std::string::npos, logged().find("Can't add zip file " + extra));
	EXPECT_FALSE(found("extra"));
	EXPECT_EQ(ZIP_ARCHIVE_SLOTS, get_num_zip_files());

	unload_zip_archive(paths[40].c_str());
	load_zip_archive(extra.c_str());
	EXPECT_TRUE(found("extra"));
	EXPECT_FALSE(found("a40"));
	// The newcomer lands in the freed slot; the archives in other slots are not shifted.
	EXPECT_STREQ(extra.c_str(), get_zip_archive(40)->file_name);
}

TEST_F(ZipArchives, AFreedSlotIsTakenByTheNextArchive)
{
	std::vector<std::string> paths;
	for (int i = 0; i < 5; i++)
		paths.push_back(load_tagged("s" + std::to_string(i)));
	unload_zip_archive(paths[2].c_str());
	// A free slot in the middle is marked by a null file name.
	EXPECT_EQ(nullptr, get_zip_archive(2)->file_name);
	EXPECT_FALSE(found("s2"));

	std::string next = load_tagged("next");
	EXPECT_STREQ(next.c_str(), get_zip_archive(2)->file_name);
	// Still 5: the new archive filled the gap instead of extending the range.
	EXPECT_EQ(5, get_num_zip_files());
	for (const char *tag : {"s0", "s1", "next", "s3", "s4"})
		EXPECT_TRUE(found(tag)) << tag;
}

TEST_F(ZipArchives, UnloadingAnUnknownPathChangesNothing)
{
	load_tagged("kept");
	std::string before = logged();
	unload_zip_archive(archive_path("never.zip").c_str());
	EXPECT_TRUE(found("kept"));
	EXPECT_EQ(1, get_num_zip_files());
	EXPECT_EQ(before.find("Invalid"), logged().find("Invalid"));

	unload_zip_archive(nullptr);
	EXPECT_NE(std::string::npos, logged().find("Invalid file name"));
}

// A file that is no zip, a missing file and a null path each leave the count at 0 and write a
// message of their own.
TEST_F(ZipArchives, UnreadableArchivesAreNotRegistered)
{
	std::string not_zip = put(archives.path() + "/", "text.zip", repeated("no zip here ", 100));
	std::string missing = archive_path("missing.zip");
	load_zip_archive(not_zip.c_str());
	load_zip_archive(missing.c_str());
	load_zip_archive(nullptr);
	EXPECT_EQ(0, get_num_zip_files());
	EXPECT_NE(std::string::npos, logged().find("Can't load zip file " + not_zip));
	EXPECT_NE(std::string::npos, logged().find("Can't load zip file " + missing));
	EXPECT_NE(std::string::npos, logged().find("Empty zip file name"));
}

// Both threads read through one registered archive. Were they to disturb each other's read
// position, the text would differ or the open would fail, and that round would not be counted.
TEST_F(ZipArchives, TwoThreadsReadDifferentMembersOfOneArchiveAtOnce)
{
	const std::string first = repeated("first member ", 50000);
	const std::string second = repeated("SECOND member ", 40000);
	load_zip_archive(make_zip(archive_path("shared.zip"), {{"vfs/1.txt", first}, {"vfs/2.txt", second}}).c_str());

	const int rounds = 40;
	// Each thread increments its own element, and the sums are read after the joins, so no lock is
	// needed.
	int good[2] = {0, 0};
	auto reader = [&](int which, const char *name, const std::string &expected) {
		for (int i = 0; i < rounds; i++)
			if (open_content(qv_open(name)) == expected)
				good[which]++;
	};
	// std::cref avoids copying the large texts into the threads; the strings outlive them because
	// of the joins below.
	std::thread a(reader, 0, "vfs/1.txt", std::cref(first));
	std::thread b(reader, 1, "vfs/2.txt", std::cref(second));
	a.join();
	b.join();
	EXPECT_EQ(rounds, good[0]);
	EXPECT_EQ(rounds, good[1]);
}

// Two registrations and an unregistration at once, many times over: each
// new archive gets a slot of its own and is found afterwards, the freed one
// is gone. A shared slot would leave one archive out of the search.
TEST_F(ZipArchives, ArchivesRegisteredByTwoThreadsAtOnceAreBothFound)
{
	const std::string left = make_zip(archive_path("left.zip"), {{"vfs/left.txt", "left"}});
	const std::string right = make_zip(archive_path("right.zip"), {{"vfs/right.txt", "right"}});
	const std::string gone = make_zip(archive_path("gone.zip"), {{"vfs/gone.txt", "gone"}});
	const int rounds = 50;
	for (int round = 0; round < rounds; round++) {
		SCOPED_TRACE(round);
		clear_zip_archives();
		init_zip_archives();
		// Registered before the threads start, so the unload always has something to remove while
		// the others look for a slot.
		load_zip_archive(gone.c_str());

		std::atomic<int> ready{0};
		auto together = [&ready](const std::function<void()> &work) {
			ready++;
			// Spins until all three threads have arrived, so that their calls overlap as much as
			// possible. The 3 must equal the number of threads started: with fewer, the loop would
			// never end.
			while (ready.load() < 3) {
			}
			work();
		};
		std::thread a(together, [&] { load_zip_archive(left.c_str()); });
		std::thread b(together, [&] { load_zip_archive(right.c_str()); });
		std::thread c(together, [&] { unload_zip_archive(gone.c_str()); });
		a.join();
		b.join();
		c.join();

		ASSERT_TRUE(found("left"));
		ASSERT_TRUE(found("right"));
		ASSERT_FALSE(found("gone"));
		std::vector<std::string> taken;
		// Empty slots are skipped, since timing decides whether the freed slot was reused.
		for (int i = 0; i < get_num_zip_files(); i++)
			if (get_zip_archive(i)->file_name)
				taken.push_back(get_zip_archive(i)->file_name);
		// Which thread gets the lower slot varies, so the paths are sorted; "left.zip" precedes
		// "right.zip" in the same folder.
		std::sort(taken.begin(), taken.end());
		ASSERT_EQ((std::vector<std::string>{left, right}), taken);
	}
}
