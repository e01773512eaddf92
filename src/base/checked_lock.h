// Taking and releasing SDL mutexes where a failure is not fatal: the failure
// is written to the standard error stream (SDL's error text, the source
// file, the routine and the line) and the caller goes on. Any thread. The
// success path is inline: the queue takes a lock per entry, and a call
// layer between the lock and the unlock lengthens every holding.
#ifndef QV_BASE_CHECKED_LOCK_H
#define QV_BASE_CHECKED_LOCK_H

#include <SDL/SDL_mutex.h>

// Write the failure line for SDL's current error; both return -1.
int report_lock_failure(const char *file, const char *function, int line);
int report_unlock_failure(const char *file, const char *function, int line);

// Both return SDL's result: 0 on success, -1 after reporting the failure.
inline int checked_lock(SDL_mutex *mutex, const char *file, const char *function, int line)
{
	if (__builtin_expect(SDL_mutexP(mutex) == 0, 1))
		return 0;
	return report_lock_failure(file, function, line);
}

inline int checked_unlock(SDL_mutex *mutex, const char *file, const char *function, int line)
{
	if (__builtin_expect(SDL_mutexV(mutex) == 0, 1))
		return 0;
	return report_unlock_failure(file, function, line);
}

#define CHECKED_LOCK(mutex) checked_lock(mutex, __FILE__, __func__, __LINE__)
#define CHECKED_UNLOCK(mutex) checked_unlock(mutex, __FILE__, __func__, __LINE__)

#endif
