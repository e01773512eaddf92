#include "world/bbox_tree.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "render/cluster.h"
#include "world/lights.h"
#include "world/scene.h"

// Whole run.
bbox_tree_data *main_bbox_tree = nullptr;
// Per map load.
bbox_items *main_bbox_tree_items = nullptr;

namespace
{

const float EMPTY_BOX_MIN = 1e31f;
const float EMPTY_BOX_MAX = -1e31f;
const uint32_t LIST_START_SIZE = 8;
const uint32_t ITEMS_MIN_SIZE = 8;
// Ranges of at most this many items are never split.
const uint32_t LEAF_MAX_ITEMS = 8;
// A dynamic item may grow a node's static volume by at most this factor.
const float NODE_FIT_RATIO = 1.1f;
const uint32_t DYNAMIC_START_SIZE = 8;
const uint32_t DYNAMIC_GROW_LIMIT = 4;
const uint32_t OBJECT_ID_SHIFT = 12;
const uint32_t UNKNOWN_BLEND_CODE = 255;
const float PARALLEL_LIMIT = 0.0001f;
const float NO_LIMIT = 1e31f;
const int BOX_CORNERS = 8;
// Lights whose slot is empty (or whose distance is not a number) sort after
// every real distance, which keeps the order strict.
const uint32_t EMPTY_LIGHT_KEY = 0xFFFFFFFFu;

void empty_box(aabbox &box)
{
	for (int i = 0; i < 3; i++) {
		box.min[i] = EMPTY_BOX_MIN;
		box.max[i] = EMPTY_BOX_MAX;
	}
}

void grow_box(aabbox &box, const float *min, const float *max)
{
	for (int i = 0; i < 3; i++) {
		box.min[i] = std::min(box.min[i], min[i]);
		box.max[i] = std::max(box.max[i], max[i]);
	}
}

float box_volume(const aabbox &box)
{
	return (box.max[0] - box.min[0]) * (box.max[1] - box.min[1]) * (box.max[2] - box.min[2]);
}

bbox_item make_item(uint32_t id, float min_x, float min_y, float min_z, float max_x, float max_y,
	float max_z, uint32_t type, uint32_t texture_id)
{
	bbox_item item;
	item.min[0] = min_x;
	item.min[1] = min_y;
	item.min[2] = min_z;
	item.max[0] = max_x;
	item.max[1] = max_y;
	item.max[2] = max_z;
	item.texture_id = texture_id;
	item.id = id;
	item.type = static_cast<uint8_t>(type);
	item.extra = 0;
	item.cluster = current_cluster;
	return item;
}

uint32_t object_type(uint32_t blended, uint32_t ground, uint32_t alpha, uint32_t self_lit)
{
	return TYPE_3D_BLEND_GROUND_ALPHA_SELF_LIT_OBJECT + 8 * (blended == 0) + 4 * (ground == 0)
		+ 2 * (alpha == 0) + (self_lit == 0);
}

uint32_t object_2d_type(uint32_t own_alpha)
{
	return own_alpha ? TYPE_2D_ALPHA_OBJECT : TYPE_2D_NO_ALPHA_OBJECT;
}

uint32_t water_type(uint32_t reflecting)
{
	return reflecting ? TYPE_REFLECTIV_WATER : TYPE_WATER;
}

uint32_t blend_factor_code(uint32_t factor)
{
	switch (factor) {
	case GL_ZERO: return 0;
	case GL_ONE: return 1;
	case GL_SRC_COLOR: return 2;
	case GL_ONE_MINUS_SRC_COLOR: return 3;
	case GL_DST_COLOR: return 4;
	case GL_ONE_MINUS_DST_COLOR: return 5;
	case GL_SRC_ALPHA: return 6;
	case GL_ONE_MINUS_SRC_ALPHA: return 7;
	case GL_DST_ALPHA: return 8;
	case GL_ONE_MINUS_DST_ALPHA: return 9;
	case GL_SRC_ALPHA_SATURATE: return 10;
	default: return UNKNOWN_BLEND_CODE;
	}
}

void add_to_items(bbox_items *list, const bbox_item &item)
{
	if (!list)
		return;
	if (list->count >= list->size) {
		list->size *= 2;
		list->items = static_cast<bbox_item *>(std::realloc(list->items, list->size * sizeof(bbox_item)));
	}
	list->items[list->count++] = item;
}

bool is_leaf(const bbox_node &node)
{
	return node.sub_nodes[0] < 0;
}

bool has_nodes(const bbox_tree_data *tree)
{
	return tree && tree->nodes_count > 0 && tree->nodes;
}

// Appending to a visibility list -------------------------------------------

// A query copies nothing while it descends. It keeps `count` and `size` as
// the appends would leave them and only notes what it accepts: a static
// item other than a light by one bit at the item's place in the tree's
// type and texture order, anything else (dynamic items, lights) by its
// address. When the descent ends the array is resized once and every item
// is copied once into its place: the noted bits walked upwards, merged with
// the other items, which are ordered on their own.

const uint32_t NO_RANK = 0xFFFFFFFFu;
const uint32_t WORD_SHIFT = 6;
const uint32_t WORD_BITS = 1u << WORD_SHIFT;
const uint64_t NO_KEY = ~0ull;

} // namespace

// Per map, beside the tree: its static items in list order.
struct bbox_tree_order
{
	// Per static item: its place in type and texture order (NO_RANK for a
	// light, which is ordered by distance at each query), and its cluster.
	std::vector<uint32_t> rank;
	std::vector<uint16_t> cluster;
	// The static items other than lights in place order, so that the copying
	// walks memory upwards.
	std::vector<bbox_item> ranked_items;
	// The first place of each type (the places of type t end where those of
	// t + 1 begin).
	uint32_t type_first[TYPES_COUNT + 1];
	// Per query: one bit per place.
	std::vector<uint64_t> noted;
};

namespace
{

// The (type, key) a list is ordered by, as one number.
inline uint64_t list_key(uint32_t type, uint32_t key)
{
	return static_cast<uint64_t>(type) << 32 | key;
}

bbox_tree_order *make_order(const bbox_tree_data *tree)
{
	uint32_t n = tree->items_count;
	bbox_tree_order *order = new bbox_tree_order;
	order->rank.assign(n, NO_RANK);
	order->cluster.resize(n);
	std::vector<std::pair<uint64_t, uint32_t>> keys;
	keys.reserve(n);
	for (uint32_t i = 0; i < n; i++) {
		const bbox_item &item = tree->items[i];
		order->cluster[i] = item.cluster;
		if (item.type != TYPE_LIGHT)
			keys.push_back(std::make_pair(list_key(item.type, item.texture_id), i));
	}
	std::sort(keys.begin(), keys.end());
	uint32_t ranked = static_cast<uint32_t>(keys.size());
	order->ranked_items.resize(ranked);
	uint32_t type = 0;
	for (uint32_t r = 0; r < ranked; r++) {
		const bbox_item &item = tree->items[keys[r].second];
		for (; type <= item.type && type <= TYPES_COUNT; type++)
			order->type_first[type] = r;
		order->ranked_items[r] = item;
		order->rank[keys[r].second] = r;
	}
	for (; type <= TYPES_COUNT; type++)
		order->type_first[type] = ranked;
	order->noted.assign((ranked + WORD_BITS - 1) >> WORD_SHIFT, 0);
	return order;
}

// Per query: the order of the tree being queried, and the other items
// noted so far (kept between queries; it only grows).
bbox_tree_order *query_order = nullptr;
std::vector<const bbox_item *> other_items;

inline bool cluster_shown(uint16_t cluster)
{
	return cluster == 0 || cluster == current_cluster;
}

// One more item, as appending it would count it.
inline void count_item(intersect_list &list)
{
	if (list.count + 1 >= list.size)
		list.size += list.size < 2 ? 1 : list.size / 2;
	list.count++;
}

// Before a run of n items: grows once, as appending a run does. True when
// the whole run then fits, so that none of its items grows the list again
// (false only from an empty array).
inline bool reserve_run(intersect_list &list, uint32_t n)
{
	uint32_t m = std::max<uint32_t>(n, 1);
	if (m + list.count >= list.size)
		list.size += std::max(m, list.size / 2);
	return list.count + n < list.size;
}

// What noting a static item needs, held in locals by each loop.
struct static_notes
{
	const uint32_t *rank;
	const uint16_t *cluster;
	uint64_t *noted;
	uint16_t shown;

