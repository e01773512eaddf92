// The sky: the definitions file (keys, scales, resets, map sections,
// properties, refusals), the tables filled between their keys, the frozen
// time, the colours by time and weather, the moons, the dome geometry, the
// sky's height and the projection onto the dome.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "client/main.h"
#include "render/gl_init.h"
#include "world/lights.h"
#include "world/precipitation.h"
#include "world/scene.h"
#include "world/sky_colours.h"
#include "world/sky_defs.h"
#include "world/skybox.h"
#include "world/weather.h"
#include "atmosphere_fixture.h"

namespace
{

// Loads small sky definitions into per-minute colour tables, then checks the tables themselves or
// the colours, flags and positions worked out from them. SkyTest's read() wraps a body in the root
// element, writes the file and has it loaded; SkyColourTest loads one file for every table during
// set-up. Its tests then set the scene time, weather or light and call skybox_update_colors().
// Inputs and results are globals, so set-up resets the common ones and a test that changes others
// has to restore them itself. The SkyDome tests need no file and mostly check mesh geometry.
class SkyTest : public guitest::DataFileTest
{
protected:
	void SetUp() override
	{
		DataFileTest::SetUp();
		skybox_set_type(SKYBOX_OUTDOOR);
		// The game clock differs from the scene clock on purpose: after a load without frozen
		// time, a scene time of 42:07 can only have come from here.
		game_minute = 42, game_second = 7;
		scene_minute = 0, scene_second = 0;
		for (float &r : weather_ratios)
			r = 0.0f;
		// One ratio at 1 and the rest at 0 keep a mix left by an earlier test out of the colours.
		weather_ratios[0] = 1.0f;
		weather_density = 0.0f;
		lightning_active = false;
		skybox_show_sun = skybox_show_moons = 1;
	}

	// Reads a file whose root holds `body`.
	void read(const std::string &body, const char *map = "./maps/demo.qvm")
	{
		// The body goes in unescaped, so it must be well-formed XML. Texts with another root or a
		// DOCTYPE have to be written with put_data directly.
		put_data("skybox/skybox_defs.xml", "<?xml version=\"1.0\"?>\n<skybox>" + body + "</skybox>\n");
		skybox_init_defs(map);
	}

