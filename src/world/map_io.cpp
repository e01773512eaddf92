/*
 * Reads a map file into the live world. do_load_map parses the file, copies its grids, feeds each
 * record section to the object, light and particle lists, and finally builds the bounding box tree
 * from main_bbox_tree_items, a list that lives only for the duration of a load. Clusters fix the
 * order of the steps: they come from the file, or are computed once every object has marked the
 * occupancy grid, and tiles are added after that. The parsed view points into the open file, which
 * is therefore closed only after the last section. A bad light or particle record is logged and
 * skipped, while a refused file fails the whole load.
 */
#include "world/map_io.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/asc.h"
#include "base/qvloggingwrapper.h"
#include "client/main.h"
#include "text/translate.h"
#include "effects/eye_candy_wrapper.h"
#include "io/qvfilewrapper.h"
#include "world/bbox_tree.h"
#include "render/cluster.h"
#include "render/textures.h"
#include "world/le_bytes.h"
#include "world/lights.h"
#include "world/map.h"
#include "world/objects_2d.h"
#include "world/objects_3d.h"
#include "world/particles.h"
#include "world/tiles.h"

// Whole run: never reset between maps, so decals of consecutive maps keep
// drifting apart the same way.
float map_2d_z_offset = 1.0f / 32768.0f;

namespace
{

// Must equal MAP_CELLS_PER_TILE: the parser checks the height section with that constant, and the
// copies here use this one.
const int CELLS_PER_TILE = TILE_CELLS * TILE_CELLS;
const uint32_t STATIC_ITEMS = 1024;
const float Z_OFFSET_STEP = 1.0f / 32768.0f;
const float Z_OFFSET_LIMIT = 0.01f;
// Lights lie within twenty times the map's extent, and these bounds;
// particle systems lie on the map, within the same heights.
const float LIGHT_EXTENT = 60.0f;
const float RECORD_Z_LIMIT = 1000.0f;
const float LIGHT_COLOUR_MIN = -1.0f;
const float LIGHT_COLOUR_MAX = 1000.0f;
const char EFFECT_PREFIX[] = "ec://";
// The length of EFFECT_PREFIX without its terminator; the two have to change together.
const int EFFECT_PREFIX_LENGTH = 5;
const int LOD_POOR = 6;
const int LOD_FULL = 10;

// Both ends count as inside. NaN fails both comparisons, so a record with a NaN coordinate is
// rejected as well.
int in_range(float v, float low, float high)
{
	return v >= low && v <= high;
}

// The occupancy grid of a map without a cluster grid: cells of tiles and
// walkable cells, then those under every object's box.
struct occupancy {
	// One byte per walk cell, row by row over the whole map, in the same order as the file's
	// height map.
	std::vector<uint8_t> cells;
	int width = 0, height = 0;

	void init(const map_file_view &view)
	{
		// Sizes in walk cells, not tiles.
		width = view.width * TILE_CELLS;
		height = view.height * TILE_CELLS;
		cells.assign(static_cast<size_t>(width) * height, 0);
		for (int ty = 0; ty < view.height; ty++)
			for (int tx = 0; tx < view.width; tx++)
				if (view.tiles[tx + ty * static_cast<size_t>(view.width)] != TILE_NONE)
					mark_cells(tx * TILE_CELLS, (tx + 1) * TILE_CELLS, ty * TILE_CELLS, (ty + 1) * TILE_CELLS);
		// Any nonzero height occupies its cell, even where there is no tile. The same index serves
		// both arrays because their layouts match.
		for (size_t i = 0; i < cells.size(); i++)
			if (view.heights[i] != 0)
				cells[i] = 1;
	}

	void mark_cells(int x0, int x1, int y0, int y1)
	{
		mark_occupied_cells(cells.data(), width, x0, x1, y0, y1);
	}

	void mark_box(const float *min, const float *max)
	{
		mark_occupied_box(cells.data(), width, height, min, max);
	}

