/*
 * Keeps the table of flat textured quads, reads and caches the definitions they share, draws them
 * and works out their world boxes. Placing one goes from the slot search through name cleaning to
 * the definition cache, which reads a file at the first request for its path, and ends in a record
 * that only borrows the cached definition. Drawing and boxes take their angles from one helper and
 * turn about z, x and y in the same order, so a change to one must be made to the other. Adding
 * and destroying share a hint that must never pass the first free slot.
 */
#include "map_editor/objects_2d.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include <GL/gl.h>
#include <GL/glext.h>

#include "base/asc.h"
#include "base/qvloggingwrapper.h"
#include "io/qvfilewrapper.h"
#include "map_editor/camera.h"
#include "map_editor/main.h"
#include "map_editor/objects_3d.h"
#include "render/load_gl_extensions.h"
#include "render/textures.h"

obj_2d_def_cache_entry obj_2d_def_cache[MAX_OBJ_2D_DEF];
obj_2d *obj_2d_list[MAX_OBJ_2D];

namespace
{

const int WORLD_TEXTURE = 3;
const int TEXTURE_KEY_WINDOW = 40;
const int TEXTURE_NAME_SKIP = 128;
const int TYPE_WINDOW = 10;
const float PI = 3.1415926f;
const float SQRT_2 = 1.4142135623730951f;
const float UPRIGHT = 90.0f;
// Every slot below it holds an object, so that a map's records find their
// free slots without a search from 0 each.
int lowest_free_hint = 0;

// The folder of a path: up to and including its last '/' or '\\'.
void folder_of(const char *path, char *folder, size_t size)
{
	// end is the number of characters kept: "./2dobjects/a/b.2d0" gives 14 and the folder
	// "./2dobjects/a/", a path without a separator gives 0 and an empty folder.
	size_t end = 0;
	for (size_t i = 0; path[i]; i++)
		if (path[i] == '/' || path[i] == '\\')
			end = i + 1;
	if (end >= size)
		end = size - 1;
	memcpy(folder, path, end);
	folder[end] = '\0';
}

int text_int(const char *key, const char *text, int length)
{
	return get_integer_after_string(key, text, length);
}

// Where the texture key's value starts; -1 without the key in the first
// 40 characters.
int texture_key_end(const char *text, int length)
{
	return get_string_occurance("texture:", text, length < TEXTURE_KEY_WINDOW ? length : TEXTURE_KEY_WINDOW, 0);
}

void read_texture(obj_2d_def *def, const char *text, int length, int at, const char *folder, int load_texture)
{
	for (int skipped = 0; at < length && skipped < TEXTURE_NAME_SKIP && (text[at] == ' ' || text[at] == '\n');
		skipped++)
		at++;
	char name[OBJ_2D_DEF_NAME_SIZE];
	size_t n = strlen(folder);
	if (n >= sizeof(name))
		n = sizeof(name) - 1;
	memcpy(name, folder, n);
	// One byte is kept for the terminator, so folder and name share 127 characters. A blank ends
	// the name, so it cannot contain spaces.
	while (at < length && n + 1 < sizeof(name) && text[at] != ' ' && text[at] != '\n' && text[at] != '\r' &&
		text[at] != '\0')
		name[n++] = text[at++];
	name[n] = '\0';
	if (load_texture)
		def->texture_id = load_texture_cached(name, WORLD_TEXTURE);
}

// The type letter within ten characters after "type:"; -1 at a line end,
// 0 when none turns up.
int read_type(const char *text, int length, int at)
{
	// The first of the known letters decides, wherever it stands in the window: in "type: plant"
	// the blank is passed over at i = 0 and the 'p' at i = 1 gives a plant.
	for (int i = 0; i < TYPE_WINDOW && at + i < length; i++) {
		switch (text[at + i]) {
		case 'g': case 'G': return OBJ_2D_GROUND;
		case 'p': case 'P': return OBJ_2D_PLANT;
		case 'f': case 'F': return OBJ_2D_FENCE;
		// This value matches none of the three kinds: such an object lies flat like a ground one,
		// but its y runs from 0 to y_size instead of being centred.
		case '\n': return OBJ_2D_NO_TYPE;
		default: break;
		}
	}
	return OBJ_2D_GROUND;
}

// The name as the object holds it; 0 (logged) without a "/2dobjects/"
// folder or when longer than a record holds.
int object_path(const char *file_name, char *path)
{
	char cleaned[OBJ_2D_DEF_NAME_SIZE];
	clean_file_name(cleaned, file_name, sizeof(cleaned));
	const char *from = strstr(cleaned, "/2dobjects/");
	if (!from) {
		LOG_ERROR("Not a 2D object (no /2dobjects/ folder): %s", file_name);
		return 0;
	}
	// The dot put in front counts too: 78 characters from the slash on make 79 and fit with the
	// terminator, 79 are refused.
	if (strlen(from) + 1 >= static_cast<size_t>(OBJ_2D_NAME_SIZE)) {
		LOG_ERROR("2D object name longer than %d characters: %s", OBJ_2D_NAME_SIZE - 1, file_name);
		return 0;
	}
	path[0] = '.';
	safe_strncpy(path + 1, from, OBJ_2D_NAME_SIZE - 1);
	return 1;
}

// The rotations an object is drawn with (and its box built with, but for
// the plant's z, which the box leaves at 0).
void drawn_rotations(const obj_2d *object, float *x_rot, float *z_rot)
{
	*x_rot = object->x_rot;
	*z_rot = object->z_rot;
	// Needs a definition, so callers turn placeholders away first. Quads are laid out in the x-y
	// plane; 90 degrees about x turns their y into height, and the object's own x_rot tilts them
	// from there.
	const int type = object->obj_def->object_type;
	if (type == OBJ_2D_FENCE || type == OBJ_2D_PLANT)
		*x_rot += UPRIGHT;
	if (type == OBJ_2D_PLANT)
		*z_rot = -rz;
}

bool cloud_shadows_drawn()
{
	return have_multitexture && clouds_shadows && QVglMultiTexCoord2fARB && QVglActiveTextureARB;
}

void corner(const obj_2d *object, float z_rot, float vx, float vy, float u, float v)
{
	if (cloud_shadows_drawn()) {
		// The negated angle makes the sums below a turn by z_rot: at 90 degrees the corner (1, 0)
		// lands at (x, y + 1). Taking the cloud coordinates from world positions lets the pattern
		// run on from one object to the next.
		const float a = -z_rot * PI / 180.0f;
		const float wx = object->x + vx * cosf(a) + vy * sinf(a);
		const float wy = object->y + vy * cosf(a) - vx * sinf(a);
		QVglMultiTexCoord2fARB(GL_TEXTURE0_ARB, u, v);
		QVglMultiTexCoord2fARB(GL_TEXTURE1_ARB, wx / texture_scale + clouds_movement_u,
			wy / texture_scale + clouds_movement_v);
	} else {
		glTexCoord2f(u, v);
	}
	// The height enters before the rotations, since draw_2d_object translates by 0 in z;
	// get_2d_bbox treats it the same way.
	glVertex3f(vx, vy, object->z);
}

} // namespace

