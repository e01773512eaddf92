/*
 * Translates between the bytes of a map file and plain structs, in both directions. For reading,
 * parse_map_file checks the header and section ranges and fills a view that points into the
 * caller's buffer, which has to outlive it; the map_*_at calls then decode one record at a time.
 * For writing, layout_of derives the section offsets from the size and counts, and the writer must
 * place its encoded records in that order. Reader and writer share the offset constants, so
 * changing one changes the format on both sides. Two further functions mark the occupancy grid
 * used for maps that come without clusters.
 */
#include "world/map_format.h"

#include <cstring>

#include "base/qvloggingwrapper.h"
#include "world/le_bytes.h"

namespace
{

// Header fields.
const int H_TILES = 12;
const int H_HEIGHTS = 16;
const int H_3D_SIZE = 20;
const int H_3D_COUNT = 24;
const int H_3D_OFFSET = 28;
const int H_2D_SIZE = 32;
const int H_2D_COUNT = 36;
const int H_2D_OFFSET = 40;
const int H_LIGHT_SIZE = 44;
const int H_LIGHT_COUNT = 48;
const int H_LIGHT_OFFSET = 52;
const int H_DUNGEON = 56;
// encode_map_header sets this byte to 1; parse_map_file doesn't read it.
const int H_WRITTEN_BY_EDITOR = 57;
const int H_AMBIENT = 60;
const int H_PARTICLE_SIZE = 72;
const int H_PARTICLE_COUNT = 76;
const int H_PARTICLE_OFFSET = 80;
const int H_CLUSTERS = 84;

// Record fields.
const int AT_POSITION = 80;
// Six floats from byte 80 end at 104, where the two flag bytes follow. Bytes 106 and 107 stay
// unused, and the colour starts at 108.
const int AT_SELF_LIT = 104;
const int AT_BLENDED = 105;
const int AT_COLOUR = 108;
// The six floats of a light fill bytes 0 to 23, and the 16 fixed bytes complete the 40-byte
// record.
const int LIGHT_FIXED_AT = 24;
// Bytes 24 to 39 of every light record.
const uint8_t LIGHT_FIXED[16] = {255, 255, 255, 0, 0, 0, 0, 0, 0x00, 0x80, 0, 0, 0, 0, 0, 0};

// A name may fill all 80 bytes of its field without a terminator, so out needs 81 bytes and the
// last one is set here.
void copy_name(char *out, const uint8_t *field)
{
	memcpy(out, field, MAP_RECORD_NAME_SIZE);
	out[MAP_RECORD_NAME_SIZE] = '\0';
}

// Writes no terminator and no padding: the caller must have zeroed the record. A 100-character
// name gives 79 bytes and leaves the field's last byte 0.
void put_name(uint8_t *field, const char *name)
{
	size_t length = strnlen(name, MAP_RECORD_NAME_SIZE - 1);
	memcpy(field, name, length);
}

// Callers pass the address of a record's first float and count on the others lying right behind
// it. The order of those struct members is therefore part of the file format.
void read_floats(const uint8_t *p, int count, float *out)
{
	for (int i = 0; i < count; i++)
		out[i] = le_f32(p + 4 * i);
}

// Shifts give the same bytes on any host: 0x01020304 is written as 04 03 02 01.
void put_u32(uint8_t *p, uint32_t value)
{
	p[0] = static_cast<uint8_t>(value);
	p[1] = static_cast<uint8_t>(value >> 8);
	p[2] = static_cast<uint8_t>(value >> 16);
	p[3] = static_cast<uint8_t>(value >> 24);
}

// Accepts the 64-bit layout offsets but keeps the low 32 bits, so a file's sections have to start
// within the range of a signed 32-bit offset.
void put_i32(uint8_t *p, int64_t value)
{
	put_u32(p, static_cast<uint32_t>(value));
}

void put_floats(uint8_t *p, int count, const float *values)
{
	for (int i = 0; i < count; i++) {
		uint32_t bits;
		// Copies the float's bit pattern; a cast would convert the number instead.
		memcpy(&bits, &values[i], sizeof(bits));
		put_u32(p + 4 * i, bits);
	}
}

// The section offsets a writer lays out.
struct layout {
	int64_t tiles, heights, obj_3d, obj_2d, lights, particles, clusters, end;
};

// Each section starts where the one before ends. A 2 x 1 map with one 3D object and nothing else
// has tiles at 124, heights at 126, the object at 198, then 2D, lights, particles and clusters all
// at 342, and ends at 486 (2 x 36 cells of two bytes).
layout layout_of(const map_header_values &v)
{
	layout l;
	// Widened before multiplying, so that large sizes don't overflow 32 bits.
	const int64_t tiles = static_cast<int64_t>(v.width) * v.height;
	l.tiles = MAP_HEADER_SIZE;
	l.heights = l.tiles + tiles;
	l.obj_3d = l.heights + tiles * MAP_CELLS_PER_TILE;
	l.obj_2d = l.obj_3d + static_cast<int64_t>(v.obj_3d_count) * MAP_OBJ_3D_SIZE;
	l.lights = l.obj_2d + static_cast<int64_t>(v.obj_2d_count) * MAP_OBJ_2D_SIZE;
	l.particles = l.lights + static_cast<int64_t>(v.light_count) * MAP_LIGHT_SIZE;
	l.clusters = l.particles + static_cast<int64_t>(v.particle_count) * MAP_PARTICLE_SIZE;
	l.end = l.clusters + tiles * MAP_CELLS_PER_TILE * 2;
	return l;
}

// The walk cell of a coordinate, truncated toward zero; -1 for values of
// -0.5 and below (and NaN), `limit` for those at or past it.
int truncated_cell(float v, int limit)
{
	// Walk cells are half a unit wide: 3.7 becomes 7.4 and then cell 7, while -0.3 becomes -0.6
	// and truncates to cell 0.
	float cell = 2.0f * v;
	// Written as a negated test because NaN fails every comparison and so lands here too.
	if (!(cell > -1.0f))
		return -1;
	// Has to come before the cast, since converting a float too large for an int is undefined.
	if (cell >= static_cast<float>(limit))
		return limit;
	return static_cast<int>(cell);
}

} // namespace

