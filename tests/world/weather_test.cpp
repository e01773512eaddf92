// Weather: the definitions file and its refusals, areas and their fades,
// the ratios at the camera, the drops (counts, the box around the camera,
// restarts), the flash and its delayed thunder, and the rain's damping of
// other sounds.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "client/main.h"
#include "sound/sound.h"
#include "sound/sound_fixture.h"
#include "world/particles.h"
#include "world/precipitation.h"
#include "world/scene.h"
#include "world/skybox.h"
#include "atmosphere_fixture.h"

namespace
{

// Each test begins with two rain effects and one lightning sprite defined, the weather cleared,
// the camera at the origin and the clock at 100000, so expected numbers can be worked out from
// what the test itself sets.
class WeatherTest : public guitest::DataFileTest
{
protected:
	void SetUp() override
	{
		DataFileTest::SetUp();
		// The state is put back for each test, so a result that depends on random draws does not
		// change with the order in which tests run.
		atmospheretest::fixed_random_state() = 7;
		qv_set_random_source(atmospheretest::fixed_random);
		cur_time = 100000;
		camera_x = camera_y = 0.0f;
		particles_percentage = 100;
		enable_sound = 1;
		disable_sound = 0;
		start_sounds();
		// start_sounds has just torn the sound system down and built it again, so a cookie kept
		// from an earlier test would no longer name the rain.
		rain_sound = 0;
		// Blue is 51 so that it reads back as 51 / 255 = 0.2. Effect 2 asks for sprites but names
		// no texture, which is the case expected to leave texture at -1.
		put_data("weather.xml", "<weather>"
					"<effect id=\"1\"><density>0.5</density><speed>10</speed>"
					"<color r=\"255\" g=\"0\" b=\"51\" a=\"255\"/></effect>"
					"<effect id=\"2\"><sprites>yes</sprites><density>1.0</density></effect>"
					"<lightning x1=\"0\" y1=\"0\" x2=\"1\" y2=\"1\"/>"
					"</weather>");
		weather_init();
		clear_weather();
		// The first pass takes the time of the previous one from here.
		weather_update();
	}
	void TearDown() override
	{
		// The random source is global and would otherwise stay installed after this fixture is
		// gone.
		qv_set_random_source(nullptr);
		destroy_sound();
		clear_sound_data();
	}

	// The rain and the five thunders, played on OpenAL's null device (made
	// once: OpenAL reads its set-up once per program).
	void start_sounds()
	{
		// Static, so the folder lasts beyond one test: the tone is made here once and then copied
		// into the data folder for each test.
		static qvtest::TempDir made;
		static bool once = false;
		if (!once) {
			soundtest::use_null_device(made.path());
			ASSERT_TRUE(soundtest::make_ogg(made.file("tone.ogg"), 200));
			video_mode_set = 1;
			init_sound_lists();
			once = true;
		}
		destroy_sound();
		clear_sound_data();
		put_data("sound/tone.ogg", qvtest::read_file(made.file("tone.ogg")));
		std::string types;
		// One tone serves all six types, because the tests tell sounds apart by type and cookie,
		// not by what is heard.
		for (const char *name : {"Rain", "Thunder1", "Thunder2", "Thunder3", "Thunder4", "Thunder5"})
			types += soundtest::SoundTest::sound(name, soundtest::variant("sound/tone.ogg") + "<positional>0</positional>");
		put_data("sound/sound_config.xml", "<sound_config>" + types + "</sound_config>");
		load_sound_config("sound/sound_config.xml");
		init_sound();
		ASSERT_TRUE(sound_inited);
	}

	// Stops whatever is in the list, so that a later sounds_of counts what started afterwards.
	static void forget_sounds()
	{
		for (const sound_object &s : sound_objects)
			stop_sound(s.cookie);
	}

	// The clock moves before the pass, so the whole time counts as one step: advance(5000) is a
	// single pass of five seconds, not many short ones.
	void advance(uint32_t ms)
	{
		cur_time += ms;
		weather_update();
	}

