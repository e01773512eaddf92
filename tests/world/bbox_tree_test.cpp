/*
 * Checks the tree of bounding boxes that finds the items a view can see: how it is built, how
 * dynamic items enter and leave it, and what its main, shadow and reflection queries list.
 * Expected results are worked out a second, plainer way, by testing every item or by walking the
 * tree and appending one item at a time, and then compared. cur_list chooses the list that
 * set_frustum and the queries work on, so it is set first. The results also depend on scene
 * globals, namely current_cluster, the camera and lights_list, which the fixture resets.
 */
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <set>
#include <tuple>
#include <vector>

#include "world/bbox_tree.h"
#include "render/cluster.h"
#include "world/frustum.h"
#include "view_matrices.h"
#include "world/lights.h"
#include "world/scene.h"

using qvtest::matrix4;

namespace
{

// What identifies an item in a comparison of lists.
typedef std::tuple<uint32_t, uint32_t, uint32_t, uint32_t, float, float, float, float, float, float> item_key;

// The item's `extra` byte is left out on purpose: copies of one dynamic item in different nodes
// differ in it and must still compare equal.
item_key key_of(const bbox_item &item)
{
	return item_key(item.type, item.id, item.texture_id, item.cluster, item.min[0], item.min[1], item.min[2],
		item.max[0], item.max[1], item.max[2]);
}

// The visible entries of a list: every type range.
std::vector<bbox_item> listed(const intersect_list &list)
{
	// The ranges are walked instead of the first `count` entries, because a removal shortens a
	// type's range and leaves `count` as it was.
	std::vector<bbox_item> out;
	for (uint32_t t = 0; t < TYPES_COUNT; t++) {
		for (uint32_t i = list.start[t]; i < list.stop[t]; i++)
			out.push_back(list.items[i]);
	}
	return out;
}

std::set<item_key> key_set(const std::vector<bbox_item> &items)
{
	// Being a set, it drops repeats: a dynamic item may be listed more than once by a query.
	std::set<item_key> keys;
	for (const bbox_item &item : items)
		keys.insert(key_of(item));
	return keys;
}

// The reference test, written out here: a box is outside a plane when the
// corner furthest along the plane's normal is behind it.
bool outside_any_plane(const bbox_item &item, const frustum_plane *planes, int count)
{
	// A negative factor picks the box's low side, otherwise the high side. For the plane -x + 10 a
	// box from 12 to 15 gives -12 + 10 = -2 and is outside; one that starts at 10 gives 0 and
	// still counts as visible.
	for (int i = 0; i < count; i++) {
		const frustum_plane &p = planes[i];
		float x = p.a < 0 ? item.min[0] : item.max[0];
		float y = p.b < 0 ? item.min[1] : item.max[1];
		float z = p.c < 0 ? item.min[2] : item.max[2];
		if (p.a * x + p.b * y + p.c * z + p.d < 0)
			return true;
	}
	return false;
}

bool cluster_shown(const bbox_item &item)
{
	// Cluster 0 is shown from everywhere, any other cluster only from within: with current_cluster
	// 5, items of 0 and 5 are shown, items of 3 are not.
	return item.cluster == 0 || item.cluster == current_cluster;
}

bool node_holds(const bbox_node &node, const bbox_item &item)
{
	for (uint32_t i = 0; i < node.dynamic_count; i++) {
		if (key_of(node.dynamic_items[i]) == key_of(item))
			return true;
	}
	return false;
}

bool box_encloses(const aabbox &outer, const float *min, const float *max)
{
	// Touching faces count as enclosed, and there is no tolerance: the tree's boxes must be exact
	// unions of the values put in.
	for (int i = 0; i < 3; i++) {
		if (min[i] < outer.min[i] || max[i] > outer.max[i])
			return false;
	}
	return true;
}

// Every node's box holds its static items, its own dynamic items and its
// sub-nodes; ranges nest; each dynamic item's copies form one path from the
// root whose `extra` bytes name the next node.
void expect_tree_consistent(const bbox_tree_data *tree)
{
	// The ASSERTs return from this helper only. The failure is recorded, but the calling test goes
	// on.
	for (uint32_t n = 0; n < tree->nodes_count; n++) {
		const bbox_node &node = tree->nodes[n];
		SCOPED_TRACE(testing::Message() << "node " << n);
		// `orig_bbox` covers the static items and stays as built; `bbox` also covers the dynamic
		// items and grows and shrinks with them.
		ASSERT_TRUE(box_encloses(node.bbox, node.orig_bbox.min, node.orig_bbox.max));
		for (uint32_t i = node.items_index; i < node.items_index + node.items_count; i++)
			ASSERT_TRUE(box_encloses(node.orig_bbox, tree->items[i].min, tree->items[i].max));
		for (uint32_t i = 0; i < node.dynamic_count; i++) {
			const bbox_item &item = node.dynamic_items[i];
			ASSERT_TRUE(box_encloses(node.bbox, item.min, item.max));
			// A negative sub-node index marks a leaf. The path of a dynamic item ends there at the
			// latest, so its `extra` must be 0.
			if (node.sub_nodes[0] < 0) {
				ASSERT_EQ(0, item.extra);
				continue;
			}
			// The value 1 sends a removal into the first sub-node, so it must be set exactly when
			// that sub-node holds a copy.
			bool in_first = node_holds(tree->nodes[node.sub_nodes[0]], item);
			ASSERT_EQ(item.extra == 1, in_first);
		}
		ASSERT_EQ(node.sub_nodes[0] < 0, node.sub_nodes[1] < 0);
		if (node.sub_nodes[0] < 0)
			continue;
		const bbox_node &a = tree->nodes[node.sub_nodes[0]];
		const bbox_node &b = tree->nodes[node.sub_nodes[1]];
		// The sub-nodes share out the parent's static range without a gap, for example 0 to 20
		// into 0 to 12 and 12 to 20. That is what lets a node wholly in view be listed as one run
		// without visiting its sub-nodes.
		ASSERT_EQ(node.items_index, a.items_index);
		ASSERT_EQ(a.items_index + a.items_count, b.items_index);
		ASSERT_EQ(node.items_count, a.items_count + b.items_count);
		ASSERT_TRUE(box_encloses(node.bbox, a.bbox.min, a.bbox.max));
		ASSERT_TRUE(box_encloses(node.bbox, b.bbox.min, b.bbox.max));
		// A copy below the root is also held by the parent.
		for (const bbox_node *child : {&a, &b}) {
			for (uint32_t i = 0; i < child->dynamic_count; i++)
				ASSERT_TRUE(node_holds(node, child->dynamic_items[i]));
		}
	}
}

uint32_t leaf_count(const bbox_tree_data *tree)
{
	uint32_t leaves = 0;
	for (uint32_t n = 0; n < tree->nodes_count; n++)
		leaves += tree->nodes[n].sub_nodes[0] < 0;
	return leaves;
}

// Resets the scene globals the tree reads.
class TreeTest : public testing::Test
{
protected:
	void SetUp() override
	{
		current_cluster = 0;
		camera_x = 0;
		camera_y = 0;
		// Only null is written here: the lights a test puts into lights_list belong to the
		// fixture, and TearDown has already deleted them.
		for (light *&l : lights_list)
			l = nullptr;
		tree = build_bbox_tree();
		main_bbox_tree = tree;
		items = create_bbox_items(0);
	}

	void TearDown() override
	{
		// The item list and the tree are freed independently of each other, so neither may point
		// into the other.
		free_bbox_items(items);
		free_bbox_tree(tree);
		main_bbox_tree = nullptr;
		for (light *&l : lights_list) {
			delete l;
			l = nullptr;
		}
	}

	void add_cube(uint32_t id, float x, float y, float z, float size)
	{
		// The object's index sits above the low 12 bits, which are left for a material number;
		// deletion by object compares id >> 12. With all flags 0 a cube gets type 17.
		add_3dobject_to_list(items, id << 12, x, y, z, x + size, y + size, z + size, 0, 0, 0, 0, 0);
	}

	void query(const frustum_plane *planes, uint32_t mask)
	{
		// set_frustum stores the planes and the mask in the list that cur_list names, so the list
		// is chosen first. Marking the lists makes the query run again even if the planes are the
		// ones it had before.
		tree->cur_list = 0;
		set_frustum(tree, planes, mask);
		set_all_intersect_update_needed(tree);
		check_bbox_tree(tree);
	}

	bbox_tree_data *tree = nullptr;
	bbox_items *items = nullptr;
};

// An axis-aligned view region as six planes.
void box_planes(frustum_plane *planes, float x0, float x1, float y0, float y1, float z0, float z1)
{
	// A point is inside where a*x + b*y + c*z + d >= 0, so (-1, 0, 0, x1) keeps x <= x1 and (1, 0,
	// 0, -x0) keeps x >= x0. The tests pass mask 63, whose six low bits select these six planes;
	// the rest of the array is zeroed.
	std::memset(planes, 0, sizeof(frustum_plane) * FRUSTUM_MAX_PLANES);
	planes[0] = qvtest::make_plane(-1, 0, 0, x1);
	planes[1] = qvtest::make_plane(1, 0, 0, -x0);
	planes[2] = qvtest::make_plane(0, 1, 0, -y0);
	planes[3] = qvtest::make_plane(0, -1, 0, y1);
	planes[4] = qvtest::make_plane(0, 0, 1, -z0);
	planes[5] = qvtest::make_plane(0, 0, -1, z1);
}

} // namespace

