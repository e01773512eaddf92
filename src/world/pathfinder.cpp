#include "world/pathfinder.h"

#include <cstdlib>
#include <vector>

#include "actors/actors.h"
#include "client/main.h"
#include "client/multiplayer.h"
#include "client/protocol.h"
#include "hud/hud.h"
#include "platform/random.h"
#include "render/gl_init.h"
#include "world/tiles.h"

// Per map.
path_cell *path_cells = NULL;
// Per walk.
int path_walking = 0;
SDL_TimerID path_timer = 0;
path_cell *path_start = NULL;
path_cell *path_goal = NULL;
path_cell *path_current = NULL;
int path_recent_positions[PATH_RECENT_POSITIONS] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
						    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};

namespace
{

const int straight_step_cost = 10;
const int diagonal_step_cost = 14;
const int max_level_difference = 2;
const int heuristic_weight = 10;
const int walk_lookahead = 10;
const int fallback_reach = 12;
const int near_radius = 3;
const int near_extra_searches = 4;

// The open heap: a binary min-heap on f (children of slot i at 2i + 1 and
// 2i + 2) whose entries carry their cell's f, so that sifting reads one
// array instead of the cells. Kept between searches (it grows to the
// largest open set met) and freed with the cells.
struct heap_entry {
	uint32_t f;
	uint32_t cell; // index into path_cells
};
std::vector<heap_entry> open_heap;
int open_count = 0;
// The cells the last search opened: only they need their state and parent
// cleared before the next one.
std::vector<uint32_t> touched_cells;

int cells_x() { return tile_map_size_x * 6; }
int cells_y() { return tile_map_size_y * 6; }

bool inside_map(int x, int y) { return path_cells && x >= 0 && y >= 0 && x < cells_x() && y < cells_y(); }

path_cell *cell_at(int x, int y)
{
	return inside_map(x, y) ? &path_cells[static_cast<size_t>(y) * cells_x() + x] : NULL;
}

uint32_t index_of(const path_cell *cell)
{
	return static_cast<uint32_t>(cell - path_cells);
}

void heap_place(int slot, heap_entry entry)
{
	open_heap[static_cast<size_t>(slot)] = entry;
	path_cells[entry.cell].heap_index = slot;
}

// The entry rises from the slot while its f is smaller than its parent
// slot's.
void heap_rise(int slot, heap_entry entry)
{
	heap_entry *heap = open_heap.data();
	while (slot > 0) {
		int parent = (slot - 1) / 2;
		if (entry.f >= heap[parent].f)
			break;
		heap_place(slot, heap[parent]);
		slot = parent;
	}
	heap_place(slot, entry);
}

// Pops the smallest f and closes it; the last entry sifts down from the
// root, towards the smaller child (the left one on a tie) while that is
// smaller than it.
path_cell *heap_pop()
{
	heap_entry *heap = open_heap.data();
	path_cell *top = &path_cells[heap[0].cell];
	top->state = PATH_CELL_CLOSED;
	open_count--;
	if (open_count > 0) {
		heap_entry moved = heap[open_count];
		int slot = 0;
		for (;;) {
			int child = 2 * slot + 1;
			if (child >= open_count)
				break;
			if (child + 1 < open_count && heap[child + 1].f < heap[child].f)
				child++;
			if (heap[child].f >= moved.f)
				break;
			heap_place(slot, heap[child]);
			slot = child;
		}
		heap_place(slot, moved);
	}
	return top;
}

int heuristic(const path_cell *cell)
{
	return heuristic_weight * (abs(cell->x - path_goal->x) + abs(cell->y - path_goal->y));
}

// Every step of a search goes to this goal.
int goal_x = 0, goal_y = 0;

int heuristic_at(int x, int y)
{
	return heuristic_weight * (abs(x - goal_x) + abs(y - goal_y));
}

// Puts a cell that was not open at the end of the heap, or carries an open
// cell's new f into its entry; then it rises.
void queue_cell(path_cell *cell)
{
	heap_entry entry{cell->f, index_of(cell)};
	if (cell->state != PATH_CELL_OPEN) {
		cell->state = PATH_CELL_OPEN;
		touched_cells.push_back(entry.cell);
		if (static_cast<size_t>(open_count) == open_heap.size())
			open_heap.push_back(heap_entry());
		heap_rise(open_count++, entry);
	} else {
		heap_rise(cell->heap_index, entry);
	}
}

void open_start(path_cell *cell)
{
	if (cell->level == 0)
		return;
	cell->f = static_cast<uint16_t>(heuristic(cell));
	cell->g = 0;
	cell->parent = NULL;
	queue_cell(cell);
}

// A step onto a neighbour that is not closed, is walkable and lies within
// the level difference: the neighbour takes the new cost when it is not
// open yet or the cost is lower.
void reach_cell(path_cell *cell, const path_cell *from, int step, int x, int y)
{
	int g = from->g + step + qv_rand() % 3;
	int f = g + heuristic_at(x, y);
	if (cell->state == PATH_CELL_OPEN && static_cast<uint16_t>(f) >= cell->f)
		return;
	cell->f = static_cast<uint16_t>(f);
	cell->g = static_cast<uint16_t>(g);
	cell->parent = const_cast<path_cell *>(from);
	queue_cell(cell);
}

// Every cell unvisited and without parent, as a fresh map has them.
void clear_last_search()
{
	for (uint32_t i : touched_cells) {
		path_cells[i].state = PATH_CELL_UNVISITED;
		path_cells[i].parent = NULL;
	}
	touched_cells.clear();
	open_count = 0;
}

void push_walk_event()
{
	SDL_Event event;
	event.type = PATH_WALK_EVENT;
	event.user.code = 0;
	event.user.data1 = NULL;
	event.user.data2 = NULL;
	SDL_PushEvent(&event);
}

void start_walking()
{
	push_walk_event();
	path_walking = 1;
	path_timer = SDL_AddTimer(PATH_WALK_INTERVAL, path_timer_callback, NULL);
}

// The A* loop; 1 when the goal was popped.
int search()
{
	static const int neighbours[8][2] = {{0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}};
	const int width = cells_x(), height = cells_y();
	const uint8_t *heights = height_map;
	goal_x = path_goal->x, goal_y = path_goal->y;
	for (int pops = 1;; pops++) {
		if (open_count == 0) {
			path_current = NULL;
			return 0;
		}
		path_current = heap_pop();
		if (pops == PATH_MAX_POPS)
			return 0;
		if (path_current == path_goal)
			return 1;
		const int x = path_current->x, y = path_current->y, level = path_current->level;
		for (const auto &n : neighbours) {
			int nx = x + n[0], ny = y + n[1];
			if (nx < 0 || ny < 0 || nx >= width || ny >= height)
				continue;
			size_t at = static_cast<size_t>(ny) * width + nx;
			// A cell is never walkable where its height byte is 0 (the
			// cells are made from the height map and only ever lowered):
			// one byte of the height map spares reading the cell record.
			if (heights && heights[at] == 0)
				continue;
			path_cell *next = &path_cells[at];
			if (next->state == PATH_CELL_CLOSED || next->level == 0 ||
			    abs(static_cast<int>(next->level) - level) > max_level_difference)
				continue;
			reach_cell(next, path_current, n[0] == 0 || n[1] == 0 ? straight_step_cost : diagonal_step_cost, nx,
				   ny);
		}
	}
}

void send_move_to(const path_cell *target)
{
	uint8_t message[5] = {MOVE_TO, static_cast<uint8_t>(target->x & 0xff), static_cast<uint8_t>((target->x >> 8) & 0xff),
			      static_cast<uint8_t>(target->y & 0xff), static_cast<uint8_t>((target->y >> 8) & 0xff)};
	my_tcp_send(server_socket, message, sizeof(message));
}

bool actor_stands_on(const path_cell *cell)
{
	for (int i = 0; i < MAX_ACTORS; i++)
		if (actors_list[i] && actors_list[i]->tile_x == cell->x && actors_list[i]->tile_y == cell->y)
			return true;
	return false;
}

// No target on the path ahead: the first path cell from the goal back that
// lies within reach of the actor and that no actor stands on.
void walk_step_fallback(int ax, int ay)
{
	for (path_cell *cell = path_goal; cell; cell = cell->parent)
		if (abs(cell->x - ax) <= fallback_reach && abs(cell->y - ay) <= fallback_reach && !actor_stands_on(cell)) {
			send_move_to(cell);
			return;
		}
	path_current = NULL;
}

} // namespace

