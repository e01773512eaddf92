// Tile map and height map of the current map. A tile is 3.0 world units
// square and holds 6 by 6 walk cells of 0.5 units; both grids are row by
// row, x fastest. Tile bytes: 255 a hole, 0 and 231..254 water (reflecting
// up to 239, and 0), 1..230 ground texture n. Height bytes: the low 6 bits
// are the level, 0 unwalkable; height = byte * 0.2 - 2.2.
//
// The map reader fills the grids and the tile textures; unload_map frees
// them. Every query bounds-checks its cell and answers a neutral value
// outside the map. The ground is drawn from the terrain items the
// bounding-box tree finds visible, runs of one texture in one draw call.
// Main thread only.
#ifndef QV_WORLD_TILES_H
#define QV_WORLD_TILES_H

#include <cstdint>

#include <GL/gl.h>

const int TILE_CELLS = 6; // walk cells along a tile's side
const float TILE_SIZE = 3.0f;
const int MAP_TILE_TEXTURES = 256;
const uint8_t TILE_NONE = 255;

// Per map: width and height in tiles, both 0 while no map is loaded, and
// the two grids (null without a map).
extern int tile_map_size_x;
extern int tile_map_size_y;
extern uint8_t *tile_map;
extern uint8_t *height_map;
// Per map: the ground textures by tile byte (0 without a map).
extern int map_tiles[MAP_TILE_TEXTURES];

// Whole run: the corners (x, y) of the visible ground tiles, four per tile,
// their count and the stream buffer they are uploaded to (0: none).
extern float *ground_tile_vertices;
extern int ground_tile_count;
extern GLuint ground_tile_buffer;

// Whole run: how far the water tiles on the map's outer edges are stretched
// outwards, so that the water reaches the horizon.
extern float water_tiles_extension;

// 1 for the water bytes (0 and 231..254), and for those that reflect.
int is_water_tile(int byte);
int is_reflecting_tile(int byte);

// The walk cell of a world coordinate (trunc(2 * v)); -1 for values that
// lie far outside any map (and NaN), so that no cast can overflow.
int world_to_cell(float v);

// Ground height of walk cell (x, y) (truncated towards zero); 0.0 outside
// the map. An unwalkable cell averages its walkable 3 by 3 neighbours.
float get_tile_height(float x, float y);
int get_tile_walkable(int x, int y);
int get_tile_valid(int x, int y);
// The tile byte of the tile holding cell (x, y), -1 outside.
int get_tile_type(int x, int y);

// Registers the 255 ground textures "./3dobjects/tile<n>".
void load_map_tiles();
// Sizes the water, ground and reflection lists from the tile map's counts.
void init_map_tile_lists();
void free_map_tile_lists();
void resize_ground_tile_list(int n);

// One draw call of the ground: `count` quads from quad `first` (counted
// from the first item drawn), all with one texture.
struct tile_run {
	int texture;
	int first;
	int count;
};
// The runs of consecutive items first..last-1 of the current intersection
// that share a texture, in order; returns the number of runs, of which the
// first `capacity` are stored.
int collect_tile_runs(unsigned int first, unsigned int last, int fallback_texture, tile_run *runs, int capacity);

// Draws the visible ground tiles.
void draw_tile_map();
// Draws the quads of intersection items first..last-1 from the bound vertex
// array whose vertex 4 * start belongs to item first; byte 0 uses the
// fallback texture.
void draw_quad_tiles(unsigned int first, unsigned int last, int start, int fallback_texture);
// Texture coordinates S and T of the active unit generated from the object
// planes s and t (the ground's and the water's noise use them).
void set_object_planes(const GLfloat *s, const GLfloat *t);

#endif
