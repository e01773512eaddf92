// The archive updater: keeps a set of data files inside one zip archive,
// rebuilt from the previous archive and the server's list. Nothing in the
// client starts it (the data-file updater of updater/update.h is the one in
// use); download_files is its entry for whoever will.
//
// The server's folder "http://<host>/<folder>/" holds the list (plain or
// ".xz"; first line "CCCF", then "MD5 (path) = digest" lines naming
// archive entries), optionally the list's digest file ("<list>.md5", else
// "<list>.xz.md5") and the listed files (each plain or xz). The archive's
// global comment "ETag: <tag> MD5: <32 digits>" names the list it was built
// from, so an unchanged list (same digest, or 304 to If-None-Match) needs
// nothing. Otherwise the four previous archives rotate as "<archive>.t1" to
// ".t4", the new one is built as ".t0": entries whose digest an old archive
// already holds (with intact data) are copied from it, the others are
// fetched by one worker thread, each checked against its listed digest
// after unpacking (five attempts), then ".t0" replaces the archive and is
// registered with the file system again.
//
// Downloads are untrusted: bounded reads (updater/http_get.h), the digest
// checked before an entry is stored, paths percent-encoded in requests.
// Threads: the caller's (the driver) and the worker; the job's mutex
// guards the queue, the done count, the state and the new archive.
#ifndef QV_UPDATER_ARCHIVE_UPDATE_H
#define QV_UPDATER_ARCHIVE_UPDATE_H

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "base/md5.h"

// (text, total, done, user data): 1 to go on, anything else cancels.
typedef int (*update_progress_fn)(const char *text, int total, int done, void *user_data);

// Results of download_files.
enum {
	ARCHIVE_UPDATE_DONE = 0, // done, or nothing to do
	ARCHIVE_UPDATE_NO_TEMP_FILE = 1,
	ARCHIVE_UPDATE_CANCELLED = 2,
	ARCHIVE_UPDATE_ERROR = 3,
};

// One entry of the list: an archive entry's path and its digest.
struct archive_list_entry {
	char path[256];
	unsigned char digest[MD5_DIGEST_SIZE];
};

// Reads a list's text (size bytes, not terminated). 1 with the entries;
// 0 when its first line is not "CCCF". Lines whose path begins with '/' or
// '\' or has ':' as second character are skipped, a leading "./" dropped;
// a digest that is not 32 hexadecimal digits ends the list.
int parse_archive_list(const char *text, size_t size, std::vector<archive_list_entry> *entries);

// The GET of folder_url + file (the folder URL "http://host/folder/", the
// file percent-encoded) into out, with If-None-Match when etag holds a tag;
// the response's ETag replaces it (cut to etag_size). *bytes: the body's
// size. buffer (size bytes) holds the request. 0 for status 200, other
// statuses as such (304), 1 no buffer or no such host, 2 no connection, 3
// request not sent whole, 5 receive error, no status line or cut body.
int http_get_to_file(const char *file, FILE *out, const char *host, const char *folder_url, uint64_t *bytes,
		     char *buffer, uint32_t size, char *etag, uint32_t etag_size);

// The whole update of `archive` from host's folder `folder` and its list
// `list`. progress may be null.
int download_files(const char *host, const char *list, const char *folder, const char *archive,
		   update_progress_fn progress, void *user_data);

#endif
