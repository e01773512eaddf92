// Makes the binary textures of the demo data tree (run by tools/make-data):
//
//   qv_data_textures font <font file> <pixel size> <out.png>
//     renders the 192 glyphs of a font texture with FreeType (white glyphs,
//     coverage in the alpha channel) and prints their advance widths, 16 a
//     line, in the units of the definition file (pixels at zoom 12);
//   qv_data_textures alphaborder <out.dds>
//     the alpha texture of the window shadow, as DXT3 blocks: the client
//     loads it as a picture, which the GL would compress to one-bit alpha
//     from an uncompressed file;
//   qv_data_textures hud <out.png>
//     the HUD texture with the windows' title strip (window_textures.cpp);
//   qv_data_textures icons <font file> <out.png>
//     the icon bar's texture (window_textures.cpp);
//   qv_data_textures screens <font file> <textures folder>
//     the pictures of the screens before the game (screen_textures.cpp);
//   qv_data_textures maps <font file> <data folder>
//     the map window's parchment and legend and the minimap's compass
//     (screen_textures.cpp);
//   qv_data_textures sigils <out.png>
//     the sigils texture of the spells and the buff icons
//     (sigil_textures.cpp);
//   qv_data_textures items <textures folder>
//     the item pictures "items1.png" and "items2.png" (item_textures.cpp);
//   qv_data_textures portraits <textures folder>
//     the NPC portraits "portraits1.png" (portrait_textures.cpp).
//
// Same inputs, same bytes: no hinting, no time stamps in the files.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "png_writer.h"

