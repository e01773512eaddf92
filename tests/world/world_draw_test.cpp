// Draws the demo island of the data tree from above with the world's own
// passes (ground tiles, 2D objects, the 3D object passes) in a real GL
// window, reads the frame back and saves it as build/screens/demo_island.png.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <GL/gl.h>
#include <GL/glu.h>

#include "world/frustum.h"
#include "render/load_gl_extensions.h"
#include "world/map_io.h"
#include "world/q3d.h"
#include "world/objects_2d.h"
#include "world/objects_3d.h"
#include "world/scene.h"
#include "world/shadows.h"
#include "world/tiles.h"
#include "world_fixture.h"

using namespace worldtest;

namespace
{

const int SIZE = 256;

struct pixel {
	int r, g, b;
};

class WorldDrawTest : public WorldTest
{
protected:
	static void SetUpTestSuite()
	{
		ASSERT_TRUE(qvtest::open_gl_window(SIZE, SIZE));
		WorldTest::SetUpTestSuite();
	}

	void SetUp() override
	{
		WorldTest::SetUp();
		set_datadir(QV_DATA_DIR "/");
		clouds_shadows = 0;
		use_shadow_mapping = 0;
		// Midday: the map change sets the light cycle from the game clock.
		game_minute = 100;
	}

	// Looks straight down on the rectangle [x0, x1] x [y0, y1] of the map.
	void look_down(float x0, float y0, float x1, float y1)
	{
		glViewport(0, 0, SIZE, SIZE);
		glMatrixMode(GL_PROJECTION);
		glLoadIdentity();
		glOrtho(x0, x1, y0, y1, -60.0, 60.0);
		glMatrixMode(GL_MODELVIEW);
		glLoadIdentity();
		float modelview[16], projection[16];
		glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
		glGetFloatv(GL_PROJECTION_MATRIX, projection);
		set_all_intersect_update_needed(main_bbox_tree);
		main_bbox_tree->cur_list = MAIN_LIST;
		calculate_main_frustum_from(modelview, projection);
	}

	// The water tiles as the water pass hands them to draw_quad_tiles: its
	// own vertex list, byte 0 drawn with tile texture 0.
	void draw_water()
	{
		const intersect_list &list = main_bbox_tree->lists[MAIN_LIST];
		for (int type : {TYPE_WATER, TYPE_REFLECTIV_WATER}) {
			uint32_t start = list.start[type], stop = list.stop[type];
			std::vector<float> vertices;
			for (uint32_t i = start; i < stop; i++) {
				float x = 3.0f * (list.items[i].id & 0xfff), y = 3.0f * (list.items[i].id >> 12);
				float quad[8] = {x, y + 3, x, y, x + 3, y, x + 3, y + 3};
				vertices.insert(vertices.end(), quad, quad + 8);
			}
			if (vertices.empty())
				continue;
			glEnable(GL_TEXTURE_2D);
			glEnable(GL_TEXTURE_GEN_S);
			glEnable(GL_TEXTURE_GEN_T);
			glInterleavedArrays(GL_V2F, 0, vertices.data());
			draw_quad_tiles(start, stop, 0, map_tiles[0]);
			glDisableClientState(GL_VERTEX_ARRAY);
			glDisable(GL_TEXTURE_GEN_S);
			glDisable(GL_TEXTURE_GEN_T);
		}
	}

	void draw_world(bool water = true)
	{
		glClearColor(0, 0, 0, 1);
		glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
		glEnable(GL_DEPTH_TEST);
		glDisable(GL_LIGHTING);
		glColor4f(1, 1, 1, 1);
		if (water)
			draw_water();
		draw_tile_map();
		display_2d_objects();
		display_objects();
		display_alpha_ground_objects();
		display_alpha_objects();
		display_blended_objects();
		glFinish();
	}

	// A player's view of the village: tilted, turned, from 40 units away.
	void look_at_village()
	{
		glViewport(0, 0, SIZE, SIZE);
		glMatrixMode(GL_PROJECTION);
		glLoadIdentity();
		gluPerspective(50.0, 1.0, 1.0, 300.0);
		glMatrixMode(GL_MODELVIEW);
		glLoadIdentity();
		glTranslatef(0, 0, -38);
		glRotatef(-58, 1, 0, 0);
		rz = -25;
		glRotatef(rz, 0, 0, 1);
		glTranslatef(-106, -86, -3);
		float modelview[16], projection[16];
		glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
		glGetFloatv(GL_PROJECTION_MATRIX, projection);
		set_all_intersect_update_needed(main_bbox_tree);
		main_bbox_tree->cur_list = MAIN_LIST;
		calculate_main_frustum_from(modelview, projection);
	}

