/*
 * Loads 3D meshes from files and shares them by file name. load_q3d_cache looks a mesh up or makes
 * a new record; read_mesh_file then runs parse_q3d, which checks header, sizes and ranges before
 * converting vertices, indices and materials, and goes on to load the textures and make buffer
 * objects. The client's cache may drop a mesh's arrays and have them read again into the same
 * record. With MAP_EDITOR defined, a fixed table with destruction flags replaces that cache.
 */
#include "world/q3d.h"

#include <cstdlib>
#include <cstring>

#include "base/asc.h"
#include "base/half.h"
#include "base/normal.h"
#include "base/qvloggingwrapper.h"
#include "effects/eye_candy_wrapper.h"
#include "io/qvc_io.h"
#include "io/qvfilewrapper.h"
#include "world/bbox_tree.h"
#include "render/load_gl_extensions.h"
#include "render/textures.h"
#include "world/le_bytes.h"

// Whole run.
cache_record *cache_q3d = NULL;
// Options.
int use_vertex_buffers = 0;
int use_compiled_vertex_array = 1;
int use_draw_range_elements = 1;

// Indexed by 1 for normals plus 2 for colours, so the row order is fixed. A row starts with the
// position, texture, normal and colour offsets and the stride; -1 marks an absent part. The last
// row has uv at 0, normal at 8, position at 20 and colour at 32, 36 bytes in all.
const q3d_layout q3d_layouts[4] = {
	{8, 0, -1, -1, 20, 3, 2, 0, 0, GL_FLOAT, GL_FLOAT, GL_FLOAT, GL_UNSIGNED_BYTE},
	{20, 0, 8, -1, 32, 3, 2, 3, 0, GL_FLOAT, GL_FLOAT, GL_FLOAT, GL_UNSIGNED_BYTE},
	{8, 0, -1, 20, 24, 3, 2, 0, 4, GL_FLOAT, GL_FLOAT, GL_FLOAT, GL_UNSIGNED_BYTE},
	{20, 0, 8, 32, 36, 3, 2, 3, 4, GL_FLOAT, GL_FLOAT, GL_FLOAT, GL_UNSIGNED_BYTE},
};

