/*
 * Keeps the placed 3D objects in a table indexed by id, and draws them from the bounding-box tree
 * rather than from that table. Adding an object finds its mesh, builds its matrix and enters one
 * tree item per material, whose id packs the object id and the material index. The display
 * functions pick item types and go through draw_pass and draw_3d_objects_of_type to
 * draw_3d_object_material, which unpacks nothing itself but gets object and material. The mesh
 * bound last is shared state between draws: unbind_q3d_buffers must end a run of draws before
 * other code sets up its own arrays.
 */
#include "world/objects_3d.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "base/asc.h"
#include "base/qvloggingwrapper.h"
#include "platform/frame_clock.h"
#include "text/translate.h"
#include "effects/eye_candy_wrapper.h"
#include "fsaa/fsaa.h"
#include "gui/cursors.h"
#include "world/bbox_tree.h"
#include "render/cluster.h"
#include "render/load_gl_extensions.h"
#include "render/textures.h"
#include "world/le_bytes.h"
#include "world/lights.h"
#include "world/map.h"
#include "world/particles.h"
#include "world/selection.h"
#include "world/shadows.h"
#include "world/tiles.h"

// Per map.
object3d *objects_list[MAX_OBJ_3D];
// One past the highest id in use, the bound of the loops over the table. Slots below it can be
// empty, so each loop tests for null.
int highest_obj_3d = 0;

