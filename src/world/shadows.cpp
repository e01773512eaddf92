/*
 * Draws the outdoor scene with shadows by one of two techniques. calc_shadow_matrix prepares the
 * light's matrices and the flattening matrix; with shadow mapping, render_light_view then fills
 * the depth texture from the light, and the scene is drawn with its surfaces compared against it.
 * Otherwise the casters are flattened into the stencil buffer and the marked ground is darkened.
 * Both share render_shadow_casters_depth, which reads use_shadow_mapping to decide whether to
 * flatten. The depth pass must precede draw_sun_shadowed_scene in the frame, and the texture unit
 * variables are swapped only during the mapped scene.
 */
#include "world/shadows.h"

#include <algorithm>
#include <cmath>

#include "actors/actor_draw.h"
#include "actors/actors.h"
#include "actors/skeletons.h"
#include "hud/gamewin.h"
#include "world/bbox_tree.h"
#include "hud/interface.h"
#include "render/framebuffer.h"
#include "world/frustum.h"
#include "render/gl_init.h"
#include "render/load_gl_extensions.h"
#include "render/textures.h"
#include "world/camera.h"
#include "world/lights.h"
#include "world/map.h"
#include "world/objects_2d.h"
#include "world/objects_3d.h"
#include "world/precipitation.h"
#include "world/reflection.h"
#include "world/scene.h"
#include "world/selection.h"
#include "world/tiles.h"
#include "world/weather.h"

// Options.
int shadows_on = 0;
int use_shadow_mapping = 0;
int clouds_shadows = 1;
int shadow_map_size_index = 3;
// Whole run.
int ground_detail_text = -1;
int shadow_map_size = 1024;
// Per context.
GLuint depth_map_id = 0;
// 0 until render_light_view first needs it and has it created.
GLuint shadow_framebuffer = 0;
// Per frame (swapped only inside the shadow-mapped scene).
GLenum base_texture_unit = GL_TEXTURE0;
GLenum detail_texture_unit = GL_TEXTURE1;
GLenum shadow_texture_unit = GL_TEXTURE2;

const float *shadow_light_position()
{
	// By day a flash does not move the shadows; at night it takes over as the light while it
	// lasts.
	if (!is_day && lightning_active)
		return lightning_position;
	return global_light_position;
}

void free_shadow_framebuffer()
{
	free_depth_framebuffer(&shadow_framebuffer, &depth_map_id);
}

void change_shadow_framebuffer_size()
{
	change_depth_framebuffer_size(shadow_map_size, shadow_map_size, &shadow_framebuffer, &depth_map_id);
}

// Per game second: flattens the scene onto the ground plane z = 0 along the
// sun's direction (column-major, for glMultMatrixf).
float shadow_projection_matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

light_frustum_box light_frustum;
double light_projection_matrix[16];
double light_view_matrix[16];
double shadow_texture_matrix[16];

