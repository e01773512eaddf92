#include "world/shadows.h"

#include "render/framebuffer.h"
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

void calc_shadow_matrix()
{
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
