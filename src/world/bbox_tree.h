// The scene's axis-aligned bounding-box tree. Everything the world draws from
// a map (each material of each 3D object, 2D objects, lights, particle
// systems, terrain and water tiles) is one item of 23 types. The map loader
// collects the static items into `main_bbox_tree_items` and builds the tree
// once per map (`init_bbox_tree`); things that come and go while the map is
// shown are inserted as dynamic items and removed by owner. Each drawing pass
// reads one of three visibility lists (0 main view, 1 sun's view, 2 mirrored
// view) that the frustum code recomputes when marked for update: item copies
// sorted by type, then texture (lights: nearest first), with a start and stop
// index per type.
//
// In every list only items of cluster 0 or of `current_cluster` appear. A
// dynamic item lies in every node of its path, so a list may hold it more
// than once. Beside the tree a copy of its static items in list order is
// kept, so that a query copies each item it lists only once and sorts only
// lights and dynamic items. Main thread only; nothing here is locked.
#ifndef QV_WORLD_BBOX_TREE_H
#define QV_WORLD_BBOX_TREE_H

#include <cstdint>

#include "world/frustum.h"

// Item types; a drawing routine walks the ranges of the types it draws.
// The 3D types are 2 + 8*(not blended) + 4*(not ground) + 2*(not alpha) +
// (not self-lit).
enum bbox_item_type
{
	TYPE_2D_NO_ALPHA_OBJECT = 0,
	TYPE_2D_ALPHA_OBJECT = 1,
	TYPE_3D_BLEND_GROUND_ALPHA_SELF_LIT_OBJECT = 2,
	TYPE_3D_BLEND_GROUND_ALPHA_NO_SELF_LIT_OBJECT = 3,
	TYPE_3D_BLEND_GROUND_NO_ALPHA_SELF_LIT_OBJECT = 4,
	TYPE_3D_BLEND_GROUND_NO_ALPHA_NO_SELF_LIT_OBJECT = 5,
	TYPE_3D_BLEND_NO_GROUND_ALPHA_SELF_LIT_OBJECT = 6,
	TYPE_3D_BLEND_NO_GROUND_ALPHA_NO_SELF_LIT_OBJECT = 7,
	TYPE_3D_BLEND_NO_GROUND_NO_ALPHA_SELF_LIT_OBJECT = 8,
	TYPE_3D_BLEND_NO_GROUND_NO_ALPHA_NO_SELF_LIT_OBJECT = 9,
	TYPE_3D_NO_BLEND_GROUND_ALPHA_SELF_LIT_OBJECT = 10,
	TYPE_3D_NO_BLEND_GROUND_ALPHA_NO_SELF_LIT_OBJECT = 11,
	TYPE_3D_NO_BLEND_GROUND_NO_ALPHA_SELF_LIT_OBJECT = 12,
	TYPE_3D_NO_BLEND_GROUND_NO_ALPHA_NO_SELF_LIT_OBJECT = 13,
	TYPE_3D_NO_BLEND_NO_GROUND_ALPHA_SELF_LIT_OBJECT = 14,
	TYPE_3D_NO_BLEND_NO_GROUND_ALPHA_NO_SELF_LIT_OBJECT = 15,
	TYPE_3D_NO_BLEND_NO_GROUND_NO_ALPHA_SELF_LIT_OBJECT = 16,
	TYPE_3D_NO_BLEND_NO_GROUND_NO_ALPHA_NO_SELF_LIT_OBJECT = 17,
	TYPE_PARTICLE_SYSTEM = 18,
	TYPE_LIGHT = 19,
	TYPE_TERRAIN = 20,
	TYPE_WATER = 21,
	TYPE_REFLECTIV_WATER = 22,
	TYPES_COUNT = 23,
	// An item the reflection filter dropped; sorts after every other type.
	TYPE_DELETED = 255
};

// Groups of types that removal names (see type_mask_of).
enum bbox_type_mask
{
	TYPE_MASK_2D_NO_ALPHA_OBJECT = 0,
	TYPE_MASK_2D_ALPHA_OBJECT = 1,
	TYPE_MASK_3D_BLEND_SELF_LIT_OBJECT = 2,
	TYPE_MASK_3D_BLEND_NO_SELF_LIT_OBJECT = 3,
	TYPE_MASK_3D_NO_BLEND_SELF_LIT_OBJECT = 4,
	TYPE_MASK_3D_NO_BLEND_NO_SELF_LIT_OBJECT = 5,
	TYPE_MASK_PARTICLE_SYSTEM = 6,
	TYPE_MASK_LIGHT = 7,
	TYPE_MASK_TERRAIN = 8,
	TYPE_MASK_WATER = 9,
	TYPE_MASK_REFLECTIV_WATER = 10,
	TYPE_MASK_NONE = -1
};