	static_notes()
		: rank(query_order->rank.data()), cluster(query_order->cluster.data()),
		  noted(query_order->noted.data()), shown(current_cluster)
	{
	}

	bool cluster_shown(uint32_t index) const { return cluster[index] == 0 || cluster[index] == shown; }

	void note(const bbox_tree_data *tree, uint32_t index) const
	{
		uint32_t r = rank[index];
		if (r == NO_RANK) {
			other_items.push_back(tree->items + index);
			return;
		}
		noted[r >> WORD_SHIFT] |= 1ull << (r & (WORD_BITS - 1));
	}
};

// A node's static range, without box tests.
void add_static_run(intersect_list &list, const bbox_tree_data *tree, uint32_t first, uint32_t n)
{
	bool fits = reserve_run(list, n);
	static_notes notes;
	if (!fits) {
		for (uint32_t i = first; i < first + n; i++) {
			if (notes.cluster_shown(i)) {
				count_item(list);
				notes.note(tree, i);
			}
		}
		return;
	}
	uint32_t count = list.count;
	for (uint32_t i = first; i < first + n; i++) {
		if (notes.cluster_shown(i)) {
			count++;
			notes.note(tree, i);
		}
	}
	list.count = count;
}

// A node's dynamic items, without box tests.
void add_other_run(intersect_list &list, const bbox_item *items, uint32_t n)
{
	bool fits = reserve_run(list, n);
	for (uint32_t i = 0; i < n; i++) {
		if (!cluster_shown(items[i].cluster))
			continue;
		if (fits)
			list.count++;
		else
			count_item(list);
		other_items.push_back(items + i);
	}
}

void add_static_not_outside(intersect_list &list, const bbox_tree_data *tree, uint32_t first, uint32_t n,
	uint32_t mask)
{
	static_notes notes;
	const bbox_item *items = tree->items;
	for (const bbox_item *item = items + first, *end = item + n; item < end; item++) {
		if (check_aabb_outside_frustum(item->min, item->max, list.planes, mask) == FRUSTUM_OUTSIDE
			|| !cluster_shown(item->cluster))
			continue;
		count_item(list);
		notes.note(tree, static_cast<uint32_t>(item - items));
	}
}

void add_other_not_outside(intersect_list &list, const bbox_item *items, uint32_t n, uint32_t mask)
{
	for (uint32_t i = 0; i < n; i++) {
		if (check_aabb_outside_frustum(items[i].min, items[i].max, list.planes, mask) == FRUSTUM_OUTSIDE
			|| !cluster_shown(items[i].cluster))
			continue;
		count_item(list);
		other_items.push_back(items + i);
	}
}

// Ordering a visibility list -----------------------------------------------

// Items ordered on their own (the other items of a query, or a list that
// the reflection filter changed) are counted and grouped by type, then each
// type's group is ordered by its 32-bit key (texture, or a light's
// distance), with radix passes over the bits in which the group's keys
// differ, or with a comparison sort for small groups.
struct sort_entry
{
	uint32_t key;
	uint32_t index;
};

// Per query: scratch space kept between frames so sorting allocates only
// while the lists still grow.
std::vector<sort_entry> sort_entries;
std::vector<sort_entry> sort_spare;
std::vector<bbox_item> sort_scratch;

const uint32_t TYPE_VALUES = 256;
// Below this many items a comparison sort beats the radix passes.
const uint32_t RADIX_SORT_MIN = 64;
// The widest radix digit; its count table has 2^11 entries.
const uint32_t MAX_DIGIT_BITS = 11;

uint32_t light_distance_key(const bbox_item &item)
{
	if (item.id >= static_cast<uint32_t>(MAX_LIGHTS) || !lights_list[item.id])
		return EMPTY_LIGHT_KEY;
	const light *l = lights_list[item.id];
	float dx = l->x + camera_x;
	float dy = l->y + camera_y;
	float dz = l->z;
	float distance = dx * dx + dy * dy + dz * dz;
	if (std::isnan(distance))
		return EMPTY_LIGHT_KEY;
	// A sum of squares is never negative, and the bits of non-negative floats
	// order as their values.
	uint32_t bits;
	std::memcpy(&bits, &distance, sizeof(bits));
	return bits;
}

// Within a type: lights by squared ground-plane distance to the camera plus
// their height squared, everything else by texture.
inline uint32_t sort_key(const bbox_item &item)
{
	return item.type == TYPE_LIGHT ? light_distance_key(item) : item.texture_id;
}

uint32_t bit_width(uint32_t v)
{
	return v ? 32 - static_cast<uint32_t>(__builtin_clz(v)) : 0;
}

// Least significant digit first over the bits in which the keys of
// entries[first .. last - 1] differ: bits they all share cannot change the
// order.
void radix_sort_range(uint32_t first, uint32_t last)
{
	uint32_t any_bits = 0, all_bits = ~0u;
	for (uint32_t i = first; i < last; i++) {
		any_bits |= sort_entries[i].key;
		all_bits &= sort_entries[i].key;
	}
	uint32_t bits = bit_width(any_bits ^ all_bits);
	uint32_t passes = (bits + MAX_DIGIT_BITS - 1) / MAX_DIGIT_BITS;
	if (passes == 0)
		return;
	uint32_t digit_bits = (bits + passes - 1) / passes;
	uint32_t digit_mask = (1u << digit_bits) - 1;
	uint32_t offsets[1u << MAX_DIGIT_BITS];
	sort_entry *from = sort_entries.data() + first;
	sort_entry *to = sort_spare.data() + first;
	uint32_t count = last - first;
	for (uint32_t pass = 0; pass < passes; pass++) {
		uint32_t shift = pass * digit_bits;
		std::fill(offsets, offsets + digit_mask + 1, 0u);
		for (uint32_t i = 0; i < count; i++)
			offsets[(from[i].key >> shift) & digit_mask]++;
		uint32_t sum = 0;
		for (uint32_t v = 0; v <= digit_mask; v++) {
			uint32_t n = offsets[v];
			offsets[v] = sum;
			sum += n;
		}
		for (uint32_t i = 0; i < count; i++)
			to[offsets[(from[i].key >> shift) & digit_mask]++] = from[i];
		std::swap(from, to);
	}
	if (from != sort_entries.data() + first)
		std::memcpy(sort_entries.data() + first, from, count * sizeof(sort_entry));
}

void sort_range(uint32_t first, uint32_t last)
{
	if (last - first >= RADIX_SORT_MIN) {
		radix_sort_range(first, last);
		return;
	}
	std::sort(sort_entries.begin() + first, sort_entries.begin() + last,
		[](const sort_entry &a, const sort_entry &b) { return a.key < b.key; });
}

// Copies the items of from[0 .. count - 1] into `to` in list order; entry i
// of sort_entries then holds the key of to[i].
void order_items(const bbox_item *const *from, uint32_t count, bbox_item *to)
{
	uint32_t type_start[TYPE_VALUES] = {0};
	for (uint32_t i = 0; i < count; i++)
		type_start[from[i]->type]++;
	uint32_t sum = 0;
	for (uint32_t &start : type_start) {
		uint32_t n = start;
		start = sum;
		sum += n;
	}
	if (sort_entries.size() < count) {
		sort_entries.resize(count);
		sort_spare.resize(count);
	}
	uint32_t next[TYPE_VALUES];
	std::memcpy(next, type_start, sizeof(next));
	for (uint32_t i = 0; i < count; i++)
		sort_entries[next[from[i]->type]++] = sort_entry{sort_key(*from[i]), i};
	for (uint32_t t = 0; t < TYPE_VALUES; t++) {
		if (next[t] - type_start[t] > 1)
			sort_range(type_start[t], next[t]);
	}
	for (uint32_t i = 0; i < count; i++)
		to[i] = *from[sort_entries[i].index];
}

void build_start_stop(intersect_list &list)
{
	std::memset(list.start, 0, sizeof(list.start));
	std::memset(list.stop, 0, sizeof(list.stop));
	if (list.count == 0 || list.items[0].type == TYPE_DELETED)
		return;
	uint32_t prev = list.items[0].type;
	list.start[prev] = 0;
	list.type_changed[prev] |= 1;
	uint32_t i;
	for (i = 1; i < list.count; i++) {
		uint32_t t = list.items[i].type;
		if (t == prev)
			continue;
		if (t == TYPE_DELETED)
			break;
		list.start[t] = i;
		list.stop[prev] = i;
		list.type_changed[t] |= 1;
		prev = t;
	}
	list.stop[prev] = i;
}

// Starts a query on the list; returns the size of its array.
uint32_t start_query(bbox_tree_data *tree, intersect_list &list)
{
	list.count = 0;
	other_items.clear();
	if (has_nodes(tree) && !tree->order)
		tree->order = make_order(tree);
	query_order = tree->order;
	return list.size;
}

// The other items of a query, ordered on their own.
struct other_run
{
	const bbox_item *next;
	const bbox_item *end;
	uint64_t key;

