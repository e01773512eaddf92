// The game screen as the player sees it: the demo island drawn by the game
// window's display handler inside the window manager's frame, the own actor
// (the demo's humanoid, added as the server adds it) with a walk marker at
// its feet, and the HUD frame around the 3D view; saved as
// build/screens/game_screen.png. Without an own actor the game window draws
// nothing (the HUD windows around it stay).
#include <cstdlib>
#include <cstring>
#include <vector>

#include <GL/gl.h>
#include <SDL/SDL.h>

#include "actors/actor_defs.h"
#include "actors/actors.h"
#include "chat/chat_history.h"
#include "chat/console.h"
#include "chat/input_field.h"
#include "gui/qvwindows.h"
#include "hud/gamewin.h"
#include "hud/highlight.h"
#include "hud/hud.h"
#include "hud/interface.h"
#include "render/gl_init.h"
#include "base/misc.h"
#include "io/xmlcallbacks.h"
#include "render/font.h"
#include "world/bbox_tree.h"
#include "render/framebuffer.h"
#include "client/events.h"
#include "world/camera.h"
#include "world/objects_2d.h"
#include "world/objects_3d.h"
#include "world/tiles.h"
#include "world/lights.h"
#include "world/scene.h"
#include "world/shadows.h"
#include "world/sky_colours.h"
#include "world/skybox.h"
#include "../world/world_fixture.h"

using namespace worldtest;

