// The random placement window: random turns and heights of dropped objects.
//
// Least form: the window's id and its settings applied to a dropped object
// doing nothing, until the editor has the random placement window. Main
// thread.
#ifndef QV_MAP_EDITOR_O3DOW_H
#define QV_MAP_EDITOR_O3DOW_H

extern int o3dow_win;
void display_o3dow();
// The window's random settings given to the 3D object about to be dropped.
void apply_random_placement(int id);

#endif
