// The edit window (titled "Fenetre d'edition", accented): one object's
// numbers set exactly. A ctrl-click in the 3D mode or an alt-click in the 2D mode
// hands an object over together with a copy of its record; the window's
// + and - buttons step its position, turns and (3D only) colour, flip
// its two flags (3D only), and Restore copies the record back whole.
// Steps: 1, 10 with alt, 100 with ctrl; with shift 0.1, 0.01 with alt,
// 0.001 with ctrl. No limits.
//
// Main thread.
#ifndef QV_MAP_EDITOR_EDIT_WINDOW_H
#define QV_MAP_EDITOR_EDIT_WINDOW_H

#include <cstdint>

#include "map_editor/objects_2d.h"
#include "map_editor/objects_3d.h"

struct window_record;

extern int edit_window_win;
extern int edit_window_x, edit_window_y, edit_window_x_len, edit_window_y_len;
// The object handed over (its slot, -1 none), its kind (0 3D, 1 2D, -1
// none) and the copy of its record Restore brings back.
extern int ew_selected_object;
extern int ew_object_type;
extern object3d o3t;
extern obj_2d o2t;

void display_edit_window();
int display_edit_window_handler(window_record *win);
// 0 without an object, else 1.
int check_edit_window_interface(window_record *win, int x, int y, uint32_t flags);
// The step the modifiers in the flags give.
float edit_window_step(uint32_t flags);

#endif
