// The editor's window on Xvfb with Mesa's software renderer: its buffers,
// its windows drawn with every flag and coloured text in the demo data's
// fonts and title strip (read back with glReadPixels and kept as
// build/screens/editor_windows.png), the ground tiles, 3D and 2D objects,
// and one pass of the main loop with
// its GTK pump.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include <GL/gl.h>
#include <gtk/gtk.h>
#include <SDL/SDL.h>

#include "base/qvloggingwrapper.h"
#include "io/qvpathwrapper.h"
#include "io/zip_archives.h"
#include "map_editor/camera.h"
#include "map_editor/interface.h"
#include "map_editor/lights.h"
#include "map_editor/main.h"
#include "map_editor/main_loop.h"
#include "map_editor/map_io.h"
#include "map_editor/objects_2d.h"
#include "map_editor/objects_3d.h"
#include "map_editor/tile_map.h"
#include "map_editor/window_manager.h"
#include "render/font.h"
#include "render/textures.h"
#include "support/gl_window.h"
#include "support/sdl_video.h"
#include "support/test_support.h"
#include "world_writers.h"

namespace
{

const int screen_w = 640;
const int screen_h = 480;

struct rgb {
	int r, g, b;
};

class EditorScreen : public testing::Test
{
protected:
	static void SetUpTestSuite()
	{
		qvtest::use_temporary_home();
		init_logging("log");
		ASSERT_EQ(0, chdir(QV_DATA_DIR));
		ASSERT_EQ(0, qvtest::start_sdl_video());
		window_width = screen_w;
		window_height = screen_h;
		init_texture_cache();
		init_gl();
		window_resize();
		set_gl_state();
		init_gl_extensions();
		ASSERT_EQ(1, init_fonts());
		icons_text = load_texture_cached("./textures/gamebuttons.bmp", TEXTURE_INTERFACE);
	}

	static void TearDownTestSuite()
	{
		cleanup_fonts();
		free_texture_cache();
		qvtest::stop_sdl_video();
	}

	static void draw_windows_frame()
	{
		glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
		Enter2DMode();
		display_windows(1);
		Leave2DMode();
		glFinish();
	}

	static rgb pixel(const std::vector<unsigned char> &rows, int x, int y)
	{
		const unsigned char *p = &rows[(static_cast<size_t>(y) * screen_w + x) * 3];
		return {p[0], p[1], p[2]};
	}

	// How many pixels of the box pass the test.
	template <typename F>
	static int count_in(const std::vector<unsigned char> &rows, int x0, int y0, int x1, int y1, F test)
	{
		int n = 0;
		for (int y = y0; y < y1; y++)
			for (int x = x0; x < x1; x++)
				n += test(pixel(rows, x, y)) ? 1 : 0;
		return n;
	}
};

int draw_coloured_words(window_record *)
{
	draw_string(10, 30, reinterpret_cast<const unsigned char *>("\x82Vert \x86Rouge \x85" "Blanc"), 1);
	return 1;
}

int draw_plain_word(window_record *)
{
	draw_string(10, 10, reinterpret_cast<const unsigned char *>("Bordure"), 1);
	return 1;
}

TEST_F(EditorScreen, WindowHasStencilAndDepthBits)
{
	int stencil = 0, depth = 0;
	ASSERT_EQ(0, SDL_GL_GetAttribute(SDL_GL_STENCIL_SIZE, &stencil));
	ASSERT_EQ(0, SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &depth));
	EXPECT_EQ(8, stencil);
	EXPECT_GE(depth, 16);
	SDL_Surface *screen = SDL_GetVideoSurface();
	ASSERT_NE(nullptr, screen);
	EXPECT_EQ(screen_w, screen->w);
	EXPECT_EQ(screen_h, screen->h);
	char *caption = nullptr, *icon = nullptr;
	SDL_WM_GetCaption(&caption, &icon);
	EXPECT_STREQ("Editeur des Valdrune", caption);
	EXPECT_STREQ("Editeur pour VD", icon);
}