namespace
{

// Mesh header fields.
const int MH_VERTEX_COUNT = 0;
const int MH_VERTEX_SIZE = 4;
const int MH_VERTEX_OFFSET = 8;
const int MH_INDEX_COUNT = 12;
const int MH_INDEX_SIZE = 16;
const int MH_INDEX_OFFSET = 20;
const int MH_MATERIAL_COUNT = 24;
const int MH_MATERIAL_SIZE = 28;
const int MH_MATERIAL_OFFSET = 32;
const int MH_OPTIONS = 36;
const int MH_FORMAT = 37;

// Material record fields.
const int MAT_OPTIONS = 0;
const int MAT_TEXTURE = 4;
// The texture name takes the 128 bytes from 4 to 132; minimum and maximum are three floats each,
// which leads to 144 and 156.
const int MAT_MIN = 132;
const int MAT_MAX = 144;
const int MAT_MIN_VERTEX = 156;
const int MAT_MAX_VERTEX = 160;
const int MAT_INDEX_START = 164;
const int MAT_INDEX_COUNT = 168;

// The 16-bit index type is used while both the index count and every index
// fit in it.
const int SHORT_INDEX_LIMIT = 65535;

// options and format hold the file's raw bytes until apply_version has normalised them; the size
// checks and the converters rely on that having happened.
struct mesh_header {
	int32_t vertex_count, vertex_size, vertex_offset;
	int32_t index_count, index_size, index_offset;
	int32_t material_count, material_size, material_offset;
	uint8_t options, format;
};

mesh_header read_mesh_header(const unsigned char *p)
{
	mesh_header h;
	h.vertex_count = le_i32(p + MH_VERTEX_COUNT);
	h.vertex_size = le_i32(p + MH_VERTEX_SIZE);
	h.vertex_offset = le_i32(p + MH_VERTEX_OFFSET);
	h.index_count = le_i32(p + MH_INDEX_COUNT);
	h.index_size = le_i32(p + MH_INDEX_SIZE);
	h.index_offset = le_i32(p + MH_INDEX_OFFSET);
	h.material_count = le_i32(p + MH_MATERIAL_COUNT);
	h.material_size = le_i32(p + MH_MATERIAL_SIZE);
	h.material_offset = le_i32(p + MH_MATERIAL_OFFSET);
	h.options = p[MH_OPTIONS];
	h.format = p[MH_FORMAT];
	return h;
}

// Applies the version rules to options and format; 0 for a version the
// reader does not know.
int apply_version(const unsigned char version[4], mesh_header *h, const char *name)
{
	if (version[0] != 1 || version[1] > 1) {
		LOG_ERROR("File '%s' has wrong version number!", name);
		return 0;
	}
	if (version[1] == 0) {
		h->format = 0;
		// Version 1.0 stores the normal flag inverted: a set bit means no normals. The exclusive
		// or gives it the meaning used in the rest of the code, and format 0 means full floats and
		// 4-byte indices.
		h->options = (h->options & 0x07) ^ Q3D_HAS_NORMAL;
		return 1;
	}
	if (h->options > 15) {
		LOG_ERROR("Unknow options (%d) for file %s.", h->options, name);
		// Unknown bits are logged and dropped, not refused. If they stood for extra vertex data,
		// check_sizes still rejects the file, because its vertex size then differs.
		h->options &= 0x0f;
	}
	if (h->format >= 32) {
		LOG_ERROR("Unknow format (%d) for file %s.", h->format, name);
		h->format &= 0x1f;
	}
	return 1;
}

// Bytes per vertex in the file, including the parts convert_vertex skips. Full floats with a
// normal give 8 + 12 + 12 = 32; half uv, half position and a compressed normal give 4 + 6 + 2 =
// 12.
int expected_vertex_size(uint8_t options, uint8_t format)
{
	int size = (format & Q3D_HALF_UV) ? 4 : 8;
	size += (format & Q3D_HALF_POSITION) ? 6 : 12;
	if (options & Q3D_HAS_NORMAL)
		size += (format & Q3D_COMPRESSED_NORMAL) ? 2 : 12;
	if (options & Q3D_HAS_TANGENT)
		size += (format & Q3D_COMPRESSED_NORMAL) ? 2 : 12;
	if (options & Q3D_HAS_EXTRA_UV)
		size += (format & Q3D_HALF_EXTRA_UV) ? 4 : 8;
	if (options & Q3D_HAS_COLOR)
		size += 4;
	return size;
}

// Demands exact record sizes, since the readers below step through each record by fixed offsets
// without checking again.
int check_sizes(const mesh_header &h, const char *name)
{
	if (h.vertex_size != expected_vertex_size(h.options, h.format)) {
		LOG_ERROR("File '%s' has wrong vertex size!", name);
		return 0;
	}
	int material_size = (h.options & Q3D_HAS_EXTRA_UV) ? Q3D_MATERIAL_SIZE_EXTRA_UV : Q3D_MATERIAL_READ_SIZE;
	if (h.material_size != material_size) {
		LOG_ERROR("File '%s' has wrong material size! Expected size %d, found size %d.", name, material_size,
			h.material_size);
		return 0;
	}
	int index_size = (h.format & Q3D_SHORT_INDEX) ? 2 : 4;
	if (h.index_size != index_size) {
		LOG_ERROR("File '%s' has wrong index size! Expected size %d, found size %d.", name, index_size,
			h.index_size);
		return 0;
	}
	return 1;
}

// Must pass before the tables are read or memory is allocated for them. The material count has to
// stay below Q3D_MAX_MATERIALS, hence the minus one in the message.
int check_ranges(const mesh_header &h, size_t size, const char *name)
{
	if (!range_inside(size, h.vertex_offset, h.vertex_count, h.vertex_size) ||
		!range_inside(size, h.index_offset, h.index_count, h.index_size) ||
		!range_inside(size, h.material_offset, h.material_count, h.material_size)) {
		LOG_ERROR("File '%s' is too short for its %d vertices, %d indices and %d materials!", name,
			h.vertex_count, h.index_count, h.material_count);
		return 0;
	}
	if (h.material_count >= Q3D_MAX_MATERIALS) {
		LOG_ERROR("File '%s' has %d materials, more than the %d a mesh may have!", name, h.material_count,
			Q3D_MAX_MATERIALS - 1);
		return 0;
	}
	return 1;
}

void read_floats(const unsigned char *p, int count, int half, float *out)
{
	for (int i = 0; i < count; i++)
		out[i] = half ? half_to_float(le_u16(p + 2 * i)) : le_f32(p + 4 * i);
}

// Converts one file vertex into the layout; returns nothing, the record
// length was checked.
void convert_vertex(const unsigned char *p, const mesh_header &h, const q3d_layout &layout, unsigned char *out)
{
	// The file order is uv, extra uv, normal, tangent, position, colour. p must move past each
	// part that is present, even the extra uv and tangent, which the layout has no place for, or
	// everything after it is misread.
	float values[3];
	int half_uv = (h.format & Q3D_HALF_UV) != 0;
	read_floats(p, 2, half_uv, values);
	memcpy(out + layout.texture_offset, values, 2 * sizeof(float));
	p += half_uv ? 4 : 8;
	if (h.options & Q3D_HAS_EXTRA_UV)
		p += (h.format & Q3D_HALF_EXTRA_UV) ? 4 : 8;
	int compressed = (h.format & Q3D_COMPRESSED_NORMAL) != 0;
	if (h.options & Q3D_HAS_NORMAL) {
		if (compressed)
			uncompress_normal(le_u16(p), values);
		else
			read_floats(p, 3, 0, values);
		memcpy(out + layout.normal_offset, values, 3 * sizeof(float));
		p += compressed ? 2 : 12;
	}
	if (h.options & Q3D_HAS_TANGENT)
		p += compressed ? 2 : 12;
	int half_position = (h.format & Q3D_HALF_POSITION) != 0;
	read_floats(p, 3, half_position, values);
	memcpy(out + layout.position_offset, values, 3 * sizeof(float));
	p += half_position ? 6 : 12;
	if (h.options & Q3D_HAS_COLOR)
		memcpy(out + layout.color_offset, p, 4);
}

int read_vertices(const unsigned char *data, const mesh_header &h, q3d_object *mesh)
{
	size_t stride = static_cast<size_t>(mesh->layout->stride);
	// The extra byte keeps an empty mesh from asking for 0 bytes, where malloc may return null and
	// look like a failure.
	unsigned char *vertices = static_cast<unsigned char *>(malloc(h.vertex_count * stride + 1));
	if (!vertices) {
		LOG_ERROR("Can't allocate memory for %s!", "vertex data");
		return 0;
	}
	for (int32_t i = 0; i < h.vertex_count; i++)
		convert_vertex(data + h.vertex_offset + static_cast<size_t>(i) * h.vertex_size, h, *mesh->layout,
			vertices + i * stride);
	mesh->vertex_data = vertices;
	return 1;
}

int read_indices(const unsigned char *data, const mesh_header &h, q3d_object *mesh, const char *name)
{
	// The width in memory follows the counts, not the file: 3000 four-byte indices over 500
	// vertices shrink to 2 bytes each, while 70000 two-byte indices grow to 4. With 65536 vertices
	// the highest index, 65535, still fits.
	int short_type = h.index_count <= SHORT_INDEX_LIMIT && h.vertex_count <= SHORT_INDEX_LIMIT + 1;
	mesh->index_type = short_type ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
	size_t width = short_type ? 2 : 4;
	unsigned char *indices = static_cast<unsigned char *>(malloc(h.index_count * width + 1));
	if (!indices) {
		LOG_ERROR("Can't allocate memory for %s!", "index data");
		return 0;
	}
	const unsigned char *p = data + h.index_offset;
	for (int32_t i = 0; i < h.index_count; i++, p += h.index_size) {
		uint32_t index = h.index_size == 2 ? le_u16(p) : le_u32(p);
		// Drawing fetches vertices by these values, so a single index past the end refuses the
		// file. parse_q3d then frees the vertex array read before.
		if (index >= static_cast<uint32_t>(h.vertex_count)) {
			LOG_ERROR("File '%s' has index %u beyond its %d vertices!", name, index, h.vertex_count);
			free(indices);
			return 0;
		}
		if (short_type) {
			uint16_t value = static_cast<uint16_t>(index);
			memcpy(indices + 2 * static_cast<size_t>(i), &value, 2);
		} else {
			memcpy(indices + 4 * static_cast<size_t>(i), &index, 4);
		}
	}
	mesh->index_data = indices;
	return 1;
}

float largest_side(const q3d_material &m)
{
	float x = m.max_x - m.min_x, y = m.max_y - m.min_y, z = m.max_z - m.min_z;
	float size = x > y ? x : y;
	return size > z ? size : z;
}

int read_material(const unsigned char *p, const mesh_header &h, q3d_material *m, const char *name, int index)
{
	uint32_t start = le_u32(p + MAT_INDEX_START);
	uint32_t count = le_u32(p + MAT_INDEX_COUNT);
	uint32_t min_vertex = le_u32(p + MAT_MIN_VERTEX);
	uint32_t max_vertex = le_u32(p + MAT_MAX_VERTEX);
	// Summed in 64 bits: start 4294967295 plus count 2 would wrap to 1 in 32 bits and pass the
	// test. A material without indices skips the vertex bounds, as it has nothing to draw.
	uint64_t end = static_cast<uint64_t>(start) + count;
	if (end > static_cast<uint64_t>(h.index_count) ||
		(count > 0 && (min_vertex > max_vertex || max_vertex >= static_cast<uint32_t>(h.vertex_count)))) {
		LOG_ERROR("File '%s' has material %d outside its indices or vertices!", name, index);
		return 0;
	}
	m->options = le_i32(p + MAT_OPTIONS);
	memcpy(m->texture_name, p + MAT_TEXTURE, Q3D_TEXTURE_NAME_SIZE);
	// The name may fill its whole field in the file without a terminator.
	m->texture_name[Q3D_TEXTURE_NAME_SIZE - 1] = '\0';
	// Writes three floats from min_x on, so min_x, min_y and min_z must stay adjacent and in this
	// order in q3d_material; the same goes for the max fields.
	read_floats(p + MAT_MIN, 3, 0, &m->min_x);
	read_floats(p + MAT_MAX, 3, 0, &m->max_x);
	m->max_size = largest_side(*m);
	m->index_start = start;
	m->index_count = count;
	m->min_vertex = min_vertex;
	m->max_vertex = max_vertex;
	return 1;
}

// Makes the material array on the first read and refills it in place when a compacted mesh is read
// again. Its length is fixed from then on, so a file whose material count has changed is refused.
int read_materials(const unsigned char *data, const mesh_header &h, q3d_object *mesh, const char *name)
{
	int fresh = mesh->materials == NULL;
	if (!fresh && mesh->material_count != h.material_count) {
		LOG_ERROR("File '%s' changed its material count!", name);
		return 0;
	}
	if (fresh) {
		mesh->materials = static_cast<q3d_material *>(calloc(h.material_count + 1, sizeof(q3d_material)));
		if (!mesh->materials) {
			LOG_ERROR("Can't allocate memory for %s!", "materials");
			return 0;
		}
		for (int i = 0; i < h.material_count; i++)
			mesh->materials[i].texture = -1;
	}
	// The first material replaces these start values. A mesh without materials keeps an inverted
	// box, with min above max.
	mesh->min_x = mesh->min_y = mesh->min_z = 1e10f;
	mesh->max_x = mesh->max_y = mesh->max_z = mesh->max_size = -1e10f;
	for (int32_t i = 0; i < h.material_count; i++) {
		q3d_material *m = &mesh->materials[i];
		if (!read_material(data + h.material_offset + static_cast<size_t>(i) * h.material_size, h, m, name, i)) {
			// Only an array made in this call is freed; on a reread it stays with the mesh.
			if (fresh) {
				free(mesh->materials);
				mesh->materials = NULL;
			}
			return 0;
		}
		if (m->min_x < mesh->min_x) mesh->min_x = m->min_x;
		if (m->min_y < mesh->min_y) mesh->min_y = m->min_y;
		if (m->min_z < mesh->min_z) mesh->min_z = m->min_z;
		if (m->max_x > mesh->max_x) mesh->max_x = m->max_x;
		if (m->max_y > mesh->max_y) mesh->max_y = m->max_y;
		if (m->max_z > mesh->max_z) mesh->max_z = m->max_z;
		// This is the largest single material's size, not the longest side of the joint box: two
		// cubes of side 1 lying 10 apart give 1.
		if (m->max_size > mesh->max_size) mesh->max_size = m->max_size;
	}
	return 1;
}

void free_arrays(q3d_object *mesh)
{
	free(mesh->vertex_data);
	mesh->vertex_data = NULL;
	free(mesh->index_data);
	mesh->index_data = NULL;
}

// Decides about making buffers only. delete_buffers goes by the names a mesh holds, so buffers are
// still deleted after the option is switched off.
int has_buffer_objects()
{
	return use_vertex_buffers && have_extension(arb_vertex_buffer_object);
}

void build_buffers(q3d_object *mesh)
{
	if (!has_buffer_objects())
		return;
	QVglGenBuffersARB(1, &mesh->vertex_vbo);
	QVglBindBufferARB(GL_ARRAY_BUFFER_ARB, mesh->vertex_vbo);
	QVglBufferDataARB(GL_ARRAY_BUFFER_ARB, static_cast<GLsizeiptrARB>(mesh->vertex_count) * mesh->layout->stride,
		mesh->vertex_data, GL_STATIC_DRAW_ARB);
	QVglGenBuffersARB(1, &mesh->index_vbo);
	QVglBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, mesh->index_vbo);
	GLsizeiptrARB width = mesh->index_type == GL_UNSIGNED_SHORT ? 2 : 4;
	QVglBufferDataARB(GL_ELEMENT_ARRAY_BUFFER_ARB, mesh->index_count * width, mesh->index_data,
		GL_STATIC_DRAW_ARB);
	// With a buffer left bound, later client array pointers would be taken as offsets into it.
	QVglBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
	QVglBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
	// The buffer objects now hold their own copy, so vertex_data and index_data are null for such
	// a mesh.
	free_arrays(mesh);
}

