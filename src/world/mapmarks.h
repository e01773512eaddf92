// Map marks: the player's and the server's marks of the current map, shown
// in the map windows and, near the player, as beams in the 3D view. So far
// only the option of the 3D beams and its callback. Main thread only.
#ifndef QV_WORLD_MAPMARKS_H
#define QV_WORLD_MAPMARKS_H

#include "base/hash.h"

// Option (whole run): marks near the player are shown in the 3D view.
extern int map_3d_markers;

// The option's change callback: inverts the flag.
void toggle_option_flag(int *flag);

// A mark the server sent: its id, walk cell, the map file it belongs to and
// its text.
struct server_mark {
	int id;
	int x, y;
	char map_name[50];
	char text[102];
};

// Whole run: the server's marks keyed by id (created on first use; entries
// freed with the table).
extern hash_table *server_marks;

// Recreates server_marks empty.
void init_server_markings();
// Per player: reads the server marks file; writes it.
void load_server_markings();
int save_server_markings();
// Reloads the current map's marks and merges the server's.
void load_all_marks();

#endif