float min2f(float a, float b)
{
	return a < b ? a : b;
}

float max2f(float a, float b)
{
	return a > b ? a : b;
}

void init_2d_obj_cache()
{
	for (obj_2d_def_cache_entry &entry : obj_2d_def_cache)
		free(entry.obj_def);
	memset(obj_2d_def_cache, 0, sizeof(obj_2d_def_cache));
}

obj_2d_def *parse_obj_2d_def(const char *text, size_t length, const char *folder, int load_texture)
{
	obj_2d_def *def = static_cast<obj_2d_def *>(calloc(1, sizeof(obj_2d_def)));
	if (!def)
		return nullptr;
	const int n = length > 0x7fffffff ? 0x7fffffff : static_cast<int>(length);
	const float x_len = static_cast<float>(text_int("file_x_len:", text, n));
	const float y_len = static_cast<float>(text_int("file_y_len:", text, n));
	def->u_start = static_cast<float>(text_int("u_start:", text, n)) / x_len;
	def->u_end = static_cast<float>(text_int("u_end:", text, n)) / x_len;
	def->v_start = static_cast<float>(text_int("v_start:", text, n)) / y_len;
	def->v_end = static_cast<float>(text_int("v_end:", text, n)) / y_len;
	def->x_size = get_float_after_string("x_size:", text, n);
	def->y_size = get_float_after_string("y_size:", text, n);
	def->alpha_test = get_float_after_string("alpha_test:", text, n);
	if (def->alpha_test < 0.0f)
		def->alpha_test = 0.0f;
	// calloc left 0, which draw_2d_object would bind as a texture; -1 stays when the key is
	// missing or load_texture is 0.
	def->texture_id = -1;
	const int texture_at = texture_key_end(text, n);
	if (texture_at >= 0)
		read_texture(def, text, n, texture_at, folder, load_texture);
	else
		LOG_ERROR("2D object definition without \"texture:\" in its first %d characters", TEXTURE_KEY_WINDOW);
	// The search for the type begins at the texture's value, so an earlier "type:" is not seen.
	// type_at counts from that point, hence the same shifted text and length for read_type.
	const int after = texture_at >= 0 ? texture_at : 0;
	const int type_at = get_string_occurance("type:", text + after, n - after, 0);
	if (type_at >= 0) {
		def->object_type = read_type(text + after, n - after, type_at);
	} else {
		LOG_ERROR("2D object definition without \"type:\": a ground object");
		def->object_type = OBJ_2D_GROUND;
	}
	return def;
}