namespace
{

void identity(double *m)
{
	for (int i = 0; i < 16; i++)
		m[i] = i % 5 == 0 ? 1.0 : 0.0;
}

// out = a x b, column-major.
void multiply(const double *a, const double *b, double *out)
{
	// The result is built apart from out, so out may be the same matrix as a or b;
	// calc_light_matrices relies on this.
	double r[16];
	for (int column = 0; column < 4; column++)
		for (int row = 0; row < 4; row++) {
			double v = 0.0;
			for (int k = 0; k < 4; k++)
				v += a[k * 4 + row] * b[column * 4 + k];
			r[column * 4 + row] = v;
		}
	for (int i = 0; i < 16; i++)
		out[i] = r[i];
}

void ortho(double *m, double l, double r, double b, double t, double n, double f)
{
	identity(m);
	// Maps l..r, b..t and n..f to -1..1 as glOrtho does; the two ends of a range must differ. With
	// l = -30 and r = 30 the x scale is 1/30 and the shift is 0.
	m[0] = 2.0 / (r - l);
	m[5] = 2.0 / (t - b);
	m[10] = -2.0 / (f - n);
	m[12] = -(r + l) / (r - l);
	m[13] = -(t + b) / (t - b);
	m[14] = -(f + n) / (f - n);
}

// A rotation by `degrees` about the x axis (axis 0) or the z axis (axis 2).
void rotation(double *m, double degrees, int axis)
{
	identity(m);
	double a = degrees * M_PI / 180.0, c = cos(a), s = sin(a);
	// i and j are the two axes that turn into each other: y and z for axis 0, x and y for axis 2.
	// The signs give the same sense as glRotate about the positive axis.
	int i = axis == 0 ? 1 : 0, j = axis == 0 ? 2 : 1;
	m[i * 4 + i] = c;
	m[j * 4 + j] = c;
	m[i * 4 + j] = s;
	m[j * 4 + i] = -s;
}

void calc_light_matrices(const float *l)
{
	// A zero vector has no direction; the matrices of the last valid light are then kept.
	double length = sqrt(double(l[0]) * l[0] + double(l[1]) * l[1] + double(l[2]) * l[2]);
	if (length <= 0.0)
		return;
	double x = l[0] / length, y = l[1] / length, z = l[2] / length;
	// t is the light's angle from the vertical and m its bearing on the ground; z is at most 1
	// after the division, as acos needs.
	double t = acos(z), m = atan2(y, x);
	double aspect = window_height > 0 ? static_cast<double>(window_width) / window_height : 1.0;
	double st = sin(t), ct = cos(t);
	light_frustum_box &f = light_frustum;
	// With the light overhead (t = 0) and an aspect of 4/3, half_width is about 30.03, top 30,
	// bottom -30.03, near_plane -30 and far_plane 3.75. The negative near plane lies towards the
	// light, so casters above the look-at point are included.
	f.half_width = sqrt(aspect * aspect + 900.0);
	f.top = sqrt(pow(f.half_width * st, 2) + pow(30.0 * ct, 2));
	f.bottom = -sqrt(pow(f.half_width * ct, 2) + pow(3.75 * st, 2));
	f.near_plane = -sqrt(pow(30.0 * ct, 2) + pow(100.0 * st, 2));
	f.far_plane = sqrt(pow(f.half_width * st, 2) + pow(3.75 * ct, 2));
	ortho(light_projection_matrix, -f.half_width, f.half_width, f.bottom, f.top, f.near_plane, f.far_plane);
	double tilt[16], turn[16];
	// The turn brings the light's bearing to -y, then the tilt raises it to +z, so the view looks
	// along the light's rays. The order of the product matters: turn applies first.
	rotation(tilt, -t * 57.295776, 0);
	rotation(turn, -m * 180.0 / M_PI - 90.0, 2);
	multiply(tilt, turn, light_view_matrix);
	double bias[16];
	identity(bias);
	// Moves clip coordinates from -1..1 to the texture's 0..1: -1 becomes 0 and 1 becomes 1.
	bias[0] = bias[5] = bias[10] = 0.5;
	bias[12] = bias[13] = bias[14] = 0.5;
	multiply(bias, light_projection_matrix, shadow_texture_matrix);
	multiply(shadow_texture_matrix, light_view_matrix, shadow_texture_matrix);
}

} // namespace

void calc_shadow_matrix()
{
	if (use_shadow_mapping)
		calc_light_matrices(shadow_light_position());
	// A moved light sees other casters, so the shadow list has to be collected again.
	if (main_bbox_tree)
		main_bbox_tree->lists[SHADOW_LIST].update_needed = 1;
	const float plane[4] = {0.0f, 0.0f, 1.0f, 0.0f};
	const float *l = sun_position;
	float dot = plane[0] * l[0] + plane[1] * l[1] + plane[2] * l[2] + plane[3] * l[3];
	for (int column = 0; column < 4; column++)
		for (int row = 0; row < 4; row++)
			shadow_projection_matrix[column * 4 + row] = (row == column ? dot : 0.0f) - l[row] * plane[column];
}

