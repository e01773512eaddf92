/*
 * Holds the flat objects of a map, each a textured rectangle placed by an obj_2d and described by
 * an obj_2d_def read from a text file. add_2d_obj finds or loads the definition, stores the object
 * in obj_2d_list and enters its box in the bounding box tree or its item list; display_2d_objects
 * draws the ids found in the tree's current list. Definitions are shared through a cache sorted by
 * file name, and an object owns its definition only if the cache was full when it was added.
 * Objects must therefore be destroyed before the cached definitions they point to.
 */
#include "world/objects_2d.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "base/asc.h"
#include "base/qvloggingwrapper.h"
#include "text/translate.h"
#include "fsaa/fsaa.h"
#include "io/qvfilewrapper.h"
#include "world/bbox_tree.h"
#include "render/cluster.h"
#include "world/tiles.h"
#include "render/load_gl_extensions.h"
#include "render/textures.h"
#include "world/le_bytes.h"
#include "world/map.h"
#include "world/objects_3d.h"
#include "world/scene.h"
#include "world/shadows.h"

// Per map.
obj_2d *obj_2d_list[MAX_OBJ_2D];
// Whole run.
obj_2d_def *obj_2d_def_cache[MAX_OBJ_2D_DEF];
int obj_2d_def_count = 0;

