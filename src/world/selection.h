// Object selection under the mouse. Main thread only.
#ifndef QV_WORLD_SELECTION_H
#define QV_WORLD_SELECTION_H

// Option: objects are picked by drawing them in colours that name them
// (needs texture combiners, two texture units and a 32-bit colour depth).
extern int use_new_selection;

// Registers what was just drawn as a pick candidate (index, type: 0-2
// actors, 3 a 3D object, 4 the ground, 5 none); 1 when it became the pick.
int add_selection(int index, int type);
// Per frame: 1 on frames that read the pick under the mouse.
extern int read_mouse_now;

#endif
