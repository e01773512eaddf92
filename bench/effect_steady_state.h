// The steady-state measure of whole effects, shared by the effect
// benchmarks: effects are added on a grid around the viewer until the
// manager holds about 10 000 particles (for short-lived ones, spells, the
// mean over a window), kept there (their points moved at every step where
// they move, effects that end made again or cast again where they are
// renewed), and the manager's step is timed in ns per particle step beside
// a plain loop that moves and ages as many plain structs. Target under
// 200 ns per particle step. The engine's clock is the bench clock here.
#ifndef QV_BENCH_EFFECT_STEADY_STATE_H
#define QV_BENCH_EFFECT_STEADY_STATE_H

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <vector>

#include "eye_candy/eye_candy.h"
#include "platform/clock.h"
#include "platform/random.h"

namespace steady_bench
{

typedef std::chrono::steady_clock bench_clock;

inline uint64_t &bench_now()
{
	static uint64_t now = 1000000;
	return now;
}

inline uint64_t read_bench_now()
{
	return bench_now();
}

struct plain_particle {
	float pos[3], velocity[3], alpha;
	uint64_t age;
};

// The plain loop's step over its structs.
inline void plain_step(std::vector<plain_particle> &plain, float dt, uint64_t usec)
{
	for (plain_particle &p : plain) {
		for (int k = 0; k < 3; k++)
			p.pos[k] += p.velocity[k] * dt;
		p.alpha *= 0.9999f;
		p.age += usec;
	}
	benchmark::DoNotOptimize(plain.data());
}

inline std::vector<plain_particle> plain_particles(size_t n)
{
	std::vector<plain_particle> plain(n);
	for (size_t i = 0; i < n; i++)
		plain[i] = plain_particle{{i * 0.001f, 0, 0}, {0.1f, 0.2f, 0}, 1, 0};
	return plain;
}

// One effect's place: its position, a second point (a blade's tip, a
// breath's target) and its owner's flag.
struct effect_slot {
	ec::Vec3 pos, other, place;
	bool dead = false;
	int steps = 0;
};

typedef std::function<ec::Effect *(ec::EyeCandy *, effect_slot &)> slot_maker;

struct steady_options {
	// Effects that end are made again in their slot.
	bool renew = false;
	// Moves a slot's points before each step (null: they stay).
	std::function<void(effect_slot &)> move;
	// Effects of a short life (spells, renewed): added one at a time, each
	// followed by a window of 3 s, until the window's mean population
	// reaches the target; the others until the population does.
	bool short_lived = false;
};

inline void step_manager(ec::EyeCandy &manager)
{
	bench_now() += 20000;
	manager.time_diff = 20000;
	manager.idle();
}

inline void run_steady_state(benchmark::State &state, const char *what, const slot_maker &make,
	const steady_options &options = steady_options())
{
	const size_t target = 10000;
	qv_set_usec_source(read_bench_now);
	qv_srand(3);
	ec::EyeCandy manager(30000);
	manager.framerate = 60;
	std::vector<effect_slot> slots(400);
	size_t made = 0;
	auto one_step = [&]() {
		for (size_t i = 0; i < made; i++) {
			if (options.move)
				options.move(slots[i]);
			slots[i].steps++;
		}
		step_manager(manager);
		if (options.renew)
			for (size_t i = 0; i < made; i++)
				if (slots[i].dead) {
					slots[i].dead = false;
					manager.push_back_effect(make(&manager, slots[i]));
				}
	};
	const bool short_lived = options.short_lived;
	while (made < slots.size() && (short_lived || manager.particle_count() < target)) {
		effect_slot &slot = slots[made];
		slot.place = ec::Vec3(static_cast<float>(made % 20) - 10.0f, 0.0f, static_cast<float>(made / 20) - 10.0f);
		slot.pos = slot.other = slot.place;
		manager.push_back_effect(make(&manager, slot));
		made++;
		const int window = short_lived ? 150 : 300;
		size_t population = 0;
		for (int i = 0; i < window && (short_lived || manager.particle_count() < target); i++) {
			one_step();
			population += manager.particle_count();
		}
		if (short_lived && population / window >= target)
			break;
	}
	for (int i = 0; i < 100; i++)
		one_step();
	const size_t n = std::max<size_t>(manager.particle_count(), 1);
	std::vector<plain_particle> plain = plain_particles(n);
	double engine_best = 1e30, plain_best = 1e30;
	size_t counted = n;
	for (auto _ : state) {
		counted = std::max<size_t>(manager.particle_count(), 1);
		const bench_clock::time_point t0 = bench_clock::now();
		one_step();
		const bench_clock::time_point t1 = bench_clock::now();
		plain_step(plain, 0.02f, 20000);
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

// The same for effects made from a position alone.
inline void run_steady_state(benchmark::State &state, const char *what,
	const std::function<ec::Effect *(ec::EyeCandy *, bool *, ec::Vec3 *)> &make,
	const steady_options &options = steady_options())
{
	run_steady_state(
		state, what, [&make](ec::EyeCandy *m, effect_slot &s) { return make(m, &s.dead, &s.pos); }, options);
}

} // namespace steady_bench

#endif
