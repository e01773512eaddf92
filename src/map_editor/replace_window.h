// The replace window: tiles, objects and particle systems replaced map-wide.
//
// Least form: only what the start-up and the main loop call, until the editor has
// the replace window. Main thread.
#ifndef QV_MAP_EDITOR_REPLACE_WINDOW_H
#define QV_MAP_EDITOR_REPLACE_WINDOW_H

extern int replace_window_win;
void display_replace_window();

#endif