// Texture names are relative to the mesh's folder: for objects/tree.q3d, bark.dds becomes
// objects/bark.dds. Either slash counts as a separator; without one the texture name is used
// alone.
void load_material_textures(q3d_object *mesh)
{
	char folder[Q3D_FILE_NAME_SIZE];
	safe_strncpy(folder, mesh->file_name, sizeof(folder));
	char *cut = NULL;
	for (char *c = folder; *c; c++)
		if (*c == '/' || *c == '\\')
			cut = c;
	if (cut)
		cut[1] = '\0';
	else
		folder[0] = '\0';
	for (int i = 0; i < mesh->material_count; i++) {
		char texture[Q3D_FILE_NAME_SIZE + Q3D_TEXTURE_NAME_SIZE];
		safe_snprintf(texture, sizeof(texture), "%s%s", folder, mesh->materials[i].texture_name);
		mesh->materials[i].texture = load_texture_cached(texture, TEXTURE_WORLD);
	}
}

#ifndef MAP_EDITOR
// A mesh with a cache item belongs to the cache and may be referenced elsewhere, so a failed
// reread leaves its record alive. A new mesh has no other owner and is freed.
void free_mesh_if_uncached(q3d_object *mesh)
{
	if (!mesh->cache_ptr)
		free_q3d_pointer(mesh);
}
#endif

