/* Loaded first (LD_PRELOAD) into the client by the program tests.
 *
 * QV_FAIL_SDLNET names an SDL_net call that fails ("init" or "socketset"),
 * so that the client's exit codes for a network that cannot start can be
 * seen; every other call goes to the real library.
 *
 * QV_FRAME_DUMP names a file: after a SIGUSR1, the next frame the client
 * swaps is read back (glReadPixels on the back buffer, before the swap)
 * and written there as a binary PPM, through a temporary file renamed into
 * place, so that a test sees what the real program drew.
 *
 * QV_ALARM_SECONDS arms an alarm in every process the program becomes,
 * also the copy a restart starts (an alarm does not survive the fork), so
 * that no copy outlives a test; QV_PID_LOG names a file where each of them
 * appends its process id, a line each, for the test to end it.
 *
 * QV_TICKS_OFFSET_MS moves SDL's millisecond clock on by that much, so that
 * what waits for minutes of running (the editor's auto-save) is due at
 * once. QV_TICKS_JUMP_MS moves it on by that much more at every SIGUSR2,
 * so that a test plays minutes of the client's time in a few seconds (the
 * caches' upkeep, what is left unseen for a while).
 *
 * dlclose keeps every library loaded: SDL_Quit unloads the GL driver, and
 * the leak checker could then neither name nor pass over the driver's own
 * allocations (the in-process tests keep their libraries the same way). */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <GL/gl.h>
#include <SDL/SDL.h>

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

static volatile sig_atomic_t dump_requested;

static void request_dump(int signal_number)
{
	(void)signal_number;
	dump_requested = 1;
}

static volatile sig_atomic_t ticks_jumps;

static void count_ticks_jump(int signal_number)
{
	(void)signal_number;
	ticks_jumps++;
}

__attribute__((constructor)) static void install_dump_request(void)
{
	if (getenv("QV_FRAME_DUMP"))
		signal(SIGUSR1, request_dump);
	if (getenv("QV_TICKS_JUMP_MS"))
		signal(SIGUSR2, count_ticks_jump);
	const char *alarm_seconds = getenv("QV_ALARM_SECONDS");
	if (alarm_seconds && atoi(alarm_seconds) > 0)
		alarm((unsigned)atoi(alarm_seconds));
	const char *pid_log = getenv("QV_PID_LOG");
	FILE *log = pid_log ? fopen(pid_log, "a") : NULL;
	if (log) {
		fprintf(log, "%d\n", (int)getpid());
		fclose(log);
	}
}

static void dump_frame(const char *path)
{
	SDL_Surface *(*video_surface)(void) = (SDL_Surface * (*)(void)) dlsym(RTLD_DEFAULT, "SDL_GetVideoSurface");
	void (*read_pixels)(GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void *) =
		(void (*)(GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void *))dlsym(RTLD_DEFAULT, "glReadPixels");
	void (*pixel_store)(GLenum, GLint) = (void (*)(GLenum, GLint))dlsym(RTLD_DEFAULT, "glPixelStorei");
	void (*read_buffer)(GLenum) = (void (*)(GLenum))dlsym(RTLD_DEFAULT, "glReadBuffer");
	SDL_Surface *screen = video_surface ? video_surface() : NULL;
	if (!screen || !read_pixels || !pixel_store || !read_buffer)
		return;
	const int width = screen->w, height = screen->h;
	unsigned char *pixels = malloc((size_t)width * height * 3);
	if (!pixels)
		return;
	read_buffer(GL_BACK);
	pixel_store(GL_PACK_ALIGNMENT, 1);
	read_pixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels);
	char temporary[4096];
	snprintf(temporary, sizeof(temporary), "%s.part", path);
	FILE *file = fopen(temporary, "wb");
	if (file) {
		fprintf(file, "P6\n%d %d\n255\n", width, height);
		/* GL rows run bottom-up. */
		for (int y = height - 1; y >= 0; y--)
			fwrite(pixels + (size_t)y * width * 3, 1, (size_t)width * 3, file);
		if (fclose(file) == 0)
			rename(temporary, path);
	}
	free(pixels);
}

Uint32 SDL_GetTicks(void)
{
	static Uint32 (*real)(void);
	if (!real)
		real = (Uint32(*)(void))dlsym(RTLD_NEXT, "SDL_GetTicks");
	const char *offset = getenv("QV_TICKS_OFFSET_MS");
	const char *jump = getenv("QV_TICKS_JUMP_MS");
	Uint32 ticks = real ? real() : 0;
	if (offset)
		ticks += (Uint32)strtoul(offset, NULL, 10);
	if (jump)
		ticks += (Uint32)ticks_jumps * (Uint32)strtoul(jump, NULL, 10);
	return ticks;
}

void SDL_GL_SwapBuffers(void)
{
	const char *path = getenv("QV_FRAME_DUMP");
	if (dump_requested && path) {
		dump_requested = 0;
		dump_frame(path);
	}
	void (*real)(void) = (void (*)(void))dlsym(RTLD_NEXT, "SDL_GL_SwapBuffers");
	if (real)
		real();
}
