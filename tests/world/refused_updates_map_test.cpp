// A map the mirror left in the updates folder that is no map (random bytes,
// a real map with a bad record size, or one cut short inside its records or
// its header): that copy is removed with a French
// line and the data folder's map is loaded instead; only when that one is
// refused too does the client quit, as for any refused map.
#include <cstdint>
#include <string>

#include "client/main.h"
#include "io/qvpathwrapper.h"
#include "world/map.h"
#include "world/map_format.h"
#include "world/map_io.h"
#include "world/tiles.h"
#include "world_fixture.h"

using namespace worldtest;

namespace
{

class RefusedUpdatesMap : public WorldTest
{
protected:
	void SetUp() override
	{
		WorldTest::SetUp();
		qvtest::make_dirs(updates_file("maps"));
	}

	static std::string updates_file(const std::string &name) { return std::string(get_path_updates()) + name; }

	static qvdata::map_description small_map(int width)
	{
		qvdata::map_description map;
		map.width = width, map.height = 2;
		map.tiles.assign(static_cast<size_t>(width) * 2, 1);
		return map;
	}

	static std::string random_bytes(size_t size)
	{
		std::string bytes(size, '\0');
		uint32_t seed = 64;
		for (char &b : bytes) {
			seed = seed * 1103515245u + 12345u;
			b = static_cast<char>(seed >> 24);
		}
		return bytes;
	}

	// A real map whose 3D object record size is wrong.
	static std::string bad_sizes()
	{
		std::string bytes = qvdata::write_map(small_map(3));
		bytes[20] = static_cast<char>(140);
		return bytes;
	}

	// A real map cut short: at `at` bytes, or that many bytes before its
	// end when negative (a bad layout).
	static std::string cut_at(int at)
	{
		const std::string bytes = qvdata::write_map(small_map(3));
		return bytes.substr(0, at < 0 ? bytes.size() + static_cast<size_t>(at) : static_cast<size_t>(at));
	}
};

TEST_F(RefusedUpdatesMap, AGarbageUpdatesCopyGivesWayToTheDataFoldersMap)
{
	const struct {
		const char *what;
		std::string bytes;
	} cases[] = {{"random bytes", random_bytes(5000)}, {"bad record size", bad_sizes()},
		{"cut inside its records", cut_at(-40)}, {"cut inside its header", cut_at(MAP_HEADER_SIZE - 1)}};
	for (const auto &c : cases) {
		put_map("maps/demo.qvm", small_map(4));
		ASSERT_TRUE(qvdata::save_file(updates_file("maps/demo.qvm"), c.bytes));
		quit_requested = 0;
		const int lines = logged_count("n'est pas une carte valide : elle est retir");
		EXPECT_EQ(1, do_load_map("./maps/demo.qvm", nullptr)) << c.what;
		EXPECT_EQ(0, quit_requested) << c.what;
		EXPECT_EQ(4, tile_map_size_x) << c.what << ": the data folder's map";
		EXPECT_FALSE(qvtest::path_exists(updates_file("maps/demo.qvm"))) << c.what;
		EXPECT_EQ(lines + 1, logged_count("n'est pas une carte valide : elle est retir")) << c.what;
		unload_map();
	}
}

TEST_F(RefusedUpdatesMap, WhenTheDataFoldersMapIsRefusedTooTheClientQuits)
{
	put("maps/demo.qvm", random_bytes(3000));
	ASSERT_TRUE(qvdata::save_file(updates_file("maps/demo.qvm"), random_bytes(4000)));
	EXPECT_EQ(0, do_load_map("./maps/demo.qvm", nullptr));
	EXPECT_EQ(1, quit_requested);
	EXPECT_FALSE(qvtest::path_exists(updates_file("maps/demo.qvm")));
	EXPECT_TRUE(qvtest::path_exists(data.file("maps/demo.qvm"))) << "the data folder is never touched";
}

TEST_F(RefusedUpdatesMap, AGoodUpdatesCopyStillWins)
{
	put_map("maps/demo.qvm", small_map(4));
	ASSERT_TRUE(qvdata::save_file(updates_file("maps/demo.qvm"), qvdata::write_map(small_map(5))));
	EXPECT_EQ(1, do_load_map("./maps/demo.qvm", nullptr));
	EXPECT_EQ(5, tile_map_size_x);
	EXPECT_TRUE(qvtest::path_exists(updates_file("maps/demo.qvm")));
}

} // namespace
