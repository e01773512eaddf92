/* Loaded first (LD_PRELOAD) into the client by the program tests.
 *
 * QV_FAIL_SDLNET names an SDL_net call that fails ("init" or "socketset"),
 * so that the client's exit codes for a network that cannot start can be
 * seen; every other call goes to the real library.
 *
 * dlclose keeps every library loaded: SDL_Quit unloads the GL driver, and
 * the leak checker could then neither name nor pass over the driver's own
 * allocations (the in-process tests keep their libraries the same way). */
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

int dlclose(void *handle)
{
	(void)handle;
	return 0;
}
