// The path search over the walk cells, the walking steps it sends, the
// stuck test and the map-window conversion, on small height maps made here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <SDL.h>

#include "actors/actors.h"
#include "client/main.h"
#include "client/multiplayer.h"
#include "client/protocol.h"
#include "hud/hud.h"
#include "platform/random.h"
#include "render/gl_init.h"
#include "world/pathfinder.h"
#include "world/tiles.h"

namespace
{

int random_value = 0;
int fixed_random() { return random_value; }

class PathTest : public ::testing::Test
{
protected:
	static void SetUpTestSuite()
	{
		// The dummy video driver gives SDL's event queue without a window.
		setenv("SDL_VIDEODRIVER", "dummy", 1);
		ASSERT_EQ(0, SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER | SDL_INIT_NOPARACHUTE));
		create_tcp_out_mutex();
	}
	static void TearDownTestSuite() { SDL_Quit(); }

	void SetUp() override
	{
		random_value = 0;
		qv_set_random_source(fixed_random);
		disconnected = 0;
		clear_tcp_out();
		last_sent_length = 0;
		own_actor = &me;
		me = actor();
		me.actor_id = 1;
		drain_events();
	}
	void TearDown() override
	{
		stop_path_walking();
		destroy_path_cells();
		free(height_map);
		height_map = NULL;
		tile_map_size_x = tile_map_size_y = 0;
		own_actor = NULL;
		for (actor *&a : actors_list)
			a = NULL;
		qv_set_random_source(NULL);
		disconnected = 1;
	}

	// A map of w by h tiles, every cell at the given level.
	void make_map(int w, int h, uint8_t level)
	{
		tile_map_size_x = w, tile_map_size_y = h;
		free(height_map);
		height_map = static_cast<uint8_t *>(malloc(static_cast<size_t>(w) * 6 * h * 6));
		memset(height_map, level, static_cast<size_t>(w) * 6 * h * 6);
		ASSERT_EQ(1, create_path_cells());
	}
	// Sets a cell's level in the map and in its path cell.
	void set_level(int x, int y, uint8_t level)
	{
		height_map[y * tile_map_size_x * 6 + x] = level;
		cell(x, y)->level = level;
	}
	path_cell *cell(int x, int y) { return &path_cells[y * tile_map_size_x * 6 + x]; }
	void place_me(int x, int y) { me.tile_x = x, me.tile_y = y; }

	static int drain_events()
	{
		SDL_PumpEvents();
		SDL_Event e;
		int walk_events = 0;
		while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_ALLEVENTS) > 0)
			if (e.type == PATH_WALK_EVENT && e.user.code == 0)
				walk_events++;
		return walk_events;
	}
	// The MOVE_TO frames in the send buffer, as (x, y).
	static std::vector<std::pair<int, int>> sent_moves()
	{
		std::vector<std::pair<int, int>> moves;
		for (int at = 0; at + 3 <= tcp_out_length;) {
			int size = (tcp_out_data[at + 1] | (tcp_out_data[at + 2] << 8)) + 2;
			if (tcp_out_data[at] == MOVE_TO && size == 7)
				moves.emplace_back(tcp_out_data[at + 3] | (tcp_out_data[at + 4] << 8),
						   tcp_out_data[at + 5] | (tcp_out_data[at + 6] << 8));
			at += size;
		}
		return moves;
	}
	// The path's cells from the start to the goal.
	static std::vector<path_cell *> path()
	{
		std::vector<path_cell *> cells;
		for (path_cell *c = path_goal; c; c = c->parent)
			cells.insert(cells.begin(), c);
		return cells;
	}

	actor me;
};

TEST_F(PathTest, FindsAConnectedPathAndStartsWalking)
{
	make_map(2, 2, 10);
	// A wall across the middle with one gap at its top end.
	for (int y = 0; y < 11; y++)
		set_level(6, y, 0);
	place_me(1, 1);
	ASSERT_EQ(1, find_path(10, 1));
	EXPECT_EQ(1, path_walking);
	EXPECT_NE(nullptr, path_timer) << "the walking timer runs";
	EXPECT_EQ(1, drain_events()) << "the first step is posted at once";
	std::vector<path_cell *> cells = path();
	ASSERT_GE(cells.size(), 2u);
	EXPECT_EQ(cell(1, 1), cells.front());
	EXPECT_EQ(cell(10, 1), cells.back());
	for (size_t i = 1; i < cells.size(); i++) {
		EXPECT_LE(abs(cells[i]->x - cells[i - 1]->x), 1);
		EXPECT_LE(abs(cells[i]->y - cells[i - 1]->y), 1);
		EXPECT_NE(0, cells[i]->level) << "the path crosses the wall at " << cells[i]->x << "," << cells[i]->y;
	}
	stop_path_walking();
	EXPECT_EQ(0, path_walking);
	EXPECT_EQ(nullptr, path_timer);
}