obj_2d_def *load_obj_2d_def(const char *path)
{
	char folder[OBJ_2D_DEF_NAME_SIZE];
	folder_of(path, folder, sizeof(folder));
	qv_file *file = qv_open(path);
	if (!file) {
		LOG_ERROR("Error: Can't open file: %s\n", path);
		return nullptr;
	}
	const int64_t size = qv_get_size(file);
	obj_2d_def *def = parse_obj_2d_def(static_cast<const char *>(qv_get_pointer(file)),
		size > 0 ? static_cast<size_t>(size) : 0, folder, 1);
	qv_close(file);
	return def;
}

obj_2d_def *load_obj_2d_def_cache(const char *path)
{
	int free_entry = -1;
	for (int i = 0; i < MAX_OBJ_2D_DEF; i++) {
		obj_2d_def_cache_entry &entry = obj_2d_def_cache[i];
		if (entry.file_name[0] == '\0') {
			if (free_entry < 0)
				free_entry = i;
		} else if (strcmp(entry.file_name, path) == 0) {
			return entry.obj_def;
		}
	}
	obj_2d_def *def = load_obj_2d_def(path);
	if (free_entry >= 0) {
		safe_strncpy(obj_2d_def_cache[free_entry].file_name, path, OBJ_2D_DEF_NAME_SIZE);
		obj_2d_def_cache[free_entry].obj_def = def;
	}
	return def;
}

namespace
{

// The first free slot, -1 (logged) for a full table.
int free_2d_slot(const char *file_name)
{
	int id = lowest_free_hint;
	while (id < MAX_OBJ_2D && obj_2d_list[id])
		id++;
	// Only filled slots were passed over, so the hint stays true even if the caller gives up and
	// leaves this slot empty. A full table sets it to 15000 until an object is destroyed.
	lowest_free_hint = id;
	if (id == MAX_OBJ_2D) {
		LOG_ERROR("No free 2D object slot for %s", file_name);
		return -1;
	}
	return id;
}

// A new object of that name and place in the slot; -1 (logged) when it
// cannot be allocated.
int put_2d_object(int id, const char *name, float x, float y, float z, float x_rot, float y_rot, float z_rot,
	obj_2d_def *def)
{
	obj_2d *object = static_cast<obj_2d *>(calloc(1, sizeof(obj_2d)));
	if (!object) {
		LOG_ERROR("Can't allocate a 2D object for %s", name);
		return -1;
	}
	safe_strncpy(object->file_name, name, sizeof(object->file_name));
	object->x = x;
	object->y = y;
	object->z = z;
	object->x_rot = x_rot;
	object->y_rot = y_rot;
	object->z_rot = z_rot;
	object->obj_def = def;
	obj_2d_list[id] = object;
	return id;
}

} // namespace

