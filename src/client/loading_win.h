// The loading window: a progress bar over the screen (or a snapshot of it)
// that start-up and map changes advance step by step, redrawing at once.
// Main thread only.
#ifndef QV_CLIENT_LOADING_WIN_H
#define QV_CLIENT_LOADING_WIN_H

// Whole run: the window's id, -1 while there is none.
extern int loading_win;
// Creates the window when there is none (snapshot: over a copy of the
// screen); returns its id.
int create_loading_win(int width, int height, int snapshot);
// Adds a step of `percent` with its text; 0 when there is no window.
int update_loading_win(const char *text, float percent);
// Completes and removes the window.
void destroy_loading_win();

#endif