TEST(BboxItems, CapacityStartsAtEightAndDoublesWhenFull)
{
	// Requests below eight are raised to eight, and larger ones are taken as they are, not
	// rounded.
	const uint32_t requests[] = {0, 5, 8, 1024};
	const uint32_t sizes[] = {8, 8, 8, 1024};
	for (int i = 0; i < 4; i++) {
		bbox_items *list = create_bbox_items(requests[i]);
		EXPECT_EQ(sizes[i], list->size);
		EXPECT_EQ(0u, list->count);
		free_bbox_items(list);
	}
	bbox_items *list = create_bbox_items(5);
	for (uint32_t i = 0; i < 8; i++)
		add_light_to_list(list, i, 0, 0, 0, 1, 1, 1);
	EXPECT_EQ(8u, list->size);
	// The eighth item still fits exactly; the ninth doubles the array from 8 to 16.
	add_light_to_list(list, 8, 0, 0, 0, 1, 1, 1);
	EXPECT_EQ(16u, list->size);
	EXPECT_EQ(9u, list->count);
	free_bbox_items(list);
	// Both free functions must accept null.
	free_bbox_items(nullptr);
	free_bbox_tree(nullptr);
}

TEST(BboxItems, TypesFollowTheOwnersFlags)
{
	current_cluster = 7;
	bbox_items *list = create_bbox_items(64);
	uint32_t n = 0;
	for (uint32_t blended = 0; blended < 2; blended++)
		for (uint32_t ground = 0; ground < 2; ground++)
			for (uint32_t alpha = 0; alpha < 2; alpha++)
				for (uint32_t self_lit = 0; self_lit < 2; self_lit++) {
					// Passing 5 for blended checks that any value other than zero counts as set.
					add_3dobject_to_list(list, n, 0, 0, 0, 1, 1, 1, blended * 5, ground, alpha, self_lit, 33);
					const bbox_item &item = list->items[n++];
					// Each flag that is 0 adds its weight, so the sixteen combinations fill types
					// 2 to 17. Blended and alpha set, ground and self_lit not, gives 2 + 4 + 1 =
					// 7.
					uint32_t expected = 2 + 8 * !blended + 4 * !ground + 2 * !alpha + !self_lit;
					EXPECT_EQ(expected, item.type);
					// The mask joins types that differ only in ground or alpha: type 7 above,
					// blended and not self-lit, gives 2 + 0 + 1 = 3.
					EXPECT_EQ(2 + 2 * !blended + !self_lit, static_cast<uint32_t>(type_mask_of(item.type)));
				}
	add_2dobject_to_list(list, 100, 0, 0, 0, 1, 1, 0, 0, 4);
	add_2dobject_to_list(list, 101, 0, 0, 0, 1, 1, 0, 128, 4);
	add_light_to_list(list, 5, 0, 0, 0, 1, 1, 1);
	add_particle_sys_to_list(list, 6, 0, 0, 0, 1, 1, 1, GL_SRC_ALPHA, GL_ONE);
	add_terrain_to_list(list, (3 << 12) | 4, 9, 12, 0, 12, 15, 0, 17);
	add_water_to_list(list, 1, 0, 0, 0, 3, 3, 0, 0, 0);
	add_water_to_list(list, 2, 0, 0, 0, 3, 3, 0, 0, 3);
	const uint32_t types[] = {0, 1, 19, 18, 20, 21, 22};
	const int masks[] = {0, 1, 7, 6, 8, 9, 10};
	for (int i = 0; i < 7; i++) {
		// The sixteen 3D objects take places 0 to 15, so the seven items added after them start at
		// 16. Each takes its cluster from current_cluster at the moment it is added.
		const bbox_item &item = list->items[16 + i];
		EXPECT_EQ(types[i], item.type);
		EXPECT_EQ(masks[i], type_mask_of(item.type));
		EXPECT_EQ(0, item.extra);
		EXPECT_EQ(7, item.cluster);
	}
	EXPECT_EQ(0u, list->items[18].texture_id);
	// A particle system keeps its blend code in the texture's place: factor 6 for GL_SRC_ALPHA and
	// 1 for GL_ONE give 6 * 16 + 1 = 97. A light has 0 there.
	EXPECT_EQ(6u * 16 + 1, list->items[19].texture_id);
	EXPECT_EQ(TYPE_MASK_NONE, type_mask_of(23));
	EXPECT_EQ(TYPE_MASK_NONE, type_mask_of(TYPE_DELETED));
	free_bbox_items(list);
	// This test runs without the fixture, so it resets the global itself.
	current_cluster = 0;
}

TEST(BboxItems, BlendFactorsOutsideTheTableCode255)
{
	// A factor's place in this array is its code, so the order matters. GL_SRC_ALPHA with
	// GL_ONE_MINUS_SRC_ALPHA gives 6 * 16 + 7 = 103.
	const uint32_t factors[] = {GL_ZERO, GL_ONE, GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR, GL_DST_COLOR,
		GL_ONE_MINUS_DST_COLOR, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA,
		GL_SRC_ALPHA_SATURATE};
	for (uint32_t s = 0; s < 11; s++) {
		for (uint32_t d = 0; d < 11; d++)
			EXPECT_EQ(s * 16 + d, particle_blend_code(factors[s], factors[d]));
	}
	// An unknown factor counts as 255 on its own side only: 255 * 16 = 4080 plus the code of the
	// known one, or plus 255 if both are unknown.
	EXPECT_EQ(4080u + 7, particle_blend_code(GL_CONSTANT_COLOR, GL_ONE_MINUS_SRC_ALPHA));
	EXPECT_EQ(6u * 16 + 255, particle_blend_code(GL_SRC_ALPHA, 12345));
	EXPECT_EQ(4080u + 255, particle_blend_code(99, 98));
}

TEST_F(TreeTest, NewTreeHasEmptyListsOfEight)
{
	EXPECT_EQ(0u, tree->nodes_count);
	EXPECT_EQ(nullptr, tree->nodes);
	EXPECT_EQ(0u, tree->cur_list);
	// The arrays exist from the start, but nothing is marked for a query until a tree has been
	// built.
	for (const intersect_list &list : tree->lists) {
		EXPECT_EQ(8u, list.size);
		EXPECT_EQ(0u, list.count);
		EXPECT_NE(nullptr, list.items);
		EXPECT_EQ(0u, list.update_needed);
		EXPECT_EQ(0u, list.plane_mask);
	}
}

TEST_F(TreeTest, EightItemsBuildOneLeaf)
{
	for (uint32_t i = 0; i < 8; i++)
		add_cube(i, 100.0f * i, 0, 0, 1);
	init_bbox_tree(tree, items);
	// Eight items are the most that are left unsplit whatever their places. The last cube starts
	// at 700 and is 1 wide, hence the box's end at 701.
	ASSERT_EQ(1u, tree->nodes_count);
	EXPECT_EQ(-1, tree->nodes[0].sub_nodes[0]);
	EXPECT_EQ(8u, tree->nodes[0].items_count);
	EXPECT_EQ(0.0f, tree->nodes[0].bbox.min[0]);
	EXPECT_EQ(701.0f, tree->nodes[0].bbox.max[0]);
	// Building marks every list, as whatever a list held before belongs to the old tree.
	for (const intersect_list &list : tree->lists)
		EXPECT_NE(0u, list.update_needed);
}

TEST_F(TreeTest, NineSpreadItemsSplit)
{
	// One item more than a leaf takes, and far enough apart for smaller boxes to be worth it.
	for (uint32_t i = 0; i < 9; i++)
		add_cube(i, 100.0f * i, 0, 0, 1);
	init_bbox_tree(tree, items);
	EXPECT_GT(tree->nodes_count, 1u);
	expect_tree_consistent(tree);
}

TEST_F(TreeTest, RangesThatCannotGetTighterStayOneLeaf)
{
	struct leaf_case
	{
		const char *name;
		bool flat;
	};
	// Both cases hold 40 * 40 = 1600 items, far above eight, and must still end as a single leaf.
	// A splitter that went by the number alone would go on dividing the identical boxes without
	// ever making them smaller.
	for (leaf_case c : {leaf_case{"flat tiles", true}, leaf_case{"identical boxes", false}}) {
		SCOPED_TRACE(c.name);
		// The tree and the list are used again for the second case, so both are emptied first;
		// setting the count to 0 keeps the list's array.
		clear_bbox_tree(tree);
		items->count = 0;
		for (uint32_t y = 0; y < 40; y++) {
			for (uint32_t x = 0; x < 40; x++) {
				uint32_t id = (y << 12) | x;
				if (c.flat)
					add_terrain_to_list(items, id, 3.0f * x, 3.0f * y, 0.2f, 3.0f * x + 3, 3.0f * y + 3, 0.2f, x % 5);
				else
					add_3dobject_to_list(items, id, 1, 2, 3, 4, 5, 6, 1, 1, 1, 1, 0);
			}
		}
		init_bbox_tree(tree, items);
		ASSERT_EQ(1u, tree->nodes_count);
		EXPECT_EQ(1600u, tree->nodes[0].items_count);
	}
}

