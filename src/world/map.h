// The current map and the map change. On CHANGE_MAP the old map is dropped
// whole (unload_map), the new one is read (its seasonal variant first when
// the server asks for one, then the standard map, then "./maps/0_vide.qvm",
// last a built-in empty map with the connection dropped), and what hangs
// on the map is reloaded: marks, music, map sounds, sky, minimap. A
// full-screen map window open during the change closes onto the game window.
//
// Names chosen by the server are relative names under the data tree: an
// absolute name or one with a ".." component is refused before any file is
// opened. Main thread only: the dispatcher calls change_map from the main
// loop, and drawing is on the same thread.
#ifndef QV_WORLD_MAP_H
#define QV_WORLD_MAP_H

#include <atomic>
#include <cstdint>

const int MAP_NAME_SIZE = 256;
const char EMPTY_MAP_FILE[] = "./maps/0_vide.qvm";
const char SNOW_SUFFIX[] = "_neige.qvm";
const char HALLOWEEN_SUFFIX[] = "_hallow.qvm";
const int EMPTY_MAP_TILES = 256;

enum map_season_kind {
	SEASON_STANDARD = 0,
	SEASON_SNOW = 1,
	SEASON_HALLOWEEN = 2
};

// Per map: its file name as everything keyed by map uses it (a seasonal
// variant's name turned back into the standard name), its index in the
// continent map table (-1: not listed), the dungeon flag and ambient light.
extern char map_file_name[MAP_NAME_SIZE];
extern int cur_map;
extern uint8_t dungeon;
extern float ambient_r, ambient_g, ambient_b;
// Per CHANGE_MAP: the season byte (0 standard, 1 snow, 2 Halloween; others
// behave as 0).
extern uint8_t map_season;
// Per map: 1 once a map change completed, 0 from unload_map on. Written by
// the main thread, read by the 20 ms timer too.
extern std::atomic<int> map_loaded;
// 1 while no map could be loaded and the player is kept in the console.
extern int locked_to_console;

// 1 for a name the data tree may hold: not empty, not absolute, no ".."
// component.
int valid_data_file_name(const char *name);
// The standard name of a map file: a season suffix ("_neige.qvm",
// "_hallow.qvm") at the end becomes ".qvm"; other names are copied.
void standard_map_name(const char *file, char *out, int size);

// CHANGE_MAP: name is the map path without its ".qvm" extension.
void change_map(const char *name);
// Unloads the current map and loads `file` with the loading window; 1 on
// success.
int switch_to_map(const char *file);
// "./maps/0_vide.qvm", else the built-in empty map (and the connection is
// dropped); 1 when the file loaded.
int load_empty_map();
void unload_map();
// Logs a translated map error formatted with the map's name; before the
// translations are registered the text is empty and the name is logged
// alone.
void log_map_error(const char *translated, const char *map_name);
// A map file refused (bad signature, record sizes or layout, or grids that
// could not be filled): when the file opened (disk path) lies in the
// updates folder, that copy is removed
// with a line in the chat and the log, and 1 is returned so that the
// loader tries the next source once (an archive or the data folder);
// else 0 and the refusal stands.
int drop_refused_updates_map(const char *opened_path, const char *map_name);
// The continent map table index of that file name, -1 when absent.
int get_map_index(const char *file);
// Progress callback of switch_to_map: forwards to the loading window.
void map_load_progress(const char *text, float percent);

#endif