	void advance()
	{
		++next;
		key = next < end ? list_key(next->type, sort_entries[next - sort_scratch.data()].key) : NO_KEY;
	}
};

other_run order_other_items()
{
	uint32_t others = static_cast<uint32_t>(other_items.size());
	other_run run{nullptr, nullptr, NO_KEY};
	if (others == 0)
		return run;
	if (sort_scratch.size() < others)
		sort_scratch.resize(others);
	order_items(other_items.data(), others, sort_scratch.data());
	run.next = sort_scratch.data();
	run.end = run.next + others;
	run.key = list_key(run.next->type, sort_entries[0].key);
	return run;
}

// Writes a query's items into the list in order, keeping the start and stop
// entries of the types as they come (each type comes in one run).
struct list_writer
{
	bbox_item *items;
	uint32_t at;
	uint32_t type;
	uint32_t start[TYPES_COUNT];
	uint32_t stop[TYPES_COUNT];

	explicit list_writer(bbox_item *to) : items(to), at(0), type(TYPE_DELETED), start(), stop() {}

	void write(const bbox_item &item)
	{
		if (item.type != type) {
			if (type != TYPE_DELETED)
				stop[type] = at;
			type = item.type;
			start[type] = at;
		}
		items[at++] = item;
	}

	void finish(intersect_list &list)
	{
		if (type != TYPE_DELETED)
			stop[type] = at;
		std::memcpy(list.start, start, sizeof(start));
		std::memcpy(list.stop, stop, sizeof(stop));
		for (uint32_t t = 0; t < TYPES_COUNT; t++) {
			if (stop[t] > start[t])
				list.type_changed[t] |= 1;
		}
	}
};

// Without other items: the noted static items alone, type by type over the
// places of each type; then the marks are cleared.
void copy_noted_only(intersect_list &list)
{
	bbox_tree_order *order = query_order;
	uint64_t *noted = order->noted.data();
	const bbox_item *ranked = order->ranked_items.data();
	bbox_item *out = list.items;
	for (uint32_t t = 0; t < TYPES_COUNT; t++) {
		list.start[t] = list.stop[t] = 0;
		uint32_t first = order->type_first[t], last = order->type_first[t + 1];
		if (first == last)
			continue;
		bbox_item *type_start = out;
		uint32_t last_word = (last - 1) >> WORD_SHIFT;
		for (uint32_t w = first >> WORD_SHIFT; w <= last_word; w++) {
			uint64_t bits = noted[w];
			if (w == first >> WORD_SHIFT)
				bits &= ~0ull << (first & (WORD_BITS - 1));
			if (w == last_word && (last & (WORD_BITS - 1)))
				bits &= (1ull << (last & (WORD_BITS - 1))) - 1;
			const bbox_item *word_items = ranked + (w << WORD_SHIFT);
			for (; bits; bits &= bits - 1)
				*out++ = word_items[__builtin_ctzll(bits)];
		}
		if (out == type_start)
			continue;
		list.start[t] = static_cast<uint32_t>(type_start - list.items);
		list.stop[t] = static_cast<uint32_t>(out - list.items);
		list.type_changed[t] |= 1;
	}
	// A tree of lights alone has no places and so no words to clear.
	std::fill(order->noted.begin(), order->noted.end(), 0);
}

// Copies the noted static items in place order, with the other items merged
// in, into the list, and sets its start and stop entries.
void copy_noted_items(intersect_list &list)
{
	if (!query_order) {
		// No nodes: nothing was listed.
		build_start_stop(list);
		return;
	}
	if (other_items.empty()) {
		copy_noted_only(list);
		return;
	}
	other_run other = order_other_items();
	list_writer out(list.items);
	uint32_t words = static_cast<uint32_t>(query_order->noted.size());
	uint64_t *noted = query_order->noted.data();
	const bbox_item *ranked = query_order->ranked_items.data();
	for (uint32_t w = 0; w < words; w++) {
		uint64_t bits = noted[w];
		if (!bits)
			continue;
		noted[w] = 0;
		const bbox_item *word_items = ranked + (w << WORD_SHIFT);
		for (; bits; bits &= bits - 1) {
			const bbox_item &item = word_items[__builtin_ctzll(bits)];
			uint64_t key = list_key(item.type, item.texture_id);
			for (; other.key < key; other.advance())
				out.write(*other.next);
			out.write(item);
		}
	}
	for (; other.next < other.end; other.advance())
		out.write(*other.next);
	out.finish(list);
}

// Ends a query: `allocated` is the size of the list's array when it began.
void finish_query(intersect_list &list, uint32_t allocated)
{
	if (list.size != allocated)
		list.items = static_cast<bbox_item *>(std::realloc(list.items, list.size * sizeof(bbox_item)));
	copy_noted_items(list);
	list.update_needed = 0;
}

// Orders the list's own items again, after some were dropped.
void reorder_list(intersect_list &list)
{
	uint32_t count = list.count;
	other_items.resize(count);
	for (uint32_t i = 0; i < count; i++)
		other_items[i] = list.items + i;
	if (sort_scratch.size() < count)
		sort_scratch.resize(count);
	order_items(other_items.data(), count, sort_scratch.data());
	if (count > 0)
		std::memcpy(list.items, sort_scratch.data(), count * sizeof(bbox_item));
	build_start_stop(list);
	list.update_needed = 0;
}

// Main and mirrored views --------------------------------------------------

struct node_visit
{
	int32_t node;
	uint32_t mask;
};

// Per query: the nodes still to visit, deepest last. Kept between queries;
// it only grows.
struct node_stack
{
	std::vector<node_visit> slots;
	size_t top = 0;