TEST_F(TreeTest, MapOfTilesAndObjectsSplitsIntoATreeThatKeepsEveryItem)
{
	// The seed is fixed, so a failing layout comes back on the next run.
	std::mt19937 rng(7);
	std::uniform_real_distribution<float> pos(0, 96), size(0.2f, 4);
	for (uint32_t y = 0; y < 32; y++)
		for (uint32_t x = 0; x < 32; x++)
			add_terrain_to_list(items, (y << 12) | x, 3.0f * x, 3.0f * y, 0, 3.0f * x + 3, 3.0f * y + 3, 0, 1);
	for (uint32_t i = 0; i < 600; i++) {
		float x = pos(rng), y = pos(rng), s = size(rng);
		add_3dobject_to_list(items, i << 12, x, y, 0, x + s, y + s, s, 0, 1, 0, 1, i % 9);
	}
	init_bbox_tree(tree, items);
	EXPECT_GT(leaf_count(tree), 20u);
	expect_tree_consistent(tree);
	// Building may reorder the items but may not lose or double one. A multiset ignores the order
	// and still counts repeats.
	std::multiset<item_key> before, after;
	for (uint32_t i = 0; i < items->count; i++)
		before.insert(key_of(items->items[i]));
	for (uint32_t i = 0; i < tree->items_count; i++)
		after.insert(key_of(tree->items[i]));
	EXPECT_EQ(before, after);
}

TEST_F(TreeTest, EmptyListLeavesTreeWithoutNodesAndQueriesFindNothing)
{
	init_bbox_tree(tree, items);
	// A null list is treated like an empty one.
	init_bbox_tree(tree, nullptr);
	EXPECT_EQ(0u, tree->nodes_count);
	// Without a root there is no node to hold the light, so the add changes nothing and the lists
	// stay unmarked.
	add_light_to_abt(tree, 3, 0, 0, 0, 1, 1, 1);
	EXPECT_EQ(0u, tree->lists[0].update_needed);
	frustum_plane planes[FRUSTUM_MAX_PLANES];
	box_planes(planes, -10, 10, -10, 10, -10, 10);
	query(planes, 63);
	EXPECT_EQ(0u, tree->lists[0].count);
	for (uint32_t t = 0; t < TYPES_COUNT; t++)
		EXPECT_EQ(0u, tree->lists[0].stop[t]);
}

namespace
{

struct random_scene
{
	// The numbers of all lights and objects added after the build, including those that are
	// deleted again.
	std::vector<uint32_t> dynamic_lights;
	std::vector<uint32_t> dynamic_objects;
};

// A map of flat tiles with objects, lights and particle systems standing on
// it, in three clusters; then dynamic things come and some go again.
random_scene fill_random_scene(bbox_tree_data *tree, bbox_items *items, std::mt19937 &rng, uint32_t tiles)
{
	random_scene scene;
	float side = 3.0f * tiles;
	std::uniform_real_distribution<float> pos(-5, side + 5), unit(0, 1);
	std::uniform_int_distribution<uint32_t> cluster(0, 2), flag(0, 1), texture(0, 40);
	items->count = 0;
	for (uint32_t y = 0; y < tiles; y++) {
		for (uint32_t x = 0; x < tiles; x++) {
			// Items take their cluster from this global when they are added, so it is drawn anew
			// before each one. It keeps the last value drawn, and a caller that needs a certain
			// cluster sets it afterwards.
			current_cluster = static_cast<uint16_t>(cluster(rng));
			// About one tile in five is water a quarter unit lower, so the ground as a whole is
			// not flat.
			float h = unit(rng) < 0.2f ? -0.25f : 0.0f;
			if (h < 0)
				add_water_to_list(items, (y << 12) | x, 3.0f * x, 3.0f * y, h, 3.0f * x + 3, 3.0f * y + 3, h,
					texture(rng), flag(rng));
			else
				add_terrain_to_list(items, (y << 12) | x, 3.0f * x, 3.0f * y, 0, 3.0f * x + 3, 3.0f * y + 3, 0,
					texture(rng));
		}
	}
	uint32_t objects = tiles * tiles / 3;
	for (uint32_t i = 0; i < objects; i++) {
		current_cluster = static_cast<uint16_t>(cluster(rng));
		float x = pos(rng), y = pos(rng), z = unit(rng) * 3 - 1;
		// The product of two numbers below 1 is mostly small, so there are many small objects and
		// few that come near 12 units.
		float s = 0.1f + unit(rng) * unit(rng) * 12;
		uint32_t materials = 1 + static_cast<uint32_t>(unit(rng) * 3);
		// The materials of one object share its index and its box, so they differ in the low 12
		// bits of the id, and in flags and texture.
		for (uint32_t m = 0; m < materials; m++)
			add_3dobject_to_list(items, (i << 12) | m, x, y, z, x + s, y + s * 0.7f, z + s * 0.5f, flag(rng),
				flag(rng), flag(rng), flag(rng), texture(rng));
	}
	for (uint32_t i = 0; i < objects / 10; i++) {
		current_cluster = static_cast<uint16_t>(cluster(rng));
		float x = pos(rng), y = pos(rng);
		if (i % 2)
			add_light_to_list(items, i, x - 3, y - 3, -2, x + 3, y + 3, 4);
		else
			add_particle_sys_to_list(items, i, x - 1, y - 1, 0, x + 1, y + 1, 3, GL_SRC_ALPHA, GL_ONE);
		add_2dobject_to_list(items, i, x, y, 0.01f, x + 2, y + 1, 0.01f, flag(rng), texture(rng));
	}
	init_bbox_tree(tree, items);

	// Dynamic objects are numbered after the static ones, so deleting one cannot take a static
	// object with it. With 48 tiles a side there are 768 static objects, and the first dynamic one
	// is 768 + 3 = 771.
	uint32_t first_dynamic = objects;
	for (uint32_t i = 0; i < 120; i++) {
		current_cluster = static_cast<uint16_t>(cluster(rng));
		float x = pos(rng), y = pos(rng);
		// One item in ten is half as wide again as the whole map. Such an item fits into no
		// sub-node and has to stay near the root.
		float s = unit(rng) < 0.1f ? side * 1.5f : 0.2f + unit(rng) * 5;
		switch (i % 4) {
		case 0:
			add_light_to_abt(tree, 500 + i, x, y, 0, x + s, y + s, s);
			scene.dynamic_lights.push_back(500 + i);
			break;
		case 1:
			add_particle_to_abt(tree, 200 + i, x, y, 0, x + s, y + s, s, GL_ONE, GL_ONE);
			break;
		case 2:
			add_2dobject_to_abt(tree, 300 + i, x, y, 0, x + s, y + s, 0, flag(rng), 3);
			break;
		default: {
			uint32_t object = first_dynamic + i;
			for (uint32_t m = 0; m < 3; m++)
				add_3dobject_to_abt(tree, (object << 12) | m, x + m, y, 0, x + s + m, y + s, s, 1, 0, 1, 0, m);
			scene.dynamic_objects.push_back(object);
		}
		}
	}
	// Every third light and every second dynamic object goes again, so the nodes are queried after
	// their arrays have shrunk as well as grown. The flags 1 and 0 repeat what the objects were
	// added with; other flags would name another group.
	for (size_t i = 0; i < scene.dynamic_lights.size(); i += 3)
		delete_light_from_abt(tree, scene.dynamic_lights[i]);
	for (size_t i = 0; i < scene.dynamic_objects.size(); i += 2)
		delete_3dobject_from_abt(tree, scene.dynamic_objects[i], 1, 0);
	return scene;
}

// Every item the tree holds, each dynamic one once (the root holds them all).
std::vector<bbox_item> all_items(const bbox_tree_data *tree)
{
	// Needs a tree that has nodes, since it reads the root. Taking dynamic items from deeper nodes
	// too would count their copies.
	std::vector<bbox_item> out(tree->items, tree->items + tree->items_count);
	const bbox_node &root = tree->nodes[0];
	out.insert(out.end(), root.dynamic_items, root.dynamic_items + root.dynamic_count);
	return out;
}

void expect_list_ordered(const intersect_list &list)
{
	// The types must follow each other without gaps and end at `count`. Empty types are skipped,
	// so their start and stop may lie anywhere as long as they are equal. Lights are exempt from
	// the texture order because they are sorted by distance. The check does not hold after a
	// removal, which leaves `count` unchanged.
	uint32_t next = 0;
	for (uint32_t t = 0; t < TYPES_COUNT; t++) {
		if (list.start[t] == list.stop[t])
			continue;
		ASSERT_EQ(next, list.start[t]) << "type " << t;
		for (uint32_t i = list.start[t]; i < list.stop[t]; i++) {
			ASSERT_EQ(t, list.items[i].type);
			if (i > list.start[t] && t != TYPE_LIGHT) {
				ASSERT_LE(list.items[i - 1].texture_id, list.items[i].texture_id);
			}
		}
		next = list.stop[t];
	}
	ASSERT_EQ(list.count, next);
}

} // namespace

