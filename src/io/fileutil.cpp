#include "io/fileutil.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <lzma.h>
#include <zlib.h>

#include "base/qvloggingwrapper.h"
#include "io/qvfilewrapper.h"

namespace
{

const unsigned char xz_magic[XZ_MAGIC_SIZE] = {0xFD, 0x37, 0x7A, 0x58, 0x5A, 0x00};
// The output starts at this size (or the input's, when larger) and doubles.
const size_t xz_output_start = 262144;
// Enough for every preset of the xz tool (-9e needs about 65 MiB); a header
// that asks for more is refused instead of allocated.
const uint64_t xz_memory_limit = 256u << 20;
// MD5Digest takes 32-bit lengths.
const int64_t digest_chunk = 1 << 30;

// Size of a seekable stdio file, or -1.
int64_t stream_size(FILE *file)
{
	if (fseeko(file, 0, SEEK_END) != 0)
		return -1;
	off_t size = ftello(file);
	if (size < 0 || fseeko(file, 0, SEEK_SET) != 0)
		return -1;
	return size;
}

bool read_exactly(FILE *file, void *dest, size_t size)
{
	return fread(dest, 1, size, file) == size;
}

} // namespace

int has_xz_magic(const unsigned char *bytes, int64_t size)
{
	return size > XZ_MAGIC_SIZE && memcmp(bytes, xz_magic, XZ_MAGIC_SIZE) == 0;
}

void init_crc_tables()
{
	// liblzma's tables are static; zlib builds its own on first use when it
	// was configured with dynamic tables, so do it before any thread reads.
	get_crc_table();
}

int xz_unpack_data(const unsigned char *input, int64_t input_size, unsigned char **buffer, int64_t *size)
{
	*buffer = nullptr;
	*size = 0;
	if (input_size < 0)
		return LZMA_PROG_ERROR;

	lzma_stream stream = LZMA_STREAM_INIT;
	lzma_ret ret = lzma_stream_decoder(&stream, xz_memory_limit, LZMA_CONCATENATED);
	if (ret != LZMA_OK)
		return ret;

	stream.next_in = input;
	stream.avail_in = static_cast<size_t>(input_size);
	unsigned char *out = nullptr;
	size_t capacity = 0;
	// Only the end of the stream counts as success: truncated or damaged
	// input ends in an error (liblzma reports LZMA_BUF_ERROR when it can make
	// no more progress).
	while (ret != LZMA_STREAM_END) {
		if (stream.avail_out == 0) {
			size_t wanted = capacity ? capacity * 2 : std::max(xz_output_start, stream.avail_in);
			unsigned char *grown = static_cast<unsigned char *>(realloc(out, wanted));
			if (!grown) {
				ret = LZMA_MEM_ERROR;
				break;
			}
			out = grown;
			capacity = wanted;
			stream.next_out = out + stream.total_out;
			stream.avail_out = capacity - stream.total_out;
		}
		ret = lzma_code(&stream, LZMA_FINISH);
		if (ret != LZMA_OK && ret != LZMA_STREAM_END)
			break;
	}
	size_t produced = stream.total_out;
	lzma_end(&stream);
	if (ret != LZMA_STREAM_END) {
		free(out);
		return ret;
	}

	unsigned char *exact = static_cast<unsigned char *>(realloc(out, produced + 1));
	if (!exact) {
		free(out);
		return LZMA_MEM_ERROR;
	}
	exact[produced] = '\0';
	*buffer = exact;
	*size = static_cast<int64_t>(produced);
	return 0;
}

int xz_file_read(FILE *file, unsigned char **buffer, int64_t *size)
{
	*buffer = nullptr;
	*size = 0;
	if (!file)
		return XZ_READ_ERROR;
	int64_t file_size = stream_size(file);
	if (file_size < 0)
		return XZ_READ_ERROR;

	// Look at the magic first: a plain file is not read twice.
	unsigned char head[XZ_MAGIC_SIZE];
	if (file_size <= XZ_MAGIC_SIZE)
		return XZ_NOT_XZ;
	if (!read_exactly(file, head, sizeof(head)))
		return XZ_READ_ERROR;
	if (!has_xz_magic(head, file_size))
		return XZ_NOT_XZ;

	unsigned char *packed = static_cast<unsigned char *>(malloc(static_cast<size_t>(file_size)));
	if (!packed)
		return XZ_READ_ERROR;
	memcpy(packed, head, sizeof(head));
	if (!read_exactly(file, packed + sizeof(head), static_cast<size_t>(file_size) - sizeof(head))) {
		free(packed);
		return XZ_READ_ERROR;
	}
	int ret = xz_unpack_data(packed, file_size, buffer, size);
	free(packed);
	return ret;
}

int file_read(FILE *file, int64_t size, unsigned char **buffer, int64_t *out_size)
{
	*buffer = nullptr;
	*out_size = 0;
	if (!file || size <= 0 || fseeko(file, 0, SEEK_SET) != 0)
		return 1;
	unsigned char *raw = static_cast<unsigned char *>(malloc(static_cast<size_t>(size) + 1));
	if (!raw)
		return 1;
	if (!read_exactly(file, raw, static_cast<size_t>(size))) {
		free(raw);
		return 1;
	}
	if (has_xz_magic(raw, size)) {
		int ret = xz_unpack_data(raw, size, buffer, out_size);
		free(raw);
		return ret;
	}
	raw[size] = '\0';
	*buffer = raw;
	*out_size = size;
	return 0;
}

int get_file_digest(const char *name, unsigned char digest[MD5_DIGEST_SIZE])
{
	memset(digest, 0, MD5_DIGEST_SIZE);
	qv_file *file = qv_open(name);
	if (!file) {
		LOG_ERROR("MD5Digest: Unable to open %s (%d)", name, errno);
		return 0;
	}
	const unsigned char *bytes = static_cast<const unsigned char *>(qv_get_pointer(file));
	if (!bytes) {
		qv_close(file);
		return 0;
	}

	md5_context context;
	MD5Open(&context);
	for (int64_t left = qv_get_size(file); left > 0;) {
		int64_t chunk = left < digest_chunk ? left : digest_chunk;
		MD5Digest(&context, bytes, static_cast<uint32_t>(chunk));
		bytes += chunk;
		left -= chunk;
	}
	MD5Close(&context, digest);
	qv_close(file);
	return 1;
}
