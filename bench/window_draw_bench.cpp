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
//   tools/with-xvfb --screen 1280x1024x24 build/bench/window_draw_bench
#include <benchmark/benchmark.h>

#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <GL/gl.h>
#include <SDL/SDL.h>

#include "base/asc.h"
#include "bench_main.h"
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

#include "bench_hud_window.h"
#include "gl_call_counter.h"

namespace
{

const int screen_width = 1024;
const int screen_height = 768;
const int window_count = 100;

bool start_gl()
{
	return open_bench_window(screen_width, screen_height) && load_window_textures();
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

QV_BENCHMARK_MAIN();
