/*
 * Draws the sky, the lake surface and the mirrored objects seen in it, and tells whether water is
 * near. A camera or point position becomes a tile, then a range clamped to the map, which is
 * scanned for water. The reflection pass and the surface share water_deepth_offset: objects
 * flipped in z are clipped at that height and the blended water quads lie there. The surface
 * ripples come from noise_array, so make_lake_water_noise has to run first for them to show.
 */
#include "map_editor/reflection.h"

#include <cmath>
#include <cstdlib>

#include <GL/gl.h>

#include "map_editor/camera.h"
#include "map_editor/interface.h"
#include "map_editor/lights.h"
#include "map_editor/main.h"
#include "map_editor/main_loop.h"
#include "map_editor/map_io.h"
#include "map_editor/objects_3d.h"
#include "map_editor/tile_map.h"
#include "platform/random.h"
#include "render/gl_init.h"
#include "render/load_gl_extensions.h"
#include "render/textures.h"

float water_deepth_offset = -0.25f;
float noise_array[WATER_NOISE_SIZE * WATER_NOISE_SIZE][2];

namespace
{

const float TILE_SIZE = 3.0f;
const int FIND_RANGE = 4;
const float WATER_QUAD = TILE_SIZE / WATER_NOISE_SIZE;
const float WATER_TEXTURE_SCALE = TILE_SIZE / 50.0f;
const int DUNGEON_WATER_TILE = 231;
const float REFLECTION_ALPHA = 0.05f;
const float DUNGEON_SKY[3] = {0.0f, 0.21f, 0.34f};

struct tile_range {
	int first_x, last_x, first_y, last_y;
};

int clamp_to(int v, int last)
{
	return v < 0 ? 0 : (v > last ? last : v);
}

// A camera or point coordinate as a tile index; positions beyond any map
// (or not numbers) give a tile far outside every map.
int tile_of(float v)
{
	// Camera coordinates are negated map positions, so the sign is dropped: -10.5 becomes 10, then
	// tile 3. The negated comparison also catches NaN, which a plain >= would let through to the
	// cast.
	const float a = std::fabs(v);
	if (!(a < static_cast<float>(MAX_MAP_CELLS)))
		return MAX_MAP_CELLS;
	return static_cast<int>(a) / 3;
}

// Bounds are inclusive and clamped, so tile_type can index without a test: on a map 100 wide with
// range 4, tx 2 gives 0 to 6 and tx 98 gives 94 to 99. Callers check for an empty map before
// reading tiles.
tile_range range_around(int tx, int ty, int range)
{
	return {clamp_to(tx - range, tile_map_size_x - 1), clamp_to(tx + range, tile_map_size_x - 1),
		clamp_to(ty - range, tile_map_size_y - 1), clamp_to(ty + range, tile_map_size_y - 1)};
}

int tile_type(int x, int y)
{
	return tile_map[y * tile_map_size_x + x];
}

// Returns 2 as soon as a reflecting tile is found, 1 for other water only, 0 for none; a 1 cannot
// end the scan, since a later tile may reflect.
int water_kind(const tile_range &r, bool frustum)
{
	if (!tile_map || tile_map_size_x <= 0 || tile_map_size_y <= 0)
		return 0;
	int found = 0;
	for (int y = r.first_y; y <= r.last_y; y++)
		for (int x = r.first_x; x <= r.last_x; x++) {
			if (frustum && !check_tile_in_frustrum(x * TILE_SIZE, y * TILE_SIZE))
				continue;
			const int type = tile_type(x, y);
			if (is_reflecting_tile(type))
				return 2;
			if (is_water_tile(type))
				found = 1;
		}
	return found;
}

void water_corner(int r, int c, float x, float y)
{
	const float *noise = noise_array[r * WATER_NOISE_SIZE + c];
	// Texture coordinates follow the map position, so the pattern runs on across tiles (3 units
	// advance it by 0.18); the noise bends it and the movement offsets scroll it.
	glTexCoord2f(x * WATER_TEXTURE_SCALE + noise[0] + water_movement_u,
		y * WATER_TEXTURE_SCALE + noise[1] + water_movement_v);
	glVertex3f(x, y, water_deepth_offset);
}

void sky_quad(const float *c1, const float *c2, const float *c3, const float *c4)
{
	Enter2DMode();
	glDisable(GL_TEXTURE_2D);
	glBegin(GL_QUADS);
	glColor3f(c1[0], c1[1], c1[2]);
	glVertex2i(0, 0);
	glColor3f(c2[0], c2[1], c2[2]);
	glVertex2i(0, window_height);
	glColor3f(c3[0], c3[1], c3[2]);
	glVertex2i(window_width, window_height);
	glColor3f(c4[0], c4[1], c4[2]);
	glVertex2i(window_width, 0);
	glEnd();
	glEnable(GL_TEXTURE_2D);
	Leave2DMode();
}

} // namespace

