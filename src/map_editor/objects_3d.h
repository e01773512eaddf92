// The editor's placed 3D objects: the object table (15000 slots, the slot
// is the object's id for selection, undo and the map file's order), the
// placing routines, and their drawing near the camera. Meshes come from
// the editor's mesh table (world/q3d.h) and are shared, never owned.
//
// A deleted object keeps its slot with `blended` OBJ_3D_DELETED, so that
// the map file numbers every later object as before. A record the map
// reader could not place (no mesh, a refused name) is kept as a
// placeholder: never drawn or picked, written back as it was read.
//
// Main thread only.
#ifndef QV_MAP_EDITOR_OBJECTS_3D_H
#define QV_MAP_EDITOR_OBJECTS_3D_H

#include <cstdint>

#include "world/q3d.h"

const int MAX_OBJ_3D = 15000;
// The name as a map record holds it: at most 79 characters.
const int OBJ_3D_NAME_SIZE = 80;
const uint8_t OBJ_3D_DELETED = 20;
// Farther than any walk cell of the largest map.
const int MAX_MAP_CELLS = 4096 * 6;
// The mesh drawn for an object whose own mesh cannot be read.
extern const char bad_object_mesh[];

struct object3d {
	char file_name[OBJ_3D_NAME_SIZE]; // "./3dobjects/..." or "./tiles/..."
	float x, y, z;
	float x_rot, y_rot, z_rot; // degrees
	uint8_t self_lit;
	uint8_t blended; // 0 normal, 1 additive, OBJ_3D_DELETED
	float r, g, b, a; // the self-lit colour; a is 1
	q3d_object *mesh; // null for a placeholder
	uint32_t last_drawn; // cur_time of the last drawing
	int placeholder; // a map record kept as read
};

// Per map: the slots, null when free.
extern object3d *objects_list[MAX_OBJ_3D];
// Whole run, never changed: the cloud shadows laid over the objects when
// multitexturing is there, their texture, scale and offsets.
extern int clouds_shadows;
extern int ground_detail_text;
extern float texture_scale;
extern float clouds_movement_u;
extern float clouds_movement_v;

// Places the object in slot id, freeing what the slot held. The name is
// cleaned (lower case, forward slashes) and taken from its "/3dobjects/"
// or "/tiles/" on, after a "."; a mesh that cannot be read is replaced by
// bad_object_mesh. Returns the id; -1, logged, for an id outside the
// table, a name with neither folder or longer than a record holds, or no
// mesh at all (the slot then is unchanged).
int add_q3d_at_id(int id, const char *file_name, float x, float y, float z, float x_rot, float y_rot,
	float z_rot, uint8_t self_lit, uint8_t blended, float r, float g, float b);
// The same in the first slot that is free or holds a deleted object; -1
// when there is none.
int add_q3d(const char *file_name, float x, float y, float z, float x_rot, float y_rot, float z_rot,
	uint8_t self_lit, uint8_t blended, float r, float g, float b);
// The same in the first free slot only, so deleted objects keep theirs
// (the map reader: the n-th record gets slot n).
int add_q3d_keep_deleted(const char *file_name, float x, float y, float z, float x_rot, float y_rot,
	float z_rot, uint8_t self_lit, uint8_t blended, float r, float g, float b);
// Keeps a record that could not be placed, unchanged, in the first free
// slot; the slot, or -1 when there is none.
int add_q3d_placeholder(const char *file_name, float x, float y, float z, float x_rot, float y_rot,
	float z_rot, uint8_t self_lit, uint8_t blended, float r, float g, float b);
// Frees the slot's record; returns the id.
int destroy_3d_object(int id);
// Frees every object (the map is destroyed).
void destroy_all_3d_objects();

// Whether a thing at (x, y) is within the drawing distance of the camera:
// the squared distance in whole cells, from the camera's truncated
// position, at most zoom_level / 15.75 x 1600.
int near_camera(float x, float y);
// Whether (x, y) lies within `cells` whole cells of the camera (squared
// distance of the truncated positions, as near_camera measures it).
int within_camera_cells(float x, float y, int cells);
// Draws the material's triangles with the arrays already set.
void draw_material_indices(const q3d_object *mesh, const q3d_material &material);
// Draws one object: additive when blended, the self-lit colour unlit at
// night or in a dungeon, alpha-tested materials without culling.
void draw_3d_object(object3d *object);
// The state the object passes draw in: culling, the vertex and texture
// arrays, and the cloud shadows' detail texture on unit 1 when they show.
void begin_objects_drawing();
// Draws every live object near the camera.
void display_objects();
// The cloud shadows' S and T eye planes for an object turned by z_rot at
// (x, y).
void get_texture_object_linear_plane(float z_rot, float x, float y, float *s_plane, float *t_plane);
// The mesh's arrays (normals and texture coordinates when wanted and
// there), from its buffer objects when it has them.
void q3d_enable_vertex_arrays(const q3d_object *mesh, int normals, int texture_coordinates);
void q3d_disable_vertex_arrays();
// A self-lit object at night or in a dungeon is drawn unlit; the front
// faces' emission is black and colour-material on. Returns whether the
// lighting was switched off.
int set_emission(const object3d *object);

#endif
