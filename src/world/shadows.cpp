#include "world/shadows.h"

#include <cmath>

#include "render/framebuffer.h"
#include "render/gl_init.h"
#include "render/bbox_tree.h"
#include "world/lights.h"
#include "world/map.h"
#include "world/objects_2d.h"
#include "world/objects_3d.h"
#include "world/reflection.h"
#include "world/scene.h"
#include "world/selection.h"
#include "world/tiles.h"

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
GLuint shadow_framebuffer = 0;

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
	int i = axis == 0 ? 1 : 0, j = axis == 0 ? 2 : 1;
	m[i * 4 + i] = c;
	m[j * 4 + j] = c;
	m[i * 4 + j] = s;
	m[j * 4 + i] = -s;
}

void calc_light_matrices(const float *l)
{
	double length = sqrt(double(l[0]) * l[0] + double(l[1]) * l[1] + double(l[2]) * l[2]);
	if (length <= 0.0)
		return;
	double x = l[0] / length, y = l[1] / length, z = l[2] / length;
	double t = acos(z), m = atan2(y, x);
	double aspect = window_height > 0 ? static_cast<double>(window_width) / window_height : 1.0;
	double st = sin(t), ct = cos(t);
	light_frustum_box &f = light_frustum;
	f.half_width = sqrt(aspect * aspect + 900.0);
	f.top = sqrt(pow(f.half_width * st, 2) + pow(30.0 * ct, 2));
	f.bottom = -sqrt(pow(f.half_width * ct, 2) + pow(3.75 * st, 2));
	f.near_plane = -sqrt(pow(30.0 * ct, 2) + pow(100.0 * st, 2));
	f.far_plane = sqrt(pow(f.half_width * st, 2) + pow(3.75 * ct, 2));
	ortho(light_projection_matrix, -f.half_width, f.half_width, f.bottom, f.top, f.near_plane, f.far_plane);
	double tilt[16], turn[16];
	rotation(tilt, -t * 57.295776, 0);
	rotation(turn, -m * 180.0 / M_PI - 90.0, 2);
	multiply(tilt, turn, light_view_matrix);
	double bias[16];
	identity(bias);
	bias[0] = bias[5] = bias[10] = 0.5;
	bias[12] = bias[13] = bias[14] = 0.5;
	multiply(bias, light_projection_matrix, shadow_texture_matrix);
	multiply(shadow_texture_matrix, light_view_matrix, shadow_texture_matrix);
}

} // namespace

void calc_shadow_matrix()
{
	if (use_shadow_mapping)
		calc_light_matrices(global_light_position);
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
	for (unsigned int type = first; type <= last; type++)
		draw_3d_objects_of_type(type);
}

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
	add_selection(0, SELECTION_END);
	glEnable(GL_CULL_FACE);
	glEnable(GL_COLOR_MATERIAL);
	glEnableClientState(GL_VERTEX_ARRAY);
	glColor3f(1.0f, 1.0f, 1.0f);
	draw_objects_of_types(TYPE_3D_NO_BLEND_NO_GROUND_ALPHA_SELF_LIT_OBJECT, TYPE_3D_NO_BLEND_NO_GROUND_NO_ALPHA_NO_SELF_LIT_OBJECT);
	glDisable(GL_COLOR_MATERIAL);
	glDisableClientState(GL_VERTEX_ARRAY);
	glDisable(GL_CULL_FACE);
	display_blended_objects();
}

// The shadow: black, as strong as the sun's diffuse light, 20 units around
// the look-at point, where the flattened casters marked the stencil.
void darken_marked_ground()
{
	glStencilFunc(GL_EQUAL, 1, ~0u);
	glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
	glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
	glDisable(GL_TEXTURE_2D);
	glDisable(GL_LIGHTING);
	glDepthMask(GL_FALSE);
	glDisable(GL_DEPTH_TEST);
	glEnable(GL_BLEND);
	glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
	float alpha = (global_diffuse[0] + global_diffuse[1] + global_diffuse[2]) / 3.0f * shadow_darkness;
	glColor4f(0.0f, 0.0f, 0.0f, alpha);
	glBegin(GL_QUADS);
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

void disable_texgen()
{
	glDisable(GL_TEXTURE_GEN_S);
	glDisable(GL_TEXTURE_GEN_T);
	glDisable(GL_TEXTURE_GEN_R);
	glDisable(GL_TEXTURE_GEN_Q);
}

void render_shadow_casters_depth()
{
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
	if (!use_shadow_mapping)
		draw_objects_of_types(TYPE_3D_NO_BLEND_GROUND_ALPHA_SELF_LIT_OBJECT, TYPE_3D_NO_BLEND_GROUND_NO_ALPHA_NO_SELF_LIT_OBJECT);
	glPopMatrix();
	glDisableClientState(GL_VERTEX_ARRAY);
	glColor3f(1.0f, 1.0f, 1.0f);
	glDisable(GL_CULL_FACE);
	glDisable(GL_POLYGON_OFFSET_FILL);
}

void draw_sun_shadowed_scene(int w)
{
	glNormal3f(0.0f, 0.0f, 1.0f);
	if (w > 0)
		draw_lake_tiles(w);
	draw_tile_map();
	display_2d_objects();
	add_selection(0, SELECTION_GROUND);
	draw_shadow_receivers();

	glDisable(GL_DEPTH_TEST);
	glDisable(GL_LIGHTING);
	glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
	glEnable(GL_STENCIL_TEST);
	glStencilFunc(GL_ALWAYS, 1, ~0u);
	glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
	render_shadow_casters_depth();
	darken_marked_ground();

	draw_shadow_casters();
}