int is_water_tile(int type)
{
	return type == 0 || (type >= 231 && type <= 254);
}

int is_reflecting_tile(int type)
{
	return type == 0 || (type >= 231 && type <= 239);
}

// Gives one of eight steps, 0 to 7 times scale; the ripple noise thus spans 0 to 0.007.
float mrandom(float scale)
{
	return static_cast<float>(qv_rand() % 8) * scale;
}

void make_lake_water_noise()
{
	for (auto &entry : noise_array) {
		entry[0] = mrandom(0.001f);
		entry[1] = mrandom(0.001f);
	}
}

int find_reflection()
{
	return water_kind(range_around(tile_of(camera_x), tile_of(camera_y), FIND_RANGE), true);
}

int find_local_reflection(float x, float y, int range)
{
	return water_kind(range_around(tile_of(x), tile_of(y), range), false);
}

void draw_lake_water_tile(float x, float y)
{
	glBegin(GL_QUADS);
	for (int i = 0; i < WATER_NOISE_SIZE; i++) {
		// The index wraps, so a tile's far edge uses the noise of its near edge and meets the next
		// tile without a texture seam.
		const int i2 = (i + 1) % WATER_NOISE_SIZE;
		const float y0 = y + i * WATER_QUAD;
		const float y1 = y + (i + 1) * WATER_QUAD;
		for (int j = 0; j < WATER_NOISE_SIZE; j++) {
			const int j2 = (j + 1) % WATER_NOISE_SIZE;
			const float x0 = x + j * WATER_QUAD;
			const float x1 = x + (j + 1) * WATER_QUAD;
			water_corner(i2, j, x0, y1);
			water_corner(i, j, x0, y0);
			water_corner(i, j2, x1, y0);
			water_corner(i2, j2, x1, y1);
		}
	}
	glEnd();
}

void draw_lake_tiles()
{
	if (!tile_map || tile_map_size_x <= 0 || tile_map_size_y <= 0)
		return;
	glEnable(GL_CULL_FACE);
	glEnable(GL_BLEND);
	glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
	// A zoom_level of 7.5 gives 7 tiles each way; zero, a negative, a NaN or a value too large
	// gives 0, which leaves only the camera's own tile.
	const int range = zoom_level > 0.0f && zoom_level < MAX_MAP_CELLS ? static_cast<int>(zoom_level) : 0;
	const tile_range r = range_around(tile_of(camera_x), tile_of(camera_y), range);
	for (int y = r.first_y; y <= r.last_y; y++)
		for (int x = r.first_x; x <= r.last_x; x++) {
			const int type = tile_type(x, y);
			if (!is_water_tile(type) || !check_tile_in_frustrum(x * TILE_SIZE, y * TILE_SIZE))
				continue;
			// In a dungeon, tile type 0 is shown with the texture of tile 231.
			bind_texture(tile_list[type == 0 && dungeon ? DUNGEON_WATER_TILE : type]);
			draw_lake_water_tile(x * TILE_SIZE, y * TILE_SIZE);
		}
	glDisable(GL_BLEND);
	glDisable(GL_CULL_FACE);
}

