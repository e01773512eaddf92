/*
 * Checks the xz decoder, the two file readers and the file digest against files written on the
 * spot and packed by the xz tool. The helpers run one decode, copy what came back into a Decoded,
 * free the buffer and leave the judging to the tests. The digest tests go through names relative
 * to the data path, with md5sum's output as the reference.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <lzma.h>
#include <string>
#include <zlib.h>

#include "io/vfs_fixture.h"

using namespace vfstest;

namespace
{

class FileUtil : public VfsTest
{
protected:
	// The xz tool's output for `text`.
	std::string xz_of(const std::string &text)
	{
		// xz_k returns the packed file's path and leaves its input in place.
		return qvtest::read_file(xz_k(put(data_path, "work/in.txt", text)));
	}
};

struct Decoded {
	int result;
	std::string text;
	bool null_buffer;
	bool terminated;
};

Decoded unpack(const std::string &packed)
{
	// A non-null start value makes null_buffer meaningful: on failure it can only be true if the
	// decoder itself stored a null. A pointer left untouched would reach free() below.
	unsigned char *out = reinterpret_cast<unsigned char *>(1);
	int64_t size = -1;
	Decoded d;
	d.result = xz_unpack_data(reinterpret_cast<const unsigned char *>(packed.data()), packed.size(), &out, &size);
	d.null_buffer = out == nullptr;
	d.text = out ? std::string(reinterpret_cast<char *>(out), size) : std::string();
	// The size doesn't count the terminator, so out[size] is the extra zero byte behind the
	// content.
	d.terminated = out && out[size] == '\0';
	EXPECT_TRUE(out || size == 0);
	free(out);
	return d;
}

// Here the buffer starts as null, so null_buffer tells that none was handed out, not that the
// reader reset it.
Decoded read_with(int (*reader)(FILE *, unsigned char **, int64_t *), const std::string &path)
{
	FILE *f = fopen(path.c_str(), "rb");
	EXPECT_NE(nullptr, f);
	unsigned char *out = nullptr;
	int64_t size = -1;
	Decoded d;
	d.result = reader(f, &out, &size);
	fclose(f);
	d.null_buffer = out == nullptr;
	d.text = out ? std::string(reinterpret_cast<char *>(out), size) : std::string();
	d.terminated = out && out[size] == '\0';
	free(out);
	return d;
}

std::string md5_hex(const unsigned char *digest)
{
	// 32 digits and the final zero; each snprintf's terminator is overwritten by the next pair.
	char hex[33];
	for (int i = 0; i < MD5_DIGEST_SIZE; i++)
		snprintf(hex + 2 * i, 3, "%02x", digest[i]);
	return hex;
}

} // namespace

TEST_F(FileUtil, XzUnpackDecodesTheToolsOutput)
{
	const std::string text = repeated("Valdrune \x01\xff data ", 40000);
	Decoded d = unpack(xz_of(text));
	EXPECT_EQ(0, d.result);
	EXPECT_EQ(text, d.text);
	EXPECT_TRUE(d.terminated);

	// The tool reads concatenated streams as one; so does the decoder.
	EXPECT_EQ("firstsecond", unpack(xz_of("first") + xz_of("second")).text);
	Decoded empty = unpack(xz_of(""));
	EXPECT_EQ(0, empty.result);
	EXPECT_EQ("", empty.text);
}

TEST_F(FileUtil, DamagedXzIsAnErrorWithoutContent)
{
	const std::string packed = xz_of(repeated("0123456789", 10000));
	std::string flipped = packed;
	flipped[packed.size() / 2] ^= 0x10;
	// Cuts of one byte, half the data, all but the 12-byte stream header, and within that header;
	// then one flipped bit and trailing bytes that start no new stream.
	const std::string damaged[] = {packed.substr(0, packed.size() - 1), packed.substr(0, packed.size() / 2),
	                               packed.substr(0, 12), packed.substr(0, 7), flipped, packed + "garbage"};
	for (const std::string &bytes : damaged) {
		SCOPED_TRACE(bytes.size());
		Decoded d = unpack(bytes);
		EXPECT_NE(0, d.result);
		EXPECT_TRUE(d.null_buffer);
	}
}

TEST_F(FileUtil, AStreamAskingForTooMuchMemoryIsRefused)
{
	// Raise the dictionary size in the block header to 4 GiB and fix its CRC.
	std::string packed = xz_of("small");
	const size_t header = 12;
	// The block header follows the 12-byte stream header. Its first byte holds the size in
	// four-byte units less one: 2 means (2 + 1) * 4 = 12 bytes.
	size_t header_size = (static_cast<unsigned char>(packed[header]) + 1) * 4;
	// Filter id 0x21 (LZMA2), then a property length of 1; the byte after these two is the
	// dictionary size, where 40 is the largest code.
	size_t lzma2 = packed.find("\x21\x01", header);
	ASSERT_LT(lzma2, header + header_size);
	packed[lzma2 + 2] = 40;
	// The CRC covers the header except its own last four bytes, stored lowest byte first. With a
	// stale CRC the decoder would report damage instead of reaching the memory limit.
	uLong crc = crc32(0, reinterpret_cast<const Bytef *>(packed.data() + header), header_size - 4);
	for (int i = 0; i < 4; i++)
		packed[header + header_size - 4 + i] = static_cast<char>(crc >> (8 * i));

	Decoded d = unpack(packed);
	EXPECT_EQ(LZMA_MEMLIMIT_ERROR, d.result);
	EXPECT_TRUE(d.null_buffer);
}

TEST_F(FileUtil, XzFileReadTellsPlainFromDamaged)
{
	const std::string text = repeated("line\n", 1000);
	std::string good = xz_k(put(data_path, "work/good.txt", text));
	std::string packed = qvtest::read_file(good);
	std::string cut = put(data_path, "work/cut.xz", packed.substr(0, packed.size() - 10));
	std::string plain = put(data_path, "work/plain.txt", text);
	// The six magic bytes alone don't make a file count as xz.
	std::string magic_only = put(data_path, "work/magic.bin", packed.substr(0, 6));

	Decoded d = read_with(xz_file_read, good);
	EXPECT_EQ(0, d.result);
	EXPECT_EQ(text, d.text);
	EXPECT_TRUE(d.terminated);

	EXPECT_EQ(XZ_NOT_XZ, read_with(xz_file_read, plain).result);
	EXPECT_EQ(XZ_NOT_XZ, read_with(xz_file_read, magic_only).result);
	d = read_with(xz_file_read, cut);
	EXPECT_GT(d.result, 0);
	EXPECT_TRUE(d.null_buffer);
}

TEST_F(FileUtil, FileReadReturnsRawBytesOrDecodedXz)
{
	const std::string text = repeated("raw ", 100);
	std::string plain = put(data_path, "work/raw.txt", text);
	std::string xz = xz_k(plain);
	// The size is the number of bytes to take from the file, so the packed size for xz. Without a
	// buffer, *out keeps its former text.
	auto read_size = [](const std::string &path, int64_t size, std::string *out) {
		FILE *f = fopen(path.c_str(), "rb");
		unsigned char *buf = nullptr;
		int64_t got = -1;
		int result = file_read(f, size, &buf, &got);
		fclose(f);
		if (buf) {
			EXPECT_EQ('\0', buf[got]);
			*out = std::string(reinterpret_cast<char *>(buf), got);
		}
		free(buf);
		return result;
	};
	std::string out;
	EXPECT_EQ(0, read_size(plain, text.size(), &out));
	EXPECT_EQ(text, out);
	EXPECT_EQ(0, read_size(plain, 3, &out));
	EXPECT_EQ("raw", out);
	int64_t xz_size = qvtest::read_file(xz).size();
	EXPECT_EQ(0, read_size(xz, xz_size, &out));
	EXPECT_EQ(text, out);
	// One packed byte short is an error, not a fallback to the raw bytes.
	EXPECT_NE(0, read_size(xz, xz_size - 1, &out));
	EXPECT_EQ(1, read_size(plain, 0, &out));
	EXPECT_EQ(1, read_size(plain, text.size() + 1, &out));
}

TEST_F(FileUtil, DigestIsTheMd5OfTheDecodedContent)
{
	const std::string text = repeated("digest me ", 3000);
	std::string plain = put(data_path, "vfs/digest.txt", text);
	std::string md5 = qvtest::run_output("md5sum " + shell_quoted(plain)).substr(0, 32);
	unsigned char digest[MD5_DIGEST_SIZE];
	EXPECT_EQ(1, get_file_digest("vfs/digest.txt", digest));
	EXPECT_EQ(md5, md5_hex(digest));

	xz_k(plain);
	// With the plain file gone, the same name can only be answered from the packed copy, and the
	// digest must not change.
	ASSERT_EQ(0, remove(plain.c_str()));
	EXPECT_EQ(1, get_file_digest("vfs/digest.txt", digest));
	EXPECT_EQ(md5, md5_hex(digest));
}

TEST_F(FileUtil, DigestOfAMissingOrEmptyFileIsZero)
{
	unsigned char digest[MD5_DIGEST_SIZE];
	// A non-zero fill shows that the zeros are written on failure.
	memset(digest, 0x55, sizeof(digest));
	EXPECT_EQ(0, get_file_digest("vfs/no-such-digest.bin", digest));
	EXPECT_EQ(std::string(32, '0'), md5_hex(digest));
	EXPECT_NE(std::string::npos, logged().find("MD5Digest: Unable to open vfs/no-such-digest.bin ("));

	put(data_path, "vfs/empty.bin", "");
	memset(digest, 0x55, sizeof(digest));
	// An empty file counts as a failure; the MD5 of no bytes would not be all zeros.
	EXPECT_EQ(0, get_file_digest("vfs/empty.bin", digest));
	EXPECT_EQ(std::string(32, '0'), md5_hex(digest));
}