TEST_F(TreeTest, MainListEqualsTestingEveryItemForRandomScenesAndViews)
{
	std::mt19937 rng(424242);
	std::uniform_real_distribution<float> unit(0, 1);
	const uint32_t tiles = 48;
	const float side = 3.0f * tiles;
	int views = 0;
	size_t visible_total = 0;
	for (int scene = 0; scene < 12; scene++) {
		clear_bbox_tree(tree);
		fill_random_scene(tree, items, rng, tiles);
		SCOPED_TRACE(testing::Message() << "scene " << scene);
		expect_tree_consistent(tree);
		std::vector<bbox_item> everything = all_items(tree);
		for (int v = 0; v < 25; v++, views++) {
			float eye[3] = {unit(rng) * side, unit(rng) * side, 2 + unit(rng) * 30};
			float center[3] = {unit(rng) * side, unit(rng) * side, 0};
			const float up[3] = {0, 0, 1};
			// An eye straight above its target would look along the up vector, and no sideways
			// direction could be derived from the two. Moving the target by 1 avoids that.
			if (std::fabs(eye[0] - center[0]) + std::fabs(eye[1] - center[1]) < 0.5f)
				center[0] += 1;
			matrix4 modelview = qvtest::look_at_matrix(eye, center, up);
			matrix4 projection =
				qvtest::perspective_matrix(20 + unit(rng) * 70, 0.8f + unit(rng), 0.1f, 15 + unit(rng) * 100);
			current_cluster = static_cast<uint16_t>(rng() % 3);
			// The main query has to fill list 0 whatever list is current, and leave cur_list as it
			// was. Starting from 2 shows both.
			tree->cur_list = 2;
			set_all_intersect_update_needed(tree);
			calculate_main_frustum_from(modelview.data(), projection.data());
			EXPECT_EQ(2u, tree->cur_list);

			const intersect_list &list = tree->lists[0];
			std::vector<bbox_item> expected;
			for (const bbox_item &item : everything) {
				if (cluster_shown(item) && !outside_any_plane(item, main_frustum_planes, 6))
					expected.push_back(item);
			}
			std::vector<bbox_item> got = listed(list);
			// The contents are compared without repeats, and the length may only be larger: a
			// dynamic item has a copy in each node on its path, and a query that cuts several of
			// these nodes may list it from each.
			ASSERT_EQ(key_set(expected), key_set(got)) << "view " << v;
			ASSERT_GE(got.size(), expected.size());
			expect_list_ordered(list);
			visible_total += expected.size();
		}
	}
	// The views are not all empty or all full.
	EXPECT_GT(visible_total, static_cast<size_t>(views) * 10);
	// Over 300 views this asks for more than 3000 visible items in all and fewer than 300 * 2304 =
	// 691200, so the comparison has seen both hits and misses.
	EXPECT_LT(visible_total, static_cast<size_t>(views) * tiles * tiles);
}

namespace
{

// The main query as the rules say it, one append at a time: what the list
// must hold (with repeats), its count and its size.
struct appended
{
	// The capacity, which is followed by arithmetic only; `items` below is a plain vector with a
	// size of its own.
	uint32_t size;
	uint32_t count;
	std::vector<bbox_item> items;
};

void append_one(appended &list, const bbox_item &item)
{
	// An item of a hidden cluster returns before the growth step, so it changes neither count nor
	// size.
	if (!cluster_shown(item))
		return;
	// The array grows while one place is still free: with size 8, the eighth item (7 + 1 >= 8)
	// raises it to 12. Sizes 0 and 1 grow by one, as half of them would be 0.
	if (list.count + 1 >= list.size)
		list.size += list.size < 2 ? 1 : list.size / 2;
	list.count++;
	list.items.push_back(item);
}

void append_run(appended &list, const bbox_item *items, uint32_t n)
{
	// Room for the whole run is made first, hidden items included, and an empty run counts as one.
	// Starting from size 0, a run of 40 makes 40; appending the 40th item then meets 39 + 1 >= 40
	// and raises it to 60.
	uint32_t m = std::max(n, 1u);
	if (m + list.count >= list.size)
		list.size += std::max(m, list.size / 2);
	for (uint32_t i = 0; i < n; i++)
		append_one(list, items[i]);
}

void descend(const bbox_tree_data *tree, const frustum_plane *planes, int32_t index, uint32_t mask,
	appended &list)
{
	if (index < 0)
		return;
	const bbox_node &node = tree->nodes[index];
	uint32_t cut = 0;
	// `mask` holds the planes that still matter. A mask of 0 means that the parent was inside all
	// of them, so the box needs no test. `cut` gets the planes that cross this box, and only those
	// are passed on.
	int result = mask ? check_aabb_in_frustum(node.bbox.min, node.bbox.max, planes, mask, &cut) : FRUSTUM_INSIDE;
	if (result == FRUSTUM_OUTSIDE)
		return;
	if (result == FRUSTUM_INSIDE) {
		// The node's static range covers its whole subtree, and the node holds a copy of every
		// dynamic item below it, so two runs list everything and the sub-nodes are not visited.
		append_run(list, tree->items + node.items_index, node.items_count);
		append_run(list, node.dynamic_items, node.dynamic_count);
		return;
	}
	auto append_not_outside = [&](const bbox_item &item) {
		if (check_aabb_outside_frustum(item.min, item.max, planes, cut) != FRUSTUM_OUTSIDE)
			append_one(list, item);
	};
	// This happens at every cut node on the way down, so a dynamic item held by three cut nodes is
	// appended three times. The static items are appended only at a leaf.
	for (uint32_t i = 0; i < node.dynamic_count; i++)
		append_not_outside(node.dynamic_items[i]);
	if (node.sub_nodes[0] < 0) {
		for (uint32_t i = node.items_index; i < node.items_index + node.items_count; i++)
			append_not_outside(tree->items[i]);
		return;
	}
	descend(tree, planes, node.sub_nodes[0], cut, list);
	descend(tree, planes, node.sub_nodes[1], cut, list);
}

std::vector<item_key> sorted_keys(const bbox_item *first, const bbox_item *last)
{
	// Items of equal texture may come in any order within their type, so both sides are sorted by
	// the full key. Unlike key_set, this keeps repeats.
	std::vector<item_key> keys;
	for (const bbox_item *item = first; item < last; item++)
		keys.push_back(key_of(*item));
	std::sort(keys.begin(), keys.end());
	return keys;
}

// Each type's range holds exactly that type's appended items, repeats
// included, and the list's count and size are those of the appends.
void expect_list_as_appended(const intersect_list &list, const appended &expected)
{
	// The size is compared too, so a query that lists the right items but grows its array by
	// another rule fails here.
	ASSERT_EQ(expected.count, list.count);
	ASSERT_EQ(expected.size, list.size);
	for (uint32_t t = 0; t < TYPES_COUNT; t++) {
		std::vector<bbox_item> of_type;
		for (const bbox_item &item : expected.items) {
			if (item.type == t)
				of_type.push_back(item);
		}
		ASSERT_EQ(sorted_keys(of_type.data(), of_type.data() + of_type.size()),
			sorted_keys(list.items + list.start[t], list.items + list.stop[t]))
			<< "type " << t;
	}
	expect_list_ordered(list);
}

} // namespace

TEST_F(TreeTest, ListHoldsWhatAppendingEachVisibleItemWouldWithTheSameCountAndSize)
{
	std::mt19937 rng(777);
	std::uniform_real_distribution<float> unit(0, 1);
	const uint32_t tiles = 40;
	const float side = 3.0f * tiles;
	for (int scene = 0; scene < 6; scene++) {
		SCOPED_TRACE(testing::Message() << "scene " << scene);
		clear_bbox_tree(tree);
		fill_random_scene(tree, items, rng, tiles);
		for (int v = 0; v < 12; v++) {
			float eye[3] = {unit(rng) * side, unit(rng) * side, 2 + unit(rng) * 30};
			float center[3] = {unit(rng) * side, unit(rng) * side, 0};
			const float up[3] = {0, 0, 1};
			if (std::fabs(eye[0] - center[0]) + std::fabs(eye[1] - center[1]) < 0.5f)
				center[0] += 1;
			matrix4 modelview = qvtest::look_at_matrix(eye, center, up);
			matrix4 projection =
				qvtest::perspective_matrix(20 + unit(rng) * 70, 0.8f + unit(rng), 0.1f, 15 + unit(rng) * 100);
			matrix4 clip = qvtest::multiply(projection, modelview);
			frustum_plane planes[FRUSTUM_MAX_PLANES] = {};
			calculate_frustum_planes(planes, clip.data());
			current_cluster = static_cast<uint16_t>(rng() % 3);
			// The list keeps its array from view to view, so the expected size starts from the
			// current one and has to be read before the query. The cluster is set earlier, as
			// append_one reads it.
			appended expected{tree->lists[0].size, 0, {}};
			descend(tree, planes, 0, 63, expected);
			query(planes, 63);
			SCOPED_TRACE(testing::Message() << "view " << v);
			expect_list_as_appended(tree->lists[0], expected);
		}
	}
}

