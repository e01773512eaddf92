// Object selection under the mouse. Main thread only.
#ifndef QV_WORLD_SELECTION_H
#define QV_WORLD_SELECTION_H

// Option: objects are picked by drawing them in colours that name them
// (needs texture combiners, two texture units and a 32-bit colour depth).
extern int use_new_selection;

// Per frame: the actor under the mouse, null when none; cleared whenever
// actors are removed.
struct actor;
extern actor *selected_actor;

#endif
