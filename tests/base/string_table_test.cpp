/*
 * Exercises a table of named pointers and the string helpers that sort, search and merge names.
 * Added entries wait in a pending part until a sort brings them into the sorted part, and a lookup
 * sees just the sorted part, so the tests add, sort and then find. Most values are small numbers
 * dressed as pointers, which tells entries with equal names apart. The later tests call the
 * helpers directly, through callbacks that read or swap names by index. Names are ordered by
 * unsigned bytes, as strcmp orders them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/sort_helpers.h"
#include "base/string_table.h"

namespace
{

// The pointer is an identity and must not be dereferenced or passed to free.
void *tag(uintptr_t n)
{
	return reinterpret_cast<void *>(n);
}

// Returns 0 for a missing name, so tags have to start at 1 to be told from a miss.
uintptr_t found_value(string_table *table, const char *name)
{
	void **value = string_table_find(table, name);
	return value ? reinterpret_cast<uintptr_t>(*value) : 0;
}

std::vector<std::string> sorted_names(const string_table *table)
{
	std::vector<std::string> names;
	for (int i = 0; i < table->sorted; i++)
		names.push_back(table->entries[i].name);
	return names;
}

// Releases the table in two steps, because string_table_free leaves the struct itself to the
// caller. The stored values are not freed, which suits tags.
struct table_owner {
	string_table *table;
	explicit table_owner(int capacity) : table(string_table_create(capacity)) {}
	~table_owner()
	{
		if (!table)
			return;
		string_table_free(table);
		free(table);
	}
};

// A plain array of names for the sort helpers.
const char *name_at(void *table, int index)
{
	return static_cast<const char **>(table)[index];
}

void swap_names(void *table, int i, int j)
{
	std::swap(static_cast<const char **>(table)[i], static_cast<const char **>(table)[j]);
}

// strcmp compares bytes as unsigned, so "\x80z" sorts after "~" even where char is signed.
bool unsigned_less(const std::string &a, const std::string &b)
{
	return strcmp(a.c_str(), b.c_str()) < 0;
}

} // namespace

TEST(StringTable, SortedNamesAreFoundMissingOnesAreNot)
{
	table_owner owner(8);
	string_table *t = owner.table;
	ASSERT_NE(nullptr, t);
	string_table_add(t, "b", tag(2));
	string_table_add(t, "a", tag(1));
	string_table_add(t, "c", tag(3));
	EXPECT_EQ(3, string_table_sort(t));
	EXPECT_EQ((std::vector<std::string>{"a", "b", "c"}), sorted_names(t));
	EXPECT_EQ(2u, found_value(t, "b"));
	EXPECT_EQ(nullptr, string_table_find(t, "d"));
	EXPECT_EQ(nullptr, string_table_find(t, ""));
	EXPECT_EQ(0, t->pending);
}

TEST(StringTable, PendingEntriesAreFoundOnlyAfterTheNextSort)
{
	table_owner owner(8);
	string_table *t = owner.table;
	string_table_add(t, "mango", tag(1));
	string_table_add(t, "apple", tag(2));
	string_table_sort(t);
	string_table_add(t, "banana", tag(3));
	string_table_add(t, "zucchini", tag(4));
	EXPECT_EQ(nullptr, string_table_find(t, "banana"));
	EXPECT_EQ(2, t->pending);

	EXPECT_EQ(4, string_table_sort(t));
	EXPECT_EQ((std::vector<std::string>{"apple", "banana", "mango", "zucchini"}), sorted_names(t));
	for (const char *name : {"apple", "banana", "mango", "zucchini"})
		EXPECT_NE(nullptr, string_table_find(t, name)) << name;
	EXPECT_EQ(3u, found_value(t, "banana"));
}

// With equal names the lookup may land on either entry, so just the stored order is fixed: the
// batch sorted first stays in front.
TEST(StringTable, EqualNamesKeepTheEarlierBatchFirst)
{
	table_owner owner(4);
	string_table *t = owner.table;
	string_table_add(t, "same", tag(1));
	string_table_sort(t);
	string_table_add(t, "same", tag(2));
	string_table_sort(t);
	ASSERT_EQ(2, t->sorted);
	EXPECT_EQ(tag(1), t->entries[0].value);
	EXPECT_EQ(tag(2), t->entries[1].value);
	uintptr_t found = found_value(t, "same");
	EXPECT_TRUE(found == 1 || found == 2);
}

TEST(StringTable, Latin1NamesAreFound)
{
	table_owner owner(8);
	string_table *t = owner.table;
	const char *names[] = {"\xe9t\xe9", "zeta", "\xe0", "alpha", "\xe9pee", "Zorro"};
	for (uintptr_t i = 0; i < 6; i++)
		string_table_add(t, names[i], tag(i + 1));
	string_table_sort(t);
	for (uintptr_t i = 0; i < 6; i++)
		EXPECT_EQ(i + 1, found_value(t, names[i])) << i;
	// This byte begins two stored names but is not a name itself, so a prefix must not count as a
	// match.
	EXPECT_EQ(nullptr, string_table_find(t, "\xe9"));
}

TEST(StringTable, AddBeyondCapacityIsRefused)
{
	table_owner owner(2);
	string_table *t = owner.table;
	string_table_add(t, "one", tag(1));
	string_table_add(t, "two", tag(2));
	// A refused add still returns the table, so the refusal shows in the pending count and not in
	// the result.
	EXPECT_EQ(t, string_table_add(t, "three", tag(3)));
	EXPECT_EQ(2, t->pending);
	string_table_sort(t);
	EXPECT_EQ(nullptr, string_table_find(t, "three"));
	EXPECT_EQ(2u, found_value(t, "two"));
}

// The values come from malloc, so table_owner would not do here: it leaves values alone. The
// struct outlives string_table_free_with and is freed last.
TEST(StringTable, FreeWithReachesSortedAndPendingValues)
{
	string_table *t = string_table_create(4);
	string_table_add(t, "x", malloc(8));
	string_table_sort(t);
	string_table_add(t, "y", malloc(8));
	// The sanitizer build's leak checker sees a value left behind.
	string_table_free_with(t, free);
	EXPECT_EQ(nullptr, t->entries);
	free(t);
}

TEST(SortStrings, OrdersLikeStrcmpAndSearchFindsEveryName)
{
	std::vector<std::string> names = {"", "a", "ab", "abc", "abd", "abc", "b", "ba", "\xff", "\x80z",
		"prefix_long_shared_1", "prefix_long_shared_0", "prefix_long", "B", "~", "a", "zz", "z"};
	// 211 is prime and does not divide 7919, so the 200 numbers are distinct and come out
	// scrambled: 0, 112, 13 and so on.
	for (int i = 0; i < 200; i++)
		names.push_back("n" + std::to_string((i * 7919) % 211));
	// These pointers refer into names, which must therefore not grow or change while table is in
	// use.
	std::vector<const char *> table;
	for (const std::string &n : names)
		table.push_back(n.c_str());

	sort_strings(table.data(), name_at, swap_names, static_cast<int>(table.size()));

	std::vector<std::string> expected = names;
	std::sort(expected.begin(), expected.end(), unsigned_less);
	std::vector<std::string> got(table.begin(), table.end());
	EXPECT_EQ(expected, got);

	int count = static_cast<int>(table.size());
	for (const std::string &n : names) {
		int index = search_sorted_strings(table.data(), name_at, count, n.c_str());
		ASSERT_GE(index, 0) << n;
		// Compares the text and not the index, since "a" and "abc" each occur twice.
		EXPECT_EQ(n, table[index]);
	}
	for (const char *missing : {"aa", "abcd", "prefix_long_", "\xfe", "zzz"})
		EXPECT_EQ(-1, search_sorted_strings(table.data(), name_at, count, missing)) << missing;
	EXPECT_EQ(-1, search_sorted_strings(table.data(), name_at, 0, "a"));
}

TEST(SortStrings, TwoEntriesAndOneEntryRanges)
{
	const char *two[] = {"beta", "alpha"};
	// Both bounds are inclusive: 0 and 1 cover two entries, 0 and 0 just one.
	multikey_quicksort(two, name_at, swap_names, 0, 1, 0);
	EXPECT_STREQ("alpha", two[0]);
	const char *one[] = {"only"};
	multikey_quicksort(one, name_at, swap_names, 0, 0, 0);
	EXPECT_STREQ("only", one[0]);
	sort_strings(one, name_at, swap_names, 0);
	EXPECT_STREQ("only", one[0]);
}

TEST(MergeSortedStrings, TakesFromTheRightOnlyWhenStrictlySmaller)
{
	string_table_entry source[] = {
		{"a", tag(1)}, {"c", tag(2)}, {"a", tag(3)}, {"b", tag(4)}, {"c", tag(5)}};
	string_table_entry merged[5] = {};
	// The first 2 entries form the left run, the next 3 the right. On a tie the left goes first:
	// a1, a3, b4, c2, c5.
	merge_sorted_strings(source, merged, string_table_entry_name, string_table_entry_copy, 2, 3);
	std::vector<uintptr_t> order;
	for (const string_table_entry &e : merged)
		order.push_back(reinterpret_cast<uintptr_t>(e.value));
	EXPECT_EQ((std::vector<uintptr_t>{1, 3, 4, 2, 5}), order);
}
