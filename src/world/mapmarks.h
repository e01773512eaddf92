// Map marks: labelled positions on a map. The player's own marks live per
// map in "maps/<map file name>.txt" of the per-user folder (the map's
// folder is dropped, so the name never leaves "maps/"); the server's marks
// in a table keyed by id, saved per player in "servermarks_<login>.dat"
// (hud/interface.h login_name, lower-cased) and merged into the current
// map's list after the player's own. Both
// files are written to a temporary file and renamed into place; texts are
// written on one line whatever they hold. Near the player each mark shows
// as a pulsing beam with its text above it. Main thread only.
#ifndef QV_WORLD_MAPMARKS_H
#define QV_WORLD_MAPMARKS_H

#include <cstdint>

#include "base/hash.h"

const int MAX_MARKINGS = 300;
const int MAX_USER_MARKS = 250;
const int MARK_TEXT_SIZE = 512;
const int SERVER_MARK_MAP_SIZE = 50;
const int SERVER_MARK_TEXT_SIZE = 102;

struct map_mark {
	int x, y; // walk cells; x = -1 marks a removed server mark
	char text[MARK_TEXT_SIZE];
	uint8_t server; // 1 for a copy of a server mark
	int r, g, b;    // 0..255
};

struct server_mark {
	int id;
	int x, y;
	char map_name[SERVER_MARK_MAP_SIZE];
	char text[SERVER_MARK_TEXT_SIZE];
};

// Per map: the marks of the current map.
extern map_mark map_marks[MAX_MARKINGS];
extern int map_mark_count;
// Whole run: the server's marks by id (the key is the id itself), null
// before the first use.
extern hash_table *server_marks;
// Per frame: the beams' phase in degrees.
extern float map_marks_angle;

// Option (whole run): marks near the player are shown in the 3D view.
extern int map_3d_markers;
// The option's change callback: inverts the flag.
void toggle_option_flag(int *flag);

// The marks file of a map ("maps/<name>.txt"); 0 when the map path gives
// no usable name.
int map_marks_file_name(const char *map_file, char *out, int size);
void load_map_marks(const char *map_file);
void load_map_marks_into(const char *map_file, map_mark *marks, int *count);
// Writes the player's marks of the current map; 1 when saved.
int save_markings();

void init_server_markings();
void load_server_markings();
int save_server_markings();
// Adds (or replaces) a server mark; map name and text are cut to fit.
void add_server_marking(int id, int x, int y, const char *map_name, const char *text);
void remove_server_marking(int id);
void merge_server_markings();
void load_all_marks();

void animate_map_marks();
void display_map_mark_beams();
void display_map_mark_labels();

#endif