	bool empty() const { return top == 0; }
	void clear() { top = 0; }
	node_visit pop() { return slots[--top]; }
	void push(int32_t node, uint32_t mask)
	{
		if (top == slots.size())
			slots.resize(slots.empty() ? 64 : slots.size() * 2);
		slots[top++] = node_visit{node, mask};
	}
};

node_stack visit_stack;

#ifdef __SSE2__
// Per query: the list's planes as vectors.
frustum_vector_plane query_planes[FRUSTUM_MAX_PLANES];
#endif

void prepare_node_tests(const intersect_list &list)
{
#ifdef __SSE2__
	for (int i = 0; i < FRUSTUM_MAX_PLANES; i++)
		query_planes[i] = frustum_vectors(list.planes[i]);
#else
	(void)list;
#endif
}

inline int test_node(const bbox_node &node, const intersect_list &list, uint32_t mask, uint32_t *out_mask)
{
#ifdef __SSE2__
	(void)list;
	return check_aabb_in_vector_frustum(node.bbox.min, node.bbox.max, query_planes, mask, out_mask);
#else
	return check_aabb_in_frustum(node.bbox.min, node.bbox.max, list.planes, mask, out_mask);
#endif
}

void check_sub_nodes(const bbox_tree_data *tree, intersect_list &list)
{
	prepare_node_tests(list);
	visit_stack.clear();
	visit_stack.push(0, list.plane_mask);
	while (!visit_stack.empty()) {
		node_visit visit = visit_stack.pop();
		const bbox_node &node = tree->nodes[visit.node];
		uint32_t out_mask = 0;
		int result = FRUSTUM_INSIDE;
		if (visit.mask != 0)
			result = test_node(node, list, visit.mask, &out_mask);
		if (result == FRUSTUM_OUTSIDE)
			continue;
		if (result == FRUSTUM_INSIDE) {
			add_static_run(list, tree, node.items_index, node.items_count);
			add_other_run(list, node.dynamic_items, node.dynamic_count);
			continue;
		}
		add_other_not_outside(list, node.dynamic_items, node.dynamic_count, out_mask);
		if (is_leaf(node)) {
			add_static_not_outside(list, tree, node.items_index, node.items_count, out_mask);
			continue;
		}
		visit_stack.push(node.sub_nodes[1], out_mask);
		visit_stack.push(node.sub_nodes[0], out_mask);
	}
}

// The sun's view -----------------------------------------------------------

// What the shadow tests share during one query.
struct shadow_query
{
	const frustum_plane *shadow_planes;
	const frustum_plane *view_planes;
	uint32_t view_mask;
	uint32_t point_mask;
	float direction[3];
	float dot[FRUSTUM_MAX_PLANES];
	uint8_t negative[FRUSTUM_MAX_PLANES];
	uint8_t parallel[FRUSTUM_MAX_PLANES];
	// Per box: the furthest distance away from the sun at which a corner's
	// shadow ray crosses each view plane.
	float reach[FRUSTUM_MAX_PLANES];
};

template <typename F> void for_each_plane(uint32_t mask, F f)
{
	for (int i = 0; i < FRUSTUM_MAX_PLANES && (mask >> i) != 0; i++) {
		if (mask & (1u << i))
			f(i);
	}
}

uint32_t shadow_point_mask(const float *light)
{
	uint32_t s = (light[0] >= 0.0f) + 2 * (light[1] >= 0.0f) + 4 * (light[2] >= 0.0f);
	return 0xFFu & ~(1u << s) & ~(1u << (7 - s));
}

void prepare_shadow_query(shadow_query &q, const float *light)
{
	float length = std::sqrt(light[0] * light[0] + light[1] * light[1] + light[2] * light[2]);
	for (int i = 0; i < 3; i++)
		q.direction[i] = light[i] / length;
	q.point_mask = shadow_point_mask(light);
	for_each_plane(q.view_mask, [&q](int j) {
		const frustum_plane &p = q.view_planes[j];
		float dot = q.direction[0] * p.a + q.direction[1] * p.b + q.direction[2] * p.c;
		if (std::fabs(dot) < PARALLEL_LIMIT) {
			q.dot[j] = 1.0f;
			q.negative[j] = 0;
			q.parallel[j] = 1;
		} else {
			q.dot[j] = dot;
			q.negative[j] = dot < 0.0f;
			q.parallel[j] = 0;
		}
	});
}

void box_corner(const float *min, const float *max, int i, float *corner)
{
	corner[0] = (i & 4) ? min[0] : max[0];
	corner[1] = (i & 2) ? min[1] : max[1];
	corner[2] = (i & 1) ? min[2] : max[2];
}

// Whether the shadow ray of one corner passes through the view frustum;
// widens the reach of every plane it crosses.
bool corner_ray_in_view(shadow_query &q, const float *corner)
{
	float t_min = 0.0f;
	float t_max = NO_LIMIT;
	bool ok = true;
	for_each_plane(q.view_mask, [&](int j) {
		const frustum_plane &p = q.view_planes[j];
		float v = p.a * corner[0] + p.b * corner[1] + p.c * corner[2] + p.d;
		float t = v / q.dot[j];
		if (q.parallel[j] || t < 0.0f) {
			if (v < 0.0f)
				ok = false;
			return;
		}
		q.reach[j] = std::max(q.reach[j], t);
		if (!ok)
			return;
		if (q.negative[j])
			t_min = std::max(t_min, t);
		else
			t_max = std::min(t_max, t);
		ok = t_min <= t_max;
	});
	return ok;
}

// The box moved away from the sun by `distance`, where its shadow lies.
void cast_box(const shadow_query &q, const float *min, const float *max, float distance, aabbox &out)
{
	for (int i = 0; i < 3; i++) {
		out.min[i] = min[i] - distance * q.direction[i];
		out.max[i] = max[i] - distance * q.direction[i];
	}
}

int check_shadow_line_walk(const shadow_query &q, const float *min, const float *max)
{
	int result = check_aabb_in_frustum_no_out_mask(min, max, q.view_planes, q.view_mask);
	if (result == FRUSTUM_INSIDE)
		return FRUSTUM_INSIDE;
	bool cut = result == FRUSTUM_INTERSECT;
	for (int j = 0; j < FRUSTUM_MAX_PLANES && (q.view_mask >> j) != 0; j++) {
		if (!(q.view_mask & (1u << j)) || !(q.reach[j] > 0.0f))
			continue;
		aabbox moved;
		cast_box(q, min, max, q.reach[j], moved);
		result = check_aabb_in_frustum_no_out_mask(moved.min, moved.max, q.view_planes, q.view_mask);
		if (result == FRUSTUM_INSIDE)
			return FRUSTUM_INSIDE;
		if (result == FRUSTUM_INTERSECT)
			cut = true;
	}
	return cut ? FRUSTUM_INTERSECT : FRUSTUM_OUTSIDE;
}

// 1: every tested corner's shadow passes through the view, 2: some do or the
// walk finds the shadow near the view, 0: no shadow reaches it.
int check_shadow_lines(shadow_query &q, const float *min, const float *max)
{
	std::fill(q.reach, q.reach + FRUSTUM_MAX_PLANES, 0.0f);
	int tested = 0;
	int hits = 0;
	for (int i = 0; i < BOX_CORNERS; i++) {
		if (!(q.point_mask & (1u << i)))
			continue;
		float corner[3];
		box_corner(min, max, i, corner);
		tested++;
		hits += corner_ray_in_view(q, corner);
	}
	if (hits == 0)
		return check_shadow_line_walk(q, min, max);
	return hits == tested ? FRUSTUM_INSIDE : FRUSTUM_INTERSECT;
}

int check_shadow_lines_outside(shadow_query &q, const float *min, const float *max)
{
	std::fill(q.reach, q.reach + FRUSTUM_MAX_PLANES, 0.0f);
	for (int i = 0; i < BOX_CORNERS; i++) {
		if (!(q.point_mask & (1u << i)))
			continue;
		float corner[3];
		box_corner(min, max, i, corner);
		if (corner_ray_in_view(q, corner))
			return FRUSTUM_INTERSECT;
	}
	if (check_aabb_outside_frustum(min, max, q.view_planes, q.view_mask) != FRUSTUM_OUTSIDE)
		return FRUSTUM_INTERSECT;
	for (int j = 0; j < FRUSTUM_MAX_PLANES && (q.view_mask >> j) != 0; j++) {
		if (!(q.view_mask & (1u << j)) || !(q.reach[j] > 0.0f))
			continue;
		aabbox moved;
		cast_box(q, min, max, q.reach[j], moved);
		if (check_aabb_outside_frustum(moved.min, moved.max, q.view_planes, q.view_mask) != FRUSTUM_OUTSIDE)
			return FRUSTUM_INTERSECT;
	}
	return FRUSTUM_OUTSIDE;
}

bool casts_into_view(shadow_query &q, const bbox_item &item, uint32_t mask)
{
	return check_aabb_outside_frustum(item.min, item.max, q.shadow_planes, mask) != FRUSTUM_OUTSIDE
		&& check_shadow_lines_outside(q, item.min, item.max) != FRUSTUM_OUTSIDE;
}

void add_static_shadow_items(shadow_query &q, intersect_list &list, const bbox_tree_data *tree, uint32_t first,
	uint32_t n, uint32_t mask)
{
	static_notes notes;
	for (uint32_t i = first; i < first + n; i++) {
		if (!notes.cluster_shown(i) || !casts_into_view(q, tree->items[i], mask))
			continue;
		count_item(list);
		notes.note(tree, i);
	}
}

void add_other_shadow_items(shadow_query &q, intersect_list &list, const bbox_item *items, uint32_t n,
	uint32_t mask)
{
	for (uint32_t i = 0; i < n; i++) {
		if (!cluster_shown(items[i].cluster) || !casts_into_view(q, items[i], mask))
			continue;
		count_item(list);
		other_items.push_back(items + i);
	}
}

void check_sub_nodes_shadow(const bbox_tree_data *tree, intersect_list &list, shadow_query &q,
	uint32_t shadow_mask)
{
	visit_stack.clear();
	visit_stack.push(0, shadow_mask);
	while (!visit_stack.empty()) {
		node_visit visit = visit_stack.pop();
		const bbox_node &node = tree->nodes[visit.node];
		uint32_t out_mask = 0;
		if (visit.mask != 0
			&& check_aabb_in_frustum(node.bbox.min, node.bbox.max, q.shadow_planes, visit.mask, &out_mask)
				== FRUSTUM_OUTSIDE)
			continue;
		int result = check_shadow_lines(q, node.bbox.min, node.bbox.max);
		if (result == FRUSTUM_OUTSIDE)
			continue;
		if (result == FRUSTUM_INSIDE) {
			add_static_run(list, tree, node.items_index, node.items_count);
			add_other_run(list, node.dynamic_items, node.dynamic_count);
			continue;
		}
		add_other_shadow_items(q, list, node.dynamic_items, node.dynamic_count, out_mask);
		if (is_leaf(node)) {
			add_static_shadow_items(q, list, tree, node.items_index, node.items_count, out_mask);
			continue;
		}
		visit_stack.push(node.sub_nodes[1], out_mask);
		visit_stack.push(node.sub_nodes[0], out_mask);
	}
}

// Building -----------------------------------------------------------------

struct tree_builder
{
	bbox_tree_data *tree;
	uint32_t node_capacity;
	uint32_t next;
	// Scratch tables of the split cost, sized for the whole item array.
	std::vector<float> forward;
	std::vector<float> backward;
};

struct split_range
{
	uint32_t node;
	uint32_t first;
	uint32_t last;
};

aabbox range_box(const bbox_item *items, uint32_t first, uint32_t last)
{
	aabbox box;
	empty_box(box);
	for (uint32_t i = first; i < last; i++)
		grow_box(box, items[i].min, items[i].max);
	return box;
}

// The axes by extent, largest first: x before y on a tie, z first only when
// strictly largest (then y before x on their tie), z before the smaller of x
// and y only when strictly greater than it.
void find_axis(const aabbox &box, int *axes)
{
	float ex = box.max[0] - box.min[0];
	float ey = box.max[1] - box.min[1];
	float ez = box.max[2] - box.min[2];
	if (ez > ex && ez > ey) {
		axes[0] = 2;
		axes[1] = ex > ey ? 0 : 1;
		axes[2] = ex > ey ? 1 : 0;
		return;
	}
	int larger = ex >= ey ? 0 : 1;
	int smaller = 1 - larger;
	float smaller_extent = larger == 0 ? ey : ex;
	axes[0] = larger;
	axes[1] = ez > smaller_extent ? 2 : smaller;
	axes[2] = ez > smaller_extent ? smaller : 2;
}

// Sorts the range by its items' minimum on `axis` and returns the last item
// of the first half of the cheapest split, or -1 when no split beats
// (count - 3) times the whole volume.
int64_t best_split_on_axis(tree_builder &b, uint32_t first, uint32_t last, int axis)
{
	bbox_item *items = b.tree->items;
	uint32_t count = last - first;
	// Stable, so that items equal on this axis keep the order of the axis
	// tried before: a flat leaf stays in row order and its tests predictable.
	std::stable_sort(items + first, items + last,
		[axis](const bbox_item &l, const bbox_item &r) { return l.min[axis] < r.min[axis]; });
	aabbox box;
	empty_box(box);
	for (uint32_t k = 0; k < count; k++) {
		grow_box(box, items[first + k].min, items[first + k].max);
		b.forward[k] = box_volume(box);
	}
	empty_box(box);
	for (uint32_t k = count; k-- > 0;) {
		grow_box(box, items[first + k].min, items[first + k].max);
		b.backward[k] = box_volume(box);
	}
	float best = (count - 3) * b.backward[0];
	int64_t split = -1;
	for (uint32_t k = 1; k < count; k++) {
		float cost = k * b.forward[k - 1] + (count - k) * b.backward[k];
		if (cost < best) {
			best = cost;
			split = static_cast<int64_t>(first) + k - 1;
		}
	}
	return split;
}

// Fills one node from its range; returns the split or -1 for a leaf.
int64_t sort_and_split(tree_builder &b, const split_range &range)
{
	aabbox box = range_box(b.tree->items, range.first, range.last);
	uint32_t count = range.last - range.first;
	int64_t split = -1;
	if (count > LEAF_MAX_ITEMS) {
		int axes[3];
		find_axis(box, axes);
		for (int i = 0; i < 3 && split < 0; i++)
			split = best_split_on_axis(b, range.first, range.last, axes[i]);
	}
	bbox_node &node = b.tree->nodes[range.node];
	node.bbox = box;
	node.orig_bbox = box;
	node.items_index = range.first;
	node.items_count = count;
	node.dynamic_size = 0;
	node.dynamic_count = 0;
	node.dynamic_items = nullptr;
	node.sub_nodes[0] = -1;
	node.sub_nodes[1] = -1;
	return split;
}

void grow_nodes(tree_builder &b)
{
	b.node_capacity *= 2;
	b.tree->nodes = static_cast<bbox_node *>(std::realloc(b.tree->nodes, b.node_capacity * sizeof(bbox_node)));
}

// Numbers the nodes depth first, sub-node 0 before sub-node 1, as a
// recursion would, but keeps the pending ranges on the heap so a lopsided
// map cannot exhaust the stack.
void build_nodes(tree_builder &b, uint32_t count)
{
	std::vector<split_range> pending;
	pending.push_back(split_range{0, 0, count});
	while (!pending.empty()) {
		split_range range = pending.back();
		pending.pop_back();
		if (range.first >= range.last)
			continue;
		int64_t split = sort_and_split(b, range);
		if (split < 0)
			continue;
		if (b.next + 2 >= b.node_capacity)
			grow_nodes(b);
		uint32_t sub0 = b.next;
		uint32_t sub1 = b.next + 1;
		b.next += 2;
		bbox_node &node = b.tree->nodes[range.node];
		node.sub_nodes[0] = static_cast<int32_t>(sub0);
		node.sub_nodes[1] = static_cast<int32_t>(sub1);
		uint32_t middle = static_cast<uint32_t>(split) + 1;
		pending.push_back(split_range{sub1, middle, range.last});
		pending.push_back(split_range{sub0, range.first, middle});
	}
}

// Dynamic items ------------------------------------------------------------

bool node_fits(const aabbox &orig, const bbox_item &item)
{
	aabbox joined = orig;
	grow_box(joined, item.min, item.max);
	float ratio = box_volume(joined) / box_volume(orig);
	// Not a number (a flat union over a flat node) counts as fitting.
	return !(ratio > NODE_FIT_RATIO);
}

void add_dynamic_item_to_node(bbox_node &node, const bbox_item &item)
{
	if (node.dynamic_count >= node.dynamic_size) {
		node.dynamic_size = node.dynamic_size < DYNAMIC_GROW_LIMIT ? DYNAMIC_START_SIZE : node.dynamic_size * 2;
		node.dynamic_items = static_cast<bbox_item *>(
			std::realloc(node.dynamic_items, node.dynamic_size * sizeof(bbox_item)));
	}
	node.dynamic_items[node.dynamic_count++] = item;
	grow_box(node.bbox, item.min, item.max);
}

void delete_dynamic_item_from_node(bbox_node &node, uint32_t index)
{
	if (node.dynamic_count <= 1) {
		std::free(node.dynamic_items);
		node.dynamic_items = nullptr;
		node.dynamic_size = 0;
		node.dynamic_count = 0;
		return;
	}
	std::memmove(node.dynamic_items + index, node.dynamic_items + index + 1,
		(node.dynamic_count - index - 1) * sizeof(bbox_item));
	if (node.dynamic_count < node.dynamic_size / 2) {
		node.dynamic_size /= 2;
		node.dynamic_items = static_cast<bbox_item *>(
			std::realloc(node.dynamic_items, node.dynamic_size * sizeof(bbox_item)));
	}
	node.dynamic_count--;
}

int add_dynamic_aabb_to_abt_node(bbox_tree_data *tree, int32_t index, bbox_item item)
{
	if (index < 0)
		return 0;
	if (!node_fits(tree->nodes[index].orig_bbox, item))
		return 0;
	int32_t sub0 = tree->nodes[index].sub_nodes[0];
	int32_t sub1 = tree->nodes[index].sub_nodes[1];
	if (add_dynamic_aabb_to_abt_node(tree, sub0, item)) {
		item.extra = 1;
	} else {
		add_dynamic_aabb_to_abt_node(tree, sub1, item);
		item.extra = 0;
	}
	add_dynamic_item_to_node(tree->nodes[index], item);
	return 1;
}

void add_aabb_to_abt(bbox_tree_data *tree, const bbox_item &item)
{
	if (!has_nodes(tree))
		return;
	if (!add_dynamic_aabb_to_abt_node(tree, 0, item)) {
		bbox_item copy = item;
		copy.extra = 0;
		add_dynamic_item_to_node(tree->nodes[0], copy);
	}
	set_all_intersect_update_needed(tree);
}

bool owner_matches(const bbox_item &item, uint32_t id, int mask)
{
	if (type_mask_of(item.type) != mask)
		return false;
	if (mask >= TYPE_MASK_3D_BLEND_SELF_LIT_OBJECT && mask <= TYPE_MASK_3D_NO_BLEND_NO_SELF_LIT_OBJECT)
		return (item.id >> OBJECT_ID_SHIFT) == id;
	return item.id == id;
}

void recompute_node_box(bbox_tree_data *tree, bbox_node &node)
{
	if (is_leaf(node)) {
		node.bbox = node.orig_bbox;
	} else {
		node.bbox = tree->nodes[node.sub_nodes[0]].bbox;
		const aabbox &other = tree->nodes[node.sub_nodes[1]].bbox;
		grow_box(node.bbox, other.min, other.max);
	}
	for (uint32_t i = 0; i < node.dynamic_count; i++)
		grow_box(node.bbox, node.dynamic_items[i].min, node.dynamic_items[i].max);
}

int delete_dynamic_aabb_from_node(bbox_tree_data *tree, int32_t index, uint32_t id, int mask)
{
	if (index < 0)
		return 0;
	bool found = false;
	uint32_t i = 0;
	while (i < tree->nodes[index].dynamic_count) {
		bbox_node &node = tree->nodes[index];
		if (!owner_matches(node.dynamic_items[i], id, mask)) {
			i++;
			continue;
		}
		found = true;
		int32_t next = node.dynamic_items[i].extra ? node.sub_nodes[0] : node.sub_nodes[1];
		delete_dynamic_aabb_from_node(tree, next, id, mask);
		delete_dynamic_item_from_node(tree->nodes[index], i);
	}
	if (!found)
		return 0;
	recompute_node_box(tree, tree->nodes[index]);
	return 1;
}

void delete_from_list(intersect_list &list, uint32_t id, int mask)
{
	for (uint32_t t = 0; t < TYPES_COUNT; t++) {
		if (type_mask_of(t) != mask)
			continue;
		uint32_t i = list.start[t];
		while (i < list.stop[t]) {
			if (!owner_matches(list.items[i], id, mask)) {
				i++;
				continue;
			}
			std::memmove(list.items + i, list.items + i + 1, (list.stop[t] - i - 1) * sizeof(bbox_item));
			list.stop[t]--;
		}
	}
}

void delete_aabb_from_abt(bbox_tree_data *tree, uint32_t id, int mask)
{
	if (!tree)
		return;
	for (uint32_t l = 0; l < BBOX_LISTS_COUNT; l++)
		delete_from_list(tree->lists[l], id, mask);
	if (has_nodes(tree))
		delete_dynamic_aabb_from_node(tree, 0, id, mask);
}

} // namespace

