/*
 * Drives map changes and unloading from outside: tests write small map files, set globals such as
 * the season, call change_map or one of its helpers, then read back the map globals, the log and
 * the chat history. The width in tiles is the fingerprint of a file, so tile_map_size_x tells
 * which of several candidates was loaded. The season, the continent table and the window ids are
 * shared globals, which is why tests and TearDown put several of them back.
 */
#include <cstring>
#include <string>

#include "chat/chat_history.h"
#include "chat/console.h"
#include "text/translate.h"
#include "gui/qvwindows.h"
#include "hud/gamewin.h"
#include "hud/hud.h"
#include "hud/mapwin.h"
#include "render/gl_init.h"
#include "world/map.h"
#include "world/mapmarks.h"
#include "world/objects_3d.h"
#include "world/pathfinder.h"
#include "world/tiles.h"
#include "world_fixture.h"

using namespace worldtest;

namespace
{

// Every chat line so far, one per line.
std::string chat_history_text()
{
	std::string all;
	// chat_history_last is the index of the newest line, so the bound is inclusive; with -1 for an
	// empty history the loop does not run and the result is "".
	for (int i = 0; i <= chat_history_last; i++)
		if (chat_history[i].text)
			all += std::string(chat_history[i].text) + "\n";
	return all;
}

class MapTest : public WorldTest
{
protected:
	static void SetUpTestSuite()
	{
		WorldTest::SetUpTestSuite();
		// Done once for the suite, and nothing in this class empties the history between tests, so
		// a search of it can also meet lines of an earlier test.
		init_chat_history();
	}

	void SetUp() override
	{
		WorldTest::SetUp();
		put_mesh("3dobjects/crate.q3d", box_mesh());
	}

	void TearDown() override
	{
		// The table may be a test's static array, so the pointer is dropped and not freed, before
		// the base class tears down.
		continent_maps = nullptr;
		continent_map_count = 0;
		WorldTest::TearDown();
	}