int create_path_cells()
{
	destroy_path_cells();
	int width = cells_x(), height = cells_y();
	if (width <= 0 || height <= 0)
		return 0;
	path_cells = static_cast<path_cell *>(calloc(static_cast<size_t>(width) * height, sizeof(path_cell)));
	if (!path_cells)
		return 0;
	for (int y = 0; y < height; y++)
		for (int x = 0; x < width; x++) {
			path_cell *cell = &path_cells[static_cast<size_t>(y) * width + x];
			cell->x = x;
			cell->y = y;
			cell->level = height_map ? height_map[static_cast<size_t>(y) * width + x] : 0;
		}
	return 1;
}

void destroy_path_cells()
{
	std::vector<uint32_t>().swap(touched_cells);
	std::vector<heap_entry>().swap(open_heap);
	open_count = 0;
	free(path_cells);
	path_cells = NULL;
	path_start = path_goal = path_current = NULL;
}

void stop_path_walking()
{
	if (path_timer) {
		SDL_RemoveTimer(path_timer);
		path_timer = 0;
	}
	path_walking = 0;
	for (int &position : path_recent_positions)
		position = -1;
}

int find_path(int x, int y)
{
	stop_path_walking();
	if (!own_actor)
		return -1;
	path_start = cell_at(own_actor->tile_x, own_actor->tile_y);
	path_goal = cell_at(x, y);
	if (!path_goal || path_goal->level == 0)
		return 0;
	// An actor off the map has no start cell: there is nothing to search from.
	if (!path_start)
		return 0;
	clear_last_search();
	open_start(path_start);
	if (search())
		start_walking();
	open_count = 0;
	return path_walking;
}

