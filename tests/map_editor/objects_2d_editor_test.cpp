// The editor's 2D objects: the definition reader's values and its edge
// cases (as a table of texts), the definition cache (exact names, failures
// remembered), placing objects (names, refusals, the full table), the
// world boxes of the three kinds and the placement matrix.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/logging.h"
#include "io/qvpathwrapper.h"
#include "io/zip_archives.h"
#include "map_editor/map_io.h"
#include "map_editor/objects_2d.h"
#include "render/textures.h"
#include "support/main_log.h"
#include "support/test_support.h"
#include "world_writers.h"

namespace
{

obj_2d_def *parse(const std::string &text, const char *folder = "")
{
	return parse_obj_2d_def(text.data(), text.size(), folder, 0);
}

class Editor2dObjects : public testing::Test
{
protected:
	static void SetUpTestSuite()
	{
		qvtest::use_temporary_home();
		init_logging("log");
		init_texture_cache();
	}
	static void TearDownTestSuite() { free_texture_cache(); }

	void SetUp() override
	{
		set_datadir((data.path() + "/").c_str());
		init_zip_archives();
		init_2d_obj_cache();
		new_map(4, 4);
	}
	void TearDown() override
	{
		destroy_map();
		clear_zip_archives();
	}

	void put(const std::string &name, const qvdata::obj_2d_definition &definition) const
	{
		ASSERT_TRUE(qvdata::save_file(data.file(name), qvdata::write_obj_2d_def(definition)));
	}

