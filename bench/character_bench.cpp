// The known-bits list of the knowledge: GET_KNOWLEDGE_LIST's 128 bytes over
// 1024 entries, with the categories rebuilt after it, against the same work
// done by the plainest id-indexed code: a pass that sets each entry's flag
// from the bit of its id, then the categories counted again from the
// flags (the target: ours / reference at least 0.5). The bare flag pass
// alone is measured too, to show what the categories cost.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "bench_main.h"
#include "character/knowledge.h"

namespace
{

struct throughput {
	double lists = 0;
	double seconds = 0;
	double rate() const { return seconds > 0 ? lists / seconds : 0; }
};

throughput ours_rate, reference_rate, bare_rate;

void fill_entries()
{
	memset(knowledge_list, 0, sizeof(knowledge_list));
	knowledge_count = KNOWLEDGE_LIST_SIZE;
	for (int i = 0; i < KNOWLEDGE_LIST_SIZE; i++) {
		knowledge_entry &e = knowledge_list[i];
		// Ids in a shuffled order, categories spread over all 30.
		e.id = static_cast<uint16_t>((i * 389) % KNOWLEDGE_LIST_SIZE);
		e.category = static_cast<uint8_t>(i % KNOWLEDGE_CATEGORIES);
		e.listed = 1;
		snprintf(e.name, sizeof(e.name), "Savoir %d", i);
	}
}

std::vector<uint8_t> bits()
{
	std::vector<uint8_t> data(KNOWLEDGE_LIST_BYTES);
	for (size_t i = 0; i < data.size(); i++)
		data[i] = static_cast<uint8_t>(i * 37 + 11);
	return data;
}

template <typename F> void timed(benchmark::State &state, throughput *total, F work)
{
	for (auto _ : state) {
		auto start = std::chrono::steady_clock::now();
		work();
		total->lists += 1;
		total->seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
	}
}

void BM_KnowledgeList(benchmark::State &state)
{
	fill_entries();
	std::vector<uint8_t> data = bits();
	timed(state, &ours_rate, [&] {
		get_knowledge_list(static_cast<int>(data.size()), data.data());
		benchmark::DoNotOptimize(knowledge_list);
	});
}
BENCHMARK(BM_KnowledgeList);

void id_indexed_flags(const std::vector<uint8_t> &data)
{
	for (int i = 0; i < knowledge_count; i++) {
		int id = knowledge_list[i].id;
		knowledge_list[i].known = (data[id / 8] >> (id % 8)) & 1;
	}
}

void BM_IdIndexedPassWithCategories(benchmark::State &state)
{
	fill_entries();
	std::vector<uint8_t> data = bits();
	timed(state, &reference_rate, [&] {
		id_indexed_flags(data);
		build_knowledge_categories();
		benchmark::DoNotOptimize(knowledge_list);
		benchmark::DoNotOptimize(knowledge_categories);
	});
}
BENCHMARK(BM_IdIndexedPassWithCategories);

void BM_BareIdIndexedPass(benchmark::State &state)
{
	fill_entries();
	std::vector<uint8_t> data = bits();
	timed(state, &bare_rate, [&] {
		id_indexed_flags(data);
		benchmark::DoNotOptimize(knowledge_list);
	});
}
BENCHMARK(BM_BareIdIndexedPass);

} // namespace

int main(int argc, char **argv)
{
	benchmark::Initialize(&argc, argv);
	const int status = bench_main::run_specified();
	benchmark::Shutdown();
	double ratio = reference_rate.rate() > 0 ? ours_rate.rate() / reference_rate.rate() : 0;
	double bare = bare_rate.rate() > 0 ? ours_rate.rate() / bare_rate.rate() : 0;
	printf("knowledge lists of %d bytes over %d entries: %.0f/s, id-indexed pass with the categories %.0f/s, "
	       "ratio %.2f (bare flag pass %.0f/s, ratio %.2f)\n",
	       KNOWLEDGE_LIST_BYTES, KNOWLEDGE_LIST_SIZE, ours_rate.rate(), reference_rate.rate(), ratio,
	       bare_rate.rate(), bare);
	return status;
}
