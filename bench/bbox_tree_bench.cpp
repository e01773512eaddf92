// Building the scene's bounding-box tree for a full map and asking it for the
// main view, against a brute force that tests every item of the map.
//
// The map is 128 x 128 tiles (384 units): 16 384 flat terrain tiles and 15
// 000 object materials (1 to 4 per object, objects of 1 to 10 units, most of
// them in settlements and woods, the rest scattered). Scenes: the tiles, the
// materials, both together.
//
// Views, both at the game camera's tilt and turn and with its far plane
// (`far_plane`), looking at a point in the largest settlement:
// - "game camera": the projection and zoom the client starts with;
// - "wide view": zoomed out and with a wide field of view, so that about 5 %
//   of the materials are in view.
//
// The brute force is the same query on a tree whose root is a single leaf
// holding every item: the same box test against the same planes, the same
// list and the same sort; only the descent is missing. "speedup" is brute
// force time / tree time (best turns).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <tuple>
#include <vector>

#include "../tests/world/view_matrices.h"
#include "bench_main.h"
#include "world/bbox_tree.h"
#include "render/cluster.h"
#include "world/frustum.h"
#include "render/gl_init.h"
#include "world/scene.h"

namespace
{

using qvtest::matrix4;

const uint32_t MAP_TILES = 128;
const float TILE_SIZE = 3.0f;
const float MAP_SIDE = MAP_TILES * TILE_SIZE;
const uint32_t MATERIALS = 15000;
const uint32_t MAX_MATERIALS_PER_OBJECT = 4;
const uint32_t TEXTURES = 300;
const uint32_t SETTLEMENTS = 24;
// Share of the objects that stand in settlements and woods.
const float SETTLED_SHARE = 0.75f;
const float PI = 3.14159265f;

enum scene_kind
{
	TERRAIN,
	OBJECTS_ONLY,
	WHOLE_MAP
};

const char *scene_names[] = {"terrain tiles", "object materials", "tiles and objects"};

struct settlement
{
	float x, y, radius;
};

std::vector<settlement> make_settlements()
{
	std::mt19937 rng(77);
	std::uniform_real_distribution<float> pos(30, MAP_SIDE - 30), radius(8, 25);
	std::vector<settlement> out;
	for (uint32_t i = 0; i < SETTLEMENTS; i++)
		out.push_back(settlement{pos(rng), pos(rng), radius(rng)});
	// The first is the largest: the player stands there.
	std::sort(out.begin(), out.end(), [](const settlement &a, const settlement &b) { return a.radius > b.radius; });
	return out;
}

float clamp_to_map(float v)
{
	return std::min(std::max(v, 0.0f), MAP_SIDE - 1.0f);
}

// A real mesh's materials (walls and roof, trunk and leaves) each cover a
// good part of the object's box.
void add_object(bbox_items *items, std::mt19937 &rng, uint32_t object, uint32_t materials, float x, float y)
{
	std::uniform_real_distribution<float> unit(0, 1), part(0.5f, 1.0f);
	float u = unit(rng), v = unit(rng), w = unit(rng);
	float size[3] = {1 + 9 * u * u, 1 + 9 * v * v, 1 + 9 * w * w};
	float base[3] = {x, y, -0.2f + 0.7f * unit(rng)};
	uint32_t blended = unit(rng) < 0.05f;
	uint32_t ground = unit(rng) < 0.15f;
	uint32_t self_lit = unit(rng) < 0.05f;
	for (uint32_t m = 0; m < materials; m++) {
		float lo[3], hi[3];
		for (int a = 0; a < 3; a++) {
			float length = size[a] * part(rng);
			lo[a] = base[a] + (size[a] - length) * unit(rng);
			hi[a] = lo[a] + length;
		}
		uint32_t alpha = unit(rng) < 0.25f;
		add_3dobject_to_list(items, (object << 12) | m, lo[0], lo[1], lo[2], hi[0], hi[1], hi[2], blended, ground,
			alpha, self_lit, static_cast<uint32_t>(rng() % TEXTURES));
	}
}

void add_objects(bbox_items *items, const std::vector<settlement> &settlements)
{
	std::mt19937 rng(1234);
	std::uniform_real_distribution<float> pos(0, MAP_SIDE), unit(0, 1);
	std::normal_distribution<float> spread(0, 1);
	uint32_t left = MATERIALS;
	for (uint32_t object = 0; left > 0; object++) {
		uint32_t materials = std::min(left, 1 + static_cast<uint32_t>(rng() % MAX_MATERIALS_PER_OBJECT));
		left -= materials;
		float x, y;
		if (unit(rng) < SETTLED_SHARE) {
			const settlement &s = settlements[rng() % settlements.size()];
			x = clamp_to_map(s.x + s.radius * spread(rng));
			y = clamp_to_map(s.y + s.radius * spread(rng));
		} else {
			x = pos(rng);
			y = pos(rng);
		}
		add_object(items, rng, object, materials, x, y);
	}
}

bbox_items *make_scene(scene_kind kind, const std::vector<settlement> &settlements)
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
	if (kind != TERRAIN)
		add_objects(items, settlements);
	return items;
}

