// Maps the editor writes, loaded by the client: the sample tool of tools/
// builds one through the editor's own calls and saves it with the editor's
// writer (gzip under a plain ".qvm" name); the client reads the same tiles
// and heights, every 3D object under its record's number (a deleted one and
// a placeholder keep theirs), the plant, the saved lights, the particle
// system with its light made again, the editor's cluster grid, and the
// effects of the editor's effect records made by the client's own reader.
#include <string>
#include <vector>

#include "effects/ec_handles.h"
#include "effects/eye_candy_wrapper.h"

#include "render/cluster.h"
#include "world/lights.h"
#include "world/map_io.h"
#include "world/objects_2d.h"
#include "world/objects_3d.h"
#include "world/particles.h"
#include "world/tiles.h"
#include "world_fixture.h"

using namespace worldtest;

namespace
{

class EditorMaps : public WorldTest
{
protected:
	void SetUp() override
	{
		WorldTest::SetUp();
		init_particles();
	}
	void TearDown() override
	{
		WorldTest::TearDown();
		end_particles();
	}
};

TEST_F(EditorMaps, TheClientLoadsWhatTheEditorSaved)
{
	const std::string path = data_file("maps/editor.qvm");
	ASSERT_EQ(0, qvtest::run(std::string(QV_EDITOR_MAP_SAMPLE) + " '" + data.path() + "' '" + path + "'"));
	EXPECT_EQ(0, qvtest::run("gzip -t '" + path + "'"));
	// The editor had no stand-in mesh and kept the record as a placeholder;
	// the client has one, as every data tree does.
	put_mesh("3dobjects/badobject.q3d", box_mesh());
	ASSERT_EQ(1, do_load_map("./maps/editor.qvm", nullptr)) << logged();

	ASSERT_EQ(4, tile_map_size_x);
	ASSERT_EQ(3, tile_map_size_y);
	for (int i = 0; i < 12; i++)
		EXPECT_EQ(i == 5 ? 255 : 10 + i, tile_map[i]) << i;
	for (int i = 0; i < 4 * 3 * 36; i++)
		ASSERT_EQ(1 + i % 60, height_map[i]) << i;
	EXPECT_FLOAT_EQ(0.75f, ambient_b);

	ASSERT_NE(nullptr, objects_list[0]);
	EXPECT_FLOAT_EQ(1.5f, objects_list[0]->x_pos);
	EXPECT_FLOAT_EQ(90.0f, objects_list[0]->z_rot);
	EXPECT_EQ(nullptr, objects_list[1]); // deleted, its number kept
	ASSERT_NE(nullptr, objects_list[2]); // the placeholder, drawn as the stand-in
	EXPECT_FLOAT_EQ(5.0f, objects_list[2]->x_pos);
	ASSERT_NE(nullptr, objects_list[3]);
	EXPECT_FLOAT_EQ(7.0f, objects_list[3]->x_pos);
	EXPECT_EQ(1, objects_list[3]->blended);
	EXPECT_EQ(1, objects_list[3]->self_lit);
	ASSERT_NE(nullptr, obj_2d_list[0]);
	EXPECT_FLOAT_EQ(3.0f, obj_2d_list[0]->x_pos);
	EXPECT_EQ(OBJ_2D_PLANT, obj_2d_list[0]->obj_pointer->object_type);

	// The two saved lights, then the particle system's own, made again.
	ASSERT_NE(nullptr, lights_list[0]);
	EXPECT_FLOAT_EQ(1.0f, lights_list[0]->r); // 0.5 times 2
	ASSERT_NE(nullptr, lights_list[1]);
	EXPECT_FLOAT_EQ(8.0f, lights_list[1]->x);
	ASSERT_NE(nullptr, particles_list[0]);
	EXPECT_STREQ("./particles/glow.part", particles_list[0]->def->file_name);
	EXPECT_FLOAT_EQ(6.0f, particles_list[0]->x);
	const int own = particles_list[0]->light;
	ASSERT_TRUE(own >= 2 && own < MAX_LIGHTS && lights_list[own]);
	EXPECT_FLOAT_EQ(1.5f, lights_list[own]->z);
	EXPECT_FLOAT_EQ(0.125f, lights_list[own]->b);
	EXPECT_EQ(nullptr, particles_list[1]);

	// The editor's grid: every cell of the map lies in one cluster.
	ASSERT_NE(nullptr, clusters);
	const uint16_t first = get_cluster(0, 0);
	EXPECT_NE(0, first);
	EXPECT_EQ(first, get_cluster(4 * 6 - 1, 3 * 6 - 1));

	// Six effect records: the fire, cloud, fountain and candle run; the
	// bees and the unknown kind make nothing.
	std::vector<int> kinds;
	for (ec_internal_reference *ref : references)
		if (ref->effect)
			kinds.push_back(ref->effect->get_type());
	EXPECT_EQ((std::vector<int>{ec::EC_CAMPFIRE, ec::EC_CLOUD, ec::EC_FOUNTAIN, ec::EC_CANDLE}), kinds);
	if (kinds.size() == 4u) {
		EXPECT_EQ(ec_engine_point(2, 2, 0), references[0]->position);
		ASSERT_EQ(3u, references[1]->bounds.vertices.size());
		EXPECT_FLOAT_EQ(3.0f, references[1]->bounds.vertices[2].radius);
		EXPECT_NEAR(4.0f, references[1]->bounds.vertices[2].angle, 6.2831855f / 256);
		EXPECT_EQ(ec_engine_point(10, 2, 0.25f), references[3]->position);
	}
	ec_destroy_all_effects();
}

} // namespace
