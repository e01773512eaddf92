/*
 * Exercises the chained hash table: adding, finding, deleting, iterating and destroying, plus the
 * hash and compare functions it is given. Most tests use integers stored directly in the key and
 * value pointers with an identity hash, so a key's bucket is simply the key modulo the bucket
 * count and the iteration order can be worked out by hand.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "base/hash.h"

namespace
{

// The number itself becomes the pointer. It is never dereferenced, which is why `cmp_fn_int` must
// compare the pointers and not what they point to.
const void *int_key(uintptr_t n)
{
	return reinterpret_cast<const void *>(n);
}

void *int_value(uintptr_t n)
{
	return reinterpret_cast<void *>(n);
}

uintptr_t as_int(const void *p)
{
	return reinterpret_cast<uintptr_t>(p);
}

// Shared by the tests of this program, so a test that uses it sets it to 0 first.
int freed_values;

void count_free(void *)
{
	freed_values++;
}

} // namespace

TEST(HashTable, EqualKeysStayTwiceNewestFoundDeleteRemovesBoth)
{
	freed_values = 0;
	hash_table *table = create_hash_table(16, hash_fn_int, cmp_fn_int, count_free);
	ASSERT_NE(nullptr, table);
	ASSERT_EQ(1, hash_add(table, int_key(7), int_value(100)));
	ASSERT_EQ(1, hash_add(table, int_key(7), int_value(200)));
	EXPECT_EQ(2, table->count);

	hash_entry *found = hash_get(table, int_key(7));
	ASSERT_NE(nullptr, found);
	EXPECT_EQ(200u, as_int(found->value));

	// The result is the number of entries removed, not a success flag, and the free callback runs
	// once for each of them.
	EXPECT_EQ(2, hash_delete(table, int_key(7)));
	EXPECT_EQ(2, freed_values);
	EXPECT_EQ(0, table->count);
	EXPECT_EQ(nullptr, hash_get(table, int_key(7)));
	EXPECT_EQ(0, hash_delete(table, int_key(7)));
	EXPECT_EQ(1, destroy_hash_table(table));
}

TEST(HashTable, ManyKeysInFewBucketsAreAllFound)
{
	const uintptr_t keys = 5000;
	// 5000 keys in 7 buckets give chains of over 700 entries. Deleting the even keys then unlinks
	// entries at many places in the chains, and the odd ones must all remain reachable.
	hash_table *table = create_hash_table(7, hash_fn_int, cmp_fn_int, NULL);
	ASSERT_NE(nullptr, table);
	for (uintptr_t k = 0; k < keys; k++)
		ASSERT_EQ(1, hash_add(table, int_key(k), int_value(k * 3)));
	EXPECT_EQ(static_cast<int>(keys), table->count);

	for (uintptr_t k = 0; k < keys; k += 2)
		ASSERT_EQ(1, hash_delete(table, int_key(k)));
	for (uintptr_t k = 0; k < keys; k++) {
		hash_entry *entry = hash_get(table, int_key(k));
		if (k % 2 == 0) {
			EXPECT_EQ(nullptr, entry) << k;
		} else {
			ASSERT_NE(nullptr, entry) << k;
			EXPECT_EQ(k * 3, as_int(entry->value));
		}
	}
	EXPECT_EQ(static_cast<int>(keys / 2), table->count);
	destroy_hash_table(table);
}

TEST(HashTable, DestroyFreesEveryValue)
{
	hash_table *table = create_hash_table(3, hash_fn_int, cmp_fn_int, free);
	for (uintptr_t k = 0; k < 10; k++)
		hash_add(table, int_key(k), malloc(16));
	// The leak checker of the sanitizer build sees any value left behind.
	EXPECT_EQ(1, destroy_hash_table(table));
	// Destroying NULL is allowed and reports 0.
	EXPECT_EQ(0, destroy_hash_table(NULL));
}

TEST(HashTable, BucketCountZeroIsRefused)
{
	EXPECT_EQ(nullptr, create_hash_table(0, hash_fn_int, cmp_fn_int, NULL));
}

TEST(HashTable, MissingTableOrFunctionsGiveFailureResults)
{
	EXPECT_EQ(0, hash_add(NULL, int_key(1), NULL));
	EXPECT_EQ(nullptr, hash_get(NULL, int_key(1)));
	EXPECT_EQ(0, hash_delete(NULL, int_key(1)));
	EXPECT_EQ(nullptr, hash_get_next(NULL));

	// A table can be created without its functions; the calls that need them fail instead. Adding
	// needs the hash, so here nothing is stored.
	hash_table *no_hash = create_hash_table(4, NULL, cmp_fn_int, NULL);
	EXPECT_EQ(0, hash_add(no_hash, int_key(1), NULL));
	EXPECT_EQ(0, no_hash->count);
	destroy_hash_table(no_hash);

	// Adding does not compare keys and so succeeds, while finding and deleting both need the
	// comparison. The entry stays until the table is destroyed.
	hash_table *no_cmp = create_hash_table(4, hash_fn_int, NULL, NULL);
	EXPECT_EQ(1, hash_add(no_cmp, int_key(1), NULL));
	EXPECT_EQ(nullptr, hash_get(no_cmp, int_key(1)));
	EXPECT_EQ(0, hash_delete(no_cmp, int_key(1)));
	EXPECT_EQ(1, no_cmp->count);
	destroy_hash_table(no_cmp);
}

TEST(HashTable, IterationGoesBucketByBucketNewestFirst)
{
	// Identity hash over 4 buckets: bucket 0 stays empty.
	hash_table *table = create_hash_table(4, hash_fn_int, cmp_fn_int, NULL);
	for (uintptr_t k : {1, 3, 5, 2, 9, 7})
		hash_add(table, int_key(k), NULL);

	std::vector<uintptr_t> seen;
	hash_start_iterator(table);
	// The bound ends the test if the iterator were to run in circles.
	for (int guard = 0; guard < 100; guard++) {
		hash_entry *entry = hash_get_next(table);
		if (!entry)
			break;
		seen.push_back(as_int(entry->key));
	}
	// Keys 1, 5 and 9 share bucket 1, key 2 is alone in bucket 2, and 3 and 7 share bucket 3. New
	// entries go to the front of their chain, so each bucket reads backwards.
	std::vector<uintptr_t> expected = {9, 5, 1, 2, 7, 3};
	EXPECT_EQ(expected, seen);
	EXPECT_EQ(nullptr, hash_get_next(table));
	destroy_hash_table(table);
}

TEST(HashTable, IterationStartsInBucketZeroWhenItHoldsEntries)
{
	hash_table *table = create_hash_table(3, hash_fn_int, cmp_fn_int, NULL);
	for (uintptr_t k : {3, 4, 6})
		hash_add(table, int_key(k), NULL);
	std::vector<uintptr_t> seen;
	hash_start_iterator(table);
	for (hash_entry *e = hash_get_next(table); e && seen.size() < 10; e = hash_get_next(table))
		seen.push_back(as_int(e->key));
	// Keys 3 and 6 fall in bucket 0 and key 4 in bucket 1.
	std::vector<uintptr_t> expected = {6, 3, 4};
	EXPECT_EQ(expected, seen);
	destroy_hash_table(table);
}

TEST(HashTable, IteratingAnEmptyTableGivesNothing)
{
	hash_table *table = create_hash_table(5, hash_fn_int, cmp_fn_int, NULL);
	hash_start_iterator(table);
	EXPECT_EQ(nullptr, hash_get_next(table));
	EXPECT_EQ(nullptr, hash_get_next(table));
	destroy_hash_table(table);
}

TEST(HashTable, StringKeysCompareByContent)
{
	hash_table *table = create_hash_table(8, hash_fn_str, cmp_fn_str, NULL);
	// An array of its own, so its address differs from the literal used for the lookup and only
	// the content can match.
	char key[] = "sword";
	hash_add(table, key, int_value(1));
	hash_entry *entry = hash_get(table, "sword");
	ASSERT_NE(nullptr, entry);
	EXPECT_EQ(1u, as_int(entry->value));
	EXPECT_EQ(nullptr, hash_get(table, "Sword"));
	destroy_hash_table(table);
}

struct str_hash_case {
	const char *text;
	uint32_t expected;
};

TEST(HashFnStr, HighBytesCountAsNegative)
{
	// "a" adds 97 and "\x80" adds -128, so their results differ by 225: 177669 against 177444.
	// Reading bytes as unsigned would change the results for the last two.
	const str_hash_case cases[] = {
		{"", 5380u},
		{"a", 177669u},
		{"abc", 193485962u},
		{"\x80", 177444u},
		{"\xff\xff", 5859874u},
	};
	for (const str_hash_case &c : cases)
		EXPECT_EQ(c.expected, hash_fn_str(c.text)) << c.text;
}

TEST(MemHash, MultipliesBy1607AndXorsUnsignedBytes)
{
	// With length 0 the start value comes back and the pointer is not read, so NULL is accepted.
	EXPECT_EQ(0x811c9dc5u, mem_hash("", 0));
	EXPECT_EQ(0x811c9dc5u, mem_hash(NULL, 0));
	EXPECT_EQ(0x7aa25fc2u, mem_hash("a", 1));
	// Multiplying the start value gives 0x7aa25fa3; XOR with 0x61 ends in c2 and with 0xff in 5c.
	// A sign-extended 0xff would flip the upper three bytes as well.
	EXPECT_EQ(0x7aa25f5cu, mem_hash("\xff", 1));
	// The length is 2, so the "c" has no part in the result.
	EXPECT_EQ(0xd1471aacu, mem_hash("abc", 2));
}

TEST(HashFnInt, IdentityAndEquality)
{
	EXPECT_EQ(12345u, hash_fn_int(int_key(12345)));
	// Unlike strcmp, the compare functions return nonzero for equal keys.
	EXPECT_NE(0, cmp_fn_int(int_key(4), int_key(4)));
	EXPECT_EQ(0, cmp_fn_int(int_key(4), int_key(5)));
}
