// The sigils texture of the demo data tree, part of qv_data_textures (run by
// tools/make-data):
//
//   qv_data_textures sigils <out.png>
//     the 512 x 512 texture "textures/sigils": 16 x 16 cells of 32 x 32
//     pixels, cell n in row n / 16 and column n % 16 from the top left
//     (sigils 0-63, spell icons, and 32 + spell id for the active spells
//     and the buff icons). Each
//     cell holds one sigil: a coloured disc with a darker rim and a light
//     rune of strokes between the points of a 3 x 3 grid, chosen from the
//     cell number, so that every cell looks different. Outside the disc
//     the texture is transparent (the icons are drawn alpha-tested).
//
//   qv_data_textures achievements <out.png>
//     the 256 x 256 texture "textures/achievements": the top left quarter
//     of the sigils texture, 8 x 8 cells of 32 x 32 pixels (the
//     achievements' image ids 0-63).
//
// Plain arithmetic, no randomness: the same bytes on every run.
#include <cmath>
#include <cstdint>
#include <vector>

#include "png_writer.h"

namespace
{

const int size = 512;
const int cells = 16;
const int cell = size / cells;

struct rgba {
	unsigned char r, g, b, a;
};

unsigned char channel(double value)
{
	return static_cast<unsigned char>(lround(value < 0 ? 0 : value > 255 ? 255 : value));
}

// A hue around the colour wheel for cell n, as r, g, b from 0 to 1.
void cell_hue(int n, double out[3])
{
	double h = std::fmod(n * 0.381966, 1.0) * 6.0;
	double f = h - std::floor(h);
	double values[6][3] = {{1, f, 0}, {1 - f, 1, 0}, {0, 1, f}, {0, 1 - f, 1}, {f, 0, 1}, {1, 0, 1 - f}};
	for (int k = 0; k < 3; k++)
		out[k] = 0.25 + 0.6 * values[static_cast<int>(h) % 6][k];
}

// The distance from (px, py) to the segment (ax, ay)-(bx, by).
double segment_distance(double px, double py, double ax, double ay, double bx, double by)
{
	double dx = bx - ax, dy = by - ay;
	double t = ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy);
	t = t < 0 ? 0 : t > 1 ? 1 : t;
	double ex = ax + t * dx - px, ey = ay + t * dy - py;
	return std::sqrt(ex * ex + ey * ey);
}

// The rune's strokes of cell n: pairs of grid points (0..8, row-major),
// three to five of them, picked by a fixed mixing of n.
std::vector<std::pair<int, int>> rune_strokes(int n)
{
	uint32_t bits = static_cast<uint32_t>(n + 1) * 2654435761u;
	int count = 3 + static_cast<int>((bits >> 29) % 3);
	std::vector<std::pair<int, int>> strokes;
	for (int i = 0; i < count; i++) {
		int a = static_cast<int>((bits >> (i * 6)) % 9);
		int b = static_cast<int>((bits >> (i * 6 + 3)) % 9);
		if (a == b)
			b = (a + 4) % 9;
		strokes.push_back({a, b});
	}
	return strokes;
}

void draw_sigil(std::vector<rgba> &pixels, int n)
{
	double hue[3];
	cell_hue(n, hue);
	std::vector<std::pair<int, int>> strokes = rune_strokes(n);
	int left = (n % cells) * cell, top = (n / cells) * cell;
	const double centre = cell / 2.0, radius = cell / 2.0 - 1.5, rim = 2.5;
	for (int y = 0; y < cell; y++)
		for (int x = 0; x < cell; x++) {
			double px = x + 0.5, py = y + 0.5;
			double r = std::hypot(px - centre, py - centre);
			if (r > radius)
				continue;
			double shade = r > radius - rim ? 0.45 : 0.85 - 0.25 * r / radius;
			double light = 0;
			for (const auto &s : strokes) {
				double ax = 9 + (s.first % 3) * 7, ay = 9 + (s.first / 3) * 7;
				double bx = 9 + (s.second % 3) * 7, by = 9 + (s.second / 3) * 7;
				double d = segment_distance(px, py, ax, ay, bx, by);
				if (d < 1.6)
					light = std::fmax(light, 1.0 - d / 1.6);
			}
			rgba &p = pixels[static_cast<size_t>(top + y) * size + left + x];
			for (int k = 0; k < 3; k++) {
				double base = 255.0 * hue[k] * shade;
				(&p.r)[k] = channel(base + (255.0 - base) * light);
			}
			p.a = 255;
		}
}

} // namespace

int make_sigils_texture(const char *out_path)
{
	std::vector<rgba> pixels(size * size, rgba{0, 0, 0, 0});
	for (int n = 0; n < cells * cells; n++)
		draw_sigil(pixels, n);
	return qvtools::write_rgba_png(out_path, size, size, pixels.data()) ? 0 : 1;
}

int make_achievements_texture(const char *out_path)
{
	std::vector<rgba> pixels(size * size, rgba{0, 0, 0, 0});
	for (int n = 0; n < cells * cells; n++)
		draw_sigil(pixels, n);
	const int half = size / 2;
	std::vector<rgba> quarter(half * half);
	for (int y = 0; y < half; y++)
		for (int x = 0; x < half; x++)
			quarter[y * half + x] = pixels[y * size + x];
	return qvtools::write_rgba_png(out_path, half, half, quarter.data()) ? 0 : 1;
}
