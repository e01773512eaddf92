// Chained hash table of untyped entries with a fixed number of buckets.
// The caller supplies the hash, the equality test and (optionally) the
// function that frees a value when its entry goes. Adding never replaces:
// equal keys stay side by side and lookups find the newest. Iteration runs
// bucket by bucket, each chain newest first; the table must not change
// while it is walked. Not locked: one thread (the client's main thread)
// owns each table. mem_hash is the byte hash of the archive index and of
// the texture cache.
#ifndef QV_BASE_HASH_H
#define QV_BASE_HASH_H

#include <cstddef>
#include <cstdint>

// A key is pointer-sized: an integer cast to a pointer, or a real pointer.
typedef uint32_t (*hash_fn_type)(const void *key);
// Nonzero when the two keys are equal.
typedef int (*cmp_fn_type)(const void *a, const void *b);
typedef void (*free_fn_type)(void *value);

struct hash_entry {
	const void *key;
	void *value;
	hash_entry *next;
};

struct hash_table {
	uint32_t size;
	int count;
	hash_entry **buckets;
	hash_entry *iter_entry;
	int iter_bucket;
	hash_fn_type hash_fn;
	cmp_fn_type cmp_fn;
	free_fn_type free_fn;
};

// Null when an allocation fails or size is 0.
hash_table *create_hash_table(uint32_t size, hash_fn_type hash_fn, cmp_fn_type cmp_fn, free_fn_type free_fn);
// Frees every entry (values through free_fn when set) and the table; 0 for null.
int destroy_hash_table(hash_table *table);

int hash_add(hash_table *table, const void *key, void *value);
hash_entry *hash_get(hash_table *table, const void *key);
// Removes every entry with an equal key; returns how many went.
int hash_delete(hash_table *table, const void *key);

void hash_start_iterator(hash_table *table);
hash_entry *hash_get_next(hash_table *table);

uint32_t hash_fn_int(const void *key);
int cmp_fn_int(const void *a, const void *b);
// Key is a terminated text; bytes count as signed chars.
uint32_t hash_fn_str(const void *key);
int cmp_fn_str(const void *a, const void *b);

uint32_t mem_hash(const void *bytes, size_t length);

#endif
