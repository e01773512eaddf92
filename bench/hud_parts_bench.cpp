// The cost per frame of the HUD parts drawn every game frame: the stats bar
// with an experience bar, the quick-item bar with six items (one cooling
// down, one not carried), the Misc window with its skill list and the
// minimap with a hundred actors around the player, on Mesa's software
// renderer (llvmpipe) under Xvfb. Reported: milliseconds per frame (each
// frame ends with glFinish) and the GL calls per frame, beside a frame of
// the same size that draws nothing (the reference of the same run).
//
//   tools/with-xvfb --screen 1280x1024x24 build/bench/hud_parts_bench
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <GL/gl.h>
#include <SDL/SDL.h>

#include "actors/actors.h"
#include "base/asc.h"
#include "bench_main.h"
#include "character/stats.h"
#include "gui/named_colours.h"
#include "gui/qvwindows.h"
#include "hud/hud.h"
#include "hud/interface.h"
#include "hud/minimap.h"
#include "hud/misc_window.h"
#include "hud/quickbar.h"
#include "hud/stats_bar.h"
#include "io/fileutil.h"
#include "io/qvpathwrapper.h"
#include "io/xmlcallbacks.h"
#include "io/zip_archives.h"
#include "platform/clock.h"
#include "render/font.h"
#include "render/gl_init.h"
#include "render/load_gl_extensions.h"
#include "render/textures.h"
#include "world/map.h"
#include "world/tiles.h"

// The HUD parts draw with a few calls besides the windows' ones.
#define COUNTED_GL_CALLS                                                                                            \
	DRAWING_GL_CALLS                                                                                            \
	X(void, glRecti, (GLint x1, GLint y1, GLint x2, GLint y2), (x1, y1, x2, y2))                                \
	X(void, glRotatef, (GLfloat a, GLfloat x, GLfloat y, GLfloat z), (a, x, y, z))                              \
	X(void, glScalef, (GLfloat x, GLfloat y, GLfloat z), (x, y, z))                                             \
	X(void, glPointSize, (GLfloat s), (s))                                                                      \
	X(void, glTexParameteri, (GLenum t, GLenum p, GLint v), (t, p, v))                                          \
	X(void, glColor3ub, (GLubyte r, GLubyte g, GLubyte b), (r, g, b))
#include "bench_hud_window.h"
#include "gl_call_counter.h"

namespace
{

const int screen_width = 1024;
const int screen_height = 768;
const int actor_count = 100;

bool start_gl()
{
	if (!open_bench_window(screen_width, screen_height) || !load_window_textures())
		return false;
	init_named_colours();
	init_translatables();
	return true;
}

void build_hud()
{
	compute_exp_level_table();
	init_skill_exp_pointers();
	own_stats.material_points = {120, 80};
	own_stats.ethereal_points = {60, 30};
	own_stats.food_level = 30;
	own_stats.carry_capacity = {400, 150};
	have_stats = 1;
	for (int i = 0; i < SKILL_TABLE_SIZE; i++) {
		*skill_table[i].level = {static_cast<uint16_t>(10 + i), static_cast<uint16_t>(10 + i)};
		*skill_table[i].exp = exp_lev[10 + i] + 50;
		*skill_table[i].next = exp_lev[11 + i];
	}
	show_stats_in_hud = show_statbars_in_hud = view_knowledge_bar = 1;
	init_stats_bar();
	show_window(stats_bar_win);
	init_misc_window(1);
	show_window(misc_win);

	hud_width = 64;
	for (int i = 0; i < QUICKBAR_SLOTS; i++)
		quickbar_slots[i].quantity = -1;
	for (int i = 0; i < 6; i++) {
		item &slot = quickbar_slots[i];
		slot.uid = 0xFFFF;
		slot.image_id = i;
		slot.quantity = i == 5 ? 0 : 3 + i;
	}
	quickbar_slots[2].cooldown_end = 0xFFFFFFF0u;
	quickbar_slots[2].cooldown_length = 0xFFFFFFF0u;
	init_quickbar_window();
	show_window(quickbar_win);

	safe_strncpy(map_file_name, "./maps/demo.qvm", sizeof(map_file_name));
	tile_map_size_x = tile_map_size_y = 100;
	static actor actors[actor_count];
	for (int i = 0; i < actor_count; i++) {
		actors[i].actor_id = i + 1;
		actors[i].tile_x = 280 + (i * 7) % 40;
		actors[i].tile_y = 280 + (i * 13) % 40;
		actors[i].kind_of_actor = i % 3;
		actors[i].is_enhanced = i % 2;
		actors_list[i] = &actors[i];
	}
	actors_count = actor_count;
	own_actor = &actors[0];
	open_minimap_window();
}

void frame(bool with_hud)
{
	glClear(GL_COLOR_BUFFER_BIT);
	Enter2DMode();
	if (with_hud)
		display_windows(1);
	Leave2DMode();
	glFinish();
}

void BM_EmptyFrame(benchmark::State &state)
{
	static const bool started = start_gl();
	if (!started) {
		state.SkipWithError("no OpenGL window (run under Xvfb)");
		return;
	}
	uint64_t calls_before = gl_calls;
	for (auto _ : state)
		frame(false);
	state.counters["GL calls/frame"] =
		static_cast<double>(gl_calls - calls_before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_HudParts(benchmark::State &state)
{
	static const bool started = start_gl();
	if (!started) {
		state.SkipWithError("no OpenGL window (run under Xvfb)");
		return;
	}
	static bool built = false;
	if (!built) {
		build_hud();
		built = true;
	}
	frame(true);
	uint64_t calls_before = gl_calls;
	for (auto _ : state)
		frame(true);
	state.counters["GL calls/frame"] =
		static_cast<double>(gl_calls - calls_before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_HudParts)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

QV_BENCHMARK_MAIN();
