// The multi-object selection.
//
// Least form: the group is always empty, so nothing is added, removed,
// stepped through or transformed, until the editor has the multi-object
// selection. Main thread.
#ifndef QV_MAP_EDITOR_MULTI_SELECT_H
#define QV_MAP_EDITOR_MULTI_SELECT_H

#include <SDL/SDL.h>

// Empties the group and the 3D selection.
void reset_mult_obj();
void add_mult_obj(int id);
void remove_mult_obj(int id);
// 1 when the object is a member of the group.
int is_mult_obj(int id);
void select_prev_mult_obj();
void select_next_mult_obj();
// The key given to every member.
void transform_all_obj(const SDL_KeyboardEvent *key);

#endif
