// The interface textures of the demo data tree, part of qv_data_textures
// (run by tools/make-data):
//
//   qv_data_textures hud <out.png>
//     the 256 x 256 HUD texture "textures/gamebuttons2": the title strip of
//     the windows in rows 160 to 175 (a left cap in columns 0 to 31, drawn
//     mirrored as the right cap, and a middle piece in columns 32 to 63),
//     the right-hand HUD column in columns 192 to 255, the bottom bar's
//     strip in columns 144 to 191, the logo square of the column's top
//     (a golden V in a ring on leather) in columns 64 to 127, rows 128 to
//     191, and the Misc window's pictures: the compass dial in columns 32
//     to 95, rows 192 to 255, its needle in columns 4 to 13, rows 200 to
//     245, the clock's hand in columns 21 to 30, rows 192 to 222, and the
//     clock's face (a ring of hour marks) in columns 0 to 63, rows 128 to
//     191, which the title strip crosses (both places are fixed by the
//     client). Everything else is transparent.
//   qv_data_textures icons <font file> <out.png>
//     the 256 x 256 icon bar texture "textures/gamebuttons": 8 x 8 cells of
//     32 pixels, cell n in row n / 8 and column n % 8 from the top left.
//     Every image id of the icon bar's built-in set holds a bevelled wooden
//     button with a symbol of the font (DejaVu Sans) on it; the lit image
//     of an icon is the same symbol in gold on a lighter button. Cells 16
//     and 17 hold the race icon of the character creation screen and its
//     highlighted form (a fleur-de-lis): its image widgets name rows 161 to
//     192, which they store negated, and the texture repeats, so rows 64 to
//     95 are drawn. Cells 40 and 41 (rows 160 to 175 of them) hold the
//     windows' title strip again, where the map editor's windows take it.
//   qv_data_textures editor_buttons <font file> <out.png>
//     the map editor's 256 x 256 toolbar texture "textures/buttons": the
//     17 buttons in the cells of 32 pixels the toolbar names (modes, tools
//     and actions), each a wooden button with a symbol of the font.
//   qv_data_textures editor_icon <out.bmp>
//     the map editor's 32 x 32 window icon "mapeditor.ico", a 24-bit BMP
//     (SDL reads the icon with SDL_LoadBMP): a golden grid of map tiles
//     with one raised, on leather.
//
// Plain arithmetic shading, no randomness: the same bytes on every run.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "png_writer.h"

