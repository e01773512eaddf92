/*
 * Draws the map's water and the mirrored scene seen in it. Visible water tiles are taken from the
 * bounding-box tree into one shared array of quads, plain tiles first and reflecting ones behind
 * them, so a kind is drawn by picking a range. The mirror follows one of two paths, chosen by
 * water_through_framebuffer: the scene goes into an off-screen texture that the water shaders
 * sample, or straight into the frame, limited to the water's pixels, with the water blended over
 * it. The background has to be prepared before the mirrored scene is drawn, and the water surface
 * comes after both.
 */
#include "world/reflection.h"

#include <cstddef>
#include <cstdlib>

#include <GL/gl.h>

#include "world/bbox_tree.h"
#include "world/frustum.h"
#include "render/gl_init.h"
#include "render/load_gl_extensions.h"
#include "render/textures.h"
#include "render/framebuffer.h"
#include "actors/actor_draw.h"
#include "hud/interface.h"
#include "platform/frame_clock.h"
#include "fsaa/fsaa.h"
#include "shader/shader.h"
#include "world/lights.h"
#include "world/precipitation.h"
#include "world/shadows.h"
#include "world/weather.h"
#include "world/map.h"
#include "world/objects_3d.h"
#include "world/sky_colours.h"
#include "world/skybox.h"
#include "world/tiles.h"

namespace
{

const int water_quality_none = 0;
const int water_quality_plain = 1;
// Reached when the noise variants of the shaders exist too. Shadows do not depend on this level:
// water_shadow_flag decides them for each draw.
const int water_quality_shadowed = 2;

} // namespace

// Options.
int show_reflection = 1;
// At 0 the frame buffer path is off; above 0, the value minus 1 is the noise argument of
// get_water_shader.
int water_shader_quality = 1;
// Per view.
float *water_tile_list = NULL;
// Counted in quads, not vertices: quads before this index are plain water, those from it up to
// water_tile_count reflect.
int reflecting_water_start = 0;
int water_tile_count = 0;
// Stays 0 without vertex buffer objects; the quads are then drawn from water_tile_list in client
// memory.
GLuint water_tile_buffer = 0;
// Per frame.
float reflection_texture_matrix[16];
// The size really used for the buffer, after limiting and rounding, so it can differ from the
// window's size.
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
	// Each row is reflective, shadow, fog, in the argument order of get_water_shader.
	static const int variants[8][3] = {{0, 1, 0}, {0, 0, 0}, {0, 1, 1}, {0, 0, 1},
					   {1, 1, 0}, {1, 0, 0}, {1, 1, 1}, {1, 0, 1}};
	for (const auto &v : variants)
		if (get_water_shader(v[0], v[1], v[2], noise) == 0)
			return 0;
	return 1;
}

// Rounds up: 800 gives 1024, 1024 stays 1024, and zero or a negative number gives 1. The bound of
// 1 << 30 stops the shift before it overflows an int.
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
	// The variants without noise are the minimum. If one of the eight is missing no shader level
	// is offered, since shadow and fog can change from frame to frame.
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
	// Stays 0 if the query gives nothing, and the size is then not limited.
	GLint largest = 0;
	glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE_EXT, &largest);
	if (largest > 0) {
		width = width < largest ? width : largest;
		height = height < largest ? height : largest;
	}
	// Without support for other sizes, both sides are rounded up to powers of two: 1280 x 800
	// becomes 2048 x 1024.
	if (!have_extension(arb_texture_non_power_of_two) && !supports_gl_version(2, 0)) {
		width = next_power_of_two(width);
		height = next_power_of_two(height);
	}
	reflection_width = width;
	reflection_height = height;
	change_color_framebuffer_size(width, height, &reflection_framebuffer, &reflection_depth_buffer, NULL,
				      &reflection_texture);
}

