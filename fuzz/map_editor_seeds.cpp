// Seeds for map_editor_fuzz: maps of the world writers (every record kind, a
// deleted object and one whose mesh is missing, an effect record, with and
// without a cluster grid), each after the selector byte 0 (read) and 2
// (read and saved), and 2D object definitions after the selector byte 1.
#include <string>

#include "world_writers.h"

using namespace qvdata;

int main(int argc, char **argv)
{
	if (argc != 2)
		return 2;
	const std::string folder = argv[1];
	const std::string map_seed(1, '\0'), definition_seed(1, '\1');
	map_description plain;
	plain.width = 3, plain.height = 2;
	save_file(folder + "/empty.qvm", map_seed + write_map(plain));

	map_description full = plain;
	full.tiles = {0, 1, 2, 255, 231, 240};
	map_object_3d house, deleted, missing;
	house.file_name = "./3dobjects/house.q3d";
	house.x = 2, house.y = 1.5f;
	deleted.file_name = "./3dobjects/house.q3d";
	deleted.blended = 20;
	missing.file_name = "./3dobjects/missing.q3d";
	full.objects_3d = {house, deleted, missing, house};
	map_object_2d plant;
	plant.file_name = "./2dobjects/flowers.2d0";
	plant.x = 4, plant.y = 2;
	full.objects_2d = {plant, plant};
	map_light light;
	light.x = 3, light.y = 3, light.z = 2;
	full.lights = {light};
	map_particle fire, effect;
	fire.name = "./particles/fire.part";
	effect.name = "ec://0123456789abcdef";
	full.particles = {fire, effect};
	full.dungeon = 1;
	save_file(folder + "/records.qvm", map_seed + write_map(full));
	full.clusters.assign(3 * 2 * 36, 1);
	save_file(folder + "/clusters.qvm", map_seed + write_map(full));
	save_file(folder + "/saved.qvm", std::string(1, '\2') + write_map(full));

	obj_2d_definition definition;
	definition.texture = "flowers.png";
	definition.type = "fence";
	save_file(folder + "/fence.2d0", definition_seed + write_obj_2d_def(definition));
	save_file(folder + "/short.2d0", definition_seed + "texture:\ntype:");
	return 0;
}
