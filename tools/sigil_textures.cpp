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
//   qv_data_textures necromancy <out.dds>
//     the 256 x 256 texture "textures/divers": 8 x 8 cells of 32 x 32
//     pixels (cell n in row n / 8, column n % 8), an uncompressed 32-bit
//     DDS. Cells 0-4 are the necromancy window's five command icons (a
//     list, two chevrons, an hourglass, a sword, a cross on a rounded
//     square), the others a dot on the same square; transparent between
//     the squares.
//
//   qv_data_textures achievements <out.png>
//     the 256 x 256 texture "textures/achievements": the top left quarter
//     of the sigils texture, 8 x 8 cells of 32 x 32 pixels (the
//     achievements' image ids 0-63).
//
// Plain arithmetic, no randomness: the same bytes on every run.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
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

// ---- the necromancy icons ----

namespace
{

const int icon_sheet = 256;
const int icon_cells = 8;
const int icon_cell = icon_sheet / icon_cells;

// 1 inside the symbol of picture n at cell point (px, py) (0 to 32), a
// softened edge, 0 outside. Pictures 0-4 are the five commands (list the
// summons, follow, wait, attack, kill the summons); the others a plain dot.
double icon_symbol(int n, double px, double py)
{
	auto stroke = [px, py](double ax, double ay, double bx, double by, double width) {
		double d = segment_distance(px, py, ax, ay, bx, by);
		return d < width ? std::fmin(1.0, (width - d) * 1.5) : 0.0;
	};
	double v = 0;
	switch (n) {
	case 0: // three lines of a list, each with its bullet
		for (int row = 0; row < 3; row++) {
			double y = 10 + 6 * row;
			v = std::fmax(v, stroke(9, y, 10, y, 2.0));
			v = std::fmax(v, stroke(14, y, 24, y, 1.4));
		}
		return v;
	case 1: // two chevrons pointing on
		for (double x : {9.0, 16.0}) {
			v = std::fmax(v, stroke(x, 9, x + 7, 16, 1.6));
			v = std::fmax(v, stroke(x + 7, 16, x, 23, 1.6));
		}
		return v;
	case 2: // an hourglass
		v = std::fmax(stroke(10, 8, 22, 8, 1.4), stroke(10, 24, 22, 24, 1.4));
		v = std::fmax(v, stroke(11, 9, 21, 23, 1.3));
		return std::fmax(v, stroke(21, 9, 11, 23, 1.3));
	case 3: // a sword, point up right, with its guard
		v = std::fmax(stroke(10, 22, 23, 9, 1.6), stroke(8, 18, 14, 24, 1.6));
		return std::fmax(v, stroke(7, 25, 10, 22, 2.0));
	case 4: // a cross
		return std::fmax(stroke(9, 9, 23, 23, 2.0), stroke(23, 9, 9, 23, 2.0));
	default: {
		double d = std::hypot(px - 16, py - 16);
		return d < 3.0 ? std::fmin(1.0, (3.0 - d) * 1.5) : 0.0;
	}
	}
}

void draw_icon(std::vector<rgba> &pixels, int n)
{
	double hue[3];
	cell_hue(n * 5 + 3, hue);
	int left = (n % icon_cells) * icon_cell, top = (n / icon_cells) * icon_cell;
	for (int y = 1; y < icon_cell - 1; y++)
		for (int x = 1; x < icon_cell - 1; x++) {
			double px = x + 0.5, py = y + 0.5;
			// A rounded square: darker body, light rim in the cell's hue.
			double dx = std::fmax(std::fabs(px - 16) - 11, 0.0), dy = std::fmax(std::fabs(py - 16) - 11, 0.0);
			double corner = std::hypot(dx, dy);
			if (corner > 3.5)
				continue;
			bool rim = corner > 2.0 || std::fabs(px - 16) > 13.5 || std::fabs(py - 16) > 13.5;
			double light = icon_symbol(n, px, py);
			rgba &p = pixels[static_cast<size_t>(top + y) * icon_sheet + left + x];
			for (int k = 0; k < 3; k++) {
				double base = rim ? 255.0 * hue[k] : 60.0 * hue[k] + 20.0;
				(&p.r)[k] = channel(base + (240.0 - base) * light);
			}
			p.a = 255;
		}
}

void put_word(FILE *out, uint32_t value)
{
	const unsigned char b[4] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
				    static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
	fwrite(b, 1, 4, out);
}

// An uncompressed 32-bit DDS (BGRA texels, one level), through a temporary
// file renamed into place.
bool write_bgra_dds(const char *path, int width, int height, const std::vector<rgba> &pixels)
{
	const std::string temporary = std::string(path) + ".tmp";
	FILE *out = fopen(temporary.c_str(), "wb");
	if (!out) {
		fprintf(stderr, "cannot create %s\n", path);
		return false;
	}
	put_word(out, 0x20534444);             // "DDS "
	put_word(out, 124);                    // header size
	put_word(out, 0x1 | 0x2 | 0x4 | 0x8 | 0x1000); // caps, height, width, pitch, pixel format
	put_word(out, static_cast<uint32_t>(height));
	put_word(out, static_cast<uint32_t>(width));
	put_word(out, static_cast<uint32_t>(width * 4)); // pitch
	put_word(out, 0);                                // depth
	put_word(out, 1);                                // levels
	for (int i = 0; i < 11; i++)
		put_word(out, 0);
	put_word(out, 32);         // pixel format size
	put_word(out, 0x40 | 0x1); // RGB with alpha
	put_word(out, 0);          // no FourCC
	put_word(out, 32);
	put_word(out, 0x00ff0000);
	put_word(out, 0x0000ff00);
	put_word(out, 0x000000ff);
	put_word(out, 0xff000000);
	put_word(out, 0x1000); // a texture
	for (int i = 0; i < 4; i++)
		put_word(out, 0);
	for (const rgba &p : pixels) {
		const unsigned char bgra[4] = {p.b, p.g, p.r, p.a};
		fwrite(bgra, 1, 4, out);
	}
	bool written = !ferror(out);
	if (fclose(out) != 0 || !written) {
		remove(temporary.c_str());
		fprintf(stderr, "cannot write %s\n", path);
		return false;
	}
	return rename(temporary.c_str(), path) == 0;
}

} // namespace

int make_necromancy_icons(const char *out_path)
{
	std::vector<rgba> pixels(icon_sheet * icon_sheet, rgba{0, 0, 0, 0});
	for (int n = 0; n < icon_cells * icon_cells; n++)
		draw_icon(pixels, n);
	return write_bgra_dds(out_path, icon_sheet, icon_sheet, pixels) ? 0 : 1;
}
