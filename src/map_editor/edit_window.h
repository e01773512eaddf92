// The edit window: one object's numbers edited precisely.
//
// Least form: only what the start-up and the main loop call, until the editor has
// the edit window. Main thread.
#ifndef QV_MAP_EDITOR_EDIT_WINDOW_H
#define QV_MAP_EDITOR_EDIT_WINDOW_H

extern int edit_window_win;
void display_edit_window();

#endif
