/*
 * Projects objects onto the ground with a matrix built from the light position, marks the covered
 * pixels in the stencil buffer, then darkens the marked pixels with a window-sized quad. Both
 * shadowed scenes follow the same path: ground objects, marking, darkening, other objects. The sun
 * scene uses one matrix for all objects, while the night scene rebuilds fDestMat for each object
 * and light and overwrites fLightPos as it goes. The stencil must be zero at the start, which the
 * frame's clear provides.
 */
#include "map_editor/shadows.h"

#include <cmath>

#include <GL/gl.h>

#include "map_editor/interface.h"
#include "map_editor/lights.h"
#include "map_editor/main.h"
#include "map_editor/main_loop.h"
#include "map_editor/objects_3d.h"
#include "render/gl_init.h"
#include "render/load_gl_extensions.h"
#include "render/textures.h"

int shadows_on = 0;
GLfloat fPlane[4] = {0.0f, 0.0f, 1.0f, 0.0f};
GLfloat fDestMat[16];

namespace
{

const float LOWEST_CASTER = -0.2f;
const float ALPHA_WITH_NORMALS = 0.06f;
const float ALPHA_WITHOUT_NORMALS = 0.23f;
// Starting value for the search; it must exceed NIGHT_SHADOW_REACH so that the first light in
// reach is accepted.
const float NO_LIGHT_DISTANCE = 100.0f;
const float SUN_SHADOW_BASE = 0.73f;
const float SUN_SHADOW_STEP = 0.008f;
// The quad's alpha is the share of brightness that is kept, so a smaller value means a darker
// shadow.
const float ONE_SHADOW = 0.63f;
const float TWO_SHADOWS = 0.33f;

bool has_normals(const object3d *object)
{
	return object->mesh && !object->placeholder && object->mesh->layout->normal_offset >= 0;
}

// List slots may be null, so this test comes before any other look at an object.
bool live(const object3d *object)
{
	return object && object->blended != OBJ_3D_DELETED;
}

void darken_window(float alpha)
{
	glColor4f(0.0f, 0.0f, 0.0f, alpha);
	glBegin(GL_QUADS);
	glVertex2i(0, window_height);
	glVertex2i(0, 0);
	glVertex2i(window_width, 0);
	glVertex2i(window_width, window_height);
	glEnd();
}

void begin_darkening()
{
	// KEEP leaves the marks unchanged while quads are drawn, so the night scene can test them
	// twice.
	glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
	glStencilFunc(GL_EQUAL, 1, 0xffffffffu);
	glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
	Enter2DMode();
	glDisable(GL_TEXTURE_2D);
	glEnable(GL_BLEND);
	// The quad is black, so the result is the existing colour times its alpha: 0.63 keeps 63
	// percent of the brightness.
	glBlendFunc(GL_ONE, GL_SRC_ALPHA);
}

// Undoes the state set by begin_marking and begin_darkening; the colour mask was already restored
// before the quad.
void end_darkening()
{
	glDisable(GL_BLEND);
	glEnable(GL_TEXTURE_2D);
	Leave2DMode();
	glEnable(GL_DEPTH_TEST);
	glColor3f(1.0f, 1.0f, 1.0f);
	glEnable(GL_LIGHTING);
	glDisable(GL_STENCIL_TEST);
}

// Writes only to the stencil: colour is masked off, and with the depth test disabled every
// projected fragment sets its pixel to 1.
void begin_marking()
{
	glDisable(GL_DEPTH_TEST);
	glDisable(GL_LIGHTING);
	glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
	glEnable(GL_STENCIL_TEST);
	glStencilFunc(GL_ALWAYS, 1, 0xffffffffu);
	glStencilOp(GL_REPLACE, GL_REPLACE, GL_REPLACE);
}

bool cloud_shadows_drawn()
{
	return have_multitexture && clouds_shadows;
}

void display_objects_pass(int ground)
{
	begin_objects_drawing();
	for (object3d *object : objects_list)
		if (live(object) && has_normals(object) && is_ground_object(object) == ground &&
			within_camera_cells(object->x, object->y, SHADOWED_PASS_CELLS))
			draw_3d_object(object);
	// Texture unit 1 is switched off, then unit 0 made active again, so that later drawing uses a
	// single texture.
	if (cloud_shadows_drawn()) {
		QVglActiveTextureARB(GL_TEXTURE1_ARB);
		glDisable(GL_TEXTURE_2D);
		QVglActiveTextureARB(GL_TEXTURE0_ARB);
	}
	glDisableClientState(GL_VERTEX_ARRAY);
	glDisableClientState(GL_TEXTURE_COORD_ARRAY);
	glDisable(GL_CULL_FACE);
}

} // namespace

