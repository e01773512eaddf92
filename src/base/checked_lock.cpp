#include "base/checked_lock.h"

#include <SDL/SDL_error.h>
#include <cstdio>

int checked_lock(SDL_mutex *mutex, const char *file, const char *function, int line)
{
	if (SDL_mutexP(mutex) == 0)
		return 0;
	fprintf(stderr, "Lock error '%s' at file '%s' in funcion '%s' line %d\n",
		SDL_GetError(), file, function, line);
	return -1;
}

int checked_unlock(SDL_mutex *mutex, const char *file, const char *function, int line)
{
	if (SDL_mutexV(mutex) == 0)
		return 0;
	fprintf(stderr, "Unlock error '%s' at file '%s' in funcion '%s' line %d\n",
		SDL_GetError(), file, function, line);
	return -1;
}
