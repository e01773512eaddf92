/*
 * Writes map files with the qvdata writer, damages some of them at chosen byte offsets, and checks
 * what the parser and the loader make of them. Parser tests hand the bytes to parse_map_file() and
 * look at its result code and the view; loader tests put the file in the data folder, call
 * do_load_map() and read the global tile, height, object, light and particle tables. Those globals
 * outlive a load, as do the log, quit_requested and map_2d_z_offset, so tests that load twice
 * unload first, and tests that count messages or quits reset or compare them. A refused file must
 * leave tile_map null.
 */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "effects/eye_candy_wrapper.h"
#include "render/cluster.h"
#include "world/frustum.h"
#include "world/lights.h"
#include "world/map_io.h"
#include "world/objects_2d.h"
#include "world/objects_3d.h"
#include "world/particles.h"
#include "world/tiles.h"
#include "world_fixture.h"

using namespace worldtest;

namespace
{

// Overwrites four bytes in place, lowest byte first, the byte order of the map file's header. The
// string is not grown, so at + 3 must lie inside it.
void set_u32(std::string &bytes, size_t at, uint32_t v)
{
	for (int i = 0; i < 4; i++)
		bytes[at + i] = static_cast<char>((v >> (8 * i)) & 0xff);
}

class MapIoTest : public WorldTest
{
protected:
	void SetUp() override
	{
		WorldTest::SetUp();
		// The records of sample() name these two files, so they have to exist before a test loads
		// the map.
		put_mesh("3dobjects/crate.q3d", box_mesh());
		qvdata::obj_2d_definition flowers;
		flowers.texture = "flowers.png";
		put("2dobjects/flowers.2d", qvdata::write_obj_2d_def(flowers));
	}

	// A 4 x 3 map with two objects of each kind, a light and two particles.
	static qvdata::map_description sample()
	{
		// Holds two crates, three flower objects and one light, and no particle record; tests that
		// need particles add their own. A tile is 3 units wide and has 6 x 6 height cells, so the
		// map is 12 x 9 units and 24 x 18 cells.
		qvdata::map_description map;
		map.width = 4, map.height = 3;
		map.tiles = {1, 2, 3, 255, 0, 231, 240, 4, 5, 5, 5, 5};
		qvdata::map_object_3d crate;
		crate.file_name = "./3dobjects/crate.q3d";
		crate.x = 2, crate.y = 2;
		map.objects_3d = {crate, crate};
		// The different x lets a test tell the second crate from the first after ids have shifted.
		map.objects_3d[1].x = 7;
		qvdata::map_object_2d flowers;
		flowers.file_name = "./2dobjects/flowers.2d";
		flowers.x = 4, flowers.y = 4, flowers.z = 0.5f;
		map.objects_2d = {flowers, flowers, flowers};
		qvdata::map_light light;
		light.x = 5, light.y = 5, light.z = 2;
		map.lights = {light};
		map.dungeon = 1;
		map.ambient[0] = 0.25f, map.ambient[1] = 0.5f, map.ambient[2] = 0.75f;
		return map;
	}

	int parse(const std::string &bytes, map_file_view *view)
	{
		return parse_map_file(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size(), "test.qvm", view);
	}

	// Counts in the finished tree, so a map must be loaded: main_bbox_tree is read without a null
	// check.
	static int items_of_type(int type)
	{
		int n = 0;
		for (uint32_t i = 0; i < main_bbox_tree->items_count; i++)
			n += main_bbox_tree->items[i].type == type;
		return n;
	}

