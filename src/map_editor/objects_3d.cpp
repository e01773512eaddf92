/*
 * Keeps the table of placed 3D objects and draws those near the camera from vertex arrays. The add
 * functions differ in how they choose a slot and treat the name, but each hands its finished
 * record to put_in_slot, the one place that writes the table, frees the old record and lowers the
 * free-slot hint. Records point to cached meshes and do not free them. display_objects sets the
 * shared GL state, draws the objects one after another and clears it again; draw_3d_object depends
 * on the cloud texture bound there and sets its own arrays, matrix and material state.
 */
#include "map_editor/objects_3d.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include <GL/gl.h>
#include <GL/glext.h>

#include "base/asc.h"
#include "base/qvloggingwrapper.h"
#include "map_editor/camera.h"
#include "map_editor/lights.h"
#include "map_editor/main.h"
#include "map_editor/main_loop.h"
#include "map_editor/map_io.h"
#include "render/load_gl_extensions.h"
#include "render/textures.h"

const char bad_object_mesh[] = "./3dobjects/badobject.q3d";

object3d *objects_list[MAX_OBJ_3D];
int clouds_shadows = 1;
int ground_detail_text = 0;
float texture_scale = 12.0f;
float clouds_movement_u = -8.0f;
float clouds_movement_v = -3.0f;

namespace
{

const float DRAW_DISTANCE_PER_ZOOM = 1600.0f / 15.75f;
const float ALPHA_WITH_NORMALS = 0.06f;
const float ALPHA_WITHOUT_NORMALS = 0.23f;
const float PI = 3.14159265358979f;

// The name as the object holds it: cleaned and taken from its object
// folder on; 0 (logged) when it has none or is longer than a record holds.
int object_path(const char *file_name, char *path)
{
	char cleaned[Q3D_FILE_NAME_SIZE];
	clean_file_name(cleaned, file_name, sizeof(cleaned));
	const char *from = strstr(cleaned, "/3dobjects/");
	if (!from)
		from = strstr(cleaned, "/tiles/");
	if (!from) {
		LOG_ERROR("Not a 3D object (no /3dobjects/ or /tiles/ folder): %s", file_name);
		return 0;
	}
	if (strlen(from) + 1 >= static_cast<size_t>(OBJ_3D_NAME_SIZE)) {
		LOG_ERROR("3D object name longer than %d characters: %s", OBJ_3D_NAME_SIZE - 1, file_name);
		return 0;
	}
	path[0] = '.';
	safe_strncpy(path + 1, from, OBJ_3D_NAME_SIZE - 1);
	return 1;
}

object3d *new_record(const char *name, float x, float y, float z, float x_rot, float y_rot, float z_rot,
	uint8_t self_lit, uint8_t blended, float r, float g, float b)
{
	object3d *object = static_cast<object3d *>(calloc(1, sizeof(object3d)));
	if (!object) {
		LOG_ERROR("Can't allocate a 3D object for %s", name);
		return nullptr;
	}
	safe_strncpy(object->file_name, name, sizeof(object->file_name));
	object->x = x;
	object->y = y;
	object->z = z;
	object->x_rot = x_rot;
	object->y_rot = y_rot;
	object->z_rot = z_rot;
	object->self_lit = self_lit;
	object->blended = blended;
	object->r = r;
	object->g = g;
	object->b = b;
	object->a = 1.0f;
	return object;
}

// Every slot below it holds an object, so that a map's records find their
// free slots without a search from 0 each.
int lowest_free_hint = 0;

// Callers check the range of id. The slot takes ownership of the record; a null one empties it.
void put_in_slot(int id, object3d *object)
{
	// Empty slots are passed over: emptying the table stays cheap even
	// where every free is recorded (the sanitizers).
	if (objects_list[id])
		free(objects_list[id]);
	objects_list[id] = object;
	if (!object && id < lowest_free_hint)
		lowest_free_hint = id;
}

int first_slot(bool deleted_too)
{
	// A slot marked deleted can lie below the hint, so that search starts at 0; the plain one may
	// start at the hint.
	for (int i = deleted_too ? 0 : lowest_free_hint; i < MAX_OBJ_3D; i++) {
		if (!objects_list[i]) {
			// Every slot passed on the way here holds a record, so either search may set the hint.
			lowest_free_hint = i;
			return i;
		}
		if (deleted_too && objects_list[i]->blended == OBJ_3D_DELETED)
			return i;
	}
	return -1;
}

int drawn_unlit(const object3d *object)
{
	return object->self_lit && (night_shadows_on || dungeon);
}

bool cloud_shadows_drawn()
{
	return have_multitexture && clouds_shadows;
}

void draw_material(const q3d_object *mesh, const q3d_material &material)
{
	// Both branches set both states, as the material before may have left them the other way. With
	// options set, texels of low alpha are dropped and both sides of a face are drawn.
	if (material.options) {
		glEnable(GL_ALPHA_TEST);
		glAlphaFunc(GL_GREATER, mesh->layout->normal_offset >= 0 ? ALPHA_WITH_NORMALS : ALPHA_WITHOUT_NORMALS);
		glDisable(GL_CULL_FACE);
	} else {
		glDisable(GL_ALPHA_TEST);
		glEnable(GL_CULL_FACE);
	}
	bind_texture(material.texture);
	draw_material_indices(mesh, material);
}

void set_cloud_planes(const object3d *object)
{
	GLfloat s_plane[4], t_plane[4];
	// GL keeps separate active units for arrays and for texture state, so both go to unit 1 and
	// both return to 0, where q3d_enable_vertex_arrays sets the mesh's own coordinates.
	QVglClientActiveTextureARB(GL_TEXTURE1_ARB);
	glEnableClientState(GL_TEXTURE_COORD_ARRAY);
	QVglActiveTextureARB(GL_TEXTURE1_ARB);
	get_texture_object_linear_plane(object->z_rot, object->x, object->y, s_plane, t_plane);
	glTexGenfv(GL_S, GL_EYE_PLANE, s_plane);
	glTexGenfv(GL_T, GL_EYE_PLANE, t_plane);
	QVglActiveTextureARB(GL_TEXTURE0_ARB);
	QVglClientActiveTextureARB(GL_TEXTURE0_ARB);
	glEnableClientState(GL_TEXTURE_COORD_ARRAY);
}

} // namespace

