// The inventory's hot paths against a plain reference doing the same work:
// a burst of 44 new-item records (each record also runs the quick-item,
// manufacture and spell updates) against a loop that only copies the 44
// records into the table; a tooltip lookup (match count, then the
// description) in a 5000-line item_info against std::unordered_map keyed by
// (uid, image); the storage search run on every key (500 storage items
// against a 5000-line item_info) against a plain substring loop over the
// 500 descriptions already in lower case. Prints ours / reference at the
// end.
#include <benchmark/benchmark.h>

#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "bench_main.h"
#include "items/item_info.h"
#include "items/items.h"
#include "items/storage.h"

namespace
{

// Times three of the inventory's routines and a plain counterpart for each, then compares their
// speeds. Each benchmark prepares its input untimed and hands a lambda to timed(), which adds
// operations and seconds to a total at namespace scope, where main() can still read it after the
// run. The tooltip and storage benchmarks parse the text from info_text(), while their references
// build the same uids, images and descriptions by themselves, so a change to the text's pattern
// has to be made in both places.
struct throughput {
	double items = 0;
	double seconds = 0;
	// A workload that was filtered out has 0 seconds and gets rate 0 instead of a division by
	// zero.
	double rate() const { return seconds > 0 ? items / seconds : 0; }
};

throughput burst_rate, copy_rate, lookup_rate, map_rate, filter_rate, substring_rate;

const int records = INVENTORY_SLOTS;
const int record_size = 10;
const int info_lines = 5000;

std::vector<uint8_t> burst()
{
	std::vector<uint8_t> payload(records * record_size);
	for (int k = 0; k < records; k++) {
		// Fields are little-endian, as BM_PlainRecordCopy decodes them: image in bytes 0-1,
		// quantity in 2-5, slot in 6, flags in 7, uid in 8-9. Record 3 has image 3, quantity 4,
		// slot 3 and uid 3; bytes not set here are zero from the vector's constructor.
		uint8_t *r = &payload[k * record_size];
		r[0] = static_cast<uint8_t>(k);
		r[2] = static_cast<uint8_t>(k + 1);
		r[6] = static_cast<uint8_t>(k);
		// Bit 2 is the one the plain copy reads as stackable: (0x0c >> 2) & 1 = 1.
		r[7] = 0x0c;
		r[8] = static_cast<uint8_t>(k);
	}
	return payload;
}

// The library may call a benchmark several times with growing iteration counts, and the total adds
// up over all those calls. The clock is read twice per round for both sides of a pair, so its cost
// weighs more on short work such as one lookup.
template <typename F> void timed(benchmark::State &state, throughput *total, double per_round, F work)
{
	for (auto _ : state) {
		auto start = std::chrono::steady_clock::now();
		work();
		total->items += per_round;
		total->seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
	}
}

void BM_NewInventoryItemBurst(benchmark::State &state)
{
	item_uid_enabled = 1;
	std::vector<uint8_t> payload = burst();
	timed(state, &burst_rate, records, [&] {
		for (int k = 0; k < records; k++)
			get_new_inventory_item(&payload[k * record_size], record_size);
		benchmark::DoNotOptimize(item_list);
	});
}
BENCHMARK(BM_NewInventoryItemBurst);

void BM_PlainRecordCopy(benchmark::State &state)
{
	std::vector<uint8_t> payload = burst();
	static item table[INVENTORY_SLOTS];
	timed(state, &copy_rate, records, [&] {
		for (int k = 0; k < records; k++) {
			const uint8_t *r = &payload[k * record_size];
			// The record names its own slot; burst() numbers them 0 to records - 1, which keeps
			// the index inside the table.
			item &slot = table[r[6]];
			slot.image_id = r[0] | (r[1] << 8);
			memcpy(&slot.quantity, r + 2, 4);
			slot.pos = r[6];
			slot.stackable = (r[7] >> 2) & 1;
			slot.uid = static_cast<int16_t>(r[8] | (r[9] << 8));
		}
		benchmark::DoNotOptimize(table);
	});
}
BENCHMARK(BM_PlainRecordCopy);

std::string info_text()
{
	std::string text;
	for (int i = 0; i < info_lines; i++)
		text += std::to_string(i) + "|" + std::to_string(i % 2000) + "|0|Objet num\xe9ro " + std::to_string(i) + "\n";
	return text;
}

void BM_ItemInfoTooltip(benchmark::State &state)
{
	item_info.clear();
	item_info.loaded = true;
	std::string text = info_text();
	item_info.parse(text.data(), text.size());
	show_item_desc_text = 1;
	int i = 0;
	timed(state, &lookup_rate, 1, [&] {
		int uid = (i * 7919) % info_lines;
		benchmark::DoNotOptimize(item_description_tooltip(uid, uid % 2000));
		i++;
	});
}
BENCHMARK(BM_ItemInfoTooltip);

void BM_UnorderedMapTooltip(benchmark::State &state)
{
	std::unordered_map<uint64_t, std::string> map;
	// The uid fills the upper 32 bits and the image the lower 32. The cast to 64 bits must come
	// before the shift, and the lookup below has to build its key the same way.
	for (int i = 0; i < info_lines; i++)
		map[(static_cast<uint64_t>(i) << 32) | static_cast<uint32_t>(i % 2000)] = "Objet num\xe9ro " + std::to_string(i);
	int i = 0;
	timed(state, &map_rate, 1, [&] {
		int uid = (i * 7919) % info_lines;
		auto found = map.find((static_cast<uint64_t>(uid) << 32) | static_cast<uint32_t>(uid % 2000));
		benchmark::DoNotOptimize(found == map.end() ? nullptr : found->second.c_str());
		i++;
	});
}
BENCHMARK(BM_UnorderedMapTooltip);

// The storage holds every tenth item of the file; the search text is typed
// one key after the other, each key searching again.
const char typed[] = "Objet num\xe9ro 1";

void fill_storage()
{
	item_info.clear();
	item_info.loaded = true;
	std::string text = info_text();
	item_info.parse(text.data(), text.size());
	storage_item_count = STORAGE_ITEM_SLOTS;
	for (int i = 0; i < STORAGE_ITEM_SLOTS; i++) {
		// Uid and image must pair up as in info_text() to match a line: slot 250 gets uid 2500 and
		// image 500.
		int uid = i * 10;
		storage_items[i] = {i, uid % 2000, 1, static_cast<int16_t>(uid)};
	}
}

void BM_StorageFilterKeys(benchmark::State &state)
{
	fill_storage();
	size_t key = 0;
	timed(state, &filter_rate, 1, [&] {
		// Cycles through prefixes of 1 to 14 characters: key 0 searches "O", key 13 the whole
		// text, key 14 "O" again. The first 13 prefixes occur in all descriptions; the full text
		// leaves those whose number starts with 1.
		size_t length = key % (sizeof(typed) - 1) + 1;
		memcpy(storage_filter, typed, length);
		// The copied prefix carries no terminator, and a shorter one follows the longest.
		storage_filter[length] = 0;
		refresh_storage_filter();
		benchmark::DoNotOptimize(storage_no_match);
		key++;
	});
}
BENCHMARK(BM_StorageFilterKeys);

void BM_LowerCaseSubstringLoop(benchmark::State &state)
{
	std::vector<std::string> lowered;
	for (int i = 0; i < STORAGE_ITEM_SLOTS; i++) {
		std::string d = "Objet num\xe9ro " + std::to_string(i * 10);
		// tolower() needs a value in unsigned char range; \xe9 would be negative where char is
		// signed.
		for (char &c : d)
			c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
		lowered.push_back(d);
	}
	static int flags[STORAGE_ITEM_SLOTS];
	size_t key = 0;
	timed(state, &substring_rate, 1, [&] {
		size_t length = key % (sizeof(typed) - 1) + 1;
		std::string wanted(typed, length);
		for (char &c : wanted)
			c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
		// A flag of 1 means the description does not contain the text.
		for (int i = 0; i < STORAGE_ITEM_SLOTS; i++)
			flags[i] = lowered[static_cast<size_t>(i)].find(wanted) == std::string::npos;
		benchmark::DoNotOptimize(flags);
		key++;
	});
}
BENCHMARK(BM_LowerCaseSubstringLoop);

double ratio(const throughput &ours, const throughput &reference)
{
	// Above 1 the game's routine is faster; 0 means the reference was not measured.
	return reference.rate() > 0 ? ours.rate() / reference.rate() : 0;
}

} // namespace

int main(int argc, char **argv)
{
	benchmark::Initialize(&argc, argv);
	const int status = bench_main::run_specified();
	benchmark::Shutdown();
	printf("new inventory records with their updates: %.0f/s, plain copy %.0f/s, ratio %.2f\n", burst_rate.rate(),
	       copy_rate.rate(), ratio(burst_rate, copy_rate));
	printf("item description tooltips in %d lines: %.0f/s, unordered_map %.0f/s, ratio %.2f\n", info_lines,
	       lookup_rate.rate(), map_rate.rate(), ratio(lookup_rate, map_rate));
	printf("storage searches of %d items in %d lines: %.0f keys/s, lower-case substring loop %.0f/s, ratio %.2f\n",
	       STORAGE_ITEM_SLOTS, info_lines, filter_rate.rate(), substring_rate.rate(),
	       ratio(filter_rate, substring_rate));
	return status;
}
