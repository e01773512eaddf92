// Triangle reordering for the post-transform vertex cache of the graphics
// card, and its measure, the average cache miss ratio (misses per triangle).
// Both work on a range of an indexed triangle list (consecutive triples of
// 32-bit indices) given by an offset and a count of indices, with a cache
// size in vertices. The order chosen depends only on the cache positions of
// the vertices, never on how many triangles a vertex has left, and ties go to
// the lowest triangle number, so a given list always gives the same result.
// Stateless; any thread.
#ifndef QV_RENDER_VERTEX_CACHE_OPTIMIZER_H
#define QV_RENDER_VERTEX_CACHE_OPTIMIZER_H

#include <cstdint>

// Simulates a FIFO cache over indices[offset .. offset + count - 1] and
// returns misses / (count / 3); -1.0 when cache_size is not below count. A
// cache size of 0 is no cache: every index misses.
float calc_acmr(const uint32_t *indices, uint32_t offset, uint32_t count, uint32_t cache_size);

// Reorders the triangles of indices[offset .. offset + count - 1] in place
// (each triangle keeps its own index order) and returns true. Returns false
// and changes nothing when count is at most 2 or not a multiple of 3, or when
// cache_size is at most 3.
bool optimize_vertex_cache(uint32_t *indices, uint32_t offset, uint32_t count, uint32_t cache_size);

#endif
