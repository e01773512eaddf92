/*
 * Checks the helpers that write, copy and verify zip members, including the MD5 digests kept in
 * member comments. Results are compared with independent tools: md5sum supplies the digests, zip
 * makes source archives, and unzip, zipnote and zipinfo inspect what the helpers wrote. Damaged
 * archives are made by flipping single bits in member data while the directory stays as it was.
 * Each test works in a temporary folder of its own, and logging and the CRC tables are set up once
 * for the suite.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "base/qvloggingwrapper.h"
#include "io/fileutil.h"
#include "io/qvpathwrapper.h"
#include "io/ziputil.h"
#include "support/main_log.h"
#include "support/test_support.h"

namespace
{

const unsigned char SAMPLE_DIGEST[MD5_DIGEST_SIZE] = {0x00, 0x01, 0x0a, 0x10, 0x7f, 0x80, 0xab, 0xcd,
	0xef, 0xff, 0x12, 0x34, 0x56, 0x78, 0x9a, 0xbc};
// The same digest as text, two lowercase digits per byte, so that 0x0a has to appear as "0a" and
// not as "a".
const char SAMPLE_HEX[] = "00010a107f80abcdefff123456789abc";

std::string quoted(const std::string &path)
{
	return "'" + path + "'";
}

// A text that deflate shrinks well, larger than one read chunk.
std::string compressible_text()
{
	std::string out;
	for (int i = 0; i < 20000; i++)
		out += "line " + std::to_string(i % 97) + " of the rotating data\n";
	return out;
}

// A generator with a fixed seed, so every run gets the same bytes. The top byte of the state is
// taken because the low bits of such a generator repeat after short periods. Deflate gains little
// on the result, and it contains zero bytes, which exposes code that treats content as a C string.
std::string binary_bytes(size_t size)
{
	std::string out(size, '\0');
	uint32_t x = 12345;
	for (size_t i = 0; i < size; i++) {
		x = x * 1103515245u + 12345u;
		out[i] = static_cast<char>(x >> 24);
	}
	return out;
}

std::string hex_md5(const std::string &path)
{
	// md5sum prints 32 hex digits and then the file name, which is cut off here.
	return qvtest::run_output("md5sum " + quoted(path)).substr(0, 32);
}

// Takes two digits at a time, so "0a10" gives the bytes 10 and 16. It expects an even number of
// valid hex digits; std::stoi throws if a pair does not start with one.
std::vector<unsigned char> digest_from_hex(const std::string &hex)
{
	std::vector<unsigned char> digest;
	for (size_t i = 0; i < hex.size(); i += 2)
		digest.push_back(static_cast<unsigned char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
	return digest;
}

uint32_t le16(const std::string &bytes, size_t at)
{
	return static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8;
}

// The low half comes first: bytes 78 56 34 12 give 0x5678 and 0x1234, hence 0x12345678.
uint32_t le32(const std::string &bytes, size_t at)
{
	return le16(bytes, at) | le16(bytes, at + 2) << 16;
}

// What a member looks like in an archive, read back through minizip.
struct Member {
	unz_file_info64 info;
	std::string name;
	std::string comment;
	int method;
	// Level as minizip derives it from the member's flag bits.
	int level;
	// The member's bytes as they lie in the archive, not decompressed.
	std::string raw;
};

// Reads the member the handle currently stands on; the caller moves from one to the next.
Member read_member(unzFile zip)
{
	Member m;
	char name[512] = {0};
	char comment[512] = {0};
	// The buffers are zeroed and one byte is held back, so name and comment end in a zero even
	// when they fill the space.
	EXPECT_EQ(UNZ_OK, unzGetCurrentFileInfo64(zip, &m.info, name, sizeof(name) - 1, nullptr, 0, comment,
		sizeof(comment) - 1));
	m.name = name;
	m.comment = comment;
	// The final 1 asks for raw mode, in which minizip returns the compressed bytes and the reads
	// below do not inflate.
	EXPECT_EQ(UNZ_OK, unzOpenCurrentFile2(zip, &m.method, &m.level, 1));
	char buf[4096];
	int n;
	while ((n = unzReadCurrentFile(zip, buf, sizeof(buf))) > 0)
		m.raw.append(buf, n);
	// 0 is the regular end of the member; a negative value would be a read error.
	EXPECT_EQ(0, n);
	unzCloseCurrentFile(zip);
	return m;
}

std::vector<Member> read_members(const std::string &path)
{
	std::vector<Member> out;
	unzFile zip = unzOpen64(path.c_str());
	EXPECT_NE(nullptr, zip);
	// EXPECT does not stop the function, so a failed open needs its own way out.
	if (zip == nullptr)
		return out;
	for (int err = unzGoToFirstFile(zip); err == UNZ_OK; err = unzGoToNextFile(zip))
		out.push_back(read_member(zip));
	unzClose(zip);
	return out;
}

class ZipUtil : public ::testing::Test
{
protected:
	static void SetUpTestSuite()
	{
		qvtest::use_temporary_home();
		init_logging("log");
		init_crc_tables();
	}

	static std::string logged()
	{
		return qvtest::all_logs();
	}

	// Writes the files into the work folder and archives them there with the
	// real zip tool, each with the comment of the same index.
	void zip_tool(const std::string &archive, const std::string &options,
		const std::vector<std::pair<std::string, std::string>> &files,
		const std::vector<std::string> &comments)
	{
		std::string names;
		for (const auto &f : files) {
			// Keeps everything up to the last slash: "data/rotating.txt" gives "data/". Without a
			// slash, rfind returns npos, adding 1 wraps to 0, and the folder part is empty.
			qvtest::make_dirs(work.file(f.first.substr(0, f.first.rfind('/') + 1)));
			qvtest::write_file(work.file(f.first), f.second);
			names += " " + quoted(f.first);
		}
		// With -c the zip tool reads one line of comment per member from its input, so the lines
		// must follow the order of the files and an empty comment still needs its line. Without -c
		// the input is not used for comments.
		std::string lines;
		for (const std::string &c : comments)
			lines += c + "\n";
		qvtest::write_file(work.file("comments.txt"), lines);
		// Runs inside the work folder so that members get relative names. Calling it again with
		// the same archive adds to that archive, which the tests use to mix methods. A failed
		// ASSERT leaves just this helper, not the test that called it.
		ASSERT_EQ(0, qvtest::run("cd " + quoted(work.path()) + " && zip -q " + options + " " + quoted(archive) +
			names + " < comments.txt"));
	}

	int unzip_test(const std::string &archive)
	{
		return qvtest::run("unzip -tq " + quoted(archive) + " >/dev/null 2>&1");
	}

	std::string unzip_member(const std::string &archive, const std::string &name)
	{
		return qvtest::run_output("unzip -p " + quoted(archive) + " " + quoted(name));
	}

	qvtest::TempDir work;
};

// The comment is "MD5: " plus 32 digits, 37 characters, and the length constant leaves out the
// terminating zero. A buffer of exactly that length is therefore refused and stays untouched,
// while one byte more is enough. Filling with 'x' first makes any write visible.
TEST_F(ZipUtil, DigestBecomesTheCommentTextOnlyInABufferWithRoomForIt)
{
	char small[MD5_COMMENT_LENGTH];
	memset(small, 'x', sizeof(small));
	EXPECT_EQ(1, convert_md5_digest_to_comment_string(SAMPLE_DIGEST, sizeof(small), small));
	EXPECT_EQ(std::string(sizeof(small), 'x'), std::string(small, sizeof(small)));

	char exact[MD5_COMMENT_LENGTH + 1];
	memset(exact, 'x', sizeof(exact));
	EXPECT_EQ(0, convert_md5_digest_to_comment_string(SAMPLE_DIGEST, sizeof(exact), exact));
	EXPECT_EQ(std::string("MD5: ") + SAMPLE_HEX, std::string(exact));

	char large[64];
	memset(large, 'x', sizeof(large));
	EXPECT_EQ(0, convert_md5_digest_to_comment_string(SAMPLE_DIGEST, sizeof(large), large));
	// In a larger buffer everything after the text is cleared to zero, so no 'x' survives.
	EXPECT_EQ(std::string(sizeof(large) - MD5_COMMENT_LENGTH, '\0'),
		std::string(large + MD5_COMMENT_LENGTH, sizeof(large) - MD5_COMMENT_LENGTH));
}

// Result 0 means a digest was read, 1 that the text is null or lacks the "MD5:" tag, and 2 that
// the tag is there but 32 hex digits do not follow. Upper case is accepted, blanks and dashes
// after the tag are skipped, and anything beyond the 32nd digit is ignored.
TEST_F(ZipUtil, CommentTextsGiveTheirDigestOrTheReasonTheyHoldNone)
{
	const std::string hex = SAMPLE_HEX;
	struct Case {
		const char *comment;
		int result;
	};
	// These strings need names of their own because the table below keeps only pointers into them.
	const std::string upper = "MD5: 00010A107F80ABCDEFFF123456789ABC";
	const std::string separators = "MD5:\t - " + hex;
	const std::string no_blank = "MD5:" + hex;
	const std::string longer = "MD5: " + hex + "0099 trailing words";
	const std::string short_one = "MD5: " + hex.substr(0, 31);
	const std::string bad_digit = "MD5: " + hex.substr(0, 20) + "g" + hex.substr(21);
	const std::string other_tag = "SHA: " + hex;
	const Case cases[] = {
		{upper.c_str(), 0},
		{separators.c_str(), 0},
		{no_blank.c_str(), 0},
		{longer.c_str(), 0},
		{short_one.c_str(), 2},
		{bad_digit.c_str(), 2},
		{"MD5:", 2},
		{other_tag.c_str(), 1},
		{"", 1},
		{nullptr, 1},
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.comment != nullptr ? c.comment : "(null)");
		unsigned char digest[MD5_DIGEST_SIZE] = {0};
		EXPECT_EQ(c.result, convert_comment_string_to_md5_digest(c.comment, digest));
		if (c.result == 0) {
			EXPECT_EQ(0, memcmp(SAMPLE_DIGEST, digest, MD5_DIGEST_SIZE));
		}
	}

	unsigned char digest[MD5_DIGEST_SIZE];
	// The variant without a tag uses the same codes: 1 for null, 2 for too few digits.
	EXPECT_EQ(1, convert_string_to_md5_digest(nullptr, digest));
	EXPECT_EQ(2, convert_string_to_md5_digest(hex.substr(0, 31).c_str(), digest));
	EXPECT_EQ(0, convert_string_to_md5_digest(hex.c_str(), digest));
	EXPECT_EQ(0, memcmp(SAMPLE_DIGEST, digest, MD5_DIGEST_SIZE));
}

TEST_F(ZipUtil, MembersWrittenWithTheirDigestCommentPassTheRealToolsAndTheChecks)
{
	const std::string archive = work.file("written.zip");
	const std::string text = compressible_text();
	const std::string binary = binary_bytes(300000);
	qvtest::write_file(work.file("text.ref"), text);
	qvtest::write_file(work.file("binary.ref"), binary);
	const std::string text_hex = hex_md5(work.file("text.ref"));
	const std::string binary_hex = hex_md5(work.file("binary.ref"));
	const std::vector<unsigned char> text_digest = digest_from_hex(text_hex);
	const std::vector<unsigned char> binary_digest = digest_from_hex(binary_hex);
	char text_comment[MD5_COMMENT_LENGTH + 1];
	char binary_comment[MD5_COMMENT_LENGTH + 1];
	ASSERT_EQ(0, convert_md5_digest_to_comment_string(text_digest.data(), sizeof(text_comment), text_comment));
	ASSERT_EQ(0, convert_md5_digest_to_comment_string(binary_digest.data(), sizeof(binary_comment),
		binary_comment));

	// The date is taken before and after writing, since midnight in UTC may pass in between;
	// either day is accepted.
	const std::string date_before = qvtest::run_output("date -u +%Y%m%d");
	zipFile out = zipOpen64(archive.c_str(), APPEND_STATUS_CREATE);
	ASSERT_NE(nullptr, out);
	EXPECT_EQ(0, add_to_zip("maps/text.txt", text.size(), text.data(), out, text_comment));
	EXPECT_EQ(0, add_to_zip("binary.bin", binary.size(), binary.data(), out, binary_comment));
	// Closing writes the central directory, without which the tools below could not read the
	// archive.
	ASSERT_EQ(ZIP_OK, zipClose(out, nullptr));
	const std::string date_after = qvtest::run_output("date -u +%Y%m%d");

	EXPECT_EQ(0, unzip_test(archive));
	EXPECT_EQ(text, unzip_member(archive, "maps/text.txt"));
	EXPECT_EQ(binary, unzip_member(archive, "binary.bin"));
	const std::string notes = qvtest::run_output("zipnote " + quoted(archive));
	EXPECT_NE(std::string::npos, notes.find("@ maps/text.txt\nMD5: " + text_hex + "\n")) << notes;
	EXPECT_NE(std::string::npos, notes.find("@ binary.bin\nMD5: " + binary_hex + "\n")) << notes;
	// Deflate at level 9 is "defX"; dates are today's in UTC.
	const std::string listing = qvtest::run_output("zipinfo -T " + quoted(archive) + " maps/text.txt");
	EXPECT_NE(std::string::npos, listing.find(" defX ")) << listing;
	// " defX " is 6 characters long, and the 8 after it are the date as yyyymmdd. The date tool's
	// output ends in a line break, hence the "\n" added in the comparison.
	const std::string day = listing.substr(listing.find(" defX ") + 6, 8);
	EXPECT_TRUE(day + "\n" == date_before || day + "\n" == date_after) << listing;

	unzFile in = unzOpen64(archive.c_str());
	ASSERT_NE(nullptr, in);
	EXPECT_EQ(0, check_md5_from_zip(in, "maps/text.txt", text_digest.data()));
	// Member names are looked up without regard to case.
	EXPECT_EQ(0, check_md5_from_zip(in, "BINARY.BIN", binary_digest.data()));
	// An intact member still fails when the caller expects another digest.
	EXPECT_EQ(1, check_md5_from_zip(in, "maps/text.txt", binary_digest.data()));
	EXPECT_EQ(0, check_crc_from_zip(in, "binary.bin"));
	unzClose(in);
}

TEST_F(ZipUtil, RawCopyKeepsTheCompressedBytesAndEverythingTheDirectorySays)
{
	const std::string source = work.file("source.zip");
	const std::string text = compressible_text();
	const std::string binary = binary_bytes(70000);
	zip_tool(source, "-c", {{"data/rotating.txt", text}}, {"MD5: first member"});
	// A second run on the same archive with -0 gives it one deflated and one stored member.
	zip_tool(source, "-0 -c", {{"stored.bin", binary}}, {"second comment"});

	const std::string copy = work.file("copy.zip");
	unzFile in = unzOpen64(source.c_str());
	ASSERT_NE(nullptr, in);
	zipFile out = zipOpen64(copy.c_str(), APPEND_STATUS_CREATE);
	ASSERT_NE(nullptr, out);
	for (int err = unzGoToFirstFile(in); err == UNZ_OK; err = unzGoToNextFile(in))
		EXPECT_EQ(0, copy_from_zip(in, out));
	unzClose(in);
	ASSERT_EQ(ZIP_OK, zipClose(out, nullptr));

	EXPECT_EQ(0, unzip_test(copy));
	EXPECT_EQ(text, unzip_member(copy, "data/rotating.txt"));
	EXPECT_EQ(binary, unzip_member(copy, "stored.bin"));
	const std::string notes = qvtest::run_output("zipnote " + quoted(copy));
	EXPECT_NE(std::string::npos, notes.find("@ data/rotating.txt\nMD5: first member\n")) << notes;

	const std::vector<Member> before = read_members(source);
	const std::vector<Member> after = read_members(copy);
	ASSERT_EQ(2u, before.size());
	ASSERT_EQ(before.size(), after.size());
	EXPECT_EQ(Z_DEFLATED, before[0].method);
	// Method 0 is stored. Both methods are confirmed so that the comparison below covers a raw
	// copy of each.
	EXPECT_EQ(0, before[1].method);
	for (size_t i = 0; i < before.size(); i++) {
		SCOPED_TRACE(before[i].name);
		EXPECT_EQ(before[i].name, after[i].name);
		EXPECT_EQ(before[i].comment, after[i].comment);
		EXPECT_EQ(before[i].method, after[i].method);
		EXPECT_EQ(before[i].level, after[i].level);
		EXPECT_EQ(before[i].info.crc, after[i].info.crc);
		EXPECT_EQ(before[i].info.dosDate, after[i].info.dosDate);
		EXPECT_EQ(before[i].info.compressed_size, after[i].info.compressed_size);
		EXPECT_EQ(before[i].info.uncompressed_size, after[i].info.uncompressed_size);
		// Equal raw bytes show that the data was carried over and not inflated and compressed
		// anew. EXPECT_TRUE keeps binary data out of a failure message.
		EXPECT_TRUE(before[i].raw == after[i].raw);
	}
}

TEST_F(ZipUtil, RawCopyRefusesANameTooLongForItsBuffer)
{
	const std::string source = work.file("long.zip");
	// 200 + 1 + 99 = 300 characters. It is split by a slash because file systems commonly limit a
	// single name to 255 bytes, and the zip tool needs a real file to archive.
	const std::string name = std::string(200, 'd') + "/" + std::string(99, 'f');
	zip_tool(source, "", {{name, "content"}}, {});

	unzFile in = unzOpen64(source.c_str());
	ASSERT_NE(nullptr, in);
	ASSERT_EQ(UNZ_OK, unzGoToFirstFile(in));
	zipFile out = zipOpen64(work.file("long_copy.zip").c_str(), APPEND_STATUS_CREATE);
	ASSERT_NE(nullptr, out);
	EXPECT_NE(0, copy_from_zip(in, out));
	zipClose(out, nullptr);
	unzClose(in);
	EXPECT_NE(std::string::npos, logged().find("has a name or comment too long to copy (300, 0)"));
	// Nothing but the end record: no partial member was written.
	EXPECT_EQ(22u, qvtest::read_file(work.file("long_copy.zip")).size());
}

TEST_F(ZipUtil, CrcChecksPassOnlyOnWholeMembersThatExist)
{
	const std::string good = work.file("good.zip");
	const std::string text = compressible_text();
	const std::string stored = "stored member content that will lose one bit";
	zip_tool(good, "-c", {{"deflated.txt", text}}, {"MD5: deflated"});
	zip_tool(good, "-0", {{"stored.txt", stored}}, {});

	unzFile in = unzOpen64(good.c_str());
	ASSERT_NE(nullptr, in);
	EXPECT_EQ(0, check_crc_from_zip(in, "deflated.txt"));
	EXPECT_EQ(0, check_crc_from_zip(in, "STORED.TXT"));
	EXPECT_EQ(1, check_crc_from_zip(in, "missing.txt"));
	EXPECT_EQ(1, check_crc_from_zip(in, nullptr));
	// The check of the current member takes no name, so the handle has to be placed on it first;
	// the 1 asks for an exact match of case.
	ASSERT_EQ(UNZ_OK, unzLocateFile(in, "stored.txt", 1));
	unz_file_info64 info;
	ASSERT_EQ(UNZ_OK, unzGetCurrentFileInfo64(in, &info, nullptr, 0, nullptr, 0, nullptr, 0));
	EXPECT_EQ(0, check_crc_from_zip_current(in, info.uncompressed_size, info.crc));
	// With intact data, a CRC wrong by one bit or a size wrong by one byte in either direction is
	// enough to fail.
	EXPECT_EQ(1, check_crc_from_zip_current(in, info.uncompressed_size, info.crc ^ 1));
	EXPECT_EQ(1, check_crc_from_zip_current(in, info.uncompressed_size + 1, info.crc));
	EXPECT_EQ(1, check_crc_from_zip_current(in, info.uncompressed_size - 1, info.crc));
	unzClose(in);

	// One flipped bit in each member's data: the directory is left intact.
	std::string bytes = qvtest::read_file(good);
	// Stored data lies in the archive unchanged, so the text itself can be searched for.
	const size_t stored_at = bytes.find(stored);
	ASSERT_NE(std::string::npos, stored_at);
	bytes[stored_at + 10] ^= 0x01;
	// The deflated member was added first, so its local header starts at offset 0. Its data
	// follows the 30 fixed bytes, the name (length at 26) and the extra field (length at 28); the
	// compressed size is at 18, and half of it lands in the middle of the stream.
	const size_t deflated_at = 30 + le16(bytes, 26) + le16(bytes, 28);
	bytes[deflated_at + le32(bytes, 18) / 2] ^= 0x01;
	const std::string bad = work.file("bad.zip");
	qvtest::write_file(bad, bytes);
	// The real tool has to reject the file too, which proves that the flips did damage.
	ASSERT_NE(0, unzip_test(bad));

	in = unzOpen64(bad.c_str());
	ASSERT_NE(nullptr, in);
	EXPECT_EQ(1, check_crc_from_zip(in, "stored.txt"));
	EXPECT_EQ(1, check_crc_from_zip(in, "deflated.txt"));
	unzClose(in);
}

TEST_F(ZipUtil, DigestCheckFailsUnlessTheCommentNamesTheDigestOfAWholeMember)
{
	const std::string archive = work.file("digests.zip");
	const std::string content = "member guarded by its digest comment";
	qvtest::write_file(work.file("content.ref"), content);
	const std::string hex = hex_md5(work.file("content.ref"));
	const std::vector<unsigned char> digest = digest_from_hex(hex);
	// All three members have the same content, so only the comments can make the results differ:
	// the full digest, one that is a digit short, and none.
	zip_tool(archive, "-0 -c", {{"right.txt", content}, {"short.txt", content}, {"none.txt", content}},
		{"MD5: " + hex, "MD5: " + hex.substr(0, 31), ""});

	unzFile in = unzOpen64(archive.c_str());
	ASSERT_NE(nullptr, in);
	EXPECT_EQ(0, check_md5_from_zip(in, "RIGHT.txt", digest.data()));
	EXPECT_EQ(1, check_md5_from_zip(in, "short.txt", digest.data()));
	EXPECT_EQ(1, check_md5_from_zip(in, "none.txt", digest.data()));
	EXPECT_EQ(1, check_md5_from_zip(in, "absent.txt", digest.data()));
	unzClose(in);

	std::string bytes = qvtest::read_file(archive);
	// The first hit belongs to "right.txt", which was archived first. Its comment still names the
	// expected digest, so the failure below has to come from the changed data.
	const size_t at = bytes.find(content);
	ASSERT_NE(std::string::npos, at);
	bytes[at + 3] ^= 0x01;
	const std::string bad = work.file("bad_digests.zip");
	qvtest::write_file(bad, bytes);
	in = unzOpen64(bad.c_str());
	ASSERT_NE(nullptr, in);
	EXPECT_EQ(1, check_md5_from_zip(in, "right.txt", digest.data()));
	unzClose(in);
}

} // namespace