namespace
{

const float DEG_TO_RAD = 3.14159265358979323846f / 180.0f;
const float OBSTRUCTION_FORCE = 2.0f;
const int CLEAN_NAME_SIZE = 128;

// Server object records: x, y, three rotations, id (u16 each), then the
// zero-terminated mesh name.
const int SERVER_RECORD_FIXED = 12;
// Counts the terminating zero, so the longest name accepted has 127 characters.
const int SERVER_NAME_LIMIT = 128;

// The mesh bound by the last material drawn; arrays are set up again only
// when the next material belongs to another mesh.
const q3d_object *last_bound_mesh = NULL;

// Matrices are stored by columns: row r of column c is at c * 4 + r. The product a * b is built in
// a local array because calc_object_matrix passes the same matrix as input and output.
void multiply(const float *a, const float *b, float *out)
{
	float r[16];
	for (int col = 0; col < 4; col++)
		for (int row = 0; row < 4; row++) {
			float sum = 0.0f;
			for (int k = 0; k < 4; k++)
				sum += a[k * 4 + row] * b[col * 4 + k];
			r[col * 4 + row] = sum;
		}
	memcpy(out, r, sizeof(r));
}

enum axis { AXIS_X, AXIS_Y, AXIS_Z };

// Builds a counter-clockwise turn, seen from the positive end of the axis. For 90 degrees about z,
// out[1] is 1 and out[4] is -1, so (1, 0, 0) becomes (0, 1, 0).
void rotation(float degrees, axis about, float *out)
{
	float c = cosf(degrees * DEG_TO_RAD), s = sinf(degrees * DEG_TO_RAD);
	memset(out, 0, 16 * sizeof(float));
	out[15] = 1.0f;
	if (about == AXIS_Z) {
		out[0] = c, out[1] = s, out[4] = -s, out[5] = c, out[10] = 1.0f;
	} else if (about == AXIS_X) {
		out[0] = 1.0f, out[5] = c, out[6] = s, out[9] = -s, out[10] = c;
	} else {
		out[0] = c, out[2] = -s, out[5] = 1.0f, out[8] = s, out[10] = c;
	}
}

// Judges the base name only, after the last '/'. It reads the stored file_name, so an object shown
// with the substitute mesh gets the flags of the substitute, not of the name asked for.
void set_flags(object3d *object)
{
	const char *part = strrchr(object->file_name, '/');
	part = part ? part + 1 : object->file_name;
	object->flags = 0;
	if (is_entrable(part))
		object->flags |= OBJ_3D_ENTRABLE;
	if (is_harvestable(part))
		object->flags |= OBJ_3D_HARVESTABLE;
	if (my_strcompare(part, "bag1.q3d"))
		object->flags |= OBJ_3D_BAG;
}

// The planes are in the object's own axes. For an object turned about z alone, the x and y terms
// plus the position give world x and y, so the cloud pattern runs on from one object to the next;
// height shifts it as well. With z_rot 90 the s plane is (0, -1, 1, x_pos) / t, and world x is
// indeed x_pos - y. Later changes of texture_scale do not reach planes already computed.
void set_cloud_planes(object3d *object)
{
	float a = -object->z_rot * DEG_TO_RAD, t = texture_scale;
	float *s = object->clouds_planes[0], *tp = object->clouds_planes[1];
	s[0] = cosf(a) / t, s[1] = sinf(a) / t, s[2] = 1.0f / t, s[3] = object->x_pos / t;
	tp[0] = -sinf(a) / t, tp[1] = cosf(a) / t, tp[2] = 1.0f / t, tp[3] = object->y_pos / t;
}

// Needs the object's matrix, since each material's box is turned into a world box here. A mesh
// without normals counts as ground, and a material with any option set as alpha tested.
void register_materials(object3d *object, int dynamic)
{
	q3d_object *mesh = object->mesh;
	uint32_t ground = mesh->layout->normal_count == 0;
	for (int m = 0; m < mesh->material_count; m++) {
		const q3d_material &mat = mesh->materials[m];
		float min[3] = {mat.min_x, mat.min_y, mat.min_z}, max[3] = {mat.max_x, mat.max_y, mat.max_z};
		float out_min[3], out_max[3];
		transform_box(object->matrix, min, max, out_min, out_max);
		// The low 12 bits hold the material, so a mesh may have at most 4096 of them: object 5,
		// material 3 gives 5 * 4096 + 3 = 20483. draw_3d_objects_of_type splits the id the same
		// way.
		uint32_t id = (static_cast<uint32_t>(object->id) << 12) + static_cast<uint32_t>(m);
		uint32_t alpha = mat.options != 0;
		uint32_t blended = object->blended != 0, self_lit = object->self_lit != 0;
		uint32_t texture = static_cast<uint32_t>(mat.texture);
		// Only a static object joins the item list being collected; a dynamic one goes straight
		// into the tree even while that list exists.
		if (!dynamic && main_bbox_tree_items)
			add_3dobject_to_list(main_bbox_tree_items, id, out_min[0], out_min[1], out_min[2], out_max[0],
				out_max[1], out_max[2], blended, ground, alpha, self_lit, texture);
		else
			add_3dobject_to_abt(main_bbox_tree, id, out_min[0], out_min[1], out_min[2], out_max[0], out_max[1],
				out_max[2], blended, ground, alpha, self_lit, texture);
	}
}

// Tells the caller through used_name which mesh it really got. The result is still null when the
// substitute cannot be loaded either.
q3d_object *mesh_or_bad_object(const char *clean, char *used_name)
{
	q3d_object *mesh = load_q3d_cache(clean);
	safe_strncpy(used_name, clean, CLEAN_NAME_SIZE);
	if (mesh)
		return mesh;
	// The translated text is stored cut before its placeholder: the name
	// follows it.
	LOG_ERROR("%s %s", nasty_str, clean);
	safe_strncpy(used_name, BAD_OBJECT_MESH, CLEAN_NAME_SIZE);
	return load_q3d_cache(BAD_OBJECT_MESH);
}

// Frees an object's mesh when no cache holds it: then the mesh was read
// for this object alone.
void release_uncached_mesh(object3d *object)
{
	q3d_object *mesh = object->mesh;
	if (mesh && !(mesh->cache_ptr && mesh->cache_ptr->data == mesh))
		destroy_q3d(mesh);
	object->mesh = NULL;
}

// Skips the whole run of empty slots at the top: with objects 3 and 7, removing 7 takes the bound
// from 8 down to 4, not to 7.
void lower_highest_obj_3d()
{
	while (highest_obj_3d > 0 && !objects_list[highest_obj_3d - 1])
		highest_obj_3d--;
}

// A length of 3 or less means every object. Otherwise the length is two more than the bytes of the
// ids: 10 gives (10 - 2) / 4 = 2 ids, while 4 or 5 gives none. Ids that are out of range or name
// an empty slot are passed over.
template <typename Setter>
void apply_to_objects(const uint8_t *ids, unsigned int length, Setter set)
{
	if (length <= 3) {
		for (int i = 0; i < highest_obj_3d; i++)
			if (objects_list[i])
				set(objects_list[i]);
		return;
	}
	unsigned int count = (length - 2) / 4;
	for (unsigned int n = 0; n < count; n++) {
		uint32_t id = le_u32(ids + 4 * n);
		if (id < static_cast<uint32_t>(highest_obj_3d) && objects_list[id])
			set(objects_list[id]);
	}
}

int night_or_dungeon()
{
	return !is_day || dungeon;
}

int cloud_generation_on()
{
	return !dungeon && (clouds_shadows || use_shadow_mapping);
}

// Types 2 to 17 are numbered so that clear bits of type - 2 mean self-lit, alpha and ground. Type
// 12 gives 10, binary 1010: bit 0 clear is self-lit, bit 1 set is no alpha, bit 2 clear is ground.
// Bit 3 separates the blended types 2 to 9 from the rest and is not reported.
void type_flags(unsigned int type, int *self_lit, int *alpha, int *ground)
{
	unsigned int bits = type - 2;
	*self_lit = !(bits & 1);
	*alpha = !(bits & 2);
	*ground = !(bits & 4);
}

// The setup depends on both flags, but last_bound_mesh remembers the mesh alone. A caller that
// changes a flag has to call unbind_q3d_buffers first, or the same mesh keeps its earlier arrays.
void bind_mesh_arrays(const q3d_object *mesh, int use_lighting, int use_textures)
{
	// Locked arrays must be released before their pointers change.
	if (last_bound_mesh && use_compiled_vertex_array && QVglUnlockArraysEXT)
		QVglUnlockArraysEXT();
	const q3d_layout &layout = *mesh->layout;
	const char *base = static_cast<const char *>(mesh->vertex_data);
	if (mesh->vertex_vbo) {
		QVglBindBufferARB(GL_ARRAY_BUFFER_ARB, mesh->vertex_vbo);
		// With a buffer bound, OpenGL takes the pointers as byte offsets into it, so they count
		// from null.
		base = NULL;
	}
	if (use_lighting && layout.normal_count > 0) {
		glEnableClientState(GL_NORMAL_ARRAY);
		glNormalPointer(layout.normal_type, layout.stride, base + layout.normal_offset);
	} else {
		glDisableClientState(GL_NORMAL_ARRAY);
		// Without normals of its own the mesh is lit as a flat surface facing up.
		glNormal3f(0.0f, 0.0f, 1.0f);
	}
	if (use_textures) {
		glEnableClientState(GL_TEXTURE_COORD_ARRAY);
		glTexCoordPointer(layout.texture_count, layout.texture_type, layout.stride, base + layout.texture_offset);
	}
	glEnableClientState(GL_VERTEX_ARRAY);
	glVertexPointer(layout.position_count, layout.position_type, layout.stride, base + layout.position_offset);
	if (mesh->index_vbo)
		QVglBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, mesh->index_vbo);
	if (use_compiled_vertex_array && QVglLockArraysEXT)
		QVglLockArraysEXT(0, mesh->vertex_count);
	last_bound_mesh = mesh;
}

