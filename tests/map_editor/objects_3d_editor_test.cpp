// The editor's 3D objects and mesh table, on meshes written by the world
// writers into a temporary data folder: names as objects keep them, the
// slots the three placing routines take, the stand-in mesh, placeholders,
// the mesh table's sharing and sweep, the drawing distance and the cloud
// planes. Drawing itself is probed on Xvfb in the screens test.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/logging.h"
#include "io/qvpathwrapper.h"
#include "io/zip_archives.h"
#include "map_editor/camera.h"
#include "map_editor/main.h"
#include "map_editor/map_io.h"
#include "map_editor/objects_3d.h"
#include "render/textures.h"
#include "support/main_log.h"
#include "support/test_support.h"
#include "world_writers.h"

namespace
{

// Texture cache and log live for the whole suite. The data folder, mesh table and object list
// start anew for each test, so tests can expect slot 0 and cache entry 0 to be taken first.
class EditorObjects3d : public testing::Test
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
		init_q3d_cache();
		// These globals decide what near_camera answers, and the drawing distance test changes
		// them, so each test starts from known values.
		camera_x = camera_y = 0.0f;
		zoom_level = 3.0f;
		put("3dobjects/rock.q3d");
		put("tiles/t1.q3d");
	}
	// Objects go first because they point at meshes in the table. Flagging and sweeping with no
	// load in between then frees the meshes that are left.
	void TearDown() override
	{
		destroy_all_3d_objects();
		flag_for_destruction();
		destroy_the_flagged();
		clear_zip_archives();
	}

	// Takes a name relative to the data folder, without "./". A failed ASSERT here returns only
	// from put, so the calling test runs on.
	void put(const std::string &name) const
	{
		const std::string path = data.file(name);
		qvtest::make_dirs(path.substr(0, path.find_last_of('/')));
		ASSERT_TRUE(qvdata::save_file(path, qvdata::write_q3d(qvdata::unit_box_mesh("rock.dds"))));
	}

	// Gives every number a value of its own where a mix-up matters: position 1, 2, 3, turns 10,
	// 20, 30, colours 0.5, 0.25, 0.125. A swapped argument then shows in the stored object.
	static int add(const char *name) { return add_q3d(name, 1, 2, 3, 10, 20, 30, 1, 0, 0.5f, 0.25f, 0.125f); }
	static int add_kept(const char *name)
	{
		return add_q3d_keep_deleted(name, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1);
	}

	qvtest::TempDir data;
};

TEST_F(EditorObjects3d, NamesAreKeptFromTheirObjectFolderOn)
{
	// The rows run in order on one object list, so accepted names take slots 0, 1 and 2. A refused
	// name must use up no slot, which the check of slot 3 afterwards confirms.
	struct {
		const char *given;
		int slot;
		const char *kept;
	} cases[] = {
		{"C:\\Data\\3DObjects\\Rock.q3d", 0, "./3dobjects/rock.q3d"},
		{"x/tiles/t1.q3d", 1, "./tiles/t1.q3d"},
		{"/somewhere/else/3dobjects/ROCK.Q3D", 2, "./3dobjects/rock.q3d"},
		{"rock.q3d", -1, nullptr},
		{"3dobjects/rock.q3d", -1, nullptr}, // no folder before it
	};
	for (const auto &c : cases) {
		EXPECT_EQ(c.slot, add(c.given)) << c.given;
		if (c.slot >= 0) {
			EXPECT_STREQ(c.kept, objects_list[c.slot]->file_name) << c.given;
		}
	}
	EXPECT_EQ(nullptr, objects_list[3]);
	const object3d *o = objects_list[0];
	EXPECT_FLOAT_EQ(3.0f, o->z);
	EXPECT_FLOAT_EQ(30.0f, o->z_rot);
	EXPECT_EQ(1, o->self_lit);
	EXPECT_FLOAT_EQ(0.125f, o->b);
	// Alpha is not among the arguments; a new object gets 1.
	EXPECT_FLOAT_EQ(1.0f, o->a);
	EXPECT_EQ(0, o->placeholder);
	// Both objects of rock share one mesh.
	EXPECT_EQ(objects_list[0]->mesh, objects_list[2]->mesh);
	EXPECT_NE(objects_list[0]->mesh, objects_list[1]->mesh);
}

TEST_F(EditorObjects3d, NameLongerThanAMapRecordHoldsIsRefused)
{
	// 79 characters fit a record; 80 would be saved cut.
	const std::string fits = "./3dobjects/" + std::string(79 - 12 - 4, 'a') + ".q3d";
	// "./3dobjects/" has 12 characters and ".q3d" has 4, so 64 letters make 80 in all, one more
	// than the name above.
	const std::string too_long = "./3dobjects/" + std::string(80 - 12 - 4, 'a') + ".q3d";
	ASSERT_EQ(79u, fits.size());
	put(fits.substr(2));
	// The mesh exists under the long name too, so the refusal can only come from the length, not
	// from a missing file.
	put(too_long.substr(2));
	EXPECT_EQ(0, add(fits.c_str()));
	EXPECT_EQ(fits, objects_list[0]->file_name);
	EXPECT_EQ(-1, add(too_long.c_str()));
	EXPECT_EQ(nullptr, objects_list[1]);
	EXPECT_NE(std::string::npos, qvtest::take_main_log().find("3D object name longer than 79 characters"));
}

