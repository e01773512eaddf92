/*
 * Chooses between plain malloc and posix_memalign by the requested alignment, and logs the
 * outcome, including a null. Memory from either one is released by free, so free_aligned need not
 * know which was used.
 */
#include "base/memory.h"

#include <cstdlib>

#include "base/qvloggingwrapper.h"

namespace
{

bool is_power_of_two(uint64_t n)
{
	return n != 0 && (n & (n - 1)) == 0;
}

void *allocate(uint64_t size, uint64_t alignment)
{
	if (size > SIZE_MAX)
		return nullptr;
	if (!is_power_of_two(alignment))
		return malloc(static_cast<size_t>(size));
	// posix_memalign rejects alignments smaller than a pointer, so a request for 1 or 2 is raised.
	if (alignment < sizeof(void *))
		alignment = sizeof(void *);
	void *memory = nullptr;
	if (posix_memalign(&memory, static_cast<size_t>(alignment), static_cast<size_t>(size)) != 0)
		return nullptr;
	return memory;
}

} // namespace

void *malloc_aligned(uint64_t size, uint64_t alignment)
{
	void *memory = allocate(size, alignment);
	LOG_DEBUG_VERBOSE("size: %d, alignment: %d, memory: %p", static_cast<int>(size),
		static_cast<int>(alignment), memory);
	return memory;
}

void free_aligned(void *memory)
{
	LOG_DEBUG_VERBOSE("memory: %p", memory);
	free(memory);
}
