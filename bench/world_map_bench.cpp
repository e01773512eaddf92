// The world's data readers at the sizes of a large map.
//
// - Map loading: a 256 x 256-tile map with 15 000 3D objects on 50 meshes
//   (two materials each), 5000 2D objects on 10 definitions and 1000 lights,
//   without a cluster grid (so the client labels the clusters itself): the
//   whole do_load_map and unload_map, against the reference of reading the
//   same file into memory with stdio. Target: a load under 1 s ("load_ms").
// - get_tile_height on walkable and on unwalkable cells, against a plain
//   read of the same height-map bytes, in ns per call.
// - Reading a 100 000-vertex mesh (parse_q3d: checks, conversion into the
//   layout, index checks), against OpenSSL's MD5 of the same bytes (the
//   digest every mesh read needs anyway).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <openssl/evp.h>

#include "base/asc.h"
#include "base/cache.h"
#include "bench_main.h"
#include "client/main.h"
#include "text/translate.h"
#include "io/fileutil.h"
#include "io/qvpathwrapper.h"
#include "io/zip_archives.h"
#include "world/bbox_tree.h"
#include "render/textures.h"
#include "world/map.h"
#include "world/map_io.h"
#include "world/q3d.h"
#include "world/tiles.h"
#include "world_writers.h"

namespace
{

const int MAP_TILES = 256;
const int OBJECTS_3D = 15000, MESHES = 50, OBJECTS_2D = 5000, DEFINITIONS = 10, LIGHTS = 1000;
const int MESH_VERTICES = 100000;

typedef std::chrono::steady_clock bench_clock;

double ms_since(bench_clock::time_point start)
{
	return std::chrono::duration<double, std::milli>(bench_clock::now() - start).count();
}

// Shared by the two map cases: it starts the client modules that map loading needs on a private
// data folder, then writes the meshes, definitions and map there. The mesh case builds its bytes
// in memory instead.
struct world_data {
	std::string folder;
	std::string map_path;

	world_data()
	{
		// mkdtemp writes the chosen name over the X's, so this has to be a writable array and not
		// a pointer to a literal.
		char pattern[] = "/tmp/qvbench-XXXXXX";
		folder = mkdtemp(pattern) ? pattern : "/tmp";
		// Paths below are made by plain concatenation, so the folder has to end in a slash.
		folder += "/";
		setenv("VALDRUNE_HOME", (folder + "home").c_str(), 1);
		set_datadir(folder.c_str());
		init_crc_tables();
		init_zip_archives();
		cache_system_init(16);
		init_translatables();
		init_texture_cache();
		init_q3d_cache();
		main_bbox_tree = build_bbox_tree();
		write_world();
	}

	~world_data() { std::system(("rm -rf " + folder).c_str()); }

