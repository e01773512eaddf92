// The object browser: 3D objects by category, read from browser.lst.
//
// Least form: only what the start-up and the main loop call, until the editor has
// the object browser. Main thread.
#ifndef QV_MAP_EDITOR_BROWSER_H
#define QV_MAP_EDITOR_BROWSER_H

extern int browser_win;
void init_browser();
// Creates the window on first use, else shows and raises it.
void display_browser();

#endif
