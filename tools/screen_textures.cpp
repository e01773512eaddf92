// The pictures of the screens before the game, part of qv_data_textures
// (run by tools/make-data):
//
//   qv_data_textures screens <font file> <textures folder>
//     writes into the folder:
//     "login_back.png"  512 x 512: the background of the loading, login,
//                       rules and language screens (a dusk sky over hills);
//     "login_menu.png"  512 x 512: the login panel atlas. Rows 0 to 446 the
//                       panel (512 x 447 on screen) with the two field slots
//                       and the three buttons, labelled with the font; below
//                       it, the highlights of the active fields and of the
//                       hovered buttons at the places the login window reads;
//     "rules_menu.png"  512 x 512: the three strips of the rules window
//                       (header, accept band, bottom band) in rows 1 to 54,
//                       55 to 83 and 85 to 120;
//     "console.png"     256 x 256: the dark parchment of the console, the
//                       opening screen and the rules panel.
//
//   qv_data_textures maps <font file> <data folder>
//     the pictures of the map window and the minimap:
//     "textures/paper1.png"  256 x 256: the light parchment shown where a
//                            map has no picture;
//     "maps/legend.png"      128 x 256: the legend beside the map (drawn
//                            150 x 300), a swatch and a name per kind of
//                            ground and marks;
//     "textures/book1.png"   512 x 256: an open book, two parchment pages
//                            darkened toward the spine in the middle, with
//                            a leather edge (the two-page book window);
//     "textures/compass.png" 256 x 256: the minimap's compass ring with the
//                            four points, transparent inside.
//     "textures/boussole.png" 256 x 256: the compass the guard shows in
//                            the Image window: a rose on parchment, north
//                            up as the window shows it. That window puts
//                            the picture's last row at its top edge, so
//                            the rows are stored bottom-up.
//
// Plain arithmetic shading and FreeType without hinting: the same bytes on
// every run.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "png_writer.h"

