/*
 * Answers questions about the map's tiles and heights and draws the visible ground. tile_map has
 * one byte per tile, while height_map has one per cell, with TILE_CELLS cells along each tile
 * side; the lookups take cell coordinates. After a map is loaded, init_map_tile_lists must size
 * the arrays before draw_tile_map can draw. That function reads the terrain items of the current
 * list of main_bbox_tree, rebuilds the corner vertices only when the list is marked as changed,
 * and draws neighbours in the list that share a texture with one call.
 */
#include "world/tiles.h"

#include <cstdlib>

#include "base/asc.h"
#include "fsaa/fsaa.h"
#include "world/bbox_tree.h"
#include "world/frustum.h"
#include "render/load_gl_extensions.h"
#include "render/textures.h"
#include "world/map.h"
#include "world/q3d.h"
#include "world/reflection.h"
#include "world/shadows.h"

// Per map.
int tile_map_size_x = 0;
int tile_map_size_y = 0;
uint8_t *tile_map = NULL;
uint8_t *height_map = NULL;
int map_tiles[MAP_TILE_TEXTURES];
// Whole run.
float *ground_tile_vertices = NULL;
int ground_tile_count = 0;
GLuint ground_tile_buffer = 0;
float water_tiles_extension = 200.0f;

namespace
{

const uint8_t LEVEL_MASK = 0x3f;
const float HEIGHT_STEP = 0.2f;
const float HEIGHT_BASE = 2.2f;
const int FLOATS_PER_TILE = 8;
// The ground lies this far below height 0, under the water and decals.
const float GROUND_DEPTH = -0.001f;

// Level 11 is height 0, level 0 is -2.2 and level 16 is 1.0.
float level_height(float level)
{
	return level * HEIGHT_STEP - HEIGHT_BASE;
}

int cell_width()
{
	return tile_map_size_x * TILE_CELLS;
}

int cell_height()
{
	return tile_map_size_y * TILE_CELLS;
}

// The texture of a terrain item: map_tiles of its tile byte, the fallback
// for byte 0 (water drawn by the ground routine's callers).
int tile_texture(uint32_t id, int fallback_texture)
{
	// The id packs the tile's x in the low 12 bits and y above them: 0x3005 is x 5, y 3.
	uint32_t tx = id & 0xfff, ty = id >> 12;
	if (!tile_map || tx >= static_cast<uint32_t>(tile_map_size_x) || ty >= static_cast<uint32_t>(tile_map_size_y))
		return fallback_texture;
	uint8_t byte = tile_map[tx + ty * static_cast<size_t>(tile_map_size_x)];
	return byte == 0 ? fallback_texture : map_tiles[byte];
}

// Writes four corners per listed tile, counter-clockwise from above as face culling needs, in list
// order, so that item i starts at vertex 4 * i. The array must already have room for them;
// resize_ground_tile_list provides it.
void rebuild_ground_vertices(const intersect_list &list)
{
	uint32_t start = list.start[TYPE_TERRAIN], stop = list.stop[TYPE_TERRAIN];
	ground_tile_count = stop > start ? static_cast<int>(stop - start) : 0;
	for (int i = 0; i < ground_tile_count; i++) {
		uint32_t id = list.items[start + i].id;
		float x = TILE_SIZE * (id & 0xfff), y = TILE_SIZE * (id >> 12);
		float *v = ground_tile_vertices + i * FLOATS_PER_TILE;
		v[0] = x, v[1] = y + TILE_SIZE;
		v[2] = x, v[3] = y;
		v[4] = x + TILE_SIZE, v[5] = y;
		v[6] = x + TILE_SIZE, v[7] = y + TILE_SIZE;
	}
	if (have_extension(arb_vertex_buffer_object) && ground_tile_buffer) {
		QVglBindBufferARB(GL_ARRAY_BUFFER_ARB, ground_tile_buffer);
		QVglBufferDataARB(GL_ARRAY_BUFFER_ARB, ground_tile_count * FLOATS_PER_TILE * sizeof(float),
			ground_tile_vertices, GL_DYNAMIC_DRAW_ARB);
		// Unbinding matters: while a buffer is bound, GL takes array pointers as offsets into it.
		QVglBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
	}
}

int cloud_shadows_drawn()
{
	return !dungeon && clouds_shadows;
}

int cloud_planes_used()
{
	return !dungeon && (clouds_shadows || use_shadow_mapping);
}

void disable_planes()
{
	glDisable(GL_TEXTURE_GEN_S);
	glDisable(GL_TEXTURE_GEN_T);
}

// Sets up the second texture unit, whose coordinates come from the ground position plus the cloud
// movement. Shadow mapping needs these planes even without cloud shadows. It ends on the base
// unit, and end_cloud_unit must follow under the same settings to undo it.
void start_cloud_unit()
{
	int shadows = cloud_shadows_drawn();
	int planes = cloud_planes_used();
	if (!(shadows || planes) || !QVglActiveTexture)
		return;
	QVglActiveTexture(detail_texture_unit);
	if (shadows) {
		glEnable(GL_TEXTURE_2D);
		bind_texture_unbuffered(ground_detail_text);
	}
	if (planes) {
		const GLfloat s[4] = {1.0f / texture_scale, 0.0f, 0.0f, clouds_movement_u};
		const GLfloat t[4] = {0.0f, 1.0f / texture_scale, 0.0f, clouds_movement_v};
		set_object_planes(s, t);
	}
	QVglActiveTexture(base_texture_unit);
	glEnable(GL_TEXTURE_2D);
}

void end_cloud_unit()
{
	int shadows = cloud_shadows_drawn();
	if (!(shadows || cloud_planes_used()) || !QVglActiveTexture)
		return;
	QVglActiveTexture(detail_texture_unit);
	disable_planes();
	if (shadows)
		glDisable(GL_TEXTURE_2D);
	QVglActiveTexture(base_texture_unit);
}

} // namespace

