/*
 * Prints SDL's latest error text for a failed lock or unlock, so it must run before another SDL
 * call replaces that text.
 */
#include "base/checked_lock.h"

#include <SDL/SDL_error.h>
#include <cstdio>

int report_lock_failure(const char *file, const char *function, int line)
{
	fprintf(stderr, "Lock error '%s' at file '%s' in funcion '%s' line %d\n",
		SDL_GetError(), file, function, line);
	return -1;
}

int report_unlock_failure(const char *file, const char *function, int line)
{
	fprintf(stderr, "Unlock error '%s' at file '%s' in funcion '%s' line %d\n",
		SDL_GetError(), file, function, line);
	return -1;
}