// Does no clamping. The ranges must lie inside the grid and x1 must not be below x0, or the byte
// count would wrap to a huge value; mark_occupied_box sees to both.
void mark_occupied_cells(uint8_t *cells, int width, int x0, int x1, int y0, int y1)
{
	for (int y = y0; y < y1; y++)
		memset(&cells[static_cast<size_t>(y) * width + x0], 1, static_cast<size_t>(x1 - x0));
}

void mark_occupied_box(uint8_t *cells, int width, int height, const float *min, const float *max)
{
	int x0 = truncated_cell(min[0], width), y0 = truncated_cell(min[1], height);
	// The +1 turns the last touched cell into an exclusive end. A box from x 1.2 to 2.6 gives
	// cells 2 and 5, so x1 is 6 and columns 2 to 5 are marked.
	int x1 = truncated_cell(max[0], width) + 1, y1 = truncated_cell(max[1], height) + 1;
	x0 = x0 < 0 ? 0 : x0, y0 = y0 < 0 ? 0 : y0;
	// After clamping, a box left of the grid has x0 = x1 = 0 and one to the right has both equal
	// to width, so the test below drops it. Rows work the same way.
	x1 = x1 > width ? width : x1, y1 = y1 > height ? height : y1;
	if (x0 < x1 && y0 < y1)
		mark_occupied_cells(cells, width, x0, x1, y0, y1);
}