TEST_F(TreeTest, ListsGrowFromAClearedTreeAsAppendingWould)
{
	// Everything in cluster 0, so that the root's static range fills the
	// array it grew for, and the root holds many dynamic items after it.
	for (uint32_t i = 0; i < 40; i++)
		add_cube(i, 4.0f * (i % 8), 4.0f * (i / 8), 0, 1 + (i % 3));
	// First a view that holds the whole map, so that the first append is the
	// root's whole range into an array of size 0; then one that cuts it.
	frustum_plane planes[2][FRUSTUM_MAX_PLANES];
	box_planes(planes[0], -1000, 1000, -1000, 1000, -1000, 1000);
	box_planes(planes[1], 10, 50, 5, 30, -5, 10);
	for (const frustum_plane *view : planes) {
		// Clearing brings the size back to 0, so both views start from an empty array instead of
		// the second using what the first has grown.
		clear_bbox_tree(tree);
		init_bbox_tree(tree, items);
		for (uint32_t i = 0; i < 30; i++)
			add_particle_to_abt(tree, i, -100, -100, -100, 100 + i, 100, 100, GL_ONE, GL_ONE);
		ASSERT_EQ(0u, tree->lists[0].size);
		appended expected{0, 0, {}};
		// For the first view the 40 cubes take the size from 0 to 40 and then 60. The 30 particles
		// need 30 + 40 >= 60, which adds 30 more: 70 items in an array of 90.
		descend(tree, view, 0, 63, expected);
		query(view, 63);
		expect_list_as_appended(tree->lists[0], expected);
		EXPECT_GT(expected.count, 20u);
	}
}

TEST_F(TreeTest, TreeFilledByHandIsOrderedAtItsFirstQuery)
{
	std::mt19937 rng(8);
	fill_random_scene(tree, items, rng, 20);
	// One leaf holding every static item in list order.
	bbox_tree_data *flat = build_bbox_tree();
	// Both arrays are handed over to the tree, and free_bbox_tree releases them, so they come from
	// malloc and calloc. calloc also leaves the root without dynamic items.
	flat->items = static_cast<bbox_item *>(std::malloc(items->count * sizeof(bbox_item)));
	std::memcpy(flat->items, items->items, items->count * sizeof(bbox_item));
	flat->items_count = items->count;
	flat->nodes = static_cast<bbox_node *>(std::calloc(1, sizeof(bbox_node)));
	flat->nodes_count = 1;
	bbox_node &root = flat->nodes[0];
	root.bbox = tree->nodes[0].orig_bbox;
	root.orig_bbox = root.bbox;
	// This has to be set by hand: the 0 that calloc leaves would name the root as its own
	// sub-node, and the walk would never end.
	root.sub_nodes[0] = root.sub_nodes[1] = -1;
	root.items_count = items->count;
	frustum_plane planes[FRUSTUM_MAX_PLANES];
	box_planes(planes, 5, 40, 12, 33, -5, 10);
	// A new tree's lists have size 8, so the expected growth starts there and not at 0.
	appended expected{8, 0, {}};
	descend(flat, planes, 0, 63, expected);
	set_frustum(flat, planes, 63);
	set_all_intersect_update_needed(flat);
	check_bbox_tree(flat);
	expect_list_as_appended(flat->lists[0], expected);
	free_bbox_tree(flat);
}

TEST_F(TreeTest, PlaneMaskZeroListsEveryItemOfTheShownClusters)
{
	std::mt19937 rng(99);
	fill_random_scene(tree, items, rng, 16);
	current_cluster = 1;
	frustum_plane planes[FRUSTUM_MAX_PLANES];
	// These planes lie far off the map and would reject every item. With mask 0 none of them is
	// used, and the cluster alone decides.
	box_planes(planes, 1000, 1001, 1000, 1001, 1000, 1001);
	query(planes, 0);
	std::vector<bbox_item> expected;
	for (const bbox_item &item : all_items(tree)) {
		if (cluster_shown(item))
			expected.push_back(item);
	}
	EXPECT_EQ(key_set(expected), key_set(listed(tree->lists[0])));
}

TEST_F(TreeTest, ClusterDecidesWhatIsListed)
{
	current_cluster = 0;
	add_cube(1, 0, 0, 0, 1);
	current_cluster = 5;
	add_cube(2, 2, 0, 0, 1);
	init_bbox_tree(tree, items);
	frustum_plane planes[FRUSTUM_MAX_PLANES];
	box_planes(planes, -10, 10, -10, 10, -10, 10);
	// Cluster 0 shows only the first cube, cluster 3 shows it as well because it is in cluster 0,
	// and cluster 5 shows both.
	for (uint16_t cluster : {0, 3, 5}) {
		current_cluster = cluster;
		query(planes, 63);
		std::vector<bbox_item> got = listed(tree->lists[0]);
		ASSERT_EQ(cluster == 5 ? 2u : 1u, got.size()) << "cluster " << cluster;
		EXPECT_EQ(1u, got[0].id >> 12);
	}
}

TEST_F(TreeTest, LightsSortByDistanceToTheCameraIncludingTheirHeight)
{
	// The camera's position is stored negated, so these values put it at 10, 20.
	camera_x = -10;
	camera_y = -20;
	struct placed
	{
		uint32_t id;
		float x, y, z;
	};
	// Ground distance 3 for ids 1 and 2 (2 is higher); 3 is nearest; slot 4
	// stays empty.
	const placed lights[] = {{1, 13, 20, 1}, {2, 10, 23, 2.5f}, {3, 10, 20, 0.5f}, {5, 40, 40, 0}};
	// The squared distances are 9 + 1 = 10 for light 1, 9 + 6.25 = 15.25 for 2, 0.25 for 3 and 900
	// + 400 = 1300 for 5. On the ground alone, 1 and 2 would tie at 9.
	for (const placed &p : lights)
		lights_list[p.id] = new light{p.x, p.y, p.z};
	// The lights go in out of order, so the order found in the list cannot come from the order of
	// adding. Light 4 has no entry in lights_list and must come last.
	for (uint32_t id : {5u, 4u, 2u, 1u, 3u})
		add_light_to_list(items, id, 0, 0, 0, 50, 50, 5);
	add_cube(9, 1, 1, 1, 1);
	init_bbox_tree(tree, items);
	frustum_plane planes[FRUSTUM_MAX_PLANES];
	box_planes(planes, -100, 100, -100, 100, -100, 100);
	query(planes, 63);
	const intersect_list &list = tree->lists[0];
	ASSERT_EQ(5u, list.stop[TYPE_LIGHT] - list.start[TYPE_LIGHT]);
	const uint32_t order[] = {3, 1, 2, 5, 4};
	for (uint32_t i = 0; i < 5; i++)
		EXPECT_EQ(order[i], list.items[list.start[TYPE_LIGHT] + i].id) << "position " << i;
	// The query notes which types it has listed: the bit is set for lights and stays clear for
	// terrain, of which there is none.
	EXPECT_EQ(1u, list.type_changed[TYPE_LIGHT] & 1);
	EXPECT_EQ(0u, list.type_changed[TYPE_TERRAIN] & 1);
}

