// Where an effects frame's time goes: the demo island's village square at
// midnight (its campfire, fountain, lamps, smoke and the fireflies of the
// night) seen by a stand-in own actor where tools/scenarios/measure.json
// puts the player, at 1024 x 768 on Mesa's llvmpipe under Xvfb, the stencil
// techniques as the client starts with them. Measured in one run:
//   - the frame without effects (the world passes, as with use_eye_candy 0);
//   - the frame with them (the world passes step and draw the effects);
//   - the engine's step alone (moving the particles, filling the buffers);
//   - the effects drawn alone over a cleared frame, in the scene's view
//     (the blending).
// Each frame ends with glFinish. Printed, as means per frame: the frame rate
// with effects against the rate without (target at least 0.9), and the parts.
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/bench/village_effects_bench
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <sys/stat.h>
#include <vector>

#include <GL/gl.h>
#include <SDL/SDL.h>

#include "actors/actors.h"
#include "base/cache.h"
#include "client/main.h"
#include "text/translate.h"
#include "effects/ec_handles.h"
#include "effects/eye_candy_wrapper.h"
#include "hud/hud.h"
#include "world/bbox_tree.h"
#include "render/cluster.h"
#include "render/framebuffer.h"
#include "world/camera.h"
#include "world/lights.h"
#include "world/map.h"
#include "world/q3d.h"
#include "world/reflection.h"
#include "world/scene.h"
#include "world/shadows.h"
#include "world/skybox.h"
#include "shader/shader.h"

#include "bench_window.h"
#include "png_writer.h"

namespace
{

typedef std::chrono::steady_clock bench_clock;

const int width = 1024, height = 768;
// The own actor of measure.json: tile (220, 187).
const int own_tile_x = 220, own_tile_y = 187;
const int midnight = 0;

actor stand_in;
// Mean times per frame: the engine steps at most max_idle_cycles_per_second
// times a second, so some frames have no step, as in the client.
struct mean_time {
	double total = 0;
	long count = 0;
	void add(bench_clock::duration d)
	{
		total += std::chrono::duration<double>(d).count();
		count++;
	}
	double value() const { return count ? total / count : 0; }
};
mean_time plain_frame, effects_frame, step_time, blend_time;
size_t particles_seen = 0;

bool open_village()
{
	static bool ready = [] {
		if (!open_bench_window(width, height, true))
			return false;
		use_bench_home();
		cache_system_init(16);
		init_translatables();
		init_shaders();
		init_q3d_cache();
		main_bbox_tree = build_bbox_tree();
		build_sun_pos_table();
		build_global_light_table();
		init_lights();
		reset_material();
		use_eye_candy = 1;
		ec_init();
		cur_time = 1;
		change_map("./maps/demo");
		GLint stencil = 0;
		glGetIntegerv(GL_STENCIL_BITS, &stencil);
		have_stencil = stencil > 0;
		hud_width = hud_bottom_height = 0;
		use_frame_buffer = use_shadow_mapping = clouds_shadows = 0;
		shadows_on = 1;
		stand_in.scale = 1;
		stand_in.attached_actor = -1;
		stand_in.tile_x = own_tile_x, stand_in.tile_y = own_tile_y;
		stand_in.pos_x = own_tile_x * 0.5f, stand_in.pos_y = own_tile_y * 0.5f;
		stand_in.map_cluster = get_cluster(own_tile_x, own_tile_y);
		own_actor = &stand_in;
		// The camera as a login leaves it: snapped onto the player.
		camera_snap_pending = 1;
		move_camera();
		update_camera();
		game_minute = midnight;
		new_minute();
		return map_loaded == 1;
	}();
	return ready;
}

void start_frame()
{
	glViewport(0, 0, width, height);
	set_projection_matrix();
	glClearColor(skybox_fog_color[0], skybox_fog_color[1], skybox_fog_color[2], 0.0f);
	glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
	glEnable(GL_DEPTH_TEST);
	glMatrixMode(GL_MODELVIEW);
	glLoadIdentity();
	cur_time += 16;
}

// The world passes step and draw the effects themselves (over the solid
// scene) unless use_eye_candy is off.
void world_frame(bool effects)
{
	use_eye_candy = effects;
	start_frame();
	draw_world_passes();
	glFinish();
}

// What the frames show, for a look: build/screens/village_effects.png.
void save_screen()
{
	std::vector<unsigned char> rgba(static_cast<size_t>(width) * height * 4);
	glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
	std::vector<unsigned char> top_down(rgba.size());
	const size_t row = static_cast<size_t>(width) * 4;
	for (int y = 0; y < height; y++)
		std::copy(rgba.begin() + static_cast<long>(row * y), rgba.begin() + static_cast<long>(row * (y + 1)),
			  top_down.begin() + static_cast<long>(row * (height - 1 - y)));
	const std::string folder = QV_DATA_DIR "/../screens";
	mkdir(folder.c_str(), 0755);
	qvtools::write_rgba_png((folder + "/village_effects.png").c_str(), width, height, top_down.data());
}

// Some seconds of frames with effects, so that the village's effects hold
// their steady particle counts before anything is measured.
void warm_up()
{
	static bool done = false;
	if (done)
		return;
	done = true;
	const auto until = bench_clock::now() + std::chrono::seconds(5);
	while (bench_clock::now() < until)
		world_frame(true);
	save_screen();
}

void BM_frame(benchmark::State &state)
{
	if (!open_village()) {
		state.SkipWithError("no GL window or no demo map (run under Xvfb after the data build)");
		return;
	}
	warm_up();
	const bool effects = state.range(0) != 0;
	for (auto _ : state) {
		const auto start = bench_clock::now();
		world_frame(effects);
		(effects ? effects_frame : plain_frame).add(bench_clock::now() - start);
	}
	particles_seen = eye_candy.particle_count();
	state.counters["particles"] = static_cast<double>(particles_seen);
	state.SetLabel(effects ? "world and effects" : "world alone");
}
BENCHMARK(BM_frame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

void BM_engine_step(benchmark::State &state)
{
	if (!open_village()) {
		state.SkipWithError("no GL window");
		return;
	}
	warm_up();
	use_eye_candy = 1;
	for (auto _ : state) {
		start_frame();
		// The clear is the GL's work, not the step's.
		glFinish();
		const auto start = bench_clock::now();
		ec_idle();
		glFinish();
		step_time.add(bench_clock::now() - start);
	}
}
BENCHMARK(BM_engine_step)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

void BM_effects_drawn(benchmark::State &state)
{
	if (!open_village()) {
		state.SkipWithError("no GL window");
		return;
	}
	warm_up();
	use_eye_candy = 1;
	for (auto _ : state) {
		start_frame();
		ec_idle();
		glFinish();
		const auto start = bench_clock::now();
		glLoadMatrixd(scene_modelview);
		ec_draw();
		glFinish();
		blend_time.add(bench_clock::now() - start);
	}
}
BENCHMARK(BM_effects_drawn)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
	benchmark::Initialize(&argc, argv);
	benchmark::RunSpecifiedBenchmarks();
	benchmark::Shutdown();
	if (plain_frame.count && effects_frame.count)
		printf("village at midnight, %zu particles: %.2f ms a frame with effects, %.2f ms without; rate with / "
		       "without %.3f (target >= 0.9); the engine's step %.2f ms a frame, the effects drawn %.2f ms\n",
		       particles_seen, effects_frame.value() * 1e3, plain_frame.value() * 1e3,
		       plain_frame.value() / effects_frame.value(), step_time.value() * 1e3, blend_time.value() * 1e3);
	return 0;
}