// Sets the room for n quads and empties the list. The counts stay 0 until a changed list in the
// tree makes rebuild_water_list fill it again.
void resize_water_tile_list(int n)
{
	free(water_tile_list);
	water_tile_capacity = n > 0 ? n : 0;
	// Eight floats hold the four x, y corners of a quad. The spare quad keeps the request above
	// zero bytes for n = 0, so a null list means only a failed allocation or a freed list.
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

// The buffer object keeps its name, which resize_water_tile_list uses again. With the pointer
// null, update_water_tile_list and display_3d_reflection do nothing.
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

// Turns a tile's id into a square of 3 x 3 world units and advances *at. The low 12 bits of the id
// are the column, the rest the row: id 8195 is 2 * 4096 + 3, so column 3, row 2, covering x 9 to
// 12 and y 6 to 9. Tiles beyond the capacity are dropped.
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
	// The corners run counter-clockwise seen from above, which makes the upper side the front face
	// when culling is on.
	const float quad[8] = {x0, y0, x1, y0, x1, y1, x0, y1};
	for (int i = 0; i < 8; i++)
		v[i] = quad[i];
	(*at)++;
}

// Refills the array only when bit 0 of either water type's change mark is set, then clears that
// bit in both, so repeated calls within a frame cost little.
void rebuild_water_list(intersect_list &list)
{
	if (!((list.type_changed[TYPE_WATER] | list.type_changed[TYPE_REFLECTIV_WATER]) & 1))
		return;
	list.type_changed[TYPE_WATER] &= ~1u;
	list.type_changed[TYPE_REFLECTIV_WATER] &= ~1u;
	int at = 0;
	for (uint32_t i = list.start[TYPE_WATER]; i < list.stop[TYPE_WATER]; i++)
		append_quad(list.items[i], &at);
	// The border between the kinds is fixed here, between the two loops. With 5 plain and 3
	// reflecting tiles it is 5 and the total 8, so the reflecting draw starts at vertex 20 and
	// takes 12 vertices.
	reflecting_water_start = at;
	for (uint32_t i = list.start[TYPE_REFLECTIV_WATER]; i < list.stop[TYPE_REFLECTIV_WATER]; i++)
		append_quad(list.items[i], &at);
	water_tile_count = at;
	// An empty list is not uploaded: the buffer keeps its old contents, and the drawing code must
	// go by the counts.
	if (water_tile_buffer && at > 0) {
		QVglBindBufferARB(GL_ARRAY_BUFFER_ARB, water_tile_buffer);
		QVglBufferDataARB(GL_ARRAY_BUFFER_ARB, static_cast<size_t>(at) * 8 * sizeof(float), water_tile_list,
				  GL_DYNAMIC_DRAW_ARB);
		QVglBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
	}
}

// With a buffer bound, the null pointer means offset 0 in it. glInterleavedArrays with GL_V2F also
// switches off the colour, normal and texture coordinate arrays, so texture coordinates have to
// come from texture generation.
void bind_water_vertices()
{
	if (water_tile_buffer) {
		QVglBindBufferARB(GL_ARRAY_BUFFER_ARB, water_tile_buffer);
		glInterleavedArrays(GL_V2F, 0, NULL);
	} else
		glInterleavedArrays(GL_V2F, 0, water_tile_list);
}

// The buffer must be unbound, or later client-memory pointers would be taken as offsets into it.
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

// GL transforms a light's position by the modelview matrix current at this call, so it has to be
// repeated whenever the mirror transform is put on or taken off.
void give_sun_its_position()
{
	glLightfv(GL_LIGHT7, GL_POSITION, global_light_position);
}

} // namespace

// Gives 2 when a reflecting tile is visible, 1 when only plain water is, and 0 for no water or no
// tree. It reads the current list directly and does not need the quad array.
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