namespace
{

const int size = 256;
const int strip_top = 160;
const int strip_height = 16;
const int cap_width = 32;
const int middle_end = 64;
const int column_left = 192;
const int bar_left = 144;
const int bar_right = 192;

struct rgba {
	unsigned char r, g, b, a;
};

struct picture {
	std::vector<rgba> pixels = std::vector<rgba>(size * size, rgba{0, 0, 0, 0});
	rgba &at(int x, int y) { return pixels[y * size + x]; }
};

unsigned char channel(double value)
{
	if (value < 0.0)
		value = 0.0;
	if (value > 255.0)
		value = 255.0;
	return static_cast<unsigned char>(lround(value));
}

// Leather brown, lit from above: light t = 0 at the top, 1 at the bottom.
rgba leather(double t, double grain)
{
	double light = 1.15 - 0.55 * t + grain;
	return rgba{channel(120 * light), channel(82 * light), channel(48 * light), 255};
}

void draw_title_strip(picture &pic)
{
	for (int row = 0; row < strip_height; row++) {
		double t = (row + 0.5) / strip_height;
		for (int x = 0; x < middle_end; x++) {
			double grain = 0.04 * std::sin(x * 0.9 + row * 2.1);
			rgba c = leather(t, grain);
			// The golden seam along the top and bottom edges.
			if (row == 1 || row == strip_height - 2)
				c = rgba{200, 160, 90, 255};
			if (x < cap_width) {
				// The cap's rounded outer end: a half disc of radius 8
				// around (8, 8); outside it transparent.
				double dx = x + 0.5 - 8.0;
				double dy = row + 0.5 - 8.0;
				if (x < 8 && dx * dx + dy * dy > 64.0)
					c.a = 0;
			}
			pic.at(x, strip_top + row) = c;
		}
	}
}

void draw_hud_frame(picture &pic)
{
	for (int y = 0; y < size; y++) {
		for (int x = column_left; x < size; x++) {
			double t = (x - column_left + 0.5) / (size - column_left);
			double grain = 0.05 * std::sin(y * 0.37) * std::cos(x * 0.51);
			pic.at(x, y) = leather(0.3 + 0.4 * std::fabs(t - 0.5), grain);
		}
		for (int x = bar_left; x < bar_right; x++) {
			double t = (x - bar_left + 0.5) / (bar_right - bar_left);
			double grain = 0.05 * std::sin(y * 0.41) * std::cos(x * 0.47);
			pic.at(x, y) = leather(0.3 + 0.4 * std::fabs(t - 0.5), grain);
		}
	}
}

// The icon bar's images: the image id and the lit image id of each icon of
// the built-in set, and the symbol drawn on both.
struct icon_symbol {
	int image, lit_image;
	unsigned long symbol;
};

const icon_symbol icon_symbols[] = {
	{0, 18, 0x279C},  // walk: an arrow
	{7, 25, 0x25BC},  // sit: a triangle down
	{8, 26, 0x25B2},  // stand: a triangle up
	{2, 20, 0x25C9},  // look: an eye
	{15, 35, 0x261B}, // use: a pointing hand
	{47, 46, 0x2702}, // use with an item: scissors
	{4, 22, 0x21C4},  // trade: two arrows
	{5, 23, 0x2694},  // attack: crossed swords
	{11, 29, 0x25A6}, // inventory: a grid
	{9, 27, 0x2726},  // spells: a star
	{12, 32, 0x2692}, // manufacture: hammer and pick
	{45, 44, 0x263A}, // emotes: a face
	{19, 21, 0x2691}, // quests: a flag
	{36, 37, 0x2725}, // map: a compass rose
	{3, 6, 0x270E},   // notepad: a pencil
	{10, 24, 0x2665}, // buddies: a heart
	{13, 33, 0x2211}, // statistics: a sum
	{1, 28, 0x2328},  // console: a keyboard
	{39, 38, '?'},    // help
	{14, 34, 0x2699}, // options: a gear
};

const int icon_cell = 32;
const int icons_per_row = 8;
const int symbol_pixels = 22;
const int race_icon = 16;
const unsigned long race_symbol = 0x269C;

// A bevelled button filling the cell but its outer texel: lighter top and
// left edges, darker bottom and right ones; the lit button is warmer.
void draw_button_face(picture &pic, int left, int top, bool lit)
{
	for (int y = 1; y < icon_cell - 1; y++)
		for (int x = 1; x < icon_cell - 1; x++) {
			double t = (y + 0.5) / icon_cell;
			rgba c = lit ? rgba{channel(190 - 70 * t), channel(120 - 45 * t), channel(45 - 15 * t), 255}
				     : leather(0.2 + 0.8 * t, 0.03 * std::sin(x * 0.8 + y * 1.7));
			bool light_edge = x < 3 || y < 3, dark_edge = x > icon_cell - 4 || y > icon_cell - 4;
			if (light_edge && !dark_edge)
				c = rgba{channel(c.r * 1.35), channel(c.g * 1.35), channel(c.b * 1.35), 255};
			else if (dark_edge)
				c = rgba{channel(c.r * 0.55), channel(c.g * 0.55), channel(c.b * 0.55), 255};
			pic.at(left + x, top + y) = c;
		}
}

// Blends the rendered glyph over the cell, centred, in the colour given,
// offset by (dx, dy).
void blend_symbol(picture &pic, const FT_GlyphSlot slot, int left, int top, int dx, int dy, rgba colour)
{
	const FT_Bitmap &bitmap = slot->bitmap;
	int x0 = left + (icon_cell - static_cast<int>(bitmap.width)) / 2 + dx;
	int y0 = top + (icon_cell - static_cast<int>(bitmap.rows)) / 2 + dy;
	for (unsigned int row = 0; row < bitmap.rows; row++)
		for (unsigned int col = 0; col < bitmap.width; col++) {
			int x = x0 + static_cast<int>(col), y = y0 + static_cast<int>(row);
			if (x < left + 3 || x > left + icon_cell - 4 || y < top + 3 || y > top + icon_cell - 4)
				continue;
			double a = bitmap.buffer[row * bitmap.pitch + col] / 255.0;
			rgba &c = pic.at(x, y);
			c = rgba{channel(c.r + (colour.r - c.r) * a), channel(c.g + (colour.g - c.g) * a),
				 channel(c.b + (colour.b - c.b) * a), 255};
		}
}

// One icon image: the button and its symbol with a dark shadow; false when
// the font has no such symbol.
bool draw_icon(FT_Face face, picture &pic, int image, unsigned long symbol, bool lit)
{
	if (FT_Get_Char_Index(face, symbol) == 0 || FT_Load_Char(face, symbol, FT_LOAD_RENDER | FT_LOAD_NO_HINTING) != 0)
		return false;
	int left = (image % icons_per_row) * icon_cell, top = (image / icons_per_row) * icon_cell;
	draw_button_face(pic, left, top, lit);
	blend_symbol(pic, face->glyph, left, top, 1, 1, rgba{30, 18, 8, 255});
	blend_symbol(pic, face->glyph, left, top, 0, 0, lit ? rgba{255, 236, 120, 255} : rgba{236, 222, 190, 255});
	return true;
}

const int logo_left = 64, logo_top = 128, logo_size = 64;

// Distance from (px, py) to the segment (ax, ay)-(bx, by).
double segment_distance(double px, double py, double ax, double ay, double bx, double by)
{
	double dx = bx - ax, dy = by - ay;
	double t = ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy);
	t = t < 0 ? 0 : t > 1 ? 1 : t;
	double ex = px - (ax + t * dx), ey = py - (ay + t * dy);
	return std::sqrt(ex * ex + ey * ey);
}