TEST_F(EditorScreen, WindowsWithEveryFlagAndColouredText)
{
	const int full = create_window("Fen\xeatre d'essai", 0, 0, 20, 40, 300, 150, ELW_WIN_DEFAULT);
	set_window_handler(full, ELW_HANDLER_DISPLAY, draw_coloured_words);
	const int bordered = create_window("", 0, 0, 340, 40, 280, 100, ELW_SHOW | ELW_TITLE_BAR | ELW_USE_BORDER);
	set_window_handler(bordered, ELW_HANDLER_DISPLAY, draw_plain_word);
	const int filled = create_window("fond", 0, 0, 20, 260, 200, 100, ELW_SHOW | ELW_USE_BACKGROUND);
	set_window_color(filled, ELW_COLOR_BACK, 0.2f, 0.2f, 0.6f, 0.5f);
	const int behind = create_window("dessous", 0, 0, 150, 300, 200, 100,
		ELW_SHOW | ELW_SHOW_LAST | ELW_USE_BACKGROUND);
	set_window_color(behind, ELW_COLOR_BACK, 0.6f, 0.1f, 0.1f, 0.5f);
	const int hidden = create_window("cach\xe9" "e", 0, 0, 400, 300, 200, 100, ELW_USE_BACKGROUND);
	set_window_color(hidden, ELW_COLOR_BACK, 1.0f, 1.0f, 1.0f, 0.0f);

	draw_windows_frame();
	const std::vector<unsigned char> rows = qvtest::read_rgb_rows(screen_w, screen_h);
	ASSERT_EQ(0, qvtest::save_rgb_png(rows.data(), screen_w, screen_h, qvtest::screen_path("editor_windows.png")));

	// The title strip: leather, lit from above, on the bar above the body.
	const rgb strip = pixel(rows, 20 + 40, 40 - 8);
	EXPECT_GT(strip.r, strip.g);
	EXPECT_GT(strip.g, strip.b);
	EXPECT_GT(strip.r, 60);
	// Its rounded left end leaves the corner out.
	const rgb corner = pixel(rows, 20, 40 - 16);
	EXPECT_LT(corner.r + corner.g + corner.b, 30);
	// The name plate is black in the middle of the bar, with the name in
	// the border colour.
	auto name_colour = [](rgb p) { return p.r > 120 && p.g > 80 && p.b < p.g; };
	auto black = [](rgb p) { return p.r + p.g + p.b < 30; };
	EXPECT_GT(count_in(rows, 150, 24, 190, 40, name_colour), 10);
	EXPECT_GT(count_in(rows, 150, 24, 190, 40, black), 100);
	// The border lines around the second window, in (0.77, 0.57, 0.39).
	auto border = [](rgb p) { return p.r > 180 && p.r < 210 && p.g > 130 && p.g < 160 && p.b > 85 && p.b < 115; };
	EXPECT_GT(count_in(rows, 340, 139, 620, 142, border), 200);
	EXPECT_GT(count_in(rows, 338, 60, 342, 130, border), 60);
	// The coloured words: green, then red, then white.
	EXPECT_GT(count_in(rows, 25, 65, 90, 95, [](rgb p) { return p.g > 150 && p.g > p.r + 25; }), 15);
	EXPECT_GT(count_in(rows, 80, 65, 180, 95, [](rgb p) { return p.r > 150 && p.r > p.g + 80; }), 15);
	EXPECT_GT(count_in(rows, 25, 50, 320, 190, [](rgb p) { return p.r > 200 && p.g > 200 && p.b > 200; }), 15);
	// The close box's lines and its X in the top-right corner.
	EXPECT_GT(count_in(rows, 300, 40, 320, 62, border), 15);
	// The plain word inside the border is drawn whole: white pixels.
	EXPECT_GT(count_in(rows, 345, 45, 440, 75, [](rgb p) { return p.r > 200 && p.g > 200 && p.b > 200; }), 15);
	// The filled body: its colour added over black, and the window behind
	// shows only where the normal one does not cover it.
	const rgb fill = pixel(rows, 60, 300);
	EXPECT_NEAR(51, fill.r, 4);
	EXPECT_NEAR(153, fill.b, 4);
	// Over the window behind: its colour weighed by the alpha, plus the new.
	const rgb overlap = pixel(rows, 200, 320);
	EXPECT_NEAR(51 + 153 / 2, overlap.r, 4);
	EXPECT_NEAR(153 + 26 / 2, overlap.b, 4);
	const rgb behind_only = pixel(rows, 300, 380);
	EXPECT_NEAR(153, behind_only.r, 4);
	// The hidden window draws nothing.
	EXPECT_EQ(0, count_in(rows, 400, 300, 600, 400, [](rgb p) { return p.r + p.g + p.b > 0; }));
}

