// The editor's water, reflections, sky and shadows on Xvfb with Mesa's
// software renderer, read back with glReadPixels: the water test of the
// tiles in view, the lake tiles' reach and textures, the noise, the sky
// corners, the mirrored objects, the planar shadow matrix, the darkening
// by day and by night with the window's 8 stencil bits, and the demo
// shore with reflections and a shadowed scene by day and night kept as
// build/screens/editor_shore.png, editor_shadows_day.png and
// editor_shadows_night.png.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include <GL/gl.h>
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
#include "map_editor/reflection.h"
#include "map_editor/scene.h"
#include "map_editor/shadows.h"
#include "map_editor/tile_map.h"
#include "platform/random.h"
#include "render/font.h"
#include "render/textures.h"
#include "support/gl_window.h"
#include "support/sdl_video.h"
#include "support/test_support.h"
#include "world/particles.h"
#include "world/q3d.h"
#include "png_writer.h"
#include "world_writers.h"

namespace
{

const int screen_w = 640;
const int screen_h = 480;
// The test maps: 16 x 16 tiles, the camera over tile (8, 8).
const int map_tiles = 16;
const float world_size = map_tiles * 3.0f;
const float ground_grey = 200.0f / 255.0f;

struct rgb {
	int r, g, b;
};

void put_texture(const qvtest::TempDir &data, const std::string &name, int r, int g, int b)
{
	std::vector<unsigned char> rgba(8 * 8 * 4);
	for (size_t i = 0; i < rgba.size(); i += 4) {
		rgba[i] = static_cast<unsigned char>(r);
		rgba[i + 1] = static_cast<unsigned char>(g);
		rgba[i + 2] = static_cast<unsigned char>(b);
		rgba[i + 3] = 255;
	}
	qvtest::make_dirs(data.file(name.substr(0, name.rfind('/'))));
	ASSERT_TRUE(qvtools::write_rgba_png(data.file(name).c_str(), 8, 8, rgba.data()));
}

// A box with or without normals, from (x0, y0, z0) to (x1, y1, z1).
void put_box(const qvtest::TempDir &data, const std::string &name, bool normals, float height)
{
	qvdata::mesh_description mesh;
	mesh.options = normals ? qvdata::MESH_NORMAL : 0;
	qvdata::add_box(&mesh, -0.5f, -0.5f, 0.0f, 0.5f, 0.5f, height);
	qvdata::mesh_material material;
	material.texture = "white.png";
	material.index_count = static_cast<uint32_t>(mesh.indices.size());
	mesh.materials.push_back(material);
	qvdata::finish_mesh(&mesh);
	ASSERT_TRUE(qvdata::save_file(data.file(name), qvdata::write_q3d(mesh)));
}

int counting_source()
{
	static int n = 0;
	return n++;
}

class EditorViews : public testing::Test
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
		buttons_text = load_texture_cached("./textures/buttons.bmp", TEXTURE_INTERFACE);
		icons_text = load_texture_cached("./textures/gamebuttons.bmp", TEXTURE_INTERFACE);
		bind_texture(buttons_text);
		bind_texture(icons_text);
		draw_string(0, 0, reinterpret_cast<const unsigned char *>("a"), 1);
		init_particles();
		build_global_light_table();
		build_sun_pos_table();
		init_lights();
	}

	static void TearDownTestSuite()
	{
		destroy_map();
		end_particles();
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
		clear_tile_list();
		put_texture(data, "3dobjects/white.png", 255, 255, 255);
		put_texture(data, "3dobjects/tile1.png", 0, 200, 0);
		put_texture(data, "3dobjects/tile0.png", 0, 0, 255);
		put_texture(data, "3dobjects/tile231.png", 255, 0, 0);
		put_texture(data, "3dobjects/tile245.png", 255, 255, 0);
		put_box(data, "3dobjects/box.q3d", true, 1.0f);
		put_box(data, "3dobjects/flat.q3d", true, 0.2f);
		put_box(data, "3dobjects/plain.q3d", false, 1.0f);
		new_map(map_tiles, map_tiles);
		tile_list[0] = load_texture_cached("./3dobjects/tile0.dds", TEXTURE_WORLD);
		tile_list[231] = load_texture_cached("./3dobjects/tile231.dds", TEXTURE_WORLD);
		tile_list[245] = load_texture_cached("./3dobjects/tile245.dds", TEXTURE_WORLD);
		memset(m_Frustum, 0, sizeof(m_Frustum));
		camera_x = camera_y = -(8 * 3.0f + 1.5f);
		camera_z = 0.0f;
		zoom_level = 3.0f;
		light_level = 0;
		shadows_on = 0;
		memset(noise_array, 0, sizeof(noise_array));
		water_movement_u = water_movement_v = 0.0f;
	}

	void TearDown() override
	{
		destroy_map();
		// The meshes of the test's folder leave the cache with it.
		flag_for_destruction();
		destroy_the_flagged();
		clear_lights_list();
		set_datadir(saved_datadir.c_str());
		clear_zip_archives();
		window_resize();
		set_gl_state();
		glDisable(GL_LIGHTING);
	}

	static void set_tile(int x, int y, uint8_t type)
	{
		tile_map[y * tile_map_size_x + x] = type;
	}

	// Looks straight down on the whole map: world (x, y) fills the window.
	static void top_view()
	{
		glViewport(0, 0, screen_w, screen_h);
		glMatrixMode(GL_PROJECTION);
		glLoadIdentity();
		glOrtho(0.0, world_size, 0.0, world_size, -20.0, 20.0);
		glMatrixMode(GL_MODELVIEW);
		glLoadIdentity();
		glDisable(GL_LIGHTING);
		glColor3f(1.0f, 1.0f, 1.0f);
	}

	static void clear_to(float grey)
	{
		glClearColor(grey, grey, grey, 0.0f);
		glClearStencil(0);
		glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
	}

	// The pixel showing world point (x, y) in the top view.
	static rgb world_pixel(float x, float y)
	{
		glFinish();
		const std::vector<unsigned char> rows = qvtest::read_rgb_rows(screen_w, screen_h);
		const int px = static_cast<int>(x / world_size * screen_w);
		const int py = static_cast<int>((1.0f - y / world_size) * screen_h);
		const unsigned char *p = &rows[(static_cast<size_t>(py) * screen_w + px) * 3];
		return {p[0], p[1], p[2]};
	}

	static rgb tile_pixel(int x, int y)
	{
		return world_pixel(x * 3.0f + 1.5f, y * 3.0f + 1.5f);
	}

	static int place(const char *mesh, float x, float y, float z)
	{
		return add_q3d(mesh, x, y, z, 0, 0, 0, 0, 0, 0, 0, 0);
	}

	qvtest::TempDir data;
	std::string saved_datadir;
};

