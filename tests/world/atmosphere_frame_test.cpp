// A frame of the outdoor scene drawn for real under Xvfb with the demo data
// tree: the sky of a rainy day, rain falling around the camera and a camp
// fire, from a fixed camera. The frame is read back with glReadPixels,
// checked where a fault would show, and saved as build/screens/atmosphere.png.
// The underworld sky and a flash are drawn too.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <GL/gl.h>
#include <SDL/SDL.h>

#include "base/misc.h"
#include "effects/eye_candy_wrapper.h"
#include "client/main.h"
#include "io/fileutil.h"
#include "io/qvpathwrapper.h"
#include "io/xmlcallbacks.h"
#include "io/zip_archives.h"
#include "world/bbox_tree.h"
#include "world/frustum.h"
#include "render/gl_init.h"
#include "render/load_gl_extensions.h"
#include "render/textures.h"
#include "support/gl_window.h"
#include "support/test_support.h"
#include "world/lights.h"
#include "world/particles.h"
#include "world/precipitation.h"
#include "world/scene.h"
#include "world/sky_colours.h"
#include "world/sky_defs.h"
#include "world/skybox.h"
#include "world/weather.h"
#include "atmosphere_fixture.h"

namespace
{

// The window, the viewport, the projection's ratio and the read-back all take this one size, and
// the tests cut their regions out of it, such as the top height / 5 = 96 rows.
const int width = 640;
const int height = 480;

// The window, the GL context and the texture cache serve the whole suite, while SetUp rebuilds the
// weather, the particles and the tree for each test. GL state and globals that SetUp does not set
// pass from one test to the next, so a test that changes them puts them back.
class AtmosphereFrame : public ::testing::Test
{
protected:
	static void SetUpTestSuite()
	{
		// The context has to exist before the extensions and textures are set up. If it cannot be
		// opened, ASSERT returns here and the calls below do not run.
		ASSERT_TRUE(qvtest::open_gl_window(width, height));
		window_width = width, window_height = height;
		init_opengl_extensions();
		qvtest::use_temporary_home();
		init_crc_tables();
		init_zip_archives();
		xml_register_qv_input_callbacks();
		set_datadir(QV_DATA_DIR "/");
		init_texture_cache();
		// The sequence is seeded once for the suite, so the numbers a test draws depend on the
		// tests run before it. From state 3 the first value is 17747: 3 * 1103515245 + 12345 =
		// 3310558080, whose upper 16 bits are 50515, less the top bit.
		qv_set_random_source(atmospheretest::fixed_random);
		atmospheretest::fixed_random_state() = 3;
	}
	static void TearDownTestSuite()
	{
		free_skybox();
		free_texture_cache();
		qv_set_random_source(nullptr);
	}

	void SetUp() override
	{
		cur_time = 1000;
		// The view matrix adds camera_x and camera_y to world positions, so -20, -20 looks at the
		// world point 20, 20. The fires are placed there.
		camera_x = -20.0f, camera_y = -20.0f, camera_z = 0.0f;
		rx = -70.0f, rz = 30.0f;
		zoom_level = 3.0f;
		far_plane = 100.0f;
		use_eye_candy = 0;
		particles_percentage = 100;
		use_point_particles = 0;
		game_minute = 100, game_second = 0;
		light_level = 0;
		sun_position[0] = 0.3f, sun_position[1] = 0.5f, sun_position[2] = 0.8f;
		global_light_position[0] = 0.3f, global_light_position[1] = 0.5f, global_light_position[2] = 0.8f;
		skybox_set_type(SKYBOX_OUTDOOR);
		skybox_init_defs("./maps/demo.qvm");
		skybox_init_gl();
		weather_init();
		clear_weather();
		init_particles();
		// The tree needs a static item: built from an empty list it has no nodes and lists nothing
		// added later. One flat tile of 200 by 200 units is enough.
		main_bbox_tree = build_bbox_tree();
		bbox_items *items = create_bbox_items(4);
		add_terrain_to_list(items, 0, -100.0f, -100.0f, 0.0f, 100.0f, 100.0f, 0.0f, 0);
		init_bbox_tree(main_bbox_tree, items);
		free_bbox_items(items);
	}
	void TearDown() override
	{
		// The particles end while the tree still stands. GL keeps an error flag until it is read,
		// so the one check below covers every call of the test.
		end_particles();
		free_bbox_tree(main_bbox_tree);
		main_bbox_tree = nullptr;
		EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
	}

