#include "render/vertex_cache_optimizer.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{

const float BASE_VERTEX_SCORE = 12.0f;
// The vertices of the last triangle score alike, whatever their order.
const float LAST_TRIANGLE_SCORE = 0.75f;
const float CACHE_DECAY_POWER = 1.5f;
// A triangle pushes up to three vertices in front of the cache, so the
// working caches hold three more entries than the real one.
const uint32_t TRIANGLE_ENTRIES = 3;
const int64_t EMPTY_ENTRY = -1;

std::vector<float> position_scores(uint32_t cache_size)
{
	std::vector<float> scores(cache_size + TRIANGLE_ENTRIES, 0.0f);
	for (uint32_t i = 0; i < TRIANGLE_ENTRIES; i++)
		scores[i] = LAST_TRIANGLE_SCORE;
	float span = static_cast<float>(cache_size - TRIANGLE_ENTRIES);
	for (uint32_t i = TRIANGLE_ENTRIES; i < cache_size; i++)
		scores[i] = std::pow(static_cast<float>(cache_size - i) / span, CACHE_DECAY_POWER);
	return scores;
}

// The triangles not yet emitted that use each vertex, each vertex owning a
// slice of one array; its first `live` entries are the remaining ones.
struct vertex_triangles
{
	std::vector<uint32_t> start;
	std::vector<uint32_t> live;
	std::vector<uint32_t> list;

	vertex_triangles(const std::vector<uint32_t> &corners, size_t vertex_count)
		: start(vertex_count + 1, 0), live(vertex_count, 0)
	{
		size_t triangles = corners.size() / 3;
		for (size_t t = 0; t < triangles; t++)
			for_each_distinct(corners, t, [this](uint32_t v, uint32_t) { live[v]++; });
		for (size_t v = 0; v < vertex_count; v++)
			start[v + 1] = start[v] + live[v];
		list.resize(start[vertex_count]);
		std::fill(live.begin(), live.end(), 0);
		for (size_t t = 0; t < triangles; t++)
			for_each_distinct(corners, t, [this](uint32_t v, uint32_t tri) {
				list[start[v] + live[v]++] = tri;
			});
	}

	// A triangle with a repeated vertex is in that vertex's set once.
	template <typename F>
	static void for_each_distinct(const std::vector<uint32_t> &corners, size_t t, F f)
	{
		uint32_t a = corners[3 * t], b = corners[3 * t + 1], c = corners[3 * t + 2];
		uint32_t tri = static_cast<uint32_t>(t);
		f(a, tri);
		if (b != a)
			f(b, tri);
		if (c != a && c != b)
			f(c, tri);
	}

	void remove(uint32_t v, uint32_t tri)
	{
		uint32_t *first = &list[start[v]];
		uint32_t *last = first + live[v];
		uint32_t *found = std::find(first, last, tri);
		if (found == last)
			return;
		*found = *(last - 1);
		live[v]--;
	}
};

// Tournament over the triangle scores: the root holds the best triangle not
// yet emitted, the highest score with ties going to the lowest number, the
// same choice as a scan that only takes a strictly higher score.
class best_triangle
{
public:
	explicit best_triangle(const std::vector<float> &scores) : score(scores)
	{
		leaves = 1;
		while (leaves < scores.size())
			leaves *= 2;
		node.assign(2 * leaves, NONE);
		for (size_t t = 0; t < scores.size(); t++)
			node[leaves + t] = static_cast<int64_t>(t);
		for (size_t i = leaves - 1; i > 0; i--)
			node[i] = better(node[2 * i], node[2 * i + 1]);
	}

	int64_t best() const { return node[1]; }

	void changed(uint32_t tri) { refresh(leaves + tri); }

	void emitted(uint32_t tri)
	{
		node[leaves + tri] = NONE;
		refresh(leaves + tri);
	}

private:
	static constexpr int64_t NONE = -1;

	const std::vector<float> &score;
	size_t leaves;
	std::vector<int64_t> node;

	// a always comes from the lower-numbered half.
	int64_t better(int64_t a, int64_t b) const
	{
		if (a == NONE)
			return b;
		if (b == NONE)
			return a;
		return score[b] > score[a] ? b : a;
	}