// Computes d times the identity minus the product of light and plane, where d is their dot
// product. For the plane z = 0, a light at (2, 0, 4, 1) and a point (0, 0, 2), the result is (-4,
// 0, 0, 2), which after division by w is (-2, 0, 0): where the ray from the light through the
// point meets the ground.
void SetShadowMatrix()
{
	const GLfloat *l = fLightPos;
	const GLfloat *p = fPlane;
	const GLfloat d = p[0] * l[0] + p[1] * l[1] + p[2] * l[2] + p[3] * l[3];
	for (int j = 0; j < 4; j++)
		for (int i = 0; i < 4; i++)
			fDestMat[4 * j + i] = (i == j ? d : 0.0f) - l[i] * p[j];
}

// Rises from level 0 to 59 and falls back symmetrically to 119: levels 10 and 109 both give 0.81.
float sun_shadow_alpha(int level)
{
	const int index = level < 60 ? level : 119 - level;
	return index * SUN_SHADOW_STEP + SUN_SHADOW_BASE;
}

int casts_shadow(const object3d *object)
{
	return live(object) && has_normals(object) && object->z > LOWEST_CASTER &&
		within_camera_cells(object->x, object->y, SHADOW_CELLS);
}

int is_ground_object(const object3d *object)
{
	const q3d_object *mesh = object->mesh;
	return mesh && mesh->max_z - mesh->min_z <= GROUND_OBJECT_HEIGHT;
}

void nearest_lights(float x, float y, int *nearest, int *second)
{
	*nearest = -1;
	*second = -1;
	float nearest_distance = NO_LIGHT_DISTANCE;
	float second_distance = NO_LIGHT_DISTANCE;
	for (int i = 0; i < MAX_LIGHTS; i++) {
		const light *l = lights_list[i];
		if (!l)
			continue;
		const float dx = l->x - x;
		const float dy = l->y - y;
		const float distance = std::sqrt(dx * dx + dy * dy);
		// A light exactly 8 units away still counts; the negated form also drops a NaN distance.
		if (!(distance <= NIGHT_SHADOW_REACH))
			continue;
		// The former nearest moves down to second. Distances 5, 3, 4 in slots 0, 1, 2 end with
		// slot 1 nearest and slot 2 second. On a tie for nearest the lower slot wins.
		if (distance < nearest_distance) {
			*second = *nearest;
			second_distance = nearest_distance;
			*nearest = i;
			nearest_distance = distance;
		} else if (distance < second_distance) {
			*second = i;
			second_distance = distance;
		}
	}
}

