/*
 * Checks calc_acmr, which counts the vertex cache misses per triangle, against lists short enough
 * to count by hand, and optimize_vertex_cache, which reorders whole triangles in place. Larger
 * meshes are random or grids, and the result is compared as a set of triangles, with a slow
 * reference ordering, or by its miss ratio. Fixed seeds make a failing round repeatable with the
 * same standard library.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <vector>

#include "render/vertex_cache_optimizer.h"

namespace
{

typedef std::array<uint32_t, 3> triangle;

// Indices left over after the last whole triangle are dropped: a count of 7 gives two triangles.
// Comparing i + 2 avoids an unsigned underflow at count 0.
std::vector<triangle> triangles_of(const std::vector<uint32_t> &indices, size_t offset, size_t count)
{
	std::vector<triangle> out;
	for (size_t i = offset; i + 2 < offset + count; i += 3)
		out.push_back({indices[i], indices[i + 1], indices[i + 2]});
	return out;
}

// Triangles compared as a multiset, each up to rotation of its corners.
std::vector<triangle> canonical(std::vector<triangle> tris)
{
	for (triangle &t : tris) {
		// Rotating the smallest index to the front keeps the winding: 5 2 7 becomes 2 7 5, but its
		// mirror 5 7 2 becomes 2 5 7 and stays different.
		size_t first = std::min_element(t.begin(), t.end()) - t.begin();
		std::rotate(t.begin(), t.begin() + first, t.end());
	}
	std::sort(tris.begin(), tris.end());
	return tris;
}

// vertices must be at least 1, or the upper bound wraps. A triangle may name the same vertex
// twice, and some vertices may go unused.
std::vector<uint32_t> random_mesh(std::mt19937 &rng, uint32_t triangles, uint32_t vertices)
{
	std::uniform_int_distribution<uint32_t> pick(0, vertices - 1);
	std::vector<uint32_t> indices(3 * triangles);
	for (uint32_t &i : indices)
		i = pick(rng);
	return indices;
}

// Two triangles per quad of a side x side grid of quads, row by row.
std::vector<uint32_t> grid_mesh(uint32_t side)
{
	std::vector<uint32_t> indices;
	for (uint32_t y = 0; y < side; y++)
		for (uint32_t x = 0; x < side; x++) {
			// A row has side + 1 vertices. With side 2, x 1 and y 0, the corners are a 1, b 2, c
			// 4, d 5 and the triangles 1 2 4 and 2 5 4.
			uint32_t a = y * (side + 1) + x, b = a + 1, c = a + side + 1, d = c + 1;
			indices.insert(indices.end(), {a, b, c, b, d, c});
		}
	return indices;
}

// Triangles move as units; the order of corners inside each one stays.
void shuffle_triangles(std::vector<uint32_t> &indices, std::mt19937 &rng)
{
	std::vector<triangle> tris = triangles_of(indices, 0, indices.size());
	std::shuffle(tris.begin(), tris.end(), rng);
	indices.clear();
	for (const triangle &t : tris)
		indices.insert(indices.end(), t.begin(), t.end());
}

// The reordering written as plainly as it can be: a full scan for the best
// triangle each time, scores updated triangle by triangle.
std::vector<uint32_t> reference_order(const std::vector<uint32_t> &indices, uint32_t cache_size)
{
	const size_t t_count = indices.size() / 3;
	const int n = static_cast<int>(cache_size);
	// Bonus by cache position: 0.75 for the corners of the newest triangle, then falling from 1,
	// and 0 for the three slots past the end. With n 8, position 3 gives 1 and position 7 gives
	// 0.2 to the power 1.5, about 0.09.
	std::vector<float> pos(n + 3, 0.0f);
	for (int i = 0; i < n + 3; i++) {
		if (i < 3)
			pos[i] = 0.75f;
		else if (i < n)
			pos[i] = std::pow(static_cast<float>(n - i) / static_cast<float>(n - 3), 1.5f);
	}
	// indices must not be empty, as the maximum is dereferenced.
	uint32_t highest = *std::max_element(indices.begin(), indices.end());
	std::vector<std::vector<size_t>> users(highest + 1);
	for (size_t t = 0; t < t_count; t++)
		for (int j = 0; j < 3; j++) {
			std::vector<size_t> &u = users[indices[3 * t + j]];
			// A triangle that names a vertex twice is listed once, so a score change reaches it
			// once.
			if (std::find(u.begin(), u.end(), t) == u.end())
				u.push_back(t);
		}
	// Every vertex starts at 12 and so every triangle at 3 * 12 = 36.
	std::vector<float> vscore(highest + 1, 12.0f), tscore(t_count, 36.0f);
	std::vector<bool> done(t_count, false);
	std::vector<long long> cache(n + 3, -1);
	std::vector<uint32_t> out;
	for (size_t k = 0; k < t_count; k++) {
		size_t best = 0;
		bool found = false;
		for (size_t t = 0; t < t_count; t++)
			if (!done[t] && (!found || tscore[t] > tscore[best])) {
				best = t;
				found = true;
			}
		const uint32_t *v = &indices[3 * best];
		out.insert(out.end(), v, v + 3);
		done[best] = true;
		// The emitted triangle leaves the lists before the rescoring, so an empty list means that
		// a vertex has no work left.
		for (int j = 0; j < 3; j++) {
			std::vector<size_t> &u = users[v[j]];
			u.erase(std::remove(u.begin(), u.end(), best), u.end());
		}
		// The new corners go in front, followed by the old entries without them, so a reused
		// vertex moves up.
		std::vector<long long> next(v, v + 3);
		for (int p = 0; p < n; p++)
			if (cache[p] >= 0 && cache[p] != v[0] && cache[p] != v[1] && cache[p] != v[2])
				next.push_back(cache[p]);
		next.resize(n + 3, -1);
		// The three extra slots are visited too: a vertex pushed there drops back to 12 and its
		// triangles lose the bonus.
		for (int p = 0; p < n + 3; p++) {
			if (next[p] < 0 || users[next[p]].empty())
				continue;
			float s = 12.0f + pos[p];
			for (size_t t : users[next[p]])
				tscore[t] += s - vscore[next[p]];
			vscore[next[p]] = s;
		}
		cache = next;
	}
	return out;
}

TEST(CalcAcmr, CountsFifoMissesPerTriangle)
{
	// 0, 1, 2 and 3 miss once each while the second 1 and 2 hit: 4 misses over 2 triangles.
	const std::vector<uint32_t> indices = {0, 1, 2, 1, 2, 3};
	EXPECT_FLOAT_EQ(2.0f, calc_acmr(indices.data(), 0, 6, 4));
}

TEST(CalcAcmr, ReadsFromTheOffset)
{
	// From index 3 on there are three misses and three hits, 3 / 2; the nines are not read.
	const std::vector<uint32_t> indices = {9, 9, 9, 0, 1, 2, 0, 1, 2};
	EXPECT_FLOAT_EQ(1.5f, calc_acmr(indices.data(), 3, 6, 4));
}

TEST(CalcAcmr, EvictsTheOldestEntry)
{
	// Cache of 4: 0 is pushed out by 4 and misses again.
	const std::vector<uint32_t> indices = {0, 1, 2, 3, 4, 0};
	EXPECT_FLOAT_EQ(3.0f, calc_acmr(indices.data(), 0, 6, 4));
	// With five slots 0 is still cached at its second use: 5 misses over 2 triangles.
	EXPECT_FLOAT_EQ(2.5f, calc_acmr(indices.data(), 0, 6, 5));
}

// The cache size must be smaller than the index count; -1 marks the refusal, also for 0 and 0.
TEST(CalcAcmr, CacheNotBelowCountIsRefused)
{
	const std::vector<uint32_t> indices = {0, 1, 2, 3, 4, 5};
	EXPECT_FLOAT_EQ(-1.0f, calc_acmr(indices.data(), 0, 3, 3));
	EXPECT_FLOAT_EQ(-1.0f, calc_acmr(indices.data(), 0, 6, 8));
	EXPECT_FLOAT_EQ(-1.0f, calc_acmr(indices.data(), 0, 0, 0));
}

TEST(CalcAcmr, NoCacheMissesEveryIndex)
{
	const std::vector<uint32_t> indices = {0, 1, 2, 0, 1, 2};
	EXPECT_FLOAT_EQ(3.0f, calc_acmr(indices.data(), 0, 6, 0));
}

TEST(OptimizeVertexCache, RefusesShortOddOrTinyCacheInput)
{
	struct refused
	{
		uint32_t count;
		uint32_t cache_size;
	};
	// A cache below 4, a count that is no multiple of 3, or fewer than 3 indices is refused, and
	// the indices must stay untouched.
	const refused cases[] = {{6, 3}, {7, 4}, {2, 4}, {0, 4}, {5, 8}};
	for (const refused &c : cases) {
		std::vector<uint32_t> indices = {5, 6, 7, 0, 1, 2, 9};
		const std::vector<uint32_t> before = indices;
		EXPECT_FALSE(optimize_vertex_cache(indices.data(), 0, c.count, c.cache_size))
			<< c.count << " " << c.cache_size;
		EXPECT_EQ(before, indices);
	}
}

TEST(OptimizeVertexCache, TwoTrianglesWithCacheOfFour)
{
	std::vector<uint32_t> indices = {0, 1, 2, 3, 4, 5};
	EXPECT_TRUE(optimize_vertex_cache(indices.data(), 0, 6, 4));
	EXPECT_EQ((std::vector<uint32_t>{0, 1, 2, 3, 4, 5}), indices);
}

TEST(OptimizeVertexCache, EqualScoresGoToTheLowerTriangle)
{
	// Three unrelated triangles all score alike all the way.
	std::vector<uint32_t> indices = {6, 7, 8, 0, 1, 2, 3, 4, 5};
	ASSERT_TRUE(optimize_vertex_cache(indices.data(), 0, 9, 8));
	EXPECT_EQ((std::vector<uint32_t>{6, 7, 8, 0, 1, 2, 3, 4, 5}), indices);
}

TEST(OptimizeVertexCache, TriangleSharingACachedVertexComesNext)
{
	// After the first triangle vertex 2 carries a bonus of 0.75, so 2 3 4 scores 36.75 and
	// overtakes 5 6 7 with 36.
	std::vector<uint32_t> indices = {0, 1, 2, 5, 6, 7, 2, 3, 4};
	ASSERT_TRUE(optimize_vertex_cache(indices.data(), 0, 9, 8));
	EXPECT_EQ((std::vector<uint32_t>{0, 1, 2, 2, 3, 4, 5, 6, 7}), indices);
}

TEST(OptimizeVertexCache, LeavesIndicesOutsideTheRangeAlone)
{
	std::vector<uint32_t> indices = {9, 9, 0, 1, 2, 5, 6, 7, 2, 3, 4, 9};
	// The offset counts indices, not triangles: positions 2 to 10 are reordered.
	ASSERT_TRUE(optimize_vertex_cache(indices.data(), 2, 9, 8));
	EXPECT_EQ((std::vector<uint32_t>{9, 9, 0, 1, 2, 2, 3, 4, 5, 6, 7, 9}), indices);
}

TEST(OptimizeVertexCache, RandomMeshesKeepEveryTriangleOnce)
{
	std::mt19937 rng(20240611);
	for (int round = 0; round < 30; round++) {
		// At least one triangle, three vertices and a cache of 4, the smallest sizes accepted. The
		// cache may exceed the index count here, unlike in calc_acmr.
		uint32_t triangles = 1 + rng() % 400;
		uint32_t vertices = 3 + rng() % (2 * triangles);
		uint32_t cache_size = 4 + rng() % 40;
		std::vector<uint32_t> indices = random_mesh(rng, triangles, vertices);
		const std::vector<uint32_t> before = indices;

		ASSERT_TRUE(optimize_vertex_cache(indices.data(), 0, 3 * triangles, cache_size));

		EXPECT_EQ(canonical(triangles_of(before, 0, before.size())),
			canonical(triangles_of(indices, 0, indices.size())))
			<< "round " << round;
	}
}

TEST(OptimizeVertexCache, OrderMatchesAPlainScanForTheBestTriangle)
{
	std::mt19937 rng(77);
	for (int round = 0; round < 20; round++) {
		uint32_t triangles = 1 + rng() % 300;
		uint32_t vertices = 3 + rng() % triangles;
		uint32_t cache_size = 4 + rng() % 32;
		std::vector<uint32_t> indices = random_mesh(rng, triangles, vertices);
		// Even rounds use shuffled grids with sides 4 to 22, where neighbours share vertices as in
		// a real surface.
		if (round % 2 == 0) {
			indices = grid_mesh(4 + round);
			shuffle_triangles(indices, rng);
		}
		const std::vector<uint32_t> expected = reference_order(indices, cache_size);

		ASSERT_TRUE(optimize_vertex_cache(indices.data(), 0, static_cast<uint32_t>(indices.size()), cache_size));

		// The match is index for index, ties included, so a change to the scores, the tie rule or
		// the float arithmetic can show up here.
		EXPECT_EQ(expected, indices) << "round " << round;
	}
}

TEST(OptimizeVertexCache, GridMeshMissRatioDoesNotGetWorse)
{
	std::mt19937 rng(5);
	const uint32_t cache_sizes[] = {8, 16, 32};
	for (bool shuffled : {false, true})
		for (uint32_t cache_size : cache_sizes) {
			// 40 * 40 quads make 3200 triangles. Row order is already fairly good, so it must
			// merely not get worse, while a shuffled grid has to fall below 60 percent of its
			// misses.
			std::vector<uint32_t> indices = grid_mesh(40);
			if (shuffled)
				shuffle_triangles(indices, rng);
			uint32_t count = static_cast<uint32_t>(indices.size());
			float before = calc_acmr(indices.data(), 0, count, cache_size);

			ASSERT_TRUE(optimize_vertex_cache(indices.data(), 0, count, cache_size));

			float after = calc_acmr(indices.data(), 0, count, cache_size);
			EXPECT_LE(after, before) << "cache " << cache_size << (shuffled ? " shuffled" : "");
			if (shuffled) {
				EXPECT_LT(after, 0.6f * before) << "cache " << cache_size;
			}
		}
}

}
