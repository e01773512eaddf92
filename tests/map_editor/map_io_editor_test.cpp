// The editor's map file, on meshes, 2D definitions and particle files the
// world writers put in a temporary data folder: an empty map saved as the
// format says (gzip whatever the name, checked by gzip itself), a map of
// every record kind saved, read back and saved again byte for byte, files
// of the world writers read with their numbering, bad files refused with
// the map in memory unchanged, and saves that fail (a folder that is a
// file, a target that is a folder, a write cut by the file size limit)
// leaving the old file as it was and no temporary behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/logging.h"
#include "io/qvpathwrapper.h"
#include "io/zip_archives.h"
#include "map_editor/events.h"
#include "map_editor/eye_candy_placement.h"
#include "map_editor/interface.h"
#include "map_editor/lights.h"
#include "map_editor/map_io.h"
#include "map_editor/objects_2d.h"
#include "map_editor/objects_3d.h"
#include "map_editor/particle_hooks.h"
#include "map_editor/picking.h"
#include "map_editor/tile_map.h"
#include "render/cluster.h"
#include "render/textures.h"
#include "support/main_log.h"
#include "support/test_support.h"
#include "world/particles.h"
#include "world_writers.h"

namespace
{

namespace fs = std::filesystem;

// A fire with a light (22 lines, as the particle window writes them).
const char lit_part[] = "2\n4\n302,1\n10\n-1\n0\n1.0\n0\n-0.1,-0.1,0.0\n0.1,0.1,0.1\n0.0\n0.0,0.0,0.01\n"
			"0.0,0.0,0.02\n1.0,0.5,0.0,1.0\n1.0,0.5,0.0,1.0\n0.0,0.0,0.0\n0.0,0.0,0.0\n"
			"0.0,0.0,0.0,-0.1\n0.0,0.0,0.0,-0.1\n1\n0.0,0.0,1.5\n0.5,0.25,0.125\n";

std::string inflate(const std::string &path)
{
	return qvtest::run_output("gzip -dc < '" + path + "'");
}

class EditorMapIo : public testing::Test
{
protected:
	static void SetUpTestSuite()
	{
		qvtest::use_temporary_home();
		init_logging("log");
		init_texture_cache();
		install_particle_hooks();
	}
	static void TearDownTestSuite() { free_texture_cache(); }

	void SetUp() override
	{
		set_datadir((data.path() + "/").c_str());
		init_zip_archives();
		init_q3d_cache();
		init_2d_obj_cache();
		init_particles();
		ASSERT_TRUE(qvdata::save_file(data.file("3dobjects/house.q3d"), qvdata::write_q3d(qvdata::unit_box_mesh("house.dds"))));
		qvdata::obj_2d_definition flowers;
		flowers.texture = "flowers.dds";
		flowers.type = "plant";
		flowers.x_size = 2, flowers.y_size = 3;
		ASSERT_TRUE(qvdata::save_file(data.file("2dobjects/flowers.2d0"), qvdata::write_obj_2d_def(flowers)));
		ASSERT_TRUE(qvdata::save_file(data.file("particles/lit.part"), lit_part));
		qvtest::make_dirs(data.file("maps"));
	}
	void TearDown() override
	{
		destroy_map();
		end_particles();
		destroy_clusters_array();
		flag_for_destruction();
		destroy_the_flagged();
		clear_zip_archives();
	}