// Reads the mesh's file into its record, loads its textures and makes its
// buffer objects when they are used; 0 (logged) when the file cannot be
// opened or parsed.
int read_mesh_file(q3d_object *mesh)
{
	LOG_DEBUG("Loading q3d file '%s'.", mesh->file_name);
	qv_file *file = qv_open(mesh->file_name);
	if (!file) {
		LOG_ERROR("Can't open file '%s'!", mesh->file_name);
		return 0;
	}
	int parsed = parse_q3d(static_cast<const unsigned char *>(qv_get_pointer(file)),
		static_cast<size_t>(qv_get_size(file)), mesh->file_name, mesh);
	qv_close(file);
	if (!parsed)
		return 0;
	load_material_textures(mesh);
	LOG_DEBUG("Building vertex buffers (%d) for q3d file '%s'.", use_vertex_buffers, mesh->file_name);
	// The names are overwritten, not deleted, so a mesh read again must have lost its buffers
	// before, as free_q3d_vertex_data sees to.
	mesh->vertex_vbo = mesh->index_vbo = 0;
	build_buffers(mesh);
	return 1;
}

void delete_buffers(q3d_object *mesh)
{
	// Zero names mean no buffers were made, and then the extension's functions, which may be
	// unavailable, are not called.
	if (mesh->vertex_vbo || mesh->index_vbo) {
		QVglDeleteBuffersARB(1, &mesh->vertex_vbo);
		QVglDeleteBuffersARB(1, &mesh->index_vbo);
		mesh->vertex_vbo = mesh->index_vbo = 0;
	}
}

} // namespace