namespace
{

// The mirrored scene goes into the reflection frame buffer and the water
// shaders sample it, when the options, the GL and the shaders allow.
bool water_through_framebuffer()
{
	// Each pass asks this again, so the answer must stay the same from preparing the buffer to
	// drawing the water; otherwise one pass would fill the texture while another expects the
	// mirror in the frame.
	return use_frame_buffer && water_shader_quality > 0 && show_reflection &&
	       have_extension(ext_framebuffer_object) && get_water_shader(1, 0, 0, 0) != 0;
}

// out = a x b, column-major.
void multiply(const float *a, const float *b, float *out)
{
	// The result is collected here first, because callers pass the same array as an input and as
	// the output.
	float r[16];
	for (int column = 0; column < 4; column++)
		for (int row = 0; row < 4; row++) {
			float v = 0.0f;
			for (int k = 0; k < 4; k++)
				v += a[k * 4 + row] * b[column * 4 + k];
			r[column * 4 + row] = v;
		}
	for (int i = 0; i < 16; i++)
		out[i] = r[i];
}

// Object coordinates of the water plane to the reflection texture:
// the current projection and view, into 0..1.
void compute_reflection_texture_matrix()
{
	float projection[16], modelview[16];
	glGetFloatv(GL_PROJECTION_MATRIX, projection);
	glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
	// Halves clip coordinates and adds a half, taking -1..1 to 0..1: -1 becomes 0 and 1 becomes 1.
	float m[16] = {0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 0.5f, 0, 0.5f, 0.5f, 0.5f, 1.0f};
	multiply(m, projection, m);
	multiply(m, modelview, m);
	// Moves the plane to the water's height, so quads given at z = 0 match the translation
	// draw_lake_tiles applies.
	const float water[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, water_deepth_offset, 1};
	multiply(m, water, reflection_texture_matrix);
}

// One slot only: bind and unbind must come in pairs and cannot be nested.
GLint saved_viewport[4];

// Draws into the reflection frame buffer (made at the window's size when
// missing) until unbind_reflection_buffer.
bool bind_reflection_buffer()
{
	if (!reflection_framebuffer)
		change_reflection_framebuffer_size(window_width, window_height);
	// Creation can fail; on false nothing was bound or saved, and unbind_reflection_buffer must
	// not be called.
	if (!reflection_framebuffer)
		return false;
	glGetIntegerv(GL_VIEWPORT, saved_viewport);
	QVglBindFramebufferEXT(GL_FRAMEBUFFER_EXT, reflection_framebuffer);
	glViewport(0, 0, reflection_width, reflection_height);
	return true;
}

void unbind_reflection_buffer()
{
	QVglBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
	glViewport(saved_viewport[0], saved_viewport[1], saved_viewport[2], saved_viewport[3]);
}

// A flat colour over the whole reflection buffer.
void fill_reflection_buffer()
{
	// The colour is the caller's current one; texturing, lighting and the depth test must already
	// be off.
	Enter2DModeWithSize(reflection_width, reflection_height);
	glBegin(GL_QUADS);
	glVertex2i(0, 0);
	glVertex2i(0, reflection_height);
	glVertex2i(reflection_width, reflection_height);
	glVertex2i(reflection_width, 0);
	glEnd();
	Leave2DMode();
}

// The depth mask of the reflecting water: afterwards only fragments over
// it pass the depth test.
void mask_reflecting_water()
{
	// Depth is cleared to the nearest value, so nothing passes GL_LESS. The quads then write the
	// farthest value, 1.0, through the collapsed depth range, which reopens just their pixels for
	// the mirrored scene.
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
}

// The stencil marks the reflecting water; drawing goes on only there.
void stencil_reflecting_water()
{
	glClearStencil(0);
	glClear(GL_STENCIL_BUFFER_BIT);
	glEnable(GL_STENCIL_TEST);
	glStencilFunc(GL_ALWAYS, 1, ~0u);
	// The mark 1 is written where a quad passes the depth test; depth and colour writes are off,
	// so only the stencil changes.
	glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
	glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
	glDepthMask(GL_FALSE);
	draw_reflecting_quads();
	glStencilFunc(GL_EQUAL, 1, ~0u);
	glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
	glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
	glDepthMask(GL_TRUE);
}

// The sky dome under the mirror; without a stencil buffer a clip plane
// keeps it above the water plane.
void draw_mirrored_sky(bool clip)
{
	if (!skybox_show_sky)
		return;
	if (clip) {
		const GLdouble plane[4] = {0.0, 0.0, -water_deepth_offset, 0.0};
		glClipPlane(GL_CLIP_PLANE0, plane);
		glEnable(GL_CLIP_PLANE0);
	}
	glPushMatrix();
	glTranslatef(0.0f, 0.0f, -skybox_get_height());
	skybox_display();
	glPopMatrix();
	if (clip)
		glDisable(GL_CLIP_PLANE0);
}

// Relies on the caller having checked main_bbox_tree. A far_reflection_plane of zero or less means
// that no objects or actors are mirrored.
void draw_mirrored_objects()
{
	if (far_reflection_plane <= 0.0f)
		return;
	set_lightning_light();
	uint32_t saved_list = main_bbox_tree->cur_list;
	// The frustum calculation and the object drawing below work on the tree's current list, so it
	// is switched for their duration and restored afterwards.
	main_bbox_tree->cur_list = REFLECTION_LIST;
	calculate_reflection_frustum(water_deepth_offset);
	enable_reflection_clip_plane();
	display_objects();
	display_alpha_ground_objects();
	draw_all_actors(0, ACTOR_DRAW_REFLECTION);
	// Drawn after the solid objects and the actors, so that what shows through them is already in
	// the image.
	display_alpha_objects();
	main_bbox_tree->cur_list = saved_list;
	draw_lightning_in_sky();
	disable_reflection_clip_plane();
}

// Sets a uniform when the program has it.
GLint uniform(GLhandleARB program, const char *name)
{
	return QVglGetUniformLocationARB(program, name);
}

// Writes to the program in use, so the program must be made current first. A location of -1, which
// GL gives for a uniform the shader lacks or does not use, is skipped.
void set_int_uniform(GLhandleARB program, const char *name, int value)
{
	GLint at = uniform(program, name);
	if (at >= 0)
		QVglUniform1iARB(at, value);
}

int unit_number(GLenum unit)
{
	// Sampler uniforms take the unit's index, not its enum: GL_TEXTURE3 becomes 3.
	return static_cast<int>(unit - GL_TEXTURE0);
}

// The shadow map is compared on the water too when the shadow-mapped
// scene drew it this frame.
int water_shadow_flag()
{
	// Gives 1 when the shadow variant of the water shader is wanted: outside dungeons, with shadow
	// mapping on, by day or during lightning.
	return !dungeon && shadows_on && use_shadow_mapping && (is_day || lightning_active) ? 1 : 0;
}

// The noise that moves the water, on GL_TEXTURE3 with a third of a unit
// per world unit; base_texture_unit is active again afterwards.
void setup_water_texgen(GLhandleARB program)
{
	QVglActiveTexture(GL_TEXTURE3);
	glEnable(GL_TEXTURE_3D);
	glBindTexture(GL_TEXTURE_3D, noise_texture);
	const GLfloat s[4] = {1.0f / 3.0f, 0.0f, 0.0f, 0.0f}, t[4] = {0.0f, 1.0f / 3.0f, 0.0f, 0.0f};
	set_object_planes(s, t);
	QVglActiveTexture(base_texture_unit);
	set_int_uniform(program, "noise_texture", 3);
	GLint at = uniform(program, "noise_scale");
	if (at >= 0)
		QVglUniform4fARB(at, 0.125f, 0.125f, 0.0625f, 0.0625f);
	at = uniform(program, "time");
	if (at >= 0)
		QVglUniform1fARB(at, static_cast<float>(cur_time) / 23725.0f);
}

void end_water_texgen()
{
	QVglActiveTexture(GL_TEXTURE3);
	glBindTexture(GL_TEXTURE_3D, 0);
	glDisable(GL_TEXTURE_3D);
	glDisable(GL_TEXTURE_GEN_S);
	glDisable(GL_TEXTURE_GEN_T);
	QVglActiveTexture(base_texture_unit);
}

// The water program for that kind of quad, with its common uniforms.
GLhandleARB use_water_program(int reflective)
{
	int shadow = water_shadow_flag();
	// The noise argument is the quality less one: quality 1 asks for the variant without noise,
	// quality 2 for the one with it. On 0 the function returns before changing any GL state.
	GLhandleARB program = get_water_shader(reflective, shadow, use_fog, water_shader_quality - 1);
	if (!program)
		return 0;
	QVglUseProgramObjectARB(program);
	if (water_shader_quality >= 2)
		setup_water_texgen(program);
	if (shadow)
		set_int_uniform(program, "shadow_texture", unit_number(shadow_texture_unit));
	set_int_uniform(program, "tile_texture", unit_number(base_texture_unit));
	return program;
}

// The reflection texture on the detail unit, its coordinates projected
// from the water plane under the current view.
void bind_reflection_texture(GLhandleARB program)
{
	static const GLenum coords[4] = {GL_S, GL_T, GL_R, GL_Q};
	static const GLenum gens[4] = {GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_R, GL_TEXTURE_GEN_Q};
	QVglActiveTexture(detail_texture_unit);
	for (int i = 0; i < 4; i++) {
		// Takes row i of the column-major matrix: S uses elements 0, 4, 8 and 12.
		const GLfloat plane[4] = {reflection_texture_matrix[i], reflection_texture_matrix[4 + i],
					  reflection_texture_matrix[8 + i], reflection_texture_matrix[12 + i]};
		glTexGeni(coords[i], GL_TEXTURE_GEN_MODE, GL_EYE_LINEAR);
		// GL multiplies an eye plane by the inverse of the modelview matrix current at this call.
		// Set under the same matrix the quads are drawn with, the planes therefore act on the
		// quads' own coordinates, so this must follow the translation to the water's height.
		glTexGenfv(coords[i], GL_EYE_PLANE, plane);
		glEnable(gens[i]);
	}
	glBindTexture(GL_TEXTURE_2D, reflection_texture);
	QVglActiveTexture(base_texture_unit);
	GLint at = uniform(program, "texel_size_x");
	if (at >= 0)
		QVglUniform2fARB(at, 1.0f / reflection_width, 0.0f);
	at = uniform(program, "texel_size_y");
	if (at >= 0)
		QVglUniform2fARB(at, 0.0f, 1.0f / reflection_height);
	at = uniform(program, "size");
	if (at >= 0)
		QVglUniform2fARB(at, static_cast<float>(reflection_width), static_cast<float>(reflection_height));
	if (uniform(program, "hg_texture") >= 0) {
		QVglActiveTexture(GL_TEXTURE4);
		glBindTexture(GL_TEXTURE_1D, filter_lut_texture);
		QVglActiveTexture(base_texture_unit);
		set_int_uniform(program, "hg_texture", 4);
	}
	set_int_uniform(program, "reflection_texture", unit_number(detail_texture_unit));
	at = uniform(program, "blend");
	if (at >= 0)
		QVglUniform1fARB(at, 0.75f);
}

// Leaves the base unit active with 2D texturing on, as the fixed-function drawing afterwards
// expects.
void unbind_reflection_texture()
{
	QVglActiveTexture(GL_TEXTURE4);
	glBindTexture(GL_TEXTURE_1D, 0);
	QVglActiveTexture(detail_texture_unit);
	disable_texgen();
	glDisable(GL_TEXTURE_2D);
	glBindTexture(GL_TEXTURE_2D, 0);
	QVglActiveTexture(base_texture_unit);
	QVglClientActiveTexture(base_texture_unit);
	glEnable(GL_TEXTURE_2D);
}

} // namespace

