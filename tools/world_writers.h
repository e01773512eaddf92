// Writers of the world's data files, for the demo data tree, the tests,
// the benchmarks and the fuzz seeds: the map file (".qvm", the layout the
// map editor writes), the mesh file (".q3d" with the common data-file
// header and the MD5 of its payload) and the 2D object definitions. They
// build bytes in memory from plain descriptions and never read the
// client's code, so a reader test checks the reader against an
// independent writer. Deterministic: the same description gives the same
// bytes.
#ifndef QV_TOOLS_WORLD_WRITERS_H
#define QV_TOOLS_WORLD_WRITERS_H

#include <cstdint>
#include <string>
#include <vector>

namespace qvdata
{

struct map_object_3d {
	std::string file_name;
	float x = 0, y = 0, z = 0;
	float x_rot = 0, y_rot = 0, z_rot = 0;
	uint8_t self_lit = 0;
	uint8_t blended = 0; // 20: a deleted object that keeps its id
	float r = 1, g = 1, b = 1;
};

struct map_object_2d {
	std::string file_name;
	float x = 0, y = 0, z = 0;
	float x_rot = 0, y_rot = 0, z_rot = 0;
};

struct map_light {
	float x = 0, y = 0, z = 0;
	float r = 1, g = 1, b = 1;
};

struct map_particle {
	std::string name; // a ".part" file or "ec://" and an effect code
	float x = 0, y = 0, z = 0;
};

struct map_description {
	int32_t width = 1, height = 1;  // tiles
	std::vector<uint8_t> tiles;     // width * height, 1 when empty
	std::vector<uint8_t> heights;   // width * height * 36, 11 when empty
	std::vector<map_object_3d> objects_3d;
	std::vector<map_object_2d> objects_2d;
	std::vector<map_light> lights;
	std::vector<map_particle> particles;
	uint8_t dungeon = 0;
	float ambient[3] = {0, 0, 0};
	// One value per walk cell; empty: the file gets no cluster grid (offset
	// 0) and the client computes the clusters.
	std::vector<uint16_t> clusters;
};

// The whole map file.
std::string write_map(const map_description &map);

struct mesh_vertex {
	float u = 0, v = 0;
	float nx = 0, ny = 0, nz = 1;
	float x = 0, y = 0, z = 0;
	uint8_t rgba[4] = {255, 255, 255, 255};
};

struct mesh_material {
	int32_t options = 0; // not 0: alpha-tested
	std::string texture;  // relative to the mesh file's folder
	uint32_t index_start = 0, index_count = 0;
	// Filled from the indices by finish_mesh.
	float min[3] = {0, 0, 0}, max[3] = {0, 0, 0};
	uint32_t min_vertex = 0, max_vertex = 0;
};

// Vertex option and format bits as the file stores them.
const uint8_t MESH_NORMAL = 0x01, MESH_TANGENT = 0x02, MESH_EXTRA_UV = 0x04, MESH_COLOR = 0x08;
const uint8_t MESH_HALF_POSITION = 0x01, MESH_HALF_UV = 0x02, MESH_HALF_EXTRA_UV = 0x04,
	      MESH_COMPRESSED_NORMAL = 0x08, MESH_SHORT_INDEX = 0x10;

struct mesh_description {
	uint8_t version[4] = {1, 1, 0, 0};
	uint8_t options = MESH_NORMAL;
	uint8_t format = 0;
	std::vector<mesh_vertex> vertices;
	std::vector<uint32_t> indices;
	std::vector<mesh_material> materials;
};

// Sets each material's box and vertex range from its indices.
void finish_mesh(mesh_description *mesh);
// The whole mesh file: 28-byte header, 40-byte mesh header, then vertices,
// indices and materials, in that order.
std::string write_q3d(const mesh_description &mesh);

// Mesh builders: boxes and prisms, appended as triangles with outward
// normals into one material's range.
void add_box(mesh_description *mesh, float x0, float y0, float z0, float x1, float y1, float z1);
void add_cone(mesh_description *mesh, float cx, float cy, float z0, float radius, float height, int sides);
// A whole mesh: the box of one unit standing on the ground at the origin,
// one material with the texture, finished.
mesh_description unit_box_mesh(const std::string &texture);

struct obj_2d_definition {
	std::string texture;
	int file_x_len = 256, file_y_len = 256;
	int u_start = 0, u_end = 256, v_start = 0, v_end = 256;
	float x_size = 1, y_size = 1;
	float alpha_test = 0;
	std::string type = "ground"; // ground, plant or fence
};

// The definition text ("key: value" lines).
std::string write_obj_2d_def(const obj_2d_definition &definition);

// Writes bytes to a file, its folders made; false on failure.
bool save_file(const std::string &path, const std::string &bytes);

} // namespace qvdata

#endif