// Fills mesh from a complete file in memory; data stays the caller's. A failure in the header
// checks leaves the old arrays in place, a later one leaves the mesh without arrays.
int parse_q3d(const unsigned char *data, size_t size, const char *name, q3d_object *mesh)
{
	// This local qv_file over the caller's memory lets the shared header check run without opening
	// anything. It owns nothing and must not be closed.
	qv_file file;
	file.buffer = const_cast<unsigned char *>(data);
	file.current = file.buffer;
	file.end = file.buffer + size;
	file.file_name = const_cast<char *>(name);
	file.crc32 = 0;
	unsigned char version[QVC_VERSION_SIZE];
	if (read_and_check_qvc_header(&file, Q3D_MAGIC, version, name) != 0) {
		LOG_ERROR("File '%s' has wrong header!", name);
		return 0;
	}
	int64_t header_at = qv_tell(&file);
	if (!range_inside(size, header_at, 1, Q3D_MESH_HEADER_SIZE)) {
		LOG_ERROR("File '%s' has wrong header!", name);
		return 0;
	}
	mesh_header h = read_mesh_header(data + header_at);
	LOG_DEBUG("Q3d file vertex count %d and size %d.", h.vertex_count, h.vertex_size);
	LOG_DEBUG("Q3d file index count %d and size %d.", h.index_count, h.index_size);
	LOG_DEBUG("Q3d file material count %d and size %d.", h.material_count, h.material_size);
	LOG_DEBUG("Q3d file version %d.%d.%d.%d.", version[0], version[1], version[2], version[3]);
	if (!apply_version(version, &h, name) || !check_sizes(h, name) || !check_ranges(h, size, name))
		return 0;
	free_arrays(mesh);
	mesh->layout = &q3d_layouts[((h.options & Q3D_HAS_NORMAL) ? 1 : 0) + ((h.options & Q3D_HAS_COLOR) ? 2 : 0)];
	if (!read_vertices(data, h, mesh) || !read_indices(data, h, mesh, name) ||
		!read_materials(data, h, mesh, name)) {
		free_arrays(mesh);
		return 0;
	}
	// The counts are stored last, because on a reread read_materials compares the old
	// material_count with the new one.
	mesh->vertex_count = h.vertex_count;
	mesh->index_count = h.index_count;
	mesh->material_count = h.material_count;
	return 1;
}

