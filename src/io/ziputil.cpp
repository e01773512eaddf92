/*
 * Adds, copies and verifies members of zip archives through minizip, and turns MD5 digests into
 * member comments and back. Writing opens a member in the destination, feeds it through one
 * chunked writer and closes it. Copying and checking read a member fully into memory through one
 * bounded reader, so that its real length can be compared with the one the directory states.
 * Copying works on the source's current member, while the checks by name move that position first.
 * Nothing is kept here between calls.
 */
#include "io/ziputil.h"

#include <cctype>
#include <cstring>
#include <ctime>
#include <vector>
#include <zlib.h>

#include "base/asc.h"
#include "base/qvloggingwrapper.h"

namespace
{

const char MD5_COMMENT_PREFIX[] = "MD5: ";
// What reading requires before the separators and the digits.
const char MD5_COMMENT_TAG[] = "MD5:";
// The terminator is left out, so that strncmp compares a prefix and not the whole comment.
const size_t MD5_COMMENT_TAG_LENGTH = sizeof(MD5_COMMENT_TAG) - 1;

// Buffers for a member's name and comment, terminator included.
const size_t MEMBER_NAME_SIZE = 256;
const size_t MEMBER_COMMENT_SIZE = 128;

const int ZIP_LEVEL = 9;
// minizip writes and reads with unsigned (32-bit) lengths.
const uint64_t WRITE_CHUNK = 1u << 30;
const unsigned READ_CHUNK = 64 * 1024;
// Sizes from here on need the zip64 records.
const uint64_t ZIP64_LIMIT = 0xffffffffu;

const char HEX_DIGITS[] = "0123456789abcdef";

// The terminator also gives -1, which is how a text that is too short gets noticed.
int hex_value(char c)
{
	if (c >= '0' && c <= '9')
		return c - '0';
	if (c >= 'a' && c <= 'f')
		return c - 'a' + 10;
	if (c >= 'A' && c <= 'F')
		return c - 'A' + 10;
	return -1;
}

int write_member_data(zipFile dest, const unsigned char *data, uint64_t size)
{
	// A size of 2.5 GiB goes out as 1, 1 and 0.5 GiB. A size of 0 makes no call, so data may be
	// null then.
	for (uint64_t done = 0; done < size; done += WRITE_CHUNK) {
		uint64_t chunk = size - done < WRITE_CHUNK ? size - done : WRITE_CHUNK;
		int err = zipWriteInFileInZip(dest, data + done, static_cast<unsigned>(chunk));
		if (err != ZIP_OK)
			return err;
	}
	return ZIP_OK;
}

// The open member's bytes as minizip gives them (raw or decoded), at most
// `limit` of them: the count is the data's real length, never the directory's.
int read_member_data(unzFile source, uint64_t limit, std::vector<unsigned char> &out)
{
	unsigned char chunk[READ_CHUNK];
	// With "<=" a member of exactly `limit` bytes gets one more read, which returns 0 and ends it.
	// A longer member leaves more than `limit` bytes in `out`, by one chunk at most, so the
	// callers' size comparison fails without the rest being read.
	while (out.size() <= limit) {
		int n = unzReadCurrentFile(source, chunk, READ_CHUNK);
		if (n < 0)
			return n;
		if (n == 0)
			return UNZ_OK;
		out.insert(out.end(), chunk, chunk + n);
	}
	return UNZ_OK;
}

} // namespace

// Returns 1 and leaves the buffer untouched when it is too small. Otherwise the whole buffer is
// zeroed first, which also terminates the string; a digest byte 0xa7 becomes "a7".
int convert_md5_digest_to_comment_string(const unsigned char digest[MD5_DIGEST_SIZE], size_t size,
	char *buffer)
{
	if (size < MD5_COMMENT_LENGTH + 1)
		return 1;
	memset(buffer, 0, size);
	memcpy(buffer, MD5_COMMENT_PREFIX, sizeof(MD5_COMMENT_PREFIX) - 1);
	char *out = buffer + sizeof(MD5_COMMENT_PREFIX) - 1;
	for (int i = 0; i < MD5_DIGEST_SIZE; i++) {
		*out++ = HEX_DIGITS[digest[i] >> 4];
		*out++ = HEX_DIGITS[digest[i] & 0x0f];
	}
	return 0;
}