const uint32_t BBOX_LISTS_COUNT = 3;
const uint32_t MAIN_LIST = 0;
const uint32_t SHADOW_LIST = 1;
const uint32_t REFLECTION_LIST = 2;

// One item, copied by value into the tree and the lists.
//  id: 2D objects, particle systems, lights: the owner's table index; 3D
//      materials: object index << 12 plus material index; tiles: tile y << 12
//      plus tile x.
//  texture_id: the sort key within a type (particles: their blend code).
//  extra: in a dynamic item's copies, 1 when its path goes on into sub-node
//      0, 0 into sub-node 1 or nowhere.
//  cluster: the owner's cluster, 0 visible from everywhere.
struct bbox_item
{
	float min[3];
	float max[3];
	uint32_t texture_id;
	uint32_t id;
	uint8_t type;
	uint8_t extra;
	uint16_t cluster;
};

// The items a map loader collects; the capacity doubles when full.
struct bbox_items
{
	uint32_t size;
	uint32_t count;
	bbox_item *items;
};

// bbox: orig_bbox grown by every dynamic item stored in the node. orig_bbox:
// the static items under the node. sub_nodes: both -1 in a leaf. The node's
// static items are items[items_index .. items_index + items_count - 1].
struct bbox_node
{
	aabbox bbox;
	aabbox orig_bbox;
	int32_t sub_nodes[2];
	uint32_t dynamic_size;
	uint32_t dynamic_count;
	bbox_item *dynamic_items;
	uint32_t items_index;
	uint32_t items_count;
};

// One view's visibility list. The items of type t are items[start[t] ..
// stop[t] - 1]; `count` also covers entries dropped by the reflection filter
// (behind the last stop) and stale entries left by removals. Bit 0 of
// type_changed[t] is set whenever the list is recomputed and holds type t;
// only its readers clear it.
struct intersect_list
{
	uint32_t update_needed;
	uint32_t size;
	uint32_t count;
	uint32_t start[TYPES_COUNT];
	uint32_t stop[TYPES_COUNT];
	uint32_t type_changed[TYPES_COUNT];
	bbox_item *items;
	uint32_t plane_mask;
	frustum_plane planes[FRUSTUM_MAX_PLANES];
};

// What the queries keep beside a tree to order its static items quickly;
// made when the tree is built (or at the first query of a tree filled by
// hand) and freed with its items.
struct bbox_tree_order;

// The tree; node 0 is the root. cur_list selects the list that set_frustum
// and the queries work on; callers save, set and restore it.
struct bbox_tree_data
{
	uint32_t items_count;
	bbox_item *items;
	bbox_tree_order *order;
	uint32_t nodes_count;
	bbox_node *nodes;
	uint32_t cur_list;
	intersect_list lists[BBOX_LISTS_COUNT];
};

// Whole run: the scene's tree.
extern bbox_tree_data *main_bbox_tree;
// Per map load: the static items being collected, null at all other times.
extern bbox_items *main_bbox_tree_items;

// The mask group of an item type, TYPE_MASK_NONE above 22.
int type_mask_of(uint32_t type);
// code(source) * 16 + code(destination), 255 for a factor outside the table.
uint32_t particle_blend_code(uint32_t source_factor, uint32_t destination_factor);

// Creating and freeing; the free routines ignore null.
bbox_tree_data *build_bbox_tree();
void free_bbox_tree(bbox_tree_data *tree);
bbox_items *create_bbox_items(uint32_t size);
void free_bbox_items(bbox_items *list);

// Collecting static items; each takes `current_cluster`. Boxes are min x, y,
// z, max x, y, z in world units.
void add_3dobject_to_list(bbox_items *list, uint32_t id, float min_x, float min_y, float min_z, float max_x,
	float max_y, float max_z, uint32_t blended, uint32_t ground, uint32_t alpha, uint32_t self_lit,
	uint32_t texture_id);
void add_2dobject_to_list(bbox_items *list, uint32_t id, float min_x, float min_y, float min_z, float max_x,
	float max_y, float max_z, uint32_t own_alpha, uint32_t texture_id);
