// The save-before-quit window.
//
// Least form: only what the start-up and the main loop call, until the editor has
// the save-before-quit window. Main thread.
#ifndef QV_MAP_EDITOR_CONFIRM_WINDOW_H
#define QV_MAP_EDITOR_CONFIRM_WINDOW_H

extern int confirm_window_win;
// 1 once the user asked to quit.
extern int quit_request;
void display_confirm_window();

#endif