	void mark_3d_object(int id)
	{
		// An object without a mesh has no materials to measure, so it marks nothing.
		if (id < 0 || id >= MAX_OBJ_3D || !objects_list[id] || !objects_list[id]->mesh)
			return;
		const object3d *o = objects_list[id];
		// Each material gets its own box rather than one for the whole mesh, so the free space
		// between an object's parts can stay unoccupied.
		for (int m = 0; m < o->mesh->material_count; m++) {
			const q3d_material &mat = o->mesh->materials[m];
			float min[3] = {mat.min_x, mat.min_y, mat.min_z}, max[3] = {mat.max_x, mat.max_y, mat.max_z};
			float box_min[3], box_max[3];
			// The material's box is in the mesh's own coordinates; the object's matrix turns it
			// into a box in the world, which is what the grid expects.
			transform_box(o->matrix, min, max, box_min, box_max);
			mark_box(box_min, box_max);
		}
	}

	void mark_2d_object(int id)
	{
		float box[6];
		// The six values are the minimum x, y, z followed by the maximum, hence box + 3.
		if (get_2d_bbox(id, box))
			mark_box(box, box + 3);
	}
};

// Sets up both grids or neither. The sizes are written last, so after a failed allocation they
// keep the zeros left by unload_map. The old grids must already be freed, since the pointers are
// overwritten.
int fill_grids(const map_file_view &view)
{
	size_t tiles = static_cast<size_t>(view.width) * view.height;
	tile_map = static_cast<uint8_t *>(malloc(tiles));
	height_map = static_cast<uint8_t *>(malloc(tiles * CELLS_PER_TILE));
	if (!tile_map || !height_map) {
		free(tile_map);
		free(height_map);
		tile_map = height_map = NULL;
		return 0;
	}
	memcpy(tile_map, view.tiles, tiles);
	memcpy(height_map, view.heights, tiles * CELLS_PER_TILE);
	tile_map_size_x = view.width;
	tile_map_size_y = view.height;
	return 1;
}

void set_clusters_from_file(const map_file_view &view)
{
	size_t cells = static_cast<size_t>(view.width) * view.height * CELLS_PER_TILE;
	std::vector<uint16_t> values(cells);
	// The file's values are little-endian and may sit at an odd address, so each one is decoded
	// instead of the block being cast.
	for (size_t i = 0; i < cells; i++)
		values[i] = le_u16(view.clusters + 2 * i);
	// Uses the sizes set by fill_grids, which has to run first.
	set_clusters(values.data(), tile_map_size_x, tile_map_size_y);
}

// grid is null when the file brings its own clusters; nothing is marked then.
void load_3d_objects(const map_file_view &view, occupancy *grid)
{
	for (int i = 0; i < view.obj_3d_count; i++) {
		map_obj_3d_record r = map_obj_3d_at(view, i);
		// A deleted record still uses up a number: with record 1 deleted, record 2 remains object
		// 2.
		if (r.blended == MAP_DELETED_OBJECT) {
			inc_highest_obj_3d();
			continue;
		}
		int id = add_q3d(r.file_name, r.x, r.y, r.z, r.x_rot, r.y_rot, r.z_rot, static_cast<signed char>(r.self_lit),
			r.blended == 1 ? 1 : 0, r.r, r.g, r.b, 0);
		// The server names objects by their record's number: an object
		// that could not be placed (no mesh, not even "badobject.q3d")
		// still uses its number up, as a deleted record does.
		if (id < 0) {
			inc_highest_obj_3d();
			continue;
		}
		if (grid)
			grid->mark_3d_object(id);
	}
}

void load_2d_objects(const map_file_view &view, occupancy *grid)
{
	for (int i = 0; i < view.obj_2d_count; i++) {
		map_obj_2d_record r = map_obj_2d_at(view, i);
		// Each 2D object is lifted by a slightly different amount, because decals lying in the
		// same plane would flicker against each other.
		float z = r.z + map_2d_z_offset;
		map_2d_z_offset += Z_OFFSET_STEP;
		// The offset goes through 327 values: 327/32768 is just under 0.01, 328/32768 is over it
		// and starts again at one step.
		if (map_2d_z_offset >= Z_OFFSET_LIMIT)
			map_2d_z_offset = Z_OFFSET_STEP;
		// The record's number is passed as the id, unlike add_q3d, which returns one of its own.
		int id = add_2d_obj(i, r.file_name, r.x, r.y, z, r.x_rot, r.y_rot, r.z_rot, 0);
		if (grid && id >= 0)
			grid->mark_2d_object(id);
	}
}

// Needed when clusters are computed: the objects were added before there were any, so each one now
// takes the cluster of the cell it stands on. Both lists are walked in full because they may have
// empty slots.
void set_object_clusters()
{
	for (int i = 0; i < MAX_OBJ_3D; i++)
		if (objects_list[i])
			objects_list[i]->cluster =
				get_cluster(world_to_cell(objects_list[i]->x_pos), world_to_cell(objects_list[i]->y_pos));
	for (int i = 0; i < MAX_OBJ_2D; i++)
		if (obj_2d_list[i])
			obj_2d_list[i]->cluster =
				get_cluster(world_to_cell(obj_2d_list[i]->x_pos), world_to_cell(obj_2d_list[i]->y_pos));
}

void add_tile_items()
{
	for (int ty = 0; ty < tile_map_size_y; ty++)
		for (int tx = 0; tx < tile_map_size_x; tx++) {
			// A tile takes the cluster of its first walk cell, set before the tile is added to the
			// list.
			current_cluster = get_cluster(tx * TILE_CELLS, ty * TILE_CELLS);
			uint8_t byte = tile_map[tx + ty * static_cast<size_t>(tile_map_size_x)];
			if (byte == TILE_NONE)
				continue;
			float x0 = tx * TILE_SIZE, y0 = ty * TILE_SIZE, x1 = x0 + TILE_SIZE, y1 = y0 + TILE_SIZE;
			// Tiles on the map's border are stretched outwards by water_tiles_extension; inner
			// tiles keep their plain square.
			if (tx == 0)
				x0 -= water_tiles_extension;
			else if (tx == tile_map_size_x - 1)
				x1 += water_tiles_extension;
			if (ty == 0)
				y0 -= water_tiles_extension;
			else if (ty == tile_map_size_y - 1)
				y1 += water_tiles_extension;
			// x sits in the low 12 bits and y above them: tile (5, 3) gets 5 + 3 * 4096 = 12293. A
			// map wider than MAP_MAX_TILES would make ids collide.
			uint32_t id = static_cast<uint32_t>(tx) + (static_cast<uint32_t>(ty) << 12);
			if (is_water_tile(byte))
				add_water_to_list(main_bbox_tree_items, id, x0, y0, -0.25f, x1, y1, -0.25f, byte,
					is_reflecting_tile(byte));
			else
				add_terrain_to_list(main_bbox_tree_items, id, x0, y0, 0.0f, x1, y1, 0.0f, byte);
		}
}

void load_lights(const map_file_view &view, const char *file)
{
	// A map 64 tiles wide accepts lights up to x = 64 * 60 = 3840, well beyond its own edge.
	float max_x = tile_map_size_x * LIGHT_EXTENT, max_y = tile_map_size_y * LIGHT_EXTENT;
	for (int i = 0; i < view.light_count; i++) {
		map_light_record l = map_light_at(view, i);
		if (!in_range(l.x, 0.0f, max_x) || !in_range(l.y, 0.0f, max_y) ||
			!in_range(l.z, -RECORD_Z_LIMIT, RECORD_Z_LIMIT) || !in_range(l.r, LIGHT_COLOUR_MIN, LIGHT_COLOUR_MAX) ||
			!in_range(l.g, LIGHT_COLOUR_MIN, LIGHT_COLOUR_MAX) || !in_range(l.b, LIGHT_COLOUR_MIN, LIGHT_COLOUR_MAX)) {
			LOG_ERROR("Bad light (number %d) when loading '%s'; co-ords [%f %f %f] colour [%f %f %f]", i, file,
				l.x, l.y, l.z, l.r, l.g, l.b);
			// Only this light is dropped. The number in the log is its position in the file.
			continue;
		}
		add_light(l.x, l.y, l.z, l.r, l.g, l.b, 1.0f, 0);
	}
}

void load_particles(const map_file_view &view, const char *file)
{
	// Tighter than for lights: a particle system has to stand on the map itself.
	float max_x = tile_map_size_x * TILE_SIZE, max_y = tile_map_size_y * TILE_SIZE;
	for (int i = 0; i < view.particle_count; i++) {
		map_particle_record p = map_particle_at(view, i);
		if (!in_range(p.x, 0.0f, max_x) || !in_range(p.y, 0.0f, max_y) ||
			!in_range(p.z, -RECORD_Z_LIMIT, RECORD_Z_LIMIT)) {
			LOG_ERROR("Bad particle system (number %d) when loading '%s'; co-ords [%f %f %f]", i, file, p.x, p.y,
				p.z);
			continue;
		}
		if (strncmp(p.file_name, EFFECT_PREFIX, EFFECT_PREFIX_LENGTH) == 0)
			ec_create_effect_from_map_code(p.file_name + EFFECT_PREFIX_LENGTH, p.x, p.y, p.z,
				poor_man ? LOD_POOR : LOD_FULL);
		else
			add_map_particle_sys(p.file_name, p.x, p.y, p.z, 0);
	}
}

void progress_step(map_progress_func progress, const char *text, float percent)
{
	// A caller may pass no callback and load without progress reports.
	if (progress)
		progress(text, percent);
}

// One section of the map file: its share of the progress bar, a debug line
// with its count and a debug mark around its loading.
template <typename Load>
void load_section(map_progress_func progress, const char *label, int count, const char *what, const char *mark,
		  Load load)
{
	// The value is a share, not a running total: four sections of 20 and the closing step of 20
	// make 100.
	progress_step(progress, label, 20.0f);
	LOG_DEBUG("Loading %d %s.", count, what);
	ENTER_DEBUG_MARK(mark);
	load();
	LEAVE_DEBUG_MARK(mark);
}

// Clearing the pointer keeps a later call from freeing the same list again. A successful load
// comes here twice, before the new list is made and after the tree is built.
void drop_static_items()
{
	free_bbox_items(main_bbox_tree_items);
	main_bbox_tree_items = NULL;
}

// The result is 0 in each case, so that the caller can return it directly. A bad layout or failed
// grids don't ask the program to quit, which leaves change_map free to try another map.
int refuse_parsed(int result, const char *name)
{
	if (result == MAP_PARSE_BAD_MAGIC) {
		log_map_error(invmap_str, name);
		quit_requested = 1;
	} else if (result == MAP_PARSE_BAD_SIZES) {
		LOG_ERROR("Invalid object size on map %s", name);
		quit_requested = 1;
	}
	return 0;
}

} // namespace

