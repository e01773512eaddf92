// The world passes of a frame, run as the game window runs them, with a
// stand-in own actor: a block mirrored in reflecting water (stencil, clip
// plane, reflection frame buffer with the water shader), the ground
// darkened by a block's shadow (stencil, shadow map through a frame buffer
// or copied), the GL state every technique leaves, the root-window
// handler and the periodic pass of draw_scene, and a frame of the demo
// island saved as build/screens/demo_scene.png.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <GL/gl.h>
#include <GL/glu.h>
#include <SDL/SDL.h>

#include "actors/actors.h"
#include "character/spells.h"
#include "hud/gamewin.h"
#include "hud/hud.h"
#include "hud/quickbar.h"
#include "world/bbox_tree.h"
#include "render/framebuffer.h"
#include "render/gl_init.h"
#include "render/load_gl_extensions.h"
#include "shader/shader.h"
#include "gui/qvwindows.h"
#include "platform/clock.h"
#include "world/camera.h"
#include "world/lights.h"
#include "world/map_io.h"
#include "world/reflection.h"
#include "world/scene.h"
#include "world/shadows.h"
#include "world/sky_colours.h"
#include "world/skybox.h"
#include "world/tiles.h"
#include "world/weather.h"
#include "world_fixture.h"

using namespace worldtest;

namespace
{

const int WIDTH = 512, HEIGHT = 384;

struct pixel {
	int r, g, b;
	int sum() const { return r + g + b; }
};

class SceneDrawTest : public WorldTest
{
protected:
	static void SetUpTestSuite()
	{
		// The stencil techniques of the water and the shadows need one.
		ASSERT_EQ(0, SDL_Init(SDL_INIT_VIDEO));
		SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
		ASSERT_TRUE(qvtest::open_gl_window(WIDTH, HEIGHT));
		WorldTest::SetUpTestSuite();
		build_sun_pos_table();
		build_global_light_table();
		// As the start-up does.
		init_lights();
		reset_material();
	}

	void SetUp() override
	{
		WorldTest::SetUp();
		reset_frame_options();
	}

	// The options and the stand-in actor every frame starts from.
	void reset_frame_options()
	{
		GLint stencil_bits = 0;
		glGetIntegerv(GL_STENCIL_BITS, &stencil_bits);
		have_stencil = stencil_bits > 0;
		window_width = WIDTH, window_height = HEIGHT;
		hud_width = hud_bottom_height = 0;
		clouds_shadows = 0;
		use_shadow_mapping = 0;
		use_frame_buffer = 0;
		show_reflection = 1;
		shadows_on = 0;
		me = actor();
		me.scale = 1;
		me.attached_actor = -1;
		own_actor = &me;
		camera_snap_pending = 1;
		rx = -60, rz = 270, zoom_level = new_zoom_level = 3;
	}

	void TearDown() override
	{
		free_reflection_framebuffer();
		free_shadow_framebuffer();
		free_shaders();
		use_frame_buffer = use_shadow_mapping = 0;
		own_actor = NULL;
		WorldTest::TearDown();
	}

	// The pond: ground on the west half, reflecting water on the east, a
	// block standing on the ground by the shore; textures from the demo.
	void make_pond()
	{
		const std::string demo = QV_DATA_DIR "/3dobjects/";
		qvtest::make_dirs(data.file("3dobjects"));
		for (const char *name : {"tile0.png", "tile1.png"})
			ASSERT_EQ(0, qvtest::run("cp " + demo + name + " " + data.file(std::string("3dobjects/") + name)));
		ASSERT_EQ(0, qvtest::run("cp " + demo + "demo/roof.png " + data.file("3dobjects/block.png")));
		put_mesh("3dobjects/block.q3d", box_mesh(1.5f, "block.png"));
		qvdata::map_description map;
		map.width = map.height = 4;
		map.tiles.assign(16, 1);
		for (int y = 0; y < 4; y++)
			map.tiles[y * 4 + 2] = map.tiles[y * 4 + 3] = 0;
		qvdata::map_object_3d block;
		block.file_name = "./3dobjects/block.q3d";
		block.x = 4.75f, block.y = 6.0f;
		map.objects_3d = {block};
		put_map("maps/pond.qvm", map);
		change_map("./maps/pond");
		ASSERT_EQ(1, map_loaded.load());
	}

