// Plain-text logs in the per-server folder, each opened with a dated start
// header: open_log for any of them, and the connection log
// "connection_log.txt", which receives raw server frames (network receive
// thread) and chat lines printed before the player is known (main thread).
// Its handle is opened on first use, then kept until the process ends; one
// lock serialises the two writers. A log that cannot be opened is reported in
// the log and skipped: the program goes on without it.
#ifndef QV_BASE_ERRORS_H
#define QV_BASE_ERRORS_H

#include <cstdint>
#include <cstdio>

// Opens `name` in the per-server folder with `mode` and writes the start
// header; null (and an error line in the log) when it cannot be opened.
FILE *open_log(const char *name, const char *mode);

// Appends `length` bytes to the connection log, opening it (mode "a") with a
// fresh header on the first call of the run. Returns the flush result: 0, or
// EOF when the log could not be opened or written.
int log_conn(const void *bytes, uint16_t length);

// Opens the connection log emptied (mode "w") unless it is open already, and
// flushes it; returns as log_conn.
int clear_conn_log();

#endif