void draw_logo(picture &pic)
{
	const double centre = logo_size / 2.0;
	const rgba gold{214, 172, 88, 255};
	for (int y = 0; y < logo_size; y++)
		for (int x = 0; x < logo_size; x++) {
			double px = x + 0.5, py = y + 0.5;
			double grain = 0.05 * std::sin(y * 0.37) * std::cos(x * 0.51);
			rgba c = leather(0.25 + 0.5 * py / logo_size, grain);
			double ring = std::fabs(std::hypot(px - centre, py - centre) - 26.0);
			double v = std::min(segment_distance(px, py, 19, 17, 32, 47), segment_distance(px, py, 45, 17, 32, 47));
			// Anti-aliased strokes: full gold within 1.5 texels, fading over one.
			double cover = std::max(1.0 - std::max(0.0, ring - 1.5), 1.0 - std::max(0.0, v - 2.5));
			if (cover > 0)
				c = rgba{channel(c.r + (gold.r - c.r) * cover), channel(c.g + (gold.g - c.g) * cover),
					 channel(c.b + (gold.b - c.b) * cover), 255};
			pic.at(logo_left + x, logo_top + y) = c;
		}
}

// Blends colour c over the texel with coverage a (0 to 1), making it at
// least that opaque.
void blend(picture &pic, int x, int y, rgba c, double a)
{
	if (a <= 0)
		return;
	a = std::min(1.0, a);
	rgba &p = pic.at(x, y);
	p = rgba{channel(p.r + (c.r - p.r) * a), channel(p.g + (c.g - p.g) * a), channel(p.b + (c.b - p.b) * a),
		 channel(std::max<double>(p.a, 255 * a))};
}

// The compass dial: a dark disc in a golden ring, the four points as
// spikes, the north one red.
void draw_compass_dial(picture &pic)
{
	const int left = 32, top = 192, size = 64;
	const double c = size / 2.0;
	const rgba gold{214, 172, 88, 255}, face{46, 32, 20, 255}, north{200, 40, 30, 255};
	for (int y = 0; y < size; y++)
		for (int x = 0; x < size; x++) {
			double px = x + 0.5 - c, py = y + 0.5 - c, r = std::hypot(px, py);
			blend(pic, left + x, top + y, face, 30.5 - r);
			blend(pic, left + x, top + y, gold, 1.5 - std::fabs(r - 28.5));
			// Spikes: thin triangles from the centre to radius 26 along the axes.
			double along = std::max(std::fabs(px), std::fabs(py)), across = std::min(std::fabs(px), std::fabs(py));
			double spike = along < 26 ? (26 - along) / 26 * 4.0 - across + 0.5 : 0;
			blend(pic, left + x, top + y, py < 0 && std::fabs(px) < std::fabs(py) ? north : gold, spike);
		}
}