TEST_F(EditorViews, FindReflectionTellsWhichWaterIsInView)
{
	struct water_case {
		const char *name;
		int x1, y1, type1;
		int x2, y2, type2;
		int expected;
	};
	const water_case cases[] = {
		{"ground only", 0, 0, 1, 0, 0, 1, 0},
		{"only type 245 near", 10, 8, 245, 0, 0, 1, 1},
		{"a type 0 tile", 7, 9, 0, 0, 0, 1, 2},
		{"type 231 reflects", 12, 12, 231, 0, 0, 1, 2},
		{"type 240 does not", 4, 4, 240, 0, 0, 1, 1},
		{"245 and 0", 9, 9, 245, 5, 8, 0, 2},
		{"water five tiles away", 13, 8, 0, 3, 8, 0, 0},
	};
	for (const water_case &c : cases) {
		SCOPED_TRACE(c.name);
		memset(tile_map, 1, static_cast<size_t>(map_tiles * map_tiles));
		set_tile(c.x1, c.y1, static_cast<uint8_t>(c.type1));
		set_tile(c.x2, c.y2, static_cast<uint8_t>(c.type2));
		EXPECT_EQ(c.expected, find_reflection());
		EXPECT_EQ(c.expected, find_local_reflection(camera_x, camera_y, 4));
	}
	// At the corner the range is clamped to the map.
	memset(tile_map, 1, static_cast<size_t>(map_tiles * map_tiles));
	set_tile(0, 0, 0);
	camera_x = camera_y = -1.0f;
	EXPECT_EQ(2, find_reflection());
}

