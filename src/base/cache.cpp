/*
 * Keeps each cache as a packed array of item pointers and mirrors its size in an item of
 * cache_system, the cache whose items are the other caches. Adding, finding or resizing an item
 * marks it as used, and cache_system_maint later reads these marks to remove or compact what lay
 * idle. Caches register in cache_init, so cache_system_init has to run before it. Deletion passes
 * through cache_delete twice for a registered cache: the first call empties it, and the second,
 * made by the system's free_item, frees the record.
 */
#include "base/cache.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/frame_clock.h"
#ifndef MAP_EDITOR
#include "base/asc.h"
#include "base/console_sink.h"
#include "text/translate.h"
#endif

// Whole run.
cache_record *cache_system = NULL;

namespace
{

// What the cache system counts for a cache's own record and item array.
const int record_overhead = 40;
// An accounting figure, not the real pointer size: a cache of 100 slots is registered with 100 * 4
// + 40 = 440 bytes.
const int bytes_per_slot = 4;
const int system_time_limit = 60000; // ms between maintenance passes

// Set while a cache is being taken out of the cache system (or the system
// itself is being deleted): the system's free_item, cache_delete, then only
// frees the record instead of unregistering it a second time.
bool deleting_through_system = false;

void use_item(cache_item *item)
{
	item->last_use = cur_time;
	item->access_count++;
}

// The cache system's item for `cache` follows every change of its size.
void account_in_system(const cache_record *cache, int delta)
{
	// The system is no item of itself; leaving it out also ends the recursion, since
	// cache_adj_size comes back here through adjust_item.
	if (cache_system && cache != cache_system)
		cache_adj_size(cache_system, delta, const_cast<cache_record *>(cache));
}

void adjust_item(cache_record *cache, cache_item *item, int delta)
{
	use_item(item);
	// The same delta goes to the item, its cache and the cache's item in the system, so total_size
	// stays the sum of the item sizes.
	item->size += delta;
	cache->total_size += delta;
	account_in_system(cache, delta);
}

cache_item *find_by_data(const cache_record *cache, const void *data)
{
	if (cache->recent_item && cache->recent_item->data == data)
		return cache->recent_item;
	// The array is ordered by name at best, so a search by data has to look at every item.
	for (int i = 0; i < cache->num_items; i++) {
		if (cache->items[i]->data == data)
			return cache->items[i];
	}
	return NULL;
}

int index_of(const cache_record *cache, const cache_item *item)
{
	// Compares pointers only and never reads through item, so one that belongs to another cache is
	// simply not found.
	for (int i = 0; i < cache->num_items; i++) {
		if (cache->items[i] == item)
			return i;
	}
	return -1;
}

#ifdef MAP_EDITOR
int insert_position(const cache_record *cache, const char *)
{
	return cache->num_items;
}

cache_item *search_name(const cache_record *cache, const char *name)
{
	for (int i = 0; i < cache->num_items; i++) {
		if (strcmp(cache->items[i]->name, name) == 0)
			return cache->items[i];
	}
	return NULL;
}

void sort_items(cache_record *)
{
}
#else
bool name_below(const cache_item *item, const char *name)
{
	return strcmp(item->name, name) < 0;
}

// Before the first item whose name is greater or equal: a newer equal name
// sorts first.
int insert_position(const cache_record *cache, const char *name)
{
	cache_item **end = cache->items + cache->num_items;
	// With the names a, c, c, e, a new c gets position 1; a name above all others gets num_items.
	return static_cast<int>(std::lower_bound(cache->items, end, name, name_below) - cache->items);
}

cache_item *search_name(const cache_record *cache, const char *name)
{
	int i = insert_position(cache, name);
	// The position may be num_items, one past the last item, so it is checked before the slot is
	// read.
	if (i < cache->num_items && strcmp(cache->items[i]->name, name) == 0)
		return cache->items[i];
	return NULL;
}

void sort_items(cache_record *cache)
{
	std::sort(cache->items, cache->items + cache->num_items,
		[](const cache_item *a, const cache_item *b) { return strcmp(a->name, b->name) < 0; });
}
#endif

// The cache system's free_item: its items are caches.
void delete_registered_cache(void *data)
{
	cache_delete(static_cast<cache_record *>(data));
}

} // namespace

void cache_system_init(int max_caches)
{
	// cache_system is still null during this call, which keeps the system from being registered as
	// an item of itself.
	cache_record *system = cache_init(NULL, max_caches, delete_registered_cache);
	if (!system)
		return;
	cache_set_time_limit(system, system_time_limit);
	cache_system = system;
}

