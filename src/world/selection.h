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

// Per frame: the actor under the mouse, null when none; cleared whenever
// actors are removed.
struct actor;
extern actor *selected_actor;

// Per frame: the id and kind of what lies under the mouse (kinds 0 talk,
// 1 protected, 2 attackable actor, 3 object, 4 nothing).
enum { SELECT_ACTOR_TALK = 0, SELECT_ACTOR_PROTECTED = 1, SELECT_ACTOR_ATTACKABLE = 2 };
extern int selected_id;
extern int selected_kind;

#endif