// Static lights alone: nothing is ordered by texture, so the tree has no
// marks to note or clear; each view lists the lights it sees (the
// sanitizer build stops a query that clears through a null pointer).
TEST_F(TreeTest, ATreeOfLightsAloneListsWhatEachViewSees)
{
	lights_list[1] = new light{5, 5, 1};
	lights_list[2] = new light{50, 50, 1};
	add_light_to_list(items, 1, 4, 4, 0, 6, 6, 2);
	add_light_to_list(items, 2, 49, 49, 0, 51, 51, 2);
	init_bbox_tree(tree, items);
	frustum_plane planes[FRUSTUM_MAX_PLANES];
	// The views see no light, the first one, both, and none again, so an empty result is tried
	// both on a fresh list and after a full one.
	const struct {
		float x0, x1;
		uint32_t seen;
	} views[] = {{-10, -5, 0}, {0, 10, 1}, {-100, 100, 2}, {-10, -5, 0}};
	for (const auto &v : views) {
		box_planes(planes, v.x0, v.x1, v.x0, v.x1, -10, 10);
		query(planes, 63);
		EXPECT_EQ(v.seen, tree->lists[0].count) << v.x0;
		EXPECT_EQ(v.seen, tree->lists[0].stop[TYPE_LIGHT] - tree->lists[0].start[TYPE_LIGHT]) << v.x0;
		const float sun[3] = {0.5f, 0.5f, 1};
		tree->cur_list = SHADOW_LIST;
		set_all_intersect_update_needed(tree);
		check_bbox_tree_shadow(tree, planes, 63, planes, 63, sun);
		// The query has to clear its mark even when it finds nothing to cast a shadow.
		EXPECT_EQ(0u, tree->lists[SHADOW_LIST].update_needed);
		tree->cur_list = REFLECTION_LIST;
		// No new marking is needed: all lists were marked above, and the shadow query used up only
		// the mark of its own list.
		set_frustum(tree, planes, 63);
		check_bbox_tree(tree);
		reflection_portal_check(tree, nullptr, 0);
		EXPECT_EQ(0u, tree->lists[REFLECTION_LIST].stop[TYPE_LIGHT]);
	}
}

TEST_F(TreeTest, ManyLightsComeNearestFirstWithEmptySlotsLast)
{
	std::mt19937 rng(5);
	std::uniform_real_distribution<float> pos(0, 200), height(0, 30);
	camera_x = -100;
	camera_y = -50;
	for (uint32_t id = 0; id < 300; id++) {
		// Every seventh slot, starting at 3, stays empty, but its item is added all the same. All
		// boxes are equal, so the view sees all 300.
		if (id % 7 != 3)
			lights_list[id] = new light{pos(rng), pos(rng), height(rng)};
		add_light_to_list(items, id, 0, 0, 0, 200, 200, 30);
	}
	init_bbox_tree(tree, items);
	frustum_plane planes[FRUSTUM_MAX_PLANES];
	box_planes(planes, -10, 210, -10, 210, -10, 40);
	query(planes, 63);
	const intersect_list &list = tree->lists[0];
	ASSERT_EQ(300u, list.stop[TYPE_LIGHT] - list.start[TYPE_LIGHT]);
	// Below any squared distance, so the first light passes even if it stands at the camera.
	float previous = -1;
	bool empty_seen = false;
	for (uint32_t i = list.start[TYPE_LIGHT]; i < list.stop[TYPE_LIGHT]; i++) {
		const light *l = lights_list[list.items[i].id];
		if (!l) {
			empty_seen = true;
			continue;
		}
		ASSERT_FALSE(empty_seen) << "a light after an empty slot at " << i;
		// Adding is right here, as the camera's position is stored negated. The light's height
		// counts as it is, with no camera height taken off.
		float dx = l->x + camera_x, dy = l->y + camera_y;
		float distance = dx * dx + dy * dy + l->z * l->z;
		ASSERT_LE(previous, distance) << "at " << i;
		previous = distance;
	}
	EXPECT_TRUE(empty_seen);
}

TEST_F(TreeTest, ZeroPortalsDropEveryItemButKeepTheCount)
{
	for (uint32_t i = 0; i < 20; i++)
		add_cube(i, 3.0f * i, 0, 0, 1);
	init_bbox_tree(tree, items);
	frustum_plane planes[FRUSTUM_MAX_PLANES];
	box_planes(planes, -100, 100, -100, 100, -100, 100);
	tree->cur_list = 2;
	set_frustum(tree, planes, 127 & 63);
	set_all_intersect_update_needed(tree);
	check_bbox_tree(tree);
	ASSERT_EQ(20u, tree->lists[2].count);
	// With no portals nothing can be seen in a reflection. The entries are marked as deleted and
	// every range becomes empty, while `count` still tells how many the query had found.
	reflection_portal_check(tree, nullptr, 0);
	const intersect_list &list = tree->lists[2];
	EXPECT_EQ(20u, list.count);
	for (uint32_t t = 0; t < TYPES_COUNT; t++) {
		EXPECT_EQ(0u, list.start[t]);
		EXPECT_EQ(0u, list.stop[t]);
	}
	EXPECT_EQ(TYPE_DELETED, list.items[0].type);
}

TEST_F(TreeTest, DynamicItemLargerThanTheMapIsHeldByTheRootAlone)
{
	for (uint32_t i = 0; i < 40; i++)
		add_cube(i, 5.0f * (i % 8), 5.0f * (i / 8), 0, 1);
	init_bbox_tree(tree, items);
	ASSERT_GT(tree->nodes_count, 1u);
	add_particle_to_abt(tree, 4, -100, -100, -100, 100, 100, 100, GL_ONE, GL_ONE);
	ASSERT_EQ(1u, tree->nodes[0].dynamic_count);
	// An `extra` of 0 ends the item's path here: it reaches from -100 to 100, and no sub-node's
	// box can enclose it.
	EXPECT_EQ(0, tree->nodes[0].dynamic_items[0].extra);
	for (uint32_t n = 1; n < tree->nodes_count; n++)
		EXPECT_EQ(0u, tree->nodes[n].dynamic_count);
	// The root's box has to grow with the item, otherwise a view outside the static map would
	// reject the root and never reach it.
	EXPECT_EQ(-100.0f, tree->nodes[0].bbox.min[0]);
	for (const intersect_list &list : tree->lists)
		EXPECT_NE(0u, list.update_needed);

	delete_particle_from_abt(tree, 4);
	EXPECT_EQ(0u, tree->nodes[0].dynamic_count);
	// Removing the last dynamic item also gives up the array; it is not kept for the next one.
	EXPECT_EQ(nullptr, tree->nodes[0].dynamic_items);
	// Back to the union of the sub-nodes, which is the static box.
	for (int i = 0; i < 3; i++) {
		EXPECT_EQ(tree->nodes[0].orig_bbox.min[i], tree->nodes[0].bbox.min[i]);
		EXPECT_EQ(tree->nodes[0].orig_bbox.max[i], tree->nodes[0].bbox.max[i]);
	}
}

TEST_F(TreeTest, FlatDynamicItemFitsAFlatLeafButARaisedOneDoesNot)
{
	for (uint32_t y = 0; y < 16; y++)
		for (uint32_t x = 0; x < 16; x++)
			add_terrain_to_list(items, (y << 12) | x, 3.0f * x, 3.0f * y, 0, 3.0f * x + 3, 3.0f * y + 3, 0, 1);
	// The cubes give the map some height and stand apart from the tiles, which end at 48, so the
	// tree can separate a flat part from the rest.
	for (uint32_t i = 0; i < 40; i++)
		add_cube(i, 100 + 6.0f * (i % 8), 6.0f * (i / 8), 0, 2);
	init_bbox_tree(tree, items);
	// Both objects lie over the same tiles. The first has no height and fits into a flat box; the
	// second reaches up to 0.5, which no box of tiles at height 0 encloses.
	add_2dobject_to_abt(tree, 1, 10, 10, 0, 12, 11, 0, 0, 0);
	add_2dobject_to_abt(tree, 2, 10, 10, 0, 12, 11, 0.5f, 0, 0);
	// The deepest node holding each item.
	auto deepest = [&](uint32_t id) {
		int32_t found = -1;
		for (uint32_t n = 0; n < tree->nodes_count; n++) {
			const bbox_node &node = tree->nodes[n];
			for (uint32_t i = 0; i < node.dynamic_count; i++) {
				// An `extra` of 0 marks the last node on the item's path; its copies higher up
				// name a sub-node there.
				if (node.dynamic_items[i].id == id && node.dynamic_items[i].extra == 0)
					found = static_cast<int32_t>(n);
			}
		}
		return found;
	};
	int32_t flat = deepest(1), raised = deepest(2);
	ASSERT_GE(flat, 0);
	ASSERT_GE(raised, 0);
	const bbox_node &flat_node = tree->nodes[flat];
	EXPECT_EQ(flat_node.orig_bbox.min[2], flat_node.orig_bbox.max[2]);
	EXPECT_EQ(-1, flat_node.sub_nodes[0]);
	const bbox_node &raised_node = tree->nodes[raised];
	EXPECT_LT(raised_node.orig_bbox.min[2], raised_node.orig_bbox.max[2]);
	expect_tree_consistent(tree);
}

