// The placed 2D objects of the current map: textured quads lying on the
// ground (decals), upright plants that turn towards the camera, and upright
// fences. A table of 15000 slots whose index is the id (the map reader
// gives the n-th record id n). Each refers to a definition file (texture,
// its part, size, alpha threshold) shared through a sorted cache of at most
// 1000 definitions; a definition that did not fit belongs to its one object
// and is freed with it. Each object is one bounding-box item, static while
// the map reader collects items, dynamic afterwards.
//
// A definition file is text: entries "key value", the key and value apart
// by blanks, ':' or '=' on one line; keys ignore case except "type".
// file_x_len and file_y_len give the texture's size in pixels, u_start,
// u_end, v_start, v_end the part used (pixels; v counts from 1), x_size and
// y_size the quad's size, alpha_test its threshold (0 or negative: the
// default), texture the image beside the file, type ground, plant or
// fence. Unknown keys are ignored, long tokens cut at 255 bytes. Main
// thread only.
#ifndef QV_WORLD_OBJECTS_2D_H
#define QV_WORLD_OBJECTS_2D_H

#include <cstddef>
#include <cstdint>

const int MAX_OBJ_2D = 15000;
const int MAX_OBJ_2D_DEF = 1000;
const int OBJ_2D_NAME_SIZE = 128;

enum obj_2d_type {
	OBJ_2D_INVALID = -1,
	OBJ_2D_GROUND = 0,
	OBJ_2D_PLANT = 1,
	OBJ_2D_FENCE = 2
};

struct obj_2d_def {
	char file_name[OBJ_2D_NAME_SIZE];
	float u_start, u_end, v_start, v_end;
	float x_size, y_size;
	float alpha_test; // 0: the default threshold
	int object_type;  // an obj_2d_type
	int texture;
};

struct obj_2d {
	float x_pos, y_pos, z_pos;
	float x_rot, y_rot, z_rot;
	float matrix[16];
	uint8_t display;
	uint8_t state;
	obj_2d_def *obj_pointer;
	uint16_t cluster;
	uint8_t owns_definition; // the cache was full
};

// Per map: the objects. Whole run: the definition cache, sorted by name.
extern obj_2d *obj_2d_list[MAX_OBJ_2D];
extern obj_2d_def *obj_2d_def_cache[MAX_OBJ_2D_DEF];
extern int obj_2d_def_count;

// Parses a definition's text (the folder is where its texture lies, ending
// with '/' or empty); the texture is registered when `load_texture` is set.
// Fields not given stay -1. Returns the definition (malloc'ed).
obj_2d_def *parse_obj_2d_def(const char *text, size_t length, const char *folder, int load_texture);
// Reads a definition file through the file system; null (logged) when it
// cannot be read.
obj_2d_def *load_obj_2d_def(const char *file);

int add_2d_obj(int id, const char *file, float x, float y, float z, float x_rot, float y_rot, float z_rot,
	int dynamic);
// The object's world box (min x, y, z, max x, y, z); 0 without one.
int get_2d_bbox(int id, float *box);
void destroy_2d_object(unsigned int id);
void destroy_all_2d_objects();
void destroy_all_2d_obj_defs();
// The definition name of the first displayed ground object within half a
// unit of (x, y), "" when none.
const char *get_2d_object_name_at(float x, float y);

// Server handlers, ids and length as for the 3D objects (world/objects_3d.h).
void set_2d_objects_display(uint8_t value, const uint8_t *ids, unsigned int length);
void set_2d_objects_state(uint8_t value, const uint8_t *ids, unsigned int length);

void display_2d_objects();
void draw_2d_object(obj_2d *object);

#endif
