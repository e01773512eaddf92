#include "base/sort_helpers.h"

#include <cstring>

namespace
{

unsigned char char_at(void *table, sort_key_fn key, int index, int depth)
{
	return static_cast<unsigned char>(key(table, index)[depth]);
}

// Compares name with key from position start; stores in *common how many
// leading characters they share.
int compare_from(const char *name, const char *key, int start, int *common)
{
	int i = start;
	while (name[i] != '\0' && name[i] == key[i])
		i++;
	*common = i;
	return static_cast<unsigned char>(name[i]) - static_cast<unsigned char>(key[i]);
}

} // namespace

int search_sorted_strings(void *table, sort_key_fn key, int count, const char *name)
{
	int low = 0;
	int high = count - 1;
	// Every name between the bounds shares at least the smaller of these
	// prefixes with the searched name, so comparisons may start there.
	int common_low = 0;
	int common_high = 0;
	while (low <= high) {
		int mid = low + (high - low) / 2;
		int start = common_low < common_high ? common_low : common_high;
		int common;
		int order = compare_from(name, key(table, mid), start, &common);
		if (order == 0)
			return mid;
		if (order < 0) {
			high = mid - 1;
			common_high = common;
		} else {
			low = mid + 1;
			common_low = common;
		}
	}
	return -1;
}

void merge_sorted_strings(void *source, void *destination, sort_key_fn key, sort_copy_fn copy,
	int left_count, int right_count)
{
	int left = 0;
	int right = left_count;
	int end = left_count + right_count;
	int out = 0;
	while (left < left_count && right < end) {
		if (strcmp(key(source, right), key(source, left)) < 0)
			copy(source, right++, destination, out++);
		else
			copy(source, left++, destination, out++);
	}
	while (left < left_count)
		copy(source, left++, destination, out++);
	while (right < end)
		copy(source, right++, destination, out++);
}

void sort_strings(void *table, sort_key_fn key, sort_swap_fn swap, int count)
{
	multikey_quicksort(table, key, swap, 0, count - 1, 0);
}

void multikey_quicksort(void *table, sort_key_fn key, sort_swap_fn swap, int low, int high, int depth)
{
	// The equal part goes on one character deeper in this loop rather than
	// by recursion, so long shared prefixes cost no stack.
	while (high > low) {
		if (high - low == 1) {
			if (strcmp(key(table, low) + depth, key(table, high) + depth) > 0)
				swap(table, low, high);
			return;
		}
		unsigned char pivot = char_at(table, key, low + (high - low) / 2, depth);
		int less_end = low;
		int i = low;
		int greater_start = high;
		while (i <= greater_start) {
			unsigned char c = char_at(table, key, i, depth);
			if (c < pivot)
				swap(table, less_end++, i++);
			else if (c > pivot)
				swap(table, i, greater_start--);
			else
				i++;
		}
		multikey_quicksort(table, key, swap, greater_start + 1, high, depth);
		multikey_quicksort(table, key, swap, low, less_end - 1, depth);
		if (pivot == '\0')
			return;
		low = less_end;
		high = greater_start;
		depth++;
	}
}