// The start is a byte position: index 300 of a mesh with 16-bit indices lies at byte 600, counted
// from null when the indices are in a buffer object.
void draw_material_triangles(const q3d_object *mesh, const q3d_material &mat)
{
	size_t width = mesh->index_type == GL_UNSIGNED_SHORT ? 2 : 4;
	const char *indices = mesh->index_vbo ? NULL : static_cast<const char *>(mesh->index_data);
	const void *start = indices + mat.index_start * width;
	if (use_draw_range_elements && QVglDrawRangeElements)
		QVglDrawRangeElements(GL_TRIANGLES, mat.min_vertex, mat.max_vertex, mat.index_count, mesh->index_type,
			start);
	else
		glDrawElements(GL_TRIANGLES, mat.index_count, mesh->index_type, start);
}

// Materials and layout are enough to place an object; its vertices may be loaded only here, at the
// first draw. A 0 means loading failed and the material is skipped.
int mesh_data_ready(q3d_object *mesh)
{
	if (mesh->vertex_data || mesh->vertex_vbo)
		return 1;
	return load_q3d_detail(mesh) != NULL;
}

void count_mesh_use(q3d_object *mesh)
{
	if (mesh->cache_ptr) {
		mesh->cache_ptr->access_count++;
		mesh->cache_ptr->last_use = cur_time;
	}
}

