#include "world/reflection.h"

#include <cstddef>
#include <cstdlib>

#include <GL/gl.h>

#include "render/bbox_tree.h"
#include "render/frustum.h"
#include "render/gl_init.h"
#include "render/load_gl_extensions.h"
#include "render/textures.h"
#include "render/framebuffer.h"
#include "shader/shader.h"
#include "world/lights.h"
#include "world/map.h"
#include "world/objects_3d.h"
#include "world/sky_colours.h"
#include "world/skybox.h"
#include "world/tiles.h"

namespace
{

const int water_quality_none = 0;
const int water_quality_plain = 1;
const int water_quality_shadowed = 2;

} // namespace

// Options.
int show_reflection = 1;
int water_shader_quality = 1;
// Per view.
float *water_tile_list = NULL;
int reflecting_water_start = 0;
int water_tile_count = 0;
GLuint water_tile_buffer = 0;
// Per frame.
float reflection_texture_matrix[16];
int reflection_width = 0;
int reflection_height = 0;
// Per map: the quads water_tile_list has room for.
static int water_tile_capacity = 0;
// Per context.
GLuint reflection_framebuffer = 0;
GLuint reflection_depth_buffer = 0;
GLuint reflection_texture = 0;

namespace
{

// 1 when the eight water shader variants (reflective, shadow, fog) exist
// with that noise setting.
int all_water_shaders(int noise)
{
	static const int variants[8][3] = {{0, 1, 0}, {0, 0, 0}, {0, 1, 1}, {0, 0, 1},
					   {1, 1, 0}, {1, 0, 0}, {1, 1, 1}, {1, 0, 1}};
	for (const auto &v : variants)
		if (get_water_shader(v[0], v[1], v[2], noise) == 0)
			return 0;
	return 1;
}

int next_power_of_two(int n)
{
	int p = 1;
	while (p < n && p < (1 << 30))
		p <<= 1;
	return p;
}

} // namespace

int check_water_shader_quality()
{
	if (!use_frame_buffer || !all_water_shaders(0))
		return water_quality_none;
	return all_water_shaders(1) ? water_quality_shadowed : water_quality_plain;
}

void free_reflection_framebuffer()
{
	free_color_framebuffer(&reflection_framebuffer, &reflection_depth_buffer, NULL, &reflection_texture);
}

void change_reflection_framebuffer_size(int width, int height)
{
	GLint largest = 0;
	glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE_EXT, &largest);
	if (largest > 0) {
		width = width < largest ? width : largest;
		height = height < largest ? height : largest;
	}
	if (!have_extension(arb_texture_non_power_of_two) && !supports_gl_version(2, 0)) {
		width = next_power_of_two(width);
		height = next_power_of_two(height);
	}
	reflection_width = width;
	reflection_height = height;
	change_color_framebuffer_size(width, height, &reflection_framebuffer, &reflection_depth_buffer, NULL,
				      &reflection_texture);
}

void resize_water_tile_list(int n)
{
	free(water_tile_list);
	water_tile_capacity = n > 0 ? n : 0;
	water_tile_list = static_cast<float *>(calloc(static_cast<size_t>(water_tile_capacity) * 8 + 8, sizeof(float)));
	if (!water_tile_list)
		water_tile_capacity = 0;
	water_tile_count = reflecting_water_start = 0;
	if (have_extension(arb_vertex_buffer_object)) {
		if (!water_tile_buffer)
			QVglGenBuffersARB(1, &water_tile_buffer);
		QVglBindBufferARB(GL_ARRAY_BUFFER_ARB, water_tile_buffer);
		QVglBufferDataARB(GL_ARRAY_BUFFER_ARB, 0, NULL, GL_DYNAMIC_DRAW_ARB);
		QVglBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
	}
}

void free_water_tile_list()
{
	free(water_tile_list);
	water_tile_list = NULL;
	water_tile_capacity = water_tile_count = reflecting_water_start = 0;
}

