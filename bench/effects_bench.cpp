// The effect engine's per-frame costs, each beside a reference on the same
// data in the same run:
// - the manager's step over 15 000 particles (moved and aged by their
//   mover and idle, their buffer filled) beside a plain loop that moves and
//   ages as many plain structs; target under 2 ms;
// - build_particle_buffer of 15 000 quads (2.4 MB) into a mapped buffer
//   object, under Mesa, beside a memcpy of as many bytes; target under 1 ms;
// - the recall of 10 000 particles (every other one of 20 000) by one step
//   of the manager, beside deleting them and unregistering them in a plain
//   loop; target within 3 x;
// - the movers' steps over 15 000 particles beside the same plain loop: the
//   manager's step of gradient-moved particles with an obstruction list
//   like the binding's near the camera (20 capped cylinders and 10 boxes,
//   most out of reach; target under 1.5 ms), and the gravity and orbital
//   movers called directly (no obstructions);
// - the effects of fights, weapons and work, each class at a steady count
//   of about 10 000 particles (swords and staffs swinging at the capped
//   rate, auras at density 1, the short-lived ones made again as they
//   end), in ns per particle step beside the plain loop; target under
//   200 ns per particle step.
// Every row runs in the GL window, opened before the first (the program
// fails at once without it), so that no row depends on which ran before.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "bench_main.h"
#include "bench_window.h"
#include "effect_steady_state.h"
#include "eye_candy/effect_bag.h"
#include "eye_candy/effect_breath.h"
#include "eye_candy/effect_harvesting.h"
#include "eye_candy/effect_impact.h"
#include "eye_candy/effect_mines.h"
#include "eye_candy/effect_missile.h"
#include "eye_candy/effect_ongoing.h"
#include "eye_candy/effect_staff.h"
#include "eye_candy/effect_sword.h"
#include "eye_candy/eye_candy.h"
#include "eye_candy/orbital_mover.h"

namespace
{

typedef std::chrono::steady_clock bench_clock;

uint64_t bench_now = 1000000;
uint64_t read_bench_now()
{
	return bench_now;
}

class BenchEffect : public ec::Effect
{
public:
	BenchEffect(ec::EyeCandy *_base, ec::Vec3 *_pos)
	{
		base = _base;
		pos = _pos;
		mover = new ec::ParticleMover(this);
	}
	~BenchEffect() override { delete mover; }
	ec::EffectEnum get_type() override { return ec::EC_LAMP; }
	bool idle(const uint64_t) override { return !(recall && particles.empty()); }

	ec::ParticleMover *mover;
};

class BenchParticle : public ec::Particle
{
public:
	BenchParticle(BenchEffect *e, ec::Vec3 _pos)
		: ec::Particle(e, e->mover, _pos, ec::Vec3(0.1f, 0.2f, 0.0f), 1.0f)
	{
		color[0] = color[1] = color[2] = 1.0f;
		alpha = 1.0f;
		flare_max = 1.0f;
		flare_exp = 1.0f;
		flare_frequency = 1.0f;
		state = 0;
	}
	bool idle(const uint64_t usec) override
	{
		alpha *= 0.9999f;
		age += usec;
		return !doomed;
	}
	unsigned get_texture() override { return 13; }
	float estimate_light_level() const override { return 0.001f; }