// Sets up the state common to several types and leaves the base texture unit active. With
// face_culling 0 the culling state is left as found, not switched off.
void draw_pass(const unsigned int *types, int count, int face_culling)
{
	glEnableClientState(GL_VERTEX_ARRAY);
	// Makes glColor act as the material colour under lighting, hence the white set next.
	glEnable(GL_COLOR_MATERIAL);
	glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
	int clouds = !dungeon && clouds_shadows && QVglActiveTexture;
	if (face_culling)
		glEnable(GL_CULL_FACE);
	if (clouds) {
		QVglActiveTexture(detail_texture_unit);
		glEnable(GL_TEXTURE_2D);
		bind_texture_unbuffered(ground_detail_text);
		QVglActiveTexture(base_texture_unit);
		glEnable(GL_TEXTURE_2D);
	}
	for (int i = 0; i < count; i++)
		draw_3d_objects_of_type(types[i]);
	glDisableClientState(GL_VERTEX_ARRAY);
	glDisableClientState(GL_TEXTURE_COORD_ARRAY);
	glDisableClientState(GL_COLOR_ARRAY);
	glDisableClientState(GL_NORMAL_ARRAY);
	glDisable(GL_COLOR_MATERIAL);
	glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
	if (clouds) {
		QVglActiveTexture(detail_texture_unit);
		glDisable(GL_TEXTURE_2D);
		QVglActiveTexture(base_texture_unit);
	}
}

} // namespace

// The product is move * z * x * y, so a vertex is turned about y first, then x, then z, and moved
// last. Changing the order of the calls changes how an object with more than one rotation stands.
void calc_object_matrix(float *matrix, float x, float y, float z, float x_rot, float y_rot, float z_rot)
{
	float r[16];
	memset(matrix, 0, 16 * sizeof(float));
	matrix[0] = matrix[5] = matrix[10] = matrix[15] = 1.0f;
	matrix[12] = x, matrix[13] = y, matrix[14] = z;
	rotation(z_rot, AXIS_Z, r);
	multiply(matrix, r, matrix);
	rotation(x_rot, AXIS_X, r);
	multiply(matrix, r, matrix);
	rotation(y_rot, AXIS_Y, r);
	multiply(matrix, r, matrix);
}

// Transforms all eight corners, because after a rotation the extremes may come from any of them.
// The bits of the corner number choose min or max per axis: corner 5, binary 101, takes max x, min
// y, max z.
void transform_box(const float *m, const float *min, const float *max, float *out_min, float *out_max)
{
	for (int k = 0; k < 3; k++)
		out_min[k] = 1e30f, out_max[k] = -1e30f;
	for (int corner = 0; corner < 8; corner++) {
		float p[3] = {(corner & 1) ? max[0] : min[0], (corner & 2) ? max[1] : min[1],
			(corner & 4) ? max[2] : min[2]};
		for (int k = 0; k < 3; k++) {
			float v = m[k] * p[0] + m[4 + k] * p[1] + m[8 + k] * p[2] + m[12 + k];
			if (v < out_min[k])
				out_min[k] = v;
			if (v > out_max[k])
				out_max[k] = v;
		}
	}
}

