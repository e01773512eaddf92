/*
 * Carries out a change of map, from the server's name to a world that can be drawn again.
 * change_map checks the name and builds a seasonal or standard file name, and switch_to_map
 * empties the world before load_map fills it. When the wanted map can't be loaded, load_empty_map
 * takes over, and if its file fails too, plain grids are made in memory. Whichever map results,
 * change_map goes on to the same reload of marks, music, sounds and minimap. The map globals are
 * shared with the loader, which writes the name, dungeon flag and ambient light, so code that
 * reads them has to run after it.
 */
#include "world/map.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/asc.h"
#include "base/qvloggingwrapper.h"
#include "books/dialogues.h"
#include "books/roches.h"
#include "chat/chat_history.h"
#include "client/loading_window.h"
#include "client/multiplayer.h"
#include "text/translate.h"
#include "effects/eye_candy_wrapper.h"
#include "gui/qvwindows.h"
#include "hud/gamewin.h"
#include "hud/interface.h"
#include "hud/mapwin.h"
#include "hud/minimap.h"
#include "io/qvfilewrapper.h"
#include "io/qvpathwrapper.h"
#include "items/bags.h"
#include "items/storage.h"
#include "world/bbox_tree.h"
#include "render/cluster.h"
#include "render/gl_init.h"
#include "sound/sound.h"
#include "world/lights.h"
#include "world/map_io.h"
#include "world/mapmarks.h"
#include "world/objects_2d.h"
#include "world/objects_3d.h"
#include "world/particles.h"
#include "world/pathfinder.h"
#include "world/skybox.h"
#include "world/tiles.h"
#include "world/weather.h"

// Per map.
char map_file_name[MAP_NAME_SIZE] = "";
int cur_map = -1;
uint8_t dungeon = 0;
float ambient_r = 0.0f, ambient_g = 0.0f, ambient_b = 0.0f;
std::atomic<int> map_loaded{0};
// Per CHANGE_MAP.
uint8_t map_season = SEASON_STANDARD;
// Until a map loads again.
int locked_to_console = 0;

namespace
{

const uint8_t CHAT_COLOUR_WARNING = 21;
const uint8_t CHAT_COLOUR_DISCONNECT = 14;
const uint8_t CHAT_CHANNEL_LOCAL = 3;
// The literal is cut after the accent because a hex escape swallows every hex digit behind it, and
// the next letter is an "e".
const char SNOW_MISSING[] =
	"Carte de neige demand\xe9" "e, mais non pr\xe9sente. Chargement de la carte standard.";
const char HALLOWEEN_MISSING[] = "Carte halloween demandee, mais non presente. Chargement de la carte standard";
const char NO_MAP_FILE[] = "./maps/nomap.qvm";
const char UPDATES_MAP_DROPPED[] = "La copie mise \xe0 jour de %s n'est pas une carte valide : elle est retir\xe9"
				   "e, la carte d'origine est charg\xe9" "e.";
const char QVM_EXTENSION[] = ".qvm";

void chat_line(uint8_t colour, const char *text)
{
	append_chat_text_colored(colour, CHAT_CHANNEL_LOCAL, text, static_cast<int>(strlen(text)));
}

// NULL stands for the standard season and for unknown bytes, so callers test it before measuring
// the suffix.
const char *season_suffix(uint8_t season)
{
	if (season == SEASON_SNOW)
		return SNOW_SUFFIX;
	if (season == SEASON_HALLOWEEN)
		return HALLOWEEN_SUFFIX;
	return NULL;
}

int ends_with(const char *text, const char *suffix)
{
	// The length test comes first, or the pointer would start before the text: "a.qvm" has 5
	// characters, "_neige.qvm" has 10, so nothing is compared.
	size_t length = strlen(text), suffix_length = strlen(suffix);
	return length >= suffix_length && strcmp(text + length - suffix_length, suffix) == 0;
}

// Reads the dungeon flag, so it has to run after load_map has set it from the header. An
// "underworld" in the file name wins over the flag.
void choose_sky(const char *file)
{
	if (strstr(file, "underworld")) {
		skybox_set_type(2);
		skybox_update_colors();
	} else if (dungeon) {
		skybox_set_type(0);
		skybox_update_colors();
	} else {
		skybox_set_type(1);
		skybox_init_defs(file);
	}
}

// change_map runs this once, ahead of its first switch_to_map, so a seasonal attempt that fails
// doesn't repeat it.
void clear_old_map_state()
{
	reset_bags_list();
	clear_roches();
	set_all_intersect_update_needed(main_bbox_tree);
	hide_dialogue_window();
	hide_storage_window();
	destroy_all_particles();
	ec_delete_all_effects();
	stop_all_sounds();
}

// The built-in map of last resort: water everywhere, nothing on it.
void make_empty_map()
{
	// The grid pointers below are overwritten without a free: the failed switch_to_map before this
	// has already released the old grids through unload_map.
	safe_strncpy(map_file_name, EMPTY_MAP_FILE, sizeof(map_file_name));
	tile_map_size_x = tile_map_size_y = EMPTY_MAP_TILES;
	dungeon = 0;
	ambient_r = ambient_g = ambient_b = 0.0f;
	size_t tiles = static_cast<size_t>(EMPTY_MAP_TILES) * EMPTY_MAP_TILES;
	// The zero bytes are the map's content: 256 x 256 = 65536 tiles of byte 0, and height 0 in
	// every walk cell.
	tile_map = static_cast<uint8_t *>(calloc(tiles, 1));
	height_map = static_cast<uint8_t *>(calloc(tiles * TILE_CELLS * TILE_CELLS, 1));
	create_path_cells();
}

} // namespace