	// The sky's and the scene's projections, and the camera, as the scene
	// pass sets them.
	static void set_camera()
	{
		glViewport(0, 0, width, height);
		glMatrixMode(GL_PROJECTION);
		glLoadIdentity();
		float ratio = static_cast<float>(width) / height;
		// Top over near is 0.1 / 0.1, so the view spans 45 degrees up and 45 down. The sky's
		// matrix is read back before the second glFrustum replaces it: it reaches 1000 units, the
		// scene's only far_plane.
		glFrustum(-0.1 * ratio, 0.1 * ratio, -0.1, 0.1, 0.1, 1000.0);
		glGetDoublev(GL_PROJECTION_MATRIX, sky_projection_matrix);
		glLoadIdentity();
		glFrustum(-0.1 * ratio, 0.1 * ratio, -0.1, 0.1, 0.1, far_plane);
		// The zoom's step back sits in the projection, so the modelview matrix holds only the
		// turns and the look-at point, and that point stays in the middle of the window at any
		// zoom.
		glTranslatef(0.0f, 0.0f, -zoom_level * camera_distance);
		glMatrixMode(GL_MODELVIEW);
		glLoadIdentity();
		glRotatef(rx, 1.0f, 0.0f, 0.0f);
		glRotatef(rz, 0.0f, 0.0f, 1.0f);
		glTranslatef(camera_x, camera_y, -camera_z);
	}

	static void draw_frame()
	{
		set_camera();
		skybox_update_colors();
		// The background is cleared to the fog's colour, so the sky's colours are updated before
		// this line.
		glClearColor(skybox_fog_color[0], skybox_fog_color[1], skybox_fog_color[2], 1.0f);
		glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
		skybox_update_position();
		glPushMatrix();
		glTranslatef(0.0f, 0.0f, skybox_get_height());
		skybox_display();
		glPopMatrix();
		glEnable(GL_DEPTH_TEST);
		// The ground, so that the fog and the drops have something in front
		// of which they show.
		glDisable(GL_TEXTURE_2D);
		glColor3f(0.25f, 0.35f, 0.2f);
		glBegin(GL_QUADS);
		glVertex3f(-100.0f, -100.0f, 0.0f);
		glVertex3f(100.0f, -100.0f, 0.0f);
		glVertex3f(100.0f, 100.0f, 0.0f);
		glVertex3f(-100.0f, 100.0f, 0.0f);
		glEnd();
		draw_lightning_in_sky();
		weather_render_precipitation();
		// The frustum follows the matrices of set_camera, so it is worked out anew for this view
		// before the particles are displayed.
		calculate_main_frustum();
		display_particles();
		glFinish();
	}

	// Window pixels, top row first.
	static std::vector<unsigned char> frame()
	{
		return qvtest::read_rgb_rows(width, height);
	}
	static const unsigned char *pixel(const std::vector<unsigned char> &rows, int x, int y)
	{
		// Three bytes a pixel, rows counted from the top: x = 320, y = 10 starts at byte (10 * 640
		// + 320) * 3 = 20160.
		return &rows[(y * width + x) * 3];
	}

	static void save(const std::vector<unsigned char> &rows, const char *name)
	{
		EXPECT_EQ(0, qvtest::save_rgb_png(rows.data(), width, height, qvtest::screen_path(name)));
	}