#ifndef MAP_EDITOR

void init_q3d_cache()
{
	if (cache_q3d)
		return;
	// No free routine while the client runs: the upkeep may only compact a
	// mesh left unseen (3D objects keep pointing at it and read it again
	// when it comes back into view); the meshes are freed with the cache.
	cache_q3d = cache_init("Q3d cache", Q3D_CACHE_ITEMS, nullptr);
	cache_set_compact(cache_q3d, free_q3d_vertex_data);
	cache_set_time_limit(cache_q3d, Q3D_CACHE_TIME_LIMIT);
	cache_set_size_limit(cache_q3d, Q3D_CACHE_SIZE_LIMIT);
}

void free_q3d_cache()
{
	if (!cache_q3d)
		return;
	// Set just before the deletion, so that the meshes still in the cache go through destroy_q3d.
	cache_set_free(cache_q3d, reinterpret_cast<cache_free_func>(destroy_q3d));
	cache_delete(cache_q3d);
	cache_q3d = NULL;
}

// Returns the shared mesh for the name, reading the file on first use, or null on failure. A mesh
// found in the cache may have had its arrays dropped; load_q3d_detail brings them back.
q3d_object *load_q3d_cache(const char *file)
{
	if (cache_q3d) {
		q3d_object *cached = static_cast<q3d_object *>(cache_find_item(cache_q3d, file));
		if (cached)
			return cached;
	}
	q3d_object *mesh = static_cast<q3d_object *>(calloc(1, sizeof(q3d_object)));
	if (!mesh) {
		LOG_ERROR("Can't allocate data for file \"%s\"!", file);
		return NULL;
	}
	safe_strncpy(mesh->file_name, file, sizeof(mesh->file_name));
	// On failure the mesh is already freed, as it has no cache item yet; freeing it here would do
	// so twice.
	if (!load_q3d_detail(mesh)) {
		LOG_ERROR("Can't load file \"%s\"!", file);
		return NULL;
	}
	if (cache_q3d) {
		// The size grows with the data; the read before had no item to adjust.
		int data_size = mesh->material_count * Q3D_CACHE_MATERIAL_SIZE + mesh->vertex_count * mesh->layout->stride;
		// cache_ptr is set only after the first read, so do_load_q3d_detail skips its size
		// adjustment then. 1000 vertices of stride 32 count as 32000 bytes, plus the material
		// share and the base size.
		mesh->cache_ptr = cache_add_item(cache_q3d, mesh->file_name, mesh, Q3D_CACHE_BASE_SIZE + data_size);
	}
	return mesh;
}

