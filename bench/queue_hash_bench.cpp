// Throughput of the thread-safe queue between one producer and one consumer
// thread, and of hash table lookups, each against a standard-library
// equivalent doing the same work. Prints ours / reference at the end.
#include <benchmark/benchmark.h>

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

#include "base/checked_lock.h"
#include "base/hash.h"
#include "base/queue.h"
#include "bench_main.h"

namespace
{

const uintptr_t ITEMS_PER_ROUND = 200000;

// Items and seconds summed over the rounds of each side, for the ratios.
struct throughput {
	double items = 0;
	double seconds = 0;
	double rate() const { return seconds > 0 ? items / seconds : 0; }
};

throughput queue_rate;
throughput reference_queue_rate;
throughput lock_only_rate;
throughput hash_int_rate;
throughput unordered_int_rate;
throughput hash_str_rate;
throughput unordered_str_rate;

void add_run(throughput *total, double items, std::chrono::steady_clock::duration elapsed)
{
	total->items += items;
	total->seconds += std::chrono::duration<double>(elapsed).count();
}

double ratio(const throughput &ours, const throughput &reference)
{
	return reference.rate() > 0 ? ours.rate() / reference.rate() : 0;
}

// Same work as queue_push_signal / queue_pop_blocking: one lock per push and
// per pop, a notify after every push (a no-op inside the library while
// nobody waits), a wait only when empty.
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

// One round: a new producer thread pushes every item, the calling thread
// pops them all. Both sides use the same kind of thread, so that only the
// queues differ.
std::chrono::steady_clock::duration queue_round(queue_record *queue)
{
	auto start = std::chrono::steady_clock::now();
	std::thread producer([queue] {
		for (uintptr_t i = 1; i <= ITEMS_PER_ROUND; i++)
			queue_push_signal(queue, reinterpret_cast<void *>(i));
	});
	uintptr_t received = 0;
	while (received < ITEMS_PER_ROUND) {
		if (queue_pop_blocking(queue))
			received++;
	}
	producer.join();
	return std::chrono::steady_clock::now() - start;
}

std::chrono::steady_clock::duration reference_round(reference_queue *queue)
{
	auto start = std::chrono::steady_clock::now();
	std::thread producer([queue] {
		for (uintptr_t i = 1; i <= ITEMS_PER_ROUND; i++)
			queue->push_signal(reinterpret_cast<void *>(i));
	});
	uintptr_t received = 0;
	while (received < ITEMS_PER_ROUND) {
		if (queue->pop_blocking())
			received++;
	}
	producer.join();
	return std::chrono::steady_clock::now() - start;
}

// No queue at all: each thread only takes and releases one SDL mutex, the
// way the queue does, per item. What any queue that locks its SDL mutex
// once per push and once per pop can reach at best.
std::chrono::steady_clock::duration lock_only_round(SDL_mutex *mutex, volatile uintptr_t *shared)
{
	auto start = std::chrono::steady_clock::now();
	std::thread producer([mutex, shared] {
		for (uintptr_t i = 1; i <= ITEMS_PER_ROUND; i++) {
			CHECKED_LOCK(mutex);
			*shared = *shared + 1;
			CHECKED_UNLOCK(mutex);
		}
	});
	for (uintptr_t i = 1; i <= ITEMS_PER_ROUND; i++) {
		CHECKED_LOCK(mutex);
		*shared = *shared - 1;
		CHECKED_UNLOCK(mutex);
	}
	producer.join();
	return std::chrono::steady_clock::now() - start;
}

// The rounds of our queue, the reference and the lock alone take turns,
// each starting an iteration in turn, so that a shared, loaded machine slows
// all alike; the rates compare the summed times.
void BM_QueueAgainstReference(benchmark::State &state)
{
	queue_record *queue = NULL;
	queue_initialise(&queue);
	reference_queue reference;
	SDL_mutex *mutex = SDL_CreateMutex();
	volatile uintptr_t shared = 0;
	throughput ours, theirs, lock_only;
	int first = 0;
	for (auto _ : state) {
		for (int turn = 0; turn < 3; turn++) {
			switch ((first + turn) % 3) {
			case 0:
				add_run(&ours, ITEMS_PER_ROUND, queue_round(queue));
				break;
			case 1:
				add_run(&theirs, ITEMS_PER_ROUND, reference_round(&reference));
				break;
			default:
				add_run(&lock_only, ITEMS_PER_ROUND, lock_only_round(mutex, &shared));
				break;
			}
		}
		first = (first + 1) % 3;
	}
	SDL_DestroyMutex(mutex);
	queue_destroy(queue);
	queue_rate = ours;
	reference_queue_rate = theirs;
	lock_only_rate = lock_only;
	state.counters["ours_pairs_per_s"] = ours.rate();
	state.counters["reference_pairs_per_s"] = theirs.rate();
	state.counters["lock_only_pairs_per_s"] = lock_only.rate();
	state.counters["ratio"] = ratio(ours, theirs);
}
BENCHMARK(BM_QueueAgainstReference)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(6.0);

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

} // namespace

int main(int argc, char **argv)
{
	benchmark::Initialize(&argc, argv);
	const int status = bench_main::run_specified();
	benchmark::Shutdown();
	printf("queue push/pop pairs, two threads: %.0f/s, reference %.0f/s, ratio %.2f (target >= 1.0)\n",
		queue_rate.rate(), reference_queue_rate.rate(), ratio(queue_rate, reference_queue_rate));
	printf("SDL mutex alone, one lock per push and per pop, no queue: %.0f/s, ratio %.2f against the reference queue\n",
		lock_only_rate.rate(), ratio(lock_only_rate, reference_queue_rate));
	printf("hash lookups, integer keys: ratio %.2f against std::unordered_map\n",
		ratio(hash_int_rate, unordered_int_rate));
	printf("hash lookups, string keys: ratio %.2f against std::unordered_map\n",
		ratio(hash_str_rate, unordered_str_rate));
	return status;
}
