// The editor's lights: the light table, the seven local lights chosen near
// the camera, the day cycle of new_minute and the start-up tables (no GL
// context: the light calls go nowhere).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "map_editor/camera.h"
#include "map_editor/lights.h"
#include "map_editor/map_io.h"

namespace
{

// The light list, camera and dungeon flag are globals, so each test starts from an empty list, and
// the tables that new_minute reads are built beforehand.
class EditorLights : public testing::Test
{
protected:
	void SetUp() override
	{
		clear_lights_list();
		camera_x = camera_y = 0.0f;
		dungeon = 0;
		build_global_light_table();
		build_sun_pos_table();
	}
	void TearDown() override { clear_lights_list(); }
};

TEST_F(EditorLights, AddLightStoresTheColourTimesTheIntensity)
{
	// The result is the slot taken. Colours aren't clamped: blue is 1.0 x 2.0 = 2.0.
	EXPECT_EQ(0, add_light(1, 2, 3, 0.5f, 0.25f, 1.0f, 2.0f, 0));
	EXPECT_EQ(1, add_light(4, 5, 6, 1, 1, 1, 1.0f, 1));
	ASSERT_NE(nullptr, lights_list[0]);
	EXPECT_FLOAT_EQ(1.0f, lights_list[0]->r);
	EXPECT_FLOAT_EQ(0.5f, lights_list[0]->g);
	EXPECT_FLOAT_EQ(2.0f, lights_list[0]->b);
	EXPECT_FLOAT_EQ(3.0f, lights_list[0]->z);
	EXPECT_EQ(1, lights_list[1]->locked);
	// A freed slot is taken again first.
	free(lights_list[0]);
	// Freeing alone isn't enough: a slot counts as free when its pointer is null.
	lights_list[0] = nullptr;
	EXPECT_EQ(0, add_light(0, 0, 0, 1, 1, 1, 1, 0));
}

TEST_F(EditorLights, TheThousandAndFirstLightIsNotStored)
{
	for (int i = 0; i < MAX_LIGHTS; i++)
		ASSERT_EQ(i, add_light(i, 0, 0, 1, 1, 1, 1, 0));
	// A full table answers MAX_LIGHTS, one past the last index, so the result must be checked
	// before it is used as a slot.
	EXPECT_EQ(MAX_LIGHTS, add_light(0, 0, 0, 1, 1, 1, 1, 0));
}

TEST_F(EditorLights, SevenNearestSlotsThenTheFarthestIsReplaced)
{
	// The camera looks at (10, 10); lights at distances 1 to 8 in table order.
	camera_x = camera_y = -10.0f;
	// Red is a tenth of the distance, which tells later which light ended up in a slot.
	for (int d = 1; d <= 8; d++)
		add_light(10.0f + d, 10.0f, 1.0f, d / 10.0f, 0, 0, 1, 0);
	update_scene_lights();
	// The stored distances are squared, with nothing added for the lights' height of 1.
	for (int k = 0; k < 6; k++)
		EXPECT_FLOAT_EQ(static_cast<float>((k + 1) * (k + 1)), local_light_dist[k]) << k;
	// The seventh light (49) filled this slot first; the eighth took it over as the farthest of
	// the seven, although it is farther still: 8 x 8 = 64, x = 10 + 8.
	EXPECT_FLOAT_EQ(64.0f, local_light_dist[6]);
	EXPECT_FLOAT_EQ(18.0f, local_light_position[6][0]);
	EXPECT_FLOAT_EQ(0.8f, local_light_diffuse[6][0]);
	EXPECT_FLOAT_EQ(1.0f, local_light_position[6][3]);
}

TEST_F(EditorLights, ALightThirtyUnitsAwayIsNotUsed)
{
	// The limit is strict: 30 is out and 29.9 is in, so the second light gets the first slot.
	add_light(30.0f, 0.0f, 1.0f, 1, 1, 1, 1, 0);
	add_light(29.9f, 0.0f, 1.0f, 1, 1, 1, 1, 0);
	update_scene_lights();
	EXPECT_FLOAT_EQ(29.9f * 29.9f, local_light_dist[0]);
	// Unused slots are reset to black with alpha 1, so no light of an earlier update lingers.
	for (int k = 1; k < LOCAL_LIGHTS; k++) {
		EXPECT_FLOAT_EQ(FREE_LIGHT_DISTANCE, local_light_dist[k]);
		EXPECT_FLOAT_EQ(0.0f, local_light_diffuse[k][0]);
		EXPECT_FLOAT_EQ(1.0f, local_light_diffuse[k][3]);
	}
}

struct minute_case {
	int minute;
	int level;
	int index;
	int night;
};

// From 0 to 59 the level is minute + 60 and the index 119 - level, so minute 29 gives 89 and 30.
// From 60 to 179 both are 0; from 180 they are minute - 180, held at 59 from 239 on. Night ends at
// minute 30 and returns at 210.
const minute_case minute_cases[] = {
	{0, 60, 59, 1},  {29, 89, 30, 1}, {30, 90, 29, 0},  {59, 119, 0, 0}, {60, 0, 0, 0},   {179, 0, 0, 0},
	{180, 0, 0, 0},  {209, 29, 29, 0}, {210, 30, 30, 1}, {239, 59, 59, 1}, {240, 59, 59, 1}, {300, 59, 59, 1},
};

TEST_F(EditorLights, MinutesGiveLevelIndexAndMode)
{
	for (const minute_case &c : minute_cases) {
		game_minute = c.minute;
		new_minute();
		EXPECT_EQ(c.level, light_level) << c.minute;
		EXPECT_EQ(c.index, global_light_index(light_level)) << c.minute;
		EXPECT_EQ(c.night, night_shadows_on) << c.minute;
		EXPECT_EQ(!c.night, day_shadows_on) << c.minute;
	}
}

TEST_F(EditorLights, DaytimeMovesTheSunAndADungeonIsAlwaysNight)
{
	// The sun table starts at minute 30, the first of the day, so minute 100 reads entry 70.
	game_minute = 100;
	new_minute();
	for (int c = 0; c < 4; c++)
		EXPECT_FLOAT_EQ(sun_pos[70][c], fLightPos[c]);
	// Minute 120 is full day outside, so the night flag can come only from the dungeon.
	dungeon = 1;
	game_minute = 120;
	new_minute();
	EXPECT_EQ(1, night_shadows_on);
	EXPECT_EQ(0, day_shadows_on);
}

TEST_F(EditorLights, TablesRunFromTheStartColourTowardsTheEnd)
{
	EXPECT_FLOAT_EQ(0.85f, global_lights[0][0]);
	// Each half takes 30 steps and stops one short of its end colour: entry 29 is about 0.338, not
	// 0.32. Entry 30 starts the second half from its own colour.
	EXPECT_NEAR(0.85f + 29 * (0.32f - 0.85f) / 30, global_lights[29][0], 1e-5);
	EXPECT_FLOAT_EQ(0.318f, global_lights[30][0]);
	EXPECT_FLOAT_EQ(1.0f, global_lights[59][3]);
	EXPECT_FLOAT_EQ(0.2f, sky_lights_c4[0][0]);
	EXPECT_FLOAT_EQ(0.7f, sky_lights_c4[90][0]);
	EXPECT_FLOAT_EQ(0.9f, sky_lights_c3[30][1]);
	// The sun: 0.5 units a minute in x, from 36 degrees up.
	EXPECT_FLOAT_EQ(0.5f, sun_pos[0][0]);
	EXPECT_NEAR(400.0 * std::cos(36.0 * M_PI / 180.0), sun_pos[0][1], 1e-3);
	EXPECT_NEAR(400.0 * std::sin(36.0 * M_PI / 180.0), sun_pos[0][2], 1e-3);
	EXPECT_FLOAT_EQ(90.0f, sun_pos[179][0]);
	// The angle grows by 0.6 degrees a minute: 36 + 179 x 0.6 = 143.4, past the zenith, so y is
	// negative by now.
	EXPECT_NEAR(400.0 * std::cos(143.4 * M_PI / 180.0), sun_pos[179][1], 1e-2);
}

} // namespace
