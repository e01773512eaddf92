/*
 * Checks how occupied cells are grouped into numbered clusters and how the resulting grid answers
 * queries. Cell arrays go through compute_clusters, or ready-made numbers through set_clusters,
 * and get_cluster reads the result back cell by cell. The map size and the clusters pointer are
 * globals shared with the tested code, so a test sets the size before it builds a grid, and the
 * ClusterGrid fixture clears both afterwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/cluster.h"
#include "world/tiles.h"

namespace
{

// Cells along one side of a tile: a map of one tile has a grid of 6 by 6, or 36 cells.
const int CELLS = 6;

// Occupancy from a picture: '#' occupied, anything else free. The picture
// must be a whole number of tiles wide and high.
std::vector<uint8_t> occupancy_from(const std::vector<std::string> &rows)
{
	// The global map size is set here as a side effect, and callers pass it on to
	// compute_clusters. A picture 12 wide and 6 high gives 2 by 1 tiles.
	tile_map_size_x = static_cast<int>(rows[0].size()) / CELLS;
	tile_map_size_y = static_cast<int>(rows.size()) / CELLS;
	std::vector<uint8_t> cells;
	for (const std::string &row : rows)
		for (char c : row)
			cells.push_back(c == '#' ? 1 : 0);
	return cells;
}

// The grid as rows of digits, '.' for cluster 0.
std::vector<std::string> grid_picture()
{
	std::vector<std::string> rows;
	for (int y = 0; y < tile_map_size_y * CELLS; y++) {
		std::string row;
		for (int x = 0; x < tile_map_size_x * CELLS; x++) {
			uint16_t c = get_cluster(x, y);
			// One character per cell, so only clusters 1 to 9 show as digits.
			row += c == 0 ? '.' : static_cast<char>('0' + c);
		}
		rows.push_back(row);
	}
	return rows;
}

class ClusterGrid : public ::testing::Test
{
protected:
	void TearDown() override
	{
		// Without this a grid would outlive its test, and NoGridAnswersZero depends on starting
		// with none. It also runs when no grid was built or it is already destroyed.
		destroy_clusters_array();
		tile_map_size_x = 0;
		tile_map_size_y = 0;
	}
};

struct labelling_case
{
	// Becomes part of the test's name, so it must be unique and hold only letters, digits or
	// underscores.
	const char *name;
	std::vector<std::string> occupancy;
	std::vector<std::string> expected;
};

class ClusterLabelling : public ClusterGrid, public ::testing::WithParamInterface<labelling_case>
{
};

TEST_P(ClusterLabelling, NumbersGroupsAsTheScanGives)
{
	const labelling_case &c = GetParam();
	std::vector<uint8_t> cells = occupancy_from(c.occupancy);
	uint16_t *grid = compute_clusters(cells.data(), tile_map_size_x, tile_map_size_y);
	ASSERT_NE(nullptr, grid);
	EXPECT_EQ(grid, clusters);
	EXPECT_EQ(c.expected, grid_picture());
}

const labelling_case labelling_cases[] = {
	{"UShapeJoinedAtTheBottomIsOneCluster",
	 {"#....#",
	  "#....#",
	  "#....#",
	  "#....#",
	  "######",
	  "......"},
	 {"1....1",
	  "1....1",
	  "1....1",
	  "1....1",
	  "111111",
	  "......"}},
	{"TwoBlocksInOneRowAreOneAndTwoFromTheLeft",
	 {"......",
	  "##..##",
	  "##..##",
	  "......",
	  "...##.",
	  "......"},
	 {"......",
	  "11..22",
	  "11..22",
	  "......",
	  "...33.",
	  "......"}},
	{"UpLeftDiagonalJoins",
	 {"#.....",
	  ".#....",
	  "..#...",
	  "......",
	  "......",
	  "......"},
	 {"1.....",
	  ".1....",
	  "..1...",
	  "......",
	  "......",
	  "......"}},
	{"UpRightDiagonalJoins",
	 {".....#",
	  "....#.",
	  "...#..",
	  "......",
	  "#.#...",
	  ".#...."},
	 {".....1",
	  "....1.",
	  "...1..",
	  "......",
	  "2.2...",
	  ".2...."}},
	{"EmptyMapIsAllZero",
	 {"......",
	  "......",
	  "......",
	  "......",
	  "......",
	  "......"},
	 {"......",
	  "......",
	  "......",
	  "......",
	  "......",
	  "......"}},
	// The right-hand group reaches the left one only through a label whose
	// own representative was already lowered: the scan keeps them apart.
	{"OneLevelLoweringSplitsAChainedJoin",
	 {"............",
	  "............",
	  "..........#.",
	  "...#....#.#.",
	  "...#..##.#..",
	  "....##......"},
	 {"............",
	  "............",
	  "..........1.",
	  "...2....1.1.",
	  "...2..11.1..",
	  "....22......"}},
};

INSTANTIATE_TEST_SUITE_P(Shapes, ClusterLabelling, ::testing::ValuesIn(labelling_cases),
	[](const ::testing::TestParamInfo<labelling_case> &info) { return std::string(info.param.name); });

// Isolated cells on every other row and column, one provisional label each.
void scatter_single_cells(std::vector<uint8_t> &cells, int width, int rows_used)
{
	// Steps of two leave an empty row and column between cells, so none touch, not even at a
	// corner. The argument rows_used is a limit on y, not a count of filled rows: 47 fills rows 0
	// to 46, which is 24 of them.
	for (int y = 0; y < rows_used; y += 2)
		for (int x = 0; x < width; x += 2)
			cells[static_cast<size_t>(y) * width + x] = 1;
}

TEST_F(ClusterGrid, MoreThan1023ProvisionalLabelsKeepTheirNumbering)
{
	tile_map_size_x = 16;
	tile_map_size_y = 16;
	const int width = 96;
	const int per_row = width / 2;
	const int scattered_rows = 24;
	std::vector<uint8_t> cells(static_cast<size_t>(width) * width, 0);
	scatter_single_cells(cells, width, 2 * scattered_rows - 1);
	// The splitting shape of the table above, after the scattered cells.
	const std::vector<std::string> shape = {
		"..........#.",
		"...#....#.#.",
		"...#..##.#..",
		"....##......"};
	// The last scattered row is 46, so the shape at row 60 cannot join any of those cells.
	const int shape_top = 60;
	for (size_t r = 0; r < shape.size(); r++)
		for (size_t x = 0; x < shape[r].size(); x++)
			cells[(shape_top + r) * width + x] = shape[r][x] == '#';

	compute_clusters(cells.data(), tile_map_size_x, tile_map_size_y);

	const int scattered = per_row * scattered_rows;
	ASSERT_GT(scattered, 1023);
	// Numbers start at 1 and run along each row, then down. With 48 per row, the cell at 6,4 has i
	// = 3 and j = 2 and gets 2 * 48 + 3 + 1 = 100.
	for (int j = 0; j < scattered_rows; j++)
		for (int i = 0; i < per_row; i++)
			ASSERT_EQ(j * per_row + i + 1, get_cluster(2 * i, 2 * j)) << i << "," << j;
	EXPECT_EQ(0, get_cluster(1, 0));
	// The scattered cells take 1 to 1152, so the shape gets 1153 and 1154. Its cells at 6,62 and
	// 5,63 touch at a corner yet keep different numbers, as in the table.
	EXPECT_EQ(scattered + 1, get_cluster(10, shape_top));
	EXPECT_EQ(scattered + 1, get_cluster(6, shape_top + 2));
	EXPECT_EQ(scattered + 2, get_cluster(3, shape_top + 1));
	EXPECT_EQ(scattered + 2, get_cluster(5, shape_top + 3));
}

TEST_F(ClusterGrid, ClustersBeyondSixteenBitsBecomeClusterZero)
{
	tile_map_size_x = 256;
	tile_map_size_y = 256;
	const int width = 256 * CELLS;
	const int per_row = width / 2;
	std::vector<uint8_t> cells(static_cast<size_t>(width) * width, 0);
	scatter_single_cells(cells, width, width);

	compute_clusters(cells.data(), tile_map_size_x, tile_map_size_y);

	const int last_numbered = 65535;
	// Inverts the numbering: 65534 is 85 * 768 + 254, so cluster 65535 is the cell at 508,170. Its
	// right-hand neighbour at 510,170 would be 65536, which no uint16_t can hold.
	int i = (last_numbered - 1) % per_row, j = (last_numbered - 1) / per_row;
	EXPECT_EQ(last_numbered, get_cluster(2 * i, 2 * j));
	EXPECT_EQ(0, get_cluster(2 * i + 2, 2 * j));
	EXPECT_EQ(0, get_cluster(width - 2, width - 2));
	EXPECT_EQ(1, get_cluster(0, 0));
}

TEST_F(ClusterGrid, NoGridAnswersZero)
{
	EXPECT_EQ(0, get_cluster(0, 0));
	// A map size alone must not make the query read a grid that does not exist.
	tile_map_size_x = 1;
	tile_map_size_y = 1;
	EXPECT_EQ(0, get_cluster(0, 0));
}

TEST_F(ClusterGrid, SetClustersCopiesTheSectionAndBoundsQueries)
{
	tile_map_size_x = 2;
	tile_map_size_y = 1;
	const int width = 12, height = 6;
	std::vector<uint16_t> section(width * height);
	for (size_t i = 0; i < section.size(); i++)
		section[i] = static_cast<uint16_t>(1000 + i);

	uint16_t *grid = set_clusters(section.data(), tile_map_size_x, tile_map_size_y);
	// Wiping the source proves that later answers come from a copy.
	section.assign(section.size(), 0);

	EXPECT_EQ(grid, clusters);
	EXPECT_EQ(1000, get_cluster(0, 0));
	EXPECT_EQ(1000 + width - 1, get_cluster(width - 1, 0));
	EXPECT_EQ(1000 + width * height - 1, get_cluster(width - 1, height - 1));
	EXPECT_EQ(1000 + 2 * width + 3, get_cluster(3, 2));
	// Each coordinate needs its own bound: 12,0 would be flat index 12, which is the first cell of
	// the second row.
	const int outside[][2] = {{-1, 0}, {0, -1}, {width, 0}, {0, height}, {-1, -1}, {width, height}};
	for (const auto &cell : outside)
		EXPECT_EQ(0, get_cluster(cell[0], cell[1])) << cell[0] << "," << cell[1];
}

TEST_F(ClusterGrid, QueriesStayInsideTheGridWhenTheMapSizeChanges)
{
	tile_map_size_x = 1;
	tile_map_size_y = 1;
	std::vector<uint16_t> section(36, 7);
	set_clusters(section.data(), tile_map_size_x, tile_map_size_y);
	// Only the global size grows; the grid keeps its 6 by 6 cells. The cells at 6,0 and 0,23 lie
	// inside the new map but outside that grid, so they must give 0.
	tile_map_size_x = 4;
	tile_map_size_y = 4;
	EXPECT_EQ(7, get_cluster(5, 5));
	EXPECT_EQ(0, get_cluster(6, 0));
	EXPECT_EQ(0, get_cluster(0, 23));
}

TEST_F(ClusterGrid, DestroyedGridAnswersZero)
{
	tile_map_size_x = 1;
	tile_map_size_y = 1;
	std::vector<uint16_t> section(36, 3);
	set_clusters(section.data(), tile_map_size_x, tile_map_size_y);
	destroy_clusters_array();
	EXPECT_EQ(nullptr, clusters);
	EXPECT_EQ(0, get_cluster(0, 0));
}

}