	void write_world()
	{
		for (int m = 0; m < MESHES; m++) {
			qvdata::mesh_description mesh;
			// The box top rises with m, from 1 for mesh 0 to 5.9 for mesh 49, so the mesh files
			// differ in content.
			qvdata::add_box(&mesh, -0.5f, -0.5f, 0, 0.5f, 0.5f, 1 + m * 0.1f);
			// Taken between the box and the cone: indices before half belong to the first
			// material, the rest to the second. Adding shapes in another order would shift this
			// boundary.
			size_t half = mesh.indices.size();
			qvdata::add_cone(&mesh, 0, 0, 1, 1, 2, 8);
			qvdata::mesh_material a, b;
			a.texture = "a" + std::to_string(m) + ".png";
			a.index_count = static_cast<uint32_t>(half);
			b.texture = "b" + std::to_string(m) + ".png";
			b.index_start = static_cast<uint32_t>(half);
			b.index_count = static_cast<uint32_t>(mesh.indices.size() - half);
			mesh.materials = {a, b};
			qvdata::finish_mesh(&mesh);
			qvdata::save_file(folder + "3dobjects/mesh" + std::to_string(m) + ".q3d", qvdata::write_q3d(mesh));
		}
		for (int d = 0; d < DEFINITIONS; d++) {
			qvdata::obj_2d_definition def;
			def.texture = "decal" + std::to_string(d) + ".png";
			def.type = d % 2 ? "plant" : "ground";
			qvdata::save_file(folder + "2dobjects/def" + std::to_string(d) + ".2d", qvdata::write_obj_2d_def(def));
		}
		qvdata::map_description map;
		map.width = map.height = MAP_TILES;
		map.tiles.resize(static_cast<size_t>(MAP_TILES) * MAP_TILES);
		// Every seventh tile is 0 and the others run from 1 to 5: i = 7 gives 0, i = 8 gives 1 + 3
		// = 4.
		for (size_t i = 0; i < map.tiles.size(); i++)
			map.tiles[i] = static_cast<uint8_t>(i % 7 == 0 ? 0 : 1 + i % 5);
		// Each tile has 6 x 6 height cells, so this is 2,359,296 bytes. The value is nonzero
		// because the height benchmark uses 0 for unwalkable cells.
		map.heights.assign(map.tiles.size() * 36, 21);
		uint32_t state = 99;
		// A linear congruential generator from a fixed seed, so each run writes the same map;
		// unsigned overflow is the intended wrap at 32 bits. The top 24 bits fit a float exactly
		// and are scaled to [0, range): the first state is 1178692198, which shifts to 4604266 and
		// gives about 210.8 for a range of 768.
		auto next = [&state](float range) {
			state = state * 1664525u + 1013904223u;
			return range * static_cast<float>(state >> 8) / 16777216.0f;
		};
		// A tile is 3 units wide, so positions spread over 768 x 768 units.
		const float side = MAP_TILES * 3.0f;
		for (int i = 0; i < OBJECTS_3D; i++) {
			qvdata::map_object_3d o;
			// Names repeat in a cycle, so each mesh file is shared by 300 objects.
			o.file_name = "./3dobjects/mesh" + std::to_string(i % MESHES) + ".q3d";
			// The commas fix the order of the draws; reordering them, or adding one, changes every
			// later position in the map.
			o.x = next(side), o.y = next(side), o.z_rot = next(360);
			map.objects_3d.push_back(o);
		}
		for (int i = 0; i < OBJECTS_2D; i++) {
			qvdata::map_object_2d o;
			o.file_name = "./2dobjects/def" + std::to_string(i % DEFINITIONS) + ".2d";
			o.x = next(side), o.y = next(side), o.z_rot = next(360);
			map.objects_2d.push_back(o);
		}
		for (int i = 0; i < LIGHTS; i++) {
			qvdata::map_light l;
			l.x = next(side), l.y = next(side), l.z = 2;
			map.lights.push_back(l);
		}
		map_path = "maps/large.qvm";
		qvdata::save_file(folder + map_path, qvdata::write_map(map));
	}
};

// Built at the first call, so a run filtered to the mesh case never writes the map files.
world_data &world()
{
	static world_data data;
	return data;
}

void BM_LoadLargeMap(benchmark::State &state)
{
	world_data &w = world();
	std::string path = "./" + w.map_path;
	double load_total = 0, read_total = 0, load_best = 1e30, read_best = 1e30;
	// Filling 64 MiB with ones touches the pages now, so the timed fread is not charged for their
	// first use.
	std::vector<char> bytes(64 << 20, 1);
	for (auto _ : state) {
		bench_clock::time_point t0 = bench_clock::now();
		int loaded = do_load_map(path.c_str(), nullptr);
		// Taken before unload_map, so load_ms covers loading only, although the benchmark's own
		// time column includes the unload and the reference read.
		double load = ms_since(t0);
		unload_map();
		if (!loaded) {
			state.SkipWithError("the map did not load");
			return;
		}
		bench_clock::time_point t1 = bench_clock::now();
		// stdio knows nothing of the data folder, so the full path is given here, while
		// do_load_map gets the relative one.
		FILE *f = fopen((w.folder + w.map_path).c_str(), "rb");
		size_t got = f ? fread(bytes.data(), 1, bytes.size(), f) : 0;
		if (f)
			fclose(f);
		benchmark::DoNotOptimize(got);
		double read = ms_since(t1);
		load_total += load, read_total += read;
		// The counters keep the fastest pass, which is least disturbed by other work on the
		// machine; the mean is only printed.
		load_best = std::min(load_best, load), read_best = std::min(read_best, read);
	}
	state.counters["load_ms"] = load_best;
	state.counters["read_ms"] = read_best;
	state.counters["load_per_read"] = load_best / read_best;
	std::printf("large map: best load %.1f ms (mean %.1f ms; target under 1000 ms), reading the file alone %.2f ms: "
		"%.0f x the read\n",
		load_best, load_total / state.iterations(), read_best, load_best / read_best);
}

// Loads its own copy of the map and unloads it at the end, so the cells zeroed for the unwalkable
// case do not carry over into another run.
void BM_GetTileHeight(benchmark::State &state)
{
	world_data &w = world();
	if (!do_load_map(("./" + w.map_path).c_str(), nullptr)) {
		state.SkipWithError("the map did not load");
		return;
	}
	const int walkable = static_cast<int>(state.range(0));
	// Every 4th cell of a row unwalkable for the second case.
	const int cells = MAP_TILES * 6;
	// A row has 1536 cells, a multiple of 4, so the zeros fall in columns 0, 4, 8 and so on in
	// every row. Those are exactly the columns the timed loops visit, so every call meets an
	// unwalkable cell.
	if (!walkable)
		for (int i = 0; i < cells * cells; i += 4)
			height_map[i] = 0;
	// Call i reads column (i * 4) % 1536 of row i / 1536: i = 2000 gives column 320 of row 1. The
	// rows reached are 0 to 682, inside the map.
	const int calls = 1 << 20;
	double height_ns = 1e30, plain_ns = 1e30;
	for (auto _ : state) {
		float sum = 0;
		bench_clock::time_point t0 = bench_clock::now();
		for (int i = 0; i < calls; i++)
			sum += get_tile_height(static_cast<float>((i * 4) % cells), static_cast<float>((i / cells) % cells));
		// Milliseconds to nanoseconds per call: a pass of 10.49 ms is about 10 ns a call.
		double a = ms_since(t0) * 1e6 / calls;
		benchmark::DoNotOptimize(sum);
		// The same cells in the same order as above, so both loops share the memory access pattern
		// and the ratio shows what the function adds.
		int plain = 0;
		bench_clock::time_point t1 = bench_clock::now();
		for (int i = 0; i < calls; i++)
			plain += height_map[(i * 4) % cells + static_cast<size_t>((i / cells) % cells) * cells];
		double b = ms_since(t1) * 1e6 / calls;
		benchmark::DoNotOptimize(plain);
		height_ns = std::min(height_ns, a), plain_ns = std::min(plain_ns, b);
	}
	unload_map();
	state.counters["height_ns"] = height_ns;
	state.counters["plain_read_ns"] = plain_ns;
	state.counters["ratio"] = height_ns / plain_ns;
	std::printf("get_tile_height on %s cells: %.2f ns per call, a plain byte read %.2f ns (%.1f x)\n",
		walkable ? "walkable" : "unwalkable", height_ns, plain_ns, height_ns / plain_ns);
}

void BM_ReadLargeMesh(benchmark::State &state)
{
	qvdata::mesh_description mesh;
	mesh.options = qvdata::MESH_NORMAL | qvdata::MESH_COLOR;
	for (int i = 0; i < MESH_VERTICES; i++) {
		qvdata::mesh_vertex v;
		// A flat grid 100 vertices wide and 1000 deep: vertex 12345 lies at x 45, y 123.
		v.x = static_cast<float>(i % 100), v.y = static_cast<float>(i / 100), v.z = 0.5f;
		mesh.vertices.push_back(v);
	}
	// Each triangle starts one vertex after the last, giving 99,998 triangles and 299,994 indices.
	// The bound i + 2 keeps the highest index at 99,999, the last vertex.
	for (int i = 0; i + 2 < MESH_VERTICES; i++) {
		mesh.indices.push_back(static_cast<uint32_t>(i));
		mesh.indices.push_back(static_cast<uint32_t>(i + 1));
		mesh.indices.push_back(static_cast<uint32_t>(i + 2));
	}
	qvdata::mesh_material m;
	m.index_count = static_cast<uint32_t>(mesh.indices.size());
	mesh.materials.push_back(m);
	qvdata::finish_mesh(&mesh);
	std::string bytes = qvdata::write_q3d(mesh);
	// Points into bytes, which must stay alive and unchanged while the loop runs.
	const unsigned char *data = reinterpret_cast<const unsigned char *>(bytes.data());
	double parse_best = 1e30, md5_best = 1e30;
	for (auto _ : state) {
		q3d_object parsed;
		// The frees below run before ok is checked, so the pointers must start null: free ignores
		// those that were never set.
		memset(&parsed, 0, sizeof(parsed));
		bench_clock::time_point t0 = bench_clock::now();
		int ok = parse_q3d(data, bytes.size(), "large.q3d", &parsed);
		double parse = ms_since(t0);
		free(parsed.vertex_data);
		free(parsed.index_data);
		free(parsed.materials);
		if (!ok) {
			state.SkipWithError("the mesh was refused");
			return;
		}
		unsigned char digest[EVP_MAX_MD_SIZE];
		unsigned int length = 0;
		bench_clock::time_point t1 = bench_clock::now();
		EVP_Digest(data, bytes.size(), digest, &length, EVP_md5(), NULL);
		double md5 = ms_since(t1);
		benchmark::DoNotOptimize(digest);
		parse_best = std::min(parse_best, parse), md5_best = std::min(md5_best, md5);
	}
	state.counters["read_ms"] = parse_best;
	state.counters["openssl_md5_ms"] = md5_best;
	state.counters["ratio"] = parse_best / md5_best;
	std::printf("100 000-vertex mesh (%zu bytes): read %.2f ms, OpenSSL MD5 of the file %.2f ms (%.1f x)\n",
		bytes.size(), parse_best, md5_best, parse_best / md5_best);
}

} // namespace

// Fixed iteration counts keep the library from rerunning these slow cases to find a count of its
// own.
BENCHMARK(BM_LoadLargeMap)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_GetTileHeight)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ReadLargeMesh)->Unit(benchmark::kMillisecond)->Iterations(10);
QV_BENCHMARK_MAIN();
