// Writing and checking zip archives whose members carry their MD5 digest in
// the member comment ("MD5: " and 32 lower-case hexadecimal digits): adding a
// buffer as a member, copying a member between archives without
// recompressing it, and checking a member's CRC-32 or its digest comment.
//
// Archives are untrusted: names, comments and member data are read within
// their real lengths, and a member whose data does not come out as its
// directory says (size, CRC) fails the checks. A member that cannot be found
// fails too. The handles are the caller's (minizip's unzFile / zipFile) and
// belong to one thread at a time; the module holds no state. Written for the
// second updater, which keeps its data in rotating archives.
#ifndef QV_IO_ZIPUTIL_H
#define QV_IO_ZIPUTIL_H

#include <cstddef>
#include <cstdint>
#include <unzip.h>
#include <zip.h>

#include "base/md5.h"

// "MD5: " and 32 digits; a buffer needs one more byte for the terminator.
#define MD5_COMMENT_LENGTH 37
#define MD5_HEX_LENGTH 32

// 0 with the comment in `buffer` (zero-filled first); 1, buffer untouched,
// when `size` is below MD5_COMMENT_LENGTH + 1.
int convert_md5_digest_to_comment_string(const unsigned char digest[MD5_DIGEST_SIZE], size_t size,
	char *buffer);
// The first 32 characters as 16 pairs of hexadecimal digits: 0; 1 for a
// null text; 2 when the text does not begin with 32 hexadecimal digits.
int convert_string_to_md5_digest(const char *text, unsigned char digest[MD5_DIGEST_SIZE]);
// "MD5:", any characters that are neither letters nor digits, then the
// digits as above. 1 for a null comment or one without the "MD5:" prefix.
int convert_comment_string_to_md5_digest(const char *comment, unsigned char digest[MD5_DIGEST_SIZE]);

// Adds `data` as a new member (deflate level 9, zip64 allowed, dated with the
// current UTC time). 0, or minizip's error code (logged).
int add_to_zip(const char *name, uint64_t size, const void *data, zipFile dest, const char *comment);
// Copies the member `source` stands on, its compressed bytes unchanged, with
// its name (under 256 bytes), comment (under 128 bytes), date, method, level,
// CRC-32 and size. 0, or non-zero (logged) when it cannot be read whole or
// written.
int copy_from_zip(unzFile source, zipFile dest);

// 0 when the member `source` stands on holds exactly `size` bytes whose CRC-32
// is `crc`, 1 otherwise.
int check_crc_from_zip_current(unzFile source, uint64_t size, uint32_t crc);
// The CRC check of the member `name` (found without regard to case); 1 also
// when it cannot be found or its information read.
int check_crc_from_zip(unzFile source, const char *name);
// 1 when the member `name` cannot be found (without regard to case) or read,
// its comment holds no digest or another one than `digest`; otherwise the
// CRC check of its data.
int check_md5_from_zip(unzFile source, const char *name, const unsigned char digest[MD5_DIGEST_SIZE]);

#endif