cache_record *cache_init(const char *name, int max_items, cache_free_func free_item)
{
	if (max_items < 0)
		return NULL;
	cache_record *cache = static_cast<cache_record *>(calloc(1, sizeof(cache_record)));
	if (!cache)
		return NULL;
	// calloc of zero elements may return null, which would look like a failure, so a cache for no
	// items still gets one slot.
	cache->items = static_cast<cache_item **>(calloc(max_items > 0 ? max_items : 1, sizeof(cache_item *)));
	if (!cache->items) {
		free(cache);
		return NULL;
	}
	cache->max_items = max_items;
	cache->LRU_time = cur_time;
	cache->free_item = free_item;
	// The result is not needed: if the system is full, the cache works unregistered and
	// cache_delete frees it directly. The system's item keeps the name pointer, so the name must
	// outlive the cache.
	if (cache_system)
		cache_add_item(cache_system, name, cache, max_items * bytes_per_slot + record_overhead);
	return cache;
}

void cache_set_compact(cache_record *cache, cache_compact_func compact_item)
{
	cache->compact_item = compact_item;
}

void cache_set_time_limit(cache_record *cache, uint32_t time_limit)
{
	cache->time_limit = time_limit;
}

void cache_set_size_limit(cache_record *cache, int size_limit)
{
	cache->size_limit = size_limit;
}

void cache_set_free(cache_record *cache, cache_free_func free_item)
{
	cache->free_item = free_item;
}

cache_item *cache_add_item(cache_record *cache, const char *name, void *data, int size)
{
	// On null the data has not been taken over and remains the caller's to release.
	if (!cache || !cache->items || cache->num_items >= cache->max_items)
		return NULL;
	cache_item *item = static_cast<cache_item *>(calloc(1, sizeof(cache_item)));
	if (!item)
		return NULL;
	item->data = data;
	item->size = size;
	item->name = name;
	// Starting at 1 protects a new item: removal wants a count of 0, and compact_old_items first
	// only clears the count.
	item->access_count = 1;
	item->last_use = cur_time;

	int pos = insert_position(cache, name);
	// The check against max_items guarantees the free slot this shift needs. With three items and
	// position 1, two pointers move up.
	memmove(&cache->items[pos + 1], &cache->items[pos], (cache->num_items - pos) * sizeof(cache_item *));
	cache->items[pos] = item;
	cache->num_items++;
	cache->recent_item = item;
	cache->total_size += size;
	account_in_system(cache, size);
	return item;
}

cache_item *cache_find(cache_record *cache, const char *name)
{
	if (!cache || !cache->items)
		return NULL;
	cache_item *item = cache->recent_item;
	if (!item || strcmp(item->name, name) != 0)
		item = search_name(cache, name);
	if (!item)
		return NULL;
	use_item(item);
	cache->recent_item = item;
	return item;
}

void *cache_find_item(cache_record *cache, const char *name)
{
	cache_item *item = cache_find(cache, name);
	return item ? item->data : NULL;
}

void cache_adj_size(cache_record *cache, int delta, void *data)
{
	if (!cache || !cache->items)
		return;
	cache_item *item = find_by_data(cache, data);
	if (item)
		adjust_item(cache, item, delta);
}

cache_item *cache_set_name(cache_record *cache, const char *name, void *data)
{
	if (!cache || !cache->items)
		return NULL;
	cache_item *item = find_by_data(cache, data);
	if (!item)
		return NULL;
	item->name = name;
	// The binary search relies on the order, so a new name needs a new sort. Only pointers move,
	// so recent_item stays valid.
	sort_items(cache);
	return item;
}

void cache_remove(cache_record *cache, cache_item *item)
{
	if (!cache || !cache->items || !item)
		return;
	// An item of another cache would corrupt this one's count and array.
	int pos = index_of(cache, item);
	if (pos < 0)
		return;

	// The size is needed here and for total_size below, so it is cleared only after both.
	account_in_system(cache, -item->size);
	if (item->data && cache->free_item)
		cache->free_item(item->data);
	cache->num_items--;
	cache->total_size -= item->size;
	// It may point to the item about to be freed, and the next lookup would read it.
	cache->recent_item = NULL;
	item->data = NULL;
	item->name = NULL;
	item->size = 0;

	// num_items is already lowered: removing position 1 of four items moves two pointers down, and
	// the slot left over at index 3 is cleared.
	memmove(&cache->items[pos], &cache->items[pos + 1], (cache->num_items - pos) * sizeof(cache_item *));
	cache->items[cache->num_items] = NULL;
	free(item);
}