TEST_F(PathTest, NoPathCases)
{
	make_map(2, 2, 10);
	place_me(1, 1);
	// A closed ring of walls around the goal.
	for (int i = 7; i <= 11; i++)
		set_level(i, 7, 0), set_level(i, 11, 0), set_level(7, i, 0), set_level(11, i, 0);
	EXPECT_EQ(0, find_path(9, 9)) << "unreachable";
	EXPECT_EQ(0, find_path(12, 0)) << "outside the map";
	EXPECT_EQ(0, find_path(-1, 3)) << "outside the map";
	EXPECT_EQ(0, path_walking);
	EXPECT_EQ(0, drain_events());
	own_actor = NULL;
	EXPECT_EQ(-1, find_path(3, 3));
}

TEST_F(PathTest, UnwalkableGoalLeavesTheCellsAlone)
{
	make_map(1, 1, 10);
	place_me(0, 0);
	set_level(4, 4, 0);
	cell(2, 2)->state = PATH_CELL_CLOSED;
	EXPECT_EQ(0, find_path(4, 4));
	EXPECT_EQ(PATH_CELL_CLOSED, cell(2, 2)->state);
}

// The search as the rules state it, on a copy of the cells: every cell
// cleared first, a heap of cell pointers sifted on the cells' own f. The
// client's search must pop the same cells, so it finds the same paths.
struct reference_search {
	std::vector<path_cell> cells;
	std::vector<path_cell *> heap;
	int width = 0, height = 0;
	path_cell *goal = nullptr;

	void place(int slot, path_cell *c)
	{
		heap[static_cast<size_t>(slot)] = c;
		c->heap_index = slot;
	}
	void rise(int slot)
	{
		path_cell *c = heap[static_cast<size_t>(slot)];
		while (slot > 0 && c->f < heap[static_cast<size_t>((slot - 1) / 2)]->f) {
			place(slot, heap[static_cast<size_t>((slot - 1) / 2)]);
			slot = (slot - 1) / 2;
		}
		place(slot, c);
	}
	void open(path_cell *n, path_cell *c)
	{
		if (n->state == PATH_CELL_CLOSED || n->level == 0)
			return;
		int h = 10 * (abs(n->x - goal->x) + abs(n->y - goal->y));
		if (c) {
			if (abs(n->level - c->level) > 2)
				return;
			int g = c->g + (n->x == c->x || n->y == c->y ? 10 : 14) + qv_rand() % 3;
			if (n->state == PATH_CELL_OPEN && static_cast<uint16_t>(g + h) >= n->f)
				return;
			n->f = static_cast<uint16_t>(g + h), n->g = static_cast<uint16_t>(g), n->parent = c;
		} else {
			n->f = static_cast<uint16_t>(h), n->g = 0, n->parent = nullptr;
		}
		if (n->state != PATH_CELL_OPEN) {
			n->state = PATH_CELL_OPEN;
			heap.push_back(n);
			n->heap_index = static_cast<int>(heap.size()) - 1;
		}
		rise(n->heap_index);
	}
	path_cell *pop()
	{
		path_cell *top = heap[0];
		top->state = PATH_CELL_CLOSED;
		path_cell *moved = heap.back();
		heap.pop_back();
		int count = static_cast<int>(heap.size()), slot = 0;
		if (count == 0)
			return top;
		for (int child = 1; child < count; child = 2 * slot + 1) {
			if (child + 1 < count && heap[static_cast<size_t>(child + 1)]->f < heap[static_cast<size_t>(child)]->f)
				child++;
			if (heap[static_cast<size_t>(child)]->f >= moved->f)
				break;
			place(slot, heap[static_cast<size_t>(child)]);
			slot = child;
		}
		place(slot, moved);
		return top;
	}
	// The path from the start to the goal as cell numbers; empty without.
	std::vector<int> run(int sx, int sy, int gx, int gy)
	{
		width = tile_map_size_x * 6, height = tile_map_size_y * 6;
		cells.assign(path_cells, path_cells + static_cast<size_t>(width) * height);
		for (path_cell &c : cells)
			c.state = PATH_CELL_UNVISITED, c.parent = nullptr;
		heap.clear();
		goal = &cells[static_cast<size_t>(gy) * width + gx];
		open(&cells[static_cast<size_t>(sy) * width + sx], nullptr);
		static const int d[8][2] = {{0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}};
		for (int pops = 1; !heap.empty(); pops++) {
			path_cell *c = pop();
			if (pops == PATH_MAX_POPS)
				break;
			if (c == goal) {
				std::vector<int> way;
				for (path_cell *p = goal; p; p = p->parent)
					way.insert(way.begin(), p->y * width + p->x);
				return way;
			}
			for (const auto &n : d)
				if (c->x + n[0] >= 0 && c->y + n[1] >= 0 && c->x + n[0] < width && c->y + n[1] < height)
					open(&cells[static_cast<size_t>(c->y + n[1]) * width + c->x + n[0]], c);
		}
		return {};
	}
};

