// Makes the effect engine's two textures (run by tools/make-data):
//
//   qv_effect_textures <textures folder>
//     writes "eye_candy.dds", the particle atlas: 1024 x 512, white, the
//     form of each picture in alpha (the particles' colours tint them), in
//     the engine's 32 cells (8 columns of 128 texels by 4 rows; cells 26 to
//     30 are 64 texels square), and "eye_candy_burn.dds", 256 x 4, white,
//     alpha 1 up to s = 0.3 falling to 0 at s = 0.7, so that the burn
//     coordinate 0.25 blends and 0.75 adds.
//
// Both are uncompressed 32-bit DDS files (BGRA bytes) with every mip level
// down to 1 x 1, box-filtered. Same call, same bytes.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace
{

const int ATLAS_WIDTH = 1024;
const int ATLAS_HEIGHT = 512;
const int CELL = 128;
const int SMALL_CELL = 64;
const int BURN_WIDTH = 256;
const int BURN_HEIGHT = 4;
const double PI = 3.14159265358979323846;

struct image {
	int width, height;
	std::vector<uint8_t> alpha; // the colour is white everywhere
};

// A picture: alpha 0..1 at (x, y) in [-1, 1]^2, the cell's centre at 0.
// Every form stays inside the radius 0.9, clear of the cell's edge.
typedef std::function<double(double, double)> form;

double clamp01(double v)
{
	return v < 0 ? 0 : (v > 1 ? 1 : v);
}

// 1 inside, 0 beyond r = 0.9, smooth between.
double fade_out(double r)
{
	return clamp01((0.9 - r) / 0.15);
}

form glow(double sharpness)
{
	return [sharpness](double x, double y) {
		const double r = std::sqrt(x * x + y * y);
		return std::pow(clamp01(1.0 - r / 0.9), sharpness);
	};
}

// A flame: a tongue pointed upwards (negative y is up in the cell).
form flame(double width, double lean)
{
	return [width, lean](double x, double y) {
		const double t = (y + 0.85) / 1.7; // 0 at the tip, 1 at the base
		if (t <= 0 || t >= 1)
			return 0.0;
		const double half = width * std::sin(PI * std::pow(t, 0.7)) * (0.35 + 0.65 * t);
		const double cx = lean * (1 - t) * (1 - t);
		const double d = std::fabs(x - cx) / (half + 1e-6);
		return clamp01(1.0 - d * d) * clamp01((1 - t) * 6) * std::pow(t, 0.3);
	};
}

form star(int points, double inner)
{
	return [points, inner](double x, double y) {
		const double r = std::sqrt(x * x + y * y);
		const double a = std::atan2(y, x);
		const double spike = inner + (0.85 - inner) * std::pow(std::fabs(std::cos(points * a / 2.0)), 6.0);
		return clamp01((spike - r) / 0.08) * fade_out(r);
	};
}

form spark(double ray_width)
{
	return [ray_width](double x, double y) {
		const double r = std::sqrt(x * x + y * y);
		const double core = std::exp(-r * r / 0.01);
		const double rays = std::max(std::exp(-x * x / ray_width), std::exp(-y * y / ray_width)) * clamp01(1 - r / 0.85);
		return clamp01(std::max(core, rays)) * fade_out(r);
	};
}

// A soft cloud: overlapping blobs at fixed places.
form puff()
{
	return [](double x, double y) {
		const double blobs[6][3] = {{0, 0, 0.45}, {-0.3, -0.2, 0.3}, {0.3, -0.15, 0.32}, {-0.2, 0.3, 0.3},
			{0.25, 0.28, 0.28}, {0.0, -0.4, 0.25}};
		double sum = 0;
		for (const auto &b : blobs) {
			const double dx = x - b[0], dy = y - b[1];
			sum += std::exp(-(dx * dx + dy * dy) / (b[2] * b[2]));
		}
		return clamp01(1.0 - std::exp(-sum * 0.9)) * fade_out(std::sqrt(x * x + y * y));
	};
}

form ring(double radius, double thickness)
{
	return [radius, thickness](double x, double y) {
		const double r = std::sqrt(x * x + y * y);
		const double d = (r - radius) / thickness;
		return std::exp(-d * d) * fade_out(r);
	};
}

// A glow with a cross of long soft rays.
form flare(double ray_length)
{
	return [ray_length](double x, double y) {
		const double r = std::sqrt(x * x + y * y);
		const double core = std::pow(clamp01(1.0 - r / 0.5), 2.0);
		const double along = clamp01(1.0 - r / ray_length);
		const double rays = std::max(std::exp(-x * x / 0.002), std::exp(-y * y / 0.002)) * along;
		return clamp01(core + rays) * fade_out(r);
	};
}

// A drop: round at the bottom, pointed at the top.
form drop(double scale)
{
	return [scale](double x, double y) {
		const double sx = x / scale, sy = y / scale;
		const double round = std::sqrt(sx * sx + (sy - 0.25) * (sy - 0.25));
		double inside;
		if (sy >= 0.25)
			inside = 0.5 - round;
		else {
			const double t = (0.25 - sy) / 1.0; // to the tip at sy = -0.75
			inside = 0.5 * (1 - t) - std::fabs(sx);
		}
		return clamp01(inside / 0.06) * fade_out(std::sqrt(x * x + y * y));
	};
}

// A leaf along the diagonal: a pointed ellipse with a midrib; lobes > 0
// waves its outline.
form leaf(double width, int lobes)
{
	return [width, lobes](double x, double y) {
		const double u = (x + y) / std::sqrt(2.0), v = (x - y) / std::sqrt(2.0);
		const double t = u / 0.82;
		if (std::fabs(t) >= 1)
			return 0.0;
		double half = width * (1 - t * t);
		if (lobes > 0)
			half *= 0.85 + 0.15 * std::cos(lobes * PI * t);
		const double edge = clamp01((half - std::fabs(v)) / 0.05);
		const double rib = std::fabs(v) < 0.015 ? 0.6 : 1.0;
		return edge * rib;
	};
}

form petal()
{
	return [](double x, double y) {
		const double sy = (y + 0.1) / 0.75, sx = x / 0.45;
		const double r = std::sqrt(sx * sx + sy * sy);
		const double notch = std::exp(-(x * x) / 0.004) * clamp01((-y - 0.5) / 0.1);
		return clamp01((1 - r) / 0.1) * (1 - notch);
	};
}

form flake()
{
	return [](double x, double y) {
		const double r = std::sqrt(x * x + y * y);
		const double a = std::atan2(y, x);
		// Distance to the nearest of six arms, and their side branches.
		const double sector = PI / 3;
		const double local = std::fmod(a + 2 * PI + sector / 2, sector) - sector / 2;
		const double across = std::fabs(r * std::sin(local)), along = r * std::cos(local);
		double v = clamp01((0.05 - across) / 0.02) * clamp01((0.82 - along) / 0.03);
		for (double at : {0.35, 0.6}) {
			const double bx = along - at, by = across;
			const double branch = std::fabs(by - bx * 1.0);
			if (bx >= 0 && bx < 0.2)
				v = std::max(v, clamp01((0.04 - branch) / 0.02));
		}
		return v * fade_out(r);
	};
}

struct cell_form {
	int x, y, size; // texel rectangle of the cell
	form picture;
};

std::vector<cell_form> atlas_forms()
{
	// Cell numbers follow the engine's table: 0-15 down the first four
	// columns, 16-19 the top row of columns 4-7, 20-22 column 4 below,
	// 23-25 the second row of columns 5-7, 26-29 the small cells down the
	// left half of column 5's lower part, 30 beside 26.
	std::vector<std::pair<int, int>> origin(32);
	for (int c = 0; c < 16; c++)
		origin[c] = {c / 4 * CELL, c % 4 * CELL};
	for (int c = 16; c < 20; c++)
		origin[c] = {(4 + c - 16) * CELL, 0};
	for (int c = 20; c < 23; c++)
		origin[c] = {4 * CELL, (c - 19) * CELL};
	for (int c = 23; c < 26; c++)
		origin[c] = {(5 + c - 23) * CELL, CELL};
	for (int c = 26; c < 30; c++)
		origin[c] = {5 * CELL, 2 * CELL + (c - 26) * SMALL_CELL};
	origin[30] = {5 * CELL + SMALL_CELL, 2 * CELL};

	const std::vector<form> pictures = {
		glow(1.5), glow(2.5), glow(4.0),                       // 0-2 glows
		flame(0.75, 0.0), flame(0.6, 0.2), flame(0.68, -0.25), // 3-5 flames
		star(4, 0.12), star(5, 0.15), star(6, 0.2), star(8, 0.25), // 6-9 stars
		spark(0.002), spark(0.004), spark(0.008),              // 10-12 sparks
		puff(),                                                // 13 puff
		ring(0.3, 0.08), ring(0.45, 0.1), ring(0.6, 0.08), ring(0.7, 0.06), ring(0.5, 0.2), // 14-18 rings
		flare(0.6), flare(0.75), flare(0.88),                  // 19-21 flares
		drop(0.7), drop(0.85), drop(1.0), drop(0.55),          // 22-25 drops
		leaf(0.3, 0), leaf(0.22, 0), leaf(0.38, 3),            // 26-28 leaves
		petal(),                                               // 29 petal
		flake(),                                               // 30 flake
	};
	std::vector<cell_form> cells;
	for (int c = 0; c < 31; c++) {
		const int size = c >= 26 ? SMALL_CELL : CELL;
		cells.push_back({origin[c].first, origin[c].second, size, pictures[c]});
	}
	return cells;
}

image make_atlas()
{
	image atlas{ATLAS_WIDTH, ATLAS_HEIGHT, std::vector<uint8_t>(ATLAS_WIDTH * ATLAS_HEIGHT, 0)};
	for (const cell_form &cell : atlas_forms()) {
		// The outermost two texels stay clear whatever the picture does.
		for (int ty = 2; ty < cell.size - 2; ty++)
			for (int tx = 2; tx < cell.size - 2; tx++) {
				const double x = (tx + 0.5) / cell.size * 2 - 1;
				const double y = (ty + 0.5) / cell.size * 2 - 1;
				const double a = clamp01(cell.picture(x, y));
				atlas.alpha[(cell.y + ty) * ATLAS_WIDTH + cell.x + tx] =
					static_cast<uint8_t>(std::lround(a * 255));
			}
	}
	return atlas;
}

image make_burn()
{
	image burn{BURN_WIDTH, BURN_HEIGHT, std::vector<uint8_t>(BURN_WIDTH * BURN_HEIGHT)};
	for (int x = 0; x < BURN_WIDTH; x++) {
		const double s = (x + 0.5) / BURN_WIDTH;
		const uint8_t a = static_cast<uint8_t>(std::lround(clamp01((0.7 - s) / 0.4) * 255));
		for (int y = 0; y < BURN_HEIGHT; y++)
			burn.alpha[y * BURN_WIDTH + x] = a;
	}
	return burn;
}

image half_size(const image &from)
{
	image to{std::max(from.width / 2, 1), std::max(from.height / 2, 1), {}};
	to.alpha.resize(static_cast<size_t>(to.width) * to.height);
	const int fx = from.width > 1 ? 2 : 1, fy = from.height > 1 ? 2 : 1;
	for (int y = 0; y < to.height; y++)
		for (int x = 0; x < to.width; x++) {
			int sum = 0;
			for (int dy = 0; dy < fy; dy++)
				for (int dx = 0; dx < fx; dx++)
					sum += from.alpha[(y * fy + dy) * from.width + x * fx + dx];
			to.alpha[y * to.width + x] = static_cast<uint8_t>((sum + fx * fy / 2) / (fx * fy));
		}
	return to;
}

void put_u32(FILE *out, uint32_t v)
{
	const uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
	fwrite(b, 1, 4, out);
}

// DDS header for 32-bit BGRA with a full mip chain.
const uint32_t DDS_MAGIC = 0x20534444; // "DDS "
const uint32_t DDS_HEADER_SIZE = 124;
const uint32_t DDS_FLAGS = 0x1 | 0x2 | 0x4 | 0x8 | 0x1000 | 0x20000; // caps, height, width, pitch, format, mips
const uint32_t DDS_PIXEL_FORMAT_SIZE = 32;
const uint32_t DDS_RGB_ALPHA = 0x40 | 0x1;
const uint32_t DDS_CAPS = 0x8 | 0x1000 | 0x400000; // complex, texture, mipmap

bool write_dds(const image &top, const std::string &path)
{
	std::vector<image> levels = {top};
	while (levels.back().width > 1 || levels.back().height > 1)
		levels.push_back(half_size(levels.back()));
	const std::string temporary = path + ".tmp";
	FILE *out = fopen(temporary.c_str(), "wb");
	if (!out)
		return false;
	put_u32(out, DDS_MAGIC);
	put_u32(out, DDS_HEADER_SIZE);
	put_u32(out, DDS_FLAGS);
	put_u32(out, static_cast<uint32_t>(top.height));
	put_u32(out, static_cast<uint32_t>(top.width));
	put_u32(out, static_cast<uint32_t>(top.width * 4)); // pitch
	put_u32(out, 0);                                     // depth
	put_u32(out, static_cast<uint32_t>(levels.size()));
	for (int i = 0; i < 11; i++)
		put_u32(out, 0);
	put_u32(out, DDS_PIXEL_FORMAT_SIZE);
	put_u32(out, DDS_RGB_ALPHA);
	put_u32(out, 0); // no FourCC
	put_u32(out, 32);
	put_u32(out, 0x00ff0000);
	put_u32(out, 0x0000ff00);
	put_u32(out, 0x000000ff);
	put_u32(out, 0xff000000);
	put_u32(out, DDS_CAPS);
	for (int i = 0; i < 4; i++)
		put_u32(out, 0);
	for (const image &level : levels)
		for (uint8_t a : level.alpha) {
			const uint8_t bgra[4] = {255, 255, 255, a};
			fwrite(bgra, 1, 4, out);
		}
	const bool written = !ferror(out);
	if (fclose(out) != 0 || !written) {
		remove(temporary.c_str());
		return false;
	}
	return rename(temporary.c_str(), path.c_str()) == 0;
}

} // namespace

int main(int argc, char **argv)
{
	if (argc != 2) {
		fprintf(stderr, "usage: qv_effect_textures <textures folder>\n");
		return 2;
	}
	const std::string folder = argv[1];
	if (!write_dds(make_atlas(), folder + "/eye_candy.dds") ||
	    !write_dds(make_burn(), folder + "/eye_candy_burn.dds")) {
		fprintf(stderr, "qv_effect_textures: cannot write into %s\n", argv[1]);
		return 1;
	}
	return 0;
}
