// Counts GL calls at their entry points: a benchmark program that includes
// this header (in one file) defines the GL functions of COUNTED_GL_CALLS,
// so the modules linked into it call these, which count into gl_calls and
// forward to the GL library's own (found with dlsym(RTLD_NEXT)).
//
// COUNTED_GL_CALLS is the 2D drawing's calls (DRAWING_GL_CALLS) unless the
// program defines its own list before the include, made of
// X(return type, name, parameters, arguments) items; it may name
// DRAWING_GL_CALLS in it to count more than those. Every program that
// compares with an earlier run keeps its list as it was.
#ifndef QV_BENCH_GL_CALL_COUNTER_H
#define QV_BENCH_GL_CALL_COUNTER_H

#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <GL/gl.h>

namespace
{

uint64_t gl_calls = 0;

template <typename F> F real(const char *name)
{
	void *fn = dlsym(RTLD_NEXT, name);
	if (!fn) {
		fprintf(stderr, "no %s in the GL library\n", name);
		abort();
	}
	return reinterpret_cast<F>(fn);
}

} // namespace

// return type, name, parameters, arguments
#define DRAWING_GL_CALLS                                                                                           \
	X(void, glBegin, (GLenum mode), (mode))                                                                     \
	X(void, glEnd, (void), ())                                                                                  \
	X(void, glVertex2i, (GLint x, GLint y), (x, y))                                                             \
	X(void, glVertex2f, (GLfloat x, GLfloat y), (x, y))                                                         \
	X(void, glVertex3i, (GLint x, GLint y, GLint z), (x, y, z))                                                 \
	X(void, glVertex3f, (GLfloat x, GLfloat y, GLfloat z), (x, y, z))                                           \
	X(void, glTexCoord2f, (GLfloat s, GLfloat t), (s, t))                                                       \
	X(void, glColor3f, (GLfloat r, GLfloat g, GLfloat b), (r, g, b))                                            \
	X(void, glColor4f, (GLfloat r, GLfloat g, GLfloat b, GLfloat a), (r, g, b, a))                              \
	X(void, glColor3fv, (const GLfloat *v), (v))                                                                \
	X(void, glColor4fv, (const GLfloat *v), (v))                                                                \
	X(void, glEnable, (GLenum cap), (cap))                                                                      \
	X(void, glDisable, (GLenum cap), (cap))                                                                     \
	X(void, glBlendFunc, (GLenum s, GLenum d), (s, d))                                                          \
	X(void, glAlphaFunc, (GLenum f, GLclampf ref), (f, ref))                                                    \
	X(void, glLineWidth, (GLfloat w), (w))                                                                      \
	X(void, glPushMatrix, (void), ())                                                                           \
	X(void, glPopMatrix, (void), ())                                                                            \
	X(void, glTranslatef, (GLfloat x, GLfloat y, GLfloat z), (x, y, z))                                         \
	X(void, glScissor, (GLint x, GLint y, GLsizei w, GLsizei h), (x, y, w, h))                                  \
	X(void, glBindTexture, (GLenum target, GLuint texture), (target, texture))                                  \
	X(void, glGetFloatv, (GLenum pname, GLfloat * params), (pname, params))                                     \
	X(void, glGetIntegerv, (GLenum pname, GLint * params), (pname, params))                                     \
	X(void, glMatrixMode, (GLenum mode), (mode))                                                                \
	X(void, glLoadIdentity, (void), ())                                                                         \
	X(void, glOrtho, (GLdouble l, GLdouble r, GLdouble b, GLdouble t, GLdouble n, GLdouble f), (l, r, b, t, n, f)) \
	X(void, glViewport, (GLint x, GLint y, GLsizei w, GLsizei h), (x, y, w, h))                                 \
	X(void, glPushAttrib, (GLbitfield mask), (mask))                                                            \
	X(void, glPopAttrib, (void), ())

#ifndef COUNTED_GL_CALLS
#define COUNTED_GL_CALLS DRAWING_GL_CALLS
#endif

extern "C" {
#define X(ret, name, params, args)                                                                                 \
	ret name params                                                                                            \
	{                                                                                                          \
		static ret(*next) params = real<ret(*) params>(#name);                                             \
		gl_calls++;                                                                                        \
		return next args;                                                                                  \
	}
COUNTED_GL_CALLS
#undef X
}

#endif
