// The map file's layout (".qvm"), one definition for both programs: the
// client's map loader and the editor's reader check files with
// parse_map_file and decode records with the map_*_at calls; the editor's
// writer lays its bytes out with the encode_* calls.
//
// Little-endian: a 124-byte header (magic "qvmf", size in tiles, section
// offsets, record sizes and counts, dungeon flag, ambient colour, cluster
// offset), the tile map (width x height bytes), the height map (36 bytes
// per tile), the 3D, 2D, light and particle records and an optional
// cluster grid (one u16 per walk cell).
//
// parse_map_file checks the whole layout against the real file before
// anything is built: the magic, the record sizes, width and height within
// 1..MAP_MAX_TILES, every section inside the file (counts not negative, no
// overflow). A file that fails is refused with a log line (a wrong magic
// or record size is left to the caller to report). Pure, any thread.
#ifndef QV_WORLD_MAP_FORMAT_H
#define QV_WORLD_MAP_FORMAT_H

#include <cstddef>
#include <cstdint>

const char MAP_MAGIC[4] = {'q', 'v', 'm', 'f'};
const int MAP_HEADER_SIZE = 124;
const int MAP_OBJ_3D_SIZE = 144;
const int MAP_OBJ_2D_SIZE = 128;
const int MAP_LIGHT_SIZE = 40;
const int MAP_PARTICLE_SIZE = 104;
const int MAP_RECORD_NAME_SIZE = 80;
// Where the header keeps the size in tiles.
const int MAP_HEADER_WIDTH_AT = 4;
const int MAP_HEADER_HEIGHT_AT = 8;
// Walk cells a tile holds.
const int MAP_CELLS_PER_TILE = 36;
// Tile ids keep x in 12 bits.
const int MAP_MAX_TILES = 4096;
// A 3D record with this blend byte is a deleted object that keeps its id.
const uint8_t MAP_DELETED_OBJECT = 20;

enum map_parse_result {
	MAP_PARSE_OK = 0,
	MAP_PARSE_BAD_MAGIC = 1,
	MAP_PARSE_BAD_SIZES = 2,
	MAP_PARSE_BAD_LAYOUT = 3
};

// A checked map file: pointers into the caller's bytes.
struct map_file_view {
	int32_t width, height; // tiles
	const uint8_t *tiles;
	const uint8_t *heights;
	int32_t obj_3d_count, obj_2d_count, light_count, particle_count;
	const uint8_t *obj_3d, *obj_2d, *lights, *particles;
	const uint8_t *clusters; // null when the file has no whole grid
	uint8_t dungeon;
	float ambient[3];
};

// Decoded records (names always terminated).
struct map_obj_3d_record {
	char file_name[MAP_RECORD_NAME_SIZE + 1];
	float x, y, z, x_rot, y_rot, z_rot;
	uint8_t self_lit, blended;
	float r, g, b;
};
struct map_obj_2d_record {
	char file_name[MAP_RECORD_NAME_SIZE + 1];
	float x, y, z, x_rot, y_rot, z_rot;
};
struct map_light_record {
	float x, y, z, r, g, b;
};
struct map_particle_record {
	char file_name[MAP_RECORD_NAME_SIZE + 1];
	float x, y, z;
};

int parse_map_file(const uint8_t *data, size_t size, const char *name, map_file_view *view);
map_obj_3d_record map_obj_3d_at(const map_file_view &view, int i);
map_obj_2d_record map_obj_2d_at(const map_file_view &view, int i);
map_light_record map_light_at(const map_file_view &view, int i);
map_particle_record map_particle_at(const map_file_view &view, int i);

// What a writer puts in the header; the offsets follow from the counts
// (sections without gaps, the clusters last).
struct map_header_values {
	int32_t width, height;
	int32_t obj_3d_count, obj_2d_count, light_count, particle_count;
	uint8_t dungeon;
	float ambient[3];
};

// The file's length for these counts, clusters included.
uint64_t map_file_size(const map_header_values &values);
// Records are written zeroed but for their fields; a name longer than a
// record holds is cut to 79 characters.
void encode_map_header(const map_header_values &values, uint8_t out[MAP_HEADER_SIZE]);
void encode_map_obj_3d(const map_obj_3d_record &record, uint8_t out[MAP_OBJ_3D_SIZE]);
void encode_map_obj_2d(const map_obj_2d_record &record, uint8_t out[MAP_OBJ_2D_SIZE]);
// Bytes 24 to 39 carry the fixed values every light record has.
void encode_map_light(const map_light_record &record, uint8_t out[MAP_LIGHT_SIZE]);
void encode_map_particle(const map_particle_record &record, uint8_t out[MAP_PARTICLE_SIZE]);

// The occupancy grid the clusters are labelled from: one byte per walk
// cell (width x height cells, row by row), 1 occupied. Marks the cells of
// columns x0..x1-1 and rows y0..y1-1 (inside the grid).
void mark_occupied_cells(uint8_t *cells, int width, int x0, int x1, int y0, int y1);
// Marks the cells under a world box (min x, y, z and max x, y, z): columns
// from (int)(min x / 0.5) up to (int)(max x / 0.5), truncated toward zero,
// clamped to the grid; a box wholly outside marks nothing (huge and NaN
// bounds too).
void mark_occupied_box(uint8_t *cells, int width, int height, const float *min, const float *max);

#endif
