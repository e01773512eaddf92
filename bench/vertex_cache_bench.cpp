// Triangle reordering for the vertex cache on grid meshes whose triangles
// were shuffled, at 10 000 and 50 000 triangles: our optimiser against
// meshoptimizer's meshopt_optimizeVertexCache on the same mesh. Both results
// are measured with our FIFO miss ratio; the times and ratios are printed at
// the end.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <map>
#include <random>
#include <vector>

#ifdef __has_include
#if __has_include(<meshoptimizer.h>)
#include <meshoptimizer.h>
// Guards the reference benchmark. Without it the reference map stays empty, and main prints "not
// built in" for each size.
#define HAVE_MESHOPTIMIZER 1
#endif
#endif

#include "bench_main.h"
#include "render/vertex_cache_optimizer.h"

namespace
{

// The size our optimiser is told to aim for, and the first one measured.
const uint32_t CACHE_SIZE = 32;
// Only measured, not optimised for: it shows how an order made for 32 entries does on a smaller
// cache.
const uint32_t SMALL_CACHE_SIZE = 16;

// A triangle list, three indices per triangle, each below vertex_count.
struct mesh
{
	std::vector<uint32_t> indices;
	uint32_t vertex_count;
};

// A columns x rows grid of quads, two triangles each, triangles shuffled.
mesh shuffled_grid(uint32_t columns, uint32_t rows)
{
	std::vector<std::array<uint32_t, 3>> tris;
	for (uint32_t y = 0; y < rows; y++)
		for (uint32_t x = 0; x < columns; x++) {
			// A row has columns + 1 vertices. With 100 columns, the quad at x = 2, y = 1 gets a =
			// 103, b = 104, c = 204 and d = 205; its two triangles share the edge from b to c.
			uint32_t a = y * (columns + 1) + x, b = a + 1, c = a + columns + 1, d = c + 1;
			tris.push_back({a, b, c});
			tris.push_back({b, d, c});
		}
	// The fixed seed gives the same shuffle on each call, so both optimisers and repeated runs of
	// one build see the same input.
	std::mt19937 rng(1234);
	std::shuffle(tris.begin(), tris.end(), rng);
	mesh m;
	// Whole triples were shuffled, so the corner order inside each triangle, and with it the
	// winding, is unchanged.
	for (const auto &t : tris)
		m.indices.insert(m.indices.end(), t.begin(), t.end());
	m.vertex_count = (columns + 1) * (rows + 1);
	return m;
}

// Builds each size once and hands out a reference to the stored mesh. The reference stays valid
// when other sizes are added, because std::map does not move its elements.
const mesh &mesh_of(int64_t triangles)
{
	static std::map<int64_t, mesh> meshes;
	auto found = meshes.find(triangles);
	if (found != meshes.end())
		return found->second;
	// 10000 triangles give 50 rows of 100 quads, 50000 give 100 rows of 250. The division is exact
	// for these two; a count that does not divide evenly would yield fewer triangles than its key
	// says.
	uint32_t rows = triangles == 10000 ? 50 : 100;
	uint32_t columns = static_cast<uint32_t>(triangles / 2 / rows);
	return meshes[triangles] = shuffled_grid(columns, rows);
}

struct result
{
	double seconds = 0;
	float acmr = 0;
	float acmr_small = 0;
};

// Keyed by triangle count. The library may call a benchmark function several times while it
// settles on an iteration count; each call overwrites its entry, so the last one is reported.
std::map<int64_t, result> ours;
std::map<int64_t, result> reference;
std::map<int64_t, result> input;

float acmr(const std::vector<uint32_t> &indices, uint32_t cache_size)
{
	return calc_acmr(indices.data(), 0, static_cast<uint32_t>(indices.size()), cache_size);
}

// Measures the same index order at both cache sizes; the time is stored as given.
void record(result &r, const std::vector<uint32_t> &indices, double seconds_per_run)
{
	r.seconds = seconds_per_run;
	r.acmr = acmr(indices, CACHE_SIZE);
	r.acmr_small = acmr(indices, SMALL_CACHE_SIZE);
}

void BM_OptimizeVertexCache(benchmark::State &state)
{
	const mesh &m = mesh_of(state.range(0));
	std::vector<uint32_t> work;
	uint32_t count = static_cast<uint32_t>(m.indices.size());
	auto start = std::chrono::steady_clock::now();
	for (auto _ : state) {
		// optimize_vertex_cache reorders in place, so each iteration needs a fresh copy of the
		// shuffled order; otherwise later ones would start from an optimised mesh. The copy is
		// part of the measured time.
		work = m.indices;
		benchmark::DoNotOptimize(optimize_vertex_cache(work.data(), 0, count, CACHE_SIZE));
	}
	double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
	record(ours[state.range(0)], work, seconds / state.iterations());
	// The input has no run time, so 0 is stored; only its miss ratios are printed.
	record(input[state.range(0)], m.indices, 0);
	state.counters["acmr"] = ours[state.range(0)].acmr;
	state.counters["input_acmr"] = input[state.range(0)].acmr;
}
BENCHMARK(BM_OptimizeVertexCache)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

#ifdef HAVE_MESHOPTIMIZER
void BM_MeshoptOptimizeVertexCache(benchmark::State &state)
{
	const mesh &m = mesh_of(state.range(0));
	std::vector<uint32_t> work(m.indices.size());
	auto start = std::chrono::steady_clock::now();
	for (auto _ : state) {
		// Writes to a separate buffer, so the input stays shuffled without a copy per iteration.
		meshopt_optimizeVertexCache(work.data(), m.indices.data(), m.indices.size(), m.vertex_count);
		benchmark::DoNotOptimize(work.data());
	}
	double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
	record(reference[state.range(0)], work, seconds / state.iterations());
	state.counters["acmr"] = reference[state.range(0)].acmr;
}
BENCHMARK(BM_MeshoptOptimizeVertexCache)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);
#endif

} // namespace

