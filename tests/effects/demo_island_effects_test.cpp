// The demo island's placed effects, read back from the generated map file
// with the client's own map reader and effect code reader: each "ec://"
// record stands where a player meets it (the village's fire and fountain,
// torches on the lamp posts, smoke over a roof, candles at a house, a
// teleporter on the north path, fog over the lake, fireflies, leaves and
// petals over the meadows, an aura at the shrine's stone) and makes its
// effect.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "effects/effect_code.h"
#include "effects/effect_handles_support.h"
#include "effects/eye_candy_wrapper.h"
#include "eye_candy/engine_fixture.h"
#include "hud/gamewin.h"
#include "support/test_support.h"
#include "world/map_format.h"
#include "world/scene.h"

namespace
{

struct placed_effect {
	map_particle_record record;
	unsigned char bytes[EFFECT_CODE_BYTES];
	int kind() const { return bytes[0]; }
	int points() const { return bytes[1]; }
	float max_radius() const
	{
		int r = 0;
		for (int i = 0; i < points(); i++)
			r = std::max<int>(r, bytes[3 + 2 * i]);
		return static_cast<float>(r);
	}
};

class DemoIsland : public ::testing::Test
{
protected:
	static void SetUpTestSuite()
	{
		bytes = new std::string(qvtest::read_file(QV_DATA_DIR "/maps/demo.qvm"));
		view = new map_file_view();
		ASSERT_EQ(MAP_PARSE_OK, parse_map_file(reinterpret_cast<const uint8_t *>(bytes->data()), bytes->size(),
						       "demo.qvm", view));
	}
	static void TearDownTestSuite()
	{
		delete view;
		delete bytes;
	}
	void SetUp() override
	{
		ectest::use_fake_clock();
		use_eye_candy = 1;
		average_fps = 60.0f;
		ec_init();
	}
	void TearDown() override
	{
		ectest_handles::clear_all_effects();
		qv_set_usec_source(nullptr);
	}

	static std::vector<placed_effect> effects()
	{
		std::vector<placed_effect> out;
		for (int i = 0; i < view->particle_count; i++) {
			placed_effect e;
			e.record = map_particle_at(*view, i);
			if (strncmp(e.record.file_name, "ec://", 5) != 0)
				continue;
			decode_effect_code(e.record.file_name + 5, e.bytes);
			out.push_back(e);
		}
		return out;
	}
	static std::vector<placed_effect> of_kind(int kind)
	{
		std::vector<placed_effect> out;
		for (const placed_effect &e : effects())
			if (e.kind() == kind)
				out.push_back(e);
		return out;
	}
	static std::vector<map_obj_3d_record> objects(const char *mesh)
	{
		std::vector<map_obj_3d_record> out;
		for (int i = 0; i < view->obj_3d_count; i++) {
			map_obj_3d_record o = map_obj_3d_at(*view, i);
			if (strstr(o.file_name, mesh))
				out.push_back(o);
		}
		return out;
	}
	// The object of that mesh nearest to the point, within `distance`
	// across the ground; null when none.
	static bool object_near(const char *mesh, float x, float y, float distance, map_obj_3d_record *found)
	{
		for (const map_obj_3d_record &o : objects(mesh))
			if (std::hypot(o.x - x, o.y - y) <= distance) {
				*found = o;
				return true;
			}
		return false;
	}
	static int tile_at(float x, float y)
	{
		const int tx = static_cast<int>(x / 3), ty = static_cast<int>(y / 3);
		return view->tiles[ty * view->width + tx];
	}

	static std::string *bytes;
	static map_file_view *view;
};
std::string *DemoIsland::bytes;
map_file_view *DemoIsland::view;

const int WATER = 0, GRASS = 1;

TEST_F(DemoIsland, EachPlacedKindIsThereAsOftenAsTheVillageHasIt)
{
	std::map<int, int> counts;
	for (const placed_effect &e : effects())
		counts[e.kind()]++;
	const std::map<int, int> expected = {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 2}, {5, 1}, {9, 1}, {10, 1}, {11, 1},
		{12, 1}, {16, 2}};
	EXPECT_EQ(expected, counts);
}