// The brute force's tree: one leaf holding every item in list order.
bbox_tree_data *one_leaf_tree(const bbox_items *items)
{
	bbox_tree_data *tree = build_bbox_tree();
	uint32_t n = items->count;
	tree->items = static_cast<bbox_item *>(std::malloc(n * sizeof(bbox_item)));
	std::memcpy(tree->items, items->items, n * sizeof(bbox_item));
	tree->items_count = n;
	tree->nodes = static_cast<bbox_node *>(std::calloc(1, sizeof(bbox_node)));
	tree->nodes_count = 1;
	bbox_node &root = tree->nodes[0];
	for (int a = 0; a < 3; a++) {
		root.bbox.min[a] = 1e31f;
		root.bbox.max[a] = -1e31f;
	}
	for (uint32_t i = 0; i < n; i++) {
		for (int a = 0; a < 3; a++) {
			root.bbox.min[a] = std::min(root.bbox.min[a], tree->items[i].min[a]);
			root.bbox.max[a] = std::max(root.bbox.max[a], tree->items[i].max[a]);
		}
	}
	root.orig_bbox = root.bbox;
	root.sub_nodes[0] = root.sub_nodes[1] = -1;
	root.items_index = 0;
	root.items_count = n;
	return tree;
}

matrix4 rotation_matrix(float degrees, int axis)
{
	float r = degrees * PI / 180.0f, c = std::cos(r), s = std::sin(r);
	matrix4 m = qvtest::identity_matrix();
	int i = (axis + 1) % 3, j = (axis + 2) % 3;
	m[i * 4 + i] = c;
	m[i * 4 + j] = s;
	m[j * 4 + i] = -s;
	m[j * 4 + j] = c;
	return m;
}

// The game camera's tilt and turn: rx -60 (30 degrees below the horizon),
// rz 45.
const float CAMERA_TILT = -60.0f;
const float CAMERA_TURN = 45.0f;
// The look-at point is above the actor.
const float LOOK_AT_HEIGHT = 1.0f;
const float ASPECT = 4.0f / 3.0f;

struct view_kind
{
	const char *name;
	float zoom;
	float perspective;
};

// The game camera with its start values, and a much wider one.
const view_kind views[] = {{"game camera", 3.0f, 0.15f}, {"wide view", 14.0f, 0.4f}};

// As the client builds them: the projection of set_projection_matrix and
// the camera's modelview.
void camera_matrices(const view_kind &view, const settlement &at, matrix4 &modelview, matrix4 &projection)
{
	float n = near_plane, half_height = near_plane * view.perspective;
	float distance = view.zoom * camera_distance;
	projection = qvtest::multiply(
		qvtest::frustum_matrix(-half_height * ASPECT, half_height * ASPECT, -half_height, half_height, n, far_plane),
		qvtest::translation_matrix(0, 0, distance - view.zoom / view.perspective));
	modelview = qvtest::multiply(qvtest::translation_matrix(0, 0, -distance),
		qvtest::multiply(rotation_matrix(CAMERA_TILT, 0),
			qvtest::multiply(rotation_matrix(CAMERA_TURN, 2), qvtest::translation_matrix(-at.x, -at.y, -LOOK_AT_HEIGHT))));
}

std::vector<bbox_item> listed(const intersect_list &list)
{
	std::vector<bbox_item> out;
	for (uint32_t t = 0; t < TYPES_COUNT; t++)
		out.insert(out.end(), list.items + list.start[t], list.items + list.stop[t]);
	return out;
}

// The same items in the same type and texture order (ties in any order).
bool same_lists(const intersect_list &a, const intersect_list &b)
{
	if (std::memcmp(a.start, b.start, sizeof(a.start)) || std::memcmp(a.stop, b.stop, sizeof(a.stop)))
		return false;
	std::vector<bbox_item> la = listed(a), lb = listed(b);
	for (size_t i = 0; i < la.size(); i++) {
		if (la[i].texture_id != lb[i].texture_id)
			return false;
	}
	auto key = [](const bbox_item &item) { return std::make_tuple(item.type, item.texture_id, item.id); };
	auto less = [&key](const bbox_item &l, const bbox_item &r) { return key(l) < key(r); };
	std::sort(la.begin(), la.end(), less);
	std::sort(lb.begin(), lb.end(), less);
	for (size_t i = 0; i < la.size(); i++) {
		if (key(la[i]) != key(lb[i]))
			return false;
	}
	return true;
}

