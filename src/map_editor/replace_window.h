// The replace window ("Remplacement d'objet"): one kind of thing swapped
// for another map-wide. Mode 1 tiles (by value), 2 2D objects (by their
// shared definition), 3 3D objects (by their shared mesh), 4 particle
// systems (by their shared definition). "Select" takes the old and the
// new kind from the current selection, "Replace!" swaps, "Change" steps
// the mode and forgets both kinds.
//
// A kind shows as a number: the tile value, or the definition's or
// mesh's slot in its table (one outside it: numbered after the table's
// slots, in the order first seen). No undo step is kept.
//
// Main thread; the particle systems under their lock.
#ifndef QV_MAP_EDITOR_REPLACE_WINDOW_H
#define QV_MAP_EDITOR_REPLACE_WINDOW_H

#include <cstdint>

struct window_record;

const int REPLACE_NAME_SIZE = 80;

extern int mode;
// The old and new kind's numbers (-1: none), and their examples' names
// and the new 3D example's colour.
extern int oid;
extern int nid;
extern char cOid[REPLACE_NAME_SIZE];
extern char cNid[REPLACE_NAME_SIZE];
extern float new_object_red;
extern float new_object_green;
extern float new_object_blue;

extern int replace_window_win;
extern int replace_window_x, replace_window_y, replace_window_x_len, replace_window_y_len;

void display_replace_window();
int display_replace_window_handler(window_record *win);
int check_replace_window_interface(window_record *win, int x, int y, uint32_t flags);

#endif
