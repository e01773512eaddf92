// The particle system editor window.
//
// Least form: only what the start-up and the main loop call, until the editor has
// the particle system editor window. Main thread.
#ifndef QV_MAP_EDITOR_PARTICLES_WINDOW_H
#define QV_MAP_EDITOR_PARTICLES_WINDOW_H

// The window's id, -1 until created.
extern int particles_window;
void create_particles_window();

#endif