// The compass needle, upright: a narrow diamond, red half to the north.
void draw_compass_needle(picture &pic)
{
	const int left = 4, top = 200, width = 10, height = 46;
	for (int y = 0; y < height; y++)
		for (int x = 0; x < width; x++) {
			double t = (y + 0.5) / height, half = (t < 0.5 ? t : 1 - t) * 2 * (width / 2.0 - 0.5);
			double cover = half + 0.5 - std::fabs(x + 0.5 - width / 2.0);
			blend(pic, left + x, top + y, t < 0.5 ? rgba{210, 40, 30, 255} : rgba{235, 230, 215, 255}, cover);
		}
}

// The clock's hand, pointing up from its pivot 24 texels down.
void draw_clock_hand(picture &pic)
{
	const int left = 21, top = 192, width = 10, height = 31;
	const rgba dark{40, 26, 14, 255};
	for (int y = 0; y < height; y++)
		for (int x = 0; x < width; x++) {
			double px = x + 0.5 - width / 2.0, py = y + 0.5 - 24.0;
			double shaft = y < 26 ? 1.5 - std::fabs(px) : 0;
			double pivot = 2.5 - std::hypot(px, py);
			blend(pic, left + x, top + y, dark, std::max(shaft, pivot));
		}
}

// The clock's face: a golden ring with twelve hour marks; the rows of the
// windows' title strip are left to it.
void draw_clock_face(picture &pic)
{
	const int left = 0, top = 128, size = 64;
	const double c = size / 2.0;
	const rgba gold{214, 172, 88, 255};
	for (int y = 0; y < size; y++) {
		if (top + y >= strip_top && top + y < strip_top + strip_height)
			continue;
		for (int x = 0; x < size; x++) {
			double px = x + 0.5 - c, py = y + 0.5 - c, r = std::hypot(px, py);
			double ring = 1.5 - std::fabs(r - 29.0);
			double angle = std::atan2(py, px) * 6.0 / M_PI; // in hours
			double mark = r > 22 && r < 28 ? 0.6 - std::fabs(angle - std::round(angle)) * r * M_PI / 6.0 : 0;
			blend(pic, left + x, top + y, gold, std::max(ring, mark * 1.5));
		}
	}
}

bool write_rgba_png(picture &pic, const char *path)
{
	return qvtools::write_rgba_png(path, size, size, pic.pixels.data());
}

} // namespace

int make_hud_texture(const char *out_path)
{
	picture pic;
	draw_title_strip(pic);
	draw_hud_frame(pic);
	draw_logo(pic);
	draw_compass_dial(pic);
	draw_compass_needle(pic);
	draw_clock_hand(pic);
	draw_clock_face(pic);
	return write_rgba_png(pic, out_path) ? 0 : 1;
}

namespace
{

struct editor_button {
	int u, v; // the cell's left and top pixel
	unsigned long symbol;
};

const editor_button editor_buttons[] = {
	{64, 0, 0x25A6},   // tiles: a grid
	{32, 0, 0x2618},   // 2D objects: a plant
	{0, 0, 0x2302},    // 3D objects: a house
	{192, 32, 0x2747}, // particles: a sparkle
	{224, 32, 0x2600}, // eye candy: a sun
	{96, 0, 0x263C},   // lights: a lamp
	{160, 32, 0x25B2}, // heights: a triangle up
	{128, 0, 0x25D0},  // indoor or outdoor: a half circle
	{0, 32, 0x279C},   // select: an arrow
	{32, 64, 0x2237},  // multi-object: four dots
	{32, 32, 0x2295},  // clone: a plus in a ring
	{224, 0, 0x271A},  // new object: a cross
	{192, 0, 0x2716},  // delete: an x
	{64, 32, 0x2193},  // save: an arrow down
	{96, 32, 0x2191},  // open: an arrow up
	{128, 32, 0x25A1}, // new map: a square
	{0, 64, '?'},      // help
};

} // namespace

