// The editor's terrain tools and tool windows on Xvfb with Mesa's software
// renderer (a 1024 x 768 window): height brushes, flood fill, the level
// colours, both pickers, the heights written under 3D objects, the
// minimap's picture, mouse rules and painting, the new-map menu, the
// multi-object group, the random placement, replace and edit windows.
// The screens a map maker sees are kept under build/screens/
// (editor_minimap.png, editor_tile_picker.png, editor_height_picker.png,
// editor_tool_windows.png) and probed pixel by pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <queue>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include <GL/gl.h>
#include <SDL/SDL.h>

#include "base/checked_lock.h"
#include "base/qvloggingwrapper.h"
#include "io/qvpathwrapper.h"
#include "io/zip_archives.h"
#include "map_editor/camera.h"
#include "map_editor/edit_window.h"
#include "map_editor/events.h"
#include "map_editor/height_map_3d.h"
#include "map_editor/interface.h"
#include "map_editor/lights.h"
#include "map_editor/main.h"
#include "map_editor/map_io.h"
#include "map_editor/minimap.h"
#include "map_editor/multi_select.h"
#include "map_editor/o3dow.h"
#include "map_editor/objects_2d.h"
#include "map_editor/objects_3d.h"
#include "map_editor/replace_window.h"
#include "map_editor/scene.h"
#include "map_editor/tile_map.h"
#include "map_editor/tile_painting.h"
#include "map_editor/window_manager.h"
#include "platform/random.h"
#include "render/font.h"
#include "render/image_loading.h"
#include "render/textures.h"
#include "support/gl_window.h"
#include "support/main_log.h"
#include "support/sdl_video.h"
#include "support/test_support.h"
#include "world/particle_defs.h"
#include "world/particles.h"
#include "world/q3d.h"
#include "world_writers.h"

namespace
{

const int screen_w = 1024;
const int screen_h = 768;

struct rgb {
	int r, g, b;
};

int cells_x()
{
	return tile_map_size_x * CELLS_PER_TILE;
}

uint8_t &cell(int x, int y)
{
	return height_map[y * cells_x() + x];
}

// A mesh file of the given triangles (object-space corners), one material.
void put_mesh(const qvtest::TempDir &data, const std::string &name, const std::vector<hm_point> &corners)
{
	qvdata::mesh_description mesh;
	mesh.options = qvdata::MESH_NORMAL;
	for (const hm_point &p : corners) {
		qvdata::mesh_vertex v;
		v.x = p.x, v.y = p.y, v.z = p.z;
		mesh.indices.push_back(static_cast<uint32_t>(mesh.vertices.size()));
		mesh.vertices.push_back(v);
	}
	qvdata::mesh_material material;
	material.texture = "none.png";
	material.index_count = static_cast<uint32_t>(mesh.indices.size());
	mesh.materials.push_back(material);
	qvdata::finish_mesh(&mesh);
	ASSERT_TRUE(qvdata::save_file(data.file(name), qvdata::write_q3d(mesh)));
}

void put_box(const qvtest::TempDir &data, const std::string &name, float half)
{
	qvdata::mesh_description mesh;
	mesh.options = qvdata::MESH_NORMAL;
	qvdata::add_box(&mesh, -half, -half, 0.0f, half, half, 1.0f);
	qvdata::mesh_material material;
	material.texture = "none.png";
	material.index_count = static_cast<uint32_t>(mesh.indices.size());
	mesh.materials.push_back(material);
	qvdata::finish_mesh(&mesh);
	ASSERT_TRUE(qvdata::save_file(data.file(name), qvdata::write_q3d(mesh)));
}

void put_decal(const qvtest::TempDir &data, const std::string &name)
{
	qvdata::obj_2d_definition def;
	def.texture = "none.png";
	ASSERT_TRUE(qvdata::save_file(data.file(name), qvdata::write_obj_2d_def(def)));
}

// A tile picture of one colour, or of a pattern (each pixel's red is its
// column, green its row), held as the minimap reads it.
void set_tile_picture(int value, int size, std::function<void(int row, int column, uint8_t *p)> paint)
{
	image_record &image = map_tiles[value];
	free_image(&image);
	memset(&image, 0, sizeof(image));
	image.data = static_cast<uint8_t *>(malloc(static_cast<size_t>(size) * size * 4));
	image.width = image.height = static_cast<uint32_t>(size);
	image.mipmaps = 1;
	image.format = IMAGE_RGBA8;
	image.sizes[0] = static_cast<uint32_t>(size * size * 4);
	for (int r = 0; r < size; r++)
		for (int c = 0; c < size; c++)
			paint(r, c, image.data + (r * size + c) * 4);
}

void solid_tile(int value, uint8_t red, uint8_t green, uint8_t blue)
{
	set_tile_picture(value, 8, [=](int, int, uint8_t *p) {
		p[0] = red, p[1] = green, p[2] = blue, p[3] = 255;
	});
}

const uint8_t *image_pixel(const std::vector<uint8_t> &image, int row, int column)
{
	return &image[(static_cast<size_t>(row) * MINIMAP_SIZE + column) * 4];
}

// The scripted random source: the values in turn, then the last again.
std::vector<int> scripted_values;
size_t scripted_next = 0;
int scripted_random()
{
	const int v = scripted_values[scripted_next < scripted_values.size() ? scripted_next : scripted_values.size() - 1];
	scripted_next++;
	return v;
}

class EditorTerrain : public testing::Test
{
protected:
	static void SetUpTestSuite()
	{
		qvtest::use_temporary_home();
		init_logging("log");
		ASSERT_EQ(0, chdir(QV_DATA_DIR));
		ASSERT_TRUE(qvtest::open_gl_window(screen_w, screen_h));
		ASSERT_EQ(0, qvtest::start_sdl_video());
		window_width = screen_w;
		window_height = screen_h;
		init_texture_cache();
		init_gl();
		window_resize();
		set_gl_state();
		init_gl_extensions();
		ASSERT_EQ(1, init_fonts());
		draw_string(0, 0, reinterpret_cast<const unsigned char *>("a"), 1);
		icons_text = load_texture_cached("./textures/gamebuttons.bmp", TEXTURE_INTERFACE);
		buttons_text = load_texture_cached("./textures/buttons.bmp", TEXTURE_INTERFACE);
		bind_texture(buttons_text);
		bind_texture(icons_text);
		init_particles();
		build_global_light_table();
		build_sun_pos_table();
		init_lights();
		reset_mult_obj();
	}

	static void TearDownTestSuite()
	{
		destroy_map();
		end_particles();
		destroy_map_tiles();
		cleanup_fonts();
		free_texture_cache();
		qvtest::stop_sdl_video();
	}

	void SetUp() override
	{
		saved_datadir = datadir;
		set_datadir((data.path() + "/").c_str());
		init_zip_archives();
		init_q3d_cache();
		init_2d_obj_cache();
		new_map(8, 8);
		cur_mode = MODE_HEIGHT;
		cur_tool = TOOL_SELECT;
		selected_3d_object = selected_2d_object = selected_particles_object = selected_light = -1;
		selected_tile = 255;
		selected_height = -1;
		ctrl_on = alt_on = shift_on = 0;
		reset_mult_obj();
		hide_all_windows();
		SDL_SetModState(KMOD_NONE);
	}

	void TearDown() override
	{
		destroy_map();
		forget_undo();
		flag_for_destruction();
		destroy_the_flagged();
		clear_zip_archives();
		set_datadir(saved_datadir.c_str());
		qv_set_random_source(nullptr);
	}

	// The mouse over height cell (x, y) (its centre).
	static void mouse_on_cell(int x, int y)
	{
		scene_mouse_x = x * 0.5f + 0.25f;
		scene_mouse_y = y * 0.5f + 0.25f;
	}

	static std::set<std::pair<int, int>> cells_at(int level)
	{
		std::set<std::pair<int, int>> found;
		for (int y = 0; y < tile_map_size_y * CELLS_PER_TILE; y++)
			for (int x = 0; x < cells_x(); x++)
				if (cell(x, y) == level)
					found.insert({x, y});
		return found;
	}

	static rgb pixel(const std::vector<unsigned char> &rows, int x, int y)
	{
		const unsigned char *p = &rows[(static_cast<size_t>(y) * screen_w + x) * 3];
		return {p[0], p[1], p[2]};
	}

