// The light tables, the day cycle of the global light and the sun, and the
// local lights loaded into GL, read back from a real GL context; the
// counters file written every 32 game minutes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include <GL/gl.h>

#include "base/asc.h"
#include "character/counters.h"
#include "client/main.h"
#include "hud/interface.h"
#include "io/qvpathwrapper.h"
#include "world/bbox_tree.h"
#include "support/gl_window.h"
#include "support/test_support.h"
#include "world/lights.h"
#include "world/map.h"
#include "world/sky_colours.h"
#include "world/skybox.h"

namespace
{

// Directions lie in the x-z plane: x is the cosine, z the sine, and y and w are exactly 0. At 9
// degrees v is about (0.988, 0, 0.156, 0).
void expect_direction(const float *v, float degrees, const char *what)
{
	float a = degrees * static_cast<float>(M_PI) / 180.0f;
	EXPECT_NEAR(cosf(a), v[0], 1e-5) << what;
	EXPECT_EQ(0.0f, v[1]) << what;
	EXPECT_NEAR(sinf(a), v[2], 1e-5) << what;
	EXPECT_EQ(0.0f, v[3]) << what;
}

void set_clock(int minute, int second)
{
	game_minute = minute;
	game_second = static_cast<int16_t>(second);
}

class LightsTest : public ::testing::Test
{
protected:
	static void SetUpTestSuite()
	{
		// The counters file goes to a per-user folder of the test's own.
		qvtest::use_temporary_home();
		qvtest::make_dirs(get_path_config());
		ASSERT_TRUE(qvtest::open_gl_window());
	}
	void SetUp() override
	{
		// Tests leave these globals changed: DayAndNight ends with dungeon at 1, the blending test
		// with a delay of 10, the frozen one with its flag set. The clock, the light tables and
		// the light positions are not reset and carry over.
		dungeon = 0;
		scene_time_frozen = 0;
		skybox_update_delay = 1;
		show_lights = -1;
	}
};

// Runs first: nothing has set a game minute yet.
TEST_F(LightsTest, SecondsBeforeTheFirstMinuteChangeNothing)
{
	const float before[4] = {global_light_position[0], global_light_position[1], global_light_position[2],
				 global_light_position[3]};
	set_clock(0, 59);
	new_second();
	for (int c = 0; c < 4; c++)
		EXPECT_EQ(before[c], global_light_position[c]);
}

TEST_F(LightsTest, Tables)
{
	// Later tests read these tables without building them, so they count on this test having run.
	// The sun goes from -4.5 to 184.5 degrees in 180 steps of 1.05. The global light moves 0.9 a
	// step up to entry 180 and 1.1 after it: 171 + 179 * 1.1 = 367.9, one step short of 369, which
	// is 9 degrees again.
	build_sun_pos_table();
	build_global_light_table();
	expect_direction(sun_pos[0], -4.5f, "sun 0");
	expect_direction(sun_pos[180], 184.5f, "sun 180");
	expect_direction(global_light_pos_table[0], 9.0f, "global 0");
	expect_direction(global_light_pos_table[179], 170.1f, "global 179");
	expect_direction(global_light_pos_table[180], 171.0f, "global 180");
	expect_direction(global_light_pos_table[359], 367.9f, "global 359");
	// Each row is a table, an entry and the colour expected there. Entry 15 of sky_lights_c1 is
	// halfway between entries 0 and 30, so its red is (0.3 + 0.6) / 2 = 0.45.
	struct {
		float (*table)[4];
		int level;
		float r, g, b;
	} ramps[] = {
	    {sky_lights_c1, 0, 0.3f, 0.7f, 0.9f},   {sky_lights_c1, 15, 0.45f, 0.35f, 0.45f},
	    {sky_lights_c1, 30, 0.6f, 0.0f, 0.0f},  {sky_lights_c2, 60, 0.0f, 0.025f, 0.05f},
	    {sky_lights_c3, 90, 0.2f, 0.2f, 0.3f},  {sky_lights_c4, 60, 0.01f, 0.01f, 0.01f},
	    {sky_lights_c4, 119, 0.05f - 0.05f / 30, 0.2f - 0.1f / 30, 0.6f - 0.2f / 30},
	};
	for (const auto &r : ramps) {
		const float *e = r.table[r.level];
		EXPECT_NEAR(r.r, e[0], 1e-5) << r.level;
		EXPECT_NEAR(r.g, e[1], 1e-5) << r.level;
		EXPECT_NEAR(r.b, e[2], 1e-5) << r.level;
		EXPECT_EQ(1.0f, e[3]);
	}
}

TEST_F(LightsTest, LightLevelByMinute)
{
	// Pairs of minute and level. The level climbs from 0 at minute 180 to 59 at 239, holds until
	// 359, climbs on from 60 at minute 0 to 119 at 59, and is back at 0 from minute 60.
	const int cases[][2] = {{0, 60}, {59, 119}, {60, 0}, {179, 0}, {180, 0}, {239, 59}, {240, 59}, {359, 59}};
	for (const auto &c : cases) {
		set_clock(c[0], 0);
		new_minute();
		EXPECT_EQ(c[1], light_level) << "minute " << c[0];
	}
}

// A killed or crashed client keeps the counts of its play up to the last
// minute that was a multiple of 32.
TEST_F(LightsTest, TheCountersFileIsWrittenOnTheMinutesThatAreMultiplesOf32)
{
	safe_strncpy(login_name, "Lumi", sizeof(login_name));
	load_counters();
	increment_counter(COUNTER_KILLS, "Rat", 1, 1);
	const std::string file = std::string(get_path_config()) + "counters_lumi.dat";
	for (int minute : {31, 33, 63, 1, 359}) {
		set_clock(minute, 0);
		new_minute();
		EXPECT_FALSE(qvtest::path_exists(file)) << "minute " << minute;
	}
	// {category, name length, name, extra id, total}, little-endian.
	const std::string one_rat("\x01\x03Rat\x01\0\0\0\x01\0\0\0", 13);
	set_clock(32, 0);
	new_minute();
	ASSERT_TRUE(qvtest::path_exists(file));
	EXPECT_EQ(one_rat, qvtest::read_file(file));
	increment_counter(COUNTER_KILLS, "Rat", 1, 1);
	set_clock(63, 0);
	new_minute();
	EXPECT_EQ(one_rat, qvtest::read_file(file)) << "not written at minute 63";
	set_clock(64, 0);
	new_minute();
	// The length is 1 + 1 + 3 + 4 + 4 = 13 bytes and has to be given, since a plain C string would
	// end at the first zero byte.
	EXPECT_EQ(std::string("\x01\x03Rat\x01\0\0\0\x02\0\0\0", 13), qvtest::read_file(file));
	cleanup_counters();
}

TEST_F(LightsTest, DayAndNight)
{
	// Minute 30 is entry 0 of both tables, so the index is the minute less 30: 209 gives 179, the
	// last minute of day, and 210 gives 180, where only the global light goes on.
	set_clock(30, 0);
	new_minute();
	EXPECT_EQ(1, is_day);
	expect_direction(sun_position, -4.5f, "sunrise");
	expect_direction(global_light_position, 9.0f, "sunrise light");

	set_clock(209, 0);
	new_minute();
	EXPECT_EQ(1, is_day);
	for (int c = 0; c < 4; c++)
		EXPECT_EQ(sun_pos[179][c], sun_position[c]);

	set_clock(210, 0);
	new_minute();
	EXPECT_EQ(0, is_day);
	for (float c : sun_position)
		EXPECT_EQ(0.0f, c);
	for (int c = 0; c < 4; c++)
		EXPECT_EQ(global_light_pos_table[180][c], global_light_position[c]);

	// A dungeon has no sun at midday.
	dungeon = 1;
	// In the open, minute 120 would read sun entry 90, which stands at 90 degrees with z at 1; the
	// dungeon flag keeps the sun at 0.
	set_clock(120, 0);
	new_minute();
	EXPECT_EQ(0, is_day);
	EXPECT_EQ(0.0f, sun_position[2]);
}

TEST_F(LightsTest, SecondsBlendTowardsTheNextMinute)
{
	// The last second of the day reads the table's last sun entry.
	set_clock(209, 0);
	new_minute();
	set_clock(209, 59);
	new_second();
	// The next entry weighs second / 60, here about 0.983, and the current one the rest.
	float f = 59.0f / 60.0f;
	for (int c = 0; c < 4; c++) {
		EXPECT_NEAR((1 - f) * sun_pos[179][c] + f * sun_pos[180][c], sun_position[c], 1e-6);
		EXPECT_NEAR((1 - f) * global_light_pos_table[179][c] + f * global_light_pos_table[180][c],
			    global_light_position[c], 1e-6);
	}
	// Off the update seconds nothing moves.
	skybox_update_delay = 10;
	const float held = global_light_position[0];
	set_clock(209, 15);
	new_second();
	EXPECT_EQ(held, global_light_position[0]);
}

TEST_F(LightsTest, FrozenTimeUsesTheExactEntry)
{
	// The scene clock, not the game clock, now picks the entry: 100 - 30 = 70, by day, while game
	// minute 300 would be night. With scene_second at 0 there is no blending, so the match is
	// exact.
	scene_time_frozen = 1;
	scene_minute = 100;
	scene_second = 0;
	set_clock(300, 30);
	new_minute();
	new_second();
	EXPECT_EQ(100, scene_minute);
	EXPECT_EQ(0, scene_second);
	EXPECT_EQ(1, is_day);
	for (int c = 0; c < 4; c++) {
		EXPECT_EQ(global_light_pos_table[70][c], global_light_position[c]);
		EXPECT_EQ(sun_pos[70][c], sun_position[c]);
	}
}

TEST_F(LightsTest, LightRadiusAndFullTable)
{
	bbox_items *items = create_bbox_items(8);
	main_bbox_tree_items = items;
	int id = add_light(10, 20, 3, 1, 1, 1, 1.0f, 0);
	ASSERT_EQ(0, id);
	ASSERT_EQ(1u, items->count);
	// Solves 1 / (1 + 1.41 * d) = 0.004 for d: (250 - 1) / 1.41 is about 176.6, so the box starts
	// at x = 10 - 176.6 = -166.6.
	float radius = (1 / 0.004f - 1) / 1.41f;
	EXPECT_NEAR(176.6f, radius, 0.05f);
	EXPECT_NEAR(10 - radius, items->items[0].min[0], 1e-3);
	EXPECT_NEAR(3 + radius, items->items[0].max[2], 1e-3);
	EXPECT_EQ(TYPE_LIGHT, items->items[0].type);
	for (int i = 1; i < MAX_LIGHTS; i++)
		ASSERT_EQ(i, add_light(0, 0, 0, 0.5f, 0, 0, 1.0f, 0));
	// A full table is reported by the id MAX_LIGHTS, one past the last slot, and the count stays
	// as it was.
	EXPECT_EQ(MAX_LIGHTS, add_light(0, 0, 0, 1, 1, 1, 1.0f, 0));
	EXPECT_EQ(MAX_LIGHTS, num_lights);
	destroy_light(MAX_LIGHTS);
	destroy_all_lights();
	EXPECT_EQ(0, num_lights);
	// The global must let go of the list before it is freed, or a later add_light() would work on
	// released memory.
	main_bbox_tree_items = NULL;
	free_bbox_items(items);
}

TEST_F(LightsTest, TheFourNearestLightsInViewAreLit)
{
	// Eight lamps in the view list, nearest first; one stale entry.
	for (int i = 0; i < 8; i++)
		lights_list[i] = new light{static_cast<float>(i), 1.0f, 2.0f, 0.1f * (i + 1), 0.0f, 0.0f, 0};
	bbox_tree_data *saved = main_bbox_tree;
	bbox_tree_data tree = bbox_tree_data();
	bbox_item view[9] = {};
	const uint32_t order[9] = {5, 999, 2, 7, 0, 1, 3, 4, 6};
	for (int i = 0; i < 9; i++)
		view[i].id = order[i], view[i].type = TYPE_LIGHT;
	tree.lists[0].items = view;
	tree.lists[0].start[TYPE_LIGHT] = 0;
	tree.lists[0].stop[TYPE_LIGHT] = 9;
	main_bbox_tree = &tree;
	// Light 4 belongs to the effect engine and keeps its state.
	glEnable(GL_LIGHT4);
	disable_local_lights();

	count_visible_lights();
	EXPECT_EQ(6, show_lights);
	update_scene_lights();
	EXPECT_EQ(6, enabled_lights);
	const uint32_t expected[4] = {5, 2, 7, 0};
	const GLenum gl_lights[4] = {GL_LIGHT0, GL_LIGHT1, GL_LIGHT2, GL_LIGHT3};
	for (int j = 0; j < 4; j++) {
		EXPECT_TRUE(glIsEnabled(gl_lights[j])) << j;
		GLfloat diffuse[4];
		glGetLightfv(gl_lights[j], GL_DIFFUSE, diffuse);
		// Red is 0.1 * (id + 1) and so tells the lamps apart: ids 5, 2, 7 and 0 read back as 0.6,
		// 0.3, 0.8 and 0.1. The stale id 999 takes up no GL light.
		EXPECT_NEAR(0.1f * (expected[j] + 1), diffuse[0], 1e-5) << j;
		EXPECT_EQ(1.0f, diffuse[3]);
	}
	EXPECT_TRUE(glIsEnabled(GL_LIGHT4));

	// Nothing in view: the local lights go dark.
	tree.lists[0].stop[TYPE_LIGHT] = 0;
	count_visible_lights();
	EXPECT_EQ(-1, show_lights);
	update_scene_lights();
	EXPECT_EQ(-1, enabled_lights);
	for (GLenum l : gl_lights)
		EXPECT_FALSE(glIsEnabled(l));
	EXPECT_EQ(GL_NO_ERROR, glGetError());

	// The tree is a local and must be unhooked before it goes out of scope. The checks above are
	// all EXPECT, which do not leave the test early, so this cleanup is reached even when one
	// fails.
	main_bbox_tree = saved;
	for (int i = 0; i < 8; i++) {
		delete lights_list[i];
		lights_list[i] = NULL;
	}
}

TEST_F(LightsTest, GlobalAndDungeonLight)
{
	skybox_light_ambient[0] = -0.5f, skybox_light_ambient[1] = 0.2f, skybox_light_ambient[2] = 0.3f;
	skybox_light_diffuse[0] = 0.7f, skybox_light_diffuse[1] = -1, skybox_light_diffuse[2] = 0.5f;
	for (float &c : global_light_position)
		c = 0;
	// GL transforms a light's position by the modelview matrix current when it is set, so the
	// values read back match only under the identity.
	glMatrixMode(GL_MODELVIEW);
	glLoadIdentity();
	draw_global_light();
	GLfloat v[4];
	glGetLightfv(GL_LIGHT7, GL_AMBIENT, v);
	EXPECT_EQ(0.0f, v[0]);
	EXPECT_FLOAT_EQ(0.2f, v[1]);
	EXPECT_EQ(1.0f, v[3]);
	glGetLightfv(GL_LIGHT7, GL_DIFFUSE, v);
	EXPECT_EQ(0.0f, v[1]);
	EXPECT_EQ(0.0f, v[3]);
	glGetLightfv(GL_LIGHT7, GL_POSITION, v);
	EXPECT_FLOAT_EQ(400.0f, v[0]);
	EXPECT_FLOAT_EQ(500.0f, v[2]);

	ambient_r = 0.4f, ambient_g = -0.1f, ambient_b = 0.2f;
	draw_dungeon_light();
	glGetLightfv(GL_LIGHT7, GL_AMBIENT, v);
	EXPECT_FLOAT_EQ(0.4f, v[0]);
	EXPECT_EQ(0.0f, v[1]);
	glGetLightfv(GL_LIGHT7, GL_DIFFUSE, v);
	EXPECT_EQ(0.0f, v[0]);
	EXPECT_EQ(GL_NO_ERROR, glGetError());
}

} // namespace