namespace
{

// The usual frame state between passes.
void usual_state()
{
	glEnable(GL_LIGHTING);
	glEnable(GL_TEXTURE_2D);
	glDisable(GL_BLEND);
	glDisable(GL_CULL_FACE);
	glDepthMask(GL_TRUE);
	glColor3f(1.0f, 1.0f, 1.0f);
}

void append_quad(const bbox_item &item, int *at)
{
	if (*at >= water_tile_capacity)
		return;
	int tx = static_cast<int>(item.id & 0xfff), ty = static_cast<int>(item.id >> 12);
	float x0 = 3.0f * tx, y0 = 3.0f * ty, x1 = x0 + 3.0f, y1 = y0 + 3.0f;
	// The edge tiles reach out to the horizon.
	if (tx == 0)
		x0 -= water_tiles_extension;
	if (tx == tile_map_size_x - 1)
		x1 += water_tiles_extension;
	if (ty == 0)
		y0 -= water_tiles_extension;
	if (ty == tile_map_size_y - 1)
		y1 += water_tiles_extension;
	float *v = water_tile_list + static_cast<size_t>(*at) * 8;
	const float quad[8] = {x0, y0, x1, y0, x1, y1, x0, y1};
	for (int i = 0; i < 8; i++)
		v[i] = quad[i];
	(*at)++;
}

void rebuild_water_list(intersect_list &list)
{
	if (!((list.type_changed[TYPE_WATER] | list.type_changed[TYPE_REFLECTIV_WATER]) & 1))
		return;
	list.type_changed[TYPE_WATER] &= ~1u;
	list.type_changed[TYPE_REFLECTIV_WATER] &= ~1u;
	int at = 0;
	for (uint32_t i = list.start[TYPE_WATER]; i < list.stop[TYPE_WATER]; i++)
		append_quad(list.items[i], &at);
	reflecting_water_start = at;
	for (uint32_t i = list.start[TYPE_REFLECTIV_WATER]; i < list.stop[TYPE_REFLECTIV_WATER]; i++)
		append_quad(list.items[i], &at);
	water_tile_count = at;
	if (water_tile_buffer && at > 0) {
		QVglBindBufferARB(GL_ARRAY_BUFFER_ARB, water_tile_buffer);
		QVglBufferDataARB(GL_ARRAY_BUFFER_ARB, static_cast<size_t>(at) * 8 * sizeof(float), water_tile_list,
				  GL_DYNAMIC_DRAW_ARB);
		QVglBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
	}
}

void bind_water_vertices()
{
	if (water_tile_buffer) {
		QVglBindBufferARB(GL_ARRAY_BUFFER_ARB, water_tile_buffer);
		glInterleavedArrays(GL_V2F, 0, NULL);
	} else
		glInterleavedArrays(GL_V2F, 0, water_tile_list);
}

void unbind_water_vertices()
{
	glDisableClientState(GL_VERTEX_ARRAY);
	if (water_tile_buffer)
		QVglBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
}

// The reflecting quads as plain geometry (masks and backgrounds).
void draw_reflecting_quads()
{
	if (water_tile_count <= reflecting_water_start)
		return;
	bind_water_vertices();
	glDrawArrays(GL_QUADS, reflecting_water_start * 4, (water_tile_count - reflecting_water_start) * 4);
	unbind_water_vertices();
}

void draw_all_quads()
{
	bind_water_vertices();
	glDrawArrays(GL_QUADS, 0, water_tile_count * 4);
	unbind_water_vertices();
}

void give_sun_its_position()
{
	glLightfv(GL_LIGHT7, GL_POSITION, global_light_position);
}

} // namespace

int get_water_visibility()
{
	if (!main_bbox_tree)
		return 0;
	const intersect_list &list = main_bbox_tree->lists[main_bbox_tree->cur_list];
	if (list.stop[TYPE_REFLECTIV_WATER] > list.start[TYPE_REFLECTIV_WATER])
		return 2;
	return list.stop[TYPE_WATER] > list.start[TYPE_WATER] ? 1 : 0;
}

void update_water_tile_list()
{
	if (main_bbox_tree && water_tile_list)
		rebuild_water_list(main_bbox_tree->lists[main_bbox_tree->cur_list]);
}

void prepare_reflection_buffer()
{
	glDisable(GL_TEXTURE_2D);
	glDisable(GL_LIGHTING);
	glDisable(GL_DEPTH_TEST);
	if (dungeon)
		glColor3f(0.0f, 0.21f, 0.34f);
	else
		glColor3fv(skybox_sky_color);
	// The mirror's background: the sky's colour over the reflecting water.
	update_water_tile_list();
	glPushMatrix();
	glTranslatef(0.0f, 0.0f, water_deepth_offset);
	draw_reflecting_quads();
	glPopMatrix();
	glEnable(GL_TEXTURE_2D);
	glEnable(GL_LIGHTING);
	glEnable(GL_DEPTH_TEST);
	glColor3f(1.0f, 1.0f, 1.0f);
}