	// A 4 x 3 map of every record kind: a house, a deleted house, a record
	// whose mesh is missing (a placeholder), a plant, two lights, a fire
	// with its own light (not saved), and an effect record.
	static void build_full_map()
	{
		new_map(4, 3);
		for (int i = 0; i < 12; i++)
			tile_map[i] = static_cast<uint8_t>(i == 5 ? NO_TILE : 2 + i);
		for (int i = 0; i < 4 * 3 * 36; i++)
			height_map[i] = static_cast<uint8_t>(i % 64);
		dungeon = 1;
		ambient_r = 0.25f, ambient_g = 0.5f, ambient_b = 0.75f;
		ASSERT_EQ(0, add_q3d("./3dobjects/house.q3d", 1.5f, 2.5f, 0.25f, 0, 0, 45, 1, 0, 0.5f, 0.25f, 1));
		ASSERT_EQ(1, add_q3d("./3dobjects/house.q3d", 4, 4, 0, 0, 0, 0, 0, OBJ_3D_DELETED, 1, 1, 1));
		ASSERT_EQ(2, add_q3d_placeholder("./3dobjects/gone.q3d", 7, 1, 0, 10, 20, 30, 0, 1, 1, 1, 1));
		ASSERT_EQ(3, add_q3d_keep_deleted("./3dobjects/house.q3d", 10, 7, 0, 0, 0, 0, 0, 1, 1, 1, 1));
		ASSERT_EQ(0, add_2d_obj("./2dobjects/flowers.2d0", 3, 4, 0.01f, 0, 0, 90));
		ASSERT_EQ(0, add_light(1, 2, 3, 0.5f, 0.5f, 0.5f, 2.0f, 0));
		ASSERT_EQ(1, add_light(4, 5, 6, 1, 0, 0, 1.0f, 0));
		ASSERT_EQ(0, add_particle_sys("./particles/lit.part", 6, 3, 0.5f));
		map_particle_record effect;
		memset(&effect, 0, sizeof(effect));
		strcpy(effect.file_name, "ec://00112233445566778899aabbccddeeff");
		effect.x = 2, effect.y = 1, effect.z = 0;
		deserialize_eye_candy_effect(effect); // kept as read, also a code this short
	}

	// A small map with one house, kept in memory while bad files are read.
	static void build_small_map()
	{
		new_map(2, 2);
		tile_map[3] = 9;
		ASSERT_EQ(0, add_q3d("./3dobjects/house.q3d", 1, 1, 0, 0, 0, 0, 0, 0, 1, 1, 1));
	}

	std::string map_path(const std::string &name) const { return data.file("maps/" + name); }