	// A map whose width in tiles tells the files apart.
	void put_sized_map(const std::string &name, int width)
	{
		qvdata::map_description map;
		map.width = width, map.height = 2;
		// One object per map: it takes slot 0, which lets a test see from objects_list[0] whether
		// the map's objects were loaded or dropped.
		qvdata::map_object_3d crate;
		crate.file_name = "./3dobjects/crate.q3d";
		crate.x = 1, crate.y = 1;
		map.objects_3d = {crate};
		put_map(name, map);
	}
};

TEST_F(MapTest, StandardNameStripsTheSeasonSuffixOnly)
{
	// A suffix goes only when it belongs to the current season: "_neige" with 1, "_hallow" with 2.
	// So "isle_neige" keeps its name in season 2, and seasons 0 and 3 strip nothing.
	struct name_case {
		uint8_t season;
		const char *file;
		const char *standard;
	};
	const name_case cases[] = {
		{1, "./maps/isle_neige.qvm", "./maps/isle.qvm"},
		{2, "./maps/isle_hallow.qvm", "./maps/isle.qvm"},
		{1, "./maps/isle.qvm", "./maps/isle.qvm"},           // a fallback keeps its name
		{1, "./maps/0_vide.qvm", "./maps/0_vide.qvm"},
		{2, "./maps/isle_neige.qvm", "./maps/isle_neige.qvm"},
		{0, "./maps/isle_neige.qvm", "./maps/isle_neige.qvm"},
		{3, "./maps/isle_hallow.qvm", "./maps/isle_hallow.qvm"},
	};
	for (const name_case &c : cases) {
		// The season is not an argument: standard_map_name reads this global, so it must be set
		// before the call.
		map_season = c.season;
		char out[MAP_NAME_SIZE];
		standard_map_name(c.file, out, sizeof(out));
		EXPECT_STREQ(c.standard, out) << int(c.season) << " " << c.file;
	}
	map_season = 0;
}

TEST_F(MapTest, SnowVariantLoadsUnderTheStandardName)
{
	put_sized_map("maps/isle.qvm", 2);
	put_sized_map("maps/isle_neige.qvm", 3);
	// Static because continent_maps keeps pointing here after the test body ends, until TearDown.
	// The first entry is a decoy: cur_map can only become 1 through a match on the standard name.
	static continent_map table[2];
	strcpy(table[0].name, "./maps/other.qvm");
	strcpy(table[1].name, "./maps/isle.qvm");
	continent_maps = table;
	continent_map_count = 2;
	map_season = 1;
	change_map("./maps/isle");
	// Width 3 proves that the snow file was read, although map_file_name below shows the name
	// without the suffix.
	EXPECT_EQ(3, tile_map_size_x);
	EXPECT_STREQ("./maps/isle.qvm", map_file_name);
	EXPECT_EQ(1, cur_map);
	EXPECT_EQ(1, map_loaded.load());
	EXPECT_EQ(1, map_season);
	EXPECT_NE(nullptr, path_cells);
	EXPECT_NE(nullptr, objects_list[0]);
}

TEST_F(MapTest, MissingSeasonalVariantFallsBackToTheStandardMap)
{
	put_sized_map("maps/isle.qvm", 2);
	map_season = 1;
	change_map("./maps/isle");
	EXPECT_EQ(2, tile_map_size_x);
	EXPECT_EQ(0, map_season);
	EXPECT_STREQ("./maps/isle.qvm", map_file_name);
	// The literal is split after \xe9 because a hex escape takes every hex digit that follows, and
	// the "e" would become part of it.
	EXPECT_NE(nullptr, strstr(chat_history_text().c_str(), "Carte de neige demand\xe9" "e, mais non pr\xe9sente."));
	map_season = 3; // behaves as the standard season
	change_map("./maps/isle");
	EXPECT_EQ(2, tile_map_size_x);
	EXPECT_EQ(0, map_season);
}

// The full-screen map open while the server moves the player closes onto
// the game window, instead of showing the old map under the new marks.
TEST_F(MapTest, AMapChangeWithTheMapWindowShownEndsOnTheGameWindow)
{
	put_sized_map("maps/isle.qvm", 2);
	create_map_root_window(window_width, window_height);
	create_game_root_window(window_width, window_height);
	// Sets up the state of an open full-screen map: the game window hidden, the map window shown.
	hide_window(game_window_id);
	show_window(map_root_win);
	hud_width = 0;
	// A value other than the expected 0, so that the check after the change can only pass if the
	// height was computed again.
	hud_bottom_height = 49;
	change_map("./maps/isle");
	EXPECT_FALSE(get_show_window(map_root_win));
	EXPECT_TRUE(get_show_window(game_window_id));
	EXPECT_EQ(0, hud_bottom_height) << "the HUD recomputed its bottom bar";
	// With the map window closed a change leaves the windows as they are.
	hide_window(game_window_id);
	change_map("./maps/isle");
	EXPECT_FALSE(get_show_window(map_root_win));
	EXPECT_FALSE(get_show_window(game_window_id));
	for (int *id : {&map_root_win, &game_window_id}) {
		// The ids are globals: -1 keeps later code from using a destroyed window.
		destroy_window(*id);
		*id = -1;
	}
	input_widget = nullptr; // it was the game window's
}

TEST_F(MapTest, MissingMapFallsBackToTheEmptyMapFile)
{
	put_sized_map("maps/0_vide.qvm", 4);
	// Set beforehand to show that loading the fallback file does not clear it, unlike a successful
	// change to the requested map.
	locked_to_console = 1;
	change_map("./maps/nowhere");
	EXPECT_EQ(4, tile_map_size_x);
	EXPECT_STREQ("./maps/0_vide.qvm", map_file_name);
	EXPECT_EQ(1, locked_to_console); // no map of the server's was loaded
	EXPECT_EQ(1, logged_count("Unable to switch to map ./maps/nowhere!"));
	EXPECT_NE(std::string::npos, chat_history_text().find("Using an empty map instead."));
}

TEST_F(MapTest, WithoutAnyMapTheBuiltInEmptyMapIsUsed)
{
	change_map("./maps/nowhere");
	EXPECT_EQ(256, tile_map_size_x);
	EXPECT_EQ(256, tile_map_size_y);
	EXPECT_STREQ("./maps/0_vide.qvm", map_file_name);
	EXPECT_EQ(1, locked_to_console);
	// 256 x 256 tiles are 65536 bytes, so this is the last tile.
	EXPECT_EQ(0, tile_map[65535]);
	EXPECT_EQ(0, get_tile_walkable(10, 10));
	EXPECT_NE(nullptr, path_cells);
	EXPECT_NE(std::string::npos, chat_history_text().find("Disconnected from server!"));
	// The next successful change lets the player out of the console.
	put_sized_map("maps/isle.qvm", 2);
	change_map("./maps/isle");
	EXPECT_EQ(0, locked_to_console);
	EXPECT_EQ(2, tile_map_size_x);
}

TEST_F(MapTest, MapErrorsAreLoggedBeforeTheTranslationsExist)
{
	// Before the texts are registered they are empty: the log still gets a
	// line that names the map, and never an empty one.
	char nomap[sizeof(nomap_str)], invmap[sizeof(invmap_str)];
	// The whole buffers are saved, not just the strings, and copied back right after the call,
	// before any check.
	memcpy(nomap, nomap_str, sizeof(nomap));
	memcpy(invmap, invmap_str, sizeof(invmap));
	nomap_str[0] = invmap_str[0] = '\0';
	// The file exists but is no valid map, which takes another path than a missing file.
	put("maps/broken.qvm", std::string(200, 'x'));
	change_map("./maps/broken");
	memcpy(nomap_str, nomap, sizeof(nomap));
	memcpy(invmap_str, invmap, sizeof(invmap));
	// The closing quote keeps the two searches apart: the first matches only the name with its
	// extension, the second only the name as requested.
	EXPECT_EQ(1, logged_count("Map \"./maps/broken.qvm\""));
	EXPECT_EQ(1, logged_count("Map \"./maps/broken\""));
	EXPECT_EQ(1, quit_requested);
	EXPECT_EQ(256, tile_map_size_x);
}

TEST_F(MapTest, ServerMapNamesOutsideTheDataTreeAreRefused)
{
	const char *names[] = {"../../etc/passwd", "./maps/../../secret", "/etc/passwd", "maps\\..\\x", ""};
	for (const char *name : names)
		EXPECT_EQ(0, valid_data_file_name(name)) << name;
	EXPECT_EQ(1, valid_data_file_name("./maps/isle"));
	put_sized_map("maps/0_vide.qvm", 4);
	// This file lies exactly where "./maps/../secret" would lead. Width 5 would mean the name was
	// followed; width 4 means the empty map file was used.
	put_sized_map("secret.qvm", 5);
	change_map("./maps/../secret");
	EXPECT_EQ(4, tile_map_size_x);
	EXPECT_EQ(1, logged_count("Refused map name \"./maps/../secret\""));
}

TEST_F(MapTest, UnloadDropsEverythingOfTheMap)
{
	put_sized_map("maps/isle.qvm", 2);
	change_map("./maps/isle");
	// Stops here if the load failed, since many of the checks below would then pass without
	// unload_map doing anything.
	ASSERT_EQ(1, map_loaded.load());
	unload_map();
	EXPECT_EQ(0, map_loaded.load());
	EXPECT_EQ(nullptr, tile_map);
	EXPECT_EQ(nullptr, height_map);
	EXPECT_EQ(0, tile_map_size_x);
	EXPECT_EQ(nullptr, objects_list[0]);
	EXPECT_EQ(nullptr, path_cells);
	EXPECT_EQ(0, map_tiles[1]);
	EXPECT_EQ(0u, main_bbox_tree->items_count);
}

} // namespace