	// The minute of the game day; draws one frame through the passes.
	void draw_frame(int minute)
	{
		game_minute = minute;
		game_second = 0;
		// No sky definitions are read here: the colours stay as set below,
		// without fog or the dome.
		skybox_update_delay = 1;
		skybox_show_sky = 0;
		use_fog = 0;
		new_minute();
		// The sky stands in with fixed daylight colours (no sky definitions
		// are read here).
		const float sky[4] = {0.45f, 0.62f, 0.85f, 1.0f}, ambient[4] = {0.35f, 0.35f, 0.35f, 1.0f},
			    diffuse[4] = {0.75f, 0.75f, 0.7f, 0.0f};
		for (int c = 0; c < 4; c++) {
			skybox_sky_color[c] = sky[c];
			skybox_light_ambient[c] = ambient[c];
			skybox_light_diffuse[c] = diffuse[c];
		}
		glViewport(0, 0, WIDTH, HEIGHT);
		set_projection_matrix();
		for (int c = 0; c < 3; c++)
			skybox_fog_color[c] = sky[c];
		glClearColor(skybox_fog_color[0], skybox_fog_color[1], skybox_fog_color[2], 0.0f);
		glClearStencil(0);
		glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
		glEnable(GL_DEPTH_TEST);
		glEnable(GL_TEXTURE_2D);
		glMatrixMode(GL_MODELVIEW);
		glLoadIdentity();
		set_all_intersect_update_needed(main_bbox_tree);
		cur_time += 20;
		draw_world_passes();
		glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
		glGetDoublev(GL_PROJECTION_MATRIX, projection);
		glFinish();
		frame.assign(static_cast<size_t>(WIDTH) * HEIGHT * 4, 0);
		glPixelStorei(GL_PACK_ALIGNMENT, 1);
		glReadPixels(0, 0, WIDTH, HEIGHT, GL_RGBA, GL_UNSIGNED_BYTE, frame.data());
	}

	// The frame's pixel where world point (x, y, z) is seen.
	pixel seen_at(double x, double y, double z)
	{
		GLint viewport[4] = {0, 0, WIDTH, HEIGHT};
		double wx, wy, wz;
		gluProject(x, y, z, modelview, projection, viewport, &wx, &wy, &wz);
		int px = static_cast<int>(wx), py = static_cast<int>(wy);
		EXPECT_TRUE(px >= 0 && py >= 0 && px < WIDTH && py < HEIGHT) << x << "," << y << "," << z;
		if (px < 0 || py < 0 || px >= WIDTH || py >= HEIGHT)
			return pixel{0, 0, 0};
		const unsigned char *p = &frame[(static_cast<size_t>(py) * WIDTH + px) * 4];
		return pixel{p[0], p[1], p[2]};
	}

	void save_png(const std::string &name)
	{
		std::string folder = std::string(QV_BUILD_DIR) + "/screens";
		qvtest::make_dirs(folder);
		std::string raw = data.file("frame.rgba");
		qvtest::write_file(raw, std::string(frame.begin(), frame.end()));
		ASSERT_EQ(0, qvtest::run("convert -size " + std::to_string(WIDTH) + "x" + std::to_string(HEIGHT) +
			" -depth 8 rgba:" + raw + " -alpha off -flip " + folder + "/" + name));
	}

	// The water shaders from the game's data.
	void load_water_shaders()
	{
		qvtest::make_dirs(data.file("shaders"));
		for (const char *name : {"water_fs.glsl", "reflectiv_water_fs.glsl"})
			ASSERT_EQ(0, qvtest::run(std::string("cp ") + QV_DATA_DIR "/shaders/" + name + " " +
						 data.file(std::string("shaders/") + name)));
		init_shaders();
		ASSERT_NE(0u, get_water_shader(1, 0, 0, 0));
	}

