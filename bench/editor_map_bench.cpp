// The editor's map file at the size of a large map: 256 x 256 tiles with
// 15 000 3D objects and 15 000 2D objects (a varied height map, so that the
// compressor has work).
//
// - Saving (save_map: the layout, the occupancy grid and its clusters,
//   gzip, the temporary file synced and renamed into place), against
//   gzwrite of the same bytes at the same level into a plain file, the
//   best of five rounds of one each. Target: within 1.5x
//   ("save_per_gzwrite").
// - Loading (load_map: inflating, checking, placing every object), against
//   inflating the same file alone. Target: within 2x ("load_per_inflate").
// - A flood fill of the heights over all 1536 x 1536 cells of the largest
//   map, against a plain loop writing every cell once. Target: within 10x
//   ("fill_per_write").
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include <zlib.h>

#include "bench_main.h"
#include "io/qvpathwrapper.h"
#include "io/zip_archives.h"
#include "map_editor/map_io.h"
#include "map_editor/objects_2d.h"
#include "map_editor/objects_3d.h"
#include "map_editor/tile_painting.h"
#include "render/textures.h"
#include "world/particles.h"
#include "world_writers.h"

namespace
{

const int OBJECTS = 15000;

std::string folder()
{
	static const std::string path = [] {
		char pattern[] = "/tmp/qv-editor-map-bench-XXXXXX";
		const char *made = mkdtemp(pattern);
		return std::string(made ? made : "/tmp") + "/";
	}();
	return path;
}

void build_large_map()
{
	const std::string data = folder();
	qvdata::mesh_description house;
	qvdata::add_box(&house, -0.5f, -0.5f, 0.0f, 0.5f, 0.5f, 1.0f);
	qvdata::mesh_material wall;
	wall.texture = "house.png";
	wall.index_count = static_cast<uint32_t>(house.indices.size());
	house.materials = {wall};
	qvdata::finish_mesh(&house);
	qvdata::save_file(data + "3dobjects/house.q3d", qvdata::write_q3d(house));
	qvdata::obj_2d_definition plant;
	plant.texture = "plant.png";
	plant.type = "plant";
	qvdata::save_file(data + "2dobjects/plant.2d0", qvdata::write_obj_2d_def(plant));
	set_datadir(data.c_str());
	init_zip_archives();
	init_texture_cache();
	init_q3d_cache();
	init_2d_obj_cache();
	init_particles();
	new_map(256, 256);
	uint32_t seed = 1;
	for (int i = 0; i < 256 * 256 * 36; i++) {
		seed = seed * 1103515245u + 12345u;
		height_map[i] = static_cast<uint8_t>(8 + (seed >> 28));
	}
	for (int i = 0; i < OBJECTS; i++) {
		const float x = static_cast<float>(i % 250) * 3.0f + 1.0f, y = static_cast<float>(i / 250) * 3.0f + 1.0f;
		add_q3d_keep_deleted("./3dobjects/house.q3d", x, y, 0, 0, 0, static_cast<float>(i % 360), 0, 0, 1, 1, 1);
		add_2d_obj("./2dobjects/plant.2d0", x + 0.5f, y, 0, 0, 0, 0);
	}
}

std::string inflated(const std::string &path)
{
	gzFile file = gzopen(path.c_str(), "rb");
	std::string bytes;
	char buffer[1 << 16];
	for (int n; file && (n = gzread(file, buffer, sizeof(buffer))) > 0;)
		bytes.append(buffer, static_cast<size_t>(n));
	if (file)
		gzclose(file);
	return bytes;
}

template <typename Run>
double best_ms(Run run, int times)
{
	double best = 1e30;
	for (int i = 0; i < times; i++) {
		const auto start = std::chrono::steady_clock::now();
		run();
		const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
		best = ms < best ? ms : best;
	}
	return best;
}

void BM_SaveLargeMap(benchmark::State &state)
{
	build_large_map();
	const std::string path = folder() + "large.qvm";
	if (!save_map(path.c_str())) {
		state.SkipWithError("the map was not saved");
		return;
	}
	const std::string bytes = inflated(path);
	const std::string plain = folder() + "reference.gz";
	const auto save_once = [&] { save_map(path.c_str()); };
	const auto gzwrite_once = [&] {
		gzFile file = gzopen(plain.c_str(), "wb");
		gzwrite(file, bytes.data(), static_cast<unsigned int>(bytes.size()));
		gzclose(file);
	};
	double save = 1e30, reference = 1e30;
	for (auto _ : state) {
		// Each save followed by its reference, so that both see the same
		// load of the machine.
		for (int round = 0; round < 5; round++) {
			save = std::min(save, best_ms(save_once, 1));
			reference = std::min(reference, best_ms(gzwrite_once, 1));
		}
	}
	state.counters["save_ms"] = save;
	state.counters["gzwrite_ms"] = reference;
	state.counters["save_per_gzwrite"] = save / reference;
}

void BM_LoadLargeMap(benchmark::State &state)
{
	const std::string path = folder() + "large.qvm";
	double load = 0, reference = 0;
	for (auto _ : state) {
		load = best_ms([&] { load_map(path.c_str()); }, 3);
		reference = best_ms([&] { benchmark::DoNotOptimize(inflated(path)); }, 3);
	}
	if (!objects_list[OBJECTS - 1] || !obj_2d_list[OBJECTS - 1])
		state.SkipWithError("the map did not load whole");
	state.counters["load_ms"] = load;
	state.counters["inflate_ms"] = reference;
	state.counters["load_per_inflate"] = load / reference;
}

void BM_FloodFillLargestMap(benchmark::State &state)
{
	new_map(256, 256);
	const int cells = 256 * 6;
	const size_t all = static_cast<size_t>(cells) * cells;
	uint8_t level = 11;
	double fill = 0, reference = 0;
	for (auto _ : state) {
		// Each fill takes the whole map from one level to the next.
		fill = best_ms(
			[&] {
				const uint8_t next = static_cast<uint8_t>(level == 11 ? 12 : 11);
				floodfill(next, cells / 2, cells / 3);
				level = next;
			},
			5);
		reference = best_ms(
			[&] {
				const uint8_t next = static_cast<uint8_t>(level == 11 ? 12 : 11);
				for (size_t i = 0; i < all; i++)
					height_map[i] = next;
				benchmark::DoNotOptimize(height_map);
				benchmark::ClobberMemory();
				level = next;
			},
			5);
	}
	for (size_t i = 0; i < all; i++)
		if (height_map[i] != level) {
			state.SkipWithError("the fill left cells");
			return;
		}
	state.counters["fill_ms"] = fill;
	state.counters["write_ms"] = reference;
	state.counters["fill_per_write"] = fill / reference;
}

} // namespace

BENCHMARK(BM_SaveLargeMap)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_LoadLargeMap)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_FloodFillLargestMap)->Unit(benchmark::kMillisecond)->Iterations(1);
QV_BENCHMARK_MAIN();