TEST_F(EditorViews, NoiseIsThousandthsFromZeroToSeven)
{
	qv_set_random_source(counting_source);
	bool seen[8] = {};
	for (int round = 0; round < 3; round++) {
		make_lake_water_noise();
		for (const auto &entry : noise_array)
			for (float v : entry) {
				const float steps = v / 0.001f;
				const int n = static_cast<int>(std::lround(steps));
				EXPECT_NEAR(steps, n, 1e-3);
				ASSERT_GE(n, 0);
				ASSERT_LE(n, 7);
				seen[n] = true;
			}
	}
	qv_set_random_source(nullptr);
	for (int n = 0; n < 8; n++)
		EXPECT_TRUE(seen[n]) << n;
}

TEST_F(EditorViews, LakeTilesReachZoomTilesAndTakeTheirTextures)
{
	memset(tile_map, 1, static_cast<size_t>(map_tiles * map_tiles));
	for (int x : {4, 5, 11, 12})
		set_tile(x, 8, 0);
	set_tile(8, 5, 245);
	set_tile(8, 4, 245);
	top_view();
	clear_to(0.0f);
	draw_lake_tiles();
	const rgb black = {0, 0, 0};
	struct probe {
		int x, y;
		rgb expected;
	};
	const probe probes[] = {
		{5, 8, {0, 0, 255}}, {11, 8, {0, 0, 255}}, {8, 5, {255, 255, 0}},
		{4, 8, black}, {12, 8, black}, {8, 4, black}, {8, 8, black},
	};
	for (const probe &p : probes) {
		const rgb got = tile_pixel(p.x, p.y);
		EXPECT_EQ(p.expected.r, got.r) << p.x << "," << p.y;
		EXPECT_EQ(p.expected.g, got.g) << p.x << "," << p.y;
		EXPECT_EQ(p.expected.b, got.b) << p.x << "," << p.y;
	}
	// In a dungeon the type 0 tiles take tile 231's texture.
	dungeon = 1;
	clear_to(0.0f);
	draw_lake_tiles();
	const rgb dungeon_water = tile_pixel(5, 8);
	EXPECT_EQ(255, dungeon_water.r);
	EXPECT_EQ(0, dungeon_water.b);
	dungeon = 0;
}

TEST_F(EditorViews, SkyCornersFollowTheLightLevel)
{
	struct corner {
		int x, y;
		float r, g, b;
	};
	// At light level 0 (day).
	const corner day[] = {
		{0, 0, 0.0f, 0.3f, 0.6f},
		{0, screen_h - 1, 0.0f, 0.4f, 0.6f},
		{screen_w - 1, screen_h - 1, 0.0f, 0.7f, 0.9f},
		{screen_w - 1, 0, 0.2f, 0.8f, 1.0f},
	};
	clear_to(0.0f);
	draw_sky_background();
	glFinish();
	std::vector<unsigned char> rows = qvtest::read_rgb_rows(screen_w, screen_h);
	for (const corner &c : day) {
		const unsigned char *p = &rows[(static_cast<size_t>(c.y) * screen_w + c.x) * 3];
		EXPECT_NEAR(c.r * 255, p[0], 3) << c.x << "," << c.y;
		EXPECT_NEAR(c.g * 255, p[1], 3) << c.x << "," << c.y;
		EXPECT_NEAR(c.b * 255, p[2], 3) << c.x << "," << c.y;
	}
	draw_dungeon_sky_background();
	glFinish();
	rows = qvtest::read_rgb_rows(screen_w, screen_h);
	for (const corner &c : day) {
		const unsigned char *p = &rows[(static_cast<size_t>(c.y) * screen_w + c.x) * 3];
		EXPECT_NEAR(0, p[0], 2);
		EXPECT_NEAR(0.21 * 255, p[1], 2);
		EXPECT_NEAR(0.34 * 255, p[2], 2);
	}
}

