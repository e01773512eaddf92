// The data-file updater: brings the data files up to date from the update
// mirrors while the client runs, and restarts the client when it replaced
// some.
//
// A run (init_update, from the start-up when autoupdate is set): a mirror
// drawn from "mirrors.lst", "files.lst" fetched from it (three attempts,
// another mirror each time when there are several) into the per-server
// folder's "tmp/" and moved into the updates folder, then read on a list
// thread: every listed file whose updates copy and data copy both differ
// from its digest is queued, unless "files_bl.lst" names it. Files are
// fetched one at a time, newest queued first, each into its own temporary
// file (removed when the download fails: refused, cut, past its deadline,
// stopped, or a digest mismatch; when it cannot be moved into place; and
// when a quit catches it finished but not yet moved); its MD5 is checked
// before it is moved into the updates folder (renamed over the old copy),
// which the file system reads before the data.
// When a file finishes, the list has been read, nothing is pending and no
// download failed in the run, the "Update" window counts down and quits;
// only that end of the run (the countdown, its button or Return) asks the
// entry point to start the client again (restart_required): any other
// quit, also in the middle of an update, ends the program.
//
// Downloads are untrusted: listed paths with "..", an absolute name, a
// control character or a folder's name (a trailing '/', a last component
// "." or "..") are skipped, a mirror's connection is given up after
// HTTP_CONNECT_TIMEOUT_MS, every byte is read within its length, a
// file is used only after its digest matched, and nothing downloaded is
// ever run. Threads: the main thread (start, the two event handlers, the
// window, cleanup), the list thread and one download thread at a time, in
// five slots. update_mutex guards the queue, the current download, the
// thread slots, the temporary names and the file label; the flags are
// atomics. A download thread hands its record to the main thread as SDL
// user event 2 (the list) or 3 (a file); the handlers take only records
// still in a slot. cleanup_updater stops and joins every thread first.
#ifndef QV_UPDATER_UPDATE_H
#define QV_UPDATER_UPDATE_H

#include <atomic>
#include <cstddef>
#include <cstdio>

#include "base/md5.h"

// Option (whole run): the start-up starts the updater.
extern int autoupdate;

#define MAX_THREADS 5
#define DOWNLOAD_QUEUE_SIZE 32768
#define UPDATE_LIST_EVENT 2
#define FILE_DOWNLOAD_EVENT 3

// One running download, made by start_download, owned by its thread until
// the thread posts its event, then by the main thread, which frees it.
struct download_spec {
	char server[128];   // the mirror, as mirrors.lst names it
	char url[256];      // absolute URL of the file
	char temp_name[64]; // the temporary file, relative to the per-server folder
	const unsigned char *digest; // expected digest; null for the file list
	FILE *out_file;     // the open temporary file; closed by the thread
	int event_code;     // UPDATE_LIST_EVENT or FILE_DOWNLOAD_EVENT
	int status;         // -1 while running, then http_get_file's result (404 after a digest mismatch)
	int thread_index;   // its slot, 0 to MAX_THREADS - 1
};

// Per run of the updater: 0 idle, 1 from init_update until the list has
// been read or given up, 2 while the list thread reads it.
extern std::atomic<int> update_busy;
// Per run: cleared by any failed download or move; while set every file
// moved into place adds one to update_files_moved (cleared with it).
extern std::atomic<int> allow_restart;
extern std::atomic<int> update_files_moved;
// Per run, under update_mutex: "Fichier : <name>" of the download last
// started from the list thread; the "Update" window shows it.
extern char update_file_label[1024];
// Any thread: the label as it stands, into buf (cut to size).
void copy_update_file_label(char *buf, size_t size);

// The "Update" window: -1 until made. restart_countdown: half-seconds left
// before it quits; the 500 ms timer lowers it while above 0.
extern int update_window_id;
extern int restart_button_id;
extern std::atomic<int> restart_countdown;

// Main thread: 1 when no run is busy, no download runs or waits and no
// record waits for its handler.
int update_is_idle();
// Main thread. Starts an update run (nothing when one is busy).
void init_update();
// Main thread, at shutdown: stops and joins the updater's threads, then
// frees its state.
void cleanup_updater();
// The main thread's end of the list download (user event 2; a null record
// only starts the next attempt) and of a file download (user event 3).
void handle_update_download(void *data);
void handle_file_download(void *data);

// The HTTP GET of one URL of a mirror into an open file: 0 for status 200
// with the whole body, 1 no such host, 2 no connection, 3 request not sent,
// 5 no status line or a broken or cut response, else the HTTP status.
int http_get_file(const char *server, const char *path, FILE *fp);
// The list thread's queueing of a file to fetch (a copy of the name and
// the 16 digest bytes), unless files_bl.lst names it; starts it when no
// download runs.
void add_to_download(const char *name, const unsigned char *md5);
// 1 when files_bl.lst (in the data folder) names the file, else 0.
int in_black_list(const char *name);

// The window, main thread: made once (hidden), the countdown set again.
void create_update_root_window(int width, int height, int countdown);

#endif