	qvtest::TempDir data;
};

TEST_F(Editor2dObjects, DefinitionValuesAndTheirEdgeCases)
{
	const std::string body = "file_x_len: 128\nfile_y_len: 64\nu_start: 0\nu_end: 64\nv_start: 16\nv_end: 64\n"
				 "x_size: 2.5\ny_size: 3\n";
	struct {
		const char *what;
		std::string text;
		int type;
		float alpha;
	} cases[] = {
		{"ground", "texture: a.dds\n" + body + "type: ground\n", OBJ_2D_GROUND, 0.0f},
		{"Plant in capitals", "texture: a.dds\n" + body + "alpha_test: 0.5\nTYPE: Plant\n", OBJ_2D_PLANT, 0.5f},
		{"fence", "texture: a.dds\n" + body + "type:fence\n", OBJ_2D_FENCE, 0.0f},
		{"tree: no letter before the line end", "texture: a.dds\n" + body + "type: tree\n", OBJ_2D_NO_TYPE, 0.0f},
		{"only spaces", "texture: a.dds\n" + body + "type:    \n", OBJ_2D_NO_TYPE, 0.0f},
		{"letters beyond ten characters", "texture: a.dds\n" + body + "type: xxxxxxxxxxg\n", OBJ_2D_GROUND,
			0.0f},
		{"no type line", "texture: a.dds\n" + body, OBJ_2D_GROUND, 0.0f},
		{"negative alpha", "texture: a.dds\n" + body + "alpha_test: -1\ntype: p\n", OBJ_2D_PLANT, 0.0f},
	};
	for (const auto &c : cases) {
		obj_2d_def *def = parse(c.text);
		ASSERT_NE(nullptr, def) << c.what;
		EXPECT_EQ(c.type, def->object_type) << c.what;
		EXPECT_FLOAT_EQ(c.alpha, def->alpha_test) << c.what;
		EXPECT_FLOAT_EQ(0.0f, def->u_start) << c.what;
		EXPECT_FLOAT_EQ(0.5f, def->u_end) << c.what;
		EXPECT_FLOAT_EQ(0.25f, def->v_start) << c.what;
		EXPECT_FLOAT_EQ(1.0f, def->v_end) << c.what;
		EXPECT_FLOAT_EQ(2.5f, def->x_size) << c.what;
		EXPECT_FLOAT_EQ(3.0f, def->y_size) << c.what;
		free(def);
	}
	// Missing keys read -1; "texture:" counts only in the first 40
	// characters; without it there is no texture and the type is still read.
	obj_2d_def *bare = parse(std::string(40, ' ') + "texture: a.dds\ntype: f\n");
	EXPECT_FLOAT_EQ(-1.0f, bare->x_size);
	EXPECT_FLOAT_EQ(1.0f, bare->u_end); // -1 / -1
	EXPECT_EQ(-1, bare->texture_id);
	EXPECT_EQ(OBJ_2D_FENCE, bare->object_type);
	free(bare);
	const std::string log = qvtest::take_main_log();
	EXPECT_NE(std::string::npos, log.find("without \"type:\"")) << log;
	EXPECT_NE(std::string::npos, log.find("without \"texture:\"")) << log;
}

TEST_F(Editor2dObjects, TextureNamesLieBesideTheDefinition)
{
	qvdata::obj_2d_definition fern;
	fern.texture = "fern.dds";
	put("2dobjects/plants/fern.2d0", fern);
	ASSERT_EQ(0, add_2d_obj("./2dobjects/plants/fern.2d0", 1, 1, 0, 0, 0, 0));
	const int handle = obj_2d_list[0]->obj_def->texture_id;
	ASSERT_LE(0, handle);
	EXPECT_EQ(handle, load_texture_cached("./2dobjects/plants/fern.dds", 3));
}

TEST_F(Editor2dObjects, PlacingNamesRefusalsAndTheCache)
{
	qvdata::obj_2d_definition def;
	def.texture = "f.dds";
	put("2dobjects/f.2d0", def);
	put("2dobjects/f.2d0x", def);
	const std::string too_long = "./2dobjects/" + std::string(64, 'a') + ".2d0"; // 80 characters
	struct {
		const char *given;
		int slot;
		const char *kept;
	} cases[] = {
		{"C:\\Data\\2DObjects\\F.2D0", 0, "./2dobjects/f.2d0"},
		{"/far/away/2dobjects/f.2d0x", 1, "./2dobjects/f.2d0x"},
		{"2dobjects/f.2d0", -1, nullptr},     // no folder before it
		{"./3dobjects/f.2d0", -1, nullptr},   // not a 2D object
		{"./2dobjects/missing.2d0", -1, nullptr},
		{too_long.c_str(), -1, nullptr},
	};
	for (const auto &c : cases) {
		EXPECT_EQ(c.slot, add_2d_obj(c.given, 1, 2, 3, 4, 5, 6)) << c.given;
		if (c.slot >= 0) {
			EXPECT_STREQ(c.kept, obj_2d_list[c.slot]->file_name) << c.given;
		}
	}
	EXPECT_EQ(nullptr, obj_2d_list[2]);
	// Names match exactly: the longer name has its own definition.
	EXPECT_NE(obj_2d_list[0]->obj_def, obj_2d_list[1]->obj_def);
	EXPECT_EQ(obj_2d_list[0]->obj_def, load_obj_2d_def_cache("./2dobjects/f.2d0"));
	// A failed file is remembered: the second try does not open it again.
	qvtest::take_main_log();
	EXPECT_EQ(-1, add_2d_obj("./2dobjects/missing.2d0", 0, 0, 0, 0, 0, 0));
	const std::string log = qvtest::take_main_log();
	EXPECT_EQ(std::string::npos, log.find("Can't open file")) << log;
	EXPECT_NE(std::string::npos, log.find("Can't load 2d object: ./2dobjects/missing.2d0")) << log;

	// The full table refuses the next object.
	for (int i = 2; i < MAX_OBJ_2D; i++)
		ASSERT_EQ(i, add_2d_obj("./2dobjects/f.2d0", 0, 0, 0, 0, 0, 0));
	EXPECT_EQ(-1, add_2d_obj("./2dobjects/f.2d0", 0, 0, 0, 0, 0, 0));
	destroy_2d_object(7);
	EXPECT_EQ(7, add_2d_obj("./2dobjects/f.2d0", 0, 0, 0, 0, 0, 0));
	destroy_2d_object(-1);
	destroy_2d_object(MAX_OBJ_2D);
}

TEST_F(Editor2dObjects, BoxesOfTheThreeKinds)
{
	const char *types[] = {"ground", "plant", "fence"};
	for (const char *type : types) {
		qvdata::obj_2d_definition def;
		def.texture = "t.dds";
		def.type = type;
		def.x_size = 2, def.y_size = 3;
		put(std::string("2dobjects/") + type + ".2d0", def);
	}
	ASSERT_EQ(0, add_2d_obj("./2dobjects/ground.2d0", 5, 6, 0.5f, 0, 0, 90));
	ASSERT_EQ(1, add_2d_obj("./2dobjects/plant.2d0", 0, 0, 0, 0, 0, 77)); // z turn ignored
	ASSERT_EQ(2, add_2d_obj("./2dobjects/fence.2d0", 1, 1, 0, 0, 0, 90));
	struct {
		int id;
		float box[6];
	} cases[] = {
		// Ground turned a quarter: 3 across, 2 deep, at its own height.
		{0, {3.5f, 5.0f, 0.5f, 6.5f, 7.0f, 0.5f}},
		// Plant: sqrt(2) wider and taller, stood up, never turned.
		{1, {-1.41421f, 0.0f, 0.0f, 1.41421f, 0.0f, 4.24264f}},
		// Fence: stood up, then turned a quarter about z.
		{2, {1.0f, 0.0f, 0.0f, 1.0f, 2.0f, 3.0f}},
	};
	for (const auto &c : cases) {
		float box[6];
		ASSERT_EQ(1, get_2d_bbox(c.id, box)) << c.id;
		for (int i = 0; i < 6; i++)
			EXPECT_NEAR(c.box[i], box[i], 1e-4f) << c.id << " " << i;
	}
	float box[6];
	EXPECT_EQ(0, get_2d_bbox(3, box));
	EXPECT_EQ(0, get_2d_bbox(-1, box));
	EXPECT_EQ(0, get_2d_bbox(MAX_OBJ_2D, box));
}

TEST(Editor2dMatrix, TranslationThenZThenXThenY)
{
	float m[16];
	calc_rotation_and_translation_matrix(m, 10, 20, 30, 90, 0, 90);
	// (1, 0, 0): y turns it to ..., x keeps it, z sends it to (0, 1, 0).
	float box[6] = {1, 0, 0, 1, 0, 0};
	matrix_mul_aabb(box, m);
	EXPECT_NEAR(10.0f, box[0], 1e-5f);
	EXPECT_NEAR(21.0f, box[1], 1e-5f);
	EXPECT_NEAR(30.0f, box[2], 1e-5f);
	// (0, 1, 0): x sends it to (0, 0, 1), z keeps it there.
	float up[6] = {0, 1, 0, 0, 1, 0};
	matrix_mul_aabb(up, m);
	EXPECT_NEAR(10.0f, up[0], 1e-5f);
	EXPECT_NEAR(20.0f, up[1], 1e-5f);
	EXPECT_NEAR(31.0f, up[2], 1e-5f);
	// y last: (0, 0, 1) about y by 90 is (1, 0, 0), then x and z as above.
	calc_rotation_and_translation_matrix(m, 0, 0, 0, 90, 90, 90);
	float z[6] = {0, 0, 1, 0, 0, 1};
	matrix_mul_aabb(z, m);
	EXPECT_NEAR(0.0f, z[0], 1e-5f);
	EXPECT_NEAR(1.0f, z[1], 1e-5f);
	EXPECT_NEAR(0.0f, z[2], 1e-5f);
	EXPECT_FLOAT_EQ(1.0f, min2f(1.0f, 2.0f));
	EXPECT_FLOAT_EQ(2.0f, max2f(1.0f, 2.0f));
}

} // namespace
