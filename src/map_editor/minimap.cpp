/*
 * Turns the tile grid and the list of 3D objects into a 256 x 256 texture, draws it over the
 * window and turns mouse positions on it back into tiles. draw_minimap rebuilds the texture only
 * while map_has_changed is set, so code that edits the tiles has to set that flag, as the brush
 * does. Drawing and mouse tests share the scale and left edge of minimap_scale and minimap_left,
 * and both read the picture turned: map x runs right, map y runs up. The new-map menu is separate:
 * its clicks set map_size, and only Ok passes it on to new_map.
 */
#include "map_editor/minimap.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "map_editor/camera.h"
#include "map_editor/events.h"
#include "map_editor/eye_candy_placement.h"
#include "map_editor/interface.h"
#include "map_editor/main.h"
#include "map_editor/map_io.h"
#include "map_editor/objects_3d.h"
#include "map_editor/tile_map.h"
#include "map_editor/tile_painting.h"
#include "map_editor/window_manager.h"
#include "render/font.h"
#include "render/gl_init.h"
#include "render/image.h"
#include "render/load_gl_extensions.h"
#include "render/textures.h"

int minimap_on = 0;
GLuint minimap_tex = 0;
// Starts at 1 so that the first draw builds the picture.
int map_has_changed = 1;
int map_size = 0;
int new_map_menu = -1;