int find_path_near(int x, int y)
{
	int result = find_path(x, y);
	if (result != 0)
		return result;
	int failures = 0;
	for (int cx = x - near_radius; cx <= x + near_radius; cx++)
		for (int cy = y - near_radius; cy <= y + near_radius; cy++) {
			if ((cx == x && cy == y) || !inside_map(cx, cy) || cell_at(cx, cy)->level == 0)
				continue;
			result = find_path(cx, cy);
			if (result != 0 || ++failures >= near_extra_searches)
				return result;
		}
	return result;
}

Uint32 path_timer_callback(Uint32 interval, void *parameter)
{
	(void)parameter;
	push_walk_event();
	return interval;
}

void path_walk_step()
{
	if (!path_walking || !own_actor || !path_goal)
		return;
	int ax = own_actor->tile_x, ay = own_actor->tile_y;
	if (abs(path_goal->x - ax) <= 1 && abs(path_goal->y - ay) <= 1) {
		stop_path_walking();
		return;
	}
	path_cell *actor_cell = cell_at(ax, ay);
	int steps = 0;
	path_cell *cell = path_goal;
	while (cell && cell != actor_cell) {
		cell = cell->parent;
		steps++;
	}
	int n;
	if (cell)
		n = steps - walk_lookahead;
	else if (!actor_cell)
		n = steps - walk_lookahead + 1;
	else {
		walk_step_fallback(ax, ay);
		return;
	}
	n -= qv_rand() % 3;
	path_cell *target = n >= 0 ? path_goal : NULL;
	for (int i = 0; target && i < n; i++)
		target = target->parent;
	if (!target) {
		walk_step_fallback(ax, ay);
		return;
	}
	send_move_to(target);
}

int path_check_stuck(unsigned x, unsigned y)
{
	int position = static_cast<int>((y << 16) | (x & 0xffff));
	bool seen = false;
	for (int i = PATH_RECENT_POSITIONS - 1; i > 0; i--) {
		if (path_recent_positions[i] == position)
			seen = true;
		path_recent_positions[i] = path_recent_positions[i - 1];
	}
	if (path_recent_positions[0] == position)
		seen = true;
	path_recent_positions[0] = position;
	if (!seen || !path_goal)
		return 0;
	return abs(path_goal->y - static_cast<int>(y)) < 5 && abs(path_goal->x - static_cast<int>(x)) < 5;
}

int map_window_pixel_to_cell(int px, int py, int *x, int *y, int width, int height)
{
	int left = (window_width - hud_width) / 6;
	int right = left + static_cast<int>((window_width - hud_width) / 1.5);
	int bottom = window_height - hud_bottom_height;
	if (px < left || px > right || py < 0 || py > bottom || right <= left || bottom <= 0)
		return 0;
	*x = (px - left) * 6 * width / (right - left);
	*y = height * 6 - py * 6 * height / bottom;
	return 1;
}

int map_window_pixel_to_map_cell(int px, int py, int *x, int *y)
{
	return map_window_pixel_to_cell(px, py, x, y, tile_map_size_x, tile_map_size_y);
}

void walk_to_map_click()
{
	int x, y;
	if (map_window_pixel_to_map_cell(mouse_x, mouse_y, &x, &y))
		find_path_near(x, y);
}
