/* Loaded first (LD_PRELOAD) into the client by tools/measure-demo, so that
 * the client's frames and GL draw calls are counted from outside it.
 *
 * Counted: every SDL_GL_SwapBuffers (a frame) and every GL call that draws
 * (glBegin, glDrawArrays, glDrawElements, glDrawRangeElements, glMultiDraw*,
 * glCallList, glCallLists), including the entry points the client fetches
 * through SDL_GL_GetProcAddress. The caption the client sets after a
 * successful login (it holds " sur ") marks the login time.
 *
 * Also counted: the GL calls made after SDL_Quit (when no context is left),
 * of the drawing calls above and of those a teardown makes (textures,
 * display lists, buffers, state switches); the first few are named on
 * standard error.
 *
 * About once a second, after a frame (after every frame when
 * QV_FRAME_COUNTER_EVERY_FRAME is set: a test waits for the frame drawn
 * after what it sent), and at SDL_Quit and at exit, the figures go to the
 * file named by QV_FRAME_COUNTER_FILE (written to a temporary file and
 * renamed):
 *   frames <n> draws <n> login_ms <ms since start, -1 before> uptime_ms <ms>
 *   quit <0 or 1> gl_after_quit <n>
 * Every other call goes to the real library. */
#define _GNU_SOURCE
#include <GL/gl.h>
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static unsigned long long frames, draws, gl_after_quit;
static int quit;
static long long login_ms = -1, last_write_ms = -1, start_ms = -1;

static int every_frame(void)
{
	static int asked = -1;
	if (asked < 0)
		asked = getenv("QV_FRAME_COUNTER_EVERY_FRAME") != NULL;
	return asked;
}

static long long now_ms(void)
{
	struct timespec t;
	clock_gettime(CLOCK_MONOTONIC, &t);
	long long ms = (long long)t.tv_sec * 1000 + t.tv_nsec / 1000000;
	if (start_ms < 0)
		start_ms = ms;
	return ms - start_ms;
}

static void *real(const char *name)
{
	return dlsym(RTLD_NEXT, name);
}

static void write_figures(void)
{
	const char *path = getenv("QV_FRAME_COUNTER_FILE");
	if (!path)
		return;
	char temporary[4096];
	snprintf(temporary, sizeof(temporary), "%s.tmp", path);
	FILE *f = fopen(temporary, "w");
	if (!f)
		return;
	fprintf(f, "frames %llu draws %llu login_ms %lld uptime_ms %lld quit %d gl_after_quit %llu\n", frames, draws,
		login_ms, now_ms(), quit, gl_after_quit);
	if (fclose(f) == 0)
		rename(temporary, path);
}

void SDL_GL_SwapBuffers(void)
{
	static void (*swap)(void);
	if (!swap)
		swap = (void (*)(void))real("SDL_GL_SwapBuffers");
	if (swap)
		swap();
	frames++;
	long long now = now_ms();
	if (every_frame() || last_write_ms < 0 || now - last_write_ms >= 1000) {
		last_write_ms = now;
		write_figures();
	}
}

void SDL_WM_SetCaption(const char *title, const char *icon)
{
	static void (*set)(const char *, const char *);
	if (!set)
		set = (void (*)(const char *, const char *))real("SDL_WM_SetCaption");
	if (title && strstr(title, " sur ") && login_ms < 0)
		login_ms = now_ms();
	if (set)
		set(title, icon);
}

void SDL_Quit(void)
{
	static void (*sdl_quit)(void);
	if (!sdl_quit)
		sdl_quit = (void (*)(void))real("SDL_Quit");
	if (sdl_quit)
		sdl_quit();
	quit = 1;
	write_figures();
}

static void note_after_quit(const char *name)
{
	if (!quit)
		return;
	if (gl_after_quit++ < 20)
		fprintf(stderr, "frame counter: %s after SDL_Quit\n", name);
}

/* What runs after SDL_Quit, until the process ends, is counted too. */
__attribute__((destructor)) static void write_last_figures(void)
{
	if (quit)
		write_figures();
}