// The digits are checked before the first byte is stored, so a failure leaves the digest
// unchanged. Text after the digits is ignored.
int convert_string_to_md5_digest(const char *text, unsigned char digest[MD5_DIGEST_SIZE])
{
	if (text == nullptr)
		return 1;
	// Stops at the terminator of a shorter text.
	for (int i = 0; i < MD5_HEX_LENGTH; i++) {
		if (hex_value(text[i]) < 0)
			return 2;
	}
	for (int i = 0; i < MD5_DIGEST_SIZE; i++)
		digest[i] = static_cast<unsigned char>(hex_value(text[2 * i]) << 4 | hex_value(text[2 * i + 1]));
	return 0;
}

int convert_comment_string_to_md5_digest(const char *comment, unsigned char digest[MD5_DIGEST_SIZE])
{
	if (comment == nullptr || strncmp(comment, MD5_COMMENT_TAG, MD5_COMMENT_TAG_LENGTH) != 0)
		return 1;
	const char *p = comment + MD5_COMMENT_TAG_LENGTH;
	// Skips separators such as the space written after the tag. A letter that is no hex digit ends
	// the skipping too and then fails the conversion with 2.
	while (*p != '\0' && !isalnum(static_cast<unsigned char>(*p)))
		p++;
	char digits[MD5_HEX_LENGTH + 1];
	safe_strncpy(digits, p, sizeof(digits));
	return convert_string_to_md5_digest(digits, digest);
}

int add_to_zip(const char *name, uint64_t size, const void *data, zipFile dest, const char *comment)
{
	if (data == nullptr && size != 0)
		return ZIP_PARAMERROR;

	zip_fileinfo info;
	memset(&info, 0, sizeof(info));
	time_t now = time(nullptr);
	struct tm utc;
	gmtime_r(&now, &utc);
	info.tmz_date.tm_sec = utc.tm_sec;
	info.tmz_date.tm_min = utc.tm_min;
	info.tmz_date.tm_hour = utc.tm_hour;
	info.tmz_date.tm_mday = utc.tm_mday;
	info.tmz_date.tm_mon = utc.tm_mon;
	// The full year: minizip stores it counted from 1980.
	info.tmz_date.tm_year = utc.tm_year + 1900;

	// The last argument turns zip64 on for every member added here, whatever its size.
	int err = zipOpenNewFileInZip64(dest, name, &info, nullptr, 0, nullptr, 0, comment, Z_DEFLATED,
		ZIP_LEVEL, 1);
	if (err != ZIP_OK) {
		LOG_ERROR("Can't add '%s' to the zip file: %d", name != nullptr ? name : "", err);
		return err;
	}
	err = write_member_data(dest, static_cast<const unsigned char *>(data), size);
	// The member is closed even after a failed write, and the earlier error is the one returned.
	int close_err = zipCloseFileInZip(dest);
	if (err == ZIP_OK)
		err = close_err;
	if (err != ZIP_OK)
		LOG_ERROR("Can't write '%s' to the zip file: %d", name != nullptr ? name : "", err);
	return err;
}

