// The receive path and the send path of the server connection: frames cut
// from a 32 KiB buffer of small frames and dispatched to their handlers, as
// the receive thread and the main loop do, against a plain memcpy of the
// same bytes; and appends to the send buffer. Prints the rates, the frame
// target (1 000 000 frames per second or more) and the ratio to memcpy.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "base/queue.h"
#include "bench_main.h"
#include "client/dispatch.h"
#include "client/multiplayer.h"
#include "client/protocol.h"

namespace
{

struct throughput {
	double items = 0;
	double bytes = 0;
	double seconds = 0;
	double item_rate() const { return seconds > 0 ? items / seconds : 0; }
	double byte_rate() const { return seconds > 0 ? bytes / seconds : 0; }
};

throughput dispatch_rate;
throughput memcpy_rate;
throughput append_rate;

void add_run(throughput *total, double items, double bytes, std::chrono::steady_clock::duration elapsed)
{
	total->items += items;
	total->bytes += bytes;
	total->seconds += std::chrono::duration<double>(elapsed).count();
}

void add_frame(std::vector<uint8_t> &stream, uint8_t type, std::vector<uint8_t> payload)
{
	stream.push_back(type);
	stream.push_back((uint8_t)((payload.size() + 1) & 0xFF));
	stream.push_back((uint8_t)((payload.size() + 1) >> 8));
	stream.insert(stream.end(), payload.begin(), payload.end());
}

// What a busy map sends: actor commands, clock, damage and health, buffs,
// removals, in whole frames filling at most 32 KiB.
std::vector<uint8_t> small_frames(int *count)
{
	std::vector<uint8_t> stream;
	*count = 0;
	for (int i = 0;; i++) {
		std::vector<uint8_t> frame;
		switch (i % 6) {
		case 0:
			add_frame(frame, ADD_ACTOR_COMMAND, {(uint8_t)i, 0, 3});
			break;
		case 1:
			add_frame(frame, NEW_MINUTE, {(uint8_t)(i % 200), 0});
			break;
		case 2:
			add_frame(frame, GET_ACTOR_DAMAGE, {(uint8_t)i, 0, 5, 0, 90, 0});
			break;
		case 3:
			add_frame(frame, GET_ACTOR_HEALTH, {(uint8_t)i, 0, 100, 0, 80, 0});
			break;
		case 4:
			add_frame(frame, SEND_BUFFS, {(uint8_t)i, 0, 1, 0, 0, 0});
			break;
		default:
			add_frame(frame, REMOVE_ACTOR, {(uint8_t)i, 0});
			break;
		}
		if (stream.size() + frame.size() > 32768)
			break;
		stream.insert(stream.end(), frame.begin(), frame.end());
		++*count;
	}
	return stream;
}

void BM_CutAndDispatch(benchmark::State &state)
{
	int count = 0;
	std::vector<uint8_t> stream = small_frames(&count);
	queue_record *queue = nullptr;
	queue_initialise(&queue);
	static uint8_t buffer[NET_BUFFER_SIZE];
	int bad_type = 0;
	uint32_t bad_size = 0;
	auto start = std::chrono::steady_clock::now();
	for (auto _ : state) {
		memcpy(buffer, stream.data(), stream.size());
		int length = (int)stream.size();
		cut_frames(buffer, &length, queue, &bad_type, &bad_size);
		dispatch_queued_messages(queue);
		benchmark::DoNotOptimize(length);
	}
	add_run(&dispatch_rate, (double)state.iterations() * count, (double)state.iterations() * stream.size(),
		std::chrono::steady_clock::now() - start);
	state.SetItemsProcessed(state.iterations() * count);
	state.SetBytesProcessed(state.iterations() * stream.size());
	queue_destroy(queue);
}
BENCHMARK(BM_CutAndDispatch);

void BM_MemcpyOfTheSameBytes(benchmark::State &state)
{
	int count = 0;
	std::vector<uint8_t> stream = small_frames(&count);
	static uint8_t buffer[NET_BUFFER_SIZE];
	auto start = std::chrono::steady_clock::now();
	for (auto _ : state) {
		memcpy(buffer, stream.data(), stream.size());
		benchmark::ClobberMemory();
	}
	add_run(&memcpy_rate, (double)state.iterations() * count, (double)state.iterations() * stream.size(),
		std::chrono::steady_clock::now() - start);
	state.SetBytesProcessed(state.iterations() * stream.size());
}
BENCHMARK(BM_MemcpyOfTheSameBytes);

void BM_SendBufferAppend(benchmark::State &state)
{
	create_tcp_out_mutex();
	disconnected = 0;
	// An unfiltered message; a full buffer goes to no socket and empties.
	const uint8_t look[] = {LOOK_AT_ACTOR, 7, 0, 0, 0};
	auto start = std::chrono::steady_clock::now();
	for (auto _ : state)
		benchmark::DoNotOptimize(my_tcp_send(server_socket, look, sizeof(look)));
	add_run(&append_rate, (double)state.iterations(), (double)state.iterations() * (sizeof(look) + 2),
		std::chrono::steady_clock::now() - start);
	state.SetItemsProcessed(state.iterations());
	clear_tcp_out();
	disconnected = 1;
}
BENCHMARK(BM_SendBufferAppend);

} // namespace

int main(int argc, char **argv)
{
	benchmark::Initialize(&argc, argv);
	const int status = bench_main::run_specified();
	printf("frames cut and dispatched: %.0f/s (target >= 1000000), %.0f MB/s\n", dispatch_rate.item_rate(),
	       dispatch_rate.byte_rate() / 1e6);
	printf("memcpy of the same bytes: %.0f MB/s; cut and dispatch / memcpy: %.3f\n", memcpy_rate.byte_rate() / 1e6,
	       memcpy_rate.byte_rate() > 0 ? dispatch_rate.byte_rate() / memcpy_rate.byte_rate() : 0);
	printf("send-buffer appends: %.0f/s\n", append_rate.item_rate());
	benchmark::Shutdown();
	return status;
}
