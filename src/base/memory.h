// Allocation of large pixel buffers (DDS reader, image loading, actor skins
// and their loader threads). Blocks come from the standard allocator, on the
// requested alignment when it is a power of two; each call writes a
// debug-verbose log line. Thread-safe like malloc itself.
#ifndef QV_BASE_MEMORY_H
#define QV_BASE_MEMORY_H

#include <cstdint>

// Null when the block cannot be had. Free it with free_aligned only.
void *malloc_aligned(uint64_t size, uint64_t alignment);
void free_aligned(void *memory);

#endif
