// The editor's 2D objects: flat textured quads (ground decals, plants that
// turn towards the camera, upright fences). The definition cache (1000
// entries, ".2d0" files read on first use and kept, a failed read kept
// too), the object table (15000 slots, the slot is the object's id and its
// place in the map file), their drawing near the camera and the world
// boxes the map writer marks the occupancy grid with.
//
// A definition file is text, keys matched without regard to case:
// "file_x_len:", "file_y_len:", "u_start:", "u_end:", "v_start:",
// "v_end:" (pixels; u divided by the width, v by the height), "x_size:",
// "y_size:", "alpha_test:" (0: the default 0.18 when drawn; negative
// values become 0), "texture:" (within the first 40 characters; a name
// beside the definition) and "type:" after it (first letter g ground, p
// plant, f fence; -1 when the line ends first). A missing key or value
// reads -1. A file without "texture:" has no texture and one without
// "type:" is a ground object; both are logged.
//
// Main thread only.
#ifndef QV_MAP_EDITOR_OBJECTS_2D_H
#define QV_MAP_EDITOR_OBJECTS_2D_H

#include <cstddef>

const int MAX_OBJ_2D = 15000;
const int MAX_OBJ_2D_DEF = 1000;
const int OBJ_2D_DEF_NAME_SIZE = 128;
// The name as a map record holds it: at most 79 characters.
const int OBJ_2D_NAME_SIZE = 80;
const float DEFAULT_2D_ALPHA = 0.18f;

enum obj_2d_kind {
	OBJ_2D_NO_TYPE = -1,
	OBJ_2D_GROUND = 0,
	OBJ_2D_PLANT = 1,
	OBJ_2D_FENCE = 2
};

struct obj_2d_def {
	float u_start, u_end;
	float v_start, v_end;
	float x_size, y_size;
	float alpha_test;
	int object_type; // an obj_2d_kind
	int texture_id;  // -1: none
};

struct obj_2d_def_cache_entry {
	char file_name[OBJ_2D_DEF_NAME_SIZE]; // empty: a free entry
	obj_2d_def *obj_def;                  // null: the file was unreadable
};

struct obj_2d {
	char file_name[OBJ_2D_NAME_SIZE]; // "./2dobjects/..."
	float x, y, z;                    // z: the quad's own height
	float x_rot, y_rot, z_rot;        // degrees
	obj_2d_def *obj_def;              // shared, owned by the cache; null: a placeholder
};

// Whole run: the cache (never freed). Per map: the objects, null when free.
extern obj_2d_def_cache_entry obj_2d_def_cache[MAX_OBJ_2D_DEF];
extern obj_2d *obj_2d_list[MAX_OBJ_2D];

// Empties the definition cache, freeing what it held (start-up; the
// objects must be gone).
void init_2d_obj_cache();
// Reads a definition from its text; folder (ending in '/' or empty) is
// where its texture lies; the texture is registered when load_texture is
// set. Never null.
obj_2d_def *parse_obj_2d_def(const char *text, size_t length, const char *folder, int load_texture);
// Reads one definition file through the file system; null (logged) when
// it cannot be opened.
obj_2d_def *load_obj_2d_def(const char *path);
// The cached definition of the path (exactly that name), or the file read
// and cached, a failure too; a full cache hands the result out unstored.
obj_2d_def *load_obj_2d_def_cache(const char *path);
// Places an object in the first free slot; the name is cleaned and taken
// from its "/2dobjects/" on, after a ".". Returns the slot; -1, logged,
// for a full table, a name without that folder or longer than a record
// holds, or an unreadable definition (nothing is placed then).
int add_2d_obj(const char *file_name, float x, float y, float z, float x_rot, float y_rot, float z_rot);
// Keeps a map record whose definition cannot be had in the first free
// slot, its name as read and no definition: never drawn, picked or
// marked, written back as it was read so that later objects keep their
// numbers. The slot, or -1 (logged) for a full table.
int add_2d_placeholder(const char *file_name, float x, float y, float z, float x_rot, float y_rot, float z_rot);
// Frees the slot's object; ids outside the table are ignored.
void destroy_2d_object(int id);
void destroy_all_2d_objects();

void draw_2d_object(const obj_2d *object);
// Every object near the camera (the 3D objects' drawing distance).
void display_2d_objects();
// The object's world box {min x, min y, min z, max x, max y, max z}; 0 for
// an id outside the table, a free slot or no definition.
int get_2d_bbox(int id, float box[6]);

// The column-major matrix of a translation to (x, y, z) and rotations
// about z, then x, then y (degrees), as GL would build it.
void calc_rotation_and_translation_matrix(float matrix[16], float x, float y, float z, float x_rot, float y_rot,
	float z_rot);
// Replaces the box by the smallest one around its eight corners moved by
// the matrix.
void matrix_mul_aabb(float box[6], const float matrix[16]);
float min2f(float a, float b);
float max2f(float a, float b);

#endif