// Keeps the debug mark outside do_load_map, which can call itself, so the mark is entered and left
// once.
int load_map(const char *file, map_progress_func progress)
{
	ENTER_DEBUG_MARK("load map");
	int result = do_load_map(file, progress);
	LEAVE_DEBUG_MARK("load map");
	return result;
}

int do_load_map(const char *file, map_progress_func progress)
{
	qv_file *f = qv_open(file);
	// A file that can't be opened changes nothing here: the map name and the item list are still
	// the earlier ones.
	if (!f)
		return 0;
	// Set before parsing, so error messages carry the standard name. After a refusal it stays
	// until the next load or make_empty_map replaces it.
	standard_map_name(file, map_file_name, sizeof(map_file_name));
	LOG_DEBUG("Loading map '%s'.", file);
	drop_static_items();
	main_bbox_tree_items = create_bbox_items(STATIC_ITEMS);
	map_file_view view;
	int parsed = parse_map_file(static_cast<const uint8_t *>(qv_get_pointer(f)), static_cast<size_t>(qv_get_size(f)),
		map_file_name, &view);
	// The grids are filled only from a view that passed the checks, as the second test is skipped
	// otherwise.
	if (parsed != MAP_PARSE_OK || !fill_grids(view)) {
		// Any refused copy from the updates folder goes (a bad
		// signature, bad record sizes, a bad layout, grids that could
		// not be filled); the next source is tried (the removal ends the
		// recursion).
		const bool dropped = drop_refused_updates_map(qv_file_name(f), map_file_name);
		qv_close(f);
		// The list made for this attempt is released before either way out; a second attempt
		// creates its own.
		drop_static_items();
		return dropped ? do_load_map(file, progress) : refuse_parsed(parsed, map_file_name);
	}
	progress_step(progress, load_map_str, 0.0f);
	LOG_DEBUG("Map '%s' size <%d, %d>.", map_file_name, view.width, view.height);
	LOG_DEBUG("Map '%s' has clusters: %d.", map_file_name, view.clusters ? 1 : 0);
	occupancy grid;
	if (view.clusters)
		set_clusters_from_file(view);
	else
		grid.init(view);
	// A null pointer tells the two object loaders that there is no grid to mark.
	occupancy *marks = view.clusters ? NULL : &grid;
	dungeon = view.dungeon;
	ambient_r = view.ambient[0], ambient_g = view.ambient[1], ambient_b = view.ambient[2];
	LOG_DEBUG("Map '%s' is dungeon %d and ambient <%f, %f, %f>.", map_file_name, dungeon, ambient_r, ambient_g,
		ambient_b);
	LOG_DEBUG("Loading tiles");
	load_map_tiles();
	LOG_DEBUG("Initializing buffers");
	init_map_tile_lists();

	load_section(progress, load_3d_object_str, view.obj_3d_count, "3d objects", "load 3d objects",
		     [&] { load_3d_objects(view, marks); });

	load_section(progress, load_2d_object_str, view.obj_2d_count, "2d objects", "load 2d objects",
		     [&] { load_2d_objects(view, marks); });
	if (marks) {
		// Has to wait for both kinds of objects, since their boxes decide which cells are
		// occupied, and has to come before add_tile_items, which asks for the cluster of each
		// tile.
		compute_clusters(grid.cells.data(), tile_map_size_x, tile_map_size_y);
		set_object_clusters();
	}
	add_tile_items();

	load_section(progress, load_lights_str, view.light_count, "lights", "load lights",
		     [&] { load_lights(view, file); });

	load_section(progress, load_particles_str, view.particle_count, "particles", "load particles",
		     [&] { load_particles(view, file); });
	// The view's pointers are dead from here on; only the copied grids and the created objects
	// remain.
	qv_close(f);

	progress_step(progress, bld_sectors_str, 0.0f);
	LOG_DEBUG("Building bbox tree for map '%s'.", map_file_name);
	// The tree is created on the first load and then reused; unload_map clears it without
	// destroying it.
	if (!main_bbox_tree)
		main_bbox_tree = build_bbox_tree();
	// The list must be complete by now, and it is dropped as soon as the tree has been set up from
	// it.
	init_bbox_tree(main_bbox_tree, main_bbox_tree_items);
	drop_static_items();
	progress_step(progress, init_done_str, 20.0f);
	return 1;
}

// Reads the size without loading the map or checking its magic. On failure *x and *y are left
// untouched, so the result has to be tested before they are used.
int get_map_size(const char *file, int *x, int *y)
{
	qv_file *f = qv_open(file);
	if (!f)
		return 0;
	// The height field ends at byte 8 + 4 = 12, the least a file must have for both reads.
	int ok = qv_get_size(f) >= MAP_HEADER_HEIGHT_AT + 4;
	if (ok) {
		const uint8_t *data = static_cast<const uint8_t *>(qv_get_pointer(f));
		*x = le_i32(data + MAP_HEADER_WIDTH_AT);
		*y = le_i32(data + MAP_HEADER_HEIGHT_AT);
	}
	qv_close(f);
	return ok;
}
