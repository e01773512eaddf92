/*
 * Keeps entries in singly linked chains, one per bucket, chosen by the key's hash modulo the
 * bucket count. Adding, finding and deleting all start from the same bucket computation, so a
 * key's hash must not change while its entry is stored. The table owns its entries, and its values
 * only if free_fn is set; keys are held as bare pointers and are not freed. The iterator's
 * position lives in the table itself, so one table supports one walk at a time.
 */
#include "base/hash.h"

#include <cstdlib>
#include <cstring>

namespace
{

const uint32_t STR_HASH_SEED = 5381;
const uint32_t STR_HASH_FACTOR = 33;
const uint32_t MEM_HASH_SEED = 0x811c9dc5;
const uint32_t MEM_HASH_FACTOR = 1607;

hash_entry **bucket_of(hash_table *table, const void *key)
{
	return &table->buckets[table->hash_fn(key) % table->size];
}

void free_entry(hash_table *table, hash_entry *entry)
{
	if (table->free_fn)
		table->free_fn(entry->value);
	free(entry);
}

// Steps iter_bucket past the current bucket to the next non-empty one.
hash_entry *first_entry_after_current_bucket(hash_table *table)
{
	table->iter_entry = NULL;
	table->iter_bucket++;
	while (static_cast<uint32_t>(table->iter_bucket) < table->size) {
		hash_entry *first = table->buckets[table->iter_bucket];
		if (first) {
			table->iter_entry = first;
			return first;
		}
		table->iter_bucket++;
	}
	return NULL;
}

} // namespace

hash_table *create_hash_table(uint32_t size, hash_fn_type hash_fn, cmp_fn_type cmp_fn, free_fn_type free_fn)
{
	// A table without buckets would divide by zero on the first key.
	if (size == 0)
		return NULL;
	hash_table *table = static_cast<hash_table *>(calloc(1, sizeof(hash_table)));
	if (!table)
		return NULL;
	table->buckets = static_cast<hash_entry **>(calloc(size, sizeof(hash_entry *)));
	if (!table->buckets) {
		free(table);
		return NULL;
	}
	table->size = size;
	// With iter_entry null from calloc, -1 lets a walk begin at bucket 0 even before
	// hash_start_iterator.
	table->iter_bucket = -1;
	table->hash_fn = hash_fn;
	table->cmp_fn = cmp_fn;
	table->free_fn = free_fn;
	return table;
}

int destroy_hash_table(hash_table *table)
{
	if (!table)
		return 0;
	for (uint32_t i = 0; i < table->size; i++) {
		hash_entry *entry = table->buckets[i];
		while (entry) {
			hash_entry *next = entry->next;
			free_entry(table, entry);
			entry = next;
		}
	}
	free(table->buckets);
	free(table);
	return 1;
}

// On a 0 return nothing was stored, so the value still belongs to the caller. A text key must stay
// valid as long as its entry.
int hash_add(hash_table *table, const void *key, void *value)
{
	if (!table || !table->hash_fn)
		return 0;
	hash_entry *entry = static_cast<hash_entry *>(malloc(sizeof(hash_entry)));
	if (!entry)
		return 0;
	hash_entry **bucket = bucket_of(table, key);
	entry->key = key;
	entry->value = value;
	entry->next = *bucket;
	*bucket = entry;
	table->count++;
	return 1;
}

hash_entry *hash_get(hash_table *table, const void *key)
{
	if (!table || !table->hash_fn || !table->cmp_fn)
		return NULL;
	for (hash_entry *entry = *bucket_of(table, key); entry; entry = entry->next) {
		if (table->cmp_fn(key, entry->key))
			return entry;
	}
	return NULL;
}

int hash_delete(hash_table *table, const void *key)
{
	if (!table || !table->hash_fn || !table->cmp_fn)
		return 0;
	int removed = 0;
	// Holding the address of the link, not the previous entry, lets the bucket head and a middle
	// entry be removed by the same assignment. The walk goes on after a match, so key must outlive
	// the values freed on the way.
	hash_entry **link = bucket_of(table, key);
	while (*link) {
		hash_entry *entry = *link;
		if (!table->cmp_fn(key, entry->key)) {
			link = &entry->next;
			continue;
		}
		*link = entry->next;
		free_entry(table, entry);
		table->count--;
		removed++;
	}
	return removed;
}

void hash_start_iterator(hash_table *table)
{
	if (!table)
		return;
	// Bucket -1 marks a walk that has not returned anything yet. If bucket 0 is empty, the first
	// hash_get_next falls through to the search, which steps from -1 to 0 and onwards.
	table->iter_entry = table->buckets[0];
	table->iter_bucket = -1;
}

hash_entry *hash_get_next(hash_table *table)
{
	if (!table)
		return NULL;
	// A finished walk leaves iter_bucket at size, so further calls keep returning null until a
	// restart.
	if (table->iter_bucket >= 0 && static_cast<uint32_t>(table->iter_bucket) >= table->size)
		return NULL;
	if (table->iter_bucket == -1 && table->iter_entry && table->iter_entry == table->buckets[0]) {
		table->iter_bucket = 0;
		return table->iter_entry;
	}
	if (table->iter_entry && table->iter_entry->next) {
		table->iter_entry = table->iter_entry->next;
		return table->iter_entry;
	}
	return first_entry_after_current_bucket(table);
}

// Keeps the low 32 bits; keys that differ only above them share a bucket and are told apart by
// cmp_fn_int.
uint32_t hash_fn_int(const void *key)
{
	return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(key));
}

int cmp_fn_int(const void *a, const void *b)
{
	return a == b;
}

uint32_t hash_fn_str(const void *key)
{
	const char *text = static_cast<const char *>(key);
	uint32_t h = STR_HASH_SEED;
	for (; *text; text++) {
		// Sign extension matters: byte 0x80 adds 0xffffff80, not 128. Plain char would make the
		// hash depend on the platform.
		int32_t b = static_cast<signed char>(*text);
		h = h * STR_HASH_FACTOR + static_cast<uint32_t>(b);
	}
	// For "a" the result is 5381 * 33 + 97 - 1 = 177669.
	return h - 1;
}

int cmp_fn_str(const void *a, const void *b)
{
	return strcmp(static_cast<const char *>(a), static_cast<const char *>(b)) == 0;
}

uint32_t mem_hash(const void *bytes, size_t length)
{
	const unsigned char *p = static_cast<const unsigned char *>(bytes);
	uint32_t h = MEM_HASH_SEED;
	for (size_t i = 0; i < length; i++)
		h = (h * MEM_HASH_FACTOR) ^ p[i];
	return h;
}