TEST_F(EditorObjects3d, AddReusesDeletedSlotsAndKeepDeletedDoesNot)
{
	ASSERT_EQ(0, add("./3dobjects/rock.q3d"));
	ASSERT_EQ(1, add("./3dobjects/rock.q3d"));
	// Deleting this way only marks the object: it stays in the list, and its slot counts as free
	// for add_q3d alone.
	objects_list[1]->blended = OBJ_3D_DELETED;
	EXPECT_EQ(2, add_kept("./3dobjects/rock.q3d"));
	EXPECT_EQ(1, add("./tiles/t1.q3d"));
	EXPECT_STREQ("./tiles/t1.q3d", objects_list[1]->file_name);
	EXPECT_EQ(0, objects_list[1]->blended);
}

TEST_F(EditorObjects3d, FullTableAndOutsideIdsGiveMinusOne)
{
	for (int i = 0; i < MAX_OBJ_3D; i++)
		ASSERT_EQ(i, add_kept("./3dobjects/rock.q3d"));
	EXPECT_EQ(-1, add_kept("./3dobjects/rock.q3d"));
	EXPECT_EQ(-1, add("./3dobjects/rock.q3d"));
	EXPECT_EQ(-1, add_q3d_placeholder("./3dobjects/rock.q3d", 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1));
	// One marked slot in a full table separates the two routines: add_kept still finds no room,
	// while add takes slot 7.
	objects_list[7]->blended = OBJ_3D_DELETED;
	EXPECT_EQ(-1, add_kept("./3dobjects/rock.q3d"));
	EXPECT_EQ(7, add("./tiles/t1.q3d"));
	// Valid ids run from 0 to MAX_OBJ_3D - 1; these are the nearest ones outside.
	for (int id : {-1, MAX_OBJ_3D, MAX_OBJ_3D + 1})
		EXPECT_EQ(-1, add_q3d_at_id(id, "./3dobjects/rock.q3d", 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1)) << id;
}

TEST_F(EditorObjects3d, MissingMeshIsDrawnAsTheBadObjectElseRefused)
{
	EXPECT_EQ(-1, add("./3dobjects/missing.q3d"));
	EXPECT_EQ(nullptr, objects_list[0]);
	std::string log = qvtest::take_main_log();
	EXPECT_NE(std::string::npos, log.find("Can't load file \"./3dobjects/missing.q3d\"!"));
	EXPECT_NE(std::string::npos, log.find("Error: Something nasty happened while trying to process: ./3dobjects/missing.q3d"));
	put("3dobjects/badobject.q3d");
	ASSERT_EQ(0, add("./3dobjects/missing.q3d"));
	EXPECT_STREQ("./3dobjects/missing.q3d", objects_list[0]->file_name);
	EXPECT_EQ(load_q3d_cache(bad_object_mesh), objects_list[0]->mesh);
	// A refusal leaves the slot it was asked for as it was.
	ASSERT_EQ(1, add("./3dobjects/rock.q3d"));
	// Comparing the pointer shows that the refused call neither replaced nor moved the object
	// already in slot 1.
	object3d *kept = objects_list[1];
	EXPECT_EQ(-1, add_q3d_at_id(1, "elsewhere/rock.q3d", 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1));
	EXPECT_EQ(kept, objects_list[1]);
}

TEST_F(EditorObjects3d, PlaceholderKeepsItsRecordAndSlot)
{
	ASSERT_EQ(0, add_kept("./3dobjects/rock.q3d"));
	// Unlike the other routines, this one keeps the name as given, capitals and backslash
	// included, and needs no mesh file.
	ASSERT_EQ(1, add_q3d_placeholder("Odd\\Name.q3d", 4, 5, 6, 7, 8, 9, 1, 1, 0.1f, 0.2f, 0.3f));
	const object3d *p = objects_list[1];
	EXPECT_STREQ("Odd\\Name.q3d", p->file_name);
	EXPECT_EQ(nullptr, p->mesh);
	EXPECT_EQ(1, p->placeholder);
	EXPECT_FLOAT_EQ(9.0f, p->z_rot);
	EXPECT_EQ(1, p->blended);
	// A null mesh does not make a slot free: the next object goes to slot 2, past the placeholder.
	EXPECT_EQ(2, add("./3dobjects/rock.q3d"));
	EXPECT_EQ(p, objects_list[1]);
	EXPECT_EQ(1, destroy_3d_object(1));
	EXPECT_EQ(nullptr, objects_list[1]);
}