	std::vector<unsigned char> read_frame()
	{
		std::vector<unsigned char> rgba(SIZE * SIZE * 4);
		glPixelStorei(GL_PACK_ALIGNMENT, 1);
		glReadPixels(0, 0, SIZE, SIZE, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
		return rgba;
	}

	static pixel at(const std::vector<unsigned char> &rgba, int x, int y)
	{
		const unsigned char *p = &rgba[(static_cast<size_t>(y) * SIZE + x) * 4];
		return pixel{p[0], p[1], p[2]};
	}

	// Saves the frame (GL rows run upwards) as a PNG through ImageMagick.
	void save_png(const std::vector<unsigned char> &rgba, const std::string &name)
	{
		std::string folder = std::string(QV_BUILD_DIR) + "/screens";
		qvtest::make_dirs(folder);
		std::string raw = data.file("frame.rgba");
		qvtest::write_file(raw, std::string(rgba.begin(), rgba.end()));
		ASSERT_EQ(0, qvtest::run("convert -size " + std::to_string(SIZE) + "x" + std::to_string(SIZE) +
			" -depth 8 rgba:" + raw + " -flip " + folder + "/" + name));
	}
};

TEST_F(WorldDrawTest, DemoIslandSeenFromAbove)
{
	change_map("./maps/demo");
	ASSERT_EQ(1, map_loaded.load());
	ASSERT_EQ(64, tile_map_size_x);
	ASSERT_GT(highest_obj_3d, 300);
	look_down(0, 0, 192, 192);
	draw_world();
	std::vector<unsigned char> frame = read_frame();
	save_png(frame, "demo_island.png");

	// The open sea in the corner, green grass or trees inland.
	pixel sea = at(frame, 2, 2);
	EXPECT_GT(sea.b, sea.r + 40);
	EXPECT_GT(sea.b, sea.g);
	int green = 0, sand = 0, roof = 0, drawn = 0;
	for (int y = 0; y < SIZE; y++)
		for (int x = 0; x < SIZE; x++) {
			pixel p = at(frame, x, y);
			drawn += p.r + p.g + p.b > 0;
			green += p.g > p.r + 20 && p.g > p.b + 20;
			sand += p.r > 180 && p.g > 160 && p.b > 100 && p.b < 170;
			roof += p.r > 120 && p.g < 80 && p.b < 70;
		}
	EXPECT_EQ(SIZE * SIZE, drawn); // no hole in the ground
	EXPECT_GT(green, SIZE * SIZE / 5);
	EXPECT_GT(sand, 100);
	EXPECT_GT(roof, 20); // the village's roofs

	look_at_village();
	draw_world();
	frame = read_frame();
	save_png(frame, "demo_village.png");
	int lower_drawn = 0;
	for (int y = 0; y < SIZE / 2; y++)
		for (int x = 0; x < SIZE; x++) {
			pixel p = at(frame, x, y);
			lower_drawn += p.r + p.g + p.b > 0;
		}
	EXPECT_EQ(SIZE * SIZE / 2, lower_drawn);
}

TEST_F(WorldDrawTest, BufferObjectsDrawTheSameFrame)
{
	// The decals' running height offset starts alike for both loads.
	map_2d_z_offset = 1.0f / 32768;
	change_map("./maps/demo");
	ASSERT_EQ(1, map_loaded.load());
	look_at_village();
	draw_world(false);
	std::vector<unsigned char> arrays = read_frame();
	// The meshes again with their data in buffer objects, and the ground
	// corners streamed through one.
	ASSERT_TRUE(have_extension(arb_vertex_buffer_object));
	use_vertex_buffers = 1;
	// As a new video mode does: every cached mesh drops its data, and the
	// drawing reads it again.
	for (int i = 0; i < cache_q3d->num_items; i++)
		free_q3d_vertex_data(cache_q3d->items[i]->data);
	map_2d_z_offset = 1.0f / 32768;
	change_map("./maps/demo");
	look_at_village();
	draw_world(false);
	std::vector<unsigned char> buffered = read_frame();
	use_vertex_buffers = 0;
	ASSERT_NE(0u, objects_list[0]->mesh->vertex_vbo);
	EXPECT_EQ(nullptr, objects_list[0]->mesh->vertex_data);
	size_t differing = 0;
	for (size_t i = 0; i < arrays.size(); i++)
		differing += arrays[i] != buffered[i];
	EXPECT_EQ(0u, differing);
}

TEST_F(WorldDrawTest, NothingVisibleDrawsNothingAndRestoresTheUnits)
{
	change_map("./maps/demo");
	ASSERT_EQ(1, map_loaded.load());
	look_down(5000, 5000, 5010, 5010); // far off the map
	glClearColor(0, 0, 0, 1);
	glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
	draw_tile_map();
	EXPECT_EQ(0, ground_tile_count);
	std::vector<unsigned char> frame = read_frame();
	for (size_t i = 0; i < frame.size(); i += 4)
		ASSERT_EQ(0, frame[i] + frame[i + 1] + frame[i + 2]) << i;
	EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
	EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_S));
	EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
	GLboolean vertex_array = glIsEnabled(GL_VERTEX_ARRAY);
	EXPECT_FALSE(vertex_array);
}

TEST_F(WorldDrawTest, GroundTilesShowTheirTextures)
{
	change_map("./maps/demo");
	ASSERT_EQ(1, map_loaded.load());
	// Hide every object: only the tiles remain.
	set_3d_objects_display(0, nullptr, 0);
	set_2d_objects_display(0, nullptr, 0);
	// Four tile columns of grass with the island's path (texture 4) in the
	// third, below a row of rock (texture 3): each draws its own texture.
	look_down(90, 57, 102, 69);
	draw_world();
	std::vector<unsigned char> frame = read_frame();
	for (int y = 16; y < SIZE * 2 / 3; y += 48) {
		pixel grass = at(frame, 40, y), path = at(frame, 160, y);
		EXPECT_GT(grass.g, grass.r + 30) << y;
		EXPECT_GT(path.r, path.g + 15) << y;
		EXPECT_GT(path.g, path.b + 15) << y;
	}
	pixel rock = at(frame, 40, SIZE - 8);
	EXPECT_LT(abs(rock.r - rock.g), 20);
	EXPECT_LT(abs(rock.g - rock.b), 20);
	EXPECT_GE(ground_tile_count, 16);
	// The open sea in the corner is drawn by the water pass's call of
	// draw_quad_tiles: one blue texture throughout.
	look_down(0, 0, 12, 12);
	draw_world();
	frame = read_frame();
	for (int y = 8; y < SIZE; y += 32)
		for (int x = 8; x < SIZE; x += 32) {
			pixel p = at(frame, x, y);
			EXPECT_GT(p.b, p.r + 40) << x << " " << y;
		}
}

} // namespace