	// The server's sound number is turned into the local type through sound_server_ids. Entries
	// with cookie 0 are left out even if their type still matches.
	static int sounds_of(int server_sound)
	{
		int n = 0;
		for (const sound_object &s : sound_objects)
			n += s.cookie && s.type == sound_server_ids[server_sound];
		return n;
	}
};

TEST_F(WeatherTest, DefinitionsAreReadAndBadIdsAndSpritesRefused)
{
	EXPECT_FLOAT_EQ(0.5f, weather_defs[1].density);
	EXPECT_FLOAT_EQ(0.2f, weather_defs[1].colour[2]);
	EXPECT_EQ(1, weather_defs[2].sprites);
	EXPECT_EQ(-1, weather_defs[2].texture);
	EXPECT_EQ(1, lightning_defs_count);

	// 25 sprites go five over the limit, so the count has to stop at MAX_LIGHTNING_DEFS and not
	// run past the table.
	std::string many;
	for (int i = 0; i < 25; i++)
		many += "<lightning x1=\"0\" y1=\"0\" x2=\"1\" y2=\"1\"/>";
	put_data("weather.xml", "<weather><effect id=\"0\"/><effect id=\"12\"><density>1</density></effect>"
				"<effect><density>1</density></effect><rain/>" +
					many + "</weather>");
	weather_init();
	EXPECT_EQ(MAX_LIGHTNING_DEFS, lightning_defs_count);
	std::string errors = errors_here();
	EXPECT_NE(std::string::npos, errors.find("wrong or missing id for weather effect"));
	EXPECT_NE(std::string::npos, errors.find("weather effect id 12 is above 9"));
	EXPECT_NE(std::string::npos, errors.find("more than 20 lightning sprites"));
	EXPECT_NE(std::string::npos, errors.find("unknown element for weather: rain"));
	// Zero in each slot also shows that the densities 0.5 and 1.0 read in SetUp do not survive a
	// second weather_init.
	for (const weather_def &def : weather_defs)
		EXPECT_FLOAT_EQ(0.0f, def.density);
}

TEST_F(WeatherTest, BrokenFilesDefineNothing)
{
	struct row {
		const char *text;
		const char *message;
	} rows[] = {{"<weather><effect", "Unable to read weather definition file"},
		{"<sky/>", "Unknown key \"sky\" (\"weather\" expected)."}};
	for (const row &r : rows) {
		put_data("weather.xml", r.text);
		// The error text grows from row to row. Searching from the old length on keeps a message
		// of an earlier row from satisfying this one.
		size_t before = errors_here().size();
		weather_init();
		EXPECT_NE(std::string::npos, errors_here().substr(before).find(r.message)) << r.text;
		EXPECT_EQ(0, lightning_defs_count);
		EXPECT_FLOAT_EQ(0.0f, weather_defs[1].density);
	}
}

TEST_F(WeatherTest, RatiosFollowTheAreasAtTheCamera)
{
	float r[MAX_WEATHER_TYPES];
	weather_compute_ratios(r, 0.0f, 0.0f);
	EXPECT_FLOAT_EQ(1.0f, r[0]) << "no area: clear";
	EXPECT_FLOAT_EQ(0.0f, weather_compute_density(r));

	// Written straight into the table, so the intensity applies at once without a fade.
	weather_areas[0] = {0.0f, 0.0f, 10.0f, 1, 1.0f, 0.0f, 0};
	weather_compute_ratios(r, 0.0f, 0.0f);
	EXPECT_FLOAT_EQ(1.0f, r[1]);
	EXPECT_FLOAT_EQ(0.0f, r[0]);
	// Halfway out the expected share is 1 - (5 / 10)^2 = 0.75, and clear weather takes the
	// remaining 0.25.
	weather_compute_ratios(r, 5.0f, 0.0f);
	EXPECT_FLOAT_EQ(0.75f, r[1]);
	EXPECT_FLOAT_EQ(0.25f, r[0]);

	// Two overlapping areas giving 0.8 each share the weather evenly.
	weather_areas[0] = {0.0f, 0.0f, 10.0f, 1, 0.8f, 0.0f, 0};
	weather_areas[1] = {0.0f, 0.0f, 10.0f, 2, 0.8f, 0.0f, 0};
	// The sum 1.6 is above 1, so each share is scaled to 0.8 / 1.6 = 0.5 and nothing is left for
	// clear weather.
	weather_compute_ratios(r, 0.0f, 0.0f);
	EXPECT_FLOAT_EQ(0.5f, r[1]);
	EXPECT_FLOAT_EQ(0.5f, r[2]);
	EXPECT_FLOAT_EQ(0.0f, r[0]);
	// 0.5 x 0.5 from effect 1 plus 0.5 x 1.0 from effect 2 is 0.75.
	EXPECT_FLOAT_EQ(0.75f, weather_compute_density(r));
	float c[4];
	weather_compute_colour(c, r);
	// Effect 1 gives red 1.0 x 0.5; effect 2 names no colour and adds nothing.
	EXPECT_FLOAT_EQ(0.5f, c[0]);
}

TEST_F(WeatherTest, RainFadesInAndOutAndTheAreaEnds)
{
	// As START_RAIN with 10 seconds, intensity byte 255, type 1 sets it on a
	// map of 100 x 100 tiles.
	weather_set_area(0, 150.0f, 150.0f, 100000.0f, 1, 1.0f, 10);
	EXPECT_FLOAT_EQ(0.0f, weather_areas[0].intensity) << "a new area fades in from 0";
	advance(5000);
	EXPECT_NEAR(0.5f, weather_areas[0].intensity, 1e-4f);
	// 11 seconds in total overrun the fade of 10, so the intensity must stop at its target.
	advance(6000);
	EXPECT_FLOAT_EQ(1.0f, weather_areas[0].intensity);
	EXPECT_EQ(0, weather_areas[0].remaining);
	// Not exactly 1: the camera at the origin is about 212 units from the centre, a tiny part of
	// the radius.
	EXPECT_NEAR(1.0f, weather_ratios[1], 1e-4f);

	// The same slot and type again: the fade starts from the present intensity 1, so half of the 5
	// seconds leaves 0.5.
	weather_set_area(0, 150.0f, 150.0f, 100000.0f, 1, 0.0f, 5);
	advance(2500);
	EXPECT_NEAR(0.5f, weather_areas[0].intensity, 1e-4f);
	advance(2500);
	EXPECT_EQ(0, weather_areas[0].type) << "ended once at 0.001 or less";
	EXPECT_FLOAT_EQ(1.0f, weather_ratios[0]);
}

TEST_F(WeatherTest, AFadeOfNoTimeLeavesTheIntensityAndBadAreasAreRefused)
{
	weather_areas[0] = {0.0f, 0.0f, 10.0f, 1, 0.6f, 0.0f, 0};
	weather_set_area(0, 0.0f, 0.0f, 10.0f, 1, 0.0f, 0);
	advance(1000);
	EXPECT_FLOAT_EQ(0.6f, weather_areas[0].intensity);
	// Both calls use the first value past the limit, once for the slot and once for the type.
	weather_set_area(MAX_WEATHER_AREAS, 0.0f, 0.0f, 10.0f, 1, 1.0f, 1);
	weather_set_area(1, 0.0f, 0.0f, 10.0f, MAX_WEATHER_TYPES, 1.0f, 1);
	EXPECT_EQ(0, weather_areas[1].type);
	EXPECT_NE(std::string::npos, errors_here().find("refused"));
	EXPECT_EQ(1, weather_area_type(0));
	EXPECT_EQ(0, weather_area_type(-1));
}

TEST_F(WeatherTest, DropCountsFollowRatioDensityAndPercentage)
{
	weather_areas[0] = {0.0f, 0.0f, 1e6f, 1, 1.0f, 0.0f, 0};
	advance(20);
	// Ratio 1, density 0.5 and 100 percent give 5000 drops; at 50 percent the count halves.
	EXPECT_EQ(5000, weather_particle_count[1]);
	particles_percentage = 50;
	advance(20);
	EXPECT_EQ(2500, weather_particle_count[1]) << "the last ones are dropped";
	weather_areas[0].type = 0;
	advance(20);
	EXPECT_EQ(0, weather_particle_count[1]);
}

TEST_F(WeatherTest, DropsStayInTheBoxAroundTheCameraAndRestartAtTheTop)
{
	weather_areas[0] = {0.0f, 0.0f, 1e6f, 1, 1.0f, 0.0f, 0};
	advance(20);
	int n = weather_particle_count[1];
	ASSERT_GT(n, 0);
	for (int i = 0; i < n; i++) {
		const weather_drop &d = weather_particles[1][i];
		ASSERT_GE(d.head[2], 2.0f);
		ASSERT_LE(d.head[2], 12.0f);
		ASSERT_LE(fabsf(d.head[0]), 8.0f);
	}
	// The camera moves 10 east; the drops now west of the box come back 16
	// further east, tail and all.
	weather_drop &west = weather_particles[1][0];
	// A height of 5 keeps the drop well above the bottom, so this pass moves it sideways without
	// restarting it.
	west.head[0] = -5.0f, west.tail[0] = -5.0f, west.head[2] = 5.0f;
	// Camera coordinates are negated, so the box is now centred on x = 10 and spans 2 to 18. The
	// drop at -5 is outside and returns at -5 + 16 = 11.
	camera_x = -10.0f;
	advance(20);
	EXPECT_FLOAT_EQ(11.0f, west.head[0]);
	EXPECT_FLOAT_EQ(11.0f, west.tail[0]) << "no wind: the tail is straight above";
	EXPECT_LT(west.head[2], 5.0f);

	weather_drop &low = weather_particles[1][1];
	low.head[2] = -1.5f;
	advance(20);
	EXPECT_GE(low.head[2], 2.0f);
	EXPECT_LE(low.head[2], 12.0f);
	EXPECT_GE(low.head[0], 10.0f - 8.0f);
	EXPECT_LE(low.head[0], 10.0f + 8.0f);
}

TEST_F(WeatherTest, FlashLightsItsSurroundingsAndEnds)
{
	weather_add_lightning(0, 10.0f, 0.0f);
	EXPECT_TRUE(lightning_active);
	EXPECT_FLOAT_EQ(1.0f, weather_get_lightning_strength(10.0f, 0.0f));
	// 10 units away the strength is 1 - (10 / 20)^2 = 0.75; at 31 the distance 21 is out of reach.
	EXPECT_FLOAT_EQ(0.75f, weather_get_lightning_strength(20.0f, 0.0f));
	EXPECT_FLOAT_EQ(0.0f, weather_get_lightning_strength(31.0f, 0.0f));
	EXPECT_LE(lightning_end_time, cur_time + 399);
	EXPECT_GE(lightning_end_time, cur_time + 200);
	// The flash lasts 200 to 399 ms, so 400 is past its end whatever was drawn.
	advance(400);
	EXPECT_FALSE(lightning_active);
	EXPECT_FLOAT_EQ(0.0f, weather_get_lightning_strength(10.0f, 0.0f));
}

TEST_F(WeatherTest, ThunderIsHeardAfterItsDistance)
{
	struct row {
		int variant;
		int sound;
	} rows[] = {{0, 4}, {4, 8}};
	for (const row &r : rows) {
		forget_sounds();
		uint32_t flash = cur_time;
		weather_add_lightning(r.variant, 100.0f, 0.0f);
		uint32_t heard = 0;
		// heard stays 0 until the sound is found, so a thunder that never comes fails the lower
		// bound below. At 100 units it is due after 1000 ms.
		for (uint32_t t = 0; t <= 2000 && !heard; t += 50) {
			cur_time = flash + t;
			weather_sound_control();
			if (sounds_of(r.sound))
				heard = t;
		}
		EXPECT_GE(heard, 1000u) << "10 ms per unit";
		EXPECT_LT(heard, 1200u) << "at the first 200 ms check after that";
		EXPECT_EQ(0, thunder_count);
		cur_time += 1000;
	}
}

TEST_F(WeatherTest, The21stFlashIsDropped)
{
	for (int i = 0; i < MAX_THUNDERS; i++)
		weather_add_lightning(0, 5000.0f, 0.0f);
	EXPECT_EQ(MAX_THUNDERS, thunder_count);
	// Filling the table has set the flag; it is cleared by hand so that the refused flash could be
	// seen setting it.
	lightning_active = false;
	weather_add_lightning(1, 0.0f, 0.0f);
	EXPECT_FALSE(lightning_active) << "nothing shows";
	EXPECT_EQ(MAX_THUNDERS, thunder_count);
	clear_weather();
	EXPECT_EQ(0, thunder_count);
	lightning_defs_count = 0;
	weather_add_lightning(1, 0.0f, 0.0f);
	EXPECT_FALSE(lightning_active) << "no sprite: no flash";
}

TEST_F(WeatherTest, RainPlaysItsSoundAndDampsTheOthers)
{
	weather_areas[0] = {0.0f, 0.0f, 1e6f, 1, 0.4f, 0.0f, 0};
	advance(20);
	ASSERT_FLOAT_EQ(0.4f, weather_ratios[1]);
	EXPECT_FLOAT_EQ(0.8f, weather_adjust_gain(1.0f, 12345));
	// 300 ms is longer than the 200 ms between sound checks, so the next call does its work.
	cur_time += 300;
	weather_sound_control();
	ASSERT_NE(0u, rain_sound);
	EXPECT_FLOAT_EQ(1.0f, weather_adjust_gain(1.0f, rain_sound)) << "the rain keeps its own gain";
	cur_time += 300;
	weather_sound_control();
	EXPECT_FLOAT_EQ(0.4f, find_sound_object(rain_sound).gain);
	weather_areas[0].type = 0;
	advance(20);
	cur_time += 300;
	// The cookie is kept because the check sets rain_sound to 0, and the stopped sound must still
	// be looked up.
	unsigned int old = rain_sound;
	weather_sound_control();
	EXPECT_EQ(0u, rain_sound);
	EXPECT_EQ(-1, get_sound_object_index(old));
}

} // namespace