int valid_data_file_name(const char *name)
{
	if (!name || !name[0] || name[0] == '/' || name[0] == '\\')
		return 0;
	// A colon in second place marks a drive prefix, as in "c:maps". Reading name[1] is allowed
	// because name[0] is known not to be the terminator.
	if (name[0] && name[1] == ':')
		return 0;
	return !qv_has_parent_component(name);
}

// Takes off the suffix of the season in map_season and no other. In the snow season
// "./maps/1_neige.qvm" loses 10 characters and gains ".qvm", giving "./maps/1.qvm"; in the
// standard season it stays as it is. map_season must therefore keep its value until the seasonal
// file has been loaded.
void standard_map_name(const char *file, char *out, int size)
{
	safe_strncpy(out, file, static_cast<size_t>(size));
	const char *suffix = season_suffix(map_season);
	if (!suffix || !ends_with(out, suffix))
		return;
	out[strlen(out) - strlen(suffix)] = '\0';
	safe_strcat(out, QVM_EXTENSION, static_cast<size_t>(size));
}

void log_map_error(const char *translated, const char *map_name)
{
	char text[MAP_NAME_SIZE + 256];
	// The translated text is the format string here. The finished line then goes through "%s", so
	// a percent sign in it isn't read as a format again.
	safe_snprintf(text, sizeof(text), translated, map_name);
	if (text[0])
		LOG_ERROR("%s", text);
	else
		LOG_ERROR("Map \"%s\"", map_name);
}

int drop_refused_updates_map(const char *opened_path, const char *map_name)
{
	const char *updates = get_path_updates();
	const size_t length = strlen(updates);
	// An empty updates path has length 0 and would match every file, so it is ruled out before the
	// prefix comparison.
	if (!opened_path || !updates[0] || strncmp(opened_path, updates, length) != 0)
		return 0;
	log_map_error(invmap_str, map_name);
	// Returning 0 when the removal fails matters: do_load_map would otherwise open the same
	// refused file again, without end.
	if (remove(opened_path) != 0) {
		LOG_ERROR("Could not remove the refused map \"%s\": %s", opened_path, strerror(errno));
		return 0;
	}
	char text[MAP_NAME_SIZE + 160];
	safe_snprintf(text, sizeof(text), UPDATES_MAP_DROPPED, map_name);
	chat_line(CHAT_COLOUR_WARNING, text);
	LOG_ERROR("%s (\"%s\")", text, opened_path);
	return 1;
}

int get_map_index(const char *file)
{
	// Without a table the loop doesn't start and the result is -1. The comparison is exact, so a
	// seasonal name has to be made standard first.
	for (int i = 0; continent_maps && i < continent_map_count; i++)
		if (strcmp(continent_maps[i].name, file) == 0)
			return i;
	return -1;
}

void map_load_progress(const char *text, float percent)
{
	update_loading_win(text, percent);
}

void unload_map()
{
	// Lowered before anything is freed, because the timer reads it while this runs.
	map_loaded = 0;
	clear_bbox_tree(main_bbox_tree);
	free(tile_map);
	// Null pointers and zero sizes let unload_map run twice in a row, as happens when a seasonal
	// file fails and the standard one follows.
	tile_map = NULL;
	memset(map_tiles, 0, sizeof(map_tiles));
	tile_map_size_x = tile_map_size_y = 0;
	free(height_map);
	height_map = NULL;
	destroy_path_cells();
	stop_path_walking();
	destroy_all_3d_objects();
	destroy_all_2d_objects();
	destroy_all_lights();
	destroy_clusters_array();
}