namespace
{

// Counted in picture pixels: at scale 3 the gap above the picture is 30 window pixels.
const int TOP_PICTURE_PIXELS = 10;
// Both ends are painted, so the brush covers 4 tiles each way, two below the tile under the mouse
// and one above it.
const int BRUSH_FROM = -2;
const int BRUSH_TO = 1;
const uint8_t DOT[4] = {241, 0, 0, 255};
const int MARK_HALF = 7;

const int MENU_X = 90;
const int MENU_Y = 82;
const int MENU_WIDTH = 240;
const int MENU_HEIGHT = 170;
const int MENU_SIZES = 5;
const char *const size_lines[MENU_SIZES] = {"Very Small [16x16]", "Small      [32x32]", "Medium     [64x64]",
	"Large      [128x128]", "Huge       [256x256]"};
const int SIZE_LINE_Y[MENU_SIZES] = {36, 53, 70, 87, 104};
// First and last y of each line's click zone, both included. One row lies between two zones (53
// between the first and the second), and a click there changes no size.
const int SIZE_CLICK_FIRST[MENU_SIZES] = {37, 54, 71, 88, 105};
const int SIZE_CLICK_LAST[MENU_SIZES] = {52, 69, 86, 103, 120};
const int BUTTONS_Y = 138;
const int BUTTONS_FIRST = 139, BUTTONS_LAST = 154;
const int OK_FIRST = 39, OK_LAST = 85;
const int CANCEL_FIRST = 135, CANCEL_LAST = 229;

void put_pixel(uint8_t *rgba, int row, int column, const uint8_t colour[4])
{
	// Drops a pixel outside the picture, so callers need no clipping of their own to keep the copy
	// inside the buffer.
	if (row < 0 || column < 0 || row >= MINIMAP_SIZE || column >= MINIMAP_SIZE)
		return;
	memcpy(rgba + (static_cast<size_t>(row) * MINIMAP_SIZE + column) * 4, colour, 4);
}

// The tile picture's pixel at (row, column), masked to its size; black
// without a picture.
void tile_pixel(int value, int row, int column, uint8_t out[4])
{
	const image_record &image = map_tiles[value];
	if (!image.data || image.format != IMAGE_RGBA8 || image.width == 0 || image.height == 0) {
		memset(out, 0, 4);
		return;
	}
	// The mask repeats the picture when its sides are powers of two: with a width of 128, column
	// 200 reads column 72.
	const uint32_t r = static_cast<uint32_t>(row) & (image.height - 1);
	const uint32_t c = static_cast<uint32_t>(column) & (image.width - 1);
	memcpy(out, image.data + (static_cast<size_t>(r) * image.width + c) * 4, 4);
}

void paint_tiles(uint8_t *rgba, float s)
{
	// The menu's sizes give a whole s: 64 tiles make s = 4, so tile (10, 5) fills rows 40 to 43
	// and columns 20 to 23.
	const int k = static_cast<int>(s);
	for (int x = 0; x < tile_map_size_x; x++)
		for (int y = 0; y < tile_map_size_y; y++) {
			const int value = tile_map[y * tile_map_size_x + x];
			for (int i = 0; i < s; i++)
				for (int j = 0; j < s; j++) {
					const int row = x * k + j, column = y * k + i;
					// A map taller than wide reaches past the picture: clipped.
					if (row >= MINIMAP_SIZE || column >= MINIMAP_SIZE)
						continue;
					uint8_t colour[4];
					// Sampled at the place in the minimap, not from the tile's own corner, so
					// neighbouring tiles of one value continue the pattern instead of restarting
					// it.
					tile_pixel(value, row, column, colour);
					put_pixel(rgba, row, column, colour);
				}
		}
}

void paint_object_dots(uint8_t *rgba, float s)
{
	for (const object3d *o : objects_list) {
		// A deleted object can still have its record in the list; the mark is held in blended.
		if (!o || o->blended == OBJ_3D_DELETED)
			continue;
		// A tile is 3 units wide. On a 64-tile map s is 4, so x = 30 gives 30 / 0.75 = row 40, the
		// first row of tile 10.
		const float row = o->x / (3 / s), column = o->y / (3 / s);
		// A place no int holds (a broken map record) has no dot.
		if (!(std::fabs(row) < 1e9f && std::fabs(column) < 1e9f))
			continue;
		// The mask wraps a place outside the map to the opposite side: row 260 becomes 4.
		put_pixel(rgba, static_cast<int>(row) & 0xff, static_cast<int>(column) & 0xff, DOT);
	}
}

GLint minimap_format()
{
	// DXT5 is asked for only when both extensions are there. The bytes handed over are plain RGBA
	// in each case; the driver does the compressing.
	const bool generic = have_extension(arb_texture_compression);
	if (generic && have_extension(ext_texture_compression_s3tc))
		return GL_COMPRESSED_RGBA_S3TC_DXT5_EXT;
	return generic ? GL_COMPRESSED_RGBA_ARB : GL_RGBA;
}

void draw_position_mark(int d, int a)
{
	// In window pixels, as the scaling matrix is already popped: d x a is the left edge as drawn,
	// and d is multiplied in by hand.
	const float px = d * a + mx / (tile_map_size_x * 3.0f) * MINIMAP_SIZE * d;
	// 266 is the picture's lower edge (10 + 256), from which map y climbs. With d = 2, 64 tiles
	// and my = 96 this gives 532 - 256 = 276, the middle.
	const float py = d * 266.0f - my / (tile_map_size_y * 3.0f) * MINIMAP_SIZE * d;
	// Texturing is off for the lines, or they would take their colour from the bound picture too;
	// it and the white colour are put back for what is drawn next.
	glDisable(GL_TEXTURE_2D);
	glColor3f(1.0f, 0.0f, 0.0f);
	glBegin(GL_LINES);
	glVertex2f(px - MARK_HALF, py - MARK_HALF);
	glVertex2f(px + MARK_HALF, py + MARK_HALF);
	glVertex2f(px - MARK_HALF, py + MARK_HALF);
	glVertex2f(px + MARK_HALF, py - MARK_HALF);
	glEnd();
	glColor3f(1.0f, 1.0f, 1.0f);
	glEnable(GL_TEXTURE_2D);
}

} // namespace

void build_minimap_image(uint8_t *rgba)
{
	memset(rgba, 0, static_cast<size_t>(MINIMAP_SIZE) * MINIMAP_SIZE * 4);
	if (!tile_map || tile_map_size_x <= 0 || tile_map_size_y <= 0)
		return;
	// Taken from the width alone; a map wider than 256 tiles gives s below 1 and shows only its
	// dots, since a whole step of 0 would put every tile on pixel (0, 0).
	const float s = static_cast<float>(MINIMAP_SIZE) / tile_map_size_x;
	if (s >= 1.0f)
		paint_tiles(rgba, s);
	paint_object_dots(rgba, s);
}