int type_mask_of(uint32_t type)
{
	if (type <= TYPE_2D_ALPHA_OBJECT)
		return static_cast<int>(type);
	if (type <= TYPE_3D_NO_BLEND_NO_GROUND_NO_ALPHA_NO_SELF_LIT_OBJECT) {
		uint32_t not_blended = ((type - TYPE_3D_BLEND_GROUND_ALPHA_SELF_LIT_OBJECT) >> 3) & 1;
		uint32_t not_self_lit = (type - TYPE_3D_BLEND_GROUND_ALPHA_SELF_LIT_OBJECT) & 1;
		return static_cast<int>(TYPE_MASK_3D_BLEND_SELF_LIT_OBJECT + 2 * not_blended + not_self_lit);
	}
	if (type <= TYPE_REFLECTIV_WATER)
		return static_cast<int>(type - TYPE_PARTICLE_SYSTEM + TYPE_MASK_PARTICLE_SYSTEM);
	return TYPE_MASK_NONE;
}

uint32_t particle_blend_code(uint32_t source_factor, uint32_t destination_factor)
{
	return blend_factor_code(source_factor) * 16 + blend_factor_code(destination_factor);
}

bbox_tree_data *build_bbox_tree()
{
	bbox_tree_data *tree = static_cast<bbox_tree_data *>(std::calloc(1, sizeof(bbox_tree_data)));
	for (uint32_t l = 0; l < BBOX_LISTS_COUNT; l++) {
		tree->lists[l].size = LIST_START_SIZE;
		tree->lists[l].items = static_cast<bbox_item *>(std::malloc(LIST_START_SIZE * sizeof(bbox_item)));
	}
	return tree;
}

