// One frame of the demo island through the world passes at 1024 x 768 on
// the GL at hand (Mesa's llvmpipe under Xvfb), with shadows and the water's
// reflection, seen from the north shore by a stand-in own actor; against
// the reference of a frame that only clears the same buffers. Run it as
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/bench/scene_frame_bench
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include <GL/gl.h>
#include <SDL/SDL.h>

#include "actors/actors.h"
#include "base/asc.h"
#include "base/cache.h"
#include "client/main.h"
#include "config/translate.h"
#include "hud/hud.h"
#include "io/fileutil.h"
#include "io/qvpathwrapper.h"
#include "io/zip_archives.h"
#include "render/bbox_tree.h"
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

namespace
{

const int width = 1024, height = 768;

actor stand_in;

bool open_world()
{
	static bool ready = [] {
		setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
		if (SDL_Init(SDL_INIT_VIDEO) != 0)
			return false;
		SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
		if (!SDL_SetVideoMode(width, height, 0, SDL_OPENGL))
			return false;
		char pattern[] = "/tmp/qvbench-XXXXXX";
		std::string home = mkdtemp(pattern) ? pattern : "/tmp";
		setenv("VALDRUNE_HOME", home.c_str(), 1);
		init_crc_tables();
		init_opengl_extensions();
		cache_system_init(16);
		init_translatables();
		set_datadir(QV_DATA_DIR "/");
		init_zip_archives();
		init_texture_cache();
		init_q3d_cache();
		main_bbox_tree = build_bbox_tree();
		build_sun_pos_table();
		build_global_light_table();
		init_lights();
		reset_material();
		cur_time = 1;
		change_map("./maps/demo");
		GLint stencil = 0;
		glGetIntegerv(GL_STENCIL_BITS, &stencil);
		have_stencil = stencil > 0;
		window_width = width, window_height = height;
		hud_width = hud_bottom_height = 0;
		use_frame_buffer = use_shadow_mapping = clouds_shadows = 0;
		shadows_on = 1;
		stand_in.scale = 1;
		stand_in.pos_x = 96, stand_in.pos_y = 174;
		stand_in.tile_x = 192, stand_in.tile_y = 348;
		own_actor = &stand_in;
		rz = 180;
		game_minute = 100;
		new_minute();
		return map_loaded == 1;
	}();
	return ready;
}

void frame(bool world)
{
	glViewport(0, 0, width, height);
	set_projection_matrix();
	glClearColor(0, 0, 0, 0);
	glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
	if (world) {
		glEnable(GL_DEPTH_TEST);
		glMatrixMode(GL_MODELVIEW);
		glLoadIdentity();
		cur_time += 16;
		draw_world_passes();
	}
	glFinish();
}

void BM_demo_frame(benchmark::State &state)
{
	if (!open_world()) {
		state.SkipWithError("no GL window or no demo map (run under Xvfb after the data build)");
		return;
	}
	for (auto _ : state)
		frame(true);
}
BENCHMARK(BM_demo_frame)->Unit(benchmark::kMillisecond);

void BM_cleared_frame(benchmark::State &state)
{
	if (!open_world()) {
		state.SkipWithError("no GL window");
		return;
	}
	for (auto _ : state)
		frame(false);
}
BENCHMARK(BM_cleared_frame)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