int add_q3d_at_id(int id, const char *file_name, float x, float y, float z, float x_rot, float y_rot,
	float z_rot, uint8_t self_lit, uint8_t blended, float r, float g, float b)
{
	if (id < 0 || id >= MAX_OBJ_3D)
		return -1;
	char path[OBJ_3D_NAME_SIZE];
	if (!object_path(file_name, path))
		return -1;
	q3d_object *mesh = load_q3d_cache(path);
	if (!mesh) {
		LOG_ERROR("Error: Something nasty happened while trying to process: %s\n", path);
		// The record keeps the requested path even when the bad-object mesh is drawn for it, so
		// the name is not lost.
		mesh = load_q3d_cache(bad_object_mesh);
		if (!mesh)
			return -1;
	}
	object3d *object = new_record(path, x, y, z, x_rot, y_rot, z_rot, self_lit, blended, r, g, b);
	if (!object)
		return -1;
	object->mesh = mesh;
	// Last, because it frees the slot's old record: any failure above leaves that one in place.
	put_in_slot(id, object);
	return id;
}

int add_q3d(const char *file_name, float x, float y, float z, float x_rot, float y_rot, float z_rot,
	uint8_t self_lit, uint8_t blended, float r, float g, float b)
{
	const int id = first_slot(true);
	if (id < 0) {
		LOG_ERROR("No free 3D object slot for %s", file_name);
		return -1;
	}
	return add_q3d_at_id(id, file_name, x, y, z, x_rot, y_rot, z_rot, self_lit, blended, r, g, b);
}

int add_q3d_keep_deleted(const char *file_name, float x, float y, float z, float x_rot, float y_rot,
	float z_rot, uint8_t self_lit, uint8_t blended, float r, float g, float b)
{
	const int id = first_slot(false);
	if (id < 0) {
		LOG_ERROR("No free 3D object slot for %s", file_name);
		return -1;
	}
	return add_q3d_at_id(id, file_name, x, y, z, x_rot, y_rot, z_rot, self_lit, blended, r, g, b);
}

int add_q3d_placeholder(const char *file_name, float x, float y, float z, float x_rot, float y_rot,
	float z_rot, uint8_t self_lit, uint8_t blended, float r, float g, float b)
{
	const int id = first_slot(false);
	if (id < 0)
		return -1;
	object3d *object = new_record(file_name, x, y, z, x_rot, y_rot, z_rot, self_lit, blended, r, g, b);
	if (!object)
		return -1;
	object->placeholder = 1;
	put_in_slot(id, object);
	return id;
}

int destroy_3d_object(int id)
{
	if (id >= 0 && id < MAX_OBJ_3D)
		put_in_slot(id, nullptr);
	return id;
}

void destroy_all_3d_objects()
{
	for (int i = 0; i < MAX_OBJ_3D; i++)
		put_in_slot(i, nullptr);
}

