// The map file reader: the layout checks of the header and every section
// against the real size, every record decoded from the checked view, then
// the whole load as the client runs it (tiles, 3D and 2D objects, lights,
// particle systems and effects, the cluster labelling or the file's grid,
// the scene tree) on a small data tree of one mesh, one 2D definition and
// one particle definition, and the unload.
#include "fuzz_support.h"

#include "base/cache.h"
#include "text/translate.h"
#include "effects/eye_candy_wrapper.h"
#include "world/bbox_tree.h"
#include "render/textures.h"
#include "world/map.h"
#include "world/map_io.h"
#include "world/particles.h"
#include "world/q3d.h"
#include "world_writers.h"

namespace
{

// A fire as the particle editor writes it: 22 lines of values.
const char fire_part[] = "2\n4\n302,1\n10\n-1\n0\n1.0\n0\n-0.1,-0.1,0.0\n0.1,0.1,0.1\n0.0\n0.0,0.0,0.01\n"
			 "0.0,0.0,0.02\n1.0,0.5,0.0,1.0\n1.0,0.5,0.0,1.0\n0.0,0.0,0.0\n0.0,0.0,0.0\n"
			 "0.0,0.0,0.0,-0.1\n0.0,0.0,0.0,-0.1\n0\n0.0,0.0,0.0\n1.0,1.0,1.0\n";

// The names the seeds use (fuzz/map_seeds.cpp).
void write_data_tree()
{
	const std::string &data = qvfuzz::private_folders();
	mkdir((data + "maps").c_str(), 0700);
	qvdata::mesh_description house;
	qvdata::add_box(&house, -1, -1, 0, 1, 1, 2);
	qvdata::mesh_material wall;
	wall.texture = "house.png";
	wall.index_count = static_cast<uint32_t>(house.indices.size());
	house.materials = {wall};
	qvdata::finish_mesh(&house);
	qvdata::save_file(data + "3dobjects/house.q3d", qvdata::write_q3d(house));
	qvdata::obj_2d_definition flowers;
	flowers.texture = "flowers.png";
	flowers.type = "plant";
	qvdata::save_file(data + "2dobjects/flowers.2d", qvdata::write_obj_2d_def(flowers));
	qvdata::save_file(data + "particles/fire.part", fire_part);
}

void start()
{
	static const bool started = [] {
		write_data_tree();
		cache_system_init(16);
		init_translatables();
		init_texture_cache();
		init_q3d_cache();
		init_particles();
		use_eye_candy = 0;
		main_bbox_tree = build_bbox_tree();
		return true;
	}();
	(void)started;
}

// Keeps the decoded values alive, so that every read really happens.
volatile uint32_t decoded_sink;

void decode_records(const map_file_view &view)
{
	uint32_t sum = 0;
	size_t tiles = static_cast<size_t>(view.width) * view.height;
	sum += view.tiles[tiles - 1] + view.heights[tiles * 36 - 1];
	if (view.clusters)
		sum += view.clusters[tiles * 72 - 1];
	for (int i = 0; i < view.obj_3d_count; i++)
		sum += map_obj_3d_at(view, i).blended;
	for (int i = 0; i < view.obj_2d_count; i++)
		sum += static_cast<uint8_t>(map_obj_2d_at(view, i).file_name[0]);
	for (int i = 0; i < view.light_count; i++)
		sum += map_light_at(view, i).x > 0.0f;
	for (int i = 0; i < view.particle_count; i++)
		sum += static_cast<uint8_t>(map_particle_at(view, i).file_name[79]);
	decoded_sink = sum;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	start();
	map_file_view view;
	if (parse_map_file(data, size, "fuzz.qvm", &view) != MAP_PARSE_OK)
		return 0;
	decode_records(view);
	qvfuzz::put_data_file("maps/fuzz.qvm", data, size);
	do_load_map("./maps/fuzz.qvm", nullptr);
	unload_map();
	ec_destroy_all_effects(); // the map's effects end and their handles go
	return 0;
}