TEST_F(TreeTest, DynamicArrayGrowsToEightThenDoublesAndHalvesBelowHalf)
{
	// Four cubes make a single leaf, so every light lands in the root and the size of its array
	// can be followed step by step.
	for (uint32_t i = 0; i < 4; i++)
		add_cube(i, 2.0f * i, 0, 0, 2);
	init_bbox_tree(tree, items);
	ASSERT_EQ(1u, tree->nodes_count);
	const bbox_node &root = tree->nodes[0];
	for (uint32_t i = 0; i < 9; i++) {
		add_light_to_abt(tree, i, 1, 0.5f, 0.5f, 1.5f, 1, 1);
		EXPECT_EQ(i < 8 ? 8u : 16u, root.dynamic_size) << "after " << i + 1;
	}
	// Sizes while removing down to one item: the size halves once the count
	// before a removal is below half of it.
	const uint32_t sizes[] = {16, 16, 8, 8, 8, 8, 4, 4};
	for (uint32_t i = 0; i < 8; i++) {
		delete_light_from_abt(tree, i);
		EXPECT_EQ(8 - i, root.dynamic_count);
		EXPECT_EQ(sizes[i], root.dynamic_size) << "after removing " << i + 1;
	}
	EXPECT_EQ(8u, root.dynamic_items[0].id);
	delete_light_from_abt(tree, 8);
	EXPECT_EQ(0u, root.dynamic_size);
	EXPECT_EQ(nullptr, root.dynamic_items);
	EXPECT_EQ(root.orig_bbox.max[0], root.bbox.max[0]);
}

TEST_F(TreeTest, DeletingA3dObjectRemovesAllItsMaterialsFromNodesAndLists)
{
	for (uint32_t i = 0; i < 30; i++)
		add_cube(100 + i, 4.0f * (i % 6), 4.0f * (i / 6), 0, 2);
	init_bbox_tree(tree, items);
	// Five materials of object 7, numbered 0 to 4 in the low 12 bits of the id. They are all to go
	// with one call.
	for (uint32_t m = 0; m < 5; m++)
		add_3dobject_to_abt(tree, (7u << 12) | m, 1, 1, 0, 1.5f, 1.5f, 0.5f, 1, 1, 0, 0, m);
	for (uint32_t m = 0; m < 2; m++)
		add_3dobject_to_abt(tree, (8u << 12) | m, 1.2f, 1, 0, 1.6f, 1.5f, 0.5f, 1, 1, 0, 0, m);
	// The same object index as a 2D object is a different owner.
	add_2dobject_to_abt(tree, 7, 1, 1, 0, 2, 2, 0, 0, 0);
	frustum_plane planes[FRUSTUM_MAX_PLANES];
	box_planes(planes, -1, 3, -1, 3, -1, 3);
	// Each of the three lists gets its own query, so the deletion has copies to find in all of
	// them: five materials in three lists make at least 15.
	for (uint32_t l = 0; l < 3; l++) {
		tree->cur_list = l;
		set_frustum(tree, planes, 63);
		check_bbox_tree(tree);
	}
	tree->cur_list = 0;
	auto owned = [](const bbox_item &item, uint32_t object) {
		// Types 2 to 17 are the 3D objects. The 2D object has the plain id 7, whose upper part is
		// 0, and its type is outside this range as well.
		return item.type >= 2 && item.type <= 17 && (item.id >> 12) == object;
	};
	auto count_in_lists = [&](uint32_t object) {
		size_t n = 0;
		for (const intersect_list &list : tree->lists)
			for (const bbox_item &item : listed(list))
				n += owned(item, object);
		return n;
	};
	ASSERT_GE(count_in_lists(7), 15u);

	// The wrong flags name another group and remove nothing.
	delete_3dobject_from_abt(tree, 7, 0, 0);
	EXPECT_GE(count_in_lists(7), 15u);

	delete_3dobject_from_abt(tree, 7, 1, 0);
	EXPECT_EQ(0u, count_in_lists(7));
	EXPECT_GE(count_in_lists(8), 6u);
	size_t held_7 = 0, held_8 = 0, held_2d = 0;
	for (uint32_t n = 0; n < tree->nodes_count; n++) {
		const bbox_node &node = tree->nodes[n];
		for (uint32_t i = 0; i < node.dynamic_count; i++) {
			held_7 += owned(node.dynamic_items[i], 7);
			held_8 += owned(node.dynamic_items[i], 8);
			held_2d += node.dynamic_items[i].type == TYPE_2D_NO_ALPHA_OBJECT;
		}
	}
	EXPECT_EQ(0u, held_7);
	EXPECT_GE(held_8, 2u);
	EXPECT_GE(held_2d, 1u);
	expect_tree_consistent(tree);
	// The deletion takes the items out of the finished lists in place, so no list has to be
	// queried again.
	for (const intersect_list &list : tree->lists)
		EXPECT_EQ(0u, list.update_needed);
}

TEST_F(TreeTest, TwoDObjectsAreRemovedWithTheFlagTheyWereAddedWith)
{
	for (uint32_t i = 0; i < 4; i++)
		add_cube(i, 2.0f * i, 0, 0, 2);
	init_bbox_tree(tree, items);
	add_2dobject_to_abt(tree, 11, 1, 1, 0, 2, 2, 0, 0, 0);
	add_2dobject_to_abt(tree, 12, 1, 1, 0, 2, 2, 0, 200, 0);
	const bbox_node &root = tree->nodes[0];
	ASSERT_EQ(2u, root.dynamic_count);
	// Whether the flag is zero or not selects the type to search, and the wrong one finds no
	// match, so both objects stay.
	delete_2dobject_from_abt(tree, 11, 1);
	delete_2dobject_from_abt(tree, 12, 0);
	EXPECT_EQ(2u, root.dynamic_count);
	delete_2dobject_from_abt(tree, 11, 0);
	delete_2dobject_from_abt(tree, 12, 200);
	EXPECT_EQ(0u, root.dynamic_count);
}

TEST_F(TreeTest, RandomInsertsAndDeletesKeepEveryBoxEnclosingItsItems)
{
	std::mt19937 rng(31337);
	std::uniform_real_distribution<float> pos(0, 120), unit(0, 1);
	for (uint32_t i = 0; i < 800; i++) {
		float x = pos(rng), y = pos(rng), s = 0.5f + unit(rng) * 4;
		add_3dobject_to_list(items, i << 12, x, y, 0, x + s, y + s, s, 0, 0, 1, 1, 0);
	}
	init_bbox_tree(tree, items);
	std::vector<uint32_t> alive;
	for (int round = 0; round < 2000; round++) {
		// Three rounds in five add and two delete, so the number alive rises by about one in five
		// rounds, to some 400 at the end.
		if (alive.empty() || unit(rng) < 0.6f) {
			uint32_t id = static_cast<uint32_t>(round);
			// One particle system in twenty is 200 wide, more than the map's 120, so large items
			// near the root mix with small ones in the leaves.
			float x = pos(rng), y = pos(rng), s = unit(rng) < 0.05f ? 200 : 0.1f + unit(rng) * 8;
			add_particle_to_abt(tree, id, x, y, 0, x + s, y + s, s, GL_ONE, GL_ZERO);
			alive.push_back(id);
		} else {
			size_t k = rng() % alive.size();
			delete_particle_from_abt(tree, alive[k]);
			alive.erase(alive.begin() + static_cast<long>(k));
		}
		// Checking the whole tree after each of the 2000 rounds would be slow, so it is done every
		// 250 and once more at the end.
		if (round % 250 == 0)
			expect_tree_consistent(tree);
	}
	expect_tree_consistent(tree);
	// The root holds each living item exactly once, so its count has to match the list kept here.
	ASSERT_EQ(alive.size(), tree->nodes[0].dynamic_count);
	for (uint32_t id : alive)
		delete_particle_from_abt(tree, id);
	for (uint32_t n = 0; n < tree->nodes_count; n++) {
		const bbox_node &node = tree->nodes[n];
		ASSERT_EQ(0u, node.dynamic_count);
		for (int i = 0; i < 3; i++) {
			// With all dynamic items gone, each box must be back to its static size exactly. A box
			// left too large would still enclose its items and pass the consistency check.
			ASSERT_EQ(node.orig_bbox.min[i], node.bbox.min[i]) << "node " << n;
			ASSERT_EQ(node.orig_bbox.max[i], node.bbox.max[i]) << "node " << n;
		}
	}
}

TEST_F(TreeTest, RemovalShiftsOnlyTheOwnersTypeRangeInEveryList)
{
	for (uint32_t i = 0; i < 6; i++)
		add_light_to_list(items, i, 0, 0, 0, 1, 1, 1);
	for (uint32_t i = 0; i < 3; i++)
		add_terrain_to_list(items, i, 0, 0, 0, 3, 3, 0, i);
	init_bbox_tree(tree, items);
	frustum_plane planes[FRUSTUM_MAX_PLANES];
	box_planes(planes, -5, 5, -5, 5, -5, 5);
	query(planes, 63);
	const intersect_list &list = tree->lists[0];
	// The bounds are copied as numbers, because `list` is a reference and will show the changed
	// values after the deletion.
	uint32_t start = list.start[TYPE_LIGHT], stop = list.stop[TYPE_LIGHT];
	uint32_t terrain_start = list.start[TYPE_TERRAIN];
	delete_light_from_abt(tree, 2);
	EXPECT_EQ(stop - 1, list.stop[TYPE_LIGHT]);
	EXPECT_EQ(start, list.start[TYPE_LIGHT]);
	EXPECT_EQ(terrain_start, list.start[TYPE_TERRAIN]);
	// Six lights and three tiles were listed, and `count` stays at 9. After a removal the ranges
	// alone tell what is still listed.
	EXPECT_EQ(9u, list.count);
	for (uint32_t i = list.start[TYPE_LIGHT]; i < list.stop[TYPE_LIGHT]; i++)
		EXPECT_NE(2u, list.items[i].id);
	// Static items are listed, not stored as dynamic ones; a static owner
	// leaves the nodes untouched.
	EXPECT_EQ(9u, tree->items_count);
}

