/*
 * Turns the user's choice of a tile or height level into changes to the loaded map, and draws the
 * pickers, previews and overlays around that choice. The picker click handlers store the choice in
 * selected_tile or selected_height. The previews and the brush and fill functions read it back
 * together with the mouse's scene position. Height edits go straight into height_map, one byte per
 * walk cell in rows of cells_x(), and the next overlay drawn shows them. Textures are registered
 * on demand in the tile_list that the map itself uses.
 */
#include "map_editor/tile_painting.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <GL/gl.h>

#include "base/qvloggingwrapper.h"
#include "map_editor/camera.h"
#include "map_editor/events.h"
#include "map_editor/interface.h"
#include "map_editor/main.h"
#include "map_editor/map_io.h"
#include "map_editor/tile_map.h"
#include "map_editor/window_manager.h"
#include "render/image_loading.h"
#include "render/textures.h"

int view_tiles_list = 0;
int tile_offset = 0;
int tiles_no = 0;
int tiles_win = 0;
int height_win = 0;
int heights_3d = 0;
float grid_height = 0.02f;
float gcr = 0.8f;
float gcg = 0.8f;
float gcb = 0.8f;

namespace
{

// Values 0 to 254 have a picture looked up; NO_TILE (255) is left out and serves load_all_tiles as
// its end mark.
const int PICTURED_TILES = 255;
const int OFFERED_TILES = 254;
const int PICKER_X = 64;
const int PICKER_Y = 128;
// Both pickers keep this many pixels free above their squares and refuse clicks there.
const int TOP_BAND = 20;
const int TILE_CELL = 48;
const int TILES_PER_ROW = 8;
const int TILES_PER_PAGE = 64;
const int HEIGHT_CELL = 32;
// A tile is 3 units wide and holds 6 cells, so one cell is 3 / 6 = 0.5 units.
const float CELL_SIZE = 0.5f;
const int GRID_REACH = 24;
const float WATER_R = 0.0f, WATER_G = 0.6f, WATER_B = 1.0f;

const char tile_file_format[] = "./3dobjects/tile%i.dds";

int cells_x()
{
	return tile_map_size_x * CELLS_PER_TILE;
}

int cells_y()
{
	return tile_map_size_y * CELLS_PER_TILE;
}

// Needs low <= high. Brush and overlay ranges pass both their ends through it, so an index
// computed from them stays inside height_map.
int clamp(int v, int low, int high)
{
	return v < low ? low : v > high ? high : v;
}

// Level 11 lies at ground zero (11 x 0.2 - 2.2 = 0); level 1 lies at -2.0 and level 41 at 6.0.
float level_height(int level)
{
	return level * 0.2f - 2.2f;
}

// Leaves texturing off and black as the current colour, so each display handler sets up its own
// state afterwards.
void black_body(const window_record *win)
{
	glDisable(GL_TEXTURE_2D);
	glColor3f(0.0f, 0.0f, 0.0f);
	glBegin(GL_QUADS);
	glVertex2i(0, TOP_BAND);
	glVertex2i(win->len_x, TOP_BAND);
	glVertex2i(win->len_x, win->len_y - 1);
	glVertex2i(0, win->len_y - 1);
	glEnd();
}

void open_picker(int *win, const char *title, int width, int height, window_display_handler display,
	window_click_handler click)
{
	// The window is made once and later only brought back. show_window raises a hidden window but
	// leaves the order of a shown one alone, so select_window is called as well. A failed creation
	// stores -1, which is not above 0, so the next call tries again.
	if (*win > 0) {
		show_window(*win);
		select_window(*win);
	} else {
		*win = create_window(title, 0, 0, PICKER_X, PICKER_Y, width, height, ELW_WIN_DEFAULT);
		set_window_handler(*win, ELW_HANDLER_DISPLAY, display);
		set_window_handler(*win, ELW_HANDLER_CLICK, click);
	}
	display_window(*win);
}

// The texture of a tile value, registered on first use.
int tile_texture(int value)
{
	// The value must be 0 to 255, which the callers see to. A handle of 0 means not registered, so
	// a load that gives 0 is tried again at the next use.
	if (tile_list[value] == 0) {
		char name[64];
		snprintf(name, sizeof(name), tile_file_format, value);
		tile_list[value] = load_texture_cached(name, TEXTURE_WORLD);
	}
	return tile_list[value];
}

void draw_tile_entry(int value, int x, int y)
{
	// Water is a flat blue square. Texturing and lighting go off so that the plain colour shows,
	// and come back on because the entries after it in the page loop rely on them.
	if (value == 0) {
		glDisable(GL_TEXTURE_2D);
		glDisable(GL_LIGHTING);
		glColor3f(WATER_R, WATER_G, WATER_B);
		glBegin(GL_QUADS);
		glVertex2i(x, y + TILE_CELL - 1);
		glVertex2i(x, y);
		glVertex2i(x + TILE_CELL - 1, y);
		glVertex2i(x + TILE_CELL - 1, y + TILE_CELL - 1);
		glEnd();
		glEnable(GL_TEXTURE_2D);
		glEnable(GL_LIGHTING);
		return;
	}
	glColor3f(1.0f, 1.0f, 1.0f);
	bind_texture(tile_texture(value));
	glBegin(GL_QUADS);
	// Window y grows downwards, so texture row 0 goes to the larger y. The square is 47 pixels
	// wide in a 48-pixel place, which leaves a black line between neighbours.
	glTexCoord2f(0.0f, 0.0f);
	glVertex2i(x, y + TILE_CELL - 1);
	glTexCoord2f(0.0f, 1.0f);
	glVertex2i(x, y);
	glTexCoord2f(1.0f, 1.0f);
	glVertex2i(x + TILE_CELL - 1, y);
	glTexCoord2f(1.0f, 0.0f);
	glVertex2i(x + TILE_CELL - 1, y + TILE_CELL - 1);
	glEnd();
}

// The cell under the mouse; false when the map has no such cell.
bool mouse_cell(int *x, int *y)
{
	*x = static_cast<int>(scene_mouse_x / CELL_SIZE);
	*y = static_cast<int>(scene_mouse_y / CELL_SIZE);
	// The signs are tested on the floats because the casts round towards zero: -0.3 / 0.5 would
	// become cell 0. A mouse at 7.3 gives cell 14. The outputs are written even when the answer is
	// false, so use them only after true.
	return height_map && scene_mouse_x >= 0.0f && scene_mouse_y >= 0.0f && *x < cells_x() && *y < cells_y();
}

// For a negative camera, the distance into the map is the camera value negated: -6 gives -6 / -3 x
// 6 = cell 12, the same as 6 / 0.5. The result may lie outside the map; the callers clamp their
// ranges.
int camera_cell(float camera)
{
	return camera < 0.0f ? static_cast<int>(camera / -3.0f * CELLS_PER_TILE) : static_cast<int>(camera / 3.0f);
}

// Cells on each side of the centre cell, so the brush is 1, 3, 7 or 11 cells wide. Both keys
// together must be tested first, or Alt alone would catch that case.
int brush_radius()
{
	if (ctrl_on && alt_on)
		return 5;
	if (alt_on)
		return 3;
	return ctrl_on ? 1 : 0;
}

// Adds the full level colour to the scene multiplied by the colour's alpha. With the 0.5 that
// change_color_height sets, the ground stays visible at half brightness, and level 0, being black,
// only darkens it.
void height_blending()
{
	glEnable(GL_BLEND);
	glBlendFunc(GL_ONE, GL_SRC_ALPHA);
	glDisable(GL_TEXTURE_2D);
	glDisable(GL_LIGHTING);
}

void end_height_blending()
{
	glDisable(GL_BLEND);
	glEnable(GL_TEXTURE_2D);
	glEnable(GL_LIGHTING);
}

// Fills the run of old cells through (x, y) in row y; returns its ends.
void fill_run(uint8_t *row, int width, int x, uint8_t old_level, uint8_t level, int *left, int *right)
{
	int l = x;
	while (l > 0 && row[l - 1] == old_level)
		l--;
	int r = x;
	while (r < width - 1 && row[r + 1] == old_level)
		r++;
	// The run is overwritten before the neighbouring rows are searched, so its cells no longer
	// count as old and cannot be queued again.
	memset(row + l, level, static_cast<size_t>(r - l + 1));
	*left = l, *right = r;
}

// A cell from which a run is still to be filled; by the time it is taken off the stack its run may
// already be done.
struct seed {
	int x, y;
};

// Queues the start of every run of old cells in row y between the
// columns (both included).
void queue_runs(const uint8_t *row, int y, int from, int to, uint8_t old_level, std::vector<seed> *seeds)
{
	// One seed per run is enough because fill_run widens in both directions. A run that starts
	// left of the range is queued at its first column inside the range and still filled whole.
	bool in_run = false;
	for (int x = from; x <= to; x++) {
		const bool old = row[x] == old_level;
		if (old && !in_run)
			seeds->push_back({x, y});
		in_run = old;
	}
}

} // namespace

