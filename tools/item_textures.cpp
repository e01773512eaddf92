// The item pictures of the demo data tree: "items1.png" and "items2.png",
// 256 x 256 sheets of 5 x 5 cells of 50 pixels (the last 6 pixels of each
// row and column unused), image ids 0..24 and 25..49. Every picture is
// different: a colour of its own (the hue steps through the circle in an
// order that keeps neighbours apart), one of five shapes, and the id's
// bits as dots along the bottom.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "png_writer.h"

namespace
{

const int sheet_size = 256;
const int cell_size = 50;
const int cells_per_row = 5;
const int sheets = 2;

struct rgba {
	unsigned char r, g, b, a;
};

rgba hue_colour(int id)
{
	double h = std::fmod(id * 137.508, 360.0) / 60.0;
	double x = 1.0 - std::fabs(std::fmod(h, 2.0) - 1.0);
	double r = 0, g = 0, b = 0;
	switch (static_cast<int>(h)) {
	case 0: r = 1, g = x; break;
	case 1: r = x, g = 1; break;
	case 2: g = 1, b = x; break;
	case 3: g = x, b = 1; break;
	case 4: r = x, b = 1; break;
	default: r = 1, b = x; break;
	}
	auto level = [](double v) { return static_cast<unsigned char>(std::lround(60 + v * 180)); };
	return {level(r), level(g), level(b), 255};
}

bool in_shape(int shape, double dx, double dy)
{
	switch (shape) {
	case 0: return dx * dx + dy * dy < 0.36; // disc
	case 1: return std::fabs(dx) < 0.5 && std::fabs(dy) < 0.5; // square
	case 2: return std::fabs(dx) + std::fabs(dy) < 0.65; // diamond
	case 3: return std::fabs(dx) < 0.2 && std::fabs(dy) < 0.7; // bar (a blade)
	default: { // ring
		double d = dx * dx + dy * dy;
		return d < 0.49 && d > 0.16;
	}
	}
}

void draw_item(std::vector<rgba> &pixels, int id)
{
	int cell = id % (cells_per_row * cells_per_row);
	int left = (cell % cells_per_row) * cell_size, top = (cell / cells_per_row) * cell_size;
	rgba colour = hue_colour(id);
	rgba dark = {static_cast<unsigned char>(colour.r / 3), static_cast<unsigned char>(colour.g / 3),
		     static_cast<unsigned char>(colour.b / 3), 255};
	const rgba white = {240, 240, 240, 255};
	for (int y = 0; y < cell_size; y++)
		for (int x = 0; x < cell_size; x++) {
			double dx = (x + 0.5) / cell_size * 2.0 - 1.0, dy = (y + 0.5) / cell_size * 2.0 - 1.0;
			bool border = x < 2 || y < 2 || x >= cell_size - 2 || y >= cell_size - 2;
			rgba p = border ? white : in_shape(id % 5, dx, dy * 1.0 + 0.1) ? colour : dark;
			// The id's six bits as dots along the bottom.
			if (y >= cell_size - 8 && y < cell_size - 4) {
				int bit = (x - 5) / 7;
				if (x >= 5 && bit < 6 && (x - 5) % 7 < 4)
					p = (id >> bit) & 1 ? white : rgba{0, 0, 0, 255};
			}
			pixels[(top + y) * sheet_size + left + x] = p;
		}
}

} // namespace

int make_item_textures(const char *folder)
{
	for (int s = 0; s < sheets; s++) {
		std::vector<rgba> pixels(sheet_size * sheet_size, rgba{0, 0, 0, 0});
		for (int c = 0; c < cells_per_row * cells_per_row; c++)
			draw_item(pixels, s * cells_per_row * cells_per_row + c);
		std::string path = std::string(folder) + "/items" + std::to_string(s + 1) + ".png";
		if (!qvtools::write_rgba_png(path.c_str(), sheet_size, sheet_size, pixels.data()))
			return 1;
	}
	return 0;
}