	// Pixels of the region whose blue exceeds red and green by `margin`.
	static int bluish(const std::vector<unsigned char> &rows, int x0, int y0, int x1, int y1, int margin)
	{
		// The margin holds for red alone; green only has to be below blue. With a margin of 10,
		// (100, 110, 111) counts and (100, 90, 110) does not. The region leaves out column x1 and
		// row y1.
		int n = 0;
		for (int y = y0; y < y1; y++)
			for (int x = x0; x < x1; x++) {
				const unsigned char *p = pixel(rows, x, y);
				n += p[2] > p[0] + margin && p[2] > p[1];
			}
		return n;
	}
	static int fiery(const std::vector<unsigned char> &rows, int x0, int y0, int x1, int y1)
	{
		// Green is not looked at, so orange and yellow both count, while white fails because its
		// blue is as high as its red.
		int n = 0;
		for (int y = y0; y < y1; y++)
			for (int x = x0; x < x1; x++) {
				const unsigned char *p = pixel(rows, x, y);
				n += p[0] > 180 && p[0] > p[2] + 80;
			}
		return n;
	}
};

TEST_F(AtmosphereFrame, SkyRainAndAFireFromAFixedCamera)
{
	// Light rain over the whole map.
	weather_areas[0] = {0.0f, 0.0f, 100000.0f, 1, 0.5f, 0.0f, 0};
	cur_time += 20;
	weather_update();
	ASSERT_GT(weather_particle_count[1], 1000);
	// A camp fire at the look-at point, run for a while.
	int fire = add_particle_sys("./particles/fire_camp.part", 20.0f, 20.0f, 0.0f, 1);
	// The result indexes particles_list below, so a negative one has to end the test here.
	ASSERT_GE(fire, 0);
	for (int i = 0; i < 40; i++)
		update_fire_sys(particles_list[fire]);

	draw_frame();
	std::vector<unsigned char> rows = frame();
	save(rows, "atmosphere.png");

	// The camera looks 20 degrees below level, so the horizon is tan(20) * 240 = 87 rows above the
	// middle, near row 153, and the top 96 rows are all sky. More than half of their 61440 pixels
	// must be blue, which leaves room for clouds.
	EXPECT_GT(bluish(rows, 0, 0, width, height / 5, 10), width * height / 5 / 2) << "a day sky above";
	EXPECT_GT(fiery(rows, width / 2 - 60, height / 2 - 60, width / 2 + 60, height / 2 + 60), 20)
		<< "the fire at the look-at point";

	// Without rain the same frame differs: the drops are drawn.
	weather_areas[0].type = 0;
	cur_time += 20;
	weather_update();
	ASSERT_EQ(0, weather_particle_count[1]);
	// The fire gets no step between the two frames, so both show it with the same particles.
	draw_frame();
	std::vector<unsigned char> dry = frame();
	int changed = 0;
	for (int y = 0; y < height; y++)
		for (int x = 0; x < width; x++)
			changed += memcmp(pixel(rows, x, y), pixel(dry, x, y), 3) != 0;
	EXPECT_GT(changed, 500) << "rain lines";
}

TEST_F(AtmosphereFrame, NightShowsStarsAndNoSun)
{
	game_minute = 300;
	light_level = 59;
	sun_position[0] = sun_position[1] = sun_position[2] = 0.0f;
	// SetUp read the definitions with the day's values in place, so they are read again after the
	// time and the light have changed.
	skybox_init_defs("./maps/demo.qvm");
	rx = -89.0f; // nearly level: sky above the horizon
	draw_frame();
	std::vector<unsigned char> rows = frame();
	save(rows, "atmosphere-night.png");
	// At -89 degrees the horizon is only about 4 rows above the middle, so the top fifth is sky
	// alone. Dark ignores blue, since a night sky may keep some.
	int bright = 0, dark = 0;
	for (int y = 0; y < height / 5; y++)
		for (int x = 0; x < width; x++) {
			const unsigned char *p = pixel(rows, x, y);
			bright += p[0] > 150 && p[1] > 150 && p[2] > 150;
			dark += p[0] < 40 && p[1] < 40;
		}
	EXPECT_GT(dark, width * height / 5 / 2) << "a night sky";
	EXPECT_GT(bright, 5) << "stars";
}

// The sky is drawn without the lamps' lights and gives them back at night;
// GL lights 4-6 stay as the effect engine left them, even with more lamps
// in view than the four local lights (an ended effect's light stays off).
TEST_F(AtmosphereFrame, NightSkyGivesTheLampsBackAndLeavesTheEffectLightsAlone)
{
	is_day = 0;
	show_lights = 6;
	for (GLenum lamp : {GL_LIGHT0, GL_LIGHT1, GL_LIGHT2, GL_LIGHT3})
		glEnable(lamp);
	// Off, on, off: a sky pass that switched these lights all on or all off would change at least
	// one of them.
	glDisable(GL_LIGHT4);
	glEnable(GL_LIGHT5);
	glDisable(GL_LIGHT6);
	draw_frame();
	for (GLenum lamp : {GL_LIGHT0, GL_LIGHT1, GL_LIGHT2, GL_LIGHT3})
		EXPECT_TRUE(glIsEnabled(lamp)) << "lamp light " << lamp - GL_LIGHT0;
	EXPECT_FALSE(glIsEnabled(GL_LIGHT4));
	EXPECT_TRUE(glIsEnabled(GL_LIGHT5));
	EXPECT_FALSE(glIsEnabled(GL_LIGHT6));
	// The context outlives the test, and SetUp touches neither these lights nor show_lights and
	// is_day, so all are put back by hand.
	for (GLenum light : {GL_LIGHT0, GL_LIGHT1, GL_LIGHT2, GL_LIGHT3, GL_LIGHT4, GL_LIGHT5, GL_LIGHT6})
		glDisable(light);
	show_lights = -1;
	is_day = 1;
}

TEST_F(AtmosphereFrame, UnderworldSkyIsRed)
{
	skybox_set_type(SKYBOX_UNDERWORLD);
	skybox_update_colors();
	rx = -89.0f;
	draw_frame();
	std::vector<unsigned char> rows = frame();
	save(rows, "atmosphere-underworld.png");
	const unsigned char *p = pixel(rows, width / 2, 10);
	EXPECT_GT(p[0], p[2]) << "red over blue";
}

TEST_F(AtmosphereFrame, FlashBrightensTheSky)
{
	rx = -89.0f;
	draw_frame();
	std::vector<unsigned char> before = frame();
	// 60 units ahead of the camera.
	float m[16];
	// draw_frame leaves its view matrix current. Elements 2 and 6 are the x and y of the axis
	// pointing back at the viewer, so subtracting them goes forward. With rz = 30 they are about
	// -0.5 and -0.87, and the flash lands near 20 + 30 = 50, 20 + 52 = 72.
	glGetFloatv(GL_MODELVIEW_MATRIX, m);
	weather_add_lightning(0, -camera_x - 60.0f * m[2], -camera_y - 60.0f * m[6]);
	ASSERT_TRUE(lightning_active);
	draw_frame();
	std::vector<unsigned char> rows = frame();
	save(rows, "atmosphere-lightning.png");
	long sum_before = 0, sum_after = 0;
	for (size_t i = 0; i < rows.size(); i++)
		sum_before += before[i], sum_after += rows[i];
	EXPECT_GT(sum_after, sum_before) << "the bolt and the lit sky";
}

TEST_F(AtmosphereFrame, SnowFallsAsSpritesAndTheFireAsPoints)
{
	weather_areas[0] = {0.0f, 0.0f, 100000.0f, 2, 1.0f, 0.0f, 0};
	cur_time += 20;
	weather_update();
	ASSERT_GT(weather_particle_count[2], 1000);
	ASSERT_EQ(1, weather_defs[2].sprites);
	use_point_particles = 1;
	int fire = add_particle_sys("./particles/fire_camp.part", 20.0f, 20.0f, 0.0f, 1);
	ASSERT_GE(fire, 0);
	for (int i = 0; i < 40; i++)
		update_fire_sys(particles_list[fire]);
	draw_frame();
	std::vector<unsigned char> rows = frame();
	save(rows, "atmosphere-snow.png");
	EXPECT_GT(fiery(rows, width / 2 - 60, height / 2 - 60, width / 2 + 60, height / 2 + 60), 20)
		<< "the fire as point sprites";
	weather_areas[0].type = 0;
	cur_time += 20;
	weather_update();
	draw_frame();
	std::vector<unsigned char> dry = frame();
	// Only pixels that the snow made brighter count, by more than 20 in blue. The fire is not
	// stepped in between, and its red and yellow would add little blue anyway.
	int brighter = 0;
	for (int y = 0; y < height; y++)
		for (int x = 0; x < width; x++)
			brighter += pixel(rows, x, y)[2] > pixel(dry, x, y)[2] + 20;
	EXPECT_GT(brighter, 300) << "white flakes";
}

TEST_F(AtmosphereFrame, FogTakesTheSkysColourAndDensity)
{
	skybox_update_colors();
	weather_render_fog();
	GLfloat density = 0.0f, colour[4];
	GLint mode = 0;
	glGetFloatv(GL_FOG_DENSITY, &density);
	glGetFloatv(GL_FOG_COLOR, colour);
	glGetIntegerv(GL_FOG_MODE, &mode);
	EXPECT_TRUE(glIsEnabled(GL_FOG));
	EXPECT_EQ(GL_EXP2, mode);
	EXPECT_FLOAT_EQ(skybox_fog_density, density);
	EXPECT_NEAR(skybox_fog_color[2], colour[2], 1e-6f);
	// Fog is left on by the call under test and would tint the frames of later tests.
	glDisable(GL_FOG);
}

TEST_F(AtmosphereFrame, FlashSetsTheGlobalLightWhileItLasts)
{
	// Starting from black makes sure that a value left by another test cannot pass for the
	// flash's, and that the call without a flash is seen to change nothing.
	const GLfloat dark[4] = {0.0f, 0.0f, 0.0f, 1.0f};
	glLightfv(GL_LIGHT7, GL_DIFFUSE, dark);
	set_lightning_light();
	GLfloat diffuse[4];
	glGetLightfv(GL_LIGHT7, GL_DIFFUSE, diffuse);
	EXPECT_FLOAT_EQ(0.0f, diffuse[0]) << "no flash: untouched";
	weather_add_lightning(2, 25.0f, 30.0f);
	set_lightning_light();
	glGetLightfv(GL_LIGHT7, GL_DIFFUSE, diffuse);
	EXPECT_FLOAT_EQ(0.9f, diffuse[0]);
	EXPECT_FLOAT_EQ(0.85f, diffuse[1]);
	GLfloat ambient[4];
	glGetLightfv(GL_LIGHT7, GL_AMBIENT, ambient);
	EXPECT_FLOAT_EQ(0.55f, ambient[2]);
	glLightfv(GL_LIGHT7, GL_DIFFUSE, dark);
	glLightfv(GL_LIGHT7, GL_AMBIENT, dark);
}

TEST_F(AtmosphereFrame, HiddenCloudsStayPutButTheirTimeIsKept)
{
	// The coordinates move in whole texture widths too (to stay near 0..1),
	// which a repeating texture does not show: compare them modulo 1.
	auto shift = [](float before, float after) {
		// The nearest whole number is taken off: from 0.999 to 0.001 the difference is -0.998,
		// less -1 gives a shift of 0.002.
		float d = after - before;
		return d - std::round(d);
	};
	std::vector<float> before(cloud_dome.tex_coords, cloud_dome.tex_coords + cloud_dome.vertex_count * 2);
	// While the clouds are hidden the clock runs on by 5000. If the draw time were not kept,
	// showing them again would move them by 5000 * 0.000002 = 0.01 at once.
	skybox_show_clouds = 0;
	cur_time += 5000;
	draw_frame();
	EXPECT_EQ(cur_time, skybox_last_draw_time);
	EXPECT_EQ(0, memcmp(before.data(), cloud_dome.tex_coords, before.size() * sizeof(float))) << "hidden: not moved";
	skybox_show_clouds = 1;
	draw_frame(); // no time passed: no jump
	EXPECT_NEAR(0.0f, shift(before[0], cloud_dome.tex_coords[0]), 1e-6f);
	float uv2 = cloud_uv2[0];
	cur_time += 1000;
	draw_frame();
	// One second moves the first set by 1000 * 0.000002 = 0.002 of the texture's width and the
	// second by 0.004.
	EXPECT_NEAR(1000 * 0.000002f, shift(before[0], cloud_dome.tex_coords[0]), 1e-6f);
	EXPECT_NEAR(2 * 1000 * 0.000002f, shift(uv2, cloud_uv2[0]), 1e-6f) << "the second set twice as fast";
	EXPECT_NEAR(before[1], cloud_dome.tex_coords[1], 1e-6f) << "only the first coordinate scrolls";
}

} // namespace