void load_all_tiles()
{
	// The tiles without a picture, as ranges for one log line (a data tree
	// has pictures for a few tiles only).
	std::string missing;
	int first_missing = -1;
	// One turn more than there are pictures: the last turn loads nothing and only closes a range
	// that reaches up to 254.
	for (int i = 0; i <= PICTURED_TILES; i++) {
		bool found = false;
		if (i < PICTURED_TILES) {
			// The old pixels are released before the record is zeroed, because clearing it first
			// would lose the pointer to them. This lets the function run again, and a picture that
			// is now missing stays empty.
			free_image(&map_tiles[i]);
			memset(&map_tiles[i], 0, sizeof(map_tiles[i]));
			char name[64], path[256];
			snprintf(name, sizeof(name), tile_file_format, i);
			found = check_image_name(name, sizeof(path), path);
			if (found)
				load_image_data(name, 0, 1, 1, 0, &map_tiles[i]);
		}
		if (!found && i < PICTURED_TILES && first_missing < 0)
			first_missing = i;
		// A found picture ends the open range at i - 1. With 3 to 5 missing and 6 found the text
		// is "3-5"; with only 3 missing, i - 1 equals the start and the text is just "3".
		if ((found || i == PICTURED_TILES) && first_missing >= 0) {
			missing += (missing.empty() ? "" : ", ") + std::to_string(first_missing);
			if (i - 1 > first_missing)
				missing += "-" + std::to_string(i - 1);
			first_missing = -1;
		}
	}
	if (!missing.empty())
		LOG_ERROR("No tile picture (black on the minimap) for tiles %s", missing.c_str());
	tiles_no = OFFERED_TILES;
}