int add_2d_obj(const char *file_name, float x, float y, float z, float x_rot, float y_rot, float z_rot)
{
	// Nothing is written to the table before put_2d_object, so each failure below leaves it as it
	// was.
	const int id = free_2d_slot(file_name);
	if (id < 0)
		return -1;
	char path[OBJ_2D_NAME_SIZE];
	if (!object_path(file_name, path))
		return -1;
	obj_2d_def *def = load_obj_2d_def_cache(path);
	if (!def) {
		LOG_ERROR("Error: Can't load 2d object: %s\n", path);
		return -1;
	}
	return put_2d_object(id, path, x, y, z, x_rot, y_rot, z_rot, def);
}

int add_2d_placeholder(const char *file_name, float x, float y, float z, float x_rot, float y_rot, float z_rot)
{
	const int id = free_2d_slot(file_name);
	if (id < 0)
		return -1;
	return put_2d_object(id, file_name, x, y, z, x_rot, y_rot, z_rot, nullptr);
}

void destroy_2d_object(int id)
{
	if (id < 0 || id >= MAX_OBJ_2D)
		return;
	if (!obj_2d_list[id])
		return;
	free(obj_2d_list[id]);
	obj_2d_list[id] = nullptr;
	// With the hint at 7, freeing slot 2 brings it down to 2; freeing slot 9 must leave it, since
	// 7 may be free.
	if (id < lowest_free_hint)
		lowest_free_hint = id;
}

void destroy_all_2d_objects()
{
	for (int i = 0; i < MAX_OBJ_2D; i++)
		destroy_2d_object(i);
}

void draw_2d_object(const obj_2d *object)
{
	const obj_2d_def *def = object->obj_def;
	if (!def)
		return;
	// A ground quad is centred on its position, the others start from it: a y_size of 2 runs from
	// -1 to 1 or from 0 to 2.
	const float x0 = def->x_size / -2.0f;
	const float y0 = def->object_type == OBJ_2D_GROUND ? def->y_size / -2.0f : 0.0f;
	float x_rot, z_rot;
	drawn_rotations(object, &x_rot, &z_rot);
	glPushMatrix();
	glTranslatef(object->x, object->y, 0.0f);
	glRotatef(z_rot, 0.0f, 0.0f, 1.0f);
	glRotatef(x_rot, 1.0f, 0.0f, 0.0f);
	glRotatef(object->y_rot, 0.0f, 1.0f, 0.0f);
	glEnable(GL_ALPHA_TEST);
	glAlphaFunc(GL_GREATER, def->alpha_test != 0.0f ? def->alpha_test : DEFAULT_2D_ALPHA);
	if (def->texture_id >= 0)
		bind_texture(def->texture_id);
	const bool clouds = cloud_shadows_drawn();
	if (clouds) {
		QVglActiveTextureARB(GL_TEXTURE1_ARB);
		glEnable(GL_TEXTURE_2D);
		bind_texture_unbuffered(ground_detail_text);
		QVglActiveTextureARB(GL_TEXTURE0_ARB);
	}
	glBegin(GL_QUADS);
	corner(object, z_rot, x0, y0, def->u_start, def->v_start);
	corner(object, z_rot, x0, y0 + def->y_size, def->u_start, def->v_end);
	corner(object, z_rot, x0 + def->x_size, y0 + def->y_size, def->u_end, def->v_end);
	corner(object, z_rot, x0 + def->x_size, y0, def->u_end, def->v_start);
	glEnd();
	if (clouds) {
		QVglActiveTextureARB(GL_TEXTURE1_ARB);
		glDisable(GL_TEXTURE_2D);
		QVglActiveTextureARB(GL_TEXTURE0_ARB);
	}
	glDisable(GL_ALPHA_TEST);
	glPopMatrix();
}

void display_2d_objects()
{
	// Shows the quads from both sides. Culling stays off on return; begin_objects_drawing turns it
	// on again for the 3D objects.
	glDisable(GL_CULL_FACE);
	for (const obj_2d *object : obj_2d_list)
		if (object && near_camera(object->x, object->y))
			draw_2d_object(object);
}