namespace
{

// The client's font texture layout.
const int texture_size = 512;
const int columns = 16;
const int glyphs = 192;
const int cell_width = 32;
const int cell_height = 42;
const int glyph_top = 4;      // the drawn part of a cell starts 4 texels down
const int glyph_texels_x = 31; // and is 31 by 41 texels
const int glyph_texels_y = 41;
// A text line (zoom 18) covers 38 texels of a cell; a width unit (zoom 12)
// is 22 / 12 texels.
const double line_texels = 38.0;
const double texels_per_width = 22.0 / 12.0;

const int border_size = 64;
const double border_darkest = 0.55;

struct image {
	int width, height;
	std::vector<unsigned char> rgba;
};

bool write_png(const image &picture, const char *path)
{
	return qvtools::write_rgba_png(path, picture.width, picture.height, picture.rgba.data());
}

// The ISO-8859-1 character of glyph g, 0 for the glyph of byte 159 (none).
unsigned long glyph_code_point(int g)
{
	if (g < 95)
		return 32 + g;
	if (g == 95)
		return 0;
	return g + 64;
}

// Loads the rendered glyph; the soft hyphen (the continuation mark) is
// drawn as a hyphen when the font leaves it blank.
bool render_glyph(FT_Face face, unsigned long code_point)
{
	const FT_Int32 flags = FT_LOAD_RENDER | FT_LOAD_NO_HINTING;
	if (FT_Load_Char(face, code_point, flags) != 0)
		return false;
	if (code_point == 0xad && face->glyph->bitmap.rows == 0)
		return FT_Load_Char(face, '-', flags) == 0;
	return true;
}

void blit_glyph(image &sheet, const FT_GlyphSlot slot, int origin_x, int baseline_y, int cell_left, int cell_top)
{
	const FT_Bitmap &bitmap = slot->bitmap;
	for (unsigned int row = 0; row < bitmap.rows; row++) {
		int y = baseline_y - slot->bitmap_top + static_cast<int>(row);
		if (y < cell_top || y >= cell_top + glyph_texels_y)
			continue;
		for (unsigned int col = 0; col < bitmap.width; col++) {
			int x = origin_x + slot->bitmap_left + static_cast<int>(col);
			if (x < cell_left || x >= cell_left + glyph_texels_x)
				continue;
			unsigned char coverage = bitmap.buffer[row * bitmap.pitch + col];
			unsigned char &alpha = sheet.rgba[(static_cast<size_t>(y) * sheet.width + x) * 4 + 3];
			if (coverage > alpha)
				alpha = coverage;
		}
	}
}

int make_font(const char *font_path, int pixel_size, const char *out_path)
{
	FT_Library library;
	if (FT_Init_FreeType(&library) != 0) {
		fprintf(stderr, "FreeType does not start\n");
		return 1;
	}
	FT_Face face;
	if (FT_New_Face(library, font_path, 0, &face) != 0 || FT_Set_Pixel_Sizes(face, 0, pixel_size) != 0) {
		fprintf(stderr, "cannot load %s at %d pixels\n", font_path, pixel_size);
		FT_Done_FreeType(library);
		return 1;
	}
	double ascender = face->size->metrics.ascender / 64.0;
	double descender = face->size->metrics.descender / 64.0;
	int baseline = static_cast<int>(lround((line_texels - (ascender - descender)) / 2.0 + ascender));

	image sheet = {texture_size, texture_size, std::vector<unsigned char>(texture_size * texture_size * 4, 255)};
	for (size_t i = 3; i < sheet.rgba.size(); i += 4)
		sheet.rgba[i] = 0;

	std::vector<int> widths(glyphs);
	int space_width = 0;
	for (int g = 0; g < glyphs; g++) {
		unsigned long code_point = glyph_code_point(g);
		if (code_point == 0 || !render_glyph(face, code_point)) {
			widths[g] = space_width;
			continue;
		}
		double advance = face->glyph->advance.x / 64.0;
		int width = static_cast<int>(lround(advance / texels_per_width));
		widths[g] = width < 1 ? 1 : (width > 99 ? 99 : width);
		if (g == 0)
			space_width = widths[g];
		int cell_left = (g % columns) * cell_width;
		int cell_top = (g / columns) * cell_height + glyph_top;
		// The advance is centred in the cell, as the drawer centres the
		// cell on the advance.
		int origin_x = cell_left + static_cast<int>(lround((glyph_texels_x - advance) / 2.0));
		blit_glyph(sheet, face->glyph, origin_x, cell_top + baseline, cell_left, cell_top);
	}
	FT_Done_Face(face);
	FT_Done_FreeType(library);

	if (!write_png(sheet, out_path))
		return 1;
	for (int g = 0; g < glyphs; g++)
		printf("%d%c", widths[g], (g + 1) % columns == 0 ? '\n' : ' ');
	return 0;
}

// The shadow's falloff from the darkest point (t = 0) outwards (t = 1).
double falloff(double t)
{
	if (t < 0.0)
		t = 0.0;
	if (t > 1.0)
		t = 1.0;
	return (1.0 - t) * (1.0 - t);
}

// DDS with DXT3 blocks: a 124-byte header, then per 4x4 block 16 four-bit
// alphas and a colour block (black here).
const uint32_t dds_header_size = 124;
const uint32_t dds_flags = 0x81007; // caps, height, width, pixel format, linear size
const uint32_t dds_fourcc_flag = 0x4;
const uint32_t dds_caps_texture = 0x1000;
const int dxt_block_bytes = 16;

void put_u32(std::vector<unsigned char> &out, uint32_t value)
{
	for (int i = 0; i < 4; i++)
		out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

bool write_dxt3(const std::vector<unsigned char> &alpha, int size, const char *path)
{
	std::vector<unsigned char> out = {'D', 'D', 'S', ' '};
	int blocks = size / 4;
	put_u32(out, dds_header_size);
	put_u32(out, dds_flags);
	put_u32(out, size); // height
	put_u32(out, size); // width
	put_u32(out, blocks * blocks * dxt_block_bytes);
	put_u32(out, 0); // depth
	put_u32(out, 1); // levels
	for (int i = 0; i < 11; i++)
		put_u32(out, 0);
	put_u32(out, 32); // pixel format size
	put_u32(out, dds_fourcc_flag);
	out.insert(out.end(), {'D', 'X', 'T', '3'});
	for (int i = 0; i < 5; i++)
		put_u32(out, 0); // bit count and masks
	put_u32(out, dds_caps_texture);
	for (int i = 0; i < 4; i++)
		put_u32(out, 0);
	for (int by = 0; by < blocks; by++) {
		for (int bx = 0; bx < blocks; bx++) {
			for (int row = 0; row < 4; row++) {
				for (int pair = 0; pair < 2; pair++) {
					int x = bx * 4 + pair * 2;
					int y = by * 4 + row;
					int low = (alpha[y * size + x] * 15 + 127) / 255;
					int high = (alpha[y * size + x + 1] * 15 + 127) / 255;
					out.push_back(static_cast<unsigned char>(low | (high << 4)));
				}
			}
			out.insert(out.end(), 8, 0); // both colours black, every index 0
		}
	}
	FILE *file = fopen(path, "wb");
	if (!file) {
		fprintf(stderr, "cannot create %s\n", path);
		return false;
	}
	bool written = fwrite(out.data(), 1, out.size(), file) == out.size();
	return fclose(file) == 0 && written;
}

// v runs across the shadow (the side edges use v 0.5 to 1, the bottom edge
// 0 to 1). The strip u < 0.5 is the edge shading; the corners (u >= 0.5)
// fade out along u as well, from the window's corner row at u 0.5.
int make_alpha_border(const char *out_path)
{
	std::vector<unsigned char> alpha(border_size * border_size);
	for (int row = 0; row < border_size; row++) {
		double v = (row + 0.5) / border_size;
		for (int col = 0; col < border_size; col++) {
			double u = (col + 0.5) / border_size;
			double a = border_darkest * falloff(v);
			if (u >= 0.5)
				a *= falloff(2.0 * u - 1.0);
			alpha[row * border_size + col] = static_cast<unsigned char>(lround(a * 255.0));
		}
	}
	return write_dxt3(alpha, border_size, out_path) ? 0 : 1;
}

void usage()
{
	fprintf(stderr, "usage: qv_data_textures font <font file> <pixel size> <out.png>\n"
			"       qv_data_textures alphaborder <out.dds>\n"
			"       qv_data_textures hud <out.png>\n"
			"       qv_data_textures icons <font file> <out.png>\n"
			"       qv_data_textures screens <font file> <textures folder>\n"
			"       qv_data_textures maps <font file> <data folder>\n"
			"       qv_data_textures sigils <out.png>\n"
			"       qv_data_textures achievements <out.png>\n"
			"       qv_data_textures necromancy <out.dds>\n"
			"       qv_data_textures items <textures folder>\n"
			"       qv_data_textures portraits <textures folder>\n"
			"       qv_data_textures editor_buttons <font file> <out.png>\n"
			"       qv_data_textures editor_icon <out.bmp>\n");
}

} // namespace

// window_textures.cpp
int make_hud_texture(const char *out_path);
int make_icons_texture(const char *font_path, const char *out_path);
int make_editor_icon(const char *out_path);
int make_editor_buttons_texture(const char *font_path, const char *out_path);
// screen_textures.cpp
int make_screen_textures(const char *font_file, const char *folder);
int make_map_textures(const char *font_file, const char *data_folder);
// sigil_textures.cpp
int make_sigils_texture(const char *out_path);
int make_achievements_texture(const char *out_path);
int make_necromancy_icons(const char *out_path);
// item_textures.cpp
int make_item_textures(const char *folder);
// portrait_textures.cpp
int make_portrait_textures(const char *folder);

int main(int argc, char **argv)
{
	if (argc == 5 && strcmp(argv[1], "font") == 0) {
		int size = atoi(argv[3]);
		if (size < 4 || size > 64) {
			fprintf(stderr, "pixel size %s out of range\n", argv[3]);
			return 1;
		}
		return make_font(argv[2], size, argv[4]);
	}
	if (argc == 3 && strcmp(argv[1], "alphaborder") == 0)
		return make_alpha_border(argv[2]);
	if (argc == 3 && strcmp(argv[1], "hud") == 0)
		return make_hud_texture(argv[2]);
	if (argc == 4 && strcmp(argv[1], "icons") == 0)
		return make_icons_texture(argv[2], argv[3]);
	if (argc == 4 && strcmp(argv[1], "screens") == 0)
		return make_screen_textures(argv[2], argv[3]);
	if (argc == 4 && strcmp(argv[1], "maps") == 0)
		return make_map_textures(argv[2], argv[3]);
	if (argc == 3 && strcmp(argv[1], "sigils") == 0)
		return make_sigils_texture(argv[2]);
	if (argc == 3 && strcmp(argv[1], "achievements") == 0)
		return make_achievements_texture(argv[2]);
	if (argc == 3 && strcmp(argv[1], "necromancy") == 0)
		return make_necromancy_icons(argv[2]);
	if (argc == 3 && strcmp(argv[1], "items") == 0)
		return make_item_textures(argv[2]);
	if (argc == 3 && strcmp(argv[1], "portraits") == 0)
		return make_portrait_textures(argv[2]);
	if (argc == 4 && strcmp(argv[1], "editor_buttons") == 0)
		return make_editor_buttons_texture(argv[2], argv[3]);
	if (argc == 3 && strcmp(argv[1], "editor_icon") == 0)
		return make_editor_icon(argv[2]);
	usage();
	return 2;
}
