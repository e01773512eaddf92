// The 3D meshes of the world's objects (".q3d" files), shared through the
// mesh cache "Q3d cache": a mesh unused for a while, or lost with its GL
// context, drops its vertex data and buffer objects and keeps its record
// (materials, box, name), which is filled again on its next use.
//
// The file: the common data-file header (magic "q3dx", MD5 of the payload),
// then a 40-byte mesh header whose offsets are positions in the whole file,
// then the vertex, index and material records. The reader checks every
// count, size and offset against the real file (no arithmetic overflow),
// every index against the vertex count and every material's range against
// the index and vertex counts; a file that fails is refused with a log line
// and yields no mesh. Vertices are converted into one of four fixed layouts
// (with or without normals, with or without colours).
//
// Main thread only (textures and buffer objects are made here); the pure
// parser `parse_q3d` touches no GL and no global.
#ifndef QV_WORLD_Q3D_H
#define QV_WORLD_Q3D_H

#include <cstddef>
#include <cstdint>

#include <GL/gl.h>

#include "base/cache.h"

const char Q3D_MAGIC[4] = {'q', '3', 'd', 'x'};
const int Q3D_MESH_HEADER_SIZE = 40;
const int Q3D_MATERIAL_READ_SIZE = 172;
const int Q3D_MATERIAL_SIZE_EXTRA_UV = 300;
const int Q3D_TEXTURE_NAME_SIZE = 128;
// The scene tree names a material by (object id << 12) + material: a mesh
// with more would take the next object's names.
const int Q3D_MAX_MATERIALS = 4096;
const int Q3D_FILE_NAME_SIZE = 128;
const int Q3D_CACHE_ITEMS = 1500;
const uint32_t Q3D_CACHE_TIME_LIMIT = 300000;
const uint32_t Q3D_CACHE_SIZE_LIMIT = 8388608;
// Bytes a mesh counts in the cache before its data, and per material.
const int Q3D_CACHE_BASE_SIZE = 200;
const int Q3D_CACHE_MATERIAL_SIZE = 52;

// Vertex option bits of the mesh header.
const uint8_t Q3D_HAS_NORMAL = 0x01;
const uint8_t Q3D_HAS_TANGENT = 0x02;
const uint8_t Q3D_HAS_EXTRA_UV = 0x04;
const uint8_t Q3D_HAS_COLOR = 0x08;
// Vertex format bits.
const uint8_t Q3D_HALF_POSITION = 0x01;
const uint8_t Q3D_HALF_UV = 0x02;
const uint8_t Q3D_HALF_EXTRA_UV = 0x04;
const uint8_t Q3D_COMPRESSED_NORMAL = 0x08;
const uint8_t Q3D_SHORT_INDEX = 0x10;

// One in-memory vertex layout; offsets and stride in bytes.
struct q3d_layout {
	int position_offset;
	int texture_offset;
	int normal_offset; // -1 without normals
	int color_offset;  // -1 without colours
	int stride;
	int position_count;
	int texture_count;
	int normal_count;
	int color_count;
	GLenum position_type;
	GLenum texture_type;
	GLenum normal_type;
	GLenum color_type;
};

// Layout n: n & 1 normals, n & 2 colours.
extern const q3d_layout q3d_layouts[4];

struct q3d_material {
	int texture; // handle; -1 until loaded
	int options; // not 0: alpha-tested
	float min_x, min_y, min_z;
	float max_x, max_y, max_z;
	float max_size; // the box's largest side
	uint32_t index_start; // first index of the material's triangles
	uint32_t index_count;
	uint32_t min_vertex, max_vertex;
	char texture_name[Q3D_TEXTURE_NAME_SIZE]; // as in the file
};

struct q3d_object {
	void *vertex_data; // vertex_count * layout->stride bytes, or null
	void *index_data;  // 16- or 32-bit indices by index_type, or null
	q3d_material *materials;
	int vertex_count;
	int index_count;
	int material_count;
	GLenum index_type; // GL_UNSIGNED_SHORT or GL_UNSIGNED_INT
	GLuint vertex_vbo;
	GLuint index_vbo;
	const q3d_layout *layout;
	float min_x, min_y, min_z;
	float max_x, max_y, max_z;
	float max_size;
	cache_item *cache_ptr; // null when the mesh is in no cache
	char file_name[Q3D_FILE_NAME_SIZE];
};

// Whole run: the mesh cache, null until init_q3d_cache.
extern cache_record *cache_q3d;
// Option: meshes keep their data in GL buffer objects.
extern int use_vertex_buffers;
// Option: meshes are locked as compiled vertex arrays while drawn.
extern int use_compiled_vertex_array;
// Option: materials are drawn by vertex range where GL offers it.
extern int use_draw_range_elements;

// Parses a whole mesh file held in memory into `mesh` (name only used in
// the messages): vertex data, index data and, unless the record already
// has them, materials (texture handles left at -1). 1 on success; 0 after
// a logged refusal, with the record's data freed (the materials array of a
// record that had one before stays).
int parse_q3d(const unsigned char *data, size_t size, const char *name, q3d_object *mesh);

// Creates the mesh cache (start-up); in the editor, empties its mesh table.
void init_q3d_cache();

#ifndef MAP_EDITOR
// The client's mesh cache, on the bounding-box tree and the effect
// engine's obstructions; the editor has a mesh table of its own.

// Shutdown: frees every cached mesh, then the cache (after the 3D objects
// are gone).
void free_q3d_cache();
// The cached mesh of that name, else read and added; null (logged) when
// the file cannot be read.
q3d_object *load_q3d_cache(const char *file);
// Reads the file named in the record into it: textures loaded, buffer
// objects made when enabled, cache size adjusted. Returns the record; on
// failure null, and the record is freed unless it is in the cache (a mesh
// objects still use keeps its record and has no data until a later read).
q3d_object *load_q3d_detail(q3d_object *mesh);
q3d_object *do_load_q3d_detail(q3d_object *mesh);
// Frees the data, the materials and the record.
void free_q3d_pointer(q3d_object *mesh);
// The cache's compaction callback: frees the vertex and index data and the
// buffer objects, keeps the record; returns the bytes released.
int free_q3d_vertex_data(void *mesh);
// Frees everything of the mesh, its record included.
void destroy_q3d(q3d_object *mesh);
#else
// The editor's mesh table: a mesh is read once and shared by every object
// naming it, and lives until the editor exits unless swept by the
// mark-and-sweep pair below.
const int Q3D_TABLE_ENTRIES = 1000;

struct q3d_table_entry {
	char file_name[Q3D_FILE_NAME_SIZE]; // empty: a free entry
	q3d_object *mesh;
	int flag; // set: to be freed by destroy_the_flagged
};

extern q3d_table_entry q3d_cache[Q3D_TABLE_ENTRIES];

// The listed mesh of exactly that name (its flag cleared),
// else the mesh read and listed in the first free entry (unlisted when the
// table is full); null, logged, when it cannot be read.
q3d_object *load_q3d_cache(const char *file);
// Reads the file named in the record into it (textures, buffer objects
// when used); null on failure, with the record freed.
q3d_object *load_q3d_detail(q3d_object *mesh);
// Frees the data, the materials, the buffer objects and the record.
void destroy_q3d(q3d_object *mesh);
// Marks every listed mesh; destroy_the_flagged frees those not requested
// since.
void flag_for_destruction();
void destroy_the_flagged();
#endif

#endif