void query(bbox_tree_data *tree, const frustum_plane *planes)
{
	tree->lists[MAIN_LIST].update_needed = 1;
	set_frustum(tree, planes, VIEW_FRUSTUM_MASK);
	check_bbox_tree(tree);
}

void BM_BuildTree(benchmark::State &state)
{
	scene_kind kind = static_cast<scene_kind>(state.range(0));
	bbox_items *items = make_scene(kind, make_settlements());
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
	const view_kind &view = views[state.range(1)];
	std::vector<settlement> settlements = make_settlements();
	bbox_items *items = make_scene(kind, settlements);
	bbox_tree_data *tree = build_bbox_tree();
	init_bbox_tree(tree, items);
	bbox_tree_data *flat = one_leaf_tree(items);
	matrix4 modelview, projection;
	camera_matrices(view, settlements[0], modelview, projection);
	main_bbox_tree = tree;
	set_all_intersect_update_needed(tree);
	calculate_main_frustum_from(modelview.data(), projection.data());

	// The brute force skips the planes the map's box lies wholly inside of,
	// as any query does at its root; say so when that is not none.
	uint32_t root_planes = 0;
	check_aabb_in_frustum(flat->nodes[0].bbox.min, flat->nodes[0].bbox.max, main_frustum_planes, VIEW_FRUSTUM_MASK,
		&root_planes);
	if (root_planes != VIEW_FRUSTUM_MASK)
		std::printf("(%s, %s: the brute force tests only the planes of mask %u)\n", scene_names[kind], view.name,
			root_planes);

	// Both are timed in turns within each iteration, so that load from
	// elsewhere hits them alike; the best turn of each is reported beside
	// the mean.
	typedef std::chrono::steady_clock clock;
	const int rounds = 20;
	double tree_total = 0, brute_total = 0, tree_best = 1e30, brute_best = 1e30;
	for (auto _ : state) {
		clock::time_point t0 = clock::now();
		for (int i = 0; i < rounds; i++)
			query(tree, main_frustum_planes);
		clock::time_point t1 = clock::now();
		for (int i = 0; i < rounds; i++)
			query(flat, main_frustum_planes);
		clock::time_point t2 = clock::now();
		double tree_us = std::chrono::duration<double, std::micro>(t1 - t0).count() / rounds;
		double brute_us = std::chrono::duration<double, std::micro>(t2 - t1).count() / rounds;
		tree_total += tree_us;
		brute_total += brute_us;
		tree_best = std::min(tree_best, tree_us);
		brute_best = std::min(brute_best, brute_us);
	}
	const intersect_list &list = tree->lists[MAIN_LIST];
	size_t visible = listed(list).size();
	double tree_mean = tree_total / state.iterations(), brute_mean = brute_total / state.iterations();
	state.counters["tree_us"] = tree_best;
	state.counters["brute_us"] = brute_best;
	state.counters["speedup"] = brute_best / tree_best;
	state.counters["speedup_mean"] = brute_mean / tree_mean;
	state.counters["visible_pct"] = 100.0 * visible / items->count;
	state.SetLabel(std::string(scene_names[kind]) + ", " + view.name);
	if (!same_lists(list, flat->lists[MAIN_LIST]))
		state.SkipWithError("the tree and the brute force disagree");
	std::printf("%-18s %-12s %6u items, %5zu visible (%.2f %%): best tree query %7.1f us, brute force %7.1f us: "
		"speedup %.1f x (mean %.1f x)\n",
		scene_names[kind], view.name, items->count, visible, 100.0 * visible / items->count, tree_best, brute_best,
		brute_best / tree_best, brute_mean / tree_mean);
	main_bbox_tree = nullptr;
	free_bbox_tree(flat);
	free_bbox_tree(tree);
	free_bbox_items(items);
}

} // namespace

BENCHMARK(BM_BuildTree)->Arg(TERRAIN)->Arg(OBJECTS_ONLY)->Arg(WHOLE_MAP)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QueryAgainstBruteForce)
	->ArgsProduct({{TERRAIN, OBJECTS_ONLY, WHOLE_MAP}, {0, 1}})
	->Unit(benchmark::kMillisecond);

QV_BENCHMARK_MAIN();