// Callers may use the view only after MAP_PARSE_OK, because a refusal can leave it partly filled.
// A bad magic is told apart from a bad layout so that the caller can treat them differently.
int parse_map_file(const uint8_t *data, size_t size, const char *name, map_file_view *view)
{
	memset(view, 0, sizeof(*view));
	LOG_DEBUG("Checking map '%s' file signature.", name);
	// The size test guards the comparison against a file shorter than the magic itself.
	if (size < sizeof(MAP_MAGIC) || memcmp(data, MAP_MAGIC, sizeof(MAP_MAGIC)) != 0)
		return MAP_PARSE_BAD_MAGIC;
	// One of ours, cut short: refused, but no reason to quit.
	if (size < static_cast<size_t>(MAP_HEADER_SIZE)) {
		LOG_ERROR("Map '%s' is shorter than its %d-byte header: %zu bytes", name, MAP_HEADER_SIZE, size);
		return MAP_PARSE_BAD_LAYOUT;
	}
	LOG_DEBUG("Checking map '%s' sizes.", name);
	// Read ahead of the other counts because the particle record size is checked only when the
	// file has particles.
	view->particle_count = le_i32(data + H_PARTICLE_COUNT);
	if (le_i32(data + H_3D_SIZE) != MAP_OBJ_3D_SIZE || le_i32(data + H_2D_SIZE) != MAP_OBJ_2D_SIZE ||
		le_i32(data + H_LIGHT_SIZE) != MAP_LIGHT_SIZE ||
		(view->particle_count >= 1 && le_i32(data + H_PARTICLE_SIZE) != MAP_PARTICLE_SIZE))
		return MAP_PARSE_BAD_SIZES;
	view->width = le_i32(data + MAP_HEADER_WIDTH_AT);
	view->height = le_i32(data + MAP_HEADER_HEIGHT_AT);
	view->obj_3d_count = le_i32(data + H_3D_COUNT);
	view->obj_2d_count = le_i32(data + H_2D_COUNT);
	view->light_count = le_i32(data + H_LIGHT_COUNT);
	if (view->particle_count < 0)
		view->particle_count = -1;
	int32_t tiles_at = le_i32(data + H_TILES), heights_at = le_i32(data + H_HEIGHTS);
	int32_t obj_3d_at = le_i32(data + H_3D_OFFSET), obj_2d_at = le_i32(data + H_2D_OFFSET);
	int32_t lights_at = le_i32(data + H_LIGHT_OFFSET), particles_at = le_i32(data + H_PARTICLE_OFFSET);
	// Computed before the limits are checked, which is fine in 64 bits: the product of two 32-bit
	// values always fits.
	int64_t tiles = static_cast<int64_t>(view->width) * view->height;
	if (view->width < 1 || view->height < 1 || view->width > MAP_MAX_TILES || view->height > MAP_MAX_TILES ||
		!range_inside(size, tiles_at, 1, tiles) || !range_inside(size, heights_at, MAP_CELLS_PER_TILE, tiles) ||
		!range_inside(size, obj_3d_at, view->obj_3d_count, MAP_OBJ_3D_SIZE) ||
		!range_inside(size, obj_2d_at, view->obj_2d_count, MAP_OBJ_2D_SIZE) ||
		!range_inside(size, lights_at, view->light_count, MAP_LIGHT_SIZE) ||
		!range_inside(size, particles_at, view->particle_count, MAP_PARTICLE_SIZE)) {
		LOG_ERROR("Map '%s' does not fit its file: size <%d, %d>, %d 3D, %d 2D, %d lights, %d particles in %zu bytes",
			name, view->width, view->height, view->obj_3d_count, view->obj_2d_count, view->light_count,
			view->particle_count, size);
		return MAP_PARSE_BAD_LAYOUT;
	}
	// The pointers are formed only now that all the required sections are known to lie inside the
	// buffer.
	view->tiles = data + tiles_at;
	view->heights = data + heights_at;
	view->obj_3d = data + obj_3d_at;
	view->obj_2d = data + obj_2d_at;
	view->lights = data + lights_at;
	view->particles = data + particles_at;
	int32_t clusters_at = le_i32(data + H_CLUSTERS);
	// Clusters are optional. An offset below 1 or a grid running past the end isn't an error; the
	// pointer stays null and the loader computes clusters itself.
	if (clusters_at >= 1 && range_inside(size, clusters_at, tiles * MAP_CELLS_PER_TILE, 2))
		view->clusters = data + clusters_at;
	view->dungeon = data[H_DUNGEON];
	read_floats(data + H_AMBIENT, 3, view->ambient);
	return MAP_PARSE_OK;
}

// The index isn't checked: it must be from 0 to obj_3d_count - 1. The same rule holds for the
// other three decoders with their own counts.
map_obj_3d_record map_obj_3d_at(const map_file_view &view, int i)
{
	const uint8_t *p = view.obj_3d + static_cast<size_t>(i) * MAP_OBJ_3D_SIZE;
	map_obj_3d_record r;
	copy_name(r.file_name, p);
	read_floats(p + AT_POSITION, 6, &r.x);
	r.self_lit = p[AT_SELF_LIT];
	r.blended = p[AT_BLENDED];
	read_floats(p + AT_COLOUR, 3, &r.r);
	return r;
}

map_obj_2d_record map_obj_2d_at(const map_file_view &view, int i)
{
	const uint8_t *p = view.obj_2d + static_cast<size_t>(i) * MAP_OBJ_2D_SIZE;
	map_obj_2d_record r;
	copy_name(r.file_name, p);
	read_floats(p + AT_POSITION, 6, &r.x);
	return r;
}