int switch_to_map(const char *file)
{
	char standard[MAP_NAME_SIZE];
	// The index is looked up by the standard name, so a seasonal variant gets the same cur_map as
	// its base map.
	standard_map_name(file, standard, sizeof(standard));
	unload_map();
	cur_map = get_map_index(standard);
	create_loading_win(window_width, window_height, 1);
	// On failure the old map is already gone and the loading window is still up. A later
	// successful switch closes it, or load_empty_map does.
	if (!load_map(file, map_load_progress))
		return 0;
	choose_sky(file);
	create_path_cells();
	init_map_tile_lists();
	new_minute();
	destroy_loading_win();
	return 1;
}

// When the file loads, locked_to_console keeps its value; change_map clears it once the server's
// own map loads.
int load_empty_map()
{
	if (switch_to_map(EMPTY_MAP_FILE))
		return 1;
	locked_to_console = 1;
	chat_line(CHAT_COLOUR_WARNING, nonomap_str);
	log_map_error(nomap_str, NO_MAP_FILE);
	// The connection goes through the network code, which parks the receive
	// thread before its socket is touched.
	drop_server_connection();
	stop_all_sounds();
	chat_line(CHAT_COLOUR_DISCONNECT, disconnect_str);
	destroy_loading_win();
	make_empty_map();
	return 0;
}

namespace
{

// The full-screen map would go on showing the old map's picture under the
// new map's marks: the player is taken back to the game window.
void leave_map_window_for_game_window()
{
	if (map_root_win < 0 || !get_show_window(map_root_win))
		return;
	hide_window(map_root_win);
	sync_hud_bottom_bar();
	show_window(game_window_id);
}

} // namespace

void change_map(const char *name)
{
	if (!valid_data_file_name(name)) {
		LOG_ERROR("Refused map name \"%s\" from the server", name ? name : "");
		// A refused name becomes empty instead of ending the call. The name[0] tests below then
		// skip both files and the empty map is loaded.
		name = "";
	}
	char standard[MAP_NAME_SIZE], seasonal[MAP_NAME_SIZE];
	safe_snprintf(standard, sizeof(standard), "%s.qvm", name);
	int loaded = 0;
	if (map_season == SEASON_SNOW || map_season == SEASON_HALLOWEEN) {
		// For "./maps/1" in the snow season this gives "./maps/1_neige.qvm", tried before
		// "./maps/1.qvm".
		safe_snprintf(seasonal, sizeof(seasonal), map_season == SEASON_SNOW ? "%s_neige.qvm" : "%s_hallow.qvm",
			name);
		clear_old_map_state();
		loaded = name[0] && switch_to_map(seasonal);
		if (!loaded) {
			chat_line(CHAT_COLOUR_WARNING, map_season == SEASON_SNOW ? SNOW_MISSING : HALLOWEEN_MISSING);
			// Reset before the standard file is tried, so that the rest of the change treats the
			// map as a standard one.
			map_season = SEASON_STANDARD;
		}
	} else {
		map_season = SEASON_STANDARD;
		clear_old_map_state();
	}
	if (!loaded)
		loaded = name[0] && switch_to_map(standard);
	if (loaded) {
		locked_to_console = 0;
	} else {
		char text[MAP_NAME_SIZE + 128];
		safe_snprintf(text, sizeof(text), nomap_str, name);
		chat_line(CHAT_COLOUR_WARNING, text);
		chat_line(CHAT_COLOUR_WARNING, emptymap_str);
		log_map_error(nomap_str, name);
		// The result isn't needed: a map exists either way, and the steps below apply to both
		// outcomes.
		load_empty_map();
	}
	// A new map: the map window shows its marks, not another map's.
	show_current_map_in_map_window();
	// map_file_name is set by now, by the loader or by make_empty_map.
	load_map_marks(map_file_name);
	merge_server_markings();
	load_map_playlist();
	play_map_change_music();
	select_map_sound_def(get_map_index(standard));
	// Set for the fallback maps too, and only once the grids, marks and map sounds have been dealt
	// with.
	map_loaded = 1;
	clear_weather();
	leave_map_window_for_game_window();
	load_minimap_textures();
}

