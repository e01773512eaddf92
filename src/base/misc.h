// Small file services: opening a stdio file or a gzip stream with the
// failure logged, testing for a file in its ".gz" or plain form, a temporary
// file that goes away when closed, and a bounded case-insensitive comparison
// of part of a text. The ".gz" form of a name is always tried first. No
// shared state: any thread may call them.
// (The client's services on the GL frame are in render/misc_gl.h.)
#ifndef QV_BASE_MISC_H
#define QV_BASE_MISC_H

#include <cstdio>
#include <zlib.h>

// file_exists of path + ".gz", then of path (1, 0 or -1).
int gzfile_exists(const char *path);
// fopen that logs a failure.
FILE *my_fopen(const char *path, const char *mode);
// gzopen of path + ".gz", else of path; a failure is logged.
gzFile my_gzopen(const char *path, const char *mode);
// A new binary read-write file that is deleted when closed, or null.
FILE *open_temp_file();
// Compares `count` bytes of text (of length len) at offset, a negative
// offset counting from the end, with other, ignoring ASCII case: 0 when
// equal, the difference otherwise; -1 also when the range lies outside text.
int substring_compare(const char *text, int len, int offset, const char *other, int count);

#endif