	void refresh(size_t i)
	{
		for (i /= 2; i > 0; i /= 2)
			node[i] = better(node[2 * i], node[2 * i + 1]);
	}
};

}

float calc_acmr(const uint32_t *indices, uint32_t offset, uint32_t count, uint32_t cache_size)
{
	if (cache_size >= count)
		return -1.0f;
	std::vector<int64_t> cache(cache_size, EMPTY_ENTRY);
	uint32_t write_pos = 0;
	uint32_t misses = 0;
	for (uint32_t i = 0; i < count; i++) {
		int64_t index = indices[static_cast<size_t>(offset) + i];
		if (std::find(cache.begin(), cache.end(), index) != cache.end())
			continue;
		misses++;
		if (cache_size == 0)
			continue;
		cache[write_pos] = index;
		write_pos = (write_pos + 1) % cache_size;
	}
	return static_cast<float>(misses) / (static_cast<float>(count) / 3.0f);
}

bool optimize_vertex_cache(uint32_t *indices, uint32_t offset, uint32_t count, uint32_t cache_size)
{
	if (count <= 2 || count % 3 != 0 || cache_size <= TRIANGLE_ENTRIES)
		return false;

	const uint32_t triangles = count / 3;
	const uint32_t entries = cache_size + TRIANGLE_ENTRIES;
	const std::vector<float> position_score = position_scores(cache_size);

	uint32_t *range = indices + offset;
	std::vector<uint32_t> corners(range, range + count);
	size_t vertex_count = static_cast<size_t>(*std::max_element(corners.begin(), corners.end())) + 1;
	vertex_triangles remaining(corners, vertex_count);

	std::vector<float> vertex_score(vertex_count, BASE_VERTEX_SCORE);
	std::vector<float> triangle_score(triangles);
	for (uint32_t t = 0; t < triangles; t++)
		triangle_score[t] = vertex_score[corners[3 * t]] + vertex_score[corners[3 * t + 1]]
			+ vertex_score[corners[3 * t + 2]];
	best_triangle chooser(triangle_score);
	// Triangles whose score moved in this step, each refreshed in the
	// tournament once however many of its vertices moved.
	std::vector<uint32_t> moved;
	std::vector<uint32_t> moved_in_step(triangles, UINT32_MAX);

	std::vector<int64_t> old_cache(entries, EMPTY_ENTRY);
	std::vector<int64_t> new_cache(entries, EMPTY_ENTRY);
	for (uint32_t k = 0; k < triangles; k++) {
		uint32_t tri = static_cast<uint32_t>(chooser.best());
		const uint32_t *v = &corners[3 * static_cast<size_t>(tri)];
		for (uint32_t j = 0; j < 3; j++)
			range[3 * static_cast<size_t>(k) + j] = v[j];
		for (uint32_t j = 0; j < 3; j++)
			remaining.remove(v[j], tri);
		chooser.emitted(tri);

		uint32_t n = 0;
		for (uint32_t j = 0; j < 3; j++)
			new_cache[n++] = v[j];
		for (uint32_t p = 0; p < cache_size; p++) {
			int64_t entry = old_cache[p];
			if (entry != EMPTY_ENTRY && entry != v[0] && entry != v[1] && entry != v[2])
				new_cache[n++] = entry;
		}
		std::fill(new_cache.begin() + n, new_cache.end(), EMPTY_ENTRY);

		for (uint32_t p = 0; p < entries; p++) {
			if (new_cache[p] == EMPTY_ENTRY)
				continue;
			uint32_t vertex = static_cast<uint32_t>(new_cache[p]);
			uint32_t live = remaining.live[vertex];
			if (live == 0)
				continue;
			float score = BASE_VERTEX_SCORE + position_score[p];
			float delta = score - vertex_score[vertex];
			vertex_score[vertex] = score;
			if (delta == 0.0f)
				continue;
			const uint32_t *users = &remaining.list[remaining.start[vertex]];
			for (uint32_t i = 0; i < live; i++) {
				triangle_score[users[i]] += delta;
				if (moved_in_step[users[i]] != k) {
					moved_in_step[users[i]] = k;
					moved.push_back(users[i]);
				}
			}
		}
		for (uint32_t t : moved)
			chooser.changed(t);
		moved.clear();
		old_cache.swap(new_cache);
	}
	return true;
}
