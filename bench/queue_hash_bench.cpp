// Throughput of the thread-safe queue between one producer and one consumer
// thread, and of hash table lookups, each against a standard-library
// equivalent doing the same work. Prints ours / reference at the end.
#include <benchmark/benchmark.h>

#include <SDL/SDL_thread.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "base/hash.h"
#include "base/queue.h"

namespace
{

const uintptr_t ITEMS_PER_ROUND = 200000;

// Items and seconds summed over every run of each benchmark, for the ratios.
struct throughput {
	double items = 0;
	double seconds = 0;
	double rate() const { return seconds > 0 ? items / seconds : 0; }
};

throughput queue_rate;
throughput reference_queue_rate;
throughput hash_int_rate;
throughput unordered_int_rate;
throughput hash_str_rate;
throughput unordered_str_rate;

void add_run(throughput *total, double items, std::chrono::steady_clock::duration elapsed)
{
	total->items += items;
	total->seconds += std::chrono::duration<double>(elapsed).count();
}

// Same work as queue_push_signal / queue_pop_blocking.
class reference_queue
{
public:
	void push_signal(void *data)
	{
		{
			std::lock_guard<std::mutex> lock(mutex_);
			items_.push_back(data);
		}
		condition_.notify_one();
	}

	void *pop_blocking()
	{
		std::unique_lock<std::mutex> lock(mutex_);
		condition_.wait(lock, [this] { return !items_.empty(); });
		void *data = items_.front();
		items_.pop_front();
		return data;
	}

private:
	std::mutex mutex_;
	std::condition_variable condition_;
	std::deque<void *> items_;
};

int produce(void *arg)
{
	queue_record *queue = static_cast<queue_record *>(arg);
	for (uintptr_t i = 1; i <= ITEMS_PER_ROUND; i++)
		queue_push_signal(queue, reinterpret_cast<void *>(i));
	return 0;
}

void BM_QueueProducerConsumer(benchmark::State &state)
{
	queue_record *queue = NULL;
	queue_initialise(&queue);
	for (auto _ : state) {
		auto start = std::chrono::steady_clock::now();
		SDL_Thread *producer = SDL_CreateThread(produce, queue);
		uintptr_t received = 0;
		while (received < ITEMS_PER_ROUND) {
			if (queue_pop_blocking(queue))
				received++;
		}
		SDL_WaitThread(producer, NULL);
		add_run(&queue_rate, ITEMS_PER_ROUND, std::chrono::steady_clock::now() - start);
	}
	state.SetItemsProcessed(state.iterations() * ITEMS_PER_ROUND);
	queue_destroy(queue);
}
BENCHMARK(BM_QueueProducerConsumer)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void BM_ReferenceProducerConsumer(benchmark::State &state)
{
	reference_queue queue;
	for (auto _ : state) {
		auto start = std::chrono::steady_clock::now();
		std::thread producer([&queue] {
			for (uintptr_t i = 1; i <= ITEMS_PER_ROUND; i++)
				queue.push_signal(reinterpret_cast<void *>(i));
		});
		uintptr_t received = 0;
		while (received < ITEMS_PER_ROUND) {
			if (queue.pop_blocking())
				received++;
		}
		producer.join();
		add_run(&reference_queue_rate, ITEMS_PER_ROUND, std::chrono::steady_clock::now() - start);
	}
	state.SetItemsProcessed(state.iterations() * ITEMS_PER_ROUND);
}
BENCHMARK(BM_ReferenceProducerConsumer)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

const int KEY_COUNT = 1000;
const uint32_t BUCKET_COUNT = 1024;

// Keys spread like ids, looked up in a scrambled order.
std::vector<uintptr_t> int_keys()
{
	std::vector<uintptr_t> keys;
	for (int i = 0; i < KEY_COUNT; i++)
		keys.push_back(static_cast<uintptr_t>(i) * 37 + 11);
	return keys;
}

std::vector<uintptr_t> lookup_order(const std::vector<uintptr_t> &keys)
{
	std::vector<uintptr_t> order;
	for (size_t i = 0; i < keys.size(); i++)
		order.push_back(keys[(i * 7919) % keys.size()]);
	return order;
}

std::vector<std::string> str_keys()
{
	std::vector<std::string> keys;
	for (int i = 0; i < KEY_COUNT; i++)
		keys.push_back("textures/item" + std::to_string(i * 37 + 11) + ".dds");
	return keys;
}

void BM_HashGetInt(benchmark::State &state)
{
	std::vector<uintptr_t> keys = int_keys();
	std::vector<uintptr_t> order = lookup_order(keys);
	hash_table *table = create_hash_table(BUCKET_COUNT, hash_fn_int, cmp_fn_int, NULL);
	for (uintptr_t k : keys)
		hash_add(table, reinterpret_cast<const void *>(k), reinterpret_cast<void *>(k));
	auto start = std::chrono::steady_clock::now();
	for (auto _ : state) {
		uintptr_t sum = 0;
		for (uintptr_t k : order)
			sum += reinterpret_cast<uintptr_t>(hash_get(table, reinterpret_cast<const void *>(k))->value);
		benchmark::DoNotOptimize(sum);
	}
	add_run(&hash_int_rate, double(state.iterations()) * KEY_COUNT, std::chrono::steady_clock::now() - start);
	state.SetItemsProcessed(state.iterations() * KEY_COUNT);
	destroy_hash_table(table);
}
BENCHMARK(BM_HashGetInt);

void BM_UnorderedMapFindInt(benchmark::State &state)
{
	std::vector<uintptr_t> keys = int_keys();
	std::vector<uintptr_t> order = lookup_order(keys);
	std::unordered_map<uintptr_t, void *> map;
	map.reserve(BUCKET_COUNT);
	for (uintptr_t k : keys)
		map.emplace(k, reinterpret_cast<void *>(k));
	auto start = std::chrono::steady_clock::now();
	for (auto _ : state) {
		uintptr_t sum = 0;
		for (uintptr_t k : order)
			sum += reinterpret_cast<uintptr_t>(map.find(k)->second);
		benchmark::DoNotOptimize(sum);
	}
	add_run(&unordered_int_rate, double(state.iterations()) * KEY_COUNT, std::chrono::steady_clock::now() - start);
	state.SetItemsProcessed(state.iterations() * KEY_COUNT);
}
BENCHMARK(BM_UnorderedMapFindInt);

void BM_HashGetStr(benchmark::State &state)
{
	std::vector<std::string> keys = str_keys();
	hash_table *table = create_hash_table(BUCKET_COUNT, hash_fn_str, cmp_fn_str, NULL);
	for (const std::string &k : keys)
		hash_add(table, k.c_str(), const_cast<char *>(k.c_str()));
	auto start = std::chrono::steady_clock::now();
	for (auto _ : state) {
		uintptr_t sum = 0;
		for (size_t i = 0; i < keys.size(); i++) {
			const std::string &k = keys[(i * 7919) % keys.size()];
			sum += reinterpret_cast<uintptr_t>(hash_get(table, k.c_str())->value);
		}
		benchmark::DoNotOptimize(sum);
	}
	add_run(&hash_str_rate, double(state.iterations()) * KEY_COUNT, std::chrono::steady_clock::now() - start);
	state.SetItemsProcessed(state.iterations() * KEY_COUNT);
	destroy_hash_table(table);
}
BENCHMARK(BM_HashGetStr);

void BM_UnorderedMapFindStr(benchmark::State &state)
{
	std::vector<std::string> keys = str_keys();
	std::unordered_map<std::string, const char *> map;
	map.reserve(BUCKET_COUNT);
	for (const std::string &k : keys)
		map.emplace(k, k.c_str());
	auto start = std::chrono::steady_clock::now();
	for (auto _ : state) {
		uintptr_t sum = 0;
		for (size_t i = 0; i < keys.size(); i++) {
			const std::string &k = keys[(i * 7919) % keys.size()];
			sum += reinterpret_cast<uintptr_t>(map.find(k)->second);
		}
		benchmark::DoNotOptimize(sum);
	}
	add_run(&unordered_str_rate, double(state.iterations()) * KEY_COUNT, std::chrono::steady_clock::now() - start);
	state.SetItemsProcessed(state.iterations() * KEY_COUNT);
}
BENCHMARK(BM_UnorderedMapFindStr);

double ratio(const throughput &ours, const throughput &reference)
{
	return reference.rate() > 0 ? ours.rate() / reference.rate() : 0;
}

} // namespace

int main(int argc, char **argv)
{
	benchmark::Initialize(&argc, argv);
	benchmark::RunSpecifiedBenchmarks();
	benchmark::Shutdown();
	printf("queue push/pop pairs, two threads: %.0f/s, reference %.0f/s, ratio %.2f (target >= 1.0)\n",
		queue_rate.rate(), reference_queue_rate.rate(), ratio(queue_rate, reference_queue_rate));
	printf("hash lookups, integer keys: ratio %.2f against std::unordered_map\n",
		ratio(hash_int_rate, unordered_int_rate));
	printf("hash lookups, string keys: ratio %.2f against std::unordered_map\n",
		ratio(hash_str_rate, unordered_str_rate));
	return 0;
}
