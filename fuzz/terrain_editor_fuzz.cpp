// What the editor's terrain tools make of outside files, chosen by the
// first byte: 0 a mesh file, read and then its walkable heights written
// and cleared under an object (its place and turns from the next bytes)
// on a small map; 1 a map file, read as the editor loads it, then its
// minimap picture built (whatever its shape) and the heights written
// under every object it placed; 2 a DDS tile picture, decoded as the
// minimap reads the tiles and sampled into the picture. The data tree holds one
// mesh the map seeds name.
#include "fuzz_support.h"

#include <cstring>
#include <vector>

#include "map_editor/height_map_3d.h"
#include "map_editor/map_io.h"
#include "map_editor/minimap.h"
#include "map_editor/objects_2d.h"
#include "map_editor/objects_3d.h"
#include "map_editor/tile_map.h"
#include "render/dds.h"
#include "render/image_loading.h"
#include "render/textures.h"
#include "world/particles.h"
#include "world/q3d.h"
#include "world_writers.h"

namespace
{

const std::string &start()
{
	static const std::string data = [] {
		const std::string folder = qvfuzz::private_folders();
		qvdata::mesh_description house;
		qvdata::add_box(&house, -1, -1, 0, 1, 1, 2);
		qvdata::mesh_material wall;
		wall.texture = "house.png";
		wall.index_count = static_cast<uint32_t>(house.indices.size());
		house.materials = {wall};
		qvdata::finish_mesh(&house);
		qvdata::save_file(folder + "3dobjects/house.q3d", qvdata::write_q3d(house));
		init_texture_cache();
		init_q3d_cache();
		init_2d_obj_cache();
		init_particles();
		return folder;
	}();
	return data;
}

// The small map the meshes and pictures go on, made once (a map file's
// run replaces it).
void small_map()
{
	if (!tile_map || tile_map_size_x != 4 || tile_map_size_y != 4)
		new_map(4, 4);
}

float float_at(const uint8_t *data, size_t size, size_t at)
{
	float v = 0;
	if (at + sizeof(v) <= size)
		memcpy(&v, data + at, sizeof(v));
	return v;
}

void heights_under_mesh(const uint8_t *data, size_t size)
{
	// Place and turns first (24 bytes), then the mesh file.
	const size_t head = 24;
	if (size < head)
		return;
	q3d_object *mesh = static_cast<q3d_object *>(calloc(1, sizeof(q3d_object)));
	if (!parse_q3d(data + head, size - head, "fuzz.q3d", mesh)) {
		destroy_q3d(mesh);
		return;
	}
	small_map();
	object3d object;
	memset(&object, 0, sizeof(object));
	object.mesh = mesh;
	object.x = float_at(data, size, 0), object.y = float_at(data, size, 4), object.z = float_at(data, size, 8);
	object.x_rot = float_at(data, size, 12), object.y_rot = float_at(data, size, 16);
	object.z_rot = float_at(data, size, 20);
	add_q3d_heightmap(&object, 3);
	add_q3d_heightmap(&object, 1);
	add_q3d_heightmap(&object, 2);
	clear_q3d_heightmap(&object);
	destroy_q3d(mesh);
}

void minimap_of_map(const uint8_t *data, size_t size)
{
	const std::string path = qvfuzz::put_data_file("maps/fuzz.qvm", data, size);
	if (load_map(path.c_str())) {
		std::vector<uint8_t> picture(static_cast<size_t>(MINIMAP_SIZE) * MINIMAP_SIZE * 4);
		build_minimap_image(picture.data());
		for (object3d *o : objects_list)
			if (o)
				add_q3d_heightmap(o, 3);
	}
	destroy_map();
}

void sampled_tile_picture(const uint8_t *data, size_t size)
{
	// Our own reader's pictures only (PNG, JPEG and BMP are SDL_image's).
	if (size < 4 || !check_dds(data))
		return;
	const std::string path = qvfuzz::put_data_file("3dobjects/tile1.dds", data, size);
	free_image(&map_tiles[1]);
	memset(&map_tiles[1], 0, sizeof(map_tiles[1]));
	load_image_data("./3dobjects/tile1.dds", 0, 1, 1, 0, &map_tiles[1]);
	small_map();
	std::vector<uint8_t> picture(static_cast<size_t>(MINIMAP_SIZE) * MINIMAP_SIZE * 4);
	build_minimap_image(picture.data());
	free_image(&map_tiles[1]);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	start();
	if (size < 1)
		return 0;
	const uint8_t selector = data[0];
	data++, size--;
	if (selector == 0)
		heights_under_mesh(data, size);
	else if (selector == 1)
		minimap_of_map(data, size);
	else if (selector == 2)
		sampled_tile_picture(data, size);
	return 0;
}