namespace
{

const GLfloat caster_offset_factor = 1.05f;
const GLfloat caster_offset_units = 2.0f;
// Half the side of the dark quad around the look-at point.
const float shadow_reach = 20.0f;
const float shadow_darkness = 0.7f;

void draw_objects_of_types(unsigned int first, unsigned int last)
{
	// Both ends are included, so the callers depend on the type constants between their two names
	// being consecutive.
	for (unsigned int type = first; type <= last; type++)
		draw_3d_objects_of_type(type);
}

// Ground objects are drawn before the darkening, so that shadows fall on them as on the tiles.
void draw_shadow_receivers()
{
	glEnable(GL_CULL_FACE);
	glEnableClientState(GL_VERTEX_ARRAY);
	glDisable(GL_COLOR_MATERIAL);
	draw_objects_of_types(TYPE_3D_NO_BLEND_GROUND_ALPHA_SELF_LIT_OBJECT, TYPE_3D_NO_BLEND_GROUND_NO_ALPHA_NO_SELF_LIT_OBJECT);
	glDisableClientState(GL_VERTEX_ARRAY);
	glDisable(GL_CULL_FACE);
}

void draw_shadow_casters()
{
	// The darkening has changed the pixel under the mouse; the end marker takes up that change, or
	// the legacy method would credit it to the first caster.
	add_selection(0, SELECTION_END);
	glEnable(GL_CULL_FACE);
	glEnable(GL_COLOR_MATERIAL);
	glEnableClientState(GL_VERTEX_ARRAY);
	glColor3f(1.0f, 1.0f, 1.0f);
	draw_objects_of_types(TYPE_3D_NO_BLEND_NO_GROUND_ALPHA_SELF_LIT_OBJECT, TYPE_3D_NO_BLEND_NO_GROUND_NO_ALPHA_NO_SELF_LIT_OBJECT);
	glDisable(GL_COLOR_MATERIAL);
	glDisableClientState(GL_VERTEX_ARRAY);
	glDisable(GL_CULL_FACE);
}

// The shadow: black, as strong as the sun's diffuse light, 20 units around
// the look-at point, where the flattened casters marked the stencil.
void darken_marked_ground()
{
	// The stencil holds 1 however many casters overlap, and one quad covers the ground, so
	// overlapping shadows are not darkened twice.
	glStencilFunc(GL_EQUAL, 1, ~0u);
	glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
	glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
	glDisable(GL_TEXTURE_2D);
	glDisable(GL_LIGHTING);
	glDepthMask(GL_FALSE);
	// The quad lies at height 0 among the ground tiles; without the depth test it reaches the
	// marked pixels regardless of the depth there.
	glDisable(GL_DEPTH_TEST);
	glEnable(GL_BLEND);
	glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
	// Diffuse light of 0.6 in all three channels gives 0.6 * 0.7 = 0.42, so shadows fade along
	// with the sun.
	float alpha = (global_diffuse[0] + global_diffuse[1] + global_diffuse[2]) / 3.0f * shadow_darkness;
	glColor4f(0.0f, 0.0f, 0.0f, alpha);
	glBegin(GL_QUADS);
	// camera_x is the negated look-at position: at -50 the quad spans x from 30 to 70.
	glVertex3f(shadow_reach - camera_x, shadow_reach - camera_y, 0.0f);
	glVertex3f(shadow_reach - camera_x, -shadow_reach - camera_y, 0.0f);
	glVertex3f(-shadow_reach - camera_x, -shadow_reach - camera_y, 0.0f);
	glVertex3f(-shadow_reach - camera_x, shadow_reach - camera_y, 0.0f);
	glEnd();
	glDisable(GL_BLEND);
	glEnable(GL_TEXTURE_2D);
	glDepthMask(GL_TRUE);
	glEnable(GL_DEPTH_TEST);
	glEnable(GL_LIGHTING);
	glColor3f(1.0f, 1.0f, 1.0f);
	glDisable(GL_STENCIL_TEST);
}

} // namespace

// Acts on the active texture unit, which the caller must have selected.
void disable_texgen()
{
	glDisable(GL_TEXTURE_GEN_S);
	glDisable(GL_TEXTURE_GEN_T);
	glDisable(GL_TEXTURE_GEN_R);
	glDisable(GL_TEXTURE_GEN_Q);
}

void render_shadow_casters_depth()
{
	// Pushes the stored depth slightly away from the light, so that lit surfaces do not shadow
	// themselves through rounding.
	glEnable(GL_POLYGON_OFFSET_FILL);
	glPolygonOffset(caster_offset_factor, caster_offset_units);
	glEnable(GL_CULL_FACE);
	glEnableClientState(GL_VERTEX_ARRAY);
	glDisable(GL_COLOR_MATERIAL);
	// Without the shadow map the casters are flattened onto the ground.
	glPushMatrix();
	if (!use_shadow_mapping)
		glMultMatrixf(shadow_projection_matrix);
	draw_objects_of_types(TYPE_3D_NO_BLEND_NO_GROUND_ALPHA_SELF_LIT_OBJECT, TYPE_3D_NO_BLEND_NO_GROUND_NO_ALPHA_NO_SELF_LIT_OBJECT);
	// Ground objects cast in the stencil technique but are left out of the shadow map.
	if (!use_shadow_mapping)
		draw_objects_of_types(TYPE_3D_NO_BLEND_GROUND_ALPHA_SELF_LIT_OBJECT, TYPE_3D_NO_BLEND_GROUND_NO_ALPHA_NO_SELF_LIT_OBJECT);
	glDisableClientState(GL_VERTEX_ARRAY);
	glColor3f(1.0f, 1.0f, 1.0f);
	// The actors' models are closed: their back faces cast.
	glCullFace(GL_FRONT);
	draw_all_actors(0, ACTOR_DRAW_SHADOW_MAP);
	glCullFace(GL_BACK);
	glPopMatrix();
	glDisable(GL_CULL_FACE);
	glDisable(GL_POLYGON_OFFSET_FILL);
}

