// The effects' steady state for the benchmarks: effects of one maker are
// added on a grid around the viewer until about 10 000 particles live (the
// ended ones made again in their places, for a short-lived kind the mean
// over a window), then the manager's step is timed
// in ns per particle step beside a plain loop that moves and ages as many
// plain structs; the figures are printed with their ratio (target 200 ns).
#ifndef QV_BENCH_EFFECT_STEADY_STATE_H
#define QV_BENCH_EFFECT_STEADY_STATE_H

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

#include "eye_candy/eye_candy.h"

namespace effect_bench
{

typedef std::chrono::steady_clock bench_clock;

inline uint64_t bench_now = 1000000;
inline uint64_t read_bench_now()
{
	return bench_now;
}

struct plain_particle {
	float pos[3], velocity[3], alpha;
	uint64_t age;
};

typedef std::function<ec::Effect *(ec::EyeCandy *, bool *, ec::Vec3 *)> effect_maker;

inline void step_manager(ec::EyeCandy &manager)
{
	bench_now += 20000;
	manager.time_diff = 20000;
	manager.idle();
}

// The effects that ended made again in their places, so that effects
// with a short life keep their number.
inline void renew_ended(ec::EyeCandy &manager, const effect_maker &make, std::vector<ec::Vec3> &places,
	std::vector<char> &dead, size_t made)
{
	for (size_t i = 0; i < made; i++)
		if (dead[i]) {
			dead[i] = 0;
			manager.push_back_effect(make(&manager, reinterpret_cast<bool *>(&dead[i]), &places[i]));
		}
}

// Adds effects on a ring around the viewer until the steady population
// reaches the target, then measures.
// Effects of a short life (spells) are added one at a time, each followed
// by a window of 3 s, until the window's mean population reaches the
// target; the others until the population does.
inline void run_steady_state(benchmark::State &state, const char *what, const effect_maker &make,
	bool short_lived = false)
{
	const size_t target = 10000;
	qv_set_usec_source(read_bench_now);
	qv_srand(3);
	ec::EyeCandy manager(30000);
	manager.framerate = 60;
	std::vector<ec::Vec3> places(400);
	// Flags as chars: a vector of bool has no addressable elements.
	std::vector<char> dead(400, 0);
	size_t made = 0;
	while (made < places.size() && (short_lived || manager.particle_count() < target)) {
		places[made] = ec::Vec3(static_cast<float>(made % 20) - 10.0f, 0.0f, static_cast<float>(made / 20) - 10.0f);
		manager.push_back_effect(make(&manager, reinterpret_cast<bool *>(&dead[made]), &places[made]));
		made++;
		const int window = short_lived ? 150 : 300;
		size_t population = 0;
		for (int i = 0; i < window && (short_lived || manager.particle_count() < target); i++) {
			step_manager(manager);
			renew_ended(manager, make, places, dead, made);
			population += manager.particle_count();
		}
		if (short_lived && population / window >= target)
			break;
	}
	for (int i = 0; i < 100; i++) {
		step_manager(manager);
		renew_ended(manager, make, places, dead, made);
	}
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
		renew_ended(manager, make, places, dead, made);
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

} // namespace effect_bench

#endif
