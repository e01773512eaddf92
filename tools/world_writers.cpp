/*
 * Turns in-memory descriptions of maps, meshes and 2D object definitions into file bytes and saves
 * them to disk. The two binary writers first work out where each section starts, then allocate a
 * zero-filled string of the final size and patch fields into it at absolute offsets, so bytes that
 * are not written stay zero. Multi-byte numbers go through the put_ helpers, which store the low
 * byte first on any host. A mesh is built in order: geometry through the add_ functions, then
 * materials with their index ranges, then finish_mesh for the bounds, then write_q3d, which copies
 * those bounds unchecked.
 */
#include "world_writers.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <sys/stat.h>

#include <openssl/evp.h>

namespace qvdata
{

namespace
{

const int MAP_HEADER = 124;
// These sizes serve as the stride between records and are also stored in the map header, so the
// two cannot drift apart.
const int RECORD_3D = 144, RECORD_2D = 128, RECORD_LIGHT = 40, RECORD_PARTICLE = 104, NAME_FIELD = 80;
// The base material is 4 bytes of options, a 128-byte texture name, 24 bytes of bounds and four
// 32-bit numbers, 172 in all. The extra UV form is one more texture field longer, 300, and that
// field stays zero.
const int COMMON_HEADER = 28, MESH_HEADER = 40, MATERIAL_BASE = 172, MATERIAL_EXTRA_UV = 300, TEXTURE_FIELD = 128;

void put_u16(std::string &s, size_t at, uint16_t v)
{
	s[at] = static_cast<char>(v & 0xff);
	s[at + 1] = static_cast<char>(v >> 8);
}

void put_u32(std::string &s, size_t at, uint32_t v)
{
	for (int i = 0; i < 4; i++)
		s[at + i] = static_cast<char>((v >> (8 * i)) & 0xff);
}

// Copies the bit pattern with memcpy, since reading a float through an integer pointer would be
// undefined behaviour.
void put_f32(std::string &s, size_t at, float f)
{
	uint32_t v;
	memcpy(&v, &f, 4);
	put_u32(s, at, v);
}

// Cuts the name to field - 1 bytes, 79 for an 80-byte field. The terminator is not written: it is
// the zero already in the buffer, so the field must not have been filled before.
void put_name(std::string &s, size_t at, const std::string &name, size_t field)
{
	size_t n = name.size() < field - 1 ? name.size() : field - 1;
	memcpy(&s[at], name.data(), n);
}

// IEEE half of a float (round to nearest, no denormals below 2^-14).
uint16_t to_half(float f)
{
	uint32_t bits;
	memcpy(&bits, &f, 4);
	uint16_t sign = static_cast<uint16_t>((bits >> 16) & 0x8000);
	// Moves the exponent from the float's bias of 127 to the half's 15. For 1.0f the stored 127
	// becomes 15, which gives 0x3c00.
	int exponent = static_cast<int>((bits >> 23) & 0xff) - 127 + 15;
	uint32_t mantissa = bits & 0x7fffff;
	if (exponent <= 0)
		return sign;
	// Magnitudes of 65536 and more become infinity, and so does NaN, because its mantissa is
	// dropped.
	if (exponent >= 31)
		return static_cast<uint16_t>(sign | 0x7c00);
	uint16_t half = static_cast<uint16_t>(sign | (exponent << 10) | (mantissa >> 13));
	// Bit 12 is the highest bit dropped, so exact ties round away from zero. A carry out of the
	// mantissa runs into the exponent, which is still right: 0x3bff becomes 0x3c00.
	if (mantissa & 0x1000)
		half++;
	return half;
}

// Compressed normals are written as 0: the files that use them exist to
// check the reader's layout rules, not the normal decoding.
uint16_t pack_normal(const mesh_vertex &)
{
	return 0;
}

// The options decide which attributes exist, the format how wide they are. This must agree with
// what put_vertex writes, or vertices would overlap. With only MESH_NORMAL set and format 0 the
// size is 8 + 12 + 12 = 32 bytes.
size_t vertex_size(uint8_t options, uint8_t format)
{
	size_t size = (format & MESH_HALF_UV) ? 4 : 8;
	size += (format & MESH_HALF_POSITION) ? 6 : 12;
	if (options & MESH_NORMAL)
		size += (format & MESH_COMPRESSED_NORMAL) ? 2 : 12;
	if (options & MESH_TANGENT)
		size += (format & MESH_COMPRESSED_NORMAL) ? 2 : 12;
	if (options & MESH_EXTRA_UV)
		size += (format & MESH_HALF_EXTRA_UV) ? 4 : 8;
	if (options & MESH_COLOR)
		size += 4;
	return size;
}

// Advances *at past what it wrote, 2 or 4 bytes a value, so that calls can be chained.
void put_floats(std::string &s, size_t *at, const float *values, int count, bool half)
{
	for (int i = 0; i < count; i++) {
		if (half) {
			put_u16(s, *at, to_half(values[i]));
			*at += 2;
		} else {
			put_f32(s, *at, values[i]);
			*at += 4;
		}
	}
}

// The order of attributes is part of the layout: UV, extra UV, normal, tangent, position, colour.
// Absent ones take no room, so the offset is carried along instead of being fixed.
void put_vertex(std::string &s, size_t at, const mesh_vertex &v, uint8_t options, uint8_t format)
{
	float uv[2] = {v.u, v.v}, normal[3] = {v.nx, v.ny, v.nz}, position[3] = {v.x, v.y, v.z};
	put_floats(s, &at, uv, 2, format & MESH_HALF_UV);
	// The second UV set repeats the first, though its width is chosen by a format bit of its own.
	if (options & MESH_EXTRA_UV)
		put_floats(s, &at, uv, 2, format & MESH_HALF_EXTRA_UV);
	bool compressed = format & MESH_COMPRESSED_NORMAL;
	if (options & MESH_NORMAL) {
		if (compressed) {
			put_u16(s, at, pack_normal(v));
			at += 2;
		} else {
			put_floats(s, &at, normal, 3, false);
		}
	}
	// Only the room for the tangent is reserved, leaving it zero. Its width follows the same
	// format bit as the normal's.
	if (options & MESH_TANGENT)
		at += compressed ? 2 : 12;
	put_floats(s, &at, position, 3, format & MESH_HALF_POSITION);
	if (options & MESH_COLOR)
		memcpy(&s[at], v.rgba, 4);
}

// Vertices are never shared between triangles, so each one can keep its own normal and UV. The
// indices simply count on from the current vertex count.
void add_triangle(mesh_description *mesh, const mesh_vertex &a, const mesh_vertex &b, const mesh_vertex &c)
{
	uint32_t base = static_cast<uint32_t>(mesh->vertices.size());
	mesh->vertices.push_back(a);
	mesh->vertices.push_back(b);
	mesh->vertices.push_back(c);
	for (uint32_t i = 0; i < 3; i++)
		mesh->indices.push_back(base + i);
}

mesh_vertex vertex(float x, float y, float z, float nx, float ny, float nz, float u, float v)
{
	mesh_vertex out;
	out.x = x, out.y = y, out.z = z;
	out.nx = nx, out.ny = ny, out.nz = nz;
	out.u = u, out.v = v;
	return out;
}

// The corners must go round the edge in order, since the quad is split along the diagonal from a
// to c. It adds six vertices, with a and c stored twice.
void add_quad(mesh_description *mesh, const float *a, const float *b, const float *c, const float *d, const float *n)
{
	mesh_vertex va = vertex(a[0], a[1], a[2], n[0], n[1], n[2], 0, 0);
	mesh_vertex vb = vertex(b[0], b[1], b[2], n[0], n[1], n[2], 1, 0);
	mesh_vertex vc = vertex(c[0], c[1], c[2], n[0], n[1], n[2], 1, 1);
	mesh_vertex vd = vertex(d[0], d[1], d[2], n[0], n[1], n[2], 0, 1);
	add_triangle(mesh, va, vb, vc);
	add_triangle(mesh, va, vc, vd);
}

} // namespace

// The sections follow each other without gaps: header, tiles, heights, 3D objects, 2D objects,
// lights, particles, clusters. For a 2 x 2 map the heights start at 124 + 4 = 128 and the 3D
// objects at 128 + 4 * 36 = 272.
std::string write_map(const map_description &map)
{
	size_t tiles = static_cast<size_t>(map.width) * map.height;
	std::vector<uint8_t> tile_bytes = map.tiles, height_bytes = map.heights;
	// Works on copies, so the caller's map is untouched. Short lists are filled up with tile 1 and
	// height 11, and surplus entries are cut off, which keeps the memcpy calls below within
	// bounds.
	tile_bytes.resize(tiles, 1);
	height_bytes.resize(tiles * 36, 11);
	size_t tiles_at = MAP_HEADER, heights_at = tiles_at + tiles, obj_3d_at = heights_at + tiles * 36;
	size_t obj_2d_at = obj_3d_at + map.objects_3d.size() * RECORD_3D;
	size_t lights_at = obj_2d_at + map.objects_2d.size() * RECORD_2D;
	size_t particles_at = lights_at + map.lights.size() * RECORD_LIGHT;
	size_t clusters_at = particles_at + map.particles.size() * RECORD_PARTICLE;
	// Clusters are written only if there are exactly 36 for each tile, two bytes apiece. Otherwise
	// they are left out whole and their offset in the header is 0.
	bool with_clusters = map.clusters.size() == tiles * 36;
	std::string s(clusters_at + (with_clusters ? tiles * 72 : 0), '\0');
	memcpy(&s[0], "qvmf", 4);
	put_u32(s, 4, static_cast<uint32_t>(map.width));
	put_u32(s, 8, static_cast<uint32_t>(map.height));
	put_u32(s, 12, static_cast<uint32_t>(tiles_at));
	put_u32(s, 16, static_cast<uint32_t>(heights_at));
	put_u32(s, 20, RECORD_3D);
	put_u32(s, 24, static_cast<uint32_t>(map.objects_3d.size()));
	put_u32(s, 28, static_cast<uint32_t>(obj_3d_at));
	put_u32(s, 32, RECORD_2D);
	put_u32(s, 36, static_cast<uint32_t>(map.objects_2d.size()));
	put_u32(s, 40, static_cast<uint32_t>(obj_2d_at));
	put_u32(s, 44, RECORD_LIGHT);
	put_u32(s, 48, static_cast<uint32_t>(map.lights.size()));
	put_u32(s, 52, static_cast<uint32_t>(lights_at));
	s[56] = static_cast<char>(map.dungeon);
	s[57] = 1;
	for (int i = 0; i < 3; i++)
		put_f32(s, 60 + 4 * i, map.ambient[i]);
	put_u32(s, 72, RECORD_PARTICLE);
	put_u32(s, 76, static_cast<uint32_t>(map.particles.size()));
	put_u32(s, 80, static_cast<uint32_t>(particles_at));
	put_u32(s, 84, with_clusters ? static_cast<uint32_t>(clusters_at) : 0);
	memcpy(&s[tiles_at], tile_bytes.data(), tiles);
	memcpy(&s[heights_at], height_bytes.data(), tiles * 36);
	for (size_t i = 0; i < map.objects_3d.size(); i++) {
		const map_object_3d &o = map.objects_3d[i];
		size_t at = obj_3d_at + i * RECORD_3D;
		put_name(s, at, o.file_name, NAME_FIELD);
		float values[6] = {o.x, o.y, o.z, o.x_rot, o.y_rot, o.z_rot};
		for (int k = 0; k < 6; k++)
			put_f32(s, at + 80 + 4 * k, values[k]);
		s[at + 104] = static_cast<char>(o.self_lit);
		s[at + 105] = static_cast<char>(o.blended);
		// The colour starts at 108, not 106, which keeps the floats on a multiple of four; the two
		// bytes between stay zero.
		put_f32(s, at + 108, o.r);
		put_f32(s, at + 112, o.g);
		put_f32(s, at + 116, o.b);
	}
	for (size_t i = 0; i < map.objects_2d.size(); i++) {
		const map_object_2d &o = map.objects_2d[i];
		size_t at = obj_2d_at + i * RECORD_2D;
		put_name(s, at, o.file_name, NAME_FIELD);
		float values[6] = {o.x, o.y, o.z, o.x_rot, o.y_rot, o.z_rot};
		for (int k = 0; k < 6; k++)
			put_f32(s, at + 80 + 4 * k, values[k]);
	}
	for (size_t i = 0; i < map.lights.size(); i++) {
		const map_light &l = map.lights[i];
		size_t at = lights_at + i * RECORD_LIGHT;
		float values[6] = {l.x, l.y, l.z, l.r, l.g, l.b};
		for (int k = 0; k < 6; k++)
			put_f32(s, at + 4 * k, values[k]);
		s[at + 24] = s[at + 25] = s[at + 26] = static_cast<char>(0xff);
		put_u16(s, at + 32, 0x8000);
	}
	for (size_t i = 0; i < map.particles.size(); i++) {
		const map_particle &p = map.particles[i];
		size_t at = particles_at + i * RECORD_PARTICLE;
		put_name(s, at, p.name, NAME_FIELD);
		put_f32(s, at + 80, p.x);
		put_f32(s, at + 84, p.y);
		put_f32(s, at + 88, p.z);
	}
	if (with_clusters)
		for (size_t i = 0; i < map.clusters.size(); i++)
			put_u16(s, clusters_at + 2 * i, map.clusters[i]);
	return s;
}

// Computes each material's bounding box and vertex range from the indices it covers. The first
// valid vertex replaces whatever was stored, so it can be run again after the geometry changes.
// Indices beyond the vertex list are skipped, and a material without a valid index keeps its old
// values.
void finish_mesh(mesh_description *mesh)
{
	for (mesh_material &m : mesh->materials) {
		bool first = true;
		for (uint32_t i = m.index_start; i < m.index_start + m.index_count && i < mesh->indices.size(); i++) {
			uint32_t index = mesh->indices[i];
			if (index >= mesh->vertices.size())
				continue;
			const mesh_vertex &v = mesh->vertices[index];
			float p[3] = {v.x, v.y, v.z};
			for (int k = 0; k < 3; k++) {
				if (first || p[k] < m.min[k])
					m.min[k] = p[k];
				if (first || p[k] > m.max[k])
					m.max[k] = p[k];
			}
			if (first || index < m.min_vertex)
				m.min_vertex = index;
			if (first || index > m.max_vertex)
				m.max_vertex = index;
			first = false;
		}
	}
}

// For a box of 36 vertices with normals, full floats and 32-bit indices, vertices start at 28 + 40
// = 68, indices at 68 + 36 * 32 = 1220 and the one material at 1220 + 144 = 1364.
std::string write_q3d(const mesh_description &mesh)
{
	size_t vsize = vertex_size(mesh.options, mesh.format);
	size_t isize = (mesh.format & MESH_SHORT_INDEX) ? 2 : 4;
	size_t msize = (mesh.options & MESH_EXTRA_UV) ? MATERIAL_EXTRA_UV : MATERIAL_BASE;
	size_t header_at = COMMON_HEADER, vertices_at = header_at + MESH_HEADER;
	size_t indices_at = vertices_at + mesh.vertices.size() * vsize;
	size_t materials_at = indices_at + mesh.indices.size() * isize;
	std::string s(materials_at + mesh.materials.size() * msize, '\0');
	memcpy(&s[0], "q3dx", 4);
	memcpy(&s[4], mesh.version, 4);
	put_u32(s, 24, static_cast<uint32_t>(header_at));
	put_u32(s, header_at + 0, static_cast<uint32_t>(mesh.vertices.size()));
	put_u32(s, header_at + 4, static_cast<uint32_t>(vsize));
	put_u32(s, header_at + 8, static_cast<uint32_t>(vertices_at));
	put_u32(s, header_at + 12, static_cast<uint32_t>(mesh.indices.size()));
	put_u32(s, header_at + 16, static_cast<uint32_t>(isize));
	put_u32(s, header_at + 20, static_cast<uint32_t>(indices_at));
	put_u32(s, header_at + 24, static_cast<uint32_t>(mesh.materials.size()));
	put_u32(s, header_at + 28, static_cast<uint32_t>(msize));
	put_u32(s, header_at + 32, static_cast<uint32_t>(materials_at));
	s[header_at + 36] = static_cast<char>(mesh.options);
	s[header_at + 37] = static_cast<char>(mesh.format);
	for (size_t i = 0; i < mesh.vertices.size(); i++)
		put_vertex(s, vertices_at + i * vsize, mesh.vertices[i], mesh.options, mesh.format);
	for (size_t i = 0; i < mesh.indices.size(); i++) {
		// Short indices keep only the low 16 bits, so MESH_SHORT_INDEX requires every index to be
		// below 65536.
		if (isize == 2)
			put_u16(s, indices_at + 2 * i, static_cast<uint16_t>(mesh.indices[i]));
		else
			put_u32(s, indices_at + 4 * i, mesh.indices[i]);
	}
	for (size_t i = 0; i < mesh.materials.size(); i++) {
		const mesh_material &m = mesh.materials[i];
		size_t at = materials_at + i * msize;
		put_u32(s, at, static_cast<uint32_t>(m.options));
		put_name(s, at + 4, m.texture, TEXTURE_FIELD);
		for (int k = 0; k < 3; k++) {
			put_f32(s, at + 132 + 4 * k, m.min[k]);
			put_f32(s, at + 144 + 4 * k, m.max[k]);
		}
		put_u32(s, at + 156, m.min_vertex);
		put_u32(s, at + 160, m.max_vertex);
		put_u32(s, at + 164, m.index_start);
		put_u32(s, at + 168, m.index_count);
	}
	unsigned char digest[EVP_MAX_MD_SIZE];
	unsigned int digest_length = 0;
	// The MD5 covers everything from the mesh header to the end, so it has to come after all other
	// writes there. Its own place, bytes 8 to 23, lies before that range.
	EVP_Digest(s.data() + header_at, s.size() - header_at, digest, &digest_length, EVP_md5(), NULL);
	memcpy(&s[8], digest, 16);
	return s;
}

void add_box(mesh_description *mesh, float x0, float y0, float z0, float x1, float y1, float z1)
{
	float c[8][3] = {{x0, y0, z0}, {x1, y0, z0}, {x1, y1, z0}, {x0, y1, z0},
		{x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}};
	// Each face lists its corners counter-clockwise as seen from outside, matching the normal in
	// the same row below. This holds only if x0 < x1, y0 < y1 and z0 < z1.
	const int faces[6][4] = {{4, 5, 6, 7}, {3, 2, 1, 0}, {0, 1, 5, 4}, {2, 3, 7, 6}, {1, 2, 6, 5}, {3, 0, 4, 7}};
	const float normals[6][3] = {{0, 0, 1}, {0, 0, -1}, {0, -1, 0}, {0, 1, 0}, {1, 0, 0}, {-1, 0, 0}};
	for (int f = 0; f < 6; f++)
		add_quad(mesh, c[faces[f][0]], c[faces[f][1]], c[faces[f][2]], c[faces[f][3]], normals[f]);
}

mesh_description unit_box_mesh(const std::string &texture)
{
	mesh_description mesh;
	add_box(&mesh, -0.5f, -0.5f, 0.0f, 0.5f, 0.5f, 1.0f);
	mesh_material material;
	material.texture = texture;
	// The count must be set before finish_mesh, which walks this range to find the bounds.
	material.index_count = static_cast<uint32_t>(mesh.indices.size());
	mesh.materials.push_back(material);
	finish_mesh(&mesh);
	return mesh;
}

// Builds only the sloping sides, with no base. Each side is flat shaded with one normal, taken at
// its middle angle am. The height must not be zero, as it divides the radius.
void add_cone(mesh_description *mesh, float cx, float cy, float z0, float radius, float height, int sides)
{
	const float pi = 3.14159265358979323846f;
	for (int i = 0; i < sides; i++) {
		float a0 = 2 * pi * i / sides, a1 = 2 * pi * (i + 1) / sides, am = (a0 + a1) / 2;
		// Tilts the normal upwards to stand square to the slope: radius 1 and height 2 give 0.5,
		// and (1, 0.5) is perpendicular to the slant (-1, 2).
		float slope = radius / height;
		float n[3] = {cosf(am), sinf(am), slope};
		float len = sqrtf(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
		mesh_vertex a = vertex(cx + radius * cosf(a0), cy + radius * sinf(a0), z0, n[0] / len, n[1] / len,
			n[2] / len, 0, 0);
		mesh_vertex b = vertex(cx + radius * cosf(a1), cy + radius * sinf(a1), z0, n[0] / len, n[1] / len,
			n[2] / len, 1, 0);
		mesh_vertex top = vertex(cx, cy, z0 + height, n[0] / len, n[1] / len, n[2] / len, 0.5f, 1);
		add_triangle(mesh, a, b, top);
	}
}

std::string write_obj_2d_def(const obj_2d_definition &d)
{
	char text[1024];
	// The text is cut at 1023 characters, so the texture and type names must leave room for the
	// rest. %g keeps six significant digits.
	snprintf(text, sizeof(text),
		"texture: %s\nfile_x_len: %d\nfile_y_len: %d\nu_start: %d\nu_end: %d\nv_start: %d\nv_end: %d\n"
		"x_size: %g\ny_size: %g\nalpha_test: %g\ntype: %s\n",
		d.texture.c_str(), d.file_x_len, d.file_y_len, d.u_start, d.u_end, d.v_start, d.v_end, d.x_size,
		d.y_size, d.alpha_test, d.type.c_str());
	return text;
}

bool save_file(const std::string &path, const std::string &bytes)
{
	// Creates each parent folder in turn: "a/b/c.txt" makes "a", then "a/b". The search starts at
	// 1 to pass over a leading slash. Results are ignored because the folder may already exist; if
	// one is really missing, opening the file fails and false is returned.
	for (size_t at = path.find('/', 1); at != std::string::npos; at = path.find('/', at + 1))
		mkdir(path.substr(0, at).c_str(), 0755);
	std::ofstream out(path, std::ios::binary | std::ios::trunc);
	out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
	return static_cast<bool>(out);
}

} // namespace qvdata
