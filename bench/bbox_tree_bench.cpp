// Building the scene's bounding-box tree for a full map and asking it for the
// main view of a game camera, against testing every item of the map against
// the six planes (and sorting what passes by type and texture, as the tree's
// list is). Scenes: 65 536 flat terrain tiles, 15 000 object materials, and
// both together. "speedup" is brute force time / tree time (best turns).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "render/bbox_tree.h"
#include "render/cluster.h"
#include "render/frustum.h"

namespace
{

const uint32_t MAP_TILES = 256;
const float TILE_SIZE = 3.0f;
const uint32_t OBJECTS = 5000;
const uint32_t MATERIALS_PER_OBJECT = 3;

enum scene_kind
{
	TERRAIN,
	OBJECTS_ONLY,
	WHOLE_MAP
};

const char *scene_names[] = {"terrain tiles", "object materials", "tiles and objects"};

bbox_items *make_scene(scene_kind kind)
{
	bbox_items *items = create_bbox_items(1024);
	current_cluster = 0;
	if (kind != OBJECTS_ONLY) {
		for (uint32_t y = 0; y < MAP_TILES; y++) {
			for (uint32_t x = 0; x < MAP_TILES; x++) {
				float x0 = TILE_SIZE * x, y0 = TILE_SIZE * y;
				add_terrain_to_list(items, (y << 12) | x, x0, y0, 0, x0 + TILE_SIZE, y0 + TILE_SIZE, 0, (x * 7 + y) % 40);
			}
		}
	}
	if (kind != TERRAIN) {
		std::mt19937 rng(1234);
		std::uniform_real_distribution<float> pos(0, MAP_TILES * TILE_SIZE), unit(0, 1);
		for (uint32_t i = 0; i < OBJECTS; i++) {
			float x = pos(rng), y = pos(rng);
			float w = 0.5f + 4 * unit(rng), d = 0.5f + 4 * unit(rng), h = 0.5f + 6 * unit(rng) * unit(rng);
			for (uint32_t m = 0; m < MATERIALS_PER_OBJECT; m++) {
				// Each material covers part of the object's height.
				float z0 = h * m / MATERIALS_PER_OBJECT, z1 = h * (m + 1) / MATERIALS_PER_OBJECT;
				add_3dobject_to_list(items, (i << 12) | m, x, y, z0, x + w, y + d, z1, m == 2, m == 0, 0, 1,
					static_cast<uint32_t>(rng() % 300));
			}
		}
	}
	return items;
}

// A game camera above the middle of the map, tilted towards the horizon:
// column-order modelview and projection.
void game_camera(float *modelview, float *projection)
{
	const float eye[3] = {384, 300, 45}, center[3] = {384, 360, 0}, up[3] = {0, 0, 1};
	float f[3] = {center[0] - eye[0], center[1] - eye[1], center[2] - eye[2]};
	float fl = std::sqrt(f[0] * f[0] + f[1] * f[1] + f[2] * f[2]);
	for (float &v : f)
		v /= fl;
	float s[3] = {f[1] * up[2] - f[2] * up[1], f[2] * up[0] - f[0] * up[2], f[0] * up[1] - f[1] * up[0]};
	float sl = std::sqrt(s[0] * s[0] + s[1] * s[1] + s[2] * s[2]);
	for (float &v : s)
		v /= sl;
	float u[3] = {s[1] * f[2] - s[2] * f[1], s[2] * f[0] - s[0] * f[2], s[0] * f[1] - s[1] * f[0]};
	std::fill(modelview, modelview + 16, 0.0f);
	for (int i = 0; i < 3; i++) {
		modelview[i * 4] = s[i];
		modelview[i * 4 + 1] = u[i];
		modelview[i * 4 + 2] = -f[i];
	}
	modelview[12] = -(s[0] * eye[0] + s[1] * eye[1] + s[2] * eye[2]);
	modelview[13] = -(u[0] * eye[0] + u[1] * eye[1] + u[2] * eye[2]);
	modelview[14] = f[0] * eye[0] + f[1] * eye[1] + f[2] * eye[2];
	modelview[15] = 1;

	const float n = 0.1f, far_distance = 180, aspect = 4.0f / 3.0f;
	float t = n * std::tan(30.0f * 3.14159265f / 180.0f), r = t * aspect;
	std::fill(projection, projection + 16, 0.0f);
	projection[0] = n / r;
	projection[5] = n / t;
	projection[10] = -(far_distance + n) / (far_distance - n);
	projection[11] = -1;
	projection[14] = -2 * far_distance * n / (far_distance - n);
}

// The brute force: every item against the six planes with the corner test
// written out, the visible ones sorted by type and texture.
size_t brute_force(const bbox_items *items, const frustum_plane *planes, std::vector<bbox_item> &out)
{
	out.clear();
	for (uint32_t i = 0; i < items->count; i++) {
		const bbox_item &item = items->items[i];
		if (item.cluster != 0 && item.cluster != current_cluster)
			continue;
		bool outside = false;
		for (int p = 0; p < VIEW_FRUSTUM_PLANES && !outside; p++) {
			const frustum_plane &plane = planes[p];
			float x = plane.mask_x ? item.max[0] : item.min[0];
			float y = plane.mask_y ? item.max[1] : item.min[1];
			float z = plane.mask_z ? item.max[2] : item.min[2];
			outside = plane.a * x + plane.b * y + plane.c * z + plane.d < 0;
		}
		if (!outside)
			out.push_back(item);
	}
	std::sort(out.begin(), out.end(), [](const bbox_item &a, const bbox_item &b) {
		return a.type != b.type ? a.type < b.type : a.texture_id < b.texture_id;
	});
	return out.size();
}

size_t listed_count(const intersect_list &list)
{
	size_t n = 0;
	for (uint32_t t = 0; t < TYPES_COUNT; t++)
		n += list.stop[t] - list.start[t];
	return n;
}

void BM_BuildTree(benchmark::State &state)
{
	scene_kind kind = static_cast<scene_kind>(state.range(0));
	bbox_items *items = make_scene(kind);
	bbox_tree_data *tree = build_bbox_tree();
	for (auto _ : state) {
		clear_bbox_tree(tree);
		init_bbox_tree(tree, items);
		benchmark::DoNotOptimize(tree->nodes);
	}
	state.counters["items"] = items->count;
	state.counters["nodes"] = tree->nodes_count;
	state.SetLabel(scene_names[kind]);
	free_bbox_tree(tree);
	free_bbox_items(items);
}

void BM_QueryAgainstBruteForce(benchmark::State &state)
{
	scene_kind kind = static_cast<scene_kind>(state.range(0));
	bbox_items *items = make_scene(kind);
	bbox_tree_data *tree = build_bbox_tree();
	init_bbox_tree(tree, items);
	main_bbox_tree = tree;
	float modelview[16], projection[16];
	game_camera(modelview, projection);
	std::vector<bbox_item> brute;
	brute.reserve(items->count);

	// Both are timed in turns within each iteration, so that load from
	// elsewhere hits them alike; the best turn of each is reported beside
	// the mean.
	typedef std::chrono::steady_clock clock;
	const int rounds = 20;
	double tree_total = 0, brute_total = 0, tree_best = 1e30, brute_best = 1e30;
	size_t tree_visible = 0, brute_visible = 0;
	for (auto _ : state) {
		clock::time_point t0 = clock::now();
		for (int i = 0; i < rounds; i++) {
			set_all_intersect_update_needed(tree);
			calculate_main_frustum_from(modelview, projection);
		}
		clock::time_point t1 = clock::now();
		for (int i = 0; i < rounds; i++)
			brute_visible = brute_force(items, main_frustum_planes, brute);
		clock::time_point t2 = clock::now();
		double tree_us = std::chrono::duration<double, std::micro>(t1 - t0).count() / rounds;
		double brute_us = std::chrono::duration<double, std::micro>(t2 - t1).count() / rounds;
		tree_total += tree_us;
		brute_total += brute_us;
		tree_best = std::min(tree_best, tree_us);
		brute_best = std::min(brute_best, brute_us);
		tree_visible = listed_count(tree->lists[MAIN_LIST]);
		benchmark::DoNotOptimize(brute.data());
	}
	double tree_mean = tree_total / state.iterations(), brute_mean = brute_total / state.iterations();
	state.counters["tree_us"] = tree_best;
	state.counters["brute_us"] = brute_best;
	state.counters["speedup"] = brute_best / tree_best;
	state.counters["speedup_mean"] = brute_mean / tree_mean;
	state.counters["visible_pct"] = 100.0 * tree_visible / items->count;
	state.SetLabel(scene_names[kind]);
	if (tree_visible != brute_visible)
		state.SkipWithError("the tree and the brute force disagree");
	std::printf("%-18s %6u items, %5zu visible (%.1f %%): best tree query %7.1f us, brute force %7.1f us: "
		"speedup %.1f x (mean %.1f x)\n",
		scene_names[kind], items->count, tree_visible, 100.0 * tree_visible / items->count, tree_best,
		brute_best, brute_best / tree_best, brute_mean / tree_mean);
	main_bbox_tree = nullptr;
	free_bbox_tree(tree);
	free_bbox_items(items);
}

} // namespace

BENCHMARK(BM_BuildTree)->Arg(TERRAIN)->Arg(OBJECTS_ONLY)->Arg(WHOLE_MAP)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QueryAgainstBruteForce)->Arg(TERRAIN)->Arg(OBJECTS_ONLY)->Arg(WHOLE_MAP)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