int display_tiles_handler(window_record *win)
{
	black_body(win);
	glEnable(GL_LIGHTING);
	glEnable(GL_TEXTURE_2D);
	// Eight rows of 48 pixels below the band fill the window exactly (20 + 8 x 48 = 404). The
	// second test stops a last page that is only partly filled.
	for (int j = 0; j < TILES_PER_PAGE && tile_offset + j < tiles_no; j++)
		draw_tile_entry(tile_offset + j, (j % TILES_PER_ROW) * TILE_CELL, TOP_BAND + (j / TILES_PER_ROW) * TILE_CELL);
	glDisable(GL_LIGHTING);
	return 1;
}

int check_tiles_interface(window_record *, int x, int y, uint32_t)
{
	if (y < TOP_BAND)
		return 0;
	// The inverse of the layout in display_tiles_handler. With tile_offset 0, a click at (100,
	// 120) is row 100 / 48 = 2 and column 100 / 48 = 2, so value 2 x 8 + 2 = 18.
	const int c = tile_offset + (y - TOP_BAND) / TILE_CELL * TILES_PER_ROW + x / TILE_CELL;
	if (c > tiles_no)
		return 0;
	cur_tool = TOOL_SELECT;
	selected_tile = c;
	return 1;
}

void display_tiles_list()
{
	open_picker(&tiles_win, "tiles", 384, 404, display_tiles_handler, check_tiles_interface);
}

