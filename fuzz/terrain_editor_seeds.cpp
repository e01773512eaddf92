// Seeds for terrain_editor_fuzz: a mesh after the selector byte 0 (a place
// and turns first), maps after 1 (square, taller than wide, wider than
// tall, with objects at the edges), and a tile picture after 2 (a small
// 32-bit DDS of 4 x 3 pixels, not a power of two high).
#include <cstring>
#include <string>

#include "world_writers.h"

using namespace qvdata;

namespace
{

std::string floats(std::initializer_list<float> values)
{
	std::string bytes;
	for (float v : values)
		bytes.append(reinterpret_cast<const char *>(&v), sizeof(v));
	return bytes;
}

void put_u32(std::string *s, uint32_t v)
{
	for (int i = 0; i < 4; i++)
		s->push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

// An uncompressed 32-bit DDS picture of one level.
std::string small_dds(int width, int height)
{
	std::string dds = "DDS ";
	put_u32(&dds, 124);
	put_u32(&dds, 0x100f); // caps, height, width, pitch, pixel format
	put_u32(&dds, static_cast<uint32_t>(height));
	put_u32(&dds, static_cast<uint32_t>(width));
	put_u32(&dds, static_cast<uint32_t>(width * 4));
	put_u32(&dds, 0);
	put_u32(&dds, 1);
	for (int i = 0; i < 11; i++)
		put_u32(&dds, 0);
	put_u32(&dds, 32);
	put_u32(&dds, 0x41); // RGB with alpha
	put_u32(&dds, 0);
	put_u32(&dds, 32);
	put_u32(&dds, 0x00ff0000);
	put_u32(&dds, 0x0000ff00);
	put_u32(&dds, 0x000000ff);
	put_u32(&dds, 0xff000000);
	put_u32(&dds, 0x1000);
	for (int i = 0; i < 4; i++)
		put_u32(&dds, 0);
	for (int i = 0; i < width * height; i++)
		put_u32(&dds, 0xff000000u | static_cast<uint32_t>(i * 0x010305));
	return dds;
}

} // namespace

int main(int argc, char **argv)
{
	if (argc != 2)
		return 2;
	const std::string folder = argv[1];
	mesh_description box;
	add_box(&box, -1, -1, 0, 1, 1, 2);
	mesh_material wall;
	wall.texture = "house.png";
	wall.index_count = static_cast<uint32_t>(box.indices.size());
	box.materials = {wall};
	finish_mesh(&box);
	save_file(folder + "/mesh.bin", std::string(1, '\0') + floats({5, 5, 0, 0, 0, 30}) + write_q3d(box));
	save_file(folder + "/edge.bin", std::string(1, '\0') + floats({0.2f, 11.9f, -3, 10, 20, 45}) + write_q3d(box));

	map_object_3d house;
	house.file_name = "./3dobjects/house.q3d";
	struct {
		int width, height;
		const char *name;
	} shapes[] = {{16, 16, "square"}, {2, 9, "tall"}, {9, 2, "wide"}};
	for (const auto &shape : shapes) {
		map_description map;
		map.width = shape.width, map.height = shape.height;
		house.x = 0.5f, house.y = 0.5f;
		map.objects_3d.push_back(house);
		house.x = shape.width * 3.0f - 0.5f, house.y = shape.height * 3.0f - 0.5f, house.z_rot = 30;
		map.objects_3d.push_back(house);
		save_file(folder + "/" + shape.name + ".qvm", std::string(1, '\1') + write_map(map));
	}
	save_file(folder + "/tile.bin", std::string(1, '\2') + small_dds(4, 3));
	return 0;
}