void draw_sky_background()
{
	// Darkens the sky with the weather: an intensity of 0.3 scales the colours by 0.7.
	float k = 1.0f - weather_get_intensity();
	glDisable(GL_TEXTURE_2D);
	// The buffer is bound only if the first test holds, and the flag is true only when both
	// succeed. A buffer that cannot be made leaves the drawing in the window.
	bool framebuffer = water_through_framebuffer() && bind_reflection_buffer();
	int width = window_width, height = window_height;
	if (framebuffer) {
		// Must come before Enter2DModeWithSize, since it reads the scene's projection and view
		// from GL.
		compute_reflection_texture_matrix();
		glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
		width = reflection_width, height = reflection_height;
	}
	Enter2DModeWithSize(width, height);
	if (!skybox_show_sky) {
		// One colour for each screen corner, blended across the quad by GL. With the skybox shown
		// no quad is drawn.
		const float *corners[4] = {sky_lights_c1[light_level], sky_lights_c2[light_level],
					   sky_lights_c3[light_level], sky_lights_c4[light_level]};
		const int x[4] = {0, 0, width, width}, y[4] = {0, height, height, 0};
		glBegin(GL_QUADS);
		for (int i = 0; i < 4; i++) {
			glColor3f(corners[i][0] * k, corners[i][1] * k, corners[i][2] * k);
			glVertex2i(x[i], y[i]);
		}
		glEnd();
	}
	Leave2DMode();
	if (framebuffer)
		unbind_reflection_buffer();
	glEnable(GL_TEXTURE_2D);
	glColor3f(1.0f, 1.0f, 1.0f);
}

