#include "world/q3d.h"

#include <cstddef>

// Whole run.
cache_record *cache_q3d = NULL;
int use_vertex_buffers = 0;
int use_compiled_vertex_array = 1;
int use_draw_range_elements = 1;

// Meshes are read by the mesh loader, which fills their data; a record it
// has not filled holds nothing to release.
int free_q3d_vertex_data(void *mesh)
{
	(void)mesh;
	return 0;
}