	// The 3D objects in the main view of the last frame.
	static int visible_3d_objects()
	{
		const intersect_list &list = main_bbox_tree->lists[MAIN_LIST];
		int count = 0;
		for (unsigned int type = TYPE_3D_BLEND_GROUND_ALPHA_SELF_LIT_OBJECT;
		     type <= TYPE_3D_NO_BLEND_NO_GROUND_NO_ALPHA_NO_SELF_LIT_OBJECT; type++)
			count += static_cast<int>(list.stop[type] - list.start[type]);
		return count;
	}

	// How many pixels of the reflection texture are clearly red, and how
	// many of them hold the flat sky colour.
	int red_in_reflection(int *sky = NULL)
	{
		std::vector<unsigned char> texels(static_cast<size_t>(reflection_width) * reflection_height * 3);
		glBindTexture(GL_TEXTURE_2D, reflection_texture);
		glPixelStorei(GL_PACK_ALIGNMENT, 1);
		glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, texels.data());
		glBindTexture(GL_TEXTURE_2D, 0);
		int red = 0, flat = 0;
		for (size_t i = 0; i < texels.size(); i += 3) {
			red += texels[i] > texels[i + 1] + 40 && texels[i] > texels[i + 2] + 40;
			bool sky_colour = true;
			for (int c = 0; c < 3; c++)
				sky_colour = sky_colour && abs(texels[i + c] - static_cast<int>(skybox_sky_color[c] * 255)) <= 2;
			flat += sky_colour;
		}
		if (sky)
			*sky = flat;
		return red;
	}

	// What every technique leaves behind: the frame's own buffers and
	// viewport, the first texture unit alone, no program, no masks.
	void expect_state_restored()
	{
		EXPECT_FALSE(glIsEnabled(GL_STENCIL_TEST));
		EXPECT_FALSE(glIsEnabled(GL_BLEND));
		EXPECT_FALSE(glIsEnabled(GL_POLYGON_OFFSET_FILL));
		EXPECT_FALSE(glIsEnabled(GL_CLIP_PLANE0));
		EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
		GLboolean depth_writes = GL_FALSE;
		glGetBooleanv(GL_DEPTH_WRITEMASK, &depth_writes);
		EXPECT_TRUE(depth_writes);
		GLint value = 0;
		glGetIntegerv(GL_CULL_FACE_MODE, &value);
		EXPECT_EQ(GL_BACK, value);
		GLboolean colour_writes[4];
		glGetBooleanv(GL_COLOR_WRITEMASK, colour_writes);
		EXPECT_TRUE(colour_writes[0] && colour_writes[3]);
		glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &value);
		EXPECT_EQ(0, value);
		GLint viewport[4];
		glGetIntegerv(GL_VIEWPORT, viewport);
		EXPECT_EQ(WIDTH, viewport[2]);
		EXPECT_EQ(HEIGHT, viewport[3]);
		glGetIntegerv(GL_ACTIVE_TEXTURE, &value);
		EXPECT_EQ(GL_TEXTURE0, value);
		glGetIntegerv(GL_CLIENT_ACTIVE_TEXTURE, &value);
		EXPECT_EQ(GL_TEXTURE0, value);
		EXPECT_EQ(0u, QVglGetHandleARB(GL_PROGRAM_OBJECT_ARB));
		for (GLenum unit : {GL_TEXTURE0, GL_TEXTURE1, GL_TEXTURE2, GL_TEXTURE3}) {
			QVglActiveTexture(unit);
			for (GLenum gen : {GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_R, GL_TEXTURE_GEN_Q})
				EXPECT_FALSE(glIsEnabled(gen)) << "unit " << unit - GL_TEXTURE0;
			if (unit != GL_TEXTURE0) {
				EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D)) << "unit " << unit - GL_TEXTURE0;
			}
		}
		QVglActiveTexture(GL_TEXTURE0);
		EXPECT_EQ(static_cast<GLenum>(GL_TEXTURE0), base_texture_unit);
		EXPECT_EQ(static_cast<GLenum>(GL_TEXTURE2), shadow_texture_unit);
		EXPECT_EQ(GL_NO_ERROR, glGetError());
	}

	actor me;
	std::vector<unsigned char> frame;
	double modelview[16], projection[16];
};

