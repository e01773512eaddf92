// One frame of the demo island in daylight through the world passes at
// 1024 x 768 on the GL at hand (Mesa's llvmpipe under Xvfb), with shadows
// and the water's reflection, seen from the east beach by a stand-in own
// actor: once by the stencil techniques, once by the shadow map and the
// reflection frame buffer with the water shaders; against the reference of
// a frame that only clears the same buffers. Reported: milliseconds per
// frame (each ends with glFinish) and the GL draw calls per frame.
//
// The draw calls are counted at the entry points (gl_call_counter.h, with
// glBegin, glDrawArrays, glDrawElements, glDrawRangeElements and
// glCallList as its list); the pointer fetched for glDrawRangeElements is
// replaced by a counting one too. Run it as
//   tools/with-xvfb --screen 1280x1024x24 build/bench/scene_frame_bench
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <GL/gl.h>
#include <SDL/SDL.h>

#include "actors/actors.h"
#include "base/asc.h"
#include "base/cache.h"
#include "bench_main.h"
#include "client/main.h"
#include "text/translate.h"
#include "hud/hud.h"
#include "io/fileutil.h"
#include "io/qvpathwrapper.h"
#include "io/zip_archives.h"
#include "world/bbox_tree.h"
#include "render/framebuffer.h"
#include "render/gl_init.h"
#include "render/load_gl_extensions.h"
#include "render/textures.h"
#include "world/camera.h"
#include "world/lights.h"
#include "world/map.h"
#include "world/q3d.h"
#include "world/reflection.h"
#include "world/scene.h"
#include "world/shadows.h"
#include "world/sky_colours.h"
#include "world/skybox.h"
#include "world/weather.h"
#include "shader/shader.h"

// Only the calls that draw are counted.
#define COUNTED_GL_CALLS                                                                                           \
	X(void, glBegin, (GLenum mode), (mode))                                                                     \
	X(void, glDrawArrays, (GLenum mode, GLint first, GLsizei count), (mode, first, count))                      \
	X(void, glDrawElements, (GLenum mode, GLsizei count, GLenum type, const GLvoid *indices),                   \
	  (mode, count, type, indices))                                                                             \
	X(void, glDrawRangeElements,                                                                                \
	  (GLenum mode, GLuint start, GLuint end, GLsizei count, GLenum type, const GLvoid *indices),               \
	  (mode, start, end, count, type, indices))                                                                 \
	X(void, glCallList, (GLuint list), (list))
#include "bench_world.h"
#include "gl_call_counter.h"

namespace
{

PFNGLDRAWRANGEELEMENTSPROC fetched_draw_range_elements = nullptr;

void APIENTRY counted_draw_range_elements(GLenum mode, GLuint start, GLuint end, GLsizei count, GLenum type,
					  const GLvoid *indices)
{
	gl_calls++;
	fetched_draw_range_elements(mode, start, end, count, type, indices);
}

const int width = 1024, height = 768;

actor stand_in;

// The bench reads no sky definitions: a fixed clear day, without fog or
// the sky dome, as the colours of noon would give.
void set_daylight()
{
	const float sky[4] = {0.45f, 0.62f, 0.85f, 1.0f}, ambient[4] = {0.35f, 0.35f, 0.35f, 1.0f},
		    diffuse[4] = {0.75f, 0.75f, 0.7f, 0.0f};
	for (int c = 0; c < 4; c++) {
		skybox_sky_color[c] = skybox_fog_color[c] = sky[c];
		skybox_light_ambient[c] = ambient[c];
		skybox_light_diffuse[c] = diffuse[c];
	}
	skybox_update_delay = 1;
	skybox_show_sky = 0;
	use_fog = 0;
}

// The stencil techniques, or the shadow map and the reflection buffer.
void use_techniques(bool frame_buffers)
{
	use_frame_buffer = use_shadow_mapping = frame_buffers;
	water_shader_quality = frame_buffers && get_water_shader(1, 0, 0, 0) ? 1 : 0;
	if (frame_buffers && !reflection_framebuffer)
		change_reflection_framebuffer_size(width, height);
}

bool open_world()
{
	static bool ready = [] {
		if (!open_bench_window(width, height, true))
			return false;
		use_bench_home();
		if (QVglDrawRangeElements) {
			fetched_draw_range_elements = QVglDrawRangeElements;
			QVglDrawRangeElements = counted_draw_range_elements;
		}
		start_world_modules();
		init_shaders();
		if (!load_demo_island())
			return false;
		hud_width = hud_bottom_height = 0;
		place_stand_in(stand_in, 342, 168);
		rz = 270;
		zoom_level = new_zoom_level = 4;
		game_minute = 140;
		new_minute();
		set_daylight();
		return true;
	}();
	return ready;
}

void frame(bool world)
{
	glViewport(0, 0, width, height);
	set_projection_matrix();
	glClearColor(skybox_fog_color[0], skybox_fog_color[1], skybox_fog_color[2], 0.0f);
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
	use_techniques(state.range(0) != 0);
	if (state.range(0) && !water_shader_quality) {
		state.SkipWithError("no water shaders (build the data tree) or no GLSL");
		return;
	}
	// One frame to load the textures and build the lists before measuring.
	frame(true);
	uint64_t calls_before = gl_calls;
	for (auto _ : state)
		frame(true);
	state.counters["draw calls/frame"] =
		static_cast<double>(gl_calls - calls_before) / static_cast<double>(state.iterations());
	state.SetLabel(state.range(0) ? "shadow map, reflection buffer" : "stencil shadows and mirror");
}
BENCHMARK(BM_demo_frame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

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

QV_BENCHMARK_MAIN();
