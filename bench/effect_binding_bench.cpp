// The effect binding's per-frame bookkeeping, each beside a reference on the
// same data in the same run:
// - the sweep over 5000 handles of which every other one's effect has
//   ended, beside std::remove_if over the same pointers freeing the same
//   records (same order and result); target within 2 x;
// - ec_idle over 1000 handles, 200 of them on actors (the bone arithmetic
//   of their anchors), without an engine step, beside a plain loop doing
//   the same rotation and transform for the 200 and the same cluster
//   lookup for all; target within 2 x.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "actors/actors.h"
#include "bench_main.h"
#include "effects/ec_handles.h"
#include "effects/eye_candy_wrapper.h"
#include "platform/clock.h"
#include "render/cluster.h"

namespace
{

typedef std::chrono::steady_clock bench_clock;

double micros(bench_clock::time_point a, bench_clock::time_point b)
{
	return std::chrono::duration<double, std::micro>(b - a).count();
}

void report(benchmark::State &state, const char *what, double best, double reference_best)
{
	state.counters["ratio"] = best / reference_best;
	std::printf("%s: best %.1f us, reference %.1f us, ratio %.2f (target 2)\n", what, best, reference_best,
		best / reference_best);
}

// 5000 handles, every other one dead.
std::vector<ec_internal_reference *> half_dead_handles()
{
	std::vector<ec_internal_reference *> out;
	for (int i = 0; i < 5000; i++) {
		out.push_back(new ec_internal_reference());
		out.back()->dead = i % 2 == 1;
	}
	return out;
}

void BM_SweepAgainstRemoveIf(benchmark::State &state)
{
	double best = 1e30, reference_best = 1e30;
	size_t kept = 0;
	for (auto _ : state) {
		references = half_dead_handles();
		bench_clock::time_point a = bench_clock::now();
		ec_sweep([&kept](ec_internal_reference *) { kept++; });
		bench_clock::time_point b = bench_clock::now();
		best = std::min(best, micros(a, b));
		for (ec_internal_reference *ref : references)
			delete ref;
		references.clear();

		std::vector<ec_internal_reference *> list = half_dead_handles();
		a = bench_clock::now();
		list.erase(std::remove_if(list.begin(), list.end(),
				   [&kept](ec_internal_reference *ref) {
					   if (ref->dead) {
						   delete ref;
						   return true;
					   }
					   kept++;
					   return false;
				   }),
			list.end());
		b = bench_clock::now();
		reference_best = std::min(reference_best, micros(a, b));
		for (ec_internal_reference *ref : list)
			delete ref;
	}
	benchmark::DoNotOptimize(kept);
	report(state, "sweep of 5000 handles, half dead", best, reference_best);
}

class QuietEffect : public ec::Effect
{
public:
	QuietEffect(ec::EyeCandy *_base, bool *_dead, ec::Vec3 *_pos)
	{
		base = _base;
		dead = _dead;
		pos = _pos;
	}
	ec::EffectEnum get_type() override { return ec::EC_CLOUD; }
	bool idle(const uint64_t) override { return true; }
};

uint64_t bench_now = 1000000;
uint64_t read_bench_now()
{
	return bench_now;
}

void BM_IdleAgainstPlainLoop(benchmark::State &state)
{
	qv_set_usec_source(read_bench_now);
	std::vector<std::unique_ptr<actor>> actors;
	for (int i = 0; i < 200; i++) {
		actors.push_back(std::unique_ptr<actor>(new actor()));
		actors.back()->pos_x = i * 0.5;
		actors.back()->rot_z = static_cast<float>(i);
	}
	for (int i = 0; i < 1000; i++) {
		ec_reference ref = ec_create_generic();
		ref->position = ec::Vec3(i * 0.1f, 0.0f, -i * 0.1f);
		ref->effect = new QuietEffect(&eye_candy, &ref->dead, &ref->position);
		eye_candy.push_back_effect(ref->effect);
		if (i % 5 == 0)
			ref->caster = actors[i / 5].get();
	}
	use_eye_candy = 1;
	ec_idle(); // the first step of the second
	double best = 1e30, reference_best = 1e30;
	float sink = 0.0f;
	for (auto _ : state) {
		bench_now += 1; // no new second: no heartbeat, no engine step
		bench_clock::time_point a = bench_clock::now();
		ec_idle();
		bench_clock::time_point b = bench_clock::now();
		best = std::min(best, micros(a, b));

		a = bench_clock::now();
		for (ec_internal_reference *ref : references) {
			sink += get_cluster(static_cast<int>(ref->position.x * 2), static_cast<int>(ref->position.z * -2));
			if (!ref->caster)
				continue;
			float matrix[9], local[3] = {0, 0, 0}, world[3];
			get_actor_rotation_matrix(ref->caster, matrix);
			transform_point_by_actor(ref->caster, local, matrix, world);
			ref->position = ec::Vec3(world[0], world[2], -world[1]);
		}
		b = bench_clock::now();
		reference_best = std::min(reference_best, micros(a, b));
	}
	benchmark::DoNotOptimize(sink);
	report(state, "ec_idle of 1000 handles, 200 on actors", best, reference_best);
	for (std::unique_ptr<actor> &a : actors)
		ec_actor_delete(a.get());
	ec_destroy_all_effects();
	qv_set_usec_source(nullptr);
}

} // namespace

BENCHMARK(BM_SweepAgainstRemoveIf)->Iterations(50)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IdleAgainstPlainLoop)->Iterations(200)->Unit(benchmark::kMicrosecond);

QV_BENCHMARK_MAIN();