GLuint generate_minimap()
{
	std::vector<uint8_t> rgba(static_cast<size_t>(MINIMAP_SIZE) * MINIMAP_SIZE * 4);
	build_minimap_image(rgba.data());
	GLuint name = 0;
	glGenTextures(1, &name);
	glBindTexture(GL_TEXTURE_2D, name);
	// The bind above does not go through bind_texture_id, so the name now bound is noted by hand.
	last_texture = static_cast<int>(name);
	// The texture has one level, and GL's default minifying filter needs mipmaps: without this
	// line it would be incomplete and not show.
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
	glTexImage2D(GL_TEXTURE_2D, 0, minimap_format(), MINIMAP_SIZE, MINIMAP_SIZE, 0, GL_RGBA, GL_UNSIGNED_BYTE,
		rgba.data());
	return name;
}

void delete_minimap_texture()
{
	if (minimap_tex)
		glDeleteTextures(1, &minimap_tex);
	minimap_tex = 0;
	// GL may hand the freed number out again, so the remembered binding must not match the next
	// texture.
	last_texture = -1;
}

int minimap_scale()
{
	// Whole division: 1024 x 768 gives 3. The floor of 1 keeps the divisions by d elsewhere from
	// dividing by zero in a small window.
	const int d = (window_width < window_height ? window_width : window_height) / MINIMAP_SIZE;
	return d < 1 ? 1 : d;
}

// Centred: half the picture's scaled width left of the window's middle.
int minimap_left()
{
	return window_width / 2 - MINIMAP_SIZE / 2 * minimap_scale();
}

int minimap_top()
{
	return TOP_PICTURE_PIXELS * minimap_scale();
}

void draw_minimap()
{
	if (map_has_changed) {
		delete_minimap_texture();
		minimap_tex = generate_minimap();
		map_has_changed = 0;
	}
	bind_texture_id(minimap_tex);
	const int d = minimap_scale();
	// Back to picture pixels, as glScalef multiplies by d again. The division drops the remainder:
	// a left edge of 128 at d = 3 becomes 42, drawn at 126.
	const int a = minimap_left() / d;
	glPushMatrix();
	glScalef(static_cast<float>(d), static_cast<float>(d), static_cast<float>(d));
	glBegin(GL_QUADS);
	// The first texture coordinate follows the columns (map y) and the second the rows (map x).
	// Giving (0, 0) to the lower left corner makes y climb and x run right.
	glTexCoord2f(0.0f, 0.0f);
	glVertex2i(a, TOP_PICTURE_PIXELS + MINIMAP_SIZE);
	glTexCoord2f(1.0f, 0.0f);
	glVertex2i(a, TOP_PICTURE_PIXELS);
	glTexCoord2f(1.0f, 1.0f);
	glVertex2i(a + MINIMAP_SIZE, TOP_PICTURE_PIXELS);
	glTexCoord2f(0.0f, 1.0f);
	glVertex2i(a + MINIMAP_SIZE, TOP_PICTURE_PIXELS + MINIMAP_SIZE);
	glEnd();
	glPopMatrix();
	if (show_position_on_minimap && tile_map_size_x > 0 && tile_map_size_y > 0)
		draw_position_mark(d, a);
	draw_bounds_on_minimap();
}

int minimap_tile_under_mouse(int *tx, int *ty)
{
	const int d = minimap_scale(), x0 = minimap_left(), y0 = minimap_top();
	// Both edges count as inside, so the right edge yields tile_map_size_x, one past the last
	// column. Off the picture tx and ty stay unset, and callers must test the result first.
	if (mouse_x < x0 || mouse_x > x0 + MINIMAP_SIZE * d || mouse_y < y0 || mouse_y > y0 + MINIMAP_SIZE * d)
		return 0;
	*tx = static_cast<int>(static_cast<float>(mouse_x - x0) / d * tile_map_size_x / MINIMAP_SIZE);
	*ty = static_cast<int>(tile_map_size_y - static_cast<float>(mouse_y - y0) / d * tile_map_size_y / MINIMAP_SIZE);
	return 1;
}

void check_mouse_minimap()
{
	int tx, ty;
	if (!minimap_tile_under_mouse(&tx, &ty))
		return;
	// The camera's target lands on the tile's corner, 3 units a tile.
	mx = tx * 3.0f;
	my = ty * 3.0f;
	minimap_on = 0;
}

