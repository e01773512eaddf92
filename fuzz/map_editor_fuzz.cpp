// The map editor's readers of outside files, chosen by the first byte: 0 the
// map file (inflated or plain, checked, then built as the editor loads it:
// tiles, 3D objects or their placeholders, 2D objects, lights, particle
// systems and effect records; then freed), 2 the same map also saved again
// (the writer over whatever the reader let in), 1 the text of a 2D object
// definition (".2d0"). The data tree holds one mesh, one 2D
// definition and one particle definition the seeds name.
#include "fuzz_support.h"

#include "map_editor/map_io.h"
#include "map_editor/objects_2d.h"
#include "render/textures.h"
#include "world/particles.h"
#include "world/q3d.h"
#include "world_writers.h"

namespace
{

const char fire_part[] = "2\n4\n302,1\n10\n-1\n0\n1.0\n0\n-0.1,-0.1,0.0\n0.1,0.1,0.1\n0.0\n0.0,0.0,0.01\n"
			 "0.0,0.0,0.02\n1.0,0.5,0.0,1.0\n1.0,0.5,0.0,1.0\n0.0,0.0,0.0\n0.0,0.0,0.0\n"
			 "0.0,0.0,0.0,-0.1\n0.0,0.0,0.0,-0.1\n1\n0.0,0.0,1.0\n1.0,1.0,1.0\n";

void write_data_tree(const std::string &data)
{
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
	qvdata::save_file(data + "2dobjects/flowers.2d0", qvdata::write_obj_2d_def(flowers));
	qvdata::save_file(data + "particles/fire.part", fire_part);
}

const std::string &start()
{
	static const std::string data = [] {
		const std::string folder = qvfuzz::private_folders();
		write_data_tree(folder);
		init_texture_cache();
		init_q3d_cache();
		init_2d_obj_cache();
		init_particles();
		return folder;
	}();
	return data;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	const std::string &folder = start();
	if (size < 1)
		return 0;
	const uint8_t selector = data[0];
	data++, size--;
	if (selector == 0 || selector == 2) {
		const std::string path = qvfuzz::put_data_file("maps/fuzz.qvm", data, size);
		if (load_map(path.c_str()) && selector == 2)
			save_map((folder + "maps/saved.qvm").c_str());
		destroy_map();
	} else if (selector == 1) {
		free(parse_obj_2d_def(reinterpret_cast<const char *>(data), size, "./2dobjects/", 0));
	}
	return 0;
}