// Returns the id, or -1 with the table unchanged when the id is out of range or taken, no mesh
// loads, or memory runs out. A null file is treated as an empty name.
int add_q3d_at_id(int id, const char *file, float x, float y, float z, float x_rot, float y_rot, float z_rot,
	signed char self_lit, signed char blended, float r, float g, float b, int dynamic)
{
	if (id < 0 || id >= MAX_OBJ_3D) {
		LOG_ERROR("Invalid object id %d", id);
		return -1;
	}
	if (objects_list[id]) {
		LOG_ERROR("There's already an object with ID %d", id);
		return -1;
	}
	char clean[CLEAN_NAME_SIZE], used[CLEAN_NAME_SIZE];
	clean_file_name(clean, file ? file : "", sizeof(clean));
	q3d_object *mesh = mesh_or_bad_object(clean, used);
	if (!mesh)
		return -1;
	object3d *object = static_cast<object3d *>(calloc(1, sizeof(object3d)));
	if (!object) {
		// A cached mesh belongs to the cache and stays; one without an entry has no other owner.
		if (!mesh->cache_ptr)
			destroy_q3d(mesh);
		return -1;
	}
	safe_strncpy(object->file_name, used, sizeof(object->file_name));
	object->id = id;
	object->x_pos = x, object->y_pos = y, object->z_pos = z;
	object->x_rot = x_rot, object->y_rot = y_rot, object->z_rot = z_rot;
	object->self_lit = self_lit;
	object->blended = blended;
	object->r = r, object->g = g, object->b = b;
	object->display = 1;
	object->mesh = mesh;
	set_cloud_planes(object);
	set_flags(object);
	object->cluster = get_cluster(world_to_cell(x), world_to_cell(y));
	current_cluster = object->cluster;
	objects_list[id] = object;
	if (id >= highest_obj_3d)
		highest_obj_3d = id + 1;
	// Must come before register_materials, which reads the matrix to place the boxes.
	calc_object_matrix(object->matrix, x, y, z, x_rot, y_rot, z_rot);
	register_materials(object, dynamic);
	add_lamp_effects_for_object(object);
	ec_add_object_obstruction(object, mesh, OBSTRUCTION_FORCE);
	return id;
}

int add_q3d(const char *file, float x, float y, float z, float x_rot, float y_rot, float z_rot,
	signed char self_lit, signed char blended, float r, float g, float b, int dynamic)
{
	int id = -1;
	// Prefers the slot just past the highest id, and looks for the first gap only when that is not
	// available. The bound is tested first because highest_obj_3d can equal the table size.
	if (highest_obj_3d < MAX_OBJ_3D && !objects_list[highest_obj_3d]) {
		id = highest_obj_3d;
	} else {
		for (int i = 0; i < MAX_OBJ_3D && id < 0; i++)
			if (!objects_list[i])
				id = i;
	}
	if (id < 0) {
		LOG_ERROR("Invalid object id %d", MAX_OBJ_3D);
		return -1;
	}
	return add_q3d_at_id(id, file, x, y, z, x_rot, y_rot, z_rot, self_lit, blended, r, g, b, dynamic);
}

// Leaves an id empty, so that the next add_q3d takes the one after it. The gap at the top vanishes
// again if destroying the object below it lowers the bound.
void inc_highest_obj_3d()
{
	if (highest_obj_3d < MAX_OBJ_3D)
		highest_obj_3d++;
}