TEST_F(DemoIsland, EffectsStandWhereAPlayerMeetsThem)
{
	// The campfire and the fountain in the square between the two rows of
	// houses, the fountain with a basin above the ground.
	for (int kind : {0, 3})
		for (const placed_effect &e : of_kind(kind)) {
			EXPECT_GT(e.record.y, 89.0f) << kind;
			EXPECT_LT(e.record.y, 94.0f) << kind;
			EXPECT_GT(e.record.x, 103.0f) << kind;
			EXPECT_LT(e.record.x, 123.0f) << kind;
		}
	const placed_effect fountain = of_kind(3).at(0);
	EXPECT_GT(fountain.bytes[45] * 8.0f + fountain.bytes[46] / 32.0f, 0.0f) << "the fountain's base height";
	// Torches in the heads of two lamp posts (1.6 to 1.95 above their foot).
	for (const placed_effect &e : of_kind(4)) {
		map_obj_3d_record lamp;
		ASSERT_TRUE(object_near("lamp.q3d", e.record.x, e.record.y, 0.1f, &lamp)) << e.record.y;
		EXPECT_GT(e.record.z, lamp.z + 1.6f);
		EXPECT_LT(e.record.z, lamp.z + 1.95f);
	}
	// Smoke at a roof's top (walls 2.5, roof 1.6), candles at a house's wall.
	map_obj_3d_record house;
	const placed_effect smoke = of_kind(9).at(0);
	ASSERT_TRUE(object_near("house.q3d", smoke.record.x, smoke.record.y, 0.5f, &house));
	EXPECT_GT(smoke.record.z, house.z + 3.5f);
	for (const placed_effect &e : of_kind(16))
		EXPECT_TRUE(object_near("house.q3d", e.record.x, e.record.y, 2.5f, &house)) << e.record.y;
	// The aura at the shrine's stone; the teleporter on the north path.
	map_obj_3d_record stone;
	const placed_effect aura = of_kind(5).at(0);
	EXPECT_TRUE(object_near("rock.q3d", aura.record.x, aura.record.y, 0.1f, &stone));
	const placed_effect teleporter = of_kind(10).at(0);
	EXPECT_TRUE(std::fabs(teleporter.record.x - 97.5f) < 1.5f && teleporter.record.y < 80.0f);
	// Fog over the lake, all of its outline on the water; fireflies, leaves
	// and petals over meadows, inside outlines of their own.
	const placed_effect fog = of_kind(1).at(0);
	EXPECT_EQ(WATER, tile_at(fog.record.x, fog.record.y));
	// A light fog: its sprites' opacity, 0.1725 / (1 / density + 0.15),
	// stays under 0.01 (density 0.25 piled them into a white wall).
	const float fog_density = fog.bytes[43] + fog.bytes[44] / 256.0f;
	EXPECT_GT(fog_density, 0.0f);
	EXPECT_LT(0.1725f / (1.0f / fog_density + 0.15f), 0.01f) << "density " << fog_density;
	for (float dx : {-1.0f, 1.0f})
		for (float dy : {-1.0f, 1.0f})
			EXPECT_EQ(WATER, tile_at(fog.record.x + dx * fog.max_radius(), fog.record.y + dy * fog.max_radius()))
				<< dx << " " << dy;
	for (int kind : {2, 11, 12}) {
		const placed_effect e = of_kind(kind).at(0);
		EXPECT_EQ(GRASS, tile_at(e.record.x, e.record.y)) << kind;
		EXPECT_GE(e.points(), 3) << kind;
		EXPECT_GE(e.max_radius(), 3.0f) << kind;
	}
}

TEST_F(DemoIsland, EveryCodeMakesItsEffectAtItsRecord)
{
	const std::map<int, int> made = {{0, ec::EC_CAMPFIRE}, {1, ec::EC_CLOUD}, {2, ec::EC_FIREFLY},
		{3, ec::EC_FOUNTAIN}, {4, ec::EC_LAMP}, {5, ec::EC_ONGOING}, {9, ec::EC_SMOKE}, {10, ec::EC_TELEPORTER},
		{11, ec::EC_WIND}, {12, ec::EC_WIND}, {16, ec::EC_CANDLE}};
	for (const placed_effect &e : effects()) {
		const map_particle_record &r = e.record;
		// The camera over the record: nothing is too far to be made.
		camera_x = -r.x, camera_y = -r.y, camera_z = -r.z;
		ec_reference ref = ec_create_effect_from_map_code(r.file_name + 5, r.x, r.y, r.z, 10);
		ASSERT_EQ(made.at(e.kind()), ec_kind_of(ref)) << e.kind();
		EXPECT_EQ(ec::Vec3(r.x, r.z, -r.y), ref->position) << e.kind();
		EXPECT_EQ(static_cast<size_t>(e.points()), ref->bounds.vertices.size()) << e.kind();
	}
	const placed_effect fountain = of_kind(3).at(0);
	camera_x = -fountain.record.x, camera_y = -fountain.record.y;
	ec_reference ref = ec_create_effect_from_map_code(fountain.record.file_name + 5, fountain.record.x,
							  fountain.record.y, fountain.record.z, 10);
	ASSERT_EQ(ec::EC_FOUNTAIN, ec_kind_of(ref));
	// The base height of half a unit, as the engine keeps it.
	ec::EyeCandy scratch;
	ec_internal_reference expected;
	expected.effect = new ec::FountainEffect(&scratch, &expected.dead, &expected.position, 0.0f, 1.0f, false, 0.5f,
						 1.0f, 10);
	scratch.push_back_effect(expected.effect);
	EXPECT_FLOAT_EQ(static_cast<ec::FountainEffect *>(expected.effect)->base_height,
			static_cast<ec::FountainEffect *>(ref->effect)->base_height);
	scratch.teardown();
}

} // namespace