int make_editor_buttons_texture(const char *font_path, const char *out_path)
{
	FT_Library library;
	if (FT_Init_FreeType(&library) != 0) {
		fprintf(stderr, "cannot start FreeType\n");
		return 1;
	}
	FT_Face face;
	if (FT_New_Face(library, font_path, 0, &face) != 0 || FT_Set_Pixel_Sizes(face, 0, symbol_pixels) != 0) {
		fprintf(stderr, "cannot read %s\n", font_path);
		FT_Done_FreeType(library);
		return 1;
	}
	picture pic;
	bool drawn = true;
	for (const editor_button &button : editor_buttons)
		drawn &= draw_icon(face, pic, button.v / icon_cell * icons_per_row + button.u / icon_cell, button.symbol,
			false);
	FT_Done_Face(face);
	FT_Done_FreeType(library);
	if (!drawn) {
		fprintf(stderr, "%s lacks a symbol of the editor's buttons\n", font_path);
		return 1;
	}
	return write_rgba_png(pic, out_path) ? 0 : 1;
}

int make_icons_texture(const char *font_path, const char *out_path)
{
	FT_Library library;
	if (FT_Init_FreeType(&library) != 0) {
		fprintf(stderr, "cannot start FreeType\n");
		return 1;
	}
	FT_Face face;
	if (FT_New_Face(library, font_path, 0, &face) != 0 || FT_Set_Pixel_Sizes(face, 0, symbol_pixels) != 0) {
		fprintf(stderr, "cannot read %s\n", font_path);
		FT_Done_FreeType(library);
		return 1;
	}
	picture pic;
	bool drawn = true;
	for (const icon_symbol &icon : icon_symbols) {
		drawn &= draw_icon(face, pic, icon.image, icon.symbol, false);
		drawn &= draw_icon(face, pic, icon.lit_image, icon.symbol, true);
	}
	drawn &= draw_icon(face, pic, race_icon, race_symbol, false);
	drawn &= draw_icon(face, pic, race_icon + 1, race_symbol, true);
	draw_title_strip(pic);
	FT_Done_Face(face);
	FT_Done_FreeType(library);
	if (!drawn) {
		fprintf(stderr, "%s lacks a symbol of the icons\n", font_path);
		return 1;
	}
	return write_rgba_png(pic, out_path) ? 0 : 1;
}

namespace
{

const int editor_icon_size = 32;
const int editor_icon_tile = 8;
const int bmp_header_size = 54;

void put_le(std::vector<unsigned char> &out, uint32_t value, int bytes)
{
	for (int i = 0; i < bytes; i++)
		out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

rgba editor_icon_pixel(int x, int y)
{
	const bool seam = x % editor_icon_tile == 0 || y % editor_icon_tile == 0;
	const bool raised = x >= 16 && x < 24 && y >= 8 && y < 16;
	if (seam)
		return rgba{214, 172, 88, 255};
	if (raised)
		return rgba{160, 200, 110, 255};
	return leather((y + 0.5) / editor_icon_size, 0.04 * std::sin(x * 0.9 + y * 2.1));
}

} // namespace

int make_editor_icon(const char *out_path)
{
	const int row_bytes = editor_icon_size * 3; // 96, already a multiple of 4
	const uint32_t pixel_bytes = row_bytes * editor_icon_size;
	std::vector<unsigned char> bmp = {'B', 'M'};
	put_le(bmp, bmp_header_size + pixel_bytes, 4);
	put_le(bmp, 0, 4);
	put_le(bmp, bmp_header_size, 4);
	put_le(bmp, 40, 4); // the info header's size
	put_le(bmp, editor_icon_size, 4);
	put_le(bmp, editor_icon_size, 4);
	put_le(bmp, 1, 2);  // planes
	put_le(bmp, 24, 2); // bits per pixel
	put_le(bmp, 0, 4);  // no compression
	put_le(bmp, pixel_bytes, 4);
	put_le(bmp, 2835, 4); // 72 dpi
	put_le(bmp, 2835, 4);
	put_le(bmp, 0, 4);
	put_le(bmp, 0, 4);
	// Bottom row first, blue green red.
	for (int y = editor_icon_size - 1; y >= 0; y--)
		for (int x = 0; x < editor_icon_size; x++) {
			const rgba c = editor_icon_pixel(x, y);
			bmp.push_back(c.b);
			bmp.push_back(c.g);
			bmp.push_back(c.r);
		}
	FILE *f = fopen(out_path, "wb");
	if (!f) {
		fprintf(stderr, "cannot write %s\n", out_path);
		return 1;
	}
	const bool written = fwrite(bmp.data(), 1, bmp.size(), f) == bmp.size();
	return fclose(f) == 0 && written ? 0 : 1;
}
