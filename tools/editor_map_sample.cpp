// Builds a map through the map editor's own calls and saves it with the
// editor's writer, for the client's test of editor maps: a 4 x 3 map with a
// hole and a height pattern, 3D objects (a house, a deleted one, a record
// kept as a placeholder, another house), a plant, two lights and a glowing
// particle system whose own light is not saved, and placed effects of
// kinds the client shows (fire, cloud, fountain, candle) and does not
// (bees, an unknown kind). Its data files (the mesh,
// the plant's definition, the particle file) go into the data folder given.
//   qv_editor_map_sample <data folder> <map file>
#include <cstdio>
#include <string>

#include "io/qvpathwrapper.h"
#include "io/zip_archives.h"
#include "map_editor/eye_candy_placement.h"
#include "map_editor/lights.h"
#include "map_editor/map_io.h"
#include "map_editor/objects_2d.h"
#include "map_editor/objects_3d.h"
#include "render/textures.h"
#include "world/particles.h"
#include "world_writers.h"

namespace
{

// No fire, fountain, smoke or teleporter name: the client keeps it a
// particle system.
const char glow_part[] = "2\n4\n302,1\n10\n-1\n0\n1.0\n0\n-0.1,-0.1,0.0\n0.1,0.1,0.1\n0.0\n0.0,0.0,0.01\n"
			 "0.0,0.0,0.02\n1.0,0.5,0.0,1.0\n1.0,0.5,0.0,1.0\n0.0,0.0,0.0\n0.0,0.0,0.0\n"
			 "0.0,0.0,0.0,-0.1\n0.0,0.0,0.0,-0.1\n1\n0.0,0.0,1.0\n0.5,0.25,0.125\n";

bool write_data(const std::string &data)
{
	qvdata::mesh_description house;
	qvdata::add_box(&house, -0.5f, -0.5f, 0.0f, 0.5f, 0.5f, 1.0f);
	qvdata::mesh_material wall;
	wall.texture = "house.png";
	wall.index_count = static_cast<uint32_t>(house.indices.size());
	house.materials = {wall};
	qvdata::finish_mesh(&house);
	qvdata::obj_2d_definition plant;
	plant.texture = "plant.png";
	plant.type = "plant";
	return qvdata::save_file(data + "3dobjects/house.q3d", qvdata::write_q3d(house)) &&
	       qvdata::save_file(data + "2dobjects/plant.2d0", qvdata::write_obj_2d_def(plant)) &&
	       qvdata::save_file(data + "particles/glow.part", glow_part);
}

bool build_map()
{
	new_map(4, 3);
	for (int i = 0; i < 12; i++)
		tile_map[i] = static_cast<uint8_t>(i == 5 ? 255 : 10 + i);
	for (int i = 0; i < 4 * 3 * 36; i++)
		height_map[i] = static_cast<uint8_t>(1 + i % 60);
	ambient_r = 0.25f, ambient_g = 0.5f, ambient_b = 0.75f;
	return add_q3d("./3dobjects/house.q3d", 1.5f, 2.5f, 0.0f, 0, 0, 90, 0, 0, 1, 1, 1) == 0 &&
	       add_q3d("./3dobjects/house.q3d", 4, 4, 0, 0, 0, 0, 0, OBJ_3D_DELETED, 1, 1, 1) == 1 &&
	       add_q3d_placeholder("./3dobjects/gone.q3d", 5, 5, 0, 0, 0, 0, 0, 0, 1, 1, 1) == 2 &&
	       add_q3d_keep_deleted("./3dobjects/house.q3d", 7, 4, 0.5f, 0, 0, 0, 1, 1, 0.5f, 0.5f, 0.5f) == 3 &&
	       add_2d_obj("./2dobjects/plant.2d0", 3, 4, 0, 0, 0, 0) == 0 &&
	       add_light(1, 2, 3, 0.5f, 0.5f, 0.5f, 2.0f, 0) == 0 && add_light(8, 5, 2, 1, 0, 0, 1.0f, 0) == 1 &&
	       add_particle_sys("./particles/glow.part", 6, 3, 0.5f) == 0;
}

EffectDefinition effect(int type, float x, float y, float z)
{
	EffectDefinition d;
	d.type = type;
	d.hue = 0.5f;
	d.saturation = 1.0f;
	d.scale = 1.5f;
	d.density = 2.0f;
	d.base_height = 16.0f;
	d.position = ec::Vec3(x, y, z);
	return d;
}

// Placed as the effect mode leaves them: definitions without a preview.
void place_effects()
{
	effects.push_back(effect(0, 2, 2, 0));
	EffectDefinition cloud = effect(1, 6, 4, 0.5f);
	cloud.bounds.vertices = {{0.0f, 3.0f}, {2.0f, 3.0f}, {4.0f, 3.0f}};
	effects.push_back(cloud);
	effects.push_back(effect(3, 9, 6, 0));
	effects.push_back(effect(14, 3, 7, 0));
	effects.push_back(effect(16, 10, 2, 0.25f));
	effects.push_back(effect(20, 11, 8, 0));
}

} // namespace

int main(int argc, char **argv)
{
	if (argc != 3) {
		fprintf(stderr, "usage: %s <data folder> <map file>\n", argv[0]);
		return 2;
	}
	const std::string data = std::string(argv[1]) + "/";
	set_datadir(data.c_str());
	init_zip_archives();
	init_texture_cache();
	init_q3d_cache();
	init_2d_obj_cache();
	init_particles();
	if (!write_data(data) || !build_map()) {
		fprintf(stderr, "could not build the map\n");
		return 1;
	}
	place_effects();
	const int saved = save_map(argv[2]);
	destroy_map();
	end_particles();
	return saved ? 0 : 1;
}