// GL computes s and t as the dot product of these planes with (x, y, z, 1), so the tiles need no
// texture coordinates of their own. It affects the active texture unit only.
void set_object_planes(const GLfloat *s, const GLfloat *t)
{
	glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
	glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
	glTexGenfv(GL_S, GL_OBJECT_PLANE, s);
	glTexGenfv(GL_T, GL_OBJECT_PLANE, t);
	glEnable(GL_TEXTURE_GEN_S);
	glEnable(GL_TEXTURE_GEN_T);
}

int is_water_tile(int byte)
{
	return byte == 0 || (byte >= 231 && byte <= 254);
}

// Of the water bytes, 0 and 231 to 239 reflect, while 240 to 254 do not.
int is_reflecting_tile(int byte)
{
	return is_water_tile(byte) && byte <= 239;
}

// Cells are half a unit wide: 3.7 is cell 7. The cast cuts towards zero, so -0.4 is still cell 0.
// The negated test also sends NaN to -1, before a cast that could not represent it.
int world_to_cell(float v)
{
	float cell = 2.0f * v;
	if (!(cell > -1.0f && cell < 1.0e9f))
		return -1;
	return static_cast<int>(cell);
}

int get_tile_valid(int x, int y)
{
	return x >= 0 && y >= 0 && x < cell_width() && y < cell_height();
}

int get_tile_walkable(int x, int y)
{
	if (!get_tile_valid(x, y) || !height_map)
		return 0;
	return (height_map[x + y * static_cast<size_t>(cell_width())] & LEVEL_MASK) != 0;
}

int get_tile_type(int x, int y)
{
	// Signs are tested before the division, which would turn -1 into tile 0.
	if (x < 0 || y < 0 || !tile_map)
		return -1;
	int tx = x / TILE_CELLS, ty = y / TILE_CELLS;
	if (tx >= tile_map_size_x || ty >= tile_map_size_y)
		return -1;
	return tile_map[tx + ty * static_cast<size_t>(tile_map_size_x)];
}

float get_tile_height(float fx, float fy)
{
	// Truncation first: -0.5 is cell 0; the range test then refuses what a
	// cast of a huge or NaN value could not represent.
	if (!(fx > -1.0f && fy > -1.0f && fx < cell_width() && fy < cell_height()) || !height_map)
		return 0.0f;
	int x = static_cast<int>(fx), y = static_cast<int>(fy);
	int width = cell_width();
	uint8_t byte = height_map[x + y * static_cast<size_t>(width)];
	if (byte != 0)
		return level_height(byte);
	// A cell with byte 0 has no height of its own and takes the mean of the walkable cells around
	// it: levels 10 and 12 give 11, which is height 0. With no such neighbour the sum stays 0 and
	// the result is -2.2.
	int sum = 0, count = 0;
	for (int dy = -1; dy <= 1; dy++)
		for (int dx = -1; dx <= 1; dx++)
			if (get_tile_walkable(x + dx, y + dy)) {
				sum += height_map[(x + dx) + (y + dy) * static_cast<size_t>(width)];
				count++;
			}
	float level = count < 2 ? static_cast<float>(sum) : static_cast<float>(sum) / count;
	return level_height(level);
}

void load_map_tiles()
{
	// Slot i gets texture i, so a tile byte indexes map_tiles directly. The last slot is not
	// loaded.
	for (int i = 0; i < MAP_TILE_TEXTURES - 1; i++) {
		char name[64];
		safe_snprintf(name, sizeof(name), "./3dobjects/tile%i", i);
		map_tiles[i] = load_texture_cached(name, TEXTURE_WORLD);
	}
}

void init_map_tile_lists()
{
	int water = 0, ground = 0;
	size_t count = static_cast<size_t>(tile_map_size_x) * static_cast<size_t>(tile_map_size_y);
	for (size_t i = 0; tile_map && i < count; i++) {
		if (tile_map[i] == TILE_NONE)
			continue;
		if (is_water_tile(tile_map[i]))
			water++;
		else
			ground++;
	}
	resize_water_tile_list(water);
	resize_ground_tile_list(ground);
	resize_reflection_portals(water);
}

void free_map_tile_lists()
{
	free_water_tile_list();
	free(ground_tile_vertices);
	ground_tile_vertices = NULL;
	ground_tile_count = 0;
	resize_reflection_portals(0);
}