q3d_object *load_q3d_detail(q3d_object *mesh)
{
	ENTER_DEBUG_MARK("load q3d");
	q3d_object *result = do_load_q3d_detail(mesh);
	LEAVE_DEBUG_MARK("load q3d");
	return result;
}

q3d_object *do_load_q3d_detail(q3d_object *mesh)
{
	if (!read_mesh_file(mesh)) {
		free_mesh_if_uncached(mesh);
		return NULL;
	}
	LOG_DEBUG("Adding q3d file '%s' to cache.", mesh->file_name);
	if (cache_q3d && mesh->cache_ptr)
		cache_adj_size(cache_q3d, mesh->material_count * Q3D_CACHE_MATERIAL_SIZE +
			mesh->vertex_count * mesh->layout->stride, mesh);
	return mesh;
}

// Frees a mesh whose load failed. It deletes no buffer objects, which works because read_mesh_file
// can fail only before build_buffers; a loaded mesh needs destroy_q3d.
void free_q3d_pointer(q3d_object *mesh)
{
	if (!mesh)
		return;
	free_arrays(mesh);
	free(mesh->materials);
	free(mesh);
}

// Drops arrays and buffers but keeps the record, its materials and its bounds, so pointers to the
// mesh stay usable. Returns the item's size above the base size, the data part load_q3d_cache
// registered; null gives 0.
int free_q3d_vertex_data(void *data)
{
	q3d_object *mesh = static_cast<q3d_object *>(data);
	if (!mesh)
		return 0;
	set_all_intersect_update_needed(main_bbox_tree);
	free_arrays(mesh);
	delete_buffers(mesh);
	if (!mesh->cache_ptr)
		return Q3D_CACHE_BASE_SIZE;
	return mesh->cache_ptr->size - Q3D_CACHE_BASE_SIZE;
}