// Returns 1 when an object was removed, 0 for an empty slot or an id out of range. The obstruction
// and the tree items go first, while the object and its flags can still be read.
int destroy_3d_object(unsigned int id)
{
	if (id >= static_cast<unsigned int>(MAX_OBJ_3D) || !objects_list[id])
		return 0;
	object3d *object = objects_list[id];
	ec_remove_obstruction_by_object3d(object);
	// Passes the same two flags the items were entered with, so blended and self_lit should stay
	// as they are while the object is in the tree.
	delete_3dobject_from_abt(main_bbox_tree, id, object->blended != 0, object->self_lit != 0);
	release_uncached_mesh(object);
	free(object);
	objects_list[id] = NULL;
	if (static_cast<int>(id) == highest_obj_3d - 1)
		lower_highest_obj_3d();
	return 1;
}

// Unlike destroy_3d_object it leaves the bounding-box tree alone; drawing passes over items whose
// slot is empty.
void destroy_all_3d_objects()
{
	for (int i = 0; i < MAX_OBJ_3D; i++) {
		object3d *object = objects_list[i];
		if (!object)
			continue;
		ec_remove_obstruction_by_object3d(object);
		release_uncached_mesh(object);
		free(object);
		objects_list[i] = NULL;
	}
	highest_obj_3d = 0;
	// A new mesh could get the address of a freed one and would then be taken as already bound.
	last_bound_mesh = NULL;
}

// Returns the match with the lowest id, and never null: without a match it is a shared, zeroed
// object with an empty file name. Both limits are exclusive, so an object at x 10.5 is not found
// from x 10.
object3d *get_3d_object_at(float x, float y)
{
	static object3d none;
	for (int i = 0; i < highest_obj_3d; i++) {
		object3d *o = objects_list[i];
		if (o && o->display && o->x_pos > x - 0.5f && o->x_pos < x + 0.5f && o->y_pos > y - 0.5f &&
			o->y_pos < y + 0.5f)
			return o;
	}
	// Cleared on every miss, since an earlier caller may have written to it.
	memset(&none, 0, sizeof(none));
	return &none;
}

void set_3d_objects_display(uint8_t value, const uint8_t *ids, unsigned int length)
{
	apply_to_objects(ids, length, [value](object3d *o) { o->display = value; });
}

void set_3d_objects_state(uint8_t value, const uint8_t *ids, unsigned int length)
{
	apply_to_objects(ids, length, [value](object3d *o) { o->state = value; });
}

// Returns 1 only when every record was placed. An object that cannot be placed is skipped and the
// rest still read, but a broken record ends the reading, as the start of the next is then unknown.
// Objects placed before that stay.
int add_3d_objects_from_server(int count, const uint8_t *data, int length)
{
	int all_placed = 1;
	int remaining = length;
	const uint8_t *p = data;
	for (int n = 0; n < count; n++) {
		// Asks for at least 14 bytes: the 12 fixed ones, one character and the zero.
		if (remaining <= SERVER_RECORD_FIXED + 1) {
			LOG_WARNING("Incomplete 3D objects list!");
			return 0;
		}
		unsigned int x = le_u16(p), y = le_u16(p + 2);
		float x_rot = le_u16(p + 4), y_rot = le_u16(p + 6), z_rot = le_u16(p + 8);
		int id = le_u16(p + 10);
		// The search for the zero is held to both the bytes left and the size of the local buffer,
		// so the copy with its zero fits.
		int room = remaining - SERVER_RECORD_FIXED;
		if (room > SERVER_NAME_LIMIT)
			room = SERVER_NAME_LIMIT;
		const uint8_t *name = p + SERVER_RECORD_FIXED;
		const void *end = memchr(name, '\0', static_cast<size_t>(room));
		if (!end) {
			LOG_ERROR("3D object has invalid or too long file name!");
			return 0;
		}
		int name_length = static_cast<int>(static_cast<const uint8_t *>(end) - name);
		char file[SERVER_NAME_LIMIT];
		memcpy(file, name, static_cast<size_t>(name_length) + 1);
		if (x >= static_cast<unsigned int>(tile_map_size_x * TILE_CELLS) ||
			y >= static_cast<unsigned int>(tile_map_size_y * TILE_CELLS)) {
			LOG_WARNING("A 3D object was located OUTSIDE the map!");
			all_placed = 0;
		} else if (!valid_data_file_name(file)) {
			LOG_WARNING("A 3D object names a file outside the data folder: \"%s\"", file);
			// Positions arrive as cells half a unit wide, and the object stands in the middle of
			// its cell: cell 10 gives 5.25. Its height is that of the ground there.
			all_placed = 0;
		} else if (add_q3d_at_id(id, file, x * 0.5f + 0.25f, y * 0.5f + 0.25f, get_tile_height(x, y), x_rot,
				y_rot, z_rot, 0, 0, 1.0f, 1.0f, 1.0f, 1) < 0) {
			all_placed = 0;
		}
		// Done for skipped objects too, to stay in step with the records. A name of 8 characters
		// makes a record of 12 + 8 + 1 = 21 bytes.
		p += SERVER_RECORD_FIXED + name_length + 1;
		remaining -= SERVER_RECORD_FIXED + name_length + 1;
	}
	return all_placed;
}