	// Points at the live r, g, b, a of one minute, so the next load changes what it shows. The
	// minute is not checked and must lie in 0..359.
	static const float *key(sky_table_id t, int minute) { return skybox_tables[t][minute]; }
};

void expect_rgba(const float *c, float r, float g, float b, float a, const std::string &what)
{
	// EXPECT rather than ASSERT, so one failure still reports the other components.
	EXPECT_NEAR(r, c[0], 1e-5f) << what;
	EXPECT_NEAR(g, c[1], 1e-5f) << what;
	EXPECT_NEAR(b, c[2], 1e-5f) << what;
	EXPECT_NEAR(a, c[3], 1e-5f) << what;
}

TEST_F(SkyTest, KeysAtTheDaysEndsFillTheDayBetweenThem)
{
	read("<sky1><color t=\"0\" r=\"1\" g=\"0\" b=\"0\"/><color t=\"359\" r=\"0\" g=\"0\" b=\"1\"/></sky1>");
	for (int e : {1, 100, 358}) {
		// The keys are 359 minutes apart: minute 100 gives x = 0.279, so red 0.721 and blue 0.279.
		// Alpha is left out of both keys and defaults to 1.
		float x = e / 359.0f;
		expect_rgba(key(SKY_SKY1, e), 1.0f - x, 0.0f, x, 1.0f, "minute " + std::to_string(e));
	}
}

TEST_F(SkyTest, InterpolationWrapsThroughMidnight)
{
	read("<fog><color t=\"100\" r=\"0\" g=\"0\" b=\"0\" a=\"0\"/><color t=\"300\" r=\"0.8\" g=\"0.4\" b=\"0\" a=\"0.5\"/></fog>");
	expect_rgba(key(SKY_FOG, 200), 0.4f, 0.2f, 0.0f, 0.25f, "middle of the day span");
	// The span from 300 over midnight to 100 is 60 + 100 = 160 minutes, and minute 0 is 60 into
	// it. With x = 0.375 red is 0.8 * 0.625 = 0.5 and alpha 0.3125.
	float x = 60.0f / 160.0f; // minute 0 lies on 300 -> 100
	expect_rgba(key(SKY_FOG, 0), 0.8f * (1 - x), 0.4f * (1 - x), 0.0f, 0.5f * (1 - x), "midnight");
}

TEST_F(SkyTest, OneKeyFillsTheWholeDayAndAnEmptyTableIsReported)
{
	read("<sun><color t=\"12\" r=\"0.5\" g=\"0.25\" b=\"1\"/></sun>");
	for (int m : {0, 12, 200, 359})
		expect_rgba(key(SKY_SUN, m), 0.5f, 0.25f, 1.0f, 1.0f, "minute " + std::to_string(m));
	// Alpha -1 tells a table without keys from one that was really set to black.
	expect_rgba(key(SKY_FOG, 10), 0.0f, 0.0f, 0.0f, -1.0f, "no keys: cleared");
	std::string errors = errors_here();
	EXPECT_NE(std::string::npos, errors.find("no color key defined for 'fog' element!"));
	EXPECT_NE(std::string::npos, errors.find("no color key defined for 'light_diffuse_rainy' element!"));
	EXPECT_EQ(std::string::npos, errors.find("for 'sun' element"));
}

TEST_F(SkyTest, ComponentsAboveOneAreOnTheByteScale)
{
	read("<sky2><color t=\"0\" r=\"128\" g=\"1\" b=\"1.5\" a=\"0.5\"/></sky2>");
	// The scale is chosen for each component, not for the whole colour: 128 and 1.5 are divided by
	// 255, while exactly 1 and 0.5 stay as they are.
	expect_rgba(key(SKY_SKY2, 0), 128.0f / 255.0f, 1.0f, 1.5f / 255.0f, 0.5f, "scales");
}

TEST_F(SkyTest, BadKeysAreReportedAndTheRestApplied)
{
	// The first key has no time and the second lies past the day's end, so both are dropped. The
	// third is kept in spite of its unknown attribute, which is only reported.
	read("<sky3><color r=\"1\"/><color t=\"400\" r=\"1\"/><color t=\"x\" r=\"0.5\" q=\"1\"/></sky3><weather/>");
	expect_rgba(key(SKY_SKY3, 0), 0.5f, 0.0f, 0.0f, 1.0f, "a non-number t reads as 0");
	std::string errors = errors_here();
	EXPECT_NE(std::string::npos, errors.find("the time attribute of the color doesn't exist or is wrong!"));
	EXPECT_NE(std::string::npos, errors.find("unknown attribute for color: q"));
	EXPECT_NE(std::string::npos, errors.find("unknown element for skybox: weather"));
	EXPECT_NE(std::string::npos, errors.find("Error while loading the skybox definitions."));
}

TEST_F(SkyTest, ResetKeepsOnlyTheLaterKeys)
{
	read("<sky1><color t=\"0\" r=\"1\"/><color t=\"180\" r=\"1\"/></sky1>"
	     "<sky1 reset=\"yes\"><color t=\"90\" g=\"1\"/></sky1>"
	     "<sky4><color t=\"0\" r=\"1\"/></sky4><sky4 overwrite=\"no\"><color t=\"180\" b=\"1\"/></sky4>");
	// The reset drops the red keys at 0 and 180. The green one at 90 is then alone and fills the
	// day, minute 0 included.
	expect_rgba(key(SKY_SKY1, 0), 0.0f, 1.0f, 0.0f, 1.0f, "only the second element's key");
	// Minute 90 is halfway from red at 0 to blue at 180, hence half of each.
	expect_rgba(key(SKY_SKY4, 90), 0.5f, 0.0f, 0.5f, 1.0f, "without reset both count");
}

TEST_F(SkyTest, MapSectionsApplyToTheirMapWhateverTheCase)
{
	std::string body = "<sky5><color t=\"0\" r=\"1\"/></sky5>"
			   "<map name=\"DEMO.qvm\"><sky5 reset=\"yes\"><color t=\"0\" b=\"1\"/></sky5>"
			   "<map name=\"demo.qvm\"><sky5><color t=\"0\" g=\"1\"/></sky5></map></map>"
			   "<map name=\"other.qvm\"><sky5><color t=\"0\" g=\"1\"/></sky5></map>";
	read(body);
	EXPECT_STREQ("demo.qvm", skybox_map_name);
	// Had the nested section been applied, its green key at the same minute would have replaced
	// the blue one.
	expect_rgba(key(SKY_SKY5, 0), 0.0f, 0.0f, 1.0f, 1.0f, "the matching section; nested ones need an empty name");
	read(body, "./maps/other.qvm");
	expect_rgba(key(SKY_SKY5, 0), 0.0f, 1.0f, 0.0f, 1.0f, "the other map's key replaces the general one");
	read(body, nullptr);
	EXPECT_STREQ("other.qvm", skybox_map_name) << "null keeps the name";
}

TEST_F(SkyTest, PropertiesShowItemsAndFreezeTheTime)
{
	// An empty root hides all four items: each must be asked for with a show attribute.
	read("");
	EXPECT_EQ(1, skybox_no_clouds);
	EXPECT_EQ(1, skybox_no_sun);
	EXPECT_EQ(1, skybox_no_moons);
	EXPECT_EQ(1, skybox_no_stars);
	EXPECT_EQ(0, scene_time_frozen);
	EXPECT_EQ(42, scene_minute) << "back to the game clock";
	EXPECT_EQ(7, scene_second);

	struct row {
		const char *freeze;
		// The expected flag and scene minute. 400 and -3 are refused and leave the game clock's
		// 42, while an empty element reads as 0 and freezes the scene at midnight.
		int frozen, minute;
	} rows[] = {{"<freeze_time>120</freeze_time>", 1, 120}, {"<freeze_time>400</freeze_time>", 0, 42},
		{"<freeze_time/>", 1, 0}, {"<freeze_time>-3</freeze_time>", 0, 42}};
	for (const row &r : rows) {
		// The three shown items use different spellings of true. They are the same in every row,
		// so the flags are checked once after the loop.
		read(std::string("<properties><clouds show=\"yes\"/><sun show=\"TRUE\"/><moons show=\"1\"/>"
				 "<stars show=\"no\"/>") +
		     r.freeze + "</properties>");
		EXPECT_EQ(r.frozen, scene_time_frozen) << r.freeze;
		EXPECT_EQ(r.minute, scene_minute) << r.freeze;
		if (r.frozen) {
			EXPECT_EQ(0, scene_second);
		}
	}
	EXPECT_EQ(0, skybox_no_clouds);
	EXPECT_EQ(0, skybox_no_sun);
	EXPECT_EQ(0, skybox_no_moons);
	EXPECT_EQ(1, skybox_no_stars);
}

TEST_F(SkyTest, FilesThatCannotBeUsedAreReportedByName)
{
	struct row {
		const char *text;
		const char *message;
	} rows[] = {{"<skybox>", "Unable to read skybox definition file skybox/skybox_defs.xml"},
		{"<weather/>", "Unknown key \"weather\" (\"skybox\" expected)."}};
	for (const row &r : rows) {
		put_data("skybox/skybox_defs.xml", r.text);
		// The error text accumulates over the rows. Without cutting off the earlier part, the
		// second row could pass on the first row's closing message.
		size_t before = errors_here().size();
		skybox_init_defs("demo.qvm");
		std::string errors = errors_here().substr(before);
		EXPECT_NE(std::string::npos, errors.find(r.message)) << r.text;
		EXPECT_NE(std::string::npos, errors.find("Error while loading the skybox definitions.")) << r.text;
	}
}

TEST_F(SkyTest, ExternalEntitiesAreNotLoaded)
{
	// The file holds a usable key, so loading it would turn sky1 red instead of leaving it
	// cleared.
	put_data("secret.txt", "<sky1><color t=\"0\" r=\"1\"/></sky1>");
	put_data("skybox/skybox_defs.xml", "<?xml version=\"1.0\"?>\n<!DOCTYPE skybox [<!ENTITY inner "
					   "\"<sky2><color t='0' g='1'/></sky2>\"><!ENTITY outer SYSTEM \"" +
						   data_path + "secret.txt\">]>\n<skybox>&inner;&outer;</skybox>\n");
	skybox_init_defs("demo.qvm");
	expect_rgba(key(SKY_SKY2, 0), 0.0f, 1.0f, 0.0f, 1.0f, "an internal entity is walked into");
	expect_rgba(key(SKY_SKY1, 0), 0.0f, 0.0f, 0.0f, -1.0f, "the external one stays out");
}

// Colours of a one-key-per-table file: table t holds (t / 100, 0.5, 0.25, 1)
// at minute 100 and (1, 0.5, 0.25, 0.5) at 101.
class SkyColourTest : public SkyTest
{
protected:
	void SetUp() override
	{
		SkyTest::SetUp();
		std::string body;
		for (int t = 0; t < SKY_TABLE_COUNT; t++) {
			const char *name = skybox_table_names[t];
			// Red carries the table's index, so a sampled colour tells which table it came from.
			// It must not exceed 1, or it would be read on the byte scale.
			body += std::string("<") + name + "><color t=\"100\" r=\"" + std::to_string(t / 100.0) +
				"\" g=\"0.5\" b=\"0.25\" a=\"1\"/><color t=\"101\" r=\"1\" g=\"0.5\" b=\"0.25\" a=\"0.5\"/></" +
				name + ">";
		}
		read("<properties><sun show=\"yes\"/><moons show=\"yes\"/></properties>" + body);
	}
	// Red halfway between minutes 100 and 101: table 10 gives (0.10 + 1) / 2 = 0.55.
	static float mean(int t) { return (t / 100.0f + 1.0f) / 2.0f; }
};

TEST_F(SkyColourTest, ClearWeatherSamplesTheMeanBetweenTwoMinutes)
{
	// Second 30 is half a minute, so alpha is (1 + 0.5) / 2 = 0.75.
	scene_minute = 100, scene_second = 30;
	skybox_update_colors();
	expect_rgba(skybox_light_ambient, mean(SKY_LIGHT_AMBIENT), 0.5f, 0.25f, 0.75f, "ambient");
	expect_rgba(skybox_sun_color, mean(SKY_SUN), 0.5f, 0.25f, 0.75f, "sun");
	expect_rgba(skybox_fog_color, mean(SKY_FOG), 0.5f, 0.25f, 1.0f, "fog colour untinted");
	// The fog table's alpha ends up as the density, while the fog colour itself stays opaque.
	EXPECT_FLOAT_EQ(0.75f, skybox_fog_density);
	expect_rgba(skybox_sky_color, mean(SKY_SKY5_SUNNY), 0.5f, 0.25f, 0.75f, "reflection sky");
}

TEST_F(SkyColourTest, FullRainTakesTheRainyFogTintedAndHidesSunMoonsAndStars)
{
	scene_minute = 100, scene_second = 0;
	weather_density = 1.0f;
	weather_colour[0] = 0.5f, weather_colour[1] = 1.0f, weather_colour[2] = 1.0f;
	// The level at which the stars are brightest, so their alpha of 0 below is due to the rain.
	light_level = 59;
	create_dome(&sky_dome, 24, 12, 500.0f, 80.0f, 3.5f, 1.0f, 90.0f);
	create_dome(&cloud_dome, 24, 12, 500.0f, 80.0f, 2.0f, 1.0f, 90.0f);
	// Four floats for each of the dome's 313 vertices. The globals only borrow these local arrays.
	float thick[313 * 4], detail[313 * 4], thick_detail[313 * 4];
	thick_cloud_colors = thick, cloud_detail_colors = detail, thick_cloud_detail_colors = thick_detail;
	skybox_update_colors();
	float rainy = SKY_FOG_RAINY / 100.0f;
	expect_rgba(skybox_fog_color, rainy * 0.5f, 0.5f, 0.25f, 1.0f, "rainy fog tinted");
	for (int v : {0, 100, 312})
		expect_rgba(&sky_dome.colours[v * 4], rainy * 0.5f, 0.5f, 0.25f, 1.0f, "sky vertex " + std::to_string(v));
	expect_rgba(skybox_sun_color, 0.0f, 0.0f, 0.0f, 0.0f, "no sun");
	EXPECT_FLOAT_EQ(0.0f, moon1_color[0]);
	EXPECT_FLOAT_EQ(0.0f, skybox_star_alpha);
	EXPECT_FLOAT_EQ(0.0f, thick[0 * 4 + 3]) << "horizon band";
	EXPECT_FLOAT_EQ(1.0f, thick[100 * 4 + 3]);
	// Must happen before the arrays go out of scope, or a later colour update could write through
	// dangling pointers.
	thick_cloud_colors = cloud_detail_colors = thick_cloud_detail_colors = nullptr;
	free_dome(&sky_dome);
	free_dome(&cloud_dome);
	weather_density = 0.0f;
}

TEST_F(SkyColourTest, StarsFollowTheLightLevel)
{
	struct row {
		int level;
		// Alpha climbs as level / 59 up to 59 and falls as (119 - level) / 59 towards 119, so 90
		// gives 29 / 59.
		float alpha;
	} rows[] = {{0, 0.0f}, {30, 30.0f / 59}, {59, 1.0f}, {90, 29.0f / 59}, {119, 0.0f}};
	for (const row &r : rows) {
		light_level = static_cast<uint8_t>(r.level);
		skybox_update_colors();
		EXPECT_FLOAT_EQ(r.alpha, skybox_star_alpha) << r.level;
	}
}

TEST_F(SkyColourTest, SunnySideFollowsTheLightDirection)
{
	scene_minute = 100, scene_second = 0;
	create_dome(&sky_dome, 24, 12, 500.0f, 80.0f, 3.5f, 1.0f, 90.0f);
	global_light_position[0] = 0.0f, global_light_position[1] = 0.0f, global_light_position[2] = 1.0f;
	// Needs no restoring: the next set-up loads a file that shows the moons, which clears the
	// flag.
	skybox_no_moons = 1;
	skybox_update_colors();
	// The top's normal is the light's direction: k = 1, the sunny colour.
	EXPECT_NEAR(SKY_SKY5_SUNNY / 100.0f, sky_dome.colours[312 * 4], 1e-5f);
	skybox_show_sun = 0;
	skybox_update_colors();
	EXPECT_NEAR(SKY_SKY5 / 100.0f, sky_dome.colours[312 * 4], 1e-5f) << "no sun: never sunny";
	free_dome(&sky_dome);
}

TEST_F(SkyColourTest, FlashOverTheCameraLightsTheZenith)
{
	scene_minute = 100, scene_second = 0;
	create_dome(&sky_dome, 24, 12, 500.0f, 80.0f, 3.5f, 1.0f, 90.0f);
	create_dome(&cloud_dome, 24, 12, 500.0f, 80.0f, 2.0f, 1.0f, 90.0f);
	// The camera position is stored negated, so this is the world point (30, 40), right under the
	// flash.
	camera_x = -30.0f, camera_y = -40.0f;
	skybox_no_moons = 1;
	lightning_active = true;
	lightning_position[0] = 30.0f, lightning_position[1] = 40.0f;
	skybox_update_colors();
	expect_rgba(&sky_dome.colours[312 * 4], 0.9f, 0.85f, 1.0f, 1.0f, "the top lies over the camera point");
	EXPECT_GT(fabsf(sky_dome.colours[0] - 0.9f), 0.01f) << "the rim, 500 units away, keeps its colour";
	lightning_active = false;
	// Set-up does not touch the camera, so it is put back here.
	camera_x = camera_y = 0.0f;
	free_dome(&sky_dome);
	free_dome(&cloud_dome);
}

TEST_F(SkyColourTest, UnderworldAndDungeonColoursAreFixed)
{
	skybox_set_type(SKYBOX_UNDERWORLD);
	skybox_update_colors();
	// None of this comes from the loaded tables, whose green and blue are 0.5 and 0.25 throughout.
	expect_rgba(skybox_fog_color, 33 / 255.0f, 6 / 255.0f, 16 / 255.0f, 1.0f, "underworld fog");
	EXPECT_FLOAT_EQ(0.01f, skybox_fog_density);
	skybox_set_type(SKYBOX_DUNGEON);
	skybox_update_colors();
	expect_rgba(skybox_fog_color, 0.0f, 0.0f, 0.0f, 1.0f, "dungeon");
}

TEST_F(SkyTest, MoonsTurnOneDegreeARealHour)
{
	// One hour in milliseconds, which turns the moons by one degree.
	cur_time = 3600000;
	scene_minute = 0, scene_second = 0;
	skybox_update_sun_position();
	EXPECT_DOUBLE_EQ(1.0, moon_angle);
	EXPECT_NEAR(sinf(1.0f * static_cast<float>(M_PI) / 180.0f), moon1_direction[0], 1e-6f);
	float length = sqrtf(moon2_direction[0] * moon2_direction[0] + moon2_direction[1] * moon2_direction[1] +
		moon2_direction[2] * moon2_direction[2]);
	EXPECT_NEAR(1.0f, length, 1e-5f);
	cur_time = 0;
}

TEST(SkyDome, SizesAndTheTopFan)
{
	dome_mesh dome = dome_mesh();
	create_dome(&dome, 24, 12, 500.0f, 80.0f, 3.5f, 1.0f, 90.0f);
	// 13 rings of 24 vertices plus the top make 313. Twelve bands of 48 triangles plus a fan of 24
	// make 600.
	EXPECT_EQ(313, dome.vertex_count);
	EXPECT_EQ(600, dome.triangle_count);
	// Radius 500 / sin 80° = 507.713, height 507.713 * (1 - cos 80°) = 419.550, and rim depth 500
	// * cos 80° = 86.824.
	EXPECT_NEAR(507.713f, dome.sphere_radius, 1e-3f);
	EXPECT_NEAR(419.550f, dome.height, 1e-3f);
	EXPECT_NEAR(86.824f, dome.rim_depth, 1e-3f);
	EXPECT_NEAR(419.550f, dome.vertices[312 * 3 + 2], 1e-3f) << "vertex 312 is the top";
	EXPECT_NEAR(0.0f, dome.vertices[2], 1e-3f) << "the rim at z = 0";
	EXPECT_NEAR(500.0f, dome.vertices[0], 1e-2f);
	// The sphere's own normal would still point up by cos 80° = 0.174 at the rim, so the normals
	// are not simply the vertex directions from its centre.
	EXPECT_NEAR(0.0f, dome.normals[2], 1e-6f) << "horizontal rim normals";
	for (int i = 0; i < 24; i++) {
		// The fan follows the 576 band triangles and joins the last ring, vertices 288 to 311, to
		// the top. The modulo closes it: i = 23 leads back to 288.
		const GLuint *t = &dome.triangles[(576 + i) * 3];
		EXPECT_EQ(288u + i, t[0]);
		EXPECT_EQ(312u, t[1]);
		EXPECT_EQ(288u + (i + 1) % 24, t[2]);
	}
	free_dome(&dome);
	sphere_mesh moon = sphere_mesh();
	create_sphere(&moon);
	EXPECT_EQ(325, moon.vertex_count);
	EXPECT_EQ(576, moon.triangle_count);
	free_sphere(&moon);
}

TEST(SkyDome, ProjectionOntoTheDome)
{
	create_dome(&sky_dome, 24, 12, 500.0f, 80.0f, 3.5f, 1.0f, 90.0f);
	create_dome(&cloud_dome, 24, 12, 500.0f, 80.0f, 2.0f, 1.0f, 90.0f);
	float p[3];
	skybox_project_on_dome(p, 0.0f, 0.0f);
	EXPECT_NEAR(0.0f, p[0], 1e-4f);
	EXPECT_NEAR(sky_dome.height, p[2], 1e-3f) << "straight up: the top";
	skybox_project_on_dome(p, 1000.0f, 0.0f);
	// The cloud sphere is placed so that its top touches the sky dome's top, which puts its centre
	// one cloud radius below. The y part can be left out because the target lies on the x axis.
	float cx = p[0], cz = p[2] - (sky_dome.height - cloud_dome.sphere_radius);
	EXPECT_NEAR(cloud_dome.sphere_radius, sqrtf(cx * cx + cz * cz), 1e-2f) << "on the sphere";
	EXPECT_GT(p[0], 0.0f);
	free_dome(&sky_dome);
	free_dome(&cloud_dome);
}

TEST(SkyDome, HeightIsZeroForAFarPlaneBeyondTheDome)
{
	far_plane = 500.0f;
	skybox_update_position();
	EXPECT_FLOAT_EQ(0.0f, skybox_get_height());
	far_plane = 100.0f;
	rx = -60.0f;
	skybox_update_position();
	// With the near far plane and a tilted view only a finite, non-zero height is required, not a
	// particular value.
	EXPECT_TRUE(std::isfinite(skybox_get_height()));
	EXPECT_NE(0.0f, skybox_get_height());
}

} // namespace