void add_light_to_list(bbox_items *list, uint32_t id, float min_x, float min_y, float min_z, float max_x,
	float max_y, float max_z);
void add_particle_sys_to_list(bbox_items *list, uint32_t id, float min_x, float min_y, float min_z,
	float max_x, float max_y, float max_z, uint32_t source_factor, uint32_t destination_factor);
void add_terrain_to_list(bbox_items *list, uint32_t id, float min_x, float min_y, float min_z, float max_x,
	float max_y, float max_z, uint32_t texture_id);
void add_water_to_list(bbox_items *list, uint32_t id, float min_x, float min_y, float min_z, float max_x,
	float max_y, float max_z, uint32_t texture_id, uint32_t reflecting);

// Builds the static tree of an empty (cleared) tree from the list, which
// stays the caller's; marks all lists for update. A null or empty list
// leaves the tree without nodes.
void init_bbox_tree(bbox_tree_data *tree, const bbox_items *list);

// Copies 16 planes into the current list and stores their mask.
void set_frustum(bbox_tree_data *tree, const frustum_plane *planes, uint32_t mask);
// Recomputes the current list if it is marked for update (main view, and the
// first step of the mirrored view).
void check_bbox_tree(bbox_tree_data *tree);
// Recomputes list 1 (current and marked only): items in the sun's frustum
// whose shadow, cast away from the sun (`light` points towards it), can reach
// the view frustum.
void check_bbox_tree_shadow(bbox_tree_data *tree, const frustum_plane *shadow_planes, uint32_t shadow_mask,
	const frustum_plane *view_planes, uint32_t view_mask, const float *light);
// Drops from the just recomputed current list every item outside all of the
// portals.
void reflection_portal_check(bbox_tree_data *tree, const reflection_portal *portals, uint32_t count);
// The box of everything the current list's planes leave visible; min > max
// when nothing is.
void calc_scene_bbox(const bbox_tree_data *tree, aabbox *box);

// Dynamic items; ignored for a null tree or one without nodes. Each marks all
// lists for update.
void add_3dobject_to_abt(bbox_tree_data *tree, uint32_t id, float min_x, float min_y, float min_z,
	float max_x, float max_y, float max_z, uint32_t blended, uint32_t ground, uint32_t alpha,
	uint32_t self_lit, uint32_t texture_id);
void add_2dobject_to_abt(bbox_tree_data *tree, uint32_t id, float min_x, float min_y, float min_z,
	float max_x, float max_y, float max_z, uint32_t own_alpha, uint32_t texture_id);
void add_light_to_abt(bbox_tree_data *tree, uint32_t id, float min_x, float min_y, float min_z, float max_x,
	float max_y, float max_z);
void add_particle_to_abt(bbox_tree_data *tree, uint32_t id, float min_x, float min_y, float min_z,
	float max_x, float max_y, float max_z, uint32_t source_factor, uint32_t destination_factor);
void add_terrain_to_abt(bbox_tree_data *tree, uint32_t id, float min_x, float min_y, float min_z,
	float max_x, float max_y, float max_z, uint32_t texture_id);
void add_water_to_abt(bbox_tree_data *tree, uint32_t id, float min_x, float min_y, float min_z, float max_x,
	float max_y, float max_z, uint32_t texture_id, uint32_t reflecting);

// Removal by owner from the nodes and from all three lists at once (the
// lists stay usable and are not marked). A 3D object goes with all its
// materials. Ignored for a null tree.
void delete_3dobject_from_abt(bbox_tree_data *tree, uint32_t object_index, uint32_t blended, uint32_t self_lit);
void delete_2dobject_from_abt(bbox_tree_data *tree, uint32_t id, uint32_t own_alpha);
void delete_particle_from_abt(bbox_tree_data *tree, uint32_t id);
void delete_light_from_abt(bbox_tree_data *tree, uint32_t id);
void delete_terrain_from_abt(bbox_tree_data *tree, uint32_t id);
void delete_water_from_abt(bbox_tree_data *tree, uint32_t id, uint32_t reflecting);

// Marks all three lists for recomputation; null is ignored.
void set_all_intersect_update_needed(bbox_tree_data *tree);
// Empties a tree for the next map: items, nodes, dynamic items and the
// lists' arrays; the record and cur_list stay. Null is ignored.
void clear_bbox_tree(bbox_tree_data *tree);

#endif
