// The save-before-quit window: "Enregistrer avant de quitter?" with
// "annuler", "oui" and "non". Closing the editor's window or Escape shows
// it; it is the only way the editor ends. "oui" runs the map save dialog
// and ends the editor only once the map was written while a quit was asked
// (a cancelled or failed save leaves the editor running with its map);
// "non" ends it at once without saving; "annuler" and the close box hide
// it. Main thread.
#ifndef QV_MAP_EDITOR_CONFIRM_WINDOW_H
#define QV_MAP_EDITOR_CONFIRM_WINDOW_H

#include "map_editor/window_manager.h"

// The window's id, -1 until created.
extern int confirm_window_win;
// 1 once the user asked to quit; the toolbar's save clears it.
extern int quit_request;

// Creates the window on first use, else shows and raises it; then draws it.
void display_confirm_window();
int display_confirm_window_handler(window_record *win);
// A click in window coordinates; always 1.
int check_confirm_window_interface(window_record *win, int mx, int my, uint32_t flags);

#endif
