// The file system every data file of the program is read through. A file is
// named relative to the data folder ("./" prefixes allowed) and read whole
// into memory at open; the caller reads it from there and closes it.
//
// Search order: the call's extra folder (per-user base for the *_custom
// calls, per-server folder for the *_anywhere calls), the updates folder, the
// registered zip archives from the highest slot down (io/zip_archives.h), the
// data folder. In each folder "<name>.xz", "<name>.gz", then "<name>" are
// probed and the first that exists is the only one opened; the suffix never
// decides the decoding, the content does (xz magic, gzip, else plain). A
// damaged file, or an archive member that fails its checks, is an error and
// ends the search. Names that are absolute or hold a ".." component are
// refused and logged: they come from maps and from the server.
//
// Any thread (main and the skin loaders): disk probing takes no lock but the
// brief one of the data folder's name (io/qvpathwrapper.h), an archive's lock
// is held while its index is searched and its member read.
// A qv_file belongs to one thread at a time and its calls take no lock.
#ifndef QV_IO_QVFILEWRAPPER_H
#define QV_IO_QVFILEWRAPPER_H

#include <cstdint>

#include "io/zip_archives.h"

// One open file: the whole content and a read cursor (buffer <= current <=
// end). An empty file may have a null buffer. Content decoded from xz is
// followed by one zero byte; other content is not terminated.
struct qv_file {
	unsigned char *buffer;
	unsigned char *current;
	unsigned char *end;
	char *file_name; // disk path opened, or the archive member's name
	uint32_t crc32;  // stored CRC of an archive member; see qv_crc32
};

// Null for a name that is null, empty, refused, not found or unreadable.
qv_file *qv_open(const char *name);
qv_file *qv_open_custom(const char *name);
qv_file *qv_open_anywhere(const char *name);
// 1 when the search finds the name, else 0. Opens nothing.
// 1 when a path component of the name is "..", with either separator.
int qv_has_parent_component(const char *name);

int qv_file_exists(const char *name);
int qv_custom_file_exists(const char *name);
int qv_file_exists_anywhere(const char *name);

// Bytes copied, -1 when none could be (end of file, a count of 0 or less).
int64_t qv_read(qv_file *file, int64_t count, void *dest);
// Origin 0 from the start, 1 from the cursor, 2 backwards from the end.
// New offset, or -1 (bad origin, target outside the file: cursor kept).
int64_t qv_seek(qv_file *file, int64_t offset, int origin);
int64_t qv_tell(const qv_file *file);
int64_t qv_get_size(const qv_file *file);
void *qv_get_pointer(const qv_file *file);
const char *qv_file_name(const qv_file *file);
// One line, its ending ("\n", "\r" or "\r\n") kept, at most capacity - 1
// bytes, terminated. Null at the end of the file.
char *qv_fgets(char *dest, int64_t capacity, qv_file *file);
// Computes the CRC-32 of the content, stores it in file->crc32, returns it.
uint32_t qv_crc32(qv_file *file);
// The next 4 bytes as stored (little-endian): 1, or 0 with the cursor kept.
int qv_read_float(qv_file *file, float *dest);
int qv_read_int(qv_file *file, int32_t *dest);
void qv_close(qv_file *file);
void free_qv_file(qv_file *file);

#endif