	uint64_t age = 0;
	bool doomed = false;
};

struct plain_particle {
	float pos[3], velocity[3], alpha;
	uint64_t age;
};

void fill(ec::EyeCandy &manager, BenchEffect *e, int n)
{
	for (int i = 0; i < n; i++)
		manager.push_back_particle(new BenchParticle(e, ec::Vec3(i * 0.001f, 0, 0)));
}

double micros(bench_clock::time_point a, bench_clock::time_point b)
{
	return std::chrono::duration<double, std::micro>(b - a).count();
}

void report(benchmark::State &state, const char *what, double engine_best, double reference_best, double target)
{
	state.counters["engine_us"] = engine_best;
	state.counters["reference_us"] = reference_best;
	state.counters["ratio"] = engine_best / reference_best;
	if (target > 0)
		std::printf("%s: best %.1f us, reference %.1f us, ratio %.2f (target %.0f us)\n", what, engine_best,
			reference_best, engine_best / reference_best, target);
	else
		std::printf("%s: best %.1f us, reference %.1f us, ratio %.2f\n", what, engine_best, reference_best,
			engine_best / reference_best);
}

void BM_StepAgainstPlainLoop(benchmark::State &state)
{
	const int n = 15000;
	qv_set_usec_source(read_bench_now);
	ec::EyeCandy manager(20000);
	manager.framerate = 60;
	ec::Vec3 pos;
	BenchEffect *e = new BenchEffect(&manager, &pos);
	manager.push_back_effect(e);
	fill(manager, e, n);
	std::vector<plain_particle> plain(n);
	for (int i = 0; i < n; i++)
		plain[i] = plain_particle{{i * 0.001f, 0, 0}, {0.1f, 0.2f, 0}, 1, 0};
	double engine_best = 1e30, plain_best = 1e30;
	for (auto _ : state) {
		const bench_clock::time_point t0 = bench_clock::now();
		bench_now += 16000;
		manager.time_diff = 16000;
		manager.idle();
		const bench_clock::time_point t1 = bench_clock::now();
		const float dt = 0.016f;
		for (plain_particle &p : plain) {
			for (int k = 0; k < 3; k++)
				p.pos[k] += p.velocity[k] * dt;
			p.alpha *= 0.9999f;
			p.age += 16000;
		}
		benchmark::DoNotOptimize(plain.data());
		const bench_clock::time_point t2 = bench_clock::now();
		engine_best = std::min(engine_best, micros(t0, t1));
		plain_best = std::min(plain_best, micros(t1, t2));
	}
	if (manager.particles.size() != static_cast<size_t>(n))
		state.SkipWithError("particles were lost");
	report(state, "step of 15000 particles", engine_best, plain_best, 2000);
	manager.teardown();
	qv_set_usec_source(nullptr);
}

// Every row runs with the GL window, whatever the filter and the order:
// with a context the manager's step also fills each effect's buffer, as in
// the client's frame.
bool open_window_for_every_row()
{
	return open_bench_window(64, 64);
}

void BM_BuildBufferAgainstMemcpy(benchmark::State &state)
{
	const int n = 15000;
	ec::EyeCandy manager(20000);
	ec::Vec3 pos;
	BenchEffect *e = new BenchEffect(&manager, &pos);
	manager.push_back_effect(e);
	fill(manager, e, n);
	manager.start_draw();
	manager.end_draw();
	const size_t bytes = static_cast<size_t>(n) * 4 * sizeof(ec::ParticleVertex);
	std::vector<unsigned char> from(bytes, 1), to(bytes);
	double engine_best = 1e30, copy_best = 1e30;
	for (auto _ : state) {
		const bench_clock::time_point t0 = bench_clock::now();
		e->build_particle_buffer(16000);
		const bench_clock::time_point t1 = bench_clock::now();
		memcpy(to.data(), from.data(), bytes);
		benchmark::DoNotOptimize(to.data());
		const bench_clock::time_point t2 = bench_clock::now();
		engine_best = std::min(engine_best, micros(t0, t1));
		copy_best = std::min(copy_best, micros(t1, t2));
	}
	if (e->quad_count != n)
		state.SkipWithError("not every quad was written");
	report(state, "build of 15000 quads", engine_best, copy_best, 1000);
	manager.teardown();
}

void BM_RecallAgainstPlainDeletion(benchmark::State &state)
{
	const int n = 10000;
	qv_set_usec_source(read_bench_now);
	double engine_best = 1e30, plain_best = 1e30;
	for (auto _ : state) {
		state.PauseTiming();
		ec::EyeCandy manager(40000);
		manager.framerate = 0; // no culling: the recall alone
		ec::Vec3 pos;
		BenchEffect *kept = new BenchEffect(&manager, &pos);
		BenchEffect *recalled = new BenchEffect(&manager, &pos);
		manager.push_back_effect(kept);
		manager.push_back_effect(recalled);
		for (int i = 0; i < n; i++) {
			manager.push_back_particle(new BenchParticle(kept, pos));
			BenchParticle *doomed = new BenchParticle(recalled, pos);
			doomed->doomed = true;
			manager.push_back_particle(doomed);
		}
		// The same deletions without the manager: the same particles'
		// kind, unregistered from their effect one by one.
		ec::EyeCandy other(40000);
		BenchEffect *plain_effect = new BenchEffect(&other, &pos);
		other.push_back_effect(plain_effect);
		std::vector<ec::Particle *> victims;
		for (int i = 0; i < n; i++) {
			BenchParticle *p = new BenchParticle(plain_effect, pos);
			plain_effect->register_particle(p);
			victims.push_back(p);
		}
		state.ResumeTiming();
		const bench_clock::time_point t0 = bench_clock::now();
		bench_now += 16000;
		manager.time_diff = 16000;
		manager.idle();
		const bench_clock::time_point t1 = bench_clock::now();
		for (ec::Particle *p : victims) {
			plain_effect->unregister_particle(p);
			delete p;
		}
		const bench_clock::time_point t2 = bench_clock::now();
		engine_best = std::min(engine_best, micros(t0, t1));
		plain_best = std::min(plain_best, micros(t1, t2));
		state.PauseTiming();
		if (manager.particles.size() != static_cast<size_t>(n))
			state.SkipWithError("the recall kept the wrong particles");
		manager.teardown();
		other.teardown();
		state.ResumeTiming();
	}
	report(state, "recall of 10000 particles", engine_best, plain_best, 3 * plain_best);
	qv_set_usec_source(nullptr);
}

// The plain loop of the step benchmark, timed alone: the reference of the
// movers' rows.
double plain_loop_best(int n, int rounds)
{
	std::vector<plain_particle> plain(n);
	for (int i = 0; i < n; i++)
		plain[i] = plain_particle{{i * 0.001f, 0, 0}, {0.1f, 0.2f, 0}, 1, 0};
	double best = 1e30;
	for (int r = 0; r < rounds; r++) {
		const bench_clock::time_point t0 = bench_clock::now();
		for (plain_particle &p : plain) {
			for (int k = 0; k < 3; k++)
				p.pos[k] += p.velocity[k] * 0.016f;
			p.alpha *= 0.9999f;
			p.age += 16000;
		}
		benchmark::DoNotOptimize(plain.data());
		best = std::min(best, micros(t0, bench_clock::now()));
	}
	return best;
}

enum mover_kind { GRADIENT_WITH_OBSTRUCTIONS, GRAVITY, ORBITAL };
const char *const mover_names[] = {"gradient step with 30 obstructions", "gravity step", "orbital step"};

void BM_MoversAgainstPlainLoop(benchmark::State &state)
{
	const int n = 15000;
	const mover_kind kind = static_cast<mover_kind>(state.range(0));
	qv_set_usec_source(read_bench_now);
	ec::EyeCandy manager(20000);
	manager.time_diff = 16000;
	ec::Vec3 pos;
	BenchEffect *e = new BenchEffect(&manager, &pos);
	manager.push_back_effect(e);
	// Characters and map objects scattered over 40 x 40 units around the
	// effect: a few within reach of its particles, most not.
	std::vector<ec::Vec3> places;
	for (int i = 0; i < 30; i++)
		places.push_back(ec::Vec3((i * 7 % 40) - 20.0f, 0, (i * 13 % 40) - 20.0f));
	float zero = 0.0f, one = 1.0f;
	std::vector<ec::Obstruction *> obstructions;
	for (int i = 0; i < 20; i++)
		obstructions.push_back(new ec::CappedSimpleCylinderObstruction(&places[i], 0.5f, 3.0f, -1.0f, 2.0f));
	for (int i = 20; i < 30; i++)
		obstructions.push_back(new ec::BoxObstruction(ec::Vec3(-1, 0, -1), ec::Vec3(1, 2, 1), &places[i], &zero,
			&one, &zero, &one, &zero, &one, &zero, &one, &zero, &one, &zero, &one, 2.0f));
	if (kind == GRADIENT_WITH_OBSTRUCTIONS)
		e->obstructions = &obstructions;
	ec::ParticleMover *mover = nullptr;
	ec::OrbitalMover *orbital = nullptr;
	if (kind == GRADIENT_WITH_OBSTRUCTIONS)
		mover = new ec::SmokeMover(e);
	else if (kind == GRAVITY)
		mover = new ec::GravityMover(e, &pos);
	else
		mover = orbital = new ec::OrbitalMover(e, pos);
	// The gradient row steps the manager (which chooses each cell's
	// obstructions once per step); the others call the mover directly.
	const bool through_manager = kind == GRADIENT_WITH_OBSTRUCTIONS;
	manager.framerate = 60;
	std::vector<BenchParticle *> particles;
	for (int i = 0; i < n; i++) {
		BenchParticle *p = new BenchParticle(e, ec::Vec3((i % 100) * 0.3f - 15, 0.5f, (i / 100) * 0.2f - 15));
		p->mover = mover;
		if (orbital)
			orbital->setParticleData(p, ec::OrbitalParticleData(i * 0.01f, 10, 0.45f, 10));
		particles.push_back(p);
		if (through_manager)
			manager.push_back_particle(p);
	}
	double engine_best = 1e30;
	for (auto _ : state) {
		bench_now += 16000;
		const bench_clock::time_point t0 = bench_clock::now();
		if (through_manager)
			manager.idle();
		else
			for (BenchParticle *p : particles)
				mover->move(*p, 16000);
		engine_best = std::min(engine_best, micros(t0, bench_clock::now()));
	}
	if (through_manager && manager.particles.size() != static_cast<size_t>(n))
		state.SkipWithError("particles were lost");
	const double plain_best = plain_loop_best(n, 50);
	report(state, mover_names[kind], engine_best, plain_best, kind == GRADIENT_WITH_OBSTRUCTIONS ? 1500 : 0);
	e->obstructions = &ec::null_obstructions;
	if (through_manager)
		manager.teardown(); // deletes the particles, then the effect
	else
		for (BenchParticle *p : particles) {
			p->mover = nullptr;
			delete p;
		}
	delete mover;
	for (ec::Obstruction *o : obstructions)
		delete o;
	manager.teardown();
	qv_set_usec_source(nullptr);
}

// ------------------------------------------------ combat and work effects

using steady_bench::effect_slot;
using steady_bench::steady_options;

// The variant of a slot: slots cycle through a class's variants.
int variant_of(const effect_slot &s, int variants)
{
	return static_cast<int>(s.place.x + 10.0f + 20.0f * (s.place.z + 10.0f)) % variants;
}

// A blade or staff head swinging back and forth at about 3 units a second,
// mostly past the rate at which the spawning is capped.
void swing(effect_slot &s)
{
	const float x = 0.5f * std::sin(s.steps * 0.2f);
	s.pos = s.place + ec::Vec3(x, 0.5f, 0.0f);
	s.other = s.place + ec::Vec3(x, 1.3f, 0.0f);
}

const steady_options renewed = {true, nullptr};

void BM_Impacts(benchmark::State &state)
{
	steady_bench::run_steady_state(state, "impacts", [](ec::EyeCandy *m, effect_slot &s) {
		return new ec::ImpactEffect(m, &s.dead, &s.pos, ec::Vec3(0, -1, 0),
			static_cast<ec::ImpactEffect::ImpactType>(variant_of(s, 5)), 10, 4.5f);
	}, renewed);
}

void BM_Swords(benchmark::State &state)
{
	steady_bench::run_steady_state(state, "swords", [](ec::EyeCandy *m, effect_slot &s) {
		swing(s);
		return new ec::SwordEffect(m, &s.dead, &s.pos, &s.other,
			static_cast<ec::SwordEffect::SwordType>(variant_of(s, 35)), 10);
	}, steady_options{false, swing});
}

void BM_Staffs(benchmark::State &state)
{
	steady_bench::run_steady_state(state, "staffs", [](ec::EyeCandy *m, effect_slot &s) {
		swing(s);
		return new ec::StaffEffect(m, &s.dead, &s.pos, static_cast<ec::StaffEffect::StaffType>(variant_of(s, 2)), 10);
	}, steady_options{false, swing});
}

void BM_Missiles(benchmark::State &state)
{
	// Flying round a circle of radius 1 at 3 units a second.
	steady_bench::run_steady_state(state, "missiles", [](ec::EyeCandy *m, effect_slot &s) {
		return new ec::MissileEffect(m, &s.dead, &s.pos,
			static_cast<ec::MissileEffect::MissileType>(variant_of(s, 4)), 10, 2);
	}, steady_options{true, [](effect_slot &s) {
		s.pos = s.place + ec::Vec3(std::cos(s.steps * 0.06f), 1.0f, std::sin(s.steps * 0.06f));
	}});
}

void BM_Auras(benchmark::State &state)
{
	steady_bench::run_steady_state(state, "auras", [](ec::EyeCandy *m, effect_slot &s) {
		return new ec::OngoingEffect(m, &s.dead, &s.pos, 1.0f, 1.0f,
			static_cast<ec::OngoingEffect::OngoingType>(variant_of(s, 5)), 10, 1.0f, 4);
	});
}

void BM_Harvestings(benchmark::State &state)
{
	steady_bench::run_steady_state(state, "harvestings", [](ec::EyeCandy *m, effect_slot &s) {
		s.other = s.place + ec::Vec3(0, 1, 0);
		const int type = variant_of(s, 8);
		if (type == 7)
			return new ec::HarvestingEffect(m, &s.dead, &s.pos, &s.other,
				static_cast<ec::HarvestingEffect::HarvestingType>(type), 10);
		return new ec::HarvestingEffect(m, &s.dead, &s.pos, static_cast<ec::HarvestingEffect::HarvestingType>(type),
			10);
	}, renewed);
}

void BM_Bags(benchmark::State &state)
{
	steady_bench::run_steady_state(state, "bags", [](ec::EyeCandy *m, effect_slot &s) {
		return new ec::BagEffect(m, &s.dead, &s.pos, variant_of(s, 2) == 1, 10);
	}, renewed);
}

void BM_Breaths(benchmark::State &state)
{
	steady_bench::run_steady_state(state, "breaths", [](ec::EyeCandy *m, effect_slot &s) {
		s.other = s.place + ec::Vec3(0.5f, 0.2f, 0);
		return new ec::BreathEffect(m, &s.dead, &s.pos, &s.other, nullptr,
			static_cast<ec::BreathEffect::BreathType>(variant_of(s, 6)), 10, 0.5f);
	}, renewed);
}

void BM_Mines(benchmark::State &state)
{
	steady_bench::run_steady_state(state, "mines", [](ec::EyeCandy *m, effect_slot &s) {
		return new ec::MineEffect(m, &s.dead, &s.pos, static_cast<ec::MineEffect::MineType>(variant_of(s, 10)), 10);
	}, renewed);
}

} // namespace

BENCHMARK(BM_MoversAgainstPlainLoop)
	->Arg(GRADIENT_WITH_OBSTRUCTIONS)
	->Arg(GRAVITY)
	->Arg(ORBITAL)
	->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StepAgainstPlainLoop)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RecallAgainstPlainDeletion)->Unit(benchmark::kMicrosecond)->Iterations(20);
BENCHMARK(BM_BuildBufferAgainstMemcpy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Impacts)->Iterations(50);
BENCHMARK(BM_Swords)->Iterations(50);
BENCHMARK(BM_Staffs)->Iterations(50);
BENCHMARK(BM_Missiles)->Iterations(50);
BENCHMARK(BM_Auras)->Iterations(50);
BENCHMARK(BM_Harvestings)->Iterations(50);
BENCHMARK(BM_Bags)->Iterations(50);
BENCHMARK(BM_Breaths)->Iterations(50);
BENCHMARK(BM_Mines)->Iterations(50);

QV_BENCHMARK_MAIN_AFTER(open_window_for_every_row, "no GL window");
