// Seed maps for map_fuzz, made by the map writer: small maps with every
// record kind, a deleted object, effect records, with and without a cluster
// grid.
#include <string>

#include "world_writers.h"

using namespace qvdata;

int main(int argc, char **argv)
{
	if (argc != 2)
		return 2;
	std::string folder = argv[1];
	map_description plain;
	plain.width = 3, plain.height = 2;
	save_file(folder + "/empty.qvm", write_map(plain));

	map_description full = plain;
	full.tiles = {0, 1, 2, 255, 231, 240};
	map_object_3d house, deleted;
	house.file_name = "./3dobjects/house.q3d";
	house.x = 2, house.y = 1.5f;
	deleted.file_name = "./3dobjects/old.q3d";
	deleted.blended = 20;
	full.objects_3d = {house, deleted, house};
	map_object_2d decal;
	decal.file_name = "./2dobjects/flowers.2d";
	decal.x = 4, decal.y = 2;
	full.objects_2d = {decal, decal};
	map_light light;
	light.x = 3, light.y = 3, light.z = 2;
	full.lights = {light};
	map_particle fire, effect;
	fire.name = "./particles/fire.part";
	effect.name = "ec://0123456789abcdef";
	full.particles = {fire, effect};
	full.dungeon = 1;
	save_file(folder + "/records.qvm", write_map(full));

	full.clusters.assign(3 * 2 * 36, 1);
	save_file(folder + "/clusters.qvm", write_map(full));
	return 0;
}
