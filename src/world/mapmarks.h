// Map marks: labelled positions on a map. The player's own marks live per
// map in "maps/<map file name>.txt" of the per-user folder (the map's
// folder is dropped, so the name never leaves "maps/"); the server's marks
// in a table keyed by id, saved per player in "servermarks_<login>.dat"
// (hud/interface.h login_name, lower-cased) and merged into the current
// map's list after the player's own. A mark removed from the table frees
// its slot (the later marks move down), so the table never holds dead
// records and the player's limit counts live marks. Both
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
// Shutdown: the server's marks go, the table is null again.
void free_server_markings();
void load_server_markings();
int save_server_markings();
// Adds (or replaces) a server mark; map name and text are cut to fit.
void add_server_marking(int id, int x, int y, const char *map_name, const char *text);
void remove_server_marking(int id);
void merge_server_markings();
void load_all_marks();

// Whole run: the colour of new marks, 0..255 each (console marker_color).
extern int map_mark_colour[3];
// The map window's mark waiting for its text: the cell, and the flag.
extern int pending_mark_x, pending_mark_y;
extern int mark_pending;

// The player's own marks in the table (the server's not counted).
int count_user_marks();
// A player's mark at cell (x, y) of the map shown (the map window's other
// map while one is shown), in the current mark colour, written at once:
// 1 when added; 0 outside the map or when MAX_USER_MARKS are in use
// (which prints the translated "mapmarks" text).
int add_map_mark(int x, int y, const char *text);
// A mark at the own actor's cell of the current map (the map window goes
// back to it first); 0 without an own actor.
int add_map_mark_at_own_position(const char *text);
// Takes mark `index` out of the table; later marks move down one slot.
void remove_map_mark(int index);
// The mark nearest to cell (x, y) within 20 cells (squared distance at
// most 400; the later of equals), among all marks or only the player's
// own; -1 when none.
int find_nearest_map_mark(int x, int y, int own_only);
// The map window's right-click actions at cell (x, y): a new mark waiting
// for its text; the nearest mark taken out to be typed again (its text put
// into the input line); the nearest of the player's own marks removed.
void start_map_mark_at(int x, int y);
void edit_map_mark_near(int x, int y);
void delete_map_mark_near(int x, int y);

void animate_map_marks();
void display_map_mark_beams();
void display_map_mark_labels();

#endif