namespace
{

const int WIDTH = 640, HEIGHT = 480;

// The ADD_NEW_ACTOR payload of a plain actor of type 1 at cell (x, y).
std::vector<uint8_t> new_actor(int id, int x, int y, const char *name)
{
	std::vector<uint8_t> p = {(uint8_t)id, (uint8_t)(id >> 8), (uint8_t)x, (uint8_t)(x >> 8), (uint8_t)y,
				  (uint8_t)(y >> 8), 0, 0, 180, 0, 1, 0, 100, 0, 100, 0, 1};
	// Byte by byte: g++ 12 warns wrongly on a range insert after the
	// initialiser list (-Warray-bounds).
	for (const char *c = name;; c++) {
		p.push_back(static_cast<uint8_t>(*c));
		if (*c == '\0')
			break;
	}
	return p;
}

class GameScreen : public WorldTest
{
protected:
	static void SetUpTestSuite()
	{
		ASSERT_EQ(0, SDL_Init(SDL_INIT_VIDEO));
		SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
		ASSERT_TRUE(qvtest::open_gl_window(WIDTH, HEIGHT));
		WorldTest::SetUpTestSuite();
		xml_register_qv_input_callbacks();
		build_sun_pos_table();
		build_global_light_table();
		init_lights();
		reset_material();
		init_actors_list();
		init_chat_history();
	}
	void SetUp() override
	{
		WorldTest::SetUp();
		set_datadir(QV_DATA_DIR "/");
		ASSERT_EQ(1, init_fonts());
		ASSERT_EQ(1, load_font_textures());
		load_hud_texture();
		load_icons_texture();
		load_actor_defs();
		window_width = WIDTH, window_height = HEIGHT;
		GLint stencil = 0;
		glGetIntegerv(GL_STENCIL_BITS, &stencil);
		have_stencil = stencil > 0;
		use_frame_buffer = use_shadow_mapping = clouds_shadows = 0;
		shadows_on = 0;
		game_window_id = -1;
		create_game_root_window(WIDTH, HEIGHT);
		hud_width = 64;
		hud_bottom_height = 49;
		setup_hud_for_mode(HUD_MODE_GAME);
		show_window(game_window_id);
		show_fps = 1;
	}
	void TearDown() override
	{
		destroy_window(game_window_id);
		game_window_id = -1;
		// The input field went with the window that held it.
		input_widget = nullptr;
		own_actor = nullptr;
		WorldTest::TearDown();
	}
	void daylight()
	{
		game_minute = 100;
		game_second = 0;
		skybox_update_delay = 0;
		new_minute();
		const float sky[4] = {0.45f, 0.62f, 0.85f, 1.0f}, ambient[4] = {0.35f, 0.35f, 0.35f, 1.0f},
			    diffuse[4] = {0.75f, 0.75f, 0.7f, 0.0f};
		for (int c = 0; c < 4; c++) {
			skybox_sky_color[c] = sky[c];
			skybox_light_ambient[c] = ambient[c];
			skybox_light_diffuse[c] = diffuse[c];
		}
	}
	// One frame as draw_scene makes it, read back before the swap.
	std::vector<unsigned char> draw()
	{
		glViewport(0, 0, WIDTH, HEIGHT);
		set_projection_matrix();
		glClearColor(0, 0, 0, 0);
		glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
		glEnable(GL_DEPTH_TEST);
		glMatrixMode(GL_MODELVIEW);
		glLoadIdentity();
		set_all_intersect_update_needed(main_bbox_tree);
		cur_time += 20;
		last_time = cur_time - 20;
		Enter2DMode();
		display_windows(1);
		Leave2DMode();
		glFinish();
		return qvtest::read_rgb_rows(WIDTH, HEIGHT);
	}
	void save(const std::vector<unsigned char> &rows, const char *name)
	{
		EXPECT_EQ(0, qvtest::save_rgb_png(rows.data(), WIDTH, HEIGHT, qvtest::screen_path(name)));
	}
	// Pixels of the rectangle that differ from pure black.
	static int drawn(const std::vector<unsigned char> &rows, int x0, int y0, int x1, int y1)
	{
		int n = 0;
		for (int y = y0; y < y1; y++)
			for (int x = x0; x < x1; x++) {
				const unsigned char *p = &rows[(y * WIDTH + x) * 3];
				n += p[0] + p[1] + p[2] > 0;
			}
		return n;
	}
};

TEST_F(GameScreen, TheDemoIslandWithTheOwnActorAndTheHudFrame)
{
	change_map("./maps/demo");
	ASSERT_EQ(1, map_loaded.load());
	std::vector<uint8_t> me = new_actor(1, 192, 348, "Alix");
	ASSERT_GE(handle_add_new_actor(me.data(), static_cast<int>(me.size())), 0);
	if (actors_list_mutex)
		SDL_mutexV(actors_list_mutex);
	own_actor_id = 1;
	own_actor = find_actor_by_id(1);
	ASSERT_NE(nullptr, own_actor);
	camera_snap_pending = 1;
	rx = -60, rz = 180, zoom_level = new_zoom_level = 4;
	shadows_on = 1;
	daylight();
	cur_time = last_time = 5000;
	add_highlight_marker(194, 346, HIGHLIGHT_TYPE_WALK_DESTINATION);
	draw();
	std::vector<unsigned char> frame = draw();
	save(frame, "game_screen.png");

	// The 3D view is drawn; so are the column and the bar of the frame.
	EXPECT_GT(drawn(frame, 0, 0, WIDTH - 64, HEIGHT - 49), (WIDTH - 64) * (HEIGHT - 49) * 9 / 10);
	EXPECT_GT(drawn(frame, WIDTH - 64, 64, WIDTH, HEIGHT), 64 * (HEIGHT - 64) * 9 / 10);
	EXPECT_GT(drawn(frame, 0, HEIGHT - 49, WIDTH, HEIGHT), WIDTH * 49 * 9 / 10);

	// Without the frame the 3D view takes the whole window.
	hud_width = hud_bottom_height = 0;
	set_projection_matrix();
	std::vector<unsigned char> bare = draw();
	int same = 0;
	for (int x = WIDTH - 64; x < WIDTH; x++)
		for (int y = 100; y < 200; y++)
			same += memcmp(&bare[(y * WIDTH + x) * 3], &frame[(y * WIDTH + x) * 3], 3) == 0;
	EXPECT_LT(same, 64 * 100 / 2) << "the right column is the HUD's, not the world's";
	EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
}

// The line being typed in the game shows at once, over a dark band, where
// the input field sits (26 + 49 pixels above the bottom).
TEST_F(GameScreen, TheLineBeingTypedShowsOverADarkBand)
{
	change_map("./maps/demo");
	ASSERT_EQ(1, map_loaded);
	std::vector<uint8_t> me = new_actor(1, 192, 348, "Alix");
	ASSERT_GE(handle_add_new_actor(me.data(), static_cast<int>(me.size())), 0);
	if (actors_list_mutex)
		SDL_mutexV(actors_list_mutex);
	own_actor_id = 1;
	own_actor = find_actor_by_id(1);
	ASSERT_NE(nullptr, own_actor);
	camera_snap_pending = 1;
	rx = -60, rz = 180, zoom_level = new_zoom_level = 4;
	daylight();
	cur_time = last_time = 5000;
	clear_input_field();
	draw();
	const std::vector<unsigned char> before = draw();
	for (const char *c = "Salut Paul"; *c; c++)
		keypress_in_window(game_window_id, 200, 200, static_cast<uint32_t>(*c), static_cast<uint32_t>(*c));
	ASSERT_STREQ("Salut Paul", input_line.text);
	ASSERT_NE(nullptr, input_widget);
	const std::vector<unsigned char> typed = draw();
	save(typed, "game_screen_typing.png");
	clear_input_field();

	long light_before = 0, light_typed = 0;
	int letters = 0;
	for (int y = HEIGHT - 75; y < HEIGHT - 49; y++)
		for (int x = 0; x < WIDTH - 64; x++) {
			const unsigned char *b = &before[(y * WIDTH + x) * 3], *t = &typed[(y * WIDTH + x) * 3];
			light_before += b[0] + b[1] + b[2];
			light_typed += t[0] + t[1] + t[2];
			// The typed line's colour: white (dark_channeltext 0).
			letters += t[0] > 200 && t[1] > 200 && t[2] > 200 && !(b[0] > 200 && b[1] > 200 && b[2] > 200);
		}
	EXPECT_LT(light_typed, light_before * 3 / 4) << "no dark band behind the line";
	EXPECT_GT(letters, 40) << "the typed letters are not drawn";
}

// Clicks on flat ground (every walk cell at the level of the tiles, no
// objects) between frames, as the event loop delivers them: both pickers
// give the cell under the pointer, the view's middle being the own actor's.
TEST_F(GameScreen, BothPickersGiveTheCellUnderThePointerOnFlatGround)
{
	change_map("./maps/demo");
	ASSERT_EQ(1, map_loaded);
	destroy_all_3d_objects();
	destroy_all_2d_objects();
	const size_t cells = static_cast<size_t>(tile_map_size_x) * 6 * tile_map_size_y * 6;
	memset(height_map, 11, cells);
	ASSERT_FLOAT_EQ(0.0f, get_tile_height(192, 348)) << "level 11 is the tiles' own height";
	std::vector<uint8_t> me = new_actor(1, 192, 348, "Alix");
	ASSERT_GE(handle_add_new_actor(me.data(), static_cast<int>(me.size())), 0);
	if (actors_list_mutex)
		SDL_mutexV(actors_list_mutex);
	own_actor_id = 1;
	own_actor = find_actor_by_id(1);
	ASSERT_NE(nullptr, own_actor);
	camera_snap_pending = 1;
	rx = -60, rz = 45, zoom_level = new_zoom_level = 4;
	daylight();
	cur_time = last_time = 5000;
	draw();
	save(draw(), "game_screen_flat_ground.png");

	// The middle of the 3D view looks at the own actor's cell.
	mouse_x = (WIDTH - 64) / 2, mouse_y = (HEIGHT - 49) / 2;
	short x = -1, y = -1;
	pick_cell_by_ray(&x, &y);
	EXPECT_NEAR(192, x, 2);
	EXPECT_NEAR(348, y, 2);
	// A grid of clicks over the ground, away from the actor's body.
	int tried = 0;
	for (int my = 40; my < HEIGHT - 60; my += 45)
		for (int mx = 30; mx < WIDTH - 80; mx += 60) {
			if (abs(mx - (WIDTH - 64) / 2) < 50 && abs(my - (HEIGHT - 49) / 2) < 90)
				continue;
			mouse_x = mx, mouse_y = my;
			short ray_x = -1, ray_y = -1, depth_x = -1, depth_y = -1;
			pick_cell_by_ray(&ray_x, &ray_y);
			pick_cell_by_depth(&depth_x, &depth_y);
			EXPECT_NEAR(ray_x, depth_x, 1) << "at " << mx << "," << my;
			EXPECT_NEAR(ray_y, depth_y, 1) << "at " << mx << "," << my;
			tried++;
		}
	EXPECT_GT(tried, 40);
	// Up the screen is farther from the camera: the cells differ.
	mouse_x = 300, mouse_y = 60;
	short far_x = -1, far_y = -1;
	pick_cell_by_depth(&far_x, &far_y);
	mouse_y = 380;
	short near_x = -1, near_y = -1;
	pick_cell_by_depth(&near_x, &near_y);
	EXPECT_GT(abs(far_x - near_x) + abs(far_y - near_y), 10);
}

TEST_F(GameScreen, WithoutAnOwnActorTheGameWindowDrawsNothing)
{
	change_map("./maps/demo");
	own_actor = nullptr;
	own_actor_id = -1;
	std::vector<unsigned char> frame = draw();
	EXPECT_EQ(0, drawn(frame, 0, 0, WIDTH - 64, HEIGHT - 49));
}

} // namespace