// The three ways of the mirror: into the frame within the stencil mask,
// the same under a clip plane when the video mode has no stencil, and into
// the reflection frame buffer that the water shader samples.
struct mirror_case {
	const char *name;
	int stencil;
	int frame_buffer;
};

TEST_F(SceneDrawTest, BlockIsMirroredInTheWater)
{
	const mirror_case cases[] = {{"stencil", 1, 0}, {"clip plane", 0, 0}, {"frame buffer", 1, 1}};
	make_pond();
	load_water_shaders();
	// The camera looks west over the water at the block on the shore.
	me.pos_x = 7.5, me.pos_y = 5.75;
	me.tile_x = 15, me.tile_y = 11;
	for (const mirror_case &c : cases) {
		SCOPED_TRACE(c.name);
		have_stencil = c.stencil && have_stencil;
		use_frame_buffer = c.frame_buffer;
		water_shader_quality = c.frame_buffer;
		show_reflection = 1;
		if (c.frame_buffer)
			change_reflection_framebuffer_size(WIDTH, HEIGHT);
		// Minute 60: the low sun in the east lights the block's face.
		draw_frame(60);
		save_png(std::string("pond_reflection") + (c.frame_buffer ? "_fbo" : c.stencil ? "" : "_clip") + ".png");
		expect_state_restored();
		// Where the eye's ray meets the water it goes on to the block's
		// mirror image: the red block replaces the blue sky behind the water.
		pixel mirrored = seen_at(6.9, 6.0, water_deepth_offset);
		pixel open_water = seen_at(6.9, 9.5, water_deepth_offset);
		EXPECT_GT(open_water.b, mirrored.b + 30) << "mirror " << mirrored.b << " water " << open_water.b;
		if (c.frame_buffer) {
			// Without the sky dome the mirror starts as the flat sky colour.
			int sky = 0;
			EXPECT_GT(red_in_reflection(&sky), 500);
			EXPECT_GT(sky, reflection_width * reflection_height / 3);
		}

		show_reflection = 0;
		draw_frame(60);
		pixel plain = seen_at(6.9, 6.0, water_deepth_offset);
		EXPECT_GT(plain.b, mirrored.b + 30);
		expect_state_restored();
		free_reflection_framebuffer();
		reset_frame_options();
		me.pos_x = 7.5, me.pos_y = 5.75;
		me.tile_x = 15, me.tile_y = 11;
	}
}

// The sun's shadow by the stencil and by the shadow map, rendered through
// a frame buffer or copied from the depth buffer.
struct shadow_case {
	const char *name;
	int shadow_mapping;
	int frame_buffer;
	int map_size;
};

TEST_F(SceneDrawTest, ShadowDarkensTheGroundBehindTheBlock)
{
	const shadow_case cases[] = {
		{"stencil", 0, 0, 0}, {"shadow map, frame buffer", 1, 1, 1024}, {"shadow map, copied", 1, 0, 256}};
	make_pond();
	for (const shadow_case &c : cases) {
		SCOPED_TRACE(c.name);
		me.pos_x = 4.75, me.pos_y = 2.5;
		me.tile_x = 9, me.tile_y = 5;
		rz = 0;
		// Minute 60: the sun stands low in the east, the shadow falls west.
		shadows_on = 0;
		draw_frame(60);
		pixel lit = seen_at(3.2, 6.0, 0.0);
		pixel beside = seen_at(3.2, 8.5, 0.0);
		shadows_on = 1;
		use_shadow_mapping = c.shadow_mapping;
		use_frame_buffer = c.frame_buffer;
		// The shadow map needs no stencil buffer.
		if (c.shadow_mapping)
			have_stencil = 0;
		if (c.map_size)
			shadow_map_size = c.map_size;
		draw_frame(60);
		save_png(std::string("pond_shadow") + (c.shadow_mapping ? (c.frame_buffer ? "_map_fbo" : "_map") : "") +
			 ".png");
		pixel shaded = seen_at(3.2, 6.0, 0.0);
		pixel still_lit = seen_at(3.2, 8.5, 0.0);
		EXPECT_LT(shaded.sum(), lit.sum() * 3 / 4) << shaded.sum() << " vs " << lit.sum();
		EXPECT_NEAR(still_lit.sum(), beside.sum(), 12);
		if (c.shadow_mapping) {
			EXPECT_NE(0u, depth_map_id);
		}
		expect_state_restored();
		free_shadow_framebuffer();
		reset_frame_options();
	}
}

