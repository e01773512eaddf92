// The common header of the program's own binary data files (28 bytes at
// offset 0, little-endian): a 4-character magic naming the format, 4 version
// bytes the format's reader interprets, the MD5 of the payload and the signed
// 32-bit offset at which the payload begins. The digest covers the bytes from
// that offset to the end of the file, nothing before it.
//
// Checks, in this order, each refused with a logged error: the header is
// whole, the magic matches, the offset lies inside the file (0 to its size),
// the digest matches. Files are untrusted: nothing is read beyond the real
// size. Stateless; called by the format readers on the thread that opened
// the file.
#ifndef QV_IO_QVC_IO_H
#define QV_IO_QVC_IO_H

#include "io/qvfilewrapper.h"

#define QVC_HEADER_SIZE 28
#define QVC_MAGIC_SIZE 4
#define QVC_VERSION_SIZE 4

// Reads the header from the cursor of a freshly opened file. 0 with the
// cursor at the payload; -1 otherwise (logged; the cursor is then undefined
// and the caller closes the file). The version is stored whenever the magic
// matched. `file_name` only names the file in the messages.
int read_and_check_qvc_header(qv_file *file, const char magic[QVC_MAGIC_SIZE],
	unsigned char version[QVC_VERSION_SIZE], const char *file_name);

#endif
