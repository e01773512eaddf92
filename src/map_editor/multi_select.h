// The multi-object selection: with the multi-object tool a click adds a
// 3D object to the group or takes it out, c and v step the selection
// through the members, and the keys move, turn, recolour, flag or delete
// every member at once. The group is a list of object slots filled from
// the front; a removed member leaves a hole (-1), and a slot may stand in
// it more than once.
//
// Main thread.
#ifndef QV_MAP_EDITOR_MULTI_SELECT_H
#define QV_MAP_EDITOR_MULTI_SELECT_H

#include <SDL/SDL.h>

const int MAX_MULT_OBJECTS = 15000;

extern int mult_objects[MAX_MULT_OBJECTS];

// Empties the group and the 3D selection.
void reset_mult_obj();
// Puts selected_3d_object into the first hole (logged when there is none).
void add_mult_obj();
// Takes the first entry of selected_3d_object out and selects the first
// remaining member; 1 when it was a member, else 0 with nothing changed.
int remove_mult_obj();
// The selection moves to the entry before or after its own, when that
// entry holds a live object; a selection outside the group stays.
void previous_mult_obj();
void next_mult_obj();
// The key given to every member (the multi-object tool only).
void transform_all_obj(const SDL_KeyboardEvent *key);

#endif