#define COUNTED(name, params, args)                                   \
	static void (*real_##name) params;                            \
	void name params                                              \
	{                                                             \
		if (!real_##name)                                     \
			real_##name = (void(*) params)real(#name);    \
		draws++;                                              \
		note_after_quit(#name);                               \
		if (real_##name)                                      \
			real_##name args;                             \
	}

/* A call that only counts when made after SDL_Quit. */
#define WATCHED(name, params, args)                                   \
	static void (*real_##name) params;                            \
	void name params                                              \
	{                                                             \
		if (!real_##name)                                     \
			real_##name = (void(*) params)real(#name);    \
		note_after_quit(#name);                               \
		if (real_##name)                                      \
			real_##name args;                             \
	}

COUNTED(glBegin, (GLenum mode), (mode))
COUNTED(glDrawArrays, (GLenum mode, GLint first, GLsizei count), (mode, first, count))
COUNTED(glDrawElements, (GLenum mode, GLsizei count, GLenum type, const GLvoid *indices),
	(mode, count, type, indices))
COUNTED(glDrawRangeElements,
	(GLenum mode, GLuint start, GLuint end, GLsizei count, GLenum type, const GLvoid *indices),
	(mode, start, end, count, type, indices))
COUNTED(glMultiDrawArrays, (GLenum mode, const GLint *first, const GLsizei *count, GLsizei n),
	(mode, first, count, n))
COUNTED(glMultiDrawElements,
	(GLenum mode, const GLsizei *count, GLenum type, const GLvoid *const *indices, GLsizei n),
	(mode, count, type, indices, n))
COUNTED(glCallList, (GLuint list), (list))
COUNTED(glCallLists, (GLsizei n, GLenum type, const GLvoid *lists), (n, type, lists))
WATCHED(glDeleteTextures, (GLsizei n, const GLuint *textures), (n, textures))
WATCHED(glBindTexture, (GLenum target, GLuint texture), (target, texture))
WATCHED(glDeleteLists, (GLuint list, GLsizei range), (list, range))
WATCHED(glEnable, (GLenum cap), (cap))
WATCHED(glDisable, (GLenum cap), (cap))
WATCHED(glTexEnvi, (GLenum target, GLenum name, GLint value), (target, name, value))
WATCHED(glDeleteBuffersARB, (GLsizei n, const GLuint *buffers), (n, buffers))
WATCHED(glDeleteBuffers, (GLsizei n, const GLuint *buffers), (n, buffers))
WATCHED(glDeleteProgramsARB, (GLsizei n, const GLuint *programs), (n, programs))
WATCHED(glDeleteObjectARB, (GLhandleARB object), (object))
WATCHED(glDeleteFramebuffersEXT, (GLsizei n, const GLuint *framebuffers), (n, framebuffers))
WATCHED(glDeleteRenderbuffersEXT, (GLsizei n, const GLuint *renderbuffers), (n, renderbuffers))

/* The extension names of the drawing calls, answered with the counting
 * wrappers above (which reach the driver's own entry points). */
void *SDL_GL_GetProcAddress(const char *name)
{
	static void *(*get)(const char *);
	if (!get)
		get = (void *(*)(const char *))real("SDL_GL_GetProcAddress");
	static const struct {
		const char *name;
		void *wrapper;
		void **target;
	} counted[] = {
		{"glDrawRangeElements", (void *)glDrawRangeElements, (void **)&real_glDrawRangeElements},
		{"glDrawRangeElementsEXT", (void *)glDrawRangeElements, (void **)&real_glDrawRangeElements},
		{"glMultiDrawArrays", (void *)glMultiDrawArrays, (void **)&real_glMultiDrawArrays},
		{"glMultiDrawArraysEXT", (void *)glMultiDrawArrays, (void **)&real_glMultiDrawArrays},
		{"glMultiDrawElements", (void *)glMultiDrawElements, (void **)&real_glMultiDrawElements},
		{"glMultiDrawElementsEXT", (void *)glMultiDrawElements, (void **)&real_glMultiDrawElements},
		{"glDeleteBuffersARB", (void *)glDeleteBuffersARB, (void **)&real_glDeleteBuffersARB},
		{"glDeleteBuffers", (void *)glDeleteBuffers, (void **)&real_glDeleteBuffers},
		{"glDeleteProgramsARB", (void *)glDeleteProgramsARB, (void **)&real_glDeleteProgramsARB},
		{"glDeleteObjectARB", (void *)glDeleteObjectARB, (void **)&real_glDeleteObjectARB},
		{"glDeleteFramebuffersEXT", (void *)glDeleteFramebuffersEXT, (void **)&real_glDeleteFramebuffersEXT},
		{"glDeleteRenderbuffersEXT", (void *)glDeleteRenderbuffersEXT, (void **)&real_glDeleteRenderbuffersEXT},
	};
	void *found = get ? get(name) : NULL;
	if (!found || !name)
		return found;
	for (size_t i = 0; i < sizeof(counted) / sizeof(counted[0]); i++)
		if (strcmp(name, counted[i].name) == 0) {
			if (!*counted[i].target)
				*counted[i].target = found;
			return counted[i].wrapper;
		}
	return found;
}
