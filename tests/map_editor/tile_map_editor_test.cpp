// The editor's empty map and tile map: the grids of a new map, the tile
// textures it registers, the walk-cell questions, and the tiles drawn
// around the camera.
#include <gtest/gtest.h>

#include <string>

#include "map_editor/camera.h"
#include "map_editor/main.h"
#include "map_editor/map_io.h"
#include "map_editor/tile_map.h"
#include "render/textures.h"

namespace
{

class EditorTileMap : public testing::Test
{
protected:
	static void SetUpTestSuite()
	{
		init_texture_cache();
		// Handle 0 taken, so that a tile's handle tells it was registered.
		load_texture_cached("./textures/first", TEXTURE_INTERFACE);
	}
	static void TearDownTestSuite() { free_texture_cache(); }

	void SetUp() override
	{
		clear_tile_list();
		camera_x = camera_y = 0.0f;
		zoom_level = 3.0f;
	}
	void TearDown() override { destroy_map(); }

	static std::string texture_name(int handle) { return texture_handles[handle].name; }
	static void set_height(int x, int y, uint8_t b) { height_map[y * tile_map_size_x * 6 + x] = b; }
};

TEST_F(EditorTileMap, NewMapIsGroundTileOneAtHeightEleven)
{
	mx = my = 5.0f;
	dungeon = 1;
	new_map(4, 3);
	EXPECT_EQ(4, tile_map_size_x);
	EXPECT_EQ(3, tile_map_size_y);
	for (int i = 0; i < 12; i++)
		EXPECT_EQ(1, tile_map[i]);
	for (int i = 0; i < 4 * 3 * 36; i++)
		ASSERT_EQ(11, height_map[i]);
	EXPECT_FLOAT_EQ(0.0f, mx);
	EXPECT_EQ(0, dungeon);
	ASSERT_GT(tile_list[1], 0);
	EXPECT_EQ("./3dobjects/tile1", texture_name(tile_list[1]));
	EXPECT_FLOAT_EQ(0.0f, get_tile_height(5.5f, 7.9f));
	new_map(0, 5);
	EXPECT_EQ(nullptr, tile_map);
	EXPECT_EQ(0, tile_map_size_x);
}

TEST_F(EditorTileMap, IndoorTileZeroTakesTheTextureOfTile231)
{
	new_map(2, 2);
	tile_map[0] = 0;
	tile_map[1] = 7;
	tile_map[2] = 255;
	dungeon = 1;
	load_map_tiles();
	ASSERT_GT(tile_list[231], 0);
	EXPECT_EQ("./3dobjects/tile231", texture_name(tile_list[231]));
	EXPECT_EQ("./3dobjects/tile7", texture_name(tile_list[7]));
	EXPECT_EQ(0, tile_list[0]);
	EXPECT_EQ(0, tile_list[255]);
}

TEST_F(EditorTileMap, HeightOfACellWithoutLevelIsTakenFromItsNeighbours)
{
	new_map(1, 1);
	for (int y = 0; y < 6; y++)
		for (int x = 0; x < 6; x++)
			set_height(x, y, 0);
	// Between two walkable cells of levels 10 and 12: 11 x 0.2 - 2.2.
	set_height(1, 2, 10);
	set_height(3, 2, 12);
	EXPECT_NEAR(0.0f, get_tile_height(2.0f, 2.0f), 1e-5);
	// Next to one walkable cell of level 12 only: 12 x 0.2 - 2.2.
	EXPECT_NEAR(0.2f, get_tile_height(4.7f, 3.2f), 1e-5);
	// No walkable neighbour: -2.2.
	EXPECT_NEAR(-2.2f, get_tile_height(5.0f, 5.0f), 1e-5);
	// A walkable cell: its own height.
	EXPECT_NEAR(0.2f, get_tile_height(3.9f, 2.5f), 1e-5);
	EXPECT_EQ(1, get_tile_walkable(3, 2));
	EXPECT_EQ(0, get_tile_walkable(2, 2));
	// A level above 63 counts its low six bits only.
	set_height(0, 0, 64);
	EXPECT_EQ(0, get_tile_walkable(0, 0));
}

TEST_F(EditorTileMap, CellsOutsideTheMapHaveNoHeightAndCannotBeWalked)
{
	new_map(2, 2);
	const struct {
		float x, y;
	} outside[] = {{-1.0f, 0.0f}, {0.0f, -1.5f}, {12.0f, 0.0f}, {0.0f, 12.0f}, {1e30f, 0.0f}, {0.0f, -1e30f}};
	for (const auto &c : outside)
		EXPECT_FLOAT_EQ(0.0f, get_tile_height(c.x, c.y)) << c.x << " " << c.y;
	EXPECT_EQ(0, get_tile_valid(12, 0));
	EXPECT_EQ(0, get_tile_walkable(-1, 3));
	EXPECT_EQ(1, get_tile_valid(11, 11));
	// -0.5 is cell 0.
	EXPECT_NEAR(0.0f, get_tile_height(-0.5f, -0.5f), 1e-5);
}

TEST_F(EditorTileMap, TilesAroundTheCameraAtItsZoom)
{
	new_map(20, 20);
	const struct {
		float cx, cy, zoom;
		int x0, x1, y0, y1;
	} cases[] = {
		{-15.0f, -16.0f, 3.0f, 2, 8, 2, 8},  // tile (5, 5): 7 x 7 tiles
		{0.0f, 0.0f, 3.0f, 0, 3, 0, 3},      // the map's corner
		{-59.0f, -59.0f, 3.0f, 16, 19, 16, 19},
		{15.0f, 15.0f, 1.9f, 4, 6, 4, 6},    // |camera| and a truncated zoom
	};
	for (const auto &c : cases) {
		camera_x = c.cx;
		camera_y = c.cy;
		zoom_level = c.zoom;
		int x0, x1, y0, y1;
		tile_draw_range(&x0, &x1, &y0, &y1);
		EXPECT_EQ(c.x0, x0) << c.cx;
		EXPECT_EQ(c.x1, x1) << c.cx;
		EXPECT_EQ(c.y0, y0) << c.cy;
		EXPECT_EQ(c.y1, y1) << c.cy;
	}
}

} // namespace