void prepare_reflection_buffer()
{
	glDisable(GL_TEXTURE_2D);
	glDisable(GL_LIGHTING);
	// The background must neither be hidden by depth nor leave depth values behind; with the test
	// off, GL writes no depth either.
	glDisable(GL_DEPTH_TEST);
	if (dungeon)
		glColor3f(0.0f, 0.21f, 0.34f);
	else
		glColor3fv(skybox_sky_color);
	if (water_through_framebuffer()) {
		compute_reflection_texture_matrix();
		if (bind_reflection_buffer()) {
			glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
			// With the sky shown the mirrored dome paints the background.
			if (!skybox_show_sky || dungeon)
				fill_reflection_buffer();
			unbind_reflection_buffer();
		}
	} else {
		// The mirror's background: the sky's colour over the reflecting water.
		update_water_tile_list();
		glPushMatrix();
		glTranslatef(0.0f, 0.0f, water_deepth_offset);
		draw_reflecting_quads();
		glPopMatrix();
	}
	glEnable(GL_TEXTURE_2D);
	glEnable(GL_LIGHTING);
	glEnable(GL_DEPTH_TEST);
	glColor3f(1.0f, 1.0f, 1.0f);
}

void display_3d_reflection()
{
	if (!main_bbox_tree || !water_tile_list)
		return;
	// Runs before the quads are rebuilt, which then read the main list whatever list was current
	// on entry.
	calculate_main_frustum();
	uint32_t saved_list = main_bbox_tree->cur_list;
	main_bbox_tree->cur_list = MAIN_LIST;
	rebuild_water_list(main_bbox_tree->lists[MAIN_LIST]);
	// Without reflecting water the mirror pass is skipped; the current list still has to be put
	// back.
	if (water_tile_count <= reflecting_water_start) {
		main_bbox_tree->cur_list = saved_list;
		return;
	}
	bool framebuffer = water_through_framebuffer() && bind_reflection_buffer();
	// Into the frame only the water's pixels may take the mirror image;
	// the reflection buffer holds nothing else.
	if (!framebuffer)
		mask_reflecting_water();
	main_bbox_tree->cur_list = saved_list;

	glPushMatrix();
	glTranslatef(0.0f, 0.0f, water_deepth_offset);
	// The stencil is needed only when drawing into the frame. With neither a stencil nor the
	// off-screen buffer, the sky is held back by a clip plane instead.
	bool stencil = !framebuffer && have_stencil;
	if (stencil)
		stencil_reflecting_water();
	glEnable(GL_CULL_FACE);
	// Mirroring reverses the winding of the triangles, so front faces are culled here and GL_BACK
	// is restored afterwards.
	glCullFace(GL_FRONT);
	// Together with the translations on both sides this maps z to 2 * water_deepth_offset - z.
	// With an offset of -0.25, a point at z = 1 lands at -1.5, as far below the water as it was
	// above.
	glScalef(1.0f, 1.0f, -1.0f);
	glTranslatef(0.0f, 0.0f, -water_deepth_offset);
	glNormal3f(0.0f, 0.0f, 1.0f);
	give_sun_its_position();
	draw_mirrored_sky(!framebuffer && !stencil);
	draw_mirrored_objects();
	glPopMatrix();
	glCullFace(GL_BACK);
	glDisable(GL_CULL_FACE);
	if (framebuffer)
		unbind_reflection_buffer();
	else
		glDisable(GL_STENCIL_TEST);
	// The mirror transform is gone from the matrix stack, so the light is placed again for the
	// normal scene.
	give_sun_its_position();
	glColor3f(1.0f, 1.0f, 1.0f);
}

