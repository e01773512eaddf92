/*
 * Builds small meshes in memory, has parse_q3d read them and checks the resulting layouts, index
 * widths, converted values and refusals. A test usually turns a mesh description into bytes with
 * write_q3d, patches a field, renews the checksum with with_digest, then goes through parse and
 * free_record. The digest must be renewed after the last patch, or a payload change would be
 * refused for its checksum and not for the field under test. The last two tests go through
 * load_q3d_cache with files in the data folder and check which pointers stay the same.
 */
#include <cstring>
#include <string>

#include "render/textures.h"
#include "world/q3d.h"
#include "world_fixture.h"

using namespace worldtest;

namespace
{

// The patches rely on fixed offsets: the minor version is byte 5, the digest bytes 8 to 23, and
// the payload starts at byte 28. Within the payload the vertex count is at 0, the vertex size at
// 4, the vertex offset at 8, the index count at 12, the material count at 24 and the options at
// 36; the box's vertices follow at 40.
class Q3dTest : public WorldTest
{
protected:
	// A patched file with its digest made again by md5sum, so that only the
	// patched field is wrong.
	std::string with_digest(std::string bytes)
	{
		std::string path = data_file("payload.bin");
		// The digest covers only what follows the 28 header bytes. substr throws for input shorter
		// than that, so cut files must not come through here.
		qvtest::write_file(path, bytes.substr(28));
		std::string sum = qvtest::run_output("md5sum " + path);
		// md5sum prints 32 hex digits before the file name; pair i becomes byte 8 + i, so a
		// leading "9f" stores 159 in byte 8.
		for (int i = 0; i < 16; i++)
			bytes[8 + i] = static_cast<char>(std::stoi(sum.substr(2 * i, 2), nullptr, 16));
		return bytes;
	}

	// Parses bytes into a fresh record; the record is freed by the test.
	int parse(const std::string &bytes, q3d_object *mesh)
	{
		// Zeroing first leaves null pointers after an early refusal, which free_record and the
		// nullptr checks depend on.
		memset(mesh, 0, sizeof(*mesh));
		return parse_q3d(reinterpret_cast<const unsigned char *>(bytes.data()), bytes.size(), "test.q3d", mesh);
	}

