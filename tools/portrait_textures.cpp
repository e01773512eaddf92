// The NPC portraits of the demo data tree: "portraits1.png", a 256 x 256
// sheet of 4 x 4 cells of 64 pixels, portrait numbers 0..15 (the dialogue
// takes cell column n mod 4 and row n / 4). Each portrait is a face on a
// background of its own hue: skin, eyes, a mouth, and a head covering in
// the hue's darker shade; number 8 (the guard's) wears a steel helmet with
// a nose guard.
#include <cmath>
#include <string>
#include <vector>

#include "png_writer.h"

namespace
{

const int sheet_size = 256;
const int cell_size = 64;
const int cells_per_row = 4;
const int guard_portrait = 8;

struct rgba {
	unsigned char r, g, b, a;
};

rgba hue(int n, double light)
{
	double h = std::fmod(n * 97.0 + 20.0, 360.0) / 60.0;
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
	auto level = [light](double v) { return static_cast<unsigned char>(std::lround((40 + v * 150) * light)); };
	return {level(r), level(g), level(b), 255};
}

// The colour of the portrait's point (dx, dy), both -1..1 across the cell.
rgba portrait_point(int n, double dx, double dy)
{
	const rgba skin = {224, 178, 140, 255}, dark = {40, 28, 24, 255}, lips = {160, 70, 60, 255};
	const rgba steel = {150, 156, 166, 255};
	const rgba covering = n == guard_portrait ? steel : hue(n, 0.55);
	const double face = dx * dx / 0.30 + (dy - 0.10) * (dy - 0.10) / 0.45;
	const bool shoulders = dy > 0.62 && std::fabs(dx) < 0.95 - (1.0 - dy) * 0.6;
	if (shoulders)
		return covering;
	if (face >= 1.0)
		return hue(n, 1.0);
	if (dy < -0.22 || (n == guard_portrait && std::fabs(dx) < 0.06 && dy < 0.12))
		return covering; // hair, hood or helmet; the guard's nose guard
	if (std::fabs(dy + 0.08) < 0.07 && std::fabs(std::fabs(dx) - 0.22) < 0.08)
		return dark; // eyes
	if (std::fabs(dy - 0.38) < 0.04 && std::fabs(dx) < 0.16)
		return lips;
	return skin;
}

void draw_portrait(std::vector<rgba> &pixels, int n)
{
	const int left = (n % cells_per_row) * cell_size, top = (n / cells_per_row) * cell_size;
	for (int y = 0; y < cell_size; y++)
		for (int x = 0; x < cell_size; x++) {
			const double dx = (x + 0.5) / cell_size * 2.0 - 1.0, dy = (y + 0.5) / cell_size * 2.0 - 1.0;
			pixels[(top + y) * sheet_size + left + x] = portrait_point(n, dx, dy);
		}
}

} // namespace

int make_portrait_textures(const char *folder)
{
	std::vector<rgba> pixels(sheet_size * sheet_size, rgba{0, 0, 0, 255});
	for (int n = 0; n < cells_per_row * cells_per_row; n++)
		draw_portrait(pixels, n);
	const std::string path = std::string(folder) + "/portraits1.png";
	return qvtools::write_rgba_png(path.c_str(), sheet_size, sheet_size, pixels.data()) ? 0 : 1;
}