void free_bbox_tree(bbox_tree_data *tree)
{
	if (!tree)
		return;
	clear_bbox_tree(tree);
	std::free(tree);
}

bbox_items *create_bbox_items(uint32_t size)
{
	bbox_items *list = static_cast<bbox_items *>(std::malloc(sizeof(bbox_items)));
	list->size = std::max(ITEMS_MIN_SIZE, size);
	list->count = 0;
	list->items = static_cast<bbox_item *>(std::malloc(list->size * sizeof(bbox_item)));
	return list;
}

void free_bbox_items(bbox_items *list)
{
	if (!list)
		return;
	std::free(list->items);
	std::free(list);
}

void add_3dobject_to_list(bbox_items *list, uint32_t id, float min_x, float min_y, float min_z, float max_x,
	float max_y, float max_z, uint32_t blended, uint32_t ground, uint32_t alpha, uint32_t self_lit,
	uint32_t texture_id)
{
	add_to_items(list, make_item(id, min_x, min_y, min_z, max_x, max_y, max_z,
		object_type(blended, ground, alpha, self_lit), texture_id));
}

void add_2dobject_to_list(bbox_items *list, uint32_t id, float min_x, float min_y, float min_z, float max_x,
	float max_y, float max_z, uint32_t own_alpha, uint32_t texture_id)
{
	add_to_items(list, make_item(id, min_x, min_y, min_z, max_x, max_y, max_z, object_2d_type(own_alpha),
		texture_id));
}