// The ground tiles of a 4 x 4 map under the start-up's projection (the
// camera at the map's corner), without lighting: only ground tiles draw.
std::vector<unsigned char> draw_ground(uint8_t tile)
{
	new_map(4, 4);
	memset(tile_map, tile, 16);
	tile_map[1] = 255;
	load_map_tiles();
	window_resize();
	glDisable(GL_LIGHTING);
	glDisable(GL_BLEND);
	glDisable(GL_ALPHA_TEST);
	glColor3f(1.0f, 1.0f, 1.0f);
	glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
	draw_tile_map();
	glFinish();
	std::vector<unsigned char> rows = qvtest::read_rgb_rows(screen_w, screen_h);
	destroy_map();
	return rows;
}

TEST_F(EditorScreen, OnlyGroundTilesAreDrawn)
{
	auto lit = [](rgb p) { return p.r + p.g + p.b > 0; };
	for (uint8_t water : {uint8_t(0), uint8_t(231), uint8_t(254), uint8_t(255)})
		EXPECT_EQ(0, count_in(draw_ground(water), 0, 0, screen_w, screen_h, lit)) << int(water);
	// Ground: the view shows x from -4 to 4 and y from -3 to 3 world units;
	// tile (0, 0) fills x 0 to 3 of its upper half, the hole at tile (1, 0)
	// leaves x 3 to 4 black, and nothing lies below y 0 or left of x 0.
	const std::vector<unsigned char> ground = draw_ground(1);
	EXPECT_EQ(0, qvtest::save_rgb_png(ground.data(), screen_w, screen_h, qvtest::screen_path("editor_ground_tiles.png")));
	EXPECT_EQ((555 - 325) * (235 - 5), count_in(ground, 325, 5, 555, 235, lit));
	EXPECT_EQ(0, count_in(ground, 565, 0, screen_w, screen_h / 2, lit));
	EXPECT_EQ(0, count_in(ground, 0, screen_h / 2 + 2, screen_w, screen_h, lit));
	EXPECT_EQ(0, count_in(ground, 0, 0, screen_w / 2 - 2, screen_h, lit));
}

// A unit box standing at the origin, one material, alpha-tested or not,
// with or without normals, into the data folder.
void put_box(const qvtest::TempDir &data, const std::string &name, bool alpha, bool normals)
{
	qvdata::mesh_description mesh;
	mesh.options = normals ? qvdata::MESH_NORMAL : 0;
	qvdata::add_box(&mesh, -0.5f, -0.5f, 0.0f, 0.5f, 0.5f, 1.0f);
	qvdata::mesh_material material;
	material.options = alpha ? 1 : 0;
	material.texture = "none.png";
	material.index_count = static_cast<uint32_t>(mesh.indices.size());
	mesh.materials.push_back(material);
	qvdata::finish_mesh(&mesh);
	const std::string path = data.file(name);
	qvtest::make_dirs(path.substr(0, path.find_last_of('/')));
	ASSERT_TRUE(qvdata::save_file(path, qvdata::write_q3d(mesh)));
}

// The meshes in a data folder of their own, for the 3D objects' tests.
class Editor3dScreen : public EditorScreen
{
protected:
	void SetUp() override
	{
		saved_datadir = datadir;
		set_datadir((data.path() + "/").c_str());
		init_zip_archives();
		init_q3d_cache();
		put_box(data, "3dobjects/box.q3d", false, true);
		put_box(data, "3dobjects/leaf.q3d", true, true);
		put_box(data, "3dobjects/flat.q3d", true, false);
		camera_x = camera_y = 0.0f;
		dungeon = 0;
		night_shadows_on = 0;
		window_resize();
		glDisable(GL_TEXTURE_2D);
		glDisable(GL_BLEND);
		glDisable(GL_ALPHA_TEST);
		glDisable(GL_DEPTH_TEST);
		glEnable(GL_LIGHTING);
		for (int i = 0; i < 8; i++)
			glDisable(GL_LIGHT0 + i);
		const GLfloat ambient[4] = {0.2f, 0.2f, 0.2f, 1.0f};
		glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
	}
	void TearDown() override
	{
		destroy_all_3d_objects();
		flag_for_destruction();
		destroy_the_flagged();
		clear_zip_archives();
		set_datadir(saved_datadir.c_str());
		glDisable(GL_LIGHTING);
		dungeon = 0;
		night_shadows_on = 0;
	}

