// Starting programs, always straight from an argument vector (never through
// a shell), so no text from outside can become a command of its own:
// spawn_detached starts a copy of a program that outlives this process (a
// session of its own, no descriptor inherited but the standard three);
// run_program_and_wait starts a helper program found on PATH (a browser)
// and waits for it to end. Any thread.
#ifndef QV_PLATFORM_PROCESS_H
#define QV_PLATFORM_PROCESS_H

// Starts `path` with the argument vector `argv` (null-terminated, argv[0]
// the program's name) detached from this process; the new process is not
// waited for. 0 when the process was forked, -1 when it could not be; a
// failing execv only ends the child.
int spawn_detached(const char *path, char *const argv[]);

// Starts argv[0] (looked up on PATH when it holds no '/') with the argument
// vector `argv` (null-terminated) in a session of its own, inheriting only
// the standard descriptors, and waits for it. Its exit status, or -1 when
// it could not be started (or did not end normally).
int run_program_and_wait(char *const argv[]);

#endif
