#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "world/bbox_tree.h"
#include "world/tiles.h"
#include "world_fixture.h"

using namespace worldtest;

namespace
{

class TilesTest : public WorldTest
{
protected:
	// A map of w x h tiles of ground 1, every cell at byte `level`.
	void grid(int w, int h, uint8_t level)
	{
		unload_map();
		tile_map_size_x = w;
		tile_map_size_y = h;
		tile_map = static_cast<uint8_t *>(malloc(static_cast<size_t>(w) * h));
		memset(tile_map, 1, static_cast<size_t>(w) * h);
		height_map = static_cast<uint8_t *>(malloc(static_cast<size_t>(w) * h * 36));
		memset(height_map, level, static_cast<size_t>(w) * h * 36);
	}

	void set_cell(int x, int y, uint8_t b) { height_map[x + y * tile_map_size_x * 6] = b; }
};

TEST_F(TilesTest, HeightOfWalkableCells)
{
	struct height_case {
		uint8_t byte;
		float height;
	};
	const height_case cases[] = {{11, 0.0f}, {1, -2.0f}, {63, 10.4f}, {21, 2.0f}, {75, 12.8f}};
	grid(2, 2, 11);
	for (const height_case &c : cases) {
		set_cell(5, 5, c.byte);
		// The whole byte gives the height, flag bits included.
		EXPECT_NEAR(c.height, get_tile_height(5.0f, 5.0f), 1e-5f) << int(c.byte);
		EXPECT_NEAR(c.height, get_tile_height(5.7f, 5.2f), 1e-5f) << int(c.byte);
	}
}

TEST_F(TilesTest, UnwalkableCellsAverageTheirWalkableNeighbours)
{
	struct neighbours_case {
		std::vector<uint8_t> around; // bytes of the neighbours set walkable
		float height;
	};
	const neighbours_case cases[] = {
		{{}, -2.2f},
		{{21}, 2.0f},      // one neighbour: its byte, not divided
		{{11, 21}, 1.0f},  // two: the mean level 16
		{{11, 11, 41}, 2.0f},
	};
	for (const neighbours_case &c : cases) {
		grid(2, 2, 0);
		const int dx[] = {-1, 0, 1, 1};
		const int dy[] = {-1, -1, 0, 1};
		for (size_t i = 0; i < c.around.size(); i++)
			set_cell(5 + dx[i], 5 + dy[i], c.around[i]);
		EXPECT_NEAR(c.height, get_tile_height(5.0f, 5.0f), 1e-5f) << c.around.size();
	}
}

TEST_F(TilesTest, EdgeCellsAverageOnlyTheNeighboursInsideTheMap)
{
	grid(1, 1, 0);
	set_cell(1, 0, 21);
	set_cell(1, 1, 31);
	// Cell (0, 0): the cells at x -1 and y -1 are outside and never read.
	EXPECT_NEAR(0.5f * (21 + 31) * 0.2f - 2.2f, get_tile_height(0.0f, 0.0f), 1e-5f);
}

TEST_F(TilesTest, OutsideTheMapQueriesAnswerNeutrally)
{
	grid(3, 1, 21); // wider than tall
	struct query {
		float x, y;
		float height;
	};
	const query queries[] = {{-0.5f, 3.0f, 2.0f}, {-1.0f, 3.0f, 0.0f}, {18.0f, 0.0f, 0.0f}, {17.9f, 5.9f, 2.0f},
		{0.0f, 6.0f, 0.0f}, {1e30f, 1.0f, 0.0f}, {NAN, 1.0f, 0.0f}};
	for (const query &q : queries)
		EXPECT_NEAR(q.height, get_tile_height(q.x, q.y), 1e-5f) << q.x << " " << q.y;
	EXPECT_EQ(1, get_tile_walkable(12, 1)); // beyond the height in cells, inside the width
	EXPECT_EQ(0, get_tile_walkable(18, 1));
	EXPECT_EQ(0, get_tile_walkable(-1, 1));
	EXPECT_EQ(1, get_tile_valid(17, 5));
	EXPECT_EQ(0, get_tile_valid(17, 6));
	tile_map[2] = 240;
	EXPECT_EQ(240, get_tile_type(17, 5));
	EXPECT_EQ(-1, get_tile_type(18, 0)); // one tile past the row end
	EXPECT_EQ(-1, get_tile_type(-1, 0));
}

TEST_F(TilesTest, WaterClasses)
{
	for (int b = 0; b < 256; b++) {
		int water = b == 0 || (b >= 231 && b <= 254);
		EXPECT_EQ(water, is_water_tile(b)) << b;
		EXPECT_EQ(water && b <= 239, is_reflecting_tile(b)) << b;
	}
}

TEST_F(TilesTest, GroundRunsBatchTilesOfOneTexture)
{
	// Textures A, A, B, A in list order: three draws of 2, 1 and 1 quads.
	grid(4, 1, 11);
	tile_map[0] = 5, tile_map[1] = 5, tile_map[2] = 6, tile_map[3] = 5;
	map_tiles[5] = 50, map_tiles[6] = 60;
	bbox_items *items = create_bbox_items(8);
	for (uint32_t tx = 0; tx < 4; tx++)
		add_terrain_to_list(items, tx, 3.0f * tx, 0, 0, 3.0f * tx + 3, 3, 0, tile_map[tx]);
	clear_bbox_tree(main_bbox_tree);
	init_bbox_tree(main_bbox_tree, items);
	free_bbox_items(items);
	// The list in id order, as a frustum query sorted by texture would not keep
	// it: fill the terrain range by hand.
	intersect_list &list = main_bbox_tree->lists[main_bbox_tree->cur_list];
	bbox_item copies[4];
	for (uint32_t i = 0; i < 4; i++) {
		memset(&copies[i], 0, sizeof(bbox_item));
		copies[i].id = i;
		copies[i].type = TYPE_TERRAIN;
	}
	bbox_item *saved = list.items;
	list.items = copies;
	list.start[TYPE_TERRAIN] = 0;
	list.stop[TYPE_TERRAIN] = 4;
	tile_run runs[8];
	ASSERT_EQ(3, collect_tile_runs(0, 4, 99, runs, 8));
	EXPECT_EQ(50, runs[0].texture);
	EXPECT_EQ(0, runs[0].first);
	EXPECT_EQ(2, runs[0].count);
	EXPECT_EQ(60, runs[1].texture);
	EXPECT_EQ(2, runs[1].first);
	EXPECT_EQ(1, runs[1].count);
	EXPECT_EQ(3, runs[2].first);
	// Byte 0 takes the caller's fallback texture.
	tile_map[3] = 0;
	ASSERT_EQ(3, collect_tile_runs(0, 4, 99, runs, 8));
	EXPECT_EQ(99, runs[2].texture);
	// A short table still counts every run.
	EXPECT_EQ(3, collect_tile_runs(0, 4, 99, runs, 1));
	EXPECT_EQ(0, collect_tile_runs(2, 2, 99, runs, 8));
	list.items = saved;
	list.stop[TYPE_TERRAIN] = 0;
}

} // namespace
