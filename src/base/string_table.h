// A table from names to pointer-sized values, filled in batches and searched
// by binary search. Added entries wait behind the sorted ones until the next
// string_table_sort merges them in; lookups see sorted entries only. The
// table keeps the name pointers and never copies or frees the texts. Not
// locked; one thread owns a table. Nothing in the client uses it yet.
#ifndef QV_BASE_STRING_TABLE_H
#define QV_BASE_STRING_TABLE_H

struct string_table_entry {
	const char *name;
	void *value;
};

struct string_table {
	int pending;
	int capacity;
	int sorted;
	string_table_entry *entries;
	// Work area of the same capacity for merging.
	string_table_entry *scratch;
};

// Null when an allocation fails.
string_table *string_table_create(int capacity);
// Refuses (with a log line) an entry that would not fit in the capacity.
string_table *string_table_add(string_table *table, const char *name, void *value);
// Sorts the pending entries and merges them in (on equal names the older
// entry first); returns the number of entries in the merged table.
int string_table_sort(string_table *table);
// The address of the found entry's value, or null.
void **string_table_find(string_table *table, const char *name);
// Free both arrays; the record itself is the caller's to free (with free()).
void string_table_free(string_table *table);
void string_table_free_with(string_table *table, void (*free_value)(void *value));

// Callbacks over an array of string_table_entry for base/sort_helpers.h.
const char *string_table_entry_name(void *entries, int index);
void string_table_entry_swap(void *entries, int i, int j);
void string_table_entry_copy(void *source, int i, void *destination, int j);

#endif