uint32_t lcg_state = 1;
int lcg_random()
{
	lcg_state = lcg_state * 1103515245u + 12345u;
	return static_cast<int>((lcg_state >> 16) & 0x7fff);
}

TEST_F(PathTest, SearchesFindTheSamePathsAsTheRulesOneAfterAnother)
{
	// A 30 x 30-tile map of uneven levels with holes above, and below a
	// serpentine so long that g and f pass 65535 and wrap as the 16-bit
	// fields do.
	const int n = 180;
	make_map(30, 30, 10);
	uint32_t state = 7;
	for (int y = 0; y < n; y++)
		for (int x = 0; x < n; x++) {
			state = state * 1664525u + 1013904223u;
			uint8_t level = static_cast<uint8_t>(8 + (state >> 28) % 5); // 8 .. 12
			if ((state >> 8) % 9 == 0)
				level = 0;
			set_level(x, y, level);
		}
	for (int y = 39; y < n; y++)
		for (int x = 0; x < n; x++)
			set_level(x, y, y % 2 || x == ((y / 2) % 2 ? 0 : n - 1) ? 10 : 0);
	struct trip {
		int sx, sy, gx, gy;
	};
	const trip trips[] = {
		{0, 0, n - 1, 30},  {n - 1, 30, 3, 3},  {10, 10, 10, 11}, {0, 39, 90, n - 1},
		{90, n - 1, 0, 0},  {5, 5, 5, 5},       {20, 30, 100, 5},
	};
	reference_search reference;
	int found = 0;
	size_t longest = 0;
	for (const trip &t : trips) {
		set_level(t.sx, t.sy, 10);
		set_level(t.gx, t.gy, 10);
		qv_set_random_source(lcg_random);
		lcg_state = static_cast<uint32_t>(t.sx * 131 + t.gy);
		std::vector<int> expected = reference.run(t.sx, t.sy, t.gx, t.gy);
		lcg_state = static_cast<uint32_t>(t.sx * 131 + t.gy);
		place_me(t.sx, t.sy);
		int result = find_path(t.gx, t.gy);
		std::vector<int> got;
		if (result == 1)
			for (path_cell *c : path())
				got.push_back(c->y * n + c->x);
		EXPECT_EQ(expected, got) << t.sx << "," << t.sy << " to " << t.gx << "," << t.gy;
		EXPECT_EQ(expected.empty() ? 0 : 1, result);
		found += result == 1;
		longest = std::max(longest, got.size());
		// The cells left as the rules leave them.
		for (size_t i = 0; i < reference.cells.size(); i++)
			if (path_cells[i].state != reference.cells[i].state) {
				ADD_FAILURE() << "cell " << i << " state " << int(path_cells[i].state);
				break;
			}
		stop_path_walking();
	}
	EXPECT_GE(found, 5);
	EXPECT_GT(longest * 10, 65536u) << "some g passes the 16 bits";
}

TEST_F(PathTest, StepsBetweenLevels)
{
	struct {
		uint8_t goal_level;
		int found;
	} cases[] = {{12, 1}, {8, 1}, {13, 0}, {7, 0}};
	for (const auto &c : cases) {
		make_map(1, 1, 0);
		// A corridor of level 10 ending in the goal cell.
		for (int x = 0; x < 4; x++)
			set_level(x, 2, 10);
		set_level(4, 2, c.goal_level);
		place_me(0, 2);
		EXPECT_EQ(c.found, find_path(4, 2)) << "10 to " << int(c.goal_level);
	}
}

TEST_F(PathTest, WalkStepTargetsTenToTwelveCellsAhead)
{
	// A straight corridor of 36 cells; the actor 31 cells from the goal.
	make_map(6, 1, 0);
	for (int x = 0; x < 36; x++)
		set_level(x, 2, 10);
	struct {
		int random;
		int target_x;
	} cases[] = {{0, 12}, {1, 13}, {2, 14}};
	for (const auto &c : cases) {
		random_value = c.random;
		place_me(2, 2);
		ASSERT_EQ(1, find_path(33, 2));
		clear_tcp_out();
		last_sent_length = 0;
		path_walk_step();
		auto moves = sent_moves();
		ASSERT_EQ(1u, moves.size());
		EXPECT_EQ(std::make_pair(c.target_x, 2), moves[0]) << "random " << c.random;
		EXPECT_EQ(1, path_walking);
	}
}

