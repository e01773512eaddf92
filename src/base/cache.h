// Named caches: loaded resources (textures, 3D meshes) kept by name with
// their size and the time of their last use, so that resources left unused
// for a cache's time limit are compacted (their heavy parts released, the
// item kept) or removed. Every cache made after cache_system_init registers
// itself as an item of the cache system, whose maintenance the main loop
// runs on every pass (the work is done once per system time limit).
//
// The client's build keeps the items sorted by name (byte order) and finds
// names by binary search; the editor's build keeps them in the order they
// were added, searches linearly and has no maintenance. Times are cur_time;
// the caches never read the clock. Main thread only, nothing is locked.
#ifndef QV_BASE_CACHE_H
#define QV_BASE_CACHE_H

#include <cstdint>

// The callbacks must not add or remove items of the cache that calls them.
typedef void (*cache_free_func)(void *data);
// Releases what it can of the data; returns the bytes released.
typedef int (*cache_compact_func)(void *data);

struct cache_item {
	void *data;
	int size; // bytes
	uint32_t last_use;
	int access_count; // nonzero when used since the last maintenance pass
	const char *name; // owned by the caller
};

struct cache_record {
	cache_item **items; // max_items slots, the first num_items used, packed
	cache_item *recent_item; // found or added last; lookups try it first
	int num_items;
	int max_items;
	uint32_t LRU_time; // creation or last maintenance
	int total_size;    // bytes, sum of the items' sizes
	uint32_t time_limit; // ms without use before compaction or removal; 0: never
	int size_limit;      // recorded only
	cache_free_func free_item;
	cache_compact_func compact_item;
};

// Whole run: the cache of caches; null before cache_system_init and after
// it is deleted.
extern cache_record *cache_system;

void cache_system_init(int max_caches);
// Null when the record or its item array cannot be allocated.
cache_record *cache_init(const char *name, int max_items, cache_free_func free_item);
void cache_set_compact(cache_record *cache, cache_compact_func compact_item);
void cache_set_time_limit(cache_record *cache, uint32_t time_limit);
void cache_set_size_limit(cache_record *cache, int size_limit);
void cache_set_free(cache_record *cache, cache_free_func free_item);

// Null when the cache is full. Equal names are kept; the newer sorts first.
cache_item *cache_add_item(cache_record *cache, const char *name, void *data, int size);
cache_item *cache_find(cache_record *cache, const char *name);
void *cache_find_item(cache_record *cache, const char *name);
// Changes the size of the item holding `data`; nothing when there is none.
void cache_adj_size(cache_record *cache, int delta, void *data);
cache_item *cache_set_name(cache_record *cache, const char *name, void *data);
void cache_remove(cache_record *cache, cache_item *item);
// Removes every item (through free_item), unregisters and frees the cache.
void cache_delete(cache_record *cache);

#ifndef MAP_EDITOR
// in_game: the game window is shown (the main loop asks the window manager);
// resources are dropped only then, never behind the login or loading
// screens, while compaction runs always.
void cache_system_maint(bool in_game);
// One chat line per item of the cache with its size.
void cache_dump_sizes(cache_record *cache);
#endif

#endif
