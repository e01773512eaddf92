// The random placement window: random turns and heights of dropped objects.
//
// Least form: only what the start-up and the main loop call, until the editor has
// the random placement window. Main thread.
#ifndef QV_MAP_EDITOR_O3DOW_H
#define QV_MAP_EDITOR_O3DOW_H

extern int o3dow_win;
void display_o3dow();

#endif