namespace
{

bool shadow_map_through_framebuffer()
{
	return use_frame_buffer && have_extension(ext_framebuffer_object);
}

// Without frame buffers: the depth texture the depth buffer is copied into,
// as precise as the depth buffer.
void make_depth_texture()
{
	GLint bits = 0;
	glGetIntegerv(GL_DEPTH_BITS, &bits);
	GLenum format = bits == 24 ? GL_DEPTH_COMPONENT24 : (bits == 32 ? GL_DEPTH_COMPONENT32 : GL_DEPTH_COMPONENT16);
	glGenTextures(1, &depth_map_id);
	glBindTexture(GL_TEXTURE_2D, depth_map_id);
	glTexImage2D(GL_TEXTURE_2D, 0, format, shadow_map_size, shadow_map_size, 0, GL_DEPTH_COMPONENT,
		     GL_UNSIGNED_INT, NULL);
	// Sampling returns the result of the comparison: 1 where the distance from the light is at
	// most the stored one (lit), 0 behind a caster.
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_R_TO_TEXTURE);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// The casters seen from the light, the light's frustum culling them.
void draw_light_view()
{
	glMatrixMode(GL_PROJECTION);
	glPushMatrix();
	glLoadMatrixd(light_projection_matrix);
	glMatrixMode(GL_MODELVIEW);
	glPushMatrix();
	glLoadMatrixd(light_view_matrix);
	// Whole units only, so the light's view shifts just when the camera crosses a unit. For
	// camera_x = -50.7 this is -50; setup_shadow_map supplies the remaining -0.7, and the two must
	// be kept in step.
	glTranslatef(std::trunc(camera_x), std::trunc(camera_y), std::trunc(camera_z));
	// The casters are culled into and drawn from their own list; without putting the old one back
	// the main view would go on with the light's list.
	uint32_t saved_list = main_bbox_tree->cur_list;
	main_bbox_tree->cur_list = SHADOW_LIST;
	calculate_shadow_frustum();
	render_shadow_casters_depth();
	main_bbox_tree->cur_list = saved_list;
	glMatrixMode(GL_PROJECTION);
	glPopMatrix();
	glMatrixMode(GL_MODELVIEW);
	glPopMatrix();
}

// Eye-linear S, T, R and Q from the rows of the shadow texture matrix,
// under the current modelview.
void setup_shadow_texgen()
{
	static const GLenum coords[4] = {GL_S, GL_T, GL_R, GL_Q};
	static const GLenum gens[4] = {GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_R, GL_TEXTURE_GEN_Q};
	for (int i = 0; i < 4; i++) {
		// The matrix is column-major, so elements i, 4 + i, 8 + i and 12 + i form row i.
		GLdouble plane[4] = {shadow_texture_matrix[i], shadow_texture_matrix[4 + i], shadow_texture_matrix[8 + i],
				     shadow_texture_matrix[12 + i]};
		glTexGeni(coords[i], GL_TEXTURE_GEN_MODE, GL_EYE_LINEAR);
		// GL multiplies the plane by the inverse of the modelview in force at this call, so the
		// camera's view must already be loaded; it cancels the view out of the coordinates.
		glTexGendv(coords[i], GL_EYE_PLANE, plane);
		glEnable(gens[i]);
	}
}

// Leaves the given unit active, so callers have to select their own unit afterwards.
void reset_unit(GLenum unit)
{
	QVglActiveTexture(unit);
	glDisable(GL_TEXTURE_2D);
	glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
	glBindTexture(GL_TEXTURE_2D, 0);
	disable_texgen();
}

void set_texture_units(GLenum base, GLenum detail, GLenum shadow)
{
	base_texture_unit = base;
	detail_texture_unit = detail;
	shadow_texture_unit = shadow;
}

// The solid scene, every surface compared with the shadow map.
void draw_shadow_mapped_scene(int w)
{
	reset_material();
	// The shadow comparison goes first, on unit 0, where the previous colour is the lit vertex
	// colour. The shade thus replaces the lighting, and the base and detail textures on the later
	// units still modulate it.
	set_texture_units(GL_TEXTURE1, GL_TEXTURE2, GL_TEXTURE0);
	if (use_fog)
		glDisable(GL_FOG);
	QVglActiveTexture(shadow_texture_unit);
	glEnable(GL_TEXTURE_2D);
	setup_shadow_map();
	QVglActiveTexture(detail_texture_unit);
	glDisable(GL_TEXTURE_2D);
	glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
	glBindTexture(GL_TEXTURE_2D, 0);
	QVglActiveTexture(base_texture_unit);
	QVglClientActiveTexture(base_texture_unit);
	glEnable(GL_TEXTURE_2D);
	// The binding changed without the texture cache, so the next texture must not be taken as
	// already bound.
	last_texture = -1;
	glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
	if (use_fog)
		glEnable(GL_FOG);

	glNormal3f(0.0f, 0.0f, 1.0f);
	if (w > 0)
		draw_lake_tiles(w);
	draw_tile_map();
	display_2d_objects();
	add_selection(0, SELECTION_GROUND);
	read_ground_depth_under_mouse();
	display_objects();
	display_alpha_ground_objects();
	draw_all_actors(1, ACTOR_DRAW_SHADOWED);
	display_alpha_objects();
	display_blended_objects();

	if (use_fog)
		glDisable(GL_FOG);
	for (GLenum unit : {GL_TEXTURE0, GL_TEXTURE1, GL_TEXTURE2})
		reset_unit(unit);
	// Code outside this scene expects the usual order; the loop above also left unit 2 active,
	// hence the switch back to unit 0.
	set_texture_units(GL_TEXTURE0, GL_TEXTURE1, GL_TEXTURE2);
	QVglActiveTexture(GL_TEXTURE0);
	QVglClientActiveTexture(GL_TEXTURE0);
	last_texture = -1;
	glEnable(GL_TEXTURE_2D);
	// The passes after the scene draw with the frame's fog.
	if (use_fog)
		glEnable(GL_FOG);
}

// The stencil technique: the flattened casters mark the stencil, the ground
// is darkened where they did, then the casters are drawn on top.
void draw_stencil_shadowed_scene(int w)
{
	glNormal3f(0.0f, 0.0f, 1.0f);
	if (w > 0)
		draw_lake_tiles(w);
	draw_tile_map();
	display_2d_objects();
	add_selection(0, SELECTION_GROUND);
	read_ground_depth_under_mouse();
	draw_shadow_receivers();

	// With the depth test off each caster fragment counts as passing, so the replace operation
	// below writes 1 for it even where the ground is nearer.
	glDisable(GL_DEPTH_TEST);
	glDisable(GL_LIGHTING);
	// The casters mark the stencil without being seen; darken_marked_ground turns colour writing,
	// depth test and lighting on again.
	glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
	glEnable(GL_STENCIL_TEST);
	glStencilFunc(GL_ALWAYS, 1, ~0u);
	glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
	render_shadow_casters_depth();
	darken_marked_ground();

	// Drawn after the darkening, so the casters themselves keep their full light.
	draw_shadow_casters();
	draw_all_actors(1, ACTOR_DRAW_NORMAL);
	display_blended_objects();
}

} // namespace