TEST_F(EditorViews, ReflectionsMirrorObjectsWithNormalsWithin21Cells)
{
	const float cx = -camera_x, cy = -camera_y;
	// A box 21 cells away in x, one 22 away in y, and one without normals.
	ASSERT_GE(place("./3dobjects/box.q3d", cx - 21.0f, cy, 0.0f), 0);
	ASSERT_GE(place("./3dobjects/box.q3d", cx, cy - 22.0f, 0.0f), 0);
	ASSERT_GE(place("./3dobjects/plain.q3d", cx, cy, 0.0f), 0);
	top_view();
	clear_to(0.0f);
	display_3d_reflection();
	glDisable(GL_LIGHTING);
	const rgb near = world_pixel(cx - 21.0f, cy);
	const rgb far = world_pixel(cx, cy - 22.0f);
	const rgb plain = world_pixel(cx, cy);
	EXPECT_GT(near.r + near.g + near.b, 0);
	EXPECT_EQ(0, far.r + far.g + far.b);
	EXPECT_EQ(0, plain.r + plain.g + plain.b);
	// A box standing above the water's level is clipped away entirely once
	// mirrored: a flat one 0.2 high reaches only down to -0.2.
	destroy_all_3d_objects();
	ASSERT_GE(place("./3dobjects/flat.q3d", cx, cy, 0.0f), 0);
	clear_to(0.0f);
	display_3d_reflection();
	const rgb flat = world_pixel(cx, cy);
	EXPECT_EQ(0, flat.r + flat.g + flat.b);
	destroy_all_3d_objects();
}

TEST_F(EditorViews, ShadowMatrixFlattensPointsOntoTheGround)
{
	struct light_case {
		GLfloat light[4];
	};
	const light_case lights[] = {
		{{400.0f, 400.0f, 500.0f, 0.0f}}, {{1.0f, 0.0f, 1.0f, 0.0f}}, {{-2.0f, 0.0f, 2.0f, 1.0f}},
		{{3.0f, -4.0f, 8.0f, 1.0f}},
	};
	const float points[][3] = {{0, 0, 0}, {0.5f, 0.5f, 1.0f}, {-1, 2, 0.5f}, {2, -3, 1.5f}};
	for (const light_case &l : lights) {
		memcpy(fLightPos, l.light, sizeof(fLightPos));
		SetShadowMatrix();
		for (const auto &p : points) {
			const float in[4] = {p[0], p[1], p[2], 1.0f};
			float out[4] = {};
			for (int i = 0; i < 4; i++)
				for (int j = 0; j < 4; j++)
					out[i] += fDestMat[4 * j + i] * in[j];
			ASSERT_NE(0.0f, out[3]);
			const float x = out[0] / out[3], y = out[1] / out[3], z = out[2] / out[3];
			EXPECT_NEAR(0.0f, z, 1e-4);
			// On the line from the light through the point.
			const float *L = l.light;
			float expected_x, expected_y;
			if (L[3] == 0.0f) {
				expected_x = p[0] - p[2] / L[2] * L[0];
				expected_y = p[1] - p[2] / L[2] * L[1];
			} else {
				const float t = L[2] / (L[2] - p[2]);
				expected_x = L[0] + t * (p[0] - L[0]);
				expected_y = L[1] + t * (p[1] - L[1]);
			}
			EXPECT_NEAR(expected_x, x, 1e-3);
			EXPECT_NEAR(expected_y, y, 1e-3);
		}
	}
}

