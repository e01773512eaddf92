// The text lists of the updaters, read line by line: the mirror list
// "mirrors.lst" (one host a line) and the file lists whose lines name a path
// and its MD5 digest ("MD5 (path) = 32 hexadecimal digits", or "none"), and
// the download URL of a listed path.
//
// Every line is untrusted: it is read within its real length, a line too
// long for its reader is dropped whole (never read again as a line of its
// own), and a mirror host or a listed path that could change what a request
// or a file name says (control characters, "..", an absolute name) or that
// names a folder (a trailing '/', a last component "." or "..") is
// refused. Paths are percent-encoded in URLs. Stateless; any thread.
#ifndef QV_UPDATER_UPDATE_LISTS_H
#define QV_UPDATER_UPDATE_LISTS_H

#include <cstddef>
#include <cstdio>

#include "base/md5.h"

// At most this many mirrors are kept, in file order.
#define MAX_UPDATE_SERVERS 128
// Room of a mirror host, its terminator included.
#define UPDATE_HOST_SIZE 128
// Room of a listed path: at most 250 characters.
#define UPDATE_PATH_SIZE 251
// Room of the digest token: at most 32 characters.
#define UPDATE_TOKEN_SIZE 33
// The lines of the lists are read in pieces of this many bytes (the
// terminator included).
#define UPDATE_LINE_SIZE 1024

// One mirrors.lst line: 1 with the host in `host` (its trailing white space
// cut) when the line counts, else 0. A line counts when its first byte is a
// printable ASCII character other than '#' and, cut, it keeps at least 7
// characters, none of them a blank, a control character or a byte of 128 or
// more, and fits `size`.
int parse_mirror_line(const char *line, char *host, size_t size);
// Reads the mirrors of an open file (at most `max`, in file order) into
// hosts (rows of UPDATE_HOST_SIZE). Their number.
int read_mirror_list(FILE *file, char hosts[][UPDATE_HOST_SIZE], int max);

// Reads one line of at most UPDATE_LINE_SIZE - 1 bytes into buf (the line
// break kept), skipping the rest of longer lines together with them. The
// source: fgets-like `next_piece(buf, size, source)` returning null at the
// end. 1 with a line, 0 at the end.
typedef char *(*line_piece_reader)(char *buf, int size, void *source);
int read_whole_line(char *buf, line_piece_reader next_piece, void *source);

// The scan of a list line: at least one character before the first '(',
// the path (1 to 250 characters up to the next ')'), the ')', characters
// that are neither ASCII letters nor digits, and the token of up to 32
// non-blank characters. 1 when both the path and the token were read.
int scan_list_line(const char *line, char path[UPDATE_PATH_SIZE], char token[UPDATE_TOKEN_SIZE]);

// What a files.lst line of the data-file updater asks.
enum update_line_kind {
	UPDATE_LINE_SKIP = 0,   // malformed or unsafe: ignored
	UPDATE_LINE_DIGEST = 1, // the file must have `digest`
	UPDATE_LINE_NONE = 2,   // the file goes from the updates folder
};
// One files.lst line: the path (safe, see update_path_is_safe) and, for
// UPDATE_LINE_DIGEST, the 16 digest bytes (first pair of digits first).
update_line_kind parse_update_line(const char *line, char path[UPDATE_PATH_SIZE],
				   unsigned char digest[MD5_DIGEST_SIZE]);
// 1 when a listed path may be fetched and stored: not empty, no "..", not
// beginning with '/' or '\', no ':' as its second character, no control
// character (below 32, or 127), not ending with '/' and with a last
// component other than "." and "..".
int update_path_is_safe(const char *path);

// "http://<host>/~kor/updates1950/<path>" into buf, the path's bytes
// outside a URL path's own characters percent-encoded. 1, or 0 (buf empty)
// when it does not fit `size`.
int build_update_url(char *buf, size_t size, const char *host, const char *path);
// The path percent-encoded into buf: 1, or 0 (buf empty) when it does not fit.
int percent_encode_path(const char *path, char *buf, size_t size);

#endif
