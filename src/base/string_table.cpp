/*
 * Keeps two runs in one array: the sorted entries, then the pending ones in the order they were
 * added. Sorting orders the pending run in place, merges both runs into scratch and exchanges the
 * two array pointers, so it allocates nothing. An address obtained from string_table_find
 * therefore must not be kept across a sort, as it would then point into the work area.
 */
#include "base/string_table.h"

#include <cstdlib>

#include "base/qvloggingwrapper.h"
#include "base/sort_helpers.h"

string_table *string_table_create(int capacity)
{
	if (capacity < 0)
		capacity = 0;
	string_table *table = static_cast<string_table *>(calloc(1, sizeof(string_table)));
	if (!table)
		return NULL;
	// calloc may return null for a count of zero, which would look like a failure, so one entry is
	// allocated while capacity stays 0.
	size_t count = capacity > 0 ? static_cast<size_t>(capacity) : 1;
	table->entries = static_cast<string_table_entry *>(calloc(count, sizeof(string_table_entry)));
	table->scratch = static_cast<string_table_entry *>(calloc(count, sizeof(string_table_entry)));
	if (!table->entries || !table->scratch) {
		free(table->entries);
		free(table->scratch);
		free(table);
		return NULL;
	}
	table->capacity = capacity;
	return table;
}

string_table *string_table_add(string_table *table, const char *name, void *value)
{
	int index = table->sorted + table->pending;
	if (index >= table->capacity) {
		LOG_ERROR("String table full (%d entries), '%s' not added", table->capacity, name);
		// The same pointer comes back as on success, so the result does not tell a caller that the
		// entry was refused.
		return table;
	}
	table->entries[index].name = name;
	table->entries[index].value = value;
	table->pending++;
	return table;
}

int string_table_sort(string_table *table)
{
	sort_strings(table->entries + table->sorted, string_table_entry_name, string_table_entry_swap,
		table->pending);
	// With 3 sorted and 2 pending entries the runs are [0, 3) and [3, 5); afterwards sorted is 5
	// and pending 0.
	merge_sorted_strings(table->entries, table->scratch, string_table_entry_name, string_table_entry_copy,
		table->sorted, table->pending);
	string_table_entry *merged = table->scratch;
	table->scratch = table->entries;
	table->entries = merged;
	table->sorted += table->pending;
	table->pending = 0;
	return table->sorted;
}

void **string_table_find(string_table *table, const char *name)
{
	// Among equal names this yields whichever one the binary search meets first.
	int index = search_sorted_strings(table->entries, string_table_entry_name, table->sorted, name);
	if (index < 0)
		return NULL;
	return &table->entries[index].value;
}

void string_table_free(string_table *table)
{
	free(table->entries);
	free(table->scratch);
	table->entries = NULL;
	table->scratch = NULL;
	table->sorted = 0;
	table->pending = 0;
	table->capacity = 0;
}

void string_table_free_with(string_table *table, void (*free_value)(void *value))
{
	// Pending entries count too, so values added since the last sort are also released.
	int count = table->sorted + table->pending;
	for (int i = 0; i < count; i++)
		free_value(table->entries[i].value);
	string_table_free(table);
}

const char *string_table_entry_name(void *entries, int index)
{
	return static_cast<string_table_entry *>(entries)[index].name;
}

void string_table_entry_swap(void *entries, int i, int j)
{
	string_table_entry *e = static_cast<string_table_entry *>(entries);
	string_table_entry t = e[i];
	e[i] = e[j];
	e[j] = t;
}

void string_table_entry_copy(void *source, int i, void *destination, int j)
{
	static_cast<string_table_entry *>(destination)[j] = static_cast<const string_table_entry *>(source)[i];
}