void add_light_to_list(bbox_items *list, uint32_t id, float min_x, float min_y, float min_z, float max_x,
	float max_y, float max_z)
{
	add_to_items(list, make_item(id, min_x, min_y, min_z, max_x, max_y, max_z, TYPE_LIGHT, 0));
}

void add_particle_sys_to_list(bbox_items *list, uint32_t id, float min_x, float min_y, float min_z,
	float max_x, float max_y, float max_z, uint32_t source_factor, uint32_t destination_factor)
{
	add_to_items(list, make_item(id, min_x, min_y, min_z, max_x, max_y, max_z, TYPE_PARTICLE_SYSTEM,
		particle_blend_code(source_factor, destination_factor)));
}

void add_terrain_to_list(bbox_items *list, uint32_t id, float min_x, float min_y, float min_z, float max_x,
	float max_y, float max_z, uint32_t texture_id)
{
	add_to_items(list, make_item(id, min_x, min_y, min_z, max_x, max_y, max_z, TYPE_TERRAIN, texture_id));
}

void add_water_to_list(bbox_items *list, uint32_t id, float min_x, float min_y, float min_z, float max_x,
	float max_y, float max_z, uint32_t texture_id, uint32_t reflecting)
{
	add_to_items(list, make_item(id, min_x, min_y, min_z, max_x, max_y, max_z, water_type(reflecting),
		texture_id));
}

void init_bbox_tree(bbox_tree_data *tree, const bbox_items *list)
{
	if (!tree || !list || list->count == 0)
		return;
	uint32_t n = list->count;
	tree_builder b;
	b.tree = tree;
	b.node_capacity = 2 * n;
	b.next = 1;
	b.forward.resize(n);
	b.backward.resize(n);
	tree->nodes = static_cast<bbox_node *>(std::malloc(b.node_capacity * sizeof(bbox_node)));
	tree->items = static_cast<bbox_item *>(std::malloc(n * sizeof(bbox_item)));
	std::memcpy(tree->items, list->items, n * sizeof(bbox_item));
	tree->items_count = n;
	build_nodes(b, n);
	tree->nodes_count = b.next;
	tree->nodes = static_cast<bbox_node *>(std::realloc(tree->nodes, b.next * sizeof(bbox_node)));
	tree->order = make_order(tree);
	set_all_intersect_update_needed(tree);
}

void set_frustum(bbox_tree_data *tree, const frustum_plane *planes, uint32_t mask)
{
	if (!tree)
		return;
	intersect_list &list = tree->lists[tree->cur_list];
	std::memcpy(list.planes, planes, sizeof(list.planes));
	list.plane_mask = mask;
}

void check_bbox_tree(bbox_tree_data *tree)
{
	if (!tree)
		return;
	intersect_list &list = tree->lists[tree->cur_list];
	if (!list.update_needed)
		return;
	uint32_t allocated = start_query(tree, list);
	if (has_nodes(tree))
		check_sub_nodes(tree, list);
	finish_query(list, allocated);
}

void check_bbox_tree_shadow(bbox_tree_data *tree, const frustum_plane *shadow_planes, uint32_t shadow_mask,
	const frustum_plane *view_planes, uint32_t view_mask, const float *light)
{
	if (!tree || tree->cur_list != SHADOW_LIST)
		return;
	intersect_list &list = tree->lists[SHADOW_LIST];
	if (!list.update_needed)
		return;
	shadow_query q;
	q.shadow_planes = shadow_planes;
	q.view_planes = view_planes;
	q.view_mask = view_mask;
	prepare_shadow_query(q, light);
	uint32_t allocated = start_query(tree, list);
	if (has_nodes(tree))
		check_sub_nodes_shadow(tree, list, q, shadow_mask);
	finish_query(list, allocated);
}