void build_water_tile_list()
{
	// On the frame buffer path the water shaders take the fog setting themselves, so these passes
	// are not wanted.
	if (water_through_framebuffer())
		return;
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
	// Two passes rebuild the fog equation. Black quads under white fog come out as 1 - f, where f
	// is the share of unfogged colour, so the first pass scales the frame by f. The second adds (1
	// - f) times the real fog colour. With f = 0.75, a frame value of 0.8 and fog of 0.4, the
	// result is 0.6 + 0.1 = 0.7.
	const GLfloat white[4] = {1.0f, 1.0f, 1.0f, 0.0f};
	glFogfv(GL_FOG_COLOR, white);
	glBlendFunc(GL_ZERO, GL_ONE_MINUS_SRC_COLOR);
	draw_all_quads();
	// This also puts back the scene's fog colour, which has to stay set after the function
	// returns.
	glFogfv(GL_FOG_COLOR, skybox_fog_color);
	glBlendFunc(GL_ONE, GL_ONE);
	draw_all_quads();
	glPopMatrix();
	usual_state();
}

// Draws plain water first and reflecting water second, from one bound array, with or without
// shaders. The argument has no effect.
void draw_lake_tiles(int w)
{
	(void)w;
	update_water_tile_list();
	if (water_tile_count <= 0)
		return;
	glEnable(GL_CULL_FACE);
	int texture = map_tiles[dungeon ? 231 : 0];
	bool shaded = water_through_framebuffer() && QVglActiveTexture && QVglClientActiveTexture;
	GLhandleARB program = shaded ? use_water_program(0) : 0;
	// A 3-unit tile spans 0.18 of the texture, so the image runs on across neighbouring tiles. The
	// last component shifts it, which makes the water drift.
	const GLfloat s_plane[4] = {0.06f, 0.0f, 0.0f, water_movement_u};
	const GLfloat t_plane[4] = {0.0f, 0.06f, 0.0f, water_movement_v};
	set_object_planes(s_plane, t_plane);
	glPushMatrix();
	glTranslatef(0.0f, 0.0f, water_deepth_offset);
	bind_water_vertices();
	int multisample = anti_aliasing > 1;
	if (multisample)
		glEnable(GL_MULTISAMPLE);
	if (reflecting_water_start > 0) {
		bind_texture(texture);
		glDrawArrays(GL_QUADS, 0, reflecting_water_start * 4);
	}
	if (water_tile_count > reflecting_water_start) {
		if (shaded) {
			// Takes down the noise set up for the plain quads, since the reflecting program sets
			// it up again for itself.
			if (program)
				end_water_texgen();
			program = use_water_program(1);
			if (program)
				bind_reflection_texture(program);
		} else {
			// Blended over the mirrored scene the reflection pass drew.
			glEnable(GL_BLEND);
			glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
		}
		bind_texture(texture);
		glDrawArrays(GL_QUADS, reflecting_water_start * 4, (water_tile_count - reflecting_water_start) * 4);
		if (!shaded)
			glDisable(GL_BLEND);
	}
	if (multisample)
		glDisable(GL_MULTISAMPLE);
	if (shaded) {
		unbind_reflection_texture();
		QVglUseProgramObjectARB(0);
		if (water_shader_quality >= 2)
			end_water_texgen();
		// Textures were bound with glBindTexture directly, so the remembered handle no longer
		// counts as the one bound.
		last_texture = -1;
	}
	unbind_water_vertices();
	glPopMatrix();
	glDisable(GL_CULL_FACE);
	glDisable(GL_TEXTURE_GEN_S);
	glDisable(GL_TEXTURE_GEN_T);
	glColor3f(1.0f, 1.0f, 1.0f);
}
// Added to the water's texture coordinates, read once in each draw_lake_tiles call. Being atomic,
// u and v can be stored from another thread during drawing, but they are read separately, so a
// draw may combine an old u with a new v.
std::atomic<float> water_movement_u(0.0f);
std::atomic<float> water_movement_v(0.0f);