// Reads the cache item through free_q3d_vertex_data, so a mesh's item must still exist at this
// point. The obstructions are removed by mesh pointer and so have to go before the memory does.
void destroy_q3d(q3d_object *mesh)
{
	if (!mesh)
		return;
	free_q3d_vertex_data(mesh);
	ec_remove_obstruction_by_q3d_object(mesh);
	free(mesh->materials);
	free(mesh);
}

#else

// An empty file_name marks a free slot; flag marks a mesh that destroy_the_flagged will remove.
q3d_table_entry q3d_cache[Q3D_TABLE_ENTRIES];

// Clears the slots without freeing meshes, so it must not run while the table still holds any.
void init_q3d_cache()
{
	for (q3d_table_entry &entry : q3d_cache) {
		entry.file_name[0] = '\0';
		entry.mesh = NULL;
		entry.flag = 0;
	}
}

q3d_object *load_q3d_cache(const char *file)
{
	for (q3d_table_entry &entry : q3d_cache)
		if (entry.file_name[0] && strcmp(entry.file_name, file) == 0) {
			// Asking for a mesh again saves it from destroy_the_flagged.
			entry.flag = 0;
			return entry.mesh;
		}
	q3d_object *mesh = static_cast<q3d_object *>(calloc(1, sizeof(q3d_object)));
	if (!mesh) {
		LOG_ERROR("Can't alloc data for file \"%s\"!", file);
		return NULL;
	}
	safe_strncpy(mesh->file_name, file, sizeof(mesh->file_name));
	if (!load_q3d_detail(mesh)) {
		LOG_ERROR("Can't load file \"%s\"!", file);
		return NULL;
	}
	for (q3d_table_entry &entry : q3d_cache)
		if (!entry.file_name[0]) {
			safe_strncpy(entry.file_name, file, sizeof(entry.file_name));
			entry.mesh = mesh;
			entry.flag = 0;
			break;
		}
	// A full table hands the mesh out unlisted; it is read again next time.
	return mesh;
}

// Destroys the mesh on failure, so after a null result the caller must not touch it.
q3d_object *load_q3d_detail(q3d_object *mesh)
{
	if (!read_mesh_file(mesh)) {
		destroy_q3d(mesh);
		return NULL;
	}
	return mesh;
}

void destroy_q3d(q3d_object *mesh)
{
	if (!mesh)
		return;
	free_arrays(mesh);
	free(mesh->materials);
	mesh->materials = NULL;
	mesh->material_count = 0;
	delete_buffers(mesh);
	free(mesh);
}

// Starts a sweep: flag everything, load what is needed, which clears the flags of the meshes in
// use, then let destroy_the_flagged remove the rest.
void flag_for_destruction()
{
	for (q3d_table_entry &entry : q3d_cache)
		if (entry.file_name[0])
			entry.flag = 1;
}

// Frees each flagged mesh and its slot; pointers to such a mesh held elsewhere are invalid
// afterwards.
void destroy_the_flagged()
{
	for (q3d_table_entry &entry : q3d_cache)
		if (entry.file_name[0] && entry.flag) {
			destroy_q3d(entry.mesh);
			entry.mesh = NULL;
			entry.file_name[0] = '\0';
			entry.flag = 0;
		}
}

#endif