void reflection_portal_check(bbox_tree_data *tree, const reflection_portal *portals, uint32_t count)
{
	if (!tree)
		return;
	intersect_list &list = tree->lists[tree->cur_list];
	if (list.update_needed)
		return;
	for (uint32_t t = 0; t < TYPES_COUNT; t++) {
		for (uint32_t i = list.start[t]; i < list.stop[t]; i++) {
			bbox_item &item = list.items[i];
			if (!check_aabb_inside_portals(item.min, item.max, portals, count))
				item.type = TYPE_DELETED;
		}
	}
	reorder_list(list);
}

void calc_scene_bbox(const bbox_tree_data *tree, aabbox *box)
{
	empty_box(*box);
	if (!has_nodes(tree))
		return;
	const intersect_list &list = tree->lists[tree->cur_list];
	std::vector<node_visit> pending;
	pending.push_back(node_visit{0, list.plane_mask});
	while (!pending.empty()) {
		node_visit visit = pending.back();
		pending.pop_back();
		const bbox_node &node = tree->nodes[visit.node];
		uint32_t out_mask = 0;
		int result = FRUSTUM_INSIDE;
		if (visit.mask != 0)
			result = check_aabb_in_frustum(node.bbox.min, node.bbox.max, list.planes, visit.mask, &out_mask);
		if (result == FRUSTUM_OUTSIDE)
			continue;
		if (result == FRUSTUM_INSIDE) {
			grow_box(*box, node.bbox.min, node.bbox.max);
			continue;
		}
		auto add_visible = [&](const bbox_item *items, uint32_t n) {
			for (uint32_t i = 0; i < n; i++) {
				if (check_aabb_outside_frustum(items[i].min, items[i].max, list.planes, out_mask)
					!= FRUSTUM_OUTSIDE)
					grow_box(*box, items[i].min, items[i].max);
			}
		};
		add_visible(node.dynamic_items, node.dynamic_count);
		if (is_leaf(node)) {
			add_visible(tree->items + node.items_index, node.items_count);
			continue;
		}
		pending.push_back(node_visit{node.sub_nodes[1], out_mask});
		pending.push_back(node_visit{node.sub_nodes[0], out_mask});
	}
}

void add_3dobject_to_abt(bbox_tree_data *tree, uint32_t id, float min_x, float min_y, float min_z,
	float max_x, float max_y, float max_z, uint32_t blended, uint32_t ground, uint32_t alpha,
	uint32_t self_lit, uint32_t texture_id)
{
	add_aabb_to_abt(tree, make_item(id, min_x, min_y, min_z, max_x, max_y, max_z,
		object_type(blended, ground, alpha, self_lit), texture_id));
}

void add_2dobject_to_abt(bbox_tree_data *tree, uint32_t id, float min_x, float min_y, float min_z,
	float max_x, float max_y, float max_z, uint32_t own_alpha, uint32_t texture_id)
{
	add_aabb_to_abt(tree, make_item(id, min_x, min_y, min_z, max_x, max_y, max_z, object_2d_type(own_alpha),
		texture_id));
}

void add_light_to_abt(bbox_tree_data *tree, uint32_t id, float min_x, float min_y, float min_z, float max_x,
	float max_y, float max_z)
{
	add_aabb_to_abt(tree, make_item(id, min_x, min_y, min_z, max_x, max_y, max_z, TYPE_LIGHT, 0));
}

void add_particle_to_abt(bbox_tree_data *tree, uint32_t id, float min_x, float min_y, float min_z,
	float max_x, float max_y, float max_z, uint32_t source_factor, uint32_t destination_factor)
{
	add_aabb_to_abt(tree, make_item(id, min_x, min_y, min_z, max_x, max_y, max_z, TYPE_PARTICLE_SYSTEM,
		particle_blend_code(source_factor, destination_factor)));
}

void add_terrain_to_abt(bbox_tree_data *tree, uint32_t id, float min_x, float min_y, float min_z,
	float max_x, float max_y, float max_z, uint32_t texture_id)
{
	add_aabb_to_abt(tree, make_item(id, min_x, min_y, min_z, max_x, max_y, max_z, TYPE_TERRAIN, texture_id));
}

void add_water_to_abt(bbox_tree_data *tree, uint32_t id, float min_x, float min_y, float min_z, float max_x,
	float max_y, float max_z, uint32_t texture_id, uint32_t reflecting)
{
	add_aabb_to_abt(tree, make_item(id, min_x, min_y, min_z, max_x, max_y, max_z, water_type(reflecting),
		texture_id));
}

void delete_3dobject_from_abt(bbox_tree_data *tree, uint32_t object_index, uint32_t blended, uint32_t self_lit)
{
	int mask = TYPE_MASK_3D_BLEND_SELF_LIT_OBJECT + 2 * (blended == 0) + (self_lit == 0);
	delete_aabb_from_abt(tree, object_index, mask);
}

void delete_2dobject_from_abt(bbox_tree_data *tree, uint32_t id, uint32_t own_alpha)
{
	delete_aabb_from_abt(tree, id, own_alpha ? TYPE_MASK_2D_ALPHA_OBJECT : TYPE_MASK_2D_NO_ALPHA_OBJECT);
}

void delete_particle_from_abt(bbox_tree_data *tree, uint32_t id)
{
	delete_aabb_from_abt(tree, id, TYPE_MASK_PARTICLE_SYSTEM);
}

void delete_light_from_abt(bbox_tree_data *tree, uint32_t id)
{
	delete_aabb_from_abt(tree, id, TYPE_MASK_LIGHT);
}

void delete_terrain_from_abt(bbox_tree_data *tree, uint32_t id)
{
	delete_aabb_from_abt(tree, id, TYPE_MASK_TERRAIN);
}

void delete_water_from_abt(bbox_tree_data *tree, uint32_t id, uint32_t reflecting)
{
	delete_aabb_from_abt(tree, id, reflecting ? TYPE_MASK_REFLECTIV_WATER : TYPE_MASK_WATER);
}

void set_all_intersect_update_needed(bbox_tree_data *tree)
{
	if (!tree)
		return;
	for (uint32_t l = 0; l < BBOX_LISTS_COUNT; l++)
		tree->lists[l].update_needed = 1;
}

void clear_bbox_tree(bbox_tree_data *tree)
{
	if (!tree)
		return;
	for (uint32_t l = 0; l < BBOX_LISTS_COUNT; l++) {
		intersect_list &list = tree->lists[l];
		std::memset(list.start, 0, sizeof(list.start));
		std::memset(list.stop, 0, sizeof(list.stop));
		list.size = 0;
		list.count = 0;
		list.update_needed = 0;
		std::free(list.items);
		list.items = nullptr;
	}
	std::free(tree->items);
	tree->items = nullptr;
	tree->items_count = 0;
	delete tree->order;
	tree->order = nullptr;
	for (uint32_t i = 0; i < tree->nodes_count; i++)
		std::free(tree->nodes[i].dynamic_items);
	std::free(tree->nodes);
	tree->nodes = nullptr;
	tree->nodes_count = 0;
}