// Copies the current member without decompressing it. Extra fields are not carried over. Returns 0
// or a minizip error code.
int copy_from_zip(unzFile source, zipFile dest)
{
	unz_file_info64 info;
	char name[MEMBER_NAME_SIZE] = {0};
	char comment[MEMBER_COMMENT_SIZE] = {0};
	// One byte short of the buffers, which keeps them terminated.
	int err = unzGetCurrentFileInfo64(source, &info, name, sizeof(name) - 1, nullptr, 0, comment,
		sizeof(comment) - 1);
	if (err != UNZ_OK) {
		LOG_ERROR("Can't read the zip member's information: %d", err);
		return err;
	}
	// A name of 255 bytes still fits with its terminator; one of 256 is refused, since a cut name
	// would store the member under another one.
	if (info.size_filename >= sizeof(name) || info.size_file_comment >= sizeof(comment)) {
		LOG_ERROR("Zip member '%s' has a name or comment too long to copy (%lu, %lu)", name,
			info.size_filename, info.size_file_comment);
		return UNZ_BADZIPFILE;
	}

	int method = 0;
	int level = 0;
	// The final 1 asks for raw data: the compressed bytes come as stored, with the method and
	// level needed to declare them again.
	err = unzOpenCurrentFile2(source, &method, &level, 1);
	if (err != UNZ_OK) {
		LOG_ERROR("Can't open zip member '%s': %d", name, err);
		return err;
	}
	std::vector<unsigned char> data;
	err = read_member_data(source, info.compressed_size, data);
	unzCloseCurrentFile(source);
	if (err != UNZ_OK || data.size() != info.compressed_size) {
		LOG_ERROR("Can't read zip member '%s': %d, %lu of %llu bytes", name, err,
			static_cast<unsigned long>(data.size()), static_cast<unsigned long long>(info.compressed_size));
		return err != UNZ_OK ? err : UNZ_BADZIPFILE;
	}

	zip_fileinfo out_info;
	memset(&out_info, 0, sizeof(out_info));
	// minizip uses the broken-down date below only when dosDate is 0.
	out_info.dosDate = info.dosDate;
	out_info.tmz_date.tm_sec = info.tmu_date.tm_sec;
	out_info.tmz_date.tm_min = info.tmu_date.tm_min;
	out_info.tmz_date.tm_hour = info.tmu_date.tm_hour;
	out_info.tmz_date.tm_mday = info.tmu_date.tm_mday;
	out_info.tmz_date.tm_mon = info.tmu_date.tm_mon;
	out_info.tmz_date.tm_year = info.tmu_date.tm_year;
	// The limit itself counts as too large, because the zip format reserves that value in its
	// 32-bit size fields to point to the zip64 record.
	int zip64 = info.uncompressed_size >= ZIP64_LIMIT || info.compressed_size >= ZIP64_LIMIT;

	err = zipOpenNewFileInZip2_64(dest, name, &out_info, nullptr, 0, nullptr, 0, comment, method, level, 1,
		zip64);
	if (err != ZIP_OK) {
		LOG_ERROR("Can't add '%s' to the zip file: %d", name, err);
		return err;
	}
	err = write_member_data(dest, data.data(), data.size());
	// In raw mode minizip sees only compressed bytes, so the original size and CRC must be handed
	// to it.
	int close_err = zipCloseFileInZipRaw64(dest, info.uncompressed_size, info.crc);
	if (err == ZIP_OK)
		err = close_err;
	if (err != ZIP_OK)
		LOG_ERROR("Can't write '%s' to the zip file: %d", name, err);
	return err;
}

// Returns 0 when the current member decodes to exactly `size` bytes with this CRC, else 1. The
// decoded data is held in memory as a whole.
int check_crc_from_zip_current(unzFile source, uint64_t size, uint32_t crc)
{
	if (unzOpenCurrentFile(source) != UNZ_OK)
		return 1;
	std::vector<unsigned char> data;
	int err = read_member_data(source, size, data);
	unzCloseCurrentFile(source);
	if (err != UNZ_OK || data.size() != size)
		return 1;
	uLong computed = crc32_z(crc32_z(0, Z_NULL, 0), data.data(), data.size());
	return computed == crc ? 0 : 1;
}

int check_crc_from_zip(unzFile source, const char *name)
{
	// The 2 makes minizip compare names without regard to case. On success the source stays
	// positioned on the member found.
	if (name == nullptr || unzLocateFile(source, name, 2) != UNZ_OK)
		return 1;
	unz_file_info64 info;
	if (unzGetCurrentFileInfo64(source, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
		return 1;
	return check_crc_from_zip_current(source, info.uncompressed_size, static_cast<uint32_t>(info.crc));
}

// Compares the digest with the one in the member's comment, then the data with the directory's
// CRC; no MD5 is computed from the data.
int check_md5_from_zip(unzFile source, const char *name, const unsigned char digest[MD5_DIGEST_SIZE])
{
	if (name == nullptr || unzLocateFile(source, name, 2) != UNZ_OK)
		return 1;
	unz_file_info64 info;
	char comment[MEMBER_COMMENT_SIZE] = {0};
	if (unzGetCurrentFileInfo64(source, &info, nullptr, 0, nullptr, 0, comment, sizeof(comment) - 1) != UNZ_OK)
		return 1;
	// A comment too short for the tag and a full digest is turned down before parsing.
	if (strlen(comment) < MD5_COMMENT_LENGTH)
		return 1;
	unsigned char stored[MD5_DIGEST_SIZE];
	if (convert_comment_string_to_md5_digest(comment, stored) != 0)
		return 1;
	if (memcmp(stored, digest, MD5_DIGEST_SIZE) != 0)
		return 1;
	return check_crc_from_zip_current(source, info.uncompressed_size, static_cast<uint32_t>(info.crc));
}
