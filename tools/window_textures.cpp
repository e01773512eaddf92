// The interface texture of the demo data tree, part of qv_data_textures
// (run by tools/make-data):
//
//   qv_data_textures hud <out.png>
//     the 256 x 256 HUD texture "textures/gamebuttons2": the title strip of
//     the windows in rows 160 to 175 (a left cap in columns 0 to 31, drawn
//     mirrored as the right cap, and a middle piece in columns 32 to 63),
//     the right-hand HUD column in columns 192 to 255 and the bottom bar's
//     strip in columns 144 to 191. Everything else is transparent.
//
// Plain arithmetic shading, no randomness: the same bytes on every run.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>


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
	return write_rgba_png(pic, out_path) ? 0 : 1;
}
