/*
 * Checks a cache that leaves its items in insertion order: renaming does not move an item, and
 * removal closes the gap. The second test follows one cache through registration in
 * `cache_system`, an add, and the deletion of first the cache and then the system.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/cache.h"
#include "client/main.h"

// The editor's main loop owns the tick (cur_time); the test sets it by hand.

namespace
{

std::vector<std::string> names(const cache_record *cache)
{
	std::vector<std::string> out;
	for (int i = 0; i < cache->num_items; i++)
		out.push_back(cache->items[i]->name);
	return out;
}

TEST(EditorCache, ItemsKeepTheOrderTheyWereAddedIn)
{
	cache_record *cache = cache_init("objects", 8, NULL);
	int a, b, c, d;
	cache_add_item(cache, "m", &a, 1);
	cache_add_item(cache, "b", &b, 2);
	cache_add_item(cache, "z", &c, 3);
	cache_add_item(cache, "b", &d, 4);
	EXPECT_EQ((std::vector<std::string>{"m", "b", "z", "b"}), names(cache));
	EXPECT_EQ(10, cache->total_size);

	// The linear search finds the first of two equal names.
	cache->recent_item = NULL;
	EXPECT_EQ(&b, cache_find_item(cache, "b"));
	EXPECT_EQ(&c, cache_find_item(cache, "z"));
	EXPECT_EQ(nullptr, cache_find_item(cache, "q"));

	// The item is picked by its data pointer, so &c renames "z" where it stands, in slot 2.
	cache_set_name(cache, "a", &c);
	EXPECT_EQ((std::vector<std::string>{"m", "b", "a", "b"}), names(cache));

	// The later items move down one slot, and slot 3, now past the end, is cleared.
	cache_remove(cache, cache_find(cache, "m"));
	EXPECT_EQ((std::vector<std::string>{"b", "a", "b"}), names(cache));
	EXPECT_EQ(nullptr, cache->items[3]);
	cache_delete(cache);
}

TEST(EditorCache, RegistersInTheSystemLikeTheClient)
{
	cur_time = 500;
	cache_system_init(32);
	cache_record *cache = cache_init("objects", 10, NULL);
	ASSERT_EQ(1, cache_system->num_items);
	// An empty cache of 10 slots counts as 10 * 4 + 40 = 80; the 60 of the added item makes it
	// 140.
	EXPECT_EQ(10 * 4 + 40, cache_system->items[0]->size);
	int a;
	cache_item *item = cache_add_item(cache, "a", &a, 60);
	EXPECT_EQ(500u, item->last_use);
	EXPECT_EQ(10 * 4 + 40 + 60, cache_system->items[0]->size);
	cache_delete(cache);
	EXPECT_EQ(0, cache_system->num_items);
	cache_delete(cache_system);
	EXPECT_EQ(nullptr, cache_system);
}

} // namespace
