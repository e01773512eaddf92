// The map's ambient effects at a steady state of about 10 000 particles
// each (many campfires, candles, lamps, fountains, smokes or clouds around
// the viewer, swarms of fireflies, a leaf area): the manager's step, in ns
// per particle step, beside a plain loop that moves and ages as many plain
// structs; target under 200 ns per particle step for every type.
#include <benchmark/benchmark.h>

#include "bench_main.h"
#include "effect_steady_state.h"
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

using steady_bench::run_steady_state;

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

QV_BENCHMARK_MAIN();
