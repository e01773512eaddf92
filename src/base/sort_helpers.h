// Searching and sorting tables of named entries that are reached only
// through callbacks: a key callback gives the name at an index, a swap
// callback exchanges two entries, a copy callback copies one entry from one
// table into another. Names compare as unsigned bytes throughout (as strcmp
// does), so the search agrees with the sort for every ISO-8859-1 name.
// Stateless; any thread.
#ifndef QV_BASE_SORT_HELPERS_H
#define QV_BASE_SORT_HELPERS_H

typedef const char *(*sort_key_fn)(void *table, int index);
typedef void (*sort_swap_fn)(void *table, int i, int j);
typedef void (*sort_copy_fn)(void *source, int i, void *destination, int j);

// Binary search for the exact name over indices 0 to count - 1 of a sorted
// table; the index, or -1.
int search_sorted_strings(void *table, sort_key_fn key, int count, const char *name);
// Merges the sorted runs [0, left_count) and [left_count, left_count +
// right_count) of source into destination from index 0. Stable: on equal
// names the left run's entry comes first.
void merge_sorted_strings(void *source, void *destination, sort_key_fn key, sort_copy_fn copy,
	int left_count, int right_count);
void sort_strings(void *table, sort_key_fn key, sort_swap_fn swap, int count);
// Three-way radix quicksort of the inclusive range low..high, whose names
// all share their first depth characters.
void multikey_quicksort(void *table, sort_key_fn key, sort_swap_fn swap, int low, int high, int depth);

#endif