TEST_F(EditorObjects3d, MeshTableSharesAndSweepsMeshesNotAskedForSince)
{
	q3d_object *rock = load_q3d_cache("./3dobjects/rock.q3d");
	ASSERT_NE(nullptr, rock);
	EXPECT_EQ(rock, load_q3d_cache("./3dobjects/rock.q3d"));
	EXPECT_STREQ("./3dobjects/rock.q3d", q3d_cache[0].file_name);
	// A box has 6 faces of 2 triangles, so 12 triangles with 3 indices each.
	EXPECT_EQ(12 * 3, rock->index_count);
	ASSERT_EQ(1, rock->material_count);
	ASSERT_GE(rock->materials[0].texture, 0);
	EXPECT_EQ("./3dobjects/rock", std::string(texture_handles[rock->materials[0].texture].name));
	// A name that only begins like a listed one is another mesh.
	EXPECT_EQ(nullptr, load_q3d_cache("./3dobjects/rock"));
	q3d_object *tile = load_q3d_cache("./tiles/t1.q3d");
	ASSERT_NE(nullptr, tile);
	// Flags every listed mesh. Asking for t1 again clears its flag, so the sweep frees only rock,
	// and the pointer in rock must not be used after it.
	flag_for_destruction();
	EXPECT_EQ(tile, load_q3d_cache("./tiles/t1.q3d"));
	destroy_the_flagged();
	EXPECT_EQ('\0', q3d_cache[0].file_name[0]);
	EXPECT_EQ(nullptr, q3d_cache[0].mesh);
	// Entries stay where they are when an earlier one is freed. Index 1 also shows that the failed
	// load above took no entry.
	EXPECT_STREQ("./tiles/t1.q3d", q3d_cache[1].file_name);
	EXPECT_EQ(0, q3d_cache[1].flag);
	// A freed entry is reused.
	EXPECT_NE(nullptr, load_q3d_cache("./3dobjects/rock.q3d"));
	EXPECT_STREQ("./3dobjects/rock.q3d", q3d_cache[0].file_name);
}

TEST_F(EditorObjects3d, DrawingDistanceFollowsTheZoom)
{
	// The squared distance in whole cells is held against a limit that grows in step with the
	// zoom. In the fourth row 17.5 squared is 306.25, over 304.8; cut to 17 it gives 289 and
	// passes.
	struct {
		float zoom, camera_x, x, y;
		int near;
	} cases[] = {
		{3.0f, 0.0f, 17.0f, 0.0f, 1},    // 289 <= 304.8
		{3.0f, 0.0f, 20.0f, 0.0f, 0},    // 400
		{3.0f, 0.0f, 17.9f, 0.0f, 1},    // cells truncated
		{3.0f, -17.5f, 0.0f, 0.0f, 1},   // the camera looks at (17.5, 0)
		{3.0f, 0.0f, 12.0f, 12.0f, 1},   // 288
		{3.0f, 0.0f, 13.0f, 12.0f, 0},   // 313
		{6.0f, 0.0f, 24.0f, 0.0f, 1},    // 576 <= 609.5
		{3.0f, 0.0f, 1e30f, 0.0f, 0},    // beyond any map
		{3.0f, 0.0f, NAN, 0.0f, 0},
	};
	for (const auto &c : cases) {
		zoom_level = c.zoom;
		camera_x = c.camera_x;
		EXPECT_EQ(c.near, near_camera(c.x, c.y)) << c.zoom << " " << c.camera_x << " " << c.x << " " << c.y;
	}
}

TEST_F(EditorObjects3d, CloudPlanesTurnWithTheObject)
{
	float s[4], t[4];
	get_texture_object_linear_plane(0.0f, 24.0f, 36.0f, s, t);
	// The last number is position / 12 less a fixed shift: 24 / 12 - 8 = -6 for s and 36 / 12 - 3
	// = 0 for t.
	const float unturned_s[4] = {1 / 12.0f, 0.0f, 1 / 12.0f, 2.0f - 8.0f};
	const float unturned_t[4] = {0.0f, 1 / 12.0f, 1 / 12.0f, 3.0f - 3.0f};
	for (int i = 0; i < 4; i++) {
		EXPECT_NEAR(unturned_s[i], s[i], 1e-6f) << i;
		EXPECT_NEAR(unturned_t[i], t[i], 1e-6f) << i;
	}
	// A quarter turn sends the object's x axis to world y and its y axis to minus world x, so the
	// 1/12 factors change places and one turns negative. At position 0 only the shifts -8 and -3
	// remain.
	get_texture_object_linear_plane(90.0f, 0.0f, 0.0f, s, t);
	EXPECT_NEAR(0.0f, s[0], 1e-6f);
	EXPECT_NEAR(-1 / 12.0f, s[1], 1e-6f);
	EXPECT_NEAR(1 / 12.0f, t[0], 1e-6f);
	EXPECT_NEAR(-8.0f, s[3], 1e-6f);
	EXPECT_NEAR(-3.0f, t[3], 1e-6f);
}

TEST_F(EditorObjects3d, DestroyingTheMapFreesItsObjects)
{
	new_map(2, 2);
	ASSERT_EQ(0, add("./3dobjects/rock.q3d"));
	// A placeholder has no mesh, so destroy_map is tried on both sorts of object. TearDown then
	// runs over a list already emptied.
	ASSERT_EQ(1, add_q3d_placeholder("x", 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1));
	destroy_map();
	EXPECT_EQ(nullptr, objects_list[0]);
	EXPECT_EQ(nullptr, objects_list[1]);
}

} // namespace