	// Works on refused records too, since free accepts null, and the final clearing makes a second
	// call on the same record harmless.
	static void free_record(q3d_object *mesh)
	{
		free(mesh->vertex_data);
		free(mesh->index_data);
		free(mesh->materials);
		memset(mesh, 0, sizeof(*mesh));
	}
};

// The file's header word at a payload offset (little-endian).
void set_u32(std::string &bytes, size_t at, uint32_t v)
{
	// Lowest byte first: 36 is stored as 24 00 00 00 in hex. All four bytes must already exist, as
	// operator[] neither grows the string nor checks the range.
	for (int i = 0; i < 4; i++)
		bytes[at + i] = static_cast<char>((v >> (8 * i)) & 0xff);
}


struct layout_case {
	uint8_t version_minor;
	uint8_t options;
	uint8_t format;
	int layout;
	int stride;
	int material_size;
};

// The expected layout is compared by address, so the parser must point into q3d_layouts and not at
// a copy. The strides describe vertices in memory: the half-float case still ends with 32 bytes,
// the same as full floats.
TEST_F(Q3dTest, VertexLayoutsFollowNormalsAndColours)
{
	const layout_case cases[] = {
		{1, 0x00, 0x00, 0, 20, 172},
		{1, 0x01, 0x00, 1, 32, 172},
		{1, 0x08, 0x00, 2, 24, 172},
		{1, 0x09, 0x00, 3, 36, 172},
		{1, 0x0f, 0x00, 3, 36, 300},
		{1, 0x01, 0x0b, 1, 32, 172}, // half position and uv, compressed normal
		{0, 0x00, 0x00, 1, 32, 172}, // version 1.0: bit 0 inverted, so normals
		{0, 0x01, 0x00, 0, 20, 172},
	};
	for (const layout_case &c : cases) {
		qvdata::mesh_description mesh = box_mesh();
		mesh.version[1] = c.version_minor;
		// A 1.0 file is written with the options it will be read with.
		mesh.options = c.version_minor == 0 ? static_cast<uint8_t>((c.options & 7) ^ 1) : c.options;
		mesh.format = c.format;
		std::string bytes = qvdata::write_q3d(mesh);
		// The writer was given the inverted bit so that it stores the right vertex data; the raw
		// option byte is put back here. Raw 0x00 is written as 0x01, with normals, then patched to
		// 0x00, which a 1.0 reader takes as normals again.
		if (c.version_minor == 0)
			bytes[28 + 36] = static_cast<char>(c.options);
		q3d_object parsed;
		ASSERT_EQ(1, parse(with_digest(bytes), &parsed)) << int(c.options) << " " << int(c.format);
		EXPECT_EQ(&q3d_layouts[c.layout], parsed.layout) << int(c.options);
		EXPECT_EQ(c.stride, parsed.layout->stride);
		EXPECT_EQ(36, parsed.vertex_count);
		free_record(&parsed);
	}
}

TEST_F(Q3dTest, WriterDigestMatchesMd5sumOfThePayload)
{
	std::string bytes = qvdata::write_q3d(box_mesh());
	std::string path = data_file("payload.bin");
	qvtest::write_file(path, bytes.substr(28));
	std::string sum = qvtest::run_output("md5sum " + path).substr(0, 32);
	std::string stored;
	char hex[3];
	for (int i = 0; i < 16; i++) {
		// The cast to unsigned char keeps bytes from 0x80 up from being sign-extended, which would
		// print as ffffff80 and be cut to "ff".
		snprintf(hex, sizeof(hex), "%02x", static_cast<unsigned char>(bytes[8 + i]));
		stored += hex;
	}
	EXPECT_EQ(sum, stored);
}

TEST_F(Q3dTest, UnknownOptionBitsAreLoggedAndMasked)
{
	// The file is written with all four known bits, so its data already fits layout 3 and the
	// extra bit is the only difference. The log shows the unmasked value in decimal: 0x1f is 31.
	qvdata::mesh_description mesh = box_mesh();
	mesh.options = 0x0f;
	std::string bytes = qvdata::write_q3d(mesh);
	// Set bit 4 and fix the digest with the real tool.
	bytes[28 + 36] = 0x1f;
	q3d_object parsed;
	ASSERT_EQ(1, parse(with_digest(bytes), &parsed));
	EXPECT_EQ(&q3d_layouts[3], parsed.layout);
	EXPECT_EQ(1, logged_count("Unknow options (31) for file test.q3d."));
	free_record(&parsed);
}

TEST_F(Q3dTest, IndexWidthFollowsTheIndexCount)
{
	struct index_case {
		int indices;
		GLenum type;
	};
	// Only three vertices exist, so each index value would fit 16 bits; the number of indices
	// alone makes the second case 32-bit.
	const index_case cases[] = {{65535, GL_UNSIGNED_SHORT}, {70000, GL_UNSIGNED_INT}};
	for (const index_case &c : cases) {
		qvdata::mesh_description mesh;
		for (int i = 0; i < 3; i++)
			mesh.vertices.push_back(qvdata::mesh_vertex());
		for (int i = 0; i < c.indices; i++)
			mesh.indices.push_back(static_cast<uint32_t>(i % 3));
		qvdata::mesh_material m;
		m.index_count = static_cast<uint32_t>(c.indices);
		mesh.materials.push_back(m);
		qvdata::finish_mesh(&mesh);
		q3d_object parsed;
		ASSERT_EQ(1, parse(qvdata::write_q3d(mesh), &parsed));
		EXPECT_EQ(c.type, parsed.index_type) << c.indices;
		EXPECT_EQ(c.indices, parsed.index_count);
		free_record(&parsed);
	}
}

TEST_F(Q3dTest, ShortIndicesOfAVeryLargeMeshStay32Bit)
{
	// Few indices but more vertices than 16 bits can name: storing them in
	// 16 bits would draw other vertices.
	qvdata::mesh_description mesh;
	mesh.vertices.resize(70000);
	// Cut to 16 bits, 69999 would become 69999 - 65536 = 4463, a vertex that exists, so the error
	// would pass a range check.
	mesh.indices = {0, 1, 69999};
	qvdata::mesh_material m;
	m.index_count = 3;
	mesh.materials.push_back(m);
	qvdata::finish_mesh(&mesh);
	q3d_object parsed;
	ASSERT_EQ(1, parse(qvdata::write_q3d(mesh), &parsed));
	// This must stop the test on a mismatch, because the next line reads the index data as 32-bit
	// words.
	ASSERT_EQ(static_cast<GLenum>(GL_UNSIGNED_INT), parsed.index_type);
	EXPECT_EQ(69999u, static_cast<const uint32_t *>(parsed.index_data)[2]);
	free_record(&parsed);
}

TEST_F(Q3dTest, VertexSizeRulesOfTheLayouts)
{
	struct size_case {
		uint8_t options, format;
		uint32_t written;
		int accepted;
	};
	// Position and texture coordinates take 20 bytes; a full normal adds 12 to make 32, a
	// compressed one adds 2 to make 22. Any other size for the format is refused, even a larger
	// one.
	const size_case cases[] = {
		{0x01, 0x00, 32, 1},
		{0x01, 0x08, 22, 1},
		{0x01, 0x08, 32, 0},
		{0x01, 0x00, 28, 0},
	};
	for (const size_case &c : cases) {
		qvdata::mesh_description mesh = box_mesh();
		mesh.options = c.options;
		mesh.format = c.format;
		std::string bytes = qvdata::write_q3d(mesh);
		set_u32(bytes, 28 + 4, c.written);
		q3d_object parsed;
		EXPECT_EQ(c.accepted, parse(with_digest(bytes), &parsed)) << int(c.format) << " " << c.written;
		free_record(&parsed);
	}
}

TEST_F(Q3dTest, ConvertsHalfFloatsAndColours)
{
	qvdata::mesh_description mesh;
	mesh.options = qvdata::MESH_NORMAL | qvdata::MESH_COLOR;
	mesh.format = qvdata::MESH_HALF_POSITION | qvdata::MESH_HALF_UV;
	qvdata::mesh_vertex v;
	// These values are exact in half precision, so the conversion back to float loses nothing.
	v.x = 1.5f, v.y = -2.25f, v.z = 0.5f, v.u = 0.25f, v.v = 0.75f, v.nx = 0, v.ny = 1, v.nz = 0;
	v.rgba[0] = 10, v.rgba[1] = 20, v.rgba[2] = 30, v.rgba[3] = 40;
	mesh.vertices = {v, v, v};
	mesh.indices = {0, 1, 2};
	qvdata::mesh_material m;
	m.index_count = 3;
	mesh.materials.push_back(m);
	qvdata::finish_mesh(&mesh);
	q3d_object parsed;
	ASSERT_EQ(1, parse(qvdata::write_q3d(mesh), &parsed));
	const q3d_layout &l = *parsed.layout;
	const unsigned char *p = static_cast<const unsigned char *>(parsed.vertex_data);
	float f[3];
	// Offsets come from the layout chosen by the parser, and memcpy reads the floats without
	// assuming alignment.
	memcpy(f, p + l.position_offset, 12);
	EXPECT_FLOAT_EQ(1.5f, f[0]);
	EXPECT_FLOAT_EQ(-2.25f, f[1]);
	EXPECT_FLOAT_EQ(0.5f, f[2]);
	memcpy(f, p + l.texture_offset, 8);
	EXPECT_FLOAT_EQ(0.25f, f[0]);
	EXPECT_FLOAT_EQ(0.75f, f[1]);
	memcpy(f, p + l.normal_offset, 12);
	EXPECT_FLOAT_EQ(1.0f, f[1]);
	EXPECT_EQ(30, p[l.color_offset + 2]);
	EXPECT_FLOAT_EQ(1.5f, parsed.materials[0].max_x);
	free_record(&parsed);
}

TEST_F(Q3dTest, DamagedFilesAreRefused)
{
	// Some values catch 32-bit wraparound: 0x40000000 indices of four bytes come to 0, and offset
	// 0xfffffff0 plus 36 * 32 vertex bytes comes to 1136, both of which would seem to fit. Others
	// sit just past the limit, such as index 36 when the last vertex is 35.
	std::string good = qvdata::write_q3d(box_mesh());
	struct damage {
		const char *what;
		size_t at;
		uint32_t value;
		const char *message;
	};
	// Each field patched with a value that points outside the file; the digest
	// is recomputed so that the field check itself must refuse.
	const damage cases[] = {
		{"vertex count", 28 + 0, 0x7fffffff, "too short"},
		{"vertex offset", 28 + 8, 0xfffffff0, "too short"},
		{"index count", 28 + 12, 0x40000000, "too short"},
		{"material count", 28 + 24, 1000, "too short"},
		{"index beyond the vertices", 28 + 40 + 36 * 32, 36, "beyond its 36 vertices"},
		{"material range", good.size() - 172 + 168, 37, "outside its indices"},
		{"material vertex range", good.size() - 172 + 160, 36, "outside its indices"},
		{"version", 5, 2, "wrong version number"},
	};
	for (const damage &d : cases) {
		std::string bytes = good;
		// The version is a single byte; a four-byte write here would also overwrite bytes 6 to 8.
		if (d.at == 5)
			bytes[5] = static_cast<char>(d.value);
		else
			set_u32(bytes, d.at, d.value);
		bytes = with_digest(bytes);
		// Several cases share one message, so each compares with the count taken just before its
		// own parse.
		int before = logged_count(d.message);
		q3d_object parsed;
		EXPECT_EQ(0, parse(bytes, &parsed)) << d.what;
		EXPECT_EQ(nullptr, parsed.vertex_data) << d.what;
		EXPECT_EQ(nullptr, parsed.index_data) << d.what;
		EXPECT_EQ(before + 1, logged_count(d.message)) << d.what;
		free_record(&parsed);
	}
}

TEST_F(Q3dTest, BadDigestAndEveryTruncationAreRefused)
{
	std::string good = qvdata::write_q3d(box_mesh());
	std::string flipped = good;
	flipped[good.size() / 2] ^= 0x10;
	q3d_object parsed;
	EXPECT_EQ(0, parse(flipped, &parsed));
	EXPECT_GE(logged_count("Wrong MD5!"), 1);
	// Lengths go up in steps of 7, which includes 28: a whole common header with no payload behind
	// it.
	for (size_t length = 0; length < good.size(); length += 7) {
		EXPECT_EQ(0, parse(good.substr(0, length), &parsed)) << length;
		free_record(&parsed);
	}
}

TEST_F(Q3dTest, AFileShorterThanTheCommonHeaderSaysSoFirst)
{
	std::string good = qvdata::write_q3d(box_mesh());
	struct short_case {
		size_t length;
		const char *message;
	};
	// The size is checked before the digest, so the bytes are passed without with_digest. Empty
	// input is reported as -1, not 0.
	const short_case cases[] = {
		{27, "File 'test.q3d' too small! 27, 28"},
		{1, "File 'test.q3d' too small! 1, 28"},
		{0, "File 'test.q3d' too small! -1, 28"},
	};
	for (const short_case &c : cases) {
		int before = logged_count(c.message);
		q3d_object parsed;
		EXPECT_EQ(0, parse(good.substr(0, c.length), &parsed)) << c.length;
		EXPECT_EQ(before + 1, logged_count(c.message)) << c.length;
		free_record(&parsed);
	}
}

// Tree items name a material by (object id << 12) + material, so a mesh
// may have 4095 materials and no more.
TEST_F(Q3dTest, MeshesOfFourThousandAndNinetySixMaterialsAreRefused)
{
	struct count_case {
		int materials;
		int accepted;
	};
	// Twelve bits hold 0 to 4095, so 4095 is the last accepted count and 4096 the first refused.
	const count_case cases[] = {{4095, 1}, {4096, 0}, {5000, 0}};
	for (const count_case &c : cases) {
		qvdata::mesh_description mesh = box_mesh();
		mesh.materials.resize(static_cast<size_t>(c.materials), mesh.materials[0]);
		qvdata::finish_mesh(&mesh);
		int before = logged_count("materials, more than the 4095 a mesh may have!");
		q3d_object parsed;
		EXPECT_EQ(c.accepted, parse(qvdata::write_q3d(mesh), &parsed)) << c.materials;
		// An accepted mesh adds no line (before + 1 - 1), a refused one adds exactly one (before +
		// 1 - 0).
		EXPECT_EQ(before + 1 - c.accepted, logged_count("materials, more than the 4095 a mesh may have!"))
			<< c.materials;
		if (c.accepted) {
			EXPECT_EQ(c.materials, parsed.material_count);
		}
		free_record(&parsed);
	}
}

TEST_F(Q3dTest, CacheSharesMeshesAndLoadsTexturesFromTheMeshFolder)
{
	put_mesh("3dobjects/sub/crate.q3d", box_mesh(1.0f, "crate.png"));
	q3d_object *first = load_q3d_cache("./3dobjects/sub/crate.q3d");
	ASSERT_NE(nullptr, first);
	EXPECT_EQ(first, load_q3d_cache("./3dobjects/sub/crate.q3d"));
	EXPECT_NE(nullptr, first->cache_ptr);
	ASSERT_EQ(1, first->material_count);
	int handle = first->materials[0].texture;
	ASSERT_GE(handle, 0);
	// The material names only "crate.png"; the loader puts the mesh's folder in front and the
	// texture is registered without its extension.
	EXPECT_STREQ("./3dobjects/sub/crate", texture_handles[handle].name);
	EXPECT_EQ(nullptr, load_q3d_cache("./3dobjects/missing.q3d"));
	EXPECT_EQ(1, logged_count("Can't load file \"./3dobjects/missing.q3d\"!"));
}

TEST_F(Q3dTest, CompactedMeshIsReadAgainKeepingItsMaterials)
{
	put_mesh("3dobjects/crate.q3d", box_mesh());
	q3d_object *mesh = load_q3d_cache("./3dobjects/crate.q3d");
	ASSERT_NE(nullptr, mesh);
	// Kept to show that neither dropping nor rereading the vertex data replaces the materials
	// array, so pointers to it stay valid.
	q3d_material *materials = mesh->materials;
	EXPECT_GT(free_q3d_vertex_data(mesh), 0);
	EXPECT_EQ(nullptr, mesh->vertex_data);
	ASSERT_EQ(mesh, load_q3d_detail(mesh));
	EXPECT_NE(nullptr, mesh->vertex_data);
	EXPECT_EQ(materials, mesh->materials);

	// A reread that fails keeps the record the cache and objects hold.
	put("3dobjects/crate.q3d", "broken");
	// With the vertex data gone, the detail has to come from the file, now six bytes long and
	// below the 28-byte minimum. The null result reports the failure only; the record itself stays
	// in the cache.
	free_q3d_vertex_data(mesh);
	EXPECT_EQ(nullptr, load_q3d_detail(mesh));
	EXPECT_EQ(mesh, cache_find_item(cache_q3d, "./3dobjects/crate.q3d"));
	EXPECT_EQ(materials, mesh->materials);
}

} // namespace