	qvtest::TempDir data;
};

TEST_F(EditorMapIo, EmptyMapIsSavedAsGzipWithOneClusterOverEveryCell)
{
	new_map(256, 256);
	const std::string path = map_path("empty.qvm");
	ASSERT_EQ(1, save_map(path.c_str()));
	EXPECT_EQ(0, qvtest::run("gzip -t '" + path + "'"));
	EXPECT_FALSE(fs::exists(path + ".gz"));
	const std::string bytes = inflate(path);
	const size_t cells = 256u * 256u * 36u;
	ASSERT_EQ(124u + 65536u + cells + cells * 2, bytes.size());
	map_file_view view;
	ASSERT_EQ(MAP_PARSE_OK, parse_map_file(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size(), "empty",
				     &view));
	EXPECT_EQ(256, view.width);
	EXPECT_EQ(0, view.obj_3d_count + view.obj_2d_count + view.light_count + view.particle_count);
	ASSERT_NE(nullptr, view.clusters);
	const uint16_t first = static_cast<uint16_t>(view.clusters[0] | view.clusters[1] << 8);
	EXPECT_NE(0, first);
	size_t others = 0;
	for (size_t i = 0; i < cells; i++)
		others += (view.clusters[2 * i] | view.clusters[2 * i + 1] << 8) != first;
	EXPECT_EQ(0u, others);
	EXPECT_EQ(1, bytes[57]); // written by the editor
}

TEST_F(EditorMapIo, EveryRecordKindComesBackAndSavesAgainByteForByte)
{
	build_full_map();
	ASSERT_TRUE(lights_list[2] && lights_list[2]->locked); // the fire's own
	const std::string first = map_path("full.qvm.gz"), second = map_path("again.qvm");
	ASSERT_EQ(1, save_map(first.c_str()));
	const std::string bytes = inflate(first);
	map_file_view view;
	ASSERT_EQ(MAP_PARSE_OK,
		parse_map_file(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size(), "full", &view));
	EXPECT_EQ(4, view.obj_3d_count);
	EXPECT_EQ(1, view.obj_2d_count);
	EXPECT_EQ(2, view.light_count); // the locked light is not saved
	EXPECT_EQ(2, view.particle_count);
	EXPECT_EQ(MAP_DELETED_OBJECT, map_obj_3d_at(view, 1).blended);
	EXPECT_STREQ("./3dobjects/gone.q3d", map_obj_3d_at(view, 2).file_name);
	EXPECT_STREQ("./particles/lit.part", map_particle_at(view, 0).file_name);
	EXPECT_STREQ("ec://00112233445566778899aabbccddeeff", map_particle_at(view, 1).file_name);
	EXPECT_FLOAT_EQ(1.0f, map_light_at(view, 0).r); // 0.5 times 2
	// The fixed bytes every light record carries.
	const uint8_t *fixed = view.lights + 24;
	EXPECT_EQ(0, memcmp(fixed, "\xff\xff\xff\0\0\0\0\0\0\x80\0\0\0\0\0\0", 16));

	new_map(1, 1);
	ASSERT_EQ(1, load_map(map_path("full.qvm").c_str())); // ".gz" found first
	EXPECT_EQ(4, tile_map_size_x);
	EXPECT_EQ(3, tile_map_size_y);
	EXPECT_EQ(NO_TILE, tile_map[5]);
	EXPECT_EQ(13, tile_map[11]);
	EXPECT_EQ(63, height_map[63]);
	EXPECT_EQ(1, dungeon);
	EXPECT_FLOAT_EQ(0.75f, ambient_b);
	ASSERT_TRUE(objects_list[0] && objects_list[1] && objects_list[2] && objects_list[3]);
	EXPECT_FLOAT_EQ(45.0f, objects_list[0]->z_rot);
	EXPECT_EQ(OBJ_3D_DELETED, objects_list[1]->blended);
	EXPECT_EQ(1, objects_list[2]->placeholder);
	EXPECT_FLOAT_EQ(30.0f, objects_list[2]->z_rot);
	EXPECT_EQ(1, objects_list[3]->blended);
	ASSERT_NE(nullptr, obj_2d_list[0]);
	EXPECT_EQ(OBJ_2D_PLANT, obj_2d_list[0]->obj_def->object_type);
	// Two map lights, then the fire's own light again, locked.
	ASSERT_TRUE(lights_list[0] && lights_list[1] && lights_list[2]);
	EXPECT_EQ(0, lights_list[1]->locked);
	EXPECT_EQ(1, lights_list[2]->locked);
	EXPECT_FLOAT_EQ(1.5f, lights_list[2]->z - 0.5f);
	ASSERT_NE(nullptr, particles_list[0]);
	EXPECT_EQ(-1, particles_list[0]->ttl); // never runs out
	ASSERT_EQ(1, get_eye_candy_count());

	ASSERT_EQ(1, save_map(second.c_str()));
	EXPECT_EQ(bytes, inflate(second));
}

TEST_F(EditorMapIo, WorldWriterFilesKeepEveryThreeDNumber)
{
	qvdata::map_description map;
	map.width = 3, map.height = 2;
	qvdata::map_object_3d house, old, far_name;
	house.file_name = "./3dobjects/house.q3d";
	old.file_name = "./3dobjects/old.q3d";
	old.blended = 20;
	far_name.file_name = "./elsewhere/rock.q3d"; // refused: no object folder
	map.objects_3d = {house, old, far_name, house};
	qvdata::map_particle effect;
	effect.name = "ec://abc";
	map.particles = {effect};
	const std::string path = map_path("written.qvm");
	ASSERT_TRUE(qvdata::save_file(path, qvdata::write_map(map))); // plain, not compressed
	build_small_map();
	ASSERT_EQ(1, load_map(path.c_str()));
	for (int i = 0; i < 4; i++)
		ASSERT_NE(nullptr, objects_list[i]) << i;
	EXPECT_EQ(nullptr, objects_list[4]);
	EXPECT_EQ(0, objects_list[0]->placeholder);
	EXPECT_EQ(1, objects_list[1]->placeholder); // its mesh is missing
	EXPECT_EQ(20, objects_list[1]->blended);
	EXPECT_EQ(1, objects_list[2]->placeholder);
	EXPECT_STREQ("./elsewhere/rock.q3d", objects_list[2]->file_name);
	EXPECT_EQ(0, objects_list[3]->placeholder);
	// Written back as read: the client numbers the last house 3 again.
	ASSERT_EQ(1, save_map(map_path("back.qvm").c_str()));
	const std::string back = inflate(map_path("back.qvm"));
	map_file_view view;
	ASSERT_EQ(MAP_PARSE_OK, parse_map_file(reinterpret_cast<const uint8_t *>(back.data()), back.size(), "b", &view));
	ASSERT_EQ(4, view.obj_3d_count);
	EXPECT_STREQ("./elsewhere/rock.q3d", map_obj_3d_at(view, 2).file_name);
	EXPECT_STREQ("./3dobjects/house.q3d", map_obj_3d_at(view, 3).file_name);
	EXPECT_STREQ("ec://abc", map_particle_at(view, 0).file_name);
}

TEST_F(EditorMapIo, MissingTwoDAndParticleDefinitionsAreKeptAndSavedBack)
{
	qvdata::map_description map;
	map.width = 3, map.height = 2;
	qvdata::map_object_2d flowers, gone, last;
	flowers.file_name = "./2dobjects/flowers.2d0";
	gone.file_name = "./2dobjects/gone.2d0";
	gone.x = 5, gone.y = 4, gone.z = 0.25f, gone.z_rot = 30;
	last.file_name = "./2dobjects/flowers.2d0";
	last.x = 7;
	map.objects_2d = {flowers, gone, last};
	qvdata::map_particle fire, lost, effect;
	fire.name = "./particles/lit.part";
	lost.name = "./particles/lost.part";
	lost.x = 2, lost.y = 3, lost.z = 0.5f;
	effect.name = "ec://abc";
	map.particles = {fire, lost, effect};
	const std::string path = map_path("incomplete.qvm");
	ASSERT_TRUE(qvdata::save_file(path, qvdata::write_map(map)));
	ASSERT_EQ(1, load_map(path.c_str()));
	ASSERT_TRUE(obj_2d_list[0] && obj_2d_list[1] && obj_2d_list[2]);
	EXPECT_EQ(nullptr, obj_2d_list[1]->obj_def); // its definition is missing
	EXPECT_FLOAT_EQ(7.0f, obj_2d_list[2]->x);    // the last keeps its number
	float box[6];
	EXPECT_EQ(0, get_2d_bbox(1, box));

	ASSERT_EQ(1, save_map(map_path("back.qvm").c_str()));
	const std::string back = inflate(map_path("back.qvm"));
	map_file_view view;
	ASSERT_EQ(MAP_PARSE_OK, parse_map_file(reinterpret_cast<const uint8_t *>(back.data()), back.size(), "b", &view));
	ASSERT_EQ(3, view.obj_2d_count);
	const map_obj_2d_record kept = map_obj_2d_at(view, 1);
	EXPECT_STREQ("./2dobjects/gone.2d0", kept.file_name);
	EXPECT_FLOAT_EQ(5.0f, kept.x);
	EXPECT_FLOAT_EQ(0.25f, kept.z);
	EXPECT_FLOAT_EQ(30.0f, kept.z_rot);
	EXPECT_FLOAT_EQ(7.0f, map_obj_2d_at(view, 2).x);
	ASSERT_EQ(3, view.particle_count);
	EXPECT_STREQ("./particles/lit.part", map_particle_at(view, 0).file_name);
	const map_particle_record lost_back = map_particle_at(view, 1);
	EXPECT_STREQ("./particles/lost.part", lost_back.file_name);
	EXPECT_FLOAT_EQ(3.0f, lost_back.y);
	EXPECT_FLOAT_EQ(0.5f, lost_back.z);
	EXPECT_STREQ("ec://abc", map_particle_at(view, 2).file_name);

	// A new map forgets the kept records.
	new_map(1, 1);
	ASSERT_EQ(1, save_map(map_path("empty.qvm").c_str()));
	const std::string empty = inflate(map_path("empty.qvm"));
	ASSERT_EQ(MAP_PARSE_OK,
		parse_map_file(reinterpret_cast<const uint8_t *>(empty.data()), empty.size(), "e", &view));
	EXPECT_EQ(0, view.obj_2d_count + view.particle_count);
}

// Each record is told by its x: the fire loads, the lost one has no
// definition and is kept as read, the effect is an effect code.
TEST_F(EditorMapIo, ParticleRecordsWithoutTheirSystemKeepTheirPlace)
{
	struct {
		const char *name;
		std::string kinds; // f fire, l lost, e effect; x = the record's number
		int killed_slot;   // a system deleted after the load, or -1
		std::vector<float> saved_x;
	} rows[] = {
		{"lost first", "lff", -1, {0, 1, 2}},
		{"lost between", "flf", -1, {0, 1, 2}},
		{"two lost between", "fllf", -1, {0, 1, 2, 3}},
		{"lost last, before the effect", "ffle", -1, {0, 1, 2, 3}},
		{"the system before it deleted", "flf", 0, {1, 2}},
		{"the system after it deleted", "lff", 0, {0, 2}},
	};
	for (const auto &row : rows) {
		SCOPED_TRACE(row.name);
		qvdata::map_description map;
		map.width = 2, map.height = 2;
		for (size_t i = 0; i < row.kinds.size(); i++) {
			qvdata::map_particle p;
			p.name = row.kinds[i] == 'f' ? "./particles/lit.part"
							 : row.kinds[i] == 'l' ? "./particles/lost.part" : "ec://abc";
			p.x = static_cast<float>(i);
			map.particles.push_back(p);
		}
		const std::string path = map_path("places.qvm");
		ASSERT_TRUE(qvdata::save_file(path, qvdata::write_map(map)));
		ASSERT_EQ(1, load_map(path.c_str()));
		if (row.killed_slot >= 0)
			kill_particles_object(row.killed_slot);
		ASSERT_EQ(1, save_map(map_path("places_back.qvm").c_str()));
		const std::string back = inflate(map_path("places_back.qvm"));
		map_file_view view;
		ASSERT_EQ(MAP_PARSE_OK,
			parse_map_file(reinterpret_cast<const uint8_t *>(back.data()), back.size(), "b", &view));
		std::vector<float> saved_x;
		for (int i = 0; i < view.particle_count; i++)
			saved_x.push_back(map_particle_at(view, i).x);
		EXPECT_EQ(row.saved_x, saved_x);
	}
}

TEST_F(EditorMapIo, ANewOrLoadedMapSelectsNothing)
{
	const std::string path = map_path("small.qvm");
	build_small_map();
	ASSERT_EQ(1, save_map(path.c_str()));
	for (int loaded : {0, 1}) {
		build_small_map();
		ASSERT_EQ(0, add_2d_obj("./2dobjects/flowers.2d0", 1, 1, 0, 0, 0, 0));
		selected_3d_object = selected_2d_object = selected_particles_object = selected_light = 0;
		if (loaded)
			ASSERT_EQ(1, load_map(path.c_str()));
		else
			new_map(2, 2);
		EXPECT_EQ(-1, selected_3d_object) << loaded;
		EXPECT_EQ(-1, selected_2d_object) << loaded;
		EXPECT_EQ(-1, selected_particles_object) << loaded;
		EXPECT_EQ(-1, selected_light) << loaded;
	}
	// Delete (in the 3D mode, lowering the selection) leaves the new
	// map's object 0 where it is.
	new_map(2, 2);
	ASSERT_EQ(0, add_q3d("./3dobjects/house.q3d", 1, 1, 0, 0, 0, 0, 0, 0, 1, 1, 1));
	cur_mode = MODE_3D;
	SDL_Event e;
	memset(&e, 0, sizeof(e));
	e.type = SDL_KEYDOWN;
	e.key.keysym.sym = SDLK_DELETE;
	HandleEvent(&e);
	EXPECT_FLOAT_EQ(0.0f, objects_list[0]->z);
}

TEST_F(EditorMapIo, BadFilesAreRefusedAndTheMapStays)
{
	qvdata::map_description map;
	map.width = 2, map.height = 2;
	qvdata::map_object_3d house;
	house.file_name = "./3dobjects/house.q3d";
	map.objects_3d = {house};
	qvdata::map_object_2d plant;
	plant.file_name = "./2dobjects/flowers.2d0";
	map.objects_2d = {plant};
	map.lights = {qvdata::map_light()};
	qvdata::map_particle fire;
	fire.name = "./particles/lit.part";
	map.particles = {fire};
	const std::string good = qvdata::write_map(map);
	const size_t heights = 124 + 4, objects = heights + 144, lights = objects + 144 + 128,
		     particles = lights + 40;
	auto with_int = [&good](size_t at, int32_t value) {
		std::string bytes = good;
		memcpy(&bytes[at], &value, 4);
		return bytes;
	};
	struct {
		const char *what;
		std::string bytes;
	} cases[] = {
		{"wrong magic", "qvmx" + good.substr(4)},
		{"3D record size 145", with_int(20, 145)},
		{"negative 3D count", with_int(24, -1)},
		{"width 0", with_int(4, 0)},
		{"width 4097", with_int(4, 4097)},
		{"cut in the header", good.substr(0, 100)},
		{"cut in the tiles", good.substr(0, 126)},
		{"cut in the heights", good.substr(0, heights + 10)},
		{"cut in the 3D records", good.substr(0, objects + 100)},
		{"cut in the 2D records", good.substr(0, objects + 144 + 100)},
		{"cut in the lights", good.substr(0, lights + 20)},
		{"cut in the particles", good.substr(0, particles + 50)},
		{"empty", ""},
	};
	for (const auto &c : cases) {
		build_small_map();
		const std::string path = map_path("bad.qvm");
		ASSERT_TRUE(qvdata::save_file(path, c.bytes));
		const object3d *before = objects_list[0];
		EXPECT_EQ(0, load_map(path.c_str())) << c.what;
		// Said in French for the map maker's box.
		const std::string said = map_io_failure();
		EXPECT_TRUE(said.find("n'est pas une carte") != std::string::npos ||
			said.find("tronqu\xe9" "e ou ab\xeem\xe9" "e") != std::string::npos ||
			said.find("Taille d'objet invalide") != std::string::npos) << c.what << ": " << said;
		EXPECT_EQ(2, tile_map_size_x) << c.what;
		EXPECT_EQ(9, tile_map[3]) << c.what;
		EXPECT_EQ(before, objects_list[0]) << c.what;
		EXPECT_EQ(nullptr, obj_2d_list[0]) << c.what;
	}
	// The whole file is fine: it replaces the map.
	ASSERT_TRUE(qvdata::save_file(map_path("good.qvm"), good));
	EXPECT_EQ(1, load_map(map_path("good.qvm").c_str()));
	EXPECT_STREQ("", map_io_failure());
	EXPECT_NE(nullptr, obj_2d_list[0]);
	EXPECT_EQ(0, load_map(map_path("missing.qvm").c_str()));
	EXPECT_NE(std::string::npos, std::string(map_io_failure()).find("fichier introuvable")) << map_io_failure();
	EXPECT_NE(nullptr, obj_2d_list[0]);
}

TEST_F(EditorMapIo, FailedSavesLeaveTheOldFileAndNoTemporary)
{
	build_small_map();
	const std::string old_path = map_path("kept.qvm");
	const std::string old_bytes = "the old map's bytes";
	qvtest::write_file(old_path, old_bytes);
	qvtest::write_file(data.file("plain"), "a file, not a folder");
	fs::create_directories(map_path("a_folder.qvm"));
	EXPECT_EQ(0, save_map(data.file("plain/x.qvm").c_str()));
	EXPECT_NE(std::string::npos,
		std::string(map_io_failure()).find("Impossible d'ouvrir le fichier en \xe9" "criture : "))
		<< map_io_failure();
	EXPECT_NE(std::string::npos, std::string(map_io_failure()).find("un dossier du chemin est un fichier"));
	EXPECT_EQ(0, save_map(map_path("a_folder.qvm").c_str()));
	EXPECT_NE(std::string::npos, std::string(map_io_failure()).find("a_folder.qvm")) << map_io_failure();
	EXPECT_TRUE(fs::is_directory(map_path("a_folder.qvm")));

	// A write that fails half-way: the file size limit of a child, whose
	// SIGXFSZ is ignored so that the write fails instead of killing it.
	new_map(64, 64);
	for (int i = 0; i < 64 * 64 * 36; i++)
		height_map[i] = static_cast<uint8_t>((i * 2654435761u) >> 24);
	const pid_t child = fork();
	ASSERT_LE(0, child);
	if (child == 0) {
		signal(SIGXFSZ, SIG_IGN);
		struct rlimit limit = {4096, 4096};
		setrlimit(RLIMIT_FSIZE, &limit);
		const int saved = save_map(old_path.c_str());
		const bool said = strstr(map_io_failure(), "Impossible d'\xe9" "crire la carte") != nullptr;
		_exit(saved == 0 && said ? 0 : 1);
	}
	int status = 0;
	ASSERT_EQ(child, waitpid(child, &status, 0));
	ASSERT_TRUE(WIFEXITED(status));
	EXPECT_EQ(0, WEXITSTATUS(status));
	EXPECT_EQ(old_bytes, qvtest::read_file(old_path));
	std::vector<std::string> names;
	for (const auto &entry : fs::directory_iterator(data.file("maps")))
		names.push_back(entry.path().filename().string());
	EXPECT_EQ((std::vector<std::string>{"a_folder.qvm", "kept.qvm"}), (std::sort(names.begin(), names.end()), names));

	// Without the limit the same save replaces the old file.
	EXPECT_EQ(1, save_map(old_path.c_str()));
	EXPECT_STREQ("", map_io_failure());
	EXPECT_EQ(0, qvtest::run("gzip -t '" + old_path + "'"));
	EXPECT_EQ(2u, static_cast<size_t>(std::distance(fs::directory_iterator(data.file("maps")), fs::directory_iterator())));
}

TEST_F(EditorMapIo, OccupancyMarksTheCellsUnderObjectBoxes)
{
	new_map(2, 2);
	memset(tile_map, NO_TILE, 4);
	memset(height_map, 0, 4 * 36);
	std::vector<uint8_t> grid(4 * 36, 0);
	update_occupied_with_tile_map(grid.data());
	update_occupied_with_height_map(grid.data());
	EXPECT_EQ(0, std::count(grid.begin(), grid.end(), 1));
	// The house (1 x 1 x 1 around x, y) at (1.5, 2.5): cells 2..4 by 4..6.
	ASSERT_EQ(0, add_q3d("./3dobjects/house.q3d", 1.5f, 2.5f, 0, 0, 0, 0, 0, 0, 1, 1, 1));
	update_occupied_with_3d(grid.data(), 0);
	EXPECT_EQ(9, std::count(grid.begin(), grid.end(), 1));
	EXPECT_EQ(1, grid[4 * 12 + 2]);
	EXPECT_EQ(1, grid[6 * 12 + 4]);
	EXPECT_EQ(0, grid[7 * 12 + 4]);
	// Placeholders, free slots and ids outside add nothing; boxes beyond
	// the map (or not numbers) are clamped or mark nothing.
	ASSERT_EQ(1, add_q3d_placeholder("./3dobjects/gone.q3d", 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1));
	update_occupied_with_3d(grid.data(), 1);
	update_occupied_with_3d(grid.data(), 2);
	update_occupied_with_3d(grid.data(), -1);
	update_occupied_with_3d(grid.data(), MAX_OBJ_3D);
	EXPECT_EQ(9, std::count(grid.begin(), grid.end(), 1));
	const float huge[6] = {-1e30f, -1e30f, 0, 1e30f, -0.75f, 0};
	const float nan[6] = {NAN, NAN, 0, NAN, NAN, 0};
	update_occupied_with_bbox(grid.data(), huge);
	update_occupied_with_bbox(grid.data(), nan);
	EXPECT_EQ(9, std::count(grid.begin(), grid.end(), 1));
	const float row[6] = {-5, 0.1f, 0, 1e30f, 0.2f, 0};
	update_occupied_with_bbox(grid.data(), row);
	EXPECT_EQ(9 + 12, std::count(grid.begin(), grid.end(), 1));
}

} // namespace
