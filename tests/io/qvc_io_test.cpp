/*
 * Builds mesh files byte by byte and checks how read_and_check_qvc_header accepts or refuses them.
 * The header is 28 bytes: magic (4), version (4), MD5 digest (16) and the payload's offset as a
 * little-endian integer (4). A test joins header() and a payload, opens the result through
 * open_with(), then calls check() and looks at the return value, the version bytes and the cursor
 * or the log. Digests come from the md5sum tool, so the expected values don't depend on the code
 * under test.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "base/asc.h"
#include "base/qvloggingwrapper.h"
#include "io/fileutil.h"
#include "io/qvc_io.h"
#include "io/qvfilewrapper.h"
#include "io/qvpathwrapper.h"
#include "support/main_log.h"
#include "support/test_support.h"

namespace
{

const char MESH_MAGIC[] = "q3dx";

std::string le_int32(int32_t value)
{
	// Going through unsigned gives negative values their two's complement bytes: -1 becomes ff ff
	// ff ff, and 28 becomes 1c 00 00 00.
	uint32_t v = static_cast<uint32_t>(value);
	std::string out;
	for (int i = 0; i < 4; i++)
		out += static_cast<char>((v >> (8 * i)) & 0xff);
	return out;
}

// The 16 digest bytes of `bytes`, as md5sum computes them.
std::string md5_of(const qvtest::TempDir &dir, const std::string &bytes)
{
	const std::string path = dir.file("md5_input");
	qvtest::write_file(path, bytes);
	// md5sum prints 32 hexadecimal digits before the file name. If it printed nothing, std::stoi
	// below throws and the test fails there.
	std::string hex = qvtest::run_output("md5sum '" + path + "'").substr(0, 32);
	std::string digest;
	for (int i = 0; i < 32; i += 2)
		digest += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
	return digest;
}

std::string header(const std::string &magic, const std::string &version, const std::string &digest,
	int32_t data_offset)
{
	// Nothing is padded or cut here: the caller must pass 4, 4 and 16 bytes, or the later fields
	// shift.
	return magic + version + digest + le_int32(data_offset);
}

// Hexadecimal bytes as the MD5 message prints them: lower case, no leading zeros.
std::string digest_text(const std::string &digest)
{
	std::string out;
	char buf[4];
	// The loop variable is unsigned so that a byte such as 0xd4 prints as "d4" and isn't
	// sign-extended past the buffer. The bytes 00 0a d4 give "0 a d4".
	for (unsigned char c : digest) {
		snprintf(buf, sizeof(buf), "%x", c);
		if (!out.empty())
			out += ' ';
		out += buf;
	}
	return out;
}

// Data files are written into the data folder and opened by name through the
// file system, as the mesh reader does.
class QvcHeader : public ::testing::Test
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
		// The folder is a fixture member, new for each test, so the data folder has to be set
		// again each time.
		set_datadir((data.path() + "/").c_str());
	}

	static std::string logged()
	{
		return qvtest::all_logs();
	}

	qv_file *open_with(const std::string &name, const std::string &content)
	{
		qvtest::write_file(data.file(name), content);
		return qv_open(name.c_str());
	}

	int check(qv_file *file, const std::string &name)
	{
		return read_and_check_qvc_header(file, MESH_MAGIC, version, name.c_str());
	}

	qvtest::TempDir data;
	// Kept apart from `data`, so that the md5sum input never lies in the folder being searched.
	qvtest::TempDir scratch;
	// No header in these tests holds 0xee, so a byte that still has this value was not written by
	// the check.
	unsigned char version[QVC_VERSION_SIZE] = {0xee, 0xee, 0xee, 0xee};
};

TEST_F(QvcHeader, WholeHeaderLeavesTheCursorAtThePayloadAndReturnsTheVersion)
{
	// Bytes between the header and the payload are not covered by the digest.
	const std::string payload = "vertices and faces\x01\x02";
	const std::string gap = "ignored gap";
	// 28 header bytes and 11 gap bytes put the payload at offset 39.
	const int32_t offset = QVC_HEADER_SIZE + static_cast<int32_t>(gap.size());
	// The version string is given its length because its second byte is zero and would otherwise
	// end it.
	qv_file *file = open_with("good.q3dx",
		header("q3dx", std::string("\x01\x00\x02\x07", 4), md5_of(scratch, payload), offset) + gap + payload);
	ASSERT_NE(nullptr, file);

	EXPECT_EQ(0, check(file, "good.q3dx"));
	EXPECT_EQ(offset, qv_tell(file));
	EXPECT_EQ(1, version[0]);
	EXPECT_EQ(0, version[1]);
	EXPECT_EQ(2, version[2]);
	EXPECT_EQ(7, version[3]);
	std::string rest(payload.size(), '\0');
	EXPECT_EQ(static_cast<int64_t>(payload.size()), qv_read(file, payload.size(), &rest[0]));
	EXPECT_EQ(payload, rest);
	qv_close(file);
}

TEST_F(QvcHeader, VersionIsReturnedUncheckedForTheFormatReaderToJudge)
{
	const std::string payload = "version two payload";
	qv_file *file = open_with("v2.q3dx",
		header("q3dx", std::string("\x02\x09\x00\xff", 4), md5_of(scratch, payload), QVC_HEADER_SIZE) + payload);
	ASSERT_NE(nullptr, file);

	EXPECT_EQ(0, check(file, "v2.q3dx"));
	EXPECT_EQ(2, version[0]);
	EXPECT_EQ(9, version[1]);
	EXPECT_EQ(0, version[2]);
	EXPECT_EQ(0xff, version[3]);
	qv_close(file);
}

TEST_F(QvcHeader, OffsetAtTheEndIsValidWithTheDigestOfNothing)
{
	// The file is the header alone, so offset and size are both 28: an offset equal to the size is
	// accepted, and one byte more is refused in the damaged cases below.
	qv_file *file = open_with("empty_payload.q3dx",
		header("q3dx", std::string(4, '\x01'), md5_of(scratch, ""), QVC_HEADER_SIZE));
	ASSERT_NE(nullptr, file);

	EXPECT_EQ(0, check(file, "empty_payload.q3dx"));
	EXPECT_EQ(QVC_HEADER_SIZE, qv_tell(file));
	EXPECT_EQ(qv_get_size(file), qv_tell(file));
	qv_close(file);
}

// version_stored tells whether the refusal comes after the version bytes were handed to the
// caller.
struct Refusal {
	const char *name;
	std::string content;
	std::string message;
	bool version_stored;
};

TEST_F(QvcHeader, DamagedFilesAreRefusedWithTheirMessage)
{
	const std::string payload = "payload bytes of the mesh";
	const std::string digest = md5_of(scratch, payload);
	const std::string version_bytes("\x01\x02\x03\x04", 4);
	std::string changed = payload;
	// Turns the 'l' of "payload" into 'L'. The length stays the same, so only the digest can give
	// the change away.
	changed[3] ^= 0x20;
	const std::string good = header("q3dx", version_bytes, digest, QVC_HEADER_SIZE) + payload;
	const std::string size = std::to_string(good.size());

	// Size and magic failures leave the version untouched; digest and offset failures come after
	// it is stored. The good file has 28 + 25 = 53 bytes, so "beyond" asks for offset 54.
	const Refusal cases[] = {
		{"short.q3dx", good.substr(0, 27), "File 'short.q3dx' too small! 27, 28", false},
		{"empty.q3dx", "", "File 'empty.q3dx' too small! -1, 28", false},
		{"magic.q3dx", header("q3dy", version_bytes, digest, QVC_HEADER_SIZE) + payload,
			"Wrong file 'magic.q3dx'! Magic number not correct! Should be \"q3dx\", but is \"q3dy\"!", false},
		{"changed.q3dx", header("q3dx", version_bytes, digest, QVC_HEADER_SIZE) + changed,
			"Wrong MD5! File 'changed.q3dx' is corrupt! MD5 [" + digest_text(digest) + "] MD5 [" +
				digest_text(md5_of(scratch, changed)) + "]",
			true},
		{"beyond.q3dx", header("q3dx", version_bytes, digest, static_cast<int32_t>(good.size()) + 1) + payload,
			"Wrong data offset! File 'beyond.q3dx' is corrupt! Offset [" + std::to_string(good.size() + 1) +
				"] size [" + size + "]",
			true},
		{"far.q3dx", header("q3dx", version_bytes, digest, INT32_MAX) + payload,
			"Wrong data offset! File 'far.q3dx' is corrupt! Offset [2147483647] size [" + size + "]", true},
		{"negative.q3dx", header("q3dx", version_bytes, digest, -1) + payload,
			"Wrong data offset! File 'negative.q3dx' is corrupt! Offset [-1] size [" + size + "]", true},
	};

	for (const Refusal &c : cases) {
		SCOPED_TRACE(c.name);
		// The array keeps its value between cases, so the marker is put back before each one.
		version[0] = 0xee;
		qv_file *file = open_with(c.name, c.content);
		ASSERT_NE(nullptr, file);
		EXPECT_EQ(-1, check(file, c.name));
		qv_close(file);

		std::string log = logged();
		// Each message contains its own file name, so lines logged by earlier cases can't match.
		size_t at = log.find(c.message);
		ASSERT_NE(std::string::npos, at) << log;
		// The nearest '[' before the message opens the log line's prefix, which must name the
		// source file that reported the error.
		size_t line_start = log.rfind('[', at);
		EXPECT_NE(std::string::npos, log.substr(line_start, at - line_start).find("io/qvc_io.cpp:"));
		EXPECT_EQ(c.version_stored ? 1 : 0xee, version[0]);
	}
}

} // namespace