// Decodes the first 24 bytes; the fixed bytes behind them are not looked at.
map_light_record map_light_at(const map_file_view &view, int i)
{
	map_light_record r;
	read_floats(view.lights + static_cast<size_t>(i) * MAP_LIGHT_SIZE, 6, &r.x);
	return r;
}

// Bytes 92 to 103 of the record are not decoded, and encode_map_particle leaves them zero.
map_particle_record map_particle_at(const map_file_view &view, int i)
{
	const uint8_t *p = view.particles + static_cast<size_t>(i) * MAP_PARTICLE_SIZE;
	map_particle_record r;
	copy_name(r.file_name, p);
	read_floats(p + AT_POSITION, 3, &r.x);
	return r;
}

// Uses the same layout as the header, so a buffer of this length ends exactly behind the cluster
// grid.
uint64_t map_file_size(const map_header_values &values)
{
	return static_cast<uint64_t>(layout_of(values).end);
}

void encode_map_header(const map_header_values &values, uint8_t out[MAP_HEADER_SIZE])
{
	const layout l = layout_of(values);
	// Bytes no field covers, such as 58, 59 and 88 to 123, stay zero.
	memset(out, 0, MAP_HEADER_SIZE);
	memcpy(out, MAP_MAGIC, sizeof(MAP_MAGIC));
	put_i32(out + MAP_HEADER_WIDTH_AT, values.width);
	put_i32(out + MAP_HEADER_HEIGHT_AT, values.height);
	put_i32(out + H_TILES, l.tiles);
	put_i32(out + H_HEIGHTS, l.heights);
	put_i32(out + H_3D_SIZE, MAP_OBJ_3D_SIZE);
	put_i32(out + H_3D_COUNT, values.obj_3d_count);
	put_i32(out + H_3D_OFFSET, l.obj_3d);
	put_i32(out + H_2D_SIZE, MAP_OBJ_2D_SIZE);
	put_i32(out + H_2D_COUNT, values.obj_2d_count);
	put_i32(out + H_2D_OFFSET, l.obj_2d);
	put_i32(out + H_LIGHT_SIZE, MAP_LIGHT_SIZE);
	put_i32(out + H_LIGHT_COUNT, values.light_count);
	put_i32(out + H_LIGHT_OFFSET, l.lights);
	out[H_DUNGEON] = values.dungeon;
	out[H_WRITTEN_BY_EDITOR] = 1;
	put_floats(out + H_AMBIENT, 3, values.ambient);
	put_i32(out + H_PARTICLE_SIZE, MAP_PARTICLE_SIZE);
	put_i32(out + H_PARTICLE_COUNT, values.particle_count);
	put_i32(out + H_PARTICLE_OFFSET, l.particles);
	// Never below 124, so parse_map_file will look for a grid there. The writer has to append one,
	// two bytes per walk cell.
	put_i32(out + H_CLUSTERS, l.clusters);
}

void encode_map_obj_3d(const map_obj_3d_record &record, uint8_t out[MAP_OBJ_3D_SIZE])
{
	// Must precede put_name, which relies on the zeros for the name's terminator.
	memset(out, 0, MAP_OBJ_3D_SIZE);
	put_name(out, record.file_name);
	put_floats(out + AT_POSITION, 6, &record.x);
	out[AT_SELF_LIT] = record.self_lit;
	out[AT_BLENDED] = record.blended;
	put_floats(out + AT_COLOUR, 3, &record.r);
}

void encode_map_obj_2d(const map_obj_2d_record &record, uint8_t out[MAP_OBJ_2D_SIZE])
{
	memset(out, 0, MAP_OBJ_2D_SIZE);
	put_name(out, record.file_name);
	put_floats(out + AT_POSITION, 6, &record.x);
}

void encode_map_light(const map_light_record &record, uint8_t out[MAP_LIGHT_SIZE])
{
	// Needs no clearing first: 24 bytes of floats and 16 fixed bytes cover the whole record.
	put_floats(out, 6, &record.x);
	memcpy(out + LIGHT_FIXED_AT, LIGHT_FIXED, sizeof(LIGHT_FIXED));
}

void encode_map_particle(const map_particle_record &record, uint8_t out[MAP_PARTICLE_SIZE])
{
	memset(out, 0, MAP_PARTICLE_SIZE);
	put_name(out, record.file_name);
	put_floats(out + AT_POSITION, 3, &record.x);
}