TEST_F(EditorViews, ShadowCastersAndNearestLights)
{
	const float cx = -camera_x, cy = -camera_y;
	struct caster {
		const char *mesh;
		float x, y, z;
		int casts;
	};
	const caster casters[] = {
		{"./3dobjects/box.q3d", cx, cy, 0.0f, 1},
		{"./3dobjects/box.q3d", cx, cy, -0.1f, 1},
		{"./3dobjects/box.q3d", cx, cy, -0.3f, 0},
		{"./3dobjects/box.q3d", cx + 20.0f, cy, 0.0f, 1},
		{"./3dobjects/box.q3d", cx + 20.0f, cy + 1.0f, 0.0f, 0},
		{"./3dobjects/plain.q3d", cx, cy, 0.0f, 0},
	};
	for (const caster &c : casters) {
		const int id = place(c.mesh, c.x, c.y, c.z);
		ASSERT_GE(id, 0);
		EXPECT_EQ(c.casts, casts_shadow(objects_list[id])) << c.mesh << " " << c.x << "," << c.y << "," << c.z;
	}
	EXPECT_EQ(0, is_ground_object(objects_list[0]));
	const int flat = place("./3dobjects/flat.q3d", cx, cy, 0.0f);
	EXPECT_EQ(1, is_ground_object(objects_list[flat]));
	destroy_all_3d_objects();

	// Lights within 8 units in x and y; the strictly nearer one first.
	struct light_case {
		float x;
		int nearest, second;
	};
	const light_case light_cases[] = {{8.0f, 0, -1}, {8.01f, -1, -1}};
	for (const light_case &c : light_cases) {
		clear_lights_list();
		add_light(c.x, 0.0f, 3.0f, 1, 1, 1, 1, 0);
		int nearest, second;
		nearest_lights(0.0f, 0.0f, &nearest, &second);
		EXPECT_EQ(c.nearest, nearest) << c.x;
		EXPECT_EQ(c.second, second) << c.x;
	}
	clear_lights_list();
	add_light(5.0f, 0.0f, 3.0f, 1, 1, 1, 1, 0);
	add_light(2.0f, 0.0f, 3.0f, 1, 1, 1, 1, 0);
	add_light(2.0f, 0.0f, 9.0f, 1, 1, 1, 1, 0);
	add_light(1.0f, 1.0f, 3.0f, 1, 1, 1, 1, 0);
	int nearest, second;
	nearest_lights(0.0f, 0.0f, &nearest, &second);
	EXPECT_EQ(3, nearest);
	EXPECT_EQ(1, second);
}

TEST_F(EditorViews, SunShadowsDarkenByTheLightLevel)
{
	int stencil = 0;
	ASSERT_EQ(0, SDL_GL_GetAttribute(SDL_GL_STENCIL_SIZE, &stencil));
	ASSERT_EQ(8, stencil);
	const float cx = -camera_x, cy = -camera_y;
	ASSERT_GE(place("./3dobjects/box.q3d", cx, cy, 0.0f), 0);
	struct level_case {
		int level;
		float ratio;
	};
	// Index 0 (noon), 20, and from 34 on GL holds the alpha at 1.
	const level_case levels[] = {{0, 0.73f}, {20, 0.89f}, {34, 1.0f}, {50, 1.0f}, {119, 0.73f}, {99, 0.89f}};
	for (const level_case &c : levels) {
		SCOPED_TRACE(c.level);
		light_level = static_cast<uint8_t>(c.level);
		// The sun low in the east: shadows fall towards -x.
		const GLfloat sun[4] = {1.0f, 0.0f, 1.0f, 0.0f};
		memcpy(fLightPos, sun, sizeof(sun));
		SetShadowMatrix();
		top_view();
		clear_to(ground_grey);
		draw_sun_shadowed_scene();
		glDisable(GL_LIGHTING);
		const rgb shadow = world_pixel(cx - 1.0f, cy);
		const rgb open = world_pixel(cx - 3.0f, cy);
		EXPECT_NEAR(200, open.r, 1);
		EXPECT_NEAR(200 * c.ratio, shadow.r, 2);
		EXPECT_NEAR(200 * c.ratio, shadow.g, 2);
	}
	EXPECT_NEAR(0.73f, sun_shadow_alpha(0), 1e-6);
	EXPECT_NEAR(0.89f, sun_shadow_alpha(20), 1e-6);
	EXPECT_GE(sun_shadow_alpha(34), 1.0f);
	destroy_all_3d_objects();
}