	// The object drawn alone over a dark blue ground.
	static std::vector<unsigned char> draw_alone(int id)
	{
		glClearColor(0.0f, 0.0f, 0.5f, 0.0f);
		glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
		draw_3d_object(objects_list[id]);
		glFinish();
		glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
		return qvtest::read_rgb_rows(screen_w, screen_h);
	}

	qvtest::TempDir data;
	std::string saved_datadir;
};

// The view shows x from -4 to 4 and y from -3 to 3: a box at (1, 1)
// covers about 38 pixels around (397, 163); (1, -1) around (397, 317).
TEST_F(Editor3dScreen, SelfLitObjectIsItsColourUnlitOnlyAtNightOrIndoors)
{
	struct {
		uint8_t self_lit;
		int dungeon, night;
		rgb seen;
	} cases[] = {
		{1, 1, 0, {255, 0, 0}},
		{1, 0, 1, {255, 0, 0}},
		{1, 0, 0, {51, 51, 51}}, // lit white: the scene's ambient only
		{0, 1, 1, {51, 51, 51}},
	};
	for (const auto &c : cases) {
		ASSERT_EQ(0, add_q3d_at_id(0, "./3dobjects/box.q3d", 1, 1, 0, 0, 0, 0, c.self_lit, 0, 1, 0, 0));
		dungeon = static_cast<unsigned char>(c.dungeon);
		night_shadows_on = c.night;
		const std::vector<unsigned char> rows = draw_alone(0);
		const rgb p = pixel(rows, 397, 163);
		EXPECT_NEAR(c.seen.r, p.r, 2) << int(c.self_lit) << c.dungeon << c.night;
		EXPECT_NEAR(c.seen.g, p.g, 2) << int(c.self_lit) << c.dungeon << c.night;
		EXPECT_NEAR(0, pixel(rows, 397, 317).r, 0);
		EXPECT_EQ(GL_TRUE, glIsEnabled(GL_LIGHTING));
		EXPECT_EQ(GL_FALSE, glIsEnabled(GL_COLOR_MATERIAL));
	}
}

TEST_F(Editor3dScreen, BlendedObjectAddsToWhatIsBehind)
{
	dungeon = 1;
	ASSERT_EQ(0, add_q3d("./3dobjects/box.q3d", 1, -1, 0, 0, 0, 0, 1, 1, 1, 0, 0));
	const std::vector<unsigned char> rows = draw_alone(0);
	EXPECT_EQ(0, qvtest::save_rgb_png(rows.data(), screen_w, screen_h, qvtest::screen_path("editor_3d_object.png")));
	const rgb p = pixel(rows, 397, 317);
	EXPECT_NEAR(255, p.r, 1);
	EXPECT_NEAR(0, p.g, 1);
	EXPECT_NEAR(128, p.b, 2);
	EXPECT_EQ(0, pixel(rows, 397, 163).r);
	EXPECT_EQ(GL_FALSE, glIsEnabled(GL_BLEND));
	// Turned by 45 degrees about z, its corner reaches farther along x.
	ASSERT_EQ(0, add_q3d_at_id(0, "./3dobjects/box.q3d", 1, -1, 0, 0, 0, 45, 1, 1, 1, 0, 0));
	const std::vector<unsigned char> turned = draw_alone(0);
	EXPECT_GT(pixel(turned, 397 + 50, 317).r, 200);
	EXPECT_EQ(0, pixel(rows, 397 + 50, 317).r);
}

TEST_F(Editor3dScreen, AlphaThresholdFollowsTheNormals)
{
	struct {
		const char *mesh;
		float threshold;
	} cases[] = {{"./3dobjects/leaf.q3d", 0.06f}, {"./3dobjects/flat.q3d", 0.23f}};
	for (const auto &c : cases) {
		glAlphaFunc(GL_ALWAYS, 0.0f);
		ASSERT_EQ(0, add_q3d_at_id(0, c.mesh, 1, 1, 0, 0, 0, 0, 0, 0, 1, 1, 1));
		draw_alone(0);
		GLfloat threshold = 0.0f;
		glGetFloatv(GL_ALPHA_TEST_REF, &threshold);
		EXPECT_NEAR(c.threshold, threshold, 1e-3f) << c.mesh;
		// The last material was alpha-tested: the test is off and culling on again.
		EXPECT_EQ(GL_FALSE, glIsEnabled(GL_ALPHA_TEST));
		EXPECT_EQ(GL_TRUE, glIsEnabled(GL_CULL_FACE));
	}
	glDisable(GL_CULL_FACE);
}