TEST_F(PathTest, WalkStepNearTheGoalStopsWithoutSending)
{
	make_map(2, 1, 10);
	place_me(0, 0);
	ASSERT_EQ(1, find_path(8, 3));
	place_me(7, 4);
	clear_tcp_out();
	path_walk_step();
	EXPECT_EQ(0, path_walking);
	EXPECT_TRUE(sent_moves().empty());
}

TEST_F(PathTest, WalkStepOffThePathFallsBackToAFreeCellInReach)
{
	make_map(6, 1, 0);
	for (int x = 0; x < 36; x++)
		set_level(x, 2, 10), set_level(x, 4, 10);
	place_me(0, 2);
	ASSERT_EQ(1, find_path(30, 2));
	// The actor stands beside the path, off it; another actor stands on the
	// farthest path cell it could reach.
	place_me(10, 4);
	actor other = actor();
	other.tile_x = 22, other.tile_y = 2;
	actors_list[0] = &other;
	actors_list[1] = &me;
	clear_tcp_out();
	path_walk_step();
	auto moves = sent_moves();
	ASSERT_EQ(1u, moves.size());
	EXPECT_EQ(std::make_pair(21, 2), moves[0]);
}

TEST_F(PathTest, NearSearchTriesTheCellsAround)
{
	make_map(5, 5, 10);
	place_me(0, 0);
	// A wall cell: a walkable cell next to it is reached instead.
	set_level(20, 20, 0);
	EXPECT_EQ(1, find_path_near(20, 20));
	EXPECT_LE(abs(path_goal->x - 20), 3);
	EXPECT_LE(abs(path_goal->y - 20), 3);
	EXPECT_NE(0, path_goal->level);

	// A walled-off square: the search gives up after four more tries, the
	// last one at (x - 3, y) (the fourth cell of the first column).
	stop_path_walking();
	for (int i = 12; i <= 24; i++)
		set_level(i, 12, 0), set_level(i, 24, 0), set_level(12, i, 0), set_level(24, i, 0);
	set_level(18, 18, 0);
	EXPECT_EQ(0, find_path_near(18, 18));
	EXPECT_EQ(cell(15, 18), path_goal);
}

TEST_F(PathTest, StuckWhenARecentCellComesBackNearTheGoal)
{
	make_map(2, 2, 10);
	place_me(0, 0);
	ASSERT_EQ(1, find_path(10, 10));
	struct {
		unsigned x, y;
		int stuck;
	} steps[] = {
	    {4, 10, 0}, {5, 10, 0}, {6, 10, 0}, {5, 10, 0}, // repeated, but 5 cells away
	    {6, 10, 1},					    // repeated, 4 away
	    {7, 9, 0},					    // new
	};
	for (const auto &s : steps)
		EXPECT_EQ(s.stuck, path_check_stuck(s.x, s.y)) << s.x << "," << s.y;
	// Twenty other positions push the old ones out.
	for (unsigned i = 0; i < 20; i++)
		path_check_stuck(100 + i, 0);
	EXPECT_EQ(0, path_check_stuck(7, 9));
	stop_path_walking();
	for (int p : path_recent_positions)
		EXPECT_EQ(-1, p);
}

TEST_F(PathTest, MapWindowPixels)
{
	window_width = 1024, window_height = 768;
	hud_width = 64, hud_bottom_height = 49;
	// The map area: x 160..800, y 0..719.
	struct {
		int px, py, inside, x, y;
	} cases[] = {
	    {160, 0, 1, 0, 60}, {800, 719, 1, 60, 0}, {480, 360, 1, 30, 30},
	    {159, 100, 0, 0, 0}, {801, 100, 0, 0, 0}, {300, -1, 0, 0, 0}, {300, 720, 0, 0, 0},
	};
	for (const auto &c : cases) {
		int x = -5, y = -5;
		EXPECT_EQ(c.inside, map_window_pixel_to_cell(c.px, c.py, &x, &y, 10, 10)) << c.px << "," << c.py;
		if (c.inside) {
			EXPECT_EQ(c.x, x);
			EXPECT_EQ(c.y, y);
		}
	}
}

TEST_F(PathTest, ClickOutsideTheMapAreaStartsNothing)
{
	window_width = 1024, window_height = 768;
	hud_width = 64, hud_bottom_height = 49;
	make_map(2, 2, 10);
	place_me(0, 0);
	mouse_x = 100, mouse_y = 100;
	walk_to_map_click();
	EXPECT_EQ(0, path_walking);
	mouse_x = 480, mouse_y = 360;
	walk_to_map_click();
	EXPECT_EQ(1, path_walking);
	EXPECT_EQ(cell(6, 6), path_goal);
}

} // namespace
