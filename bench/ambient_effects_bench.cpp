// The map's ambient effects at a steady state of about 10 000 particles
// each (many campfires, candles, lamps, fountains, smokes or clouds around
// the viewer, swarms of fireflies, a leaf area): the manager's step, in ns
// per particle step, beside a plain loop that moves and ages as many plain
// structs; target under 200 ns per particle step for every type.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

#include "eye_candy/effect_campfire.h"
#include "eye_candy/effect_candle.h"
#include "eye_candy/effect_cloud.h"
#include "eye_candy/effect_firefly.h"
#include "eye_candy/effect_fountain.h"
#include "eye_candy/effect_lamp.h"
#include "eye_candy/effect_smoke.h"
#include "eye_candy/effect_wind.h"

namespace
{

typedef std::chrono::steady_clock bench_clock;

uint64_t bench_now = 1000000;
uint64_t read_bench_now()
{
	return bench_now;
}

struct plain_particle {
	float pos[3], velocity[3], alpha;
	uint64_t age;
};

typedef std::function<ec::Effect *(ec::EyeCandy *, bool *, ec::Vec3 *)> effect_maker;

void step_manager(ec::EyeCandy &manager)
{
	bench_now += 20000;
	manager.time_diff = 20000;
	manager.idle();
}

// Adds effects on a ring around the viewer until the steady population
// reaches the target, then measures.
void run_steady_state(benchmark::State &state, const char *what, const effect_maker &make)
{
	const size_t target = 10000;
	qv_set_usec_source(read_bench_now);
	qv_srand(3);
	ec::EyeCandy manager(30000);
	manager.framerate = 60;
	std::vector<ec::Vec3> places(400);
	std::vector<char> dead(400, 0);
	size_t made = 0;
	while (manager.particle_count() < target && made < places.size()) {
		places[made] = ec::Vec3(static_cast<float>(made % 20) - 10.0f, 0.0f, static_cast<float>(made / 20) - 10.0f);
		manager.push_back_effect(make(&manager, reinterpret_cast<bool *>(&dead[made]), &places[made]));
		made++;
		for (int i = 0; i < 300 && manager.particle_count() < target; i++)
			step_manager(manager);
	}
	for (int i = 0; i < 100; i++)
		step_manager(manager);
	const size_t n = std::max<size_t>(manager.particle_count(), 1);
	std::vector<plain_particle> plain(n);
	for (size_t i = 0; i < n; i++)
		plain[i] = plain_particle{{i * 0.001f, 0, 0}, {0.1f, 0.2f, 0}, 1, 0};
	double engine_best = 1e30, plain_best = 1e30;
	size_t counted = n;
	for (auto _ : state) {
		counted = manager.particle_count();
		const bench_clock::time_point t0 = bench_clock::now();
		step_manager(manager);
		const bench_clock::time_point t1 = bench_clock::now();
		for (plain_particle &p : plain) {
			for (int k = 0; k < 3; k++)
				p.pos[k] += p.velocity[k] * 0.02f;
			p.alpha *= 0.9999f;
			p.age += 20000;
		}
		benchmark::DoNotOptimize(plain.data());
		const bench_clock::time_point t2 = bench_clock::now();
		engine_best = std::min(engine_best, std::chrono::duration<double, std::nano>(t1 - t0).count() / counted);
		plain_best = std::min(plain_best, std::chrono::duration<double, std::nano>(t2 - t1).count() / n);
	}
	state.counters["particles"] = static_cast<double>(counted);
	state.counters["effects"] = static_cast<double>(made);
	state.counters["engine_ns"] = engine_best;
	state.counters["reference_ns"] = plain_best;
	state.counters["ratio"] = engine_best / plain_best;
	std::printf("%s (%zu effects, %zu particles): best %.1f ns per particle step, plain loop %.1f ns, ratio %.1f "
		    "(target 200 ns)\n",
		what, made, counted, engine_best, plain_best, engine_best / plain_best);
	manager.teardown();
	qv_set_usec_source(nullptr);
}

void BM_Campfires(benchmark::State &state)
{
	run_steady_state(state, "campfires", [](ec::EyeCandy *m, bool *d, ec::Vec3 *p) {
		return new ec::CampfireEffect(m, d, p, &ec::null_obstructions, 0.0f, 1.0f, 1.0f, 10);
	});
}

void BM_Candles(benchmark::State &state)
{
	run_steady_state(state, "candles", [](ec::EyeCandy *m, bool *d, ec::Vec3 *p) {
		return new ec::CandleEffect(m, d, p, 0.0f, 1.0f, 0.7f, 10);
	});
}

void BM_Lamps(benchmark::State &state)
{
	run_steady_state(state, "lamps", [](ec::EyeCandy *m, bool *d, ec::Vec3 *p) {
		return new ec::LampEffect(m, d, p, 0.0f, 1.0f, 1.6f, true, 10);
	});
}

void BM_Fountains(benchmark::State &state)
{
	run_steady_state(state, "fountains", [](ec::EyeCandy *m, bool *d, ec::Vec3 *p) {
		return new ec::FountainEffect(m, d, p, 0.0f, 1.0f, false, -0.5f, 1.0f, 10);
	});
}

void BM_Smokes(benchmark::State &state)
{
	run_steady_state(state, "smokes", [](ec::EyeCandy *m, bool *d, ec::Vec3 *p) {
		return new ec::SmokeEffect(m, d, p, 0.0f, 1.0f, 1.0f, 10);
	});
}

// A dense fog: clouds of density 4 over round areas of radius 8.
ec::SmoothPolygonBoundingRange fog_area()
{
	ec::SmoothPolygonBoundingRange range;
	for (int i = 0; i < 8; i++)
		range.vertices.emplace_back(i * 0.785398f, 8.0f);
	return range;
}

void BM_Clouds(benchmark::State &state)
{
	static ec::SmoothPolygonBoundingRange area = fog_area();
	run_steady_state(state, "clouds", [](ec::EyeCandy *m, bool *d, ec::Vec3 *p) {
		return new ec::CloudEffect(m, d, p, 0.0f, 1.0f, 4.0f, &area, 10);
	});
}

// Swarms of density 11 (5 000 to 10 000 fireflies each) over the fog's
// areas.
void BM_Fireflies(benchmark::State &state)
{
	static ec::SmoothPolygonBoundingRange area = fog_area();
	run_steady_state(state, "fireflies", [](ec::EyeCandy *m, bool *d, ec::Vec3 *p) {
		return new ec::FireflyEffect(m, d, p, nullptr, 0.0f, 1.0f, 11.0f, 1.0f, &area);
	});
}

// A leaf area of radius 40 around the viewer, density 7: about 10 000
// leaves blown by the binding's prevailing wind.
ec::SmoothPolygonBoundingRange leaf_area()
{
	ec::SmoothPolygonBoundingRange range;
	for (int i = 0; i < 8; i++)
		range.vertices.emplace_back(i * 0.785398f, 40.0f);
	return range;
}

void BM_Leaves(benchmark::State &state)
{
	static ec::SmoothPolygonBoundingRange area = leaf_area();
	run_steady_state(state, "leaves", [](ec::EyeCandy *m, bool *d, ec::Vec3 *p) {
		return new ec::WindEffect(m, d, p, nullptr, 0.0f, 1.0f, 1.0f, 7.0f, &area, ec::WindEffect::LEAVES,
			ec::Vec3(1.0f, 0.0f, -0.25f));
	});
}

} // namespace

BENCHMARK(BM_Campfires)->Iterations(50);
BENCHMARK(BM_Candles)->Iterations(50);
BENCHMARK(BM_Lamps)->Iterations(50);
BENCHMARK(BM_Fountains)->Iterations(50);
BENCHMARK(BM_Smokes)->Iterations(50);
BENCHMARK(BM_Clouds)->Iterations(50);
BENCHMARK(BM_Fireflies)->Iterations(50);
BENCHMARK(BM_Leaves)->Iterations(50);

BENCHMARK_MAIN();