TEST_F(Editor3dScreen, OnlyLiveObjectsNearTheCameraAreDrawn)
{
	zoom_level = 3.0f;
	cur_time = 1234;
	ASSERT_EQ(0, add_q3d("./3dobjects/box.q3d", 17, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1));
	ASSERT_EQ(1, add_q3d("./3dobjects/box.q3d", 20, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1));
	ASSERT_EQ(2, add_q3d("./3dobjects/box.q3d", 1, 1, 0, 0, 0, 0, 0, 0, 1, 1, 1));
	ASSERT_EQ(3, add_q3d_placeholder("./3dobjects/gone.q3d", 1, 1, 0, 0, 0, 0, 0, 0, 1, 1, 1));
	objects_list[2]->blended = OBJ_3D_DELETED;
	display_objects();
	glFinish();
	EXPECT_EQ(1234u, objects_list[0]->last_drawn);
	EXPECT_EQ(0u, objects_list[1]->last_drawn);
	EXPECT_EQ(0u, objects_list[2]->last_drawn);
	EXPECT_EQ(0u, objects_list[3]->last_drawn);
	EXPECT_EQ(GL_FALSE, glIsEnabled(GL_CULL_FACE));
	EXPECT_EQ(GL_FALSE, glIsEnabled(GL_VERTEX_ARRAY));
}

// 2D objects of one untextured 2 x 2 definition of each kind, drawn white
// and unlit from above: a decal lies flat and covers its square, a fence
// and a plant stand on edge and cover nothing.
TEST_F(Editor3dScreen, GroundDecalsLieFlatFencesAndPlantsStandUp)
{
	init_2d_obj_cache();
	for (const char *type : {"ground", "fence", "plant"}) {
		qvdata::obj_2d_definition def;
		def.texture = "none.png";
		def.type = type;
		def.x_size = 2, def.y_size = 2;
		ASSERT_TRUE(qvdata::save_file(data.file(std::string("2dobjects/") + type + ".2d0"),
			qvdata::write_obj_2d_def(def)));
	}
	ASSERT_EQ(0, add_2d_obj("./2dobjects/ground.2d0", 1, 1, 0, 0, 0, 0));
	ASSERT_EQ(1, add_2d_obj("./2dobjects/fence.2d0", 1, -1, 0, 0, 0, 0));
	ASSERT_EQ(2, add_2d_obj("./2dobjects/plant.2d0", -2, -1, 0, 0, 0, 0));
	glDisable(GL_LIGHTING);
	glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
	glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
	zoom_level = 3.0f;
	display_2d_objects();
	glFinish();
	const std::vector<unsigned char> rows = qvtest::read_rgb_rows(screen_w, screen_h);
	EXPECT_EQ(0, qvtest::save_rgb_png(rows.data(), screen_w, screen_h, qvtest::screen_path("editor_2d_object.png")));
	auto white = [](rgb p) { return p.r > 250 && p.g > 250 && p.b > 250; };
	// The decal: x 0 to 2, y 0 to 2, 80 pixels a unit, the view's centre
	// at (320, 240) with y upwards.
	EXPECT_NEAR(160 * 160, count_in(rows, 315, 75, 485, 245, white), 2 * 160 + 4);
	EXPECT_EQ(0, count_in(rows, 0, 250, screen_w, screen_h, white));
	GLfloat threshold = 0.0f;
	glGetFloatv(GL_ALPHA_TEST_REF, &threshold);
	EXPECT_NEAR(DEFAULT_2D_ALPHA, threshold, 1e-3f);
	EXPECT_EQ(GL_FALSE, glIsEnabled(GL_ALPHA_TEST));
	destroy_all_2d_objects();
}

int timeout_runs = 0;
gboolean count_timeout(gpointer)
{
	timeout_runs++;
	return FALSE;
}

TEST_F(EditorScreen, GtkTimeoutFiresWithinOnePass)
{
	init_gtk();
	set_numeric_locale();
	timeout_runs = 0;
	g_timeout_add(0, count_timeout, nullptr);
	limit_fps = 0;
	auto_save_time = 0;
	main_loop_pass();
	EXPECT_EQ(1, timeout_runs);
	// The pass drew a frame and took the tick.
	EXPECT_EQ(cur_time, last_time);
}

} // namespace
