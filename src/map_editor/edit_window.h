// The edit window: one object's numbers edited precisely.
//
// Least form: the window's id and the object handed to it, until the
// editor has the edit window. Main thread.
#ifndef QV_MAP_EDITOR_EDIT_WINDOW_H
#define QV_MAP_EDITOR_EDIT_WINDOW_H

#include "map_editor/objects_2d.h"
#include "map_editor/objects_3d.h"

extern int edit_window_win;
// The object handed over (its slot, -1 none), its kind (0 3D, 1 2D) and
// the copy of its record the window edits.
extern int ew_selected_object;
extern int ew_object_type;
extern object3d o3t;
extern obj_2d o2t;
void display_edit_window();

#endif
