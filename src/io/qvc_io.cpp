/*
 * Validates the header of a data file already held in memory and leaves the cursor at the payload.
 * read_and_check_qvc_header takes the header through the cursor, then addresses the whole buffer
 * by absolute offsets, so the cursor has to be at 0 on entry. The offset check must come before
 * the digest, because it bounds the range that is hashed.
 */
#include "io/qvc_io.h"

#include <cinttypes>
#include <cstring>

#include "base/md5.h"
#include "base/qvloggingwrapper.h"

namespace
{

// Field offsets inside the header.
const int VERSION_OFFSET = 4;
// The digest fills bytes 8 to 23, so the offset field starts at 24 and ends the 28-byte header.
const int DIGEST_OFFSET = 8;
const int DATA_OFFSET_OFFSET = 24;

// MD5Digest takes 32-bit lengths.
const int64_t DIGEST_CHUNK = 1 << 30;

int32_t read_le_int32(const unsigned char *bytes)
{
	// Each byte is widened to unsigned before its shift, since a top byte of 0x80 shifted by 24
	// would overflow a signed int. Bytes 1C 00 00 00 give 28.
	uint32_t value = static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
		static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
	int32_t result;
	memcpy(&result, &value, sizeof(result));
	return result;
}

void digest_payload(const unsigned char *bytes, int64_t size, unsigned char digest[MD5_DIGEST_SIZE])
{
	md5_context ctx;
	MD5Open(&ctx);
	// A payload of 2.5 GiB goes in as 1, 1 and 0.5 GiB. A size of 0 skips the loop and gives the
	// digest of empty input.
	for (int64_t done = 0; done < size; done += DIGEST_CHUNK) {
		int64_t chunk = size - done < DIGEST_CHUNK ? size - done : DIGEST_CHUNK;
		MD5Digest(&ctx, bytes + done, static_cast<uint32_t>(chunk));
	}
	MD5Close(&ctx, digest);
}

void log_digest_mismatch(const char *name, const unsigned char *stored, const unsigned char *computed)
{
	const unsigned char *s = stored;
	const unsigned char *c = computed;
	LOG_ERROR("Wrong MD5! File '%s' is corrupt! "
		"MD5 [%x %x %x %x %x %x %x %x %x %x %x %x %x %x %x %x] "
		"MD5 [%x %x %x %x %x %x %x %x %x %x %x %x %x %x %x %x]",
		name, s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7], s[8], s[9], s[10], s[11], s[12], s[13],
		s[14], s[15], c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], c[8], c[9], c[10], c[11], c[12],
		c[13], c[14], c[15]);
}

} // namespace

int read_and_check_qvc_header(qv_file *file, const char magic[QVC_MAGIC_SIZE],
	unsigned char version[QVC_VERSION_SIZE], const char *file_name)
{
	const char *name = file_name != nullptr ? file_name : "";
	unsigned char header[QVC_HEADER_SIZE];

	int64_t count = qv_read(file, QVC_HEADER_SIZE, header);
	if (count != QVC_HEADER_SIZE) {
		LOG_ERROR("File '%s' too small! %d, %d", name, static_cast<int>(count), QVC_HEADER_SIZE);
		return -1;
	}

	if (memcmp(header, magic, QVC_MAGIC_SIZE) != 0) {
		// The extra zero byte terminates the four magic characters for the message.
		char expected[QVC_MAGIC_SIZE + 1] = {0};
		char found[QVC_MAGIC_SIZE + 1] = {0};
		memcpy(expected, magic, QVC_MAGIC_SIZE);
		memcpy(found, header, QVC_MAGIC_SIZE);
		LOG_ERROR("Wrong file '%s'! Magic number not correct! Should be \"%s\", but is \"%s\"!", name,
			expected, found);
		return -1;
	}

	memcpy(version, header + VERSION_OFFSET, QVC_VERSION_SIZE);

	int64_t size = qv_get_size(file);
	int32_t data_offset = read_le_int32(header + DATA_OFFSET_OFFSET);
	// An offset equal to the size passes and means an empty payload.
	if (data_offset < 0 || data_offset > size) {
		LOG_ERROR("Wrong data offset! File '%s' is corrupt! Offset [%d] size [%" PRId64 "]", name,
			data_offset, size);
		return -1;
	}

	const unsigned char *content = static_cast<const unsigned char *>(qv_get_pointer(file));
	unsigned char computed[MD5_DIGEST_SIZE];
	digest_payload(content + data_offset, size - data_offset, computed);

	const unsigned char *stored = header + DIGEST_OFFSET;
	if (memcmp(stored, computed, MD5_DIGEST_SIZE) != 0) {
		log_digest_mismatch(name, stored, computed);
		return -1;
	}

	if (qv_seek(file, data_offset, 0) != data_offset)
		return -1;
	return 0;
}
