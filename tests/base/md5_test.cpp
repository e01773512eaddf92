/*
 * Checks the MD5 routines against published vectors and the system's md5sum, then the file checks
 * built on them. A digest is made by MD5Open, any number of MD5Digest calls and MD5Close, and the
 * result must not depend on how the input was cut into pieces. The folder tests share a fixture
 * that sets up a temporary home and data folder, and they look at both the returned code and which
 * copies are left on disk.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include "base/asc.h"
#include "base/md5.h"
#include "io/qvpathwrapper.h"
#include "support/test_support.h"

namespace
{

std::string to_hex(const unsigned char *digest)
{
	static const char digits[] = "0123456789abcdef";
	std::string out;
	// The high half of each byte goes first, as in md5sum's output: 0xd4 becomes "d4".
	for (int i = 0; i < MD5_DIGEST_SIZE; i++) {
		out += digits[digest[i] >> 4];
		out += digits[digest[i] & 15];
	}
	return out;
}

std::string digest_whole(const std::string &data)
{
	md5_context ctx;
	MD5Open(&ctx);
	MD5Digest(&ctx, data.data(), static_cast<uint32_t>(data.size()));
	unsigned char digest[MD5_DIGEST_SIZE];
	MD5Close(&ctx, digest);
	return to_hex(digest);
}

std::string digest_bytewise(const std::string &data)
{
	md5_context ctx;
	MD5Open(&ctx);
	// One byte per call makes the context carry a partly filled block between calls, a path that a
	// single large call hardly uses.
	for (char c : data)
		MD5Digest(&ctx, &c, 1);
	unsigned char digest[MD5_DIGEST_SIZE];
	MD5Close(&ctx, digest);
	return to_hex(digest);
}

std::string md5sum_of(const std::string &path)
{
	// md5sum prints 32 hex digits before the file name. The path stands in single quotes, so it
	// must not contain one itself.
	return qvtest::run_output("md5sum '" + path + "'").substr(0, 32);
}

std::string random_bytes(size_t n, unsigned seed)
{
	// A fixed seed gives the same bytes on every run, so a failure can be repeated.
	std::mt19937 gen(seed);
	std::string out(n, '\0');
	for (size_t i = 0; i < n; i++)
		out[i] = static_cast<char>(gen() & 0xff);
	return out;
}

void digest_of(const std::string &data, unsigned char *digest)
{
	md5_context ctx;
	MD5Open(&ctx);
	MD5Digest(&ctx, data.data(), static_cast<uint32_t>(data.size()));
	MD5Close(&ctx, digest);
}

} // namespace

TEST(Md5, Rfc1321VectorsWholeAndByteByByte)
{
	struct {
		const char *input;
		const char *digest;
	} cases[] = {
		{"", "d41d8cd98f00b204e9800998ecf8427e"},
		{"a", "0cc175b9c0f1b6a831c399e269772661"},
		{"abc", "900150983cd24fb0d6963f7d28e17f72"},
		{"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
		{"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
		{"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
		{"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
			"57edf4a22be3c955ac49da2e2107b67a"},
	};
	for (const auto &c : cases) {
		EXPECT_EQ(c.digest, digest_whole(c.input)) << '"' << c.input << '"';
		EXPECT_EQ(c.digest, digest_bytewise(c.input)) << '"' << c.input << '"';
	}
}

TEST(Md5, BlockAndPaddingBoundariesMatchMd5sum)
{
	qvtest::TempDir dir;
	// MD5 appends one marker byte and an 8-byte length, then fills up to a multiple of 64. 55 + 9
	// = 64 still fits one block while 56 needs a second, and 119 and 120 are the same edge one
	// block later. 63 to 65 and 127 to 129 lie around the block size itself.
	const size_t lengths[] = {55, 56, 57, 63, 64, 65, 119, 120, 127, 128, 129};
	for (size_t n : lengths) {
		std::string data = random_bytes(n, static_cast<unsigned>(n));
		std::string path = dir.file("boundary.bin");
		qvtest::write_file(path, data);
		std::string expected = md5sum_of(path);
		EXPECT_EQ(expected, digest_whole(data)) << n << " bytes";
		EXPECT_EQ(expected, digest_bytewise(data)) << n << " bytes";
	}
}

TEST(Md5, CloseLeavesOnlyZerosInTheContext)
{
	md5_context ctx;
	MD5Open(&ctx);
	// 23 bytes are less than one 64-byte block, so they are still waiting in the context when
	// MD5Close runs and must be wiped along with the state.
	MD5Digest(&ctx, "some bytes left pending", 23);
	unsigned char digest[MD5_DIGEST_SIZE];
	MD5Close(&ctx, digest);
	md5_context zero;
	memset(&zero, 0, sizeof(zero));
	EXPECT_EQ(0, memcmp(&ctx, &zero, sizeof(ctx)));
	EXPECT_EQ(88u, sizeof(md5_context));
}

TEST(Md5, TenMegabyteFileInUnevenPiecesMatchesMd5sum)
{
	qvtest::TempDir dir;
	std::string data = random_bytes(10 * 1024 * 1024, 1321);
	std::string path = dir.file("big.bin");
	qvtest::write_file(path, data);
	std::string expected = md5sum_of(path);
	// If md5sum could not be run, its output would be short; stopping here shows that rather than
	// a digest mismatch.
	ASSERT_EQ(32u, expected.size());

	md5_context ctx;
	MD5Open(&ctx);
	size_t pos = 0;
	size_t piece = 1;
	while (pos < data.size()) {
		size_t n = std::min(piece, data.size() - pos);
		MD5Digest(&ctx, data.data() + pos, static_cast<uint32_t>(n));
		pos += n;
		// The sizes run 1, 10, 37, 118, 361 and so on up to 797158; the next would pass 1000000,
		// so the series starts again at 13.
		piece = piece * 3 + 7; // crosses block edges at every offset kind
		if (piece > 1000000)
			piece = 13;
	}
	unsigned char digest[MD5_DIGEST_SIZE];
	MD5Close(&ctx, digest);
	EXPECT_EQ(expected, to_hex(digest));

	unsigned char whole[MD5_DIGEST_SIZE];
	digest_of(data, whole);
	EXPECT_EQ(0, file_md5_check(fopen(path.c_str(), "rb"), whole));
}

TEST(Md5FileCheck, EqualDifferentAndMissingFile)
{
	qvtest::TempDir dir;
	std::string path = dir.file("f.txt");
	qvtest::write_file(path, "content of the file\n");
	unsigned char right[MD5_DIGEST_SIZE];
	digest_of("content of the file\n", right);
	unsigned char wrong[MD5_DIGEST_SIZE];
	digest_of("other content\n", wrong);

	// The three results are 0 for an equal digest, 1 for a different one and -1 when there is no
	// file to read. A failed fopen passes NULL on, so a missing file needs no check by the caller.
	EXPECT_EQ(0, file_md5_check(fopen(path.c_str(), "rb"), right));
	EXPECT_EQ(1, file_md5_check(fopen(path.c_str(), "rb"), wrong));
	EXPECT_EQ(-1, file_md5_check(fopen(dir.file("missing").c_str(), "rb"), right));
	EXPECT_EQ(-1, file_md5_check(NULL, right));
}

class Md5FolderCheck : public ::testing::Test
{
protected:
	void SetUp() override
	{
		// The home must be in place before a test asks for the updates, custom or config path, so
		// that files are written and removed in the temporary one.
		qvtest::use_temporary_home();
		set_datadir((data_dir.path() + "/").c_str());
		digest_of("right\n", right);
	}

	std::string updates_file(const std::string &name) { return std::string(get_path_updates()) + name; }
	std::string custom_file(const std::string &name) { return std::string(get_path_custom()) + name; }
	std::string data_file(const std::string &name) { return data_dir.file(name); }

	void put(const std::string &path, const std::string &content)
	{
		// Names such as "maps/case0.qvm" need their folder made first. The path must contain a
		// slash, or the whole of it would be made as a folder.
		qvtest::make_dirs(path.substr(0, path.rfind('/')));
		qvtest::write_file(path, content);
	}

	qvtest::TempDir data_dir;
	unsigned char right[MD5_DIGEST_SIZE];
};

TEST_F(Md5FolderCheck, TempCheckLooksInThePerServerFolder)
{
	std::string path = std::string(get_path_config()) + "/got.bin";
	put(path, "right\n");
	EXPECT_EQ(0, file_temp_check("got.bin", right));
	put(path, "wrong\n");
	EXPECT_EQ(1, file_temp_check("got.bin", right));
	// A file that is not there gives -1, apart from the 1 of a wrong digest.
	EXPECT_EQ(-1, file_temp_check("never_downloaded.bin", right));
}

TEST_F(Md5FolderCheck, UpdateCheckOutcomes)
{
	// The result is 0 if either copy has the right digest, otherwise 1, also when there is no copy
	// at all. A wrong copy in the updates folder is removed even if the data folder has a right
	// one, while the data copy stays in place whatever its content. updates_kept is false too
	// where no updates copy was made.
	struct {
		const char *updates; // null: no copy
		const char *data;
		int result;
		bool updates_kept;
	} cases[] = {
		{"right\n", NULL, 0, true},
		{"right\n", "wrong\n", 0, true},
		{"wrong\n", NULL, 1, false},
		{"wrong\n", "right\n", 0, false},
		{"wrong\n", "wrong\n", 1, false},
		{NULL, "right\n", 0, false},
		{NULL, "wrong\n", 1, false},
		{NULL, NULL, 1, false},
	};
	int n = 0;
	for (const auto &c : cases) {
		// A new name for each case keeps files left by earlier cases out of the result.
		std::string name = "maps/case" + std::to_string(n++) + ".qvm";
		if (c.updates)
			put(updates_file(name), c.updates);
		if (c.data)
			put(data_file(name), c.data);
		EXPECT_EQ(c.result, file_update_check(name.c_str(), right, 0)) << name;
		EXPECT_EQ(c.updates_kept, qvtest::path_exists(updates_file(name))) << name;
		if (c.data) {
			EXPECT_TRUE(qvtest::path_exists(data_file(name))) << name;
		}
	}
}

TEST_F(Md5FolderCheck, CustomFlagChecksTheCustomFolderWithoutItsPrefix)
{
	put(custom_file("textures/sky.dds"), "wrong\n");
	// The right copy lies in the data folder under the full name, prefix included, so the check
	// returns 0 after removing the wrong custom copy.
	put(data_file("custom/textures/sky.dds"), "right\n");
	EXPECT_EQ(0, file_update_check("custom/textures/sky.dds", right, 1));
	EXPECT_FALSE(qvtest::path_exists(custom_file("textures/sky.dds")));

	// No data copy exists this time, so a 0 can only come from the custom folder.
	put(custom_file("textures/sea.dds"), "right\n");
	EXPECT_EQ(0, file_update_check("custom/textures/sea.dds", right, 1));
	EXPECT_TRUE(qvtest::path_exists(custom_file("textures/sea.dds")));
}