TEST_F(TreeTest, ClearingEmptiesTheTreeAndItsLists)
{
	// Clearing releases even the eight places a new list starts with, so the next query has to
	// grow its array from nothing.
	clear_bbox_tree(tree);
	for (const intersect_list &list : tree->lists) {
		EXPECT_EQ(0u, list.size);
		EXPECT_EQ(nullptr, list.items);
	}
	for (uint32_t i = 0; i < 20; i++)
		add_cube(i, 2.0f * i, 0, 0, 1);
	init_bbox_tree(tree, items);
	add_light_to_abt(tree, 1, 0, 0, 0, 1, 1, 1);
	frustum_plane planes[FRUSTUM_MAX_PLANES];
	box_planes(planes, -5, 50, -5, 5, -5, 5);
	query(planes, 63);
	// Twenty static cubes and the one dynamic light.
	EXPECT_EQ(21u, tree->lists[0].count);
	// Values the test can recognise afterwards: clearing empties the nodes, items and lists but
	// leaves cur_list, the type marks and the plane masks alone.
	tree->lists[0].type_changed[TYPE_LIGHT] = 1;
	tree->cur_list = 1;
	clear_bbox_tree(tree);
	EXPECT_EQ(0u, tree->nodes_count);
	EXPECT_EQ(0u, tree->items_count);
	EXPECT_EQ(1u, tree->cur_list);
	EXPECT_EQ(1u, tree->lists[0].type_changed[TYPE_LIGHT]);
	EXPECT_EQ(63u, tree->lists[0].plane_mask);
	for (const intersect_list &list : tree->lists) {
		EXPECT_EQ(0u, list.count);
		EXPECT_EQ(0u, list.update_needed);
		EXPECT_EQ(0u, list.stop[TYPE_LIGHT]);
	}
	// Deleting from a tree without nodes, and passing null to the other two, must simply do
	// nothing.
	delete_light_from_abt(tree, 1);
	set_all_intersect_update_needed(nullptr);
	clear_bbox_tree(nullptr);
}

TEST_F(TreeTest, SceneBoxCoversWhatTheViewLeavesVisible)
{
	for (uint32_t i = 0; i < 30; i++)
		add_cube(i, 10.0f * i, 0, 0, 1);
	init_bbox_tree(tree, items);
	frustum_plane planes[FRUSTUM_MAX_PLANES];
	// The view shows the cubes at 40, 50, 60 and 70, so the box must reach from 40 to 71. It may
	// be wider by one neighbour on each side, from 30 to 81, but not cover the whole row.
	box_planes(planes, 35, 75, -5, 5, -5, 5);
	tree->cur_list = 0;
	set_frustum(tree, planes, 63);
	aabbox box;
	calc_scene_bbox(tree, &box);
	EXPECT_LE(box.min[0], 40.0f);
	EXPECT_GE(box.max[0], 71.0f);
	EXPECT_GE(box.min[0], 30.0f);
	EXPECT_LE(box.max[0], 81.0f);
	box_planes(planes, 1000, 1010, -5, 5, -5, 5);
	set_frustum(tree, planes, 63);
	calc_scene_bbox(tree, &box);
	// A low end above the high end is how an empty box is told: this view sees nothing.
	EXPECT_GT(box.min[0], box.max[0]);
}

namespace
{

// The sun's view covers the whole map; the main view is the unit cube
// 0 <= x, y, z <= 1.
class ShadowTest : public TreeTest
{
protected:
	void run_shadow(float lx, float ly, float lz)
	{
		// The shadow query is given two sets of planes: the sun's view decides what can cast at
		// all, the main view where a shadow has to fall to matter.
		box_planes(main_frustum_planes, 0, 1, 0, 1, 0, 1);
		box_planes(sun_planes, -300, 300, -300, 300, -300, 300);
		sun_light[0] = lx;
		sun_light[1] = ly;
		sun_light[2] = lz;
		// The list is chosen before the planes are set, and the shadow query works on list 1 only.
		tree->cur_list = 1;
		set_frustum(tree, sun_planes, 63);
		set_all_intersect_update_needed(tree);
		check_bbox_tree_shadow(tree, sun_planes, 63, main_frustum_planes, 63, sun_light);
	}

	bool casts(uint32_t object)
	{
		// Looks through the shadow list's ranges by object index, so any material of the object
		// counts.
		for (const bbox_item &item : listed(tree->lists[1])) {
			if ((item.id >> 12) == object)
				return true;
		}
		return false;
	}

	frustum_plane sun_planes[FRUSTUM_MAX_PLANES];
	float sun_light[3];
};

} // namespace

TEST_F(ShadowTest, RoofWiderThanTheViewCastsItsShadowIntoIt)
{
	add_cube(1, 0.2f, 0.2f, 0.2f, 0.3f); // in the view
	// The roof reaches past the view on all sides, so none of its corners has a shadow inside the
	// view. Testing corners alone would miss it.
	add_3dobject_to_list(items, 2 << 12, -5, -5, 10, 6, 6, 11, 0, 0, 0, 0, 0);
	add_cube(3, 100, 100, 10, 1);  // its shadow falls far away
	add_cube(4, -40, 0.2f, 5, 0.5f); // beside the view, sun overhead
	for (uint32_t i = 0; i < 12; i++)
		add_cube(10 + i, 20.0f * i - 100, 150, 0, 1);
	init_bbox_tree(tree, items);
	// Each vector points towards the sun, so shadows move the other way. With 0.3, 0, 0.95 the
	// roof's underside at height 10 is shifted by 10 * 0.3 / 0.95 = 3.2, to x from -8.2 to 2.8,
	// which still covers the view from 0 to 1.
	const float suns[][3] = {{0, 0, 1}, {0.3f, 0, 0.95f}, {-0.2f, 0, 0.98f}};
	for (const float *sun : suns) {
		SCOPED_TRACE(testing::Message() << "sun " << sun[0] << "," << sun[1] << "," << sun[2]);
		run_shadow(sun[0], sun[1], sun[2]);
		EXPECT_EQ(0u, tree->lists[1].update_needed);
		EXPECT_TRUE(casts(1));
		EXPECT_TRUE(casts(2));
		EXPECT_FALSE(casts(3));
		EXPECT_FALSE(casts(4));
	}
}

TEST_F(ShadowTest, LowSunCastsALongShadowIntoTheView)
{
	// The sun stands low in the west: shadows point east.
	add_cube(1, -30, 0.2f, 0, 0.5f);
	// With the sun at 10 degrees a shadow is height / tan(10) = 5.7 times the height long. This
	// box, 6 high, reaches 34 units, from -29.5 past the view at 0 to 1. The cube beside it, 0.5
	// high, reaches less than 3.
	add_3dobject_to_list(items, 2 << 12, -30, 0.2f, 0, -29.5f, 0.7f, 6, 0, 0, 0, 0, 0);
	// This cube stands east of the view, and its shadow points further east, away from it.
	add_cube(3, 30, 0.2f, 0, 0.5f);
	for (uint32_t i = 0; i < 12; i++)
		add_cube(10 + i, 20.0f * i - 100, 150, 0, 1);
	init_bbox_tree(tree, items);
	float angle = 10.0f * 3.14159265f / 180.0f;
	run_shadow(-std::cos(angle), 0, std::sin(angle));
	EXPECT_TRUE(casts(2));
	EXPECT_FALSE(casts(1));
	EXPECT_FALSE(casts(3));
}

TEST_F(ShadowTest, ShadowQueryRunsOnlyOnItsOwnMarkedList)
{
	add_cube(1, 0.2f, 0.2f, 0.2f, 0.3f);
	init_bbox_tree(tree, items);
	box_planes(main_frustum_planes, 0, 1, 0, 1, 0, 1);
	float sun[3] = {0, 0, 1};
	tree->cur_list = 0;
	// List 0 is current, so the call has to return without touching list 1, which keeps the mark
	// it got when the tree was built.
	check_bbox_tree_shadow(tree, main_frustum_planes, 63, main_frustum_planes, 63, sun);
	EXPECT_NE(0u, tree->lists[1].update_needed);
	EXPECT_EQ(0u, tree->lists[1].count);
	tree->cur_list = 1;
	// Now the right list is current but not marked, so the query must leave it empty although the
	// cube is in view.
	tree->lists[1].update_needed = 0;
	check_bbox_tree_shadow(tree, main_frustum_planes, 63, main_frustum_planes, 63, sun);
	EXPECT_EQ(0u, tree->lists[1].count);
}