void cache_delete(cache_record *cache)
{
	if (!cache)
		return;
	bool is_system = cache == cache_system;
	if (!is_system)
		account_in_system(cache, -cache->total_size);

	if (cache->items) {
		// The system's items are caches: each is deleted by free_item while
		// its item is being removed here, so it must not unregister itself.
		bool was_deleting = deleting_through_system;
		if (is_system)
			deleting_through_system = true;
		// From the end, so that no removal has to shift the items still waiting.
		for (int i = cache->num_items - 1; i >= 0; i--)
			cache_remove(cache, cache->items[i]);
		deleting_through_system = was_deleting;
		free(cache->items);
		cache->items = NULL;
	}

	if (!cache_system || is_system || deleting_through_system) {
		// Cleared before the record is freed, so that caches made later do not register with it.
		if (is_system)
			cache_system = NULL;
		free(cache);
		return;
	}

	cache_item *registered = find_by_data(cache_system, cache);
	if (!registered) {
		// Made before the cache system: nothing else frees the record.
		free(cache);
		return;
	}
	deleting_through_system = true;
	// Calls cache_delete again for this cache through free_item. Its items pointer is null by now,
	// so that call only frees the record, which must not be touched afterwards.
	cache_remove(cache_system, registered);
	deleting_through_system = false;
}

#ifndef MAP_EDITOR
namespace
{

const uint8_t dump_colour = 2; // yellow1
const uint8_t dump_channel = 3;
const int dump_line_size = 256;
const int megabyte_threshold = 100000000;
const int kilobyte_threshold = 100000;

bool is_old(const cache_record *cache, const cache_item *item, uint32_t now)
{
	// The limit itself is not yet old: with last_use 1000 and a limit of 5000, an item is old from
	// 6001 on.
	return item->last_use + cache->time_limit < now;
}

void remove_old_items(cache_record *cache, uint32_t now)
{
	// Removal shifts the later items down, so going backwards skips none.
	for (int i = cache->num_items - 1; i >= 0; i--) {
		cache_item *item = cache->items[i];
		if (item->data && item->access_count == 0 && is_old(cache, item, now))
			cache_remove(cache, item);
	}
	cache->LRU_time = now;
}

void compact_old_items(cache_record *cache, uint32_t now)
{
	for (int i = 0; i < cache->num_items; i++) {
		cache_item *item = cache->items[i];
		if (!item->data)
			continue;
		// An item used since the last pass only loses its count here; it can be compacted in a
		// later pass if it stays unused and is old by then.
		if (item->access_count != 0 || !is_old(cache, item, now)) {
			item->access_count = 0;
			continue;
		}
		// The size change counts as a use: not compacted again before
		// another full period without use.
		int released = cache->compact_item(item->data);
		adjust_item(cache, item, -released);
	}
	cache->LRU_time = now;
}

bool maintained(const cache_record *cache)
{
	return cache && cache->items && cache->num_items > 0 && cache->time_limit != 0;
}

} // namespace

void cache_system_maint(bool in_game)
{
	uint32_t now = cur_time;
	cache_record *system = cache_system;
	if (now == 0 || !system || !system->items || system->time_limit == 0)
		return;
	// After a pass at 120000 the next one runs at 180000 or later, however often the main loop
	// calls.
	if (now < system->LRU_time + system->time_limit)
		return;

	// Resources are dropped only while the player is in the game, never
	// behind the login or loading screens.
	if (in_game) {
		// Removal comes before compaction, which clears the counts: the other way round, an old
		// item with a count left could lose it and be removed in the same pass.
		for (int i = 0; i < system->num_items; i++) {
			cache_record *cache = static_cast<cache_record *>(system->items[i]->data);
			if (maintained(cache) && cache->free_item)
				remove_old_items(cache, now);
		}
	}
	for (int i = 0; i < system->num_items; i++) {
		cache_record *cache = static_cast<cache_record *>(system->items[i]->data);
		if (maintained(cache) && cache->compact_item)
			compact_old_items(cache, now);
	}
	system->LRU_time = now;
}

void cache_dump_sizes(cache_record *cache)
{
	if (!cache || !cache->items)
		return;
	for (int i = 0; i < cache->num_items; i++) {
		const cache_item *item = cache->items[i];
		int size = item->size;
		char unit = ' ';
		// The thresholds lie well above one unit, so smaller sizes keep their digits: 100000 is
		// printed in bytes, 150000 as 146K.
		if (size > megabyte_threshold) {
			size /= 1048576;
			unit = 'M';
		} else if (size > kilobyte_threshold) {
			size /= 1024;
			unit = 'K';
		}

		char line[dump_line_size];
		if (cache == cache_system) {
			// Items of the system are caches, so their line also shows how many items each one
			// holds.
			const cache_record *listed = static_cast<const cache_record *>(item->data);
			safe_snprintf(line, sizeof(line), "%s %6d%c - %d: %s (%d %s)", cache_size_str, size, unit, i,
				item->name, listed ? listed->num_items : 0, cache_items_str);
		} else {
			safe_snprintf(line, sizeof(line), "%s %6d%c - %d: %s", cache_size_str, size, unit, i, item->name);
		}
		print_to_console(dump_colour, dump_channel, line, -1);
	}
}
#endif