TEST_F(EditorViews, NightShadowsOverlapDarker)
{
	const float cx = -camera_x, cy = -camera_y;
	ASSERT_GE(place("./3dobjects/box.q3d", cx, cy, 0.0f), 0);
	// Two lights west of the box at different heights: their shadows
	// overlap from 0.5 to 1.33 east of it, the lower one's reaches to 3.
	add_light(cx - 2.0f, cy, 2.0f, 1, 1, 1, 1, 0);
	add_light(cx - 2.0f, cy, 4.0f, 1, 1, 1, 1, 0);
	top_view();
	clear_to(ground_grey);
	draw_night_shadowed_scene();
	glDisable(GL_LIGHTING);
	EXPECT_NEAR(200 * 0.33f, world_pixel(cx + 1.0f, cy).r, 2);
	EXPECT_NEAR(200 * 0.63f, world_pixel(cx + 2.5f, cy).r, 2);
	EXPECT_NEAR(200, world_pixel(cx - 3.0f, cy).r, 1);
	// A light 8.01 units away casts nothing.
	clear_lights_list();
	add_light(cx - 8.01f, cy, 2.0f, 1, 1, 1, 1, 0);
	clear_to(ground_grey);
	draw_night_shadowed_scene();
	glDisable(GL_LIGHTING);
	EXPECT_NEAR(200, world_pixel(cx + 1.0f, cy).r, 1);
	clear_lights_list();
	add_light(cx - 8.0f, cy, 2.0f, 1, 1, 1, 1, 0);
	clear_to(ground_grey);
	draw_night_shadowed_scene();
	glDisable(GL_LIGHTING);
	EXPECT_NEAR(200 * 0.63f, world_pixel(cx + 0.7f, cy).r, 2);
	destroy_all_3d_objects();
}

// The demo map, drawn whole as the editor draws it, from the first shore
// tile (reflective water beside ground) with a 3D object within 3 tiles.
class EditorDemoViews : public EditorViews
{
protected:
	void SetUp() override
	{
		EditorViews::SetUp();
		set_datadir(saved_datadir.c_str());
		clear_tile_list();
		ASSERT_EQ(1, load_map("./maps/demo.qvm"));
		rx = -60.0f;
		rz = 45.0f;
		zoom_level = 3.0f;
		window_resize();
		view_tile = view_2d = view_3d = 1;
		cur_mode = MODE_3D;
	}

	void TearDown() override
	{
		shadows_on = 0;
		game_minute = 60;
		EditorViews::TearDown();
	}

	static bool shore_at(int x, int y)
	{
		if (!is_reflecting_tile(tile_map[y * tile_map_size_x + x]))
			return false;
		int ground = 0;
		for (int dy = -1; dy <= 1; dy++)
			for (int dx = -1; dx <= 1; dx++) {
				const int nx = x + dx, ny = y + dy;
				if (nx >= 0 && ny >= 0 && nx < tile_map_size_x && ny < tile_map_size_y)
					ground += !is_water_tile(tile_map[ny * tile_map_size_x + nx]);
			}
		if (ground < 2)
			return false;
		for (const object3d *o : objects_list)
			if (o && o->mesh && o->mesh->layout->normal_offset >= 0 && std::fabs(o->x - x * 3.0f) < 9.0f &&
				std::fabs(o->y - y * 3.0f) < 9.0f)
				return true;
		return false;
	}

	static void look_at(float x, float y)
	{
		camera_x = -x;
		camera_y = -y;
		::mx = x;
		::my = y;
	}

	// The second of two frames: the lights near the camera settle in the
	// first after a change of the time of day.
	static std::vector<unsigned char> frame()
	{
		draw_scene_frame();
		draw_scene_frame();
		glFinish();
		return qvtest::read_rgb_rows(screen_w, screen_h);
	}
};

rgb row_pixel(const std::vector<unsigned char> &rows, int x, int y)
{
	const unsigned char *p = &rows[(static_cast<size_t>(y) * screen_w + x) * 3];
	return {p[0], p[1], p[2]};
}