void remove_3d_object_from_server(unsigned int id)
{
	if (id >= static_cast<unsigned int>(MAX_OBJ_3D)) {
		LOG_ERROR("Trying to remove object with invalid id %d", id);
		return;
	}
	if (!objects_list[id]) {
		LOG_ERROR("Trying to remove non-existant object");
		return;
	}
	destroy_3d_object(id);
}

void draw_3d_object_material(object3d *object, int material, int use_lighting, int use_textures,
	int use_cloud_planes)
{
	q3d_object *mesh = object->mesh;
	// Leaves before the matrix is pushed, which keeps the matrix stack balanced.
	if (!mesh || material < 0 || material >= mesh->material_count || !mesh_data_ready(mesh))
		return;
	object->last_drawn = cur_time;
	if (use_lighting && object->self_lit && night_or_dungeon())
		glColor3f(object->r, object->g, object->b);
	glPushMatrix();
	glMultMatrixf(object->matrix);
	if (use_cloud_planes && cloud_generation_on() && QVglActiveTexture) {
		// The cloud movement is added to copies; adding it to the stored planes would pile up from
		// draw to draw.
		GLfloat s[4], t[4];
		memcpy(s, object->clouds_planes[0], sizeof(s));
		memcpy(t, object->clouds_planes[1], sizeof(t));
		s[3] += clouds_movement_u;
		t[3] += clouds_movement_v;
		QVglActiveTexture(detail_texture_unit);
		// OpenGL converts an eye plane with the modelview matrix current at this call, so the
		// object's matrix has to be applied already.
		glTexGenfv(GL_S, GL_EYE_PLANE, s);
		glTexGenfv(GL_T, GL_EYE_PLANE, t);
		QVglActiveTexture(base_texture_unit);
	}
	if (mesh != last_bound_mesh)
		bind_mesh_arrays(mesh, use_lighting, use_textures);
	const q3d_material &mat = mesh->materials[material];
	if (use_textures) {
		glEnable(GL_TEXTURE_2D);
		bind_texture(mat.texture);
	}
	draw_material_triangles(mesh, mat);
	glPopMatrix();
}

