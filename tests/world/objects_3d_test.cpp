#include <cstring>
#include <string>
#include <vector>

#include "world/objects_3d.h"
#include "world/tiles.h"
#include "world_fixture.h"

using namespace worldtest;

namespace
{

class Objects3dTest : public WorldTest
{
protected:
	void SetUp() override
	{
		WorldTest::SetUp();
		put_mesh("3dobjects/crate.q3d", box_mesh());
		put_mesh("3dobjects/badobject.q3d", box_mesh(0.5f));
		// A small walkable map for the server's objects.
		tile_map_size_x = tile_map_size_y = 2;
		tile_map = static_cast<uint8_t *>(calloc(4, 1));
		height_map = static_cast<uint8_t *>(malloc(4 * 36));
		memset(height_map, 21, 4 * 36);
	}

	int place(const char *file = "./3dobjects/crate.q3d", int id = -1)
	{
		if (id >= 0)
			return add_q3d_at_id(id, file, 1, 1, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1);
		return add_q3d(file, 1, 1, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1);
	}
};

// A server object record: cell, rotations, id, name.
std::string server_record(uint16_t x, uint16_t y, uint16_t id, const std::string &name)
{
	std::string r(12, '\0');
	const uint16_t fields[6] = {x, y, 0, 0, 90, id};
	for (int i = 0; i < 6; i++) {
		r[2 * i] = static_cast<char>(fields[i] & 0xff);
		r[2 * i + 1] = static_cast<char>(fields[i] >> 8);
	}
	return r + name + std::string(1, '\0');
}

std::string id_bytes(const std::vector<uint32_t> &ids)
{
	std::string s;
	for (uint32_t id : ids)
		for (int i = 0; i < 4; i++)
			s += static_cast<char>((id >> (8 * i)) & 0xff);
	return s;
}

TEST_F(Objects3dTest, FreeSlotChoice)
{
	ASSERT_EQ(0, place());
	ASSERT_EQ(1, place());
	ASSERT_EQ(5, place("./3dobjects/crate.q3d", 5));
	EXPECT_EQ(6, highest_obj_3d);
	// The slot at highest_obj_3d comes first, even with lower ones free.
	EXPECT_EQ(6, place());
	ASSERT_EQ(1, destroy_3d_object(1));
	EXPECT_EQ(7, place());
	// With highest_obj_3d at the end, the lowest free slot.
	ASSERT_EQ(MAX_OBJ_3D - 1, place("./3dobjects/crate.q3d", MAX_OBJ_3D - 1));
	EXPECT_EQ(1, place());
	EXPECT_EQ(-1, place("./3dobjects/crate.q3d", MAX_OBJ_3D));
	EXPECT_EQ(-1, place("./3dobjects/crate.q3d", 0));
	EXPECT_EQ(1, logged_count("There's already an object with ID 0"));
}

TEST_F(Objects3dTest, RemovingTheHighestLowersTheBound)
{
	for (int i = 0; i < 6; i++)
		ASSERT_EQ(i, place());
	for (int i = 3; i < 5; i++)
		destroy_3d_object(i);
	destroy_3d_object(5);
	EXPECT_EQ(3, highest_obj_3d);
	remove_3d_object_from_server(20000);
	remove_3d_object_from_server(10);
	EXPECT_EQ(1, logged_count("Trying to remove object with invalid id 20000"));
	EXPECT_EQ(1, logged_count("Trying to remove non-existant object"));
	remove_3d_object_from_server(2);
	EXPECT_EQ(nullptr, objects_list[2]);
}

TEST_F(Objects3dTest, DisplayAndStateMessages)
{
	for (int i = 0; i < 6; i++)
		place();
	set_3d_objects_display(0, nullptr, 2);
	for (int i = 0; i < 6; i++)
		EXPECT_EQ(0, objects_list[i]->display);
	std::string ids = id_bytes({5, 20000});
	// The payload holds the sub-type and value bytes before the ids.
	set_3d_objects_display(1, reinterpret_cast<const uint8_t *>(ids.data()), 2 + 8);
	EXPECT_EQ(1, objects_list[5]->display);
	EXPECT_EQ(0, objects_list[4]->display);
	// A last id cut short by the frame's end is not read.
	std::string partial = id_bytes({3}).substr(0, 2);
	set_3d_objects_state(7, reinterpret_cast<const uint8_t *>(partial.data()), 2 + 2);
	EXPECT_EQ(0, objects_list[3]->state);
	std::string two = id_bytes({3, 4});
	set_3d_objects_state(7, reinterpret_cast<const uint8_t *>(two.data()), 2 + 8 + 3);
	EXPECT_EQ(7, objects_list[3]->state);
	EXPECT_EQ(7, objects_list[4]->state);
}

TEST_F(Objects3dTest, ServerObjectLists)
{
	std::string records = server_record(2, 3, 40, "./3dobjects/crate.q3d") +
		server_record(12, 0, 41, "./3dobjects/crate.q3d") + // x = map width in cells: outside
		server_record(1, 1, 42, "./3dobjects/../../crate.q3d") + server_record(0, 0, 43, "./3dobjects/crate.q3d");
	EXPECT_EQ(0, add_3d_objects_from_server(4, reinterpret_cast<const uint8_t *>(records.data()),
			     static_cast<int>(records.size())));
	ASSERT_NE(nullptr, objects_list[40]);
	EXPECT_FLOAT_EQ(1.25f, objects_list[40]->x_pos);
	EXPECT_FLOAT_EQ(1.75f, objects_list[40]->y_pos);
	EXPECT_FLOAT_EQ(2.0f, objects_list[40]->z_pos);
	EXPECT_FLOAT_EQ(90.0f, objects_list[40]->z_rot);
	EXPECT_EQ(nullptr, objects_list[41]);
	EXPECT_EQ(nullptr, objects_list[42]);
	EXPECT_NE(nullptr, objects_list[43]);
	EXPECT_EQ(1, logged_count("A 3D object was located OUTSIDE the map!"));

	// Every cut of a record is bounded by the length given.
	std::string one = server_record(1, 1, 50, "./3dobjects/crate.q3d");
	for (size_t length = 0; length < one.size(); length++) {
		std::vector<uint8_t> copy(one.begin(), one.begin() + static_cast<long>(length));
		EXPECT_EQ(0, add_3d_objects_from_server(1, copy.data(), static_cast<int>(length))) << length;
	}
	EXPECT_EQ(nullptr, objects_list[50]);
	std::string long_name = server_record(1, 1, 51, std::string(130, 'a'));
	EXPECT_EQ(0, add_3d_objects_from_server(1, reinterpret_cast<const uint8_t *>(long_name.data()),
			     static_cast<int>(long_name.size())));
	EXPECT_GE(logged_count("3D object has invalid or too long file name!"), 1);
	EXPECT_EQ(1, add_3d_objects_from_server(0, nullptr, 0));
}

TEST_F(Objects3dTest, FlagsAndBadObjectFallback)
{
	put_mesh("3dobjects/BAG1.Q3D", box_mesh());
	put_mesh("3dobjects/bag1.q3d", box_mesh());
	int bag = place("./3dobjects/BAG1.Q3D");
	ASSERT_GE(bag, 0);
	EXPECT_EQ(OBJ_3D_BAG, objects_list[bag]->flags & OBJ_3D_BAG);
	int missing = place("./3dobjects/missing.q3d");
	ASSERT_GE(missing, 0);
	EXPECT_STREQ(BAD_OBJECT_MESH, objects_list[missing]->file_name);
	EXPECT_EQ(1, logged_count("Something nasty happened while trying to process: ./3dobjects/missing.q3d"));
}

TEST_F(Objects3dTest, ModelMatrixTranslatesThenRotatesZxy)
{
	float m[16];
	calc_object_matrix(m, 10, 20, 30, 0, 0, 90);
	// Rotating (1, 0, 0) by 90 degrees about z gives (0, 1, 0), then the
	// translation.
	EXPECT_NEAR(10.0f, m[0] * 1 + m[12], 1e-5f);
	EXPECT_NEAR(21.0f, m[1] * 1 + m[13], 1e-5f);
	EXPECT_NEAR(30.0f, m[14], 1e-5f);
	calc_object_matrix(m, 0, 0, 0, 90, 0, 0);
	EXPECT_NEAR(1.0f, m[6], 1e-5f); // (0, 1, 0) turns into (0, 0, 1) about x
}

TEST_F(Objects3dTest, SharedLongNamedMeshIsFreedOnceByTheCache)
{
	// A mesh name longer than an object's 79 characters: the object's name is
	// cut, so a search of the cache by that name fails. The objects must not
	// free the shared mesh (once each) when the map is dropped.
	std::string name = "./3dobjects/" + std::string(100 - 16, 'l') + ".q3d";
	ASSERT_EQ(100u, name.size());
	put_mesh(name.substr(2), box_mesh());
	int a = place(name.c_str());
	int b = place(name.c_str());
	ASSERT_GE(a, 0);
	ASSERT_GE(b, 0);
	ASSERT_EQ(objects_list[a]->mesh, objects_list[b]->mesh);
	q3d_object *mesh = objects_list[a]->mesh;
	destroy_all_3d_objects();
	EXPECT_EQ(mesh, cache_find_item(cache_q3d, name.c_str()));
	EXPECT_EQ(0, highest_obj_3d);
}

TEST_F(Objects3dTest, MeshUnseenPastTheTimeLimitIsCompactedNeverFreedUnderItsObject)
{
	// An object out of view for longer than the cache's time limit, with
	// the game window shown: the upkeep of every minute may release the
	// mesh's data but keeps the record the object points at, which is read
	// again when the object comes back into view and freed once, with the
	// cache, after the map is gone.
	int id = place();
	ASSERT_GE(id, 0);
	q3d_object *mesh = objects_list[id]->mesh;
	ASSERT_NE(nullptr, mesh);
	ASSERT_NE(nullptr, mesh->vertex_data);
	const uint32_t start = cur_time;
	for (uint32_t minute = 1; minute <= 12; minute++) {
		cur_time = start + minute * 61000;
		cache_system_maint(true);
	}
	EXPECT_EQ(mesh, cache_find_item(cache_q3d, "./3dobjects/crate.q3d"));
	EXPECT_EQ(nullptr, mesh->vertex_data);
	ASSERT_EQ(mesh, objects_list[id]->mesh);

	draw_3d_object_material(objects_list[id], 0, 1, 1, 0);
	EXPECT_NE(nullptr, mesh->vertex_data);
	EXPECT_EQ(cur_time, objects_list[id]->last_drawn);
	unload_map();
	EXPECT_EQ(mesh, cache_find_item(cache_q3d, "./3dobjects/crate.q3d"));
}

TEST_F(Objects3dTest, MeshesOutsideAFullCacheBelongToTheirObject)
{
	cache_delete(cache_q3d);
	cache_q3d = cache_init("Q3d cache", 1, reinterpret_cast<cache_free_func>(destroy_q3d));
	put_mesh("3dobjects/other.q3d", box_mesh());
	int a = place("./3dobjects/crate.q3d");
	int b = place("./3dobjects/other.q3d");
	int c = place("./3dobjects/other.q3d");
	ASSERT_GE(c, 0);
	EXPECT_EQ(nullptr, objects_list[b]->mesh->cache_ptr);
	EXPECT_NE(objects_list[b]->mesh, objects_list[c]->mesh);
	destroy_3d_object(b);
	destroy_all_3d_objects();
	(void)a;
}

TEST_F(Objects3dTest, MaterialsAreFiledByBlendGroundAlphaAndSelfLit)
{
	qvdata::mesh_description flat = box_mesh();
	flat.options = 0; // no normals: a ground mesh
	flat.materials[0].options = 1; // alpha-tested
	put_mesh("3dobjects/flat.q3d", flat);
	struct type_case {
		const char *mesh;
		signed char self_lit, blended;
		uint8_t type;
	};
	const type_case cases[] = {
		{"./3dobjects/crate.q3d", 0, 0, 17},
		{"./3dobjects/crate.q3d", 1, 0, 16},
		{"./3dobjects/crate.q3d", 0, 1, 9},
		{"./3dobjects/flat.q3d", 0, 0, 11},
		{"./3dobjects/flat.q3d", 1, 1, 2},
	};
	main_bbox_tree_items = create_bbox_items(8);
	for (const type_case &c : cases)
		ASSERT_GE(add_q3d(c.mesh, 1, 1, 0, 0, 0, 0, c.self_lit, c.blended, 1, 1, 1, 0), 0);
	ASSERT_EQ(5u, main_bbox_tree_items->count);
	for (uint32_t i = 0; i < 5; i++) {
		EXPECT_EQ(cases[i].type, main_bbox_tree_items->items[i].type) << i;
		EXPECT_EQ(i << 12, main_bbox_tree_items->items[i].id) << i;
	}
	// The crate's box (1 unit, standing on z 0) moved to (1, 1).
	EXPECT_FLOAT_EQ(0.5f, main_bbox_tree_items->items[0].min[0]);
	EXPECT_FLOAT_EQ(1.5f, main_bbox_tree_items->items[0].max[1]);
	EXPECT_FLOAT_EQ(1.0f, main_bbox_tree_items->items[0].max[2]);
	free_bbox_items(main_bbox_tree_items);
	main_bbox_tree_items = nullptr;
}

TEST_F(Objects3dTest, GetObjectAtFindsTheFirstDisplayed)
{
	add_q3d("./3dobjects/crate.q3d", 5.0f, 5.0f, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1);
	add_q3d("./3dobjects/crate.q3d", 5.2f, 5.2f, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1);
	EXPECT_EQ(0, get_3d_object_at(5.1f, 5.1f)->id);
	objects_list[0]->display = 0;
	EXPECT_EQ(1, get_3d_object_at(5.1f, 5.1f)->id);
	EXPECT_EQ(nullptr, get_3d_object_at(7.0f, 7.0f)->mesh);
}

} // namespace
