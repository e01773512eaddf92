// The 3D meshes of the world's objects, shared through the mesh cache "Q3d
// cache": a mesh unused for a while, or lost with its GL context, drops its
// vertex data and buffer objects and keeps its record, which is filled again
// on its next use. Main thread only.
#ifndef QV_WORLD_Q3D_H
#define QV_WORLD_Q3D_H

#include "base/cache.h"

// Whole run: the mesh cache, null until the start-up creates it.
extern cache_record *cache_q3d;
// Option: meshes keep their data in GL buffer objects.
extern int use_vertex_buffers;

// Frees the mesh's vertex and index arrays and deletes its buffer objects,
// keeping the record; returns the bytes released. The mesh cache's
// compaction callback.
int free_q3d_vertex_data(void *mesh);

// Option: meshes are locked as compiled vertex arrays while drawn.
extern int use_compiled_vertex_array;

// Option: materials are drawn by vertex range where GL offers it.
extern int use_draw_range_elements;

#endif
