// The map file reader (".qvm", also found as ".gz" and ".xz" by the file
// system). Layout, little-endian: a 124-byte header (magic "qvmf", size in
// tiles, section offsets, record sizes and counts, dungeon flag, ambient
// colour, cluster offset), the tile map (width x height bytes), the height
// map (36 bytes per tile), the 3D, 2D, light and particle records and an
// optional cluster grid (one u16 per walk cell).
//
// parse_map_file checks the whole layout against the real file before
// anything is built: the magic, the record sizes, width and height within
// 1..MAP_MAX_TILES, every section inside the file (counts not negative, no
// overflow). A file that fails is refused with a log line; a wrong magic
// or record size also asks the client to quit (the map is not one of
// ours), a file of the right magic cut short inside its header does not. do_load_map then builds the world from the checked view. Main
// thread only; parse_map_file is pure.
#ifndef QV_WORLD_MAP_IO_H
#define QV_WORLD_MAP_IO_H

#include <cstddef>
#include <cstdint>

const char MAP_MAGIC[4] = {'q', 'v', 'm', 'f'};
const int MAP_HEADER_SIZE = 124;
const int MAP_OBJ_3D_SIZE = 144;
const int MAP_OBJ_2D_SIZE = 128;
const int MAP_LIGHT_SIZE = 40;
const int MAP_PARTICLE_SIZE = 104;
const int MAP_RECORD_NAME_SIZE = 80;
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

typedef void (*map_progress_func)(const char *text, float percent);
// do_load_map between the debug marks "load map".
int load_map(const char *file, map_progress_func progress);
// Reads the map file into the world; 1 on success, 0 on failure.
int do_load_map(const char *file, map_progress_func progress);
// The header's size in tiles; 0 when the file cannot be opened or is too
// short for it.
int get_map_size(const char *file, int *x, int *y);
// The running offset that lifts consecutive 2D objects apart (whole run).
extern float map_2d_z_offset;

#endif
