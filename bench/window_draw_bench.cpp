// Drawing a full interface: 100 windows (title strip with name, close box,
// grip, fill, alpha border) with 20 widgets each (labels, buttons, check
// boxes, progress bars, a scroll bar and an image), on Mesa's software
// renderer (llvmpipe) under Xvfb. Reported: milliseconds per frame (each
// frame ends with glFinish) and the GL calls per frame.
//
// The calls are counted at the entry points: this program defines the GL
// 1.x functions the window drawing uses, so the modules linked into it call
// these, which count and forward to the GL library's own. There is no
// reference library to compare with; the figures are for comparing later
// changes of the drawing in the same environment.
//
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/bench/window_draw_bench
#include <benchmark/benchmark.h>

#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <GL/gl.h>
#include <SDL/SDL.h>

#include "base/asc.h"
#include "gui/qvwindows.h"
#include "gui/widgets.h"
#include "hud/hud.h"
#include "hud/interface.h"
#include "io/fileutil.h"
#include "io/qvpathwrapper.h"
#include "io/xmlcallbacks.h"
#include "io/zip_archives.h"
#include "render/font.h"
#include "render/gl_init.h"
#include "render/load_gl_extensions.h"
#include "render/textures.h"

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
#define COUNTED_GL_CALLS                                                                                           \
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

namespace
{

const int screen_width = 1024;
const int screen_height = 768;
const int window_count = 100;

bool start_gl()
{
	setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
	if (SDL_Init(SDL_INIT_VIDEO) != 0 || !SDL_SetVideoMode(screen_width, screen_height, 0, SDL_OPENGL))
		return false;
	window_width = screen_width;
	window_height = screen_height;
	init_opengl_extensions();
	init_texture_cache();
	init_crc_tables();
	init_zip_archives();
	xml_register_qv_input_callbacks();
	set_datadir(QV_DATA_DIR "/");
	if (init_fonts() != 1 || load_font_textures() != 1)
		return false;
	load_hud_texture();
	return true;
}

// One window of 20 widgets at (x, y).
void add_window(int n, int x, int y)
{
	char name[32];
	safe_snprintf(name, sizeof(name), "Fen\xeatre %d", n);
	int win = create_window(name, -1, 0, x, y, 260, 220, 0x6737);
	static int ticks[4] = {1, 0, 1, 0};
	for (int i = 0; i < 5; i++)
		label_add(win, NULL, "Une ligne de texte", 10, 10 + 18 * i);
	for (int i = 0; i < 5; i++)
		button_add(win, NULL, "OK", 10 + 45 * i, 180);
	for (int i = 0; i < 4; i++)
		checkbox_add(win, NULL, 200, 10 + 20 * i, 14, 14, &ticks[i]);
	const float corners[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 1, 1};
	for (int i = 0; i < 4; i++)
		progressbar_add_full(win, static_cast<uint32_t>(100 + i), NULL, 10, 110 + 16 * i, 150, 12, 0, 1.0f, -1, -1,
				     -1, 25.0f * i, i % 2 ? corners : NULL);
	vscrollbar_add_full(win, 200, NULL, 240, 0, 20, 220, 0, 10.0f, -1, -1, -1, 3, 1, 40);
	image_add(win, NULL, hud_texture, 200, 100, 32, 32, 0.0f, 0.0f, 1.0f, 1.0f);
}

void BM_DrawWindows(benchmark::State &state)
{
	static const bool started = start_gl();
	if (!started) {
		state.SkipWithError("no OpenGL window (run under Xvfb)");
		return;
	}
	static bool built = false;
	if (!built) {
		for (int i = 0; i < window_count; i++)
			add_window(i, 20 + (i % 10) * 70, 40 + (i / 10) * 50);
		built = true;
	}
	// One frame to load the textures before measuring.
	Enter2DMode();
	display_windows(1);
	Leave2DMode();
	glFinish();

	uint64_t calls_before = gl_calls;
	for (auto _ : state) {
		glClear(GL_COLOR_BUFFER_BIT);
		Enter2DMode();
		display_windows(1);
		Leave2DMode();
		glFinish();
	}
	state.counters["GL calls/frame"] =
		static_cast<double>(gl_calls - calls_before) / static_cast<double>(state.iterations());
	state.counters["windows"] = window_count;
}
BENCHMARK(BM_DrawWindows)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

BENCHMARK_MAIN();