void render_light_view()
{
	// The scissor box below is two pixels smaller than the map, so a tiny map would leave it no
	// useful area.
	if (!use_shadow_mapping || !main_bbox_tree || shadow_map_size < 4 || !QVglActiveTexture)
		return;
	bool framebuffer = shadow_map_through_framebuffer();
	if (framebuffer) {
		if (!shadow_framebuffer)
			change_shadow_framebuffer_size();
		QVglBindFramebufferEXT(GL_FRAMEBUFFER_EXT, shadow_framebuffer);
		QVglFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_TEXTURE_2D, depth_map_id, 0);
		// The frame buffer has a depth texture but no colour attachment, so colour drawing and
		// reading are switched off.
		glDrawBuffer(GL_NONE);
		glReadBuffer(GL_NONE);
	} else if (!depth_map_id)
		make_depth_texture();

	glPushAttrib(GL_ALL_ATTRIB_BITS);
	glDepthMask(GL_TRUE);
	// This has to come before the scissor test is enabled, or the one-pixel border would not be
	// cleared.
	if (framebuffer)
		glClear(GL_DEPTH_BUFFER_BIT);
	glViewport(0, 0, shadow_map_size, shadow_map_size);
	// The border keeps the cleared depth: outside the light's frustum
	// everything is lit.
	glEnable(GL_SCISSOR_TEST);
	glScissor(1, 1, shadow_map_size - 2, shadow_map_size - 2);
	glDisable(GL_LIGHTING);
	glEnable(GL_DEPTH_TEST);
	glDepthFunc(GL_LESS);
	if (use_fog)
		glDisable(GL_FOG);
	glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
	draw_light_view();
	if (!framebuffer) {
		glBindTexture(GL_TEXTURE_2D, depth_map_id);
		glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, shadow_map_size, shadow_map_size);
		// The light's depths were drawn into the window's own depth buffer and would hide parts of
		// the scene.
		glClear(GL_DEPTH_BUFFER_BIT);
	}
	glPopAttrib();
	glBindTexture(GL_TEXTURE_2D, 0);
	last_texture = -1;
	if (framebuffer) {
		QVglBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
		glDrawBuffer(GL_BACK);
		glReadBuffer(GL_BACK);
	}
}