TEST_F(EditorDemoViews, ShoreShowsWaterAndReflections)
{
	int shore_x = -1, shore_y = -1;
	for (int y = 0; y < tile_map_size_y && shore_x < 0; y++)
		for (int x = 0; x < tile_map_size_x && shore_x < 0; x++)
			if (shore_at(x, y))
				shore_x = x, shore_y = y;
	ASSERT_GE(shore_x, 0) << "the demo map has a shore with objects";
	look_at(shore_x * 3.0f + 1.5f, shore_y * 3.0f + 1.5f);
	game_minute = 60;
	ASSERT_EQ(2, (move_camera(), find_reflection()));
	const std::vector<unsigned char> rows = frame();
	EXPECT_EQ(0, qvtest::save_rgb_png(rows.data(), screen_w, screen_h, qvtest::screen_path("editor_shore.png")));
	// The water, bluer than the ground around it: some pixels are clearly
	// blue, some clearly not.
	int blue = 0, other = 0;
	for (int y = 40; y < screen_h; y += 4)
		for (int x = 0; x < screen_w; x += 4) {
			const rgb p = row_pixel(rows, x, y);
			if (p.b > p.g + 20 && p.b > p.r + 40)
				blue++;
			else if (p.g >= p.b)
				other++;
		}
	EXPECT_GT(blue, 200);
	EXPECT_GT(other, 200);

	// A tree put on the water is mirrored in it: water pixels change when
	// the tree stands there (and not only where the tree itself is).
	destroy_all_3d_objects();
	const std::vector<unsigned char> bare = frame();
	ASSERT_GE(place("./3dobjects/demo/tree.q3d", shore_x * 3.0f + 1.5f, shore_y * 3.0f + 1.5f, 0.0f), 0);
	const std::vector<unsigned char> mirrored = frame();
	EXPECT_EQ(0, qvtest::save_rgb_png(mirrored.data(), screen_w, screen_h,
			     qvtest::screen_path("editor_shore_reflection.png")));
	auto watery = [](const unsigned char *p) { return p[2] > p[1] + 10 && p[2] > p[0] + 30; };
	int reflected = 0;
	for (size_t i = 0; i < bare.size(); i += 3)
		reflected += watery(&bare[i]) && watery(&mirrored[i]) && std::abs(bare[i + 2] - mirrored[i + 2]) > 12;
	EXPECT_GT(reflected, 100);
}

TEST_F(EditorDemoViews, ShadowedSceneByDayAndNight)
{
	// The busiest spot: the 3D object with the most neighbours within 6 units.
	int best = -1, best_count = -1;
	for (int i = 0; i < MAX_OBJ_3D; i++) {
		const object3d *o = objects_list[i];
		if (!o || !o->mesh || o->mesh->layout->normal_offset < 0)
			continue;
		int n = 0;
		for (const object3d *p : objects_list)
			n += p && std::fabs(p->x - o->x) < 6.0f && std::fabs(p->y - o->y) < 6.0f;
		if (n > best_count)
			best = i, best_count = n;
	}
	ASSERT_GE(best, 0);
	look_at(objects_list[best]->x, objects_list[best]->y);

	struct time_case {
		int minute;
		const char *screen;
		float ratio;
	};
	// Noon of the day cycle, and the night, when the lamps cast shadows.
	const time_case times[] = {{120, "editor_shadows_day.png", -1.0f}, {0, "editor_shadows_night.png", 0.63f}};
	for (const time_case &t : times) {
		SCOPED_TRACE(t.screen);
		game_minute = t.minute;
		shadows_on = 0;
		const std::vector<unsigned char> plain = frame();
		shadows_on = 1;
		const std::vector<unsigned char> shadowed = frame();
		EXPECT_EQ(0, qvtest::save_rgb_png(shadowed.data(), screen_w, screen_h, qvtest::screen_path(t.screen)));
		// By day the ratio is the light level's; at night 0.63 (or 0.33
		// where two shadows meet).
		const float ratio = t.ratio > 0 ? t.ratio : sun_shadow_alpha(light_level);
		int darkened = 0, brighter = 0;
		for (size_t i = 0; i < plain.size(); i += 3) {
			const int a = plain[i] + plain[i + 1] + plain[i + 2];
			const int b = shadowed[i] + shadowed[i + 1] + shadowed[i + 2];
			if (a < 90)
				continue;
			if (std::fabs(static_cast<float>(b) / a - ratio) < 0.03f)
				darkened++;
			if (b > a + 6)
				brighter++;
		}
		EXPECT_GT(darkened, 300);
		// Shadows only darken; a few edge pixels differ where the shadowed
		// passes leave out meshes without normals.
		EXPECT_LT(brighter, 1000);
	}
}

} // namespace