int display_heights_handler(window_record *win)
{
	black_body(win);
	for (int i = 0; i < HEIGHT_COLOURS; i++) {
		const int x = (i % TILES_PER_ROW) * HEIGHT_CELL;
		const int y = TOP_BAND + (i / TILES_PER_ROW) * HEIGHT_CELL;
		// Works as plain squares because black_body has left texturing off; it is switched on
		// again after the last square.
		change_color_height(i);
		glBegin(GL_QUADS);
		glVertex2i(x, y);
		glVertex2i(x + HEIGHT_CELL - 1, y);
		glVertex2i(x + HEIGHT_CELL - 1, y + HEIGHT_CELL - 1);
		glVertex2i(x, y + HEIGHT_CELL - 1);
		glEnd();
	}
	glEnable(GL_TEXTURE_2D);
	return 1;
}

int check_height_interface(window_record *, int x, int y, uint32_t)
{
	if (y < TOP_BAND)
		return 0;
	cur_tool = TOOL_SELECT;
	// Squares are 32 pixels, eight to a row: a click at (70, 90) is row 70 / 32 = 2 and column 2,
	// so level 18.
	selected_height = (y - TOP_BAND) / HEIGHT_CELL * TILES_PER_ROW + x / HEIGHT_CELL;
	return 1;
}

void display_heights_list()
{
	open_picker(&height_win, "Nivelage", 256, 212, display_heights_handler, check_height_interface);
}

// Picks the colour by bands of levels: black for 0, blues for 1 to 10, green for 11 (height zero),
// then greens turning yellowish to 21, browns to 31 and purples to 41. Level 15 gives red 0.25,
// green 0.55 + 0.05 x 3 = 0.7 and blue 0. For a level out of range rgb is left unwritten.
int height_colour(int level, float rgb[3])
{
	static const float deep_blue[10] = {0.36f, 0.42f, 0.49f, 0.56f, 0.63f, 0.7f, 0.76f, 0.84f, 0.93f, 1.0f};
	static const float low_red[10] = {0.1f, 0.15f, 0.2f, 0.25f, 0.3f, 0.35f, 0.4f, 0.45f, 0.5f, 0.6f};
	if (level < 0 || level >= HEIGHT_COLOURS)
		return 0;
	if (level == 0) {
		rgb[0] = rgb[1] = rgb[2] = 0.0f;
	} else if (level <= 10) {
		rgb[0] = 0.1f;
		rgb[1] = level == 1 ? 0.1f : level <= 4 ? 0.2f : level <= 8 ? 0.3f : 0.4f;
		rgb[2] = deep_blue[level - 1];
	} else if (level == 11) {
		rgb[0] = 0.0f, rgb[1] = 0.5f, rgb[2] = 0.0f;
	} else if (level <= 21) {
		rgb[0] = low_red[level - 12];
		rgb[1] = 0.55f + 0.05f * (level - 12);
		rgb[2] = 0.0f;
	} else if (level <= 31) {
		rgb[0] = 0.7f - 0.05f * (level - 22);
		rgb[1] = 0.55f - 0.05f * (level - 22);
		rgb[2] = 0.0f;
	} else {
		rgb[0] = 0.25f, rgb[1] = 0.1f;
		rgb[2] = 0.1f + 0.05f * (level - 32);
	}
	return 1;
}

int change_color_height(int level)
{
	float rgb[3];
	if (height_colour(level, rgb))
		glColor4f(rgb[0], rgb[1], rgb[2], 0.5f);
	return level;
}

void kill_height_map_at_texture_tile(int tile)
{
	if (!height_map || tile < 0 || tile >= tile_map_size_x * tile_map_size_y)
		return;
	// On a map 10 tiles wide, tile 23 is row 2, column 3. Its cells are columns 18 to 23 of rows
	// 12 to 17, and the first byte cleared is 12 x 60 + 18 = 738.
	const int row = tile / tile_map_size_x;
	const int column = tile % tile_map_size_x;
	for (int y = 0; y < CELLS_PER_TILE; y++)
		memset(height_map + (row * CELLS_PER_TILE + y) * cells_x() + column * CELLS_PER_TILE, 0, CELLS_PER_TILE);
}