void setup_shadow_map()
{
	// The shadowed colour is the ambient light plus 0.2: an ambient of 0.3 gives 0.5. During a
	// flash at night the brighter of the two ambients counts, channel by channel.
	GLfloat shade[4] = {global_ambient[0] + 0.2f, global_ambient[1] + 0.2f, global_ambient[2] + 0.2f, 1.0f};
	if (!is_day && lightning_active)
		for (int c = 0; c < 3; c++)
			shade[c] = std::max(shade[c], lightning_ambient[c] + 0.2f);

	// The camera's view without its integer translation: the planes meet
	// the depth pass's light space at the integer camera origin.
	glMatrixMode(GL_MODELVIEW);
	glPushMatrix();
	glLoadIdentity();
	if (!first_person)
		glTranslatef(0.0f, 0.0f, -zoom_level * camera_distance);
	glRotatef(rx, 1.0f, 0.0f, 0.0f);
	if (first_person && own_actor) {
		// In first person the view is shifted by the bone's position instead of drawing back by
		// the zoom; with no such bone the shift stays 0.
		int bone = get_actor_bone_id(own_actor, 0);
		float head[3] = {0.0f, 0.0f, 0.0f};
		if (bone >= 0)
			get_actor_bone_position(own_actor, bone, NULL, head);
		glTranslatef(head[0], head[1], 0.0f);
	}
	glRotatef(rz, 0.0f, 0.0f, 1.0f);
	glTranslatef(camera_x - std::trunc(camera_x), camera_y - std::trunc(camera_y), camera_z - std::trunc(camera_z));
	glBindTexture(GL_TEXTURE_2D, depth_map_id);
	setup_shadow_texgen();
	// The planes are already stored in eye space, so dropping this view does not disturb them.
	glPopMatrix();

	// Lit (comparison 1) keeps the colour before, shadowed (0) gets shade.
	glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
	glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, shade);
	// Blends by the comparison result: a previous colour of 0.8 and a shade of 0.4 give 0.6 where
	// filtering returns 0.5, which softens the edge.
	glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_INTERPOLATE);
	glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, GL_PREVIOUS);
	glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB, GL_SRC_COLOR);
	glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB, GL_CONSTANT);
	glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_RGB, GL_SRC_COLOR);
	glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE2_RGB, GL_TEXTURE);
	glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND2_RGB, GL_SRC_COLOR);
	// Alpha passes through unchanged, so the shadow map has no say in alpha tests and blending.
	glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_REPLACE);
	glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA, GL_PREVIOUS);
	glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA, GL_SRC_ALPHA);
}

void draw_sun_shadowed_scene(int w)
{
	// Until a depth texture exists, or without multitexturing, the stencil technique is drawn.
	if (use_shadow_mapping && depth_map_id && QVglActiveTexture && QVglClientActiveTexture)
		draw_shadow_mapped_scene(w);
	else
		draw_stencil_shadowed_scene(w);
}