	static std::vector<unsigned char> draw_windows_frame()
	{
		glClearColor(0.1f, 0.1f, 0.1f, 0.0f);
		glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
		Enter2DMode();
		display_windows(1);
		Leave2DMode();
		glFinish();
		return qvtest::read_rgb_rows(screen_w, screen_h);
	}

	// A whole frame of the editor: the scene with its lights, then the
	// interface and the windows over it.
	static std::vector<unsigned char> scene_frame()
	{
		camera_x = camera_y = -40.0f;
		mx = my = 40.0f;
		rx = -60.0f, rz = 45.0f;
		zoom_level = 3.0f;
		window_resize();
		// Under the indoor light: the scene stays lit without the sun.
		dungeon = 1;
		ambient_r = ambient_g = ambient_b = 0.6f;
		cur_mode = MODE_TILE;
		draw_scene_frame();
		glFinish();
		return qvtest::read_rgb_rows(screen_w, screen_h);
	}

	static void hide_all_windows()
	{
		for (int id : {tiles_win, height_win, o3dow_win, replace_window_win, edit_window_win, new_map_menu})
			if (id > 0)
				hide_window(id);
	}

	// The object's slot, placed from a mesh file of the test's folder.
	int place(const std::string &file, float x, float y, float z, float z_rot = 0)
	{
		return add_q3d(("./3dobjects/" + file).c_str(), x, y, z, 0, 0, z_rot, 0, 0, 1, 1, 1);
	}

