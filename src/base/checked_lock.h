// Taking and releasing SDL mutexes where a failure is not fatal: the failure
// is written to the standard error stream (SDL's error text, the source
// file, the routine and the line) and the caller goes on. Any thread.
#ifndef QV_BASE_CHECKED_LOCK_H
#define QV_BASE_CHECKED_LOCK_H

#include <SDL/SDL_mutex.h>

// Both return SDL's result: 0 on success, -1 after reporting the failure.
int checked_lock(SDL_mutex *mutex, const char *file, const char *function, int line);
int checked_unlock(SDL_mutex *mutex, const char *file, const char *function, int line);

#define CHECKED_LOCK(mutex) checked_lock(mutex, __FILE__, __func__, __LINE__)
#define CHECKED_UNLOCK(mutex) checked_unlock(mutex, __FILE__, __func__, __LINE__)

#endif
