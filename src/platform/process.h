// Starting programs: a copy of a program that outlives this process. It is
// started straight through execv (never a shell), in a session of its own,
// and inherits no descriptor but the standard three. Any thread.
#ifndef QV_PLATFORM_PROCESS_H
#define QV_PLATFORM_PROCESS_H

// Starts `path` with the argument vector `argv` (null-terminated, argv[0]
// the program's name) detached from this process; the new process is not
// waited for. 0 when the process was forked, -1 when it could not be; a
// failing execv only ends the child.
int spawn_detached(const char *path, char *const argv[]);

#endif