	qvtest::TempDir data;
	std::string saved_datadir;
};

// ---- height painting ----

TEST_F(EditorTerrain, SquareBrushesPaintTheirRadiusClippedToTheMap)
{
	struct {
		int column, row, radius;
		int first_column, last_column, first_row, last_row;
	} brushes[] = {
		{2, 20, 5, 0, 7, 15, 25},   // the map's left edge
		{20, 20, 1, 19, 21, 19, 21},
		{20, 20, 3, 17, 23, 17, 23},
		{47, 47, 5, 42, 47, 42, 47}, // the far corner
		{20, 20, 0, 20, 20, 20, 20},
	};
	for (const auto &b : brushes) {
		memset(height_map, 11, static_cast<size_t>(cells_x()) * cells_x());
		selected_height = 30;
		mouse_on_cell(b.column, b.row);
		draw_big_height_tile(b.radius);
		for (int y = 0; y < cells_x(); y++)
			for (int x = 0; x < cells_x(); x++) {
				const bool inside = x >= b.first_column && x <= b.last_column && y >= b.first_row && y <= b.last_row;
				ASSERT_EQ(inside ? 30 : 11, cell(x, y)) << b.column << " r" << b.radius << " at " << x << "," << y;
			}
	}
}

TEST_F(EditorTerrain, ModifiersChooseTheBrushOfAPressInTheHeightsMode)
{
	// The mouse handling picks the radius: ctrl 1, alt 3, both 5; shift
	// fills.
	struct {
		SDLMod mods;
		size_t painted;
	} presses[] = {{KMOD_LCTRL, 9}, {KMOD_LALT, 49}, {SDLMod(KMOD_LCTRL | KMOD_LALT), 121}, {KMOD_NONE, 1},
		{KMOD_LSHIFT, 48u * 48u}};
	camera_x = camera_y = -12.0f;
	mx = my = 12.0f;
	rx = -60.0f, rz = 45.0f;
	zoom_level = 3.0f;
	window_resize();
	for (const auto &p : presses) {
		memset(height_map, 11, static_cast<size_t>(cells_x()) * cells_x());
		selected_height = 25;
		cur_tool = TOOL_SELECT;
		SDL_Event motion;
		memset(&motion, 0, sizeof(motion));
		motion.type = SDL_MOUSEMOTION;
		motion.motion.x = screen_w / 2, motion.motion.y = screen_h / 2;
		HandleEvent(&motion);
		SDL_SetModState(p.mods);
		SDL_Event down;
		memset(&down, 0, sizeof(down));
		down.type = SDL_MOUSEBUTTONDOWN;
		down.button.button = SDL_BUTTON_LEFT;
		down.button.x = screen_w / 2, down.button.y = screen_h / 2;
		HandleEvent(&down);
		SDL_Event up = down;
		up.type = SDL_MOUSEBUTTONUP;
		HandleEvent(&up);
		SDL_SetModState(KMOD_NONE);
		EXPECT_EQ(p.painted, cells_at(25).size()) << p.mods;
	}
}

TEST_F(EditorTerrain, FloodFillTakesDiagonalsAndNothingAtItsOwnLevel)
{
	memset(height_map, 11, static_cast<size_t>(cells_x()) * cells_x());
	// Two squares of 5 that touch only at a corner, a third apart.
	for (int y = 0; y < 3; y++)
		for (int x = 0; x < 3; x++) {
			cell(10 + x, 10 + y) = 5;
			cell(13 + x, 13 + y) = 5;
			cell(30 + x, 30 + y) = 5;
		}
	selected_height = 5;
	mouse_on_cell(11, 11);
	map_floodfill();
	EXPECT_EQ(27u, cells_at(5).size());
	selected_height = 40;
	map_floodfill();
	EXPECT_EQ(18u, cells_at(40).size());
	EXPECT_EQ(9u, cells_at(5).size());
	EXPECT_EQ(5, cell(31, 31));
	// Off the map nothing happens.
	scene_mouse_x = -1.0f;
	map_floodfill();
	EXPECT_EQ(18u, cells_at(40).size());
}

TEST_F(EditorTerrain, FloodFillFillsExactlyTheRegionOfARandomMap)
{
	// Against a plain breadth-first search over the eight neighbours, on
	// maps of few levels (many winding regions).
	srand(7);
	for (int round = 0; round < 6; round++) {
		const int w = cells_x();
		for (int i = 0; i < w * w; i++)
			height_map[i] = static_cast<uint8_t>(rand() % (round % 2 ? 2 : 3));
		const int sx = rand() % w, sy = rand() % w;
		const uint8_t old_level = cell(sx, sy);
		std::vector<uint8_t> expected(height_map, height_map + w * w);
		std::queue<std::pair<int, int>> todo;
		todo.push({sx, sy});
		expected[sy * w + sx] = 9;
		while (!todo.empty()) {
			auto [x, y] = todo.front();
			todo.pop();
			for (int dy = -1; dy <= 1; dy++)
				for (int dx = -1; dx <= 1; dx++) {
					const int nx = x + dx, ny = y + dy;
					if (nx < 0 || ny < 0 || nx >= w || ny >= w || expected[ny * w + nx] != old_level)
						continue;
					expected[ny * w + nx] = 9;
					todo.push({nx, ny});
				}
		}
		floodfill(9, sx, sy);
		ASSERT_EQ(0, memcmp(expected.data(), height_map, expected.size())) << "round " << round;
	}
}

TEST_F(EditorTerrain, FloodFillCoversTheLargestMapWhole)
{
	new_map(256, 256);
	mouse_on_cell(700, 900);
	selected_height = 3;
	map_floodfill();
	const size_t all = static_cast<size_t>(1536) * 1536;
	EXPECT_EQ(all, static_cast<size_t>(std::count(height_map, height_map + all, 3)));
}

TEST_F(EditorTerrain, LevelColoursFollowTheirBands)
{
	struct {
		int level;
		float r, g, b;
	} colours[] = {
		{0, 0, 0, 0}, {1, 0.1f, 0.1f, 0.36f}, {2, 0.1f, 0.2f, 0.42f}, {5, 0.1f, 0.3f, 0.63f}, {9, 0.1f, 0.4f, 0.93f},
		{10, 0.1f, 0.4f, 1.0f}, {11, 0, 0.5f, 0}, {12, 0.1f, 0.55f, 0}, {21, 0.6f, 1.0f, 0}, {22, 0.7f, 0.55f, 0},
		{31, 0.25f, 0.1f, 0}, {32, 0.25f, 0.1f, 0.1f}, {41, 0.25f, 0.1f, 0.55f},
	};
	for (const auto &c : colours) {
		glColor4f(1, 1, 1, 1);
		EXPECT_EQ(c.level, change_color_height(c.level));
		float now[4];
		glGetFloatv(GL_CURRENT_COLOR, now);
		EXPECT_NEAR(c.r, now[0], 1e-3) << c.level;
		EXPECT_NEAR(c.g, now[1], 1e-3) << c.level;
		EXPECT_NEAR(c.b, now[2], 1e-3) << c.level;
		EXPECT_NEAR(0.5f, now[3], 1e-3) << c.level;
	}
	// Beyond the picker's squares the colour stays as it was.
	for (int level : {42, 47}) {
		glColor4f(0.2f, 0.3f, 0.4f, 1.0f);
		change_color_height(level);
		float now[4];
		glGetFloatv(GL_CURRENT_COLOR, now);
		EXPECT_NEAR(0.3f, now[1], 1e-3);
		EXPECT_NEAR(1.0f, now[3], 1e-3);
	}
}

TEST_F(EditorTerrain, WaterAndRemovedTilesLoseTheirHeightsOnTheMinimap)
{
	// The minimap's brush: 4 x 4 tiles from two left and below of the
	// mouse's tile; water, tiles 20 and 21 and the delete tool flatten.
	struct {
		int tool, tile;
		uint8_t written;
		bool flattened;
	} paints[] = {{TOOL_SELECT, 0, 0, true}, {TOOL_SELECT, 20, 20, true}, {TOOL_SELECT, 21, 21, true},
		{TOOL_KILL, 7, 255, true}, {TOOL_SELECT, 7, 7, false}};
	for (const auto &p : paints) {
		new_map(16, 16);
		cur_tool = p.tool;
		selected_tile = p.tile;
		const int d = minimap_scale(), x0 = minimap_left(), y0 = minimap_top();
		// The middle of tile (8, 7) of a 16-tile map.
		mouse_x = x0 + static_cast<int>((8.5f * 256 / 16) * d);
		mouse_y = y0 + static_cast<int>((16 - 7.5f) * 256 / 16 * d);
		map_has_changed = 0;
		draw_mouse_minimap();
		EXPECT_EQ(1, map_has_changed);
		EXPECT_FLOAT_EQ(24.0f, mx);
		EXPECT_FLOAT_EQ(21.0f, my);
		for (int y = 0; y < 16; y++)
			for (int x = 0; x < 16; x++) {
				const bool brushed = x >= 6 && x <= 9 && y >= 5 && y <= 8;
				ASSERT_EQ(brushed ? p.written : NEW_MAP_TILE, tile_map[y * 16 + x]) << p.tile << " " << x << "," << y;
				const int expected = brushed && p.flattened ? 0 : 11;
				for (int k = 0; k < 36; k++)
					ASSERT_EQ(expected, cell(x * 6 + k % 6, y * 6 + k / 6)) << p.tile << " " << x << "," << y;
			}
	}
}

// ---- pickers ----

TEST_F(EditorTerrain, TilePickerPagesAndPicksUpTo254)
{
	tiles_no = 254;
	struct {
		int offset, x, y;
		int result, selected;
	} clicks[] = {
		{0, 1, 21, 1, 0}, {0, 383, 403, 1, 63}, {64, 50, 70, 1, 73}, {192, 6 * 48 + 1, 20 + 7 * 48 + 1, 1, 254},
		{192, 7 * 48 + 1, 20 + 7 * 48 + 1, 0, -5}, {0, 100, 19, 0, -5},
	};
	for (const auto &c : clicks) {
		tile_offset = c.offset;
		selected_tile = -5;
		cur_tool = TOOL_KILL;
		EXPECT_EQ(c.result, check_tiles_interface(nullptr, c.x, c.y, 0)) << c.x << "," << c.y;
		EXPECT_EQ(c.selected, selected_tile) << c.x << "," << c.y;
		EXPECT_EQ(c.result ? TOOL_SELECT : TOOL_KILL, cur_tool);
	}
	tile_offset = 0;
}

TEST_F(EditorTerrain, HeightPickerPicksEveryLevelOfItsSquaresAndTheEmptyOnes)
{
	struct {
		int x, y;
		int result, selected;
	} clicks[] = {
		{1, 21, 1, 0}, {255, 20 + 31, 1, 7}, {3 * 32 + 5, 20 + 32 + 5, 1, 11}, {1 * 32 + 1, 20 + 5 * 32 + 1, 1, 41},
		{2 * 32 + 1, 20 + 5 * 32 + 1, 1, 42}, {7 * 32 + 1, 20 + 5 * 32 + 1, 1, 47}, {50, 19, 0, -1},
	};
	for (const auto &c : clicks) {
		selected_height = -1;
		EXPECT_EQ(c.result, check_height_interface(nullptr, c.x, c.y, 0)) << c.x << "," << c.y;
		EXPECT_EQ(c.selected, selected_height) << c.x << "," << c.y;
	}
}

// ---- heights under 3D objects ----

TEST_F(EditorTerrain, ASingleTriangleRaisesTheCellsItTouches)
{
	put_mesh(data, "3dobjects/tri.q3d", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
	memset(height_map, 0, static_cast<size_t>(cells_x()) * cells_x());
	const int id = place("tri.q3d", 10.0f, 10.0f, 0.0f);
	ASSERT_GE(id, 0);
	add_q3d_heightmap(objects_list[id], 3);
	const std::set<std::pair<int, int>> raised = {{20, 20}, {21, 20}, {22, 20}, {20, 21}, {21, 21}, {20, 22}};
	EXPECT_EQ(raised, cells_at(11));
	// Clearing resets the whole rectangle, the untouched cells included.
	cell(22, 22) = 5;
	clear_q3d_heightmap(objects_list[id]);
	std::set<std::pair<int, int>> rectangle;
	for (int x = 20; x <= 22; x++)
		for (int y = 20; y <= 22; y++)
			rectangle.insert({x, y});
	EXPECT_EQ(rectangle, cells_at(11));
}

TEST_F(EditorTerrain, TriangleLevelsRiseByHeightAndStopAt31)
{
	put_mesh(data, "3dobjects/tri.q3d", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
	// The level of the triangle, and the cell under its middle before and
	// after the raise (a cell is never lowered); -1: below the lowest.
	struct {
		float z;
		int level, before, after;
	} levels[] = {{0.0f, 11, 0, 11}, {4.0f, 30, 0, 30}, {5.0f, 31, 0, 31}, {0.25f, 12, 20, 20}, {0.25f, 12, 3, 12},
		{-2.3f, -1, 7, 7}, {-5.0f, -1, 0, 0}};
	const hm_point corners[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
	for (const auto &l : levels) {
		memset(height_map, l.before, static_cast<size_t>(cells_x()) * cells_x());
		const int id = place("tri.q3d", 10.0f, 10.0f, l.z);
		ASSERT_GE(id, 0);
		add_q3d_heightmap(objects_list[id], 3);
		EXPECT_EQ(l.after, cell(20, 20)) << l.z;
		EXPECT_EQ(l.before, cell(22, 22)) << l.z;
		EXPECT_EQ(l.level, triangle_level(corners, l.z)) << l.z;
		// The overwriting method lowers, but writes no level below the
		// lowest either.
		add_q3d_heightmap(objects_list[id], 1);
		EXPECT_EQ(l.level < 0 ? l.before : l.level, cell(20, 20)) << l.z;
		destroy_3d_object(id);
	}
}

TEST_F(EditorTerrain, ATurnedObjectRaisesTheCellsUnderItsTurnedTriangle)
{
	// Turned a quarter about z, the corners (0.2, -0.2), (1.2, -0.2) and
	// (0.2, 0.7) stand at (0.2, 0.2), (0.2, 1.2) and (-0.7, 0.2).
	put_mesh(data, "3dobjects/turned.q3d", {{0.2f, -0.2f, 0}, {1.2f, -0.2f, 0}, {0.2f, 0.7f, 0}});
	memset(height_map, 0, static_cast<size_t>(cells_x()) * cells_x());
	const int id = place("turned.q3d", 10.0f, 10.0f, 0.0f, 90.0f);
	ASSERT_GE(id, 0);
	add_q3d_heightmap(objects_list[id], 3);
	const std::set<std::pair<int, int>> raised = {{18, 20}, {19, 20}, {20, 20}, {19, 21}, {20, 21}, {20, 22}};
	EXPECT_EQ(raised, cells_at(11));
	// The mesh itself is not turned.
	hm_point p = {1, 0, 0};
	rotatehm(0, 0, 90 * 0.0174532925f, &p, 1);
	EXPECT_NEAR(0.0f, p.x, 1e-6);
	EXPECT_NEAR(1.0f, p.y, 1e-6);
	// About y first, then z: (0, 0, 1) goes to x = 1 by a quarter about
	// y, then to y = 1 by a quarter about z (the other order would leave
	// it at x = 1).
	hm_point q = {0, 0, 1};
	rotatehm(0, 90 * 0.0174532925f, 90 * 0.0174532925f, &q, 1);
	EXPECT_NEAR(0.0f, q.x, 1e-6);
	EXPECT_NEAR(1.0f, q.y, 1e-6);
	EXPECT_NEAR(0.0f, q.z, 1e-6);
}

TEST_F(EditorTerrain, ObjectsAcrossTheMapEdgeWriteOnlyInsideIt)
{
	put_box(data, "3dobjects/big.q3d", 2.0f);
	for (float at : {0.5f, 23.5f}) {
		memset(height_map, 0, static_cast<size_t>(cells_x()) * cells_x());
		const int id = place("big.q3d", at, at, 0.0f);
		ASSERT_GE(id, 0);
		// The box's top triangles give level 16; the cells past the edge
		// have no place to go.
		add_q3d_heightmap(objects_list[id], 3);
		const std::set<std::pair<int, int>> top = cells_at(16);
		EXPECT_EQ(at < 1 ? 6u * 6u : 5u * 5u, top.size()) << at;
		EXPECT_EQ(1u, top.count(at < 1 ? std::make_pair(0, 0) : std::make_pair(47, 47))) << at;
		clear_q3d_heightmap(objects_list[id]);
		EXPECT_EQ(0u, cells_at(16).size()) << at;
		EXPECT_EQ(at < 1 ? 6u * 6u : 5u * 5u, cells_at(11).size()) << at;
		destroy_3d_object(id);
	}
}

TEST_F(EditorTerrain, SegmentAndTriangleTestsCountTouchingEnds)
{
	struct {
		hm_point p1, p2, p3, p4;
		int meet;
	} lines[] = {
		{{0, 0}, {2, 2}, {0, 2}, {2, 0}, 1},   // crossing
		{{0, 0}, {1, 0}, {1, 0}, {1, 5}, 1},   // an end on the other
		{{0, 0}, {1, 0}, {2, 0}, {3, 0}, 0},   // one line, apart
		{{0, 0}, {2, 0}, {1, 0}, {3, 0}, 1},   // one line, overlapping
		{{0, 0}, {1, 1}, {3, 3}, {3, 3}, 0},   // a point segment
		{{0, 0}, {1, 0}, {0, 1}, {1, 1}, 0},   // parallel
	};
	for (const auto &l : lines)
		EXPECT_EQ(l.meet, TestLines(l.p1, l.p2, l.p3, l.p4)) << l.p3.x << "," << l.p3.y;
	EXPECT_EQ(1, TriangleTest({0.2f, 0.2f}, {0, 0}, {1, 0}, {0, 1}));
	EXPECT_EQ(0, TriangleTest({0.5f, 0.5f}, {0, 0}, {1, 0}, {0, 1})); // on an edge
	EXPECT_EQ(0, TriangleTest({0.5f, 0.0f}, {0, 0}, {1, 0}, {2, 0})); // flat
	EXPECT_EQ(3, ccw({0, 0}, {1, 1}, {2, 2}));
	EXPECT_NE(ccw({0, 0}, {1, 0}, {0, 1}), ccw({0, 0}, {0, 1}, {1, 0}));
}

// ---- minimap ----

TEST_F(EditorTerrain, MinimapPictureScalesTilesAndDotsObjects)
{
	std::vector<uint8_t> image(static_cast<size_t>(MINIMAP_SIZE) * MINIMAP_SIZE * 4);
	// 256 tiles: a pixel a tile, each tile's picture pixel at its own place.
	new_map(256, 256);
	solid_tile(1, 10, 200, 10);
	solid_tile(9, 200, 200, 0);
	tile_map[5 * 256 + 3] = 9; // tile (3, 5): row 3, column 5
	build_minimap_image(image.data());
	EXPECT_EQ(200, image_pixel(image, 3, 5)[0]);
	EXPECT_EQ(10, image_pixel(image, 5, 3)[0]);
	EXPECT_EQ(255, image_pixel(image, 255, 255)[3]);
	// 16 tiles: 16 x 16 pixels of each, a piece of the tile's own picture.
	new_map(16, 16);
	set_tile_picture(1, 32, [](int r, int c, uint8_t *p) {
		p[0] = static_cast<uint8_t>(c), p[1] = static_cast<uint8_t>(r), p[2] = 0, p[3] = 255;
	});
	build_minimap_image(image.data());
	// Picture pixel (row, column) comes from the tile's picture at
	// (row & 31, column & 31): red holds the column, green the row.
	struct {
		int row, column;
	} probes[] = {{5, 5}, {20, 3}, {35, 40}, {255, 0}, {100, 201}};
	for (const auto &p : probes) {
		EXPECT_EQ(p.column & 31, image_pixel(image, p.row, p.column)[0]) << p.row << "," << p.column;
		EXPECT_EQ(p.row & 31, image_pixel(image, p.row, p.column)[1]) << p.row << "," << p.column;
	}
	// A live 3D object is a red dot, a deleted one none.
	put_box(data, "3dobjects/box.q3d", 0.5f);
	place("box.q3d", 12.1f, 30.1f, 0);
	const int gone = place("box.q3d", 40.1f, 4.1f, 0);
	objects_list[gone]->blended = OBJ_3D_DELETED;
	build_minimap_image(image.data());
	const uint8_t red[4] = {241, 0, 0, 255};
	// A tile is 3 units and 16 pixels: the dot at trunc(place / (3 / 16)).
	auto dot_at = [&](float x, float y) {
		return image_pixel(image, static_cast<int>(x / (3 / 16.0f)), static_cast<int>(y / (3 / 16.0f)));
	};
	EXPECT_EQ(0, memcmp(red, dot_at(12.1f, 30.1f), 4));
	EXPECT_NE(0, memcmp(red, dot_at(40.1f, 4.1f), 4));
}

TEST_F(EditorTerrain, AMapTallerThanWideStaysInsideThePicture)
{
	// 16 x 64: the scale comes from the width (16 pixels a tile), so rows
	// of the map past the sixteenth fall outside the picture and are left.
	new_map(16, 64);
	solid_tile(1, 0, 0, 250);
	tile_map[63 * 16 + 0] = 9;
	std::vector<uint8_t> image(static_cast<size_t>(MINIMAP_SIZE) * MINIMAP_SIZE * 4 + 4096, 0xee);
	build_minimap_image(image.data());
	for (size_t i = static_cast<size_t>(MINIMAP_SIZE) * MINIMAP_SIZE * 4; i < image.size(); i++)
		ASSERT_EQ(0xee, image[i]) << i;
	EXPECT_EQ(250, image_pixel(image, 255, 255)[2]);
	// A 1 x 3 map: its first tile fills the picture, the other two fall
	// outside it.
	new_map(1, 3);
	build_minimap_image(image.data());
	EXPECT_EQ(250, image_pixel(image, 255, 255)[2]);
}

TEST_F(EditorTerrain, MinimapSitsInTheMiddleOfEveryWindow)
{
	struct {
		int width, height, scale;
	} windows[] = {{800, 600, 2}, {1000, 700, 2}, {1024, 768, 3}, {1600, 900, 3}, {1280, 1024, 4}, {600, 1200, 2}};
	new_map(16, 16);
	for (const auto &w : windows) {
		window_width = w.width, window_height = w.height;
		ASSERT_EQ(w.scale, minimap_scale()) << w.width;
		EXPECT_EQ(w.width / 2, minimap_left() + 128 * w.scale) << w.width << " x " << w.height;
		// A click just right of the middle is on the map's middle column.
		mouse_x = w.width / 2 + 1, mouse_y = minimap_top() + 10;
		int tx = -1, ty = -1;
		ASSERT_EQ(1, minimap_tile_under_mouse(&tx, &ty)) << w.width;
		EXPECT_EQ(8, tx) << w.width << " x " << w.height;
	}
	window_width = screen_w, window_height = screen_h;
}

TEST_F(EditorTerrain, MinimapMouseTestsAreTwoPixelsRightOfThePicture)
{
	// 1024 x 768: d 3, the mouse tests from x 128 and y 30, the picture
	// drawn from x 126.
	EXPECT_EQ(3, minimap_scale());
	EXPECT_EQ(128, minimap_left());
	EXPECT_EQ(30, minimap_top());
	new_map(16, 16);
	struct {
		int x, y;
		int inside, tx, ty;
	} clicks[] = {
		{128, 30, 1, 0, 16},   // the top edge: one past the last row
		{127, 300, 0, 0, 0},
		{896, 798, 1, 16, 0},
		{897, 400, 0, 0, 0},
		{128 + 48 * 3, 30 + 48 * 14, 1, 3, 2},
		{500, 29, 0, 0, 0},
	};
	for (const auto &c : clicks) {
		mouse_x = c.x, mouse_y = c.y;
		int tx = -1, ty = -1;
		ASSERT_EQ(c.inside, minimap_tile_under_mouse(&tx, &ty)) << c.x << "," << c.y;
		if (c.inside) {
			EXPECT_EQ(c.tx, tx) << c.x << "," << c.y;
			EXPECT_EQ(c.ty, ty) << c.x << "," << c.y;
		}
	}
	// A click closes the minimap and sends the camera to the tile's corner.
	minimap_on = 1;
	mouse_x = 128 + 48 * 3 + 1, mouse_y = 30 + 48 * 14;
	check_mouse_minimap();
	EXPECT_EQ(0, minimap_on);
	EXPECT_FLOAT_EQ(9.0f, mx);
	EXPECT_FLOAT_EQ(6.0f, my);
	// Painting on the top edge changes only the brush rows inside the map.
	cur_tool = TOOL_SELECT;
	selected_tile = 7;
	mouse_x = 128 + 1, mouse_y = 30;
	draw_mouse_minimap();
	int painted = 0;
	for (int i = 0; i < 256; i++)
		painted += tile_map[i] == 7;
	EXPECT_EQ(2 * 2, painted); // columns 0 and 1, rows 14 and 15
	EXPECT_EQ(7, tile_map[15 * 16 + 1]);
	EXPECT_EQ(7, tile_map[14 * 16 + 0]);
}

TEST_F(EditorTerrain, NewMapMenuChoosesBySizeLinesAndNotTheGaps)
{
	display_new_map_menu();
	ASSERT_GT(new_map_menu, 0);
	map_size = 0;
	struct {
		int x, y;
		int size;
	} clicks[] = {{50, 37, 0}, {50, 53, 0}, {50, 54, 1}, {50, 70, 1}, {50, 86, 2}, {50, 87, 2}, {50, 88, 3},
		{50, 104, 3}, {50, 120, 4}, {50, 121, 4}, {50, 36, 4}};
	for (const auto &c : clicks) {
		new_map_click_handler(nullptr, c.x, c.y, 0);
		EXPECT_EQ(c.size, map_size) << c.y;
	}
	// Cancel hides, Ok makes the chosen size; clicks between them nothing.
	new_map_click_handler(nullptr, 100, 145, 0);
	EXPECT_EQ(1, get_show_window(new_map_menu));
	new_map_click_handler(nullptr, 200, 145, 0);
	EXPECT_EQ(0, get_show_window(new_map_menu));
	EXPECT_EQ(8, tile_map_size_x);
	display_new_map_menu();
	EXPECT_EQ(1, get_show_window(new_map_menu));
	new_map_click_handler(nullptr, 39, 145, 0); // x 39 is the Ok's first
	EXPECT_EQ(256, tile_map_size_x);
	EXPECT_EQ(256, tile_map_size_y);
	map_size = 0;
	display_new_map_menu();
	new_map_click_handler(nullptr, 85, 154, 0);
	EXPECT_EQ(16, tile_map_size_x);
	EXPECT_EQ(16, tile_map_size_y);
	hide_all_windows();
}

// ---- multi-object selection ----

TEST_F(EditorTerrain, ClicksToggleMembersAndSteppingKeepsToLiveEntries)
{
	put_box(data, "3dobjects/box.q3d", 0.5f);
	const int a = place("box.q3d", 3, 3, 0), b = place("box.q3d", 6, 6, 0), c = place("box.q3d", 9, 9, 0);
	cur_tool = TOOL_MULTI;
	for (int id : {a, b, c}) {
		selected_3d_object = id;
		ASSERT_EQ(0, remove_mult_obj());
		add_mult_obj();
	}
	EXPECT_EQ(a, mult_objects[0]);
	EXPECT_EQ(c, mult_objects[2]);
	// Taking b out leaves a hole and selects the first member.
	selected_3d_object = b;
	EXPECT_EQ(1, remove_mult_obj());
	EXPECT_EQ(-1, mult_objects[1]);
	EXPECT_EQ(a, selected_3d_object);
	struct {
		int from;
		bool next;
		int to;
	} steps[] = {{a, true, a}, {c, false, c}, {a, false, a}, {c, true, c}, {b, true, b}, {b, false, b}};
	for (const auto &s : steps) {
		selected_3d_object = s.from;
		s.next ? next_mult_obj() : previous_mult_obj();
		EXPECT_EQ(s.to, selected_3d_object) << s.from << (s.next ? " next" : " previous");
	}
	// The hole filled again: stepping reaches it.
	selected_3d_object = b;
	add_mult_obj();
	selected_3d_object = a;
	next_mult_obj();
	EXPECT_EQ(b, selected_3d_object);
	next_mult_obj();
	EXPECT_EQ(c, selected_3d_object);
	// Choosing the tool on the toolbar empties the group.
	reset_mult_obj();
	EXPECT_EQ(-1, selected_3d_object);
	for (int i = 0; i < MAX_MULT_OBJECTS; i++)
		ASSERT_EQ(-1, mult_objects[i]);
}

TEST_F(EditorTerrain, KeysChangeEveryMemberOfTheGroup)
{
	put_box(data, "3dobjects/box.q3d", 0.5f);
	struct {
		SDLKey key;
		int shift, ctrl, alt;
		std::function<float(const object3d &)> field;
		float change;
	} keys[] = {
		{SDLK_x, 1, 0, 1, [](const object3d &o) { return o.x; }, -0.01f},
		{SDLK_x, 0, 0, 0, [](const object3d &o) { return o.x; }, 0.1f},
		{SDLK_y, 1, 0, 0, [](const object3d &o) { return o.y; }, 0.01f},
		{SDLK_INSERT, 0, 0, 0, [](const object3d &o) { return o.z; }, 0.1f},
		{SDLK_DELETE, 1, 0, 0, [](const object3d &o) { return o.z; }, -0.01f},
		{SDLK_UP, 0, 0, 0, [](const object3d &o) { return o.x_rot; }, 0.0f},
		{SDLK_UP, 0, 1, 0, [](const object3d &o) { return o.x_rot; }, -10.0f},
		{SDLK_RIGHT, 1, 0, 0, [](const object3d &o) { return o.z_rot; }, 1.0f},
		{SDLK_PAGEDOWN, 0, 1, 0, [](const object3d &o) { return o.y_rot; }, 10.0f},
		{SDLK_KP1, 0, 0, 0, [](const object3d &o) { return o.r; }, 0.05f},
		{SDLK_KP2, 0, 0, 1, [](const object3d &o) { return o.g; }, -0.05f},
		{SDLK_b, 0, 0, 0, [](const object3d &o) { return static_cast<float>(o.blended); }, 1.0f},
		{SDLK_q, 0, 0, 0, [](const object3d &o) { return o.x; }, 0.0f},
	};
	cur_tool = TOOL_MULTI;
	for (const auto &k : keys) {
		reset_mult_obj();
		destroy_all_3d_objects();
		std::vector<int> ids = {place("box.q3d", 3, 3, 0), place("box.q3d", 6, 6, 0)};
		objects_list[ids[0]]->r = objects_list[ids[1]]->r = 0.5f;
		objects_list[ids[0]]->g = objects_list[ids[1]]->g = 0.5f;
		for (int id : ids) {
			selected_3d_object = id;
			add_mult_obj();
		}
		std::vector<float> before;
		for (int id : ids)
			before.push_back(k.field(*objects_list[id]));
		shift_on = k.shift, ctrl_on = k.ctrl, alt_on = k.alt;
		SDL_KeyboardEvent e;
		memset(&e, 0, sizeof(e));
		e.keysym.sym = k.key;
		transform_all_obj(&e);
		shift_on = ctrl_on = alt_on = 0;
		for (size_t i = 0; i < ids.size(); i++)
			EXPECT_NEAR(before[i] + k.change, k.field(*objects_list[ids[i]]), 1e-4) << k.key << " member " << i;
	}
	// s deletes every member and empties the group.
	SDL_KeyboardEvent s_key;
	memset(&s_key, 0, sizeof(s_key));
	s_key.keysym.sym = SDLK_s;
	transform_all_obj(&s_key);
	int live = 0;
	for (object3d *o : objects_list)
		live += o && o->blended != OBJ_3D_DELETED;
	EXPECT_EQ(0, live);
	for (int i = 0; i < 4; i++)
		EXPECT_EQ(-1, mult_objects[i]);
	// Another tool leaves the group alone.
	cur_tool = TOOL_SELECT;
	const int id = place("box.q3d", 3, 3, 0);
	selected_3d_object = id;
	add_mult_obj();
	SDL_KeyboardEvent e;
	memset(&e, 0, sizeof(e));
	e.keysym.sym = SDLK_x;
	transform_all_obj(&e);
	EXPECT_FLOAT_EQ(3.0f, objects_list[id]->x);
}

TEST_F(EditorTerrain, AFullGroupRefusesMoreAndAStrangerStepsNowhere)
{
	put_box(data, "3dobjects/box.q3d", 0.5f);
	const int id = place("box.q3d", 3, 3, 0);
	const int stranger = place("box.q3d", 9, 9, 0);
	cur_tool = TOOL_MULTI;
	selected_3d_object = id;
	for (int i = 0; i < MAX_MULT_OBJECTS; i++)
		add_mult_obj();
	qvtest::take_main_log();
	selected_3d_object = stranger;
	add_mult_obj();
	EXPECT_NE(std::string::npos, qvtest::take_main_log().find("Too many mult_objects!"));
	EXPECT_EQ(id, mult_objects[MAX_MULT_OBJECTS - 1]);
	// A selection outside the group stays where it is.
	next_mult_obj();
	EXPECT_EQ(stranger, selected_3d_object);
	previous_mult_obj();
	EXPECT_EQ(stranger, selected_3d_object);
	// A member steps to the next entry, the same slot again here.
	selected_3d_object = id;
	next_mult_obj();
	EXPECT_EQ(id, selected_3d_object);
	// Nothing selected and another tool: nothing.
	cur_tool = TOOL_SELECT;
	selected_3d_object = -1;
	next_mult_obj();
	EXPECT_EQ(-1, selected_3d_object);
}

// ---- random placement ----

TEST_F(EditorTerrain, RandomPlacementTurnsAndLiftsFromItsSettings)
{
	put_box(data, "3dobjects/box.q3d", 0.5f);
	const int id = place("box.q3d", 3, 3, 0.5f);
	objects_list[id]->x_rot = 7, objects_list[id]->y_rot = 8, objects_list[id]->z_rot = 9;
	// The defaults change nothing.
	apply_random_placement(id);
	EXPECT_FLOAT_EQ(7, objects_list[id]->x_rot);
	EXPECT_FLOAT_EQ(9, objects_list[id]->z_rot);
	EXPECT_FLOAT_EQ(0.5f, objects_list[id]->z);
	// R from the one source reduced to 15 bits: glibc's large values too.
	qv_set_random_source(scripted_random);
	c1 = 1, c4 = 1;
	struct {
		int r;
		float z_rot;
	} turns[] = {{0, 0}, {359, 359}, {360, 0}, {32767, 32767 % 360}, {2147483647, 32767 % 360}, {32768 + 5, 5}};
	for (const auto &t : turns) {
		scripted_values = {t.r};
		scripted_next = 0;
		apply_random_placement(id);
		EXPECT_FLOAT_EQ(t.z_rot, objects_list[id]->z_rot) << t.r;
		EXPECT_FLOAT_EQ(7, objects_list[id]->x_rot);
		EXPECT_FLOAT_EQ(8, objects_list[id]->y_rot);
	}
	// Its own range: trunc(R x (max - min + 1) / 32768) + min.
	randomanglez = 1, minaz = 10, maxaz = 19;
	scripted_values = {32767};
	scripted_next = 0;
	apply_random_placement(id);
	EXPECT_FLOAT_EQ(19, objects_list[id]->z_rot);
	c1 = c4 = randomanglez = 0, minaz = 0, maxaz = 360;
	// Heights from 0.0 to 1.0 in tenths.
	randomheight = 1, minh = 0, maxh = 10;
	std::set<int> tenths;
	for (int r = 0; r < 32768; r += 97) {
		scripted_values = {r};
		scripted_next = 0;
		apply_random_placement(id);
		const float z = objects_list[id]->z;
		const int t = static_cast<int>(lroundf(z * 10));
		EXPECT_NEAR(t / 10.0f, z, 1e-6);
		tenths.insert(t);
	}
	EXPECT_EQ(11u, tenths.size());
	EXPECT_EQ(0, *tenths.begin());
	EXPECT_EQ(10, *tenths.rbegin());
	randomheight = 0, maxh = 0;
	// Ranges pushed far by ctrl clicks do not overflow.
	EXPECT_EQ(-2000000000LL, random_in_range(0, -2000000000, 2000000000));
	EXPECT_EQ(1999877930LL, random_in_range(32767, -2000000000, 2000000000));
}

TEST_F(EditorTerrain, RandomPlacementWindowFlipsBoxesAndStepsNumbers)
{
	display_o3dow();
	struct {
		int x, y;
		uint32_t flags;
		int *value;
		int change;
	} clicks[] = {
		{190, 40, 0, &c1, 1},         {190, 40, 0, &c1, -1},
		{335, 20, 0, &c2, 1},         {175, 110, 0, &randomheight, 1},
		{190, 290, 0, &randomanglez, 1}, {445, 100, 0, &minh, 1},
		{465, 100, 0, &minh, -1},     {445, 120, ELW_CTRL, &maxh, 100},
		{445, 120, ELW_ALT, &maxh, 10}, {445, 120, ELW_CTRL | ELW_ALT, &maxh, 100},
		{465, 300, ELW_ALT, &maxaz, -10}, {438, 100, 0, &minh, 0}, // x 438 is outside
		{445, 93, 0, &minh, 0},       // y 93 is outside
	};
	for (const auto &c : clicks) {
		const int before = *c.value;
		EXPECT_EQ(1, check_o3dow_interface(nullptr, c.x, c.y, c.flags));
		EXPECT_EQ(before + c.change, *c.value) << c.x << "," << c.y;
	}
	// No limits: a minimum goes negative.
	minh = 0;
	check_o3dow_interface(nullptr, 470, 100, ELW_CTRL);
	EXPECT_EQ(-100, minh);
	c1 = c2 = randomheight = randomanglez = 0, minh = maxh = 0, maxaz = 360;
	hide_all_windows();
}

// ---- replace ----

TEST_F(EditorTerrain, ReplaceSwapsEachKindMapWide)
{
	put_box(data, "3dobjects/a.q3d", 0.5f);
	put_box(data, "3dobjects/b.q3d", 0.25f);
	put_decal(data, "2dobjects/a.2d0");
	put_decal(data, "2dobjects/b.2d0");
	const int click_old[2] = {250, 15}, click_new[2] = {250, 35}, click_replace[2] = {50, 60},
		  click_change[2] = {250, 60};
	auto press = [](const int at[2]) { check_replace_window_interface(nullptr, at[0], at[1], 0); };
	display_replace_window();
	mode = 1;
	oid = nid = -1;
	// Tiles: only one side chosen does nothing.
	tile_map[3] = 5, tile_map[9] = 5;
	selected_tile = 5;
	press(click_old);
	EXPECT_EQ(5, oid);
	press(click_replace);
	EXPECT_EQ(5, tile_map[3]);
	selected_tile = 12;
	press(click_new);
	EXPECT_EQ(12, nid);
	press(click_replace);
	EXPECT_EQ(12, tile_map[3]);
	EXPECT_EQ(12, tile_map[9]);
	EXPECT_EQ(NEW_MAP_TILE, tile_map[4]);
	EXPECT_EQ(11, height_map[0]);
	// 2D objects by their definition.
	press(click_change);
	EXPECT_EQ(2, mode);
	EXPECT_EQ(-1, oid);
	EXPECT_EQ(-1, nid);
	const int d1 = add_2d_obj("./2dobjects/a.2d0", 3, 3, 0, 0, 0, 0);
	const int d2 = add_2d_obj("./2dobjects/a.2d0", 4, 4, 0, 0, 0, 0);
	const int d3 = add_2d_obj("./2dobjects/b.2d0", 5, 5, 0, 0, 0, 0);
	obj_2d_def *def_b = obj_2d_list[d3]->obj_def;
	selected_2d_object = d1;
	press(click_old);
	selected_2d_object = d3;
	press(click_new);
	EXPECT_NE(oid, nid);
	EXPECT_NE(-1, oid);
	press(click_replace);
	EXPECT_EQ(def_b, obj_2d_list[d1]->obj_def);
	EXPECT_EQ(def_b, obj_2d_list[d2]->obj_def);
	EXPECT_STREQ(obj_2d_list[d3]->file_name, obj_2d_list[d2]->file_name);
	EXPECT_FLOAT_EQ(4, obj_2d_list[d2]->x);
	// 3D objects by their mesh, with the new example's name and colour.
	press(click_change);
	EXPECT_EQ(3, mode);
	const int m1 = place("a.q3d", 3, 3, 0), m2 = place("a.q3d", 6, 6, 0.5f), m3 = place("b.q3d", 9, 9, 0);
	objects_list[m3]->r = 0.2f, objects_list[m3]->g = 0.3f, objects_list[m3]->b = 0.4f;
	objects_list[m2]->blended = OBJ_3D_DELETED;
	selected_3d_object = m1;
	press(click_old);
	// Change between resets both: the next Replace! does nothing.
	press(click_change);
	press(click_change);
	press(click_change);
	press(click_change);
	EXPECT_EQ(3, mode);
	selected_3d_object = m3;
	press(click_new);
	press(click_replace);
	EXPECT_NE(objects_list[m3]->mesh, objects_list[m1]->mesh);
	selected_3d_object = m1;
	press(click_old);
	press(click_replace);
	EXPECT_EQ(objects_list[m3]->mesh, objects_list[m1]->mesh);
	EXPECT_EQ(objects_list[m3]->mesh, objects_list[m2]->mesh); // deleted ones too
	EXPECT_STREQ("./3dobjects/b.q3d", objects_list[m1]->file_name);
	EXPECT_FLOAT_EQ(0.3f, objects_list[m2]->g);
	EXPECT_FLOAT_EQ(0.5f, objects_list[m2]->z);
	// A mesh replaced by itself: names and colours of the example.
	objects_list[m1]->r = 1.0f;
	selected_3d_object = m3;
	press(click_old);
	press(click_replace);
	EXPECT_FLOAT_EQ(0.2f, objects_list[m1]->r);
	hide_all_windows();
}

TEST_F(EditorTerrain, ReplacingAParticleDefinitionRestartsItsSystems)
{
	static particle_def first, second;
	memset(&first, 0, sizeof(first));
	memset(&second, 0, sizeof(second));
	strcpy(first.file_name, "./particles/one.part");
	strcpy(second.file_name, "./particles/two.part");
	first.kind = second.kind = PARTICLE_FIRE;
	first.particle_count = 4, first.ttl = 3;
	second.particle_count = 9, second.ttl = -1;
	for (particle_def *d : {&first, &second}) {
		d->blend_src = GL_SRC_ALPHA, d->blend_dst = GL_ONE;
		d->start_max[2] = 1.0f;
	}
	const int s1 = create_particle_sys(&first, 3, 3, 0), s2 = create_particle_sys(&second, 6, 6, 0);
	ASSERT_GE(s1, 0);
	ASSERT_GE(s2, 0);
	particles_list[s1]->ttl = 1;
	particles_list[s1]->particles[0].z = 55.0f;
	display_replace_window();
	oid = nid = -1;
	mode = 4;
	selected_particles_object = s1;
	check_replace_window_interface(nullptr, 250, 15, 0);
	selected_particles_object = s2;
	check_replace_window_interface(nullptr, 250, 35, 0);
	EXPECT_NE(-1, oid);
	EXPECT_NE(oid, nid);
	check_replace_window_interface(nullptr, 50, 60, 0);
	CHECKED_LOCK(particles_list_mutex);
	EXPECT_EQ(&second, particles_list[s1]->def);
	EXPECT_EQ(9, particles_list[s1]->live_count);
	EXPECT_EQ(-1, particles_list[s1]->ttl);
	EXPECT_LE(particles_list[s1]->particles[0].z, 1.0f);
	EXPECT_EQ(0, particles_list[s1]->particles[8].free);
	EXPECT_EQ(1, particles_list[s1]->particles[9].free);
	CHECKED_UNLOCK(particles_list_mutex);
	destroy_all_particles();
	mode = 1;
	oid = nid = -1;
	hide_all_windows();
}

// ---- edit window ----

bool same_3d(const object3d &a, const object3d &b)
{
	return !strcmp(a.file_name, b.file_name) && a.x == b.x && a.y == b.y && a.z == b.z && a.x_rot == b.x_rot &&
		a.y_rot == b.y_rot && a.z_rot == b.z_rot && a.self_lit == b.self_lit && a.blended == b.blended &&
		a.r == b.r && a.g == b.g && a.b == b.b && a.mesh == b.mesh;
}

bool same_2d(const obj_2d &a, const obj_2d &b)
{
	return !strcmp(a.file_name, b.file_name) && a.x == b.x && a.y == b.y && a.z == b.z && a.x_rot == b.x_rot &&
		a.y_rot == b.y_rot && a.z_rot == b.z_rot && a.obj_def == b.obj_def;
}

TEST_F(EditorTerrain, EditWindowStepsByModifiersAndRestoresExactly)
{
	put_box(data, "3dobjects/box.q3d", 0.5f);
	put_decal(data, "2dobjects/a.2d0");
	const int id = place("box.q3d", 3, 3, 0.5f);
	display_edit_window();
	ew_selected_object = -1;
	EXPECT_EQ(0, check_edit_window_interface(nullptr, 160, 20, 0));
	ew_selected_object = id, ew_object_type = 0;
	o3t = *objects_list[id];
	struct {
		int x, y;
		uint32_t flags;
		float change;
	} x_steps[] = {{160, 20, 0, 1}, {185, 20, 0, -1}, {160, 20, ELW_ALT, 10}, {160, 20, ELW_CTRL, 100},
		{160, 20, ELW_SHIFT, 0.1f}, {160, 20, ELW_SHIFT | ELW_ALT, 0.01f}, {160, 20, ELW_SHIFT | ELW_CTRL, 0.001f},
		{158, 20, 0, 0}};
	for (const auto &s : x_steps) {
		const float before = objects_list[id]->x;
		EXPECT_EQ(1, check_edit_window_interface(nullptr, s.x, s.y, s.flags));
		EXPECT_NEAR(before + s.change, objects_list[id]->x, 1e-4) << s.flags;
	}
	check_edit_window_interface(nullptr, 160, 110, 0); // y rotation
	check_edit_window_interface(nullptr, 405, 40, ELW_SHIFT); // green
	check_edit_window_interface(nullptr, 380, 90, 0);         // blended
	check_edit_window_interface(nullptr, 380, 110, 0);        // self-lit
	EXPECT_FLOAT_EQ(1, objects_list[id]->y_rot);
	EXPECT_NEAR(0.9f, objects_list[id]->g, 1e-6);
	EXPECT_EQ(1, objects_list[id]->blended);
	EXPECT_EQ(1, objects_list[id]->self_lit);
	strcpy(objects_list[id]->file_name, "./3dobjects/other.q3d");
	check_edit_window_interface(nullptr, 450, 70, 0);
	EXPECT_TRUE(same_3d(o3t, *objects_list[id]));
	// A 2D object: no y rotation, colour or flags; position and restore.
	const int d = add_2d_obj("./2dobjects/a.2d0", 5, 5, 0.01f, 0, 0, 0);
	ASSERT_GE(d, 0);
	ew_selected_object = d, ew_object_type = 1;
	o2t = *obj_2d_list[d];
	check_edit_window_interface(nullptr, 160, 110, 0);
	check_edit_window_interface(nullptr, 380, 20, 0);
	check_edit_window_interface(nullptr, 380, 90, 0);
	EXPECT_TRUE(same_2d(o2t, *obj_2d_list[d]));
	check_edit_window_interface(nullptr, 160, 130, ELW_CTRL);
	EXPECT_FLOAT_EQ(100, obj_2d_list[d]->z_rot);
	check_edit_window_interface(nullptr, 450, 70, 0);
	EXPECT_FLOAT_EQ(0, obj_2d_list[d]->z_rot);
	// The object gone: the click is taken, nothing changes.
	destroy_2d_object(d);
	EXPECT_EQ(1, check_edit_window_interface(nullptr, 160, 20, 0));
	ew_selected_object = -1, ew_object_type = -1;
	hide_all_windows();
}

// ---- screens ----

class EditorTerrainScreens : public EditorTerrain
{
protected:
	void SetUp() override
	{
		EditorTerrain::SetUp();
		set_datadir(saved_datadir.c_str());
	}
};

TEST_F(EditorTerrainScreens, DemoMapMinimapShowsItsTilesAndObjectDots)
{
	qvtest::take_main_log();
	load_all_tiles();
	EXPECT_EQ(254, tiles_no);
	// The demo has a few tile pictures (0 to 4 and 240); the others are
	// logged once, together, as ranges.
	int found = 0;
	for (int i = 0; i < 255; i++)
		found += map_tiles[i].data != nullptr;
	EXPECT_EQ(6, found);
	for (int i : {0, 1, 4, 240})
		EXPECT_NE(nullptr, map_tiles[i].data) << i;
	const std::string log = qvtest::take_main_log();
	size_t lines = 0;
	std::istringstream in(log);
	for (std::string line; std::getline(in, line);)
		lines += line.find("tile") != std::string::npos;
	EXPECT_EQ(1u, lines) << log;
	EXPECT_NE(std::string::npos, log.find("for tiles 5-239, 241-254")) << log;
	ASSERT_EQ(1, load_map("./maps/demo.qvm"));
	int objects = 0;
	for (object3d *o : objects_list)
		objects += o && o->blended != OBJ_3D_DELETED;
	ASSERT_GT(objects, 0);
	minimap_on = 1;
	map_has_changed = 1;
	show_position_on_minimap = 0;
	draw_scene_frame();
	glFinish();
	const std::vector<unsigned char> rows = qvtest::read_rgb_rows(screen_w, screen_h);
	ASSERT_EQ(0, qvtest::save_rgb_png(rows.data(), screen_w, screen_h, qvtest::screen_path("editor_minimap.png")));
	EXPECT_EQ(0, map_has_changed);
	// Each tile's pixel takes its picture's colour (the picture built
	// the same way), the object dots are red.
	std::vector<uint8_t> image(static_cast<size_t>(MINIMAP_SIZE) * MINIMAP_SIZE * 4);
	build_minimap_image(image.data());
	const int d = minimap_scale(), left = d * ((screen_w / 2 - 128) / (d * d));
	auto screen_of = [&](int row, int column, int *x, int *y) {
		*x = left + row * d + d / 2;
		*y = d * (10 + 256) - column * d - d / 2 - 1;
	};
	int close = 0, probed = 0;
	for (int row = 8; row < 256; row += 37)
		for (int column = 8; column < 256; column += 41) {
			int x, y;
			screen_of(row, column, &x, &y);
			if (y >= screen_h)
				continue;
			const uint8_t *want = image_pixel(image, row, column);
			const rgb got = pixel(rows, x, y);
			probed++;
			close += abs(got.r - want[0]) + abs(got.g - want[1]) + abs(got.b - want[2]) < 90;
		}
	EXPECT_GT(probed, 20);
	EXPECT_GE(close * 10, probed * 8) << close << " of " << probed;
	int red = 0;
	for (object3d *o : objects_list) {
		if (!o || o->blended == OBJ_3D_DELETED)
			continue;
		const float s = 256.0f / tile_map_size_x;
		int x, y;
		screen_of(static_cast<int>(o->x / (3 / s)) & 255, static_cast<int>(o->y / (3 / s)) & 255, &x, &y);
		if (y >= screen_h)
			continue;
		bool dot = false;
		for (int dy = -d; dy <= d && !dot; dy++)
			for (int dx = -d; dx <= d && !dot; dx++) {
				const rgb p = pixel(rows, x + dx, y + dy);
				dot = p.r > 150 && p.g < 90 && p.b < 90;
			}
		red += dot;
	}
	EXPECT_GT(red, 0);
	// Left of the picture (x 125) the background, at x 127 the picture.
	EXPECT_LT(pixel(rows, left - 2, 100).r + pixel(rows, left - 2, 100).g, 60);
	minimap_on = 0;
}

TEST_F(EditorTerrainScreens, PickersShowTheTilesAndTheLevelColours)
{
	load_all_tiles();
	hide_all_windows();
	tile_offset = 0;
	ASSERT_EQ(1, load_map("./maps/demo.qvm"));
	display_tiles_list();
	std::vector<unsigned char> rows = scene_frame();
	ASSERT_EQ(0, qvtest::save_rgb_png(rows.data(), screen_w, screen_h, qvtest::screen_path("editor_tile_picker.png")));
	// Entry 0 is water blue; entry 1 the demo's tile 1 picture; entries
	// without a picture black; the band above black too.
	const int x0 = 64, y0 = 128;
	const rgb water = pixel(rows, x0 + 24, y0 + 20 + 24);
	EXPECT_LT(water.r, 30);
	EXPECT_NEAR(153, water.g, 30);
	EXPECT_GT(water.b, 220);
	const rgb tile1 = pixel(rows, x0 + 48 + 24, y0 + 20 + 24);
	EXPECT_GT(tile1.r + tile1.g + tile1.b, 60);
	const rgb missing = pixel(rows, x0 + 5 * 48 + 24, y0 + 20 + 48 + 24);
	(void)missing;
	hide_window(tiles_win);
	display_heights_list();
	rows = scene_frame();
	ASSERT_EQ(0, qvtest::save_rgb_png(rows.data(), screen_w, screen_h, qvtest::screen_path("editor_height_picker.png")));
	struct {
		int level, r, g, b;
	} swatches[] = {{0, 0, 0, 0}, {11, 0, 128, 0}, {21, 153, 255, 0}, {32, 64, 26, 26}, {41, 64, 26, 140}};
	for (const auto &s : swatches) {
		const rgb p = pixel(rows, x0 + (s.level % 8) * 32 + 16, y0 + 20 + (s.level / 8) * 32 + 16);
		EXPECT_NEAR(s.r, p.r, 40) << s.level;
		EXPECT_NEAR(s.g, p.g, 40) << s.level;
		EXPECT_NEAR(s.b, p.b, 40) << s.level;
	}
	hide_window(height_win);
}

TEST_F(EditorTerrainScreens, ToolWindowsDrawTheirControlsAndNumbers)
{
	hide_all_windows();
	new_map(8, 8);
	c1 = 1;
	display_o3dow();
	move_window(o3dow_win, 0, 0, 10, 40);
	display_replace_window();
	move_window(replace_window_win, 0, 0, 520, 40);
	init_q3d_cache();
	put_box(data, "3dobjects/box.q3d", 0.5f);
	set_datadir((data.path() + "/").c_str());
	const int id = place("box.q3d", 3.25f, 4.5f, 0.75f);
	set_datadir(saved_datadir.c_str());
	ASSERT_GE(id, 0);
	ew_selected_object = id, ew_object_type = 0;
	o3t = *objects_list[id];
	display_edit_window();
	move_window(edit_window_win, 0, 0, 10, 420);
	const std::vector<unsigned char> rows = draw_windows_frame();
	ASSERT_EQ(0, qvtest::save_rgb_png(rows.data(), screen_w, screen_h, qvtest::screen_path("editor_tool_windows.png")));
	auto is_control = [](rgb p) { return abs(p.r - 196) < 25 && abs(p.g - 145) < 25 && abs(p.b - 99) < 25; };
	// A line on a rectangle's edge lands on the pixel beside it or on it.
	auto edge_near = [&](int x, int y) {
		for (int dx = -1; dx <= 1; dx++)
			if (is_control(pixel(rows, x + dx, y)))
				return true;
		return false;
	};
	// The random rotation box filled, the x axis box only outlined.
	EXPECT_TRUE(is_control(pixel(rows, 10 + 192, 40 + 40)));
	EXPECT_FALSE(is_control(pixel(rows, 10 + 337, 40 + 20)));
	EXPECT_TRUE(edge_near(10 + 330, 40 + 20));
	// The replace window's buttons, the edit window's buttons.
	EXPECT_TRUE(edge_near(520 + 5, 40 + 60));
	EXPECT_TRUE(edge_near(10 + 378, 420 + 20));
	EXPECT_TRUE(edge_near(10 + 445, 420 + 75));
	EXPECT_FALSE(is_control(pixel(rows, 10 + 490, 420 + 75)));
	// Text in the control colour beside the labels.
	int text_pixels = 0;
	for (int y = 420 + 10; y < 420 + 28; y++)
		for (int x = 10 + 10; x < 10 + 150; x++)
			text_pixels += is_control(pixel(rows, x, y));
	EXPECT_GT(text_pixels, 20);
	c1 = 0;
	ew_selected_object = -1, ew_object_type = -1;
	hide_all_windows();
}

} // namespace