void draw_mouse_minimap()
{
	int tx, ty;
	if (!minimap_tile_under_mouse(&tx, &ty))
		return;
	mx = tx * 3.0f;
	my = ty * 3.0f;
	if (!tile_map)
		return;
	const bool erase = cur_tool == TOOL_KILL;
	const bool bare = erase || selected_tile == 0 || selected_tile == 20 || selected_tile == 21;
	for (int i = BRUSH_FROM; i <= BRUSH_TO; i++)
		for (int j = BRUSH_FROM; j <= BRUSH_TO; j++) {
			const int x = tx + i, y = ty + j;
			// Near an edge only part of the brush lands: at tx = 0 the columns -2 and -1 are
			// skipped, 0 and 1 painted.
			if (x < 0 || y < 0 || x >= tile_map_size_x || y >= tile_map_size_y)
				continue;
			const int tile = y * tile_map_size_x + x;
			tile_map[tile] = erase ? NO_TILE : static_cast<uint8_t>(selected_tile);
			if (bare)
				kill_height_map_at_texture_tile(tile);
		}
	// Set once after the whole brush, so one stroke costs one rebuild at the next draw.
	map_has_changed = 1;
}

namespace
{

// A button's label centred over its click zone, so that every letter seen
// is a click on that button.
void draw_button_label(int first, int last, const char *label)
{
	// The Ok zone, 39 to 85, is 47 pixels wide: a label of 30 starts at 39 + 17 / 2 = 47.
	const int width = static_cast<int>(get_string_width(ui_text(label)) * DEFAULT_FONT_X_LEN / 12.0f);
	draw_string(first + (last - first + 1 - width) / 2, BUTTONS_Y, ui_text(label), 1);
}

} // namespace

int new_map_display_handler(window_record *)
{
	glColor3f(1.0f, 1.0f, 0.0f);
	draw_string(2, 2, ui_text("    Map Size"), 1);
	for (int i = 0; i < MENU_SIZES; i++) {
		if (i == map_size)
			glColor3f(0.0f, 0.5f, 1.0f);
		else
			glColor3f(1.0f, 1.0f, 1.0f);
		draw_string(2, SIZE_LINE_Y[i], ui_text(size_lines[i]), 1);
	}
	glColor3f(1.0f, 1.0f, 1.0f);
	draw_button_label(OK_FIRST, OK_LAST, "[Ok]");
	draw_button_label(CANCEL_FIRST, CANCEL_LAST, "[Cancel]");
	return 1;
}

int new_map_click_handler(window_record *, int x, int y, uint32_t)
{
	// Only y is tested, so a click anywhere along a line picks its size. It just marks the choice;
	// no map is made yet.
	for (int i = 0; i < MENU_SIZES; i++)
		if (y >= SIZE_CLICK_FIRST[i] && y <= SIZE_CLICK_LAST[i])
			map_size = i;
	if (y < BUTTONS_FIRST || y > BUTTONS_LAST)
		return 1;
	if (x >= OK_FIRST && x <= OK_LAST) {
		hide_window(new_map_menu);
		// Doubles with each line: 16 << 0 is 16 and 16 << 4 is 256.
		const int tiles = 16 << map_size;
		new_map(tiles, tiles);
	} else if (x >= CANCEL_FIRST && x <= CANCEL_LAST) {
		hide_window(new_map_menu);
	}
	return 1;
}

void display_new_map_menu()
{
	// The window is made once and only hidden by the buttons, so its handlers and the last chosen
	// size are still there when it is shown again.
	if (new_map_menu >= 0) {
		show_window(new_map_menu);
	} else {
		new_map_menu = create_window("New map", -1, 0, MENU_X, MENU_Y, MENU_WIDTH, MENU_HEIGHT, ELW_WIN_DEFAULT);
		set_window_handler(new_map_menu, ELW_HANDLER_DISPLAY, new_map_display_handler);
		set_window_handler(new_map_menu, ELW_HANDLER_CLICK, new_map_click_handler);
		show_window(new_map_menu);
	}
	select_window(new_map_menu);
}
