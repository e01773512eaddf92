/* Loaded before SDL_net (LD_PRELOAD) by the program tests: makes the SDL_net
 * call named by QV_FAIL_SDLNET fail ("init" or "socketset"), so that the
 * client's exit codes for a network that cannot start can be seen. Every
 * other call goes to the real library. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdlib.h>
#include <string.h>

static int failing(const char *name)
{
	const char *which = getenv("QV_FAIL_SDLNET");
	return which && strcmp(which, name) == 0;
}

int SDLNet_Init(void)
{
	if (failing("init"))
		return -1;
	int (*real)(void) = (int (*)(void))dlsym(RTLD_NEXT, "SDLNet_Init");
	return real ? real() : -1;
}

void *SDLNet_AllocSocketSet(int maxsockets)
{
	if (failing("socketset"))
		return NULL;
	void *(*real)(int) = (void *(*)(int))dlsym(RTLD_NEXT, "SDLNet_AllocSocketSet");
	return real ? real(maxsockets) : NULL;
}