void draw_sky_background()
{
	const int level = light_level < SKY_LIGHT_LEVELS ? light_level : SKY_LIGHT_LEVELS - 1;
	sky_quad(sky_lights_c1[level], sky_lights_c2[level], sky_lights_c3[level], sky_lights_c4[level]);
}

void draw_dungeon_sky_background()
{
	sky_quad(DUNGEON_SKY, DUNGEON_SKY, DUNGEON_SKY, DUNGEON_SKY);
}

void draw_3d_reflection(object3d *object)
{
	const q3d_object *mesh = object->mesh;
	if (!mesh || object->placeholder)
		return;
	object->last_drawn = cur_time;
	const int unlit = set_emission(object);
	glPushMatrix();
	glTranslatef(object->x, object->y, object->z);
	glRotatef(object->z_rot, 0.0f, 0.0f, 1.0f);
	glRotatef(object->x_rot, 1.0f, 0.0f, 0.0f);
	glRotatef(object->y_rot, 0.0f, 1.0f, 0.0f);
	q3d_enable_vertex_arrays(mesh, 1, 1);
	for (int i = 0; i < mesh->material_count; i++) {
		const q3d_material &material = mesh->materials[i];
		if (material.options) {
			glEnable(GL_ALPHA_TEST);
			glAlphaFunc(GL_GREATER, REFLECTION_ALPHA);
			glDisable(GL_CULL_FACE);
		} else {
			glDisable(GL_ALPHA_TEST);
			glEnable(GL_CULL_FACE);
		}
		bind_texture(material.texture);
		draw_material_indices(mesh, material);
	}
	glPopMatrix();
	if (have_multitexture && clouds_shadows) {
		QVglClientActiveTextureARB(GL_TEXTURE1_ARB);
		glDisableClientState(GL_TEXTURE_COORD_ARRAY);
		QVglClientActiveTextureARB(GL_TEXTURE0_ARB);
	}
	q3d_disable_vertex_arrays();
	glDisable(GL_COLOR_MATERIAL);
	glColor3f(1.0f, 1.0f, 1.0f);
	if (unlit)
		glEnable(GL_LIGHTING);
	// The loop leaves the state of the last material; only one with options leaves alpha testing
	// on and culling off.
	if (mesh->material_count > 0 && mesh->materials[mesh->material_count - 1].options) {
		glDisable(GL_ALPHA_TEST);
		glEnable(GL_CULL_FACE);
	}
}

void display_3d_reflection()
{
	// Keeps points with z at or below water_deepth_offset. It is set before the flip because
	// glClipPlane takes the plane through the current model-view matrix. With the offset at -0.25,
	// a vertex at z 1 flips to -1 and stays, while one at 0.1 flips to -0.1 and is cut.
	const GLdouble water_plane[4] = {0.0, 0.0, -1.0, water_deepth_offset};
	glClipPlane(GL_CLIP_PLANE0, water_plane);
	glEnable(GL_CLIP_PLANE0);
	glDisable(GL_CULL_FACE);
	glEnableClientState(GL_VERTEX_ARRAY);
	glEnableClientState(GL_TEXTURE_COORD_ARRAY);
	glEnableClientState(GL_NORMAL_ARRAY);
	set_material(0.1f, 0.2f, 0.3f);
	glPushMatrix();
	glScalef(1.0f, 1.0f, -1.0f);
	// Meshes without normals are skipped, since the normal array is enabled for the whole pass.
	for (object3d *object : objects_list)
		if (object && object->blended != OBJ_3D_DELETED && object->mesh &&
			object->mesh->layout->normal_offset >= 0 && within_camera_cells(object->x, object->y, REFLECTION_CELLS))
			draw_3d_reflection(object);
	glPopMatrix();
	reset_material();
	glDisable(GL_CLIP_PLANE0);
	glDisableClientState(GL_VERTEX_ARRAY);
	glDisableClientState(GL_TEXTURE_COORD_ARRAY);
	glDisableClientState(GL_NORMAL_ARRAY);
}