void draw_material_indices(const q3d_object *mesh, const q3d_material &material)
{
	// index_start counts indices, so it is scaled to bytes: 300 with 16-bit indices is 600. With
	// an index buffer the null base turns the pointer into an offset into it, so
	// q3d_enable_vertex_arrays must have bound that buffer first.
	const GLsizei width = mesh->index_type == GL_UNSIGNED_SHORT ? 2 : 4;
	const char *base = mesh->index_vbo ? nullptr : static_cast<const char *>(mesh->index_data);
	QVglDrawRangeElementsEXT(GL_TRIANGLES, material.min_vertex, material.max_vertex,
		static_cast<GLsizei>(material.index_count), mesh->index_type, base + material.index_start * width);
}

int within_camera_cells(float x, float y, int cells)
{
	const float limit = static_cast<float>(MAX_MAP_CELLS);
	// Written as a negated test because comparisons with a NaN are false, so such a position
	// counts as outside. The check also bounds the values before the casts to int.
	if (!(std::fabs(x) < limit && std::fabs(y) < limit && std::fabs(camera_x) < limit &&
		    std::fabs(camera_y) < limit))
		return 0;
	// The camera's coordinates have the opposite sign to the objects': camera_x -50.7 and x 47.2
	// give 50 - 47 = 3. 64 bits hold the squares.
	const int64_t dx = static_cast<int>(-camera_x) - static_cast<int>(x);
	const int64_t dy = static_cast<int>(-camera_y) - static_cast<int>(y);
	return dx * dx + dy * dy <= static_cast<int64_t>(cells) * cells;
}

int near_camera(float x, float y)
{
	// Positions come from map files: one beyond any map (or not a number)
	// is far, and never converted to an integer it does not fit.
	const float limit = static_cast<float>(MAX_MAP_CELLS);
	if (!(std::fabs(x) < limit && std::fabs(y) < limit && std::fabs(camera_x) < limit &&
		    std::fabs(camera_y) < limit))
		return 0;
	const int64_t dx = static_cast<int>(-camera_x) - static_cast<int>(x);
	const int64_t dy = static_cast<int>(-camera_y) - static_cast<int>(y);
	// Squared distance against a limit linear in zoom: at 15.75 it is about 1600, a radius of 40;
	// four times the zoom doubles the radius.
	return static_cast<float>(dx * dx + dy * dy) <= zoom_level * DRAW_DISTANCE_PER_ZOOM;
}

// Clears front-face emission left by earlier drawing and turns on colour material, so that glColor
// reaches lit objects too. The result tells the caller that lighting was switched off and has to
// be switched on again.
int set_emission(const object3d *object)
{
	static const GLfloat black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
	const int unlit = drawn_unlit(object);
	if (unlit)
		glDisable(GL_LIGHTING);
	glMaterialfv(GL_FRONT, GL_EMISSION, black);
	glEnable(GL_COLOR_MATERIAL);
	return unlit;
}

void draw_3d_object(object3d *object)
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
	if (unlit)
		glColor4f(object->r, object->g, object->b, 1.0f);
	else
		glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
	glPushMatrix();
	glTranslatef(object->x, object->y, object->z);
	glRotatef(object->z_rot, 0.0f, 0.0f, 1.0f);
	glRotatef(object->x_rot, 1.0f, 0.0f, 0.0f);
	glRotatef(object->y_rot, 0.0f, 1.0f, 0.0f);
	if (cloud_shadows_drawn())
		set_cloud_planes(object);
	q3d_enable_vertex_arrays(mesh, 1, 1);
	for (int i = 0; i < mesh->material_count; i++)
		draw_material(mesh, mesh->materials[i]);
	glPopMatrix();
	if (cloud_shadows_drawn()) {
		// q3d_disable_vertex_arrays reaches only the active client unit for texture coordinates,
		// so unit 1's array is switched off here and unit 0 made active before that call.
		QVglClientActiveTextureARB(GL_TEXTURE1_ARB);
		glDisableClientState(GL_TEXTURE_COORD_ARRAY);
		QVglClientActiveTextureARB(GL_TEXTURE0_ARB);
	}
	q3d_disable_vertex_arrays();
	glDisable(GL_COLOR_MATERIAL);
	if (object->blended)
		glDisable(GL_BLEND);
	if (unlit)
		glEnable(GL_LIGHTING);
	// The last material decides what state is left; one without options has already turned alpha
	// testing off and culling on.
	if (mesh->material_count > 0 && mesh->materials[mesh->material_count - 1].options) {
		glDisable(GL_ALPHA_TEST);
		glEnable(GL_CULL_FACE);
	}
}

