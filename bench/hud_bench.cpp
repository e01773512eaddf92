// The HUD's cost per frame on the demo island at 1024 x 768, on the GL at
// hand (Mesa's llvmpipe under Xvfb): the game window's whole frame with the
// HUD (the frame, the icon bar, the frame-rate text, ten lines of chat
// overlay, three ground markers) against the same frame with the HUD
// switched off, and the HUD's own drawing alone against a frame that only
// clears. Reported: milliseconds per frame (each ends with glFinish) and the
// GL calls per frame, counted at the entry points (gl_call_counter.h). Run
//   tools/with-xvfb --screen 1280x1024x24 build/bench/hud_bench
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include <SDL/SDL.h>

#include "actors/actors.h"
#include "base/asc.h"
#include "base/cache.h"
#include "bench_main.h"
#include "chat/chat_history.h"
#include "chat/message_view.h"
#include "client/main.h"
#include "text/translate.h"
#include "gui/qvwindows.h"
#include "hud/gamewin.h"
#include "hud/highlight.h"
#include "hud/hud.h"
#include "hud/interface.h"
#include "io/fileutil.h"
#include "io/qvpathwrapper.h"
#include "io/xmlcallbacks.h"
#include "io/zip_archives.h"
#include "world/bbox_tree.h"
#include "render/font.h"
#include "render/framebuffer.h"
#include "render/gl_init.h"
#include "render/load_gl_extensions.h"
#include "render/textures.h"
#include "world/camera.h"
#include "world/lights.h"
#include "world/map.h"
#include "world/q3d.h"
#include "world/scene.h"
#include "world/shadows.h"

#include "bench_hud_window.h"
#include "bench_world.h"
#include "gl_call_counter.h"

namespace
{

const int width = 1024, height = 768;

actor stand_in;

bool open_world()
{
	static bool ready = [] {
		if (!open_bench_window(width, height, true))
			return false;
		use_bench_home();
		start_world_modules();
		if (!load_window_textures())
			return false;
		load_icons_texture();
		init_actors_list();
		init_chat_history();
		if (!load_demo_island())
			return false;
		// A stand-in own actor on the north shore, in the actor table.
		stand_in.actor_id = 1;
		place_stand_in(stand_in, 192, 348);
		own_actor_id = 1;
		actors_list[actors_count++] = &stand_in;
		rz = 180;
		game_minute = 100;
		new_minute();
		create_game_root_window(width, height);
		show_window(game_window_id);
		for (int i = 0; i < 10; i++)
			append_chat_text(0, "Une ligne de discussion dans le jeu", -1);
		return true;
	}();
	return ready;
}

void switch_hud(bool on)
{
	hud_width = on ? 64 : 0;
	hud_bottom_height = on ? 49 : 0;
	show_fps = on;
	setup_hud_for_mode(HUD_MODE_GAME);
	if (on)
		show_hud_windows();
	else
		hide_hud_windows();
}

void markers()
{
	for (short i = 0; i < 3; i++)
		add_highlight_marker(190 + i, 350, HIGHLIGHT_TYPE_WALK_DESTINATION);
}

// One frame as draw_scene makes it, without the swap.
void game_frame()
{
	glClearColor(0, 0, 0, 0);
	glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
	glLoadIdentity();
	last_time = cur_time;
	cur_time += 16;
	last_chat_time = cur_time; // the overlay keeps its lines
	Enter2DMode();
	display_windows(1);
	Leave2DMode();
	glFinish();
}

void run_game_frames(benchmark::State &state, bool hud)
{
	if (!open_world()) {
		state.SkipWithError("no GL window or no demo map (run under Xvfb after the data build)");
		return;
	}
	switch_hud(hud);
	game_frame();
	uint64_t before = gl_calls;
	for (auto _ : state) {
		if (hud)
			markers();
		game_frame();
	}
	state.counters["GL calls/frame"] = static_cast<double>(gl_calls - before) / state.iterations();
}

void BM_game_frame_with_hud(benchmark::State &state)
{
	run_game_frames(state, true);
}
BENCHMARK(BM_game_frame_with_hud)->Unit(benchmark::kMillisecond);

void BM_game_frame_without_hud(benchmark::State &state)
{
	run_game_frames(state, false);
}
BENCHMARK(BM_game_frame_without_hud)->Unit(benchmark::kMillisecond);

// The HUD's drawing alone: the frame, the frame-rate text, the chat overlay
// and the markers, as the game window draws them after the world.
void hud_only(bool draw)
{
	glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
	if (draw) {
		last_time = cur_time;
		cur_time += 16;
		last_chat_time = cur_time;
		markers();
		Enter2DMode();
		draw_string_small_shadowed(width - 114, 4, reinterpret_cast<const unsigned char *>("FPS:60"), 1, 0.8f,
					   0.8f, 0.8f, 0, 0, 0);
		int entry = 0, offset = 0;
		if (find_overlay_chat_start(&entry, &offset, 255, 600))
			draw_messages(10, 20, chat_history, CHAT_HISTORY_SIZE, 255, entry, offset, -1, 600, 200, 1.0f,
				      nullptr);
		draw_hud_bars_white();
		Leave2DMode();
		display_highlight_markers();
	}
	glFinish();
}

void run_hud_only(benchmark::State &state, bool draw)
{
	if (!open_world()) {
		state.SkipWithError("no GL window");
		return;
	}
	switch_hud(true);
	hud_only(draw);
	uint64_t before = gl_calls;
	for (auto _ : state)
		hud_only(draw);
	state.counters["GL calls/frame"] = static_cast<double>(gl_calls - before) / state.iterations();
}

void BM_hud_drawing(benchmark::State &state)
{
	run_hud_only(state, true);
}
BENCHMARK(BM_hud_drawing)->Unit(benchmark::kMillisecond);

void BM_cleared_frame(benchmark::State &state)
{
	run_hud_only(state, false);
}
BENCHMARK(BM_cleared_frame)->Unit(benchmark::kMillisecond);

} // namespace

QV_BENCHMARK_MAIN();
