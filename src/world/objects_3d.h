// The placed 3D objects of the current map: a table of 15000 slots whose
// index is the object's id. Each object shares its mesh through the mesh
// cache (world/q3d.h) and registers every material as one bounding-box item
// (id << 12) + material, static while the map reader collects items,
// dynamic afterwards. The server adds, removes, shows and hides objects;
// its frames are decoded here with every read bounded by the real length.
// Drawing follows the tree's visible items per type; consecutive materials
// of one mesh share one array set-up.
//
// Meshes outlive objects; an object owns its mesh only when the cache had
// no room for it (mesh->cache_ptr null), and then it is that object's alone.
// Main thread only.
#ifndef QV_WORLD_OBJECTS_3D_H
#define QV_WORLD_OBJECTS_3D_H

#include <cstdint>

#include "world/q3d.h"

const int MAX_OBJ_3D = 15000;
const int OBJ_3D_NAME_SIZE = 80;
const char BAD_OBJECT_MESH[] = "./3dobjects/badobject.q3d";
const uint32_t OBJ_3D_ENTRABLE = 1;
const uint32_t OBJ_3D_HARVESTABLE = 2;
const uint32_t OBJ_3D_BAG = 4;

struct object3d {
	char file_name[OBJ_3D_NAME_SIZE];
	int id;
	float x_pos, y_pos, z_pos;
	float x_rot, y_rot, z_rot;
	float matrix[16]; // column-major, as GL takes it
	signed char self_lit;
	signed char blended;
	uint8_t display;
	uint8_t state;
	float r, g, b;
	q3d_object *mesh;
	uint32_t last_drawn;
	uint32_t flags;
	float clouds_planes[2][4];
	uint16_t cluster;
};

// Per map: the objects, and one more than the highest id in use.
extern object3d *objects_list[MAX_OBJ_3D];
extern int highest_obj_3d;

// Places an object in slot id / in the first free slot; the id or -1.
int add_q3d_at_id(int id, const char *file, float x, float y, float z, float x_rot, float y_rot, float z_rot,
	signed char self_lit, signed char blended, float r, float g, float b, int dynamic);
int add_q3d(const char *file, float x, float y, float z, float x_rot, float y_rot, float z_rot,
	signed char self_lit, signed char blended, float r, float g, float b, int dynamic);
// Skips one id (a deleted record of the map file).
void inc_highest_obj_3d();
int destroy_3d_object(unsigned int id);
void destroy_all_3d_objects();
// The first displayed object within half a unit of (x, y), else an empty
// record.
object3d *get_3d_object_at(float x, float y);

// The model matrix: translation, then rotations about z, x and y (degrees).
void calc_object_matrix(float *matrix, float x, float y, float z, float x_rot, float y_rot, float z_rot);
// The box of 8 transformed corners.
void transform_box(const float *matrix, const float *min, const float *max, float *out_min, float *out_max);

// Server handlers. ids: the message's id bytes, little-endian 32-bit each;
// length: the payload length in bytes (sub-type and value included), so
// that the ids are the (length - 2) / 4 whole ones after those two bytes.
// A length of 3 or less applies the value to every object.
void set_3d_objects_display(uint8_t value, const uint8_t *ids, unsigned int length);
void set_3d_objects_state(uint8_t value, const uint8_t *ids, unsigned int length);
// GET_3D_OBJ_LIST / GET_NEW_3D_OBJ: count records in data[0, length); 1
// when every record was placed.
int add_3d_objects_from_server(int count, const uint8_t *data, int length);
void remove_3d_object_from_server(unsigned int id);

// Drawing passes and their parts.
void display_objects();
void display_alpha_ground_objects();
void display_alpha_objects();
void display_blended_objects();
void draw_3d_objects_of_type(unsigned int type);
void draw_3d_object_material(object3d *object, int material, int use_lighting, int use_textures,
	int use_cloud_planes);
void unbind_q3d_buffers();

#endif
