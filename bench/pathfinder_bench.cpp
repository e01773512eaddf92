// The path search at its worst: a 1536 x 1536-cell serpentine maze (the
// size of a 256 x 256-tile map) whose only way to the goal is far longer
// than the search's pop limit, so every search runs all 200 000 pops.
//
// - find_path: the client's search (binary heap with stored heap indices,
//   in-place updates, the preallocated cells). Target: under 50 ms.
// - textbook A*: the same neighbours, costs and pop limit on the same maze,
//   with std::priority_queue and lazy deletion, as the reference.
// - find_path against the textbook: both timed in turns within each
//   iteration, so that load from elsewhere hits them alike; "ratio" is the
//   textbook's best time over find_path's (at least 1: find_path is as fast
//   or faster).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <queue>
#include <vector>

#include "actors/actors.h"
#include "bench_main.h"
#include "platform/random.h"
#include "world/pathfinder.h"
#include "world/tiles.h"

namespace
{

const int maze_tiles = 256;
const int maze_cells = maze_tiles * 6;

int zero_random() { return 0; }

// Walls on every odd row, each with one gap at the end that alternates
// between the two sides.
void make_maze()
{
	tile_map_size_x = tile_map_size_y = maze_tiles;
	free(height_map);
	height_map = static_cast<uint8_t *>(malloc(static_cast<size_t>(maze_cells) * maze_cells));
	memset(height_map, 10, static_cast<size_t>(maze_cells) * maze_cells);
	for (int y = 1; y < maze_cells; y += 2) {
		uint8_t *row = height_map + static_cast<size_t>(y) * maze_cells;
		memset(row, 0, maze_cells);
		row[(y / 2) % 2 ? 0 : maze_cells - 1] = 10;
	}
	create_path_cells();
}

actor walker;

void BM_find_path(benchmark::State &state)
{
	make_maze();
	qv_set_random_source(zero_random);
	walker.tile_x = 0, walker.tile_y = 0;
	own_actor = &walker;
	for (auto _ : state)
		benchmark::DoNotOptimize(find_path(maze_cells - 1, maze_cells - 2));
	state.counters["pops"] = PATH_MAX_POPS;
	qv_set_random_source(NULL);
	own_actor = NULL;
}
BENCHMARK(BM_find_path)->Unit(benchmark::kMillisecond);

// The reference: a plain A* with a priority queue of (f, cell) and a closed
// flag, the same eight neighbours, costs and level rule.
int textbook_astar(int sx, int sy, int gx, int gy, std::vector<int> &g, std::vector<uint8_t> &closed)
{
	std::fill(g.begin(), g.end(), 1 << 30);
	std::fill(closed.begin(), closed.end(), 0);
	typedef std::pair<int, int> entry;
	std::priority_queue<entry, std::vector<entry>, std::greater<entry>> open;
	auto h = [&](int x, int y) { return 10 * (abs(x - gx) + abs(y - gy)); };
	int start = sy * maze_cells + sx, goal = gy * maze_cells + gx;
	g[start] = 0;
	open.push(entry(h(sx, sy), start));
	static const int d[8][2] = {{0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}};
	for (int pops = 1; !open.empty(); pops++) {
		int c = open.top().second;
		open.pop();
		if (closed[c]) {
			pops--;
			continue;
		}
		closed[c] = 1;
		if (pops == PATH_MAX_POPS)
			return 0;
		if (c == goal)
			return 1;
		int cx = c % maze_cells, cy = c / maze_cells;
		for (const auto &n : d) {
			int nx = cx + n[0], ny = cy + n[1];
			if (nx < 0 || ny < 0 || nx >= maze_cells || ny >= maze_cells)
				continue;
			int nc = ny * maze_cells + nx;
			int level = height_map[nc], from = height_map[c];
			if (closed[nc] || level == 0 || abs(level - from) > 2)
				continue;
			int ng = g[c] + (n[0] == 0 || n[1] == 0 ? 10 : 14);
			if (ng < g[nc]) {
				g[nc] = ng;
				open.push(entry(ng + h(nx, ny), nc));
			}
		}
	}
	return 0;
}

void BM_textbook_astar(benchmark::State &state)
{
	make_maze();
	std::vector<int> g(static_cast<size_t>(maze_cells) * maze_cells);
	std::vector<uint8_t> closed(g.size());
	for (auto _ : state)
		benchmark::DoNotOptimize(textbook_astar(0, 0, maze_cells - 1, maze_cells - 2, g, closed));
}
BENCHMARK(BM_textbook_astar)->Unit(benchmark::kMillisecond);

void BM_find_path_against_textbook(benchmark::State &state)
{
	make_maze();
	qv_set_random_source(zero_random);
	walker.tile_x = 0, walker.tile_y = 0;
	own_actor = &walker;
	std::vector<int> g(static_cast<size_t>(maze_cells) * maze_cells);
	std::vector<uint8_t> closed(g.size());
	typedef std::chrono::steady_clock clock;
	double ours_best = 1e30, textbook_best = 1e30;
	for (auto _ : state) {
		clock::time_point t0 = clock::now();
		int ours = find_path(maze_cells - 1, maze_cells - 2);
		clock::time_point t1 = clock::now();
		int theirs = textbook_astar(0, 0, maze_cells - 1, maze_cells - 2, g, closed);
		clock::time_point t2 = clock::now();
		if (ours != theirs) {
			state.SkipWithError("find_path and the textbook search disagree");
			break;
		}
		ours_best = std::min(ours_best, std::chrono::duration<double, std::milli>(t1 - t0).count());
		textbook_best = std::min(textbook_best, std::chrono::duration<double, std::milli>(t2 - t1).count());
	}
	state.counters["find_path_ms"] = ours_best;
	state.counters["textbook_ms"] = textbook_best;
	state.counters["ratio"] = textbook_best / ours_best;
	std::printf("find_path %.2f ms, textbook A* %.2f ms: ratio %.2f (at least 1 wanted)\n", ours_best,
		    textbook_best, textbook_best / ours_best);
	qv_set_random_source(NULL);
	own_actor = NULL;
}
BENCHMARK(BM_find_path_against_textbook)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

QV_BENCHMARK_MAIN();
