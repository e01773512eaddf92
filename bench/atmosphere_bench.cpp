// The atmosphere's per-pass work, each beside a plain reference loop over
// the same data in the same run: one update pass of 500 fire systems of
// 2000 particles (target under 15 ms), one precipitation update of 9 types
// of 10 000 drops (target under 1 ms), and one outdoor sky colour update.
// Prints each figure with its ratio to its reference at the end.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>

#include "bench_main.h"
#include "client/main.h"
#include "platform/random.h"
#include "world/particles.h"
#include "world/precipitation.h"
#include "world/scene.h"
#include "world/sky_colours.h"
#include "world/sky_defs.h"
#include "world/skybox.h"
#include "world/weather.h"

namespace
{

// Every slot starts at 1e9 so that the first real measurement replaces it. A pair's closing line
// has meaning only when both its rows have run, since a row the filter leaves out keeps 1e9.
double best_ms[6] = {1e9, 1e9, 1e9, 1e9, 1e9, 1e9};
// Indices into best_ms, each measured pass followed by its reference; the array needs one slot per
// name.
enum { PARTICLES, PARTICLES_REF, DROPS, DROPS_REF, SKY, SKY_REF };

// Keeps the shortest pass rather than a mean, because interruptions can only lengthen a pass. It
// collects over every call of a benchmark, including the library's short trial runs.
void keep_best(int which, std::chrono::steady_clock::duration elapsed)
{
	double ms = std::chrono::duration<double, std::milli>(elapsed).count();
	if (ms < best_ms[which])
		best_ms[which] = ms;
}

particle_def fire_def;

// Google Benchmark may call a benchmark function several times while it looks for an iteration
// count, and both particle rows need this setup. The static flag makes the later calls return at
// once, so they share one set of systems.
void make_systems()
{
	static bool made = false;
	if (made)
		return;
	made = true;
	init_particles();
	particles_percentage = 100;
	fire_def.kind = PARTICLE_FIRE;
	fire_def.blend_src = 0x302, fire_def.blend_dst = 1;
	fire_def.particle_count = MAX_PARTICLES;
	fire_def.ttl = 1 << 30; // spawning: updated in every pass, visible or not
	fire_def.start_max[0] = fire_def.start_max[1] = 0.2f;
	fire_def.velocity_max[2] = 0.03f;
	fire_def.colour_min[3] = 0.5f, fire_def.colour_max[3] = 1.0f;
	fire_def.acceleration_min[0] = -0.002f, fire_def.acceleration_max[0] = 0.002f;
	fire_def.colour_change_min[3] = -0.03f, fire_def.colour_change_max[3] = -0.01f;
	// Lays the systems out in rows of 25, one unit apart: system 30 stands at x = 30 % 25 = 5, y =
	// 30 / 25 = 1.
	for (int i = 0; i < MAX_PARTICLE_SYSTEMS; i++)
		create_particle_sys(&fire_def, static_cast<float>(i % 25), static_cast<float>(i / 25), 0.0f, 1);
}

void BM_ParticleUpdate(benchmark::State &state)
{
	make_systems();
	for (auto _ : state) {
		// Timed by hand around the one call, to obtain a best single pass beside the mean that the
		// library reports.
		auto start = std::chrono::steady_clock::now();
		update_particles();
		keep_best(PARTICLES, std::chrono::steady_clock::now() - start);
	}
}
BENCHMARK(BM_ParticleUpdate)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// The same particles moved by their velocity, without draws or rules.
void BM_ParticleReference(benchmark::State &state)
{
	make_systems();
	for (auto _ : state) {
		auto start = std::chrono::steady_clock::now();
		for (particle_sys *s : particles_list)
			for (particle &p : s->particles) {
				p.x += p.vx, p.y += p.vy, p.z += p.vz;
				p.a -= 0.0001f;
			}
		// Makes the compiler treat the writes as seen, so that it cannot drop the loop being
		// timed.
		benchmark::ClobberMemory();
		keep_best(PARTICLES_REF, std::chrono::steady_clock::now() - start);
	}
}
BENCHMARK(BM_ParticleReference)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void make_weather()
{
	static bool made = false;
	if (made)
		return;
	made = true;
	weather_init();
	// Nine types sharing the camera evenly, each dense enough for 10 000.
	for (int t = 1; t < MAX_WEATHER_TYPES; t++) {
		weather_defs[t].density = 9.0f;
		weather_defs[t].speed = 10.0f;
		// Weather types count from 1 and areas from 0, so type 1 takes area 0.
		weather_areas[t - 1] = {0.0f, 0.0f, 1e6f, t, 1.0f, 0.0f, 0};
	}
	cur_time = 1000;
	weather_update();
}

void BM_Precipitation(benchmark::State &state)
{
	make_weather();
	for (auto _ : state) {
		// The clock moves by the same 20 that update_precipitation gets, and before the timing
		// starts.
		cur_time += 20;
		auto start = std::chrono::steady_clock::now();
		update_precipitation(20);
		keep_best(DROPS, std::chrono::steady_clock::now() - start);
	}
	// The figure holds only for full lists, so any type with another count marks the row as an
	// error, which run_specified turns into exit status 1.
	for (int t = 1; t < MAX_WEATHER_TYPES; t++)
		if (weather_particle_count[t] != MAX_DROPS)
			state.SkipWithError("not 10 000 drops a type");
}
BENCHMARK(BM_Precipitation)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

void BM_PrecipitationReference(benchmark::State &state)
{
	make_weather();
	for (auto _ : state) {
		auto start = std::chrono::steady_clock::now();
		for (int t = 1; t < MAX_WEATHER_TYPES; t++)
			for (weather_drop &d : weather_particles[t]) {
				// The tail is set from the head already moved: a head at 5.0 falls to 4.8 and its
				// tail lands at 5.0.
				d.head[2] -= 0.2f;
				d.tail[2] = d.head[2] + 0.2f;
			}
		benchmark::ClobberMemory();
		keep_best(DROPS_REF, std::chrono::steady_clock::now() - start);
	}
}
BENCHMARK(BM_PrecipitationReference)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

void make_sky()
{
	static bool made = false;
	if (made)
		return;
	made = true;
	skybox_clear_defs();
	for (int t = 0; t < SKY_TABLE_COUNT; t++) {
		float key[4] = {0.2f, 0.4f, 0.8f, 1.0f};
		// The keys at entries 0 and 180 must be in place before skybox_build_color_table gets the
		// table.
		memcpy(skybox_tables[t][0], key, sizeof(key));
		memcpy(skybox_tables[t][180], key, sizeof(key));
		skybox_build_color_table(skybox_tables[t]);
	}
	skybox_no_sun = skybox_no_moons = 0;
	create_dome(&sky_dome, 24, 12, 500.0f, 80.0f, 3.5f, 1.0f, 90.0f);
	create_dome(&cloud_dome, 24, 12, 500.0f, 80.0f, 2.0f, 1.0f, 90.0f);
	// Static because the global pointers keep using these arrays after the function returns. They
	// hold 313 vertices of four floats; a change to the domes' 24 and 12 must be checked against
	// this size and the 313 in BM_SkyReference.
	static float thick[313 * 4], detail[313 * 4], thick_detail[313 * 4];
	thick_cloud_colors = thick, cloud_detail_colors = detail, thick_cloud_detail_colors = thick_detail;
	skybox_set_type(SKYBOX_OUTDOOR);
	weather_density = 0.5f;
}

void BM_SkyColours(benchmark::State &state)
{
	make_sky();
	for (auto _ : state) {
		auto start = std::chrono::steady_clock::now();
		skybox_update_colors();
		keep_best(SKY, std::chrono::steady_clock::now() - start);
	}
}
BENCHMARK(BM_SkyColours)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

// Three passes over the dome vertices mixing two colours.
void BM_SkyReference(benchmark::State &state)
{
	make_sky();
	for (auto _ : state) {
		auto start = std::chrono::steady_clock::now();
		// Colours have four floats per vertex and normals three, so the normal index wraps: v =
		// 939 reads normals[0] again.
		for (int pass = 0; pass < 3; pass++)
			for (int v = 0; v < sky_dome.vertex_count * 4; v++)
				sky_dome.colours[v] = sky_dome.colours[v] * 0.5f + sky_dome.normals[v % (313 * 3)] * 0.5f;
		benchmark::ClobberMemory();
		keep_best(SKY_REF, std::chrono::steady_clock::now() - start);
	}
}
BENCHMARK(BM_SkyReference)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

} // namespace

int main(int argc, char **argv)
{
	// Set before any benchmark runs, since the setups and updates run inside them.
	qv_set_random_source(rand);
	benchmark::Initialize(&argc, argv);
	const int status = bench_main::run_specified();
	benchmark::Shutdown();
	// Printed after the run, when best_ms is filled. The ratio divides best by best: 6 ms against
	// 2 ms prints 3.0 x.
	printf("particle update, 500 x 2000: %.2f ms (target < 15 ms), %.1f x the plain pass\n", best_ms[PARTICLES],
		best_ms[PARTICLES] / best_ms[PARTICLES_REF]);
	printf("precipitation, 9 x 10000 drops: %.3f ms (target < 1 ms), %.1f x the plain pass\n", best_ms[DROPS],
		best_ms[DROPS] / best_ms[DROPS_REF]);
	printf("sky colours: %.3f ms, %.1f x three plain passes over the dome\n", best_ms[SKY],
		best_ms[SKY] / best_ms[SKY_REF]);
	return status;
}