void draw_big_height_tile(int radius)
{
	int cx, cy;
	if (!mouse_cell(&cx, &cy))
		return;
	// The centre cell is known to be on the map, so clamping the ends cuts the square at the
	// border without moving it.
	const int x0 = clamp(cx - radius, 0, cells_x() - 1), x1 = clamp(cx + radius, 0, cells_x() - 1);
	const int y0 = clamp(cy - radius, 0, cells_y() - 1), y1 = clamp(cy + radius, 0, cells_y() - 1);
	for (int y = y0; y <= y1; y++)
		for (int x = x0; x <= x1; x++)
			height_map[y * cells_x() + x] = static_cast<uint8_t>(selected_height);
}

void map_floodfill()
{
	int x, y;
	// mouse_cell must come first: it also proves that height_map exists and that the index is
	// inside it.
	if (mouse_cell(&x, &y) && height_map[y * cells_x() + x] != selected_height)
		floodfill(selected_height, x, y);
}

void floodfill(int level, int x, int y)
{
	const int width = cells_x(), height = cells_y();
	if (!height_map || x < 0 || y < 0 || x >= width || y >= height)
		return;
	const uint8_t new_level = static_cast<uint8_t>(level);
	const uint8_t old_level = height_map[y * width + x];
	// Needed for the loop to end: with equal levels a filled run would still look old and be
	// queued again without limit.
	if (old_level == new_level)
		return;
	std::vector<seed> seeds;
	seeds.push_back({x, y});
	while (!seeds.empty()) {
		const seed s = seeds.back();
		seeds.pop_back();
		uint8_t *row = height_map + static_cast<size_t>(s.y) * width;
		// The same run can be queued from the row above and from the row below. Whichever seed
		// comes off first fills it, and the later one is dropped here.
		if (row[s.x] != old_level)
			continue;
		int left, right;
		fill_run(row, width, s.x, old_level, new_level, &left, &right);
		// Diagonals count: the rows beside reach one cell past the run.
		const int from = left > 0 ? left - 1 : 0;
		const int to = right < width - 1 ? right + 1 : width - 1;
		if (s.y > 0)
			queue_runs(row - width, s.y - 1, from, to, old_level, &seeds);
		if (s.y < height - 1)
			queue_runs(row + width, s.y + 1, from, to, old_level, &seeds);
	}
}

void draw_heights_wireframe()
{
	if (!height_map)
		return;
	// Covers at most 49 x 49 cells around the camera. With the camera beyond the border, clamping
	// leaves the nearest edge cells.
	const int cx = camera_cell(camera_x), cy = camera_cell(camera_y);
	const int x0 = clamp(cx - GRID_REACH, 0, cells_x() - 1), x1 = clamp(cx + GRID_REACH, 0, cells_x() - 1);
	const int y0 = clamp(cy - GRID_REACH, 0, cells_y() - 1), y1 = clamp(cy + GRID_REACH, 0, cells_y() - 1);
	glDisable(GL_TEXTURE_2D);
	glDisable(GL_LIGHTING);
	glColor3f(gcr, gcg, gcb);
	for (int y = y0; y <= y1; y++)
		for (int x = x0; x <= x1; x++) {
			glBegin(GL_LINE_LOOP);
			glVertex3f(x * CELL_SIZE, y * CELL_SIZE, grid_height);
			glVertex3f(x * CELL_SIZE + CELL_SIZE, y * CELL_SIZE, grid_height);
			glVertex3f(x * CELL_SIZE + CELL_SIZE, y * CELL_SIZE + CELL_SIZE, grid_height);
			glVertex3f(x * CELL_SIZE, y * CELL_SIZE + CELL_SIZE, grid_height);
			glEnd();
		}
	glEnable(GL_TEXTURE_2D);
	glEnable(GL_LIGHTING);
}