void begin_objects_drawing()
{
	glEnable(GL_CULL_FACE);
	glEnableClientState(GL_VERTEX_ARRAY);
	glEnableClientState(GL_TEXTURE_COORD_ARRAY);
	if (cloud_shadows_drawn()) {
		QVglActiveTextureARB(GL_TEXTURE1_ARB);
		glEnable(GL_TEXTURE_2D);
		bind_texture_unbuffered(ground_detail_text);
		QVglActiveTextureARB(GL_TEXTURE0_ARB);
		glEnable(GL_TEXTURE_2D);
	}
}

void display_objects()
{
	begin_objects_drawing();
	for (object3d *object : objects_list)
		if (object && object->blended != OBJ_3D_DELETED && near_camera(object->x, object->y))
			draw_3d_object(object);
	glDisable(GL_CULL_FACE);
	glDisableClientState(GL_VERTEX_ARRAY);
	glDisableClientState(GL_TEXTURE_COORD_ARRAY);
	if (cloud_shadows_drawn()) {
		QVglActiveTextureARB(GL_TEXTURE1_ARB);
		glDisable(GL_TEXTURE_2D);
		QVglActiveTextureARB(GL_TEXTURE0_ARB);
	}
}

void get_texture_object_linear_plane(float z_rot, float x, float y, float *s_plane, float *t_plane)
{
	// Texture coordinates are the dot product of a plane with a vertex (vx, vy, vz, 1), so the
	// object's turn and place are folded into the planes. With z_rot 0, x 24, scale 12 and
	// movement -8, s_plane is (1/12, 0, 1/12, -6). The height term keeps the pattern changing
	// along upright faces.
	const float angle = -z_rot * PI / 180.0f;
	const float c = cosf(angle);
	const float s = sinf(angle);
	const float scale = texture_scale;
	s_plane[0] = c / scale;
	s_plane[1] = s / scale;
	s_plane[2] = 1.0f / scale;
	s_plane[3] = x / scale + clouds_movement_u;
	t_plane[0] = -s / scale;
	t_plane[1] = c / scale;
	t_plane[2] = 1.0f / scale;
	t_plane[3] = y / scale + clouds_movement_v;
}

void q3d_enable_vertex_arrays(const q3d_object *mesh, int normals, int texture_coordinates)
{
	const q3d_layout *layout = mesh->layout;
	// With a buffer bound GL reads the pointers as offsets from its start, hence the null base;
	// without one they are addresses in the mesh's own memory.
	const char *base = static_cast<const char *>(mesh->vertex_data);
	if (mesh->vertex_vbo) {
		QVglBindBufferARB(GL_ARRAY_BUFFER_ARB, mesh->vertex_vbo);
		base = nullptr;
	}
	if (normals && layout->normal_offset >= 0) {
		glEnableClientState(GL_NORMAL_ARRAY);
		glNormalPointer(layout->normal_type, layout->stride, base + layout->normal_offset);
	} else {
		// Without normals every vertex gets one pointing up z, so the mesh is lit as a level
		// surface.
		glDisableClientState(GL_NORMAL_ARRAY);
		glNormal3f(0.0f, 0.0f, 1.0f);
	}
	if (layout->color_offset >= 0) {
		glEnableClientState(GL_COLOR_ARRAY);
		glColorPointer(layout->color_count, layout->color_type, layout->stride, base + layout->color_offset);
	} else {
		glDisableClientState(GL_COLOR_ARRAY);
	}
	if (texture_coordinates) {
		glEnableClientState(GL_TEXTURE_COORD_ARRAY);
		glTexCoordPointer(layout->texture_count, layout->texture_type, layout->stride,
			base + layout->texture_offset);
	} else {
		glDisableClientState(GL_TEXTURE_COORD_ARRAY);
	}
	glEnableClientState(GL_VERTEX_ARRAY);
	glVertexPointer(layout->position_count, layout->position_type, layout->stride, base + layout->position_offset);
	if (mesh->index_vbo)
		QVglBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, mesh->index_vbo);
}

void q3d_disable_vertex_arrays()
{
	// The position array goes off too, so each mesh needs q3d_enable_vertex_arrays again before it
	// is drawn.
	glDisableClientState(GL_NORMAL_ARRAY);
	glDisableClientState(GL_COLOR_ARRAY);
	glDisableClientState(GL_TEXTURE_COORD_ARRAY);
	glDisableClientState(GL_VERTEX_ARRAY);
}