void resize_ground_tile_list(int n)
{
	free(ground_tile_vertices);
	// Room for one extra tile keeps the allocation from being empty on a map without ground, where
	// calloc may return null.
	ground_tile_vertices =
		static_cast<float *>(calloc(static_cast<size_t>(n > 0 ? n : 0) * FLOATS_PER_TILE + FLOATS_PER_TILE, sizeof(float)));
	ground_tile_count = 0;
	if (!have_extension(arb_vertex_buffer_object))
		return;
	if (ground_tile_buffer) {
		QVglBindBufferARB(GL_ARRAY_BUFFER_ARB, ground_tile_buffer);
		QVglBufferDataARB(GL_ARRAY_BUFFER_ARB, 0, NULL, GL_DYNAMIC_DRAW_ARB);
		QVglBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
	} else {
		QVglGenBuffersARB(1, &ground_tile_buffer);
	}
}

// Returns the number of runs found, which may exceed the capacity; only those that fit are stored.
// Textures 5, 5, 7, 5 give the runs (5, 0, 2), (7, 2, 1) and (5, 3, 1), with offsets counted from
// first.
int collect_tile_runs(unsigned int first, unsigned int last, int fallback_texture, tile_run *runs, int capacity)
{
	if (first >= last || !main_bbox_tree)
		return 0;
	const intersect_list &list = main_bbox_tree->lists[main_bbox_tree->cur_list];
	int count = 0, last_texture = 0;
	for (unsigned int i = first; i < last; i++) {
		int texture = tile_texture(list.items[i].id, fallback_texture);
		if (count > 0 && texture == last_texture) {
			if (count <= capacity)
				runs[count - 1].count++;
			continue;
		}
		if (count < capacity)
			runs[count] = tile_run{texture, static_cast<int>(i - first), 1};
		count++;
		last_texture = texture;
	}
	return count;
}

// start is the quad that belongs to item first. A slice of 256 tiles can never have more than 256
// runs, so the table is always large enough; 600 tiles are drawn as 256, 256 and 88.
void draw_quad_tiles(unsigned int first, unsigned int last, int start, int fallback_texture)
{
	const int batch = 256;
	tile_run runs[batch];
	// Long lists are drawn in slices, so the run table stays on the stack.
	for (unsigned int from = first; from < last;) {
		unsigned int to = last - from > static_cast<unsigned int>(batch) ? from + batch : last;
		int count = collect_tile_runs(from, to, fallback_texture, runs, batch);
		for (int r = 0; r < count; r++) {
			bind_texture(runs[r].texture);
			glDrawArrays(GL_QUADS, 4 * (start + static_cast<int>(from - first) + runs[r].first), 4 * runs[r].count);
		}
		from = to;
	}
}

void draw_tile_map()
{
	if (!main_bbox_tree || !ground_tile_vertices)
		return;
	glEnable(GL_CULL_FACE);
	intersect_list &list = main_bbox_tree->lists[main_bbox_tree->cur_list];
	if (list.type_changed[TYPE_TERRAIN] & 1) {
		// Only bit 0 is cleared here; the other bits of the mark stay as they are.
		list.type_changed[TYPE_TERRAIN] &= ~1u;
		rebuild_ground_vertices(list);
	}
	glEnable(GL_TEXTURE_2D);
	start_cloud_unit();
	// One texture repeat per tile in both directions, on the base unit that start_cloud_unit left
	// active.
	const GLfloat s[4] = {1.0f / TILE_SIZE, 0.0f, 0.0f, 0.0f};
	const GLfloat t[4] = {0.0f, 1.0f / TILE_SIZE, 0.0f, 0.0f};
	set_object_planes(s, t);
	glPushMatrix();
	glTranslatef(0.0f, 0.0f, GROUND_DEPTH);
	int buffered = use_vertex_buffers && ground_tile_buffer && have_extension(arb_vertex_buffer_object);
	if (buffered) {
		QVglBindBufferARB(GL_ARRAY_BUFFER_ARB, ground_tile_buffer);
		glInterleavedArrays(GL_V2F, 0, NULL);
	} else {
		glInterleavedArrays(GL_V2F, 0, ground_tile_vertices);
	}
	int multisample = anti_aliasing > 1;
	if (multisample)
		glEnable(GL_MULTISAMPLE);
	uint32_t start = list.start[TYPE_TERRAIN], stop = list.stop[TYPE_TERRAIN];
	if (start < stop && ground_tile_count > 0)
		draw_quad_tiles(start, start + static_cast<uint32_t>(ground_tile_count), 0, map_tiles[0]);
	if (multisample)
		glDisable(GL_MULTISAMPLE);
	glDisable(GL_CULL_FACE);
	if (buffered)
		QVglBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
	glDisableClientState(GL_VERTEX_ARRAY);
	glPopMatrix();
	end_cloud_unit();
	// end_cloud_unit has cleared the planes of the detail unit; this clears those of the base
	// unit.
	disable_planes();
	glEnable(GL_TEXTURE_2D);
}