namespace
{

const int TOKEN_SIZE = 256;
const float SQRT_2 = 1.4142135623730951f;
const float DEG_TO_RAD = 3.14159265358979323846f / 180.0f;
const float DEFAULT_ALPHA = 0.18f;

// Pixel values as read, -1 for a key not given. They are divided only at the end because the keys
// may come in any order.
struct def_fields {
	int file_x_len = -1, file_y_len = -1;
	int u_start = -1, u_end = -1, v_start = -1, v_end = -1;
};

int is_blank(char c)
{
	return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

// Copies the token at *p (up to the next white space, or for a key also
// up to its ':' or '='; at most 255 bytes kept) into out and advances *p
// past it.
void take_token(const char **p, const char *end, char *out, int is_key)
{
	int n = 0;
	while (*p < end && !is_blank(**p) && !(is_key && (**p == ':' || **p == '='))) {
		if (n < TOKEN_SIZE - 1)
			out[n++] = **p;
		(*p)++;
	}
	out[n] = '\0';
}

int key_is(const char *key, const char *name)
{
	return my_strcompare(key, name);
}

void apply_key(const char *key, const char *value, const char *folder, int load_texture, def_fields *f,
	obj_2d_def *def)
{
	if (key_is(key, "file_x_len"))
		f->file_x_len = atoi(value);
	else if (key_is(key, "file_y_len"))
		f->file_y_len = atoi(value);
	else if (key_is(key, "u_start"))
		f->u_start = atoi(value);
	else if (key_is(key, "u_end"))
		f->u_end = atoi(value);
	else if (key_is(key, "v_start"))
		f->v_start = atoi(value);
	else if (key_is(key, "v_end"))
		f->v_end = atoi(value);
	else if (key_is(key, "x_size"))
		def->x_size = static_cast<float>(atof(value));
	else if (key_is(key, "y_size"))
		def->y_size = static_cast<float>(atof(value));
	else if (key_is(key, "alpha_test"))
		def->alpha_test = static_cast<float>(atof(value));
	else if (strcmp(key, "type") == 0) {
		char c = value[0];
		def->object_type = (c == 'G' || c == 'g') ? OBJ_2D_GROUND
			: (c == 'P' || c == 'p')          ? OBJ_2D_PLANT
			: (c == 'F' || c == 'f')          ? OBJ_2D_FENCE
							  : OBJ_2D_INVALID;
	} else if (key_is(key, "texture") && load_texture) {
		char name[TOKEN_SIZE * 2 + 2];
		safe_snprintf(name, sizeof(name), "%s/%s", folder, value);
		def->texture = load_texture_cached(name, TEXTURE_WORLD);
	}
}

// A missing or zero length gives -1 instead of a division by zero; 64 of 256 pixels gives 0.25.
float pixel_ratio(int value, int length)
{
	return length > 0 && value >= 0 ? static_cast<float>(value) / length : -1.0f;
}

void finish_definition(const def_fields &f, obj_2d_def *def)
{
	def->u_start = pixel_ratio(f.u_start, f.file_x_len);
	def->u_end = pixel_ratio(f.u_end, f.file_x_len);
	float v_start = pixel_ratio(f.v_start, f.file_y_len), v_end = pixel_ratio(f.v_end, f.file_y_len);
	def->v_start = v_start < 0.0f ? -1.0f : v_start + 1.0f;
	def->v_end = v_end < 0.0f ? -1.0f : v_end + 1.0f;
	// Written as a negation so that a NaN from atof ends as 0 too, like the -1 of a missing key.
	if (!(def->alpha_test >= 0.0f))
		def->alpha_test = 0.0f;
}

// Binary search for the first name not below the one wanted. insert_at is set on a miss too, and
// inserting there keeps the cache sorted: with "a" and "c" cached, "b" returns -1 and sets
// insert_at to 1.
int find_definition(const char *name, int *insert_at)
{
	int low = 0, high = obj_2d_def_count;
	while (low < high) {
		int mid = (low + high) / 2;
		if (strcmp(obj_2d_def_cache[mid]->file_name, name) < 0)
			low = mid + 1;
		else
			high = mid;
	}
	*insert_at = low;
	return low < obj_2d_def_count && strcmp(obj_2d_def_cache[low]->file_name, name) == 0 ? low : -1;
}

// Ground rectangles are centred on the origin, the others stand on their lower edge at y = 0. The
// y0 of draw_2d_object follows the same split, so the two must change together.
void local_rectangle(const obj_2d_def *def, float *x0, float *x1, float *y0, float *y1)
{
	float half = def->x_size / 2.0f;
	if (def->object_type == OBJ_2D_GROUND) {
		*x0 = -half, *x1 = half, *y0 = -def->y_size / 2.0f, *y1 = def->y_size / 2.0f;
	} else if (def->object_type == OBJ_2D_PLANT) {
		*x0 = -half * SQRT_2, *x1 = half * SQRT_2, *y0 = 0.0f, *y1 = def->y_size * SQRT_2;
	} else {
		*x0 = -half, *x1 = half, *y0 = 0.0f, *y1 = def->y_size;
	}
}

// The 90 degrees stand plants and fences up from the ground plane. A plant gets no z rotation
// because drawing turns it by -rz instead. z is passed as 0 since corner and get_2d_bbox already
// carry z_pos as the local z.
void object_matrix(obj_2d *o)
{
	const obj_2d_def *def = o->obj_pointer;
	float z_angle = o->z_rot, x_angle = o->x_rot;
	if (def->object_type == OBJ_2D_PLANT)
		z_angle = 0.0f, x_angle = o->x_rot + 90.0f;
	else if (def->object_type == OBJ_2D_FENCE)
		x_angle = o->x_rot + 90.0f;
	calc_object_matrix(o->matrix, o->x_pos, o->y_pos, 0.0f, x_angle, o->y_rot, z_angle);
}

template <typename Setter>
void apply_to_objects(const uint8_t *ids, unsigned int length, Setter set)
{
	// A length of 3 or less selects the whole list, and ids is not read then.
	if (length <= 3) {
		for (int i = 0; i < MAX_OBJ_2D; i++)
			if (obj_2d_list[i])
				set(obj_2d_list[i]);
		return;
	}
	// The length counts two bytes besides the ids: 10 gives (10 - 2) / 4 = 2 ids, taken from bytes
	// 0 to 7.
	unsigned int count = (length - 2) / 4;
	for (unsigned int n = 0; n < count; n++) {
		uint32_t id = le_u32(ids + 4 * n);
		if (id < static_cast<uint32_t>(MAX_OBJ_2D) && obj_2d_list[id])
			set(obj_2d_list[id]);
	}
}

int cloud_coordinates_used()
{
	return !dungeon && (clouds_shadows || use_shadow_mapping) && QVglMultiTexCoord2f;
}

void corner(const obj_2d *o, float cx, float cy, float u, float v, float angle, int clouds)
{
	if (clouds) {
		// Turns the corner by -angle and adds the object's position, so the second texture is laid
		// out by world position and runs on across neighbouring objects. With z_rot 90 the caller
		// passes -90 degrees, and corner (1, 0) becomes (0, 1).
		float c = cosf(angle), s = sinf(angle);
		QVglMultiTexCoord2f(base_texture_unit, u, v);
		QVglMultiTexCoord2f(detail_texture_unit, (cx * c + cy * s + o->x_pos) / texture_scale + clouds_movement_u,
			(cy * c - cx * s + o->y_pos) / texture_scale + clouds_movement_v);
	} else {
		glTexCoord2f(u, v);
	}
	glVertex3f(cx, cy, o->z_pos);
}

void draw_items_of_type(const intersect_list &list, unsigned int type, int own_threshold)
{
	for (uint32_t i = list.start[type]; i < list.stop[type]; i++) {
		uint32_t id = list.items[i].id;
		if (id >= static_cast<uint32_t>(MAX_OBJ_2D) || !obj_2d_list[id])
			continue;
		if (own_threshold)
			glAlphaFunc(GL_GREATER, obj_2d_list[id]->obj_pointer->alpha_test);
		draw_2d_object(obj_2d_list[id]);
	}
}

} // namespace

// Reads pairs such as "x_size = 1.5" from text that needs no terminator, as end bounds every read.
// The caller owns the result; NULL means no memory.
obj_2d_def *parse_obj_2d_def(const char *text, size_t length, const char *folder, int load_texture)
{
	obj_2d_def *def = static_cast<obj_2d_def *>(calloc(1, sizeof(obj_2d_def)));
	if (!def)
		return NULL;
	def->x_size = def->y_size = def->alpha_test = -1.0f;
	def->object_type = OBJ_2D_INVALID;
	def->texture = -1;
	def_fields fields;
	const char *p = text, *end = text + length;
	char key[TOKEN_SIZE], value[TOKEN_SIZE];
	while (p < end) {
		while (p < end && is_blank(*p))
			p++;
		if (p >= end)
			break;
		take_token(&p, end, key, 1);
		// Stops at a line end, so a key without a value is dropped and does not take the next
		// line's key as its value. It also steps over a ':' or '=' with no key before it, which
		// take_token leaves in place; otherwise the outer loop would not advance.
		while (p < end && *p != '\n' && (is_blank(*p) || *p == ':' || *p == '='))
			p++;
		if (p >= end || *p == '\n')
			continue;
		take_token(&p, end, value, 0);
		apply_key(key, value, folder, load_texture, &fields, def);
	}
	finish_definition(fields, def);
	return def;
}

obj_2d_def *load_obj_2d_def(const char *file)
{
	qv_file *f = qv_open(file);
	if (!f) {
		LOG_ERROR("%s: %s \"%s\": %s\n", reg_error_str, cant_open_file, file, strerror(errno));
		return NULL;
	}
	int64_t size = qv_get_size(f);
	if (size <= 0) {
		LOG_ERROR("%s: %s (read)\"%s\"\n", reg_error_str, cant_open_file, file);
		qv_close(f);
		return NULL;
	}
	char folder[OBJ_2D_NAME_SIZE];
	safe_strncpy(folder, file, sizeof(folder));
	char *slash = strrchr(folder, '/');
	if (slash)
		*slash = '\0';
	else
		safe_strncpy(folder, ".", sizeof(folder));
	obj_2d_def *def = parse_obj_2d_def(static_cast<const char *>(qv_get_pointer(f)), static_cast<size_t>(size),
		folder, 1);
	// Closed only now, because the parser reads straight from the file's memory.
	qv_close(f);
	if (def)
		safe_strncpy(def->file_name, file, sizeof(def->file_name));
	return def;
}

int add_2d_obj(int id, const char *file, float x, float y, float z, float x_rot, float y_rot, float z_rot,
	int dynamic)
{
	// An id that is taken or out of range is replaced by the lowest free slot, so callers must go
	// on with the id returned.
	if (id < 0 || id >= MAX_OBJ_2D || obj_2d_list[id]) {
		id = -1;
		for (int i = 0; i < MAX_OBJ_2D && id < 0; i++)
			if (!obj_2d_list[i])
				id = i;
		if (id < 0) {
			LOG_ERROR("2D object list is full");
			return -1;
		}
	}
	char clean[OBJ_2D_NAME_SIZE];
	clean_file_name(clean, file ? file : "", sizeof(clean));
	int insert_at = 0;
	int found = find_definition(clean, &insert_at);
	obj_2d_def *def = found >= 0 ? obj_2d_def_cache[found] : load_obj_2d_def(clean);
	if (!def) {
		LOG_ERROR("%s: %s: %s", reg_error_str, obj_str, clean);
		return -1;
	}
	int owns = 0;
	if (found < 0) {
		if (obj_2d_def_count < MAX_OBJ_2D_DEF) {
			memmove(obj_2d_def_cache + insert_at + 1, obj_2d_def_cache + insert_at,
				(obj_2d_def_count - insert_at) * sizeof(obj_2d_def *));
			obj_2d_def_cache[insert_at] = def;
			obj_2d_def_count++;
		} else {
			// No room in the cache: the definition belongs to this object alone and is freed with
			// it, and another object of the same file loads its own copy.
			owns = 1;
		}
	}
	obj_2d *o = static_cast<obj_2d *>(calloc(1, sizeof(obj_2d)));
	if (!o) {
		if (owns)
			free(def);
		return -1;
	}
	o->x_pos = x, o->y_pos = y, o->z_pos = z;
	o->x_rot = x_rot, o->y_rot = y_rot, o->z_rot = z_rot;
	o->obj_pointer = def;
	o->owns_definition = static_cast<uint8_t>(owns);
	o->display = 1;
	// The matrix and the list entry must be in place before get_2d_bbox, which reads both through
	// the id.
	object_matrix(o);
	o->cluster = get_cluster(world_to_cell(x), world_to_cell(y));
	current_cluster = o->cluster;
	obj_2d_list[id] = o;
	float box[6];
	if (get_2d_bbox(id, box)) {
		// destroy_2d_object works out this flag in the same way when it removes the entry, so
		// alpha_test must not change while the object exists.
		uint32_t alpha = def->alpha_test != 0.0f;
		uint32_t texture = static_cast<uint32_t>(def->texture);
		if (!dynamic && main_bbox_tree_items)
			add_2dobject_to_list(main_bbox_tree_items, id, box[0], box[1], box[2], box[3], box[4], box[5], alpha,
				texture);
		else
			add_2dobject_to_abt(main_bbox_tree, id, box[0], box[1], box[2], box[3], box[4], box[5], alpha,
				texture);
	}
	return id;
}

int get_2d_bbox(int id, float *box)
{
	if (id < 0 || id >= MAX_OBJ_2D || !obj_2d_list[id] || !obj_2d_list[id]->obj_pointer)
		return 0;
	const obj_2d *o = obj_2d_list[id];
	float x0, x1, y0, y1;
	local_rectangle(o->obj_pointer, &x0, &x1, &y0, &y1);
	float min[3] = {x0, y0, o->z_pos}, max[3] = {x1, y1, o->z_pos};
	transform_box(o->matrix, min, max, box, box + 3);
	return 1;
}

void destroy_2d_object(unsigned int id)
{
	if (id >= static_cast<unsigned int>(MAX_OBJ_2D) || !obj_2d_list[id])
		return;
	obj_2d *o = obj_2d_list[id];
	// Comes before the frees, since it reads alpha_test from the definition.
	delete_2dobject_from_abt(main_bbox_tree, id, o->obj_pointer->alpha_test != 0.0f);
	if (o->owns_definition)
		free(o->obj_pointer);
	free(o);
	obj_2d_list[id] = NULL;
}

void destroy_all_2d_objects()
{
	for (int i = 0; i < MAX_OBJ_2D; i++) {
		if (!obj_2d_list[i])
			continue;
		if (obj_2d_list[i]->owns_definition)
			free(obj_2d_list[i]->obj_pointer);
		free(obj_2d_list[i]);
		obj_2d_list[i] = NULL;
	}
}

// Call only after the objects are gone, or their obj_pointer is left pointing to freed memory.
void destroy_all_2d_obj_defs()
{
	for (int i = 0; i < obj_2d_def_count; i++) {
		free(obj_2d_def_cache[i]);
		obj_2d_def_cache[i] = NULL;
	}
	obj_2d_def_count = 0;
}

// The lowest id wins when several lie in the square, and an object exactly 0.5 away is not found.
// The name returned lives only as long as the definition.
const char *get_2d_object_name_at(float x, float y)
{
	for (int i = 0; i < MAX_OBJ_2D; i++) {
		const obj_2d *o = obj_2d_list[i];
		if (o && o->display && o->obj_pointer->object_type == OBJ_2D_GROUND && o->x_pos > x - 0.5f &&
			o->x_pos < x + 0.5f && o->y_pos > y - 0.5f && o->y_pos < y + 0.5f)
			return o->obj_pointer->file_name;
	}
	return "";
}

void set_2d_objects_display(uint8_t value, const uint8_t *ids, unsigned int length)
{
	apply_to_objects(ids, length, [value](obj_2d *o) { o->display = value; });
}

void set_2d_objects_state(uint8_t value, const uint8_t *ids, unsigned int length)
{
	apply_to_objects(ids, length, [value](obj_2d *o) { o->state = value; });
}

void draw_2d_object(obj_2d *o)
{
	if (!o->display)
		return;
	const obj_2d_def *def = o->obj_pointer;
	glPushMatrix();
	float y0 = 0.0f, angle = -o->z_rot * DEG_TO_RAD;
	if (def->object_type == OBJ_2D_PLANT) {
		// Plants do not use the stored matrix, because their turn depends on the value of rz at
		// drawing time. angle has the opposite sign of that rotation, as corner turns by -angle.
		glTranslatef(o->x_pos, o->y_pos, 0.0f);
		glRotatef(-rz, 0.0f, 0.0f, 1.0f);
		glRotatef(o->x_rot + 90.0f, 1.0f, 0.0f, 0.0f);
		glRotatef(o->y_rot, 0.0f, 1.0f, 0.0f);
		angle = rz * DEG_TO_RAD;
	} else {
		glMultMatrixf(o->matrix);
		if (def->object_type == OBJ_2D_GROUND)
			y0 = -def->y_size / 2.0f;
	}
	bind_texture(def->texture);
	int clouds = cloud_coordinates_used();
	float half = def->x_size / 2.0f;
	glBegin(GL_QUADS);
	corner(o, -half, y0, def->u_start, def->v_start, angle, clouds);
	corner(o, -half, y0 + def->y_size, def->u_start, def->v_end, angle, clouds);
	corner(o, half, y0 + def->y_size, def->u_end, def->v_end, angle, clouds);
	corner(o, half, y0, def->u_end, def->v_start, angle, clouds);
	glEnd();
	glPopMatrix();
}

void display_2d_objects()
{
	if (!main_bbox_tree)
		return;
	int multisample = anti_aliasing > 1;
	if (multisample)
		glEnable(GL_MULTISAMPLE);
	glEnable(GL_ALPHA_TEST);
	// Serves the first pass, whose objects have an alpha_test of 0; the second pass sets each
	// object's own threshold.
	glAlphaFunc(GL_GREATER, DEFAULT_ALPHA);
	int second_unit = !dungeon && (clouds_shadows || use_shadow_mapping) && QVglActiveTexture;
	if (!dungeon && clouds_shadows && QVglActiveTexture) {
		QVglActiveTexture(detail_texture_unit);
		glEnable(GL_TEXTURE_2D);
		bind_texture_unbuffered(ground_detail_text);
		QVglActiveTexture(base_texture_unit);
		glEnable(GL_TEXTURE_2D);
	} else if (!dungeon && use_shadow_mapping) {
		glEnable(GL_TEXTURE_2D);
	}
	const intersect_list &list = main_bbox_tree->lists[main_bbox_tree->cur_list];
	draw_items_of_type(list, TYPE_2D_NO_ALPHA_OBJECT, 0);
	draw_items_of_type(list, TYPE_2D_ALPHA_OBJECT, 1);
	// The base unit is made active again so that later texture calls do not land on the detail
	// unit.
	if (second_unit) {
		QVglActiveTexture(detail_texture_unit);
		glDisable(GL_TEXTURE_2D);
		QVglActiveTexture(base_texture_unit);
	}
	if (multisample)
		glDisable(GL_MULTISAMPLE);
	glDisable(GL_ALPHA_TEST);
}
