// Block decompression of one 2048 x 2048 level in DXT1, DXT5 and ATI2:
// ours against libsquish's DecompressImage on the same blocks, and a memcpy
// of the decoded size as the floor, in the same run. Prints megapixels per
// second and the ratios ours / libsquish (target >= 2) and ours / memcpy.
// Debian's libsquish spreads DecompressImage over every core with OpenMP;
// ours runs on the one calling thread (a skin loader or the main thread), so
// libsquish is measured both as shipped and held to one thread.
#include <benchmark/benchmark.h>

#include <squish.h>

#include <dlfcn.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "base/memory.h"
#include "bench_main.h"
#include "render/dds.h"

namespace
{

const uint32_t SIDE = 2048;
const size_t PIXELS = size_t(SIDE) * SIDE;
const size_t OUTPUT_BYTES = PIXELS * 4;

struct format_case {
	const char *name;
	dds_block_kind kind;
	int squish_flags;
};

const format_case formats[] = {
	{"DXT1", DDS_BLOCK_DXT1, squish::kDxt1},
	{"DXT5", DDS_BLOCK_DXT5, squish::kDxt5},
	{"ATI2", DDS_BLOCK_ATI2, squish::kBc5},
};
const int FORMAT_COUNT = 3;

// Best pixels per second of each format, and of the copy.
double our_rate[FORMAT_COUNT];
double squish_rate[FORMAT_COUNT];
double squish_one_thread_rate[FORMAT_COUNT];
double memcpy_rate;

// Random blocks: every bit pattern is a valid block, and both colour modes
// of DXT1 occur.
const std::vector<uint8_t> &blocks(int format)
{
	static std::vector<uint8_t> data[FORMAT_COUNT];
	if (data[format].empty()) {
		data[format].resize(PIXELS / 16 * dds_block_bytes(formats[format].kind));
		std::mt19937 gen(142 + format);
		for (uint8_t &b : data[format])
			b = static_cast<uint8_t>(gen());
	}
	return data[format];
}

struct output_buffer {
	uint8_t *data;
	output_buffer() : data(static_cast<uint8_t *>(malloc_aligned(OUTPUT_BYTES, 16))) { memset(data, 1, OUTPUT_BYTES); }
	~output_buffer() { free_aligned(data); }
};

void keep_best(double *best, std::chrono::steady_clock::duration elapsed)
{
	double seconds = std::chrono::duration<double>(elapsed).count();
	if (seconds > 0 && PIXELS / seconds > *best)
		*best = PIXELS / seconds;
}

void BM_Ours(benchmark::State &state)
{
	int format = static_cast<int>(state.range(0));
	const std::vector<uint8_t> &in = blocks(format);
	output_buffer out;
	for (auto _ : state) {
		auto start = std::chrono::steady_clock::now();
		decompress_dds_level(formats[format].kind, in.data(), SIDE, SIDE, out.data);
		benchmark::ClobberMemory();
		keep_best(&our_rate[format], std::chrono::steady_clock::now() - start);
	}
	state.SetLabel(formats[format].name);
	state.SetItemsProcessed(state.iterations() * int64_t(PIXELS));
}
BENCHMARK(BM_Ours)->DenseRange(0, FORMAT_COUNT - 1)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// OpenMP's thread count setter, reached through libsquish's own libgomp;
// null when libsquish was built without it.
typedef void (*set_threads_function)(int);

set_threads_function openmp_set_num_threads()
{
	return reinterpret_cast<set_threads_function>(dlsym(RTLD_DEFAULT, "omp_set_num_threads"));
}

int openmp_max_threads()
{
	typedef int (*get_threads_function)();
	get_threads_function get = reinterpret_cast<get_threads_function>(dlsym(RTLD_DEFAULT, "omp_get_max_threads"));
	return get ? get() : 1;
}

void run_squish(benchmark::State &state, double *rates)
{
	int format = static_cast<int>(state.range(0));
	const std::vector<uint8_t> &in = blocks(format);
	output_buffer out;
	for (auto _ : state) {
		auto start = std::chrono::steady_clock::now();
		squish::DecompressImage(out.data, SIDE, SIDE, in.data(), formats[format].squish_flags);
		benchmark::ClobberMemory();
		keep_best(&rates[format], std::chrono::steady_clock::now() - start);
	}
	state.SetLabel(formats[format].name);
	state.SetItemsProcessed(state.iterations() * int64_t(PIXELS));
}

void BM_Squish(benchmark::State &state)
{
	run_squish(state, squish_rate);
}
BENCHMARK(BM_Squish)->DenseRange(0, FORMAT_COUNT - 1)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_SquishOneThread(benchmark::State &state)
{
	set_threads_function set_threads = openmp_set_num_threads();
	int threads = openmp_max_threads();
	if (set_threads)
		set_threads(1);
	run_squish(state, squish_one_thread_rate);
	if (set_threads)
		set_threads(threads);
}
BENCHMARK(BM_SquishOneThread)->DenseRange(0, FORMAT_COUNT - 1)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_Memcpy(benchmark::State &state)
{
	output_buffer in;
	output_buffer out;
	for (auto _ : state) {
		auto start = std::chrono::steady_clock::now();
		memcpy(out.data, in.data, OUTPUT_BYTES);
		benchmark::ClobberMemory();
		keep_best(&memcpy_rate, std::chrono::steady_clock::now() - start);
	}
	state.SetItemsProcessed(state.iterations() * int64_t(PIXELS));
}
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond)->MinTime(1.0);

double ratio(double a, double b)
{
	return b > 0 ? a / b : 0;
}

} // namespace

int main(int argc, char **argv)
{
	benchmark::Initialize(&argc, argv);
	const int status = bench_main::run_specified();
	benchmark::Shutdown();
	printf("memcpy of %zu bytes: %.0f Mpixel/s; libsquish with OpenMP on %d threads\n", OUTPUT_BYTES,
		memcpy_rate / 1e6, openmp_max_threads());
	for (int f = 0; f < FORMAT_COUNT; f++) {
		printf("%s %ux%u: ours %.0f Mpixel/s, libsquish %.0f (one thread %.0f) Mpixel/s, ours/libsquish %.2f "
		       "(one thread %.2f; target >= 2), ours/memcpy %.2f\n",
			formats[f].name, SIDE, SIDE, our_rate[f] / 1e6, squish_rate[f] / 1e6, squish_one_thread_rate[f] / 1e6,
			ratio(our_rate[f], squish_rate[f]), ratio(our_rate[f], squish_one_thread_rate[f]),
			ratio(our_rate[f], memcpy_rate));
	}
	return status;
}