	static int terrain_items() { return items_of_type(TYPE_TERRAIN); }
};

TEST_F(MapIoTest, ReadsWhatTheWriterWrote)
{
	// This has to be read before the first load, since every 2D object loaded moves the offset on
	// and no load sets it back.
	EXPECT_FLOAT_EQ(1.0f / 32768, map_2d_z_offset); // the program's start value
	put_map("maps/sample.qvm", sample());
	ASSERT_EQ(1, do_load_map("./maps/sample.qvm", nullptr));
	EXPECT_EQ(4, tile_map_size_x);
	EXPECT_EQ(3, tile_map_size_y);
	EXPECT_EQ(231, tile_map[5]);
	// The last of the 24 * 18 = 432 cells, index 431, so the height map has been read to its end.
	EXPECT_EQ(11, height_map[4 * 6 * 3 * 6 - 1]);
	EXPECT_EQ(1, dungeon);
	EXPECT_FLOAT_EQ(0.75f, ambient_b);
	EXPECT_STREQ("./maps/sample.qvm", map_file_name);
	ASSERT_NE(nullptr, objects_list[1]);
	EXPECT_FLOAT_EQ(7.0f, objects_list[1]->x_pos);
	ASSERT_NE(nullptr, obj_2d_list[2]);
	ASSERT_NE(nullptr, lights_list[0]);
	EXPECT_FLOAT_EQ(2.0f, lights_list[0]->z);
	// Every tile but the hole is one terrain or water item; 0 and 231 reflect.
	EXPECT_EQ(8, terrain_items());
	// The twelve tiles split into 8 terrain, 2 reflecting (0 and 231), 1 plain water (240) and the
	// hole (255), which gets no item.
	EXPECT_EQ(2, items_of_type(TYPE_REFLECTIV_WATER));
	EXPECT_EQ(1, items_of_type(TYPE_WATER));
	EXPECT_EQ(nullptr, main_bbox_tree_items);
	int x = 0, y = 0;
	EXPECT_EQ(1, get_map_size("./maps/sample.qvm", &x, &y));
	EXPECT_EQ(4, x);
	EXPECT_EQ(3, y);
	EXPECT_EQ(0, get_map_size("./maps/none.qvm", &x, &y));
}

TEST_F(MapIoTest, CompressedCopiesMadeByGzipAndXzAreRead)
{
	for (const char *tool : {"gzip", "xz"}) {
		// Without this the second round could pass on what the first round's map left in the
		// globals.
		unload_map();
		std::string plain = data_file("maps/packed.qvm");
		qvtest::write_file(plain, qvdata::write_map(sample()));
		// Both tools replace the plain file by one with their own suffix, so the load under the
		// plain name can succeed only through the compressed copy.
		ASSERT_EQ(0, qvtest::run(std::string(tool) + " -f " + plain)) << tool;
		ASSERT_EQ(1, do_load_map("./maps/packed.qvm", nullptr)) << tool;
		EXPECT_EQ(4, tile_map_size_x) << tool;
		EXPECT_NE(nullptr, objects_list[1]) << tool;
		// A leftover .gz would let the xz round pass without its own file being read.
		qvtest::run("rm -f " + plain + ".gz " + plain + ".xz");
	}
}

TEST_F(MapIoTest, DeletedRecordsKeepTheFollowingIds)
{
	qvdata::map_description map = sample();
	// A blended value of 20 marks a deleted record: its slot stays null and the crate at x = 7
	// keeps id 2. The value 7 does not delete the object but is loaded as 0.
	qvdata::map_object_3d deleted = map.objects_3d[0], seven = map.objects_3d[0];
	deleted.blended = 20;
	seven.blended = 7;
	map.objects_3d = {map.objects_3d[0], deleted, map.objects_3d[1], seven};
	put_map("maps/deleted.qvm", map);
	ASSERT_EQ(1, do_load_map("./maps/deleted.qvm", nullptr));
	EXPECT_NE(nullptr, objects_list[0]);
	EXPECT_EQ(nullptr, objects_list[1]);
	ASSERT_NE(nullptr, objects_list[2]);
	EXPECT_FLOAT_EQ(7.0f, objects_list[2]->x_pos);
	ASSERT_NE(nullptr, objects_list[3]);
	EXPECT_EQ(0, objects_list[3]->blended);
}

// The server names objects by their record's number: an object whose mesh
// and the stand-in "badobject.q3d" are both missing still takes its number.
TEST_F(MapIoTest, AnObjectWithoutAnyMeshKeepsTheFollowingIds)
{
	qvdata::map_description map = sample();
	qvdata::map_object_3d missing = map.objects_3d[0];
	missing.file_name = "./3dobjects/nowhere.q3d";
	map.objects_3d = {map.objects_3d[0], missing, map.objects_3d[1]};
	put_map("maps/missing.qvm", map);
	ASSERT_FALSE(qvtest::path_exists(data.file("3dobjects/badobject.q3d")));
	ASSERT_EQ(1, do_load_map("./maps/missing.qvm", nullptr));
	EXPECT_NE(nullptr, objects_list[0]);
	EXPECT_EQ(nullptr, objects_list[1]);
	ASSERT_NE(nullptr, objects_list[2]) << "the known object after it moved";
	EXPECT_FLOAT_EQ(7.0f, objects_list[2]->x_pos);
	// Three records were read, so the bound is 3, one past the last id, although only two objects
	// exist.
	EXPECT_EQ(3, highest_obj_3d);
}

TEST_F(MapIoTest, WrongMagicAndRecordSizesAreRefusedAndAskToQuit)
{
	struct bad_case {
		size_t at;
		uint32_t value;
		const char *message;
	};
	// Offset 0 holds the magic; 20, 32 and 44 hold the record sizes of 3D objects, 2D objects and
	// lights. Each case breaks one field of an otherwise good file.
	const bad_case cases[] = {
		{0, 0x666d7671 + 1, "is an invalid map!"},
		{20, 140, "Invalid object size on map ./maps/bad.qvm"},
		{32, 129, "Invalid object size on map"},
		{44, 0, "Invalid object size on map"},
	};
	for (const bad_case &c : cases) {
		std::string bytes = qvdata::write_map(sample());
		set_u32(bytes, c.at, c.value);
		put("maps/bad.qvm", bytes);
		quit_requested = 0;
		// The log keeps growing and two later cases share the start of the second one's message,
		// so only the increase by one says anything about this round.
		int before = logged_count(c.message);
		EXPECT_EQ(0, do_load_map("./maps/bad.qvm", nullptr)) << c.at;
		EXPECT_EQ(1, quit_requested) << c.at;
		EXPECT_EQ(before + 1, logged_count(c.message)) << c.at;
		EXPECT_EQ(nullptr, tile_map);
	}
}

TEST_F(MapIoTest, ParticleSizeMattersOnlyWithParticles)
{
	qvdata::map_description map = sample();
	std::string bytes = qvdata::write_map(map);
	// Offset 72 is the particle record size. A 0 there passes while the particle count is 0, and
	// the same patch is refused once the map has one particle.
	set_u32(bytes, 72, 0);
	map_file_view view;
	EXPECT_EQ(MAP_PARSE_OK, parse(bytes, &view));
	qvdata::map_particle fire;
	fire.name = "./particles/fire.part";
	map.particles = {fire};
	bytes = qvdata::write_map(map);
	set_u32(bytes, 72, 0);
	EXPECT_EQ(MAP_PARSE_BAD_SIZES, parse(bytes, &view));
}

TEST_F(MapIoTest, LayoutOutsideTheFileIsRefused)
{
	std::string good = qvdata::write_map(sample());
	struct layout_case {
		const char *what;
		size_t at;
		uint32_t value;
	};
	// Width 4096 passes the width limit that 4097 breaks, but its 4096 * 3 = 12288 tiles do not
	// fit in the file. A height offset equal to the file size leaves no room for the 432 cells.
	// For the 3D count, 0x10000000 times any record size divisible by 16 is 0 in 32 bits, so a
	// product cut to that width would look harmless.
	const layout_case cases[] = {
		{"width 0", 4, 0},
		{"negative height", 8, 0xffffffff},
		{"width beyond the tile ids", 4, 4097},
		{"huge map", 4, 4096},
		{"tile offset", 12, 0x7ffffff0},
		{"height offset", 16, static_cast<uint32_t>(good.size())},
		{"3D count", 24, 0x10000000},
		{"negative 2D count", 36, 0xfffffffe},
		{"light offset", 52, 0x80000000},
		{"particle count", 76, 1},
	};
	for (const layout_case &c : cases) {
		std::string bytes = good;
		set_u32(bytes, c.at, c.value);
		map_file_view view;
		EXPECT_EQ(MAP_PARSE_BAD_LAYOUT, parse(bytes, &view)) << c.what;
	}
	// Every truncation of a valid file is refused whole.
	for (size_t length = 0; length < good.size(); length += 97) {
		map_file_view view;
		EXPECT_NE(MAP_PARSE_OK, parse(good.substr(0, length), &view)) << length;
	}
	put("maps/short.qvm", good.substr(0, good.size() - 1));
	// Damage to the layout fails the load but does not ask to quit, unlike a wrong magic or record
	// size.
	quit_requested = 0;
	EXPECT_EQ(0, do_load_map("./maps/short.qvm", nullptr));
	EXPECT_EQ(0, quit_requested);
	EXPECT_EQ(nullptr, tile_map);
}

TEST_F(MapIoTest, ClusterGridIsUsedOnlyWhenWhole)
{
	qvdata::map_description map = sample();
	map.clusters.assign(4 * 3 * 36, 7);
	std::string with = qvdata::write_map(map);
	map_file_view view;
	ASSERT_EQ(MAP_PARSE_OK, parse(with, &view));
	EXPECT_NE(nullptr, view.clusters);
	// Losing the last byte makes the grid incomplete, yet the map still parses and only the grid
	// is dropped. The cut copy lives just until this statement ends, so afterwards the pointer is
	// compared with null and not followed.
	ASSERT_EQ(MAP_PARSE_OK, parse(with.substr(0, with.size() - 1), &view));
	EXPECT_EQ(nullptr, view.clusters);
	std::string zero = with;
	// Offset 84 says where the cluster grid starts, and 0 there means the map has none.
	set_u32(zero, 84, 0);
	ASSERT_EQ(MAP_PARSE_OK, parse(zero, &view));
	EXPECT_EQ(nullptr, view.clusters);

	put("maps/clusters.qvm", with);
	ASSERT_EQ(1, do_load_map("./maps/clusters.qvm", nullptr));
	EXPECT_EQ(7, get_cluster(0, 0));
	EXPECT_EQ(7, objects_list[0]->cluster);
	unload_map();
	// Without the grid the client labels the occupied cells itself: the
	// hole's cells are occupied only by the height map.
	put("maps/clusters.qvm", with.substr(0, with.size() - 1));
	ASSERT_EQ(1, do_load_map("./maps/clusters.qvm", nullptr));
	// Label 1 instead of the file's 7 shows that the grid was computed. The far corner (23, 17)
	// has the same label as (0, 0), so the two belong to one cluster.
	EXPECT_EQ(1, get_cluster(0, 0));
	EXPECT_EQ(1, get_cluster(23, 17));
}

TEST_F(MapIoTest, MapOfHolesHasNoTerrain)
{
	qvdata::map_description map;
	map.width = map.height = 2;
	map.tiles.assign(4, 255);
	put_map("maps/holes.qvm", map);
	ASSERT_EQ(1, do_load_map("./maps/holes.qvm", nullptr));
	EXPECT_EQ(0, terrain_items());
}

// Nothing the tree orders by texture: each view's query lists nothing and
// clears no marks (the sanitizer build stops a query that clears through
// a null pointer).
TEST_F(MapIoTest, AMapOfOneBlackLightIsQueriedByEveryView)
{
	const std::string bytes = qvdata::write_map(lights_only_map());
	EXPECT_EQ(238u, bytes.size());
	put("maps/lamp.qvm", bytes);
	ASSERT_EQ(1, do_load_map("./maps/lamp.qvm", nullptr));
	EXPECT_EQ(1, num_lights);
	EXPECT_EQ(0, terrain_items());
	ASSERT_EQ(1u, main_bbox_tree->items_count);
	EXPECT_EQ(TYPE_LIGHT, main_bbox_tree->items[0].type);
	float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
	const float sun[4] = {0.5f, 0.5f, 1, 0};
	std::copy(sun, sun + 4, sun_position);
	// The second frame repeats the queries on the state the first one left behind.
	for (int frame = 0; frame < 2; frame++) {
		// Marks the lists as out of date; each must come back with update_needed at 0, which shows
		// that its query ran even though it found nothing.
		set_all_intersect_update_needed(main_bbox_tree);
		calculate_main_frustum_from(identity, identity);
		calculate_shadow_frustum_from(identity, identity);
		calculate_reflection_frustum_from(identity, identity, 0.0f);
		for (uint32_t l : {MAIN_LIST, SHADOW_LIST, REFLECTION_LIST}) {
			const intersect_list &list = main_bbox_tree->lists[l];
			EXPECT_EQ(0u, list.update_needed) << l;
			EXPECT_EQ(0u, list.count) << l;
			EXPECT_EQ(list.start[TYPE_LIGHT], list.stop[TYPE_LIGHT]) << l;
		}
	}
}

TEST_F(MapIoTest, TwoDObjectsAreLiftedApartByARunningOffset)
{
	// Three consecutive objects get the offset, then one step more each; the
	// offset is never reset between maps and wraps before 0.01.
	map_2d_z_offset = 1.0f / 32768;
	put_map("maps/sample.qvm", sample());
	ASSERT_EQ(1, do_load_map("./maps/sample.qvm", nullptr));
	const float expected[] = {1.0f / 32768, 2.0f / 32768, 3.0f / 32768};
	for (int i = 0; i < 3; i++)
		EXPECT_FLOAT_EQ(0.5f + expected[i], obj_2d_list[i]->z_pos) << i;
	unload_map();
	// 327 / 32768 is about 0.00998, and one step more, 328 / 32768, is about 0.01001. The second
	// object therefore starts over at 1 / 32768, not at 0.
	map_2d_z_offset = 327.0f / 32768; // the last step below 0.01
	ASSERT_EQ(1, do_load_map("./maps/sample.qvm", nullptr));
	EXPECT_FLOAT_EQ(0.5f + 327.0f / 32768, obj_2d_list[0]->z_pos);
	EXPECT_FLOAT_EQ(0.5f + 1.0f / 32768, obj_2d_list[1]->z_pos);
}

TEST_F(MapIoTest, LightsOutsideTheirBoundsAreSkipped)
{
	qvdata::map_description map = sample();
	qvdata::map_light good = map.lights[0], far = good, deep = good, bright = good, odd = good;
	// Each copy breaks a single field, so four messages mean that each check works by itself. NAN
	// compares false with everything, so a test for "too small or too large" alone would let it
	// through.
	far.x = 4 * 60 + 1;
	deep.z = -1001;
	bright.g = 1001;
	odd.y = NAN;
	map.lights = {far, good, deep, bright, odd};
	put_map("maps/lights.qvm", map);
	ASSERT_EQ(1, do_load_map("./maps/lights.qvm", nullptr));
	EXPECT_EQ(1, num_lights);
	EXPECT_EQ(4, logged_count("Bad light (number"));
	EXPECT_EQ(1, logged_count("Bad light (number 0) when loading './maps/lights.qvm'"));
}

// A fire as the particle editor writes it: 22 lines of values.
const char FIRE_PART[] = "2\n4\n302,1\n10\n-1\n0\n1.0\n0\n-0.1,-0.1,0.0\n0.1,0.1,0.1\n0.0\n0.0,0.0,0.01\n"
			 "0.0,0.0,0.02\n1.0,0.5,0.0,1.0\n1.0,0.5,0.0,1.0\n0.0,0.0,0.0\n0.0,0.0,0.0\n"
			 "0.0,0.0,0.0,-0.1\n0.0,0.0,0.0,-0.1\n0\n0.0,0.0,0.0\n1.0,1.0,1.0\n";

TEST_F(MapIoTest, ParticleRecordsOffTheMapAreSkipped)
{
	put("particles/fire.part", FIRE_PART);
	use_eye_candy = 0;
	init_particles();
	qvdata::map_description map = sample(); // 12 x 9 units
	qvdata::map_particle good;
	good.name = "./particles/fire.part";
	good.x = 6, good.y = 4.5f, good.z = 0.5f;
	struct bad_case {
		const char *what;
		float x, y, z;
	};
	// The map ends at x = 12 and y = 9, so 9.5 is just past the top. A float such as 1e21 does not
	// fit an int, and converting it is undefined, so the range must be checked before a cell index
	// is made from it.
	const bad_case cases[] = {
		{"far beyond any cell", 1e21f, 4, 0},
		{"not a number", NAN, 4, 0},
		{"left of the map", -5, 4, 0},
		{"past the top", 6, 9.5f, 0},
		{"below any height", 6, 4, -1e21f},
		{"infinite height", 6, 4, INFINITY},
	};
	map.particles = {good};
	for (const bad_case &c : cases) {
		qvdata::map_particle bad = good;
		bad.x = c.x, bad.y = c.y, bad.z = c.z;
		map.particles.push_back(bad);
	}
	put_map("maps/fires.qvm", map);
	ASSERT_EQ(1, do_load_map("./maps/fires.qvm", nullptr));
	int systems = 0;
	for (particle_sys *system : particles_list)
		if (system) {
			systems++;
			EXPECT_FLOAT_EQ(6.0f, system->x);
		}
	EXPECT_EQ(1, systems);
	EXPECT_EQ(6, logged_count("Bad particle system (number"));
	// Records are numbered from 0 in file order; the good one is 0, so the first bad one is 1.
	EXPECT_EQ(1, logged_count("Bad particle system (number 1) when loading './maps/fires.qvm'"));
	end_particles();
}

// Without a cluster grid the client marks the cells under each object; a
// box wholly left of or below the map marks nothing, not the first column
// or row.
TEST_F(MapIoTest, ObjectBoxesOffTheMapMarkNoCells)
{
	qvdata::map_description map;
	map.width = 2, map.height = 2;
	map.tiles = {255, 255, 255, 1}; // only the far tile is ground
	// Height 0 leaves a cell unoccupied, so only the far tile's cells, 6 to 11 both ways, can be
	// labelled from the ground. Cell (6, 6) is index 6 * 12 + 6 = 78.
	map.heights.assign(2 * 2 * 36, 0);
	for (int y = 6; y < 12; y++)
		for (int x = 6; x < 12; x++)
			map.heights[static_cast<size_t>(y) * 12 + x] = 11;
	qvdata::map_object_3d crate; // a unit box about its position
	crate.file_name = "./3dobjects/crate.q3d";
	struct place {
		float x, y;
	};
	// A cell is half a unit wide. The crate at (-1.5, 2) spans x from -2 to -1, which is cells -4
	// to -2; pulling those up to 0 would mark column 0 from row 3 on.
	const place off_map[] = {{-5, 1.5f}, {1.5f, -5}, {-5, -5}, {-1.5f, 2}};
	for (const place &p : off_map) {
		crate.x = p.x, crate.y = p.y;
		map.objects_3d.push_back(crate);
	}
	put_map("maps/edges.qvm", map);
	ASSERT_EQ(1, do_load_map("./maps/edges.qvm", nullptr));
	for (int i = 0; i < 12; i++) {
		EXPECT_EQ(0, get_cluster(0, i)) << "column 0, row " << i;
		EXPECT_EQ(0, get_cluster(i, 0)) << "row 0, column " << i;
	}
	// The ground is the first and only cluster.
	EXPECT_EQ(1, get_cluster(6, 6));
	EXPECT_EQ(1, get_cluster(11, 11));
}

TEST_F(MapIoTest, AFileCutInsideItsHeaderIsRefusedWithoutQuitting)
{
	std::string good = qvdata::write_map(sample());
	// 4 is the shortest cut that keeps the whole magic, and 123 is one byte short of a full
	// header.
	const size_t lengths[] = {4, 50, 123};
	for (size_t length : lengths) {
		put("maps/cut.qvm", good.substr(0, length));
		quit_requested = 0;
		int before = logged_count("is shorter than its 124-byte header");
		EXPECT_EQ(0, do_load_map("./maps/cut.qvm", nullptr)) << length;
		EXPECT_EQ(0, quit_requested) << length;
		EXPECT_EQ(before + 1, logged_count("is shorter than its 124-byte header")) << length;
		EXPECT_EQ(nullptr, tile_map) << length;
	}
	// Fewer bytes than the magic: not one of ours.
	put("maps/cut.qvm", good.substr(0, 3));
	quit_requested = 0;
	EXPECT_EQ(0, do_load_map("./maps/cut.qvm", nullptr));
	EXPECT_EQ(1, quit_requested);
}

TEST_F(MapIoTest, RandomFlipsNeverCrashTheReader)
{
	std::string good = qvdata::write_map(sample());
	// The fixed seed makes the same 300 files on each run, so a failing round can be repeated.
	uint32_t state = 12345;
	for (int round = 0; round < 300; round++) {
		std::string bytes = good;
		for (int flips = 0; flips < 4; flips++) {
			state = state * 1664525u + 1013904223u;
			// Only the 124 header bytes are hit, where the counts, sizes and offsets are. The
			// position comes from bits 8 and up and the bit to flip from the lowest three; two
			// flips may cancel each other out.
			size_t at = (state >> 8) % 124;
			bytes[at] = static_cast<char>(bytes[at] ^ (1 << (state & 7)));
		}
		map_file_view view;
		// A damaged header may still be accepted. Fetching each 3D record then tests that the
		// accepted count and offset stay inside the bytes, which must outlive the view.
		if (parse(bytes, &view) == MAP_PARSE_OK)
			for (int i = 0; i < view.obj_3d_count; i++)
				map_obj_3d_at(view, i);
	}
}

} // namespace