void draw_3d_object_shadow(object3d *object)
{
	const q3d_object *mesh = object->mesh;
	if (!mesh || object->placeholder)
		return;
	object->last_drawn = cur_time;
	if (object->blended) {
		glEnable(GL_BLEND);
		glBlendFunc(GL_ONE, GL_ONE);
	}
	const int unlit = set_emission(object);
	glPushMatrix();
	// The projection is multiplied in before the object's own transform, so it applies to vertices
	// already placed in the world.
	glMultMatrixf(fDestMat);
	glTranslatef(object->x, object->y, object->z);
	glRotatef(object->z_rot, 0.0f, 0.0f, 1.0f);
	glRotatef(object->x_rot, 1.0f, 0.0f, 0.0f);
	glRotatef(object->y_rot, 0.0f, 1.0f, 0.0f);
	q3d_enable_vertex_arrays(mesh, 0, 1);
	const float threshold = mesh->layout->normal_offset >= 0 ? ALPHA_WITH_NORMALS : ALPHA_WITHOUT_NORMALS;
	for (int i = 0; i < mesh->material_count; i++) {
		const q3d_material &material = mesh->materials[i];
		// Materials with options are cut out by their texture's alpha: fragments failing the alpha
		// test never reach the stencil, so holes in the texture stay holes in the shadow.
		if (material.options) {
			glEnable(GL_ALPHA_TEST);
			glAlphaFunc(GL_GREATER, threshold);
			glDisable(GL_CULL_FACE);
			glEnable(GL_TEXTURE_2D);
			bind_texture(material.texture);
		} else {
			glDisable(GL_ALPHA_TEST);
			glEnable(GL_CULL_FACE);
			glDisable(GL_TEXTURE_2D);
		}
		draw_material_indices(mesh, material);
	}
	glPopMatrix();
	q3d_disable_vertex_arrays();
	glDisable(GL_COLOR_MATERIAL);
	glColor3f(1.0f, 1.0f, 1.0f);
	if (object->blended)
		glDisable(GL_BLEND);
	if (unlit)
		glEnable(GL_LIGHTING);
	// The loop leaves the state of the last material behind, so what must be restored depends on
	// that material.
	if (mesh->material_count > 0 && mesh->materials[mesh->material_count - 1].options) {
		glDisable(GL_ALPHA_TEST);
		glEnable(GL_CULL_FACE);
	} else {
		glEnable(GL_TEXTURE_2D);
	}
}

// Uses fDestMat as it stands, so the matrix must already match the sun.
void display_shadows()
{
	glEnable(GL_CULL_FACE);
	for (object3d *object : objects_list)
		if (casts_shadow(object))
			draw_3d_object_shadow(object);
	glDisable(GL_CULL_FACE);
}

void display_night_shadows(int pass)
{
	glEnable(GL_CULL_FACE);
	for (object3d *object : objects_list) {
		if (!casts_shadow(object))
			continue;
		int nearest, second;
		nearest_lights(object->x, object->y, &nearest, &second);
		// Pass 1 takes the nearest light and pass 2 the second; an object without that light is
		// skipped.
		const int slot = pass == 1 ? nearest : (pass == 2 ? second : -1);
		if (slot < 0)
			continue;
		const light *l = lights_list[slot];
		fLightPos[0] = l->x;
		fLightPos[1] = l->y;
		fLightPos[2] = l->z;
		fLightPos[3] = 1.0f;
		SetShadowMatrix();
		draw_3d_object_shadow(object);
	}
	glDisable(GL_CULL_FACE);
}

void display_3d_ground_objects()
{
	display_objects_pass(1);
}

void display_3d_non_ground_objects()
{
	display_objects_pass(0);
}

// Ground objects come first so that shadows darken them; the others follow the quad and keep their
// full brightness.
void draw_sun_shadowed_scene()
{
	display_3d_ground_objects();
	begin_marking();
	display_shadows();
	begin_darkening();
	darken_window(sun_shadow_alpha(light_level));
	end_darkening();
	display_3d_non_ground_objects();
}

void draw_night_shadowed_scene()
{
	display_3d_ground_objects();
	begin_marking();
	display_night_shadows(1);
	// The second pass adds to the marks instead of setting them: a pixel marked 1 by the first
	// pass becomes 2 when one more layer covers it.
	glStencilFunc(GL_ALWAYS, 1, 0xffffffffu);
	glStencilOp(GL_INCR, GL_INCR, GL_INCR);
	display_night_shadows(2);
	begin_darkening();
	darken_window(ONE_SHADOW);
	// GL compares the reference with the stored value, so this passes where the mark is 2 or more.
	// Those pixels failed the earlier test for exactly 1, so each pixel is darkened once.
	glStencilFunc(GL_LEQUAL, 2, 0xffffffffu);
	darken_window(TWO_SHADOWS);
	end_darkening();
	display_3d_non_ground_objects();
}
