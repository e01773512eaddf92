/*
 * Drives the sorted cache, and the system cache that accounts for and maintains other caches,
 * under a clock set by hand. The fixture builds a fresh `cache_system` at `start_time`; tests then
 * step `cur_time` and call `cache_system_maint`, whose effects reach them through callbacks that
 * log the time and data pointer of each call. Whether the game window is shown is passed into each
 * maintenance call and decides between removing and compacting old items. The dump tests read
 * their output back from the chat history, so that must be set up before anything prints.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "base/cache.h"
#include "chat/chat_history.h"
#include "client/main.h"
#include "gui/qvwindows.h"
#include "hud/gamewin.h"
#include "support/test_support.h"

namespace
{

const int game_slot = 3;
const uint32_t start_time = 1000;
const uint32_t period = 60000;      // the cache system's maintenance period
const uint32_t five_minutes = 300000;

// Backing store for `windows_list`, so that `get_show_window` can be asked about a window without
// creating a real one.
window_record window_slots[WINDOW_TABLE_SLOTS];

// What the callbacks saw, in call order: (cur_time, data).
std::vector<std::pair<uint32_t, void *>> freed;
std::vector<std::pair<uint32_t, void *>> compacted;
std::map<void *, int> releasable; // bytes each compaction releases

// Only records the call: the data pointers in these tests are addresses of local variables, so
// there is nothing to release.
void record_free(void *data)
{
	freed.push_back({cur_time, data});
}

// Each amount is handed out once. A second compaction of the same data returns 0, as does data
// with no entry, because the map's operator[] inserts a 0 for it.
int record_compact(void *data)
{
	compacted.push_back({cur_time, data});
	int bytes = releasable[data];
	releasable[data] = 0;
	return bytes;
}

class Cache : public ::testing::Test
{
protected:
	// The logs are cleared first because they are globals shared by all tests here. `cur_time` has
	// to be set before `cache_system_init`, since the first maintenance period is counted from
	// that moment.
	void SetUp() override
	{
		freed.clear();
		compacted.clear();
		releasable.clear();
		// Lines printed before a user name is known go to the connection log.
		qvtest::use_temporary_home();
		init_chat_history();
		memset(window_slots, 0, sizeof(window_slots));
		windows_list.records = window_slots;
		windows_list.slot_limit = WINDOW_TABLE_SLOTS;
		windows_list.used_slots = 0;
		game_window_id = -1;
		cur_time = start_time;
		cache_system_init(32);
		ASSERT_NE(nullptr, cache_system);
	}

	void TearDown() override
	{
		// This also deletes the caches still registered, so a test that deletes the system itself
		// has to create a new one before it ends.
		cache_delete(cache_system);
		free_chat_history();
		windows_list.records = NULL;
		windows_list.used_slots = 0;
	}

	void create_game_window(bool shown)
	{
		game_window_id = game_slot;
		// The slot must lie inside the used range, so slot 3 needs a count of 4.
		windows_list.used_slots = game_slot + 1;
		window_slots[game_slot].slot = game_slot;
		window_slots[game_slot].shown = shown ? 1 : 0;
	}

	// Runs the main loop's maintenance once a second up to `until`.
	void run_until(uint32_t until)
	{
		// The clock moves before the call, so the last pass sees `until` itself when the span is a
		// whole number of seconds.
		for (; cur_time < until;) {
			cur_time += 1000;
			cache_system_maint(get_show_window(game_window_id));
		}
	}

	// The system cache stores each registered cache as the data of one item. Returns NULL for a
	// cache that was never registered.
	cache_item *system_item(const cache_record *cache)
	{
		for (int i = 0; i < cache_system->num_items; i++)
			if (cache_system->items[i]->data == cache)
				return cache_system->items[i];
		return NULL;
	}

	std::vector<std::string> names(const cache_record *cache)
	{
		std::vector<std::string> out;
		for (int i = 0; i < cache->num_items; i++)
			out.push_back(cache->items[i]->name);
		return out;
	}
};

// strcmp compares bytes as unsigned, which is the order the cache has to keep. Equal neighbours
// are allowed, and all slots from `num_items` up to `max_items` must be null.
bool sorted_and_packed(const cache_record *cache)
{
	for (int i = 1; i < cache->num_items; i++)
		if (strcmp(cache->items[i - 1]->name, cache->items[i]->name) > 0)
			return false;
	for (int i = cache->num_items; i < cache->max_items; i++)
		if (cache->items[i])
			return false;
	return true;
}

TEST_F(Cache, ItemsStaySortedByByteOrderThroughAddsAndRemoves)
{
	cache_record *cache = cache_init("test cache", 16, NULL);
	// The names cover the edges of byte order: "Z" (0x5a) sorts before "a" (0x61), the 0xe9 byte
	// sorts after "zz" because it counts as unsigned, and "a" comes twice.
	const char *added[] = {"m", "b", "\xe9t\xe9", "Z", "a", "zz", "b2", "a"};
	int data[8];
	for (int i = 0; i < 8; i++)
		ASSERT_NE(nullptr, cache_add_item(cache, added[i], &data[i], 10 + i));
	EXPECT_EQ((std::vector<std::string>{"Z", "a", "a", "b", "b2", "m", "zz", "\xe9t\xe9"}), names(cache));
	EXPECT_EQ(8, cache->num_items);
	EXPECT_EQ(10 + 11 + 12 + 13 + 14 + 15 + 16 + 17, cache->total_size);

	// These three had sizes 11, 13 and 12, so the total drops from 108 to 72. They sit in the
	// middle, at the front and at the end of the array.
	cache_remove(cache, cache_find(cache, "b"));
	cache_remove(cache, cache_find(cache, "Z"));
	cache_remove(cache, cache_find(cache, "\xe9t\xe9"));
	EXPECT_EQ((std::vector<std::string>{"a", "a", "b2", "m", "zz"}), names(cache));
	EXPECT_TRUE(sorted_and_packed(cache));
	EXPECT_EQ(10 + 14 + 15 + 16 + 17, cache->total_size);

	cache_add_item(cache, "c", &data[0], 1);
	EXPECT_EQ((std::vector<std::string>{"a", "a", "b2", "c", "m", "zz"}), names(cache));
	EXPECT_TRUE(sorted_and_packed(cache));
	for (const char *name : {"a", "b2", "c", "m", "zz"})
		EXPECT_NE(nullptr, cache_find_item(cache, name)) << name;
	EXPECT_EQ(nullptr, cache_find_item(cache, "b"));
	cache_delete(cache);
}

TEST_F(Cache, EqualNamesAreKeptTheNewerFirst)
{
	cache_record *cache = cache_init("test cache", 4, NULL);
	int older, newer;
	cache_add_item(cache, "same", &older, 1);
	cache_add_item(cache, "same", &newer, 2);
	EXPECT_EQ(&newer, cache->items[0]->data);
	EXPECT_EQ(&older, cache->items[1]->data);
	// Which of two equal names a lookup returns is left open; only their order in the array is
	// fixed.
	void *found = cache_find_item(cache, "same");
	EXPECT_TRUE(found == &older || found == &newer);
	cache_delete(cache);
}

TEST_F(Cache, FullCacheRefusesAndStaysAsItWas)
{
	cache_record *cache = cache_init("test cache", 2, NULL);
	int a, b, c;
	cache_add_item(cache, "a", &a, 5);
	cache_add_item(cache, "b", &b, 7);
	// Read after both adds, so that the refused third add can be shown to leave the system's
	// accounting alone too.
	int system_size = system_item(cache)->size;
	EXPECT_EQ(nullptr, cache_add_item(cache, "c", &c, 9));
	EXPECT_EQ(2, cache->num_items);
	EXPECT_EQ(12, cache->total_size);
	EXPECT_EQ(&b, cache->recent_item->data);
	EXPECT_EQ(system_size, system_item(cache)->size);
	cache_delete(cache);
}

TEST_F(Cache, LookupsMarkUseAndMissesLeaveTheRecentItem)
{
	cache_record *cache = cache_init("test cache", 8, NULL);
	int a, b;
	cache_item *ia = cache_add_item(cache, "a", &a, 1);
	cache_add_item(cache, "b", &b, 1);

	cur_time = 5000;
	EXPECT_EQ(&a, cache_find_item(cache, "a"));
	EXPECT_EQ(ia, cache->recent_item);
	EXPECT_EQ(5000u, ia->last_use);
	// Adding counts as the first access and the lookup as the second.
	EXPECT_EQ(2, ia->access_count);

	EXPECT_EQ(nullptr, cache_find_item(cache, "nothing"));
	EXPECT_EQ(ia, cache->recent_item);
	cache_delete(cache);
}

TEST_F(Cache, SystemAccountsForEachCacheAndItsItems)
{
	cache_record *textures = cache_init("texture cache", 8192, NULL);
	cache_item *registered = system_item(textures);
	ASSERT_NE(nullptr, registered);
	EXPECT_STREQ("texture cache", registered->name);
	// 8192 slots at 4 each plus 40 gives 32808 before any item is added. Item sizes go on top of
	// this.
	EXPECT_EQ(8192 * 4 + 40, registered->size);
	int system_total = cache_system->total_size;

	int tex, other;
	cache_item *item = cache_add_item(textures, "textures/sky.dds", &tex, 1000);
	EXPECT_EQ(8192 * 4 + 40 + 1000, registered->size);
	EXPECT_EQ(system_total + 1000, cache_system->total_size);

	// The item is found by its data pointer, and the change of -400 is applied at four levels:
	// item, cache, the cache's entry in the system, and the system's total.
	cache_adj_size(textures, -400, &tex);
	EXPECT_EQ(600, item->size);
	EXPECT_EQ(600, textures->total_size);
	EXPECT_EQ(8192 * 4 + 40 + 600, registered->size);
	EXPECT_EQ(system_total + 600, cache_system->total_size);

	cache_adj_size(textures, 5000, &other); // not in the cache
	EXPECT_EQ(600, textures->total_size);
	EXPECT_EQ(8192 * 4 + 40 + 600, registered->size);
	EXPECT_EQ(system_total + 600, cache_system->total_size);

	cache_remove(textures, item);
	EXPECT_EQ(0, textures->num_items);
	// The removed item was the most recently used one, so `recent_item` must be reset or it would
	// point at an item that is gone.
	EXPECT_EQ(nullptr, textures->recent_item);
	EXPECT_EQ(8192 * 4 + 40, registered->size);
	EXPECT_EQ(system_total, cache_system->total_size);

	cache_add_item(textures, "textures/sea.dds", &tex, 300);
	int caches = cache_system->num_items;
	cache_delete(textures);
	EXPECT_EQ(caches - 1, cache_system->num_items);
	// The cache still held 300 bytes when deleted. They leave the total together with the fixed
	// 32808.
	EXPECT_EQ(system_total - (8192 * 4 + 40), cache_system->total_size);
}

TEST_F(Cache, DeleteFreesEveryItemFromTheLast)
{
	cache_record *cache = cache_init("meshes", 8, record_free);
	int a, b, c;
	cache_add_item(cache, "a", &a, 1);
	cache_add_item(cache, "b", &b, 1);
	cache_add_item(cache, "c", &c, 1);
	cache_delete(cache);
	ASSERT_EQ(3u, freed.size());
	EXPECT_EQ(&c, freed[0].second);
	EXPECT_EQ(&b, freed[1].second);
	EXPECT_EQ(&a, freed[2].second);
	EXPECT_EQ(0, cache_system->num_items);
}

TEST_F(Cache, DeletingTheSystemDeletesTheCachesStillInIt)
{
	cache_record *one = cache_init("one", 4, record_free);
	cache_record *two = cache_init("two", 4, record_free);
	int a, b;
	cache_add_item(one, "a", &a, 1);
	cache_add_item(two, "b", &b, 1);
	cache_delete(cache_system);
	// Deleting the system also resets the global pointer; both caches' items went through their
	// free callback on the way.
	EXPECT_EQ(nullptr, cache_system);
	EXPECT_EQ(2u, freed.size());
	cache_system_init(32); // for TearDown
}

// Registration happens in `cache_init`, so a cache made while no system exists is not picked up
// when one is created later. Its time limit and callbacks then have no effect during maintenance,
// though deleting it still frees its items.
TEST_F(Cache, CacheMadeBeforeTheSystemIsNeitherCountedNorMaintained)
{
	cache_delete(cache_system);
	cache_record *early = cache_init("early", 4, record_free);
	cache_set_compact(early, record_compact);
	cache_set_time_limit(early, five_minutes);
	cache_system_init(32);
	EXPECT_EQ(0, cache_system->num_items);

	int a;
	cache_add_item(early, "a", &a, 1);
	create_game_window(true);
	run_until(start_time + 20 * period);
	EXPECT_TRUE(compacted.empty());
	EXPECT_TRUE(freed.empty());
	cache_delete(early);
	EXPECT_EQ(1u, freed.size());
}

TEST_F(Cache, SetNameSortsAgain)
{
	cache_record *cache = cache_init("test cache", 4, NULL);
	int a, b, c;
	cache_add_item(cache, "a", &a, 1);
	cache_add_item(cache, "b", &b, 1);
	cache_add_item(cache, "c", &c, 1);
	// The item is looked up by data pointer, renamed and moved to its new place: "a" becomes "d"
	// and goes from first to last.
	EXPECT_EQ(&a, cache_set_name(cache, "d", &a)->data);
	EXPECT_EQ((std::vector<std::string>{"b", "c", "d"}), names(cache));
	EXPECT_EQ(&a, cache_find_item(cache, "d"));
	// The address of `cache` is not the data of any item, so there is nothing to rename and the
	// result is NULL.
	EXPECT_EQ(nullptr, cache_set_name(cache, "e", &cache));
	cache_delete(cache);
}

TEST_F(Cache, MaintenanceRunsOncePerPeriodAndNeverAtTimeZero)
{
	cache_record *cache = cache_init("meshes", 4, NULL);
	cache_set_compact(cache, record_compact);
	cache_set_time_limit(cache, 1); // everything old at once
	int a;
	cache_add_item(cache, "a", &a, 1);
	// Raises the access count to 2, which lets the test see whether a pass has run, as a pass
	// resets it to 0.
	cache_find(cache, "a");

	// 59999 ms after the start is one short of a period, so the count stays 2; the next
	// millisecond triggers the pass. The item is not compacted there despite its limit of 1,
	// because it was used since the pass before.
	cur_time = start_time + period - 1;
	cache_system_maint(get_show_window(game_window_id));
	EXPECT_EQ(2, cache->items[0]->access_count);
	cur_time = start_time + period;
	cache_system_maint(get_show_window(game_window_id));
	EXPECT_EQ(0, cache->items[0]->access_count);
	EXPECT_EQ(start_time + period, cache_system->LRU_time);
	EXPECT_EQ(start_time + period, cache->LRU_time);

	// The item now has an access count of 0 and would be due for compaction if a pass ran, so an
	// empty `compacted` shows that none did.
	cur_time = 0;
	cache_system->LRU_time = 0;
	cache_system_maint(get_show_window(game_window_id));
	EXPECT_TRUE(compacted.empty());
	cache_delete(cache);
}

// An item used every 4 minutes is never compacted; one left alone is
// compacted at the first pass that finds it unused since the pass before
// and last used more than 5 minutes ago, then again only after another
// full period without use (the size change counts as a use).
TEST_F(Cache, CompactionByAge)
{
	cache_record *meshes = cache_init("Q3d cache", 1500, NULL);
	cache_set_compact(meshes, record_compact);
	cache_set_time_limit(meshes, five_minutes);
	int used, left;
	cache_add_item(meshes, "used", &used, 5000);
	cache_item *idle = cache_add_item(meshes, "idle", &left, 5000);
	releasable[&left] = 4000;
	int registered_size = system_item(meshes)->size;

	// The lookup comes before maintenance within the same second, so a use that falls on a pass is
	// seen by that pass.
	auto run_using = [&](uint32_t until) {
		while (cur_time < until) {
			cur_time += 1000;
			if ((cur_time - start_time) % (4 * period) == 0)
				cache_find(meshes, "used");
			cache_system_maint(get_show_window(game_window_id));
		}
	};

	// The pass at 1 period clears the count left by the add. At 5 periods the age is exactly
	// 300000, which is not yet over the limit, so the pass at 6 compacts. Its size change makes
	// the item used again at 6, and by 11 it is again exactly five minutes old. Stopping at 11.5
	// shows that no second call came early.
	run_using(start_time + 11 * period + period / 2);
	ASSERT_EQ(1u, compacted.size());
	EXPECT_EQ(std::make_pair(start_time + 6 * period, static_cast<void *>(&left)), compacted[0]);
	EXPECT_EQ(1000, idle->size);
	EXPECT_EQ(6000, meshes->total_size);
	EXPECT_EQ(registered_size - 4000, system_item(meshes)->size);
	EXPECT_TRUE(freed.empty());

	run_using(start_time + 12 * period);
	ASSERT_EQ(2u, compacted.size());
	EXPECT_EQ(std::make_pair(start_time + 12 * period, static_cast<void *>(&left)), compacted[1]);
	// `record_compact` has nothing left to release and returns 0, so the second call leaves the
	// size unchanged.
	EXPECT_EQ(1000, idle->size);
	cache_delete(meshes);
}

// Old unused items leave a cache with a free callback only while the game
// window is shown; until then they are only compacted.
TEST_F(Cache, RemovalByAgeOnlyWhileTheGameWindowIsShown)
{
	// With no window or a hidden one, compactions fall at 6 and 12 periods; even one that releases
	// 0 bytes restarts the item's age. A shown window turns the first of them into a removal, so
	// nothing is compacted. Shown from 12 on, the item is compacted at 6 and removed at 12.
	struct {
		const char *what;
		int window; // -1 none, 0 hidden, 1 shown
		uint32_t shown_from; // 0: never
		uint32_t freed_at;   // 0: never
		size_t compactions;
	} cases[] = {
		{"no game window", -1, 0, 0, 2},
		{"hidden", 0, 0, 0, 2},
		{"shown", 1, 0, start_time + 6 * period, 0},
		{"shown late", 0, start_time + 12 * period, start_time + 12 * period, 1},
	};
	for (const auto &c : cases) {
		freed.clear();
		compacted.clear();
		cur_time = start_time;
		// The case before left this twelve periods ahead of the clock, which has just been set
		// back.
		cache_system->LRU_time = start_time;
		game_window_id = -1;
		if (c.window >= 0)
			create_game_window(c.window == 1);

		cache_record *cache = cache_init("sounds", 8, record_free);
		cache_set_compact(cache, record_compact);
		cache_set_time_limit(cache, five_minutes);
		int old_data, fresh_data;
		cache_add_item(cache, "old", &old_data, 10);
		cache_add_item(cache, "fresh", &fresh_data, 10);

		for (uint32_t t = start_time; t < start_time + 12 * period;) {
			t += 1000;
			cur_time = t;
			cache_find(cache, "fresh");
			// The window appears before the maintenance call of the same second, so the pass at 12
			// periods already sees it as shown.
			if (c.shown_from && t >= c.shown_from)
				create_game_window(true);
			cache_system_maint(get_show_window(game_window_id));
		}

		if (c.freed_at) {
			ASSERT_EQ(1u, freed.size()) << c.what;
			EXPECT_EQ(std::make_pair(c.freed_at, static_cast<void *>(&old_data)), freed[0]) << c.what;
			EXPECT_EQ(nullptr, cache_find(cache, "old")) << c.what;
		} else {
			EXPECT_TRUE(freed.empty()) << c.what;
			EXPECT_NE(nullptr, cache_find(cache, "old")) << c.what;
		}
		EXPECT_EQ(c.compactions, compacted.size()) << c.what;
		for (const auto &call : compacted)
			EXPECT_EQ(&old_data, call.second) << c.what;
		EXPECT_NE(nullptr, cache_find(cache, "fresh")) << c.what;

		freed.clear();
		cache_delete(cache);
	}
}

TEST_F(Cache, WithoutCompactionNothingIsEverRemoved)
{
	create_game_window(true);
	cache_record *cache = cache_init("plain", 8, record_free);
	cache_set_time_limit(cache, five_minutes);
	int a;
	cache_add_item(cache, "a", &a, 1);
	run_until(start_time + 30 * period);
	EXPECT_TRUE(freed.empty());
	// The count from the add is still 1 after 30 periods: without a compact callback a pass skips
	// the cache entirely and does not even reset the counts.
	EXPECT_EQ(1, cache->items[0]->access_count);
	cache_delete(cache);
}

// No time limit is set here, and a new cache starts with 0. Neither callback may run, even with
// both present and the window shown.
TEST_F(Cache, ZeroTimeLimitSwitchesMaintenanceOff)
{
	create_game_window(true);
	cache_record *cache = cache_init("unlimited", 8, record_free);
	cache_set_compact(cache, record_compact);
	int a;
	cache_add_item(cache, "a", &a, 1);
	run_until(start_time + 30 * period);
	EXPECT_TRUE(freed.empty());
	EXPECT_TRUE(compacted.empty());
	cache_delete(cache);
}

TEST_F(Cache, SizeLimitIsOnlyRecorded)
{
	create_game_window(true);
	cache_record *cache = cache_init("limited", 8, record_free);
	cache_set_size_limit(cache, 10);
	cache_set_time_limit(cache, five_minutes);
	cache_set_compact(cache, record_compact);
	int a;
	cache_add_item(cache, "a", &a, 1000);
	EXPECT_EQ(10, cache->size_limit);
	// At this pass the item is one minute old, well inside its time limit, so only the exceeded
	// size limit (1000 against 10) could cause a removal.
	cur_time = start_time + period;
	cache_system_maint(get_show_window(game_window_id));
	EXPECT_TRUE(freed.empty());
	EXPECT_TRUE(compacted.empty());
	EXPECT_EQ(1000, cache->total_size);
	cache_delete(cache);
}

// Strips the leading colour byte and returns the rest. The cast is needed because 129 would be
// negative in a signed char.
std::string chat_line(int index)
{
	const text_entry &e = chat_history[index];
	EXPECT_EQ(3, e.channel);
	EXPECT_EQ(127 + 2, static_cast<unsigned char>(e.text[0])); // yellow1
	return std::string(e.text + 1, e.len - 1);
}

TEST_F(Cache, DumpPrintsOneLinePerItemWithScaledSizes)
{
	cache_record *cache = cache_init("texture cache", 8, NULL);
	int a, b, c, d;
	cache_add_item(cache, "a", &a, 100000);
	cache_add_item(cache, "b", &b, 100001);
	cache_add_item(cache, "c", &c, 200000000);
	cache_add_item(cache, "d", &d, 100000000);
	cache_dump_sizes(cache);
	// This is the index of the last line, so 3 means four lines.
	ASSERT_EQ(3, chat_history_last);
	EXPECT_EQ("Cache size 100000  - 0: a", chat_line(0));
	// Up to 100000 the size is printed in bytes. Above that it is divided by 1024 and cut off:
	// 100001 gives 97K and 100000000 gives 97656K. The largest, 200000000, is divided by 1024
	// twice and gives 190M.
	EXPECT_EQ("Cache size     97K - 1: b", chat_line(1));
	EXPECT_EQ("Cache size    190M - 2: c", chat_line(2));
	EXPECT_EQ("Cache size  97656K - 3: d", chat_line(3));
	cache_delete(cache);
}

TEST_F(Cache, DumpOfTheSystemCountsEachCachesItems)
{
	cache_record *textures = cache_init("texture cache", 8192, NULL);
	cache_record *meshes = cache_init("Q3d cache", 1500, NULL);
	int a, b;
	cache_add_item(meshes, "tree.q3d", &a, 200);
	cache_add_item(meshes, "rock.q3d", &b, 300);
	cache_dump_sizes(cache_system);
	ASSERT_EQ(1, chat_history_last);
	// The system is sorted by name too, so "Q3d cache" comes first although it was created second.
	// Its size is 1500 * 4 + 40 + 200 + 300 = 6540.
	EXPECT_EQ("Cache size   6540  - 0: Q3d cache (2 items)", chat_line(0));
	EXPECT_EQ("Cache size  32808  - 1: texture cache (0 items)", chat_line(1));
	cache_delete(meshes);
	cache_delete(textures);
}

} // namespace
