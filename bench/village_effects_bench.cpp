// Where an effects frame's time goes: the demo island's village square at
// midnight (its campfire, fountain, lamps, smoke and the fireflies of the
// night) seen by a stand-in own actor where tools/scenarios/measure.json
// puts the player, at 1024 x 768 on Mesa's llvmpipe under Xvfb, the stencil
// techniques as the client starts with them. Measured in one run:
//   - the frame without effects (the world passes, as with use_eye_candy 0);
//   - the frame with them (the world passes step and draw the effects);
//   - the engine's step alone (moving the particles, filling the buffers);
//   - the effects drawn alone over a cleared frame, in the scene's view
//     (the blending), with the fragments they write per pixel of the frame.
// Each frame ends with glFinish. Printed, as means per frame: the frame rate
// with effects against the rate without (target at least 0.9), and the parts.
//   tools/with-xvfb --screen 1280x1024x24 build/bench/village_effects_bench
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <sys/stat.h>
#include <vector>

#include <GL/gl.h>
#include <SDL/SDL.h>

#include "bench_main.h"
#include "client/main.h"
#include "effects/ec_handles.h"
#include "effects/eye_candy_wrapper.h"
#include "hud/hud.h"
#include "render/cluster.h"
#include "world/camera.h"
#include "world/reflection.h"
#include "world/scene.h"
#include "world/skybox.h"
#include "shader/shader.h"

#include "bench_world.h"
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

// The fragments the effects write, counted by an occlusion query (the GL's
// own entry points, looked up once): what the software renderer shades and
// blends, against the frame's pixels.
typedef void(APIENTRY *query_names_call)(GLsizei, GLuint *);
typedef void(APIENTRY *query_begin_call)(GLenum, GLuint);
typedef void(APIENTRY *query_end_call)(GLenum);
typedef void(APIENTRY *query_result_call)(GLuint, GLenum, GLuint *);
struct fragment_counter {
	bool looked_up = false;
	query_begin_call begin = nullptr;
	query_end_call end = nullptr;
	query_result_call result = nullptr;
	GLuint query = 0;
	double fragments = 0;
	long frames = 0;
	bool start()
	{
		if (!looked_up) {
			looked_up = true;
			auto names = reinterpret_cast<query_names_call>(SDL_GL_GetProcAddress("glGenQueries"));
			begin = reinterpret_cast<query_begin_call>(SDL_GL_GetProcAddress("glBeginQuery"));
			end = reinterpret_cast<query_end_call>(SDL_GL_GetProcAddress("glEndQuery"));
			result = reinterpret_cast<query_result_call>(SDL_GL_GetProcAddress("glGetQueryObjectuiv"));
			if (names && begin && end && result)
				names(1, &query);
		}
		if (query == 0)
			return false;
		begin(GL_SAMPLES_PASSED, query);
		return true;
	}
	void stop()
	{
		end(GL_SAMPLES_PASSED);
		GLuint passed = 0;
		result(query, GL_QUERY_RESULT, &passed);
		fragments += passed;
		frames++;
	}
	double per_pixel(int pixels) const { return frames ? fragments / frames / pixels : 0; }
} effect_fragments;

bool open_village()
{
	static bool ready = [] {
		if (!open_bench_window(width, height, true))
			return false;
		use_bench_home();
		start_world_modules();
		init_shaders();
		use_eye_candy = 1;
		ec_init();
		if (!load_demo_island())
			return false;
		hud_width = hud_bottom_height = 0;
		place_stand_in(stand_in, own_tile_x, own_tile_y);
		stand_in.map_cluster = get_cluster(own_tile_x, own_tile_y);
		// The camera as a login leaves it: snapped onto the player.
		camera_snap_pending = 1;
		move_camera();
		update_camera();
		game_minute = midnight;
		new_minute();
		return true;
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
		const bool counted = effect_fragments.start();
		ec_draw();
		if (counted)
			effect_fragments.stop();
		glFinish();
		blend_time.add(bench_clock::now() - start);
	}
}
BENCHMARK(BM_effects_drawn)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
	benchmark::Initialize(&argc, argv);
	const int status = bench_main::run_specified();
	benchmark::Shutdown();
	if (plain_frame.count && effects_frame.count)
		printf("village at midnight, %zu particles: %.2f ms a frame with effects, %.2f ms without; rate with / "
		       "without %.3f (target >= 0.9); the engine's step %.2f ms a frame, the effects drawn %.2f ms, "
		       "%.2f fragments a pixel\n",
		       particles_seen, effects_frame.value() * 1e3, plain_frame.value() * 1e3,
		       plain_frame.value() / effects_frame.value(), step_time.value() * 1e3, blend_time.value() * 1e3,
		       effect_fragments.per_pixel(width * height));
	return status;
}