int get_2d_bbox(int id, float box[6])
{
	if (id < 0 || id >= MAX_OBJ_2D || !obj_2d_list[id] || !obj_2d_list[id]->obj_def)
		return 0;
	const obj_2d *object = obj_2d_list[id];
	const obj_2d_def *def = object->obj_def;
	const int type = def->object_type;
	float min_y = def->y_size * -0.5f, max_y = def->y_size * 0.5f;
	if (type != OBJ_2D_GROUND)
		min_y = 0.0f, max_y = def->y_size;
	float min_x = def->x_size * -0.5f, max_x = def->x_size * 0.5f;
	// A plant's drawn turn changes, so its box gets no turn about z and sides longer by the root
	// of 2 instead: an x_size of 2 gives -1.41 to 1.41.
	if (type == OBJ_2D_PLANT)
		min_x *= SQRT_2, max_x *= SQRT_2, min_y *= SQRT_2, max_y *= SQRT_2;
	// The box starts without thickness; the turns give it height. A fence with y_size 3, z 0 and
	// no turns of its own ends up from 0 to 3 in z.
	box[0] = min_x, box[1] = min_y, box[2] = object->z;
	box[3] = max_x, box[4] = max_y, box[5] = object->z;
	float x_rot, z_rot;
	drawn_rotations(object, &x_rot, &z_rot);
	if (type == OBJ_2D_PLANT)
		z_rot = 0.0f;
	float matrix[16];
	calc_rotation_and_translation_matrix(matrix, object->x, object->y, 0.0f, x_rot, object->y_rot, z_rot);
	matrix_mul_aabb(box, matrix);
	return 1;
}

namespace
{

// c = a x b, column-major 4 x 4.
void multiply(const float *a, const float *b, float *c)
{
	// c is written while a and b are still being read, so it must be a different array.
	for (int col = 0; col < 4; col++)
		for (int row = 0; row < 4; row++) {
			float sum = 0.0f;
			for (int k = 0; k < 4; k++)
				sum += a[k * 4 + row] * b[col * 4 + k];
			c[col * 4 + row] = sum;
		}
}

// The rotation glRotatef makes about a unit axis.
void rotation(float degrees, int axis, float *m)
{
	const double a = degrees * 3.14159265358979323846 / 180.0;
	const float c = static_cast<float>(cos(a)), s = static_cast<float>(sin(a));
	// The other two axes in cyclic order, 0 and 1 for axis 2 but 2 and 0 for axis 1, which gives
	// the sine its right sign for each axis.
	const int i = (axis + 1) % 3, j = (axis + 2) % 3;
	memset(m, 0, 16 * sizeof(float));
	m[15] = 1.0f;
	m[axis * 4 + axis] = 1.0f;
	m[i * 4 + i] = c;
	m[j * 4 + j] = c;
	m[i * 4 + j] = s;  // column i, row j
	m[j * 4 + i] = -s; // column j, row i
}

} // namespace

void calc_rotation_and_translation_matrix(float matrix[16], float x, float y, float z, float x_rot, float y_rot,
	float z_rot)
{
	// Written out column by column, so the translation fills elements 12 to 14. m and t then swap
	// roles, as multiply cannot work in place.
	float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1};
	float r[16], t[16];
	rotation(z_rot, 2, r);
	multiply(m, r, t);
	rotation(x_rot, 0, r);
	multiply(t, r, m);
	rotation(y_rot, 1, r);
	multiply(m, r, matrix);
}

void matrix_mul_aabb(float box[6], const float matrix[16])
{
	float low[3], high[3];
	for (int c = 0; c < 8; c++) {
		// The bits of c choose the corner: 5, binary 101, takes the maximum x, the minimum y and
		// the maximum z.
		const float p[3] = {box[(c & 1) ? 3 : 0], box[(c & 2) ? 4 : 1], box[(c & 4) ? 5 : 2]};
		for (int row = 0; row < 3; row++) {
			const float v = matrix[row] * p[0] + matrix[4 + row] * p[1] + matrix[8 + row] * p[2] + matrix[12 + row];
			low[row] = c == 0 ? v : min2f(low[row], v);
			high[row] = c == 0 ? v : max2f(high[row], v);
		}
	}
	// Stored only now, because all eight corners are read from the box.
	for (int row = 0; row < 3; row++)
		box[row] = low[row], box[3 + row] = high[row];
}
