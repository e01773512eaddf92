// The particle system editor window.
//
// Least form: the window's id, whether it is shown, the definition it
// edits, and its preview's zoom and move doing nothing, until the editor
// has the particle system editor window. Main thread.
#ifndef QV_MAP_EDITOR_PARTICLES_WINDOW_H
#define QV_MAP_EDITOR_PARTICLES_WINDOW_H

#include "world/particle_defs.h"

// The window's id, -1 until created; 1 while it is shown (read at every
// event).
extern int particles_window;
extern int view_particles_window;
// The definition being edited.
extern particle_def def;
void create_particles_window();
void toggle_particles_window();
void particles_win_zoomin();
void particles_win_zoomout();
void particles_win_move_preview(float z_step);

#endif