// A map of holes whose one static item is a black light, by day with the
// sun's shadows and at night with the lamps: nothing is drawn but the sky
// (the sanitizer build stops a frame whose query clears through a null
// pointer).
TEST_F(SceneDrawTest, AMapOfOneBlackLightDrawsOnlyTheSky)
{
	put_map("maps/lamp.qvm", lights_only_map());
	change_map("./maps/lamp");
	ASSERT_EQ(1, map_loaded.load());
	me.pos_x = 3, me.pos_y = 1.5;
	me.tile_x = 6, me.tile_y = 3;
	for (int minute : {60, 60, 300}) {
		SCOPED_TRACE(minute);
		shadows_on = 1;
		draw_frame(minute);
		size_t drawn = 0;
		for (size_t i = 0; i < frame.size(); i += 4)
			drawn += frame[i] != frame[0] || frame[i + 1] != frame[1] || frame[i + 2] != frame[2];
		EXPECT_EQ(0u, drawn);
		EXPECT_EQ(0u, main_bbox_tree->lists[MAIN_LIST].update_needed);
	}
}

TEST_F(SceneDrawTest, NoOwnActorDrawsNothing)
{
	make_pond();
	own_actor = NULL;
	draw_frame(120);
	// Every pixel keeps the clear colour.
	size_t drawn = 0;
	for (size_t i = 0; i < frame.size(); i += 4)
		drawn += frame[i] != frame[0] || frame[i + 1] != frame[1] || frame[i + 2] != frame[2];
	EXPECT_EQ(0u, drawn);
	EXPECT_NEAR(frame[2], static_cast<int>(skybox_fog_color[2] * 255), 2);
}

TEST_F(SceneDrawTest, SceneCoveredFollowsTheShownRootWindows)
{
	window_record shown_window = window_record();
	shown_window.shown = 1;
	EXPECT_EQ(0, check_scene_covered_handler(&shown_window));
	EXPECT_EQ(1, scene_root_shown);
	window_record hidden_window = window_record();
	// Neither the game nor the new-character root window exists here.
	EXPECT_EQ(0, check_scene_covered_handler(&hidden_window));
	EXPECT_EQ(0, scene_root_shown);
	EXPECT_EQ(0, check_scene_covered_handler(NULL));
	EXPECT_EQ(0, scene_root_shown);
}