void display_3d_reflection()
{
	if (!main_bbox_tree || !water_tile_list)
		return;
	calculate_main_frustum();
	uint32_t saved_list = main_bbox_tree->cur_list;
	main_bbox_tree->cur_list = MAIN_LIST;
	rebuild_water_list(main_bbox_tree->lists[MAIN_LIST]);
	if (water_tile_count <= reflecting_water_start) {
		main_bbox_tree->cur_list = saved_list;
		return;
	}
	// Only fragments over the reflecting water pass the depth test.
	glClearDepth(0.0);
	glClear(GL_DEPTH_BUFFER_BIT);
	glClearDepth(1.0);
	glDisable(GL_CULL_FACE);
	glDepthFunc(GL_ALWAYS);
	glDepthRange(1.0, 1.0);
	glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
	draw_reflecting_quads();
	glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
	glDepthRange(0.0, 1.0);
	glDepthFunc(GL_LESS);
	glEnable(GL_CULL_FACE);
	main_bbox_tree->cur_list = saved_list;

	glPushMatrix();
	glTranslatef(0.0f, 0.0f, water_deepth_offset);
	if (have_stencil) {
		glClearStencil(0);
		glClear(GL_STENCIL_BUFFER_BIT);
		glEnable(GL_STENCIL_TEST);
		glStencilFunc(GL_ALWAYS, 1, ~0u);
		glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
		glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
		glDepthMask(GL_FALSE);
		draw_reflecting_quads();
		glStencilFunc(GL_EQUAL, 1, ~0u);
		glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
		glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
		glDepthMask(GL_TRUE);
	}
	glCullFace(GL_FRONT);
	glScalef(1.0f, 1.0f, -1.0f);
	glTranslatef(0.0f, 0.0f, -water_deepth_offset);
	glNormal3f(0.0f, 0.0f, 1.0f);
	give_sun_its_position();
	if (far_reflection_plane > 0.0f) {
		saved_list = main_bbox_tree->cur_list;
		main_bbox_tree->cur_list = REFLECTION_LIST;
		calculate_reflection_frustum(water_deepth_offset);
		enable_reflection_clip_plane();
		display_objects();
		display_alpha_ground_objects();
		display_alpha_objects();
		main_bbox_tree->cur_list = saved_list;
		disable_reflection_clip_plane();
	}
	glPopMatrix();
	glCullFace(GL_BACK);
	glDisable(GL_CULL_FACE);
	glDisable(GL_STENCIL_TEST);
	give_sun_its_position();
	glColor3f(1.0f, 1.0f, 1.0f);
}

void build_water_tile_list()
{
	update_water_tile_list();
	if (water_tile_count <= 0)
		return;
	// The fog over the water the mirrored scene drew without.
	glDepthMask(GL_FALSE);
	glEnable(GL_CULL_FACE);
	glEnable(GL_BLEND);
	glDisable(GL_TEXTURE_2D);
	glDisable(GL_LIGHTING);
	glColor3f(0.0f, 0.0f, 0.0f);
	glPushMatrix();
	glTranslatef(0.0f, 0.0f, water_deepth_offset);
	const GLfloat white[4] = {1.0f, 1.0f, 1.0f, 0.0f};
	glFogfv(GL_FOG_COLOR, white);
	glBlendFunc(GL_ZERO, GL_ONE_MINUS_SRC_COLOR);
	draw_all_quads();
	glFogfv(GL_FOG_COLOR, skybox_fog_color);
	glBlendFunc(GL_ONE, GL_ONE);
	draw_all_quads();
	glPopMatrix();
	usual_state();
}

void draw_lake_tiles(int w)
{
	(void)w;
	update_water_tile_list();
	if (water_tile_count <= 0)
		return;
	glEnable(GL_CULL_FACE);
	int texture = map_tiles[dungeon ? 231 : 0];
	const GLfloat s_plane[4] = {0.06f, 0.0f, 0.0f, water_movement_u};
	const GLfloat t_plane[4] = {0.0f, 0.06f, 0.0f, water_movement_v};
	glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
	glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
	glTexGenfv(GL_S, GL_OBJECT_PLANE, s_plane);
	glTexGenfv(GL_T, GL_OBJECT_PLANE, t_plane);
	glEnable(GL_TEXTURE_GEN_S);
	glEnable(GL_TEXTURE_GEN_T);
	glPushMatrix();
	glTranslatef(0.0f, 0.0f, water_deepth_offset);
	bind_water_vertices();
	if (reflecting_water_start > 0) {
		bind_texture(texture);
		glDrawArrays(GL_QUADS, 0, reflecting_water_start * 4);
	}
	if (water_tile_count > reflecting_water_start) {
		// Blended over the mirrored scene the reflection pass drew.
		glEnable(GL_BLEND);
		glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
		bind_texture(texture);
		glDrawArrays(GL_QUADS, reflecting_water_start * 4, (water_tile_count - reflecting_water_start) * 4);
		glDisable(GL_BLEND);
	}
	unbind_water_vertices();
	glPopMatrix();
	glDisable(GL_CULL_FACE);
	glDisable(GL_TEXTURE_GEN_S);
	glDisable(GL_TEXTURE_GEN_T);
	glColor3f(1.0f, 1.0f, 1.0f);
}
std::atomic<float> water_movement_u(0.0f);
std::atomic<float> water_movement_v(0.0f);