// Draws one range of the tree's current list, stop excluded, and restores the state it changed.
// Culling is the exception: after an alpha type it ends switched on, whatever it was before.
void draw_3d_objects_of_type(unsigned int type)
{
	if (!main_bbox_tree || type < 2 || type > 17)
		return;
	const intersect_list &list = main_bbox_tree->lists[main_bbox_tree->cur_list];
	uint32_t start = list.start[type], stop = list.stop[type];
	if (start >= stop)
		return;
	int self_lit, alpha, ground;
	type_flags(type, &self_lit, &alpha, &ground);
	// At night or in a dungeon self-lit objects show their own colour without lighting; by day
	// they are lit like the others.
	int unlit = self_lit && night_or_dungeon();
	if (unlit)
		glDisable(GL_LIGHTING);
	int multisample = anti_aliasing > 1;
	if (multisample)
		glEnable(GL_MULTISAMPLE);
	if (alpha) {
		glEnable(GL_ALPHA_TEST);
		glAlphaFunc(GL_GREATER, ground ? 0.23f : 0.3f);
		glDisable(GL_CULL_FACE);
	}
	int clouds = cloud_generation_on() && QVglActiveTexture;
	if (clouds) {
		QVglActiveTexture(detail_texture_unit);
		glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_EYE_LINEAR);
		glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_EYE_LINEAR);
		glEnable(GL_TEXTURE_GEN_S);
		glEnable(GL_TEXTURE_GEN_T);
		QVglActiveTexture(base_texture_unit);
	}
	for (uint32_t i = start; i < stop; i++) {
		uint32_t id = list.items[i].id >> 12;
		int material = static_cast<int>(list.items[i].id & 0xfff);
		// Items can outlast their object, so an empty slot is no error.
		if (id >= static_cast<uint32_t>(MAX_OBJ_3D) || !objects_list[id])
			continue;
		object3d *object = objects_list[id];
		// Comes before the display test, so hidden objects count as using their mesh too. It runs
		// per item: a mesh with three visible materials is counted three times.
		count_mesh_use(object->mesh);
		if (!object->display)
			continue;
		draw_3d_object_material(object, material, 1, 1, 1);
		// Other lists than the main one are drawn with the same code, and must not add to what the
		// mouse can pick.
		if (read_mouse_now && main_bbox_tree->cur_list == MAIN_LIST)
			add_selection(object->id, 3);
	}
	if (clouds) {
		QVglActiveTexture(detail_texture_unit);
		glDisable(GL_TEXTURE_GEN_S);
		glDisable(GL_TEXTURE_GEN_T);
		QVglActiveTexture(base_texture_unit);
	}
	// Code that draws from plain memory afterwards would have its pointers read as offsets if a
	// buffer stayed bound.
	unbind_q3d_buffers();
	if (unlit) {
		glEnable(GL_LIGHTING);
		glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
	}
	if (alpha) {
		glEnable(GL_CULL_FACE);
		glDisable(GL_ALPHA_TEST);
	}
	if (multisample)
		glDisable(GL_MULTISAMPLE);
}

// Forgetting the mesh forces the next draw to set up its arrays again. A null last_bound_mesh also
// means nothing is locked, so a second call does not unlock twice.
void unbind_q3d_buffers()
{
	if (use_vertex_buffers && QVglBindBufferARB) {
		QVglBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
		QVglBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
	}
	if (use_compiled_vertex_array && last_bound_mesh && QVglUnlockArraysEXT)
		QVglUnlockArraysEXT();
	last_bound_mesh = NULL;
}

// Types without blending or alpha test: 16 and 17 are upright meshes, 12 and 13 ground ones, the
// self-lit type first in each pair.
void display_objects()
{
	const unsigned int types[] = {16, 17, 12, 13};
	draw_pass(types, 4, 1);
}

void display_alpha_ground_objects()
{
	const unsigned int types[] = {10, 11};
	draw_pass(types, 2, 1);
}

// Asks for no culling, as alpha-tested surfaces are drawn from both sides.
void display_alpha_objects()
{
	const unsigned int types[] = {14, 15};
	draw_pass(types, 2, 0);
}

// With both factors GL_ONE the colours are added to the picture, so black parts of a texture leave
// no trace. Ground types come before the others.
void display_blended_objects()
{
	const unsigned int types[] = {4, 5, 2, 3, 8, 9, 6, 7};
	glEnable(GL_BLEND);
	glBlendFunc(GL_ONE, GL_ONE);
	draw_pass(types, 8, 1);
	glDisable(GL_BLEND);
}
