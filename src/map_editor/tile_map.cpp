/*
 * Loads and draws the ground tiles and answers height and walkability questions about the map's
 * cells. Tile values index tile_list, which load_map_tiles must fill before draw_tile_map binds
 * from it. The height map is finer than the tile map, with CELLS_PER_TILE cells along each tile
 * side. Its queries check bounds before reading.
 */
#include "map_editor/tile_map.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <GL/gl.h>

#include "map_editor/camera.h"
#include "map_editor/main.h"
#include "map_editor/map_io.h"
#include "render/textures.h"

int tile_list[TILE_TEXTURES];
image_record map_tiles[TILE_TEXTURES];

namespace
{

const uint8_t FIRST_LAKE_TILE = 231;
const uint8_t LEVEL_BITS = 0x3f;
const float HEIGHT_STEP = 0.2f;
const float HEIGHT_BASE = -2.2f;
const char tile_texture_format[] = "./3dobjects/tile%i.dds";

int cells_x()
{
	return tile_map_size_x * CELLS_PER_TILE;
}

int cells_y()
{
	return tile_map_size_y * CELLS_PER_TILE;
}

// No bounds check here: callers go through get_tile_valid first.
uint8_t height_at(int x, int y)
{
	return height_map[static_cast<size_t>(y) * cells_x() + x];
}

// Rejects 0, the lake tiles from 231 up and the no-tile value 255.
bool is_ground(uint8_t v)
{
	return v != 0 && v < FIRST_LAKE_TILE;
}

int clamp_low(int v)
{
	return v < 0 ? 0 : v;
}

} // namespace

// Only forgets the handles, so that the next load_map_tiles asks for the textures again.
void clear_tile_list()
{
	for (int &handle : tile_list)
		handle = 0;
}

void load_map_tiles()
{
	if (!tile_map)
		return;
	const size_t tiles = static_cast<size_t>(tile_map_size_x) * tile_map_size_y;
	for (size_t i = 0; i < tiles; i++) {
		const uint8_t v = tile_map[i];
		// A nonzero handle marks a value as already loaded, so repeated tiles cost no further
		// load.
		if (v == NO_TILE || tile_list[v] != 0)
			continue;
		const int n = (v == 0 && dungeon) ? FIRST_LAKE_TILE : v;
		char name[64];
		snprintf(name, sizeof(name), tile_texture_format, n);
		tile_list[n] = load_texture_cached(name, TEXTURE_WORLD);
	}
}

// Gives inclusive bounds around the camera's tile. With the camera on column 5, zoom 3.7 and a map
// 7 tiles wide, the columns are 2 to 6. A camera far past the edge gives first above last, and
// nothing is drawn.
void tile_draw_range(int *first_column, int *last_column, int *first_row, int *last_row)
{
	const int c = static_cast<int>(camera_x < 0 ? -camera_x : camera_x) / TILE_WORLD_SIZE;
	const int r = static_cast<int>(camera_y < 0 ? -camera_y : camera_y) / TILE_WORLD_SIZE;
	const int z = static_cast<int>(zoom_level);
	*first_column = clamp_low(c - z);
	*last_column = c + z < tile_map_size_x - 1 ? c + z : tile_map_size_x - 1;
	*first_row = clamp_low(r - z);
	*last_row = r + z < tile_map_size_y - 1 ? r + z : tile_map_size_y - 1;
}

void draw_tile_map()
{
	if (!tile_map)
		return;
	int x0, x1, y0, y1;
	tile_draw_range(&x0, &x1, &y0, &y1);
	for (int i = y0; i <= y1; i++)
		for (int j = x0; j <= x1; j++) {
			const uint8_t v = tile_map[static_cast<size_t>(i) * tile_map_size_x + j];
			if (!is_ground(v))
				continue;
			// The texture can differ from tile to tile and cannot be changed between glBegin and
			// glEnd, so each tile is its own quad.
			bind_texture(tile_list[v]);
			const float x = static_cast<float>(TILE_WORLD_SIZE * j), y = static_cast<float>(TILE_WORLD_SIZE * i);
			const float s = static_cast<float>(TILE_WORLD_SIZE);
			glBegin(GL_QUADS);
			glTexCoord2f(0.0f, 0.0f);
			glVertex3f(x, y + s, 0.0f);
			glTexCoord2f(0.0f, 1.0f);
			glVertex3f(x, y, 0.0f);
			glTexCoord2f(1.0f, 1.0f);
			glVertex3f(x + s, y, 0.0f);
			glTexCoord2f(1.0f, 0.0f);
			glVertex3f(x + s, y + s, 0.0f);
			glEnd();
		}
}

void destroy_map_tiles()
{
	for (image_record &image : map_tiles) {
		free(image.data);
		// Zeroing the record clears the freed pointer, so a second call does nothing harmful.
		memset(&image, 0, sizeof(image));
	}
}

int get_tile_valid(int x, int y)
{
	return height_map && x >= 0 && y >= 0 && x < cells_x() && y < cells_y();
}

// Only the low six bits count, so a byte of 64 is not walkable although it is nonzero.
int get_tile_walkable(int x, int y)
{
	return get_tile_valid(x, y) && (height_at(x, y) & LEVEL_BITS) != 0;
}

float get_tile_height(float fx, float fy)
{
	// Refused before the cast: a huge or NaN value has no int.
	if (!(fx > -1.0f && fy > -1.0f && fx < cells_x() && fy < cells_y()))
		return 0.0f;
	const int x = static_cast<int>(fx), y = static_cast<int>(fy);
	// Still needed after the range test, as it also catches a missing height map.
	if (!get_tile_valid(x, y))
		return 0.0f;
	const uint8_t b = height_at(x, y);
	// A byte of 11 is height 0.0 and 21 is 2.0.
	if (b != 0)
		return b * HEIGHT_STEP + HEIGHT_BASE;
	// A zero cell borrows the average of its walkable neighbours; the validity check inside
	// get_tile_walkable drops those beyond the map edge.
	int sum = 0, count = 0;
	for (int dy = -1; dy <= 1; dy++)
		for (int dx = -1; dx <= 1; dx++)
			if (get_tile_walkable(x + dx, y + dy)) {
				sum += height_at(x + dx, y + dy);
				count++;
			}
	// No neighbour gives the base height -2.2, and a single one gives its own height.
	if (count < 2)
		return sum * HEIGHT_STEP + HEIGHT_BASE;
	// The average is rounded down to a whole level: 11, 12 and 12 give 35 / 3 = 11, so height 0.0.
	return static_cast<float>(sum / count) * HEIGHT_STEP + HEIGHT_BASE;
}
