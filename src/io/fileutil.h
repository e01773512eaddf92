// Whole-file helpers of the file system: reading a stdio file whole with xz
// detection, decoding an xz buffer, and the MD5 digest of a data file.
//
// An xz stream is recognised by its 6-byte magic in content longer than 6
// bytes; it must decode to its end, or it is an error (never taken as raw
// bytes). The output buffer doubles as it fills and is cut to size at the
// end, where one zero byte follows the content (not counted in its size);
// the buffers are the caller's, released with free(). Stateless apart
// from init_crc_tables, which the start-up calls before the first open; any
// thread.
#ifndef QV_IO_FILEUTIL_H
#define QV_IO_FILEUTIL_H

#include <cstdint>
#include <cstdio>

#include "base/md5.h"

#define XZ_MAGIC_SIZE 6

// Results of xz_file_read beside 0 (decoded) and liblzma's error codes
// (positive: the stream is damaged).
#define XZ_NOT_XZ (-1)     // 6 bytes or fewer, or no magic: not an xz file
#define XZ_READ_ERROR (-2) // the file could not be read

void init_crc_tables();
// 1 when the content is more than 6 bytes and starts with the xz magic.
int has_xz_magic(const unsigned char *bytes, int64_t size);
// Reads the whole file from its start and decodes it. Any result but 0
// leaves *buffer null and *size 0.
int xz_file_read(FILE *file, unsigned char **buffer, int64_t *size);
// 0, or liblzma's error code with *buffer null and *size 0.
int xz_unpack_data(const unsigned char *input, int64_t input_size, unsigned char **buffer, int64_t *size);
// Reads `size` bytes from the start of the file: decoded when they are xz
// (the decoder's result), else raw with a zero byte appended (0). 1 for a
// size of 0 or less, a failed allocation or a short read.
int file_read(FILE *file, int64_t size, unsigned char **buffer, int64_t *out_size);
// MD5 of the file found by qv_open: 1, or 0 with the digest zeroed.
int get_file_digest(const char *name, unsigned char digest[MD5_DIGEST_SIZE]);

#endif
