// Seed meshes for q3d_fuzz, made by the mesh writer: one per vertex layout
// and storage form (half floats, compressed normals, 16-bit indices,
// secondary coordinates, version 1.0), each with two materials.
#include <string>

#include "world_writers.h"

using namespace qvdata;

int main(int argc, char **argv)
{
	if (argc != 2)
		return 2;
	std::string folder = argv[1];
	struct form {
		const char *name;
		uint8_t minor, options, format;
	};
	const form forms[] = {
		{"plain", 1, 0, 0},
		{"normals", 1, MESH_NORMAL, 0},
		{"colours", 1, MESH_COLOR, 0},
		{"all", 1, MESH_NORMAL | MESH_TANGENT | MESH_EXTRA_UV | MESH_COLOR, 0},
		{"half", 1, MESH_NORMAL, MESH_HALF_POSITION | MESH_HALF_UV | MESH_COMPRESSED_NORMAL | MESH_SHORT_INDEX},
		{"old", 0, 0, 0},
	};
	for (const form &f : forms) {
		mesh_description mesh;
		mesh.version[1] = f.minor;
		mesh.options = f.options;
		mesh.format = f.format;
		add_box(&mesh, 0, 0, 0, 1, 1, 1);
		size_t half = mesh.indices.size();
		add_cone(&mesh, 0, 0, 1, 1, 1, 5);
		mesh_material a, b;
		a.texture = "a.png";
		a.index_count = static_cast<uint32_t>(half);
		b.texture = "sub/b.png";
		b.options = 1;
		b.index_start = static_cast<uint32_t>(half);
		b.index_count = static_cast<uint32_t>(mesh.indices.size() - half);
		mesh.materials = {a, b};
		finish_mesh(&mesh);
		save_file(folder + "/" + f.name + ".q3d", write_q3d(mesh));
	}
	return 0;
}