void draw_height_map()
{
	if (!height_map)
		return;
	// zoom_level counts tiles, so it is turned into cells here; a zoom of 2.5 reaches 15 cells
	// each way.
	const int reach = static_cast<int>(zoom_level * CELLS_PER_TILE);
	const int cx = camera_cell(camera_x), cy = camera_cell(camera_y);
	const int x0 = clamp(cx - reach, 0, cells_x() - 1), x1 = clamp(cx + reach, 0, cells_x() - 1);
	const int y0 = clamp(cy - reach, 0, cells_y() - 1), y1 = clamp(cy + reach, 0, cells_y() - 1);
	height_blending();
	glBegin(GL_QUADS);
	for (int y = y0; y <= y1; y++)
		for (int x = x0; x <= x1; x++) {
			const int level = change_color_height(height_map[y * cells_x() + x]);
			// The 0.01 lift keeps the overlay off the ground drawn at the same height. The brush
			// preview uses 0.02 to lie above this overlay in turn.
			const float z = (heights_3d ? level_height(level) : 0.0f) + 0.01f;
			glVertex3f(x * CELL_SIZE, y * CELL_SIZE, z);
			glVertex3f(x * CELL_SIZE + CELL_SIZE, y * CELL_SIZE, z);
			glVertex3f(x * CELL_SIZE + CELL_SIZE, y * CELL_SIZE + CELL_SIZE, z);
			glVertex3f(x * CELL_SIZE, y * CELL_SIZE + CELL_SIZE, z);
		}
	glEnd();
	end_height_blending();
}

void move_tile()
{
	// A full tile, 3 units wide, centred on the mouse and not snapped to the tile grid.
	const float x0 = scene_mouse_x - 1.5f, x1 = scene_mouse_x + 1.5f;
	const float y0 = scene_mouse_y - 1.5f, y1 = scene_mouse_y + 1.5f;
	const float z = 0.001f;
	if (selected_tile == 0) {
		glDisable(GL_TEXTURE_2D);
		glDisable(GL_LIGHTING);
		glColor3f(WATER_R, WATER_G, WATER_B);
		glBegin(GL_QUADS);
		glVertex3f(x0, y1, z);
		glVertex3f(x0, y0, z);
		glVertex3f(x1, y0, z);
		glVertex3f(x1, y1, z);
		glEnd();
		glEnable(GL_TEXTURE_2D);
		glEnable(GL_LIGHTING);
		return;
	}
	// tile_list has 256 entries and tile_texture does not check its index, so other values must
	// stop here.
	if (selected_tile < 0 || selected_tile >= TILE_TEXTURES)
		return;
	bind_texture(tile_texture(selected_tile));
	glBegin(GL_QUADS);
	glTexCoord2f(0.0f, 0.0f);
	glVertex3f(x0, y1, z);
	glTexCoord2f(0.0f, 1.0f);
	glVertex3f(x0, y0, z);
	glTexCoord2f(1.0f, 1.0f);
	glVertex3f(x1, y0, z);
	glTexCoord2f(1.0f, 0.0f);
	glVertex3f(x1, y1, z);
	glEnd();
}

void move_height_tile()
{
	height_blending();
	change_color_height(selected_height);
	const float z = (heights_3d ? level_height(selected_height) : 0.0f) + 0.02f;
	// The radius in units, added on every side of a one-cell square. Radius 1 gives 0.5 + 2 x 0.5
	// = 1.5 units, the width of the three cells that draw_big_height_tile paints.
	const float r = 0.5f * brush_radius();
	const float x0 = scene_mouse_x - 0.25f, y0 = scene_mouse_y - 0.25f;
	glBegin(GL_QUADS);
	glVertex3f(x0 - r, y0 - r, z);
	glVertex3f(x0 + CELL_SIZE + r, y0 - r, z);
	glVertex3f(x0 + CELL_SIZE + r, y0 + CELL_SIZE + r, z);
	glVertex3f(x0 - r, y0 + CELL_SIZE + r, z);
	glEnd();
	end_height_blending();
}