// The game's root window tells the scene when it is shown: while it is, a
// fixed quick bar the player left off the HUD stays; once it is hidden
// (nothing of the game on the screen) the frame hides both quick bars.
TEST_F(SceneDrawTest, FixedBarsOffTheHudStayWhileTheGameWindowIsShown)
{
	own_actor = NULL;
	const int saved_game = game_window_id;
	game_window_id = -1;
	create_game_root_window(WIDTH, HEIGHT);
	ASSERT_GE(game_window_id, 0);
	// This program draws no HUD: the game window's own drawing is left out.
	set_window_handler(game_window_id, QVW_ON_DISPLAY, NULL);
	quickbar_win = create_window("Quickbar", -1, 0, 100, 100, 32, 200, QVW_BEHIND);
	quickspell_win = create_window("Quickspell", -1, 0, 150, 100, 32, 120, QVW_BEHIND);
	quickbar_draggable = quickbar_shown_anywhere = 0;
	quickspell_draggable = quickspell_keep_shown = 0;
	quickbar_orientation = quickspell_orientation = 1;
	quickbar_offset_right = WIDTH - 100, quickbar_top = 100;
	quickspell_x = WIDTH - 150, quickspell_y = 100;
	show_window(quickbar_win);
	show_window(quickspell_win);
	show_window(game_window_id);
	EXPECT_EQ(1, scene_root_shown);
	draw_scene();
	EXPECT_EQ(1, get_show_window(quickbar_win)) << "hidden during play";
	EXPECT_EQ(1, get_show_window(quickspell_win)) << "hidden during play";
	hide_window(game_window_id);
	EXPECT_EQ(0, scene_root_shown);
	draw_scene();
	EXPECT_EQ(0, get_show_window(quickbar_win));
	EXPECT_EQ(0, get_show_window(quickspell_win));
	// Bars on the HUD, or placed freely, stay.
	show_window(quickbar_win);
	show_window(quickspell_win);
	quickbar_offset_right = 33;
	quickspell_keep_shown = 1;
	draw_scene();
	EXPECT_EQ(1, get_show_window(quickbar_win)) << "on the HUD";
	EXPECT_EQ(1, get_show_window(quickspell_win)) << "kept shown";
	destroy_window(quickbar_win);
	destroy_window(quickspell_win);
	destroy_window(game_window_id);
	quickbar_win = quickspell_win = -1;
	game_window_id = saved_game;
	quickspell_keep_shown = 1;
	quickbar_shown_anywhere = 1;
}

uint32_t fake_ticks = 0;
uint32_t read_fake_ticks()
{
	return fake_ticks;
}

TEST_F(SceneDrawTest, PeriodicPassWaitsForHalfASecond)
{
	qv_set_tick_source(read_fake_ticks);
	// The first frame only starts the count.
	fake_ticks = 10000;
	last_periodic_tick = 0;
	draw_scene();
	EXPECT_EQ(10000u, last_periodic_tick);
	fake_ticks = 10500;
	draw_scene();
	EXPECT_EQ(10000u, last_periodic_tick);
	fake_ticks = 10501;
	draw_scene();
	EXPECT_EQ(10501u, last_periodic_tick);
	// The screens' delay after the swap is taken once.
	post_swap_delay = 1;
	draw_scene();
	EXPECT_EQ(0, post_swap_delay);
	qv_set_tick_source(NULL);
}

TEST_F(SceneDrawTest, DemoIslandFrame)
{
	set_datadir(QV_DATA_DIR "/");
	change_map("./maps/demo");
	ASSERT_EQ(1, map_loaded.load());
	// On the east beach, looking inland at the wood over the shore, the
	// sea behind the camera in the lower edge; shadows by the shadow map.
	me.pos_x = 171, me.pos_y = 84;
	me.tile_x = 342, me.tile_y = 168;
	rz = 270;
	zoom_level = new_zoom_level = 4;
	use_shadow_mapping = use_frame_buffer = 1;
	draw_frame(140);
	std::vector<unsigned char> unshaded = frame;
	shadows_on = 1;
	draw_frame(140);
	save_png("demo_scene.png");
	int drawn = 0, water = 0, land = 0, shaded = 0;
	for (size_t i = 0; i < frame.size(); i += 4) {
		int r = frame[i], g = frame[i + 1], b = frame[i + 2];
		drawn += r + g + b > 0;
		water += b > r + 40 && b > g;
		land += (g > b && g > r) || (r > b + 40);
		shaded += (r + g + b) * 4 < (unshaded[i] + unshaded[i + 1] + unshaded[i + 2]) * 3;
	}
	EXPECT_GT(drawn, WIDTH * HEIGHT * 9 / 10);
	EXPECT_GT(water, WIDTH * HEIGHT / 40);
	EXPECT_GT(land, WIDTH * HEIGHT / 20);
	EXPECT_GT(shaded, WIDTH * HEIGHT / 50);
	EXPECT_GT(reflecting_water_start + water_tile_count, 0);
	EXPECT_GE(visible_3d_objects(), 3);
	expect_state_restored();
}

} // namespace