int main(int argc, char **argv)
{
	benchmark::Initialize(&argc, argv);
	const int status = bench_main::run_specified();
	benchmark::Shutdown();
	for (const auto &entry : ours) {
		const result &o = entry.second;
		// BM_OptimizeVertexCache fills ours and input together, so the entry exists for every key
		// met here.
		const result &in = input[entry.first];
		printf("%lld triangles, shuffled grid: input ACMR %.3f (cache %u), %.3f (cache %u)\n",
			static_cast<long long>(entry.first), in.acmr, CACHE_SIZE, in.acmr_small, SMALL_CACHE_SIZE);
		printf("  optimize_vertex_cache:       %9.3f ms, ACMR %.3f (cache %u), %.3f (cache %u)\n",
			o.seconds * 1000, o.acmr, CACHE_SIZE, o.acmr_small, SMALL_CACHE_SIZE);
		auto ref = reference.find(entry.first);
		if (ref == reference.end()) {
			printf("  meshopt_optimizeVertexCache: not built in\n");
			continue;
		}
		const result &r = ref->second;
		printf("  meshopt_optimizeVertexCache: %9.3f ms, ACMR %.3f (cache %u), %.3f (cache %u)\n",
			r.seconds * 1000, r.acmr, CACHE_SIZE, r.acmr_small, SMALL_CACHE_SIZE);
		// A zero divisor prints as a ratio of 0. Above 1 means that ours is slower, or misses more
		// often, than the reference.
		printf("  time ratio ours/meshopt %.1f, ACMR ratio ours/meshopt %.3f (cache %u), %.3f (cache %u)\n",
			r.seconds > 0 ? o.seconds / r.seconds : 0.0, r.acmr > 0 ? o.acmr / r.acmr : 0.0f, CACHE_SIZE,
			r.acmr_small > 0 ? o.acmr_small / r.acmr_small : 0.0f, SMALL_CACHE_SIZE);
	}
	return status;
}
