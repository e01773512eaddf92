// Makes the textures of the sky, the weather and the particle systems in the
// demo data tree (run by tools/make-data):
//
//   qv_data_atmosphere <data folder>
//
// writes textures/particle0..2.png (a soft glow, a spark, a flake),
// textures/clouds.png, clouds_detail.png, thick_clouds.png and
// thick_clouds_detail.png (white with the cloud cover in alpha),
// textures/ground_detail.png (the cloud shadows on the ground, opaque grey),
// textures/moonmap.png, textures/BrightSun.png, textures/lightning.png and
// textures/snow.png. White colours with the shape in the alpha channel, so
// that the vertex colours tint them. Deterministic: a fixed-seed generator,
// no time stamps.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>


#include "png_writer.h"

namespace
{

struct picture {
	int width, height;
	std::vector<unsigned char> rgba;
	picture(int w, int h) : width(w), height(h), rgba(static_cast<size_t>(w) * h * 4, 0) {}
	void set(int x, int y, double grey, double alpha)
	{
		unsigned char *p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
		p[0] = p[1] = p[2] = static_cast<unsigned char>(std::lround(255.0 * clamp(grey)));
		p[3] = static_cast<unsigned char>(std::lround(255.0 * clamp(alpha)));
	}
	static double clamp(double v) { return v < 0.0 ? 0.0 : v > 1.0 ? 1.0 : v; }
};

bool save(const picture &image, const std::string &path)
{
	return qvtools::write_rgba_png(path.c_str(), image.width, image.height, image.rgba.data());
}

// A small fixed-seed generator, the same on every machine.
struct lcg {
	uint32_t state;
	double next()
	{
		state = state * 1664525u + 1013904223u;
		return (state >> 8) / 16777216.0;
	}
};

// Tileable value noise: a grid of random values, smoothly interpolated,
// summed over octaves.
struct noise {
	int cells;
	std::vector<double> grid;
	noise(int n, uint32_t seed) : cells(n), grid(static_cast<size_t>(n) * n)
	{
		lcg random{seed};
		for (double &v : grid)
			v = random.next();
	}
	double at(int x, int y) const { return grid[((y % cells + cells) % cells) * cells + (x % cells + cells) % cells]; }
	double sample(double u, double v) const
	{
		double x = u * cells, y = v * cells;
		int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
		double fx = x - x0, fy = y - y0;
		fx = fx * fx * (3 - 2 * fx), fy = fy * fy * (3 - 2 * fy);
		double top = at(x0, y0) * (1 - fx) + at(x0 + 1, y0) * fx;
		double bottom = at(x0, y0 + 1) * (1 - fx) + at(x0 + 1, y0 + 1) * fx;
		return top * (1 - fy) + bottom * fy;
	}
};

double fractal(const std::vector<noise> &octaves, double u, double v)
{
	double sum = 0.0, weight = 0.5, total = 0.0;
	for (const noise &n : octaves) {
		sum += n.sample(u, v) * weight;
		total += weight;
		weight *= 0.5;
	}
	return sum / total;
}

picture radial(int size, double sharpness)
{
	picture image(size, size);
	for (int y = 0; y < size; y++)
		for (int x = 0; x < size; x++) {
			double dx = (x + 0.5) / size * 2 - 1, dy = (y + 0.5) / size * 2 - 1;
			double r = std::sqrt(dx * dx + dy * dy);
			double a = r >= 1.0 ? 0.0 : std::pow(1.0 - r, sharpness);
			image.set(x, y, 1.0, a);
		}
	return image;
}

picture flake(int size)
{
	picture image(size, size);
	for (int y = 0; y < size; y++)
		for (int x = 0; x < size; x++) {
			double dx = (x + 0.5) / size * 2 - 1, dy = (y + 0.5) / size * 2 - 1;
			double r = std::sqrt(dx * dx + dy * dy);
			double angle = std::atan2(dy, dx);
			double arms = std::pow(std::fabs(std::cos(3.0 * angle)), 8.0);
			double a = r >= 1.0 ? 0.0 : (1.0 - r) * (0.35 + 0.65 * arms);
			image.set(x, y, 1.0, a * 1.6);
		}
	return image;
}

picture clouds(int size, uint32_t seed, double cover, double softness)
{
	std::vector<noise> octaves;
	for (int i = 0; i < 5; i++)
		octaves.emplace_back(4 << i, seed + i);
	picture image(size, size);
	for (int y = 0; y < size; y++)
		for (int x = 0; x < size; x++) {
			double n = fractal(octaves, static_cast<double>(x) / size, static_cast<double>(y) / size);
			double a = (n - (1.0 - cover)) / softness;
			image.set(x, y, 1.0, a);
		}
	return image;
}

// The cloud shadows laid over the ground ("ground_detail", multiplied onto
// the ground's colour): white where the sun shines, soft grey patches under
// the clouds, opaque.
picture cloud_shadows(int size, uint32_t seed)
{
	picture cover = clouds(size, seed, 0.45, 0.4);
	picture image(size, size);
	for (int y = 0; y < size; y++)
		for (int x = 0; x < size; x++) {
			double shade = cover.rgba[(static_cast<size_t>(y) * size + x) * 4 + 3] / 255.0;
			image.set(x, y, 1.0 - 0.3 * shade, 1.0);
		}
	return image;
}

picture moon(int width, int height)
{
	std::vector<noise> octaves;
	for (int i = 0; i < 4; i++)
		octaves.emplace_back(8 << i, 77 + i);
	picture image(width, height);
	for (int y = 0; y < height; y++)
		for (int x = 0; x < width; x++) {
			double n = fractal(octaves, static_cast<double>(x) / width, static_cast<double>(y) / height);
			image.set(x, y, 0.55 + 0.45 * n, 1.0);
		}
	return image;
}

// A jagged bolt from the bottom centre to the top, brightest along its core,
// within the middle eighth of a square texture (the sprite's coordinates
// 0.4375..0.5625 across, so that the bolt keeps its shape on the sky).
picture lightning(int width, int height)
{
	picture image(width, height);
	lcg random{4242};
	std::vector<double> centre(height);
	double c = width / 2.0;
	for (int y = height - 1; y >= 0; y--) {
		c += (random.next() - 0.5) * 2.0;
		if (c < width * 0.47)
			c = width * 0.47;
		if (c > width * 0.53)
			c = width * 0.53;
		centre[y] = c;
	}
	for (int y = 0; y < height; y++)
		for (int x = 0; x < width; x++) {
			double d = std::fabs(x + 0.5 - centre[y]);
			image.set(x, y, 1.0, std::exp(-d * d / 2.0) + 0.3 * std::exp(-d * d / 20.0));
		}
	return image;
}

} // namespace

int main(int argc, char **argv)
{
	if (argc != 2) {
		fprintf(stderr, "usage: qv_data_atmosphere <data folder>\n");
		return 2;
	}
	std::string folder = std::string(argv[1]) + "/textures/";
	struct output {
		const char *name;
		picture image;
	};
	const output outputs[] = {
		{"particle0.png", radial(64, 1.5)},
		{"particle1.png", radial(32, 3.0)},
		{"particle2.png", flake(32)},
		{"clouds.png", clouds(256, 11, 0.55, 0.35)},
		{"clouds_detail.png", clouds(256, 23, 0.45, 0.25)},
		{"thick_clouds.png", clouds(256, 37, 0.8, 0.5)},
		{"thick_clouds_detail.png", clouds(256, 51, 0.7, 0.4)},
		{"ground_detail.png", cloud_shadows(256, 63)},
		{"moonmap.png", moon(128, 64)},
		{"BrightSun.png", radial(128, 2.0)},
		{"lightning.png", lightning(256, 256)},
		{"snow.png", flake(16)},
	};
	for (const output &o : outputs)
		if (!save(o.image, folder + o.name))
			return 1;
	return 0;
}