namespace
{

struct rgba {
	unsigned char r, g, b, a;
};

struct canvas {
	int width, height;
	std::vector<rgba> pixels;
	canvas(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * h, rgba{0, 0, 0, 0}) {}
	rgba &at(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
	void fill(int x1, int y1, int x2, int y2, rgba c)
	{
		for (int y = y1; y < y2 && y < height; y++)
			for (int x = x1; x < x2 && x < width; x++)
				if (x >= 0 && y >= 0)
					at(x, y) = c;
	}
	void frame(int x1, int y1, int x2, int y2, int thickness, rgba c)
	{
		fill(x1, y1, x2, y1 + thickness, c);
		fill(x1, y2 - thickness, x2, y2, c);
		fill(x1, y1, x1 + thickness, y2, c);
		fill(x2 - thickness, y1, x2, y2, c);
	}
};

unsigned char channel(double value)
{
	return static_cast<unsigned char>(lround(value < 0 ? 0 : value > 255 ? 255 : value));
}

bool write_png(canvas &pic, const std::string &path)
{
	return qvtools::write_rgba_png(path.c_str(), pic.width, pic.height, pic.pixels.data());
}

// Draws ASCII text centred in the box, blending the glyph coverage.
void draw_label(FT_Face face, canvas &pic, const char *text, int x1, int y1, int x2, int y2, rgba colour)
{
	int width = 0;
	for (const char *c = text; *c; c++)
		if (FT_Load_Char(face, static_cast<unsigned char>(*c), FT_LOAD_NO_HINTING) == 0)
			width += static_cast<int>(face->glyph->advance.x >> 6);
	int pen = x1 + (x2 - x1 - width) / 2;
	const int baseline = y1 + (y2 - y1) / 2 + static_cast<int>(face->size->metrics.ascender >> 6) / 2 - 2;
	for (const char *c = text; *c; c++) {
		if (FT_Load_Char(face, static_cast<unsigned char>(*c), FT_LOAD_RENDER | FT_LOAD_NO_HINTING) != 0)
			continue;
		const FT_Bitmap &bitmap = face->glyph->bitmap;
		for (unsigned row = 0; row < bitmap.rows; row++)
			for (unsigned col = 0; col < bitmap.width; col++) {
				const int x = pen + face->glyph->bitmap_left + static_cast<int>(col);
				const int y = baseline - face->glyph->bitmap_top + static_cast<int>(row);
				if (x < 0 || y < 0 || x >= pic.width || y >= pic.height)
					continue;
				const double a = bitmap.buffer[row * bitmap.pitch + col] / 255.0;
				rgba &p = pic.at(x, y);
				p.r = channel(p.r * (1 - a) + colour.r * a);
				p.g = channel(p.g * (1 - a) + colour.g * a);
				p.b = channel(p.b * (1 - a) + colour.b * a);
				p.a = channel(p.a + (255 - p.a) * a);
			}
		pen += static_cast<int>(face->glyph->advance.x >> 6);
	}
}

canvas login_back()
{
	canvas pic(512, 512);
	for (int y = 0; y < 512; y++)
		for (int x = 0; x < 512; x++) {
			const double t = y / 511.0;
			// Two rows of hills, the far one lighter.
			const double far_hill = 330 + 30 * sin(x / 53.0) + 12 * sin(x / 17.0 + 1.0);
			const double near_hill = 400 + 40 * sin(x / 71.0 + 2.0) + 9 * sin(x / 13.0);
			if (y > near_hill)
				pic.at(x, y) = rgba{channel(22 + 10 * t), channel(30 + 8 * t), channel(24), 255};
			else if (y > far_hill)
				pic.at(x, y) = rgba{channel(48), channel(52), channel(70), 255};
			else
				pic.at(x, y) = rgba{channel(40 + 150 * t), channel(30 + 70 * t), channel(90 - 20 * t), 255};
		}
	return pic;
}

const rgba panel_fill = {58, 40, 24, 235};
const rgba panel_edge = {150, 110, 60, 255};
const rgba slot_fill = {20, 14, 8, 255};
const rgba button_fill = {96, 66, 36, 255};
const rgba label_colour = {255, 230, 160, 255};
const rgba highlight_edge = {255, 200, 90, 255};
const rgba highlight_fill = {150, 100, 40, 255};

// The panel's parts, relative to its top-left corner, as the login window
// places them on screen.
struct box {
	int x, y, width, height;
};
const box name_slot = {169, 113, 174, 28};
const box password_slot = {169, 142, 174, 28};
const box login_button = {214, 178, 82, 34};
const box new_char_button = {176, 220, 160, 34};
const box settings_button = {225, 257, 63, 34};

void draw_button(FT_Face face, canvas &pic, const box &b, const char *label, bool lit)
{
	pic.fill(b.x, b.y, b.x + b.width, b.y + b.height, lit ? highlight_fill : button_fill);
	pic.frame(b.x, b.y, b.x + b.width, b.y + b.height, 2, lit ? highlight_edge : panel_edge);
	draw_label(face, pic, label, b.x, b.y, b.x + b.width, b.y + b.height, label_colour);
}

canvas login_menu(FT_Face face)
{
	canvas pic(512, 512);
	const int panel_rows = 447;
	pic.fill(0, 0, 512, panel_rows, panel_fill);
	pic.frame(0, 0, 512, panel_rows, 4, panel_edge);
	pic.frame(8, 8, 504, panel_rows - 8, 1, panel_edge);
	for (const box &slot : {name_slot, password_slot}) {
		pic.fill(slot.x, slot.y, slot.x + slot.width, slot.y + slot.height, slot_fill);
		pic.frame(slot.x, slot.y, slot.x + slot.width, slot.y + slot.height, 1, panel_edge);
	}
	draw_button(face, pic, login_button, "Connexion", false);
	draw_button(face, pic, new_char_button, "Nouveau personnage", false);
	draw_button(face, pic, settings_button, "Options", false);
	// The highlights, at the atlas coordinates the login window uses.
	const box active_name = {8, 450, 174, 27};
	const box active_password = {8, 479, 174, 27};
	for (const box &b : {active_name, active_password}) {
		pic.fill(b.x, b.y, b.x + b.width, b.y + b.height, rgba{40, 28, 12, 255});
		pic.frame(b.x, b.y, b.x + b.width, b.y + b.height, 2, highlight_edge);
	}
	draw_button(face, pic, box{193, 450, 82, 34}, "Connexion", true);
	draw_button(face, pic, box{277, 450, 160, 34}, "Nouveau personnage", true);
	draw_button(face, pic, box{439, 450, 63, 34}, "Options", true);
	return pic;
}

canvas rules_menu(FT_Face face)
{
	canvas pic(512, 512);
	const rgba band = {70, 46, 22, 255};
	pic.fill(0, 1, 512, 54, band);
	pic.frame(0, 1, 512, 54, 3, panel_edge);
	draw_label(face, pic, "Valdrune", 0, 1, 512, 54, label_colour);
	pic.fill(0, 55, 512, 83, rgba{90, 60, 30, 200});
	pic.frame(0, 55, 512, 83, 2, panel_edge);
	pic.fill(0, 85, 512, 120, rgba{200, 170, 120, 255});
	pic.frame(0, 85, 512, 120, 2, panel_edge);
	return pic;
}

canvas console_picture()
{
	canvas pic(256, 256);
	for (int y = 0; y < 256; y++)
		for (int x = 0; x < 256; x++) {
			const double grain = 6 * sin(x * 0.31 + y * 0.17) + 4 * sin(y * 0.53);
			pic.at(x, y) = rgba{channel(34 + grain), channel(26 + grain), channel(18 + grain / 2), 255};
		}
	return pic;
}

canvas paper_picture()
{
	canvas pic(256, 256);
	for (int y = 0; y < 256; y++)
		for (int x = 0; x < 256; x++) {
			const double grain = 5 * sin(x * 0.23 + y * 0.11) + 4 * sin(y * 0.41 - x * 0.07);
			pic.at(x, y) = rgba{channel(222 + grain), channel(204 + grain), channel(160 + grain), 255};
		}
	return pic;
}

canvas book_picture()
{
	canvas pic(512, 256);
	const rgba leather = {92, 52, 28, 255};
	for (int y = 0; y < 256; y++)
		for (int x = 0; x < 512; x++) {
			const double grain = 5 * sin(x * 0.23 + y * 0.11) + 4 * sin(y * 0.41 - x * 0.07);
			const double spine = std::fabs(x + 0.5 - 256) / 256;
			const double shade = 40 * (1 - std::min(1.0, spine * 8));
			pic.at(x, y) = rgba{channel(222 + grain - shade), channel(204 + grain - shade),
					    channel(160 + grain - shade), 255};
		}
	pic.frame(0, 0, 512, 256, 4, leather);
	return pic;
}

// The legend's rows: a swatch of the colour the map pictures use (or a
// cross of the map window's marks) and its name.
struct legend_row {
	const char *name;
	rgba colour;
	bool cross;
};
const legend_row legend_rows[] = {
	{"Mer", {30, 70, 130, 255}, false},    {"Eau", {40, 90, 150, 255}, false},
	{"Sable", {215, 195, 140, 255}, false}, {"Herbe", {70, 140, 50, 255}, false},
	{"Roche", {120, 115, 110, 255}, false}, {"Chemin", {140, 105, 70, 255}, false},
	{"Maison", {150, 50, 40, 255}, false},  {"Arbre", {30, 80, 30, 255}, false},
	{"Vous", {0, 0, 230, 255}, true},       {"But", {230, 0, 0, 255}, true},
};

void draw_cross(canvas &pic, int cx, int cy, int half, rgba c)
{
	for (int d = -half; d <= half; d++)
		for (int w = -1; w <= 1; w++) {
			pic.fill(cx + d + w, cy + d, cx + d + w + 1, cy + d + 1, c);
			pic.fill(cx + d + w, cy - d, cx + d + w + 1, cy - d + 1, c);
		}
}

canvas legend_picture(FT_Face face)
{
	canvas pic = paper_picture();
	canvas legend(128, 256);
	for (int y = 0; y < 256; y++)
		for (int x = 0; x < 128; x++)
			legend.at(x, y) = pic.at(x, y);
	const rgba ink = {70, 45, 20, 255};
	legend.frame(0, 0, 128, 256, 2, ink);
	draw_label(face, legend, "L\xe9gende", 0, 4, 128, 26, ink);
	int y = 30;
	for (const legend_row &row : legend_rows) {
		if (row.cross) {
			draw_cross(legend, 20, y + 10, 6, row.colour);
		} else {
			legend.fill(10, y + 3, 30, y + 17, row.colour);
			legend.frame(10, y + 3, 30, y + 17, 1, ink);
		}
		draw_label(face, legend, row.name, 36, y, 124, y + 20, ink);
		y += 22;
	}
	return legend;
}

canvas compass_picture(FT_Face face)
{
	canvas pic(256, 256);
	const rgba rim = {120, 85, 45, 255}, gold = {214, 172, 88, 255};
	for (int y = 0; y < 256; y++)
		for (int x = 0; x < 256; x++) {
			const double r = std::hypot(x + 0.5 - 128, y + 0.5 - 128);
			if (r > 108 && r < 127)
				pic.at(x, y) = r > 111 && r < 124 ? rim : gold;
		}
	draw_label(face, pic, "N", 108, 109, 148, 129, gold);
	draw_label(face, pic, "S", 108, 109 + 236, 148, 129 + 236, gold);
	return pic;
}

// The guard's compass: a parchment disc in a brass ring, a rose of four
// points (north red) and the letters N, E, S, O (French: ouest), then
// turned upside down for the Image window.
canvas guards_compass_picture(FT_Face face)
{
	canvas pic(256, 256);
	const rgba parchment = {226, 206, 160, 255}, brass = {170, 125, 55, 255}, ink = {60, 40, 25, 255},
		   north = {190, 30, 25, 255};
	for (int y = 0; y < 256; y++)
		for (int x = 0; x < 256; x++) {
			const double dx = x + 0.5 - 128, dy = y + 0.5 - 128, r = std::hypot(dx, dy);
			if (r >= 127)
				continue;
			pic.at(x, y) = r > 116 ? brass : parchment;
			// The rose: a thin diamond along each axis, north's half red.
			const double along = std::max(std::fabs(dx), std::fabs(dy)),
				     across = std::min(std::fabs(dx), std::fabs(dy));
			if (along < 90 && across < 12 * (1 - along / 90))
				pic.at(x, y) = dy < 0 && std::fabs(dy) > std::fabs(dx) ? north : ink;
		}
	draw_label(face, pic, "N", 108, 2, 148, 24, north);
	draw_label(face, pic, "S", 108, 232, 148, 254, ink);
	draw_label(face, pic, "E", 232, 118, 254, 138, ink);
	draw_label(face, pic, "O", 2, 118, 24, 138, ink);
	canvas stored(256, 256);
	for (int y = 0; y < 256; y++)
		for (int x = 0; x < 256; x++)
			stored.at(x, 255 - y) = pic.at(x, y);
	return stored;
}

} // namespace

int make_map_textures(const char *font_file, const char *data_folder)
{
	FT_Library library;
	FT_Face face;
	if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, font_file, 0, &face) != 0) {
		fprintf(stderr, "cannot open the font %s\n", font_file);
		return 1;
	}
	FT_Set_Pixel_Sizes(face, 0, 13);
	const std::string base = std::string(data_folder) + "/";
	canvas paper = paper_picture();
	canvas book = book_picture();
	canvas legend = legend_picture(face);
	FT_Set_Pixel_Sizes(face, 0, 15);
	canvas compass = compass_picture(face);
	canvas guards_compass = guards_compass_picture(face);
	bool ok = write_png(paper, base + "textures/paper1.png") && write_png(book, base + "textures/book1.png") &&
		  write_png(legend, base + "maps/legend.png") &&
		  write_png(compass, base + "textures/compass.png") &&
		  write_png(guards_compass, base + "textures/boussole.png");
	FT_Done_Face(face);
	FT_Done_FreeType(library);
	return ok ? 0 : 1;
}

int make_screen_textures(const char *font_file, const char *folder)
{
	FT_Library library;
	FT_Face face;
	if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, font_file, 0, &face) != 0) {
		fprintf(stderr, "cannot open the font %s\n", font_file);
		return 1;
	}
	FT_Set_Pixel_Sizes(face, 0, 14);
	const std::string base = std::string(folder) + "/";
	canvas back = login_back();
	canvas menu = login_menu(face);
	canvas rules = rules_menu(face);
	canvas console = console_picture();
	bool ok = write_png(back, base + "login_back.png") && write_png(menu, base + "login_menu.png") &&
		  write_png(rules, base + "rules_menu.png") && write_png(console, base + "console.png");
	FT_Done_Face(face);
	FT_Done_FreeType(library);
	return ok ? 0 : 1;
}
